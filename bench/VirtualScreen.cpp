#include "bench/VirtualScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace bench {

namespace {

Display* display(void* d)
{
    return static_cast<Display*>(d);
}

// A window of the program may go between listing and asking about it; Xlib's
// own handler would end the benchmark there and leave its Xvfb running.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

VirtualScreen::VirtualScreen()
{
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-br")});
    if (!m_xvfb.waitForReadyRead(10000)) return;
    m_name = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readAllStandardOutput()).trimmed();
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    XSetErrorHandler(ignoreError);
}

VirtualScreen::~VirtualScreen()
{
    if (m_display) XCloseDisplay(display(m_display));
    m_xvfb.terminate();
    m_xvfb.waitForFinished(5000);
}

bool VirtualScreen::windowPainted(int minWidth)
{
    Display* d = display(m_display);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
    bool painted = false;
    for (unsigned i = 0; i < count && !painted; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < minWidth) continue;
        XImage* image = XGetImage(d, children[i], a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) continue;
        painted = XGetPixel(image, 0, 0) != 0;
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return painted;
}

}  // namespace bench
