#pragma once

#include "platform/report/PreparedReport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QScrollArea;
class QSpinBox;

namespace report {

class PageView;

// The modal previewer: the pages at a zoom, page by page, printed through the
// printer dialog, written to PDF, searched, and made again on other paper.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // `prepareOn` makes the pages again with another page setup; without it
    // the page settings are not offered.
    ReportPreview(PreparedReport report, const QString& title,
                  std::function<PreparedReport(const PageSetup&)> prepareOn = {}, QWidget* parent = nullptr);
    ~ReportPreview() override;

    enum class Fit { WholePage, PageWidth, None };
    const PreparedReport& report() const { return m_report; }
    int currentPage() const { return m_page; }
    void showPage(int index);
    void setZoom(double zoom);
    void fit(Fit fit);
    double zoom() const;

    void printReport();
    void exportPdf();
    void pageSetup();
    // Finds the next text holding the find field's text, from after the last one found.
    void findNext();

    PageView* View = nullptr;
    QScrollArea* ScrollPreview = nullptr;
    QToolButton* ButtonPrint = nullptr;
    QToolButton* ButtonPdf = nullptr;
    QToolButton* ButtonPageSetup = nullptr;
    QToolButton* ButtonWholePage = nullptr;
    QToolButton* ButtonPageWidth = nullptr;
    QToolButton* ButtonActualSize = nullptr;
    QToolButton* ButtonZoomOut = nullptr;
    QToolButton* ButtonZoomIn = nullptr;
    QLabel* LabelZoom = nullptr;  // the zoom shown, "87%"
    QToolButton* ButtonFirst = nullptr;
    QToolButton* ButtonPrior = nullptr;
    QToolButton* ButtonNext = nullptr;
    QToolButton* ButtonLast = nullptr;
    QSpinBox* SpinPage = nullptr;
    QLabel* LabelPageCount = nullptr;
    QLineEdit* EditFind = nullptr;
    QToolButton* ButtonFind = nullptr;
    QToolButton* ButtonClose = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Shows the page at `zoom` and says so beside the zoom buttons.
    void applyZoom(double zoom);
    void applyFit();
    void pagesChanged();

    PreparedReport m_report;
    QString m_title;
    std::function<PreparedReport(const PageSetup&)> m_prepareOn;
    int m_page = 0;
    // The pages open at their real size; "ページ全体" and "ページ幅" fit them to the window.
    Fit m_fit = Fit::None;
    // Where the last find stopped: page and text.
    int m_foundPage = -1;
    int m_foundText = -1;
};

}  // namespace report
