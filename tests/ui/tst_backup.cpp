// "バックアップ(&B)": a copy of the book made while the user goes on working.
#include "FormFixture.h"

#include "components/ReturnCompo/DBReturnEdit.h"
#include "data/BookBackup.h"
#include "ui/main/FormBackup.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QWindow>

using testsupport::Fixture;

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void theMenuBacksUpWhileTheUserGoesOnWorking()
    {
        Fixture f({testsupport::insertDay("2026-12-01"), testsupport::insertLine("2026-12-01", "100", "パン")});
        f.show();
        auto* file = f.form->menuBar()->findChild<QMenu*>(QStringLiteral("MenuFile"));
        QVERIFY(file->actions().contains(f.form->NBackup));
        QCOMPARE(f.form->NBackup->text(), QStringLiteral("バックアップ(&B)"));

        // The user is typing the weather when the backup starts.
        QWindow* window = f.form->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {},
                          f.form->DBRetEditOtenki->mapTo(f.form.get(), f.form->DBRetEditOtenki->rect().center()));
        QTRY_VERIFY(f.form->DBRetEditOtenki->hasFocus());
        f.form->NBackup->trigger();
        // Not modal: while the progress window is up the main window takes keys
        // sent through the window system, which holds them back from a window
        // under a modal one. The end of the copy is told through the event
        // loop, which nothing has entered yet: the first key is handled while
        // the copy is still under way, however fast it is made.
        QVERIFY(f.form->FormBackup->isVisible());
        QVERIFY(f.dialogs.texts().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::keyClick(window, 'h');
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("h"));
        for (const char c : {'a', 'r', 'e'}) QTest::keyClick(window, c);
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("hare"));
        QTRY_COMPARE(f.dialogs.texts().size(), 1);
        const QString copy = f.home.filePath(QStringLiteral("Documents/DabrenaFB/Backup/DABRENA-2026-12-13.fbk"));
        QCOMPARE(f.dialogs.texts().first(),
                 QStringLiteral("バックアップしました。\r\n%1 (%2 MB)")
                     .arg(copy)
                     .arg(QFileInfo(copy).size() / (1024.0 * 1024.0), 0, 'f', 1));
        QVERIFY(!f.form->FormBackup->isVisible());
        QCOMPARE(f.form->FormBackup->ProgressBarBackup->value(), 100);
        QCOMPARE(f.form->DBRetEditOtenki->text(), QStringLiteral("hare"));

        // The copy holds what was stored when it was made.
        const QString restored = f.home.filePath(QStringLiteral("restored"));
        data::BookBackup::restore(copy, restored, false);
        db::Database database;
        database.open(testsupport::TempHome::bookParams(restored));
        int lines = 0;
        db::Statement(database, QStringLiteral("SELECT COUNT(*) FROM KINSEN WHERE TEKIYOU = 'パン'"))
            .select({}, [&](const db::Row& row) { lines = static_cast<int>(std::get<double>(row.front())); });
        QCOMPARE(lines, 1);
    }

    void aFailedBackupIsToldAndTheBookStays()
    {
        Fixture f({testsupport::insertDay("2026-12-01")});
        // A file where the backup folder would be.
        QDir().mkpath(f.home.filePath(QStringLiteral("Documents/DabrenaFB")));
        QFile blocker(f.home.filePath(QStringLiteral("Documents/DabrenaFB/Backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.show();
        f.form->NBackup->trigger();
        QTRY_COMPARE(f.dialogs.texts().size(), 1);
        QVERIFY(f.dialogs.texts().first().startsWith(
            QStringLiteral("バックアップできませんでした。データベースはそのままです。")));
        QCOMPARE(f.dialogs.shown().first().kind, widgets::MessageKind::Error);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM JPDIARY WHERE \"DATE\" = '2026-12-01'")), 1);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
