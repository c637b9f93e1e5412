#pragma once

// Printing through the main window's menu for the tests: the print window's
// button, then the previewer's PDF button; the PDF read back with pdftotext.

#include "FormFixture.h"

#include "platform/report/preview/ReportPreview.h"
#include "platform/widgets/DatePicker.h"
#include "printing/FormPrintDiary.h"
#include "tests/support/PdfToText.h"
#include "tests/support/WhenShown.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

namespace testsupport {

struct Printed {
    QString text;
    int pages = 0;
};

// Prints through `command` from `from` to `to`: the window's button, then the
// previewer's PDF button; `inPreview` runs in the previewer before it closes.
inline Printed print(Fixture& f, QAction* command, const QDate& from, const QDate& to,
              const std::function<void(report::ReportPreview&)>& inPreview = {})
{
    const QString pdf = f.home.filePath(QStringLiteral("print.pdf"));
    QFile::remove(pdf);
    Printed printed;
    whenShown<printing::TFormPrintDiary>([&](printing::TFormPrintDiary& window) {
        window.DateTimePrintStart->setDate(from);
        window.DateTimePrintEnd->setDate(to);
        whenShown<report::ReportPreview>([&](report::ReportPreview& preview) {
            printed.pages = static_cast<int>(preview.report().pages.size());
            f.dialogs.answerFile(pdf);
            QTest::mouseClick(preview.ButtonPdf, Qt::LeftButton);
            if (inPreview) inPreview(preview);
        });
        QTest::mouseClick(window.BitBtnDiaryPrint, Qt::LeftButton);
    });
    command->trigger();
    printed.text = pdfText(pdf);
    return printed;
}

}  // namespace testsupport
