#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `steps` on the window of type Window that shows modally next, then
// closes it if the steps left it open, so a failed step never leaves a modal
// run waiting.
template <typename Window>
void whenShown(const std::function<void(Window&)>& steps)
{
    QTimer::singleShot(0, [steps] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window) {
            qWarning("no %s showed", Window::staticMetaObject.className());
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        steps(*window);
        if (window->isVisible()) window->close();
    });
}

}  // namespace testsupport
