/*
 * Builds and runs the side panel that edits one report object: a common section for name,
 * position, size and frame, then a text section and a picture section, only one of which is
 * visible for the shown object's kind. showObject copies the object into m_object and loads every
 * widget from that copy. edited() starts from the same copy and writes back the common values and
 * those of the object's kind, so any field the panel does not show passes through unchanged. The
 * font widgets show either the object's own font or the page font, so setPageFont has to come
 * before showObject. The apply button hands edited() to the applied callback, if one is set.
 */
#include "platform/report/designer/PropertyPanel.h"

#include "platform/widgets/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Every position and size box shares these settings: 0 to 1000 with two decimals, a step of 1 and
// a millimetre suffix.
QDoubleSpinBox* length(QWidget* parent, const char* name)
{
    auto* spin = named(new QDoubleSpinBox(parent), name);
    spin->setRange(0, 1000);
    spin->setDecimals(2);
    spin->setSingleStep(1);
    spin->setSuffix(QStringLiteral(" mm"));
    return spin;
}

// Each frame style's caption paired with its pen style; the style, stored as an int in the combo's
// item data, is what edited() reads back.
const std::pair<Qt::PenStyle, const char16_t*> kStyles[] = {
    {Qt::SolidLine, u"実線"}, {Qt::DotLine, u"点線"}, {Qt::DashLine, u"破線"}, {Qt::DashDotLine, u"一点鎖線"}};

}  // namespace

PropertyPanel::PropertyPanel(const QStringList& fields, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    auto* layout = new QVBoxLayout(this);
    LabelKind = named(new QLabel(this), "LabelKind");
    layout->addWidget(LabelKind);
    auto* common = new QFormLayout;
    layout->addLayout(common);
    EditName = named(new QLineEdit(this), "EditName");
    common->addRow(QStringLiteral("名前："), EditName);
    SpinLeft = length(this, "SpinLeft");
    SpinTop = length(this, "SpinTop");
    SpinWidth = length(this, "SpinWidth");
    SpinHeight = length(this, "SpinHeight");
    common->addRow(QStringLiteral("左："), SpinLeft);
    common->addRow(QStringLiteral("上："), SpinTop);
    common->addRow(QStringLiteral("幅："), SpinWidth);
    common->addRow(QStringLiteral("高さ："), SpinHeight);
    auto* frameRow = new QHBoxLayout;
    CheckFrame = named(new QCheckBox(QStringLiteral("枠(&K)"), this), "CheckFrame");
    ComboFrameStyle = named(new QComboBox(this), "ComboFrameStyle");
    // The pen style goes in as item data, so showObject can find the item by style and edited()
    // can turn it back into a Qt::PenStyle.
    for (const auto& [style, name] : kStyles) ComboFrameStyle->addItem(QString::fromUtf16(name), static_cast<int>(style));
    frameRow->addWidget(CheckFrame);
    frameRow->addWidget(ComboFrameStyle);
    common->addRow(QStringLiteral("枠："), frameRow);

    // The text-only widgets live under m_textPart and the picture-only ones under m_picturePart,
    // so showObject can switch a whole section with one setVisible call.
    m_textPart = new QWidget(this);
    auto* text = new QFormLayout(m_textPart);
    text->setContentsMargins(0, 0, 0, 0);
    EditText = named(new QPlainTextEdit(m_textPart), "EditText");
    EditText->setMaximumHeight(90);
    text->addRow(QStringLiteral("文字："), EditText);
    ListFields = named(new QListWidget(m_textPart), "ListFields");
    // The same field names are offered here for insertion into the text, and filtered again below
    // for the picture combo.
    ListFields->addItems(fields);
    ListFields->setMaximumHeight(110);
    ButtonInsertField = named(new QPushButton(QStringLiteral("項目を挿入(&I)"), m_textPart), "ButtonInsertField");
    text->addRow(QStringLiteral("項目："), ListFields);
    text->addRow(QString(), ButtonInsertField);
    CheckOwnFont = named(new QCheckBox(QStringLiteral("独自のフォント(&F)"), m_textPart), "CheckOwnFont");
    text->addRow(QString(), CheckOwnFont);
    ButtonFont = named(new QPushButton(m_textPart), "ButtonFont");
    ButtonFont->setToolTip(QStringLiteral("フォントを選ぶ"));
    SpinFontSize = named(new QDoubleSpinBox(m_textPart), "SpinFontSize");
    SpinFontSize->setRange(1, 200);
    SpinFontSize->setDecimals(2);
    SpinFontSize->setSuffix(QStringLiteral(" pt"));
    text->addRow(QStringLiteral("フォント："), ButtonFont);
    text->addRow(QStringLiteral("大きさ："), SpinFontSize);
    auto* styleRow = new QHBoxLayout;
    CheckBold = named(new QCheckBox(QStringLiteral("太字"), m_textPart), "CheckBold");
    CheckItalic = named(new QCheckBox(QStringLiteral("斜体"), m_textPart), "CheckItalic");
    CheckUnderline = named(new QCheckBox(QStringLiteral("下線"), m_textPart), "CheckUnderline");
    styleRow->addWidget(CheckBold);
    styleRow->addWidget(CheckItalic);
    styleRow->addWidget(CheckUnderline);
    text->addRow(QString(), styleRow);
    ComboAlign = named(new QComboBox(m_textPart), "ComboAlign");
    ComboAlign->addItem(QStringLiteral("左揃え"), static_cast<int>(Qt::AlignLeft));
    ComboAlign->addItem(QStringLiteral("中央揃え"), static_cast<int>(Qt::AlignHCenter));
    ComboAlign->addItem(QStringLiteral("右揃え"), static_cast<int>(Qt::AlignRight));
    text->addRow(QStringLiteral("配置："), ComboAlign);
    EditFormat = named(new QLineEdit(m_textPart), "EditFormat");
    EditFormat->setPlaceholderText(QStringLiteral("#,###"));
    text->addRow(QStringLiteral("表示形式："), EditFormat);
    CheckAutoWidth = named(new QCheckBox(QStringLiteral("幅を文字に合わせる"), m_textPart), "CheckAutoWidth");
    CheckCentred = named(new QCheckBox(QStringLiteral("バンドの中央に置く"), m_textPart), "CheckCentred");
    CheckStretch = named(new QCheckBox(QStringLiteral("高さを文字に合わせる"), m_textPart), "CheckStretch");
    text->addRow(QString(), CheckAutoWidth);
    text->addRow(QString(), CheckCentred);
    text->addRow(QString(), CheckStretch);
    layout->addWidget(m_textPart);

    m_picturePart = new QWidget(this);
    auto* picture = new QFormLayout(m_picturePart);
    picture->setContentsMargins(0, 0, 0, 0);
    ComboPictureField = named(new QComboBox(m_picturePart), "ComboPictureField");
    ComboPictureField->setEditable(true);
    // Only a bracketed name with a dot is offered, without its brackets: "[S.F]" has size 5, and
    // mid(1, 3) gives "S.F". The combo stays editable, so other names can still be typed.
    for (const QString& f : fields) {
        if (f.startsWith(QLatin1Char('[')) && f.contains(QLatin1Char('.'))) ComboPictureField->addItem(f.mid(1, f.size() - 2));
    }
    picture->addRow(QStringLiteral("画像の項目："), ComboPictureField);
    CheckKeepAspect = named(new QCheckBox(QStringLiteral("縦横の比を保つ"), m_picturePart), "CheckKeepAspect");
    CheckCentrePicture = named(new QCheckBox(QStringLiteral("中央に置く"), m_picturePart), "CheckCentrePicture");
    picture->addRow(QString(), CheckKeepAspect);
    picture->addRow(QString(), CheckCentrePicture);
    layout->addWidget(m_picturePart);

    ButtonApply = named(new QPushButton(QStringLiteral("適用(&A)"), this), "ButtonApply");
    layout->addWidget(ButtonApply);
    layout->addStretch(1);

    // Inserts at the cursor of the text box; nothing happens when no item is current.
    connect(ButtonInsertField, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = ListFields->currentItem()) EditText->insertPlainText(item->text());
    });
    connect(ListFields, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { EditText->insertPlainText(item->text()); });
    connect(ButtonFont, &QPushButton::clicked, this, &PropertyPanel::chooseFont);
    connect(ButtonApply, &QPushButton::clicked, this, [this] {
        // The callback is optional; with none set, the button does nothing.
        if (applied) applied(edited());
    });
    // The panel starts empty and disabled until an object is shown; the page font is still the
    // default one at this point.
    showObject(nullptr);
}

void PropertyPanel::showObject(const ReportObject* object)
{
    // With no object the panel shows a default ReportObject, so no widget is left holding the
    // previous object's values.
    setEnabled(object != nullptr);
    m_object = object ? *object : ReportObject{};
    const ReportObject& o = m_object;
    const bool text = o.kind == ReportObject::Kind::Text;
    LabelKind->setText(!object ? QStringLiteral("（選ばれていません）") : text ? QStringLiteral("文字") : QStringLiteral("画像"));
    m_textPart->setVisible(text);
    m_picturePart->setVisible(!text);
    EditName->setText(o.name);
    SpinLeft->setValue(o.rect.left());
    SpinTop->setValue(o.rect.top());
    SpinWidth->setValue(o.rect.width());
    SpinHeight->setValue(o.rect.height());
    CheckFrame->setChecked(o.frame.any());
    // When the frame's style is not in the list, findData gives -1, and the max falls back to the
    // first style.
    ComboFrameStyle->setCurrentIndex(std::max(0, ComboFrameStyle->findData(static_cast<int>(o.frame.style))));
    EditText->setPlainText(o.text);
    CheckOwnFont->setChecked(o.ownFont);
    // A text without a font of its own prints in the page's: that is the one shown.
    showFont(object && o.ownFont ? o.font : m_pageFont);
    // Keeps only the horizontal part, right before centre before left: AlignHCenter | AlignTop
    // selects the centre item. The vertical flag is added back in edited().
    const int align = o.alignment & Qt::AlignRight ? Qt::AlignRight : o.alignment & Qt::AlignHCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    ComboAlign->setCurrentIndex(ComboAlign->findData(align));
    EditFormat->setText(o.displayFormat);
    CheckAutoWidth->setChecked(o.autoWidth);
    CheckCentred->setChecked(o.centred);
    CheckStretch->setChecked(o.stretch);
    ComboPictureField->setCurrentText(o.dataField);
    CheckKeepAspect->setChecked(o.keepAspect);
    CheckCentrePicture->setChecked(o.centrePicture);
}

void PropertyPanel::setPageFont(const FontStyle& font)
{
    m_pageFont = font;
}

void PropertyPanel::showFont(const FontStyle& font)
{
    // The family is kept apart from the button text because the button shows a placeholder caption
    // for an empty family; edited() and chooseFont read this member, not the caption.
    m_fontFamily = font.family;
    ButtonFont->setText(font.family.isEmpty() ? QStringLiteral("（標準）") : font.family);
    SpinFontSize->setValue(font.pointSize);
    CheckBold->setChecked(font.bold);
    CheckItalic->setChecked(font.italic);
    CheckUnderline->setChecked(font.underline);
}

void PropertyPanel::chooseFont()
{
    // Starts the dialog from what the widgets show now, which may be the page font rather than a
    // font the object owns.
    const FontStyle shown{m_fontFamily, SpinFontSize->value(), CheckBold->isChecked(), CheckItalic->isChecked(),
                          CheckUnderline->isChecked()};
    const std::optional<widgets::FontChoice> chosen = widgets::Dialogs::chooseFont({shown.toQFont(), QColor()}, this);
    // A cancelled dialog leaves every font widget and the own-font box as they were.
    if (!chosen) return;
    // The shown point size is passed along with the chosen QFont when the result is turned into a
    // FontStyle.
    showFont(FontStyle::from(chosen->font, shown.pointSize));
    // A font chosen is the text's own.
    CheckOwnFont->setChecked(true);
}

ReportObject PropertyPanel::edited() const
{
    // Starts from the copy made by showObject, so kind and every field the panel lacks are kept as
    // they were.
    ReportObject o = m_object;
    o.name = EditName->text();
    o.rect = QRectF(SpinLeft->value(), SpinTop->value(), SpinWidth->value(), SpinHeight->value());
    const auto style = static_cast<Qt::PenStyle>(ComboFrameStyle->currentData().toInt());
    if (CheckFrame->isChecked()) {
        // Ticking the box on an object without sides gives it all sides in the chosen style; an
        // existing set of sides is kept and only its style changes.
        if (!o.frame.any()) o.frame = Frame::all(style);
        o.frame.style = style;
    } else {
        // Unticking clears every side.
        o.frame = Frame{};
    }
    if (o.kind == ReportObject::Kind::Text) {
        o.text = EditText->toPlainText();
        o.ownFont = CheckOwnFont->isChecked();
        // With the box unticked the earlier font is left in place, so ticking it again later
        // brings that font back.
        if (o.ownFont)
            o.font = FontStyle{m_fontFamily, SpinFontSize->value(), CheckBold->isChecked(), CheckItalic->isChecked(),
                               CheckUnderline->isChecked()};
        // The combo holds only the horizontal flag; AlignTop is always added, so a centre choice
        // becomes AlignHCenter | AlignTop.
        o.alignment = static_cast<Qt::Alignment>(ComboAlign->currentData().toInt()) | Qt::AlignTop;
        o.displayFormat = EditFormat->text();
        o.autoWidth = CheckAutoWidth->isChecked();
        o.centred = CheckCentred->isChecked();
        o.stretch = CheckStretch->isChecked();
    } else {
        // Takes the combo's text, so a typed name that is not in the list is stored as it stands.
        o.dataField = ComboPictureField->currentText();
        o.keepAspect = CheckKeepAspect->isChecked();
        o.centrePicture = CheckCentrePicture->isChecked();
    }
    return o;
}

}  // namespace report
