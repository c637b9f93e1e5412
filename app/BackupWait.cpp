#include "app/BackupWait.h"

#include "data/BookHold.h"

#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>

namespace app {

bool BackupWait::waitFor(const QString& part, const QString& bookPath)
{
    QProgressDialog window(QStringLiteral("前回の終了時のバックアップを作成しています。\n終わりしだい起動します。"),
                           QStringLiteral("キャンセル"), 0, 100);
    window.setObjectName(QStringLiteral("FormBackupWait"));
    window.setWindowTitle(QStringLiteral("だぶれなFB"));
    window.setAutoReset(false);
    window.setAutoClose(false);
    window.setMinimumDuration(0);
    window.setValue(0);
    const double bookSize = std::max<qint64>(1, QFileInfo(bookPath).size());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        // Done once nobody holds the copy any more (renamed, or left behind).
        if (!QFileInfo::exists(part) || data::BookHold(part).held()) {
            window.done(QDialog::Accepted);
            return;
        }
        // The copy is about as large as the book's data: near enough to show progress.
        window.setValue(std::min(99, static_cast<int>(QFileInfo(part).size() / bookSize * 100)));
    });
    poll.start(200);
    return window.exec() == QDialog::Accepted;
}

}  // namespace app
