#pragma once

#include <cstdint>
#include <utility>

#include "platform/tspline/flat.h"

namespace tspline {

/// The library's opaque handles, as this layer names them.
using SurfInst = tsplines_SurfInst;
using SurfManip = tsplines_SurfManip;
using ExtOutcome = tsplines_ExtOutcome;

/// A counted surface instance handle: copying takes a reference, a move steals it, the end drops it.
class InstanceRef {
public:
    InstanceRef() = default;
    /// Adopts a reference that the caller owns (what the flat interface answers).
    static InstanceRef adopt(tsplines_SurfInst handle) {
        InstanceRef r;
        r.handle_ = handle;
        return r;
    }
    /// Takes a reference of its own on a handle that someone else holds.
    static InstanceRef share(tsplines_SurfInst handle) {
        if (handle) tsplines_ChainGroup_incRefCount(handle);
        return adopt(handle);
    }
    InstanceRef(const InstanceRef& other) : handle_(other.handle_) {
        if (handle_) tsplines_ChainGroup_incRefCount(handle_);
    }
    InstanceRef(InstanceRef&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    InstanceRef& operator=(const InstanceRef& other) {
        if (other.handle_ != handle_) {
            if (other.handle_) tsplines_ChainGroup_incRefCount(other.handle_);
            reset(other.handle_);
        }
        return *this;
    }
    InstanceRef& operator=(InstanceRef&& other) noexcept {
        if (this != &other) reset(std::exchange(other.handle_, 0));
        return *this;
    }
    ~InstanceRef() { reset(0); }

    tsplines_SurfInst get() const { return handle_; }
    /// Where the handle lives, for references that move it on after an edit.
    tsplines_SurfInst* address() { return &handle_; }
    bool exists() const { return tsplines_SurfInst_exists(handle_); }
    explicit operator bool() const { return handle_ != 0; }
    friend bool operator==(const InstanceRef& a, const InstanceRef& b) { return a.handle_ == b.handle_; }

private:
    void reset(tsplines_SurfInst next) {
        if (handle_) tsplines_ChainGroup_decRefCount(handle_);
        handle_ = next;
    }
    tsplines_SurfInst handle_ = 0;
};
static_assert(sizeof(InstanceRef) == 8);

/// The holder through which the rest of the system names a T-spline surface. After an edit whose context
/// registered it, it names the newest instance of its chain.
struct Surface {
    InstanceRef instance;
};

}  // namespace tspline
