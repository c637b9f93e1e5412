/*
 * Tests AmountText::parse, which takes money as people type it, with separators, full-width digits
 * and several minus signs. It returns whether the text is acceptable and sets the amount, leaving
 * the amount empty for blank text. The table pairs each text with its expected acceptance and
 * amount. refusal builds the message for a refused text.
 */
#include "platform/widgets/AmountText.h"

#include <QTest>

using widgets::AmountText;

class TestAmountText : public QObject {
    Q_OBJECT

private slots:
    void whatPeopleTypeForMoney_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("amount");  // invalid: no amount
        QTest::newRow("plain") << "1000" << true << QVariant(1000.0);
        QTest::newRow("thousands") << "1,234,567" << true << QVariant(1234567.0);
        QTest::newRow("negative") << "-250" << true << QVariant(-250.0);
        QTest::newRow("decimals") << "12.5" << true << QVariant(12.5);
        QTest::newRow("separators and decimals") << "1,234.50" << true << QVariant(1234.5);
        QTest::newRow("full-width digits") << "１０００" << true << QVariant(1000.0);
        QTest::newRow("full-width minus and comma") << "－１，２００" << true << QVariant(-1200.0);
        QTest::newRow("minus sign") << "\u22125" << true << QVariant(-5.0);
        QTest::newRow("spaces around") << " 300 " << true << QVariant(300.0);
        // Fifteen digits are accepted, and the sixteen-digit row below is refused.
        QTest::newRow("fifteen digits") << "123456789012345" << true << QVariant(123456789012345.0);
        QTest::newRow("empty") << "" << true << QVariant();
        QTest::newRow("blank") << "   " << true << QVariant();
        QTest::newRow("letters") << "abc" << false << QVariant();
        QTest::newRow("yen sign") << "100円" << false << QVariant();
        QTest::newRow("two minus signs") << "--5" << false << QVariant();
        QTest::newRow("minus inside") << "5-3" << false << QVariant();
        // A comma must be followed by a group of three digits, so "1,00" is refused while
        // "1,234,567" is accepted.
        QTest::newRow("misplaced comma") << "1,00" << false << QVariant();
        QTest::newRow("point without digits") << "12." << false << QVariant();
        QTest::newRow("sixteen digits") << "1234567890123456" << false << QVariant();
        QTest::newRow("exponent") << "1e400" << false << QVariant();
        QTest::newRow("infinity") << "inf" << false << QVariant();
    }

    void whatPeopleTypeForMoney()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QVariant, amount);
        // Starting at 7 shows that an accepted parse overwrites the value, and that blank text
        // clears it.
        std::optional<double> value = 7.0;
        QCOMPARE(AmountText::parse(typed, value), accepted);
        // For a refused text, the value is not checked.
        if (!accepted) return;
        QCOMPARE(value.has_value(), amount.isValid());
        if (value) QCOMPARE(*value, amount.toDouble());
    }

    void theRefusalNamesTheColumnAndTheText()
    {
        const QString message = AmountText::refusal(QStringLiteral("入金"), QStringLiteral("abc"));
        // The column name appears in corner brackets and the typed text in single quotes.
        QVERIFY(message.contains(QStringLiteral("「入金」")));
        QVERIFY(message.contains(QStringLiteral("'abc'")));
    }
};

QTEST_MAIN(TestAmountText)
#include "tst_amount_text.moc"
