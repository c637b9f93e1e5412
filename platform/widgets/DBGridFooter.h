#pragma once

#include <QWidget>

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
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DBGridModel& m_model;
    DBGridView& m_view;
};

}  // namespace widgets
