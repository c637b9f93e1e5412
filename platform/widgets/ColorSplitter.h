#pragma once

#include <QColor>
#include <QSplitter>

namespace widgets {

// A splitter whose bars are plain strips of one colour. Done by painting, not
// by a style sheet, which would stop the window's font reaching the panes.
class ColorSplitter : public QSplitter {
    Q_OBJECT
public:
    ColorSplitter(Qt::Orientation orientation, const QColor& color, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;

private:
    QColor m_color;
};

}  // namespace widgets
