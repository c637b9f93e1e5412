#pragma once

#include "platform/report/PreparedReport.h"

#include <QWidget>

namespace report {

// One prepared page drawn at a zoom, on a grey desk with the sheet's shadow.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setPage(const PreparedPage* page, QSizeF sheet);
    // 1.0 shows the sheet at its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // A found text, outlined until another page or match is shown.
    void setMark(const QRectF& mm);
    const QRectF& mark() const { return m_mark; }
    double dotsPerMm() const;
    QSize sizeHint() const override;

    static constexpr int kDesk = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PreparedPage* m_page = nullptr;
    QSizeF m_sheet;
    double m_zoom = 1;
    QRectF m_mark;
};

}  // namespace report
