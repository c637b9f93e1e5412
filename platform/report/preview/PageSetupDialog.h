/*
 * Declares the page setup dialog. It is built from a PageSetup, shows paper, orientation and
 * margins in the public widgets, and gives back the edited setup through pageSetup().
 */
#pragma once

#include "platform/report/ReportLayout.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

// Paper, orientation and margins for one print.
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageSetupDialog(const PageSetup& page, QWidget* parent = nullptr);

    PageSetup pageSetup() const;

    QComboBox* ComboPaper = nullptr;
    QRadioButton* RadioPortrait = nullptr;
    QRadioButton* RadioLandscape = nullptr;
    QDoubleSpinBox* SpinMarginLeft = nullptr;
    QDoubleSpinBox* SpinMarginTop = nullptr;
    QDoubleSpinBox* SpinMarginRight = nullptr;
    QDoubleSpinBox* SpinMarginBottom = nullptr;

private:
    // The setup passed in; pageSetup() copies it so that fields without a widget keep their
    // values.
    PageSetup m_page;
};

}  // namespace report
