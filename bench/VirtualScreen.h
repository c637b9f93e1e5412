#pragma once

#include <QProcess>
#include <QString>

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

private:
    QProcess m_xvfb;
    QString m_name;
    void* m_display = nullptr;  // Display*, kept out of the header with Xlib's macros
};

}  // namespace bench
