#pragma once

#include <QString>
#include <QStringList>

namespace cashbook {

// The description history file TekiHist.items in the data folder: one entry
// a line, in Shift_JIS (code page 932), CR LF or LF line ends, ending at the
// end of the file or at a Ctrl-Z byte.
class TekiHistFile {
public:
    static inline const QString kFileName = QStringLiteral("TekiHist.items");

    // The file in the data folder.
    static QString pathIn(const QString& tableDir);

    // Every line in file order, empty lines included, with no limit on the
    // count. A missing file is an empty list. A file that cannot be read
    // gives what was read so far and the reason in `error`. Bytes that are not
    // Shift_JIS become U+FFFD.
    static QStringList read(const QString& path, QString* error = nullptr);

    // Writes `entries`, one a line with CR LF after each, in Shift_JIS. The
    // list goes to a temporary file beside the old one that then replaces it,
    // so a failed write leaves the old list as it was. An entry with a
    // character Shift_JIS cannot hold is not written at all: false, with the
    // reason naming the entry in `error`, and the old file untouched.
    static bool write(const QString& path, const QStringList& entries, QString* error = nullptr);
};

}  // namespace cashbook
