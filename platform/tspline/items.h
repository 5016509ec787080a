#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "platform/tspline/handle.h"

/// Topology items, surface positions, their grouped views and the containers through which the library
/// reads and fills the system's vectors.
namespace tspline {

inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;
/// The value of an unset surface parameter.
inline constexpr double kUnset = std::numeric_limits<double>::max();

/// Kinds of topology items.
enum class ItemKind : std::uint32_t {
    kEdge = 0,
    kFace = 1,
    kLink = 2,
    kVertex = 3,
    kGrip = 4,
    kNone = kNoIndex
};

struct TopoItem {
    InstanceRef instance;
    std::uint32_t index = kNoIndex;
    std::uint32_t kind = kNoIndex;
    friend bool operator<(const TopoItem& a, const TopoItem& b);
};
static_assert(sizeof(TopoItem) == sizeof(tsplines_TopoItem));

struct SurfacePos {
    double s = kUnset;
    double t = kUnset;
    std::uint32_t index = kNoIndex;
    std::uint32_t aux = kNoIndex;
    InstanceRef instance;

    /// (index, kind) of what the position denotes: a vertex (both unset), an edge (s set), a face (both set).
    static std::pair<std::uint32_t, std::uint32_t> toTopoItem(const SurfacePos& position);
    static bool isFacePosition(const SurfacePos& position);
};

/// `count` items from `items`, as wrappers receive them.
struct TopoItemSpan {
    std::uint32_t count = 0;
    const TopoItem* items = nullptr;
};

/// A view of items sorted by instance (existing instances first, by index; the rest last in their order).
/// It never owns the items.
template <class Item>
class GroupedView {
public:
    struct Cursor {
        const GroupedView* view = nullptr;
        std::uint64_t position = 0;
        /// For positions: 0xFFFFFFFF every position, 3 vertices, 0 edges, 1 faces.
        std::uint32_t mode = kNoIndex;
        bool atEnd() const { return position >= view->order.size(); }
        const Item& item() const { return view->first[view->order[position]]; }
    };

    GroupedView(const Item* items, std::uint64_t count, bool sorted);

    Cursor begin() const { return {this, 0, kNoIndex}; }
    /// The first item of the next run of another instance, or the end.
    static Cursor nextGroup(Cursor cursor);
    /// The same, also passing over items of other instances that no longer exist.
    static Cursor nextLiveGroup(Cursor cursor);

    const Item* first;
    std::uint64_t count;
    std::vector<std::uint64_t> order;
};

using TopoItemGroups = GroupedView<TopoItem>;
using SurfPosGroups = GroupedView<SurfacePos>;

/// Seeks, within the cursor's group, the first item of `kind` (0, 1 or 3); stops at the group's end.
TopoItemGroups::Cursor seekKind(TopoItemGroups::Cursor cursor, std::uint32_t kind);
inline TopoItemGroups::Cursor seekKind0(TopoItemGroups::Cursor c) { return seekKind(c, 0); }
inline TopoItemGroups::Cursor seekKind1(TopoItemGroups::Cursor c) { return seekKind(c, 1); }
inline TopoItemGroups::Cursor seekKind3(TopoItemGroups::Cursor c) { return seekKind(c, 3); }
/// Seeks the first position of the group that is valid for the cursor's mode.
SurfPosGroups::Cursor seekValid(SurfPosGroups::Cursor cursor);

/// The callback table of vectors of T; `fill` is what growing fills new slots with; `owned` adds the destroy
/// slot for vectors that the adaptor's maker allocated for the library.
template <class T>
tsplines_ContCallbacks vectorCallbacks(bool owned = false);

/// Fill the slots that the tables of 4-byte and of 24-byte elements share: size, clear, the iterators and the
/// step over a vector of T; each table adds its own data, reserve, resize, add and destroy.
template <class T>
void setVectorCallbacks4(tsplines_ContCallbacks table);
template <class T>
void setVectorCallbacks24(tsplines_ContCallbacks table);

/// Lends a vector to the library. With `destroyOnEnd`, the table's destroy slot runs when the adaptor ends.
template <class T>
class Container {
public:
    explicit Container(std::vector<T>& vector, bool owned = false)
        : pair_{vectorCallbacks<T>(owned), &vector} {}
    /// Takes over a pair made for the library (an owned vector).
    explicit Container(tsplines_Container pair, bool destroyOnEnd = true)
        : destroyOnEnd_(destroyOnEnd), pair_(pair) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    ~Container() {
        if (destroyOnEnd_) tsplines_Container_destroy(pair_.callbacks, pair_.data);
    }
    /// A copy that only lends the same vector.
    Container lend() const { return Container(pair_, false); }
    const tsplines_Container* get() const { return &pair_; }
    std::vector<T>& vector() const { return *static_cast<std::vector<T>*>(pair_.data); }

private:
    bool destroyOnEnd_ = true;
    tsplines_Container pair_;
};

/// Index pairs of one group, allocated for the library: (index, kind) of every item from the cursor to the
/// group's end; edges (kind 0) or vertices (kind 3) only.
struct IndexKind {
    std::uint32_t index = kNoIndex;
    std::uint32_t kind = kNoIndex;
};
tsplines_Container indexContainer(TopoItemGroups::Cursor cursor);
tsplines_Container indexContainerOfKind0(TopoItemGroups::Cursor cursor);
tsplines_Container indexContainerOfKind3(TopoItemGroups::Cursor cursor);

/// A list of indices answered by a lock's query; holds a read lock of its own while it lives.
class IndexList {
public:
    IndexList() = default;
    IndexList(IndexList&& other) noexcept;
    IndexList& operator=(IndexList&& other) noexcept;
    IndexList(const IndexList&) = delete;
    ~IndexList();
    const std::uint32_t* begin() const { return begin_; }
    const std::uint32_t* end() const { return end_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    bool empty() const { return begin_ == end_; }

    /// Fills the list from `ask(out, &count)`, which answers false when `count` was too small.
    template <class Ask>
    void fill(Ask&& ask);
    /// The lock that keeps the indices valid.
    void hold(tsplines_ChainLock lock) { lock_ = lock; }

private:
    std::uint32_t* begin_ = nullptr;
    std::uint32_t* end_ = nullptr;
    std::uint32_t inline_[16]{};
    std::uint32_t* heap_ = nullptr;
    tsplines_ChainLock lock_ = 0;
};

template <class Ask>
void IndexList::fill(Ask&& ask) {
    std::uint32_t count = 16;
    if (!ask(inline_, &count)) {
        heap_ = new std::uint32_t[count];
        std::uint32_t again = count;
        if (!ask(heap_, &again)) again = 0;
        count = again;
        begin_ = heap_;
    } else {
        begin_ = inline_;
    }
    end_ = begin_ + count;
    if (count == 0) begin_ = end_ = nullptr;
}

}  // namespace tspline
