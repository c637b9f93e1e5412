/*
 * Makes a folder behave like a full disk. The constructor tries to mount a 4 MB tmpfs on a
 * temporary directory. With the mount, fill() writes a filler file until writes fail; without it,
 * fill() sets the file-size limit to 0 and ignores SIGXFSZ. release() undoes whichever was done,
 * and the destructor releases and then detaches the mount.
 */
#include "tests/support/FullDisk.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

FullDisk::FullDisk()
{
    m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        "size=4m,mode=0700")
                == 0;
}

FullDisk::~FullDisk()
{
    release();
    if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

QString FullDisk::reason() const
{
    // The two methods fail with different errors, so each gets its own user message.
    return m_mounted ? QStringLiteral("ディスクの空きがありません。") : QStringLiteral("ファイルが大きすぎます。");
}

void FullDisk::fill()
{
    if (m_full) return;
    // The flag makes a repeated fill() do nothing until release(), and keeps release() from
    // restoring a limit it never saved.
    m_full = true;
    if (!m_mounted) {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        return;
    }
    const int fd = ::open(QFile::encodeName(m_dir.filePath(QLatin1String(kFiller))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    static const char block[4096] = {};
    // Writes whole 4096-byte blocks until one is refused.
    while (::write(fd, block, sizeof block) > 0) {}
    // The last partial page, byte by byte, so that not even one byte fits.
    while (::write(fd, block, 1) > 0) {}
    ::close(fd);
}

void FullDisk::release()
{
    if (!m_full) return;
    m_full = false;
    if (!m_mounted) {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
        return;
    }
    QFile::remove(m_dir.filePath(QLatin1String(kFiller)));
}

}  // namespace testsupport
