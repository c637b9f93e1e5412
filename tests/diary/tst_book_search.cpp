// The search list's search: every day holding a text, newest first, with the
// folding of widths, case and kana, read from a real book and run on the
// runner's own thread.

#include "diary/BookSearch.h"
#include "diary/SearchRunner.h"
#include "platform/text/TextFold.h"
#include "platform/db/Database.h"
#include "tests/support/TempDatabase.h"

#include <QSignalSpy>
#include <QTest>

using diary::BookSearch;
using Field = diary::BookSearch::Field;

// Lets Field be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(diary::BookSearch::Field)

namespace {

// Only date is required. Any other field left as nullptr is stored as SQL NULL through text().
struct DayRow {
    const char* date;
    const char* weather = nullptr;
    const char* received = nullptr;
    const char* sent = nullptr;
    const char* diary = nullptr;
};

db::Value text(const char* s)
{
    // A null pointer becomes an empty Value, which binds as NULL. A non-null pointer is read as
    // UTF-8.
    return s ? db::Value(QString::fromUtf8(s)) : db::Value(std::monostate{});
}

void insertDay(db::Database& db, const DayRow& d)
{
    // DATE is double-quoted because it is a reserved word in SQL. The five parameters follow the
    // column order given.
    db.execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, RECEIVED, SENT, DIARY) VALUES (?, ?, ?, ?, ?)"),
               {QDate::fromString(QLatin1String(d.date), Qt::ISODate), text(d.weather), text(d.received), text(d.sent),
                text(d.diary)});
}

void insertLine(db::Database& db, const char* date, const char* description)
{
    // Each line gets code '100' and an amount of 100; only its day and description vary between
    // calls.
    db.execute(QStringLiteral("INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU, SHUKKIN) VALUES (?, '100', ?, 100)"),
               {QDate::fromString(QLatin1String(date), Qt::ISODate), text(description)});
}

struct Found {
    QStringList days;
    std::vector<BookSearch::Hit> hits;
};

// Collects the hits that search hands over in batches through the callback, keeping each day's ISO
// date for comparison. A count that differs from the collected hits only gives a warning; the
// tests then compare the days themselves.
Found searchFor(BookSearch& search, const QString& what, bool kana = false)
{
    Found found;
    const int count = search.search(what, kana, 2, [&](std::vector<BookSearch::Hit>&& hits) {
        for (auto& h : hits) {
            found.days << h.day.toString(Qt::ISODate);
            // Each hit is moved out of the batch, which the callback receives as an rvalue.
            found.hits.push_back(std::move(h));
        }
    });
    if (count != found.days.size()) qWarning("count %d, hits %lld", count, static_cast<long long>(found.days.size()));
    return found;
}

}  // namespace

class TestBookSearch : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_book = std::make_unique<testsupport::TempDatabase>();
        m_db = m_book->connect();
    }
    // The connection is dropped before the database it was made from.
    void cleanup()
    {
        m_db.reset();
        m_book.reset();
    }

    void eachFieldIsSearchedNewestFirst_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<Field>("field");
        QTest::addColumn<QString>("snippet");
        // The newline stored on 2026-12-03 shows as a space in the snippet. 2020-01-05 also
        // matches, but the newest day comes first.
        QTest::newRow("diary text") << "公園" << QStringList{"2026-12-03", "2020-01-05"} << Field::Diary
                                    << "朝から公園を歩いた。 公園は寒かった。";
        QTest::newRow("weather") << "雪" << QStringList{"2026-12-02"} << Field::Weather << "曇りのち雪";
        QTest::newRow("post received") << "年賀状" << QStringList{"2026-12-01"} << Field::Received << "叔母から年賀状";
        QTest::newRow("post sent") << "小包" << QStringList{"2025-06-01"} << Field::Sent << "実家へ小包";
        // A day's descriptions are searched one line at a time for the snippet.
        QTest::newRow("description") << "電池" << QStringList{"2026-12-02"} << Field::Description << "単三電池";
        QTest::newRow("a word twice on one day, one hit") << "歩" << QStringList{"2026-12-03", "2020-01-05"}
                                                          << Field::Diary << "朝から公園を歩いた。 公園は寒かった。";
        // An empty day list ends the test early, because there is no first hit to check.
        QTest::newRow("nowhere") << "火星" << QStringList{} << Field::Diary << "";
    }

    void eachFieldIsSearchedNewestFirst()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, days);
        QFETCH(Field, field);
        QFETCH(QString, snippet);
        insertDay(*m_db, {"2020-01-05", nullptr, nullptr, nullptr, "公園で歩く"});
        insertDay(*m_db, {"2025-06-01", "晴れ", nullptr, "実家へ小包", nullptr});
        insertDay(*m_db, {"2026-12-01", nullptr, "叔母から年賀状", nullptr, "静かな一日"});
        insertDay(*m_db, {"2026-12-02", "曇りのち雪", nullptr, nullptr, nullptr});
        insertLine(*m_db, "2026-12-02", "牛乳");
        insertLine(*m_db, "2026-12-02", "単三電池");
        insertDay(*m_db, {"2026-12-03", nullptr, nullptr, nullptr, "朝から公園を歩いた。\n公園は寒かった。"});
        BookSearch search;
        search.load(*m_db);
        const Found found = searchFor(search, word);
        QCOMPARE(found.days, days);
        if (days.isEmpty()) return;
        const BookSearch::Hit& first = found.hits.front();
        QCOMPARE(first.field, field);
        QCOMPARE(first.snippet, snippet);
        // matchStart and matchLength point into the snippet, not into the stored text.
        QCOMPARE(first.snippet.mid(first.matchStart, first.matchLength), word);
    }

    void widthsCaseAndKanaFold_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kana");
        QTest::addColumn<QString>("matched");
        // The expected match is always the stored form of the text, whatever width or case was
        // typed.
        QTest::newRow("full-width letters, typed half") << "メモ：ａｂｃ社" << "abc" << false << "ａｂｃ";
        QTest::newRow("half-width letters, typed full") << "abc社" << "ａｂｃ" << false << "abc";
        QTest::newRow("digits") << "部屋は１２３号" << "123" << false << "１２３";
        QTest::newRow("case") << "Firebird" << "FIREBIRD" << false << "Firebird";
        QTest::newRow("half-width katakana with voiced marks") << "ｶﾞｯｺｳへ" << "ガッコウ" << false << "ｶﾞｯｺｳ";
        QTest::newRow("full-width katakana, typed half-width") << "ガッコウへ" << "ｶﾞｯｺｳ" << false << "ガッコウ";
        // Without the kana flag, hiragana and katakana do not match each other.
        QTest::newRow("kana kept apart") << "がっこうへ" << "ガッコウ" << false << "";
        QTest::newRow("kana folded") << "がっこうへ" << "ガッコウ" << true << "がっこう";
        QTest::newRow("kana folded, half-width stored") << "ｶﾞｯｺｳへ" << "がっこう" << true << "ｶﾞｯｺｳ";
        // Folding kana does not remove voiced marks: か and が stay different.
        QTest::newRow("voiced kana is another kana") << "かっこう" << "がっこう" << true << "";
        // The next five rows show that %, _ and a single quote match only themselves and are
        // neither wildcards nor quote characters in the query.
        QTest::newRow("percent is literal") << "100%達成" << "0%" << false << "0%";
        QTest::newRow("percent matches no other text") << "1000円" << "%" << false << "";
        QTest::newRow("quote is literal") << "it's" << "'s" << false << "'s";
        QTest::newRow("underscore is literal") << "a_b" << "_" << false << "_";
        QTest::newRow("underscore matches no other character") << "ab" << "_" << false << "";
    }

    void widthsCaseAndKanaFold()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, kana);
        QFETCH(QString, matched);
        // The UTF-8 bytes are held in a local variable so the pointer passed to insertDay stays
        // valid while the row is inserted.
        const QByteArray bytes = stored.toUtf8();
        insertDay(*m_db, {"2026-12-13", nullptr, nullptr, nullptr, bytes.constData()});
        BookSearch search;
        search.load(*m_db);
        const Found found = searchFor(search, typed, kana);
        QCOMPARE(found.days.isEmpty(), matched.isEmpty());
        if (!matched.isEmpty()) {
            const BookSearch::Hit& hit = found.hits.front();
            QCOMPARE(hit.snippet.mid(hit.matchStart, hit.matchLength), matched);
        }
        // The memo selects what the list highlighted.
        const auto [start, length] = BookSearch::find(stored, typed, kana);
        QCOMPARE(start < 0 ? QString() : stored.mid(start, length), matched);
    }

    void aLongTextIsSearchedToItsEnd()
    {
        // 9000 characters come before the word, so a match at the very end is still found and not
        // cut off.
        const QString longText = QString(9000, QChar(u'あ')) + QStringLiteral("最後の言葉");
        m_db->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", DIARY) VALUES ('2026-12-13', ?)"), {longText});
        insertDay(*m_db, {"2026-12-12", nullptr, nullptr, nullptr, "短い"});
        BookSearch search;
        search.load(*m_db);
        const Found found = searchFor(search, QStringLiteral("最後の言葉"));
        QCOMPARE(found.days, QStringList{"2026-12-13"});
        // The snippet starts with an ellipsis because the text before the match was cut.
        QCOMPARE(found.hits.front().snippet.front(), QChar(u'…'));
        // The same loaded search answers a second query without being loaded again.
        QCOMPARE(searchFor(search, QStringLiteral("短い")).days, QStringList{"2026-12-12"});
    }

    // After a change only the changed days are read again: every kind of
    // change must still be seen, or the list shows days that no longer hold
    // the word or misses new ones.
    void aRefreshSeesEveryKindOfChange_data()
    {
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("days");
        QTest::newRow("line added to a day") << QStringList{"INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2026-12-02', '100', '切手')"}
                                             << "切手" << QStringList{"2026-12-02"};
        // 2026-11-30 has no diary row, yet a cash line alone makes it a day that can be found.
        QTest::newRow("line on a day without a diary") << QStringList{"INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2026-11-30', '100', '切手')"}
                                                       << "切手" << QStringList{"2026-11-30"};
        QTest::newRow("description changed") << QStringList{"UPDATE KINSEN SET TEKIYOU = '乾電池' WHERE TEKIYOU = '牛乳'"}
                                             << "牛乳" << QStringList{};
        QTest::newRow("line deleted") << QStringList{"DELETE FROM KINSEN WHERE TEKIYOU = '牛乳'"} << "牛乳" << QStringList{};
        // 2026-12-02 has two lines both before and after this change, so a refresh that looked
        // only at how many lines a day has would still list the deleted word.
        QTest::newRow("line deleted, another added the same day")
            << QStringList{"DELETE FROM KINSEN WHERE TEKIYOU = '牛乳'",
                           "INSERT INTO KINSEN (\"DATE\", CODE, TEKIYOU) VALUES ('2026-12-02', '100', '切手')"}
            << "牛乳" << QStringList{};
        QTest::newRow("weather changed") << QStringList{"UPDATE JPDIARY SET WEATHER = '快晴' WHERE \"DATE\" = '2020-01-05'"}
                                         << "快晴" << QStringList{"2020-01-05"};
        // The text is long, and the word sits after 3000 characters. The new match joins the two
        // days that already held 公園, newest first.
        QTest::newRow("long diary text") << QStringList{"UPDATE JPDIARY SET DIARY = '" + QString(3000, QChar(u'あ')) + "公園' WHERE \"DATE\" = '2026-12-01'"}
                                         << "公園" << QStringList{"2026-12-03", "2026-12-01", "2020-01-05"};
        QTest::newRow("day deleted") << QStringList{"DELETE FROM JPDIARY WHERE \"DATE\" = '2026-12-03'"} << "公園"
                                     << QStringList{"2020-01-05"};
        QTest::newRow("day added") << QStringList{"INSERT INTO JPDIARY (\"DATE\", DIARY) VALUES ('1999-03-03', '公園')"}
                                   << "公園" << QStringList{"2026-12-03", "2020-01-05", "1999-03-03"};
    }

    void aRefreshSeesEveryKindOfChange()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, word);
        QFETCH(QStringList, days);
        insertDay(*m_db, {"2020-01-05", nullptr, nullptr, nullptr, "公園で歩く"});
        insertDay(*m_db, {"2026-12-01", nullptr, nullptr, nullptr, "静かな一日"});
        insertDay(*m_db, {"2026-12-02", "曇り", nullptr, nullptr, nullptr});
        insertLine(*m_db, "2026-12-02", "牛乳");
        insertLine(*m_db, "2026-12-02", "電池");
        insertDay(*m_db, {"2026-12-03", nullptr, nullptr, nullptr, "公園"});
        // The rows are committed so the second connection opened below can see them.
        m_db->transaction().commit();

        // The change is made by a transaction already under way while the
        // texts are read, and ends after: the read cannot have seen it.
        const std::unique_ptr<db::Database> other = m_book->connect();
        for (const QString& change : changes) other->execute(change);
        BookSearch search;
        search.load(*m_db);
        // The reading connection commits before the other one, so its read ends while the change
        // is still uncommitted.
        m_db->transaction().commit();
        other->transaction().commit();

        search.refresh(*m_db);
        // Commits the refresh's read, so the next refresh starts a new transaction.
        m_db->transaction().commit();
        QCOMPARE(searchFor(search, word).days, days);
        // Nothing changed since: the same again.
        search.refresh(*m_db);
        QCOMPARE(searchFor(search, word).days, days);
    }

    void theRunnerReportsOnlyTheNewestSearchAndSeesChanges()
    {
        // Every day of February 2026, 28 in all, holds the same text.
        for (int day = 1; day <= 28; ++day) {
            const QByteArray date = QDate(2026, 2, day).toString(Qt::ISODate).toLatin1();
            insertDay(*m_db, {date.constData(), nullptr, nullptr, nullptr, "散歩した"});
        }
        // The rows are committed before the runner starts searching.
        m_db->transaction().commit();
        diary::SearchRunner runner(*m_db, m_book->params());
        QSignalSpy hits(&runner, &diary::SearchRunner::hitsFound);
        QSignalSpy finished(&runner, &diary::SearchRunner::finished);
        // The first search is overtaken by the second at once, so only the second ticket may
        // appear in hitsFound and finished.
        runner.search(QStringLiteral("散"), false);
        const int ticket = runner.search(QStringLiteral("散歩"), false);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().at(0).toInt(), ticket);
        // The second argument of finished is the number of days found: all 28.
        QCOMPARE(finished.front().at(1).toInt(), 28);
        int reported = 0;
        for (const QList<QVariant>& h : hits) {
            QCOMPARE(h.at(0).toInt(), ticket);
            // Hits arrive in batches as QList. Together they must add up to 28, each batch
            // carrying the newest ticket.
            reported += static_cast<int>(h.at(1).value<QList<BookSearch::Hit>>().size());
        }
        QCOMPARE(reported, 28);

        // A day stored through the program's connection is found by the next search.
        m_db->execute(QStringLiteral("UPDATE JPDIARY SET DIARY = ? WHERE \"DATE\" = '2026-02-10'"), {QStringLiteral("雨宿り")});
        // commitRetaining commits the change but keeps the program's transaction open, and the
        // runner's next search must already see it.
        m_db->transaction().commitRetaining();
        finished.clear();
        runner.search(QStringLiteral("雨宿り"), false);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.front().at(1).toInt(), 1);
        // The third argument of finished is expected to be an empty string on this search.
        QCOMPARE(finished.front().at(2).toString(), QString());
    }

private:
    std::unique_ptr<testsupport::TempDatabase> m_book;
    std::unique_ptr<db::Database> m_db;
};

QTEST_MAIN(TestBookSearch)
#include "tst_book_search.moc"
