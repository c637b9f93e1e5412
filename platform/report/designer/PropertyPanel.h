#pragma once

#include "platform/report/ReportLayout.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace report {

// The chosen object's properties; "適用" hands the edited object back.
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    // `fields`: what a text may name, such as [frxDBDatasetDiary."Date"], offered for insertion.
    explicit PropertyPanel(const QStringList& fields, QWidget* parent = nullptr);

    // Shows an object; none shows an empty, disabled panel.
    void showObject(const ReportObject* object);
    // The page's font: what a text without a font of its own prints in, and shows.
    void setPageFont(const FontStyle& font);
    // The font dialog, from the font shown; a font chosen is the text's own.
    void chooseFont();
    ReportObject edited() const;

    std::function<void(const ReportObject&)> applied;

    QLabel* LabelKind = nullptr;
    QLineEdit* EditName = nullptr;
    QDoubleSpinBox* SpinLeft = nullptr;
    QDoubleSpinBox* SpinTop = nullptr;
    QDoubleSpinBox* SpinWidth = nullptr;
    QDoubleSpinBox* SpinHeight = nullptr;
    QPlainTextEdit* EditText = nullptr;
    QListWidget* ListFields = nullptr;
    QPushButton* ButtonInsertField = nullptr;
    QCheckBox* CheckOwnFont = nullptr;
    QPushButton* ButtonFont = nullptr;  // the face, chosen in the font dialog
    QDoubleSpinBox* SpinFontSize = nullptr;
    QCheckBox* CheckBold = nullptr;
    QCheckBox* CheckItalic = nullptr;
    QCheckBox* CheckUnderline = nullptr;
    QComboBox* ComboAlign = nullptr;
    QCheckBox* CheckFrame = nullptr;
    QComboBox* ComboFrameStyle = nullptr;
    QLineEdit* EditFormat = nullptr;
    QCheckBox* CheckAutoWidth = nullptr;
    QCheckBox* CheckCentred = nullptr;
    QCheckBox* CheckStretch = nullptr;
    QComboBox* ComboPictureField = nullptr;
    QCheckBox* CheckKeepAspect = nullptr;
    QCheckBox* CheckCentrePicture = nullptr;
    QPushButton* ButtonApply = nullptr;

private:
    void showFont(const FontStyle& font);

    ReportObject m_object;
    FontStyle m_pageFont;
    QString m_fontFamily;
    QWidget* m_textPart = nullptr;
    QWidget* m_picturePart = nullptr;
};

}  // namespace report
