#pragma once

#include <QImage>

namespace db {
class Field;
class Table;
}

namespace diary {

// A quarter turn of the day's stored picture, stored as JPEG and left pending
// on the day. A JPEG whose size is a whole number of its blocks, without an
// orientation to apply, is turned without decoding, so turning never costs it
// quality (four turns give the same bytes back); another JPEG without an
// orientation is turned in its stored brightness and colour planes and encoded
// again at quality 90; any other picture is decoded upright, turned and encoded.
class PictureTurn {
public:
    enum Code { Clockwise = 0, CounterClockwise = 2 };

    // Turns `bitmap` by a quarter: clockwise, pixel (x, y) goes to (H - 1 - y, x);
    // counter-clockwise to (y, W - 1 - x). Returns the same object.
    static QImage& RotateBitmap(QImage& bitmap, int code);

    // Throws imaging::ImagingError or db::DbError; the stored picture then stays.
    static void turn(db::Table& diary, db::Field& picture, Code code);
};

}  // namespace diary
