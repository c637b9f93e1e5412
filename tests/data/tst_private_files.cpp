// A diary is private: what the program makes for it is its owner's alone,
// folders 0700 and files 0600, whatever the umask the user runs it under.
#include "cashbook/TekiHistFile.h"
#include "data/DtmDabrena.h"
#include "data/Schema.h"
#include "data/StartupAborted.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/Registry.h"
#include "tests/support/FileMode.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

using testsupport::TempHome;
using testsupport::fileMode;

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    // Clears the umask so each mode check shows exactly the bits the program asks for; with the
    // usual 022 mask a folder asked for as 0777 would show as 0755 and could not be told apart
    // from a private one. The old mask is kept for cleanup.
    void init() { m_oldMask = ::umask(0); }
    // Puts back the mask that init saved, so later tests and the runner's process run under the
    // user's own umask again.
    void cleanup() { ::umask(m_oldMask); }

    void theBookItsFolderAndItsListAreTheOwnersAlone()
    {
        TempHome home;
        const QString shared = home.filePath(QStringLiteral("shared"));
        // The mode is set by hand to 0755, so the check below can tell a folder made by the data
        // module from one that was already there.
        QVERIFY(QDir().mkdir(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString folder = shared + QStringLiteral("/Documents/DabrenaFB/Table");
        // The data module makes a missing folder before it looks for the book.
        QVERIFY_THROWS_EXCEPTION(data::StartupAborted, data::TDtmDabrena dm(folder));
        // The constructor is expected to throw because the new folder holds no book yet; the
        // folders it left behind are what this test checks.
        QCOMPARE(fileMode(folder), 0700);
        // An in-between level made on the way to the table folder is private too, not only the
        // last one.
        QCOMPARE(fileMode(shared + QStringLiteral("/Documents")), 0700);
        // A folder that was there already keeps what it had.
        QCOMPARE(fileMode(shared), 0755);

        // The book is made only after the folder exists, in the folder the data module created.
        data::Schema::createDatabaseFile(TempHome::bookParams(folder));
        QCOMPARE(fileMode(folder + QStringLiteral("/DABRENA.FDB")), 0600);

        const QString list = cashbook::TekiHistFile::pathIn(folder);
        // write reports success as a bool; a failed write would leave no file whose mode could be
        // checked.
        QVERIFY(cashbook::TekiHistFile::write(list, {QStringLiteral("パン")}));
        QCOMPARE(fileMode(list), 0600);
    }

    void theSettingsAreTheOwnersAlone()
    {
        TempHome home;
        settings::Registry registry;
        QVERIFY(registry.openKey(QStringLiteral("Software\\Brixo\\Quorvel\\DabrenaFB"), true));
        registry.writeString(QStringLiteral("destWidth"), QStringLiteral("800"));
        const QString store = settings::Registry::storePath();
        // Both the registry store and the folder holding it are checked, because the store path
        // comes from the registry class and not from TempHome.
        QCOMPARE(fileMode(store), 0600);
        QCOMPARE(fileMode(QFileInfo(store).absolutePath()), 0700);

        settings::IniFile ini(home.filePath(QStringLiteral("ini/DabrenaFB.ini")));
        ini.writeString(QStringLiteral("Print"), QStringLiteral("Layout"), QStringLiteral("1"));
        QCOMPARE(fileMode(ini.path()), 0600);
        QCOMPARE(fileMode(home.filePath(QStringLiteral("ini"))), 0700);
    }

private:
    // Holds 022 only until init replaces it with the mask that was really in force.
    mode_t m_oldMask = 022;
};

QTEST_MAIN(TestPrivateFiles)
#include "tst_private_files.moc"
