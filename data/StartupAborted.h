#pragma once

#include <stdexcept>

namespace data {

// Start-up cannot go on; the user has been told why. The program ends with a
// non-zero status.
class StartupAborted : public std::runtime_error {
public:
    StartupAborted() : std::runtime_error("start-up aborted") {}
};

}  // namespace data
