/*
 * Builds the fixed-size splash window: a teal outer widget frames a sunken yellow panel with a
 * 2-pixel border on each side. addLabel then places four shadowed labels on that panel, each at a
 * set position and in a set face and size, before the window is centred on the screen.
 */
#include "app/FormSplash.h"

#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/ShadowLabel.h"

#include <QFontMetrics>
#include <QFrame>

#include <algorithm>

namespace app {

TFormSplash::TFormSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    // The teal border shows on every side of the panel, so the window is 325 + 4 by 158 + 4, that
    // is 329 by 162.
    constexpr int kBorder = 2;
    setFixedSize(325 + 2 * kBorder, 158 + 2 * kBorder);
    QPalette teal = palette();
    teal.setColor(QPalette::Window, QColor(0, 128, 128));
    setPalette(teal);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(kBorder, kBorder, 325, 158);
    // The sunken frame, 4 pixels wide, is drawn inside the panel's own 325 by 158 rectangle.
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(4);
    QPalette yellow = Panel1->palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 102));
    yellow.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(yellow);
    // A child widget paints its palette's window colour only when auto-fill is on, so without this
    // line the yellow would not show.
    Panel1->setAutoFillBackground(true);

    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    // The last argument is the shadow offset: the three titles get 3, 3 and 0, and the status line
    // gets none.
    JvLabel2 = addLabel(QStringLiteral("JvLabel2"), QStringLiteral("だぶれなFB"), {32, 21, 261, 40}, mincho, 37, true, 3);
    JvLabel4 = addLabel(QStringLiteral("JvLabel4"), QStringLiteral("日記＋金銭"), {96, 67, 130, 27}, mincho, 24, true, 3);
    JvLabel3 = addLabel(QStringLiteral("JvLabel3"), QStringLiteral("Unicode版"), {112, 100, 104, 21}, mincho, 21, true, 0);
    JvLabel1 = addLabel(QStringLiteral("JvLabel1"), QStringLiteral("データを開いています…"), {80, 126, 154, 17},
                        QStringLiteral("Meiryo UI"), 13, false, 0);

    widgets::centreOnScreen(*this);
}

// Labels are made children of Panel1, so Panel1 must exist before the first call, and each
// geometry is relative to the panel.
widgets::ShadowLabel* TFormSplash::addLabel(const QString& name, const QString& text, const QRect& geometry,
                                            const QString& face, int pixelHeight, bool bold, int shadow)
{
    auto* label = new widgets::ShadowLabel(text, Panel1);
    label->setObjectName(name);
    QFont font(face);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    label->setFont(font);
    // The face standing in for the stored one may run wider: never cut the text.
    const int width = std::max(geometry.width(), QFontMetrics(font).horizontalAdvance(text) + shadow + 2);
    // Worked example: a box 130 wide whose text measures 140 with shadow 3 gets width max(130,
    // 145) = 145, while x, y and height stay as given.
    label->setGeometry(geometry.x(), geometry.y(), width, geometry.height());
    label->setShadowColor(QColor(192, 192, 192));
    label->setShadowSize(shadow);
    return label;
}

}  // namespace app
