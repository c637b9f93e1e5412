#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThread>

namespace widgets {

// Pictures made into thumbnails on a thread of their own, so that a grid of
// pictures never waits for them: each result comes back, in the thread that
// asked, as ready(). A JPEG is decoded at the smallest DCT scale that still
// covers the thumbnail, a few milliseconds even for a big photo.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(int height, QObject* parent = nullptr);
    ~ThumbnailLoader() override;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // Decodes `bytes` into a thumbnail `height` pixels high; ready(id, ...)
    // follows, with a null image when the picture cannot be read.
    void request(quint64 id, const QByteArray& bytes);

    // The thumbnail of `bytes`, made in the calling thread.
    static QImage make(const QByteArray& bytes, int height);

signals:
    void ready(quint64 id, const QImage& thumbnail);
    void requested(quint64 id, const QByteArray& bytes);

private:
    QThread m_thread;
};

}  // namespace widgets
