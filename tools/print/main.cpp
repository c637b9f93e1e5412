// dabrena-print: the diary prints to PDF from the command line, with the
// layout files of the layout folder as the program uses them.
//   dabrena-print [--folder DIR] --from YYYY-MM-DD --to YYYY-MM-DD
//                 --choice diary|diary-cash|diary-cash-picture --pdf OUT.pdf

#include "data/DataFolders.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/clock/Clock.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportError.h"
#include "printing/DiaryReports.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <map>

namespace {

const char* const kUsage =
    "使い方:\n"
    "  dabrena-print [--folder データのフォルダ] --from YYYY-MM-DD --to YYYY-MM-DD\n"
    "                --choice diary|diary-cash|diary-cash-picture --pdf 書き出すPDF\n";

using Choice = printing::DiaryReports::Choice;

}  // namespace

int main(int argc, char* argv[])
{
    // Pages are drawn off screen: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const db::EngineGuard engine;  // the last to go: after every connection
    // A QGuiApplication, since pages are drawn; it is built after QT_QPA_PLATFORM is set, because
    // the platform is chosen at its construction.
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const QString why = data::DataFolders::homeMissing(); !why.isEmpty()) {
        err << why << "\n";
        return 1;
    }

    std::map<QString, QString> options;
    const QStringList args = app.arguments().mid(1);
    // An odd count cannot be all name-value pairs and is refused at once.
    bool usable = args.size() % 2 == 0;
    // Each pair must use one of the five names, and no name twice, since emplace refuses an
    // existing key.
    for (qsizetype i = 0; usable && i + 1 < args.size(); i += 2) {
        const QString& name = args.at(i);
        usable = (name == QLatin1String("--folder") || name == QLatin1String("--from") || name == QLatin1String("--to")
                  || name == QLatin1String("--choice") || name == QLatin1String("--pdf"))
                 && options.emplace(name, args.at(i + 1)).second;
    }
    // The command-line names of the three print choices.
    const std::map<QString, Choice> choices{{QStringLiteral("diary"), Choice::Diary},
                                            {QStringLiteral("diary-cash"), Choice::DiaryKinsen},
                                            {QStringLiteral("diary-cash-picture"), Choice::DiaryKinsenPicture}};
    // A missing option reads as an empty string through operator[], giving an invalid date, no
    // choice or an empty PDF name, and so the usage error.
    const QDate from = QDate::fromString(options[QStringLiteral("--from")], Qt::ISODate);
    const QDate to = QDate::fromString(options[QStringLiteral("--to")], Qt::ISODate);
    const auto choice = choices.find(options[QStringLiteral("--choice")]);
    const QString pdf = options[QStringLiteral("--pdf")];
    if (!usable || !from.isValid() || !to.isValid() || choice == choices.end() || pdf.isEmpty()) {
        err << kUsage;
        return 2;
    }
    // --folder is not one of the keys read through operator[] above, so count() still tells
    // whether it was given.
    const QString folder = options.count(QStringLiteral("--folder")) ? options[QStringLiteral("--folder")]
                                                                      : data::DataFolders::defaultTableDir();
    const QString book = QDir(folder).filePath(data::Schema::kDatabaseFileName);
    // A book open elsewhere is refused before the data module is built.
    if (data::DataFolders::bookInUse(book)) {
        err << "帳簿が使用中です。だぶれなを終了してからもう一度実行してください: " << QDir::toNativeSeparators(book) << "\n";
        return 1;
    }
    try {
        // Messages from the data module are written to stderr.
        data::TDtmDabrena dm(folder, [&err](const QString& text) { err << text << "\n"; });
        printing::DiaryReports reports(dm);
        // Today's date is passed in from the clock along with the chosen range.
        const printing::DiaryReports::Result result = reports.prepare(choice->second, from, to, platform::Clock::today());
        // An unusable layout file ends with 1, naming the file the choice needs.
        if (!result.layoutProblem.isEmpty()) {
            err << "レイアウトファイル \"" << printing::DiaryReports::layoutFile(choice->second)
                << "\" を使えません: " << result.layoutProblem << "\n";
            return 1;
        }
        // The PDF's caption comes from the same choice as the layout.
        report::PageRenderer::exportPdf(result.pages, pdf, printing::DiaryReports::caption(choice->second));
        out << result.pages.pages.size() << " ページを書き出しました: " << QDir::toNativeSeparators(pdf) << "\n";
        return 0;
    } catch (const data::StartupAborted& e) {
        err << e.text() << "\n";
    } catch (const db::DbError& e) {
        err << e.message() << "\n";
    } catch (const report::ReportError& e) {
        err << e.message() << "\n";
    }
    return 1;
}
