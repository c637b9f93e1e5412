#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;
class QSpinBox;

namespace diary {

// "画像の保存時のサイズ": how a loaded picture is stored. Made once at start-up
// and shown modally by each load; its choice is kept in the settings store
// (GazouSize under the program's key), read on every showing and written on
// every close, OK or Cancel.
class TFormGazouSize : public QDialog {
    Q_OBJECT
public:
    explicit TFormGazouSize(QWidget* parent = nullptr);

    // The save width in pixels, shared with the load.
    int GazouDestWidth = 1024;

    QRadioButton* RadioButtonResize = nullptr;
    QSpinBox* SpinEditDestWidth = nullptr;
    QRadioButton* RadioButtonOriginalSize = nullptr;
    QLabel* LabelOriginalWidth = nullptr;
    QLabel* LabelOriginalHeight = nullptr;

    void FormShow();
    void FormClose();

    // The save width the next showing will offer.
    static int savedDestWidth();

    // The settings key of this program: Software\Brixo\Quorvel\<program name>.
    static QString programKey();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

}  // namespace diary
