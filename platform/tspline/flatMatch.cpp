/*
 * Fits a chain of a surface's border edges to a sampled target and measures the error that
 * remains. Callers work through integer handles into three process-wide tables: parameter curves,
 * targets and match objects. Curves, and parameter curves laid on surfaces, become evenly spaced
 * samples when the target is created, and several targets can be joined into one. A match object
 * takes its chain and target from setConstraint; match then fits a copy of the edited surface and
 * writes it back only on success, and maxError measures the copy kept from that fit. The call
 * order is thus create, setConstraint, match, maxError.
 */
#include "platform/tspline/flatMatch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <Eigen/Dense>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/match.h"

using namespace tsengine;

namespace {

// Stands for "cannot be measured", both in the curvature of a sample and in the result of
// maxError.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// Samples of a target piece.
constexpr int kPieceSamples = 512;

// Points are homogeneous, with x and y already multiplied by w. No points means that no valid data
// has been set, which is how the empty and valid queries tell.
struct Curve2d {
    std::uint32_t degree = 0;
    std::vector<double> knots;
    std::vector<tsplines_Point2> points;
};

/// A piece of a target: its samples in order, and whether it closes on itself.
struct Piece {
    std::vector<TargetSample> samples;
    // When set, the last sample does not repeat the first; the step from last back to first is
    // implied.
    bool closed = false;
};

struct Match {
    std::shared_ptr<const Instance> parent;
    // Set by setConstraint and replaced after a successful match by the chain found on the edited
    // surface.
    std::optional<BorderChain> chain;
    std::shared_ptr<const Piece> target;
    std::uint8_t continuity = 0;
    bool reverse = false;
    double tangentScale = 1;
    // A copy of the surface as the last successful match left it. Setting a new constraint clears
    // it, so an error is not measured against a target the surface was not fitted to.
    std::optional<SurfaceData> result;
};

// Handles count up from 1 and are not reused after a drop, which leaves 0 free to mean failure.
// The mutex guards the map, not the items; find hands out shared ownership, so an item dropped
// meanwhile lives until its last user lets go.
template <class T>
struct Table {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<T>> items;
    std::uint64_t next = 1;
    std::uint64_t keep(std::shared_ptr<T> item) {
        const std::lock_guard guard(mutex);
        items[next] = std::move(item);
        return next++;
    }
    std::shared_ptr<T> find(std::uint64_t handle) {
        const std::lock_guard guard(mutex);
        const auto it = items.find(handle);
        return it == items.end() ? nullptr : it->second;
    }
    void drop(std::uint64_t handle) {
        const std::lock_guard guard(mutex);
        items.erase(handle);
    }
};

Table<Curve2d>& curves2d() {
    // Created on first use and not destroyed at exit, so the table stays usable while other static
    // objects are torn down.
    static auto* t = new Table<Curve2d>;
    return *t;
}
Table<Piece>& interfaces() {
    static auto* t = new Table<Piece>;
    return *t;
}
Table<Match>& matches() {
    static auto* t = new Table<Match>;
    return *t;
}

// A point of a rational B-spline of any degree by de Boor's rule on homogeneous points.
template <int N>
std::array<double, N> deBoor(std::uint32_t degree, const std::vector<double>& knots,
                             const std::vector<std::array<double, N>>& points, double t) {
    const std::size_t n = points.size();
    const std::size_t p = degree;
    // The curve is defined from knots[p] to knots[n]; a parameter outside is moved to the nearer
    // end.
    t = std::clamp(t, knots[p], knots[n]);
    // Finds the knot span holding t but stops at n - 1, so the end of the domain belongs to the
    // last span. With degree 1, knots 0 0 1 2 2, three points and t = 2, span goes from 1 to 2 and
    // the result is the last point.
    std::size_t span = p;
    while (span + 1 < n && t >= knots[span + 1]) ++span;
    // Only the p + 1 points that influence this span are copied, and they are blended in place.
    std::vector<std::array<double, N>> d(points.begin() + static_cast<std::ptrdiff_t>(span - p),
                                         points.begin() + static_cast<std::ptrdiff_t>(span + 1));
    // j runs downwards because d[j] needs d[j - 1] from the previous round; upwards it would read
    // a value already overwritten.
    for (std::size_t r = 1; r <= p; ++r)
        for (std::size_t j = p; j >= r; --j) {
            const std::size_t i = span - p + j;
            const double denom = knots[i + p - r + 1] - knots[i];
            // Repeated knots can make the interval empty; a = 0 then avoids a division by zero.
            const double a = denom > 0 ? (t - knots[i]) / denom : 0;
            for (int k = 0; k < N; ++k) d[j][k] = (1 - a) * d[j - 1][k] + a * d[j][k];
        }
    return d[p];
}

double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Compares axis by axis, so the tolerance is half the side of a box, not a radius. A NaN
// coordinate meets nothing.
bool meets(const Vec3& a, const Vec3& b, double tolerance) {
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
           std::abs(a[2] - b[2]) <= tolerance;
}

// A sample of a surface at (u, v): its point, unit normal and second fundamental form, by differences.
std::optional<TargetSample> surfaceSample(tsplines_NurbsSurface3d nurbs, double u, double v) {
    // The step of the central differences in parameter units. Nine points around (u, v) are
    // evaluated, and if one of them fails there is no sample.
    constexpr double h = 1e-4;
    auto at = [&](double du, double dv) -> std::optional<Vec3> {
        double p[3];
        if (!tsplines_NurbsSurface3d_evaluate(nurbs, u + du, v + dv, p)) return std::nullopt;
        return Vec3{p[0], p[1], p[2]};
    };
    const auto c = at(0, 0), pu = at(h, 0), mu = at(-h, 0), pv = at(0, h), mv = at(0, -h), pp = at(h, h),
               pm = at(h, -h), mp = at(-h, h), mm = at(-h, -h);
    if (!c || !pu || !mu || !pv || !mv || !pp || !pm || !mp || !mm) return std::nullopt;
    Vec3 su{}, sv{}, suu{}, svv{}, suv{};
    for (int k = 0; k < 3; ++k) {
        su[k] = ((*pu)[k] - (*mu)[k]) / (2 * h);
        sv[k] = ((*pv)[k] - (*mv)[k]) / (2 * h);
        suu[k] = ((*pu)[k] - 2 * (*c)[k] + (*mu)[k]) / (h * h);
        svv[k] = ((*pv)[k] - 2 * (*c)[k] + (*mv)[k]) / (h * h);
        // The mixed derivative comes from the four diagonal neighbours, signed plus where both
        // steps agree and minus where they differ.
        suv[k] = ((*pp)[k] - (*pm)[k] - (*mp)[k] + (*mm)[k]) / (4 * h * h);
    }
    Vec3 n = cross(su, sv);
    const double len = std::sqrt(dot(n, n));
    // Zero where the two tangents are parallel or vanish, so no normal exists. Written as a
    // negation so that NaN is refused too.
    if (!(len > 0)) return std::nullopt;
    n = {n[0] / len, n[1] / len, n[2] / len};
    const double e = dot(su, su), f = dot(su, sv), g = dot(sv, sv);
    const double l = dot(suu, n), m = dot(suv, n), nn = dot(svv, n);
    TargetSample s;
    s.point = *c;
    s.normal = n;
    // The normal curvature in a tangent direction, written in the surface's own derivatives.
    s.curvature = [=](const Vec3& d) {
        // Solves for a and b so that a * su + b * sv is d projected onto the tangent plane. With
        // su = (2, 0, 0), sv = (0, 1, 0) and d = (1, 0, 0): e = 4, g = 1, f = 0, du = 2, det = 4,
        // so a = 0.5 and b = 0.
        const double du = dot(d, su), dv = dot(d, sv);
        const double det = e * g - f * f;
        if (!(std::abs(det) > 0)) return kNaN;
        const double a = (g * du - f * dv) / det, b = (e * dv - f * du) / det;
        // Dividing by the squared length of the projected direction makes the result independent
        // of the length of d. A direction along the normal projects to nothing and gives NaN.
        const double first = a * a * e + 2 * a * b * f + b * b * g;
        return first > 0 ? (a * a * l + 2 * a * b * m + b * b * nn) / first : kNaN;
    };
    return s;
}

std::shared_ptr<const Piece> pieceOf(tsplines_CurveInterface handle) { return interfaces().find(handle); }

// Copies the container's data out as T. The element type is not checked, so T must be what the
// container really holds; a null container or null data gives an empty vector.
template <class T>
std::vector<T> elements(const tsplines_Container* c) {
    const auto* data = c ? static_cast<const T*>(tsplines_Container_data(c)) : nullptr;
    return data ? std::vector<T>(data, data + tsplines_Container_size(c)) : std::vector<T>{};
}

std::vector<std::uint32_t> indices(const tsplines_Container* c) { return elements<std::uint32_t>(c); }

Target targetOf(const Piece& piece) {
    Target t;
    t.samples = piece.samples;
    t.closed = piece.closed;
    return t;
}

}  // namespace

// ---- Parameter curves

tsplines_NurbsCurve2d tsplines_createNurbsCurve2d() { return curves2d().keep(std::make_shared<Curve2d>()); }

void tsplines_destroyNurbsCurve2d(tsplines_NurbsCurve2d curve) { curves2d().drop(curve); }

bool tsplines_NurbsCurve2d_set(tsplines_NurbsCurve2d curve, std::uint32_t degree, const double* knots,
                               std::uint32_t knotCount, const tsplines_Point2* points,
                               std::uint32_t pointCount) {
    const auto c = curves2d().find(curve);
    // Requires the full knot vector: a cubic with 4 points needs 8 knots. The negated comparisons
    // below also turn away NaN knots and weights.
    if (!c || !knots || !points || degree < 1 || pointCount <= degree || knotCount != pointCount + degree + 1)
        return false;
    for (std::uint32_t k = 1; k < knotCount; ++k)
        if (!(knots[k] >= knots[k - 1])) return false;
    for (std::uint32_t k = 0; k < pointCount; ++k)
        if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y) || !(points[k].w > 0)) return false;
    // Nothing is assigned until every check has passed, which is what keeps the old curve intact
    // on failure.
    c->degree = degree;
    c->knots.assign(knots, knots + knotCount);
    c->points.assign(points, points + pointCount);
    return true;
}

bool tsplines_NurbsCurve2d_empty(tsplines_NurbsCurve2d curve) {
    const auto c = curves2d().find(curve);
    return !c || c->points.empty();
}

tsplines_NurbsCurve2d tsplines_NurbsCurve2d_create(const tsplines_Container* points, const double* knots,
                                                   std::uint32_t knotCount, std::uint32_t order, bool) {
    // The handle is made before the input is looked at, so bad input still returns a nonzero
    // handle to an empty curve. Callers test it with isValid and destroy it either way.
    const tsplines_NurbsCurve2d curve = tsplines_createNurbsCurve2d();
    const std::vector<tsplines_Point2> p = elements<tsplines_Point2>(points);
    if (!knots || knotCount == 0 || order < 2) return curve;
    // Repeats the first and last knot to get the full vector. For order 4 and 4 points, 0 0 0 1 1
    // 1 becomes 0 0 0 0 1 1 1 1, the 8 values that set asks for.
    std::vector<double> full{knots[0]};
    full.insert(full.end(), knots, knots + knotCount);
    full.push_back(knots[knotCount - 1]);
    tsplines_NurbsCurve2d_set(curve, order - 1, full.data(), static_cast<std::uint32_t>(full.size()),
                              p.data(), static_cast<std::uint32_t>(p.size()));
    return curve;
}

bool tsplines_NurbsCurve2d_isValid(tsplines_NurbsCurve2d curve) {
    return !tsplines_NurbsCurve2d_empty(curve);
}

void tsplines_NurbsCurve2d_reverse(tsplines_NurbsCurve2d curve) {
    const auto c = curves2d().find(curve);
    if (!c || c->points.empty()) return;
    // Reversing the knots alone would leave them descending; subtracting each from this sum
    // restores the order. Knots 0 0 1 3 3 have the sum 3 and become 0 0 2 3 3.
    const double ends = c->knots.front() + c->knots.back();
    std::reverse(c->points.begin(), c->points.end());
    std::reverse(c->knots.begin(), c->knots.end());
    for (double& k : c->knots) k = ends - k;
}

// ---- Curve interfaces

tsplines_CurveInterface tsplines_createNurbsCurveInterface_Point3d(tsplines_NurbsCurve3d curve) {
    if (!tsplines_NurbsCurve3d_isValid(curve)) return 0;
    auto piece = std::make_shared<Piece>();
    const double a = tsplines_NurbsCurve3d_getDomainMin(curve), b = tsplines_NurbsCurve3d_getDomainMax(curve);
    // Both ends are included, which gives 513 samples.
    for (int k = 0; k <= kPieceSamples; ++k) {
        tsplines_Point p{};
        if (!tsplines_NurbsCurve3d_eval(curve, a + (b - a) * k / kPieceSamples, &p, 0, nullptr) ||
            !(p.w != 0))
            return 0;
        // A plain curve supplies positions only: no normal and no curvature function.
        piece->samples.push_back({{p.x / p.w, p.y / p.w, p.z / p.w}, std::nullopt, {}});
    }
    piece->closed = tsplines_NurbsCurve3d_isPeriodic(curve);
    // On a periodic curve the last sample falls on the first again, so it is removed as the closed
    // flag requires.
    if (piece->closed) piece->samples.pop_back();
    return interfaces().keep(std::move(piece));
}

tsplines_CurveInterface tsplines_createTrimmedSurfaceInterface_Point3d(tsplines_NurbsSurface3d surface,
                                                                       tsplines_NurbsCurve2d curve, bool) {
    const auto c = curves2d().find(curve);
    if (!c || c->points.empty() || !surface) return 0;
    std::vector<std::array<double, 3>> homogeneous;
    for (const tsplines_Point2& p : c->points) homogeneous.push_back({p.x, p.y, p.w});
    auto piece = std::make_shared<Piece>();
    // The domain of the curve, not the outermost knots, which can lie outside it.
    const double a = c->knots[c->degree], b = c->knots[c->points.size()];
    for (int k = 0; k <= kPieceSamples; ++k) {
        const auto uvw = deBoor<3>(c->degree, c->knots, homogeneous, a + (b - a) * k / kPieceSamples);
        // Dividing by the weight turns the homogeneous point into the surface parameters (u, v).
        // set admits only positive weights.
        const auto sample = surfaceSample(surface, uvw[0] / uvw[2], uvw[1] / uvw[2]);
        // One point without a usable normal rejects the whole interface rather than leaving a gap
        // in the samples.
        if (!sample) return 0;
        piece->samples.push_back(*sample);
    }
    return interfaces().keep(std::move(piece));
}

tsplines_CurveInterface tsplines_createPolyCurveInterface_Point3d(const tsplines_Container* list,
                                                                  double tolerance, bool) {
    const auto handles = elements<tsplines_CurveInterface>(list);
    std::vector<std::shared_ptr<const Piece>> pieces;
    for (const tsplines_CurveInterface h : handles) {
        auto piece = pieceOf(h);
        if (!piece || piece->samples.empty()) return 0;
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) return 0;
    // A single piece is copied with its closed flag under a handle of its own, so either handle
    // can be destroyed without the other.
    if (pieces.size() == 1) return interfaces().keep(std::make_shared<Piece>(*pieces.front()));
    auto joined = std::make_shared<Piece>();
    joined->samples = pieces.front()->samples;
    // The first piece runs towards the second.
    const Vec3& a = pieces[1]->samples.front().point;
    const Vec3& b = pieces[1]->samples.back().point;
    // Turns the first piece when its end touches neither end of the second. If (1,0) to (0,0) is
    // followed by (1,0) to (2,0), the first is turned to end at (1,0). Whether the turned piece
    // really meets the second is left to the loop.
    if (!meets(joined->samples.back().point, a, tolerance) &&
        !meets(joined->samples.back().point, b, tolerance))
        std::reverse(joined->samples.begin(), joined->samples.end());
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        std::vector<TargetSample> next = pieces[k]->samples;
        // A piece that runs between the same two points as the one before adds nothing.
        const auto& last = pieces[k - 1]->samples;
        const bool same = (meets(next.front().point, last.front().point, tolerance) &&
                           meets(next.back().point, last.back().point, tolerance)) ||
                          (meets(next.front().point, last.back().point, tolerance) &&
                           meets(next.back().point, last.front().point, tolerance));
        if (same && next.size() == last.size()) continue;
        // Refers into the vector that the insert below may reallocate, so it is used only before
        // that.
        const Vec3& end = joined->samples.back().point;
        if (!meets(next.front().point, end, tolerance)) std::reverse(next.begin(), next.end());
        // Still apart after turning means a gap wider than the tolerance, and nothing is stored.
        if (!meets(next.front().point, end, tolerance)) return 0;
        // Skips the first sample because the joint is already there: two pieces of 513 make 1025.
        joined->samples.insert(joined->samples.end(), next.begin() + 1, next.end());
    }
    // The repeated joint sample is dropped here as well, so closed pieces have the same form
    // whichever way they were made.
    if (meets(joined->samples.front().point, joined->samples.back().point, tolerance)) {
        joined->samples.pop_back();
        joined->closed = true;
    }
    return interfaces().keep(std::move(joined));
}

void tsplines_destroyCurveInterfaceInternal_Point3d(tsplines_CurveInterface curve) {
    interfaces().drop(curve);
}

// ---- The match object

tsplines_FnMatch tsplines_createFnMatch(tsplines_TSplineSurface surface) {
    auto match = std::make_shared<Match>();
    match->parent = tsflat::instanceOf(surface);
    if (!match->parent) return 0;
    return matches().keep(std::move(match));
}

void tsplines_destroyFnMatch(tsplines_FnMatch match) { matches().drop(match); }

tsplines_Code tsplines_FnMatch_getInputEdges(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                             const tsplines_Container* output,
                                             tsplines_CurveInterface curve) {
    const auto instance = tsflat::instanceOf(surface);
    if (!instance) return 74;
    // A curve of 0 means none was given and is accepted; only a nonzero handle has to exist.
    if (curve && !pieceOf(curve)) return 6;
    const auto chain = borderChain(instance->data().mesh, indices(edges));
    if (!chain) return 6;
    for (const std::uint32_t e : chain->edges) tsflat::addItem(output, surface, e, 0);
    return 1;
}

void tsplines_FnMatch_setParent(tsplines_FnMatch match, tsplines_TSplineSurface surface) {
    // Replaces only the parent: chain, target and result stay. An unknown surface leaves no
    // parent, and setConstraint then returns 6.
    if (const auto m = matches().find(match)) m->parent = tsflat::instanceOf(surface);
}

tsplines_Code tsplines_FnMatch_setConstraint(tsplines_FnMatch match, const tsplines_Container* edges,
                                             tsplines_CurveInterface curve, std::uint8_t continuity, bool) {
    const auto m = matches().find(match);
    const auto piece = pieceOf(curve);
    if (!m || !m->parent || !piece || continuity > 2) return 6;
    // The edge indices are read against the parent's mesh as it is now.
    auto chain = borderChain(m->parent->data().mesh, indices(edges));
    if (!chain) return 6;
    // Reached only when everything fits, so a refused call leaves the previous constraint and
    // result in place.
    m->chain = std::move(chain);
    m->target = piece;
    m->continuity = continuity;
    m->result.reset();
    return 1;
}

void tsplines_FnMatch_reverseS(tsplines_FnMatch match) {
    // A toggle: a second call undoes the first. It takes effect at the next match.
    if (const auto m = matches().find(match)) m->reverse = !m->reverse;
}

void tsplines_FnMatch_setTangentScale(tsplines_FnMatch match, double scale) {
    // Stored unchecked; match returns 6 unless the scale is finite and above zero.
    if (const auto m = matches().find(match)) m->tangentScale = scale;
}

tsplines_Code tsplines_FnMatch_match(tsplines_FnMatch match, tsplines_SurfManip op, std::uint32_t,
                                     double tolerance, const tsplines_Container* affected) {
    const auto m = matches().find(match);
    Instance* edited = tsflat::editedBy(op);
    if (!m || !edited) return 27;
    if (!m->chain || !m->target) return 23;
    if (!(m->tangentScale > 0) || !std::isfinite(m->tangentScale)) return 6;
    // The fit runs on a copy, so every failure return below leaves the edited surface as it was.
    SurfaceData probe = edited->data();
    // The stored chain was found on the parent's mesh, while the fit needs one on the edited
    // surface. The same edge indices must form a border chain there too, or the result is 6.
    auto chain = borderChain(probe.mesh, m->chain->edges);
    if (!chain) return 6;
    MatchSettings settings;
    settings.continuity = m->continuity;
    settings.reverse = m->reverse;
    settings.tangentScale = m->tangentScale;
    settings.tolerance = tolerance;
    std::vector<std::uint32_t> moved;
    if (!matchBorder(probe, *chain, targetOf(*m->target), settings, moved)) return 16;
    // Must be copied before probe is moved into the edited surface below. Later edits to that
    // surface do not change this copy.
    m->result = probe;
    // Keeps the chain that belongs to the stored result, so maxError measures the two together.
    m->chain = chain;
    edited->edit() = std::move(probe);
    // Counted only after the surface has been replaced; a failed match does not count as an edit.
    tsflat::countEdit(op);
    if (affected) {
        // In these pairs kind 0 marks an edge of the chain and kind 3 a moved vertex; the edges
        // are added first.
        struct Pair {
            std::uint32_t index, kind;
        };
        for (const std::uint32_t e : chain->edges) {
            const Pair p{e, 0};
            tsplines_Container_add(affected, &p);
        }
        for (const std::uint32_t v : moved) {
            const Pair p{v, 3};
            tsplines_Container_add(affected, &p);
        }
    }
    return 1;
}

double tsplines_FnMatch_maxError(tsplines_FnMatch match, std::uint8_t kind) {
    const auto m = matches().find(match);
    // The chain and target alone are not enough: without a successful match since the last
    // setConstraint there is no result to measure.
    if (!m || !m->result || !m->chain || !m->target) return kNaN;
    return matchError(*m->result, *m->chain, targetOf(*m->target), kind);
}
