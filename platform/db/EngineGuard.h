#pragma once

namespace db {

// Stops the engine's threads when it goes, so that the program's exit
// handlers never unload the engine library under a thread still running in
// it. The first local of every main() that reaches a book; every connection
// is closed before it goes.
class EngineGuard {
public:
    EngineGuard() = default;
    ~EngineGuard();
    EngineGuard(const EngineGuard&) = delete;
    EngineGuard& operator=(const EngineGuard&) = delete;
};

}  // namespace db
