#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace files {

// The one way the program and its tools write a file. The content goes to a
// new file beside the target (its owner's alone, 0600); every write, the
// last flush, the fsync and the close are checked, and only then does the
// new file take the target's name. On any failure the old file stays as it
// was, the new one is removed, and errorText() says in Japanese what went
// wrong: a full disk never leaves an empty file behind a "done".
class SafeFile : public QIODevice {
public:
    explicit SafeFile(const QString& path);
    ~SafeFile() override;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Only QIODevice::WriteOnly; false with errorText() when the new file
    // cannot be made.
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // Writes the rest, makes it durable and puts it in the target's place.
    bool commit();
    // Drops the new file; the target stays as it was. Closing without a
    // commit does the same.
    void cancel();
    void close() override { cancel(); }

    QString path() const { return m_path; }
    // Why the file could not be written, for a user: empty while all is well.
    QString reason() const { return m_reason; }
    // "<path> に書き込めません。" with the reason on the next line.
    QString errorText() const;

    // Writes `content` as a whole; on failure `error` receives errorText().
    static bool save(const QString& path, const QByteArray& content, QString* error = nullptr);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool flushBuffer();
    bool writeAll(const char* data, qint64 size);
    void fail(int error);
    void discard();

    QString m_path;    // the target, its links followed
    QString m_temp;    // the new file while it is written
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_reason;
};

}  // namespace files
