/*
 * Replaces the outline of a chain of marked edges on a flat body by building a prism through the
 * sheet and joining it to the body, or subtracting it, with one boolean. Each compute method
 * stores its value in the object, then hands replace a mark test and an outline maker; both are
 * plain function pointers, so a maker can read its settings only from the object it is passed.
 * replace collects and measures the chain, asks for the outline, settles cut or fill for an open
 * one, rehearses the boolean under the history and then runs it for good. Failures go through
 * fail, which keeps copies of the curves for get_error_geom.
 */
#include "platform/bendkit/replacements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>

#include "platform/bendkit/marks.h"
#include "platform/gqge/arc3d.h"
#include "platform/gqge/extension/equations.h"
#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/sweeps.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace BK {

using GqGe::to_gqge;
using GqGe::to_kernel;
using VEK::position;
using VEK::unit_vector;
using VEK::vector;

namespace {

/// Points and curves closer than this to the front plane, or to one another, lie on it.
constexpr double kOnPlane = 1e-6;
/// How far a cut reaches past both sides of the sheet, as a share of the thickness.
constexpr double kCutMargin = 0.01;
// Steps per curve, so samples_of returns 65 points, both ends included.
constexpr int kCurveSamples = 64;

using Curves = std::vector<std::unique_ptr<GqGeCurve3d>>;

// Gives a curve that runs from the edge's start to its end, whichever way the underlying geometry
// runs. The shared geometry is copied first, so limiting and negating leave the body alone. The
// result is null for an edge without geometry, and callers skip such an edge.
std::unique_ptr<GqGeCurve3d> curve_of(const EDGE* edge) {
    if (!edge->equation()) return nullptr;
    const std::unique_ptr<VEK::curve> path = edge->equation()->make_copy();
    path->limit(edge->curve_range());
    if (edge->reversed()) path->negate();
    return GqGe::nativeCurve(*path);
}

std::vector<position> samples_of(const GqGeCurve3d& curve) {
    const GqGeInterval range = curve.interval();
    std::vector<position> points;
    // The factor 1.0 keeps the division in floating point: k = 16 gives 0.25, where integers would
    // give 0 for each k below 64.
    for (int k = 0; k <= kCurveSamples; ++k)
        points.push_back(to_kernel(curve.evalPoint(range.eval(1.0 * k / kCurveSamples))));
    return points;
}

/// Whether two segments of the front plane cross or touch, away from the points to spare.
bool segments_meet(const position& a, const position& b, const position& c, const position& d,
                   const unit_vector& normal) {
    // Twice the signed area of the triangle p, q, r seen along the normal: positive when r lies to
    // the left of the line from p to q.
    const auto side = [&](const position& p, const position& q, const position& r) {
        return dot(cross(q - p, r - p), normal);
    };
    // Each segment must have its ends strictly on opposite sides of the other. With a = (0,0), b =
    // (2,0), c = (1,-1), d = (1,1) and the normal along z, the values are 2, -2, -2, 2, so they
    // cross. With c moved to (1,0), d3 is 0 and the answer is false, which is why curves that
    // share just an end point are not reported.
    const double d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > kOnPlane && d2 < -kOnPlane) || (d1 < -kOnPlane && d2 > kOnPlane)) &&
           ((d3 > kOnPlane && d4 < -kOnPlane) || (d3 < -kOnPlane && d4 > kOnPlane));
}

// The distance is signed by the normal before abs, so points on either side of the plane count
// alike.
bool on_plane(const position& point, const position& root, const unit_vector& normal) {
    return std::abs(dot(point - root, normal)) <= kOnPlane;
}

// The ends alone would settle a straight edge; the middle point rejects an arc that starts and
// ends on the plane but bows out of it. An edge without geometry is never on the plane.
bool edge_on_plane(const EDGE* edge, const position& root, const unit_vector& normal) {
    if (!edge->equation()) return false;
    return on_plane(edge->start()->coords(), root, normal) && on_plane(edge->end()->coords(), root, normal) &&
           on_plane(VEK::point_at(edge, edge->param_range().mid()), root, normal);
}

int lumps_of(const BODY* body) { return static_cast<int>(body->lumps().size()); }

// Moves the curves in place, so pass copies when the originals are still needed.
void translate(Curves& curves, const vector& by) {
    for (auto& curve : curves) curve->transformBy(GqGeMatrix3d::translation(to_gqge(by)));
}

Curves copies_of(const Curves& curves) {
    Curves copied;
    for (const auto& curve : curves) copied.push_back(curve->copy());
    return copied;
}

/// A solid prism of a closed loop of curves, `by` deep, placed as `like` is. Null where the kernel cannot
/// make it.
BODY* prism_of(const Curves& loop, const vector& by, const BODY* like) {
    std::vector<EDGE*> edges;
    for (const auto& curve : loop) {
        const std::unique_ptr<VEK::curve> path = GqGe::kernelCurve(*curve);
        EDGE* edge = nullptr;
        if (!path || !KAPI_CONSTRUCT::edge_from_curve(path.get(), edge).ok() || !edge) return nullptr;
        edges.push_back(edge);
    }
    BODY* wire = nullptr;
    if (!KAPI_CONSTRUCT::wire_from_edges(edges, wire).ok() || !wire) return nullptr;
    VEK::ENTITY_LIST faces;
    // Covering gives the wire a face, so that the sweep makes a solid and not just its side walls.
    if (!KAPI_LEGACY::cover_wires(wire, nullptr, faces).ok() || faces.empty()) {
        KAPI_DELETE::delete_all(wire).ignore();
        return nullptr;
    }
    VEK::KAPI_EXTRUDE extrusion;
    BODY* prism = nullptr;
    if (!extrusion.set(wire, by).ok() || !extrusion.compute(prism).ok() || !prism) {
        KAPI_DELETE::delete_all(wire).ignore();
        return nullptr;
    }
    // The loop was built from edge coordinates in the body's own space, so the prism needs the
    // body's transform to land where the body is placed.
    const VEK::transf placed = VEK::transform_of(like);
    if (!placed.is_identity() && !KAPI_EUCLIDEAN_TRANSFORM::set_transform(prism, placed).ok()) {
        KAPI_DELETE::delete_all(prism).ignore();
        return nullptr;
    }
    return prism;
}

}  // namespace

Object::~Object() = default;

// What replace measures of the old chain, for itself and for the outline makers. Positions are in
// the body's own space, before its transform. The edge pointers belong to the body; once the
// boolean has succeeded, replace reads only body, root and normal from here.
struct Replacement::Chain {
    BODY* body = nullptr;
    /// From one end to the other.
    std::vector<EDGE*> edges;
    // Set when start and end lie within kOnPlane of each other. An open outline is then refused.
    bool closed = false;
    // Start and end follow the order in which the chain is walked, which may be against the
    // direction of the first or last edge.
    position start;
    position end;
    /// Where its edges meet most nearly halfway, or the middle of a lone edge.
    position corner;
    /// Half its length along.
    position middle;
    // A point on the front plane, from which depths and on-plane tests are measured.
    position root;
    /// Out of the material.
    unit_vector normal;
    // Depth of the deepest vertex of the body below the front plane.
    double thickness = 0;
};

// The boolean exists from construction on, so get_kapi has something to return before any
// computation has run.
Replacement::Replacement(Unfold* unfold) : unfold_(unfold), boolean_(std::make_unique<VEK::KAPI_BOOLEAN>()) {}
Replacement::~Replacement() = default;

VEK::KAPI* Replacement::get_kapi() const { return boolean_.get(); }

// The stored curves stay here and fresh copies are released to the caller, so this can be called
// repeatedly. Both vectors are appended to, not cleared.
bool Replacement::get_error_geom(std::vector<GqGeCurve3d*>& chain, std::vector<GqGeCurve3d*>& outline) const {
    for (const auto& curve : errorChain_) chain.push_back(curve->copy().release());
    for (const auto& curve : errorOutline_) outline.push_back(curve->copy().release());
    return true;
}

// Replaces the stored error curves and hands the result back, so that callers can return it in one
// statement. A null chain or outline leaves its list empty, which is how the early exits report
// that there is nothing to show.
SMRESULT Replacement::fail(SMRESULT result, const Chain* chain, const Outline* outline) {
    errorChain_.clear();
    errorOutline_.clear();
    if (chain) {
        for (const EDGE* edge : chain->edges) {
            if (auto curve = curve_of(edge)) errorChain_.push_back(std::move(curve));
        }
    }
    if (outline) errorOutline_ = copies_of(outline->curves);
    return result;
}

namespace {

/// The chain of front edges with the mark, in order from one end, or round from the given edge.
std::optional<std::vector<EDGE*>> chain_through(EDGE* given, const std::vector<EDGE*>& marked) {
    // Marked edges by vertex. A closed edge, with one vertex for both ends, is listed once so that
    // the walk does not meet it twice.
    std::map<const VERTEX*, std::vector<EDGE*>> at;
    for (EDGE* edge : marked) {
        at[edge->start()].push_back(edge);
        if (edge->end() != edge->start()) at[edge->end()].push_back(edge);
    }
    // The connected part that holds the given edge.
    std::set<EDGE*> reached{given};
    std::vector<EDGE*> queue{given};
    // Walks by index because the queue grows inside the loop, which would invalidate iterators.
    for (std::size_t k = 0; k < queue.size(); ++k) {
        for (const VERTEX* vertex : {queue[k]->start(), queue[k]->end()}) {
            for (EDGE* next : at[vertex]) {
                if (reached.insert(next).second) queue.push_back(next);
            }
        }
    }
    // Counts edge ends at each vertex. Edges A-B, B-C and C-D give A 1, B 2, C 2, D 1: two ends,
    // an open chain. A ring gives 2 everywhere, and so does a lone closed edge, whose vertex is
    // counted twice.
    std::map<const VERTEX*, int> uses;
    for (EDGE* edge : reached) {
        ++uses[edge->start()];
        ++uses[edge->end()];
    }
    const VERTEX* first = nullptr;
    int ends = 0;
    for (const auto& [vertex, count] : uses) {
        // Three or more edge ends at a vertex make a fork, which has no single order.
        if (count > 2) return {};
        if (count == 1) {
            ++ends;
            // The map is ordered by pointer, so which of the two ends becomes the first is not
            // fixed. Callers must not rely on the chain's direction.
            if (!first) first = vertex;
        }
    }
    if (ends != 0 && ends != 2) return {};
    // A ring has no end, so it begins at the given edge's start vertex. Both neighbours there are
    // unwalked, and the last one listed is taken, so the walk may set out either way.
    if (!first) first = given->start();
    std::vector<EDGE*> path;
    std::set<EDGE*> walked;
    for (const VERTEX* vertex = first; path.size() < reached.size();) {
        EDGE* next = nullptr;
        for (EDGE* edge : at[vertex]) {
            if (reached.contains(edge) && !walked.contains(edge)) next = edge;
        }
        if (!next) break;
        walked.insert(next);
        path.push_back(next);
        // Steps to the far vertex of the edge just taken, whichever way that edge points.
        vertex = next->start() == vertex ? next->end() : next->start();
    }
    if (path.size() != reached.size()) return {};
    return path;
}

}  // namespace

SMRESULT Replacement::replace(EDGE* edge, SameMark same, Outline (*outline)(const Replacement&, const Chain&),
                              std::vector<EDGE*>& edges) {
    // Cleared up front, so that after a success get_error_geom does not return curves of an
    // earlier failure.
    errorChain_.clear();
    errorOutline_.clear();
    if (!unfold_ || !unfold_->get_body() || !edge) return fail(SMRESULT::kNothingToReplace, nullptr, nullptr);
    Chain chain;
    chain.body = unfold_->get_body();
    const std::vector<EDGE*> all = VEK::edges_of(chain.body);
    // Comparing the edge with itself asks whether it carries the mark at all, since the mark tests
    // fail on an edge without one. The edge must also belong to this body.
    if (!std::ranges::count(all, edge) || !same(edge, edge))
        return fail(SMRESULT::kNothingToReplace, nullptr, nullptr);
    const FACE* front = unfold_->get_front_face(edge);
    const auto* support = front && front->equation() ? front->equation()->as<VEK::plane>() : nullptr;
    if (!support) return fail(SMRESULT::kNothingToReplace, nullptr, nullptr);
    chain.root = support->root_point();
    // A reversed face has its material on the other side of the surface, so the normal is flipped
    // to point out of the sheet.
    chain.normal = front->reversed() ? -support->normal() : support->normal();
    // With the front plane at z = 0 and the normal up, a vertex at z = -2 gives a depth of 2.
    // Vertices above the plane give negative depths and never win over the initial 0.
    for (const VERTEX* vertex : VEK::vertices_of(chain.body)) {
        chain.thickness = std::max(chain.thickness, dot(chain.root - vertex->coords(), chain.normal));
    }
    std::vector<EDGE*> marked;
    // The plane test drops edges with the same mark elsewhere on the body, such as on the back of
    // the sheet, so the chain is made of front edges only.
    for (EDGE* candidate : all) {
        if (same(candidate, edge) && edge_on_plane(candidate, chain.root, chain.normal))
            marked.push_back(candidate);
    }
    // The given edge must itself have passed the plane test, and a body without depth gives no
    // prism to build.
    if (!std::ranges::count(marked, edge) || chain.thickness <= kOnPlane) {
        return fail(SMRESULT::kNothingToReplace, nullptr, nullptr);
    }
    const std::optional<std::vector<EDGE*>> path = chain_through(edge, marked);
    if (!path) return fail(SMRESULT::kReplacementFailed, nullptr, nullptr);
    chain.edges = *path;
    // The first edge is walked from start to end if its end is the vertex it shares with the
    // second edge. A lone edge is taken as it stands.
    const bool forward = chain.edges.size() < 2 || chain.edges[0]->end() == chain.edges[1]->start() ||
                         chain.edges[0]->end() == chain.edges[1]->end();
    chain.start = (forward ? chain.edges.front()->start() : chain.edges.front()->end())->coords();
    const EDGE* last = chain.edges.back();
    // The same question for the last edge: it is walked forward if its start touches the edge
    // before it.
    const bool lastForward = chain.edges.size() < 2 ||
                             last->start() == chain.edges[chain.edges.size() - 2]->end() ||
                             last->start() == chain.edges[chain.edges.size() - 2]->start();
    chain.end = (lastForward ? last->end() : last->start())->coords();
    chain.closed = VEK::distance(chain.start, chain.end) <= kOnPlane;
    // The middle is chosen by count, not by length: the third of five edges, the second of two,
    // and on it the midpoint of its parameter range.
    const EDGE* half = chain.edges[chain.edges.size() / 2];
    chain.middle = VEK::point_at(half, half->param_range().mid());
    // The vertex that the middle edge shares with the one before it. For a two-edge corner this is
    // the point where both meet.
    chain.corner = chain.edges.size() == 1 ? chain.middle
                   : half->start() == chain.edges[chain.edges.size() / 2 - 1]->end() ||
                           half->start() == chain.edges[chain.edges.size() / 2 - 1]->start()
                       ? half->start()->coords()
                       : half->end()->coords();

    // The maker signals that it has no outline by returning no curves. From here on, failures also
    // report the chain and the outline that was tried.
    Outline made = outline(*this, chain);
    if (made.curves.empty()) return fail(SMRESULT::kReplacementFailed, &chain, &made);
    // Only an open outline is tested here and has its cut flag worked out. A closed one passes
    // straight on to the trial boolean with the flag its maker left, which is true by default.
    if (!made.closed) {
        if (chain.closed) return fail(SMRESULT::kReplacementFailed, &chain, &made);
        // The new curves may meet the plate's other edges only at the chain's ends.
        for (const EDGE* other : all) {
            // The chain's own edges bound the region together with the new curves, so meeting them
            // is no error. Edges off the front plane cannot cross the outline in that plane.
            if (std::ranges::count(chain.edges, other) || !edge_on_plane(other, chain.root, chain.normal))
                continue;
            const std::vector<position> along = VEK::sample(other);
            for (const auto& curve : made.curves) {
                const std::vector<position> points = samples_of(*curve);
                for (std::size_t i = 1; i < points.size(); ++i) {
                    for (std::size_t j = 1; j < along.size(); ++j) {
                        if (segments_meet(points[i - 1], points[i], along[j - 1], along[j], chain.normal)) {
                            return fail(SMRESULT::kReplacementFailed, &chain, &made);
                        }
                    }
                }
            }
        }
        // Cut where the region between the chain and the new curves holds material, else fill.
        const position inside =
            VEK::interpolate(0.5, VEK::interpolate(0.5, chain.start, chain.end), chain.middle) -
            chain.normal * (chain.thickness / 2);
        // The probe lies halfway between the middle of the chord and the chain's middle, at half
        // depth. For a chain from (0,0) to (10,0) with its middle at (5,-4), it is taken at
        // (5,-2), clear of both the chord and the chain.
        VEK::point_containment where = VEK::point_containment::kUnknown;
        // The containment test works on the placed body, so the point is carried through the
        // body's transform. The call's status is ignored because a failed test leaves kUnknown,
        // which is refused below.
        KAPI_INTERSECT_TEST::point_containment_test(inside * VEK::transform_of(chain.body), chain.body, where)
            .ignore();
        if (where == VEK::point_containment::kUnknown || where == VEK::point_containment::kOnBoundary) {
            return fail(SMRESULT::kReplacementFailed, &chain, &made);
        }
        // Material at the probe means that the chain bulges round a piece of plate, which must be
        // cut off; air means a notch, which must be filled.
        made.cut = where == VEK::point_containment::kInside;
        // The new curves run where the chain's region is: through air for a fill, through the plate for a
        // cut.
        for (const auto& curve : made.curves) {
            const std::vector<position> points = samples_of(*curve);
            // The first and last samples are skipped, as they sit at the chain's ends on the edge
            // of the plate and would say nothing about the side.
            for (std::size_t k = 1; k + 1 < points.size(); ++k) {
                VEK::point_containment at = VEK::point_containment::kUnknown;
                KAPI_INTERSECT_TEST::point_containment_test(
                    (points[k] - chain.normal * (chain.thickness / 2)) * VEK::transform_of(chain.body),
                    chain.body, at)
                    .ignore();
                // A point on the boundary is accepted for both cases, so the new curves may run
                // along an existing side face.
                const bool wrong =
                    made.cut ? at == VEK::point_containment::kOutside : at == VEK::point_containment::kInside;
                if (wrong || at == VEK::point_containment::kUnknown) {
                    return fail(SMRESULT::kReplacementFailed, &chain, &made);
                }
            }
        }
    }

    // Builds a fresh set of curves on each call, because it runs once for the trial and once for
    // the edit, and because the shift below must not move made.curves, which are compared with the
    // front edges at the end. An open outline runs from the chain's end to its start, and the old
    // edges then close the loop.
    const auto loop = [&] {
        Curves curves = copies_of(made.curves);
        if (!made.closed) {
            for (const EDGE* old : chain.edges) {
                if (auto curve = curve_of(old)) curves.push_back(std::move(curve));
            }
        }
        // For a thickness of 2, a cut starts 0.02 above the front and is 2.04 deep, so it ends
        // 0.02 beyond the back. Passing both sides avoids faces that coincide with the sheet's. A
        // fill gets neither shift nor extra depth, so that it ends flush with the sheet.
        if (made.cut) translate(curves, chain.normal * (kCutMargin * chain.thickness));
        return curves;
    };
    const vector depth = -chain.normal * (chain.thickness * (made.cut ? 1 + 2 * kCutMargin : 1));
    // The one routine for trial and edit, so that both do exactly the same work. It makes its own
    // prism each time, since the boolean takes it as the tool, and changes chain.body in place.
    const auto run = [&](VEK::KAPI_BOOLEAN& boolean) {
        BODY* prism = prism_of(loop(), depth, chain.body);
        if (!prism) return false;
        boolean.set_nomerge_mode(made.keep_faces_apart).ignore();
        const int before = lumps_of(chain.body);
        if (!boolean
                 .do_full_boolean(prism, chain.body,
                                  made.cut ? VEK::BOOL_TYPE::kSubtraction : VEK::BOOL_TYPE::kUnion)
                 .ok()) {
            return false;
        }
        // An unchanged body means that the prism missed it. A changed lump count means that a cut
        // has split the plate or a fill has stayed loose beside it.
        return boolean.get_blank_changed() && lumps_of(chain.body) == before;
    };
    // A trial that the history takes back shows the edit right before it is made.
    {
        // Everything between nop_begin and nop_end is rolled back, so the body and the chain's
        // edges are as before when the real run starts. The trial uses its own boolean, which
        // keeps boolean_ to the real edit alone.
        KAPI_HISTORY::NOP_Operator trial;
        trial.nop_begin().ignore();
        VEK::KAPI_BOOLEAN tried;
        const bool sound = run(tried);
        // Ended before the result is looked at, so that a failed trial is rolled back as well.
        trial.nop_end().ignore();
        if (!sound) return fail(SMRESULT::kReplacementFailed, &chain, &made);
    }
    if (!run(*boolean_)) return fail(SMRESULT::kReplacementFailed, &chain, &made);

    // The front edges that the new outline runs along, which may have merged with edges beside them.
    std::vector<EDGE*> made_edges;
    // The edges are searched for again by their geometry, because the boolean makes, splits and
    // merges edges and gives no direct list of those wanted here.
    for (EDGE* candidate : VEK::edges_of(chain.body)) {
        if (!edge_on_plane(candidate, chain.root, chain.normal)) continue;
        // The nearest parameter is taken on the edge's curve, which may reach beyond the edge, so
        // the range must be checked as well as the distance.
        const auto holds = [&](const position& point) {
            const double t = VEK::nearest_param(candidate, point);
            return candidate->param_range().contains(t) &&
                   VEK::distance(VEK::point_at(candidate, t), point) <= kOnPlane;
        };
        // Its middle on the outline, or two of the outline's points at least: an edge that the outline only
        // crosses holds one.
        const GqGePoint3d middle = to_gqge(VEK::point_at(candidate, candidate->param_range().mid()));
        // The middle test finds edges no longer than the outline. The point test finds one that
        // has merged with its neighbours: if a chord of 10 becomes part of an edge of 100, the
        // edge's middle may be far away, but the chord's inner samples all lie on it. The
        // outline's own end points are left out, since an edge that merely starts there holds them
        // too.
        const bool along = std::ranges::any_of(made.curves, [&](const auto& curve) {
            const std::vector<position> points = samples_of(*curve);
            return curve->distanceTo(middle) <= kOnPlane ||
                   std::count_if(points.begin() + 1, points.end() - 1, holds) >= 2;
        });
        if (along) made_edges.push_back(candidate);
    }
    // Appended, so whatever the caller's list held before is kept. The unfold gets just the edges
    // of this edit.
    edges.insert(edges.end(), made_edges.begin(), made_edges.end());
    unfold_->add_replacement_edges(made_edges);
    return SMRESULT::kOk;
}

// ---- The outlines.

namespace {

GqGePoint3d gq(const position& p) { return to_gqge(p); }

// Runs from the chain's end to its start, as replace expects of an open outline. Whether the
// region is cut or filled is left to replace.
Replacement::Outline chord_of(const Replacement::Chain& chain) {
    Replacement::Outline outline;
    outline.curves.push_back(std::make_unique<GqGeLineSeg3d>(gq(chain.end), gq(chain.start)));
    return outline;
}

// An unbounded line; the direction has unit length, which the distance and crossing formulas rely
// on.
struct Line {
    position point;
    unit_vector direction;
};

std::optional<position> crossing(const Line& a, const Line& b, const unit_vector& normal) {
    const vector across = cross(a.direction, b.direction);
    // The sine of the angle between the two directions, signed by the normal. Near 0 they are
    // parallel and the division below would have no meaning.
    const double turn = dot(across, normal);
    if (std::abs(turn) < 1e-9) return {};
    // Distance along a to the crossing. For a through (0,0) along x and b through (3,-2) along y,
    // turn is 1 and s is 3, which gives (3,0).
    const double s = dot(cross(b.point - a.point, b.direction), normal) / turn;
    return a.point + a.direction * s;
}

double distance_to(const Line& line, const position& point) {
    const vector offset = point - line.point;
    // Takes away the part of the offset along the line; what remains is square to it.
    return (offset - line.direction * dot(offset, line.direction)).len();
}

/// The lines in the front plane of the given straight edges.
std::vector<Line> lines_of(const std::vector<EDGE*>& edges, const Replacement::Chain& chain) {
    std::vector<Line> lines;
    for (const EDGE* edge : edges) {
        if (!edge->equation() || edge->equation()->get_type() != VEK::curve_type::straight) continue;
        const position a = edge->start()->coords(), b = edge->end()->coords();
        // An edge without length has no direction to normalise.
        if (VEK::distance(a, b) <= kOnPlane) continue;
        // The point and the direction are both dropped onto the front plane, so that centre lines
        // from the back of the sheet can be crossed with those from the front.
        const position onPlane = a - chain.normal * dot(a - chain.root, chain.normal);
        const vector along = b - a;
        lines.push_back({onPlane, normalise(along - chain.normal * dot(along, chain.normal))});
    }
    return lines;
}

/// The crossing of the two lines nearest the corner that are not parallel.
std::optional<position> nearest_crossing(std::vector<Line> lines, const Replacement::Chain& chain) {
    // Takes the lines by value because it reorders them. The nearest line is always one of the
    // pair; the others are tried from near to far until one is not parallel to it. Fewer than two
    // lines give no result.
    std::ranges::sort(lines, [&](const Line& a, const Line& b) {
        return distance_to(a, chain.corner) < distance_to(b, chain.corner);
    });
    for (std::size_t k = 1; k < lines.size(); ++k) {
        if (auto found = crossing(lines.front(), lines[k], chain.normal)) return found;
    }
    return {};
}

/// A round of `diameter`, or a square of `side` whose sides run along `first`, about `centre`; its corners
/// rounded to `rounding`.
Replacement::Outline relief_at(const position& centre, const unit_vector& first,
                               const Replacement::Chain& chain, bool round, double size, double rounding) {
    Replacement::Outline outline;
    // Being closed, this outline skips the tests that replace makes on open ones and keeps the
    // default of a cut.
    outline.closed = true;
    if (round) {
        outline.curves.push_back(
            std::make_unique<GqGeCircArc3d>(gq(centre), to_gqge(chain.normal), to_gqge(first), size / 2));
        return outline;
    }
    // Square to the first axis in the front plane, so the four axes turn once round the normal and
    // each side starts where the one before it ended.
    const unit_vector second = normalise(cross(chain.normal, first));
    const double half = size / 2;
    // Kept just under half the side, so that each straight side keeps some length. Negative
    // roundings count as 0.
    const double r = std::clamp(rounding, 0.0, half * 0.999);
    const vector axes[4] = {first, second, -first, -second};
    for (int side = 0; side < 4; ++side) {
        // Side `side` lies out along its axis, and runs along the next one.
        const vector out = axes[side];
        // For a size of 8 and a rounding of 2, side 0 runs from (4,-2) to (4,2) in the two axes.
        // The arc turns about (2,2), passes (3.41,3.41) and ends at (2,4), where side 1 begins.
        const vector along = axes[(side + 1) % 4];
        const position from = centre + out * half - along * (half - r);
        const position to = centre + out * half + along * (half - r);
        outline.curves.push_back(std::make_unique<GqGeLineSeg3d>(gq(from), gq(to)));
        // Without rounding, the end of this side is already the start of the next.
        if (r <= 0) continue;
        const position pivot = centre + (out + along) * (half - r);
        const position middle = pivot + normalise(out + along) * r;
        const position next = centre + along * half + out * (half - r);
        outline.curves.push_back(std::make_unique<GqGeCircArc3d>(gq(to), gq(middle), gq(next)));
    }
    return outline;
}

}  // namespace

SMRESULT BendReliefRemove::compute(EDGE* edge, std::vector<EDGE*>& edges) {
    // Both edges must carry the attribute, and then the whole relief record must match, so that
    // neighbouring reliefs of other types stay out of the chain.
    const auto same = [](const EDGE* candidate, const EDGE* given) {
        BendReliefEdgeType a{}, b{};
        return get_bendrelief_type_attrib(candidate, a) && get_bendrelief_type_attrib(given, b) && a == b;
    };
    return replace(
        edge, same, [](const Replacement&, const Chain& chain) { return chord_of(chain); }, edges);
}

SMRESULT LoftedFlangeNotchReplace::compute(EDGE* edge) {
    // Carrying the attribute is enough: neither the flag's value nor the given edge is compared.
    const auto same = [](const EDGE* candidate, const EDGE*) {
        bool flag = false;
        return get_lofted_flange_notch_attrib(candidate, flag);
    };
    // The new edges are not passed back to this caller, but replace still adds them to the unfold.
    std::vector<EDGE*> edges;
    return replace(
        edge, same, [](const Replacement&, const Chain& chain) { return chord_of(chain); }, edges);
}

SMRESULT BendTransitionReplace::compute(EDGE* edge, double value, std::vector<EDGE*>& edges) {
    // Must be set before replace is called, since the outline maker reads it from the object.
    value_ = value;
    type_ = transition_;
    const auto same = [](const EDGE* candidate, const EDGE* given) {
        BK::BendTransitionType a{}, b{};
        // The sizes are compared exactly, so that only edges marked with the very same value join
        // the chain.
        double sa = 0, sb = 0;
        return get_SmoothBend_attrib(candidate, a, sa) && get_SmoothBend_attrib(given, b, sb) && a == b &&
               sa == sb;
    };
    const auto outline = [](const Replacement& self, const Chain& chain) {
        const auto& replace = static_cast<const BendTransitionReplace&>(self);
        if (replace.transition_ == kStraight) return chord_of(chain);
        Outline arc;
        const double half = VEK::distance(chain.start, chain.end) / 2;
        // A radius no larger than half the chord is refused, and the empty outline makes replace
        // fail. The negated form also refuses a value that is not a number.
        if (!(replace.value_ > half)) return arc;
        // The arc bulges to the side of the chain's middle.
        const position mid = VEK::interpolate(0.5, chain.start, chain.end);
        const unit_vector across = normalise(cross(chain.normal, chain.end - chain.start));
        // Tells which side of the chord the old chain lies on; a middle exactly on the chord
        // counts as the positive side.
        const double side = dot(chain.middle - mid, across) >= 0 ? 1 : -1;
        // Height of the arc over its chord. Radius 5 over a chord of 8 gives 5 - sqrt(25 - 16) =
        // 2, the flatter of the two arcs through the ends.
        const double sagitta = replace.value_ - std::sqrt(replace.value_ * replace.value_ - half * half);
        const position top = mid + across * (side * sagitta);
        arc.curves.push_back(std::make_unique<GqGeCircArc3d>(gq(chain.end), gq(top), gq(chain.start)));
        return arc;
    };
    return replace(edge, same, outline, edges);
}

CornerReliefReplace::CornerReliefReplace(CornerReliefType type, CornerReliefPlacement placement,
                                         Unfold* unfold)
    : Replacement(unfold), relief_(type), placement_(placement) {}

namespace {

/// The centre of a corner relief: on the crossing of the centre lines nearest the corner, or as the legacy
/// options say.
std::optional<std::pair<position, unit_vector>> corner_centre(const Unfold& unfold,
                                                              const Replacement::Chain& chain,
                                                              bool skipCentre, bool modeledCentre,
                                                              bool eitherSide) {
    // Returns the centre with the direction of the nearest centre line, which orients a square
    // relief. Returns nothing when no centre can be found, and the makers then leave their outline
    // empty.
    std::vector<EDGE*> centres;
    unfold.get_bend_centerlines_front(centres);
    std::vector<Line> lines = lines_of(centres, chain);
    if (lines.size() < 2 && eitherSide) {
        // Cleared so that the back lines replace the front ones and do not mix with them.
        centres.clear();
        unfold.get_bend_centerlines_back(centres);
        lines = lines_of(centres, chain);
    }
    std::ranges::sort(lines, [&](const Line& a, const Line& b) {
        return distance_to(a, chain.corner) < distance_to(b, chain.corner);
    });
    // Two lines are required even where the centre is the chain's corner, which needs no crossing.
    if (lines.size() < 2) return {};
    const unit_vector along = lines.front().direction;
    if (skipCentre) return std::pair(chain.corner, along);
    if (modeledCentre) {
        // Each bend's junction: the straight front edge along its centre line nearest the corner.
        std::vector<EDGE*> front;
        for (EDGE* edge : VEK::edges_of(chain.body)) {
            if (edge_on_plane(edge, chain.root, chain.normal)) front.push_back(edge);
        }
        std::vector<Line> junctions;
        for (const Line& centre : {lines.front(), lines[1]}) {
            std::optional<Line> nearest;
            for (const Line& candidate : lines_of(front, chain)) {
                // Edges have no agreed direction, so one running the opposite way along the bend
                // counts as well.
                if (!VEK::parallel(candidate.direction, centre.direction, 1e-9) &&
                    !VEK::antiparallel(candidate.direction, centre.direction, 1e-9)) {
                    continue;
                }
                // Leaves out edges that lie on the centre line itself, which would otherwise
                // qualify as parallel to it.
                if (distance_to(candidate, centre.point) <= kOnPlane) continue;
                if (!nearest || distance_to(candidate, chain.corner) < distance_to(*nearest, chain.corner))
                    nearest = candidate;
            }
            if (nearest) junctions.push_back(*nearest);
        }
        // Both bends must have a junction that can be crossed. There is no falling back to the
        // centre lines.
        if (junctions.size() == 2) {
            if (auto found = crossing(junctions[0], junctions[1], chain.normal))
                return std::pair(*found, along);
        }
        return {};
    }
    const std::optional<position> found = nearest_crossing(lines, chain);
    if (!found) return {};
    return std::pair(*found, along);
}

}  // namespace

SMRESULT CornerReliefReplace::compute(EDGE* edge, double value, std::vector<EDGE*>& edges) {
    value_ = value;
    const auto same = [](const EDGE* candidate, const EDGE* given) {
        ReliefType a{}, b{};
        double sa = 0, sb = 0;
        int pa = 0, pb = 0;
        return get_Corner_attrib(candidate, a, sa, pa) && get_Corner_attrib(given, b, sb, pb) && a == b &&
               sa == sb && pa == pb;
    };
    const auto outline = [](const Replacement& self, const Chain& chain) {
        const auto& replace = static_cast<const CornerReliefReplace&>(self);
        Outline relief;
        // A size within tolerance of nothing, or not a number, gives no outline, and replace then
        // fails.
        if (!(replace.value_ > kOnPlane)) return relief;
        const auto centre =
            corner_centre(*replace.unfold(), chain, replace.skipCentre_, replace.modeledCentre_, false);
        if (!centre) return relief;
        position at = centre->first;
        if (replace.placement_ == kTangent) {
            // Moved away from the corner of the chain, so that the relief just reaches the crossing.
            const vector away = at - chain.corner;
            // With the crossing on the chain's corner there is no direction to move in, so the
            // relief stays centred.
            if (away.len() > kOnPlane) {
                // The largest distance from the centre to the relief's rim: for a value of 4 this
                // is 2 for a round and 2.83, half the diagonal, for a square.
                const double reach =
                    replace.relief_ == kRound ? replace.value_ / 2 : replace.value_ * std::sqrt(0.5);
                at = at + normalise(away) * reach;
            }
        }
        relief = relief_at(at, centre->second, chain, replace.relief_ == kRound, replace.value_, 0);
        // Set after relief_at, whose result overwrites the whole outline.
        relief.keep_faces_apart = replace.ventFaces_;
        return relief;
    };
    return replace(edge, same, outline, edges);
}

VarickCornerReliefReplace::VarickCornerReliefReplace(VarickCornerReliefType type, Unfold* unfold)
    : Replacement(unfold), relief_(type) {}

namespace {

// Type, both numbers and the flag must all agree. A named function rather than a lambda because
// initialize and compute must pick the same chain.
bool same_varick(const EDGE* candidate, const EDGE* given) {
    ReliefType a{}, b{};
    double sa = 0, sb = 0;
    int pa = 0, pb = 0;
    bool la = false, lb = false;
    return get_VarickCorner_attrib(candidate, a, sa, pa, la) &&
           get_VarickCorner_attrib(given, b, sb, pb, lb) && a == b && sa == sb && pa == pb && la == lb;
}

}  // namespace

SMRESULT VarickCornerReliefReplace::initialize(Unfold* unfold, EDGE* edge, bool& flag,
                                               std::vector<EDGE*>& edges) {
    // Reads the body without editing it. On failure the flag stays false and the caller's list is
    // untouched.
    flag = false;
    if (!unfold || !unfold->get_body() || !edge || !same_varick(edge, edge))
        return SMRESULT::kNothingToReplace;
    std::vector<EDGE*> marked;
    for (EDGE* candidate : VEK::edges_of(unfold->get_body())) {
        if (same_varick(candidate, edge)) marked.push_back(candidate);
    }
    const std::optional<std::vector<EDGE*>> path = chain_through(edge, marked);
    if (!path) return SMRESULT::kReplacementFailed;
    edges.insert(edges.end(), path->begin(), path->end());
    std::vector<EDGE*> centres;
    unfold->get_bend_centerlines_front(centres);
    // A count over the unfold's front centre lines; no crossing is computed here.
    flag = centres.size() >= 2;
    return SMRESULT::kOk;
}

SMRESULT VarickCornerReliefReplace::compute(EDGE* edge, double value, bool& flag) {
    value_ = value;
    // Stays false unless replace succeeds, so the flag always agrees with the returned result.
    flag = false;
    const auto outline = [](const Replacement& self, const Chain& chain) {
        const auto& replace = static_cast<const VarickCornerReliefReplace&>(self);
        Outline relief;
        if (!(replace.value_ > kOnPlane)) return relief;
        // The skip and modeled options are passed as false here, so only the choice of front or
        // back centre lines can vary.
        const auto centre = corner_centre(*replace.unfold(), chain, false, false, replace.ignoreBendSense_);
        if (!centre) return relief;
        const bool round = replace.relief_ == kRound;
        // A square of side 8 with blending gets corners of radius 2. A round relief ignores the
        // option.
        return relief_at(centre->first, centre->second, chain, round, replace.value_,
                         replace.useBlend_ && !round ? replace.value_ / 4 : 0);
    };
    std::vector<EDGE*> edges;
    const SMRESULT result = replace(edge, same_varick, outline, edges);
    flag = result.is_ok();
    return result;
}

}  // namespace BK
