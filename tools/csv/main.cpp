// dabrena-csv: the cash lines to and from CSV files on the command line, as
// the program's menus write and read them.
//   dabrena-csv export [--folder DIR] --from YYYY-MM-DD --to YYYY-MM-DD
//                      [--encoding utf8-bom|sjis] OUT.csv
//   dabrena-csv import [--folder DIR] (--mapping NAME | --date-col N --desc-col N
//                      (--amount-col N | --in-col N --out-col N) [--code CODE])
//                      [--skip-rows N] IN.csv
// Exit status: 0 done; 1 an error, nothing imported or written; 2 a usage
// error; 3 imported, but rows of the file could not be read.

#include "cashbook/CashCsvExport.h"
#include "cashbook/CashCsvImport.h"
#include "data/DataFolders.h"
#include "data/DatabaseLogin.h"
#include "data/Schema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <map>

namespace {

const char* const kUsage =
    "使い方:\n"
    "  dabrena-csv export [--folder データのフォルダ] --from YYYY-MM-DD --to YYYY-MM-DD\n"
    "                     [--encoding utf8-bom|sjis] 書き出すCSV\n"
    "  dabrena-csv import [--folder データのフォルダ] (--mapping 名前 | --date-col N --desc-col N\n"
    "                     (--amount-col N | --in-col N --out-col N) [--code コード])\n"
    "                     [--skip-rows N] 読み込むCSV\n"
    "  列の番号は1から数えます。\n";

// Only these names are accepted by parse for export; any other "--" argument makes the command
// line unusable.
const QStringList kExportOptions{QStringLiteral("--folder"), QStringLiteral("--from"), QStringLiteral("--to"),
                                 QStringLiteral("--encoding")};
// The options accepted for import; which combinations may be used together is checked after
// parsing.
const QStringList kImportOptions{QStringLiteral("--folder"),    QStringLiteral("--mapping"),   QStringLiteral("--date-col"),
                                 QStringLiteral("--desc-col"),  QStringLiteral("--amount-col"), QStringLiteral("--in-col"),
                                 QStringLiteral("--out-col"),   QStringLiteral("--code"),       QStringLiteral("--skip-rows")};

// "--name value" pairs and the one file name; false on anything else.
bool parse(const QStringList& args, const QStringList& allowed, std::map<QString, QString>& options, QString& file)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a.startsWith(QLatin1String("--"))) {
            // Fails on a name not allowed, a name with no value after it, or a repeated name,
            // since emplace does not replace an existing key.
            if (!allowed.contains(a) || i + 1 >= args.size() || !options.emplace(a, args.at(i + 1)).second) return false;
            // Skips the value that was just taken.
            ++i;
        } else if (file.isEmpty()) {
            file = a;
        } else {
            // A second bare argument is refused: exactly one file name is taken.
            return false;
        }
    }
    // A command line with options only and no file is refused.
    return !file.isEmpty();
}

// A column number from 1 as the mapping's column from 0; -1 when not given,
// -2 when given but no column number.
int column(const std::map<QString, QString>& options, const char* name)
{
    const auto it = options.find(QString::fromLatin1(name));
    if (it == options.end()) return -1;
    bool ok = false;
    const int n = it->second.toInt(&ok);
    // "--date-col 3" gives 2; "0", "-1" or "x" give -2, which the checks below refuse.
    return ok && n >= 1 ? n - 1 : -2;
}

}  // namespace

int main(int argc, char* argv[])
{
    const db::EngineGuard engine;  // the last to go: after every connection
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const QString why = data::DataFolders::homeMissing(); !why.isEmpty()) {
        err << why << "\n";
        return 1;
    }
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    std::map<QString, QString> options;
    QString file;
    // Any command other than export or import is a usage error, as is a failed parse.
    const bool exporting = command == QLatin1String("export");
    if ((!exporting && command != QLatin1String("import"))
        || !parse(args, exporting ? kExportOptions : kImportOptions, options, file)) {
        err << kUsage;
        return 2;
    }

    QDate from;
    QDate to;
    platform::Csv::Encoding encoding = platform::Csv::Encoding::Utf8Bom;
    cashbook::CsvMapping mapping;
    if (exporting) {
        // operator[] gives an empty string for a missing --from or --to, which gives an invalid
        // date and so the usage error.
        from = QDate::fromString(options[QStringLiteral("--from")], Qt::ISODate);
        to = QDate::fromString(options[QStringLiteral("--to")], Qt::ISODate);
        const QString name = options.count(QStringLiteral("--encoding")) ? options[QStringLiteral("--encoding")]
                                                                          : QStringLiteral("utf8-bom");
        if (name == QLatin1String("sjis")) encoding = platform::Csv::Encoding::ShiftJis;
        // The encoding name must be exactly sjis or utf8-bom; anything else is a usage error.
        if (!from.isValid() || !to.isValid() || (name != QLatin1String("sjis") && name != QLatin1String("utf8-bom"))) {
            err << kUsage;
            return 2;
        }
    } else if (options.count(QStringLiteral("--mapping"))) {
        const QString name = options[QStringLiteral("--mapping")];
        // A saved mapping that is not found ends with 1, not 2: the command line itself was well
        // formed.
        const std::optional<cashbook::CsvMapping> kept = cashbook::CsvMapping::load(name);
        if (!kept) {
            err << "読み込みの設定「" << name << "」がありません。\n";
            return 1;
        }
        mapping = *kept;
        // With --mapping, only --folder may be given besides it; for example --mapping NAME
        // --skip-rows 1 is a usage error.
        if (options.size() > 2 || (options.size() == 2 && !options.count(QStringLiteral("--folder")))) {
            err << kUsage;
            return 2;
        }
    } else {
        mapping.dateColumn = column(options, "--date-col");
        mapping.descriptionColumn = column(options, "--desc-col");
        mapping.amountColumn = column(options, "--amount-col");
        mapping.inColumn = column(options, "--in-col");
        mapping.outColumn = column(options, "--out-col");
        // Without --code, operator[] gives an empty code.
        mapping.code = options[QStringLiteral("--code")];
        bool ok = true;
        // A --skip-rows value that is not a number clears ok and so gives the usage error.
        mapping.skipRows = options.count(QStringLiteral("--skip-rows")) ? options[QStringLiteral("--skip-rows")].toInt(&ok) : 0;
        // Exactly one way of giving amounts is accepted: --amount-col 4 alone passes; --in-col 4
        // without --out-col fails because neither way is complete; --amount-col 4 with --in-col 5
        // fails on the last clause.
        const bool twoColumns = mapping.inColumn >= 0 && mapping.outColumn >= 0;
        const bool anyBad = mapping.dateColumn < 0 || mapping.descriptionColumn < 0 || mapping.amountColumn == -2
                            || mapping.inColumn == -2 || mapping.outColumn == -2;
        if (!ok || anyBad || (mapping.amountColumn >= 0) == twoColumns
            || (mapping.amountColumn >= 0 && (mapping.inColumn >= 0 || mapping.outColumn >= 0))) {
            err << kUsage;
            return 2;
        }
    }
    // The mapping's own check applies to saved and typed mappings alike and ends with 1.
    if (!exporting && !mapping.problem().isEmpty()) {
        err << mapping.problem() << "\n";
        return 1;
    }

    const QString folder = options.count(QStringLiteral("--folder")) ? options[QStringLiteral("--folder")]
                                                                      : data::DataFolders::defaultTableDir();
    const QString book = QDir(folder).filePath(data::Schema::kDatabaseFileName);
    // The book must already exist, so nothing is created by a mistyped folder.
    if (!QFileInfo::exists(book)) {
        err << "帳簿がありません: " << QDir::toNativeSeparators(book) << "\n";
        return 1;
    }
    // A book open elsewhere is refused before any connection is made.
    if (data::DataFolders::bookInUse(book)) {
        err << "帳簿が使用中です。だぶれなを終了してからもう一度実行してください: " << QDir::toNativeSeparators(book) << "\n";
        return 1;
    }
    try {
        db::Database database;
        database.open(data::DatabaseLogin::params(book));
        if (exporting) {
            const cashbook::CashCsvExport::Result result = cashbook::CashCsvExport::write(database, from, to, encoding, file);
            // The connection closes before the result is reported, on success and on failure.
            database.close();
            if (!result.error.isEmpty()) {
                // CRLF line breaks in the error text become plain newlines for the console.
                err << QString(result.error).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
                return 1;
            }
            out << result.lines << " 行を書き出しました: " << QDir::toNativeSeparators(file) << "\n";
            return 0;
        }
        std::vector<platform::Csv::Record> records;
        QString problem;
        // A file that cannot be read stops the import before anything is stored.
        if (!cashbook::CashCsvImport::readFile(file, records, &problem)) {
            err << problem.replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n";
            return 1;
        }
        // Planning, duplicate flagging and storing run in this order, each step working on the
        // plan the previous one built.
        cashbook::CashCsvImport::Plan plan = cashbook::CashCsvImport::plan(records, mapping);
        cashbook::CashCsvImport::flagDuplicates(database, plan);
        const cashbook::CashCsvImport::Stored stored = cashbook::CashCsvImport::store(database, plan.lines);
        database.close();
        // Lines flagged as duplicates are reported on stdout; refused rows go to stderr below.
        for (const cashbook::CashCsvImport::Line& line : plan.lines) {
            if (line.duplicate) {
                out << line.fileLine << "行目: " << line.likeText() << "。読み込みませんでした: "
                    << line.date.toString(QStringLiteral("yyyy/MM/dd")) << " " << line.description << "\n";
            }
        }
        for (const cashbook::CashCsvImport::Refused& refused : plan.refused)
            err << refused.fileLine << "行目: " << refused.reason << "\n";
        // The duplicate count printed is the planned lines minus the stored rows.
        out << stored.rows.size() << " 行を読み込みました（重複の疑い " << plan.lines.size() - stored.rows.size()
            << " 行、読めない行 " << plan.refused.size() << " 行、作った日記の日 " << stored.madeDays.size() << " 日）。\n";
        // Status 3 when any row was refused, even though the readable rows were stored.
        return plan.refused.empty() ? 0 : 3;
    } catch (const db::DbError& e) {
        err << e.message() << "\n";
    }
    // Reached only after a database error.
    return 1;
}
