#include "app/DabrenaApplication.h"

#include "platform/db/DbError.h"
#include "platform/settings/RegistryError.h"
#include "platform/widgets/Dialogs.h"

namespace app {

DabrenaApplication::DabrenaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool DabrenaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        widgets::Dialogs::applicationError(e.message());
    } catch (const settings::RegistryError& e) {
        widgets::Dialogs::applicationError(e.message());
    } catch (const std::exception& e) {
        widgets::Dialogs::applicationError(QString::fromUtf8(e.what()));
    }
    return false;
}

}  // namespace app
