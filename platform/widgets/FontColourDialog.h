#pragma once

#include "platform/widgets/Dialogs.h"

#include <QDialog>

class QFontDialog;
class QPushButton;

namespace widgets {

// Qt's font dialog with the colour of the text beside it: face, style, size,
// effects and colour in one window, OK and キャンセル below.
class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColourDialog(const FontChoice& initial, QWidget* parent = nullptr);

    FontChoice choice() const;

private:
    void chooseColour();
    void showColour();

    QFontDialog* m_fonts = nullptr;
    QPushButton* m_colourButton = nullptr;
    QColor m_colour;
};

}  // namespace widgets
