/*
 * Builds DbError and the Japanese texts users see for storage, in-use and damage failures. The
 * texts are built as sentence, blank line, then the engine's detail, so the actionable sentence
 * always comes first. rethrow in FbApi.cpp uses these helpers when it maps engine status vectors
 * to error kinds.
 */
#include "platform/db/DbError.h"

#include <cerrno>

namespace db {

// The message is kept twice: as a QString for message(), and converted to std::string for what().
DbError::DbError(const QString& message, long engineCode, Kind kind)
    : std::runtime_error(message.toStdString()), m_message(message), m_engineCode(engineCode), m_kind(kind)
{
}

QString DbError::storageMessage(int osError, const QString& detail)
{
    QString what;
    switch (osError) {
    // Full disk, exceeded quota and a file grown too large all get the same out-of-space sentence;
    // any errno not listed here falls to the generic disk-failure text.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        what = QStringLiteral("ディスクに空きがないため、データベースに書き込めませんでした。");
        break;
    case EROFS:
        what = QStringLiteral("データベースのあるディスクが読み取り専用になったため、書き込めませんでした。");
        break;
    case EACCES:
    case EPERM:
        what = QStringLiteral("データベースのファイルに書き込む権限がないため、書き込めませんでした。");
        break;
    case ENOENT:
        what = QStringLiteral("データベースのファイルが見つかりません。フォルダーが削除されたか、移動されたか、"
                              "ディスクが取り外されました。");
        break;
    default:
        what = QStringLiteral("データベースのあるディスクに書き込めませんでした。ディスクが取り外されたか、"
                              "故障している可能性があります。");
        break;
    }
    // Each storage text, whatever its cause, adds that the input is not yet saved; lines are
    // joined by CRLF, and a blank line separates the text from the detail.
    return what + QStringLiteral("\r\n入力した内容はまだ保存されていません。保存できる状態に戻してから、"
                                 "もう一度保存してください。\r\n\r\n")
           + detail;
}

QString DbError::inUseMessage(const QString& detail)
{
    return QStringLiteral("データベースのファイルは、ほかのプログラムが使っています。\r\n\r\n") + detail;
}

QString DbError::damagedMessage(const QString& detail)
{
    return QStringLiteral("データベースのファイルが壊れているか、データベースのファイルではありません。"
                          "バックアップから戻してください。\r\n\r\n")
           + detail;
}

}  // namespace db
