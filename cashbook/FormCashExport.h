#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace db {
class Database;
}
namespace widgets {
class DatePicker;
}

namespace cashbook {

// "金銭をCSVに書き出す": the cash lines of a range of days to a CSV file, in
// the encoding the user chooses.
class TFormCashExport : public QDialog {
    Q_OBJECT
public:
    explicit TFormCashExport(db::Database& database, QWidget* parent = nullptr);

    void ButtonExportClick();

    widgets::DatePicker* DateFrom = nullptr;
    widgets::DatePicker* DateTo = nullptr;
    QRadioButton* RadioUtf8 = nullptr;
    QRadioButton* RadioShiftJis = nullptr;
    QPushButton* ButtonExport = nullptr;
    QPushButton* ButtonClose = nullptr;

private:
    db::Database& m_database;
};

}  // namespace cashbook
