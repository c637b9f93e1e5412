#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace imaging {

// The one way into a picture: from a file chosen by the user or from stored
// bytes. Sizes are checked from the header before anything large is
// allocated, and the orientation a camera or phone wrote is applied, so what
// comes out is upright. Everything throws ImagingError with a message for the user.
class Picture {
public:
    // The file's bytes, refused before reading when it is too big or empty.
    static QByteArray readFile(const QString& path);
    // The decoder for a file name's extension ("JPEG", "PNG" ...); metafiles and
    // unknown kinds are refused.
    static QByteArray formatForFile(const QString& path);
    // The format the bytes themselves show, "JPEG" or what Qt's readers see; empty if none.
    static QByteArray formatOf(const QByteArray& bytes);

    // The upright picture. `format` empty: told by the bytes. With `atLeast`, a
    // JPEG may come out smaller than stored, but still covering it.
    static QImage decode(const QByteArray& bytes, const QByteArray& format = {}, QSize atLeast = {});
    // The upright size from the header alone, the limits checked.
    static QSize uprightSize(const QByteArray& bytes, const QByteArray& format = {});
    // True when the bytes carry an orientation other than upright.
    static bool needsTurning(const QByteArray& bytes);

    // The height of a picture of `size` scaled to `width`: in proportion, truncated.
    static int scaledHeight(QSize size, int width);
    // Nearest-neighbour scaling to `width`, the height in proportion (truncated); never enlarges.
    static QImage scaledToWidth(const QImage& image, int width);
    // Nearest-neighbour scaling to exactly `size`.
    static QImage scaled(const QImage& image, QSize size);
    // A quarter turn of the pixels: clockwise (x, y) goes to (H - 1 - y, x).
    static QImage turned(const QImage& image, bool clockwise);
};

}  // namespace imaging
