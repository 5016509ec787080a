/*
 * Answers questions about a surface's edges, faces and vertices by calling the library under a
 * `ChainLock`. The lock methods test that the surface and the element exist before passing an
 * index on; most answer an empty value otherwise, while `validateItem` throws. Lists that outlive
 * a call carry a cloned lock of their own. The neighbourhood queries share `collect`, which runs
 * one library function per surface group.
 */
#include "platform/tspline/topology.h"

#include <algorithm>
#include <utility>

#include "platform/tspline/drivers.h"

namespace tspline {

namespace {

// Empties the wrapper and hands its raw lock to the caller, who must then see to its release.
tsplines_ChainLock keep(ChainLock&& lock) { return std::exchange(lock.lock, 0); }

template <class Ask>
IndexList edgeList(const ChainLock& lock, std::uint32_t edge, Ask&& ask) {
    IndexList out;
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || !tsplines_Edge_exists(s, edge)) return out;
    // The count travels twice: by value as the capacity behind `to`, and as the address where the
    // library writes its result.
    out.fill([&](std::uint32_t* to, std::uint32_t* count) { return ask(s, edge, to, *count, count); });
    // The list gets its own clone, so it does not depend on how long the caller's lock lives.
    out.hold(keep(lock.clone()));
    return out;
}

/// One library query per group of the items into a list of items; nothing at all when a group fails.
template <class Library>
std::vector<TopoItem> collect(TopoItemSpan span, Library&& library) {
    std::vector<TopoItem> items(span.items, span.items + span.count);
    const Outcome outcome = queryGroups(
        items, {}, [&](const ChainLock& lock, TopoItemGroups::Cursor group, std::vector<TopoItem>& found) {
            const Container<IndexKind> pairs(indexContainer(group));
            const Container<TopoItem> output(found);
            library(lock.surface(), pairs.get(), output.get());
        });
    // A failure in a later group also drops what earlier groups found, so callers never see a
    // partial result.
    if (!outcome.isSuccess()) items.clear();
    return items;
}

}  // namespace

// ---- Lists of a lock

IndexList ChainLock::edgeVerts(std::uint32_t edge) const {
    return edgeList(*this, edge, tsplines_getEdgeVerts);
}
IndexList ChainLock::edgeFaces(std::uint32_t edge) const {
    return edgeList(*this, edge, tsplines_getEdgeFaces);
}

IFacePos ChainLock::facePos(std::uint32_t face) const {
    const tsplines_TSplineSurface s = surface();
    if (!s || !tsplines_Face_exists(s, face)) return {};
    return IFacePos(*this, face);
}

bool ChainLock::vertexExists(std::uint32_t vertex) const {
    const tsplines_TSplineSurface s = surface();
    return s && tsplines_Vert_exists(s, vertex);
}

// The tests run in a fixed order, surface, kind, existence, so an item that fails several reports
// the first, and the library is asked only about a listed kind.
void ChainLock::validateItem(std::uint32_t index, std::uint32_t kind,
                             std::initializer_list<std::uint32_t> kinds) const {
    const tsplines_TSplineSurface s = surface();
    if (!s) throw Outcome(Code::kSurfaceGone);
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) throw Outcome(Code::kWrongKind);
    if (!tsplines_TSplineSurface_exists(s, index, kind)) throw Outcome(Code::kMissingItem);
}

// Answers a point of four zeros, without an error, when the surface or the face is missing.
tsplines_Point ChainLock::facePoint(std::uint32_t face) const {
    tsplines_Point point{0, 0, 0, 0};
    const tsplines_TSplineSurface s = surface();
    if (s && tsplines_Face_exists(s, face)) tsplines_FnHull_getFacePoint(s, face, &point);
    return point;
}

NurbsCurve ChainLock::edgeCurve(std::uint32_t edge, bool flag, std::uint32_t first,
                                std::uint32_t second) const {
    const tsplines_TSplineSurface s = surface();
    // `kNoIndex` means that no vertex is given and passes; any other index must exist. The test
    // uses `s`, so the null check has to come before it in the condition below.
    auto given = [s](std::uint32_t vertex) { return vertex == kNoIndex || tsplines_Vert_exists(s, vertex); };
    if (!s || !tsplines_Edge_exists(s, edge) || !given(first) || !given(second))
        return NurbsCurve(tsplines_createNurbsCurve3d());
    // This holder destroys the library's curve on return, so the caller receives a copy.
    const NurbsCurve library(tsplines_CFnExtract_getEdgeNurbsCurve3d(s, edge, flag ? 1 : 0, first, second));
    return NurbsCurve(tsplines_copyNurbsCurve3d(library.get()));
}

// ---- Face boundaries

namespace {
constexpr tsplines_FacePos kUnsetEntry{kNoIndex, kNoIndex, 0.0, 0.0};
}

IFacePos::IFacePos() : lock_(InstanceRef{}) {
    std::fill(std::begin(inline_), std::end(inline_), kUnsetEntry);
}

IFacePos::IFacePos(const ChainLock& lock, std::uint32_t face) : IFacePos() {
    lock_ = lock.clone();
    const tsplines_TSplineSurface s = lock_.surface();
    if (!s || !tsplines_Face_exists(s, face)) return;
    std::uint32_t count = 0;
    Entry* at = inline_;
    // A failed first call leaves the needed size in `count`. For a face of 20 positions, 16 do not
    // fit, so 20 entries are allocated and the call is repeated.
    if (!tsplines_getFacePos(s, face, inline_, 16, &count)) {
        heap_ = new Entry[count];
        std::fill(heap_, heap_ + count, kUnsetEntry);
        // If the second call fails too, the list stays empty, and `heap_` is still freed by the
        // destructor.
        if (!tsplines_getFacePos(s, face, heap_, count, &count)) count = 0;
        at = heap_;
    }
    if (count == 0) return;
    first_ = at;
    last_ = at + count;
}

IFacePos::IFacePos(IFacePos&& other) noexcept : IFacePos() { *this = std::move(other); }

// A heap block changes owner and its pointers stay valid. Inline entries must be copied and the
// pointers set to this object's own array, since the source's array ends with the source. The
// source is left empty.
IFacePos& IFacePos::operator=(IFacePos&& other) noexcept {
    if (this == &other) return *this;
    clear();
    const std::size_t n = other.size();
    if (other.heap_) {
        heap_ = std::exchange(other.heap_, nullptr);
        first_ = other.first_;
        last_ = other.last_;
    } else if (n) {
        std::copy(other.first_, other.last_, inline_);
        first_ = inline_;
        last_ = inline_ + n;
    }
    other.first_ = other.last_ = nullptr;
    lock_ = std::move(other.lock_);
    return *this;
}

IFacePos::~IFacePos() { delete[] heap_; }

void IFacePos::clear() {
    delete[] heap_;
    heap_ = nullptr;
    first_ = last_ = nullptr;
    // Assigning a lock on no instance lets go of the read lock along with the entries.
    lock_ = ChainLock(InstanceRef{});
}

IFacePos& IFacePos::seek(const std::function<bool(const_iterator, IFacePos&)>& predicate) {
    for (Entry* e = first_; e != last_; ++e)
        if (predicate(e, *this)) {
            // With entries A B C D and a match at C, the list becomes C D A B. The loop must end
            // here because the rotation moves the entries under `e`.
            std::rotate(first_, e, last_);
            return *this;
        }
    clear();
    return *this;
}

IFacePos& IFacePos::seekToEdge(std::uint32_t edge) {
    return seek([edge](const_iterator entry, IFacePos& list) {
        return tsplines_Link_edge(list.lock().surface(), entry->link) == edge;
    });
}

// ---- Neighbourhoods

namespace FnTopology {

std::vector<TopoItem> getNeighbors(TopoItemSpan items) {
    return collect(items, tsplines_FnTopology_getNeighbors);
}
std::vector<TopoItem> getEdges(TopoItemSpan items) { return collect(items, tsplines_FnTopology_getEdges); }
std::vector<TopoItem> getVerts(TopoItemSpan items) { return collect(items, tsplines_FnTopology_getVerts); }
std::vector<TopoItem> getBorder(TopoItemSpan items, bool flag) {
    return collect(
        items, [flag](tsplines_TSplineSurface s, const tsplines_Container* pairs,
                      const tsplines_Container* out) { tsplines_FnTopology_getBorder(s, pairs, out, flag); });
}

EdgeRef getSharedEdge(const TopoItem& a, const TopoItem& b) {
    // Indices have meaning only within one instance, so items of two instances cannot share an
    // edge.
    if (!(a.instance == b.instance)) return {};
    const ChainLock lock(a.instance);
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || a.index == kNoIndex || b.index == kNoIndex || a.kind != b.kind) return {};
    std::uint32_t edge = kNoIndex;
    // Kind 1 asks for a pair of faces and kind 3 for a pair of vertices; both items must exist
    // before the library is called.
    if (a.kind == 1 && tsplines_Face_exists(s, a.index) && tsplines_Face_exists(s, b.index))
        edge = tsplines_FnTopology_getSharedEdge_FacePair(s, a.index, b.index);
    else if (a.kind == 3 && tsplines_Vert_exists(s, a.index) && tsplines_Vert_exists(s, b.index))
        edge = tsplines_FnTopology_getSharedEdge_VertPair(s, a.index, b.index);
    else
        return {};
    return {lock.original(), edge};
}

}  // namespace FnTopology

namespace CFnSymmetry {
bool isOnBorder(const ChainLock& lock, std::uint32_t index, std::uint32_t kind) {
    try {
        // Validation throws for a missing surface, kind or item, and the catch turns that
        // `Outcome` into false; exceptions of other types pass through.
        lock.validateItem(index, kind, {1, 0, 3, 4});
        return tsplines_CFnSymmetry_isOnBorder(lock.surface(), index, kind) != 0;
    } catch (const Outcome&) {
        return false;
    }
}
}  // namespace CFnSymmetry

}  // namespace tspline
