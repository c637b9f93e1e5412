#pragma once

namespace widgets {

// Shows the hourglass while it lives, also when an error passes.
class CursorGuard {
public:
    CursorGuard();
    ~CursorGuard();
    CursorGuard(const CursorGuard&) = delete;
    CursorGuard& operator=(const CursorGuard&) = delete;
};

}  // namespace widgets
