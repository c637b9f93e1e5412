#pragma once

#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

namespace testsupport {

// A folder whose disk is full while fill() holds: a small tmpfs of its own,
// filled to the last byte, where this process may mount one; elsewhere the
// file-size limit set to 0 with SIGXFSZ ignored, so that every write that
// would grow a file fails (EFBIG) as it would on a full disk (ENOSPC).
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString folder() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    bool mounted() const { return m_mounted; }
    // The reason a user is given for a write that failed here.
    QString reason() const;

    void fill();
    void release();

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_full = false;
    rlimit m_limit{};
    void (*m_signal)(int) = nullptr;
};

// Holds a FullDisk full for as long as it lives.
class Filled {
public:
    explicit Filled(FullDisk& disk) : m_disk(disk) { m_disk.fill(); }
    ~Filled() { m_disk.release(); }
    Filled(const Filled&) = delete;
    Filled& operator=(const Filled&) = delete;

private:
    FullDisk& m_disk;
};

}  // namespace testsupport
