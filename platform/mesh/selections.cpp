/*
 * Keeps sets of triangles picked on a mesh and changes them by id list, brush or lasso. Each edit
 * hands the owning context a whole new ascending list. A selector points weakly at one selection
 * and carries the brush settings. In a stroke, BeginPaintbrushStroke comes first, then
 * UpdatePaintbrushLocation works out the triangles under the brush and ApplyPaintbrush adds or
 * removes them. A false result means that the call was refused and the selection is unchanged.
 */
#include <algorithm>
#include <set>

#include "platform/mesh/detail/connectivity.h"
#include "platform/mesh/detail/context.h"
#include "platform/mesh/detail/planeCut.h"

namespace PSC {

class PSI_SELECTOR {
public:
    /// Null once its context is gone, and while it is not there.
    SELECTION* active_selection() const {
        // The lock ends with this statement, so callers borrow the pointer and must not keep it.
        Item* item = selection.lock().get();
        return item && item->exists() ? static_cast<SELECTION*>(item) : nullptr;
    }

    std::weak_ptr<Item> selection;
    double radius = 0;
    bool takes_back_faces = false;
    // Triangles under the latest brush position, ascending. Each update replaces them, so they do
    // not add up over a stroke.
    Ids brushed;
};

}  // namespace PSC

using namespace PSC;

namespace HXTxMeshUtil {
namespace {

/// Faces that are square to a direction, give or take rounding, neither face it nor face away.
constexpr double kEdgeOn = 1e-5;

SELECTION* selection_of(const PSI_SELECTOR* selector) {
    return selector ? selector->active_selection() : nullptr;
}

/// The triangles among `near` that shared positions connect with `seed`, ascending.
Ids connected_with(const Soup& mesh, const Ids& near, Id seed) {
    Soup patch = mesh.subset(near);
    patch.triangles = welded_triangles(patch);
    for (Ids& component : components_of(patch)) {
        // The patch numbers triangles by their place in `near`: with near {4, 7, 9}, component {0,
        // 2} becomes {4, 9}. As `near` ascends, a sorted component stays sorted for the binary
        // search.
        for (Id& member : component) member = near[member];
        if (std::ranges::binary_search(component, seed)) return component;
    }
    // Reached when `near` lacks the seed, for instance because the back-face filter removed it.
    return {};
}

template <class Change>
bool configure(PSI_SELECTOR* selector, Change change) {
    if (selector) change(*selector);
    return selector != nullptr;
}

}  // namespace

bool IsMeshSelectionSupport() { return true; }

bool CreateEmptyFacetSelection(CONTEXT* context, MESH* mesh, SELECTION*& selection) {
    if (!context || !context->holds(mesh)) return false;
    selection = context->add_selection(mesh, {});
    return true;
}

bool SelectAllTriangles(CONTEXT* context, MESH* mesh, SELECTION*& selection) {
    if (!context || !context->holds(mesh)) return false;
    selection = context->add_selection(mesh, mesh->data().all_triangles());
    return true;
}

bool DeleteSelection(CONTEXT* context, SELECTION* selection) {
    if (!context || !selection || selection->owner() != context) return false;
    context->destroy(selection);
    return true;
}

// Only adds. Every id is checked first, so one bad id leaves the selection as it was.
bool ModifySelectionSet(CONTEXT* context, SELECTION* selection, const Ids& triangles) {
    if (!context || !context->holds(selection)) return false;
    if (!std::ranges::all_of(triangles, [&](Id id) { return IsTriangleId(selection->mesh(), id); }))
        return false;
    const Ids before = selection->triangles();
    // The set sorts and drops repeats: {2, 5} with {5, 3, 3} gives {2, 3, 5}. ApplyPaintbrush
    // relies on that order.
    std::set<Id> after(before.begin(), before.end());
    after.insert(triangles.begin(), triangles.end());
    context->replace(selection, Ids(after.begin(), after.end()));
    return true;
}

bool ClearSelectedTriangles(CONTEXT* context, SELECTION* selection) {
    if (!context || !context->holds(selection)) return false;
    context->replace(selection, {});
    return true;
}

bool IsSelectionActive(SELECTION* selection) { return selection && selection->exists(); }

// A selection that still exists keeps its triangles; otherwise it is given an empty list, not its
// former one.
bool ReactiveSelection(CONTEXT* context, SELECTION* selection) {
    if (!context || !selection || selection->owner() != context) return false;
    if (!selection->exists()) context->replace(selection, {});
    return true;
}

std::uint64_t GetSelectedTriangleCount(SELECTION* selection) {
    return selection ? selection->triangles().size() : 0;
}

bool GetSelectionTriangles(SELECTION* selection, Ids& triangles) {
    if (IsSelectionActive(selection)) triangles = selection->triangles();
    return IsSelectionActive(selection);
}

bool GetBoundary(SELECTION* selection, std::vector<Ids>& loops) {
    if (!IsSelectionActive(selection) || !selection->mesh()->exists()) return false;
    loops = chains_of(EdgeTable(selection->mesh()->data().triangles, selection->triangles()).border());
    return true;
}

bool InitializeFacetSelector(CONTEXT* context, MESH* mesh, SELECTION* selection, PSI_SELECTOR*& selector) {
    if (!context || !context->holds(mesh) || !selection || selection->mesh() != mesh) return false;
    selector = new PSI_SELECTOR{selection->weak_from_this()};
    return true;
}

bool DestroyMeshSelector(PSI_SELECTOR* selector) {
    // The temporary takes ownership, so a selector that is not null is deleted once the comparison
    // is done.
    return std::unique_ptr<PSI_SELECTOR>(selector) != nullptr;
}

// Refuses NaN and infinity, and drops the sign: -2.5 is stored as 2.5.
bool SetBrushSize(PSI_SELECTOR* selector, float radius) {
    return std::isfinite(radius) &&
           configure(selector, [&](PSI_SELECTOR& own) { own.radius = std::abs(radius); });
}

bool SetBrushType(PSI_SELECTOR* selector, int) { return selector != nullptr; }

bool SetAllowBackFaceSelection(PSI_SELECTOR* selector, bool allow) {
    return configure(selector, [&](PSI_SELECTOR& own) { own.takes_back_faces = allow; });
}

// Empties the footprint, so ApplyPaintbrush before the first update changes no triangles.
bool BeginPaintbrushStroke(PSI_SELECTOR* selector) {
    return selection_of(selector) && FinishPaintbrushStroke(selector);
}

bool FinishPaintbrushStroke(PSI_SELECTOR* selector) {
    return configure(selector, [](PSI_SELECTOR& own) { own.brushed.clear(); });
}

bool UpdatePaintbrushLocation(const vec3& point, const vec3& normal, PSI_SELECTOR* selector) {
    const SELECTION* selection = selection_of(selector);
    if (!selection) return false;
    const MESH& mesh = *selection->mesh();
    const std::optional<SearchTree::Foot> foot = mesh.tree().nearest(point);
    if (!foot) return false;

    // A brush of no size still covers the triangle that it was put on.
    Ids near = mesh.tree().within(point, selector->radius + kEdgeOn * mesh.data().diagonal());
    // Edge-on triangles stay in: a dot product of 0 passes, while -0.5 is erased.
    if (!selector->takes_back_faces) {
        std::erase_if(near, [&](Id id) { return dot(mesh.data().normal(id), unit(normal)) < -kEdgeOn; });
    }
    // Keeps only what is joined to the nearest triangle, so a separate sheet within the radius is
    // not painted. If the filter removed that triangle, the footprint is empty and the call still
    // succeeds.
    selector->brushed = connected_with(mesh.data(), near, foot->triangle);
    return true;
}

bool ApplyPaintbrush(bool erase, PSI_SELECTOR* selector) {
    SELECTION* selection = selection_of(selector);
    if (!selection) return false;
    if (!erase) return ModifySelectionSet(selection->owner(), selection, selector->brushed);
    Ids rest;
    // Both lists must ascend for this: {1, 2, 5, 8} less {2, 8} leaves {1, 5}.
    std::ranges::set_difference(selection->triangles(), selector->brushed, std::back_inserter(rest));
    selection->owner()->replace(selection, std::move(rest));
    return true;
}

bool GetBrushTriangles(PSI_SELECTOR* selector, Ids& triangles) {
    return configure(selector, [&](const PSI_SELECTOR& own) { triangles = own.brushed; });
}

bool GetSelectedTriangles(PSI_SELECTOR* selector, Ids& triangles) {
    return GetSelectionTriangles(selection_of(selector), triangles);
}

bool ProjectSpacecurveSelection(const vec3& view, const std::vector<vec3>& lasso, bool, bool, const vec3&,
                                const vec3&, bool, bool, PSI_SELECTOR* selector) {
    SELECTION* selection = selection_of(selector);
    if (!selection || lasso.size() < 3 || length(unit(view)) == 0) return false;
    const Soup& mesh = selection->mesh()->data();
    const Lasso outline(lasso, view);
    Ids caught = mesh.all_triangles();
    std::erase_if(caught, [&](Id id) {
        // Viewed along (0, 0, -1), a normal of (0, 0, 1) gives -1 and faces the viewer. Unlike
        // under the brush, edge-on triangles are left out here unless back faces are taken.
        const bool faces_viewer = dot(mesh.normal(id), unit(view)) < -kEdgeOn;
        return !(faces_viewer || selector->takes_back_faces) || !outline.contains(mesh.centroid(id));
    });
    return ModifySelectionSet(selection->owner(), selection, caught);
}

}  // namespace HXTxMeshUtil
