// dabrena-bench-userpaths FOLDER [REPEATS] [--program-only]: what the user waits for on the
// book in FOLDER (see dabrena-bench-generate), each figure beside the
// cheapest honest way to the same result in the same run:
//  - the real program started as a whole process on a virtual screen (Xvfb),
//    until its main window is painted, beside the same start on an empty book;
//  - in this process, on the offscreen platform, the real data module and main
//    window: the start, each tab change, day steps with " 前の日" and typing
//    into the weather edit, beside plain table views over prepared text and
//    Firebird's API called directly.
// Works on a copy of the book: the program writes today's day into it.
// Prints Markdown tables.

#include "bench/BenchSupport.h"
#include "bench/VirtualScreen.h"
#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "diary/LookBackPanel.h"
#include "platform/db/DbError.h"
#include "platform/db/EngineGuard.h"
#include "platform/db/Statement.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FindDialog.h"
#include "platform/widgets/NavButton.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBGridModel.h"
#include "platform/widgets/DBGridView.h"
#include "tests/support/Typing.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QThread>

#include <csignal>
#include <memory>
#include <optional>

namespace {

using bench::Figure;
using bench::Report;
using bench::settle;
using bench::measure;
using bench::perStep;
using bench::VirtualScreen;

struct ProcessStart {
    double ms = 0;
    long rssKiB = 0;
};

// Starts the program on `folder` until its main window is painted, notes its
// memory, runs `whileUp` with the program's process id, and ends it as a
// logout does.
std::optional<ProcessStart> startProgram(VirtualScreen& screen, const QString& folder, const QString& home,
                                         const std::function<void(qint64)>& whileUp = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), screen.name());
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.remove(QStringLiteral("USERPROFILE"));
    program.setProcessEnvironment(env);
    const auto t0 = std::chrono::steady_clock::now();
    program.start(QStringLiteral(DABRENA_EXE), {folder});
    std::optional<ProcessStart> result;
    while (bench::msSince(t0) < 60000 && program.state() != QProcess::NotRunning) {
        if (screen.windowPainted(700)) {
            result = ProcessStart{bench::msSince(t0), bench::rssKiB(program.processId())};
            break;
        }
        QThread::usleep(1000);
    }
    if (result && whileUp) whileUp(program.processId());
    program.terminate();
    if (!program.waitForFinished(30000)) program.kill();
    return result;
}

// Where the user clicks the main window's tabs, from the window's top-left
// corner, and the window's middle: read off the same window made in this
// process with the same (default) settings.
struct Spots {
    std::vector<QPoint> tabs;
    QPoint middle;
};

Spots spotsOf(const QString& folder)
{
    data::TDtmDabrena dm(folder);
    ui::TFormDabrena form(dm);
    form.show();
    settle();
    const QTabBar* bar = form.cxPageControl1->tabBar();
    Spots spots;
    for (int i = 0; i < bar->count(); ++i) spots.tabs.push_back(bar->mapTo(&form, bar->tabRect(i).center()));
    spots.middle = form.rect().center();
    return spots;
}

// The CPU time the process `pid` has used, in clock ticks.
long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // utime and stime are the 14th and 15th fields, counted after the name's closing parenthesis.
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
}

// Waits until the process `pid` has used no CPU for half a second: what the
// start leaves to do after the first paint (today's day, the focus, the cash
// list read in the background) is done.
void untilIdle(qint64 pid)
{
    const auto t0 = std::chrono::steady_clock::now();
    long last = cpuTicks(pid);
    int quiet = 0;
    while (quiet < 5 && bench::msSince(t0) < 60000) {
        QThread::msleep(100);
        const long now = cpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}

// The paths of the real program walked as a user walks them: the list tabs
// clicked, each shown for the first time, back to the diary, then each again;
// the monthly summary opened from its menu with the keys, closed and opened
// again; the diary print of the last month previewed the same way. Every show
// is timed until the screen's pixels settle; the memory is noted once the
// start is done and again after them all.
enum Path { DiaryList, CashList, LookBack, Summary, Preview, kPaths };
struct Walk {
    std::vector<double> first[kPaths], later[kPaths];
    long rssStartKiB = 0;
    long rssKiB = 0;
};

void walkThrough(VirtualScreen& screen, qint64 pid, const Spots& spots, Walk& walk)
{
    untilIdle(pid);
    walk.rssStartKiB = std::max(walk.rssStartKiB, bench::rssKiB(pid));
    const auto [x, y] = screen.windowOrigin(700);
    // `act` is what the user does; timed from there until the pixels settle.
    const auto timed = [&](const std::function<void()>& act) {
        const QByteArray before = screen.pixels();
        const auto t0 = std::chrono::steady_clock::now();
        act();
        return screen.untilSettled(before, t0);
    };
    const auto tab = [&](int index) {
        const QPoint at = spots.tabs[static_cast<size_t>(index)];
        return timed([&] { screen.click(x + at.x(), y + at.y()); });
    };
    // The menus as the keyboard opens them, on the main window (a click on the
    // diary's tab gives it the focus back from a closed window): each step
    // shown before the next key.
    // The summary, the print range and the previewer each cover the middle of
    // the main window.
    const auto focusMain = [&] {
        screen.click(x + spots.tabs[0].x(), y + spots.tabs[0].y());
        QThread::msleep(200);
        screen.pointAt(x + spots.middle.x(), y + spots.middle.y());
    };
    const auto summary = [&] {
        focusMain();
        timed([&] { screen.key("s", false, true); });
        const double shown = timed([&] { screen.key("m"); });
        timed([&] { screen.key("c", false, true); });
        return shown;
    };
    const auto preview = [&] {
        focusMain();
        timed([&] { screen.key("f", false, true); });
        timed([&] { screen.key("p"); });
        timed([&] { screen.key("d"); });
        const double shown = timed([&] { screen.key("Return"); });
        timed([&] { screen.key("Escape"); });
        timed([&] { screen.key("Escape"); });
        return shown;
    };
    for (int path = DiaryList; path <= LookBack; ++path) walk.first[path].push_back(tab(path + 1));
    tab(0);
    for (int path = DiaryList; path <= LookBack; ++path) walk.later[path].push_back(tab(path + 1));
    tab(0);
    walk.first[Summary].push_back(summary());
    walk.later[Summary].push_back(summary());
    walk.first[Preview].push_back(preview());
    walk.later[Preview].push_back(preview());
    walk.rssKiB = std::max(walk.rssKiB, bench::rssKiB(pid));
}

// A tab widget of plain table views over the same cells as prepared text:
// what switching to a list costs with nothing of ours behind it.
class PlainTabs {
public:
    PlainTabs(const ui::TFormDabrena& form, std::vector<QStringList> diary, std::vector<QStringList> cash)
        : m_diaryModel(std::move(diary)), m_cashModel(std::move(cash))
    {
        tabs.addTab(new QWidget, QStringLiteral("　日記　"));
        auto* diaryView = new QTableView;
        diaryView->setModel(&m_diaryModel);
        tabs.addTab(diaryView, QStringLiteral("　日記一覧　"));
        m_cashSorted.setSourceModel(&m_cashModel);
        m_cashView = new QTableView;
        m_cashView->setModel(&m_cashSorted);
        auto* cashView = m_cashView;
        tabs.addTab(cashView, QStringLiteral("　金銭一覧　"));
        auto* lookBack = new QWidget;
        auto* lookBackLayout = new QHBoxLayout(lookBack);
        calendar = new QCalendarWidget;
        lookBackLayout->addWidget(calendar);
        auto* memories = new QListWidget;
        for (int i = 0; i < 29; ++i) memories->addItem(QStringLiteral("2000/12/13(水)　晴れ\n本文\n入金 1,000"));
        lookBackLayout->addWidget(memories);
        tabs.addTab(lookBack, QStringLiteral("　振り返り　"));
        tabs.resize(form.cxPageControl1->size());
        tabs.show();
        settle();
    }

    QTabWidget tabs;
    QCalendarWidget* calendar = nullptr;

    // Sorts the cash view by `column`, or back to the rows' own order with -1.
    void sortCash(int column) { m_cashSorted.sort(column, Qt::AscendingOrder); }

private:
    bench::PlainModel m_diaryModel;
    bench::PlainModel m_cashModel;
    QSortFilterProxyModel m_cashSorted;
    QTableView* m_cashView = nullptr;
};

// The diary list's and cash list's cells as the grids show them.
std::vector<QStringList> cellsOf(const db::Table& table, const QStringList& fields)
{
    std::vector<QStringList> rows;
    rows.reserve(static_cast<size_t>(table.recordCount()));
    for (int r = 0; r < table.recordCount(); ++r) {
        QStringList cells;
        for (const QString& name : fields) {
            const db::Field* f = table.fieldByName(name);
            cells << (f->type() == db::FieldType::Memo ? QString::fromUtf8(table.blobAt(r, *f)) : f->format(table.valueAt(r, *f)));
        }
        rows.push_back(cells);
    }
    return rows;
}

// Answers every message box with its default button at once: a search that
// finds nothing says so, and the benchmark must not wait for a click.
class AnsweringDialogs : public widgets::DialogService {
public:
    QMessageBox::StandardButton message(QWidget*, const widgets::MessageRequest&) override { return QMessageBox::Ok; }
    QString openFileName(QWidget*, const widgets::FileRequest&) override { return {}; }
    QString saveFileName(QWidget*, const widgets::FileRequest&) override { return {}; }
    std::optional<widgets::FontChoice> chooseFont(QWidget*, const widgets::FontChoice&) override { return std::nullopt; }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
};

}  // namespace

int main(int argc, char* argv[])
{
    bench::preferOffscreen();
    const db::EngineGuard engine;  // the last to go: after every connection
    QApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<bench::Arguments> arguments = bench::readArguments("dabrena-bench-userpaths");
    if (!arguments) return 2;
    const int repeats = arguments->repeats;

    const bench::Scratch scratch(arguments->folder);
    if (!scratch.ok()) return 1;
    const QString book = scratch.book();
    const QString empty = scratch.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);

    Report report(out);
    try {
        db::ConnectionParams emptyParams;
        emptyParams.database = QDir(empty).filePath(QStringLiteral("DABRENA.FDB"));
        emptyParams.user = QStringLiteral("SYSDBA");
        data::Schema::createDatabaseFile(emptyParams);

        // The whole program, as a process on a virtual screen.
        const Spots spots = spotsOf(empty);
        VirtualScreen screen;
        if (screen.ok()) {
            std::vector<ProcessStart> ours, theirs;
            startProgram(screen, book, scratch.home());  // makes today's day once, as any first start would
            for (int i = 0; i < repeats; ++i) {
                if (auto s = startProgram(screen, book, scratch.home())) ours.push_back(*s);
                if (auto s = startProgram(screen, empty, scratch.home())) theirs.push_back(*s);
            }
            auto figure = [](std::vector<ProcessStart> v) {
                std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.ms < b.ms; });
                return v.empty() ? Figure{} : Figure{v.front().ms, v[v.size() / 2].ms};
            };
            Walk walk;
            for (int i = 0; i < repeats; ++i) {
                startProgram(screen, book, scratch.home(), [&](qint64 pid) { walkThrough(screen, pid, spots, walk); });
            }
            report.header();
            report.row(QStringLiteral("start the program to its painted main window (memory: once the process is idle after it)"),
                       figure(ours), QStringLiteral("600"), QStringLiteral("the same start on an empty book"), figure(theirs),
                       walk.rssStartKiB);
            const auto times = [](std::vector<double> v) {
                std::sort(v.begin(), v.end());
                return v.empty() ? Figure{} : Figure{v.front(), v[v.size() / 2]};
            };
            const QString shows[] = {
                QStringLiteral("first show of \"日記一覧\": a click on its tab"),
                QStringLiteral("first show of \"金銭一覧\": a click on its tab"),
                QStringLiteral("first show of \"振り返り\": a click on its tab"),
                QStringLiteral("first show of the monthly summary: \"月別の集計\" by Alt+S, M"),
                QStringLiteral("first show of the previewer: \"日記を印刷する\" by Alt+F, P, D, the last month, Enter"),
            };
            for (int path = DiaryList; path < kPaths; ++path) {
                report.row(shows[path] + QStringLiteral(", until the pixels settle"), times(walk.first[path]),
                           QStringLiteral("150"),
                           path <= LookBack ? QStringLiteral("a later click on the same tab") : QStringLiteral("the same keys again"),
                           times(walk.later[path]), path == kPaths - 1 ? walk.rssKiB : 0);
            }
        } else {
            out << "\n(no Xvfb: the whole-process start is not measured)\n";
            report.header();
        }

        if (QCoreApplication::arguments().contains(QStringLiteral("--program-only"))) return 0;

        // In this process: the real data module and main window.
        std::unique_ptr<data::TDtmDabrena> dm;
        std::unique_ptr<ui::TFormDabrena> form;
        const auto stop = [&] {
            form.reset();
            dm.reset();
        };
        const auto start = [&](const QString& folder) {
            dm = std::make_unique<data::TDtmDabrena>(folder);
            form = std::make_unique<ui::TFormDabrena>(*dm);
            form->show();
            // As on a desktop: the window is active and the focus goes where the program puts it.
            QApplication::setActiveWindow(form.get());
            settle();
        };
        const Figure startOurs = measure(repeats, stop, [&] { start(book); });
        const long rssStart = bench::rssKiB();
        stop();
        const Figure startEmpty = measure(repeats, stop, [&] { start(empty); });
        stop();
        report.row(QStringLiteral("start: data module and main window shown (in this process)"), startOurs, QStringLiteral("600"),
                   QStringLiteral("the same start on an empty book"), startEmpty, rssStart);

        start(book);
        QTabWidget& tabs = *form->cxPageControl1;
        const auto to = [](QTabWidget& t, int index) {
            t.setCurrentIndex(index);
            settle();
        };
        // Ours first, so the memory figures hold nothing of the baselines.
        const Figure toDiaryList = measure(repeats, [&] { to(tabs, 0); }, [&] { to(tabs, 1); });
        const long rssDiaryList = bench::rssKiB();
        const Figure toCashList = measure(repeats, [&] { to(tabs, 0); }, [&] { to(tabs, 2); });
        const long rssCashList = bench::rssKiB();
        const Figure backToDiary = measure(repeats, [&] { to(tabs, 2); }, [&] { to(tabs, 0); });
        const long rssBack = bench::rssKiB();

        // Looking back: the tab with its marked month and the same day of
        // every earlier year (thumbnails included), a month step, and the
        // search list from the last key typed to its first screenful.
        diary::LookBackPanel& lookBack = *form->LookBackPanel1;
        const Figure toLookBack = measure(repeats, [&] { to(tabs, 0); }, [&] { to(tabs, 3); });
        const Figure monthStep = perStep(measure(repeats, nullptr, [&] {
                                             for (int i = 0; i < 12; ++i) {
                                                 lookBack.ButtonPrevMonth->click();
                                                 settle();
                                             }
                                         }),
                                         12);
        const auto firstScreenful = [&](const QString& word) {
            lookBack.EditSearch->clear();
            const auto cleared = std::chrono::steady_clock::now();
            while (lookBack.ListSearch->model()->rowCount() > 0 && bench::msSince(cleared) < 10000) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            }
            lookBack.EditSearch->setFocus();
            testsupport::typeText(lookBack.EditSearch, word);
            const auto t0 = std::chrono::steady_clock::now();
            while (lookBack.ListSearch->model()->rowCount() == 0 && bench::msSince(t0) < 10000) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            }
            settle();
            return bench::msSince(t0);
        };
        std::vector<double> searches, searchesAfterChange;
        for (int i = 0; i < repeats; ++i) searches.push_back(firstScreenful(QStringLiteral("散歩")));
        for (int i = 0; i < repeats; ++i) {
            // A day's weather stored through the program: the texts are read again.
            dm->IBTableDiary->edit();
            dm->IBTableDiaryWEATHER->setAsString(QStringLiteral("晴れ%1").arg(i));
            dm->IBTableDiary->post();
            searchesAfterChange.push_back(firstScreenful(QStringLiteral("散歩")));
        }
        const long rssLookBack = bench::rssKiB();
        to(tabs, 0);

        // Day steps: the diary, its picture and the day's lines follow.
        QAbstractButton* prior = form->CaptionDBNavi1->button(widgets::NavigateBtn::Prior);
        constexpr int kSteps = 100;
        std::vector<ISC_DATE> days;
        for (int i = 0; i < kSteps; ++i) days.push_back(bench::iscDate(dm->IBTableDiaryDATE->asDate().addDays(-i)));
        const Figure steps = perStep(measure(repeats, nullptr, [&] {
                                         for (int i = 0; i < kSteps; ++i) {
                                             prior->click();
                                             settle();
                                         }
                                     }),
                                     kSteps);
        const long rssSteps = bench::rssKiB();

        // Typing into the weather edit, then a step: the post included.
        constexpr int kTyped = 20;
        const Figure typed = perStep(measure(repeats, nullptr, [&] {
                                         for (int i = 0; i < kTyped; ++i) {
                                             form->DBRetEditOtenki->setFocus(Qt::TabFocusReason);
                                             testsupport::typeText(form->DBRetEditOtenki, QStringLiteral("晴"));
                                             prior->click();
                                             settle();
                                         }
                                     }),
                                     kTyped);
        const long rssTyped = bench::rssKiB();

        PlainTabs plain(*form,
                        cellsOf(*dm->IBTableDiary, {QStringLiteral("DATE"), QStringLiteral("WEATHER"), QStringLiteral("DIARY")}),
                        cellsOf(*dm->IBTableKinsenItiran,
                                {QStringLiteral("DATE"), QStringLiteral("CODE"), QStringLiteral("TEKIYOU"),
                                 QStringLiteral("NYUUKIN"), QStringLiteral("SHUKKIN"), QStringLiteral("ZANDAKA")}));
        const Figure toDiaryListPlain = measure(repeats, [&] { to(plain.tabs, 0); }, [&] { to(plain.tabs, 1); });
        const Figure toCashListPlain = measure(repeats, [&] { to(plain.tabs, 0); }, [&] { to(plain.tabs, 2); });
        const Figure backToDiaryPlain = measure(repeats, [&] { to(plain.tabs, 2); }, [&] { to(plain.tabs, 0); });
        report.row(QStringLiteral("switch to the diary list tab \"日記一覧\""), toDiaryList, QStringLiteral("150"),
                   QStringLiteral("a plain table view over the prepared diary cells"), toDiaryListPlain, rssDiaryList);
        report.row(QStringLiteral("switch to the cash list tab \"金銭一覧\""), toCashList, QStringLiteral("300"),
                   QStringLiteral("a plain table view over the prepared cash cells"), toCashListPlain, rssCashList);
        report.row(QStringLiteral("switch from the cash list back to the diary tab"), backToDiary, QStringLiteral("300"),
                   QStringLiteral("the plain tabs, back to an empty page"), backToDiaryPlain, rssBack);
        const Figure toLookBackPlain = measure(repeats, [&] { to(plain.tabs, 0); }, [&] { to(plain.tabs, 3); });
        const Figure monthStepPlain = perStep(measure(repeats, nullptr, [&] {
                                                  for (int i = 0; i < 12; ++i) {
                                                      plain.calendar->showPreviousMonth();
                                                      settle();
                                                  }
                                              }),
                                              12);
        report.row(QStringLiteral("switch to the looking-back tab \"振り返り\" (marks, 29 earlier years, thumbnails)"),
                   toLookBack, QStringLiteral("70"), QStringLiteral("the plain tabs, to a plain calendar and list"),
                   toLookBackPlain, rssLookBack);
        report.row(QStringLiteral("step the calendar a month back with \"‹\" (mean of 12)"), monthStep, QStringLiteral("20"),
                   QStringLiteral("a plain calendar stepping a month"), monthStepPlain, rssLookBack);
        {
            const std::vector<db::Value> words(5, db::Value(QStringLiteral("散歩")));
            const Figure scan = measure(repeats, nullptr, [&] {
                db::Statement(dm->IBDatabaseDabrena,
                              QStringLiteral("SELECT \"DATE\" FROM JPDIARY WHERE POSITION(CAST(? AS VARCHAR(100)) IN DIARY) > 0 OR "
                                             "POSITION(CAST(? AS VARCHAR(100)) IN WEATHER) > 0 OR POSITION(CAST(? AS VARCHAR(100)) IN RECEIVED) > 0 OR "
                                             "POSITION(CAST(? AS VARCHAR(100)) IN SENT) > 0 OR EXISTS (SELECT 1 FROM KINSEN k WHERE "
                                             "k.\"DATE\" = JPDIARY.\"DATE\" AND POSITION(CAST(? AS VARCHAR(100)) IN k.TEKIYOU) > 0) "
                                             "ORDER BY \"DATE\" DESC"))
                    .select(words, [](db::Row&&) {});
            });
            report.row(QStringLiteral("search list: type \"散歩\", last key to the first screenful (the 250 ms pause included)"),
                       bench::figureOf(searches), QStringLiteral("400"),
                       QStringLiteral("the engine's exact scan of the same columns, no pause"), scan, rssLookBack);
            report.row(QStringLiteral("search list: the same after a day was stored (that day read again)"),
                       bench::figureOf(searchesAfterChange), QStringLiteral("400"),
                       QStringLiteral("the engine's exact scan of the same columns, no pause"), scan, rssLookBack);
        }

        bench::Raw raw(dm->IBDatabaseDabrena);
        // What arriving on each of `on` costs at the least: the day and its lines.
        const auto readDays = [&](const std::vector<ISC_DATE>& on) {
            raw.selectAll("SELECT RDB$DB_KEY, \"DATE\", WEATHER, RECEIVED, SENT, DIARY, PICTURE FROM JPDIARY "
                          "WHERE \"DATE\" = ?", on);
            raw.selectAll("SELECT RDB$DB_KEY, \"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN, ZANDAKA FROM KINSEN "
                          "WHERE \"DATE\" = ?", on);
        };
        const Figure stepsRaw = perStep(measure(repeats, nullptr, [&] { readDays(days); }), kSteps);
        report.row(QStringLiteral("step one day with \" 前の日\" (mean of 100)"), steps, QStringLiteral("30"),
                   QStringLiteral("keyed SELECTs of the day and its lines"), stepsRaw, rssSteps);
        std::vector<ISC_DATE> typedDays(days.begin(), days.begin() + kTyped);
        const Figure typedRaw = perStep(measure(repeats, nullptr,
                                                [&] {
                                                    raw.updateWeather(typedDays);
                                                    readDays(typedDays);
                                                }),
                                        kTyped);
        report.row(QStringLiteral("type into the weather edit and step a day (mean of 20)"), typed, QStringLiteral("30"),
                   QStringLiteral("a committed UPDATE and the keyed SELECTs of the next day"), typedRaw, rssTyped);
        // "残高再計算" on the cash list: the first press on empty balances, a
        // press with nothing changed, then five presses each after the first
        // line's money in changed (every balance after it moves).
        to(tabs, 2);
        db::Table& cash = *dm->IBTableKinsenItiran;
        const auto press = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            form->BitBtnCalkZandaka->click();
            settle();
            return bench::msSince(t0);
        };
        const auto changeFirstLine = [&](double amount) {
            cash.first();
            cash.edit();
            dm->IBTableKinsenItiranNYUUKIN->setAsFloat(amount);
            cash.post();
        };
        const double firstPress = press();
        const double unchangedPress = press();
        std::vector<double> changedPresses;
        for (int i = 0; i < 5; ++i) {
            changeFirstLine(1000 + i);
            changedPresses.push_back(press());
        }
        std::sort(changedPresses.begin(), changedPresses.end());
        const long rssBalance = bench::rssKiB();
        // The same writes straight through Firebird: every line's balance, one commit.
        std::vector<QByteArray> keys;
        std::vector<double> balances;
        for (int r = 0; r < cash.recordCount(); ++r) {
            keys.push_back(cash.bookmarkAt(r).key);
            balances.push_back(r);
        }
        std::vector<double> rawPasses;
        for (int i = 0; i < 5; ++i) {
            for (double& b : balances) b += 1;
            const auto t0 = std::chrono::steady_clock::now();
            raw.updateBalances(keys, balances);
            rawPasses.push_back(bench::msSince(t0));
        }
        std::sort(rawPasses.begin(), rawPasses.end());
        const Figure rawPass{rawPasses.front(), rawPasses[rawPasses.size() / 2]};
        report.row(QStringLiteral("\"残高再計算\", first press, balances empty"), {firstPress, firstPress},
                   QStringLiteral("1500"), QStringLiteral("a raw UPDATE of every line by RDB$DB_KEY, one commit"), rawPass,
                   rssBalance);
        report.row(QStringLiteral("\"残高再計算\" again, nothing changed"), {unchangedPress, unchangedPress},
                   QStringLiteral("200"), QStringLiteral("the same raw UPDATE loop"), rawPass, rssBalance);
        out << "| \"残高再計算\" after the first line's amount changed, 5 presses (min / median / worst) | "
            << QString::number(changedPresses.front(), 'f', 1) << " / " << QString::number(changedPresses[2], 'f', 1)
            << " / " << QString::number(changedPresses.back(), 'f', 1) << " | 2000 | the raw UPDATE loop, 5 passes (min / median / worst) | "
            << QString::number(rawPasses.front(), 'f', 1) << " / " << QString::number(rawPasses[2], 'f', 1) << " / "
            << QString::number(rawPasses.back(), 'f', 1) << " | " << rssBalance / 1024 << " |\n";

        // Sorting the cash list by its description column, in the grid.
        QHeaderView* header = form->cxGridKinsenItiran->view()->horizontalHeader();
        const int tekiyou = form->cxGridKinsenItiran->columnIndex(QStringLiteral("cxGridDBTableView1DBColumn5"));
        const Figure sortOurs = measure(repeats, [&] {
            while (form->cxGridKinsenItiran->model()->sortColumn() >= 0) emit header->sectionClicked(tekiyou);
        }, [&] {
            emit header->sectionClicked(tekiyou);
            settle();
        });
        const Figure sortPlain = measure(repeats, [&] { plain.sortCash(-1); }, [&] {
            plain.sortCash(2);
            settle();
        });
        report.row(QStringLiteral("sort the cash list by description in the grid"), sortOurs, QStringLiteral("300"),
                   QStringLiteral("a plain table view sorting the prepared cells (QSortFilterProxyModel)"), sortPlain,
                   bench::rssKiB());
        // "本文検索": a text no day holds, from the last day up through all of
        // them; and one that a day five years back holds.
        to(tabs, 0);
        AnsweringDialogs answering;
        widgets::Dialogs::setService(&answering);
        db::Table& diaryTable = *dm->IBTableDiary;
        const auto search = [&](const QString& text) {
            form->FindDialogDiary->setFindText(text);
            form->FindDialogDiary->setDown(false);
            form->FindDialogDiaryFind();
            settle();
        };
        const QDate lastDay = [&] {
            diaryTable.last();
            return dm->IBTableDiaryDATE->asDate();
        }();
        const QDate fiveYearsBack = lastDay.addYears(-5);
        diaryTable.locate(QStringLiteral("DATE"), fiveYearsBack);
        const QString marker = QStringLiteral("五年前の目印");
        diaryTable.edit();
        dm->IBTableDiaryRECEIVED->setAsString(marker);
        diaryTable.post();
        const Figure missOurs = measure(repeats, [&] { diaryTable.last(); }, [&] { search(QStringLiteral("どこにもない言葉")); });
        const Figure hitOurs = measure(repeats, [&] { diaryTable.last(); }, [&] { search(marker); });
        // The walk the search replaces: every day's three fields read in turn.
        const auto walk = [&](const QString& text) {
            diaryTable.disableControls();
            diaryTable.last();
            bool found = false;
            while (!found && !diaryTable.bof()) {
                diaryTable.prior();
                found = dm->IBTableDiaryDIARY->asString().contains(text) || dm->IBTableDiaryRECEIVED->asString().contains(text)
                        || dm->IBTableDiarySENT->asString().contains(text);
            }
            diaryTable.enableControls();
        };
        const Figure missWalk = measure(1, nullptr, [&] { walk(QStringLiteral("どこにもない言葉")); });
        const Figure hitWalk = measure(1, nullptr, [&] { walk(marker); });
        const auto rawQuery = [&](const QString& text) {
            db::Statement q(dm->IBDatabaseDabrena,
                            QStringLiteral("SELECT FIRST 1 \"DATE\" FROM JPDIARY WHERE \"DATE\" < ? AND "
                                           "(POSITION(? IN DIARY) > 0 OR POSITION(? IN RECEIVED) > 0 OR "
                                           "POSITION(? IN SENT) > 0) ORDER BY \"DATE\" DESC"));
            q.select({lastDay, text, text, text}, [](db::Row&&) {});
        };
        const Figure missRaw = measure(repeats, nullptr, [&] { rawQuery(QStringLiteral("どこにもない言葉")); });
        const Figure hitRaw = measure(repeats, nullptr, [&] { rawQuery(marker); });
        widgets::Dialogs::setService(nullptr);
        const long rssSearch = bench::rssKiB();
        report.row(QStringLiteral("\"本文検索\" up from the last day, found nowhere"), missOurs, QStringLiteral("150"),
                   QStringLiteral("the same query, bare"), missRaw, rssSearch);
        report.row(QStringLiteral("\"本文検索\" up from the last day, found nowhere"), missOurs, QStringLiteral("150"),
                   QStringLiteral("a walk over the diary table, reading each day's three fields"), missWalk, rssSearch);
        report.row(QStringLiteral("\"本文検索\" up from the last day, found 5 years back"), hitOurs, QStringLiteral("50"),
                   QStringLiteral("the same query, bare"), hitRaw, rssSearch);
        report.row(QStringLiteral("\"本文検索\" up from the last day, found 5 years back"), hitOurs, QStringLiteral("50"),
                   QStringLiteral("a walk over the diary table, reading each day's three fields"), hitWalk, rssSearch);
        stop();
    } catch (const data::StartupAborted& e) {
        QTextStream(stderr) << "failed: " << e.text() << "\n";
        return 1;
    } catch (const db::DbError& e) {
        QTextStream(stderr) << "failed: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
