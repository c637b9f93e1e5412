#include "app/Startup.h"

#include "app/BackupWait.h"
#include "app/CommandLine.h"
#include "app/FormSplash.h"
#include "app/InstanceChannel.h"
#include "app/SignalCloser.h"
#include "data/BookBackup.h"
#include "data/DtmDabrena.h"
#include "data/StartupAborted.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/AppInfo.h"
#include "platform/widgets/Dialogs.h"
#include "platform/fonts/FontSubstitutes.h"
#include "ui/main/FormBackup.h"
#include "ui/main/FormDabrena.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>

#include <memory>

namespace app {

int Startup::run(const QStringList& arguments)
{
    if (const auto status = CommandLine::refuse(arguments)) return *status;
    fonts::installFontSubstitutes();

    const QString book = data::TDtmDabrena::bookFor(arguments.value(1));
    // Already open in front of the user: that window comes forward instead.
    InstanceChannel channel(book);
    if (channel.askRunningToShow()) return 0;

    // A logout or Ctrl+C is heard from here on. Until the window is there it
    // ends the start-up, putting away a message that waits for an answer
    // nobody will give; then it closes the window as the window does.
    bool endStartup = false;
    QPointer<ui::TFormDabrena> window;
    SignalCloser closer([&endStartup, &window] {
        if (window) {
            window->closeOnSignal();
            return;
        }
        endStartup = true;
        for (int i = 0; i < 8; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) break;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            else modal->close();
        }
    });

    auto splash = std::make_unique<TFormSplash>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    widgets::AppInfo::setHelpFile(QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("DabrenaFB.chm")));
    widgets::AppInfo::setGuideFile(widgets::AppInfo::findGuide(QApplication::applicationDirPath()));
    widgets::AppInfo::setTitle(QStringLiteral("だぶれなFB"));

    // The previous run may still be writing its backup at close.
    if (!db::Database::namesServer(book)) {
        if (const QString part = data::BookBackup::backupUnderWay(book); !part.isEmpty()) {
            if (!BackupWait::waitFor(part, book) || endStartup) return 0;
        }
    }

    std::unique_ptr<data::TDtmDabrena> dataModule;
    try {
        dataModule = std::make_unique<data::TDtmDabrena>(
            arguments.value(1), [&endStartup](const QString& text) {
                if (!endStartup) widgets::Dialogs::warning(text);
            });
    } catch (const data::StartupAborted& e) {
        if (!endStartup) widgets::Dialogs::warning(e.text());
        return 1;
    } catch (const db::DbError& e) {
        // A table after the diary would not open: the program cannot work
        // without it, so it ends after showing the engine's text.
        if (!endStartup) widgets::Dialogs::applicationError(e.message());
        return 1;
    }
    if (endStartup) return 0;

    std::unique_ptr<ui::TFormDabrena> mainWindow;
    try {
        mainWindow = std::make_unique<ui::TFormDabrena>(*dataModule);
    } catch (const std::exception& e) {
        // Outside the event loop nothing else would catch it.
        if (!endStartup) widgets::Dialogs::applicationError(QString::fromUtf8(e.what()));
        return 1;
    }
    if (endStartup) return 0;
    splash.reset();

    mainWindow->show();
    channel.listen([window = mainWindow.get()] {
        window->showNormal();
        window->raise();
        window->activateWindow();
    });
    // A signal during the backup at close finds the window gone and lets the
    // copy finish.
    window = mainWindow.get();
    const int status = QApplication::exec();
    // The window goes: a later start must not reach for it.
    channel.stopListening();
    const bool onSignal = mainWindow->closedOnSignal();
    const bool changedSinceBackup = mainWindow->changedSinceBackup();
    mainWindow.reset();
    const QString opened = dataModule->databaseName();
    dataModule.reset();
    // The first close of the day leaves a copy of the book, and so does a
    // close after changes its copies do not hold; not at a logout, which does
    // not wait.
    if (status == 0 && !onSignal) ui::TFormBackup::backUpAtClose(opened, changedSinceBackup);
    return status;
}

}  // namespace app
