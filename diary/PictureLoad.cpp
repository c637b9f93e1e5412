#include "diary/PictureLoad.h"

#include "diary/FormGazouSize.h"
#include "platform/db/Field.h"
#include "platform/db/Table.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"

#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>

#include <algorithm>

namespace diary {

QString PictureLoad::filter()
{
    // The platform's dialog wants the patterns of an entry apart by spaces.
    const QStringList entries = {
        QStringLiteral("すべて (*.png *.gif *.png *.jpg *.jpeg *.bmp *.tif *.tiff *.ico *.emf *.wmf)"),
        QStringLiteral("PNG graphics from DevExpress (*.png)"),
        QStringLiteral("GIF 画像 (*.gif)"),
        QStringLiteral("Portable Network Graphics (*.png)"),
        QStringLiteral("JPEG イメージファイル (*.jpg)"),
        QStringLiteral("JPEG イメージファイル (*.jpeg)"),
        QStringLiteral("ビットマップ (*.bmp)"),
        QStringLiteral("TIFF 画像 (*.tif)"),
        QStringLiteral("TIFF 画像 (*.tiff)"),
        QStringLiteral("アイコン (*.ico)"),
        QStringLiteral("エンハンスメタファイル (*.emf)"),
        QStringLiteral("メタファイル (*.wmf)"),
    };
    return entries.join(QStringLiteral(";;"));
}

void PictureLoad::load(db::Table& diary, db::Field& picture, const QString& path, TFormGazouSize& sizeForm)
{
    const bool typedBefore = diary.isEditing();
    if (!typedBefore) diary.edit();
    const QByteArray bytes = imaging::Picture::readFile(path);
    const QByteArray format = imaging::Picture::formatForFile(path);
    // Upright, as every viewer shows a photo: its width is what is compared and scaled.
    const QSize size = imaging::Picture::uprightSize(bytes, format);
    // The whole file decoded before anything changes, so a damaged or cut-off
    // picture is refused here; a big JPEG at a reduced scale still at least as
    // wide as the width the window will offer, which is what the scaling needs.
    const int offered = std::max(1, std::min(TFormGazouSize::savedDestWidth(), size.width()));
    const QImage decoded = imaging::Picture::decode(bytes, format, QSize(offered, 1));
    sizeForm.LabelOriginalWidth->setText(QString::number(size.width()) + QStringLiteral(" ピクセル"));
    sizeForm.LabelOriginalHeight->setText(QString::number(size.height()) + QStringLiteral(" ピクセル"));
    if (sizeForm.exec() != QDialog::Accepted) {
        // Cancel drops the picture only: what was typed into the day before
        // 読込 stays, to be stored as ever.
        if (!typedBefore && diary.isEditing()) diary.cancel();
        return;
    }
    if (sizeForm.RadioButtonResize->isChecked()) {
        const int width = sizeForm.GazouDestWidth = sizeForm.SpinEditDestWidth->value();
        if (size.width() > width) {
            // Decoded again only when the user asked for more than was decoded.
            const QImage image = decoded.width() >= width ? decoded : imaging::Picture::decode(bytes, format, QSize(width, 1));
            const QSize target(width, imaging::Picture::scaledHeight(size, width));
            picture.setAsBytes(imaging::JpegCodec::encode(imaging::Picture::scaled(image, target)));
            return;
        }
    }
    picture.setAsBytes(bytes);
}

bool PictureLoad::clear(db::Table& diary, db::Field& picture, const std::function<bool(const QString&)>& ask)
{
    if (!ask(QStringLiteral("保存されている画像を消去します。\r\nよろしいですか？"))) return false;
    if (!diary.isEditing()) diary.edit();
    picture.clear();
    return true;
}

}  // namespace diary
