#include "platform/db/DataSource.h"
#include "platform/widgets/DBEdit.h"
#include "platform/widgets/DBMemo.h"
#include "platform/widgets/DatePicker.h"
#include "data/TableObjects.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/Typing.h"

#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

struct Fixture {
    Fixture()
    {
        database = file.connect();
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER, DIARY) VALUES ('2024-01-01', '晴', '一日目')"));
        database->execute(QStringLiteral("INSERT INTO JPDIARY (\"DATE\", WEATHER) VALUES ('2024-01-02', '雨')"));
        diary = data::makeIBTableDiary(*database);
        diary->open();
        source = std::make_unique<db::DataSource>(diary.get());
        auto* layout = new QVBoxLayout(&window);
        edit = new widgets::DBEdit(&window);
        memo = new widgets::DBMemo(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(memo);
        layout->addWidget(other);
        edit->setDataSource(source.get());
        edit->setDataField(QStringLiteral("weather"));
        memo->setDataSource(source.get());
        memo->setDataField(QStringLiteral("DIARY"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    QString stored(const QString& column, const QDate& day)
    {
        QString result;
        db::Statement s(*database, QStringLiteral("SELECT %1 FROM JPDIARY WHERE \"DATE\" = ?").arg(column));
        s.select({day}, [&](const db::Row& row) {
            if (const auto* blob = std::get_if<db::BlobRef>(&row.front())) {
                result = QString::fromUtf8(database->readBlob(*blob));
            } else {
                result = std::get<QString>(row.front());
            }
        });
        return result;
    }

    testsupport::TempDatabase file;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Table> diary;
    std::unique_ptr<db::DataSource> source;
    QWidget window;
    widgets::DBEdit* edit = nullptr;
    widgets::DBMemo* memo = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

class TestDBControls : public QObject {
    Q_OBJECT

private slots:
    void followsTheTable()
    {
        Fixture f;
        QCOMPARE(f.edit->text(), QStringLiteral("晴"));
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("一日目"));
        QCOMPARE(f.edit->maxLength(), 160);
        f.diary->next();
        QCOMPARE(f.edit->text(), QStringLiteral("雨"));
        QCOMPARE(f.memo->toPlainText(), QString());
        f.diary->edit();
        f.diary->fieldByName(QStringLiteral("WEATHER"))->setAsString(QStringLiteral("雪"));
        QCOMPARE(f.edit->text(), QStringLiteral("雪"));
        f.diary->cancel();
        QCOMPARE(f.edit->text(), QStringLiteral("雨"));
        f.diary->close();
        QCOMPARE(f.edit->text(), QString());
        QVERIFY(f.edit->isReadOnly());
    }

    void typingEditsAndLeavingHandsOver()
    {
        Fixture f;
        f.edit->setFocus();
        f.edit->end(false);
        testsupport::typeText(f.edit, QStringLiteral("れ"));
        QCOMPARE(f.diary->state(), db::DataSetState::Edit);
        QCOMPARE(f.edit->text(), QStringLiteral("晴れ"));
        // Not yet in the field: that happens on leaving, or before a post.
        QCOMPARE(f.diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴"));
        f.other->setFocus();
        QCOMPARE(f.diary->fieldByName(QStringLiteral("WEATHER"))->asString(), QStringLiteral("晴れ"));

        f.memo->setFocus();
        f.memo->moveCursor(QTextCursor::End);
        testsupport::typeText(f.memo, QStringLiteral("、二日目"));
        // Moving posts, and the memo hands its text over first.
        f.diary->next();
        QCOMPARE(f.stored(QStringLiteral("WEATHER"), QDate(2024, 1, 1)), QStringLiteral("晴れ"));
        QCOMPARE(f.stored(QStringLiteral("DIARY"), QDate(2024, 1, 1)), QStringLiteral("一日目、二日目"));
    }

    void escapeDropsTyping()
    {
        Fixture f;
        f.edit->setFocus();
        f.edit->end(false);
        testsupport::typeText(f.edit, QStringLiteral("天"));
        QTest::keyClick(f.edit, Qt::Key_Escape);
        QCOMPARE(f.edit->text(), QStringLiteral("晴"));
        f.other->setFocus();
        f.diary->post();
        QCOMPARE(f.stored(QStringLiteral("WEATHER"), QDate(2024, 1, 1)), QStringLiteral("晴"));
    }

    void typingIntoAnEmptyTableInserts()
    {
        Fixture f;
        f.database->execute(QStringLiteral("DELETE FROM JPDIARY"));
        f.diary->refresh();
        f.edit->setFocus();
        testsupport::typeText(f.edit, QStringLiteral("曇"));
        QCOMPARE(f.diary->state(), db::DataSetState::Insert);
        QCOMPARE(f.edit->text(), QStringLiteral("曇"));
    }

    void pickerSignalsOnlyTheUsersChanges()
    {
        widgets::DatePicker picker;
        QSignalSpy spy(&picker, &widgets::DatePicker::userChanged);
        picker.setDateQuietly(QDate(2024, 3, 10));
        QCOMPARE(picker.date(), QDate(2024, 3, 10));
        picker.setDateQuietly(QDate());
        QCOMPARE(picker.date(), QDate(2024, 3, 10));
        QCOMPARE(spy.size(), 0);
        QVERIFY(picker.text().contains(QStringLiteral("2024年3月10日")));
        picker.show();
        picker.setFocus();
        picker.setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(&picker, Qt::Key_Up);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().toDate(), QDate(2024, 3, 11));
    }
};

QTEST_MAIN(TestDBControls)
#include "tst_db_controls.moc"
