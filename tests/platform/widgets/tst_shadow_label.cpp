#include "platform/widgets/ShadowLabel.h"

#include <QImage>
#include <QTest>

using widgets::ShadowLabel;

namespace {

// Renders a black block character on white, with the given shadow.
QImage render(int shadow)
{
    ShadowLabel label(QStringLiteral("■"));
    QFont font;
    font.setPixelSize(30);
    label.setFont(font);
    label.setGeometry(0, 0, 60, 50);
    label.setShadowColor(QColor(192, 192, 192));
    label.setShadowSize(shadow);
    QImage image(60, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

int count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
}

}  // namespace

class TestShadowLabel : public QObject {
    Q_OBJECT

private slots:
    void shadowFallsRightAndBelow()
    {
        const QImage plain = render(0);
        const QImage shadowed = render(3);
        const QRgb silver = qRgb(192, 192, 192);
        QCOMPARE(count(plain, silver), 0);
        QVERIFY(count(shadowed, silver) > 0);
        // The text itself stays where it was; the shadow only adds silver.
        QCOMPARE(count(shadowed, qRgb(0, 0, 0)), count(plain, qRgb(0, 0, 0)));
        // Every silver pixel lies right of or below the text's first black pixel.
        int firstBlackX = plain.width(), firstBlackY = plain.height();
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) == qRgb(0, 0, 0)) {
                    firstBlackX = std::min(firstBlackX, x);
                    firstBlackY = std::min(firstBlackY, y);
                }
        for (int y = 0; y < shadowed.height(); ++y)
            for (int x = 0; x < shadowed.width(); ++x)
                if (shadowed.pixel(x, y) == silver) QVERIFY(x >= firstBlackX + 3 || y >= firstBlackY + 3);
    }
};

QTEST_MAIN(TestShadowLabel)
#include "tst_shadow_label.moc"
