// DabrenaFB [FOLDER]: the daybook. FOLDER replaces the default data folder.
// DabrenaFB --version | --help: answered on the terminal, no window.

#include "app/CommandLine.h"
#include "app/DabrenaApplication.h"
#include "app/SignalCloser.h"
#include "app/Startup.h"
#include "platform/db/EngineGuard.h"

int main(int argc, char* argv[])
{
    if (const auto status = app::CommandLine::answer(argc, argv)) return *status;
    app::SignalCloser::blockCloseSignals();
    const db::EngineGuard engine;  // the last to go: after every connection
    app::DabrenaApplication application(argc, argv);
    return app::Startup::run(application.arguments());
}
