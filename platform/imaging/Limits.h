#pragma once

#include <QSize>

namespace imaging {

// What the program agrees to read: enough for any camera, and refused from
// the header before a large allocation is made for it.
constexpr qint64 kMaxFileBytes = 100LL * 1024 * 1024;
constexpr qint64 kMaxPixels = 150'000'000;

// Throws ImagingError for a size that is not a picture's or is beyond kMaxPixels.
void checkPixels(QSize size);

}  // namespace imaging
