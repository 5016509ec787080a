#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/instance.h"
#include "platform/tspline/flat.h"

/// What the parts of the flat interface share: the instance behind a locked surface and the list protocol.
namespace tsflat {

/// The instance that a lock holds; null for a handle that is no lock.
std::shared_ptr<const tsengine::Instance> instanceOf(tsplines_TSplineSurface surface);
/// The instance that a write operation edits, or null.
tsengine::Instance* editedBy(tsplines_SurfManip op);
/// Counts one edit of the operation, so that its manipulation count is not 0.
void countEdit(tsplines_SurfManip op);

/// Writes the list when it fits in `*count` slots and sets `*count` to its length; false when it did not fit.
bool answerList(const std::vector<std::uint32_t>& list, std::uint32_t* out, std::uint32_t* count);
/// The same with the capacity apart from the count.
inline bool answerList(const std::vector<std::uint32_t>& list, std::uint32_t* out, std::uint32_t capacity,
                       std::uint32_t* count) {
    *count = capacity;
    return answerList(list, out, count);
}

/// `read(data)` on the data of a locked surface, or `none` for a handle that is no lock. Every query of a
/// surface takes this one shape.
template <class R, class Read>
R onSurface(tsplines_TSplineSurface surface, R none, Read&& read) {
    const std::shared_ptr<const tsengine::Instance> instance = instanceOf(surface);
    return instance ? read(instance->data()) : none;
}

/// `read(data)` when the element of `kind` exists, else `none`.
template <class R, class Read>
R onElement(tsplines_TSplineSurface surface, std::uint32_t index, tsengine::Kind kind, R none, Read&& read) {
    return onSurface(surface, none, [&](const tsengine::SurfaceData& data) {
        return data.mesh.exists(index, kind) ? read(data) : none;
    });
}

/// A list answer: `list(data)` of an existing element, the empty list otherwise.
template <class List>
bool answerElementList(tsplines_TSplineSurface surface, std::uint32_t index, tsengine::Kind kind,
                       std::uint32_t* out, std::uint32_t capacity, std::uint32_t* count, List&& list) {
    return answerList(onElement(surface, index, kind, std::vector<std::uint32_t>{}, list), out, capacity,
                      count);
}

/// A copy of a NURBS value, or nothing.
std::optional<tsengine::Nurbs> nurbsOf(tsplines_NurbsSurface3d nurbs);
/// Gives an existing NURBS value the new one; false for a handle that names none.
bool setNurbs(tsplines_NurbsSurface3d nurbs, tsengine::Nurbs value);

/// The items of an (index, kind) container.
struct IndexKind {
    std::uint32_t index;
    std::uint32_t kind;
};
std::vector<IndexKind> pairsOf(const tsplines_Container* pairs);
/// Adds the item (the lock's instance, index, kind) to a container of items.
void addItem(const tsplines_Container* items, tsplines_TSplineSurface surface, std::uint32_t index,
             std::uint32_t kind);

}  // namespace tsflat
