// Every file the program writes, written on a full disk: the old file stays
// as it was, nothing is left beside it, and the writer says why it failed
// instead of reporting it done.

#include "FormFixture.h"

#include "cashbook/FormCashExport.h"
#include "cashbook/TekiHistFile.h"
#include "data/BookDraft.h"
#include "platform/report/LayoutFile.h"
#include "platform/report/ReportError.h"
#include "platform/report/preview/ReportPreview.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/RegistryError.h"
#include "platform/widgets/DBImage.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Pictures.h"
#include "tests/support/WhenShown.h"
#include "ui/summary/FormSummary.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <functional>

using testsupport::Fixture;
using testsupport::FullDisk;
using testsupport::whenShown;

namespace {

const QByteArray kOld("the file as it was before\n");

// Runs the writer's path to `target` on the full disk; gives what the user or
// the caller was told, empty when the writer reported no failure.
using Writer = std::function<QString(const QString& target, FullDisk& disk)>;

// The book each writer starts from: one subject, one diary day and one cash line on that day,
// enough for the export windows and the summary to have something to write.
QStringList book()
{
    return {QStringLiteral("INSERT INTO KAMOKU (CODE, KAMOKU) VALUES ('100', '食費')"),
            testsupport::insertDay("2026-12-10"),
            testsupport::insertLine("2026-12-10", "100", "ケーキ")};
}

// Gives the last text a dialog showed, or an empty string when none was shown, so a writer that
// fails without a word fails both message checks.
QString lastText(const Fixture& f)
{
    return f.dialogs.texts().isEmpty() ? QString() : f.dialogs.texts().last();
}

// The store is pointed at the target after the window is shown, and the disk is filled just before
// the fixture stops, so the write that meets the full disk is the one made at close.
QString settingsAtClose(const QString& target, FullDisk& disk)
{
    Fixture f(book());
    f.show();
    settings::Registry::setStorePath(target);
    testsupport::Filled full(disk);
    f.stop();
    return lastText(f);
}

// The callback is registered before the menu action opens the export window; the file dialog is
// answered and the disk filled only inside it, so the window opens while there is still room.
QString cashCsv(const QString& target, FullDisk& disk)
{
    Fixture f(book());
    f.show();
    whenShown<cashbook::TFormCashExport>([&](cashbook::TFormCashExport& w) {
        f.dialogs.answerFile(target);
        testsupport::Filled full(disk);
        QTest::mouseClick(w.ButtonExport, Qt::LeftButton);
    });
    f.form->NCsvExport->trigger();
    return lastText(f);
}

QString summaryCsv(const QString& target, FullDisk& disk)
{
    Fixture f(book());
    f.show();
    whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
        f.dialogs.answerFile(target);
        testsupport::Filled full(disk);
        QTest::mouseClick(w.ButtonExport, Qt::LeftButton);
    });
    f.form->NSummaryMonths->trigger();
    return lastText(f);
}

// Two windows deep: the summary's print button opens the previewer, whose PDF button does the
// write, so the inner callback is registered inside the outer one before the print click.
QString previewPdf(const QString& target, FullDisk& disk)
{
    Fixture f(book());
    f.show();
    whenShown<ui::TFormSummary>([&](ui::TFormSummary& w) {
        whenShown<report::ReportPreview>([&](report::ReportPreview& preview) {
            f.dialogs.answerFile(target);
            testsupport::Filled full(disk);
            QTest::mouseClick(preview.ButtonPdf, Qt::LeftButton);
        });
        QTest::mouseClick(w.ButtonPrint, Qt::LeftButton);
    });
    f.form->NSummaryMonths->trigger();
    return lastText(f);
}

// The picture is posted to the diary row while the disk still has room; only the save-as action of
// the image widget, found by its object name, runs on the full disk.
QString pictureSaveAs(const QString& target, FullDisk& disk)
{
    Fixture f(book());
    f.show();
    f.dm->IBTableDiary->edit();
    f.dm->IBTableDiaryPICTURE->setAsBytes(testsupport::written(testsupport::quadrants(64, 48), "JPEG"));
    f.dm->IBTableDiary->post();
    f.dialogs.answerFile(target);
    testsupport::Filled full(disk);
    f.form->cxDBImageGazou->findChild<QAction*>(QStringLiteral("SaveAs"))->trigger();
    return lastText(f);
}

// The draft's save gives only true or false, so on failure the disk's own reason stands in as the
// message; its row expects an empty told text, which every string contains, so the reason check
// decides that row.
QString draft(const QString& target, FullDisk& disk)
{
    data::BookDraft d;
    d.day = QDate(2026, 12, 10);
    d.hasDiary = true;
    d.diary = QStringLiteral("書きかけ");
    testsupport::Filled full(disk);
    return d.save(target) ? QString() : disk.reason();
}

QString descriptionList(const QString& target, FullDisk& disk)
{
    QString error;
    testsupport::Filled full(disk);
    cashbook::TekiHistFile::write(target, {QStringLiteral("パン"), QStringLiteral("電気代")}, &error);
    return error;
}

// A save that returns without throwing gives an empty text, which then fails the check for the
// expected message.
QString layout(const QString& target, FullDisk& disk)
{
    testsupport::Filled full(disk);
    try {
        report::LayoutFile::save(report::ReportLayout(), target);
    } catch (const report::ReportError& e) {
        return e.message();
    }
    return {};
}

QString iniFile(const QString& target, FullDisk& disk)
{
    testsupport::Filled full(disk);
    try {
        settings::IniFile(target).writeString(QStringLiteral("Font"), QStringLiteral("Name"), QStringLiteral("Meiryo UI"));
    } catch (const settings::RegistryError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// Registering the function type lets QTest keep it in a data column and fetch it back for each
// row.
Q_DECLARE_METATYPE(Writer)

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void aWriterOnAFullDiskKeepsTheOldFileAndSaysSo_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<QString>("told");
        // Where the disk is filled by the file-size limit, the limit stops the
        // engine's own writes to the book as well.
        QTest::addColumn<bool>("writesTheBook");
        QTest::newRow("settings at close") << Writer(settingsAtClose) << QStringLiteral("設定を保存できませんでした。") << false;
        QTest::newRow("cash lines to CSV") << Writer(cashCsv) << QStringLiteral("に書き込めません。") << true;
        QTest::newRow("summary to CSV") << Writer(summaryCsv) << QStringLiteral("に書き込めません。") << false;
        QTest::newRow("previewer to PDF") << Writer(previewPdf) << QStringLiteral("PDFファイルを書き込めません。") << false;
        QTest::newRow("picture saved as") << Writer(pictureSaveAs) << QStringLiteral("に書き込めません。") << false;
        QTest::newRow("draft of the day") << Writer(draft) << QString() << false;
        QTest::newRow("description list") << Writer(descriptionList) << QStringLiteral("に書き込めません。") << false;
        QTest::newRow("report layout") << Writer(layout) << QStringLiteral("レイアウトファイルを保存できません。") << false;
        QTest::newRow("ini file") << Writer(iniFile) << QStringLiteral("に書き込めません。") << false;
    }

    void aWriterOnAFullDiskKeepsTheOldFileAndSaysSo()
    {
        QFETCH(Writer, writer);
        QFETCH(QString, told);
        QFETCH(bool, writesTheBook);
        FullDisk disk;
        // Without a tmpfs the disk is filled by the file-size limit, which would also stop the
        // book's own writes, so a row that writes the book is skipped.
        if (writesTheBook && !disk.mounted()) QSKIP("no tmpfs may be mounted here");
        const QString target = disk.filePath(QStringLiteral("target"));
        {
            // The old file is written and closed in its own scope before the writer runs, so its
            // bytes are on disk and no handle on it stays open.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            QCOMPARE(old.write(kOld), kOld.size());
        }
        const QString text = writer(target, disk);
        QVERIFY2(text.contains(told), qPrintable(text));
        // Besides its own words, the message must carry the disk's reason, so a writer that hides
        // why it failed fails here.
        QVERIFY2(text.contains(disk.reason()), qPrintable(text));
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), kOld);
        // Only the target may remain in the folder, hidden and system files included, so a
        // temporary file left beside it fails the row.
        QCOMPARE(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("target")});
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_full_disk.moc"
