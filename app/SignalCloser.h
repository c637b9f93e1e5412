#pragma once

#include <QObject>

#include <functional>

namespace app {

// Turns SIGTERM and SIGINT into a close of the main window, so a session
// logout or Ctrl+C keeps what was typed.
//
// The signals are blocked in every thread and read from a signalfd in the
// event loop: no handler ever interrupts the database engine's own threads.
// Programs started from ours get the signals back (see blockCloseSignals).
class SignalCloser : public QObject {
    Q_OBJECT
public:
    // Call before any thread starts, so that every thread inherits the block.
    // A forked child unblocks them again before it runs another program.
    static void blockCloseSignals();

    // `close` runs on the user-interface thread when a signal arrives. When
    // no signalfd can be had, the signals are unblocked again and end the
    // program as they would without us.
    explicit SignalCloser(std::function<void()> close, QObject* parent = nullptr);
    ~SignalCloser() override;

    bool listening() const { return m_fd >= 0; }

private:
    void onSignal();

    std::function<void()> m_close;
    int m_fd = -1;
};

}  // namespace app
