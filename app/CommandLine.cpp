/*
 * Answers `--version` and `--help` straight from argv before the application object exists, and
 * refuses whatever is left once the toolkit has taken its own arguments. Either way the text goes
 * to the terminal and an exit status comes back; nothing comes back when the program is to start.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace app {

namespace {

// Added to the end of every refusal, so each one points the user to the help option.
const char* const kSeeHelp = "使い方は DabrenaFB --help で表示されます。\n";

}  // namespace

std::optional<int> CommandLine::answer(int argc, char* argv[])
{
    // This first pass refuses any unknown double-dash option before either answer is printed, so
    // `--help --bogus` exits with 2 and prints no help.
    for (int i = 1; i < argc; ++i) {
        // The toolkit's own options begin with one dash; every option with
        // two is this program's, and known here or mistyped.
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i], "--version") != 0
            && std::strcmp(argv[i], "--help") != 0) {
            std::fprintf(stderr, "DabrenaFB: %s というオプションはありません。\n%s", argv[i], kSeeHelp);
            return 2;
        }
    }
    // Whichever of `--version` and `--help` comes first is answered, and the other is never
    // reached.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("DabrenaFB (だぶれなFB) %s\n", DABRENA_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "使い方: DabrenaFB [フォルダ]\n"
                "日記と金銭出納帳をひとつにまとめた帳面です。\n"
                "\n"
                "  フォルダ    データベース DABRENA.FDB のあるフォルダ\n"
                "              (省略時: ~/Documents/DabrenaFB/Table)。\n"
                "              host:/フォルダ、host/ポート:/フォルダ で Firebird サーバー上のもの。\n"
                "  --version   版を表示して終了します。\n"
                "  --help      この説明を表示して終了します。\n"
                "\n"
                "サーバーのパスワードは環境変数 ISC_PASSWORD で渡します。\n");
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> CommandLine::refuse(const QStringList& arguments)
{
    // Index 0 is the program itself; what remains must be at most one folder.
    const QStringList given = arguments.mid(1);
    for (const QString& argument : given) {
        // At this point even a single-dash argument is one the toolkit did not take, so it is
        // refused too.
        if (argument.startsWith(u'-')) {
            std::fprintf(stderr, "DabrenaFB: %s というオプションはありません。\n%s", argument.toLocal8Bit().constData(), kSeeHelp);
            return 2;
        }
    }
    // Two folders, as in `a b`, give a size of 2 and exit with 2.
    if (given.size() > 1) {
        std::fprintf(stderr, "DabrenaFB: フォルダはひとつだけ指定できます。\n%s", kSeeHelp);
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
