/*
 * Selects facets of a mesh body with a paintbrush, a lasso or a ray. QRxMeshFacetSelector holds
 * the body, its context, the selection and a selector that is created when a stroke or lasso needs
 * it. It works through QRxMeshUtil, which unwraps bodies and contexts, narrows doubles to floats
 * and calls HXTxMeshUtil. A stroke runs from BeginFacetSelection through ContinueFaceSelection and
 * ApplyFaceSelection to EndFaceSelection. Several wrappers answer true whatever the library
 * reports.
 */
#include "qrx/analysis/mesh/facetSelector.h"

#include <algorithm>
#include <set>
#include <utility>

#include "qrx/analysis/mesh/detail/meshArguments.h"
#include "qrx/analysis/mesh/meshUtil.h"

namespace Hxt = HXTxMeshUtil;
using namespace qrx::detail;

namespace {

// The caller takes over the array and must release it with delete[]. Even without values the array
// is not null.
template <class Element, class Values>
void HandOver(const Values& values, std::uint64_t& count, Element** array) {
    count = values.size();
    *array = new Element[values.size()];
    std::ranges::copy(values, *array);
}

// Takes three corners per triangle and returns two ends per edge, a shared edge once. Corners 0 1
// 2 and 2 1 3 give 0 1, 0 2, 1 2, 1 3, 2 3: ten numbers for five edges. The length must be a
// multiple of three, or the step to the next corner would leave the vector.
std::vector<unsigned> EdgesOf(const std::vector<unsigned>& corners) {
    std::set<std::pair<unsigned, unsigned>> edges;
    // The third corner pairs with the first of its triangle. With the lower index in front, both
    // directions of an edge become the same entry in the set.
    for (std::size_t i = 0; i < corners.size(); ++i)
        edges.insert(std::minmax(corners[i], corners[i % 3 == 2 ? i - 2 : i + 1]));
    std::vector<unsigned> ends;
    for (const auto& [lower, higher] : edges) ends.insert(ends.end(), {lower, higher});
    return ends;
}

}  // namespace

QRxMeshFacetSelector::~QRxMeshFacetSelector() { QRxMeshUtil::DestroyMeshSelector(selector_); }

// The stored pointer counts only while its context still gives a mesh context, so other methods
// read it through here.
PSC::SELECTION* QRxMeshFacetSelector::Selection() const {
    return context_of(context_.Get()) ? selection_ : nullptr;
}

// A null body leaves the context and the selection as they were, but the selector is destroyed
// either way. EnsureSelector makes the next one.
void QRxMeshFacetSelector::ResetSelector(QRxPolysculptBody* body) {
    body_ = body;
    if (body) {
        context_ = body->GetQRxMeshContext();
        // The call below returns without writing this when the body has no context, and the last
        // body's selection would then remain.
        selection_ = nullptr;
        QRxMeshUtil::CreateEmptyFacetSelection(body, selection_);
    }
    QRxMeshUtil::DestroyMeshSelector(std::exchange(selector_, nullptr));
}

bool QRxMeshFacetSelector::EnsureSelector() {
    if (!body_) return false;
    // Has to come before the test of the selector, because the reset destroys it.
    if (!Selection()) ResetSelector(body_);
    if (!selector_) QRxMeshUtil::InitializeFacetSelector(body_, Selection(), selector_);
    return selector_ != nullptr;
}

// The brush settings go straight to the selector and are not kept here, so each stroke sets them
// again, once the selector exists.
void QRxMeshFacetSelector::BeginFacetSelection(const QRxFacetSelectorData& brush) {
    if (!EnsureSelector()) return;
    SetBrushType(brush.brushType);
    SetAllowBackFaceSelection(brush.allowBackFaceSelection);
    SetBrushSize(brush.brushSize);
    // ContinueFaceSelection does nothing while the selection is inactive, so this comes before the
    // stroke.
    QRxMeshUtil::ReactiveSelection(context_.GetQRx(), Selection());
    QRxMeshUtil::BeginPaintbrushStroke(selector_);
}

// True means that there was a selector and an active selection, not that the brush touched the
// mesh.
bool QRxMeshFacetSelector::ContinueFaceSelection(const GqGePoint3d& point, const GqGeVector3d& normal) {
    return selector_ && QRxMeshUtil::IsSelectionActive(Selection()) &&
           QRxMeshUtil::UpdatePaintbrushLocation(point, normal, selector_);
}

bool QRxMeshFacetSelector::ApplyFaceSelection(bool add) {
    return QRxMeshUtil::ApplyPaintbrush(/*erase=*/!add, selector_);
}

void QRxMeshFacetSelector::EndFaceSelection() { QRxMeshUtil::FinishPaintbrushStroke(selector_); }

// Needs no stroke, as it makes a missing selector itself. Without a body it answers false.
bool QRxMeshFacetSelector::ApplyFreeFormSelection(const GqGeVector3d& view,
                                                  const std::vector<GqGePoint3d>& lasso, bool firstOption,
                                                  bool secondOption, const GqGeVector3d& firstAxis,
                                                  const GqGeVector3d& secondAxis, bool thirdOption,
                                                  bool fourthOption) {
    return EnsureSelector() &&
           QRxMeshUtil::ProjectSpacecurveSelection(view, lasso, firstOption, secondOption, firstAxis,
                                                   secondAxis, thirdOption, fourthOption, selector_);
}

void QRxMeshFacetSelector::ClearSelectedTriangles() {
    if (body_) QRxMeshUtil::ClearSelectedTriangles(context_.GetQRx(), Selection());
}

// The answer is whether the ray could be cast, so a miss is also true and leaves `facet` as it
// was. Of several hits it takes the first in the library's order.
bool QRxMeshFacetSelector::DirectSelectFacet(const GqGePoint3d& origin, const GqGeVector3d& direction,
                                             std::uint32_t& facet) const {
    std::vector<std::uint32_t> hits;
    const bool cast = DirectSelectFacets(origin, direction, hits);
    if (!hits.empty()) facet = hits.front();
    return cast;
}

bool QRxMeshFacetSelector::DirectSelectFacets(const GqGePoint3d& origin, const GqGeVector3d& direction,
                                              std::vector<std::uint32_t>& facets) const {
    return QRxMeshUtil::RayIntersectionAllHits(body_, origin, direction, facets);
}

bool QRxMeshFacetSelector::GetBrushedTriangles(ObeVector<std::uint32_t>& triangles) const {
    return QRxMeshUtil::GetBrushTriangles(selector_, triangles);
}

bool QRxMeshFacetSelector::GetSelectedTriangles(ObeVector<std::uint32_t>& triangles) const {
    return QRxMeshUtil::GetSelectedTriangles(selector_, triangles);
}

// Counts in the selection itself, whereas GetSelectedTriangles reads through the selector.
std::uint64_t QRxMeshFacetSelector::GetSelectedTriangleCount() const {
    return QRxMeshUtil::GetSelectedTriangleCount(Selection());
}

// On success the caller owns three arrays. The counts are of array elements: floats and not
// points, corners and not triangles, two ends for each edge.
bool QRxMeshFacetSelector::GetIndexedListsFromSelection(std::uint64_t& coordinateCount, float** coordinates,
                                                        std::uint64_t& indexCount, std::uint64_t** indices,
                                                        std::uint64_t& edgeIndexCount,
                                                        std::uint64_t** edgeIndices) const {
    QRxMeshUtil::Indices triangles;
    QRxMeshUtil::GetSelectionTriangles(Selection(), triangles);
    std::vector<float> vertices;
    std::vector<unsigned> corners;
    // Both failures return before the first HandOver, so the outputs stay untouched and there is
    // nothing to release.
    if (!coordinates || !indices || !edgeIndices || triangles.empty()) return false;
    if (!QRxMeshUtil::GetMeshData(mesh_of(body_), triangles, vertices, corners)) return false;
    HandOver(vertices, coordinateCount, coordinates);
    HandOver(corners, indexCount, indices);
    HandOver(EdgesOf(corners), edgeIndexCount, edgeIndices);
    return true;
}

// This and the next two setters act on the present selector alone; what they set goes when
// ResetSelector destroys it.
void QRxMeshFacetSelector::SetAllowBackFaceSelection(bool allow) {
    QRxMeshUtil::SetAllowBackFaceSelection(selector_, allow);
}
void QRxMeshFacetSelector::SetBrushSize(const float& radius) { QRxMeshUtil::SetBrushSize(selector_, radius); }
void QRxMeshFacetSelector::SetBrushType(int type) { QRxMeshUtil::SetBrushType(selector_, type); }

// For a null body nothing is created, and the answer is whether `selection` was already set.
bool QRxMeshUtil::CreateEmptyFacetSelection(QRxPolysculptBody* body, PSC::SELECTION*& selection) {
    if (body) {
        if (!body->GetQRxMeshContext()) return false;
        const QRxMeshHistoryScope scope(body->GetQRxMeshContext());
        Hxt::CreateEmptyFacetSelection(body->GetContext(), body->GetMesh(), selection);
    }
    return selection != nullptr;
}

// A null body is a success that leaves `selector` as it was, so callers have to test the pointer,
// as EnsureSelector does.
bool QRxMeshUtil::InitializeFacetSelector(QRxPolysculptBody* body, PSC::SELECTION* selection,
                                          PSC::PSI_SELECTOR*& selector) {
    if (!body) return true;
    if (!body->GetQRxMeshContext()) return false;
    const QRxMeshHistoryScope scope(body->GetQRxMeshContext());
    return Hxt::InitializeFacetSelector(body->GetContext(), body->GetMesh(), selection, selector);
}

bool QRxMeshUtil::ReactiveSelection(QRxPolysculptContext* context, PSC::SELECTION* selection) {
    const QRxMeshHistoryScope scope(context);
    Hxt::ReactiveSelection(context_of(context), selection);
    return true;
}

bool QRxMeshUtil::ClearSelectedTriangles(QRxPolysculptContext* context, PSC::SELECTION* selection) {
    const QRxMeshHistoryScope scope(context);
    // Without a context or a selection this is a success, and the library is not called.
    return !context || !selection || Hxt::ClearSelectedTriangles(context_of(context), selection);
}

bool QRxMeshUtil::SelectAllTriangles(QRxPolysculptContext* context, PSC::MESH* mesh,
                                     PSC::SELECTION*& selection) {
    return Hxt::SelectAllTriangles(context_of(context), mesh, selection);
}

bool QRxMeshUtil::DeleteSelectedTriangles(QRxPolysculptContext* context, PSC::MESH* mesh,
                                          PSC::SELECTION* selection) {
    return Hxt::DeleteSelectedTriangles(context_of(context), mesh, selection);
}

std::uint64_t QRxMeshUtil::GetSelectedTriangleCount(PSC::SELECTION* selection) {
    return Hxt::GetSelectedTriangleCount(selection);
}
bool QRxMeshUtil::IsSelectionActive(PSC::SELECTION* selection) { return Hxt::IsSelectionActive(selection); }
bool QRxMeshUtil::IsMeshSelectionSupport() { return Hxt::IsMeshSelectionSupport(); }

// The list is replaced only if the library answers true, and otherwise keeps its old contents; the
// result is true both times. A caller should start with an empty list, as
// GetIndexedListsFromSelection does. The same holds for the next two functions.
bool QRxMeshUtil::GetBrushTriangles(PSC::PSI_SELECTOR* selector, Indices& triangles) {
    fetch_into(triangles, [&](Hxt::Ids& found) { return Hxt::GetBrushTriangles(selector, found); });
    return true;
}

bool QRxMeshUtil::GetSelectedTriangles(PSC::PSI_SELECTOR* selector, Indices& triangles) {
    fetch_into(triangles, [&](Hxt::Ids& found) { return Hxt::GetSelectedTriangles(selector, found); });
    return true;
}

bool QRxMeshUtil::GetSelectionTriangles(PSC::SELECTION* selection, Indices& triangles) {
    fetch_into(triangles, [&](Hxt::Ids& found) { return Hxt::GetSelectionTriangles(selection, found); });
    return true;
}

// No selector counts as success here, whereas ApplyPaintbrush and FinishPaintbrushStroke pass a
// null on to the library.
bool QRxMeshUtil::BeginPaintbrushStroke(PSC::PSI_SELECTOR* selector) {
    return !selector || Hxt::BeginPaintbrushStroke(selector);
}

bool QRxMeshUtil::UpdatePaintbrushLocation(const GqGePoint3d& point, const GqGeVector3d& normal,
                                           PSC::PSI_SELECTOR* selector) {
    // Floats hold about seven significant digits: a coordinate of 16777217 arrives as 16777216.
    Hxt::UpdatePaintbrushLocation(narrow(point), narrow(normal), selector);
    return true;
}

bool QRxMeshUtil::ApplyPaintbrush(bool erase, PSC::PSI_SELECTOR* selector) {
    return Hxt::ApplyPaintbrush(erase, selector);
}
bool QRxMeshUtil::FinishPaintbrushStroke(PSC::PSI_SELECTOR* selector) {
    return Hxt::FinishPaintbrushStroke(selector);
}
bool QRxMeshUtil::DestroyMeshSelector(PSC::PSI_SELECTOR* selector) {
    return Hxt::DestroyMeshSelector(selector);
}
bool QRxMeshUtil::SetBrushSize(PSC::PSI_SELECTOR* selector, const float& radius) {
    return Hxt::SetBrushSize(selector, radius);
}
bool QRxMeshUtil::SetBrushType(PSC::PSI_SELECTOR* selector, int type) {
    return Hxt::SetBrushType(selector, type);
}
bool QRxMeshUtil::SetAllowBackFaceSelection(PSC::PSI_SELECTOR* selector, bool allow) {
    return Hxt::SetAllowBackFaceSelection(selector, allow);
}

bool QRxMeshUtil::ProjectSpacecurveSelection(const GqGeVector3d& view, const std::vector<GqGePoint3d>& lasso,
                                             bool firstOption, bool secondOption,
                                             const GqGeVector3d& firstAxis, const GqGeVector3d& secondAxis,
                                             bool thirdOption, bool fourthOption,
                                             PSC::PSI_SELECTOR* selector) {
    return Hxt::ProjectSpacecurveSelection(narrow(view), narrow_all(lasso), firstOption, secondOption,
                                           narrow(firstAxis), narrow(secondAxis), thirdOption, fourthOption,
                                           selector);
}

bool QRxMeshUtil::RayIntersectionAllHits(const QRxPolysculptBody* body, const GqGePoint3d& origin,
                                         const GqGeVector3d& direction, std::vector<std::uint32_t>& hits) {
    // Without a mesh `hits` keeps its old contents. With one it is cleared first, so the hits of
    // an earlier ray do not mix with the new ones, and the answer is true even for a miss.
    if (!mesh_of(body)) return false;
    hits.clear();
    Hxt::RayIntersectionAllHits(body->GetMesh(), narrow(origin), narrow(direction), hits);
    return true;
}
