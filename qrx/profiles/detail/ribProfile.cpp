/*
 * Takes an open wire lying in z = 0, runs its free ends out to the sides of a rectangle and, if
 * asked, closes it along those sides. extend_profile_to_box drives this: it checks the wire,
 * widens the rectangle to hold it, lengthens the ends that lie inside, rebuilds the wire from
 * copied edges and passes it to close_profile_along_box. corner_ring, side_direction and
 * classify_point_on_box_side share one numbering of the sides, 0 to 3, and must change together.
 * The remaining functions chain edges, build wire bodies from them and look up or remove face-kind
 * attributes.
 */
#include "qrx/profiles/detail/ribProfile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "platform/gqge/line3d.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace qrx::ribprofile {
namespace {

constexpr HuxError kNoWireFromEdges{kSource, 0xE0120145, 677};
constexpr HuxError kNoUnbranchedWire{kSource, 0xE0120179, 711};
constexpr HuxError kUnbranchedUnionFailed{kSource, 0xE0120179, 730};
constexpr HuxError kNoUnbranchedResult{kSource, 0xE0120179, 758};
constexpr HuxError kEndMeetsNoSide{kSource, 0xE0120145, 1018};
constexpr HuxError kCannotExtend{kSource, 0xE0120145, 1124};
constexpr HuxError kCloseWithoutEdges{kSource, 0xE0120145, 375};
constexpr HuxError kCloseWithoutEnds{kSource, 0xE0120145, 382};
constexpr HuxError kCloseForwardFailed{kSource, 0xE0120145, 466};
constexpr HuxError kCloseBackwardFailed{kSource, 0xE0120145, 495};

/// How far a hit on a side may lie from the end before it is no longer taken.
constexpr double kFarthestHit = 1000000.0;

VEK::vek_array<EDGE*> wire_edges(const ENTITY* entity) {
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(entity, edges);
    return edges;
}

VEK::box box_of(const ENTITY* entity, bool& ok) {
    VEK::box bounds;
    ok = KAPI_BBOX::get_box(entity, bounds).ok();
    return bounds;
}

VEK::box flattened(const VEK::box& box) {
    return VEK::box(box.x_range(), box.y_range(), VEK::interval(0.0, 0.0));
}

// Orders the two corners axis by axis, so that minimum never exceeds maximum even if the kernel
// box hands back its corners the other way round.
BBox bbox_of(const VEK::box& box) {
    BBox result;
    const VEK::position low = box.low(), high = box.high();
    result.minimum =
        GqGePoint3d(std::min(low.x(), high.x()), std::min(low.y(), high.y()), std::min(low.z(), high.z()));
    result.maximum =
        GqGePoint3d(std::max(low.x(), high.x()), std::max(low.y(), high.y()), std::max(low.z(), high.z()));
    return result;
}

/// c0, c1, c2, c3 of the rectangle, twice over, so that a walk may pass the last corner.
std::array<VEK::position, 8> corner_ring(const VEK::box& box) {
    // Side i runs from corner i to corner i + 1. For x in [0, 4] and y in [0, 2] the corners are
    // (0, 0), (0, 2), (4, 2) and (4, 0), so sides 0 to 3 are low x, high y, high x and low y. Each
    // corner takes the z of the low corner.
    const VEK::position c0 = box.low();
    const double xLength = box.x_range().length(), yLength = box.y_range().length();
    const VEK::position c1 = c0 + VEK::vector(0, yLength, 0);
    const VEK::position c2 = c1 + VEK::vector(xLength, 0, 0);
    const VEK::position c3 = c2 - VEK::vector(0, yLength, 0);
    return {c0, c1, c2, c3, c0, c1, c2, c3};
}

/// The direction in which the walk round the rectangle runs along a side.
std::optional<VEK::vector> side_direction(int side) {
    switch (side) {
        case 0:
            return VEK::vector(0, 1, 0);
        case 1:
            return VEK::vector(1, 0, 0);
        case 2:
            return VEK::vector(0, -1, 0);
        case 3:
            return VEK::vector(-1, 0, 0);
        default:
            return std::nullopt;
    }
}

void delete_all(const std::vector<EDGE*>& edges) {
    for (EDGE* edge : edges) delete_kernel_entity(edge);
}

}  // namespace

// Counts how often each vertex ends an edge. A third visit means a branch: that vertex is appended
// to ends and 1 is returned. Otherwise ends is replaced by the vertices visited once, in the order
// first seen. Their number is even, since every edge has two ends, so 1 can only mean a branch.
// Edges A-B and B-C give A and C, a closed loop gives 0, and so does a single edge that starts and
// ends at one vertex.
int find_wire_free_ends(std::vector<VERTEX*>& ends, const VEK::vek_array<EDGE*>& edges) {
    std::vector<VERTEX*> seen;
    std::set<VERTEX*> twice;
    for (const EDGE* edge : edges) {
        for (VERTEX* vertex : {edge->start(), edge->end()}) {
            if (twice.contains(vertex)) {
                ends.push_back(vertex);
                return 1;
            }
            if (std::find(seen.begin(), seen.end(), vertex) == seen.end()) {
                seen.push_back(vertex);
            } else {
                twice.insert(vertex);
            }
        }
    }
    ends.clear();
    for (VERTEX* vertex : seen) {
        if (!twice.contains(vertex)) ends.push_back(vertex);
    }
    return static_cast<int>(ends.size());
}

// With copy, the wire is built from duplicates and the caller's edges are left alone; without it,
// the given edges themselves go to the kernel. On failure the duplicates made so far are deleted
// and out keeps its old value.
HuxResult wire_body_from_kernel_edges(const std::vector<EDGE*>& edges, BODY*& out, bool copy) {
    if (edges.empty()) return kNoWireFromEdges;
    const QRxSetActivePartition scope(edges.front());
    std::vector<EDGE*> copies;
    bool copied = true;
    if (copy) {
        for (const EDGE* edge : edges) {
            EDGE* made = nullptr;
            if (!qrxVEK::copy_edge_transformed(edge, made).ok() || !made) {
                copied = false;
                break;
            }
            copies.push_back(made);
        }
    }
    BODY* made = nullptr;
    if (copied && KAPI_CONSTRUCT::wire_from_edges(copy ? copies : edges, made, false).ok() && made) {
        out = made;
        return HuxResult();
    }
    delete_all(copies);
    return kNoWireFromEdges;
}

// Builds wires without branches from the edges, unites them into one body and hands out a copy of
// that body. With copy, an entry that is not an edge fails the whole call; without it, such an
// entry is skipped.
HuxResult unbranched_wire_body_from_edge_list(ENTITY_LIST& edges, BODY*& out, bool copy) {
    const QRxSetActivePartition scope(edges.count() > 0 ? edges[0] : nullptr);
    std::vector<EDGE*> used;
    for (int i = 0; i < edges.count(); ++i) {
        auto* edge = VEK::entity_cast<EDGE>(edges[i]);
        if (!copy) {
            if (edge) used.push_back(edge);
            continue;
        }
        EDGE* made = nullptr;
        if (!edge || !qrxVEK::copy_edge_transformed(edge, made).ok() || !made) {
            delete_all(used);
            return kNoUnbranchedWire;
        }
        used.push_back(made);
    }
    VEK::vek_array<BODY*> wires;
    if (!KAPI_LEGACY::build_unbranched_wires(used, wires).ok() || wires.empty()) {
        if (copy) delete_all(used);
        return kNoUnbranchedWire;
    }
    const auto firstAt = std::find_if(wires.begin(), wires.end(), [](BODY* wire) { return wire != nullptr; });
    if (firstAt == wires.end()) return kNoUnbranchedWire;
    BODY* first = *firstAt;
    // The builder may return several wires, so the later ones are united one by one into first,
    // which gathers the result. Null entries are passed over.
    for (auto later = firstAt + 1; later != wires.end(); ++later) {
        if (!*later) continue;
        KAPI_BOOLEAN boolean;
        boolean.set_allow_mixed_wire_and_face(true);
        boolean.set_legacy_single_sided_sheet_behavior(true);
        if (!boolean.do_full_boolean(*later, first, BOOL_TYPE::kUnion).ok()) return kUnbranchedUnionFailed;
    }
    const QRxBODY firstHandle = xqrx::MakeCurrency(first);
    QRxBODY copied;
    const HuxResult copiedResult = copy_body(firstHandle, copied, PartitionOf(firstHandle), true, true);
    if (copiedResult.IsError()) {
        // The united body is deleted here only if it was made from duplicates; otherwise it was
        // built from the caller's own edges.
        if (copy) delete_entity(firstHandle);
        return copiedResult;
    }
    // The source goes once its copy exists, and out is set only after that, so an error from
    // either step leaves out untouched.
    if (const HuxResult deleted = delete_entity(firstHandle); deleted.IsError()) return deleted;
    out = xqrx::GetPointer(copied);
    return out ? HuxResult() : HuxResult(kNoUnbranchedResult);
}

void append_kernel_edges(const VEK::vek_array<EDGE*>& edges, std::vector<EDGE*>& out) {
    out.insert(out.end(), edges.begin(), edges.end());
}

// Walks from start, each time taking the one remaining edge that touches the current vertex, and
// appends the edges to chain in walking order. It returns false at a gap or a fork, leaving the
// part walked so far in chain. Giving first settles which edge to leave start by; without it, a
// start with two edges counts as a fork.
bool chain_edges_from_vertex(const std::vector<EDGE*>& edges, std::vector<EDGE*>& chain, VERTEX* start,
                             EDGE* first) {
    if (!start) return false;
    std::vector<EDGE*> remaining = edges;
    const auto take = [&](EDGE* edge) {
        chain.push_back(edge);
        remaining.erase(std::remove(remaining.begin(), remaining.end(), edge), remaining.end());
    };
    VERTEX* current = start;
    if (first) {
        if (first->start() == start) {
            current = first->end();
        } else if (first->end() == start) {
            current = first->start();
        } else {
            return false;
        }
        take(first);
    }
    while (!remaining.empty()) {
        EDGE* next = nullptr;
        for (EDGE* edge : remaining) {
            if (edge->start() != current && edge->end() != current) continue;
            // Two different edges at one vertex are a fork. The same pointer listed twice is not,
            // and take removes every occurrence of it.
            if (next && next != edge) return false;
            next = edge;
        }
        if (!next) return false;
        current = next->start() == current ? next->end() : next->start();
        take(next);
        // Being back at start closes the loop. That is a success only if no edges are left over;
        // otherwise the chain is emptied, because it covers just part of the input.
        if (current == start) {
            if (remaining.empty()) return true;
            chain.clear();
            return false;
        }
    }
    return true;
}

// Looks only at the first shell of the first lump. Without atMostOne, several wires there are
// accepted too.
bool has_single_wire(BODY* body, bool atMostOne) {
    if (!body) return false;
    VEK::vek_array<LUMP*> lumps;
    KAPI_QUERY::get_lumps(body, lumps);
    if (lumps.empty()) return false;
    VEK::vek_array<SHELL*> shells;
    KAPI_QUERY::get_shells(lumps.front(), shells);
    if (shells.empty()) return false;
    VEK::vek_array<WIRE*> wires;
    KAPI_QUERY::get_wires(shells.front(), wires);
    return !wires.empty() && (!atMostOne || wires.size() == 1);
}

// The test per axis rejects distant points early and also makes a negative tol match nothing,
// which the squared comparison alone would not. The last term makes the region a ball instead of a
// cube: with tol 1, an offset of (0.8, 0.8, 0) passes each axis but fails, as 1.28 > 1.
bool points_equal_within(const GqGePoint3d& a, const GqGePoint3d& b, double tol) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const auto within = [tol](double d) { return d >= -tol && d <= tol; };
    return within(dx) && within(dy) && within(dz) && dx * dx + dy * dy + dz * dz <= tol * tol;
}

// Returns the side number used by corner_ring. A corner belongs to the first side that matches:
// both low-x corners give 0, the high-x, high-y corner gives 1 and the high-x, low-y corner gives
// 2. Side 3 is not tested but is the answer for whatever remains, so the point must already lie on
// the rectangle.
int classify_point_on_box_side(const VEK::position& p, const VEK::box& box) {
    const double resabs = get_resabs();
    if (resabs > std::abs(p.x() - box.x_range().low())) return 0;
    if (resabs > std::abs(p.y() - box.y_range().high())) return 1;
    if (resabs > std::abs(p.x() - box.x_range().high())) return 2;
    return 3;
}

// Tells an end that still has to be extended from one that already sits on a side. Shrinking about
// the centre moves a side at distance h inwards by 3 * resabs * h, for example by 30 resabs at h =
// 10, so points on the sides fall outside.
bool is_vertex_inside_shrunk_box(const VEK::box& box, VERTEX* v) {
    const VEK::vector centre = box.mid() - VEK::position();
    const VEK::box shrunk = box * (VEK::translate_transf(-centre) * VEK::scale_transf(1 - 3 * get_resabs()) *
                                   VEK::translate_transf(centre));
    VEK::position point;
    KAPI_QUERY::get_point(v, point);
    // The box of a profile in its plane is flat, and a point that a turn has put into the plane lies on it
    // only within rounding: off the plane, it takes resabs; across it, the shrunk box decides.
    const VEK::box across(shrunk.x_range(), shrunk.y_range(), shrunk.z_range().widened(get_resabs()));
    return across.contains(point);
}

// The centre is given z = 0, so a box that is flat in the sketch plane stays in it. With factor 2,
// x from 2 to 6 becomes 0 to 8.
void scale_box_about_centre(VEK::box& box, double factor) {
    const VEK::position mid = box.mid();
    const VEK::vector centre(mid.x(), mid.y(), 0);
    box = box * (VEK::translate_transf(-centre) * VEK::scale_transf(factor) * VEK::translate_transf(centre));
}

// An empty box becomes the single point at the origin, which a later union with another box will
// then include.
VEK::box kernel_box_of(const BBox& box) {
    if (box.isEmpty()) return VEK::box(VEK::position());
    return VEK::box(to_kernel(box.minimum), to_kernel(box.maximum));
}

// Prolongs the end along its tangent and builds a straight edge from the nearest meeting with a
// side line back to the end. Whether the meeting lies between the side's corners is not tested;
// for an end inside the rectangle, the nearest one outwards does. hit is written before the edge
// is built, so it can be set even when the result is false.
bool extend_end_to_box_side(VERTEX* end, const VEK::box& box, EDGE*& extension, GqGePoint3d* hit) {
    const EDGE* edge = xqrx::GetPointer(get_edge(xqrx::MakeCurrency(end)));
    if (!edge || !edge->equation()) return false;
    const VEK::position point = qrxVEK::get_vertex_position(end);
    const bool atStart = edge->start() == end;
    const VEK::unit_vector tangent =
        atStart ? qrxVEK::edge_start_direction(edge) : qrxVEK::edge_end_direction(edge);
    // The tangent follows the edge's own direction, which at its start points into the wire, so it
    // is turned round there to point away.
    const VEK::vector outwards = atStart ? -VEK::vector(tangent) : VEK::vector(tangent);

    const GqGePoint3d from = to_gqge(point);
    const GqGeLine3d line(from, to_gqge(VEK::vector(tangent)));
    const std::array<VEK::position, 8> corners = corner_ring(box);
    const double resabs = get_resabs();
    std::optional<GqGePoint3d> taken;
    double best = kFarthestHit;
    for (int side = 0; side < 4; ++side) {
        const GqGePoint3d corner = to_gqge(corners[side]);
        const GqGeLine3d sideLine(corner, to_gqge(corners[side + 1]) - corner);
        GqGePoint3d meet;
        if (!line.intersectWith(sideLine, meet)) continue;
        // A side line through the end itself settles the choice at once, before direction or
        // distance is considered.
        if (points_equal_within(meet, from, resabs)) {
            taken = meet;
            break;
        }
        const GqGeVector3d away = meet - from;
        // The line also meets sides behind the end; the dot product drops those, and best keeps
        // the nearest of the rest.
        if (away.length() < best && VEK::dot(to_kernel(away), outwards) > 0) {
            taken = meet;
            best = away.length();
        }
    }
    if (!taken) return false;
    if (hit) *hit = *taken;
    extension = nullptr;
    return KAPI_CONSTRUCT::straight_edge(to_kernel(*taken), point, extension).ok() && extension;
}

// A null end is left as it is, but at least one must be given, since the chain starts from it. The
// wire itself is not altered: the result is built from copies of its edges and of the extensions.
HuxResult extend_wire_ends_to_box(BODY* wire, const BBox* box, VERTEX* startEnd, VERTEX* endEnd, BODY*& out,
                                  PointList* startPoints, PointList* endPoints) {
    const QRxSetActivePartition scope(wire);
    const VEK::box bounds = box ? kernel_box_of(*box) : VEK::box(VEK::position());
    EDGE* startExtension = nullptr;
    EDGE* endExtension = nullptr;
    for (auto [end, extension, points] :
         {std::tuple{startEnd, &startExtension, startPoints}, std::tuple{endEnd, &endExtension, endPoints}}) {
        if (!end) continue;
        GqGePoint3d hit;
        if (!extend_end_to_box_side(end, bounds, *extension, &hit)) return kEndMeetsNoSide;
        if (points) points->push_back(hit);
    }
    std::vector<EDGE*> chain;
    // The chain starts at the end whose extension is put first below. If only endEnd is extended,
    // the walk therefore runs backwards from it, and the assembled edges still follow one another
    // without a gap.
    VERTEX* from = startEnd ? startEnd : endEnd;
    chain_edges_from_vertex(wire_edges(wire), chain, from,
                            xqrx::GetPointer(get_edge(xqrx::MakeCurrency(from))));

    std::vector<EDGE*> assembled;
    if (startExtension)
        assembled.push_back(startExtension);
    else if (endExtension)
        assembled.push_back(endExtension);
    assembled.insert(assembled.end(), chain.begin(), chain.end());
    if (startExtension && endExtension) assembled.push_back(endExtension);
    const HuxResult made = wire_body_from_kernel_edges(assembled, out, true);
    // The extensions were copied into the new wire.
    for (EDGE* extension : {startExtension, endExtension}) {
        if (extension) delete_kernel_entity(extension);
    }
    return made;
}

// Joins the two free ends by a polyline along the rectangle and unites it with a copy of the wire,
// so the wire itself stays as it was. Both ends must already lie on the sides. Forward means from
// the first free end to the second in corner_ring order.
HuxResult close_profile_along_box(BODY* wire, const VEK::box& box, ENTITY_LIST* closed,
                                  PointList* closingPoints, bool closeForward) {
    const QRxSetActivePartition scope(wire);
    const std::array<VEK::position, 8> ring = corner_ring(box);
    const VEK::vek_array<EDGE*> edges = wire_edges(wire);
    if (edges.empty()) return kCloseWithoutEdges;
    std::vector<VERTEX*> ends;
    find_wire_free_ends(ends, edges);
    if (ends.empty()) return kCloseWithoutEnds;
    if (ends.size() < 2) return closeForward ? kCloseForwardFailed : kCloseBackwardFailed;

    VEK::position p0 = qrxVEK::get_vertex_position(ends[0]), p1 = qrxVEK::get_vertex_position(ends[1]);
    int s0 = classify_point_on_box_side(p0, box), s1 = classify_point_on_box_side(p1, box);
    // The walk below needs s0 <= s1. Swapping the ends would reverse the route, so the direction
    // is flipped as well and the same sides are followed.
    if (s1 < s0) {
        std::swap(p0, p1);
        std::swap(s0, s1);
        closeForward = !closeForward;
    } else if (s0 == s1) {
        // On a shared side the ends are put in walking order without flipping the direction:
        // forward is then the direct piece between them, and backward goes round all four corners.
        if (const std::optional<VEK::vector> along = side_direction(s0);
            along && VEK::dot(p1 - p0, *along) < 0)
            std::swap(p0, p1);
    }

    std::vector<VEK::position> points;
    const double resabs = get_resabs();
    const auto add = [&](const VEK::position& point) {
        // Drops a point that repeats the one before, as when an end sits on a corner, so that the
        // polyline gets no segment of zero length. closingPoints receives the same reduced list.
        if (!points.empty() && points_equal_within(to_gqge(point), to_gqge(points.back()), resabs)) return;
        points.push_back(point);
        if (closingPoints) closingPoints->push_back(to_gqge(point));
    };
    const HuxError& failure = closeForward ? kCloseForwardFailed : kCloseBackwardFailed;
    if (closeForward) {
        add(p0);
        // With s0 = 0 and s1 = 2, forward gives p0, c1, c2, p1, while backward gives p1, c3, c0,
        // p0. The backward index reaches at most 3 + 4 = 7, the last entry of the doubled ring.
        for (int corner = s0 + 1; corner <= s1; ++corner) add(ring[corner]);
        add(p1);
    } else {
        add(p1);
        for (int corner = s1 + 1; corner <= s0 + 4; ++corner) add(ring[corner]);
        add(p0);
    }

    QRxBODY copy;
    copy_body(xqrx::MakeCurrency(wire), copy, PartitionOf(xqrx::MakeCurrency(wire)), true, true);
    BODY* copied = xqrx::GetPointer(copy);
    if (!copied) return failure;
    const QRxSetActivePartition copyScope(copied);
    BODY* polyline = nullptr;
    if (!KAPI_CONSTRUCT::wire_from_points(nullptr, points, polyline).ok() || !polyline) {
        delete_kernel_entity(copied);
        return failure;
    }
    if (!KAPI_LEGACY::unite_wires(copied, polyline).ok()) {
        delete_kernel_entity(copied);
        delete_kernel_entity(polyline);
        return failure;
    }
    // The united wire is carried by the polyline body, so that is the one handed over.
    if (closed) closed->add(polyline);
    return {};
}

// Takes over wire: it is deleted on failure, and also once an extended wire replaces it, so
// callers must go on with out. If neither end needs extending, out is wire itself. Closing happens
// only when closed is given, and an error from it leaves out set.
HuxResult extend_profile_to_box(BODY* wire, const BBox* box, BODY*& out, ENTITY_LIST* closed,
                                PointList* startPoints, PointList* endPoints, PointList* closingPoints,
                                bool doubleBox, bool closeForward) {
    const QRxSetActivePartition scope(wire);
    const auto fail = [&]() -> HuxResult {
        if (wire) delete_kernel_entity(wire);
        out = nullptr;
        return kCannotExtend;
    };
    if (!wire) return fail();
    bool boxed = false;
    const VEK::box own = flattened(box_of(wire, boxed));
    VEK::box bounds = box ? kernel_box_of(*box) : VEK::box(VEK::position());
    if (doubleBox) scale_box_about_centre(bounds, 2.0);
    // Doubling comes first, then the wire's own extent is added, so no part of the wire sticks out
    // of the rectangle. With a null or empty box, the bounds span the wire and the origin.
    bounds |= own;

    std::vector<VERTEX*> ends;
    // Exactly two free ends are required: a closed wire gives 0, a branched one 1, and one in two
    // open pieces 4.
    if (!boxed || !has_single_wire(wire, true) || find_wire_free_ends(ends, wire_edges(wire)) != 2)
        return fail();
    const bool firstInside = is_vertex_inside_shrunk_box(bounds, ends[0]);
    const bool secondInside = is_vertex_inside_shrunk_box(bounds, ends[1]);
    if (!firstInside && !secondInside) {
        out = wire;
        return closed ? close_profile_along_box(wire, bounds, closed, closingPoints, closeForward)
                      : HuxResult();
    }
    const BBox sorted = bbox_of(bounds);
    BODY* extended = nullptr;
    if (extend_wire_ends_to_box(wire, &sorted, firstInside ? ends[0] : nullptr,
                                secondInside ? ends[1] : nullptr, extended, startPoints, endPoints)
            .IsError())
        return fail();
    // The new wire was made from copied edges, so the old one can go without taking any of them
    // along.
    delete_kernel_entity(wire);
    out = extended;
    return closed ? close_profile_along_box(out, bounds, closed, closingPoints, closeForward) : HuxResult();
}

QRxFaceKindAttribDef* find_face_kind_attrib_def(ENTITY* attribute) {
    return attrib_def_of<QRxFaceKindAttribDef>(attribute);
}

// Removes just the attributes found for this definition type; others on the entity stay.
void remove_face_kind_attribs(ENTITY* entity) {
    for (const auto& [attrib, def] : find_all_attribs<QRxFaceKindAttribDef>(entity))
        remove_vek_attrib(attrib);
}

}  // namespace qrx::ribprofile
