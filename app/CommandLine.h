#pragma once

#include <optional>

namespace app {

// What the program answers on the terminal without opening a window:
// `--version` and `--help`. Looked at before the application object exists,
// so it works where there is no display.
class CommandLine {
public:
    // The exit status when the arguments asked for such an answer (printed
    // already), nothing when the program is to start.
    static std::optional<int> answer(int argc, char* argv[]);
};

}  // namespace app
