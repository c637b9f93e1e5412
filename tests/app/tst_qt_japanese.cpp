// Qt's own windows speak Japanese in the program: the application object the
// program starts with loads Qt's translations.

#include "app/DabrenaApplication.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TstQtJapanese : public QObject {
    Q_OBJECT
private slots:
    void theContextMenuOfATextField()
    {
        // Qt builds this menu itself, so its Japanese texts can only come from Qt's own
        // translations.
        QLineEdit edit(QStringLiteral("日記"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        QVERIFY2(!texts.filter(QStringLiteral("元に戻す")).isEmpty(), qPrintable(texts.join(u'|')));
        // The English text must be gone, not merely joined by the Japanese one.
        QVERIFY2(texts.filter(QStringLiteral("Undo")).isEmpty(), qPrintable(texts.join(u'|')));
    }

    void theFileDialog()
    {
        QFileDialog dialog(nullptr, QStringLiteral("読込"));
        // Qt's widget dialog is used instead of the platform's native one, so the lookInLabel
        // child exists and shows Qt's translated text.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const QLabel* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        QVERIFY2(!lookIn->text().contains(QStringLiteral("Look in")), qPrintable(lookIn->text()));
        QCOMPARE(lookIn->text(), QStringLiteral("アドレス:"));
    }

    void theButtonsOfAMessageBox()
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("だぶれなFB"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("キャンセル"));
    }
};

// The application object is made here instead of through QTEST_MAIN, because its constructor loads
// the translations these tests check, and it must exist before any test runs.
int main(int argc, char* argv[])
{
    app::DabrenaApplication application(argc, argv);
    TstQtJapanese test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_japanese.moc"
