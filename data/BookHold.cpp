/*
 * Holds the book by opening it read-only and taking a non-blocking exclusive flock on it. A failed
 * open or lock leaves the descriptor at -1. The destructor's close releases the lock.
 */
#include "data/BookHold.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

BookHold::BookHold(const QString& path) : m_path(path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // The engine takes the same lock on a book it opens.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

BookHold::~BookHold()
{
    if (m_fd >= 0) ::close(m_fd);
}

// Compares the device and inode of the held descriptor with those the path names now. It is false
// when nothing is held, or when the file was removed or replaced.
bool BookHold::inPlace() const
{
    struct stat held {};
    struct stat named {};
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::stat(QFile::encodeName(m_path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace data
