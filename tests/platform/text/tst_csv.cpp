// CSV records written and read back as spreadsheets and banks write them, in
// UTF-8 with its byte-order mark and in Shift_JIS.

#include "platform/text/Csv.h"
#include "platform/text/ShiftJis.h"

#include <QTest>

using platform::Csv;

// Registers the enum with Qt's meta-type system, so it can be a column of data-driven tests and
// pass through QFETCH and QCOMPARE.
Q_DECLARE_METATYPE(Csv::Encoding)

class TestCsv : public QObject {
    Q_OBJECT

private slots:
    void fieldsComeBackAsTheyWere_data()
    {
        QTest::addColumn<Csv::Encoding>("encoding");
        QTest::newRow("UTF-8 with BOM") << Csv::Encoding::Utf8Bom;
        QTest::newRow("Shift_JIS") << Csv::Encoding::ShiftJis;
    }
    void fieldsComeBackAsTheyWere()
    {
        QFETCH(Csv::Encoding, encoding);
        // The rows cover a comma inside a field, quotes inside a field, empty fields, CRLF and LF
        // inside a field, spaces kept at both ends, and less common characters.
        const QList<QStringList> rows{
            {QStringLiteral("年月日"), QStringLiteral("摘要"), QStringLiteral("金額")},
            {QStringLiteral("2026/12/13"), QStringLiteral("コーヒー, ケーキ"), QStringLiteral("1200")},
            {QStringLiteral("2026/12/13"), QStringLiteral("店名 \"ひまわり\""), QString()},
            {QStringLiteral("2026/12/14"), QStringLiteral("一行目\r\n二行目\n三行目"), QStringLiteral("-5")},
            {QString(), QStringLiteral(" 前後に空白 "), QStringLiteral("髙橋・﨑・①")},
        };
        QString text;
        for (const QStringList& row : rows) text += Csv::record(row);
        // encode returns no value when a character cannot be held in the encoding; every character
        // here must fit in both encodings.
        const std::optional<QByteArray> bytes = Csv::encode(text, encoding);
        QVERIFY(bytes);
        // Only the UTF-8 form starts with the byte-order mark.
        QCOMPARE(bytes->startsWith("\xEF\xBB\xBF"), encoding == Csv::Encoding::Utf8Bom);
        Csv::Encoding found{};
        // decode reports through the pointer which encoding it recognised, so the round trip also
        // checks detection.
        const std::vector<Csv::Record> records = Csv::parse(Csv::decode(*bytes, &found));
        QCOMPARE(found, encoding);
        QCOMPARE(records.size(), std::size_t(rows.size()));
        const int lines[] = {1, 2, 3, 4, 7};
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QCOMPARE(records[i].fields, rows[i]);
            QCOMPARE(records[i].line, lines[i]);
            QVERIFY(records[i].problem.isEmpty());
        }
    }

    void quotingFollowsTheRfc()
    {
        // Only fields with a comma or a quote are quoted, a quote inside is doubled, an empty
        // field stays empty, and the record ends in CRLF.
        QCOMPARE(Csv::record({QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral("d\"e"), QString()}),
                 QStringLiteral("a,\"b,c\",\"d\"\"e\",\r\n"));
    }

    void aRowThatDoesNotParseIsAProblemOfItsLineAlone_data()
    {
        QTest::addColumn<QString>("text");
        // Each read row: its line, then its fields or "!" and its problem.
        QTest::addColumn<QStringList>("rows");
        // A bad row becomes a problem record for its own line, and parsing resumes on the next
        // line, so the good row 2 survives between two bad ones.
        QTest::newRow("quote left open, a later quote ends in the middle of a field")
            << QStringLiteral("2025/01/01,\"unterminated,-100\n2025/01/02,ok,-200\n2025/01/03,mid\"quote,-300\n")
            << QStringList{QStringLiteral("1 ! 引用符が閉じられていません"), QStringLiteral("2 2025/01/02|ok|-200"),
                           QStringLiteral("3 ! 項目の途中に引用符があります")};
        QTest::newRow("quote left open to the end")
            << QStringLiteral("a,b\n\n\"c,d\r\ne,f\n")
            << QStringList{QStringLiteral("1 a|b"), QStringLiteral("3 ! 引用符が閉じられていません"), QStringLiteral("4 e|f")};
        QTest::newRow("characters after a closing quote")
            << QStringLiteral("\"a\"b,c\nd,e")
            << QStringList{QStringLiteral("1 ! 引用符の後に文字があります"), QStringLiteral("2 d|e")};
        QTest::newRow("a quoted field over two lines that ends well")
            << QStringLiteral("x,\"1\r\n2\",y\r\nz\r\n")
            << QStringList{QStringLiteral("1 x|1\r\n2|y"), QStringLiteral("3 z")};
        // A NUL character turns its whole row into a problem.
        QTest::newRow("NUL in a field")
            << QStringLiteral("a,b").append(QChar(0)).append(QStringLiteral("c\nd"))
            << QStringList{QStringLiteral("1 ! NUL文字が含まれています"), QStringLiteral("2 d")};
    }

    void aRowThatDoesNotParseIsAProblemOfItsLineAlone()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QStringList read;
        // Each record becomes "line fields-joined-by-|" or "line ! problem", the same form as the
        // data strings.
        for (const Csv::Record& r : Csv::parse(text)) {
            read << QString::number(r.line) + u' '
                        + (r.problem.isEmpty() ? r.fields.join(u'|') : QStringLiteral("! ") + r.problem);
        }
        QCOMPARE(read, rows);
    }

    void bytesThatAreNotUtf8AreShiftJis()
    {
        // "現金" in Shift_JIS, and one byte that starts no character.
        Csv::Encoding found{};
        // These bytes are not valid UTF-8, so decode falls back to Shift_JIS.
        QCOMPARE(Csv::decode(QByteArray("\x8C\xBB\x8B\xE0,1\r\n"), &found), QStringLiteral("現金,1\r\n"));
        QCOMPARE(found, Csv::Encoding::ShiftJis);
        // A byte that starts no character decodes to U+FFFD instead of failing the whole text.
        QVERIFY(Csv::decode(QByteArray("\x8C\xBB\xFF,1")).contains(QChar::ReplacementCharacter));
        // Plain ASCII is valid UTF-8, so it is reported as the UTF-8 encoding even without a
        // byte-order mark.
        QCOMPARE(Csv::decode(QByteArray("2026/12/13,1"), &found), QStringLiteral("2026/12/13,1"));
        QCOMPARE(found, Csv::Encoding::Utf8Bom);
    }

    void charactersShiftJisCannotHoldAreFound()
    {
        // One character that Shift_JIS cannot hold makes encode return no value at all.
        QVERIFY(!Csv::encode(QStringLiteral("𠮷野家"), Csv::Encoding::ShiftJis));
        // Gives the index of the first such character, or -1 if there is none. The emoji sits at
        // index 2, after 'a' and 'b'.
        QCOMPARE(platform::ShiftJis::firstUnencodable(QStringLiteral("ab😀c")), 2);
        QCOMPARE(platform::ShiftJis::firstUnencodable(QStringLiteral("現金")), -1);
    }
};

QTEST_MAIN(TestCsv)
#include "tst_csv.moc"
