#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

namespace app {

std::optional<int> CommandLine::answer(int argc, char* argv[])
{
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

}  // namespace app
