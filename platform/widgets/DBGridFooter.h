#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace widgets {

class DBGridModel;
class DBGridView;

// The strip under a grid's rows with the sums of the columns that ask for one,
// each under its column and in the column's display format.
class DBGridFooter : public QWidget {
    Q_OBJECT
public:
    DBGridFooter(DBGridModel& model, DBGridView& view, QWidget* parent = nullptr);

    // The text shown under `column`; empty when it has no sum.
    QString sumText(int column) const;
    // The rows or their values changed: sums are counted again when next shown.
    void invalidate();
    QSize sizeHint() const override;

    // Where a sum is drawn: inside its column, never over a neighbour. A sum
    // wider than its column is drawn in a smaller font and, if it still does
    // not fit, cut short; its tooltip then shows it whole.
    struct Placement {
        QRect rect;
        QFont font;
        QString shown;
        bool whole = true;  // drawn in the footer's font, uncut
    };
    Placement placement(int column) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    DBGridModel& m_model;
    DBGridView& m_view;
    // Counted once per change, not on every paint: a sum walks every row.
    mutable std::optional<QStringList> m_texts;
};

}  // namespace widgets
