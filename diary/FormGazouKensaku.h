#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

namespace data {
class TDtmDabrena;
}

namespace diary {

// "画像検索": a small window on top of the main one that moves the diary to
// the nearest earlier or later day with a picture, one day a press. Made
// hidden at start-up and kept for the whole run.
class TFormGazouKensaku : public QDialog {
    Q_OBJECT
public:
    explicit TFormGazouKensaku(data::TDtmDabrena& dataModule, QWidget* parent = nullptr);

    QRadioButton* RadioMae = nullptr;
    QRadioButton* RadioUsiro = nullptr;
    QPushButton* BitBtnKensaku = nullptr;

    void BitBtnKensakuClick();

private:
    data::TDtmDabrena& m_dm;
};

}  // namespace diary
