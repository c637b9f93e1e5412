#pragma once

#include "printing/DiaryReports.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace widgets {
class DatePicker;
}

namespace printing {

// The print-range window: the first and last day, then the previewer on the
// chosen print. It stays open for another range until "閉じる".
class TFormPrintDiary : public QDialog {
    Q_OBJECT
public:
    TFormPrintDiary(DiaryReports& reports, DiaryReports::Choice choice, QWidget* parent = nullptr);

    DiaryReports::Choice Tag;

    void FormCreate();
    void BitBtnDiaryPrintClick();
    void BitBtn1Click();

    QLabel* Label1 = nullptr;
    widgets::DatePicker* DateTimePrintStart = nullptr;
    widgets::DatePicker* DateTimePrintEnd = nullptr;
    QPushButton* BitBtnDiaryPrint = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    DiaryReports& m_reports;
};

}  // namespace printing
