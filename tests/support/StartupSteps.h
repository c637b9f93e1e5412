#pragma once

// For tests that run the program's whole start in their own process.

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// The object names of the windows on screen.
inline QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible()) names << w->objectName();
    }
    return names;
}

// Runs `step` once the main window is on screen, from the event loop.
inline void whenMainWindowShown(std::function<void()> step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (!visibleWindows().contains(QStringLiteral("FormDabrena"))) return;
        timer->deleteLater();
        timer->stop();
        step();
    });
    timer->start(10);
}

}  // namespace testsupport
