/*
 * Reads and writes the description history as Shift_JIS text. write() encodes every entry first
 * and only then saves the whole buffer through SafeFile. read() scans the file byte by byte,
 * splitting at LF, dropping a CR before it, and stopping at a Ctrl-Z byte.
 */
#include "cashbook/TekiHistFile.h"

#include "platform/files/SafeFile.h"
#include "platform/text/ShiftJis.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace cashbook {

QString TekiHistFile::pathIn(const QString& tableDir)
{
    return tableDir + QLatin1Char('/') + kFileName;
}

bool TekiHistFile::write(const QString& path, const QStringList& entries, QString* error)
{
    QByteArray content;
    for (const QString& entry : entries) {
        const std::optional<QByteArray> bytes = platform::ShiftJis::encode(entry);
        // A single entry that fails to encode returns before anything is saved, so the file on
        // disk stays as it was.
        if (!bytes) {
            if (error) {
                *error = QStringLiteral("「%1」には摘要リストのファイルに書けない文字があります。\r\n"
                                        "その文字を直してから保存してください。")
                             .arg(entry);
            }
            return false;
        }
        content += *bytes + "\r\n";
    }
    return files::SafeFile::save(path, content, error);
}

QStringList TekiHistFile::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("%1 を読み込めません。\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return {};
    }
    QStringList lines;
    QByteArray line;
    char c = 0;
    bool ended = false;
    // getChar returns false both at the end of the file and on a read error; file.error() after
    // the loop tells the two apart.
    while (file.getChar(&c)) {
        if (c == '\x1A') {
            ended = true;
            break;
        }
        if (c == '\n') {
            if (line.endsWith('\r')) line.chop(1);
            lines << platform::ShiftJis::decode(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    // A stop at Ctrl-Z is never reported. After a read error the lines gathered so far are still
    // returned along with the message.
    if (!ended && file.error() != QFileDevice::NoError && error) {
        *error = QStringLiteral("%1 を読み込めません。\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    // A last line without a line end counts; nothing after the last line end does.
    if (!line.isEmpty()) lines << platform::ShiftJis::decode(line.endsWith('\r') ? line.chopped(1) : line);
    return lines;
}

}  // namespace cashbook
