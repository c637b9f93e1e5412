/*
 * Wraps the TurboJPEG API for reading, writing and quarter-turning JPEG streams. Every entry point
 * makes its own library handle, held in a Handle that destroys it on every exit. Each one that
 * reads a stream runs its header through header() first, so checkPixels refuses an oversized
 * picture before any pixel buffer exists. Output buffers the library allocates are held by Buffer
 * until copied into a QByteArray. Failures throw ImagingError with the library's error text
 * appended, except that a failed lossless transform answers nothing.
 */
#include "platform/imaging/JpegCodec.h"

#include "platform/imaging/ImagingError.h"
#include "platform/imaging/Limits.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace imaging {

namespace {

// Handle and Buffer are unique_ptrs whose deleters hand the pointer back to tjDestroy and tjFree.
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
    // A null handle from an init function becomes an ImagingError here instead of reaching the
    // calls below.
    if (!h) throw ImagingError(QStringLiteral("JPEG を扱う準備ができませんでした。"));
    return Handle(h);
}

const unsigned char* data(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

[[noreturn]] void fail(void* handle, const QString& what)
{
    // tjGetErrorStr2 reports the last error of this handle, so it is read while building the
    // message, before unwinding destroys the handle.
    throw ImagingError(QStringLiteral("%1（%2）").arg(what, QString::fromLocal8Bit(tjGetErrorStr2(handle))));
}

struct Header {
    int width = 0;
    int height = 0;
    int subsampling = 0;
};

// The header, its size within the limits: every decode and turn starts here,
// before the codec allocates anything for the picture.
Header header(void* handle, const QByteArray& bytes)
{
    Header h;
    int colourspace = 0;
    if (tjDecompressHeader3(handle, data(bytes), static_cast<unsigned long>(bytes.size()), &h.width, &h.height,
                            &h.subsampling, &colourspace) != 0)
        fail(handle, QStringLiteral("JPEG ファイルとして読めません"));
    checkPixels({h.width, h.height});
    return h;
}

// Plane `src` (w x h, rows `srcStride` apart) turned a quarter into `dst`
// (h x w, rows `dstStride` apart), in tiles so both stay in the cache.
void turnPlane(const unsigned char* src, int w, int h, int srcStride, unsigned char* dst, int dstStride, bool clockwise)
{
    constexpr int kTile = 64;
    for (int ty = 0; ty < h; ty += kTile) {
        const int yEnd = std::min(h, ty + kTile);
        for (int tx = 0; tx < w; tx += kTile) {
            const int xEnd = std::min(w, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                const unsigned char* row = src + std::ptrdiff_t(y) * srcStride;
                for (int x = tx; x < xEnd; ++x) {
                    // Clockwise, (x, y) goes to (h - 1 - y, x); counter-clockwise to (y, w - 1 - x).
                    const std::ptrdiff_t at = clockwise ? std::ptrdiff_t(x) * dstStride + (h - 1 - y)
                                                        : std::ptrdiff_t(w - 1 - x) * dstStride + y;
                    dst[at] = row[x];
                }
            }
        }
    }
}

}  // namespace

bool JpegCodec::isJpeg(const QByteArray& bytes)
{
    // The stream must start with the start-of-image marker FF D8, followed by the FF of the next
    // marker.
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
            // Example: for 4000 x 3000 with a box of 800 x 600, the factor 1/4 gives 1000 x 750
            // and still covers the box, while 1/8 gives 500 x 375 and does not, so 1/4 is decoded.
            const int w = TJSCALED(h.width, factors[i]), hh = TJSCALED(h.height, factors[i]);
            // Factors above 1 would enlarge, so the picture is never decoded larger than it is
            // stored.
            if (factors[i].num > factors[i].denom) continue;
            if (w < atLeast.width() || hh < atLeast.height()) continue;
            if (w < width) {
                width = w;
                height = hh;
            }
        }
    }
    // Three bytes per pixel, as TJPF_RGB writes them; bytesPerLine is passed as the pitch because
    // QImage pads each row to four bytes.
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
    // Converting a null image gives a null image, which is refused here.
    if (rgb.isNull()) throw ImagingError(QStringLiteral("空の画像は JPEG にできません。"));
    Handle handle = make(tjInitCompress());
    unsigned char* out = nullptr;
    unsigned long size = 0;
    if (tjCompress2(handle.get(), rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()), rgb.height(),
                    TJPF_RGB, &out, &size, TJSAMP_420, 90, 0) != 0) {
        // The library may have allocated out even when it fails, so out is freed on the way out of
        // the throw.
        Buffer discard(out);
        fail(handle.get(), QStringLiteral("JPEG に書き出せませんでした"));
    }
    Buffer owned(out);
    // The bytes are copied into the QByteArray before owned frees the library's buffer at return.
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

std::optional<QByteArray> JpegCodec::turnLosslessly(const QByteArray& bytes, Turn turn)
{
    Handle handle = make(tjInitTransform());
    // Called only for its checks: an unreadable header or a picture beyond kMaxPixels throws
    // rather than answering nothing.
    header(handle.get(), bytes);
    tjtransform t{};
    t.op = turn == Turn::Clockwise ? TJXOP_ROT90 : TJXOP_ROT270;
    // TJXOPT_PERFECT makes the transform fail rather than drop partial edge blocks; that failure,
    // like any other failure of tjTransform here, yields nothing.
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

std::optional<QByteArray> JpegCodec::turnPlanes(const QByteArray& bytes, Turn turn)
{
    Handle decoder = make(tjInitDecompress());
    const Header h = header(decoder.get(), bytes);
    // A turn swaps the blocks' width and height: 4:2:2 becomes 4:4:0 and back;
    // 4:1:1 would need a 1 x 4 block that has no code here. A grey picture
    // has no colour planes, and what the program writes is in colour.
    int turned = h.subsampling;
    // 4:4:4 and 4:2:0 have square blocks and keep their subsampling.
    if (h.subsampling == TJSAMP_422) turned = TJSAMP_440;
    else if (h.subsampling == TJSAMP_440) turned = TJSAMP_422;
    else if (h.subsampling == TJSAMP_411 || h.subsampling == TJSAMP_GRAY) return std::nullopt;
    constexpr int planes = 3;
    std::vector<std::vector<unsigned char>> source(planes), target(planes);
    unsigned char* sourcePtr[3] = {};
    unsigned char* targetPtr[3] = {};
    int sourceStride[3] = {}, targetStride[3] = {};
    for (int i = 0; i < planes; ++i) {
        // Example: a 4:2:2 picture of 100 x 80 has a 100 x 80 Y plane and 50 x 80 colour planes.
        // Turned, it is a 4:4:0 picture of 80 x 100 with 80 x 50 colour planes, which are the 50 x
        // 80 planes on their side.
        const int pw = tjPlaneWidth(i, h.width, h.subsampling), ph = tjPlaneHeight(i, h.height, h.subsampling);
        // tjPlaneWidth and tjPlaneHeight answer -1 on error, so a zero or negative size stops here
        // before any buffer is sized from it.
        if (pw <= 0 || ph <= 0) fail(decoder.get(), QStringLiteral("JPEG の色の構成を読めません"));
        source[i].resize(std::size_t(pw) * ph);
        sourcePtr[i] = source[i].data();
        sourceStride[i] = pw;
        targetStride[i] = tjPlaneWidth(i, h.height, turned);
        target[i].resize(std::size_t(targetStride[i]) * tjPlaneHeight(i, h.width, turned));
        targetPtr[i] = target[i].data();
    }
    if (tjDecompressToYUVPlanes(decoder.get(), data(bytes), static_cast<unsigned long>(bytes.size()), sourcePtr, h.width,
                                sourceStride, h.height, TJFLAG_STOPONWARNING) != 0)
        fail(decoder.get(), QStringLiteral("JPEG ファイルが途中で切れているか、壊れています"));
    for (int i = 0; i < planes; ++i) {
        // Each plane is turned at its own size, which tjPlaneWidth may round up past the picture's
        // pixels.
        const int pw = sourceStride[i], ph = tjPlaneHeight(i, h.height, h.subsampling);
        turnPlane(sourcePtr[i], pw, ph, pw, targetPtr[i], targetStride[i], turn == Turn::Clockwise);
    }
    Handle encoder = make(tjInitCompress());
    const unsigned char* in[3] = {targetPtr[0], targetPtr[1], targetPtr[2]};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Width and height are passed swapped, with the source height as the new width.
    if (tjCompressFromYUVPlanes(encoder.get(), in, h.height, targetStride, h.width, turned, &out, &size, 90, 0) != 0) {
        Buffer discard(out);
        fail(encoder.get(), QStringLiteral("JPEG に書き出せませんでした"));
    }
    Buffer owned(out);
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

}  // namespace imaging
