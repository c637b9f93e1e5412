// What is being typed survives a crash: the draft beside the book, written
// when typing rests, gone once the row is stored or cancelled, and offered
// back at the next start after the program was killed.

#include "components/CapNavi/CaptionDBNavi.h"
#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/BookDraft.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/NavButton.h"
#include "tests/support/FileMode.h"
#include "tests/support/Typing.h"
#include "tests/ui/FormFixture.h"
#include "ui/main/DraftKeeper.h"

#include <QFile>
#include <QProcess>


using testsupport::Fixture;
using testsupport::insertDay;
using testsupport::kToday;

namespace {

// Checks that unsaved typing survives a crash: a helper program types into 2026/12/01 over the
// fixture's book and is killed, leaving a draft file whose path BookDraft::fileFor derives from
// the table folder. On the next start the fixture is told its answer before show(), when the
// question appears; yes restores the edit in place, no deletes the draft. Other tests check that a
// draft is written only after typing rests, removed once the row is posted or cancelled, and that
// an unreadable draft is renamed to .old with a message. kLine is the one stored line the change
// cases edit.
const QString kLine = QStringLiteral(
    "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, NYUUKIN, SHUKKIN) VALUES ('2026-12-01', '100', 'パン', 0, 300)");
// A second subject, code 200, for the line the "new" case types.
const QString kSubject = QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('200', '雑費')");

// The expected confirmation, with CRLF breaks; what is the draft's summary.
QString question(const QString& what)
{
    return QStringLiteral("前回は入力の途中で終了したため、保存されていない入力があります。\r\n\r\n%1\r\n\r\n"
                          "この入力を元に戻しますか？\r\n（「いいえ」を選ぶと、この入力は破棄されます。）")
        .arg(what);
}

// One column of the book, by a query that yields one row.
QString stored(const QString& folder, const QString& sql)
{
    // A connection of its own, so the book can be read whether or not the fixture's program is
    // running.
    db::Database database;
    database.open(testsupport::TempHome::bookParams(folder));
    // Returned as is when the query yields no row; with several rows the last one wins.
    QString value = QStringLiteral("<none>");
    db::Statement s(database, sql);
    s.select({}, [&](const db::Row& row) { value = db::toVariant(row.front()).toString(); });
    return value;
}

// The program over the fixture's book types into 2026/12/01 and is killed.
void typeAndKill(Fixture& f, const char* how)
{
    // The fixture's program is stopped first, so the helper has the book to itself.
    f.stop();
    QProcess helper;
    helper.start(QStringLiteral(DRAFT_HELPER), {QString::fromLatin1(how)});
    QVERIFY(helper.waitForFinished(60000));
    // A crash exit, not a normal one, shows the helper was killed rather than closing and posting.
    QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
}

QString draftFile(const Fixture& f)
{
    return data::BookDraft::fileFor(f.home.tableDir());
}

}  // namespace

class TestDrafts : public QObject {
    Q_OBJECT

private slots:
    void whatWasTypedComesBackOnItsDayAfterAKill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("lineGone");
        QTest::addColumn<QString>("lineShown");
        QTest::addColumn<db::DataSetState>("lineState");
        QTest::addColumn<QString>("linesAfter");
        // linesAfter lists each line as code, text, income and outgoing, joined by | in code
        // order; a null income leaves the double space in "200 傘  1500".
        QTest::newRow("a new line") << "new" << false << "コード 200　摘要 傘　出金 1,500" << db::DataSetState::Insert
                                    << "100 パン 0 300|200 傘  1500";
        QTest::newRow("a changed line") << "change" << false << "コード 100　摘要 食パン　出金 300"
                                        << db::DataSetState::Edit << "100 食パン 0 300";
        // When the changed line has been deleted before the restart, it comes back as a new row
        // holding the changed text.
        QTest::newRow("a changed line removed meanwhile")
            << "change" << true << "コード 100　摘要 食パン　出金 300" << db::DataSetState::Insert << "100 食パン 0 300";
    }

    void whatWasTypedComesBackOnItsDayAfterAKill()
    {
        QFETCH(QString, how);
        QFETCH(bool, lineGone);
        QFETCH(QString, lineShown);
        QFETCH(db::DataSetState, lineState);
        QFETCH(QString, linesAfter);
        Fixture f({insertDay("2026-12-01"), kLine, kSubject});
        // toLatin1 is enough because each mode name is ASCII.
        typeAndKill(f, how.toLatin1().constData());
        const QString folder = f.home.tableDir();
        // Read and write for the owner only.
        QCOMPARE(testsupport::fileMode(draftFile(f)), 0600);
        // Nothing of it reached the book.
        QCOMPARE(stored(folder, QStringLiteral("SELECT COALESCE(WEATHER, '-') FROM JPDIARY WHERE \"DATE\" = '2026-12-01'")),
                 QStringLiteral("-"));
        QCOMPARE(stored(folder, QStringLiteral("SELECT CAST(LIST(TEKIYOU) AS VARCHAR(200)) FROM KINSEN")), QStringLiteral("パン"));
        // Deleted between the kill and the restart, through a separate connection.
        if (lineGone) {
            db::Database database;
            database.open(testsupport::TempHome::bookParams(folder));
            database.execute(QStringLiteral("DELETE FROM KINSEN"));
        }

        f.start();
        // Queued before show(), because the question is asked while the window opens.
        f.dialogs.answer(QMessageBox::Yes);
        f.show();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{question(QStringLiteral("2026/12/01(火)\r\nお天気：小雨のち晴れ\r\n"
                                                     "日記：朝から雨。\r\n　午後は晴れた。\r\n金銭：%1")
                                          .arg(lineShown))});
        QCOMPARE(f.dialogs.shown().first().kind, widgets::MessageKind::Confirmation);
        // An unposted edit of that day, as it stood.
        QCOMPARE(f.pickerDay(), QDate(2026, 12, 1));
        QCOMPARE(f.diaryDay(), QDate(2026, 12, 1));
        // The diary row is back in edit, unposted, with weather and memo filled in from the draft.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Edit);
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("小雨のち晴れ"));
        QCOMPARE(f.form->DBMemoDiary->toPlainText(), QStringLiteral("朝から雨。\n午後は晴れた。"));
        db::Table& cash = *f.dm->IBTableKinsen;
        QCOMPARE(cash.state(), lineState);
        QCOMPARE(cash.fieldByName(QStringLiteral("TEKIYOU"))->asString(),
                 how == QLatin1String("new") ? QStringLiteral("傘") : QStringLiteral("食パン"));
        // The draft stays until the restored edit is posted.
        QVERIFY(QFile::exists(draftFile(f)));

        // Closing stores it like any pending edit; the draft goes with it.
        f.stop();
        QVERIFY(!QFile::exists(draftFile(f)));
        QCOMPARE(stored(folder, QStringLiteral("SELECT WEATHER || '|' || CAST(DIARY AS VARCHAR(100)) FROM JPDIARY "
                                               "WHERE \"DATE\" = '2026-12-01'")),
                 QStringLiteral("小雨のち晴れ|朝から雨。\n午後は晴れた。"));
        // Amounts as integers with nulls made empty, giving "0 300" for パン and a blank income for
        // the new line.
        QCOMPARE(stored(folder, QStringLiteral("SELECT CAST(LIST(TRIM(CODE) || ' ' || TEKIYOU || ' ' || COALESCE(CAST(NYUUKIN AS INTEGER), '') "
                                               "|| ' ' || COALESCE(CAST(SHUKKIN AS INTEGER), ''), '|') AS VARCHAR(200)) FROM "
                                               "(SELECT * FROM KINSEN ORDER BY CODE)")),
                 linesAfter);
    }

    void answeringNoDropsTheDraft()
    {
        Fixture f({insertDay("2026-12-01"), kLine, kSubject});
        typeAndKill(f, "new");
        f.start();
        f.dialogs.answer(QMessageBox::No);
        f.show();
        // Only the one question, with the draft deleted at once.
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY(!QFile::exists(draftFile(f)));
        // Not moved to 12-01: the day is the fixture's today and the table is not editing.
        QCOMPARE(f.diaryDay(), kToday);
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        f.stop();
        // Stopping adds no message and stores nothing of the draft.
        QCOMPARE(f.dialogs.texts().size(), 1);
        QCOMPARE(stored(f.home.tableDir(), QStringLiteral("SELECT COUNT(*) FROM KINSEN")), QStringLiteral("1"));
        QCOMPARE(stored(f.home.tableDir(),
                        QStringLiteral("SELECT COALESCE(WEATHER, '-') FROM JPDIARY WHERE \"DATE\" = '2026-12-01'")),
                 QStringLiteral("-"));
    }

    void theDraftIsWrittenWhenTypingRestsAndGoesWithThePost_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("stored by going to another day") << true;
        QTest::newRow("cancelled with the navigator") << false;
    }

    void theDraftIsWrittenWhenTypingRestsAndGoesWithThePost()
    {
        QFETCH(bool, post);
        Fixture f({insertDay("2026-12-01")});
        f.show();
        const QString draft = draftFile(f);
        f.form->DBRetEditOtenki->setFocus();
        testsupport::typeText(f.form->DBRetEditOtenki, QStringLiteral("雪"));
        // Not yet: the draft waits until typing has rested.
        QVERIFY(!QFile::exists(draft));
        // Polled for up to 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draft), 5000);
        QCOMPARE(testsupport::fileMode(draft), 0600);
        data::BookDraft kept;
        // The written file loads and holds today's day, the weather typed, and diary content only.
        QCOMPARE(data::BookDraft::load(draft, kept), data::BookDraft::LoadResult::Loaded);
        QCOMPARE(kept.day, kToday);
        QCOMPARE(kept.weather, QStringLiteral("雪"));
        QVERIFY(kept.hasDiary && !kept.hasLine);

        if (post) {
            // Picking another day posts the row; the navigator's Cancel drops it; either way the
            // draft goes.
            f.pick(QDate(2026, 12, 1));
        } else {
            QTest::mouseClick(f.form->CaptionDBNavi1->button(widgets::NavigateBtn::Cancel), Qt::LeftButton);
        }
        QVERIFY(!QFile::exists(draft));
        // The day typed on is 2026-12-13, the fixture's today.
        QCOMPARE(stored(f.home.tableDir(),
                        QStringLiteral("SELECT COALESCE(WEATHER, '-') FROM JPDIARY WHERE \"DATE\" = '2026-12-13'")),
                 post ? QStringLiteral("雪") : QStringLiteral("-"));
        // Nothing writes it again once typing rests.
        QTest::qWait(ui::DraftKeeper::kRestMs + 500);
        QVERIFY(!QFile::exists(draft));
        // No message was shown at any point.
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    void typingInAnOpenCellOfTheDiaryListIsKeptToo()
    {
        Fixture f;
        f.show();
        // Switching to the list tab gives focus to the grid view, awaited before editing starts.
        f.form->cxPageControl1->setCurrentWidget(f.form->cxTabSheetItiran);
        widgets::DBGridView* view = f.form->cxGridDiary->view();
        QTRY_VERIFY(QApplication::focusWidget() == view);
        const QModelIndex cell =
            view->currentIndex().siblingAtColumn(f.form->cxGridDiary->columnIndex(QStringLiteral("cxGridDiaryDBTableView1Weather")));
        view->setCurrentIndex(cell);
        view->edit(cell);
        // Typed into the editor widget the view opened on the Weather cell.
        testsupport::typeText(view->indexWidget(cell), QStringLiteral("霧"));
        // The row is not in edit yet: the text is only in the cell's editor.
        QCOMPARE(f.dm->IBTableDiary->state(), db::DataSetState::Browse);
        // Even so the draft is written, with the cell editor's text.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draftFile(f)), 5000);
        data::BookDraft kept;
        QCOMPARE(data::BookDraft::load(draftFile(f), kept), data::BookDraft::LoadResult::Loaded);
        QCOMPARE(kept.day, kToday);
        QCOMPARE(kept.weather, QStringLiteral("霧"));
    }

    void anUnreadableDraftIsSetAsideWithAMessage_data()
    {
        QTest::addColumn<QString>("kind");
        // A JSON draft cut off in the middle of a value.
        QTest::newRow("cut short") << "short";
        // /dev/zero never ends, so reading it in full cannot finish.
        QTest::newRow("a link to an endless device") << "endless";
        // The same head, padded with zero bytes up to 17 MiB.
        QTest::newRow("far larger than any draft") << "large";
    }

    void anUnreadableDraftIsSetAsideWithAMessage()
    {
        QFETCH(QString, kind);
        Fixture f;
        const QString draft = draftFile(f);
        if (kind == QLatin1String("endless")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), draft));
        } else {
            QFile file(draft);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The head shared by the short and large cases.
            file.write("{\"format\": \"DabrenaFB draft\", \"version\": 1, \"day\": \"2026-1");
            if (kind == QLatin1String("large")) QVERIFY(file.resize(17 * 1024 * 1024));
        }
        f.show();
        QCOMPARE(f.dialogs.texts(),
                 QStringList{QStringLiteral("前回保存されなかった入力の控えを読めませんでした。\r\n%1.old として残してあります。")
                                 .arg(draft)});
        // exists() follows the link, so isSymLink() checks that the link itself was moved as well.
        QVERIFY(!QFileInfo(draft).exists() && !QFileInfo(draft).isSymLink());
        QVERIFY(QFileInfo(draft + QStringLiteral(".old")).exists());
        // The program still opens on today.
        QCOMPARE(f.diaryDay(), kToday);
    }
};

QTEST_MAIN(TestDrafts)
#include "tst_drafts.moc"
