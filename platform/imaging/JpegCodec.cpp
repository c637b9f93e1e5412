#include "platform/imaging/JpegCodec.h"

#include "platform/imaging/ImagingError.h"

#include <turbojpeg.h>

#include <memory>

namespace imaging {

namespace {

struct HandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};
using Buffer = std::unique_ptr<unsigned char, BufferFree>;

Handle make(tjhandle h)
{
    if (!h) throw ImagingError(QStringLiteral("JPEG を扱う準備ができませんでした。"));
    return Handle(h);
}

const unsigned char* data(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

[[noreturn]] void fail(void* handle, const QString& what)
{
    throw ImagingError(QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(tjGetErrorStr2(handle))));
}

struct Header {
    int width = 0;
    int height = 0;
    int subsampling = 0;
};

Header header(void* handle, const QByteArray& bytes)
{
    Header h;
    int colourspace = 0;
    if (tjDecompressHeader3(handle, data(bytes), static_cast<unsigned long>(bytes.size()), &h.width, &h.height,
                            &h.subsampling, &colourspace) != 0)
        fail(handle, QStringLiteral("JPEG ファイルとして読めません"));
    return h;
}

}  // namespace

bool JpegCodec::isJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

QSize JpegCodec::size(const QByteArray& bytes)
{
    Handle handle = make(tjInitDecompress());
    const Header h = header(handle.get(), bytes);
    return {h.width, h.height};
}

QImage JpegCodec::decode(const QByteArray& bytes, QSize atLeast)
{
    Handle handle = make(tjInitDecompress());
    const Header h = header(handle.get(), bytes);
    int width = h.width, height = h.height;
    if (atLeast.isValid() && !atLeast.isEmpty()) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        // The factors come largest first: the last that still covers the box wins.
        for (int i = 0; i < count; ++i) {
            const int w = TJSCALED(h.width, factors[i]), hh = TJSCALED(h.height, factors[i]);
            if (factors[i].num > factors[i].denom) continue;
            if (w < atLeast.width() || hh < atLeast.height()) continue;
            if (w < width) {
                width = w;
                height = hh;
            }
        }
    }
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull()) throw ImagingError(QStringLiteral("画像を展開するメモリが足りません。"));
    // A warning (a cut-off file, a damaged block) refuses the picture too:
    // half a photo is not what the user chose.
    if (tjDecompress2(handle.get(), data(bytes), static_cast<unsigned long>(bytes.size()), image.bits(), width,
                      static_cast<int>(image.bytesPerLine()), height, TJPF_RGB, TJFLAG_STOPONWARNING) != 0)
        fail(handle.get(), QStringLiteral("JPEG ファイルが途中で切れているか、壊れています"));
    return image;
}

QByteArray JpegCodec::encode(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull()) throw ImagingError(QStringLiteral("空の画像は JPEG にできません。"));
    Handle handle = make(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(),
                    TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0) {
        Buffer discard(out);
        fail(handle.get(), QStringLiteral("JPEG に書き出せませんでした"));
    }
    Buffer owned(out);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

std::optional<QByteArray> JpegCodec::turnLosslessly(const QByteArray& bytes, Turn turn)
{
    Handle handle = make(tjInitTransform());
    header(handle.get(), bytes);
    tjtransform t{};
    t.op = turn == Turn::Clockwise ? TJXOP_ROT90 : TJXOP_ROT270;
    t.options = TJXOPT_PERFECT;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjTransform(handle.get(), data(bytes), static_cast<unsigned long>(bytes.size()), 1, &out, &size, &t, 0) != 0) {
        Buffer discard(out);
        return std::nullopt;
    }
    Buffer owned(out);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

}  // namespace imaging
