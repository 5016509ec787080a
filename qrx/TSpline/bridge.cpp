/*
 * Joins two sides of a free-form surface, or only works out how they would be aligned. The
 * entity-level function sorts the handles into face and edge ids, the id-level functions turn
 * these into library items, and one shared routine creates the library's bridge object, orients
 * it, reads the alignment and builds. Outcomes travel as small integer statuses and become error
 * results only at the entity level. The vertex and edge ids are both input and output on the whole
 * path.
 */
#include "qrx/TSpline/bridge.h"

#include <algorithm>

#include "platform/tspline/bridge.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace {

constexpr char kSource[] = "TSpline";
// Marks an id that is not set: on input it asks for the library's own orientation, and in the
// alignment lists it stands for an entry of another kind than expected.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr HuxError kTooManyRotations{kSource, 0xE0120264, 573};
constexpr HuxError kUnbridgeableSides{kSource, 0xE0120252, 662};
constexpr HuxError kOtherBridgeStatus{kSource, 0xE0120252, 666};

// Statuses 4 and 6 share one error, so the caller of the entity-level function cannot tell them
// apart.
const ErrorMapRow kBridgeStatuses[] = {
    {{1}, {kSource, 0xE012024F, 649}}, {{2}, {kSource, 0xE0120250, 652}}, {{3}, {kSource, 0xE0120251, 655}},
    {{4}, kUnbridgeableSides},         {{5}, {kSource, 0xE0120253, 658}}, {{6}, kUnbridgeableSides},
};

// Looks the status up row by row. Test for 0 before calling: success has no row and would come
// back as the fallback error.
HuxResult resultOfStatus(int status) {
    for (const ErrorMapRow& row : kBridgeStatuses)
        for (const auto code : row.numbers)
            if (static_cast<int>(code) == status) return HuxResult(row.error);
    return HuxResult(kOtherBridgeStatus);
}

enum Status : int {
    kBridged = 0,
    kNoOrientation = 1,
    kEmptyOrMixed = 2,
    kRimsDiffer = 3,
    kNotStood = 4,
    kOther = 6
};

// Narrows the library's creation codes to the bridge statuses; 1 and 3 both count as success. For
// example, code 30 gives status 3, which the table above turns into error 0xE0120251.
int statusOfCreation(std::uint8_t code) {
    switch (code) {
        case 1:
        case 3:
            return kBridged;
        case 6:
            return kNoOrientation;
        case 16:
            return kNotStood;
        case 26:
            return kEmptyOrMixed;
        case 30:
            return kRimsDiffer;
        default:
            return kOther;
    }
}

std::vector<tspline::TopoItem> itemsOf(const tspline::Surface* surface, const GqArray<TSWrapper::EdgeId>& ids,
                                       std::uint32_t kind) {
    std::vector<tspline::TopoItem> items;
    for (const TSWrapper::EdgeId id : ids) items.push_back({surface->instance, id.id, kind});
    return items;
}

// The span only points into the vector, so the vector must outlive the call that uses it.
tspline::TopoItemSpan span(const std::vector<tspline::TopoItem>& items) {
    return {static_cast<std::uint32_t>(items.size()), items.data()};
}

// The container wraps the local vector, so the library's call fills the vector that is returned.
// Entries carry a kind beside the index, which callers must check before using the index as an id.
std::vector<tspline::IndexKind> alignment(tsplines_FnBridge fn, int side, bool edges) {
    std::vector<tspline::IndexKind> out;
    const tspline::Container<tspline::IndexKind> container(out);
    if (edges)
        tsplines_FnBridge_alignment_edges(fn, side, container.get());
    else
        tsplines_FnBridge_alignment_getAlignmentPoints(fn, side, container.get());
    return out;
}

}  // namespace

namespace TSWrapper {

int Bridge(ObeDatabase* database, tspline::Surface* surface, const std::vector<tspline::TopoItem>& side0,
           const std::vector<tspline::TopoItem>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
           std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
           GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
           bool& periodic0, bool& periodic1, int segments, double rotations, bool preview) {
    {
        // The lock has a block of its own so that it ends before the bridge object is created.
        const tspline::ChainLock read(surface->instance);
        if (read.hasInvalidSurface()) return kNotStood;
    }
    // Keeps the instance from before the edit; FinishEdit needs it at the end, next to the surface
    // as edited.
    const tspline::Surface before{surface->instance};
    tspline::FnBridge holder;
    const int created = statusOfCreation(
        tspline::FnBridge::create(holder, span(side0), span(side1), tspline::ManipContext()).code);
    if (created != kBridged) return created;
    const tsplines_FnBridge fn = holder.handle;

    const std::uint32_t asked0 = vertex0, asked1 = vertex1;
    alignVertices0.removeAll(), alignVertices1.removeAll(), alignEdges0.removeAll(), alignEdges1.removeAll();
    const auto points0 = alignment(fn, 0, false), points1 = alignment(fn, 1, false);
    // One missing vertex is enough to take the library's orientation for both sides, and all four
    // ids are then overwritten with it.
    if (asked0 == kNone || asked1 == kNone) {
        edge0 = tsplines_FnBridge_alignment_orientEdge(fn, 0);
        vertex0 = tsplines_FnBridge_alignment_orientVert(fn, 0);
        edge1 = tsplines_FnBridge_alignment_orientEdge(fn, 1);
        vertex1 = tsplines_FnBridge_alignment_orientVert(fn, 1);
    } else {
        const tspline::ChainLock current(surface->instance);
        // An asked vertex must still exist in the current surface and be one of its side's
        // alignment points, and this is settled before the library is told to use it.
        auto isPoint = [&](const std::vector<tspline::IndexKind>& points, std::uint32_t v) {
            return current.surface() && tsplines_Vert_exists(current.surface(), v) &&
                   std::any_of(points.begin(), points.end(),
                               [&](const tspline::IndexKind& p) { return p.kind == 3 && p.index == v; });
        };
        if (!isPoint(points0, asked0) || !isPoint(points1, asked1)) return kNoOrientation;
        if (!tsplines_FnBridge_alignment_setOrientVert(fn, 0, asked0) ||
            !tsplines_FnBridge_alignment_setOrientVert(fn, 1, asked1))
            return kNoOrientation;
        // The vertex goes first because the edge is compared with the one the library holds once
        // that vertex is set. If they differ, a single toggle switches the edge; a refused toggle
        // ends the call with status 1.
        if (tsplines_FnBridge_alignment_orientEdge(fn, 0) != edge0 &&
            !tsplines_FnBridge_alignment_toggleOrientEdge(fn, 0))
            return kNoOrientation;
        if (tsplines_FnBridge_alignment_orientEdge(fn, 1) != edge1 &&
            !tsplines_FnBridge_alignment_toggleOrientEdge(fn, 1))
            return kNoOrientation;
    }
    periodic0 = tsplines_FnBridge_alignment_isPeriodic(fn, 0);
    periodic1 = tsplines_FnBridge_alignment_isPeriodic(fn, 1);
    // The points once each, in the order first seen; the edges as they come.
    auto fill = [](const std::vector<tspline::IndexKind>& points, GqArray<EdgeId>& out) {
        for (const tspline::IndexKind& p : points) {
            // Entries that are not vertices (kind 3) all become the same marker, so the list holds
            // it at most once. Vertices 5, 7, 5 give 5, 7.
            const std::uint32_t id = p.kind == 3 ? p.index : kNone;
            if (!out.contains(EdgeId(id))) out.append(id);
        }
    };
    // The points are read anew here, since the lists fetched above date from before the
    // orientation was set.
    fill(alignment(fn, 0, false), alignVertices0);
    fill(alignment(fn, 1, false), alignVertices1);
    for (const int side : {0, 1}) {
        const auto edges = alignment(fn, side, true);
        GqArray<EdgeId>& out = side == 0 ? alignEdges0 : alignEdges1;
        out.setPhysicalLength(static_cast<int>(edges.size()));
        // Repeats are kept here, so positions match the library's edge list one to one.
        for (const tspline::IndexKind& e : edges) out.append(e.kind == 0 ? e.index : kNone);
    }
    // A preview leaves with the orientation, alignment and periodic flags filled in, before
    // anything is built and without FinishEdit.
    if (preview) return kBridged;

    tsplines_FnBridge_setNumSegments(fn, segments);
    tsplines_FnBridge_setRotations(fn, rotations);
    // The edit stands only if the build succeeded and the surface is valid afterwards, hence the
    // second look under a fresh lock.
    bool stands = tspline::FnBridge::build(holder, tspline::ManipContext::forSurface(surface)).isSuccess();
    {
        const tspline::ChainLock read(surface->instance);
        stands = stands && !read.hasInvalidSurface();
    }
    // FinishEdit is called for a failed build too, with the flag telling it so; a false answer
    // becomes status 4.
    return FinishEdit(database, surface, &before, stands) ? kBridged : kNotStood;
}

// Differs from the face version below only in the item kind: 0 for edges, 1 for faces.
int BridgeEdges(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& side0,
                const GqArray<EdgeId>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
                std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
                GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
                bool& periodic0, bool& periodic1, int segments, double rotations, bool preview) {
    return Bridge(database, surface, itemsOf(surface, side0, 0), itemsOf(surface, side1, 0), vertex0, edge0,
                  vertex1, edge1, alignVertices0, alignVertices1, alignEdges0, alignEdges1, periodic0,
                  periodic1, segments, rotations, preview);
}

int BridgeFaces(ObeDatabase* database, tspline::Surface* surface, const GqArray<FaceId>& side0,
                const GqArray<FaceId>& side1, std::uint32_t& vertex0, std::uint32_t& edge0,
                std::uint32_t& vertex1, std::uint32_t& edge1, GqArray<EdgeId>& alignVertices0,
                GqArray<EdgeId>& alignVertices1, GqArray<EdgeId>& alignEdges0, GqArray<EdgeId>& alignEdges1,
                bool& periodic0, bool& periodic1, int segments, double rotations, bool preview) {
    return Bridge(database, surface, itemsOf(surface, side0, 1), itemsOf(surface, side1, 1), vertex0, edge0,
                  vertex1, edge1, alignVertices0, alignVertices1, alignEdges0, alignEdges1, periodic0,
                  periodic1, segments, rotations, preview);
}

}  // namespace TSWrapper

namespace tsx {

HuxResult BridgeEntities(const std::vector<TSxENTITY>& sideOne, const std::vector<TSxENTITY>& sideTwo,
                         int segments, double rotations, TSxVERTEX& vertexOne, TSxEDGE& edgeOne,
                         TSxVERTEX& vertexTwo, TSxEDGE& edgeTwo, QRxTSpline& operation, bool preview) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    const QRxSetActivePartition scope(operation.GetPartition());
    const QRxBODY& body = operation.GetInputBody();
    if (body.IsNULL()) return {};
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return {};
    // The turn must stay below the number of rows: with 4 segments 3.5 passes and 4 is refused.
    // Zero segments with zero rotations is refused as well.
    if (rotations >= static_cast<double>(segments)) return HuxResult(kTooManyRotations);
    std::uint32_t v0 = kNone, e0 = kNone, v1 = kNone, e1 = kNone;
    // If one handle lacks a body all four ids stay unset, so a partly given orientation is ignored
    // as a whole.
    if (vertexOne.GetBody().IsNotNULL() && vertexTwo.GetBody().IsNotNULL() && edgeOne.GetBody().IsNotNULL() &&
        edgeTwo.GetBody().IsNotNULL())
        v0 = vertexOne.GetId(), e0 = edgeOne.GetId(), v1 = vertexTwo.GetId(), e1 = edgeTwo.GetId();
    TSplineIdArray faces0, edges0, faces1, edges1;
    for (const auto& [side, faces, edges] :
         {std::tuple{&sideOne, &faces0, &edges0}, std::tuple{&sideTwo, &faces1, &edges1}})
        for (const TSxENTITY& e : *side) {
            // Entities that are neither faces nor edges are left out without an error.
            if (e.GetEntityType() == tsx::kFaceEntity)
                faces->append(e.GetId());
            else if (e.is_EDGE())
                edges->append(e.GetId());
        }
    TSplineIdArray av0, av1, ae0, ae1;
    bool p0 = false, p1 = false;
    int status = 0;
    // Faces take precedence: when both sides hold faces, edges given beside them are not used.
    // Faces on one side and only edges on the other match neither branch and give the error below.
    if (!faces0.isEmpty() && !faces1.isEmpty())
        status = TSWrapper::BridgeFaces(database, surface, faces0, faces1, v0, e0, v1, e1, av0, av1, ae0, ae1,
                                        p0, p1, segments, rotations, preview);
    else if (!edges0.isEmpty() && !edges1.isEmpty())
        status = TSWrapper::BridgeEdges(database, surface, edges0, edges1, v0, e0, v1, e1, av0, av1, ae0, ae1,
                                        p0, p1, segments, rotations, preview);
    else
        return HuxResult(kUnbridgeableSides);
    if (status != 0) return resultOfStatus(status);
    // The handles are rewritten only on success, previews included, so after an error they still
    // hold what the caller passed.
    vertexOne = TSxVERTEX(body, v0), edgeOne = TSxEDGE(body, e0), vertexTwo = TSxVERTEX(body, v1),
    edgeTwo = TSxEDGE(body, e1);
    return {};
}

}  // namespace tsx
