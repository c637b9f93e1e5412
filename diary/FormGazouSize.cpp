/*
 * Builds the dialog that sets the stored width of a loaded picture, and ties it to the settings
 * store under the program key plus GazouSize. Each showing reads destWidth and SiteiSize into
 * GazouDestWidth and the controls. Each close that goes through done writes them back, whatever
 * the result. savedDestWidth reads the width without a dialog and falls back to 1024 when the key
 * or value is absent.
 */
#include "diary/FormGazouSize.h"

#include "platform/settings/Registry.h"
#include "platform/widgets/AppInfo.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace diary {

namespace {

// Subkey under programKey that holds destWidth and SiteiSize.
const QString kSubKey = QStringLiteral("GazouSize");

// A value that is not a decimal number reads as the default.
int readInt(const settings::Registry& registry, const QString& name, int fallback)
{
    bool ok = false;
    const int v = registry.readString(name).trimmed().toInt(&ok);
    // A value that does not exist also gives the fallback; for example " 800 " trims to 800, while
    // "abc" gives the fallback.
    return registry.valueExists(name) && ok ? v : fallback;
}

QLabel* label(QWidget* parent, const QString& text, QRect geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

}  // namespace

TFormGazouSize::TFormGazouSize(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormGazouSize"));
    setWindowTitle(QStringLiteral("画像の保存時のサイズ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    QPalette p = palette();
    // The background takes the tooltip base colour; auto-fill is needed for the palette's window
    // colour to be painted.
    p.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    setPalette(p);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Meiryo UI"));
    f.setPixelSize(15);
    setFont(f);

    RadioButtonResize = new QRadioButton(QStringLiteral("画像読み込み時、指定サイズで保存する"), this);
    RadioButtonResize->setObjectName(QStringLiteral("RadioButtonResize"));
    RadioButtonResize->setGeometry(12, 8, 320, 24);
    RadioButtonResize->setChecked(true);
    label(this, QStringLiteral("幅："), {36, 38, 36, 24});
    SpinEditDestWidth = new QSpinBox(this);
    SpinEditDestWidth->setObjectName(QStringLiteral("SpinEditDestWidth"));
    SpinEditDestWidth->setGeometry(72, 36, 90, 26);
    SpinEditDestWidth->setAlignment(Qt::AlignRight);
    // The minimum of 1 keeps the width from ever being zero.
    SpinEditDestWidth->setRange(1, std::numeric_limits<int>::max());
    SpinEditDestWidth->setValue(1024);
    label(this, QStringLiteral("ピクセル"), {168, 38, 80, 24});
    RadioButtonOriginalSize = new QRadioButton(QStringLiteral("画像は読み込んだファイルの元の大きさで保存する"), this);
    RadioButtonOriginalSize->setObjectName(QStringLiteral("RadioButtonOriginalSize"));
    RadioButtonOriginalSize->setGeometry(12, 70, 330, 24);
    label(this, QStringLiteral("幅："), {36, 98, 36, 22});
    LabelOriginalWidth = label(this, QStringLiteral("0000 ピクセル"), {72, 98, 110, 22});
    LabelOriginalWidth->setObjectName(QStringLiteral("LabelOriginalWidth"));
    label(this, QStringLiteral("高さ："), {186, 98, 44, 22});
    LabelOriginalHeight = label(this, QStringLiteral("0000 ピクセル"), {230, 98, 110, 22});
    LabelOriginalHeight->setObjectName(QStringLiteral("LabelOriginalHeight"));

    // 345 pixels wide as designed, wider when the substituted font needs more
    // for the longer option.
    const int width = std::max(345, RadioButtonOriginalSize->x() + RadioButtonOriginalSize->sizeHint().width() + 12);
    // The option is resized to its own hint so its text is not clipped at the designed 330 pixels.
    RadioButtonOriginalSize->resize(RadioButtonOriginalSize->sizeHint().width(), 24);
    // Height is fixed at 189; width is the larger of 345 and the option's right edge plus a
    // 12-pixel margin.
    setFixedSize(width, 189);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("Buttons"));
    // The button box spans the dialog less a 12-pixel margin on each side.
    buttons->setGeometry(12, 140, width - 24, 36);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBtn"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TFormGazouSize::programKey()
{
    return QStringLiteral("Software\\Brixo\\Quorvel\\") + widgets::AppInfo::programName();
}

int TFormGazouSize::savedDestWidth()
{
    settings::Registry registry;
    // With the second argument false the key is only opened; when that fails the default of 1024
    // is returned.
    if (!registry.openKey(programKey() + u'\\' + kSubKey, false)) return 1024;
    return readInt(registry, QStringLiteral("destWidth"), 1024);
}

void TFormGazouSize::FormShow()
{
    settings::Registry registry;
    // Opened with the flag set, unlike savedDestWidth, so a first showing reads the defaults:
    // width 1024 and resize on.
    registry.openKey(programKey() + u'\\' + kSubKey, true);
    GazouDestWidth = readInt(registry, QStringLiteral("destWidth"), 1024);
    SpinEditDestWidth->setValue(GazouDestWidth);
    // A SiteiSize of 0 picks original size; any other number, or a missing value, picks resize.
    if (readInt(registry, QStringLiteral("SiteiSize"), 1) != 0) RadioButtonResize->setChecked(true);
    else RadioButtonOriginalSize->setChecked(true);
}

void TFormGazouSize::FormClose()
{
    // GazouDestWidth takes the spin box's value; the comparison only skips an equal assignment.
    if (SpinEditDestWidth->value() != GazouDestWidth) GazouDestWidth = SpinEditDestWidth->value();
    settings::Registry registry;
    registry.openKey(programKey() + u'\\' + kSubKey, true);
    registry.writeString(QStringLiteral("destWidth"), QString::number(GazouDestWidth));
    // SiteiSize is written as "1" or "0", which FormShow reads back through readInt.
    registry.writeString(QStringLiteral("SiteiSize"), RadioButtonResize->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFormGazouSize::showEvent(QShowEvent* event)
{
    FormShow();
    // Centred on the parent's top-level window at each showing, before the base show.
    if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TFormGazouSize::done(int result)
{
    // done runs for accept, reject and any direct call, so Cancel also saves the current choice.
    FormClose();
    QDialog::done(result);
}

}  // namespace diary
