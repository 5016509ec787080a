/*
 * Builds the parts of a fillet weld along the edges where two marked components meet: the
 * intersection edges, wire paths copied from them, a profile at the start of each path, and the
 * sweep of a profile along a path. generateFilletWeldPaths numbers the body edges before copying
 * them, and generateFilletWeldProfiles uses that number to get from a path back to its body edge,
 * whose two faces fix the weld's toes. The paths must therefore be made before the profiles. The
 * other functions test convexity, face shapes and branching, or find entities by their marks.
 */
#include "qrx/Shape/weldPaths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/intersection.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/surface.h"
#include "platform/vek/api/sweeps.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/detail/weldToes.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr const char* kSource = "weldutil";
// The failures that the functions below return. kBadWeldEdge covers several cases: a convex edge
// where that is not accepted, a path without edges, a list of path ends of the wrong length, and
// an edge whose two component faces cannot be told apart.
constexpr HuxError kBranchedPath{kSource, 0xE0120156, 0};
constexpr HuxError kPathEdgeNotFound{kSource, 0xE012015A, 0};
constexpr HuxError kNullProfile{kSource, 0xE0120161, 0};
constexpr HuxError kNullEdge{kSource, 0xE0120163, 0};
constexpr HuxError kParallelLegs{kSource, 0xE012016E, 0};
constexpr HuxError kNoToes{kSource, 0xE012016F, 0};
constexpr HuxError kConcavePastCorner{kSource, 0xE012018E, 0};
constexpr HuxError kNoIntersectionEdges{kSource, 0xE01201F4, 0};
constexpr HuxError kBadWeldEdge{kSource, 0xE01201F6, 0};

template <class Handle>
bool listed(const ObeVector<Handle>& list, const Handle& entity) {
    return std::ranges::find(list, entity) != list.end();
}

// The cast is unchecked, so the caller must already know that the entity is of the handle's type.
template <class Handle>
Handle handle_of(const QRxENTITY& entity) {
    return xqrx::MakeCurrency(static_cast<typename Handle::kernel_type*>(GetPointer(entity)));
}

// A null coedge gives a null face, so callers can pass partner() without testing it first.
QRxFACE face_of(VEK::COEDGE* coedge) { return coedge ? xqrx::MakeCurrency(coedge->face()) : QRxFACE(); }

GqGeVector3d cross(const GqGeVector3d& a, const GqGeVector3d& b) { return a.crossProduct(b); }

/// Whether the two faces at the edge, on the left of their coedges, meet at a convex corner along it.
bool convex_pair(VEK::COEDGE* first, VEK::COEDGE* second) {
    // Takes the sign of (n1 x n2) along the first coedge. On the edge of a box with the top face's
    // normal +z, the side's +x and the top's coedge running along +y, z x x = +y and the sign is
    // positive: convex. A wall with normal -x rising from that same edge gives -y, which is not
    // convex.
    const QRxCOEDGE along = xqrx::MakeCurrency(first);
    const GqGePoint3d middle = coedge_mid_position(along);
    const GqGeVector3d normals =
        cross(face_normal(face_of(first), middle), face_normal(face_of(second), middle));
    return normals.dotProduct(coedge_mid_direction(along)) > 0;
}

// Counts the edges that meet at the vertex: 1 is an open end, 2 an inner point of a path, and 3 or
// more a branch.
int edge_count(const QRxVERTEX& vertex) {
    ObeVector<QRxEDGE> edges;
    get_all_edges(vertex, edges);
    return static_cast<int>(edges.size());
}

/// The edge's coedge, which a wire or sheet edge has one of.
VEK::COEDGE* coedge_of(const QRxEDGE& edge) { return edge.IsNULL() ? nullptr : GetPointer(edge)->coedge(); }

QRxVERTEX coedge_start(VEK::COEDGE* coedge) { return xqrx::MakeCurrency(coedge->start()); }
QRxVERTEX coedge_end(VEK::COEDGE* coedge) { return xqrx::MakeCurrency(coedge->end()); }

}  // namespace

// The leg of a right-angled fillet with equal legs is the throat times the square root of 2, so a
// throat of 5 gives a leg of about 7.07.
double CalculateLegLengthUsingThroatParameter(double throat) { return 2 * throat * 0.7071067811865475; }

/// Convexity where more than two faces meet at the edge: of the coedge of one weld face and the one beside it
/// of the other.
bool isWeldEdgeConvex(const QRxEDGE& edge, const QRxFACE& first, const QRxFACE& second) {
    // A missing edge or face counts as convex, which makes generateFilletIntersectionEdges refuse
    // the edge.
    if (edge.IsNULL() || first.IsNULL() || second.IsNULL()) return true;
    const QRxSetActivePartition scope(edge);
    // An edge without a curve, or one at a cone's apex, has no direction along which to measure
    // convexity.
    if (!GetPointer(edge)->equation() || isEdgeApexOfACone(edge)) return false;
    std::vector<VEK::COEDGE*> on[2];
    for (VEK::COEDGE* coedge : GetPointer(edge)->coedges()) {
        if (face_of(coedge) == first) on[0].push_back(coedge);
        if (face_of(coedge) == second) on[1].push_back(coedge);
    }
    // A face can have more than one coedge on the edge. If both faces have several, no coedge is
    // singled out to pair from, and the answer is no.
    if (on[0].empty() || on[1].empty() || (on[0].size() >= 2 && on[1].size() >= 2)) return false;
    VEK::COEDGE* pair[2] = {on[0].front(), on[1].front()};
    if (on[0].size() != 1 || on[1].size() != 1) {
        const int single = on[0].size() == 1 ? 0 : 1;
        VEK::COEDGE* x = on[single].front();
        // The coedges round an edge are linked through partner(), so two are neighbours if either
        // names the other. Both directions are tested because with more than two coedges the link
        // runs one way round.
        const auto beside = std::ranges::find_if(
            on[1 - single], [&](VEK::COEDGE* z) { return x->partner() == z || z->partner() == x; });
        if (beside == on[1 - single].end()) return false;
        // The pair keeps the order first, second, whichever side has the single coedge.
        pair[single] = x;
        pair[1 - single] = *beside;
    }
    return convex_pair(pair[0], pair[1]);
}

// Chooses a face of each component at the edge. A true result means that both components are
// present; the choice among several faces is refined below where that is possible.
bool GetWeldFaces(const QRxEDGE& edge, QRxFACE& first, QRxFACE& second) {
    if (edge.IsNULL()) return false;
    const QRxSetActivePartition scope(edge);
    ObeVector<QRxFACE> faces;
    get_all_faces(edge, faces);
    ObeVector<QRxFACE> lists[2];
    for (const QRxFACE& face : faces) {
        for (int component = 0; component < 2; ++component) {
            // A face with both marks goes into both lists, so `first` and `second` can come out as
            // the same face.
            if (doesEntityContainComponentAttribute(face, component + 1) && !listed(lists[component], face))
                lists[component].push_back(face);
        }
    }
    if (lists[0].empty() || lists[1].empty()) return false;
    // The outputs are set before the finer choice, so each later return of true leaves usable
    // faces behind.
    first = lists[0].front();
    second = lists[1].front();
    // One face on each side needs no choice, and several on both sides give no single face to
    // choose from. In both cases the first of each list stands.
    if ((lists[0].size() == 1) == (lists[1].size() == 1)) return true;

    // One side has several faces at the edge: take the one beside the other side's face, on its normal's
    // side.
    const int single = lists[0].size() == 1 ? 0 : 1;
    const QRxFACE alone = lists[single].front();
    VEK::COEDGE* c = nullptr;
    for (VEK::COEDGE* coedge : GetPointer(edge)->coedges()) {
        if (face_of(coedge) == alone) c = coedge;
    }
    if (!c) return true;
    // These are the coedges that come after and before the lone face's own in the ring round the
    // edge. If they are the same, there is just one neighbour or none, and no choice to make.
    VEK::COEDGE* successor = c->partner();
    VEK::COEDGE* predecessor = nullptr;
    for (VEK::COEDGE* coedge : GetPointer(edge)->coedges()) {
        if (coedge->partner() == c) predecessor = coedge;
    }
    if (c == predecessor || c == successor || predecessor == successor) return true;
    const GqGePoint3d middle = edge_rel_param_position(edge, 0.5);
    const GqGeVector3d normal = face_normal(alone, middle);
    const GqGeVector3d along = edge_rel_param_direction(edge, 0.5);
    for (const QRxFACE& face : lists[1 - single]) {
        for (VEK::COEDGE* coedge : GetPointer(edge)->coedges()) {
            if (face_of(coedge) != face || (coedge != predecessor && coedge != successor)) continue;
            const GqGeVector3d sense = coedge->reversed() ? -along : along;
            // The face's normal crossed with its coedge's direction points into the face. For a
            // plate with normal +z and a wall with normal +x whose coedge runs along +y, that is x
            // x y = +z, so the wall stands on the plate's outer side and is taken. A wall going
            // down gives -z and is passed over.
            if (normal.dotProduct(cross(face_normal(face, middle), sense)) > 0) {
                (single == 0 ? second : first) = face;
                return true;
            }
        }
    }
    return true;
}

HuxResult generateFilletIntersectionEdges(ObeSegment* segment, ObeVector<QRxEDGE>& edges, const QRxBODY& body,
                                          std::int32_t weldVersion, bool acceptConvex) {
    // Looks for edges at which both components have a face. `edges` is appended to, and one
    // refused edge ends the whole search with an error, with the edges accepted so far still in
    // the list.
    const QRxSetActivePartition scope(PartitionOfObeSegmented(segment));
    ObeVector<QRxEDGE> all;
    get_all_edges(body, all);
    bool found = false;
    for (const QRxEDGE& edge : all) {
        ObeVector<QRxFACE> faces;
        get_all_faces(edge, faces);
        bool seen[2] = {false, false};
        for (const QRxFACE& face : faces) {
            seen[0] = seen[0] || doesEntityContainComponentAttribute(face, 1);
            seen[1] = seen[1] || doesEntityContainComponentAttribute(face, 2);
            if (seen[0] && seen[1]) break;
        }
        if (!seen[0] || !seen[1]) continue;
        // With acceptConvex, or with a weldVersion below 7, the shape of the edge is not examined.
        if (!acceptConvex && weldVersion >= 7) {
            // Starts as convex so that an edge is refused if neither way of judging it works.
            bool convex = true;
            ObeVector<QRxFACE> ordered;
            QRxFACE first;
            QRxFACE second;
            // is_edge_convex is used where the faces round the edge can be put in order; otherwise
            // the two weld faces are chosen first and judged between themselves.
            if (get_ordered_faces_on_edge(edge, ordered)) {
                convex = is_edge_convex(edge, false);
            } else if (GetWeldFaces(edge, first, second)) {
                convex = isWeldEdgeConvex(edge, first, second);
            }
            if (convex) return kBadWeldEdge;
        }
        edges.push_back(edge);
        found = true;
    }
    // A separate flag is needed because `edges` may have held entries before the call.
    if (!found) return kNoIntersectionEdges;

    HuxResult result;
    int counter = 0;
    for (const QRxEDGE& edge : edges) {
        ObeVector<QRxVERTEX> vertices;
        get_all_vertices(edge, vertices);
        for (const QRxVERTEX& vertex : vertices) {
            // A vertex shared by two edges is numbered once, so two edges in a row give the
            // vertices 0, 1 and 2. A failed mark does not stop the others; the first failure is
            // returned.
            if (HasWeldMark(vertex, WeldName::kIntersectionVertex)) continue;
            const HuxResult marked = MarkWeldEntity(vertex, WeldName::kIntersectionVertex, counter++);
            if (result.IsOk() && !marked.IsOk()) result = marked;
        }
    }
    return result;
}

HuxResult generateFilletWeldPaths(ObeSegment* segment, const ObeVector<QRxEDGE>& edges,
                                  ObeVector<QRxBODY>& paths) {
    const ObeRef<QRxPartition> partition = PartitionOfObeSegmented(segment);
    const QRxSetActivePartition scope(partition);
    ObeVector<QRxEDGE> copies;
    HuxResult first;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
        // The index goes onto the body edge before the copy is made, so the path's edge carries it
        // and can be traced back by findOriginalEntInBody. A failed mark ends the work at once,
        // since the copy could not be traced.
        HUX_RETURN_UNLESS_OK(MarkWeldEntity(edges[i], WeldName::kEdgeTracking, i));
        QRxENTITY copy;
        // A copy that fails leaves its path short: the others go on, and the first failure is reported.
        const HuxResult copied = copy_single_ent(edges[i], copy, GqGeMatrix3d(), partition);
        if (first.IsOk() && !copied.IsOk()) first = copied;
        if (copied.IsOk() && copy.IsNotNULL()) copies.push_back(handle_of<QRxEDGE>(copy));
    }
    // The chaining runs even after a failed copy, so `paths` is still filled from the rest. The
    // copy's failure then takes precedence over the outcome of the chaining.
    const HuxResult chained = make_bodies_from_edges(copies, paths, partition);
    return first.IsOk() ? chained : first;
}

// Finds the coedges of the two faces at the edge, derives from them the direction into each face
// at the corner, and sets each toe on its face's surface at the leg's distance. Corner at the
// origin, edge along +y, floor normal +z and wall normal -x, with legs of 6, give the toes (-6, 0,
// 0) and (0, 0, 6).
HuxResult computeWeldToePoints(const QRxFACE& first, const QRxFACE& second, const QRxEDGE& edge,
                               const GqGePoint3d& corner, double firstLeg, double secondLeg, bool strict,
                               GqGePoint3d& firstToe, GqGePoint3d& secondToe) {
    const ObeRef<QRxPartition> scratch(QRxScratchPartition::GetScratchPartition());
    const QRxSetActivePartition scope(scratch);
    const GqGeVector3d t0 = edge_param_direction(edge, edge_param(edge, corner)).normal();
    const std::vector<VEK::COEDGE*> coedges(GetPointer(edge)->coedges().begin(),
                                            GetPointer(edge)->coedges().end());
    if (coedges.size() < 2) return kNoToes;
    std::vector<VEK::COEDGE*> pair;
    if (coedges.size() == 2) {
        pair = coedges;
    } else {
        const GqGePoint3d middle = edge_rel_param_position(edge, 0.5);
        const GqGeVector3d along = edge_rel_param_direction(edge, 0.5);
        const GqGeVector3d n1 = face_normal(first, middle);
        const GqGeVector3d n2 = face_normal(second, middle);
        for (VEK::COEDGE* coedge : coedges) {
            const QRxFACE face = face_of(coedge);
            // Without `strict` the two faces are recognised by their handles and must be
            // neighbours in the ring round the edge.
            if (!strict) {
                const QRxFACE other = face_of(coedge->partner());
                if ((face == first && other == second) || (face == second && other == first)) {
                    pair = {coedge, coedge->partner()};
                    break;
                }
                continue;
            }
            const GqGeVector3d sense = coedge->reversed() ? -along : along;
            const GqGeVector3d normal = face_normal(face, middle);
            const double resnor = get_resnor();
            // With `strict` a face is recognised by its normal at the edge's middle, so `first`
            // and `second` need not be the very faces on this edge. The test on the other normal
            // then keeps only a face that lies on that normal's side.
            if ((normal - n1).lengthSqrd() < resnor * resnor) {
                if (n2.dotProduct(cross(n1, sense)) > 0) pair.push_back(coedge);
            } else if ((normal - n2).lengthSqrd() < resnor * resnor) {
                if (n1.dotProduct(cross(n2, sense)) > 0) pair.push_back(coedge);
            }
        }
    }
    if (pair.size() != 2) return kNoToes;
    // The forward coedge comes first, so its direction is t0 and the other's is -t0. The two cross
    // products below rely on this to point into their faces and not away from them.
    if (pair[0]->reversed()) std::swap(pair[0], pair[1]);
    const QRxFACE f1 = face_of(pair[0]);
    const QRxFACE f2 = face_of(pair[1]);
    const GqGeVector3d va = cross(face_normal(f1, corner), t0);
    const GqGeVector3d vb = cross(face_normal(f2, corner), -t0);
    const bool firstIsOne =
        strict ? (face_normal(f1, corner) - face_normal(first, corner)).length() < get_resnor() : f1 == first;
    // The pair is ordered by coedge direction, which has nothing to do with the order of the
    // arguments. This puts the directions back in line with `first` and `second`, and so with
    // their legs.
    GqGeVector3d u1 = firstIsOne ? va : vb;
    GqGeVector3d u2 = firstIsOne ? vb : va;
    if (u1.length() == 0 || u2.length() == 0) return kNoToes;
    // Two planes whose directions are parallel enclose no corner to fill. Curved faces are let
    // through, since they may still bend apart at the leg's distance.
    if (is_plane(get_surface_equation(first)) && is_plane(get_surface_equation(second)) &&
        u1.isParallelTo(u2))
        return kParallelLegs;
    u1.normalize();
    u2.normalize();
    // The bisector of the two directions. If they cancel out there is nothing to normalise, and u1
    // takes its place.
    GqGeVector3d r = u1 + u2;
    r = r.length() > 0 ? r.normal() : u1;

    const auto toe = [&](const QRxFACE& face, double leg, const GqGeVector3d& into, GqGePoint3d& point) {
        // Exact for a plane, but off the surface for a curved face. It only serves to choose among
        // the crossings.
        const GqGePoint3d estimate = corner + into * leg;
        // The circle lies in the plane across the edge with the leg as its radius, so each
        // crossing is a true leg's length from the corner. It starts opposite the bisector, away
        // from the toes when the two faces meet at an angle.
        const GqGeCircArc3d circle(corner, t0, -r, leg, 0, 6.283185307179586);
        const std::unique_ptr<GqGeSurface> surface = make_surface(face, nullptr, false);
        if (!surface) return false;
        const GqGeCurveSurfInt crossing(circle, *surface);
        if (crossing.numIntPoints() == 0) return false;
        point = crossing.intPoint(0);
        // A circle about the corner cuts a plane through it twice, once on each side. For a leg of
        // 6 the distances from the estimate are 0 and 12, and the nearer point is on the face's
        // side.
        for (const GqGePoint3d& candidate : crossing.points()) {
            if (candidate.distanceTo(estimate) < point.distanceTo(estimate)) point = candidate;
        }
        return true;
    };
    if (!toe(first, firstLeg, u1, firstToe) || !toe(second, secondLeg, u2, secondToe)) return kNoToes;
    return {};
}

/// The middle of the weld's outer face of a convex or concave contour: the chord's middle moved by the offset
/// away from the corner or towards it.
HuxResult computeContourMidPoint(int contour, double offset, const GqGePoint3d& corner, const GqGePoint3d& a,
                                 const GqGePoint3d& b, GqGePoint3d& middle) {
    // With the corner at (0, 0), a = (10, 0) and b = (0, 10), the chord's middle is (5, 5). An
    // offset of 1 moves it to about (5.71, 5.71) for contour 1 and to about (4.29, 4.29)
    // otherwise.
    const GqGePoint3d chord = a + (b - a) / 2;
    const GqGeVector3d normal = cross(b - corner, b - a);
    // This is perpendicular to the chord in the plane of the three points, but its sign depends on
    // their order. Comparing it with the direction to the corner below settles which way is
    // outward.
    const GqGeVector3d side = cross(normal, b - chord);
    const GqGeVector3d e = corner - chord;
    const GqGeVector3d direction =
        contour == 1 ? (e.dotProduct(side) <= 0 ? side : -side) : (e.dotProduct(side) > 0 ? side : -side);
    middle = chord + direction.normal() * offset;
    // A concave offset longer than the way from the chord to the corner would turn the profile
    // inside out. In the example that way is about 7.07, so an offset of 8 lands beyond the corner
    // and is refused.
    if (e.length() > 0 && (corner - middle).length() > 0 && (corner - middle).dotProduct(e) < 0)
        return kConcavePastCorner;
    return {};
}

namespace {

HuxResult tag_edges(const QRxBODY& wire, const std::vector<std::pair<WeldName, int>>& marks) {
    if (wire.IsNULL()) return kNullProfile;
    ObeVector<QRxCOEDGE> coedges;
    get_all_coedges(wire, coedges);
    // Marks go to coedges by position, and the shorter of the two lists sets how many are given.
    // The result is right only if the wire keeps the order in which its points were handed to
    // build_wire.
    for (std::size_t i = 0; i < marks.size() && i < coedges.size(); ++i) {
        const QRxEDGE edge = xqrx::MakeCurrency(GetPointer(coedges[i])->edge());
        HUX_RETURN_UNLESS_OK(MarkWeldEntity(edge, marks[i].first, marks[i].second));
    }
    return {};
}

HuxResult covered(const QRxBODY& wire) {
    ObeVector<QRxFACE> faces;
    return cover_wires(wire, QRxsurface(), faces);
}

/// The top of the weld, from toe to toe.
std::unique_ptr<GqGeCurve3d> top_curve(int contour, double offset, const GqGePoint3d& corner,
                                       const GqGePoint3d& a, const GqGePoint3d& b, HuxResult& result) {
    // Contour 0 is the flat weld, a straight segment for which the offset is not used.
    if (contour == 0) return std::make_unique<GqGeLineSeg3d>(a, b);
    GqGePoint3d middle;
    result = computeContourMidPoint(contour, offset, corner, a, b, middle);
    // The null curve comes with a failed `result`, so callers must check that before they use the
    // curve.
    if (!result.IsOk()) return nullptr;
    return std::make_unique<GqGeCircArc3d>(a, middle, b);
}

}  // namespace

/// The legs and the top of a triangular profile, in the wire's order from the corner.
HuxResult tagTriangularProfileEdges(const QRxBODY& profile) {
    // The order repeats the points corner, a, b in buildTriangularWeldProfile: corner to a, a to
    // b, b back to the corner. Changing either list means changing the other.
    return tag_edges(profile,
                     {{WeldName::kLegLength1, 0}, {WeldName::kTopSegment, 1}, {WeldName::kLegLength2, 2}});
}

/// The top of an extended profile, and the three sides that reach into the components.
HuxResult tagExtendedProfileEdges(const QRxBODY& profile) {
    // The order repeats the points a, b, r1, r2 in buildExtendedWeldProfile, so the top comes
    // first here and not second as in the triangle.
    return tag_edges(profile, {{WeldName::kTopSegment, 0},
                               {WeldName::kSupportSegment, 1},
                               {WeldName::kSupportSegment, 2},
                               {WeldName::kSupportSegment, 3}});
}

HuxResult buildTriangularWeldProfile(int contour, double offset, const GqGePoint3d& corner,
                                     const GqGePoint3d& a, const GqGePoint3d& b, QRxBODY& profile,
                                     ObeRef<QRxPartition> partition) {
    HuxResult result;
    const std::unique_ptr<GqGeCurve3d> top = top_curve(contour, offset, corner, a, b, result);
    HUX_RETURN_UNLESS_OK(result);
    // Every side has its curve: the wire builder would move a later curve up into a gap.
    GqGeLineSeg3d first(corner, a);
    GqGeLineSeg3d second(b, corner);
    // The first argument closes the wire, and curve i runs from point i to the next, the last one
    // back to the start. The three curves are made in these same directions.
    HUX_RETURN_UNLESS_OK(build_wire(true, ObeVector<GqGePoint3d>{corner, a, b},
                                    ObeVector<GqGeCurve3d*>{&first, top.get(), &second}, profile, partition));
    // The edges are tagged while the profile is still a plain wire, before it is covered.
    HUX_RETURN_UNLESS_OK(tagTriangularProfileEdges(profile));
    return covered(profile);
}

HuxResult buildExtendedWeldProfile(int contour, double offset, const GqGePoint3d& corner,
                                   const GqGePoint3d& a, double firstLeg, const GqGePoint3d& b,
                                   double secondLeg, QRxBODY& profile, ObeRef<QRxPartition> partition) {
    HuxResult result;
    const std::unique_ptr<GqGeCurve3d> top = top_curve(contour, offset, corner, a, b, result);
    HUX_RETURN_UNLESS_OK(result);
    // Each leg's line is carried on past the corner, by the other leg's length. With the corner at
    // (0, 0), a = (6, 0), b = (0, 4) and legs 6 and 4, r1 is (-4, 0) and r2 is (0, -6). The
    // crossed lengths put b and r1 on one circle round the corner, and r2 and a on another.
    const GqGePoint3d r1 = corner + (corner - a).normal() * secondLeg;
    const GqGePoint3d r2 = corner + (corner - b).normal() * firstLeg;
    // The middle point of each arc is the chord's middle pushed out to the radius. For b = (0, 4)
    // and r1 = (-4, 0) the chord's middle (-2, 2) becomes about (-2.83, 2.83), which keeps the arc
    // centred on the corner.
    GqGeCircArc3d round1(b, corner + ((r1 + (b - r1) / 2) - corner).normal() * secondLeg, r1);
    GqGeCircArc3d round2(r2, corner + ((r2 + (a - r2) / 2) - corner).normal() * firstLeg, a);
    GqGeLineSeg3d across(r1, r2);
    HUX_RETURN_UNLESS_OK(build_wire(true, ObeVector<GqGePoint3d>{a, b, r1, r2},
                                    ObeVector<GqGeCurve3d*>{top.get(), &round1, &across, &round2}, profile,
                                    partition));
    HUX_RETURN_UNLESS_OK(tagExtendedProfileEdges(profile));
    return covered(profile);
}

HuxResult generateFilletWeldProfiles(ObeSegment* segment, const ObeVector<QRxEDGE>&,
                                     const ObeVector<QRxBODY>& paths, const ObeVector<QRxVERTEX>& pathEnds,
                                     const ObeVector<QRxFACE>&, double firstLeg, const ObeVector<QRxFACE>&,
                                     double secondLeg, const QRxBODY& combined, int contour,
                                     double contourOffset, ObeVector<QRxBODY>& profiles, bool triangular) {
    const ObeRef<QRxPartition> partition = PartitionOfObeSegmented(segment);
    const QRxSetActivePartition scope(partition);
    if (paths.empty()) return {};
    // pathEnds holds a start and an end for each path in turn: path 0 uses entries 0 and 1, path 1
    // entries 2 and 3.
    if (pathEnds.size() != 2 * paths.size()) return kBadWeldEdge;
    ObeVector<QRxEDGE> bodyEdges;
    get_all_edges(combined, bodyEdges);
    const ObeVector<QRxENTITY> candidates(bodyEdges.begin(), bodyEdges.end());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        ObeVector<QRxEDGE> edges;
        get_all_edges(paths[i], edges);
        if (edges.empty()) return kBadWeldEdge;
        const QRxVERTEX start = pathEnds[2 * i];
        {
            // The vertices may lie in another partition than the segment's. The inner braces bring
            // the segment's partition back before the profile is built.
            const QRxSetActivePartition vertexScope(start);
            HUX_RETURN_UNLESS_OK(MarkWeldEntity(start, WeldName::kStartVertex, 0));
            HUX_RETURN_UNLESS_OK(MarkWeldEntity(pathEnds[2 * i + 1], WeldName::kEndVertex, 1));
        }
        const GqGePoint3d corner = get_position(start);

        ObeVector<QRxENTITY> matches;
        // The path's edges are copies without the body's faces, so the first one is traced to its
        // body edge through the edge tracking value.
        if (!findOriginalEntInBody(edges.front(), candidates, matches, weld_name(WeldName::kEdgeTracking)))
            return kPathEdgeNotFound;
        QRxEDGE original = handle_of<QRxEDGE>(matches.front());
        // Several body edges can share a tracking value. The one wanted has an end at the path's
        // start, because the profile is built there.
        if (matches.size() > 1) {
            const auto atCorner = std::ranges::find_if(matches, [&](const QRxENTITY& match) {
                const QRxEDGE edge = handle_of<QRxEDGE>(match);
                const GqGeTol tol(get_resabs(), 1e-12);
                return edge_param_position(edge, edge_param(edge, true)).isEqualTo(corner, tol) ||
                       edge_param_position(edge, edge_param(edge, false)).isEqualTo(corner, tol);
            });
            if (atCorner == matches.end()) return kPathEdgeNotFound;
            original = handle_of<QRxEDGE>(*atCorner);
        }
        if (original.IsNULL()) return kPathEdgeNotFound;

        QRxFACE first;
        QRxFACE second;
        ObeVector<QRxFACE> faces;
        get_all_faces(original, faces);
        if (faces.size() > 2) {
            // The return value is not needed: if no pair is found, both faces stay null and the
            // test below refuses the edge.
            GetWeldFaces(original, first, second);
        } else {
            for (const QRxFACE& face : faces) {
                // Each face fills one role at most. If both faces carry both marks, the first
                // becomes `first` and the next `second`, where two independent tests would have
                // given the same face twice.
                if (first.IsNULL() && doesEntityContainComponentAttribute(face, 1)) {
                    first = face;
                } else if (second.IsNULL() && doesEntityContainComponentAttribute(face, 2)) {
                    second = face;
                }
                if (first.IsNotNULL() && second.IsNotNULL()) break;
            }
        }
        if (first.IsNULL() || second.IsNULL() || first == second) return kBadWeldEdge;

        GqGePoint3d a;
        GqGePoint3d b;
        // The legs follow the component marks: firstLeg is measured on the face of component 1 and
        // secondLeg on that of component 2.
        HUX_RETURN_UNLESS_OK(
            computeWeldToePoints(first, second, original, corner, firstLeg, secondLeg, false, a, b));
        QRxBODY profile;
        HUX_RETURN_UNLESS_OK(
            triangular ? buildTriangularWeldProfile(contour, contourOffset, corner, a, b, profile, partition)
                       : buildExtendedWeldProfile(contour, contourOffset, corner, a, firstLeg, b, secondLeg,
                                                  profile, partition));
        // Profiles are appended in the order of the paths. A failure on a later path leaves the
        // earlier profiles in the list.
        profiles.push_back(profile);
    }
    return {};
}

HuxResult generateSweepToolBody(const QRxENTITY& profile, const QRxBODY& path, bool checkSelfIntersection) {
    // A missing profile or path is reported as success with nothing swept, so the caller cannot
    // learn of it from the result.
    if (profile.IsNULL() || path.IsNULL()) return {};
    const QRxSetActivePartition scope(profile);
    SweepOptions options = sweep_options(false);
    // Changes the options for this call only, when the caller does not want the check.
    if (!checkSelfIntersection) options.set_self_intersection_check_level(0);
    VEK::BODY* swept = nullptr;
    HUX_RETURN_UNLESS_OK(qrx::perpendicular_sweep(GetPointer(profile), GetPointer(path), options, swept));
    return result_from_sweep_outcome(KAPI_CLEAN_TOPOLOGY::clean(GetPointer(profile)), 2);
}

namespace {

// What a set of faces has in common: `ok` if each is a plane or a cylinder, `parallel` if all are
// planes with parallel normals, and `normal` from the first plane, empty if there is none.
struct Planes {
    bool ok = true;
    bool parallel = true;
    std::optional<VEK::unit_vector> normal;
};

/// Whether every face is a plane or a cylinder, and whether all are planes parallel to the first.
Planes areFacesPlanarOrCylindrical(const ObeVector<QRxFACE>& faces) {
    Planes planes;
    for (const QRxFACE& face : faces) {
        const VEK::surface* support = GetPointer(face)->equation();
        if (const auto* flat = support ? support->as<VEK::plane>() : nullptr) {
            if (!planes.normal) planes.normal = flat->normal();
            // Opposite normals count as parallel too, so the two sides of a plate pass together.
            planes.parallel = planes.parallel && VEK::biparallel(flat->normal(), *planes.normal, 5e-7);
        } else if (const auto* round = support ? support->as<VEK::cone>() : nullptr;
                   round && round->cylinder()) {
            planes.parallel = false;
        } else {
            planes.ok = false;
        }
    }
    // An empty set never meets a plane, and must not pass as parallel without a normal to offer.
    planes.parallel = planes.parallel && planes.normal.has_value();
    return planes;
}

}  // namespace

// A triangular profile is accepted when one component consists of parallel planes and the faces of
// the other stand square on them, as with a straight tube or an upright plate on a flat one. The
// edges and paths are not looked at.
bool FacesValidForTriangularProfile(const ObeVector<QRxEDGE>&, const ObeVector<QRxBODY>&,
                                    const QRxBODY& combined) {
    ObeVector<QRxFACE> all;
    get_all_faces(combined, all);
    ObeVector<QRxFACE> lists[2];
    for (const QRxFACE& face : all) {
        for (int component = 0; component < 2; ++component) {
            if (doesEntityContainComponentAttribute(face, component + 1)) lists[component].push_back(face);
        }
    }
    if (lists[0].empty() || lists[1].empty()) return false;
    const Planes planes[2] = {areFacesPlanarOrCylindrical(lists[0]), areFacesPlanarOrCylindrical(lists[1])};
    if (!planes[0].ok || !planes[1].ok) return false;
    // The first component is preferred as the reference if both qualify. Its normal is then known
    // to be set, because `parallel` requires one.
    const int reference = planes[0].parallel ? 0 : planes[1].parallel ? 1 : -1;
    if (reference < 0) return false;
    const VEK::unit_vector normal = *planes[reference].normal;
    return std::ranges::all_of(lists[1 - reference], [&](const QRxFACE& face) {
        // The surface cannot be null here: a face without one has already failed the `ok` test
        // above.
        const VEK::surface* support = GetPointer(face)->equation();
        if (const auto* flat = support->as<VEK::plane>())
            return VEK::perpendicular(flat->normal(), normal, 5e-7);
        // A cylinder stands square on the reference planes when its axis runs along their normal.
        if (const auto* round = support->as<VEK::cone>(); round && round->cylinder())
            return VEK::biparallel(round->axis(), normal, 5e-7);
        return true;
    });
}

// Both handles must be null on entry, since the search ends as soon as neither is. One vertex with
// both marks serves as start and end. On false, one of the two may still have been set.
bool FindStartAndEndVerticesOfPath(const QRxBODY& body, QRxVERTEX& start, QRxVERTEX& end) {
    ObeVector<QRxVERTEX> vertices;
    get_all_vertices(body, vertices);
    for (const QRxVERTEX& vertex : vertices) {
        if (HasWeldMark(vertex, WeldName::kStartVertex)) start = vertex;
        if (HasWeldMark(vertex, WeldName::kEndVertex)) end = vertex;
        if (start.IsNotNULL() && end.IsNotNULL()) return true;
    }
    return false;
}

HuxResult isPathBranched(const QRxBODY& path, bool closed) {
    ObeVector<QRxEDGE> edges;
    get_all_edges(path, edges);
    // A ring made of one edge has no other edge to branch to.
    if (closed && edges.size() == 1) return {};
    int openEnds = 0;
    for (const QRxEDGE& edge : edges) {
        VEK::COEDGE* coedge = coedge_of(edge);
        if (!coedge) continue;
        int singles = 0;
        for (const QRxVERTEX& vertex : {coedge_start(coedge), coedge_end(coedge)}) {
            const int count = edge_count(vertex);
            // A vertex with three or more edges is a branch, however the open ends have counted so far.
            if (count > 2) return kBranchedPath;
            if (count == 1) ++singles;
        }
        // A closed path has no open end, so a single one is enough to refuse it.
        if (closed && singles > 0) return kBranchedPath;
        openEnds += singles;
        if (!closed && openEnds > 2) return kBranchedPath;
    }
    if (closed) return {};
    // An unbranched open path has exactly two open ends: three edges in a row add 1, 0 and 1. Two
    // separate stretches would add up to 4, and a ring to 0, and both are refused.
    return openEnds == 2 ? HuxResult() : HuxResult(kBranchedPath);
}

double getTotalEdgeLength(const ObeVector<QRxEDGE>& edges) {
    ObeVector<QRxEDGE> distinct;
    double sum = 0;
    for (const QRxEDGE& edge : edges) {
        // An edge listed twice is measured once, so lists gathered face by face can be passed as
        // they are.
        if (listed(distinct, edge)) continue;
        distinct.push_back(edge);
        sum += edge_length(edge);
    }
    return sum;
}

bool find_open_ends(ObeVector<QRxEDGE> edges, QRxVERTEX& start, QRxEDGE& startEdge, QRxVERTEX& end) {
    if (edges.empty()) return false;
    const QRxSetActivePartition scope(edges.front());
    bool haveStart = false;
    bool haveEnd = false;
    for (const QRxEDGE& edge : edges) {
        VEK::COEDGE* coedge = coedge_of(edge);
        if (!coedge) continue;
        // A start has to be the start of its coedge and an end the end of one, so the path's
        // coedges are expected to run the same way. A path whose edges point against each other
        // can have two open ends and still give false.
        if (!haveStart && edge_count(coedge_start(coedge)) == 1) {
            start = coedge_start(coedge);
            startEdge = edge;
            haveStart = true;
        }
        if (!haveEnd && edge_count(coedge_end(coedge)) == 1) {
            end = coedge_end(coedge);
            haveEnd = true;
        }
        // The result is true only with both ends found; on false, the outputs may be partly
        // filled.
        if (haveStart && haveEnd) return true;
    }
    return false;
}

HuxResult unhook_wire_edge(const QRxEDGE& edge, const QRxBODY& body) {
    const QRxSetActivePartition scope(body);
    if (edge.IsNULL()) return kNullEdge;
    VEK::BODY* left = nullptr;
    // Taking the edge out of the wire hands back a body in `left`, which is not wanted and is
    // deleted. If the unlinking fails, nothing is deleted.
    const outcome unlinked = KAPI_LEGACY::unlink_edge_from_wire(GetPointer(edge), left);
    if (!unlinked.ok()) return result_from_outcome(unlinked);
    return delete_kernel_entity(left);
}

// Traces an entity by the integer values stored under `name`. Values {3} match a candidate with
// {3, 7} but not one with {7}, and an entity without values matches nothing. `matches` should be
// empty on entry, because an entry left from before also makes the result true.
bool findOriginalEntInBody(const QRxENTITY& entity, const ObeVector<QRxENTITY>& candidates,
                           ObeVector<QRxENTITY>& matches, const char* name) {
    if (entity.IsNULL() || !name || !(is_FACE(entity) || is_EDGE(entity) || is_VERTEX(entity))) return false;
    const QRxSetActivePartition scope(entity);
    std::vector<int> values;
    GetGenericIntAttributeValues(entity, name, values);
    for (const QRxENTITY& candidate : candidates) {
        std::vector<int> theirs;
        GetGenericIntAttributeValues(candidate, name, theirs);
        const bool shared = std::ranges::any_of(
            theirs, [&](int value) { return std::ranges::find(values, value) != values.end(); });
        if (shared && !listed(matches, candidate)) matches.push_back(candidate);
    }
    return !matches.empty();
}

}  // namespace qrx
