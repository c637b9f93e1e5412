#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace imaging {

// JPEG through libjpeg-turbo. Every function throws ImagingError on a stream
// it cannot handle.
class JpegCodec {
public:
    enum class Turn { Clockwise, CounterClockwise };

    static bool isJpeg(const QByteArray& bytes);
    // The pixel size from the header alone.
    static QSize size(const QByteArray& bytes);
    // Decoded in 24-bit colour; with `atLeast`, at the smallest DCT scale still
    // covering it in both directions (much faster for a big photo, and it averages).
    static QImage decode(const QByteArray& bytes, QSize atLeast = {});
    // Quality 90, 24-bit colour, baseline.
    static QByteArray encode(const QImage& image);
    // A quarter turn without decoding, or nothing when the picture's size is
    // not a whole number of its blocks (a lossless turn would have to cut an edge).
    static std::optional<QByteArray> turnLosslessly(const QByteArray& bytes, Turn turn);
    // A quarter turn that decodes to the stored brightness and colour planes,
    // turns them and encodes them at quality 90, with no conversion to RGB and
    // back; nothing when the colour blocks would not fit turned (4:1:1) or the
    // picture is grey (what the program writes is in colour).
    static std::optional<QByteArray> turnPlanes(const QByteArray& bytes, Turn turn);
};

}  // namespace imaging
