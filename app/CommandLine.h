#pragma once

#include <QStringList>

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
    // Exit status 2, the reason told on the terminal, when the arguments
    // left once the toolkit took its own are not at most one folder: an
    // option of neither, or a second folder.
    static std::optional<int> refuse(const QStringList& arguments);
};

}  // namespace app
