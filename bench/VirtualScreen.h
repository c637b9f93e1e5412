#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <chrono>
#include <utility>

namespace bench {

// An Xvfb of our own, with a black root so that a painted window shows.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool ok() const { return m_display != nullptr; }
    // ":N", for DISPLAY.
    QString name() const { return m_name; }

    // True once a mapped top-level window at least `minWidth` wide shows
    // something other than the black root in its middle.
    bool windowPainted(int minWidth);

    // A key pressed and let go as the user's keyboard does it (XTest), with
    // Control or Alt held when asked: "Tab", "s", "Return"...
    void key(const char* keysym, bool control = false, bool alt = false);
    // A click of the left button at (x, y) of the screen, as the user's mouse
    // gives it (XTest).
    void click(int x, int y);
    // The mouse moved to (x, y) without a click: with no window manager the
    // keys go to the window under it.
    void pointAt(int x, int y);
    // The top-left corner on the screen of the first mapped top-level window
    // at least `minWidth` wide; (-1, -1) when there is none.
    std::pair<int, int> windowOrigin(int minWidth);
    // The screen's pixels, to compare with later.
    QByteArray pixels();
    // The milliseconds from `since` to the last change of the screen's
    // pixels from `before`, once they have stayed the same for `quietMs`;
    // -1 when nothing changed within `timeoutMs`.
    double untilSettled(const QByteArray& before, std::chrono::steady_clock::time_point since, int quietMs = 300,
                        int timeoutMs = 30000);

private:
    QProcess m_xvfb;
    QString m_name;
    void* m_display = nullptr;  // Display*, kept out of the header with Xlib's macros
};

}  // namespace bench
