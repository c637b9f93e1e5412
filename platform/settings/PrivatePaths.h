#pragma once

#include <QFileDevice>
#include <QString>

namespace settings {

// A diary is private: the folders and files the program makes for it are its
// owner's alone (folders 0700, files 0600), whatever the umask says.
class PrivatePaths {
public:
    // Makes `path` with its missing parents; the folders made here are the
    // owner's alone, those that were there already stay as they are.
    static bool makeFolder(const QString& path);
    // The file at `path`, or the one an open device writes (a QSaveFile's new
    // file, before its commit), readable and writable by its owner only.
    static bool restrictFile(const QString& path);
    static bool restrictFile(QFileDevice& file);
};

}  // namespace settings
