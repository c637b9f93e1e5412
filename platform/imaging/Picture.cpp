/*
 * Reads picture files and bytes into QImages and answers their sizes, within kMaxFileBytes and
 * kMaxPixels. decode checks the byte count, then the pixel count from the header, before decoding.
 * The format comes from the caller or from the content, and formatForFile derives it from a file
 * suffix. JPEG goes through JpegCodec, which can decode at a reduced scale, and every other format
 * goes through QImageReader. Both paths read the stored orientation separately, decode without
 * applying it, then stand the picture up with upright(). uprightSize and needsTurning read the
 * same orientation without decoding.
 */
#include "platform/imaging/Picture.h"

#include "platform/imaging/ImagingError.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Limits.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

namespace imaging {

namespace {

QString megabytes(qint64 bytes)
{
    // Whole megabytes of 1024 x 1024 bytes, rounded, so 100 MiB gives "100".
    return QString::number(bytes / (1024.0 * 1024.0), 'f', 0);
}

QString unreadable(const QByteArray& kind)
{
    // An empty kind, which QImageReader's format sniffing gives for content it does not recognise,
    // gets the general message.
    if (kind.isEmpty())
        return QStringLiteral("画像として読めません。ファイルが壊れているか、読めない種類の画像です。");
    return QStringLiteral("%1 の画像として読めません。ファイルが壊れている可能性があります。").arg(QString::fromLatin1(kind));
}

QImageIOHandler::Transformations orientation(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.transformation();
}

QImage upright(QImage image, QImageIOHandler::Transformations t)
{
    if (t == QImageIOHandler::TransformationNone) return image;
    // Rotate270 is Rotate90 with both Mirror and Flip set; those two mirrors together make a half
    // turn, so the whole is one counter-clockwise turn, done in one pass.
    if (t == QImageIOHandler::TransformationRotate270) return Picture::turned(image, false);
    image = image.mirrored(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90) image = Picture::turned(image, true);
    return image;
}

}  // namespace

QByteArray Picture::readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) throw ImagingError(QStringLiteral("ファイル %1 が見つかりません。").arg(path));
    if (info.size() == 0) throw ImagingError(QStringLiteral("ファイル %1 は空です。").arg(path));
    if (info.size() > kMaxFileBytes)
        throw ImagingError(QStringLiteral("ファイルが大きすぎます（%1 MB）。読み込めるのは %2 MB までです。")
                               .arg(megabytes(info.size()), megabytes(kMaxFileBytes)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw ImagingError(QStringLiteral("ファイル %1 を開けません。").arg(path));
    // One byte past the limit is read, so a file that has grown since the size check is still
    // caught below.
    QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw ImagingError(QStringLiteral("ファイル %1 を読めません（%2）。").arg(path, file.errorString()));
    if (bytes.size() > kMaxFileBytes)
        throw ImagingError(QStringLiteral("ファイルが大きすぎます。読み込めるのは %1 MB までです。").arg(megabytes(kMaxFileBytes)));
    return bytes;
}

QByteArray Picture::formatForFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) return "JPEG";
    if (suffix == QLatin1String("png")) return "PNG";
    if (suffix == QLatin1String("gif")) return "GIF";
    if (suffix == QLatin1String("bmp")) return "BMP";
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff")) return "TIFF";
    if (suffix == QLatin1String("ico")) return "ICO";
    if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
        throw ImagingError(QStringLiteral("メタファイル（EMF、WMF）はこのプログラムでは読み込めません。"));
    throw ImagingError(QStringLiteral("この種類のファイル（.%1）は画像として読み込めません。").arg(suffix));
}

QByteArray Picture::formatOf(const QByteArray& bytes)
{
    // JPEG is recognised by its leading bytes, and anything else by QImageReader's sniffing of the
    // content, upper-cased to match the names above.
    if (JpegCodec::isJpeg(bytes)) return "JPEG";
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer).toUpper();
}

QImage Picture::decode(const QByteArray& bytes, const QByteArray& format, QSize atLeast)
{
    if (bytes.isEmpty()) throw ImagingError(QStringLiteral("画像のデータが空です。"));
    if (bytes.size() > kMaxFileBytes)
        throw ImagingError(QStringLiteral("画像のデータが大きすぎます。読み込めるのは %1 MB までです。").arg(megabytes(kMaxFileBytes)));
    const QByteArray kind = format.isEmpty() ? formatOf(bytes) : format.toUpper();
    if (kind == "JPEG") {
        if (!JpegCodec::isJpeg(bytes)) throw ImagingError(QStringLiteral("JPEG ファイルではありません。"));
        checkPixels(JpegCodec::size(bytes));
        const QImageIOHandler::Transformations t = orientation(bytes);
        // The box is upright; a picture stored on its side covers it turned.
        if (t & QImageIOHandler::TransformationRotate90) atLeast.transpose();
        return upright(JpegCodec::decode(bytes, atLeast), t);
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, kind);
    // Orientation is applied by upright() below; letting the reader apply it too would turn the
    // picture twice.
    reader.setAutoTransform(false);
    if (!reader.canRead())
        throw ImagingError(unreadable(kind));
    checkPixels(reader.size());
    const QImageIOHandler::Transformations t = orientation(bytes);
    // Our own limit is checked above; Qt's smaller default would refuse less.
    reader.setAllocationLimit(static_cast<int>(kMaxPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        throw ImagingError(QStringLiteral("画像を読めません（%1）。ファイルが壊れている可能性があります。").arg(reader.errorString()));
    return upright(std::move(image), t);
}

QSize Picture::uprightSize(const QByteArray& bytes, const QByteArray& format)
{
    if (bytes.isEmpty()) throw ImagingError(QStringLiteral("画像のデータが空です。"));
    const QByteArray kind = format.isEmpty() ? formatOf(bytes) : format.toUpper();
    QSize size;
    if (kind == "JPEG") {
        if (!JpegCodec::isJpeg(bytes)) throw ImagingError(QStringLiteral("JPEG ファイルではありません。"));
        size = JpegCodec::size(bytes);
    } else {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, kind);
        if (!reader.canRead())
            throw ImagingError(unreadable(kind));
        size = reader.size();
    }
    checkPixels(size);
    // A picture stored on its side reports its stored size; transposing gives the size it is shown
    // at.
    if (orientation(bytes) & QImageIOHandler::TransformationRotate90) size.transpose();
    return size;
}

bool Picture::needsTurning(const QByteArray& bytes)
{
    return orientation(bytes) != QImageIOHandler::TransformationNone;
}

// Example: 4000 x 3000 scaled to width 800 gives 3000 * 800 / 4000 = 600; the division truncates.
int Picture::scaledHeight(QSize size, int width)
{
    // In 64 bits: a very tall picture must not wrap round.
    return static_cast<int>(qint64(size.height()) * width / size.width());
}

QImage Picture::scaledToWidth(const QImage& image, int width)
{
    // A picture is never enlarged, and a width of zero or less leaves it as it is.
    if (width <= 0 || image.width() <= width) return image;
    return scaled(image, QSize(width, scaledHeight(image.size(), width)));
}

QImage Picture::scaled(const QImage& image, QSize size)
{
    // The height is held to at least 1: a 10000 x 5 picture scaled to width 100 has a computed
    // height of 0.
    return image.scaled(size.width(), std::max(size.height(), 1), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage Picture::turned(const QImage& image, bool clockwise)
{
    // A counter-clockwise quarter turn is done as 270 degrees clockwise, and FastTransformation
    // moves pixels without smoothing.
    return image.transformed(QTransform().rotate(clockwise ? 90 : 270), Qt::FastTransformation);
}

}  // namespace imaging
