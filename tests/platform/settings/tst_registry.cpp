/*
 * Tests the settings registry, a tree of keys holding named string and binary values, stored in a
 * file named registry.json inside a temporary folder. Each test gets a fresh folder: init points
 * Registry's store path at it before the test body runs, and cleanup clears the path before the
 * folder is deleted, so no test sees another's data. The tests use separate Registry objects to
 * show that writes reach the shared store, that paths and names match without regard to case, and
 * that failures raise RegistryError with its message. They also show that a RegistryBatch holds
 * writes back until it is committed.
 */
#include "platform/settings/Registry.h"
#include "platform/settings/RegistryError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using settings::Registry;
using settings::RegistryError;

class TestRegistry : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary folder for each test; its path differs every time, so storePath() only
        // gives the right file after this line.
        m_dir = std::make_unique<QTemporaryDir>();
        // Set before any Registry is made, since the tests expect every Registry to read and write
        // this file.
        Registry::setStorePath(storePath());
    }

    void cleanup()
    {
        // Cleared before the folder is removed, so the static store path never names a deleted
        // folder between tests.
        Registry::setStorePath({});
        m_dir.reset();
    }

    // The inner block writes through a Registry destroyed at its closing brace, and a new Registry
    // then reads, so the values must come from the store. 'checked' overwrites 'Checked' but keeps
    // the first spelling, as valueNames shows.
    void valuesSurviveANewAccessAndIgnoreCase()
    {
        {
            Registry r;
            QVERIFY(r.openKey(QStringLiteral("Software\\Morlith\\DabrenaFB\\DabrenaFB"), true));
            QVERIFY(r.openKey(QStringLiteral("Position"), true));  // below the open key
            // A relative path is joined below the open key with a backslash.
            QCOMPARE(r.currentPath(), QStringLiteral("Software\\Morlith\\DabrenaFB\\DabrenaFB\\Position"));
            r.writeString(QStringLiteral("Checked"), QStringLiteral("1"));
            r.writeString(QStringLiteral("Top"), QStringLiteral("日本語 120"));
            r.writeString(QStringLiteral("checked"), QStringLiteral("0"));  // same value
        }
        Registry r;
        // A leading backslash makes the path absolute, and each part matches whatever case it was
        // stored in.
        QVERIFY(r.openKey(QStringLiteral("\\software\\MORLITH\\dabrenafb\\DabrenaFB\\position"), false));
        QCOMPARE(r.valueNames(), (QStringList{"Checked", "Top"}));
        QCOMPARE(r.readString(QStringLiteral("CHECKED")), QStringLiteral("0"));
        QCOMPARE(r.readString(QStringLiteral("Top")), QStringLiteral("日本語 120"));
        QVERIFY(!r.valueExists(QStringLiteral("Left")));
        // A missing value reads as an empty string rather than throwing.
        QCOMPARE(r.readString(QStringLiteral("Left")), QString());
        QVERIFY(r.openKey(QStringLiteral("\\Software\\Morlith"), false));
        // keyNames lists only direct subkeys, in their stored spelling.
        QCOMPARE(r.keyNames(), QStringList{QStringLiteral("DabrenaFB")});
    }

    // Opening without create changes nothing: neither the key nor even the store file appears
    // until a key is created.
    void missingKeyIsNotMadeWithoutCreate()
    {
        Registry r;
        QVERIFY(!r.openKey(QStringLiteral("Software\\Nothing"), false));
        QVERIFY(!r.keyExists(QStringLiteral("Software")));
        QVERIFY(!QFile::exists(storePath()));
        QVERIFY(r.openKey(QStringLiteral("Software\\Nothing"), true));
        QVERIFY(r.keyExists(QStringLiteral("\\Software")));
        QVERIFY(QFile::exists(storePath()));
    }

    void binaryValuesAndTypeErrors()
    {
        Registry r;
        QVERIFY(r.openKey(QStringLiteral("Software\\Brixo"), true));
        // The explicit length keeps the embedded zero bytes, which a plain C string would cut off
        // at the first one.
        const QByteArray bytes("\x00\x01\xff TPF0", 9);
        r.writeBinary(QStringLiteral("Stream"), bytes);
        r.writeBinary(QStringLiteral("Empty"), {});
        r.writeString(QStringLiteral("Text"), QStringLiteral("abc"));
        // A Registry with no open key reads binary data as empty instead of throwing.
        QCOMPARE(Registry().readBinary(QStringLiteral("x")), QByteArray());
        QCOMPARE(r.readBinary(QStringLiteral("Stream")), bytes);
        // An empty binary value still exists; only absent names are reported missing.
        QVERIFY(r.valueExists(QStringLiteral("Empty")));
        QCOMPARE(r.readBinary(QStringLiteral("Empty")), QByteArray());
        // Reading a value as the wrong type throws in both directions, and the message names the
        // value.
        try {
            r.readString(QStringLiteral("Stream"));
            QFAIL("a binary value read as text");
        } catch (const RegistryError& e) {
            QCOMPARE(e.message(), QStringLiteral("'Stream' のデータ型が不正です"));
        }
        QVERIFY_THROWS_EXCEPTION(RegistryError, r.readBinary(QStringLiteral("Text")));
    }

    // deleteValue matches names regardless of case and returns false for a missing name. deleteKey
    // removes a key with its subkeys, leaves its siblings, and returns false once the key is gone.
    void deleting()
    {
        Registry r;
        QVERIFY(r.openKey(QStringLiteral("A\\B\\C"), true));
        r.writeString(QStringLiteral("v"), QStringLiteral("1"));
        QVERIFY(r.openKey(QStringLiteral("\\A\\B2"), true));
        QVERIFY(r.deleteValue(QStringLiteral("nothing")) == false);
        QVERIFY(r.openKey(QStringLiteral("\\A\\B\\C"), false));
        QVERIFY(r.deleteValue(QStringLiteral("V")));
        QCOMPARE(r.valueNames(), QStringList());
        // With no key open, the relative paths below start from the root.
        r.closeKey();
        QVERIFY(r.deleteKey(QStringLiteral("A\\B")));
        QVERIFY(!r.keyExists(QStringLiteral("A\\B\\C")));
        QVERIFY(r.keyExists(QStringLiteral("A\\B2")));
        QVERIFY(!r.deleteKey(QStringLiteral("A\\B")));
    }

    // A store that is not valid JSON reads as empty. After a write, the old bytes are kept in a
    // '.damaged' file beside the rewritten store.
    void damagedStoreReadsEmptyAndIsKeptAside()
    {
        // QTemporaryDir has already made the folder; mkpath only confirms that it exists before
        // the file is written.
        QVERIFY(QDir().mkpath(m_dir->path()));
        {
            QFile f(storePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{ not json");
        }
        Registry r;
        QVERIFY(!r.keyExists(QStringLiteral("Software")));
        QVERIFY(r.openKey(QStringLiteral("Software"), true));
        r.writeString(QStringLiteral("a"), QStringLiteral("b"));
        // A fresh Registry finding the key shows the rewritten store can be read.
        QCOMPARE(Registry().keyExists(QStringLiteral("Software")), true);
        QFile kept(storePath() + QStringLiteral(".damaged"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("{ not json"));
        // Only the store and the kept copy: no temporary file is left behind.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files).size(), 2);
    }

    // Runs the batch test twice: once committing, and once letting the batch go out of scope
    // uncommitted.
    void aBatchWritesOnceOrNotAtAll_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("committed") << true;
        QTest::newRow("given up") << false;
    }

    void aBatchWritesOnceOrNotAtAll()
    {
        QFETCH(bool, commit);
        Registry r;
        r.createKey(QStringLiteral("\\Software\\Test"));
        r.writeString(QStringLiteral("Old"), QStringLiteral("1"));
        // Reads the store's raw bytes, or empty if there is no file, so the disk can be compared
        // before and after.
        const auto file = [this] {
            QFile f(storePath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Snapshot taken after the plain writes, which reach the file at once.
        const QByteArray before = file();
        {
            // While this object lives, writes from any Registry are held back from the file but
            // are visible to other Registry objects.
            settings::RegistryBatch batch;
            Registry w;
            w.createKey(QStringLiteral("\\Software\\Test\\Sub"));
            w.writeString(QStringLiteral("A"), QStringLiteral("a"));
            w.writeString(QStringLiteral("B"), QStringLiteral("b"));
            // Readers inside the batch see its changes; the file has none yet.
            QCOMPARE(Registry().keyExists(QStringLiteral("\\Software\\Test\\Sub")), true);
            QCOMPARE(w.readString(QStringLiteral("A")), QStringLiteral("a"));
            QCOMPARE(file(), before);
            // Without commit, leaving the block drops every change made in the batch.
            if (commit) QVERIFY(batch.commit());
        }
        Registry after;
        // The subkey exists afterwards exactly when the batch was committed.
        QCOMPARE(after.openKey(QStringLiteral("\\Software\\Test\\Sub"), false), commit);
        if (commit) QCOMPARE(after.readString(QStringLiteral("B")), QStringLiteral("b"));
        else QCOMPARE(file(), before);
    }

    // A regular file named 'file' sits where the store's folder must go, so the folder cannot be
    // made. openKey with create reports this by returning false, while createKey and writeString
    // throw messages naming the key, the value and the folder.
    void unwritableStoreFailsLoudly()
    {
        QFile blocker(m_dir->filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        Registry::setStorePath(m_dir->filePath(QStringLiteral("file/registry.json")));
        Registry r;
        QVERIFY(!r.openKey(QStringLiteral("Software"), true));
        try {
            r.createKey(QStringLiteral("Software"));
            QFAIL("a key that cannot be stored must fail");
        } catch (const RegistryError& e) {
            QCOMPARE(e.message(), QStringLiteral("キー Software の作成に失敗しました"));
        }
        try {
            r.writeString(QStringLiteral("Checked"), QStringLiteral("1"));
            QFAIL("a write that cannot reach the disk must fail");
        } catch (const RegistryError& e) {
            QCOMPARE(e.message(), QStringLiteral("'Checked' の設定に失敗しました。\nフォルダー %1 を作成できません。")
                                      .arg(m_dir->filePath(QStringLiteral("file"))));
        }
    }

private:
    // Valid only between init and cleanup, while m_dir holds a folder.
    QString storePath() const { return m_dir->filePath(QStringLiteral("registry.json")); }

    // Held by pointer so each test can get a new folder; QTemporaryDir removes its folder when
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
