#include "cashbook/TekiHistFile.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <iconv.h>

namespace cashbook {

QString TekiHistFile::pathIn(const QString& tableDir)
{
    return tableDir + QLatin1Char('/') + kFileName;
}

QString TekiHistFile::decode(const QByteArray& bytes)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(bytes);
    QByteArray out;
    QByteArray input = bytes;
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // A byte that starts no Shift_JIS character (or a cut-off one).
            out.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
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
    while (file.getChar(&c)) {
        if (c == '\x1A') {
            ended = true;
            break;
        }
        if (c == '\n') {
            if (line.endsWith('\r')) line.chop(1);
            lines << decode(line);
            line.clear();
        } else {
            line.append(c);
        }
    }
    if (!ended && file.error() != QFileDevice::NoError && error) {
        *error = QStringLiteral("%1 を読み込めません。\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
    }
    // A last line without a line end counts; nothing after the last line end does.
    if (!line.isEmpty()) lines << decode(line.endsWith('\r') ? line.chopped(1) : line);
    return lines;
}

}  // namespace cashbook
