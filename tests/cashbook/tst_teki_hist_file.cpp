/*
 * Writes the exact bytes of a list file into a temporary folder, then reads them back with
 * TekiHistFile::read. The cases cover CR LF and LF line ends, a last line without an end,
 * Shift_JIS kanji and a Ctrl-Z byte that ends the read. They also cover bytes that are not
 * Shift_JIS becoming U+FFFD, and more than fifty lines all returned. A missing file reads as empty
 * with no error; a folder in the file's place reads as empty with an error naming TekiHist.items.
 */
#include "cashbook/TekiHistFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using cashbook::TekiHistFile;

class TestTekiHistFile : public QObject {
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        // 食費 and 交通費 in Shift_JIS.
        const QByteArray shokuhi("\x90\x48\x94\xEF");
        const QByteArray koutsuuhi("\x8C\xF0\x92\xCA\x94\xEF");
        QTest::newRow("CR LF, empty middle line") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        QTest::newRow("no line end at the end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("kanji") << (shokuhi + "\r\n" + koutsuuhi + "\r\n") << QStringList{"食費", "交通費"};
        QTest::newRow("stops at Ctrl-Z") << QByteArray("a\r\nb\r\n\x1A" "c\r\n") << QStringList{"a", "b"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Per the expected lists, each bad byte becomes one U+FFFD, so the two bad bytes before "
        // x" give two.
        QTest::newRow("bytes that are not Shift_JIS")
            << QByteArray("ok\r\n\x81\r\n\xFF\xFE x\r\n") << QStringList{"ok", "\uFFFD", "\uFFFD\uFFFD x"};
        QStringList many;
        QByteArray manyBytes;
        for (int i = 0; i < 120; ++i) {
            many << QString::number(i);
            manyBytes += QByteArray::number(i) + "\r\n";
        }
        // read does not cut the list at fifty: all 120 lines come back.
        QTest::newRow("more than fifty lines") << manyBytes << many;
    }

    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = TekiHistFile::pathIn(dir.path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString error;
        QCOMPARE(TekiHistFile::read(path, &error), lines);
        // None of these cases may set the error text.
        QCOMPARE(error, QString());
    }

    void missingAndUnreadable()
    {
        QTemporaryDir dir;
        QString error;
        QCOMPARE(TekiHistFile::read(TekiHistFile::pathIn(dir.path()), &error), QStringList());
        // A missing file is not an error, just an empty list.
        QCOMPARE(error, QString());
        // A folder where the file should be cannot be read as one.
        QVERIFY(QDir(dir.path()).mkdir(TekiHistFile::kFileName));
        QCOMPARE(TekiHistFile::read(TekiHistFile::pathIn(dir.path()), &error), QStringList());
        QVERIFY(error.contains(QStringLiteral("TekiHist.items")));
    }
};

QTEST_GUILESS_MAIN(TestTekiHistFile)
#include "tst_teki_hist_file.moc"
