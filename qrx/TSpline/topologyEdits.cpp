/*
 * Carries out the edits that change a surface's topology: merging, welding, inserting, deleting,
 * subdividing, thickening and extruding. A typical TSWrapper edit turns ids into items on the
 * current instance, keeps that instance, runs the library edit and closes it through FinishEdit,
 * mostly by way of finish, which adds a validity check. The tsx functions translate handles into
 * ids and find the surface and database; some also rebuild the body from the edited surface.
 * WillUnWeldDestroySymmetry makes a trial edit and puts the old instance back, and
 * InsertEdgePreviewCurves only computes points.
 */
#include "qrx/TSpline/topologyEdits.h"

#include <algorithm>
#include <cmath>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/interval.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/topoEdits.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/moves.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/session/results.h"

namespace TSWrapper {

namespace {

// The two answers of the edits below. kStands also covers requests with nothing to do, so it does
// not prove that the surface changed.
const VEK::outcome kStands;
const VEK::outcome kFailed(VEK::error::kFailed);

// The callers use kind 0 for edges, 1 for faces and 3 for vertices. Each item names the instance
// the surface has at the time of the call, so the items must be built before an edit moves the
// surface on.
std::vector<tspline::TopoItem> itemsOf(const tspline::Surface& surface, const TSplineIdArray& ids,
                                       std::uint32_t kind) {
    std::vector<tspline::TopoItem> items;
    for (int k = 0; k < ids.length(); ++k) items.push_back({surface.instance, ids[k].id, kind});
    return items;
}

// The span only points into the vector, which must outlive the library call and must not grow
// while the span is in use.
tspline::TopoItemSpan spanOf(const std::vector<tspline::TopoItem>& items) {
    return {static_cast<std::uint32_t>(items.size()), items.data()};
}

/// Whether the surface, read anew, is valid; a lock without a surface counts as valid.
bool valid(const tspline::Surface& surface) {
    const tspline::ChainLock read(surface.instance);
    return !read.surface() || tsplines_FnVerify_isValid(read.surface());
}

// Validity is read only when the edit itself succeeded, but FinishEdit is called either way, so
// that a failed edit is closed as well.
VEK::outcome finish(ObeDatabase* database, tspline::Surface* surface, const tspline::Surface& before,
                    bool stands) {
    return FinishEdit(database, surface, &before, stands && valid(*surface)) ? kStands : kFailed;
}

// Zero also stands for a surface that cannot be read.
std::uint32_t reflectionCount(const tspline::Surface& surface) {
    const tspline::ChainLock read(surface.instance);
    return read.surface() ? tsplines_CFnSymmetry_reflectionCount(read.surface()) : 0;
}

/// The unweld without its finish: the driver, smart grips again on the edges' vertices; whether it stood.
bool unweldOnly(tspline::Surface& surface, const TSplineIdArray& edges) {
    std::vector<tspline::TopoItem> items = itemsOf(surface, edges, 0);
    tspline::ManipContext context = tspline::ManipContext::forSurface(&surface);
    // The adaptor lets the items follow the edit onto the new instance, so that getGrips below can
    // ask about the same edges after the unweld.
    const tspline::Container<tspline::TopoItem> adaptor(items);
    context.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
    if (!tspline::FnWeld::unweldSym(spanOf(items), std::move(context)).isSuccess()) return false;
    std::vector<tspline::TopoItem> grips;
    // The grips are put on the surface's instance as it is after the unweld, since the next edit
    // starts from there.
    for (const tspline::TopoItem& g : tspline::FnTopology::getGrips(items))
        grips.push_back({surface.instance, g.index, g.kind});
    if (!grips.empty())
        tspline::FnSmartGrip::setSmartSym(spanOf(grips), true, tspline::ManipContext::forSurface(&surface));
    // The answer rests on the validity of the surface, not on the outcome of the smart grips.
    return valid(surface);
}

}  // namespace

// An empty list on either side, like a null surface, counts as nothing to do and succeeds;
// WeldVertices and UnWeldEdges refuse the same input.
VEK::outcome MergeEdges(ObeDatabase* database, tspline::Surface* surface, const TSplineIdArray& firstEdges,
                        const TSplineIdArray& secondEdges, bool firstFlag, bool secondFlag) {
    if (!surface || firstEdges.isEmpty() || secondEdges.isEmpty()) return kStands;
    const auto first = itemsOf(*surface, firstEdges, 0), second = itemsOf(*surface, secondEdges, 0);
    const tspline::Surface before{surface->instance};
    // The edge lists go in as first, then second, but the flags as second, then first. Keep that
    // in mind when changing the call.
    const bool merged =
        tspline::FnMerge::mergeEdges(spanOf(first), spanOf(second),
                                     tspline::ManipContext::forSurface(surface), secondFlag, firstFlag)
            .isSuccess();
    return finish(database, surface, before, merged);
}

// Modes 0 and 1 weld the vertices in pairs, in list order, and ignore the tolerance. Any other
// mode hands the whole list to the library, which welds the vertices that coincide within the
// tolerance.
VEK::outcome WeldVertices(ObeDatabase* database, std::int32_t mode, tspline::Surface* surface,
                          const TSplineIdArray& vertices, double tolerance) {
    if (!surface || vertices.isEmpty()) return kFailed;
    const tspline::Surface before{surface->instance};
    std::vector<tspline::TopoItem> items = itemsOf(*surface, vertices, 3);
    bool stands = true;
    if (mode != 0 && mode != 1) {
        stands = tspline::FnWeld::weldCoincidentVertices(spanOf(items), tolerance,
                                                         tspline::ManipContext::forSurface(surface), false)
                     .isSuccess();
    } else {
        // Mode 0 passes option 2 to the pair weld and mode 1 passes option 0.
        const std::uint8_t option = mode == 0 ? 2 : 0;
        // Takes two vertices per round and stops at the first failure. Five vertices give the
        // pairs (0, 1) and (2, 3); the fifth has no partner and is left alone.
        for (std::size_t i = 0; i + 1 < items.size() && stands; i += 2) {
            // The items that are left follow each weld onto the new instance.
            tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
            const tspline::Container<tspline::TopoItem> adaptor(items);
            context.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
            // Read from the list in each round and not beforehand, because the previous weld has
            // moved the items to another instance.
            const tspline::TopoItem first = items[i], second = items[i + 1];
            stands =
                tspline::FnWeld::weldVertexPair(first, second, std::move(context), false, option).isSuccess();
        }
    }
    // Welding has a stricter test than finish: the result must be manifold as well as valid. That
    // is why FinishEdit is called directly here.
    if (stands) {
        const tspline::ChainLock read(surface->instance);
        stands = !read.surface() || (tsplines_FnVerify_isValid(read.surface()) &&
                                     tsplines_FnGuarantee_isManifold(read.surface()));
    }
    return FinishEdit(database, surface, &before, stands) ? kStands : kFailed;
}

// unweldOnly has already checked validity, so this goes straight to FinishEdit; finish would check
// a second time.
VEK::outcome UnWeldEdges(ObeDatabase* database, tspline::Surface* surface, const TSplineIdArray& edges) {
    if (!surface || edges.isEmpty()) return kFailed;
    const tspline::Surface before{surface->instance};
    const bool stands = unweldOnly(*surface, edges);
    return FinishEdit(database, surface, &before, stands) ? kStands : kFailed;
}

// Finds the answer by trial: the unweld is really made on the surface, the reflections are counted
// again, and the old instance is put back. FinishEdit is not called, so the trial is not closed as
// an edit. An unweld that fails answers false.
bool WillUnWeldDestroySymmetry(ObeDatabase*, tspline::Surface* surface, const TSplineIdArray& edges) {
    if (!surface || edges.isEmpty()) return false;
    const tspline::InstanceRef kept = surface->instance;
    const std::uint32_t before = reflectionCount(*surface);
    // Without reflections there is no symmetry to lose, and the trial is spared.
    if (before == 0) return false;
    const bool stands = unweldOnly(*surface, edges);
    const bool destroys = stands && reflectionCount(*surface) != before;
    // Must come after the second count, which reads the unwelded instance, and must be reached on
    // every path that follows the trial.
    surface->instance = kept;
    return destroys;
}

namespace {
/// t of an edge's interval; 0 for an edge that does not exist.
double edgeParameter(const tspline::ChainLock& read, std::uint32_t edge, double t) {
    if (!read.surface() || !tsplines_Edge_exists(read.surface(), edge)) return 0;
    // Turns a fraction of the edge into a position in its interval: 0.25 on an edge with interval
    // 2 gives 0.5.
    return t * tsplines_Edge_interval(read.surface(), edge);
}
}  // namespace

// Cuts the surface along the given points in list order. A point on an edge carries its place
// along that edge; a point on a vertex is given by the id alone.
VEK::outcome InsertPointSimple(ObeDatabase* database, tspline::Surface* surface,
                               std::vector<InsertPointRecord> points, bool close) {
    if (!surface) return kFailed;
    const tspline::Surface before{surface->instance};
    std::vector<tspline::SurfacePos> positions;
    {
        // The lock is needed only to read the edge intervals and ends with this block, before the
        // cut edits the surface.
        const tspline::ChainLock read(surface->instance);
        for (const InsertPointRecord& p : points) {
            tspline::SurfacePos pos;
            pos.index = p.id;
            pos.aux = tspline::kNoIndex;
            pos.instance = surface->instance;
            if (p.onEdge) pos.s = edgeParameter(read, p.id, p.parameter);
            positions.push_back(pos);
        }
    }
    // Closes the path by repeating its first point: A, B, C becomes A, B, C, A. A single point has
    // no path to close.
    if (close && positions.size() >= 2) positions.push_back(positions.front());
    const bool cut =
        tspline::FnInsertPoint::cutSurface(positions, tspline::ManipContext::forSurface(surface)).isSuccess();
    return finish(database, surface, before, cut);
}

// Inserts at one position only, on the first edge at fraction t. The remaining edges are not read
// here; their influence comes through exactEdges, which the caller has drawn from them.
VEK::outcome InsertPointExact(ObeDatabase* database, tspline::Surface* surface,
                              const std::vector<std::uint32_t>& edges,
                              const std::set<std::uint32_t>& exactEdges, double t) {
    if (edges.empty()) return kStands;
    if (!surface) return kFailed;
    const tspline::Surface before{surface->instance};
    std::vector<tspline::SurfacePos> positions(1);
    // Runs parallel to positions: the one list holds the exact edges for the one position.
    std::vector<std::vector<tspline::TopoItem>> lists(1);
    {
        const tspline::ChainLock read(surface->instance);
        tspline::SurfacePos& pos = positions.front();
        pos.index = edges.front();
        pos.aux = tspline::kNoIndex;
        pos.instance = surface->instance;
        pos.s = edgeParameter(read, edges.front(), t);
        // The set yields each edge once, in ascending order of id.
        for (const std::uint32_t e : exactEdges) lists.front().push_back({surface->instance, e, 0});
    }
    const bool inserted = tspline::FnInsertPoint::insertPointsExact(
                              positions, lists, tspline::ManipContext::forSurface(surface))
                              .isSuccess();
    return finish(database, surface, before, inserted);
}

// An empty selection is tested before the surface, so it succeeds even when the surface is null.
VEK::outcome InsertEdge(ObeDatabase* database, const TSplineIdArray& edges, tspline::Surface* surface,
                        bool bothSides, bool useParameter, double parameter) {
    if (edges.isEmpty()) return kStands;
    if (!surface) return kFailed;
    const auto items = itemsOf(*surface, edges, 0);
    const tspline::Surface before{surface->instance};
    tspline::FnInsertEdge holder;
    const bool selected = tspline::FnInsertEdge::setSelection(holder, spanOf(items)).isSuccess();
    const bool inserted =
        tspline::FnInsertEdge::performInsertion(holder, useParameter, bothSides, true, parameter,
                                                tspline::ManipContext::forSurface(surface))
            .isSuccess();
    // Both steps must succeed: a selection that was refused fails the edit whatever the insertion
    // reports.
    return finish(database, surface, before, selected && inserted);
}

namespace {
GqGePoint3d cartesian(const tsplines_Point& p) {
    // A weight of zero cannot be divided by, so the coordinates are taken as they are. Otherwise
    // (2, 4, 6) with weight 2 becomes (1, 2, 3).
    if (p.w == 0) return {p.x, p.y, p.z};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}
}  // namespace

// Computes what an edge insertion would look like, without editing the surface. With curves set,
// the result has one polyline for each curve; without it, a single polyline holds all the points.
// The samples count matters only for curves.
void InsertEdgePreviewCurves(GqArray<GqArray<GqGePoint3d>>& result, bool curves, const TSplineIdArray& edges,
                             tspline::Surface* surface, bool bothSides, bool, double parameter,
                             std::uint32_t samples) {
    // Emptied before the checks, so that a caller never sees the previous preview after an early
    // return.
    result.setLogicalLength(0);
    if (edges.isEmpty() || !surface) return;
    // The sign of the parameter picks the side and its size goes on separately through abs: -0.3
    // on one side gives mode -1 and a distance of 0.3. With bothSides the sign has no effect.
    const int mode = bothSides ? 0 : (parameter >= 0 ? 1 : -1);
    const auto items = itemsOf(*surface, edges, 0);
    tspline::FnInsertEdge holder;
    if (!tspline::FnInsertEdge::setSelection(holder, spanOf(items)).isSuccess() || !holder.object) return;
    std::vector<tsplines_Point> points;
    std::vector<std::uint32_t> offsets;
    const tspline::Outcome code =
        curves ? tspline::FnInsertEdge::getPreviewCurves(holder, mode == 0, mode != -1, std::abs(parameter),
                                                         points, offsets)
               : tspline::FnInsertEdge::getPreviewLines(holder, mode == 0, mode != -1, std::abs(parameter),
                                                        points);
    if (!code.isSuccess()) return;
    if (!curves) {
        GqArray<GqGePoint3d> line(0, 8);
        for (const tsplines_Point& p : points) line.append(cartesian(p));
        result.append(line);
        return;
    }
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        // Each offset starts a curve that ends where the next begins, the last one at the end of
        // the points. Offsets 0 and 4 over 10 points give the ranges 0 to 4 and 4 to 10, the upper
        // ends excluded.
        const std::size_t from = offsets[k], to = k + 1 < offsets.size() ? offsets[k + 1] : points.size();
        GqArray<GqGePoint3d> polyline(0, 8);
        // A curve needs at least two points, and its range must lie inside the point list.
        if (to >= from + 2 && to <= points.size()) {
            // Counted in 64 bits: the buffer of samples + 1 points; none when it cannot be had.
            const std::uint64_t wanted = std::uint64_t{samples} + 1;
            std::vector<tsplines_Point> buffer;
            // The cap is 2^26 = 67108864 points; beyond it the buffer stays empty and nothing is
            // sampled. Small requests still get room for 16 points.
            if (wanted <= (std::uint64_t{1} << 26)) buffer.resize(std::max<std::uint64_t>(wanted, 16));
            const std::vector<tsplines_Point> copy(points.begin() + static_cast<std::ptrdiff_t>(from),
                                                   points.begin() + static_cast<std::ptrdiff_t>(to));
            const std::uint32_t written =
                buffer.empty()
                    ? 0
                    : tsplines_getCurvePoints(copy.data(), 1, static_cast<std::uint32_t>(copy.size()),
                                              samples, 0.0, 1.0, buffer.data());
            // Only as many points as the library reports written are taken, not the whole buffer.
            for (std::uint32_t i = 0; i < written; ++i) polyline.append(cartesian(buffer[i]));
        }
        // Appended even when empty, so that polyline k still belongs to curve k.
        result.append(polyline);
    }
}

// Deletes the named faces, edges and vertices in one edit. The smart grips are set on the whole
// surface first, then the items are deleted, and the reflections are frozen if all symmetry is
// isolated afterwards.
VEK::outcome DeleteTopology(ObeDatabase* database, const QRxBODY& body, const TSplineIdArray& faces,
                            const TSplineIdArray& edges, const TSplineIdArray& vertices,
                            tspline::Surface* surface) {
    if (!surface) return kStands;
    std::vector<tspline::TopoItem> items = itemsOf(*surface, faces, 1);
    for (const tspline::TopoItem& e : itemsOf(*surface, edges, 0)) items.push_back(e);
    for (const tspline::TopoItem& v : itemsOf(*surface, vertices, 3)) items.push_back(v);
    std::set<std::uint32_t> doomed;
    for (int k = 0; k < vertices.length(); ++k) doomed.insert(vertices[k].id);
    // A vertex of a collapsed border goes with every vertex collapsed onto it.
    GqArray<GqArray<EdgeId>> groups;
    // The groups hold vertex ids despite their element type, hence kind 3 below. Naming vertex 5
    // of a group 5, 8, 9 puts all three on the list.
    if (!doomed.empty() && GetCollapsedBorderEdges(surface, groups))
        for (int g = 0; g < groups.length(); ++g) {
            bool touched = false;
            for (int k = 0; k < groups[g].length(); ++k)
                touched = touched || doomed.count(groups[g][k].id) > 0;
            if (touched)
                for (int k = 0; k < groups[g].length(); ++k)
                    items.push_back({surface->instance, groups[g][k].id, 3});
        }
    // With nothing named there is no edit to make, and the smart grips are not touched either.
    if (items.empty()) return kStands;
    const tspline::Surface before{surface->instance};
    bool stands = true;
    {
        // Setting the grips already moves the surface to another instance. The adaptor takes the
        // items along, so that the deletion below finds them there.
        const tspline::Container<tspline::TopoItem> adaptor(items);
        tspline::ManipContext context;
        context.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
        stands = tspline::FnSmartGrip::setSmartGrips(*surface, true, std::move(context)).isSuccess();
    }
    // The deletion is tried even when the grips failed, but that failure still fails the edit as a
    // whole.
    stands = tspline::FnDelete::deleteTopology(spanOf(items), tspline::ManipContext::forSurface(surface))
                 .isSuccess() &&
             stands;
    // Asked only after the deletion, because removing topology can change what is still tied by
    // symmetry.
    if (IsAllSymmetryIsolated(body))
        stands =
            tspline::FnSymmetry::freezeReflections(*surface, tspline::ManipContext()).isSuccess() && stands;
    return finish(database, surface, before, stands);
}

VEK::outcome MakeUniform(ObeDatabase* database, tspline::Surface* surface) {
    if (!surface) return kFailed;
    const tspline::Surface before{surface->instance};
    const bool uniform = tspline::FnTopology::makeUniform(*surface, tspline::ManipContext()).isSuccess();
    return finish(database, surface, before, uniform);
}

VEK::outcome SubdivideFaces(ObeDatabase* database, const TSplineIdArray& faces, tspline::Surface* surface,
                            bool exact, int spans1, int spans2) {
    // One span in each direction would leave the faces as they are, so 1 x 1 succeeds without an
    // edit, as do counts below 1 and an empty list. These tests come before the one for a null
    // surface.
    if (spans1 < 1 || spans2 < 1 || (spans1 == 1 && spans2 == 1) || faces.isEmpty()) return kStands;
    if (!surface) return kFailed;
    const auto items = itemsOf(*surface, faces, 1);
    const tspline::Surface before{surface->instance};
    std::vector<tspline::TopoItem> made;
    const bool split = tspline::FnTopology::increaseFaceSpans(spanOf(items), spans1, spans2, exact, &made,
                                                              tspline::ManipContext::forSurface(surface))
                           .isSuccess();
    return finish(database, surface, before, split);
}

// Thickens either by a distance, with useDirection 0, or along a given vector. The mode chooses
// the library's option only for a surface that is not watertight.
VEK::outcome Thicken(ObeDatabase* database, std::uint32_t mode, double distance, std::uint32_t useDirection,
                     const GqGeVector3d& direction, tspline::Surface* surface) {
    if (!surface) return kFailed;
    // Mode 1 gives option 0, mode 2 gives option 3 and any other mode gives option 1, which is
    // also forced for a watertight surface.
    std::uint8_t option = mode == 1 ? 0 : mode == 2 ? 3 : 1;
    if (IsWaterTight(surface)) option = 1;
    const tspline::Surface before{surface->instance};
    tspline::Outcome thickened;
    if (useDirection == 0) {
        thickened =
            tspline::FnThicken::thickenByDistance(*surface, option, distance, tspline::ManipContext(), -1.0);
    } else {
        // Scaled to unit length first, so that the distance alone sets how far it goes: direction
        // (0, 0, 5) with distance 2 gives the vector (0, 0, 2).
        GqGeVector3d unit = direction;
        unit.normalize(GqGeContext::gTol);
        const tsplines_Point vector{unit.x * distance, unit.y * distance, unit.z * distance, 0};
        thickened =
            tspline::FnThicken::thickenAlongVector(*surface, option, vector, tspline::ManipContext(), -1.0);
    }
    // This code is answered as a success and skips finish, so no edit is closed for it.
    if (thickened.code == 7) return kStands;
    return finish(database, surface, before, thickened.isSuccess());
}

// Extrudes the edges and reports the ids of the edges in the last row made. The list is emptied at
// the start and filled only after the finished edit has succeeded, so a failure or an empty
// selection leaves it empty.
VEK::outcome ExtrudeEdges(ObeDatabase* database, const TSplineIdArray& edges, tspline::Surface* surface,
                          TSplineIdArray& newEdges) {
    newEdges.setLogicalLength(0);
    if (edges.isEmpty()) return kStands;
    if (!surface) return kFailed;
    const tspline::Surface before{surface->instance};
    const auto items = itemsOf(*surface, edges, 0);
    std::vector<std::vector<tspline::TopoItem>> rows;
    tspline::Outcome extruded;
    {
        tspline::FnExtrude fn(false, true);
        extruded = tspline::FnExtrude::extrudeEdgesSym(fn, spanOf(items),
                                                       tspline::ManipContext::forSurface(surface), &rows, 1);
        // Released while fn is still in scope, and before finish reads the surface.
        fn.release();
    }
    const VEK::outcome result = finish(database, surface, before, extruded.isSuccess());
    // An item that is not an edge yields 0xFFFFFFFF in its place, so the new ids keep the
    // positions of the row.
    if (result.ok() && !rows.empty())
        for (const tspline::TopoItem& item : rows.back())
            newEdges.append(item.kind == 0 ? item.index : 0xFFFFFFFF);
    return result;
}

// The counterpart for faces; it does not report what was made.
VEK::outcome ExtrudeFaces(ObeDatabase* database, const TSplineIdArray& faces, tspline::Surface* surface) {
    if (faces.isEmpty()) return kStands;
    if (!surface) return kFailed;
    const tspline::Surface before{surface->instance};
    const auto items = itemsOf(*surface, faces, 1);
    tspline::Outcome extruded;
    {
        tspline::FnExtrude fn(false, true);
        extruded = tspline::FnExtrude::extrudeFacesSym(fn, spanOf(items),
                                                       tspline::ManipContext::forSurface(surface), 1);
        fn.release();
    }
    return finish(database, surface, before, extruded.isSuccess());
}

}  // namespace TSWrapper

namespace tsx {

namespace {

/// The database of an operation's partition, and its input body's surface (null without either).
tspline::Surface* surfaceOf(const QRxTSpline& op) {
    return op.GetInputBody().IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(op.GetInputBody());
}

}  // namespace

// An operation without an input body or surface succeeds with nothing done, whereas UnWeldEdges
// fails in that case.
HuxResult MergeEdges(const std::vector<TSxEDGE>& firstEdges, const std::vector<TSxEDGE>& secondEdges,
                     QRxTSpline& tspline, bool firstFlag, bool secondFlag) {
    tspline::Surface* surface = surfaceOf(tspline);
    if (!surface) return {};
    ObeDatabase* database = Obe::DatabaseOf(tspline.GetPartition());
    return qrx::result_from_tspline_outcome(TSWrapper::MergeEdges(
        database, surface, frame::ids_of(firstEdges), frame::ids_of(secondEdges), firstFlag, secondFlag));
}

HuxResult WeldVertices(ObeDatabase* database, WeldMode mode, QRxBODY body,
                       const std::vector<TSxVERTEX>& vertices, double tolerance) {
    return frame::edit(database, body, frame::failed(), [&](ObeDatabase* db, tspline::Surface& surface) {
        return TSWrapper::WeldVertices(db, mode, &surface, frame::ids_of(vertices), tolerance);
    });
}

// Welds the caller's surface directly, without looking up a body or rebuilding one.
HuxResult WeldVerticesPreview(ObeDatabase* database, WeldMode mode, const std::vector<TSxVERTEX>& vertices,
                              double tolerance, tspline::Surface*& surface) {
    return qrx::result_from_tspline_outcome(
        TSWrapper::WeldVertices(database, mode, surface, frame::ids_of(vertices), tolerance));
}

HuxResult UnWeldEdges(QRxTSpline& tspline, const std::vector<TSxEDGE>& edges) {
    tspline::Surface* surface = surfaceOf(tspline);
    if (!surface) return frame::failed();
    ObeDatabase* database = Obe::DatabaseOf(tspline.GetPartition());
    return qrx::result_from_tspline_outcome(TSWrapper::UnWeldEdges(database, surface, frame::ids_of(edges)));
}

// Inherits the trial edit: the surface in the store holds the unwelded instance for a moment and
// has its old one again on return.
bool WillUnWeldDestroySymmetry(QRxTSpline& tspline, const std::vector<TSxEDGE>& edges) {
    tspline::Surface* surface = surfaceOf(tspline);
    if (!surface) return false;
    return TSWrapper::WillUnWeldDestroySymmetry(Obe::DatabaseOf(tspline.GetPartition()), surface,
                                                frame::ids_of(edges));
}

HuxResult InsertPointSimple(std::vector<std::pair<TSxENTITY, double>> points, QRxTSpline& op) {
    std::vector<TSWrapper::InsertPointRecord> records;
    for (const auto& [entity, parameter] : points) {
        const tsx::EntityType type = entity.GetEntityType();
        // Entities that are neither edges nor vertices are dropped without a failure.
        if (type == kEdgeEntity) records.push_back({parameter, true, entity.GetId()});
        if (type == kVertexEntity) records.push_back({parameter, false, entity.GetId()});
    }
    records.shrink_to_fit();
    return frame::edit(op, [&](ObeDatabase* database, tspline::Surface* surface) {
        // The records are moved out, so this callback can do its work only once.
        return TSWrapper::InsertPointSimple(database, surface, std::move(records), false);
    });
}

// Gathers the ids of the edges among the points and the set of edges to keep exact. The set starts
// with the first edge; a second edge adds itself and the exact edges whose ids lie strictly
// between the two.
HuxResult InsertPointExact(std::vector<std::pair<TSxENTITY, double>> points,
                           std::vector<TSxEDGE, ObeAllocator<TSxEDGE>> exactEdges, QRxTSpline& op) {
    std::vector<std::uint32_t> edgeIds, exactIds;
    for (const auto& [entity, parameter] : points)
        if (entity.GetEntityType() == kEdgeEntity) edgeIds.push_back(entity.GetId());
    for (const TSxEDGE& e : exactEdges) exactIds.push_back(e.GetId());
    std::set<std::uint32_t> set;
    if (!edgeIds.empty()) set.insert(edgeIds.front());
    // Only the first two edge points bound the range of exact edges.
    if (edgeIds.size() >= 2) {
        const std::uint32_t a = edgeIds[0], b = edgeIds[1];
        // Works in either order of the two ids. With 10 and 14 and exact edges 9, 11 and 20, only
        // 11 lies between, and the set becomes 10, 11, 14.
        for (const std::uint32_t s : exactIds)
            if ((b > a && a < s && s < b) || (b < a && b < s && s < a)) set.insert(s);
        set.insert(b);
    }
    const double t = points.empty() ? 0.0 : points.front().second;
    return frame::edit(op, [&](ObeDatabase* database, tspline::Surface* surface) {
        return TSWrapper::InsertPointExact(database, surface, edgeIds, set, t);
    });
}

// Edits the surface and then rebuilds the body from it. An operation without an input body
// succeeds with nothing done.
HuxResult InsertEdge(const std::vector<TSxEDGE>& edges, bool bothSides, bool useParameter, double parameter,
                     QRxTSpline& op) {
    ObeDatabase* database = Obe::DatabaseOf(op.GetPartition());
    // Keeps the operation's partition active until the function returns, through both the edit and
    // the rebuild.
    const QRxSetActivePartition scope(op.GetPartition());
    if (op.GetInputBody().IsNULL()) return {};
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(op.GetInputBody());
    const VEK::outcome result =
        TSWrapper::InsertEdge(database, frame::ids_of(edges), surface, bothSides, useParameter, parameter);
    // A failed edit returns here, so the body is rebuilt only from a surface whose edit was
    // finished.
    if (!result.ok()) return qrx::result_from_outcome(result);
    return op.BuildBody(surface, false);
}

void InsertEdgePreviewCurves(std::vector<std::vector<GqGePoint3d>>& curves, bool asCurves,
                             const std::vector<TSxEDGE>& edges, tspline::Surface* surface, bool bothSides,
                             bool flag, double parameter, unsigned int samples) {
    GqArray<GqArray<GqGePoint3d>> polylines;
    TSWrapper::InsertEdgePreviewCurves(polylines, asCurves, frame::ids_of(edges), surface, bothSides, flag,
                                       parameter, samples);
    // Swapping with an empty vector gives up the old storage as well as the old curves.
    std::vector<std::vector<GqGePoint3d>>().swap(curves);
    curves.reserve(static_cast<std::size_t>(polylines.length()));
    for (int k = 0; k < polylines.length(); ++k) {
        const GqArray<GqGePoint3d>& line = polylines[k];
        // Added before the points are copied, so an empty polyline keeps its place in the result.
        curves.emplace_back();
        for (int i = 0; i < line.length(); ++i) curves.back().push_back(line[i]);
    }
}

// Gives the place of a point along an edge as a fraction from 0 to 1, counted from the upper end
// of the curve's range. A null edge or an empty range gives 0.
double GetEdgeParam(TSxEDGE edge, const GqGePoint3d& point) {
    if (edge.IsNULL()) return 0;
    const GqGeNurbCurve3d curve = edge.GetCurve();
    GqGeInterval range(1e-12);
    curve.getInterval(range);
    const double l = range.lowerBound(), u = range.upperBound();
    // Written as a negation so that a bound that is not a number ends here too, before the
    // division.
    if (!(u > l)) return 0;
    const double t = curve.paramOf(point);
    // On a range from 2 to 6, parameter 3 gives 1 - 1 / 4 = 0.75. The clamp takes points beyond
    // the ends to 0 or 1.
    return std::clamp(1 - (t - l) / (u - l), 0.0, 1.0);
}

HuxResult DeleteTopology(const std::vector<TSxFACE>& faces, const std::vector<TSxEDGE>& edges,
                         const std::vector<TSxVERTEX>& vertices, QRxTSpline& op, bool skipBuild) {
    ObeDatabase* database = Obe::DatabaseOf(op.GetPartition());
    const QRxSetActivePartition scope(op.GetPartition());
    if (op.GetInputBody().IsNULL()) return {};
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(op.GetInputBody());
    const VEK::outcome result =
        TSWrapper::DeleteTopology(database, op.GetInputBody(), frame::ids_of(faces), frame::ids_of(edges),
                                  frame::ids_of(vertices), surface);
    if (!result.ok()) return qrx::result_from_outcome(result);
    // With skipBuild the edit stays in the surface and the body keeps its former shape until
    // something builds it.
    return skipBuild ? HuxResult() : op.BuildBody(surface, false);
}

HuxResult MakeUniform(QRxTSpline& op) {
    ObeDatabase* database = Obe::DatabaseOf(op.GetPartition());
    tspline::Surface* surface = surfaceOf(op);
    if (!surface) return {};
    // The body is built only after the edit has been finished, since BuildBody works from the
    // surface as it then stands.
    const VEK::outcome result = TSWrapper::MakeUniform(database, surface);
    if (!result.ok()) return qrx::result_from_tspline_outcome(result);
    return op.BuildBody(surface, false);
}

// Edits a surface for preview; the preview handle is passed on only when one was asked for,
// otherwise null goes in its place.
bool MakeUniform(ObeDatabase* database, tspline::Surface*& surface, bool makePreview, QRxBODY& preview) {
    QRxBODY* out = makePreview ? &preview : nullptr;
    return frame::preview(surface, out,
                          [&](tspline::Surface*& s) { return TSWrapper::MakeUniform(database, s); })
        .IsOk();
}

HuxResult SubdivideFaces(const std::vector<TSxFACE>& faces, bool exact, int spans1, int spans2,
                         QRxTSpline& op) {
    return frame::edit(op, [&](ObeDatabase* database, tspline::Surface* surface) {
        return TSWrapper::SubdivideFaces(database, frame::ids_of(faces), surface, exact, spans1, spans2);
    });
}

// The preview form of the subdivision: the callback edits the surface that the frame passes in,
// not the one captured from the caller.
HuxResult SubdivideFacesSurface(ObeDatabase* database, const std::vector<TSxFACE>& faces, bool exact,
                                int spans1, int spans2, tspline::Surface*& surface, QRxBODY& preview) {
    return frame::preview(surface, &preview, [&](tspline::Surface*& s) {
        return TSWrapper::SubdivideFaces(database, frame::ids_of(faces), s, exact, spans1, spans2);
    });
}

// Only forwards the values; how mode and distance are read is settled in the TSWrapper function.
HuxResult Thicken(unsigned int mode, double distance, unsigned int useDirection, GqGeVector3d direction,
                  QRxTSpline& op) {
    return frame::edit(op, [&](ObeDatabase* database, tspline::Surface* surface) {
        return TSWrapper::Thicken(database, mode, distance, useDirection, direction, surface);
    });
}

bool Thicken(ObeDatabase* database, unsigned int mode, double distance, unsigned int useDirection,
             GqGeVector3d direction, tspline::Surface*& surface, bool makePreview, QRxBODY& preview) {
    // Null tells the frame that no preview handle is wanted.
    QRxBODY* out = makePreview ? &preview : nullptr;
    return frame::preview(surface, out,
                          [&](tspline::Surface*& s) {
                              return TSWrapper::Thicken(database, mode, distance, useDirection, direction, s);
                          })
        .IsOk();
}

// Extrudes on the body's stored surface and hands back handles for the new edges. A body without a
// surface succeeds at once and leaves newEdges as it was.
HuxResult ExtrudeEdges(ObeDatabase* database, const std::vector<TSxEDGE>& edges, const QRxBODY& body,
                       std::vector<TSxEDGE>& newEdges) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return {};
    TSplineIdArray made;
    const VEK::outcome result = TSWrapper::ExtrudeEdges(database, frame::ids_of(edges), surface, made);
    // Cleared only now, after the ids of the input edges have been taken, so a caller may pass the
    // same vector for both. After a failed edit the list ends up empty.
    newEdges.clear();
    frame::append_handles(made, body, newEdges);
    return qrx::result_from_tspline_outcome(result);
}

HuxResult ExtrudeFaces(ObeDatabase* database, const std::vector<TSxFACE>& faces, const QRxBODY& body) {
    return frame::edit(database, body, HuxResult(), [&](ObeDatabase* db, tspline::Surface& surface) {
        return TSWrapper::ExtrudeFaces(db, frame::ids_of(faces), &surface);
    });
}

}  // namespace tsx
