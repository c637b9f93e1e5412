// One book for several computers: the data module over a real Firebird
// server on 127.0.0.1, two clients at once.
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/db/DbError.h"
#include "tests/support/FirebirdServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TempHome.h"

#include <QFileInfo>
#include <QTest>

#include <memory>

using data::TDtmDabrena;
using testsupport::FirebirdServer;
using testsupport::ScriptedDialogs;
using testsupport::TempHome;

namespace {

const QString kPassword = QStringLiteral("k8-Tsuru");
const QDate kDay(2026, 12, 13);

// Puts the diary table on the given day. If locate finds no row, it appends one, posts it and
// refreshes the table, so the row is re-read as the server stored it before any edit.
void goToDay(TDtmDabrena& dm, const QDate& day)
{
    if (dm.IBTableDiary->locate(QStringLiteral("DATE"), day)) return;
    dm.IBTableDiary->append();
    dm.IBTableDiaryDATE->setAsDate(day);
    dm.IBTableDiary->post();
    dm.IBTableDiary->refresh();
}

}  // namespace

class TestServerBook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString why;
        // Skipped only where the machine has no server; a server that does
        // not come up is a failure.
        if (!FirebirdServer::available(&why)) QSKIP(qPrintable(why));
        m_server = std::make_unique<FirebirdServer>(kPassword);
        QVERIFY2(m_server->start(&why), qPrintable(why));
        db::ConnectionParams params;
        // The book's path is the one the client sees. The existence check further down looks under
        // folder(), which is the server's side of the same place.
        params.database = m_server->remoteFolder() + QStringLiteral("/DABRENA.FDB");
        params.user = QStringLiteral("SYSDBA");
        params.password = kPassword;
        data::Schema::createDatabaseFile(params);
        // The book lies on the server's side, not in a folder of the client's.
        QVERIFY(QFileInfo::exists(m_server->folder() + QStringLiteral("/DABRENA.FDB")));
    }

    // Destroys the server object only after every test, so all tests share one server and one
    // book.
    void cleanupTestCase() { m_server.reset(); }

    void init()
    {
        // Each test gets a fresh home on kDay. The book on the server is not replaced, so tests
        // that write to the same day meet rows left by earlier tests.
        m_home = std::make_unique<TempHome>(kDay);
        // Set again before every test because aWrongPasswordIsToldWithoutShowingIt overwrites it
        // with a wrong value.
        qputenv("ISC_PASSWORD", kPassword.toUtf8());
    }

    void cleanup() { m_home.reset(); }

    void postsArriveAndASecondClientSeesThemAfterRefresh()
    {
        ScriptedDialogs dialogs;
        TDtmDabrena first(m_server->remoteFolder());
        // Two data modules on the same remote folder act as two separate clients of one book.
        TDtmDabrena second(m_server->remoteFolder());
        const QDate day(2026, 11, 3);

        goToDay(first, day);
        first.IBTableDiary->edit();
        first.IBTableDiaryWEATHER->setAsString(QStringLiteral("晴れ"));
        first.IBTableDiary->post();
        first.IBTableKinsen->append();
        first.IBStringField3->setAsString(QStringLiteral("100"));
        first.FloatField2->setAsFloat(380);
        first.IBTableKinsen->post();

        // The second client read its rows before the first posted, so it sees them only after a
        // refresh.
        second.IBTableDiary->refresh();
        QVERIFY(second.IBTableDiary->locate(QStringLiteral("DATE"), day));
        QCOMPARE(second.IBTableDiaryWEATHER->asString(), QStringLiteral("晴れ"));
        second.IBTableKinsen->refresh();
        // One row, because the line posted just above is the only cash line on 2026-11-03 in this
        // book.
        QCOMPARE(second.IBTableKinsen->recordCount(), 1);
        QCOMPARE(second.FloatField2->asFloat(), 380.0);
        // The description list stays a local file, in the local data folder.
        QCOMPARE(data::TableDir, m_home->tableDir());
    }

    void theSecondOfTwoEditsOfADayIsToldAndKeepsItsText()
    {
        ScriptedDialogs dialogs;
        TDtmDabrena first(m_server->remoteFolder());
        TDtmDabrena second(m_server->remoteFolder());
        goToDay(first, kDay);
        second.IBTableDiary->refresh();
        // Both clients now stand on the same stored row before either starts to edit.
        QVERIFY(second.IBTableDiary->locate(QStringLiteral("DATE"), kDay));

        first.IBTableDiary->edit();
        first.IBTableDiaryWEATHER->setAsString(QStringLiteral("雪"));
        second.IBTableDiary->edit();
        second.IBTableDiaryDIARY->setAsString(QStringLiteral("二台目で書いた日記"));
        // The first post lands while the second client is still in Edit on the row it read
        // earlier, so the second post is the one that must be refused.
        first.IBTableDiary->post();

        try {
            second.IBTableDiary->post();
            QFAIL("the second post overwrote the first without a word");
        } catch (const db::DbError& e) {
            QVERIFY(e.isUpdateConflict());
            QVERIFY2(e.message().contains(QStringLiteral("この日の日記は、他のユーザーが先に変更しました")),
                     qPrintable(e.message()));
        }
        // Nothing lost: the first client's change is stored, the second's text still pending.
        QCOMPARE(second.IBTableDiary->state(), db::DataSetState::Edit);
        QCOMPARE(second.IBTableDiaryDIARY->asString(), QStringLiteral("二台目で書いた日記"));
        first.IBTableDiary->refresh();
        QCOMPARE(first.IBTableDiaryWEATHER->asString(), QStringLiteral("雪"));

        // A cancel shows the stored change.
        second.IBTableDiary->cancel();
        QCOMPARE(second.IBTableDiaryWEATHER->asString(), QStringLiteral("雪"));

        // Told once, a second post replaces it knowingly.
        second.IBTableDiary->edit();
        second.IBTableDiaryDIARY->setAsString(QStringLiteral("読み直してから書いた"));
        // This post is expected not to throw. After the cancel, the second client holds the row as
        // the first client stored it.
        second.IBTableDiary->post();
        first.IBTableDiary->refresh();
        QCOMPARE(first.IBTableDiaryDIARY->asString(), QStringLiteral("読み直してから書いた"));
        // The weather from the first client survives, so the second post did not write back a
        // stale copy of the whole row.
        QCOMPARE(first.IBTableDiaryWEATHER->asString(), QStringLiteral("雪"));
    }

    void aCashLineChangedOnTwoClientsIsToldToo()
    {
        ScriptedDialogs dialogs;
        TDtmDabrena first(m_server->remoteFolder());
        goToDay(first, kDay);
        first.IBTableKinsen->append();
        first.IBStringField3->setAsString(QStringLiteral("200"));
        first.FloatField1->setAsFloat(1000);
        first.IBTableKinsen->post();
        // The second client is opened only after the line was posted, so its cash list already
        // holds the line with code 200.
        TDtmDabrena second(m_server->remoteFolder());
        second.openCashList();
        QVERIFY(second.IBTableKinsenItiran->locate(QStringLiteral("CODE"), QStringLiteral("200")));

        first.IBTableKinsen->edit();
        first.FloatField1->setAsFloat(1200);
        first.IBTableKinsen->post();
        // The first client has changed and posted the same line since the second client read it.
        second.IBTableKinsenItiran->edit();
        second.IBTableKinsenItiranTEKIYOU->setAsString(QStringLiteral("給料"));
        try {
            second.IBTableKinsenItiran->post();
            QFAIL("the second post overwrote the first without a word");
        } catch (const db::DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("この金銭の行は、他のユーザーが先に変更しました")));
        }
        QCOMPARE(second.IBTableKinsenItiran->state(), db::DataSetState::Edit);
        QCOMPARE(second.IBTableKinsenItiranTEKIYOU->asString(), QStringLiteral("給料"));
    }

    void aWrongPasswordIsToldWithoutShowingIt()
    {
        // Only this test runs with the wrong password, because init puts the right one back before
        // each test.
        qputenv("ISC_PASSWORD", "not-the-one");
        try {
            TDtmDabrena dm(m_server->remoteFolder());
            QFAIL("opened with a wrong password");
        } catch (const data::StartupAborted& e) {
            QVERIFY2(e.text().contains(QStringLiteral("パスワードを受け付けませんでした")), qPrintable(e.text()));
            QVERIFY(e.text().contains(QStringLiteral("ISC_PASSWORD")));
            // The message may name the variable to check but must not echo the value it held.
            QVERIFY(!e.text().contains(QStringLiteral("not-the-one")));
        }
    }

private:
    std::unique_ptr<FirebirdServer> m_server;
    std::unique_ptr<TempHome> m_home;
};

QTEST_MAIN(TestServerBook)
#include "tst_server_book.moc"
