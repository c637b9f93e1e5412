#include "cashbook/TekiHistFile.h"

#include "platform/settings/PrivatePaths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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

std::optional<QByteArray> TekiHistFile::encode(const QString& text)
{
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    QByteArray input = text.toUtf8();
    char* in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    QByteArray out;
    char buffer[1024];
    bool ok = true;
    while (inLeft > 0 && ok) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) ok = false;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

bool TekiHistFile::write(const QString& path, const QStringList& entries, QString* error)
{
    QByteArray content;
    for (const QString& entry : entries) {
        const std::optional<QByteArray> bytes = encode(entry);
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
    QSaveFile file(path);
    // Each step checked: a full disk shows only when the buffer reaches the file.
    if (!file.open(QIODevice::WriteOnly) || !settings::PrivatePaths::restrictFile(file) || file.write(content) != content.size() || !file.flush()
        || file.error() != QFileDevice::NoError || !file.commit()) {
        if (error) {
            *error = QStringLiteral("%1 に書き込めません。\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        }
        return false;
    }
    return true;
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
