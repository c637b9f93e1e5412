#pragma once

#include <QString>

namespace app {

// A start while the previous run still writes its backup at close would find
// the book held: it waits instead, with a window showing how far the copy is.
class BackupWait {
public:
    // Waits until the backup writing `part` (a copy of `bookPath`) is done:
    // true then, false when the user gave up waiting.
    static bool waitFor(const QString& part, const QString& bookPath);
};

}  // namespace app
