/*
 * Writes a file through a temporary sibling. open makes that file with mkostemp, and writes
 * collect in a 64 KiB buffer before going out through write. commit flushes, fsyncs and closes the
 * file, renames it over the target, then syncs the folder. The first failing step records its
 * reason through fail, and writeData refuses every write after that. discard, reached from cancel,
 * close, a failed commit and the destructor, closes and unlinks whatever temporary file is left.
 */
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;

// Turns an errno into the user's message; an unlisted error gets the system's own text in
// brackets.
QString reasonOf(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("ディスクの空きがありません。");
    case EDQUOT: return QStringLiteral("ディスクの使用量の上限に達しました。");
    case EFBIG: return QStringLiteral("ファイルが大きすぎます。");
    case EACCES:
    case EPERM: return QStringLiteral("書き込む権限がありません。");
    case EROFS: return QStringLiteral("読み取り専用の場所です。");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("フォルダーがありません。");
    case EISDIR: return QStringLiteral("同じ名前のフォルダーがあります。");
    case EIO: return QStringLiteral("ディスクの読み書きに失敗しました。");
    default:
        return QStringLiteral("書き込みに失敗しました（%1）。").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// The folder of `path`, synced so that the rename itself survives a power cut.
void syncFolder(const QString& path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // some file systems cannot sync a folder; the file itself is synced already
    ::close(fd);
}

}  // namespace

SafeFile::SafeFile(const QString& path)
{
    // A link is followed, so the file it points to gets the new content.
    const QFileInfo info(path);
    // A dangling link has no canonical path, because exists() follows the link, so it keeps the
    // link's own path, and the rename then replaces the link.
    m_path = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

SafeFile::~SafeFile()
{
    discard();
}

bool SafeFile::open(OpenMode mode)
{
    // A mode other than WriteOnly, optionally with Truncate, is refused without recording a
    // reason.
    if (isOpen() || (mode & ~(WriteOnly | Truncate)) != 0 || !(mode & WriteOnly)) return false;
    m_reason.clear();
    if (QFileInfo(m_path).isDir()) {
        m_reason = reasonOf(EISDIR);
        return false;
    }
    QByteArray pattern = QFile::encodeName(m_path) + ".XXXXXX";
    // mkostemp fills in the six X's in place, so pattern then holds the actual name.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);  // made 0600
    if (fd < 0) {
        m_reason = reasonOf(errno);
        return false;
    }
    m_fd = fd;
    m_temp = QFile::decodeName(pattern);
    m_buffer.reserve(kBufferSize);
    // Unbuffered, so m_buffer is the only buffer and writeData sees every byte at once.
    return QIODevice::open(WriteOnly | Unbuffered);
}

qint64 SafeFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || !m_reason.isEmpty()) return -1;
    // Example: with 60 KiB buffered and 10 KiB arriving, the 60 KiB goes to disk first, then the
    // 10 KiB is buffered.
    if (m_buffer.size() + size > kBufferSize && !flushBuffer()) return -1;
    // A large piece goes straight to the file.
    if (size >= kBufferSize) return writeAll(data, size) ? size : -1;
    m_buffer.append(data, size);
    return size;
}

bool SafeFile::flushBuffer()
{
    if (!writeAll(m_buffer.constData(), m_buffer.size())) return false;
    m_buffer.clear();
    return true;
}

bool SafeFile::writeAll(const char* p, qint64 left)
{
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes makes no progress, so it is reported as a full disk.
            fail(n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

void SafeFile::fail(int error)
{
    if (m_reason.isEmpty()) m_reason = reasonOf(error);
}

bool SafeFile::commit()
{
    if (m_fd < 0) return false;
    bool ok = m_reason.isEmpty() && flushBuffer();
    if (ok && ::fsync(m_fd) != 0) {
        fail(errno);
        ok = false;
    }
    // The descriptor is closed even after a failed write or fsync; a close error only counts when
    // everything before it succeeded.
    if (::close(m_fd) != 0 && ok) {
        fail(errno);
        ok = false;
    }
    m_fd = -1;
    QIODevice::close();
    if (ok && ::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_path).constData()) != 0) {
        fail(errno);
        ok = false;
    }
    if (!ok) {
        discard();
        return false;
    }
    // Once cleared, a later discard from the destructor no longer unlinks the name the file had
    // while it was written.
    m_temp.clear();
    syncFolder(m_path);
    return true;
}

void SafeFile::cancel()
{
    discard();
}

void SafeFile::discard()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.isEmpty()) ::unlink(QFile::encodeName(m_temp).constData());
    m_temp.clear();
    m_buffer.clear();
    if (isOpen()) QIODevice::close();
}

QString SafeFile::errorText() const
{
    return QStringLiteral("%1 に書き込めません。\n%2").arg(QDir::toNativeSeparators(m_path), m_reason);
}

bool SafeFile::save(const QString& path, const QByteArray& content, QString* error)
{
    SafeFile file(path);
    if (file.open() && file.write(content) == content.size() && file.commit()) return true;
    if (error) *error = file.errorText();
    return false;
}

}  // namespace files
