#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"

/// The walks of a surface's topology under read locks: face boundaries, neighbourhoods, shared edges.
namespace tspline {

/// The boundary positions of one face, in the order the face runs from its first corner, held with a read
/// lock of their own. Up to 16 positions live inside the list.
class IFacePos {
public:
    using Entry = tsplines_FacePos;
    using const_iterator = const Entry*;

    IFacePos();
    /// Clones `lock`; empty when the clone has no surface or the face does not exist.
    IFacePos(const ChainLock& lock, std::uint32_t face);
    IFacePos(IFacePos&& other) noexcept;
    IFacePos& operator=(IFacePos&& other) noexcept;
    IFacePos(const IFacePos&) = delete;
    ~IFacePos();

    const_iterator begin() const { return first_; }
    const_iterator end() const { return last_; }
    std::size_t size() const { return static_cast<std::size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    const ChainLock& lock() const { return lock_; }

    /// Rotates the list so that the first entry for which `predicate` holds comes first, keeping the cyclic
    /// order; empties the list and releases its lock when none does.
    IFacePos& seek(const std::function<bool(const_iterator, IFacePos&)>& predicate);
    /// `seek` to the first entry whose link lies on `edge`.
    IFacePos& seekToEdge(std::uint32_t edge);

private:
    void clear();
    Entry* first_ = nullptr;
    Entry* last_ = nullptr;
    Entry inline_[16];
    Entry* heap_ = nullptr;
    ChainLock lock_;
};

/// Holds a library NURBS curve and destroys it when it ends.
class NurbsCurve {
public:
    explicit NurbsCurve(tsplines_NurbsCurve3d handle = 0) : handle_(handle) {}
    NurbsCurve(NurbsCurve&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    NurbsCurve& operator=(NurbsCurve&& other) noexcept {
        if (this != &other) {
            if (handle_) tsplines_destroyNurbsCurve3d(handle_);
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    NurbsCurve(const NurbsCurve&) = delete;
    ~NurbsCurve() {
        if (handle_) tsplines_destroyNurbsCurve3d(handle_);
    }
    tsplines_NurbsCurve3d get() const { return handle_; }

private:
    tsplines_NurbsCurve3d handle_;
};

/// An edge of one instance; the null reference has no instance and index 0xFFFFFFFF.
struct EdgeRef {
    InstanceRef instance;
    std::uint32_t index = kNoIndex;
};

namespace FnTopology {
/// The neighbours of the items (see `tsplines_FnTopology_getNeighbors`), group by group; empty when a group's
/// surface is gone or one of its items does not exist.
std::vector<TopoItem> getNeighbors(TopoItemSpan items);
/// The edge that two faces or two vertices of one instance share; the null reference otherwise.
EdgeRef getSharedEdge(const TopoItem& a, const TopoItem& b);
/// The edges, vertices or region border of the items, group by group; empty when a group's surface is gone or
/// one of its items does not exist.
std::vector<TopoItem> getEdges(TopoItemSpan items);
std::vector<TopoItem> getVerts(TopoItemSpan items);
std::vector<TopoItem> getBorder(TopoItemSpan items, bool flag);
}  // namespace FnTopology

namespace CFnSymmetry {
/// Whether a reflection maps the element (an edge, face, vertex or grip) onto itself; false where
/// `ChainLock::validateItem` refuses it.
bool isOnBorder(const ChainLock& lock, std::uint32_t index, std::uint32_t kind);
}  // namespace CFnSymmetry

}  // namespace tspline
