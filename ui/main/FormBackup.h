#pragma once

#include "data/BackgroundBackup.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace ui {

// The progress of one backup of the book, in a small window of its own that
// leaves the main window free: the user goes on working meanwhile.
class TFormBackup : public QDialog {
    Q_OBJECT
public:
    explicit TFormBackup(QWidget* parent = nullptr);

    // Backs `bookPath` up into its backup folder as today's copy.
    void start(const QString& bookPath);
    bool isRunning() const { return m_backup.isRunning(); }

    // At a close with no copy of today yet, or with changes stored since
    // the last copy (`changedSinceCopy`), which it then replaces: the main
    // window is gone, this window shows the progress until the copy is made,
    // and a failure is told. The book is only read. Nothing happens for a
    // book on a server.
    static void backUpAtClose(const QString& bookPath, bool changedSinceCopy);
    // What the user is told when a backup failed with `error`.
    static QString failureText(const QString& error);

    QLabel* LabelBackup = nullptr;
    QProgressBar* ProgressBarBackup = nullptr;

signals:
    // `error` is empty when the copy was made.
    void finished(const QString& path, qint64 bytes, const QString& error);

protected:
    // A backup under way goes on: the window only hides.
    void closeEvent(QCloseEvent* event) override;

private:
    data::BackgroundBackup m_backup;
};

}  // namespace ui
