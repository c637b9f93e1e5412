/*
 * Embeds a buttonless QFontDialog and adds an optional colour row, with its own OK and キャンセル
 * below. The colour row and its button are built only when the initial colour is valid. choice()
 * reads the font from the embedded dialog and returns the colour as last chosen.
 */
#include "platform/widgets/FontColourDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace widgets {

FontColourDialog::FontColourDialog(const FontChoice& initial, QWidget* parent)
    : QDialog(parent), m_colour(initial.colour)
{
    setObjectName(QStringLiteral("FontDlg"));
    setWindowTitle(QStringLiteral("フォント"));
    m_fonts = new QFontDialog(initial.font, this);
    m_fonts->setObjectName(QStringLiteral("FontDlgFonts"));
    // Inside this window, with the buttons of this window.
    m_fonts->setWindowFlags(Qt::Widget);
    // No buttons of its own, and never the native dialog, which would open as a separate window
    // instead of inside this one.
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fonts);
    // With an invalid colour no row is built and m_colourButton stays null; chooseColour() and
    // showColour() are reached only from inside this branch.
    if (m_colour.isValid()) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(QStringLiteral("色："), this);
        m_colourButton = new QPushButton(this);
        m_colourButton->setObjectName(QStringLiteral("FontDlgColour"));
        label->setBuddy(m_colourButton);
        row->addWidget(label);
        row->addWidget(m_colourButton);
        row->addStretch();
        layout->addLayout(row);
        connect(m_colourButton, &QPushButton::clicked, this, &FontColourDialog::chooseColour);
        showColour();
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

FontChoice FontColourDialog::choice() const
{
    // The colour stays invalid when none was offered.
    return {m_fonts->currentFont(), m_colour};
}

void FontColourDialog::chooseColour()
{
    const QColor chosen = QColorDialog::getColor(m_colour, this, QStringLiteral("色"));
    // Qt's colour dialog returns an invalid colour when cancelled, and the old colour then stays.
    if (!chosen.isValid()) return;
    m_colour = chosen;
    showColour();
}

void FontColourDialog::showColour()
{
    // A 32 by 14 swatch filled with the colour becomes the button's icon, shown at its own size.
    QPixmap swatch(32, 14);
    swatch.fill(m_colour);
    m_colourButton->setIcon(swatch);
    m_colourButton->setIconSize(swatch.size());
    m_colourButton->setText(QStringLiteral("変更(&C)..."));
}

}  // namespace widgets
