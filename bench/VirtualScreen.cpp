/*
 * Starts a private Xvfb server, connects to it through Xlib and drives it as a user would: XTest
 * key and button events go in, and the screen comes back out through XGetImage for the benchmark
 * to compare. Every input and screen method uses the stored display without a check, so ok() must
 * be true before any of them is called. windowPainted and windowOrigin walk only the root's direct
 * children, that is, top-level windows. pixels and untilSettled together time how long the screen
 * keeps changing after an input.
 */
#include "bench/VirtualScreen.h"

#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace bench {

namespace {

Display* display(void* d)
{
    // The handle is stored as void* so that the header needs no Xlib; this cast is the one place
    // it gets its type back.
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
    // "-displayfd 1" has Xvfb pick a free display number and write it to its standard output,
    // where it is read below. "-br" gives the black root that windowPainted relies on.
    m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-br")});
    // If Xvfb writes nothing within ten seconds, the display stays null and ok() reports false.
    if (!m_xvfb.waitForReadyRead(10000)) return;
    // Xvfb writes only the number, e.g. "99\n", which becomes ":99".
    m_name = QStringLiteral(":") + QString::fromLatin1(m_xvfb.readAllStandardOutput()).trimmed();
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    XSetErrorHandler(ignoreError);
}

VirtualScreen::~VirtualScreen()
{
    // The connection is closed before the server is ended.
    if (m_display) XCloseDisplay(display(m_display));
    m_xvfb.terminate();
    m_xvfb.waitForFinished(5000);
}

bool VirtualScreen::windowPainted(int minWidth)
{
    Display* d = display(m_display);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    // root is reused as an out parameter here. Children come back in stacking order, bottom-most
    // first.
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return false;
    bool painted = false;
    for (unsigned i = 0; i < count && !painted; ++i) {
        XWindowAttributes a{};
        // A window that went away fails XGetWindowAttributes, and the quiet error handler lets it
        // be skipped here.
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < minWidth) continue;
        // One pixel at the centre is read: for an 800 x 600 window, (400, 300). Any nonzero value
        // differs from the black root.
        XImage* image = XGetImage(d, children[i], a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
        if (!image) continue;
        painted = XGetPixel(image, 0, 0) != 0;
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return painted;
}

void VirtualScreen::key(const char* keysym, bool control, bool alt)
{
    Display* d = display(m_display);
    // A name such as "Tab" becomes a keysym, then the keycode this server maps it to.
    const KeyCode code = XKeysymToKeycode(d, XStringToKeysym(keysym));
    const KeyCode ctrl = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode altKey = XKeysymToKeycode(d, XK_Alt_L);
    // Modifiers go down before the key and come up after it in reverse order, as on a real
    // keyboard.
    if (control) XTestFakeKeyEvent(d, ctrl, True, CurrentTime);
    if (alt) XTestFakeKeyEvent(d, altKey, True, CurrentTime);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    if (alt) XTestFakeKeyEvent(d, altKey, False, CurrentTime);
    if (control) XTestFakeKeyEvent(d, ctrl, False, CurrentTime);
    // XSync flushes the fake events and waits until the server has handled them.
    XSync(d, False);
}

void VirtualScreen::click(int x, int y)
{
    Display* d = display(m_display);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
}

void VirtualScreen::pointAt(int x, int y)
{
    Display* d = display(m_display);
    XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
    XSync(d, False);
}

std::pair<int, int> VirtualScreen::windowOrigin(int minWidth)
{
    Display* d = display(m_display);
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return {-1, -1};
    std::pair<int, int> origin{-1, -1};
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.width < minWidth) continue;
        // The first match in stacking order wins, so the bottom-most qualifying window is the one
        // reported.
        origin = {a.x, a.y};
        break;
    }
    if (children) XFree(children);
    return origin;
}

QByteArray VirtualScreen::pixels()
{
    Display* d = display(m_display);
    const Window root = DefaultRootWindow(d);
    XWindowAttributes a{};
    // The root's size is the whole screen, 1280 x 1024 as the server was started.
    XGetWindowAttributes(d, root, &a);
    XImage* image = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return {};
    // Row padding is copied along, so two captures are compared byte for byte.
    QByteArray bytes(image->data, image->bytes_per_line * image->height);
    XDestroyImage(image);
    return bytes;
}

double VirtualScreen::untilSettled(const QByteArray& before, std::chrono::steady_clock::time_point since, int quietMs,
                                   int timeoutMs)
{
    const auto ms = [](auto from) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    };
    QByteArray last = before;
    // changed stays -1 until the first difference. quietSince restarts at each change.
    double changed = -1;
    auto quietSince = std::chrono::steady_clock::now();
    while (ms(since) < timeoutMs) {
        QThread::usleep(1000);
        const QByteArray now = pixels();
        if (now != last) {
            last = now;
            changed = ms(since);
            quietSince = std::chrono::steady_clock::now();
        } else if (changed >= 0 && ms(quietSince) >= quietMs) {
            break;
        }
    }
    // A screen that changed and then came back to exactly `before` also gives -1.
    return last == before ? -1 : changed;
}

}  // namespace bench
