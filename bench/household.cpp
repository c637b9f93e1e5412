// dabrena-bench-household FOLDER [REPEATS]: the household accounts on a copy
// of a generated book, through the main window's menus: the summary window
// of a year (table and charts painted), the whole book's year view, 10,000
// lines of a bank's file read in, and every line written to CSV; beside them
// the raw GROUP BY queries, the raw inserts and the raw SELECT of the lines.

#include "bench/BenchSupport.h"
#include "cashbook/FormCashExport.h"
#include "cashbook/FormCashImport.h"
#include "data/DtmDabrena.h"
#include "data/StartupAborted.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/files/SafeFile.h"
#include "platform/text/ShiftJis.h"
#include "platform/widgets/DatePicker.h"
#include "platform/widgets/Dialogs.h"
#include "ui/main/FormDabrena.h"
#include "ui/summary/FormSummary.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTableView>
#include <QTextStream>
#include <QTimer>

using bench::Figure;
using bench::measure;

namespace {

// Answers the file dialogs with the names given, and every message box with OK.
class AnsweringDialogs : public widgets::DialogService {
public:
    // Times the household-account windows as a user would drive them from the main window's menus,
    // and sets a raw query on the same connection beside each measurement. AnsweringDialogs is
    // installed as the dialog service: both file dialogs return whatever path is in its file
    // field, and every message returns OK. Before each menu action is triggered, onModal queues a
    // callback that runs inside the modal window's own event loop, does the timed work and closes
    // the window, so that trigger() returns. The summary, import and export groups are each
    // repeated, collected into vectors and written as rows by bench::Report, together with the
    // resident memory.
    QString file;
    QMessageBox::StandardButton message(QWidget*, const widgets::MessageRequest&) override { return QMessageBox::Ok; }
    QString openFileName(QWidget*, const widgets::FileRequest&) override { return file; }
    QString saveFileName(QWidget*, const widgets::FileRequest&) override { return file; }
    std::optional<widgets::FontChoice> chooseFont(QWidget*, const widgets::FontChoice&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
};

// Runs `inWindow` on the modal window of type W the next command opens.
template <typename W>
void onModal(const std::function<void(W&)>& inWindow)
{
    // A zero-delay timer fires on the next pass of an event loop, which is the modal loop the
    // following trigger() starts. The callback acts only if the active modal widget casts to W.
    QTimer::singleShot(0, [inWindow] {
        if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
            inWindow(*window);
            // Closing the window ends its modal loop, which lets the triggering call return to the
            // benchmark loop.
            window->close();
        }
    });
}

// repaint() paints synchronously, so each timing includes the painting of the table and both
// charts, not merely a scheduled update.
void paint(ui::TFormSummary& window)
{
    window.TableSummary->viewport()->repaint();
    window.ChartBars->viewport()->repaint();
    window.ChartDonut->viewport()->repaint();
}

}  // namespace

int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    const db::EngineGuard engine;  // the last to go: after every connection
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<bench::Arguments> arguments = bench::readArguments("dabrena-bench-household");
    // A nullopt from readArguments means the arguments were not usable, and the program exits with
    // 2; a Scratch that is not ok exits with 1.
    if (!arguments) return 2;
    const int repeats = arguments->repeats;
    const bench::Scratch scratch(arguments->folder);
    if (!scratch.ok()) return 1;
    AnsweringDialogs dialogs;
    widgets::Dialogs::setService(&dialogs);
    try {
        // The data module works on the scratch copy of the book. The main window holds a reference
        // to it, which is why the window is reset first at the end.
        auto dm = std::make_unique<data::TDtmDabrena>(scratch.book());
        db::Database& database = dm->IBDatabaseDabrena;
        auto form = std::make_unique<ui::TFormDabrena>(*dm);
        form->resize(1270, 890);
        form->show();
        QApplication::setActiveWindow(form.get());
        bench::settle();
        // The diary day is set without signals and then passed through the picker's close-up
        // handler, as a user's pick would be. The raw year query below uses 2023 as well.
        form->DateTimePickerDiary->setDateQuietly(QDate(2023, 6, 15));
        form->DateTimePickerDiaryCloseUp();
        bench::settle();
        bench::Raw raw(database);
        bench::Report report(out);
        report.header();

        // The year's table and charts: from the menu to the window painted.
        std::vector<double> opened, stepped, wholeBook;
        for (int r = 0; r < repeats; ++r) {
            const auto t0 = std::chrono::steady_clock::now();
            // t0 is captured by value because the callback runs later from the timer. t1 is taken
            // afresh before each step, so the year change and the whole-book view are timed on
            // their own, and opening is timed from before the menu action.
            onModal<ui::TFormSummary>([&, t0](ui::TFormSummary& w) {
                paint(w);
                opened.push_back(bench::msSince(t0));
                auto t1 = std::chrono::steady_clock::now();
                w.SpinYear->setValue(2022);
                paint(w);
                stepped.push_back(bench::msSince(t1));
                t1 = std::chrono::steady_clock::now();
                w.ComboView->setCurrentIndex(1);
                paint(w);
                wholeBook.push_back(bench::msSince(t1));
            });
            // trigger() returns only after the callback queued above has closed the summary
            // window.
            form->NSummaryMonths->trigger();
        }
        // measure takes a preparation step (none here) and the timed work; its Figure supplies the
        // min and median used below.
        const Figure rawYear = measure(repeats, nullptr, [&] {
            raw.selectAll("SELECT EXTRACT(MONTH FROM \"DATE\"), CODE, SUM(NYUUKIN), SUM(SHUKKIN) FROM KINSEN "
                          "WHERE \"DATE\" BETWEEN '2023-01-01' AND '2023-12-31' GROUP BY 1, 2");
        });
        const Figure rawBook = measure(repeats, nullptr, [&] {
            raw.selectAll("SELECT EXTRACT(YEAR FROM \"DATE\"), CODE, SUM(NYUUKIN), SUM(SHUKKIN) FROM KINSEN GROUP BY 1, 2");
        });
        report.row(QStringLiteral("summary of a year: the menu to the table and both charts painted"), bench::figureOf(opened),
                   QStringLiteral("150"), QStringLiteral("raw GROUP BY month, code of the year"), rawYear, bench::rssKiB());
        report.row(QStringLiteral("summary: another year chosen, table and charts painted"), bench::figureOf(stepped),
                   QStringLiteral("150"), QStringLiteral("raw GROUP BY month, code of the year"), rawYear, bench::rssKiB());
        report.row(QStringLiteral("summary: the whole book's year view, table and charts painted"), bench::figureOf(wholeBook),
                   QStringLiteral("300"), QStringLiteral("raw GROUP BY year, code of the whole book"), rawBook, bench::rssKiB());

        // A bank's file of 10,000 lines over 2024, in Shift_JIS.
        const QString bank = scratch.filePath(QStringLiteral("bank.csv"));
        {
            // Dates cycle over the 366 days of 2024, so the first 118 days get 28 lines and the
            // rest get 27. Amounts are formatted with a thousands separator, so i = 20 gives 100 +
            // 2,000 + 7, written as "2,107". That is why the field is quoted: otherwise its comma
            // would split it.
            QString text = QStringLiteral("お取引日,お取引内容,お引出し,お預入れ,残高\r\n");
            for (int i = 0; i < 10000; ++i) {
                text += QStringLiteral("%1,カード利用 %2,\"%3\",,0\r\n")
                            .arg(QDate(2024, 1, 1).addDays(i % 366).toString(QStringLiteral("yyyy/MM/dd")))
                            .arg(i)
                            .arg(QLocale(QLocale::Japanese).toString(100 + (i % 50) * 100 + 7));
            }
            // The Shift_JIS bytes are written through SafeFile; a save error is printed and the
            // program exits with 1.
            if (QString error; !files::SafeFile::save(bank, *platform::ShiftJis::encode(text), &error)) {
                out << "failed: " << error << "\n";
                return 1;
            }
        }
        std::vector<double> previewed, imported;
        int stored = 0;
        for (int r = 0; r < repeats; ++r) {
            dialogs.file = bank;
            const auto t0 = std::chrono::steady_clock::now();
            // t1 is set inside the callback at the click, so 'imported' runs from the import
            // button until trigger() has returned and the events have settled.
            std::chrono::steady_clock::time_point t1;
            onModal<cashbook::TFormCashImport>([&, t0](cashbook::TFormCashImport& w) {
                w.TableLines->viewport()->repaint();
                previewed.push_back(bench::msSince(t0));
                t1 = std::chrono::steady_clock::now();
                w.ButtonImport->click();
            });
            // Until the window has closed, the book's tables are read again and
            // the message has been answered: all the user waits for.
            form->NCsvImport->trigger();
            bench::settle();
            imported.push_back(bench::msSince(t1));
            // The cash list is reopened so that the count read next includes the imported lines;
            // it feeds the row's label.
            dm->openCashList();
            stored = dm->IBTableKinsenItiran->recordCount();
            form->NCsvUndo->trigger();
        }
        // What the preview must do at the least: the file read and decoded, its
        // fields split, and each line looked up among the book's lines of its
        // dates by day and amount.
        int flagged = 0;
        // The book's 2024 lines become keys made of the ISO date followed by the amount. An amount
        // of 2107.0 prints as "2107", so the key is "2024-03-052107". Both the NYUUKIN and SHUKKIN
        // columns add keys when they hold a double.
        const Figure rawPreview = measure(repeats, nullptr, [&] {
            QFile file(bank);
            file.open(QIODevice::ReadOnly);
            const QStringList lines = platform::ShiftJis::decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            QSet<QString> book;
            db::Statement(database, QStringLiteral("SELECT \"DATE\", NYUUKIN, SHUKKIN FROM KINSEN WHERE \"DATE\" BETWEEN ? AND ?"))
                .select({QDate(2024, 1, 1), QDate(2024, 12, 31)}, [&](db::Row&& row) {
                    const QDate day = std::get<QDate>(row[0]);
                    for (int c : {1, 2})
                        if (const auto* amount = std::get_if<double>(&row[c])) book.insert(day.toString(Qt::ISODate) + QString::number(*amount));
                });
            // The count is reset on each run, so the label shows what the last run found.
            flagged = 0;
            // Index 0 is the header line, so it is skipped.
            for (qsizetype i = 1; i < lines.size(); ++i) {
                // Splitting on the quote character isolates the amount. "2024/01/21,カード利用
                // 20,\"2,107\",,0" gives field 0 = "2024/01/21,カード利用 20," and field 1 = "2,107",
                // which becomes "2107" once the comma is removed and then matches the key built
                // from the book.
                const QStringList fields = lines[i].split(u'"');
                const QStringList head = fields.value(0).split(u',');
                const QDate day = QDate::fromString(head.value(0), QStringLiteral("yyyy/MM/dd"));
                const QString amount = QString(fields.value(1)).remove(u',');
                if (book.contains(day.toString(Qt::ISODate) + amount)) ++flagged;
            }
        });
        // The dates are converted before timing starts, so the raw figure covers only the inserts.
        std::vector<ISC_DATE> dates;
        for (int i = 0; i < 10000; ++i) dates.push_back(bench::iscDate(QDate(2024, 1, 1).addDays(i % 366)));
        const Figure rawInsert = measure(
            repeats,
            [&] {
                // The preparation deletes and commits the previous run's RAWBENCH lines, so every
                // timed run inserts into the same table. The delete after measuring leaves the
                // book without them.
                database.execute(QStringLiteral("DELETE FROM KINSEN WHERE CODE = 'RAWBENCH'"));
                database.transaction().commit();
            },
            [&] { raw.insertLines(dates, "RAWBENCH"); });
        database.execute(QStringLiteral("DELETE FROM KINSEN WHERE CODE = 'RAWBENCH'"));
        database.transaction().commit();
        report.row(QStringLiteral("import 10,000 lines: the file chosen to its lines listed, duplicates flagged"),
                   bench::figureOf(previewed), QStringLiteral("-"),
                   QStringLiteral("the file read, decoded and split, each line looked up among the year's lines (%1 found)").arg(flagged),
                   rawPreview,
                   bench::rssKiB());
        report.row(QStringLiteral("import 10,000 lines: the button to the lines in the book, the tables read again and the message (%1 lines)").arg(stored),
                   bench::figureOf(imported), QStringLiteral("2000"), QStringLiteral("raw INSERT of 10,000 lines, one commit"),
                   rawInsert, bench::rssKiB());

        // Every line of the book to CSV.
        const QString csv = scratch.filePath(QStringLiteral("all.csv"));
        std::vector<double> exported;
        for (int r = 0; r < repeats; ++r) {
            // The file is removed before each run, so the size reported below is the one the last
            // export wrote.
            QFile::remove(csv);
            dialogs.file = csv;
            onModal<cashbook::TFormCashExport>([&](cashbook::TFormCashExport& w) {
                // This range is wide enough to take in every line of the book.
                w.DateFrom->setDate(QDate(1900, 1, 1));
                w.DateTo->setDate(QDate(2100, 12, 31));
                // The clock starts inside the window, so the export time excludes opening the
                // window and choosing the dates.
                const auto t0 = std::chrono::steady_clock::now();
                w.ButtonExport->click();
                exported.push_back(bench::msSince(t0));
            });
            form->NCsvExport->trigger();
        }
        const Figure rawSelect = measure(repeats, nullptr, [&] {
            raw.selectAll("SELECT \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN ORDER BY \"DATE\"");
        });
        const Figure rawJoined = measure(repeats, nullptr, [&] {
            raw.selectAll("SELECT k.\"DATE\", k.CODE, s.KAMOKU, k.TEKIYOU, k.NYUUKIN, k.SHUKKIN, k.ZANDAKA "
                          "FROM KINSEN k LEFT JOIN KAMOKU s ON s.CODE = k.CODE ORDER BY k.\"DATE\"");
        });
        const Figure rawScan = measure(repeats, nullptr, [&] {
            raw.selectAll("SELECT \"DATE\", CODE, NYUUKIN, SHUKKIN FROM KINSEN");
        });
        // The size is bytes divided by 1,048,576, shown with one decimal.
        report.row(QStringLiteral("export every line to CSV (%1 MB): the button to the file written")
                       .arg(QFileInfo(csv).size() / 1048576.0, 0, 'f', 1),
                   bench::figureOf(exported), QStringLiteral("1000"), QStringLiteral("raw SELECT of the same columns, every row fetched"),
                   rawSelect, bench::rssKiB());
        // These two reads appear only in this text line, not in the report's rows.
        out << "\nRaw reads beside them (min / median ms): every line's date, code and amounts "
            << rawScan.min << " / " << rawScan.median << "; the export's columns with the subject joined "
            << rawJoined.min << " / " << rawJoined.median << "\n";
        // The window is destroyed before the data module it refers to, and both go before the
        // EngineGuard declared first.
        form.reset();
        dm.reset();
    } catch (const data::StartupAborted& e) {
        // Either failure prints its text and exits with 1.
        out << "failed: " << e.text() << "\n";
        return 1;
    } catch (const db::DbError& e) {
        out << "failed: " << e.message() << "\n";
        return 1;
    }
    widgets::Dialogs::setService(nullptr);
    return 0;
}
