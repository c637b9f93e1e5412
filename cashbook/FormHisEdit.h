#pragma once

#include <QDialog>
#include <QPoint>
#include <QStringList>

class QPushButton;
class QTableWidget;
class QToolButton;

namespace cashbook {

class TFormHisEdit;
// The editor while it is open, cleared when it goes.
extern TFormHisEdit* FormHisEdit;

// "摘要リスト編集": the description list of the day's cash grid, up to 50
// entries in rows 1 to 50 of a one-column grid under a caption row. "&OK"
// writes the non-empty rows to the list file and accepts; "ｷｬﾝｾﾙ", Esc and the
// close box change nothing.
class TFormHisEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 50;

    // Reads the list from `path`, the file "&OK" writes.
    explicit TFormHisEdit(const QString& path, QWidget* parent = nullptr);
    ~TFormHisEdit() override;

    // The non-empty rows, in order: what "&OK" wrote.
    QStringList entries() const;

    void FormCreate();
    void BitBtnCloseClick();
    void BitBtnCancelClick();
    void SBUpClick();
    void SBDownClick();
    void SBDeleteClick();
    // Moves the entry of row `from` to row `to`, the rows between following
    // it by one; rows outside 1..50 move nothing.
    void ComboGridTekiListDragDrop(int from, int to);

    QTableWidget* ComboGridTekiList = nullptr;
    QToolButton* SBUp = nullptr;
    QToolButton* SBDown = nullptr;
    QToolButton* SBDelete = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QPushButton* BitBtnClose = nullptr;
    // The grid row under the pointer at the last button press; below 1 when none.
    int DragRow = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text(int row) const;
    void setText(int row, const QString& text);
    void commitOpenCell();

    QString m_path;
    QPoint m_pressedAt;
    bool m_dragging = false;
};

}  // namespace cashbook
