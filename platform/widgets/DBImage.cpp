/*
 * Binds a framed widget to a binary field through a FieldDataLink and shows that field as a
 * picture. When the data changes, showField copies the bytes, decode turns them into an image no
 * larger than the contents box in device pixels, the menu actions are re-enabled and the widget
 * repaints. A resize decodes again only when the box has grown past the size last decoded for. The
 * menu actions write back through store, which puts the link into edit first. A decode failure
 * keeps the picture null and paints the message in its place.
 */
#include "platform/widgets/DBImage.h"

#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/files/SafeFile.h"
#include "platform/imaging/ImagingError.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/Picture.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace widgets {

DBImage::DBImage(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // A data change re-reads and decodes the field; a state change only re-enables the menu
    // actions and leaves the decoded picture as it is.
    m_link.onDataChange = [this] { showField(); };
    m_link.onStateChange = [this] { updateActions(); };

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ImageMenu"));
    // updateActions finds actions by these object names, so an action whose name changes is no
    // longer enabled or disabled.
    m_menu->addAction(QStringLiteral("切り取り(&T)"), this, &DBImage::cutToClipboard)->setObjectName(QStringLiteral("Cut"));
    m_menu->addAction(QStringLiteral("コピー(&C)"), this, &DBImage::copyToClipboard)->setObjectName(QStringLiteral("Copy"));
    m_menu->addAction(QStringLiteral("貼り付け(&P)"), this, &DBImage::pasteFromClipboard)->setObjectName(QStringLiteral("Paste"));
    m_menu->addAction(QStringLiteral("削除(&D)"), this, &DBImage::deletePicture)->setObjectName(QStringLiteral("Delete"));
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("名前を付けて保存(&S)..."), this, &DBImage::saveAs)->setObjectName(QStringLiteral("SaveAs"));
}

void DBImage::setDataSource(db::DataSource* source)
{
    m_link.setDataSource(source);
}

void DBImage::setDataField(const QString& name)
{
    m_link.setFieldName(name);
}

void DBImage::showField()
{
    const db::Field* f = m_link.field();
    // A missing or null field becomes empty bytes, so decode leaves both the picture and the error
    // empty.
    m_bytes = f && !f->isNull() ? f->asBytes() : QByteArray();
    decode();
    updateActions();
    update();
}

QSize DBImage::box() const
{
    // Measured in device pixels so the decode is sharp on high-density screens: a 200x150 box at
    // ratio 2 gives 400x300.
    return contentsRect().size() * devicePixelRatio();
}

void DBImage::decode()
{
    m_picture = QImage();
    m_error.clear();
    // Recorded before the empty check, so resizeEvent always compares against the box of the
    // latest decode.
    m_decodedFor = box();
    if (m_bytes.isEmpty()) return;
    try {
        // Decoded no larger than the control needs: a big photo shows at once.
        // A control not laid out yet gets the smallest, and more when it grows.
        m_picture = imaging::Picture::decode(m_bytes, {}, m_decodedFor.isEmpty() ? QSize(1, 1) : m_decodedFor);
    } catch (const imaging::ImagingError& e) {
        // The picture stays null, so paintEvent draws this message instead.
        m_error = e.message();
    }
}

void DBImage::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QSize now = box();
    // Only growth decodes again; shrinking keeps the larger decode and paintEvent scales it down.
    // Decoded for 400x300 and resized to 500x300, the picture is decoded anew. A null picture,
    // empty or failed, is never decoded again here.
    if (!m_picture.isNull() && (now.width() > m_decodedFor.width() || now.height() > m_decodedFor.height())) decode();
}

void DBImage::updateActions()
{
    const bool hasPicture = !m_picture.isNull();
    const bool canEdit = m_link.field() != nullptr;
    for (QAction* a : m_menu->actions()) {
        const QString name = a->objectName();
        // Cut and Delete need both a picture and a bound field; Copy and SaveAs only a picture;
        // Paste only a field.
        if (name == QLatin1String("Cut") || name == QLatin1String("Delete")) a->setEnabled(hasPicture && canEdit);
        else if (name == QLatin1String("Copy") || name == QLatin1String("SaveAs")) a->setEnabled(hasPicture);
        else if (name == QLatin1String("Paste")) a->setEnabled(canEdit);
    }
}

void DBImage::store(const QByteArray& bytes)
{
    try {
        // When the edit cannot begin, nothing is written and no message is shown; a DbError from
        // either step is reported and the field keeps its value.
        if (!m_link.beginEdit()) return;
        m_link.field()->setAsBytes(bytes);
    } catch (const db::DbError& e) {
        Dialogs::applicationError(e.message(), this);
    }
}

void DBImage::cutToClipboard()
{
    // Copying first means the clipboard holds the image even when the delete is refused.
    copyToClipboard();
    deletePicture();
}

void DBImage::copyToClipboard()
{
    if (!m_picture.isNull()) QApplication::clipboard()->setImage(m_picture);
}

void DBImage::pasteFromClipboard()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) return;
    // JPEG goes through the platform codec; any other format goes through QImageWriter.
    if (m_format == "JPEG") {
        try {
            store(imaging::JpegCodec::encode(image));
        } catch (const imaging::ImagingError& e) {
            Dialogs::applicationError(e.message(), this);
        }
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, m_format);
    // Converted to 24-bit RGB, so any alpha channel is dropped; a failed write returns without
    // touching the field.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB888))) return;
    store(bytes);
}

void DBImage::deletePicture()
{
    // Stores an empty byte array; skipped when the field is already null, so no edit is started
    // for nothing.
    if (m_link.field() && !m_link.field()->isNull()) store({});
}

void DBImage::saveAs()
{
    const db::Field* f = m_link.field();
    if (!f || f->isNull()) return;
    const QString path = Dialogs::saveFileName(
        {QStringLiteral("名前を付けて保存"), {}, Dialogs::pictureFilter()}, this);
    if (path.isEmpty()) return;
    // Writes the stored bytes unchanged, not the decoded picture, so the file keeps the original
    // format and full resolution.
    if (QString error; !files::SafeFile::save(path, f->asBytes(), &error)) Dialogs::error(error, this);
}

void DBImage::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!m_error.isEmpty()) {
        QPainter p(this);
        p.drawText(contentsRect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_error);
        return;
    }
    if (m_picture.isNull()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentsRect();
    QSize size = m_picture.size();
    // Only scaled down, never up: an 800x600 picture in a 400x400 area becomes 400x300 and is
    // centred 50 pixels from the top; smaller pictures keep their size.
    if (size.width() > area.width() || size.height() > area.height()) size.scale(area.size(), Qt::KeepAspectRatio);
    const QRect target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                       size.width(), size.height());
    p.drawImage(target, m_picture);
}

void DBImage::contextMenuEvent(QContextMenuEvent* event)
{
    // Refreshed right before showing, so the enabled states match the current picture and field.
    updateActions();
    m_menu->exec(event->globalPos());
}

void DBImage::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when the owner has set a handler and the data carries URLs.
    if (onFilesDropped && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void DBImage::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    // URLs that are not local files are dropped; if none are left, the drop is not accepted.
    if (!paths.isEmpty() && onFilesDropped) {
        event->acceptProposedAction();
        onFilesDropped(paths);
    }
}

}  // namespace widgets
