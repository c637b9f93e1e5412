/*
 * Holds the size check every decode path runs. checkPixels refuses a side of zero or less, and a
 * pixel count over kMaxPixels, multiplying in 64 bits so that 50000 x 50000 cannot wrap.
 */
#include "platform/imaging/Limits.h"

#include "platform/imaging/ImagingError.h"

namespace imaging {

void checkPixels(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        throw ImagingError(QStringLiteral("画像の大きさが読み取れません。ファイルが壊れている可能性があります。"));
    if (qint64(size.width()) * size.height() > kMaxPixels)
        throw ImagingError(QStringLiteral("画像が大きすぎます（%1 × %2 ピクセル）。読み込めるのは 1 億 5 千万画素までです。")
                               .arg(size.width())
                               .arg(size.height()));
}

}  // namespace imaging
