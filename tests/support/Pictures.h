#pragma once

// Pictures made for tests: clear colours in known places, and a camera's
// orientation tag added to a JPEG.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

namespace testsupport {

// Red top left, green bottom left, blue top right, yellow bottom right.
inline QImage quadrants(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x < w / 2 ? (y < h / 2 ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                                           : (y < h / 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
    return image;
}

// Written by Qt's own writer for `format` ("PNG", "JPEG", "BMP" ...).
inline QByteArray written(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The JPEG with an EXIF block giving the camera's orientation (6: turn
// clockwise to view, 8: counter-clockwise, 3: upside down).
inline QByteArray withOrientation(const QByteArray& jpeg, quint16 orientation)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff += QByteArray("\x01\0", 2);                    // one entry
    tiff += QByteArray("\x12\x01\x03\0\x01\0\0\0", 8);  // Orientation, SHORT, 1
    tiff += char(orientation & 0xFF);
    tiff += QByteArray("\0\0\0", 3);
    tiff += QByteArray("\0\0\0\0", 4);  // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const quint16 length = qToBigEndian<quint16>(static_cast<quint16>(payload.size() + 2));
    return jpeg.left(2) + QByteArray("\xFF\xE1", 2) + QByteArray(reinterpret_cast<const char*>(&length), 2) + payload +
           jpeg.mid(2);
}

}  // namespace testsupport
