#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DBGridModel& m_model;
    DBGridView& m_view;
    // Counted once per change, not on every paint: a sum walks every row.
    mutable std::optional<QStringList> m_texts;
};

}  // namespace widgets
