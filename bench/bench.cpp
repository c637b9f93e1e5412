// dabrena-bench FOLDER [REPEATS]: times the data layer on a generated book
// (see dabrena-bench-generate) side by side with the cheapest honest way to do
// the same work through Firebird's API directly, in the same run and on the
// same connection. Prints a Markdown table.

#include "bench/BenchSupport.h"
#include "data/DtmDabrena.h"
#include "data/StartupAborted.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/db/Table.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "data/TableObjects.h"
#include "diary/BookSearch.h"
#include "diary/LookBack.h"
#include "diary/SearchRunner.h"

#include <firebird/Interface.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QTableView>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using bench::Figure;
using bench::measure;
using bench::PlainModel;
using bench::Raw;
using bench::iscDate;
using bench::rssKiB;

int main(int argc, char* argv[])
{
    // This has to run before QApplication is built, because that is when Qt picks its platform.
    bench::preferOffscreen();
    const db::EngineGuard engine;  // the last to go: after every connection
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<bench::Arguments> arguments = bench::readArguments("dabrena-bench");
    // Exit code 2 means bad arguments; 1 below means the run failed.
    if (!arguments) return 2;
    const int repeats = arguments->repeats;
    db::ConnectionParams params;
    // The book is the DABRENA.FDB file in the folder named on the command line.
    params.database = QDir(arguments->folder).filePath(QStringLiteral("DABRENA.FDB"));
    params.user = QStringLiteral("SYSDBA");

    try {
        db::Database database;
        database.open(params);
        Raw raw(database);
        const char* diarySql =
            "SELECT RDB$DB_KEY, \"DATE\", WEATHER, RECEIVED, SENT, DIARY, PICTURE FROM JPDIARY ORDER BY \"DATE\"";
        const char* cashSql =
            "SELECT RDB$DB_KEY, \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN ORDER BY \"DATE\"";

        out << "| operation | ours min / median (ms) | baseline | baseline min / median (ms) | ratio (median) |\n";
        out << "|---|---:|---|---:|---:|\n";
        // The ratio is our median over the baseline's. The baseline is floored at 1e-6 so that a
        // zero time cannot divide by zero. Example: 12.0 against 4.0 prints "3.00x".
        auto row = [&](const QString& what, Figure ours, const QString& base, Figure theirs) {
            out << "| " << what << " | " << QString::number(ours.min, 'f', 1) << " / "
                << QString::number(ours.median, 'f', 1) << " | " << base << " | "
                << QString::number(theirs.min, 'f', 1) << " / " << QString::number(theirs.median, 'f', 1)
                << " | " << QString::number(ours.median / std::max(theirs.median, 1e-6), 'f', 2) << "x |\n";
            // Each row is flushed as soon as it is measured, so a long run shows progress.
            out.flush();
        };

        // Memory first, before any other table has grown the heap.
        std::unique_ptr<db::Table> diary, cash;
        std::unique_ptr<db::DataSource> source;
        std::unique_ptr<db::Table> detail;
        // Resident memory is sampled around creating and opening the three tables. The difference
        // is the open book's cost, reported at the end.
        const long rssBefore = rssKiB();
        diary = data::makeIBTableDiary(database);
        cash = data::makeIBTableKinsen(database, nullptr, nullptr);
        source = std::make_unique<db::DataSource>(diary.get());
        // The detail table is fed by the diary through the source, so it holds the lines of the
        // diary's current day.
        detail = data::makeIBTableKinsen(database, source.get(), nullptr);
        diary->open();
        detail->open();
        cash->open();
        const long rssAfter = rssKiB();
        const int days = diary->recordCount();
        const int lines = cash->recordCount();
        // The detail goes before the source it reads from. Both must be gone before the diary is
        // replaced below, because the source holds the old diary's raw pointer.
        detail.reset();
        source.reset();

        // The setup builds a new table untimed, so only open() is measured. The baseline needs no
        // setup.
        row(QStringLiteral("open the diary table"),
            measure(repeats, [&] { diary = data::makeIBTableDiary(database); }, [&] { diary->open(); }),
            QStringLiteral("raw SELECT of the same rows"),
            measure(repeats, nullptr, [&] { raw.selectAll(diarySql); }));
        row(QStringLiteral("open the cash list table"),
            measure(repeats, [&] { cash = data::makeIBTableKinsen(database, nullptr, nullptr); }, [&] { cash->open(); }),
            QStringLiteral("raw SELECT of the same rows"),
            measure(repeats, nullptr, [&] { raw.selectAll(cashSql); }));

        row(QStringLiteral("open the book (diary, day's lines, cash list)"),
            measure(repeats,
                    [&] {
                        // The same order as above: detail, then source, then the diary they point
                        // at.
                        detail.reset();
                        source.reset();
                        diary = data::makeIBTableDiary(database);
                        cash = data::makeIBTableKinsen(database, nullptr, nullptr);
                        source = std::make_unique<db::DataSource>(diary.get());
                        detail = data::makeIBTableKinsen(database, source.get(), nullptr);
                    },
                    [&] {
                        diary->open();
                        detail->open();
                        cash->open();
                    }),
            QStringLiteral("raw SELECT of diary and cash rows"),
            measure(repeats, nullptr, [&] {
                raw.selectAll(diarySql);
                raw.selectAll(cashSql);
            }));

        // A fixed seed makes every run locate the same 1,000 days.
        QRandomGenerator rng(7);
        std::vector<QDate> targets;
        std::vector<ISC_DATE> targetKeys;
        for (int i = 0; i < 1000; ++i) {
            // The book's days are taken as consecutive from 1 January 1995, so any offset below
            // `days` is a day of the book.
            const QDate d = QDate(1995, 1, 1).addDays(rng.bounded(days));
            targets.push_back(d);
            targetKeys.push_back(iscDate(d));
        }
        row(QStringLiteral("locate 1,000 days (day's lines following)"),
            measure(repeats, nullptr, [&] {
                // Each locate also makes the detail table refetch that day's lines, which the
                // baseline copies with its second SELECT.
                for (const QDate& d : targets) diary->locate(QStringLiteral("DATE"), d);
            }),
            QStringLiteral("1,000 keyed SELECTs of the day and its lines"),
            measure(repeats, nullptr, [&] {
                // One prepared statement is executed once per date: 1,000 executions for the days
                // and 1,000 for their lines.
                raw.selectAll("SELECT RDB$DB_KEY, \"DATE\", WEATHER, RECEIVED, SENT, DIARY, PICTURE FROM JPDIARY WHERE \"DATE\" = ?",
                              targetKeys);
                raw.selectAll("SELECT RDB$DB_KEY, \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN WHERE \"DATE\" = ?",
                              targetKeys);
            }));

        // Looking back: the marks of each month of the book's last year, and
        // the same day of every earlier year for each day of its last week.
        QDate lastDay(2024, 12, 31);
        // If MAX gives no date, for example on an empty diary, lastDay keeps its default.
        db::Statement(database, QStringLiteral("SELECT MAX(\"DATE\") FROM JPDIARY")).select({}, [&](db::Row&& r) {
            if (const auto* d = std::get_if<QDate>(&r[0])) lastDay = *d;
        });
        std::vector<ISC_DATE> lastYearDays;
        // Every day of lastDay's year, 365 or 366 dates, for the baseline's keyed SELECTs.
        for (QDate d(lastDay.year(), 1, 1); d.year() == lastDay.year(); d = d.addDays(1)) lastYearDays.push_back(iscDate(d));
        // Both sides cover the whole year and are divided by 12, so the row reads per month.
        row(QStringLiteral("marks of a month: days with text, picture, cash lines (mean of 12)"),
            bench::perStep(measure(repeats, nullptr, [&] {
                for (int m = 1; m <= 12; ++m) diary::LookBack::monthMarks(database, lastDay.year(), m);
            }), 12),
            QStringLiteral("keyed SELECTs of the month's days and lines"),
            bench::perStep(measure(repeats, nullptr, [&] {
                raw.selectAll("SELECT \"DATE\", DIARY, PICTURE FROM JPDIARY WHERE \"DATE\" = ?", lastYearDays);
                raw.selectAll("SELECT \"DATE\" FROM KINSEN WHERE \"DATE\" = ?", lastYearDays);
            }), 12));
        std::vector<ISC_DATE> sameDays;
        for (int back = 0; back < 7; ++back) {
            const QDate on = lastDay.addDays(-back);
            // For each of the last 7 days, the same month and day in every earlier year down to
            // 1995. Ending on 2024-12-31 that gives 7 x 29 = 203 dates.
            for (int y = on.year() - 1; y >= 1995; --y) {
                const QDate same(y, on.month(), on.day());
                // A 29 February has no match in common years and is left out, so such a day has
                // fewer dates.
                if (same.isValid()) sameDays.push_back(iscDate(same));
            }
        }
        row(QStringLiteral("\"この日の思い出\": the same day of 29 earlier years (mean of 7 days)"),
            bench::perStep(measure(repeats, nullptr, [&] {
                for (int back = 0; back < 7; ++back) diary::LookBack::onThisDay(database, lastDay.addDays(-back));
            }), 7),
            QStringLiteral("keyed SELECTs of those days and their lines"),
            bench::perStep(measure(repeats, nullptr, [&] {
                raw.selectAll("SELECT \"DATE\", WEATHER, DIARY, PICTURE FROM JPDIARY WHERE \"DATE\" = ?", sameDays);
                raw.selectAll("SELECT NYUUKIN, SHUKKIN FROM KINSEN WHERE \"DATE\" = ?", sameDays);
            }), 7));

        // The search list: the book's texts read once, then each search a
        // pass over them in memory; the baseline asks the engine to scan the
        // same columns for the exact text.
        diary::BookSearch bookSearch;
        // The full load runs on every repeat, so this row is the cost of the first read and of any
        // full reread.
        row(QStringLiteral("search list: read and fold the book's texts (once, and after a change)"),
            measure(repeats, nullptr, [&] { bookSearch.load(database); }),
            QStringLiteral("raw SELECT of the same columns"),
            measure(repeats, nullptr, [&] {
                raw.selectAll("SELECT \"DATE\", WEATHER, RECEIVED, SENT, DIARY FROM JPDIARY");
                raw.selectAll("SELECT \"DATE\", TEKIYOU FROM KINSEN");
            }));
        // A day rewritten as it was: a new record version, the same texts.
        const auto touchDay = [&] {
            // The weather is written back unchanged: a new record version with the same text,
            // which refresh has to notice.
            database.execute(QStringLiteral("UPDATE JPDIARY SET WEATHER = WEATHER WHERE \"DATE\" = ?"), {lastDay});
            database.transaction().commit();
        };
        row(QStringLiteral("search list: after a day was stored, that day read again"),
            measure(repeats, touchDay, [&] {
                bookSearch.refresh(database);
                database.transaction().commit();
            }),
            QStringLiteral("raw SELECT of the same columns (the whole read it spares)"),
            measure(repeats, nullptr, [&] {
                raw.selectAll("SELECT \"DATE\", WEATHER, RECEIVED, SENT, DIARY FROM JPDIARY");
                raw.selectAll("SELECT \"DATE\", TEKIYOU FROM KINSEN");
            }));
        // One word fills all five placeholders. POSITION matches the exact text only, with no
        // folding.
        const auto scanSql = "SELECT \"DATE\" FROM JPDIARY WHERE POSITION(CAST(? AS VARCHAR(100)) IN DIARY) > 0 OR "
                             "POSITION(CAST(? AS VARCHAR(100)) IN WEATHER) > 0 OR POSITION(CAST(? AS VARCHAR(100)) IN RECEIVED) > 0 OR "
                             "POSITION(CAST(? AS VARCHAR(100)) IN SENT) > 0 OR EXISTS (SELECT 1 FROM KINSEN k WHERE "
                             "k.\"DATE\" = JPDIARY.\"DATE\" AND POSITION(CAST(? AS VARCHAR(100)) IN k.TEKIYOU) > 0) "
                             "ORDER BY \"DATE\" DESC";
        for (const auto& [word, what] : {std::pair{QStringLiteral("散歩"), QStringLiteral("in most days")},
                                         std::pair{QStringLiteral("金星"), QStringLiteral("nowhere")}}) {
            Figure first{}, whole{};
            int found = 0;
            std::vector<double> firsts, wholes;
            for (int r = 0; r < repeats; ++r) {
                const auto t0 = std::chrono::steady_clock::now();
                double firstAt = -1;
                // The callback runs once per batch. Only the first call's time is kept, as the
                // moment a first screenful can show.
                found = bookSearch.search(word, false, diary::SearchRunner::kFirstBatch, [&](std::vector<diary::BookSearch::Hit>&&) {
                    if (firstAt < 0) firstAt = bench::msSince(t0);
                });
                wholes.push_back(bench::msSince(t0));
                // When no batch arrives, as for a word found nowhere, the first screenful counts
                // as the whole search.
                firsts.push_back(firstAt < 0 ? wholes.back() : firstAt);
            }
            first = bench::figureOf(firsts);
            whole = bench::figureOf(wholes);
            // Five copies of the word, one for each placeholder in scanSql.
            const std::vector<db::Value> words(5, db::Value(word));
            const Figure scan = measure(repeats, nullptr, [&] {
                db::Statement(database, QString::fromLatin1(scanSql)).select(words, [](db::Row&&) {});
            });
            row(QStringLiteral("search list: \"%1\" (%2, %3 days): first screenful").arg(word, what).arg(found), first,
                QStringLiteral("the engine's scan of the same columns, exact"), scan);
            row(QStringLiteral("search list: \"%1\" (%2): every day").arg(word, what), whole,
                QStringLiteral("the engine's scan of the same columns, exact"), scan);
            const Figure kana = measure(repeats, nullptr, [&] {
                // The true flag is the kana-folded search named in this row's label.
                bookSearch.search(word, true, diary::SearchRunner::kFirstBatch, [](std::vector<diary::BookSearch::Hit>&&) {});
            });
            row(QStringLiteral("search list: \"%1\" (%2): every day, かな・カナ folded").arg(word, what), kana,
                QStringLiteral("the engine's scan of the same columns, exact"), scan);
        }

        row(QStringLiteral("step next through all days, controls disabled"),
            measure(repeats, nullptr, [&] {
                diary->disableControls();
                diary->first();
                while (!diary->eof()) diary->next();
                diary->enableControls();
            }),
            QStringLiteral("raw SELECT of all days"), measure(repeats, nullptr, [&] { raw.selectAll(diarySql); }));

        std::vector<ISC_DATE> allDays;
        for (int i = 0; i < days; ++i) allDays.push_back(iscDate(QDate(1995, 1, 1).addDays(i)));
        row(QStringLiteral("step next through all days, day's lines following"),
            measure(1, nullptr, [&] {
                diary->first();
                while (!diary->eof()) diary->next();
            }),
            QStringLiteral("a keyed SELECT of each day's lines"),
            measure(1, nullptr, [&] {
                raw.selectAll("SELECT RDB$DB_KEY, \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN WHERE \"DATE\" = ?",
                              allDays);
            }));

        // The first 1,000 days, the same rows the edits below reach when they start from the first
        // record.
        std::vector<ISC_DATE> editKeys(allDays.begin(), allDays.begin() + 1000);
        row(QStringLiteral("post 1,000 edits, each committed"),
            measure(1, [&] { diary->first(); }, [&] {
                for (int i = 0; i < 1000; ++i) {
                    diary->edit();
                    // The text carries i, so every post stores a value that differs from the one
                    // before.
                    diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("曇り %1").arg(i));
                    diary->post();
                    diary->next();
                }
            }),
            QStringLiteral("1,000 raw UPDATEs, each committed"),
            measure(1, nullptr, [&] { raw.updateWeather(editKeys); }));

        // Integer division turns KiB into whole MiB: 51,200 KiB prints as 50.
        out << "\nBook: " << days << " days, " << lines << " cash lines. Memory held by the open book "
            << "(diary, day's lines, cash list): " << (rssAfter - rssBefore) / 1024 << " MiB of resident set "
            << "(" << rssAfter / 1024 << " MiB in all).\n";
        // Tables go before the connection, detail before source before diary, so the data module
        // below opens the book on its own connection.
        detail.reset();
        source.reset();
        diary.reset();
        cash.reset();
        database.close();

        // The data module makes the default data folder whatever the argument
        // says: keep that out of the user's home.
        QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("USERPROFILE");
        std::unique_ptr<data::TDtmDabrena> module;
        std::unique_ptr<db::Database> rawDatabase;
        // The setup drops the previous module, so every timed start builds one from nothing and
        // its teardown is never timed.
        const Figure ours = measure(repeats, [&] { module.reset(); },
                                    [&] {
                                        module = std::make_unique<data::TDtmDabrena>(arguments->folder);
                                        // The cash list too, as the baseline reads it: the program reads it later.
                                        module->openCashList();
                                    });
        module.reset();
        // The baseline attaches and reads what the module reads at start, in the same order,
        // including the KAMOKU list twice and the first day's lines.
        const Figure theirs = measure(repeats, [&] { rawDatabase.reset(); }, [&] {
            rawDatabase = std::make_unique<db::Database>();
            rawDatabase->open(params);
            Raw r(*rawDatabase);
            r.selectAll(diarySql);
            r.selectAll("SELECT CODE, KAMOKU FROM KAMOKU ORDER BY CODE");
            r.selectAll("SELECT RDB$DB_KEY, \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN WHERE \"DATE\" = ?",
                        {iscDate(QDate(1995, 1, 1))});
            r.selectAll("SELECT CODE, KAMOKU FROM KAMOKU ORDER BY CODE");
            r.selectAll(cashSql);
        });
        rawDatabase.reset();
        out << "\n| operation | ours min / median (ms) | baseline | baseline min / median (ms) | ratio (median) |\n";
        out << "|---|---:|---|---:|---:|\n";
        row(QStringLiteral("data module start: attach and open the five tables"), ours,
            QStringLiteral("attach and raw SELECT of the same rows"), theirs);

        // The cash list grid over every line of the book.
        module = std::make_unique<data::TDtmDabrena>(arguments->folder);
        module->openCashList();
        const QStringList gridFields{"DATE", "CODE", "KAMOKU", "TEKIYOU", "NYUUKIN", "SHUKKIN", "ZANDAKA"};
        auto makeGrid = [&] {
            auto grid = std::make_unique<widgets::DBGrid>();
            for (const QString& name : gridFields) {
                widgets::DBGridColumn c;
                c.name = name;
                c.fieldName = name;
                c.width = 96;
                const bool money = name == QLatin1String("NYUUKIN") || name == QLatin1String("SHUKKIN")
                                   || name == QLatin1String("ZANDAKA");
                c.editor = money ? widgets::ColumnEditor::Calc : widgets::ColumnEditor::Text;
                c.displayFormat = money ? QStringLiteral("#,###") : QString();
                c.footerSum = name == QLatin1String("NYUUKIN") || name == QLatin1String("SHUKKIN");
                grid->addColumn(c);
            }
            grid->setDataSource(module->DsrKinsenItiran.get());
            grid->setFooterVisible(true);
            grid->resize(800, 600);
            grid->show();
            return grid;
        };
        // The module is kept open here: the grids below read from its cash list table and data
        // source.
        db::Table& cashLines = *module->IBTableKinsenItiran;
        std::vector<QStringList> cells;
        for (int r = 0; r < cashLines.recordCount(); ++r) {
            QStringList line;
            // Every cell is formatted beforehand with its field's own format, so the plain view
            // draws the same text with no data layer behind it.
            for (const auto& f : cashLines.fields()) line << f->format(cashLines.valueAt(r, *f));
            cells.push_back(line);
        }
        PlainModel plainModel(std::move(cells));
        QTableView plain;
        plain.setModel(&plainModel);
        plain.resize(800, 600);
        plain.show();
        std::unique_ptr<widgets::DBGrid> grid;
        QImage canvas(800, 600, QImage::Format_RGB32);
        // Each repeat builds a new grid untimed, so every timed render is a first paint into the
        // 800 x 600 canvas.
        const Figure paintOurs = measure(repeats, [&] { grid.reset(); grid = makeGrid(); }, [&] { grid->render(&canvas); });
        const Figure paintTheirs = measure(repeats, nullptr, [&] { plain.render(&canvas); });
        // The scroll bar is the one of the last grid the measure left behind.
        QScrollBar* bar = grid->view()->verticalScrollBar();
        QImage viewport(grid->view()->viewport()->size(), QImage::Format_RGB32);
        int pages = 0;
        // A single run pages from 0 to the maximum by pageStep, rendering each viewport, so pages
        // counts one full pass.
        const Figure scrollOurs = measure(1, [&] { bar->setValue(0); }, [&] {
            for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
                bar->setValue(v);
                grid->view()->viewport()->render(&viewport);
                ++pages;
            }
        });
        QScrollBar* plainBar = plain.verticalScrollBar();
        QImage plainViewport(plain.viewport()->size(), QImage::Format_RGB32);
        const Figure scrollTheirs = measure(1, [&] { plainBar->setValue(0); }, [&] {
            for (int v = 0; v <= plainBar->maximum(); v += plainBar->pageStep()) {
                plainBar->setValue(v);
                plain.viewport()->render(&plainViewport);
            }
        });
        // The grid goes first, because its data source belongs to the module.
        grid.reset();
        module.reset();
        row(QStringLiteral("cash list grid: first paint (800 x 600, footer sums of every line)"), paintOurs,
            QStringLiteral("a plain table view over the same cells as prepared text"), paintTheirs);
        row(QStringLiteral("cash list grid: scroll first to last line, page by page (%1 pages)").arg(pages), scrollOurs,
            QStringLiteral("the plain table view, page by page"), scrollTheirs);
    } catch (const data::StartupAborted&) {
        // StartupAborted is what the data module throws when it cannot open the book.
        QTextStream(stderr) << "failed: the data module could not open the book\n";
        return 1;
    } catch (const db::DbError& e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n";
        return 1;
    } catch (const Firebird::FbException&) {
        // A Firebird exception that reaches this point comes from the Raw calls, which use
        // Firebird's API directly.
        QTextStream(stderr) << "failed in the baseline\n";
        return 1;
    }
    return 0;
}
