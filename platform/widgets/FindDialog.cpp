/*
 * Builds the modeless find dialog and exposes its text, direction and case option to whatever
 * handles find(); the dialog itself searches nothing.
 */
#include "platform/widgets/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace widgets {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("検索"));
    // Modeless, so the window being searched stays usable while the dialog is open.
    setModal(false);

    auto* label = new QLabel(QStringLiteral("検索する文字列(&N):"), this);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(m_text);
    m_matchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), this);
    m_matchCase->setObjectName(QStringLiteral("MatchCase"));
    auto* direction = new QGroupBox(QStringLiteral("検索する方向"), this);
    m_up = new QRadioButton(QStringLiteral("上へ(&U)"), direction);
    m_up->setObjectName(QStringLiteral("Up"));
    m_down = new QRadioButton(QStringLiteral("下へ(&D)"), direction);
    m_down->setObjectName(QStringLiteral("Down"));
    // Down is checked at the start; both buttons share the group box, so checking one unchecks the
    // other.
    m_down->setChecked(true);
    auto* directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_up);
    directionLayout->addWidget(m_down);

    m_find = new QPushButton(QStringLiteral("次を検索(&F)"), this);
    m_find->setObjectName(QStringLiteral("FindNext"));
    m_find->setDefault(true);
    // Find stays off until there is text to look for.
    m_find->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Cancel"));

    // Two rows: the label, text and find button above; the case option, direction and cancel
    // below.
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(m_find, 0, 2);
    grid->addWidget(m_matchCase, 1, 0, 1, 1);
    grid->addWidget(direction, 1, 1);
    grid->addWidget(cancel, 1, 2, Qt::AlignTop);

    // Clearing the text disables find again, so the button never raises find() for an empty text.
    connect(m_text, &QLineEdit::textChanged, this, [this](const QString& t) { m_find->setEnabled(!t.isEmpty()); });
    connect(m_find, &QPushButton::clicked, this, &FindDialog::find);
    // close() hides the dialog, which keeps its text and options for the next time it is shown.
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

QString FindDialog::findText() const
{
    return m_text->text();
}

void FindDialog::setFindText(const QString& text)
{
    m_text->setText(text);
}

bool FindDialog::down() const
{
    return m_down->isChecked();
}

// Only ever checks a button; the group's exclusivity does the unchecking.
void FindDialog::setDown(bool down)
{
    (down ? m_down : m_up)->setChecked(true);
}

bool FindDialog::matchCase() const
{
    return m_matchCase->isChecked();
}

}  // namespace widgets
