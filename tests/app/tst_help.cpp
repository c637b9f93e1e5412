// The user's guide beside the program and the help window that shows it.

#include "app/Startup.h"
#include "platform/widgets/HelpViewer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StartupSteps.h"
#include "tests/support/TempHome.h"
#include "tests/support/Typing.h"
#include "ui/main/FormDabrena.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using testsupport::ScriptedDialogs;
using testsupport::TempHome;
using testsupport::whenMainWindowShown;

namespace {

// The guide is looked up next to the running executable rather than in the working folder, so the
// tests read the same copy the program shows.
QString guideFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("guide"));
}

// A missing or unreadable file comes back as an empty string, which callers treat as a failure.
QString read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Puts the guide away for a test and back afterwards (also when an earlier
// run ended before it could).
class GuideAway {
public:
    // If the guide is absent but its .away copy exists, an earlier run was cut off before its
    // destructor ran. The copy is moved back first, so the rename below always moves the real
    // guide aside.
    GuideAway()
    {
        if (!QDir(guideFolder()).exists()) QDir().rename(away(), guideFolder());
        QDir().rename(guideFolder(), away());
    }
    // Puts the guide back when the test ends, including when a QCOMPARE returns early.
    ~GuideAway() { QDir().rename(away(), guideFolder()); }
    static QString away() { return guideFolder() + QStringLiteral(".away"); }
    // Not copyable, because a second instance would rename the folder again.
    GuideAway(const GuideAway&) = delete;
    GuideAway& operator=(const GuideAway&) = delete;
};

// Runs the program, opens its help from the menu and hands the help window to `step`.
void withHelp(const std::function<void(widgets::HelpViewer*)>& step)
{
    // The step runs inside the program's event loop once the main window is up. Closing the window
    // afterwards is what lets run return.
    whenMainWindowShown([&] {
        ui::FormDabrena->hShowHelp->trigger();
        // FormHelp is null when help could not open, which one test expects.
        step(ui::FormDabrena->FormHelp);
        ui::FormDabrena->close();
    });
    QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
}

}  // namespace

class TestHelp : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a fresh home with a book in its table folder, so the program starts
        // without the missing-database message.
        m_home = std::make_unique<TempHome>();
        TempHome::createBook(m_home->tableDir());
    }
    void cleanup() { m_home.reset(); }

    // Walks the guide the way a reader would, breadth first from index.html, following every href
    // and src attribute.
    void everyPageIsReachedFromTheContentsWithNothingBroken()
    {
        const QDir guide(guideFolder());
        const QRegularExpression reference(QStringLiteral("(href|src)=\"([^\"]*)\""));
        QSet<QString> reached{QStringLiteral("index.html")};
        QSet<QString> used;
        QStringList queue{QStringLiteral("index.html")};
        while (!queue.isEmpty()) {
            const QString page = queue.takeFirst();
            const QString text = read(guide.filePath(page));
            QVERIFY2(!text.isEmpty(), qPrintable(page));
            // Every reached page must have a non-empty title.
            QVERIFY2(QRegularExpression(QStringLiteral("<title>[^<]+</title>")).match(text).hasMatch(), qPrintable(page));
            for (const auto& m : reference.globalMatch(text)) {
                const QString target = m.captured(2);
                // Links starting with http leave the guide and are not checked.
                if (target.startsWith(QLatin1String("http"))) continue;
                // For example, start.html#menu gives the file start.html and the anchor menu,
                // while #top gives an empty file part, which resolves to the current page.
                const QString file = target.section(QLatin1Char('#'), 0, 0);
                const QString anchor = target.section(QLatin1Char('#'), 1);
                const QString resolved = file.isEmpty() ? page : file;
                QVERIFY2(guide.exists(resolved), qPrintable(page + QStringLiteral(" → ") + target));
                used << resolved;
                if (!anchor.isEmpty()) {
                    // An anchor must match an id attribute on its target page.
                    QVERIFY2(read(guide.filePath(resolved)).contains(QStringLiteral("id=\"%1\"").arg(anchor)),
                             qPrintable(page + QStringLiteral(" → ") + target));
                }
                // Only HTML pages are queued, each at most once, so pages that link to each other
                // in a cycle still end the walk.
                if (resolved.endsWith(QLatin1String(".html")) && !reached.contains(resolved)) {
                    reached << resolved;
                    queue << resolved;
                }
            }
        }
        const QStringList pages = guide.entryList({QStringLiteral("*.html")}, QDir::Files);
        // Equality means every page in the folder is reachable from the contents page, with no
        // orphan page.
        QCOMPARE(QSet<QString>(pages.begin(), pages.end()), reached);
        // Each picture in the images folder must be referenced by some page through an images/
        // path, and it must load as an image.
        for (const QString& picture : QDir(guide.filePath(QStringLiteral("images"))).entryList(QDir::Files)) {
            QVERIFY2(used.contains(QStringLiteral("images/") + picture), qPrintable(picture));
            QVERIFY2(!QImage(guide.filePath(QStringLiteral("images/") + picture)).isNull(), qPrintable(picture));
        }
    }

    void everyMenuItemOfTheProgramIsNamedInTheGuide()
    {
        // Each page is turned into plain text first, so tags or entities inside a name cannot hide
        // it from contains.
        QString guideText;
        const QDir guide(guideFolder());
        for (const QString& page : guide.entryList({QStringLiteral("*.html")}, QDir::Files)) {
            QTextDocument document;
            document.setHtml(read(guide.filePath(page)));
            guideText += document.toPlainText();
        }
        QStringList missing;
        whenMainWindowShown([&] {
            const std::function<void(QMenu*)> walk = [&](QMenu* menu) {
                for (QAction* action : menu->actions()) {
                    if (action->isSeparator()) continue;
                    // "日記を印刷する(&D)" is named "日記を印刷する" in the guide.
                    const QString name = action->text().remove(QRegularExpression(QStringLiteral("\\(&.\\)|\\.\\.\\.|&")));
                    // Missing names are collected rather than failed at once, so the window still
                    // closes and all missing names are reported together.
                    if (!guideText.contains(name)) missing << name;
                    // Submenus are walked in the same way.
                    if (action->menu()) walk(action->menu());
                }
            };
            for (QAction* top : ui::FormDabrena->menuBar()->actions())
                if (top->menu()) walk(top->menu());
            ui::FormDabrena->close();
        });
        QCOMPARE(app::Startup::run({QStringLiteral("DabrenaFB")}), 0);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" / "))));
    }

    void helpShowsTheGuideWithContentsBackForwardAndFind()
    {
        ScriptedDialogs dialogs;
        withHelp([&](widgets::HelpViewer* help) {
            QVERIFY(help && help->isVisible());
            QTextBrowser* browser = help->browser();
            // Help opens on the contents page.
            QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
            QCOMPARE(help->windowTitle(), QStringLiteral("目次 - だぶれなFB ヘルプ"));
            // There is no history yet, so Back starts disabled.
            QVERIFY(!help->backAction()->isEnabled());

            // The first link by keyboard, as a user without a mouse follows it.
            browser->setFocus();
            // Tab moves the focus to the first link, and Return follows it.
            QTest::keyClick(browser, Qt::Key_Tab);
            QTest::keyClick(browser, Qt::Key_Return);
            QCOMPARE(browser->source().fileName(), QStringLiteral("start.html"));
            QCOMPARE(help->windowTitle(), QStringLiteral("はじめに - だぶれなFB ヘルプ"));
            QVERIFY(help->backAction()->isEnabled());
            help->backAction()->trigger();
            QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
            help->forwardAction()->trigger();
            QCOMPARE(browser->source().fileName(), QStringLiteral("start.html"));

            // Found twice over, the second time from the top again.
            QLineEdit* find = help->findEdit();
            find->setFocus();
            // Return in the find box searches the shown page, and the match is selected in the
            // browser.
            QTest::keyClicks(find, "DabrenaFB");
            QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("DabrenaFB"));
            const int first = browser->textCursor().position();
            QTest::keyClick(find, Qt::Key_Return);
            QVERIFY(browser->textCursor().position() > first);
            // At most ten more presses, so a search that never wraps cannot loop forever. The next
            // compare then requires the search to come back to the first match.
            for (int i = 0; i < 10 && browser->textCursor().position() > first; ++i) QTest::keyClick(find, Qt::Key_Return);
            QCOMPARE(browser->textCursor().position(), first);
            find->clear();
            testsupport::typeText(find, QStringLiteral("載っていない言葉"));
            QTest::keyClick(find, Qt::Key_Return);
            // A word not on the page is reported in the HelpFindResult label rather than in a
            // message box, as the final check on dialogs confirms.
            QCOMPARE(help->findChild<QLabel*>(QStringLiteral("HelpFindResult"))->text(),
                     QStringLiteral(" 「載っていない言葉」はこのページにありません。"));

            help->contentsAction()->trigger();
            QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
        });
        // No message box was shown during the whole session.
        QCOMPARE(dialogs.texts(), QStringList());
    }

    void findListsThePagesOfTheGuideThatHoldTheText()
    {
        ScriptedDialogs dialogs;
        withHelp([&](widgets::HelpViewer* help) {
            QVERIFY(help && help->isVisible());
            QTextBrowser* browser = help->browser();
            QListWidget* hits = help->hitsList();
            // The hits list stays hidden until a search fails on the current page.
            QVERIFY(!hits->isVisible());
            QLineEdit* find = help->findEdit();
            find->setFocus();
            testsupport::typeText(find, QStringLiteral("締め日"));
            QTest::keyClick(find, Qt::Key_Return);
            // Not on the contents page, but on the household page.
            QCOMPARE(browser->source().fileName(), QStringLiteral("index.html"));
            QCOMPARE(help->findChild<QLabel*>(QStringLiteral("HelpFindResult"))->text(),
                     QStringLiteral(" 「締め日」はこのページにありません。左のページにあります。"));
            QVERIFY(hits->isVisible());
            // Exactly one listed page starts with the household page's title.
            QList<QListWidgetItem*> household = hits->findItems(QStringLiteral("家計簿：集計とCSV（"), Qt::MatchStartsWith);
            QCOMPARE(household.size(), 1);
            // Item views receive mouse input on their viewport, so the click goes there, at the
            // centre of the item.
            QTest::mouseClick(hits->viewport(), Qt::LeftButton, {}, hits->visualItemRect(household.first()).center());
            QCOMPARE(browser->source().fileName(), QStringLiteral("household.html"));
            // Opening a hit also selects the word on the new page.
            QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("締め日"));
            // Nowhere in the guide: no list.
            find->clear();
            testsupport::typeText(find, QStringLiteral("載っていない言葉"));
            QTest::keyClick(find, Qt::Key_Return);
            // A word found on no page hides the list again.
            QVERIFY(!hits->isVisible());
        });
        QCOMPARE(dialogs.texts(), QStringList());
    }

    void withoutTheGuideHelpSaysWhereItShouldBe()
    {
        ScriptedDialogs dialogs;
        // The guide is moved aside for this test only, and the destructor restores it.
        GuideAway away;
        // Help cannot open, so the step receives a null window.
        withHelp([&](widgets::HelpViewer* help) { QVERIFY(!help); });
        // The only message gives the full path where index.html should be.
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("ヘルプファイルが見つかりません。\r\n%1")
                                                  .arg(QDir(guideFolder()).filePath(QStringLiteral("index.html")))});
    }

private:
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
