/*
 * Makes thumbnails on a low-priority thread of its own. request() emits a signal that a worker
 * object living on that thread receives through a queued connection, so decodes run there one at a
 * time, in the order asked. The worker emits ready() from that thread. The destructor stops the
 * thread, and the thread's finished signal then schedules the worker's deletion.
 */
#include "platform/widgets/ThumbnailLoader.h"

#include "platform/imaging/ImagingError.h"
#include "platform/imaging/JpegCodec.h"

namespace widgets {

ThumbnailLoader::ThumbnailLoader(int height, QObject* parent) : QObject(parent)
{
    // Lives in the loader's thread: each request is decoded there in turn.
    auto* worker = new QObject;
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    // The worker is the context object, so this lambda runs in m_thread and each call's bytes
    // travel with the queued event.
    connect(this, &ThumbnailLoader::requested, worker, [this, height](quint64 id, const QByteArray& bytes) {
        emit ready(id, make(bytes, height));
    });
    m_thread.setObjectName(QStringLiteral("thumbnails"));
    m_thread.start(QThread::LowPriority);
}

ThumbnailLoader::~ThumbnailLoader()
{
    m_thread.quit();
    // Waiting lets a decode that is in progress return before the members, which the lambda uses
    // through `this`, are destroyed.
    m_thread.wait();
}

void ThumbnailLoader::request(quint64 id, const QByteArray& bytes)
{
    emit requested(id, bytes);
}

QImage ThumbnailLoader::make(const QByteArray& bytes, int height)
{
    QImage image;
    try {
        // A JPEG goes to the codec with width 1 and the thumbnail height as the size to cover; any
        // other format is left to Qt's own readers.
        image = imaging::JpegCodec::isJpeg(bytes) ? imaging::JpegCodec::decode(bytes, QSize(1, height))
                                                  : QImage::fromData(bytes);
    } catch (const imaging::ImagingError&) {
        // A codec error gives the same null image as data Qt cannot read.
        return {};
    }
    if (image.isNull()) return {};
    // The final scale sets the exact height and keeps the aspect ratio.
    return image.scaledToHeight(height, Qt::SmoothTransformation);
}

}  // namespace widgets
