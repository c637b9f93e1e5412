/*
 * Builds a dialog whose paper list, orientation buttons and four margin boxes start from a given
 * PageSetup, and reads them back as a new PageSetup. The constructor fills the widgets from `page`
 * and keeps a copy of it. pageSetup() starts from that copy, so any field the dialog does not show
 * passes through unchanged, and then overwrites paper, orientation and margins from the widgets.
 * OK accepts and Cancel rejects; the caller reads pageSetup() after exec().
 */
#include "platform/report/preview/PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace report {

namespace {

// The range is set before the value because QDoubleSpinBox clamps a value to its current range;
// the default top of 99.99 would otherwise cut a 100 mm margin. A stored margin above 100 mm shows
// as 100.
QDoubleSpinBox* margin(QWidget* parent, const QString& name, double value)
{
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(0, 100);
    spin->setDecimals(1);
    spin->setSuffix(QStringLiteral(" mm"));
    spin->setValue(value);
    return spin;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const PageSetup& page, QWidget* parent) : QDialog(parent), m_page(page)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("ページ設定"));
    auto* form = new QFormLayout(this);
    ComboPaper = new QComboBox(this);
    ComboPaper->setObjectName(QStringLiteral("ComboPaper"));
    // Each item carries its QPageSize id as int data, which is how pageSetup() turns the selection
    // back into a paper size.
    for (const QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B4, QPageSize::B5,
                                           QPageSize::Letter, QPageSize::Legal}) {
        ComboPaper->addItem(QPageSize::name(id), static_cast<int>(id));
    }
    // A paper that is not in the list, such as A6, is appended as the last item and selected.
    // Accepting the dialog then keeps that paper instead of falling back to the first entry.
    const int at = ComboPaper->findData(static_cast<int>(page.paper));
    if (at < 0) ComboPaper->addItem(QPageSize::name(page.paper), static_cast<int>(page.paper));
    ComboPaper->setCurrentIndex(at < 0 ? ComboPaper->count() - 1 : at);
    form->addRow(QStringLiteral("用紙(&P)："), ComboPaper);
    auto* orientation = new QHBoxLayout;
    RadioPortrait = new QRadioButton(QStringLiteral("縦(&O)"), this);
    RadioPortrait->setObjectName(QStringLiteral("RadioPortrait"));
    RadioLandscape = new QRadioButton(QStringLiteral("横(&L)"), this);
    RadioLandscape->setObjectName(QStringLiteral("RadioLandscape"));
    (page.orientation == QPageLayout::Landscape ? RadioLandscape : RadioPortrait)->setChecked(true);
    orientation->addWidget(RadioPortrait);
    orientation->addWidget(RadioLandscape);
    form->addRow(QStringLiteral("向き："), orientation);
    // The four boxes take page.margins in QMarginsF order: left, top, right, bottom.
    SpinMarginLeft = margin(this, QStringLiteral("SpinMarginLeft"), page.margins.left());
    SpinMarginTop = margin(this, QStringLiteral("SpinMarginTop"), page.margins.top());
    SpinMarginRight = margin(this, QStringLiteral("SpinMarginRight"), page.margins.right());
    SpinMarginBottom = margin(this, QStringLiteral("SpinMarginBottom"), page.margins.bottom());
    form->addRow(QStringLiteral("左余白："), SpinMarginLeft);
    form->addRow(QStringLiteral("上余白："), SpinMarginTop);
    form->addRow(QStringLiteral("右余白："), SpinMarginRight);
    form->addRow(QStringLiteral("下余白："), SpinMarginBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ButtonsPageSetup"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

PageSetup PageSetupDialog::pageSetup() const
{
    PageSetup page = m_page;
    page.paper = static_cast<QPageSize::PageSizeId>(ComboPaper->currentData().toInt());
    page.orientation = RadioLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    // This is the same left, top, right, bottom order the constructor read, so unchanged boxes
    // give back the margins passed in.
    page.margins = QMarginsF(SpinMarginLeft->value(), SpinMarginTop->value(), SpinMarginRight->value(),
                             SpinMarginBottom->value());
    return page;
}

}  // namespace report
