// DabrenaFB [FOLDER]: the daybook. FOLDER replaces the default data folder.

#include "app/DabrenaApplication.h"
#include "app/SignalCloser.h"
#include "app/Startup.h"

int main(int argc, char* argv[])
{
    app::SignalCloser::blockCloseSignals();
    app::DabrenaApplication application(argc, argv);
    return app::Startup::run(application.arguments());
}
