#include "app/DabrenaApplication.h"

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/QtJapanese.h"

#include <exception>

namespace app {

DabrenaApplication::DabrenaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    widgets::installQtJapanese(*this);
}

bool DabrenaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // Every error of the program carries its text as UTF-8.
        widgets::Dialogs::applicationError(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace app
