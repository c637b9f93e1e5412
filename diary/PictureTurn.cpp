/*
 * Turns the stored picture by a quarter. A JPEG with no orientation to apply is tried without loss
 * first, then through its planes. Any other picture, or a JPEG that neither way could turn, is
 * decoded, turned and encoded again as JPEG.
 */
#include "diary/PictureTurn.h"

#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"

namespace diary {

QImage& PictureTurn::RotateBitmap(QImage& bitmap, int code)
{
    // Only CounterClockwise turns the other way; any other code, Clockwise included, turns
    // clockwise.
    bitmap = imaging::Picture::turned(bitmap, code != CounterClockwise);
    return bitmap;
}

void PictureTurn::turn(db::Table& diary, db::Field& picture, Code code)
{
    if (picture.isNull()) return;
    if (!diary.isEditing()) diary.edit();
    const QByteArray bytes = picture.asBytes();
    if (imaging::JpegCodec::isJpeg(bytes) && !imaging::Picture::needsTurning(bytes)) {
        const auto turn = code == Clockwise ? imaging::JpegCodec::Turn::Clockwise : imaging::JpegCodec::Turn::CounterClockwise;
        // Without loss when the blocks allow, else through the stored planes.
        auto turned = imaging::JpegCodec::turnLosslessly(bytes, turn);
        if (!turned) turned = imaging::JpegCodec::turnPlanes(bytes, turn);
        if (turned) {
            picture.setAsBytes(*turned);
            return;
        }
    }
    QImage bitmap = imaging::Picture::decode(bytes);
    picture.setAsBytes(imaging::JpegCodec::encode(RotateBitmap(bitmap, code)));
}

}  // namespace diary
