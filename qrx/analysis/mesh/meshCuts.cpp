/*
 * Cuts, slices and outlines meshes by calling the mesh library, and converts between the host's
 * double-precision points and the library's floats. The projection cut works on a copy of the
 * mesh, cleans the rims it gets back of rounding noise, and imprints each on a temporary planar
 * sheet in the solid modeller to read off an ordered boundary. The outline methods share a helper
 * that makes a temporary selection with history off, takes its boundary and deletes it. Methods
 * that hand out new bodies or polylines leave them to the caller to delete.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/gqge/spline3d.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/analysis/mesh/detail/meshArguments.h"
#include "qrx/analysis/mesh/meshUtil.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/scratchPartitions.h"

namespace Hxt = HXTxMeshUtil;
using namespace qrx::detail;

namespace {

GqGePoint3dArray PointsOf(PSC::MESH* mesh, const Hxt::Ids& vertices) {
    GqGePoint3dArray points;
    for (const unsigned vertex : vertices) {
        GqGePoint3d point;
        // A vertex that cannot be read is skipped, so the result can be shorter than `vertices`.
        if (QRxMeshUtil::GetVertex(mesh, static_cast<int>(vertex), point)) points.append(point);
    }
    return points;
}

/// A closed loop without what only the rounding to floats made: steps of no length, and heights over its
/// plane. That noise exceeds the kernel's tolerance from coordinates of about 30 on.
GqGePoint3dArray Denoised(const GqGePoint3dArray& loop) {
    const GqGePoint3d root = loop[0];
    GqGeVector3d area;
    double reach = 0;
    for (int i = 1; i < loop.length(); ++i) {
        // The cross products add up to twice the loop's area vector. For the unit square (0,0),
        // (1,0), (1,1), (0,1) they are 0, 1 and 1, so the length is 2. In a concave loop the
        // triangles that lie outside count negative, so the direction still holds.
        area += (loop[i - 1] - root).crossProduct(loop[i] - root);
        // Measured from the origin and not from `root`, because float rounding grows with the size
        // of the coordinates, however small the loop is.
        reach = std::max(reach, loop[i].asVector().length());
    }
    // A loop without area keeps a zero normal. All heights are then 0 and no point is moved.
    const GqGeVector3d normal = area.length() > 0 ? area / area.length() : area;
    // At a reach of 100 this is about 0.00019.
    const double noise = 16 * std::numeric_limits<float>::epsilon() * reach;

    GqGePoint3dArray clean;
    clean.append(root);
    for (const GqGePoint3d& point : loop) {
        const double height = (point - root).dotProduct(normal);
        // Points this close to the start become exactly the start, so that the loop closes without
        // a gap. Larger heights stay as they are, so a loop that really leaves its plane is not
        // flattened.
        const GqGePoint3d flat = point.distanceTo(root) <= noise
                                     ? root
                                     : point - normal * (std::abs(height) <= noise ? height : 0);
        // The comparison is with the last point kept, not the last one read, so a run of tiny
        // steps still yields a point once together they exceed the noise.
        if (flat.distanceTo(clean[clean.length() - 1]) > noise) clean.append(flat);
    }
    return clean;
}

double Diagonal(const QRxENTITY& entity) {
    const BBox box = qrx::get_entity_box(entity);
    return box.isEmpty() ? 0 : box.minimum.distanceTo(box.maximum);
}

/// A sheet in the plane of `wire` that reaches beyond it all round; null where the wire has no plane.
QRxBODY SheetAround(const QRxBODY& wire, ObeRef<QRxPartition> partition) {
    GqGePoint3d centre;
    GqGeVector3d normal;
    if (!qrx::wire_plane_pr(qrx::get_wire(wire), centre, normal).IsOk()) return {};
    // The radius is at least half the diagonal plus 1, and grows with the square of diagonals
    // above 1: 10 gives 51, and 0.5 gives 1.25.
    const double size = Diagonal(wire);
    return qrx::get_body(qrx::make_planar_disk(centre, normal, std::max(size * size, size) / 2 + 1, partition,
                                               /*makeBody=*/true));
}

/// The corners of a planar cut loop in the order of the boundary that it makes on a sheet; none for any other
/// loop.
std::optional<ObeVector<GqGePoint3d>> BoundaryOf(const GqGePoint3dArray& points) {
    if (points.length() < 3) return {};
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    const QRxSetActivePartition active(scratch);
    // Guards end in reverse order, so this one ends while the scratch partition is still active.
    // The result therefore holds plain positions and no entities of the sheet.
    const QRxNOP leaves_nothing_behind;

    const GqGePolyline3d polyline(points);
    const std::unique_ptr<VEK::curve> path(xqrx::GetPointer(qrx::make_curve(&polyline)));
    BODY* wire = nullptr;
    if (!KAPI_CONSTRUCT::wire_from_curve(path.get(), wire).ok()) return {};
    const QRxBODY sheet = SheetAround(xqrx::MakeCurrency(wire), scratch);
    if (!KAPI_BOOLEAN().do_imprint(wire, xqrx::GetPointer(sheet)).ok()) return {};

    ObeVector<QRxLOOP> loops;
    qrx::get_all_loops(sheet, loops);
    ObeVector<GqGePoint3d> corners;
    double largest = 0;
    for (const QRxLOOP& loop : loops) {
        ObeVector<QRxVERTEX> vertices;
        qrx::get_all_vertices(loop, vertices);
        // The vertex test keeps out a loop such as the disk's own round rim, which would otherwise
        // win by size. An imprinted outline bounds the sheet on both its sides with equally large
        // loops, and `<=` keeps the first of them.
        if (vertices.size() < 2 || Diagonal(loop) <= largest) continue;
        largest = Diagonal(loop);
        corners.clear();
        for (const QRxVERTEX& vertex : vertices) corners.push_back(qrx::get_position(vertex));
    }
    return corners;
}

/// The outlines of a selection that `select` makes. It is deleted again, and the history does not hear of it:
/// drawing a mesh must not kill what can be redone.
template <class Select>
bool Outlines(PSC::CONTEXT* context, std::vector<Hxt::Ids>& loops, Select select) {
    const bool had_history = Hxt::IsHistoryEnabled(context);
    Hxt::EnableHistory(context, false);
    PSC::SELECTION* selection = nullptr;
    const bool found = select(selection) && Hxt::GetBoundary(selection, loops);
    // The selection is deleted after a failure too, and before history comes back on, so that the
    // deletion is not recorded either.
    Hxt::DeleteSelection(context, selection);
    Hxt::EnableHistory(context, had_history);
    return found;
}

}  // namespace

bool QRxMeshUtil::CloseCracks(HXTxPolysculptBody* body) {
    return Hxt::CloseCracks(context_of(body), mesh_of(body));
}

bool QRxMeshUtil::SimpleCut(HXTxPolysculptBody* body, HXTxPolysculptContext* context,
                            const GqGeVector3d& normal, const GqGePoint3d& point) {
    return Hxt::SimpleCut(context_of(context), mesh_of(body), narrow(normal), narrow(point));
}

bool QRxMeshUtil::CrossSection(HXTxPolysculptBody* body, HXTxPolysculptBody*& result,
                               HXTxPolysculptContext* context, const GqGeVector3d& direction,
                               const ObeVector<GqGePoint3d>& polyline, bool& isClosed) {
    PSC::MESH* section = nullptr;
    // `result` must be null on entry. A body already there is refused before any cutting, as
    // overwriting the pointer would lose it.
    if (result || !Hxt::CrossSection(context_of(context), mesh_of(body), narrow(direction),
                                     narrow_all(polyline), section, isClosed)) {
        return false;
    }
    result = new HXTxPolysculptBody(context, section);
    return true;
}

bool QRxMeshUtil::ProjectionCut(HXTxPolysculptBody* body, HXTxPolysculptBody*& result,
                                HXTxPolysculptContext* context, const GqGeVector3d& direction,
                                const ObeVector<GqGePoint3d>& outline, Indices& cutTriangles,
                                ObeVector<ObeVector<GqGePoint3d>>& cutLoops) {
    auto cut = std::make_unique<HXTxPolysculptBody>(context);
    // The cut runs on this copy, so the mesh of `body` stays as it was. Each early return deletes
    // the copy through the smart pointer.
    if (result || !cut->CopyInitializeMesh(mesh_of(body))) return false;
    Hxt::Ids walls;
    std::vector<Hxt::Ids> rims;
    if (!Hxt::ProjectionCut(cut->GetContext(), cut->GetMesh(), narrow(direction), narrow_all(outline),
                            Hxt::CutType::kSubtract, Hxt::SideFaces::kWalls,
                            Hxt::FaceGroupStrategy::kNewGroup, walls, rims)) {
        return false;
    }
    // The triangles replace what the caller passed in, while the loops below are appended.
    cutTriangles.assign(walls.begin(), walls.end());
    for (const Hxt::Ids& rim : rims) {
        // A rim that yields no boundary is left out, so `cutLoops` can gain fewer entries than
        // there are rims.
        if (const auto boundary = BoundaryOf(Denoised(PointsOf(cut->GetMesh(), rim))))
            cutLoops.push_back(*boundary);
    }
    result = cut.release();
    return true;
}

bool QRxMeshUtil::SliceToPolyline(const QRxPolysculptBody* body, GqGePoint3d point, GqGeVector3d normal,
                                  std::vector<std::vector<GqGePoint3d>>& polylines) {
    std::vector<std::vector<vec3>> slices;
    if (!Hxt::SliceToPolyline(context_of(body), mesh_of(body), narrow(point), narrow(normal), slices))
        return false;
    for (const std::vector<vec3>& slice : slices)
        std::ranges::transform(slice, std::back_inserter(polylines.emplace_back()), widen<>);
    return true;
}

bool QRxMeshUtil::GetFaceOutlines(PSC::MESH* mesh, PSC::CONTEXT* context, const Indices& triangles,
                                  ObeVector<GqGePolyline3d*>& outlines) {
    std::vector<Hxt::Ids> loops;
    const auto select = [&](PSC::SELECTION*& selection) {
        // The triangles can only be added to a selection that exists, so an empty one is made
        // first.
        return Hxt::CreateEmptyFacetSelection(context, mesh, selection) &&
               Hxt::ModifySelectionSet(context, selection, standard(triangles));
    };
    if (!Outlines(context, loops, select)) return false;
    for (const Hxt::Ids& loop : loops) outlines.push_back(new GqGePolyline3d(PointsOf(mesh, loop)));
    return true;
}

bool QRxMeshUtil::GetFaceOutlines(const HXTxPolysculptBody* body, const Indices& triangles,
                                  ObeVector<GqGePolyline3d*>& outlines) {
    return GetFaceOutlines(mesh_of(body), context_of(body), triangles, outlines);
}

bool QRxMeshUtil::GetMeshOutlines(PSC::CONTEXT* context, PSC::MESH* mesh, std::vector<float>& points,
                                  std::vector<unsigned int>& segments) {
    std::vector<Hxt::Ids> loops;
    const auto select = [&](PSC::SELECTION*& selection) {
        return Hxt::SelectAllTriangles(context, mesh, selection);
    };
    if (!Outlines(context, loops, select)) return false;
    // Counts the points written by this call from 0, so the segments index `points` correctly only
    // if it was empty on entry.
    unsigned number = 0;
    for (const Hxt::Ids& loop : loops) {
        for (const unsigned& vertex : loop) {
            vec3 at;
            Hxt::GetVertexByVertexId(mesh, vertex, at);
            points.insert(points.end(), {at.x, at.y, at.z});
            // Compares addresses and not ids, which is why `vertex` is a reference: a loop that
            // ends with its first id again still gets its closing segment. Loops {5,6,5} and {8,9}
            // give five points and the segments 0-1, 1-2 and 3-4, with none between the loops.
            if (&vertex != &loop.front()) segments.insert(segments.end(), {number - 1, number});
            ++number;
        }
    }
    return true;
}

void QRxMeshUtil::SortTrianglesByFaceGroupId(const QRxPolysculptBody* body, const Indices& triangles,
                                             ObeVector<Indices>& groups) {
    std::vector<Hxt::Ids> found;
    Hxt::SortTrianglesByFaceGroupId(mesh_of(body), standard(triangles), found);
    // The groups are added after those already in `groups`.
    for (const Hxt::Ids& group : found) groups.emplace_back(group.begin(), group.end());
}
