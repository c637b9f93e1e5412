#pragma once

#include <QStringList>

namespace app {

// The program's start: splash, data module, main window, event loop.
class Startup {
public:
    // Runs the program in the existing application object; returns the exit
    // status: 0 after a normal close, non-zero when start-up was given up.
    static int run(const QStringList& arguments);
};

}  // namespace app
