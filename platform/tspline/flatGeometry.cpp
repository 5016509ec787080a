/*
 * Answers flat C-style queries about a T-spline's control hull, the exact curves along its edges,
 * and NURBS curves and surfaces held by handle. Hull queries read control points straight from the
 * mesh, either through the surface handle or through a hull handle that keeps hold of one
 * instance. Edge curves take a longer path: the Bezier patches beside the edge are filtered to one
 * side, put in order and joined into a single cubic, which is stored under a new handle. Hulls and
 * curves live in two process-wide tables, each under its own mutex; the stored objects are const,
 * so a reader copies the shared pointer under the lock and works without it. Changing a curve
 * therefore means putting a new object in its slot.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/flatQueries.h"

using namespace tsengine;
using tsflat::onElement;
using tsflat::onSurface;

namespace {

using Vec = std::array<double, 3>;

Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

/// The Cartesian control point of a vertex's central grip.
Vec control(const Mesh& m, std::uint32_t vertex) {
    // Grip points are homogeneous, with coordinates already multiplied by the weight, so (2, 4, 6,
    // 2) is the position (1, 2, 3). A weight of 0 cannot be divided out, and the raw coordinates
    // are used as they stand.
    const Hpoint& h = m.grips[m.vertices[vertex].grip].point;
    return h[3] != 0 ? Vec{h[0] / h[3], h[1] / h[3], h[2] / h[3]} : Vec{h[0], h[1], h[2]};
}

// A w of 0 marks a vector rather than a position. The length is left as computed, so callers that
// need a unit vector must normalise it themselves.
tsplines_Point direction(const Vec& v) { return {v[0], v[1], v[2], 0}; }

// Newell's sum over the face's loop of control points, which also works for faces that are not
// flat and for loops with collinear points. The result points to the side from which the loop runs
// anticlockwise, and its length is twice the area: the unit square in the xy plane gives (0, 0,
// 2).
Vec newell(const Mesh& m, std::uint32_t face) {
    const auto loop = m.faceVertices(face);
    Vec n{0, 0, 0};
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Vec a = control(m, loop[i]), b = control(m, loop[(i + 1) % loop.size()]);
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}

// The normals are added without normalising, so each face counts in proportion to its area. No
// faces, or normals that cancel out, give the zero vector.
Vec sumOfNormals(const Mesh& m, const std::vector<std::uint32_t>& faces) {
    Vec n{0, 0, 0};
    for (const std::uint32_t f : faces) {
        const Vec a = newell(m, f);
        for (int k = 0; k < 3; ++k) n[k] += a[k];
    }
    return n;
}

// Shared path of the queries that take a surface handle: `answer` maps the mesh to a point, and
// `out` is written only if onElement runs the callback.
template <class Answer>
bool answerPoint(tsplines_TSplineSurface surface, std::uint32_t index, Kind kind, tsplines_Point* out,
                 Answer&& answer) {
    return onElement(surface, index, kind, false, [&](const SurfaceData& d) {
        *out = answer(d.mesh);
        return true;
    });
}

// ---- Hull objects

struct Hulls {
    std::mutex mutex;
    // Each hull shares ownership of the instance it was made from, so that instance lives at least
    // as long as the entry.
    std::map<tsplines_FnHull, std::shared_ptr<const Instance>> table;
    // Handles count up from 1 and are not reused after a destroy; 0 is left free to mean that no
    // hull was made.
    tsplines_FnHull next = 1;
};
Hulls& hulls() {
    static Hulls* h = new Hulls;  // outlives statics that may still hold a hull at exit
    return *h;
}

// Returns a shared copy taken under the lock. A query that holds it can finish even when another
// thread destroys the hull in the meantime.
std::shared_ptr<const Instance> hullInstance(tsplines_FnHull hull) {
    Hulls& h = hulls();
    const std::lock_guard guard(h.mutex);
    const auto it = h.table.find(hull);
    return it == h.table.end() ? nullptr : it->second;
}

// Counterpart of answerPoint for hull handles. An unknown hull or a missing element answers false
// and leaves `out` untouched.
template <class Answer>
bool answerHull(tsplines_FnHull hull, std::uint32_t index, Kind kind, tsplines_Point* out, Answer&& answer) {
    const auto instance = hullInstance(hull);
    if (!instance || !instance->data().mesh.exists(index, kind)) return false;
    *out = answer(instance->data().mesh);
    return true;
}

/// Where the segment from `p` along `d` (t in [0, 1]) meets the triangle, or nothing.
std::optional<double> meet(const Vec& p, const Vec& d, const Vec& a, const Vec& b, const Vec& c) {
    // The Moller-Trumbore test: solves p + t d = a + u e1 + v e2 with cross products, and gives up
    // as soon as one of u, v or t falls outside its range.
    const Vec e1 = sub(b, a), e2 = sub(c, a);
    const Vec h = cross(d, e2);
    const double det = dot(e1, h);
    // The determinant is a volume, so it grows with the cube of length. `scale` is the largest
    // squared length, and scale * sqrt(scale) its cube, which makes the parallel test independent
    // of the model's units. The floor keeps `scale` above 0 when all three vectors vanish.
    const double scale = std::max({dot(e1, e1), dot(e2, e2), dot(d, d), 1e-300});
    if (std::abs(det) <= 1e-14 * scale * std::sqrt(scale)) return std::nullopt;
    const Vec s = sub(p, a);
    const double u = dot(s, h) / det;
    // The small slack on u, v and t lets a segment that passes exactly through an edge shared by
    // two triangles hit at least one of them despite rounding.
    if (u < -1e-12 || u > 1 + 1e-12) return std::nullopt;
    const Vec q = cross(s, e1);
    const double v = dot(d, q) / det;
    if (v < -1e-12 || u + v > 1 + 1e-12) return std::nullopt;
    const double t = dot(e2, q) / det;
    if (t < -1e-12 || t > 1 + 1e-12) return std::nullopt;
    // The slack may have let t through just outside the range, for example -1e-13; callers get a
    // value in [0, 1].
    return std::clamp(t, 0.0, 1.0);
}

// ---- Curves

struct Curve {
    // Knots are in the classic form, without the extra outermost knot at each end: a cubic with n
    // points has n + 2 of them, so a single Bezier span has 4 points and the knots 0 0 0 1 1 1.
    std::vector<double> knots;
    // Homogeneous: x, y and z are already multiplied by w.
    std::vector<tsplines_Point> points;
    // Only a mark that the ends meet. Points and knots keep the same open form either way.
    bool periodic = false;
    bool empty() const { return points.empty(); }
    // Checks only that the counts agree. Knot order and positive weights are checked in setCubic,
    // before a curve from a caller is stored.
    bool valid() const { return !points.empty() && knots.size() == points.size() + 2; }
};

struct Curves {
    std::mutex mutex;
    // Curves are replaced whole and not edited in place, so a reader that took one from the table
    // keeps seeing consistent points and knots.
    std::map<tsplines_NurbsCurve3d, std::shared_ptr<const Curve>> table;
    tsplines_NurbsCurve3d next = 1;
};
Curves& curves() {
    static Curves* c = new Curves;
    return *c;
}

// Stores the curve under a fresh handle, which is never 0. The caller owns the handle and gives it
// back through tsplines_destroyNurbsCurve3d.
tsplines_NurbsCurve3d keep(Curve curve) {
    Curves& c = curves();
    const std::lock_guard guard(c.mutex);
    const tsplines_NurbsCurve3d handle = c.next++;
    c.table[handle] = std::make_shared<const Curve>(std::move(curve));
    return handle;
}

std::shared_ptr<const Curve> curveOf(tsplines_NurbsCurve3d handle) {
    Curves& c = curves();
    const std::lock_guard guard(c.mutex);
    const auto it = c.table.find(handle);
    return it == c.table.end() ? nullptr : it->second;
}

/// One Bezier span of a patch boundary: its four points and its length along the side.
struct Span {
    std::array<Hpoint, 4> points;
    // Always with `from` below `to`, even after the points have been turned round; joined takes
    // the absolute difference for that reason.
    double from, to;
};

/// The spans of the patches of square `sector` that lie along the side from `a` to `b` (one coordinate
/// fixed at 0 or 1), in order from `a`.
std::vector<Span> sideSpans(const FacePatches& face, std::uint32_t sector, const std::array<double, 2>& a,
                            const std::array<double, 2>& b) {
    constexpr double eps = 1e-12;
    // The side runs along one axis of the square. When v is the same at both ends u varies,
    // otherwise u is taken as the fixed coordinate.
    const bool alongU = std::abs(a[1] - b[1]) <= eps;  // v fixed
    const double fixed = alongU ? a[1] : a[0];
    const double lo = std::min(alongU ? a[0] : a[1], alongU ? b[0] : b[1]);
    const double hi = std::max(alongU ? a[0] : a[1], alongU ? b[0] : b[1]);
    std::vector<Span> spans;
    for (const Patch& p : face.patches) {
        if (p.sector != sector) continue;
        const double s0 = alongU ? p.u0 : p.v0, s1 = alongU ? p.u1 : p.v1;
        // Only patches that lie wholly within the side's range count. For a side from 0.5 to 1, a
        // patch over [0.5, 0.75] is taken and one over [0, 0.5] is not.
        if (s0 < lo - eps || s1 > hi + eps) continue;
        // The patch must also touch the side: its low border on the fixed line gives the first row
        // of control points, its high border the last. Patches further inside the square match
        // neither and are skipped.
        const double f0 = alongU ? p.v0 : p.u0, f1 = alongU ? p.v1 : p.u1;
        int row;
        if (std::abs(f0 - fixed) <= eps)
            row = 0;
        else if (std::abs(f1 - fixed) <= eps)
            row = 3;
        else
            continue;
        Span span{{}, s0, s1};
        // Patch points are stored with u running fastest. A border along u is thus four
        // neighbouring points, row * 4 + k, and a border along v takes every fourth point, k * 4 +
        // row.
        for (int k = 0; k < 4; ++k) span.points[k] = alongU ? p.points[row * 4 + k] : p.points[k * 4 + row];
        spans.push_back(span);
    }
    // Patches come in no order relied on here, while joined needs each span to start where the one
    // before it ends.
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.from < y.from; });
    const bool backwards = (alongU ? a[0] : a[1]) > (alongU ? b[0] : b[1]);
    // Going from `b`'s end to `a`'s means reversing twice: the order of the spans, and the points
    // within each. With only one of the two, the ends of neighbouring spans would no longer meet.
    if (backwards) {
        std::reverse(spans.begin(), spans.end());
        for (Span& s : spans) std::reverse(s.points.begin(), s.points.end());
    }
    return spans;
}

/// The spans along the edge of the origin link, from its tail to its head.
std::vector<Span> edgeSpans(const Mesh& m, const Extraction& ex, std::uint32_t edge) {
    // The origin link fixes both the face whose patches are read and the direction of the result.
    // Empty answers below end up as an empty curve.
    const std::uint32_t link = m.edges[edge].link;
    const std::uint32_t face = m.links[link].face;
    if (face >= ex.faces.size() || ex.faces[face].patches.empty()) return {};
    const FacePatches& patches = ex.faces[face];
    const std::uint32_t tail = m.links[link].tail, head = m.head(link);
    // A face with four corners is one square, sector 0, even when T-junctions give it more than
    // four links; the edge may then cover only part of a side, which is why its ends are looked up
    // by position.
    if (m.cornerCount(face) == 4) {
        const auto a = facePosition(m, face, tail), b = facePosition(m, face, head);
        if (!a || !b) return {};
        return sideSpans(patches, 0, *a, *b);
    }
    // An n-gon: the first half runs along square k from its corner, the second back along square k + 1.
    const auto loop = m.faceLinks(face);
    // The place of the link in the loop is also the number of the square at its tail corner.
    const auto at = std::find(loop.begin(), loop.end(), link);
    if (at == loop.end()) return {};
    const auto k = static_cast<std::uint32_t>(at - loop.begin());
    // Wraps round at the end of the loop: in a pentagon, link 4 uses squares 4 and 0.
    const auto next = static_cast<std::uint32_t>((k + 1) % loop.size());
    std::vector<Span> spans = sideSpans(patches, k, {0, 0}, {1, 0});
    // This square has its own corner at (0, 0) and meets the previous half at (0, 1), so its side
    // is walked downwards to arrive at the head.
    for (Span& s : sideSpans(patches, next, {0, 1}, {0, 0})) spans.push_back(s);
    return spans;
}

/// One cubic NURBS over [0, 1] through the spans in order, each span's share of the domain its length.
Curve joined(const std::vector<Span>& spans) {
    Curve c;
    double total = 0;
    for (const Span& s : spans) total += std::abs(s.to - s.from);
    // Without spans, or with spans of no length, there is no domain to share out, and the empty
    // curve is returned.
    if (spans.empty() || !(total > 0)) return c;
    c.knots = {0, 0, 0};
    double at = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Neighbouring spans share an end point, so only the first span adds its point 0. Two
        // spans give 4 + 3 = 7 points.
        for (std::size_t k = i == 0 ? 0 : 1; k < 4; ++k) {
            const Hpoint& h = spans[i].points[k];
            c.points.push_back({h[0], h[1], h[2], h[3]});
        }
        at += std::abs(spans[i].to - spans[i].from) / total;
        // The last knot is set to exactly 1, because the summed shares may miss it by rounding.
        const double knot = i + 1 == spans.size() ? 1.0 : at;
        // Triple knots keep the spans in Bezier form, as eval expects. Lengths 0.25 and 0.75 give
        // 0 0 0 0.25 0.25 0.25 1 1 1: nine knots for seven points.
        for (int r = 0; r < 3; ++r) c.knots.push_back(knot);
    }
    return c;
}

// Valid only for curves over [0, 1], as joined makes them: each knot k becomes 1 - k, and
// reversing the order first keeps them rising. An inner knot at 0.25 moves to 0.75.
Curve reversed(Curve c) {
    std::reverse(c.points.begin(), c.points.end());
    std::reverse(c.knots.begin(), c.knots.end());
    for (double& k : c.knots) k = 1 - k;
    return c;
}

}  // namespace

// ---- Hull

tsplines_FnHull tsplines_createFnHull(tsplines_TSplineSurface surface) {
    // Looked up before the hull table is locked, so the two lookups do not nest.
    auto instance = tsflat::instanceOf(surface);
    if (!instance) return 0;
    Hulls& h = hulls();
    const std::lock_guard guard(h.mutex);
    const tsplines_FnHull handle = h.next++;
    h.table[handle] = std::move(instance);
    return handle;
}

void tsplines_destroyFnHull(tsplines_FnHull hull) {
    Hulls& h = hulls();
    const std::lock_guard guard(h.mutex);
    h.table.erase(hull);
}

// The mean of the face's corner control points. Vertices that are not corners are left out, so a
// T-junction on one side does not pull the point towards that side.
bool tsplines_FnHull_getFacePoint(tsplines_TSplineSurface surface, std::uint32_t face,
                                  tsplines_Point* point) {
    return answerPoint(surface, face, Kind::kFace, point, [&](const Mesh& m) {
        Vec sum{0, 0, 0};
        double n = 0;
        for (const std::uint32_t l : m.faceLinks(face))
            if (m.links[l].corner) {
                const Vec p = control(m, m.links[l].tail);
                for (int k = 0; k < 3; ++k) sum[k] += p[k];
                ++n;
            }
        return tsplines_Point{sum[0] / n, sum[1] / n, sum[2] / n, 1};
    });
}

// The direction is the area-weighted one from newell, not a unit vector; the edge and vertex
// versions sum it over the faces around the element.
bool tsplines_FnHull_getFaceNormal(tsplines_TSplineSurface surface, std::uint32_t face,
                                   tsplines_Point* normal) {
    return answerPoint(surface, face, Kind::kFace, normal,
                       [&](const Mesh& m) { return direction(newell(m, face)); });
}

bool tsplines_FnHull_getEdgeNormal(tsplines_TSplineSurface surface, std::uint32_t edge,
                                   tsplines_Point* normal) {
    return answerPoint(surface, edge, Kind::kEdge, normal,
                       [&](const Mesh& m) { return direction(sumOfNormals(m, m.edgeFaces(edge))); });
}

bool tsplines_FnHull_getVertNormal(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                   tsplines_Point* normal) {
    return answerPoint(surface, vertex, Kind::kVertex, normal,
                       [&](const Mesh& m) { return direction(sumOfNormals(m, m.vertexFaces(vertex))); });
}

// The vector from the first corner to the second, passing over any T-junction between them, so it
// spans the whole first side.
bool tsplines_FnHull_getFaceU(tsplines_FnHull hull, std::uint32_t face, tsplines_Point* u) {
    return answerHull(hull, face, Kind::kFace, u, [&](const Mesh& m) {
        std::vector<std::uint32_t> corners;
        for (const std::uint32_t l : m.faceLinks(face))
            if (m.links[l].corner) corners.push_back(m.links[l].tail);
        return corners.size() < 2 ? direction({0, 0, 0})
                                  : direction(sub(control(m, corners[1]), control(m, corners[0])));
    });
}

bool tsplines_FnHull_getEdgeU(tsplines_FnHull hull, std::uint32_t edge, tsplines_Point* u) {
    return answerHull(hull, edge, Kind::kEdge, u, [&](const Mesh& m) {
        const auto ends = m.edgeVertices(edge);  // tail, head: the edge runs from the head
        return direction(sub(control(m, ends[0]), control(m, ends[1])));
    });
}

// Runs along the first edge that vertexEdges lists, towards its other end. A vertex without edges
// answers true with the zero vector.
bool tsplines_FnHull_getVertU(tsplines_FnHull hull, std::uint32_t vertex, tsplines_Point* u) {
    return answerHull(hull, vertex, Kind::kVertex, u, [&](const Mesh& m) {
        const auto edges = m.vertexEdges(vertex);
        if (edges.empty()) return direction({0, 0, 0});
        const auto ends = m.edgeVertices(edges.front());
        const std::uint32_t other = ends[0] == vertex ? ends[1] : ends[0];
        return direction(sub(control(m, other), control(m, vertex)));
    });
}

// Tests the segment against the control polygons, not the smooth surface, and scans every live
// face. `t` is the fraction of the way from `from` to `to`, and is written only on a hit.
std::uint32_t tsplines_FnHull_getHitFace(tsplines_FnHull hull, const tsplines_Point* from,
                                         const tsplines_Point* to, double* t) {
    const auto instance = hullInstance(hull);
    // Points with w 0 are directions and have no position to start or end at.
    if (!instance || !from || !to || from->w == 0 || to->w == 0) return kNone;
    const Mesh& m = instance->data().mesh;
    const Vec p{from->x / from->w, from->y / from->w, from->z / from->w};
    const Vec d = sub({to->x / to->w, to->y / to->w, to->z / to->w}, p);
    std::uint32_t best = kNone;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        const auto loop = m.faceVertices(f);
        // Each face is a fan of triangles from its first vertex: a quad gives (0, 1, 2) and (0, 2,
        // 3). A quad that is not flat is thus folded along that diagonal.
        for (std::size_t k = 1; k + 1 < loop.size(); ++k)
            if (const auto hit =
                    meet(p, d, control(m, loop[0]), control(m, loop[k]), control(m, loop[k + 1])))
                if (*hit < nearest) nearest = *hit, best = f;
    }
    if (best != kNone) *t = nearest;
    return best;
}

// ---- Curves

tsplines_NurbsCurve3d tsplines_createNurbsCurve3d() { return keep({}); }

// An unknown handle still yields a new handle, to an empty curve.
tsplines_NurbsCurve3d tsplines_copyNurbsCurve3d(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return keep(c ? *c : Curve{});
}

void tsplines_destroyNurbsCurve3d(tsplines_NurbsCurve3d curve) {
    Curves& c = curves();
    const std::lock_guard guard(c.mutex);
    c.table.erase(curve);
}

bool tsplines_NurbsCurve3d_empty(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return !c || c->empty();
}
bool tsplines_NurbsCurve3d_isValid(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c && c->valid();
}
// With triple end knots the first and last stored knots are the ends of the domain. An empty or
// unknown curve reports 0 for both ends.
double tsplines_NurbsCurve3d_getDomainMin(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c && c->valid() ? c->knots.front() : 0.0;
}
double tsplines_NurbsCurve3d_getDomainMax(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c && c->valid() ? c->knots.back() : 0.0;
}
std::uint32_t tsplines_NurbsCurve3d_degree(tsplines_NurbsCurve3d) { return 3; }
std::uint32_t tsplines_NurbsCurve3d_knotCount(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c ? static_cast<std::uint32_t>(c->knots.size()) : 0;
}
// The pointer leads into the stored curve. It stays good only until the curve is destroyed or
// replaced by setCubic or makePeriodic; the same holds for the points.
const double* tsplines_NurbsCurve3d_knots(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c ? c->knots.data() : nullptr;
}
std::uint32_t tsplines_NurbsCurve3d_pointCount(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c ? static_cast<std::uint32_t>(c->points.size()) : 0;
}
const tsplines_Point* tsplines_NurbsCurve3d_points(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c ? c->points.data() : nullptr;
}
bool tsplines_NurbsCurve3d_getPoint(tsplines_NurbsCurve3d curve, std::uint32_t index, tsplines_Point* point) {
    const auto c = curveOf(curve);
    if (!c || index >= c->points.size()) return false;
    *point = c->points[index];
    return true;
}
bool tsplines_NurbsCurve3d_isPeriodic(tsplines_NurbsCurve3d curve) {
    const auto c = curveOf(curve);
    return c && c->periodic;
}

bool tsplines_NurbsCurve3d_setCubic(tsplines_NurbsCurve3d curve, const double* knots, std::uint32_t knotCount,
                                    const tsplines_Point* points, std::uint32_t pointCount) {
    // Four points are the fewest a cubic can have, and they need six knots in this form.
    if (!knots || !points || knotCount != pointCount + 2 || pointCount < 4) return false;
    // The new curve is built and checked before the lock is taken, so a refused call leaves the
    // old curve as it was.
    Curve made{std::vector<double>(knots, knots + knotCount),
               std::vector<tsplines_Point>(points, points + pointCount)};
    for (std::uint32_t k = 1; k < knotCount; ++k)
        if (!(made.knots[k] >= made.knots[k - 1]) || !std::isfinite(made.knots[k])) return false;
    for (const tsplines_Point& p : made.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !(p.w > 0)) return false;
    Curves& c = curves();
    const std::lock_guard guard(c.mutex);
    const auto it = c.table.find(curve);
    if (it == c.table.end()) return false;
    it->second = std::make_shared<const Curve>(std::move(made));
    return true;
}

bool tsplines_NurbsCurve3d_makePeriodic(tsplines_NurbsCurve3d curve) {
    Curves& c = curves();
    const std::lock_guard guard(c.mutex);
    const auto it = c.table.find(curve);
    if (it == c.table.end() || !it->second->valid()) return false;
    // The ends are compared as Cartesian positions, so end points with different weights still
    // match when they lie in the same place. The tolerance is absolute, in model units.
    const tsplines_Point& a = it->second->points.front();
    const tsplines_Point& b = it->second->points.back();
    if (std::abs(a.x / a.w - b.x / b.w) > 1e-10 || std::abs(a.y / a.w - b.y / b.w) > 1e-10 ||
        std::abs(a.z / a.w - b.z / b.w) > 1e-10)
        return false;
    // Works on a copy because others may hold the stored curve; they keep the one without the
    // mark.
    Curve closed = *it->second;
    closed.periodic = true;
    it->second = std::make_shared<const Curve>(std::move(closed));
    return true;
}

// The handle is returned whatever happens: when the order is not 4 or setCubic refuses the data,
// it leads to an empty curve, which isValid tells apart.
tsplines_NurbsCurve3d tsplines_NurbsCurve3d_create(const tsplines_Container* points, const double* knots,
                                                   std::uint32_t knotCount, std::uint32_t order, bool) {
    const tsplines_NurbsCurve3d curve = tsplines_createNurbsCurve3d();
    const auto* data = points ? static_cast<const tsplines_Point*>(tsplines_Container_data(points)) : nullptr;
    if (order == 4 && data)
        tsplines_NurbsCurve3d_setCubic(curve, knots, knotCount, data,
                                       static_cast<std::uint32_t>(tsplines_Container_size(points)));
    return curve;
}

bool tsplines_NurbsCurve3d_eval(tsplines_NurbsCurve3d curve, double t, tsplines_Point* point, int derivatives,
                                tsplines_Point* derivative) {
    const auto c = curveOf(curve);
    if (!c || !c->valid()) return false;
    // Parameters outside the domain answer with the nearest end rather than failing.
    t = std::clamp(t, c->knots.front(), c->knots.back());
    // The spans are Bezier spans: knots of multiplicity 3 between them.
    const std::size_t spans = (c->points.size() - 1) / 3;
    std::size_t i = 0;
    while (i + 1 < spans && t > c->knots[3 + 3 * i]) ++i;
    // For knots 0 0 0 0.5 0.5 0.5 1 1 1 and t = 0.75, the loop stops at i = 1, giving a = 0.5, b =
    // 1 and u = 0.5. A t of exactly 0.5 stays in the left span, so the derivative at a joint is
    // that of the left side.
    const double a = c->knots[2 + 3 * i], b = c->knots[3 + 3 * i];
    // A span of no length has no local parameter; its first point is used, and its derivative
    // comes out as 0.
    const double u = b > a ? (t - a) / (b - a) : 0;
    std::array<std::array<double, 4>, 4> q;
    for (int k = 0; k < 4; ++k) {
        const tsplines_Point& p = c->points[3 * i + k];
        q[k] = {p.x, p.y, p.z, p.w};
    }
    // de Casteljau, keeping the level before the last for the derivative.
    std::array<std::array<double, 4>, 2> last{};
    for (int level = 3; level > 0; --level) {
        // Each level overwrites q from the front, which works because entry k needs only the old k
        // and k + 1.
        for (int k = 0; k < level; ++k)
            for (int j = 0; j < 4; ++j) q[k][j] = (1 - u) * q[k][j] + u * q[k + 1][j];
        // After level 2 the two remaining points give the tangent; the next level would overwrite
        // the first of them.
        if (level == 2) last = {q[0], q[1]};
    }
    *point = {q[0][0], q[0][1], q[0][2], q[0][3]};
    if (derivatives >= 1 && derivative) {
        // Of the homogeneous curve: 3 (Q1 - Q0) of the last level, over the span's length; then the quotient
        // rule.
        const double scale = b > a ? 3 / (b - a) : 0;
        std::array<double, 4> dh{};
        for (int j = 0; j < 4; ++j) dh[j] = scale * (last[1][j] - last[0][j]);
        // The point is answered in homogeneous form, while the derivative is that of the Cartesian
        // curve, hence the division by w squared and a w of 0.
        const double w = q[0][3];
        *derivative = {(dh[0] * w - q[0][0] * dh[3]) / (w * w), (dh[1] * w - q[0][1] * dh[3]) / (w * w),
                       (dh[2] * w - q[0][2] * dh[3]) / (w * w), 0};
    }
    return true;
}

// `first` and `second` name the end vertices and so choose the direction; kNone leaves one open,
// and with both open the curve runs from tail to head. Every failure gives a handle to an empty
// curve, so the caller has a handle to destroy in each case.
tsplines_NurbsCurve3d tsplines_CFnExtract_getEdgeNurbsCurve3d(tsplines_TSplineSurface surface,
                                                              std::uint32_t edge, int, std::uint32_t first,
                                                              std::uint32_t second) {
    const auto instance = tsflat::instanceOf(surface);
    if (!instance || !instance->data().mesh.exists(edge, Kind::kEdge)) return keep({});
    const Mesh& m = instance->data().mesh;
    const std::uint32_t tail = m.links[m.edges[edge].link].tail, head = m.head(m.edges[edge].link);
    const bool fromHead = first == head || second == tail;
    const bool fromTail = first == tail || second == head;
    const bool foreign = (first != kNone && first != tail && first != head) ||
                         (second != kNone && second != tail && second != head);
    // Naming the same vertex for both ends asks for both directions at once and is refused, unless
    // the edge is closed and its tail and head are one vertex. A closed edge keeps its
    // tail-to-head direction.
    if (foreign || (fromHead && fromTail && tail != head)) return keep({});
    Curve c = joined(edgeSpans(m, *instance->extraction(), edge));
    return keep(fromHead && !fromTail ? reversed(std::move(c)) : std::move(c));
}

bool tsplines_CFnExtract_updateExtraction(tsplines_TSplineSurface surface, int) {
    const auto instance = tsflat::instanceOf(surface);
    return instance && instance->extraction()->complete();
}

// ---- NURBS values in the classic form

tsplines_NurbsSurface3d tsplines_NurbsSurface3d_create(const tsplines_Container* points,
                                                       const tsplines_Container* uKnots,
                                                       const tsplines_Container* vKnots, std::uint32_t uOrder,
                                                       std::uint32_t vOrder, bool uPeriodic, bool vPeriodic) {
    if (uOrder != 4 || vOrder != 4 || uPeriodic || vPeriodic) return 0;
    // Turns classic knots into the full form by repeating the outermost knot at each end: 0 0 0 1
    // 1 1 becomes 0 0 0 0 1 1 1 1.
    auto read = [](const tsplines_Container* c) {
        const auto* d = static_cast<const double*>(tsplines_Container_data(c));
        std::vector<double> full(d, d + (d ? tsplines_Container_size(c) : 0));
        if (!full.empty()) {
            full.insert(full.begin(), full.front());
            full.push_back(full.back());
        }
        return full;
    };
    const std::vector<double> u = read(uKnots), v = read(vKnots);
    // Eight full knots are the least for a cubic, with four poles. The pole counts follow from the
    // knots, and the number of points must then match their product.
    if (u.size() < 8 || v.size() < 8) return 0;
    const std::size_t nu = u.size() - 4, nv = v.size() - 4;
    const auto* h = static_cast<const tsplines_Point*>(tsplines_Container_data(points));
    if (!h || tsplines_Container_size(points) != nu * nv) return 0;
    std::vector<double> poles, weights;
    for (std::size_t k = 0; k < nu * nv; ++k) {
        // Weights must be positive, since the points are divided by them here: poles and weights
        // are handed on separately. Unlike curve creation, a refusal answers 0 and makes nothing.
        if (!(h[k].w > 0)) return 0;
        poles.insert(poles.end(), {h[k].x / h[k].w, h[k].y / h[k].w, h[k].z / h[k].w});
        weights.push_back(h[k].w);
    }
    return tsplines_createNurbsSurface3d(u.data(), static_cast<std::uint32_t>(u.size()), v.data(),
                                         static_cast<std::uint32_t>(v.size()), static_cast<std::uint32_t>(nu),
                                         static_cast<std::uint32_t>(nv), poles.data(), weights.data(), false,
                                         false);
}

bool tsplines_NurbsSurface3d_isValid(tsplines_NurbsSurface3d nurbs) {
    const auto n = tsflat::nurbsOf(nurbs);
    if (!n || n->poles.empty()) return false;
    auto rising = [](const std::vector<double>& knots) {
        for (std::size_t k = 1; k < knots.size(); ++k)
            if (!(knots[k] >= knots[k - 1])) return false;
        // Knots may repeat, but a direction whose knots are all equal has no domain and is not
        // valid.
        return !knots.empty() && knots.back() > knots.front();
    };
    if (!rising(n->uKnots) || !rising(n->vKnots)) return false;
    // An empty weight list passes, as it stands for a surface whose weights are all 1.
    for (const auto& p : n->poles)
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    for (const double w : n->weights)
        if (!(w > 0) || !std::isfinite(w)) return false;
    return true;
}

bool tsplines_NurbsSurface3d_empty(tsplines_NurbsSurface3d nurbs) {
    const auto n = tsflat::nurbsOf(nurbs);
    return !n || n->poles.empty();
}

namespace {
// The degree of a direction: knots with their full multiplicities, or one more than poles when periodic (a
// periodic direction is always cubic).
std::uint32_t degreeOf(const std::vector<double>& knots, std::uint32_t count, bool periodic) {
    if (periodic) return 3;
    // Four poles with eight knots give 8 - 4 - 1 = 3; too few knots give 0 instead of wrapping
    // below zero.
    return knots.size() > count ? static_cast<std::uint32_t>(knots.size() - count - 1) : 0;
}
}  // namespace

std::uint32_t tsplines_NurbsSurface3d_sDegree(tsplines_NurbsSurface3d nurbs) {
    const auto n = tsflat::nurbsOf(nurbs);
    return n ? degreeOf(n->uKnots, n->uCount, n->uPeriodic) : 0;
}

std::uint32_t tsplines_NurbsSurface3d_tDegree(tsplines_NurbsSurface3d nurbs) {
    const auto n = tsflat::nurbsOf(nurbs);
    return n ? degreeOf(n->vKnots, n->vCount, n->vPeriodic) : 0;
}

// Direction 0 is u and 1 is v. The surface must already repeat itself, with its last three rows of
// poles equal to its first three; the repeated rows are then dropped. A direction that is already
// periodic answers true unchanged.
bool tsplines_NurbsSurface3d_makePeriodic(tsplines_NurbsSurface3d nurbs, int direction) {
    std::optional<Nurbs> n = tsflat::nurbsOf(nurbs);
    if (!n || (direction != 0 && direction != 1)) return false;
    const bool alongU = direction == 0;
    if (alongU ? n->uPeriodic : n->vPeriodic) return true;
    const std::vector<double>& k = alongU ? n->uKnots : n->vKnots;
    const std::uint32_t count = alongU ? n->uCount : n->vCount, across = alongU ? n->vCount : n->uCount;
    constexpr std::uint32_t p = 3;
    // One period of at least three poles, with the poles and knots of the full form.
    if (k.size() != count + p + 1 || count < 2 * p) return false;
    // With seven poles the period is four: poles 4, 5 and 6 must repeat poles 0, 1 and 2, and the
    // domain runs from knot 3 to knot 7.
    const std::uint32_t period = count - p;
    // The outermost knots never act on the domain; the steps from the second knot to the last but one
    // must repeat after one period.
    const double span = k[count] - k[p];
    if (!(span > 0)) return false;
    // Compares four steps, i from 1 to 4. Clamped ends fail here: in 0 0 0 0 1 2 3 3 3 3 the step
    // after knot 1 is 0, while the one a period later is 1.
    for (std::uint32_t i = 1; i + period + 1 <= count + p - 1; ++i)
        if (std::abs((k[i + 1] - k[i]) - (k[i + period + 1] - k[i + period])) > 1e-12 * span) return false;
    auto at = [&](std::uint32_t along, std::uint32_t other) {
        return alongU ? other * n->uCount + along : along * n->uCount + other;
    };
    // The pole tolerance follows the largest coordinate, but does not shrink below the one for
    // size 1, so small models are not held to rounding noise.
    double size = 1;
    for (const auto& pole : n->poles)
        for (const double c : pole) size = std::max(size, std::abs(c));
    for (std::uint32_t r = 0; r < p; ++r)
        for (std::uint32_t o = 0; o < across; ++o) {
            const std::size_t a = at(r, o), b = at(r + period, o);
            for (std::size_t c = 0; c < 3; ++c)
                if (std::abs(n->poles[a][c] - n->poles[b][c]) > 1e-10 * size) return false;
            if (!n->weights.empty() && std::abs(n->weights[a] - n->weights[b]) > 1e-12 * n->weights[a])
                return false;
        }
    Nurbs out = *n;
    out.poles.clear();
    out.weights.clear();
    const std::uint32_t uCount = alongU ? period : n->uCount, vCount = alongU ? n->vCount : period;
    for (std::uint32_t j = 0; j < vCount; ++j)
        for (std::uint32_t i = 0; i < uCount; ++i) {
            // The source index keeps the old row length, since the poles being read still have the
            // old layout even when u is the direction that shrinks.
            const std::size_t from = j * n->uCount + i;
            out.poles.push_back(n->poles[from]);
            if (!n->weights.empty()) out.weights.push_back(n->weights[from]);
        }
    // Pole i's span reaches from knot i to knot i + 4 of the full form: the periodic form centres it at
    // knot i + 2.
    std::vector<double> knots(k.begin() + 2, k.begin() + 2 + period + 1);
    if (alongU) {
        out.uKnots = std::move(knots), out.uCount = period, out.uPeriodic = true;
    } else {
        out.vKnots = std::move(knots), out.vCount = period, out.vPeriodic = true;
    }
    return tsflat::setNurbs(nurbs, std::move(out));
}

// Poles are flattened to three numbers each, the layout tsplines_createNurbsSurface3d reads;
// missing weights are passed on as null.
tsplines_NurbsSurface3d tsplines_copyNurbsSurface3d(tsplines_NurbsSurface3d nurbs) {
    const auto n = tsflat::nurbsOf(nurbs);
    if (!n) return 0;
    std::vector<double> poles;
    for (const auto& p : n->poles) poles.insert(poles.end(), p.begin(), p.end());
    return tsplines_createNurbsSurface3d(
        n->uKnots.data(), static_cast<std::uint32_t>(n->uKnots.size()), n->vKnots.data(),
        static_cast<std::uint32_t>(n->vKnots.size()), n->uCount, n->vCount, poles.data(),
        n->weights.empty() ? nullptr : n->weights.data(), n->uPeriodic, n->vPeriodic);
}

bool tsplines_NurbsSurface3d_dumpClassic(tsplines_NurbsSurface3d nurbs, const tsplines_Container* points,
                                         const tsplines_Container* uKnots, const tsplines_Container* vKnots,
                                         std::uint32_t* uCount, std::uint32_t* vCount) {
    const auto n = tsflat::nurbsOf(nurbs);
    if (!n) return false;
    // The reverse of tsplines_NurbsSurface3d_create: poles are multiplied by their weights again,
    // with 1 where none are stored. Points and knots are added to the containers, which are not
    // emptied first.
    for (std::size_t k = 0; k < n->poles.size(); ++k) {
        const double w = n->weights.empty() ? 1.0 : n->weights[k];
        const tsplines_Point p{n->poles[k][0] * w, n->poles[k][1] * w, n->poles[k][2] * w, w};
        tsplines_Container_add(points, &p);
    }
    auto classic = [](const std::vector<double>& full, const tsplines_Container* out) {
        // Leaves out the first and last knot, so 0 0 0 0 1 1 1 1 is written as 0 0 0 1 1 1. The
        // bound k + 1 < size also holds for an empty list, where size - 1 would wrap round.
        for (std::size_t k = 1; k + 1 < full.size(); ++k) tsplines_Container_add(out, &full[k]);
    };
    classic(n->uKnots, uKnots);
    classic(n->vKnots, vKnots);
    *uCount = n->uCount;
    *vCount = n->vCount;
    return true;
}
