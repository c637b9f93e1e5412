#pragma once

#include <QColor>
#include <QLabel>

namespace widgets {

// A transparent label that can draw its text a second time, offset to the
// right and below in a shadow colour, underneath the text itself.
class ShadowLabel : public QLabel {
    Q_OBJECT
public:
    explicit ShadowLabel(const QString& text, QWidget* parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    // Offset of the shadow in pixels; 0 draws none.
    int shadowSize() const { return m_shadowSize; }
    void setShadowSize(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_shadowColor = Qt::gray;
    int m_shadowSize = 0;
};

}  // namespace widgets
