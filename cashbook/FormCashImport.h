#pragma once

#include "cashbook/CashCsvImport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTableWidget;

namespace db {
class Database;
}

namespace cashbook {

class ImportLinesModel;

// "金銭をCSVから読み込む": a bank's or card company's CSV file shown as it
// is, its columns mapped, the lines it gives listed with those that look
// already present unticked and the rows that cannot be read with why; the
// ticked lines are stored together, or none of them.
class TFormCashImport : public QDialog {
    Q_OBJECT
public:
    TFormCashImport(db::Database& database, const QString& path, std::vector<platform::Csv::Record> records,
                    platform::Csv::Encoding encoding, QWidget* parent = nullptr);

    // The mapping the controls show.
    CsvMapping mapping() const;
    void showMapping(const CsvMapping& mapping);
    // Reads the lines again with the mapping shown.
    void replan();
    void ComboMappingChange();
    void ButtonSaveMappingClick();
    void ButtonImportClick();

    // What the import stored, once the window was closed by importing.
    const CashCsvImport::Stored& stored() const { return m_stored; }

    QLabel* LabelFile = nullptr;
    QComboBox* ComboMapping = nullptr;
    QLineEdit* EditMappingName = nullptr;
    QPushButton* ButtonSaveMapping = nullptr;
    QSpinBox* SpinSkipRows = nullptr;
    QComboBox* ComboDate = nullptr;
    QComboBox* ComboDescription = nullptr;
    QRadioButton* RadioSigned = nullptr;
    QComboBox* ComboAmount = nullptr;
    QRadioButton* RadioInOut = nullptr;
    QComboBox* ComboIn = nullptr;
    QComboBox* ComboOut = nullptr;
    QComboBox* ComboCode = nullptr;
    QTableWidget* TableFile = nullptr;
    QTableView* TableLines = nullptr;
    QListWidget* ListRefused = nullptr;
    QLabel* LabelCounts = nullptr;
    QPushButton* ButtonImport = nullptr;
    QPushButton* ButtonCancel = nullptr;

    ImportLinesModel* linesModel() const { return m_lines; }

    static constexpr int kFileRowsShown = 10;

private:
    void updateCounts();

    db::Database& m_database;
    std::vector<platform::Csv::Record> m_records;
    ImportLinesModel* m_lines = nullptr;
    CashCsvImport::Stored m_stored;
    bool m_showing = false;
};

}  // namespace cashbook
