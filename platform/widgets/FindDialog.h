#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace widgets {

// The modeless find dialog: the text, up or down, match case; "次を検索"
// raises find() and leaves the dialog open.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    bool down() const;
    void setDown(bool down);
    bool matchCase() const;

    QLineEdit* textEdit() const { return m_text; }
    QPushButton* findButton() const { return m_find; }

signals:
    void find();

private:
    QLineEdit* m_text = nullptr;
    QRadioButton* m_up = nullptr;
    QRadioButton* m_down = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_find = nullptr;
};

}  // namespace widgets
