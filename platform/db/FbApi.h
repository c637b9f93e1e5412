#pragma once

#include <firebird/Interface.h>

#include <memory>
#include <utility>

// Thin RAII layer over Firebird's OO API; used only inside platform/db.
namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Releases any Firebird interface (result sets, statements, blobs, metadata ...);
// the few that are not reference counted are disposed.
struct Release {
    template <typename T>
    void operator()(T* p) const
    {
        if (!p) return;
        if constexpr (requires { p->release(); })
            p->release();
        else
            p->dispose();
    }
};
template <typename T>
using Ptr = std::unique_ptr<T, Release>;

// A throwing status for one call sequence; disposes the IStatus it owns.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::ThrowStatusWrapper* operator&() { return &m_wrapper; }

private:
    Firebird::IStatus* m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs a block of Firebird calls and turns an engine error into a DbError.
[[noreturn]] void rethrow(const Firebird::FbException& e);

template <typename F>
auto guarded(F&& f) -> decltype(f())
{
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        rethrow(e);
    }
}

}  // namespace db::fb
