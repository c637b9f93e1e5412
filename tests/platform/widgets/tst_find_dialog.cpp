/*
 * Checks that the find dialog is modeless, emits find once for a click on its button and once for
 * Return in its text box, reports the text, direction and case setting it was given, stays open
 * after each find and closes on Cancel.
 */
#include "platform/widgets/FindDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

class TestFindDialog : public QObject {
    Q_OBJECT

private slots:
    void findsWithItsOptionsAndStaysOpen()
    {
        widgets::FindDialog dialog;
        dialog.show();
        QVERIFY(!dialog.isModal());
        // The button starts disabled while the text box is still empty.
        QVERIFY(!dialog.findButton()->isEnabled());
        QSignalSpy find(&dialog, &widgets::FindDialog::find);
        dialog.textEdit()->setText(QStringLiteral("日記"));
        QVERIFY(dialog.down());
        QVERIFY(!dialog.matchCase());
        QTest::mouseClick(dialog.findButton(), Qt::LeftButton);
        QCOMPARE(find.size(), 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findText(), QStringLiteral("日記"));

        // The radio button and check box are found by object name, so the test depends on the
        // dialog keeping those names.
        dialog.findChild<QRadioButton*>(QStringLiteral("Up"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("MatchCase"))->setChecked(true);
        QVERIFY(!dialog.down());
        QVERIFY(dialog.matchCase());
        // Return in the text box counts as a find just like the button, which brings the signal
        // count from 1 to 2.
        QTest::keyClick(dialog.textEdit(), Qt::Key_Return);
        QCOMPARE(find.size(), 2);

        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestFindDialog)
#include "tst_find_dialog.moc"
