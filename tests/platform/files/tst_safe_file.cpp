// The one writer of files: what it leaves on disk when it succeeds and when
// it cannot.

#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using files::SafeFile;

namespace {

// Reads a whole file back. When the file cannot be opened it returns a marker instead of an empty
// array, so the "empty" row cannot pass by comparing nothing with nothing.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

mode_t modeOf(const QString& path)
{
    // Zero-initialising the buffer means a failed stat yields mode 0, which fails every comparison
    // with 0600 instead of returning leftover bytes.
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
    // a private regular file compares equal to 0600.
    return st.st_mode & 07777;
}

}  // namespace

class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    // Rows are zero bytes, a few bytes, and 300 KiB plus 7, which by its name exceeds the writer's
    // buffer. The extra 7 keeps the size off a round multiple.
    void aFileIsReplacedWholeAndMadePrivate_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small") << 10;
        QTest::newRow("more than the buffer") << 300 * 1024 + 7;
    }

    void aFileIsReplacedWholeAndMadePrivate()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("目録.csv"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The old file is left readable by group and others, so the 0600 check below shows that
        // save sets the mode itself rather than keeping the old one.
        QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QByteArray content(size, '\0');
        // The bytes cycle through 'a' to 'z', so a chunk written twice or out of place changes the
        // content; for i = 27 the byte is 'b'.
        for (int i = 0; i < size; ++i) content[i] = static_cast<char>('a' + i % 26);
        QString error;
        QVERIFY(SafeFile::save(target, content, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(contents(target), content);
        QCOMPARE(modeOf(target), mode_t(0600));
        // Hidden files are listed too, so a temporary file left beside the target would show here;
        // only the non-ASCII name may remain.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("目録.csv")});
    }

    void aLinkKeepsPointingAtTheNewContent()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        QVERIFY(SafeFile::save(real, "old"));
        QVERIFY(QFile::link(real, link));
        // Saving through the link must write into the file it points at and leave the link a link,
        // not swap it for a regular file.
        QVERIFY(SafeFile::save(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(real), QByteArray("new"));
    }

    void aWriteThatCannotStartSaysWhy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no folder") << QStringLiteral("missing/a.txt") << QStringLiteral("フォルダーがありません。");
        QTest::newRow("a folder of that name") << QStringLiteral("folder") << QStringLiteral("同じ名前のフォルダーがあります。");
    }

    void aWriteThatCannotStartSaysWhy()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The folder exists for both rows: in one the target is that folder itself, in the other
        // the target's parent is missing beside it.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        const QString target = dir.filePath(name);
        QString error;
        QVERIFY(!SafeFile::save(target, "text", &error));
        // The message gives the full target path, then a newline, then the row's reason.
        QCOMPARE(error, QStringLiteral("%1 に書き込めません。\n%2").arg(target, reason));
        // All entries, hidden ones included, are listed to show that a write that could not begin
        // created nothing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("folder")});
    }

    void aCancelledWriteLeavesTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("a.pdf"));
        QVERIFY(SafeFile::save(target, "old"));
        {
            SafeFile file(target);
            QVERIFY(file.open());
            // 13 is the length of "half of a new"; after cancel those bytes must be discarded and
            // commit must report failure.
            QCOMPARE(file.write("half of a new"), qint64(13));
            file.cancel();
            QVERIFY(!file.commit());
        }
        {
            // A second writer that is destroyed without commit or cancel must also leave the old
            // content in place.
            SafeFile file(target);
            QVERIFY(file.open());
            file.write("dropped with the object");
        }
        QCOMPARE(contents(target), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.pdf")});
    }
};

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safe_file.moc"
