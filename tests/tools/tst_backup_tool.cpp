// dabrena-backup run as a user runs it: copies made and restored with a clean
// end every time, a book a program has open, the files killed runs left, and
// the engine's lock files kept in a folder of the user's own.

#include "data/BookBackup.h"
#include "data/BookHold.h"
#include "platform/db/Database.h"
#include "tests/support/FileMode.h"
#include "tests/support/TempHome.h"
#include "tests/support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::TempHome;

namespace {

// Runs the built dabrena-backup program; runTool copies this process's environment at each call,
// so the child sees the HOME that TempHome set.
testsupport::ToolRun run(const QStringList& arguments)
{
    return testsupport::runTool(QStringLiteral(BACKUP_TOOL), arguments);
}

// A failed QVERIFY here returns only from touch, so the calling test carries on and fails on its
// own checks instead.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left by a run that was killed");
}

}  // namespace

class TestBackupTool : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;

    // The daybook file in the default data folder, the folder passed to the tool as --book.
    QString book() const { return TempHome::bookParams(m_home->tableDir()).database; }
    QString backups() const { return m_home->filePath(QStringLiteral("Backup")); }
    // Only finished copies match DABRENA-*.fbk; leftover .part files do not, and the list is
    // sorted by name.
    QStringList copies() const
    {
        return QDir(backups()).entryList({QStringLiteral("DABRENA-*.fbk")}, QDir::Files, QDir::Name);
    }

private slots:
    // Each test gets a fresh home with an empty book in its default data folder; cleanup drops it,
    // so the saved HOME and the clock are put back.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        TempHome::createBook(m_home->tableDir());
    }
    void cleanup() { m_home.reset(); }

    void everyRunEndsCleanlyAfterItsWork()
    {
        // The engine's threads once outlived main() and crashed the exit
        // handlers after the success was printed: a crash shows as -1.
        for (int i = 0; i < 6; ++i) {
            // Six runs give an exit crash that shows only now and then more chances to appear;
            // each must exit 0 and print the success line.
            const testsupport::ToolRun made = run({QStringLiteral("make"), QStringLiteral("--book"), m_home->tableDir(),
                                                   QStringLiteral("--folder"), backups()});
            QVERIFY2(made.status == 0, qPrintable(made.err));
            QVERIFY(made.out.startsWith(QStringLiteral("バックアップしました: ")));
        }
        const QString copy = QDir(backups()).filePath(copies().first());
        // The copy must be readable and writable by its owner alone; the same is checked on the
        // book after four forced restores over it.
        QCOMPARE(testsupport::fileMode(copy), 0600);
        for (int i = 0; i < 4; ++i) {
            const testsupport::ToolRun restored = run({QStringLiteral("restore"), copy, m_home->tableDir(), QStringLiteral("--force")});
            QVERIFY2(restored.status == 0, qPrintable(restored.err));
        }
        QCOMPARE(testsupport::fileMode(book()), 0600);
    }

    void aBookAProgramHasOpenIsToldInJapanese()
    {
        // This process attaches the book and keeps it for the whole test, as a running program
        // would.
        db::Database open;
        open.open(TempHome::bookParams(m_home->tableDir()));
        const testsupport::ToolRun made = run({QStringLiteral("make"), QStringLiteral("--book"), m_home->tableDir(),
                                               QStringLiteral("--folder"), backups()});
        QCOMPARE(made.status, 1);
        QVERIFY2(made.err.startsWith(QStringLiteral("データベースのファイルは、ほかのプログラムが使っています。")), qPrintable(made.err));
        QVERIFY(made.err.contains(QStringLiteral("「ファイル → バックアップ」")));
        // The refusal comes before anything is written: no finished copy appears in the backup
        // folder.
        QCOMPARE(copies(), QStringList());
    }

    void aDamagedBookIsToldInJapanese()
    {
        {
            // Pages scribbled over, as a failing disk leaves them.
            QFile file(book());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The first 16384 bytes stay as they were; after that 4096 bytes are overwritten every
            // 24576, so a 100 KiB file is hit at 16384, 40960, 65536 and 90112.
            for (qint64 at = 16384; at < file.size(); at += 3 * 8192) {
                file.seek(at);
                file.write(QByteArray(4096, '\x94'));
            }
        }
        const testsupport::ToolRun made = run({QStringLiteral("make"), QStringLiteral("--book"), m_home->tableDir(),
                                               QStringLiteral("--folder"), backups()});
        QCOMPARE(made.status, 1);
        QVERIFY2(made.err.startsWith(QStringLiteral("データベースのファイルが壊れているか、データベースのファイルではありません。"
                                                    "バックアップから戻してください。")),
                 qPrintable(made.err));
        QCOMPARE(copies(), QStringList());
    }

    void whatKilledRunsLeftIsRemovedAndWhatRunsStays()
    {
        QVERIFY(QDir().mkpath(backups()));
        const QString killedPart = QDir(backups()).filePath(QStringLiteral("DABRENA-2026-12-01.fbk.part"));
        const QString runningPart = QDir(backups()).filePath(QStringLiteral("DABRENA-2026-12-02.fbk.part"));
        const QString killedRestore = data::BookBackup::restoringPath(book());
        touch(killedPart);
        touch(runningPart);
        touch(killedRestore);
        // While this hold lasts, the second .part stands for a copy still being made, so the tool
        // must keep it; the other two stray files have no holder and must go.
        const data::BookHold running(runningPart);
        // Without a working hold, the check that the file stays would prove nothing.
        QVERIFY(running.held());

        const testsupport::ToolRun made = run({QStringLiteral("make"), QStringLiteral("--book"), m_home->tableDir(),
                                               QStringLiteral("--folder"), backups()});
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QVERIFY(!QFileInfo::exists(killedPart));
        QVERIFY(QFileInfo::exists(runningPart));
        QVERIFY(!QFileInfo::exists(killedRestore));
        QCOMPARE(copies().size(), 1);

        // The make run already removed the first stray restore file, so one is made again to see
        // that restore clears it too.
        touch(killedRestore);
        const QString copy = QDir(backups()).filePath(copies().first());
        const testsupport::ToolRun restored = run({QStringLiteral("restore"), copy, m_home->tableDir(), QStringLiteral("--force")});
        QVERIFY2(restored.status == 0, qPrintable(restored.err));
        QVERIFY(!QFileInfo::exists(killedRestore));
    }

    void withoutAHomeNothingIsMadeAtTheRoot()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("HOME"));
        QProcess tool;
        tool.setProcessEnvironment(env);
        // Only the command is given, so the book and the backup folder would have to come from the
        // missing home.
        tool.start(QStringLiteral(BACKUP_TOOL), {QStringLiteral("make")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QVERIFY(QString::fromUtf8(tool.readAllStandardError())
                    .endsWith(QStringLiteral("ホームフォルダがわかりません。環境変数 HOME を設定してから起動してください。\n")));
        // An empty home joined with the default data folder would land here, at the filesystem
        // root.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/Documents/DabrenaFB")));
    }

    void theEnginesLockFilesAreTheUsersOwn()
    {
        // The engine's default, one folder for every user of the machine,
        // was closed to all but the first.
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no FIREBIRD_LOCK to override it, the lock folder the tool picks is what gets
        // checked; XDG_RUNTIME_DIR points at a folder owned by this test.
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(BACKUP_TOOL), {QStringLiteral("make"), QStringLiteral("--book"), m_home->tableDir(),
                                                  QStringLiteral("--folder"), backups()});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // The locks must sit in a firebird folder under the runtime folder, holding fb_init, and
        // that folder must be open to its owner alone.
        const QString locks = runtime.filePath(QStringLiteral("firebird"));
        QVERIFY(QFileInfo::exists(QDir(locks).filePath(QStringLiteral("fb_init"))));
        QCOMPARE(testsupport::fileMode(locks), 0700);
    }
};

QTEST_GUILESS_MAIN(TestBackupTool)
#include "tst_backup_tool.moc"
