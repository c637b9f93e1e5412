#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

namespace app {

// Turns SIGTERM and SIGINT into a close of the main window, as its close box
// does, so a session logout or Ctrl+C keeps what was typed.
//
// The signals are blocked in every thread and read from a signalfd in the
// event loop: no handler ever interrupts the database engine's own threads.
class SignalCloser : public QObject {
    Q_OBJECT
public:
    // Call before any thread starts, so that every thread inherits the block.
    static void blockCloseSignals();

    explicit SignalCloser(QWidget* window, QObject* parent = nullptr);
    ~SignalCloser() override;

private:
    void onSignal();

    QPointer<QWidget> m_window;
    int m_fd = -1;
};

}  // namespace app
