/*
 * Shows the progress of one book backup in a modeless window and passes on how it ended. The
 * constructor wires the member data::BackgroundBackup's progress straight to the bar and re-emits
 * its finished signal as the window's own. start hands the backup the book path, the book's backup
 * folder and today's date. backUpAtClose wraps a temporary window in a private event loop and
 * waits for it to finish.
 */
#include "ui/main/FormBackup.h"

#include "data/BookBackup.h"
#include "platform/clock/Clock.h"
#include "platform/db/Database.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace ui {

TFormBackup::TFormBackup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormBackup"));
    setWindowTitle(QStringLiteral("バックアップ"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    LabelBackup = new QLabel(QStringLiteral("データベースをバックアップしています…"), this);
    LabelBackup->setObjectName(QStringLiteral("LabelBackup"));
    ProgressBarBackup = new QProgressBar(this);
    ProgressBarBackup->setObjectName(QStringLiteral("ProgressBarBackup"));
    ProgressBarBackup->setRange(0, 100);
    ProgressBarBackup->setMinimumWidth(320);
    layout->addWidget(LabelBackup);
    layout->addWidget(ProgressBarBackup);
    // The bar's range is 0 to 100, so progress values are shown as they arrive, with no scaling.
    connect(&m_backup, &data::BackgroundBackup::progress, ProgressBarBackup, &QProgressBar::setValue);
    // Signal to signal: path, byte count and error reach the window's listeners unchanged.
    connect(&m_backup, &data::BackgroundBackup::finished, this, &TFormBackup::finished);
}

void TFormBackup::start(const QString& bookPath)
{
    m_backup.start(bookPath, data::BookBackup::folderFor(bookPath), platform::Clock::today());
}

void TFormBackup::closeEvent(QCloseEvent* event)
{
    hide();
    // Ignoring the event keeps the dialog alive, so the member backup it owns keeps running.
    event->ignore();
}

void TFormBackup::backUpAtClose(const QString& bookPath, bool changedSinceCopy)
{
    if (db::Database::namesServer(bookPath)) return;
    // Returns when nothing changed since the last copy and the backup folder reports no copy due
    // today.
    if (!changedSinceCopy && !data::BookBackup::due(data::BookBackup::folderFor(bookPath), platform::Clock::today())) return;
    // Its window coming and going must not end the program's event loop.
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    const auto restore = qScopeGuard([quitOnLast] { QApplication::setQuitOnLastWindowClosed(quitOnLast); });
    // The window and its backup live on this stack frame until the function returns, so they
    // outlast the loop below.
    TFormBackup window;
    QString failure;
    QEventLoop loop;
    // Connected before start, so the finished signal cannot be missed; the loop receives it as
    // context.
    connect(&window, &TFormBackup::finished, &loop, [&](const QString&, qint64, const QString& error) {
        failure = error;
        loop.quit();
    });
    window.start(bookPath);
    window.show();
    // Blocks here, still handling events, until the finished handler quits the loop.
    loop.exec();
    window.hide();
    // Only a failure is reported; a good copy ends silently.
    if (!failure.isEmpty())
        widgets::Dialogs::warning(failureText(failure));
}

QString TFormBackup::failureText(const QString& error)
{
    return QStringLiteral("バックアップできませんでした。データベースはそのままです。\r\n\r\n") + error;
}

}  // namespace ui
