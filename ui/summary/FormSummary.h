#pragma once

#include "ui/summary/SummaryModel.h"

#include <QDialog>

class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;

namespace db {
class Database;
}

namespace ui {

// "集計": where the money went, by month of a year or by year of the whole
// book, and by subject, as a table and as charts; written to CSV or printed.
class TFormSummary : public QDialog {
    Q_OBJECT
public:
    enum class View { Months, Years };
    // Opens on `year` in the month view.
    TFormSummary(db::Database& database, View view, int year, QWidget* parent = nullptr);

    // Reads the sums again for the view, year and closing day chosen.
    void reload();
    void ButtonExportClick();
    void ButtonPrintClick();

    QComboBox* ComboView = nullptr;
    QSpinBox* SpinYear = nullptr;
    QComboBox* ComboClosingDay = nullptr;
    QComboBox* ComboFigure = nullptr;
    QPushButton* ButtonExport = nullptr;
    QPushButton* ButtonPrint = nullptr;
    QPushButton* ButtonClose = nullptr;
    QSplitter* SplitterSummary = nullptr;
    QTableView* TableSummary = nullptr;       // the subjects, scrolled across
    QTableView* TableSummaryFixed = nullptr;  // the period and the three totals, always in view
    QChartView* ChartBars = nullptr;
    QChartView* ChartDonut = nullptr;

    SummaryModel* model() const { return m_model; }
    bool yearView() const;
    int closingDay() const;
    // "集計 2026年 月別（出金）"
    QString title() const;

    static inline const QString kSettingsKey = QStringLiteral("Software\\Morlith\\DabrenaFB\\Summary");

private:
    // Each table shows its own columns of the model's; the fixed one is as wide as its columns.
    void showColumns();
    void drawBars();
    void drawDonut();
    void figureChanged();
    void closingDayChanged();

    db::Database& m_database;
    SummaryModel* m_model = nullptr;
};

}  // namespace ui
