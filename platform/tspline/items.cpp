/*
 * Groups topology items and surface positions by instance, and gives the library callback tables
 * through which it reads and fills C++ vectors. A GroupedView sorts an array of positions rather
 * than the items, and its cursors step from one run of equal handles to the next. seekKind and
 * seekValid move a cursor inside its run, and the index containers gather what they find into
 * vectors handed over with an owned table. IndexList keeps a query's indices together with a read
 * lock, so moving one has to deal with both the storage and the lock.
 */
#include "platform/tspline/items.h"

#include <algorithm>
#include <memory>

#include "platform/tspline/flatEdits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"

namespace tspline {

// Within one instance the kind decides before the index, so kind 0 with index 9 comes before kind
// 3 with index 1.
bool operator<(const TopoItem& a, const TopoItem& b) {
    if (a.instance == b.instance) return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    // With an empty handle on either side the raw handles are compared, so the group and index
    // queries below are made only for two non-empty ones.
    if (!a.instance || !b.instance) return a.instance.get() < b.instance.get();
    const tsplines_ChainGroup ga = tsplines_SurfInst_chainGroup(a.instance.get());
    const tsplines_ChainGroup gb = tsplines_SurfInst_chainGroup(b.instance.get());
    if (ga != gb) return ga < gb;
    return tsplines_SurfInst_index(a.instance.get()) < tsplines_SurfInst_index(b.instance.get());
}

// A position with t set but s unset denotes nothing and gives the pair of kNoIndex, as does a
// missing index. Index 7 with s = 0.5 and t unset gives {7, 0}.
std::pair<std::uint32_t, std::uint32_t> SurfacePos::toTopoItem(const SurfacePos& p) {
    if (p.index != kNoIndex) {
        const bool s = p.s != kUnset, t = p.t != kUnset;
        if (!s && !t) return {p.index, 3};
        if (s && !t) return {p.index, 0};
        if (s && t) return {p.index, 1};
    }
    return {kNoIndex, kNoIndex};
}

// True exactly where toTopoItem would answer kind 1.
bool SurfacePos::isFacePosition(const SurfacePos& p) {
    return p.index != kNoIndex && p.s != kUnset && p.t != kUnset;
}

// ---- Grouped views

template <class Item>
GroupedView<Item>::GroupedView(const Item* items, std::uint64_t count, bool sorted)
    : first(items), count(count) {
    // Sorting moves only these numbers. The items stay where the caller has them and must outlive
    // the view, since cursors read them through `first`.
    order.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) order[i] = i;
    // Unsorted views keep the caller's order, so one instance can then form several separate
    // groups.
    if (!sorted) return;
    // Live instances by their index, then the others; asked once for each run of one handle.
    std::vector<std::pair<bool, std::uint64_t>> keys(count);
    // The test for i == 0 in the loop is needed because the first handle may itself equal this
    // starting value.
    tsplines_SurfInst last = 0;
    std::pair<bool, std::uint64_t> key{true, 0};
    for (std::uint64_t i = 0; i < count; ++i) {
        const tsplines_SurfInst h = items[i].instance.get();
        if (i == 0 || h != last) {
            const bool live = items[i].instance.exists();
            // The index is asked for only while the instance exists; the others share the key
            // {true, 0}.
            key = {!live, live ? tsplines_SurfInst_index(h) : 0};
            last = h;
        }
        keys[i] = key;
    }
    // Instances that are gone compare as equal, which lets the stable sort leave them in input
    // order. Items with the keys live 5, gone, live 2 end up in the order 2, 0, 1.
    auto before = [](const std::pair<bool, std::uint64_t>& x, const std::pair<bool, std::uint64_t>& y) {
        if (x.first != y.first) return !x.first;
        return !x.first && x.second < y.second;
    };
    if (std::is_sorted(keys.begin(), keys.end(), before)) return;
    // Stability also keeps the items of one instance in the order in which they were given.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint64_t a, std::uint64_t b) { return before(keys[a], keys[b]); });
}

// The handle is compared, not the index, so a run of an instance that is gone is still a group.
// The cursor's mode is carried along, and a cursor at the end comes back unchanged.
template <class Item>
typename GroupedView<Item>::Cursor GroupedView<Item>::nextGroup(Cursor cursor) {
    if (cursor.atEnd()) return cursor;
    const tsplines_SurfInst start = cursor.item().instance.get();
    while (!cursor.atEnd() && cursor.item().instance.get() == start) ++cursor.position;
    return cursor;
}

// The run under the cursor is left even if it is alive. begin() does no skipping, so the first
// group of a view can be one whose instance is gone, and callers that need a live one must test
// it.
template <class Item>
typename GroupedView<Item>::Cursor GroupedView<Item>::nextLiveGroup(Cursor cursor) {
    if (cursor.atEnd()) return cursor;
    const tsplines_SurfInst start = cursor.item().instance.get();
    while (!cursor.atEnd() && (cursor.item().instance.get() == start || !cursor.item().instance.exists()))
        ++cursor.position;
    return cursor;
}

// The member definitions are in this source file, so other sources can link only against the item
// types instantiated here.
template class GroupedView<TopoItem>;
template class GroupedView<SurfacePos>;

// A cursor already on the wanted kind does not move; to find the next match the caller has to
// advance it by one first.
TopoItemGroups::Cursor seekKind(TopoItemGroups::Cursor cursor, std::uint32_t kind) {
    if (cursor.atEnd()) return cursor;
    const tsplines_SurfInst group = cursor.item().instance.get();
    while (!cursor.atEnd() && cursor.item().instance.get() == group && cursor.item().kind != kind)
        ++cursor.position;
    return cursor;
}

// Mode kNoIndex accepts every position and returns at once, even on one without an index. A mode
// other than 3, 0 or 1 matches nothing and runs to the end of the group.
SurfPosGroups::Cursor seekValid(SurfPosGroups::Cursor cursor) {
    if (cursor.mode == kNoIndex) return cursor;
    const auto end = SurfPosGroups::nextGroup(cursor);
    auto valid = [mode = cursor.mode](const SurfacePos& p) {
        const bool s = p.s != kUnset, t = p.t != kUnset;  // a NaN counts as set
        if (p.index == kNoIndex) return false;
        switch (mode) {
            case 3:
                return !s && !t;
            case 0:
                return s && !t;
            case 1:
                return s && t;
            default:
                return false;
        }
    };
    while (cursor.position < end.position && !valid(cursor.item())) ++cursor.position;
    return cursor;
}

// ---- Containers: one table per element type, built on first use.

namespace {
// Ownership matters only for 32-bit indices: an owned vector grows with kNoIndex, a lent one with
// 0. Position parts grow as unset in both cases.
template <class T>
T fillValue(bool owned) {
    if constexpr (std::is_same_v<T, std::uint32_t>)
        return owned ? kNoIndex : 0u;
    else if constexpr (std::is_same_v<T, tsplines_PosPart>)
        return {kUnset, kUnset, kNoIndex, kNoIndex};
    else
        return T{};
}

// Erases the element type for the library: every `d` must point to a std::vector<T> of exactly
// this T, and every `it` to a heap cell holding a T*. Nothing checks the casts, so a table must be
// paired with a vector of its own element type.
template <class T>
struct VectorTable {
    using V = std::vector<T>;
    static std::size_t size(const void* d) { return static_cast<const V*>(d)->size(); }
    static void clear(void* d) { static_cast<V*>(d)->clear(); }
    // The cell holds null until iteratorBegin, iteratorEnd or iteratorAssign sets it, and must be
    // given back through iteratorDestroy.
    static void* iteratorCreate(void*) { return new T*(nullptr); }
    static void iteratorDestroy(void* it) { delete static_cast<T**>(it); }
    static void iteratorBegin(void* d, void* it) { *static_cast<T**>(it) = static_cast<V*>(d)->data(); }
    static void iteratorEnd(void* d, void* it) {
        V& v = *static_cast<V*>(d);
        *static_cast<T**>(it) = v.data() + v.size();
    }
    static void iteratorAssign(void* to, const void* from) {
        *static_cast<T**>(to) = *static_cast<T* const*>(from);
    }
    // Hands out the element itself, not a copy, so writes reach the vector. As with any vector
    // pointer, growth can invalidate it.
    static void* iteratorDeref(void* it) { return *static_cast<T**>(it); }
    static void iteratorInc(void* it) { ++*static_cast<T**>(it); }
    static bool iteratorNotEqual(const void* a, const void* b) {
        return *static_cast<T* const*>(a) != *static_cast<T* const*>(b);
    }
    static const void* data(const void* d) { return static_cast<const V*>(d)->data(); }
    static void* dataMutable(void* d) { return static_cast<V*>(d)->data(); }
    static void reserve(void* d, std::size_t n) { static_cast<V*>(d)->reserve(n); }
    static void resizePlain(void* d, std::size_t n) { static_cast<V*>(d)->resize(n, fillValue<T>(false)); }
    static void resizeOwned(void* d, std::size_t n) { static_cast<V*>(d)->resize(n, fillValue<T>(true)); }
    static void add(void* d, const void* e) { static_cast<V*>(d)->push_back(*static_cast<const T*>(e)); }
    static void destroy(void* d) { delete static_cast<V*>(d); }

    static void shared(tsplines_ContCallbacks t) {
        tsplines_setContCallbacks_size(t, size);
        tsplines_setContCallbacks_clear(t, clear);
        tsplines_setContCallbacks_iteratorCreate(t, iteratorCreate);
        tsplines_setContCallbacks_iteratorDestroy(t, iteratorDestroy);
        tsplines_setContCallbacks_iteratorBegin(t, iteratorBegin);
        tsplines_setContCallbacks_iteratorEnd(t, iteratorEnd);
        tsplines_setContCallbacks_iteratorAssign(t, iteratorAssign);
        tsplines_setContCallbacks_iteratorDeref(t, iteratorDeref);
        tsplines_setContCallbacks_iteratorInc(t, iteratorInc);
        tsplines_setContCallbacks_iteratorNotEqual(t, iteratorNotEqual);
    }

    // The element size picks which function fills the common slots, and all of them end in
    // shared(). The slots set afterwards do not depend on that choice.
    static tsplines_ContCallbacks make(bool owned) {
        const tsplines_ContCallbacks t = tsplines_createContCallbacks();
        if constexpr (sizeof(T) == 4)
            setVectorCallbacks4<T>(t);
        else if constexpr (sizeof(T) == 24)
            setVectorCallbacks24<T>(t);
        else
            shared(t);
        tsplines_setContCallbacks_data(t, data);
        tsplines_setContCallbacks_dataMutable(t, dataMutable);
        tsplines_setContCallbacks_reserve(t, reserve);
        tsplines_setContCallbacks_resize(t, owned ? resizeOwned : resizePlain);
        tsplines_setContCallbacks_add(t, add);
        // A table for lent vectors gets no destroy function, because deleting a vector that
        // belongs to a caller would free it twice.
        if (owned) tsplines_setContCallbacks_destroy(t, destroy);
        return t;
    }
};

// Releases a table at process exit.
struct KeptTable {
    explicit KeptTable(tsplines_ContCallbacks t) : table(t) {}
    ~KeptTable() { tsplines_destroyContCallbacks(table); }
    tsplines_ContCallbacks table;
};
}  // namespace

template <class T>
void setVectorCallbacks4(tsplines_ContCallbacks table) {
    static_assert(sizeof(T) == 4);
    VectorTable<T>::shared(table);
}

template <class T>
void setVectorCallbacks24(tsplines_ContCallbacks table) {
    static_assert(sizeof(T) == 24);
    VectorTable<T>::shared(table);
}

template void setVectorCallbacks4<std::uint32_t>(tsplines_ContCallbacks);
template void setVectorCallbacks24<Replacement>(tsplines_ContCallbacks);
template void setVectorCallbacks24<tsplines_PosPart>(tsplines_ContCallbacks);

// Both tables are built on the first call for a T, whichever is asked for, and then reused until
// the process exits. Callers get a shared handle and must not destroy it.
template <class T>
tsplines_ContCallbacks vectorCallbacks(bool owned) {
    static const KeptTable plain(VectorTable<T>::make(false));
    static const KeptTable ownedTable(VectorTable<T>::make(true));
    return owned ? ownedTable.table : plain.table;
}

template tsplines_ContCallbacks vectorCallbacks<TopoItem>(bool);
template tsplines_ContCallbacks vectorCallbacks<SurfacePos>(bool);
template tsplines_ContCallbacks vectorCallbacks<std::uint32_t>(bool);
template tsplines_ContCallbacks vectorCallbacks<IndexKind>(bool);
template tsplines_ContCallbacks vectorCallbacks<Replacement>(bool);
template tsplines_ContCallbacks vectorCallbacks<tsplines_PosPart>(bool);
template tsplines_ContCallbacks vectorCallbacks<tsplines_Point>(bool);
template tsplines_ContCallbacks vectorCallbacks<tsplines_Point2>(bool);
template tsplines_ContCallbacks vectorCallbacks<tsplines_ItemList>(bool);
/// Handles of the library's objects, such as curve interfaces.
template tsplines_ContCallbacks vectorCallbacks<std::uint64_t>(bool);
template tsplines_ContCallbacks vectorCallbacks<tsplines_Vec3>(bool);
template tsplines_ContCallbacks vectorCallbacks<double>(bool);

// The new vector leaves with the owned table, whose destroy slot is what deletes it. The cursor is
// taken by value, so the caller's does not move.
tsplines_Container indexContainer(TopoItemGroups::Cursor cursor) {
    auto* out = new std::vector<IndexKind>;
    const auto end = TopoItemGroups::nextGroup(cursor);
    for (auto c = cursor; c.position < end.position; ++c.position)
        out->push_back({c.item().index, c.item().kind});
    return {vectorCallbacks<IndexKind>(true), out};
}

namespace {
// Seeks, takes one index, steps past it and seeks again. That step may enter the next group, but
// the position only grows, so the test against `end` stops the loop. Asking for kind 0 among kinds
// 0, 3, 0 with indices 4, 9, 6 gives 4 and 6.
tsplines_Container indicesOfKind(TopoItemGroups::Cursor cursor, std::uint32_t kind) {
    auto* out = new std::vector<std::uint32_t>;
    const auto end = TopoItemGroups::nextGroup(cursor);
    for (auto c = seekKind(cursor, kind); c.position < end.position; c = seekKind(c, kind)) {
        out->push_back(c.item().index);
        ++c.position;
    }
    return {vectorCallbacks<std::uint32_t>(true), out};
}
}  // namespace

tsplines_Container indexContainerOfKind0(TopoItemGroups::Cursor cursor) { return indicesOfKind(cursor, 0); }
tsplines_Container indexContainerOfKind3(TopoItemGroups::Cursor cursor) { return indicesOfKind(cursor, 3); }

// ---- Index lists

IndexList::IndexList(IndexList&& other) noexcept { *this = std::move(other); }

IndexList& IndexList::operator=(IndexList&& other) noexcept {
    // Without this test a self-move would free the list's own storage and lock before reading
    // them.
    if (this == &other) return *this;
    delete[] heap_;
    heap_ = nullptr;
    if (lock_) tsplines_destroyChainLock(lock_);
    lock_ = 0;
    const std::size_t n = other.size();
    // 16 is the size of the inline buffer. Such a short list lives inside the source object, so
    // its indices must be copied and the pointers set to this object's buffer.
    if (n <= 16) {
        std::copy(other.begin_, other.end_, inline_);
        begin_ = n ? inline_ : nullptr;
        end_ = n ? inline_ + n : nullptr;
    } else {
        // A longer list changes owner instead of being copied; the source's pointer becomes null
        // so that only one destructor frees the array.
        heap_ = std::exchange(other.heap_, nullptr);
        begin_ = heap_;
        end_ = heap_ + n;
    }
    // A fresh read lock on the same instance for the target.
    if (other.lock_) {
        // The source keeps its own lock until it is destroyed or assigned to, so the instance
        // stays locked while the second lock is acquired.
        const InstanceRef held = InstanceRef::adopt(tsplines_ChainLock_surfInst(other.lock_));
        lock_ = tsplines_acquireChainLock(held.get(), 0);
    }
    return *this;
}

IndexList::~IndexList() {
    delete[] heap_;
    if (lock_) tsplines_destroyChainLock(lock_);
}

}  // namespace tspline
