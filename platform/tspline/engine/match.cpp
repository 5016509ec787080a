#include "platform/tspline/engine/match.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <Eigen/Dense>

#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"

namespace tsengine {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// Border samples per edge while fitting, and while measuring.
constexpr int kFitSamples = 8;
constexpr int kMeasureSamples = 16;
/// Knots inserted at most, and rounds of re-paired target points in one fit.
constexpr int kRounds = 8;
constexpr int kPointRounds = 8;
constexpr int kPairings = 32;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scale(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 unit(const Vec3& a) {
    const double n = norm(a);
    return n > 0 ? scale(a, 1 / n) : Vec3{0, 0, 0};
}

Vec3 cartesian(const Hpoint& p) {
    const double w = p[3] != 0 ? p[3] : 1;
    return {p[0] / w, p[1] / w, p[2] / w};
}

void setCartesian(Hpoint& p, const Vec3& c) {
    const double w = p[3] != 0 ? p[3] : 1;
    p = {c[0] * w, c[1] * w, c[2] * w, p[3]};
}

// A place on the border: a face, where in its square, and the way into the face.
struct BorderPlace {
    std::uint32_t face = kNone;
    std::array<double, 2> at{}, along{}, inward{};
};

// The places along the chain, `perEdge` on each edge from its first vertex in chain order, and the last
// vertex of an open chain.
std::optional<std::vector<BorderPlace>> borderPlaces(const Mesh& m, const BorderChain& chain, int perEdge,
                                                     bool midpoints) {
    std::vector<BorderPlace> out;
    for (std::size_t i = 0; i < chain.edges.size(); ++i) {
        const std::uint32_t e = chain.edges[i];
        const std::uint32_t link = m.edges[e].link;
        const std::uint32_t face = m.links[link].face;
        const auto a = facePosition(m, face, chain.vertices[i]);
        const auto b = facePosition(m, face, chain.vertices[i + 1]);
        if (!a || !b) return std::nullopt;
        const std::array<double, 2> along{(*b)[0] - (*a)[0], (*b)[1] - (*a)[1]};
        // Into the face: square to the side, towards the middle of the square.
        std::array<double, 2> inward{-along[1], along[0]};
        const std::array<double, 2> mid{((*a)[0] + (*b)[0]) / 2, ((*a)[1] + (*b)[1]) / 2};
        if (inward[0] * (0.5 - mid[0]) + inward[1] * (0.5 - mid[1]) < 0) inward = {-inward[0], -inward[1]};
        const double length = std::hypot(inward[0], inward[1]);
        if (!(length > 0)) return std::nullopt;
        inward = {inward[0] / length, inward[1] / length};
        for (int k = 0; k < perEdge; ++k) {
            const double t = midpoints ? (k + 0.5) / perEdge : static_cast<double>(k) / perEdge;
            out.push_back({face, {(*a)[0] + t * along[0], (*a)[1] + t * along[1]}, along, inward});
        }
        if (!midpoints && !chain.closed && i + 1 == chain.edges.size())
            out.push_back({face, *b, along, inward});
    }
    return out;
}

std::optional<Vec3> pointAt(const Extraction& ex, std::uint32_t face, double u, double v) {
    if (face >= ex.faces.size()) return std::nullopt;
    u = std::clamp(u, 0.0, 1.0), v = std::clamp(v, 0.0, 1.0);
    const auto p = evaluateFace(ex.faces[face], u, v);
    if (!p) return std::nullopt;
    return Vec3{(*p)[0], (*p)[1], (*p)[2]};
}

// The surface's points at the places; nothing where a face has no patches.
std::optional<std::vector<Vec3>> pointsAt(const Extraction& ex, const std::vector<BorderPlace>& places) {
    std::vector<Vec3> out;
    for (const BorderPlace& p : places) {
        const auto q = pointAt(ex, p.face, p.at[0], p.at[1]);
        if (!q) return std::nullopt;
        out.push_back(*q);
    }
    return out;
}

// The surface's unit normal, and its curve straight into the face: first and second derivative.
struct Frame {
    Vec3 normal{}, first{}, second{};
};
std::optional<Frame> frameAt(const Extraction& ex, const BorderPlace& p) {
    constexpr double h = 1e-4;
    auto at = [&](double s, double t) {
        return pointAt(ex, p.face, p.at[0] + s * p.along[0] + t * p.inward[0],
                       p.at[1] + s * p.along[1] + t * p.inward[1]);
    };
    const auto s0 = at(0, 0), s1 = at(0, h), s2 = at(0, 2 * h);
    // Along the side from a point a little inside, so that it never leaves the square.
    const auto a = at(-h, h), b = at(h, h);
    if (!s0 || !s1 || !s2 || !a || !b) return std::nullopt;
    Frame f;
    f.first = scale(add(scale(sub(*s1, *s0), 4), scale(sub(*s0, *s2), 1)), 1 / (2 * h));
    f.second = scale(add(sub(*s0, scale(*s1, 2)), *s2), 1 / (h * h));
    f.normal = unit(cross(sub(*b, *a), f.first));
    if (norm(f.normal) == 0) return std::nullopt;
    return f;
}

Extraction prepared(SurfaceData& data) {
    Extraction ex = extract(data.mesh);
    syncGrips(data, ex, true);
    return extract(data.mesh);
}

// The closest point of the target's polyline, and the sample nearest to it.
struct Foot {
    Vec3 point{};
    std::size_t sample = 0;
    double distance = 0;
    /// The target's direction there.
    Vec3 tangent{1, 0, 0};
};
// The closest point of the segment from a to b, as a foot.
Foot onSegment(const Vec3& a, const Vec3& b, const Vec3& p, std::size_t sample) {
    const Vec3 d = sub(b, a);
    const double len2 = dot(d, d);
    const double t = len2 > 0 ? std::clamp(dot(sub(p, a), d) / len2, 0.0, 1.0) : 0.0;
    const Vec3 q = add(a, scale(d, t));
    return {q, sample, norm(sub(p, q)), len2 > 0 ? unit(d) : Vec3{1, 0, 0}};
}

Foot closest(const Target& target, const Vec3& p) {
    const std::size_t n = target.samples.size();
    const std::size_t segments = target.closed ? n : n - 1;
    Foot best{target.samples.front().point, 0, HUGE_VAL};
    std::size_t segment = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        const Foot f = onSegment(target.samples[i].point, target.samples[(i + 1) % n].point, p, i);
        if (f.distance < best.distance) best = f, segment = i;
    }
    // The samples are chords of the target: the nearest one is refined on the cubic through its neighbours,
    // so that the chords' sag does not limit how near a border can come.
    auto at = [&](std::ptrdiff_t i) -> const Vec3& {
        const auto count = static_cast<std::ptrdiff_t>(n);
        if (target.closed)
            return target.samples[static_cast<std::size_t>(((i % count) + count) % count)].point;
        return target.samples[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(i, 0, count - 1))].point;
    };
    const auto i = static_cast<std::ptrdiff_t>(segment);
    const Vec3 &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
    constexpr int kSteps = 32;
    Vec3 previous = p1;
    Foot refined = best;
    for (int k = 1; k <= kSteps; ++k) {
        const double t = static_cast<double>(k) / kSteps, t2 = t * t, t3 = t2 * t;
        Vec3 q{};
        for (int c = 0; c < 3; ++c)
            q[c] = 0.5 * (2 * p1[c] + (p2[c] - p0[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2 +
                          (3 * p1[c] - p0[c] - 3 * p2[c] + p3[c]) * t3);
        const Foot f = onSegment(previous, q, p, t < 0.5 ? segment : (segment + 1) % n);
        if (f.distance < refined.distance) refined = f;
        previous = q;
    }
    return refined;
}

// The target point at a fraction of its length.
Vec3 alongTarget(const Target& target, const std::vector<double>& lengths, double fraction) {
    const double want = fraction * lengths.back();
    const auto it = std::lower_bound(lengths.begin(), lengths.end(), want);
    const std::size_t i =
        std::min<std::size_t>(static_cast<std::size_t>(it - lengths.begin()), lengths.size() - 1);
    if (i == 0) return target.samples.front().point;
    const std::size_t n = target.samples.size();
    const Vec3& a = target.samples[(i - 1) % n].point;
    const Vec3& b = target.samples[i % n].point;
    const double span = lengths[i] - lengths[i - 1];
    return span > 0 ? add(a, scale(sub(b, a), (want - lengths[i - 1]) / span)) : b;
}

std::vector<double> cumulative(const std::vector<Vec3>& points, bool closed) {
    std::vector<double> out{0};
    for (std::size_t i = 1; i < points.size(); ++i)
        out.push_back(out.back() + norm(sub(points[i], points[i - 1])));
    if (closed && !points.empty()) out.push_back(out.back() + norm(sub(points.front(), points.back())));
    return out;
}

// The target, oriented and started so that its ends pair with the chain's nearest ends (or farther ones).
Target paired(const Target& target, const std::vector<Vec3>& border, bool closed, bool reverse) {
    Target t = target;
    auto flip = [&] { std::reverse(t.samples.begin(), t.samples.end()); };
    if (!closed) {
        const double straight = norm(sub(border.front(), t.samples.front().point)) +
                                norm(sub(border.back(), t.samples.back().point));
        const double crossed = norm(sub(border.front(), t.samples.back().point)) +
                               norm(sub(border.back(), t.samples.front().point));
        if ((crossed < straight) != reverse) flip();
        return t;
    }
    // Closed: start at the sample nearest the chain's start, running the way its next point lies.
    std::size_t start = closest(t, border.front()).sample;
    std::rotate(t.samples.begin(), t.samples.begin() + static_cast<std::ptrdiff_t>(start), t.samples.end());
    const std::size_t n = t.samples.size();
    const Vec3 next = border.size() > 1 ? border[1] : border.front();
    if ((norm(sub(t.samples[n - 1].point, next)) < norm(sub(t.samples[1 % n].point, next))) != reverse) {
        flip();
        std::rotate(t.samples.begin(), t.samples.end() - 1, t.samples.end());
    }
    return t;
}

// The vertex across from a vertex of the chain: along its one inner edge, or at a corner along the border
// edge that leaves the chain; kNone where there is no one such edge.
std::uint32_t innerNeighbour(const Mesh& m, const BorderChain& chain, std::uint32_t v) {
    std::vector<std::uint32_t> inner, leaving;
    for (const std::uint32_t e : m.vertexEdges(v)) {
        if (std::find(chain.edges.begin(), chain.edges.end(), e) != chain.edges.end()) continue;
        (m.edgeOnBorder(e) ? leaving : inner).push_back(e);
    }
    const std::vector<std::uint32_t>& across = inner.empty() ? leaving : inner;
    if (across.size() != 1) return kNone;
    const auto ends = m.edgeVertices(across.front());
    return ends[0] == v ? ends[1] : ends[0];
}

// The vertex that continues the line from `from` through `at`, or kNone.
std::uint32_t straightOn(const Mesh& m, std::uint32_t from, std::uint32_t at) {
    const Vec3 p = cartesian(m.grips[m.vertices[at].grip].point);
    const Vec3 way = unit(sub(p, cartesian(m.grips[m.vertices[from].grip].point)));
    std::uint32_t best = kNone;
    double straightest = 0.5;
    for (const std::uint32_t e : m.vertexEdges(at)) {
        const auto ends = m.edgeVertices(e);
        const std::uint32_t w = ends[0] == at ? ends[1] : ends[0];
        if (w == from) continue;
        const double c = dot(unit(sub(cartesian(m.grips[m.vertices[w].grip].point), p)), way);
        if (c > straightest) straightest = c, best = w;
    }
    return best;
}

// The tangent grips that run along the chain from its vertices where a border line ends: a tangent grip is
// keyed by the border line it leaves, so these are keyed by a border edge that leaves the chain there.
std::vector<std::uint32_t> tangentsAlong(const Mesh& m, const BorderChain& chain) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t v : chain.vertices)
        for (const std::uint32_t e : m.vertexEdges(v)) {
            if (!m.edgeOnBorder(e) ||
                std::find(chain.edges.begin(), chain.edges.end(), e) != chain.edges.end())
                continue;
            const std::uint32_t link = m.edges[e].link;
            for (const bool atTail : {true, false}) {
                const std::uint32_t g = m.findGrip(GripRole::kTangent, gripKey(link, atTail));
                if (g != kNone && m.grips[g].vertex == v && std::find(out.begin(), out.end(), g) == out.end())
                    out.push_back(g);
            }
        }
    return out;
}

}  // namespace

bool Target::onSurfaces() const {
    return !samples.empty() && std::all_of(samples.begin(), samples.end(),
                                           [](const TargetSample& s) { return s.normal.has_value(); });
}

std::optional<BorderChain> borderChain(const Mesh& m, const std::vector<std::uint32_t>& edges) {
    if (edges.empty()) return std::nullopt;
    std::set<std::uint32_t> unique;
    std::map<std::uint32_t, std::vector<std::uint32_t>> at;
    for (const std::uint32_t e : edges) {
        if (!m.exists(e, Kind::kEdge) || !m.edgeOnBorder(e) || !unique.insert(e).second) return std::nullopt;
        const auto ends = m.edgeVertices(e);
        if (ends.size() != 2 || ends[0] == ends[1]) return std::nullopt;
        for (const std::uint32_t v : ends) at[v].push_back(e);
    }
    std::vector<std::uint32_t> ends;
    for (const auto& [v, list] : at) {
        if (list.size() > 2) return std::nullopt;
        if (list.size() == 1) ends.push_back(v);
    }
    if (!ends.empty() && ends.size() != 2) return std::nullopt;
    BorderChain chain;
    chain.closed = ends.empty();
    // Open chains start at the end from which the border runs; closed ones at the first edge's border tail.
    std::uint32_t start = m.links[m.edges[edges.front()].link].tail;
    if (!chain.closed) {
        const std::uint32_t e0 = at[ends[0]].front();
        start = m.links[m.edges[e0].link].tail == ends[0] ? ends[0] : ends[1];
    }
    std::set<std::uint32_t> used;
    std::uint32_t v = start;
    chain.vertices.push_back(v);
    while (used.size() < edges.size()) {
        std::uint32_t next = kNone;
        for (const std::uint32_t e : at[v])
            if (!used.count(e)) next = e;
        if (next == kNone) return std::nullopt;  // not connected
        used.insert(next);
        const auto twoEnds = m.edgeVertices(next);
        v = twoEnds[0] == v ? twoEnds[1] : twoEnds[0];
        chain.edges.push_back(next);
        chain.vertices.push_back(v);
    }
    if (chain.closed && chain.vertices.back() != chain.vertices.front()) return std::nullopt;
    return chain;
}

namespace {

// One fit of the border row (and the rows behind it) in rounds of re-paired target points: `data` becomes the
// fitted surface. The largest distance of the border from the target, or NaN where it cannot be fitted.
double fitBorder(SurfaceData& data, const BorderChain& chain, const Target& rawTarget,
                 const MatchSettings& settings, std::vector<std::uint32_t>& moved) {
    constexpr double kNoFit = std::numeric_limits<double>::quiet_NaN();
    SurfaceData& work = data;
    const Mesh& m = work.mesh;
    const auto places = borderPlaces(m, chain, kFitSamples, false);
    if (!places) return kNoFit;
    std::vector<std::uint32_t> unknowns(chain.vertices.begin(),
                                        chain.vertices.end() - (chain.closed ? 1 : 0));
    // The border row: the central grips, and the tangent grips along the chain where the border's line ends,
    // which stop following their centrals so that the ends can take the target's curvature.
    std::vector<std::uint32_t> grips;
    for (const std::uint32_t v : unknowns) grips.push_back(m.vertices[v].grip);
    // The grips the surface needs, brought into being first: an inserted knot can call for new ones.
    prepared(work);
    for (const std::uint32_t g : tangentsAlong(work.mesh, chain)) {
        work.mesh.grips[g].smart = false;
        grips.push_back(g);
    }
    const Extraction base = prepared(work);
    const auto before = pointsAt(base, *places);
    if (!before) return kNoFit;

    // The border is linear in the centrals of the row: one column for each, by moving it a unit along x.
    const auto rows = static_cast<Eigen::Index>(before->size());
    const auto cols = static_cast<Eigen::Index>(grips.size());
    Eigen::MatrixXd a(rows, cols);
    for (Eigen::Index c = 0; c < cols; ++c) {
        SurfaceData probe = work;
        Hpoint& p = probe.mesh.grips[grips[static_cast<std::size_t>(c)]].point;
        p[0] += p[3];
        const auto after = pointsAt(prepared(probe), *places);
        if (!after) return kNoFit;
        for (Eigen::Index r = 0; r < rows; ++r)
            a(r, c) = (*after)[static_cast<std::size_t>(r)][0] - (*before)[static_cast<std::size_t>(r)][0];
    }

    const Target target = paired(rawTarget, *before, chain.closed, settings.reverse);
    std::vector<Vec3> targetPoints;
    for (const TargetSample& s : target.samples) targetPoints.push_back(s.point);
    const std::vector<double> targetLengths = cumulative(targetPoints, target.closed);
    const std::vector<double> borderLengths = cumulative(*before, chain.closed);
    std::vector<Vec3> wanted;
    for (std::size_t j = 0; j < before->size(); ++j)
        wanted.push_back(alongTarget(target, targetLengths, borderLengths[j] / borderLengths.back()));

    // Constrained least squares: the ends of an open chain sit on the target's ends.
    const Eigen::Index constraints = chain.closed ? 0 : 2;
    const double damping = 1e-10 * std::max(1.0, a.squaredNorm());
    Eigen::MatrixXd kkt = Eigen::MatrixXd::Zero(cols + constraints, cols + constraints);
    kkt.topLeftCorner(cols, cols) = a.transpose() * a + damping * Eigen::MatrixXd::Identity(cols, cols);
    if (!chain.closed) {
        kkt.block(cols, 0, 1, cols) = a.row(0);
        kkt.block(cols + 1, 0, 1, cols) = a.row(rows - 1);
        kkt.block(0, cols, cols, 1) = a.row(0).transpose();
        kkt.block(0, cols + 1, cols, 1) = a.row(rows - 1).transpose();
    }
    const Eigen::FullPivLU<Eigen::MatrixXd> solver(kkt);
    if (!solver.isInvertible()) return kNoFit;
    Eigen::MatrixXd change(cols, 3);
    double error = HUGE_VAL;
    for (int round = 0; round < kPairings; ++round) {
        Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(cols + constraints, 3);
        Eigen::MatrixXd misfit(rows, 3);
        for (Eigen::Index r = 0; r < rows; ++r)
            for (int k = 0; k < 3; ++k)
                misfit(r, k) = wanted[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)] -
                               (*before)[static_cast<std::size_t>(r)][static_cast<std::size_t>(k)];
        rhs.topRows(cols) = a.transpose() * misfit;
        if (!chain.closed) {
            rhs.row(cols) = misfit.row(0);
            rhs.row(cols + 1) = misfit.row(rows - 1);
        }
        change = solver.solve(rhs).topRows(cols);
        if (!change.allFinite()) return kNoFit;
        // Re-pair each inner sample with its foot on the target.
        const Eigen::MatrixXd predicted = a * change;
        error = 0;
        for (Eigen::Index r = 0; r < rows; ++r) {
            Vec3 p = (*before)[static_cast<std::size_t>(r)];
            for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] += predicted(r, k);
            const Foot foot = closest(target, p);
            error = std::max(error, foot.distance);
            const bool pinned = !chain.closed && (r == 0 || r == rows - 1);
            if (!pinned) wanted[static_cast<std::size_t>(r)] = foot.point;
        }
        if (error <= settings.tolerance / 4 || round + 1 >= kPointRounds) break;
    }
    // Then by tangent distance: each sample is drawn to the target's line at its foot and may slide along it,
    // which converges where drawing it to the foot itself only creeps.
    const auto unknownCount = 3 * cols;
    const Eigen::Index pins = chain.closed ? 0 : 6;
    for (int round = 0; round < kPairings && error > settings.tolerance / 4; ++round) {
        const Eigen::MatrixXd predicted = a * change;
        Eigen::MatrixXd system = Eigen::MatrixXd::Zero(unknownCount + pins, unknownCount + pins);
        Eigen::VectorXd rhs = Eigen::VectorXd::Zero(unknownCount + pins);
        for (Eigen::Index r = 0; r < rows; ++r) {
            Vec3 p = (*before)[static_cast<std::size_t>(r)];
            for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] += predicted(r, k);
            const Foot foot = closest(target, p);
            const Eigen::Vector3d t(foot.tangent[0], foot.tangent[1], foot.tangent[2]);
            const Eigen::Matrix3d weight = Eigen::Matrix3d::Identity() - (1 - 1e-3) * t * t.transpose();
            const bool pinned = !chain.closed && (r == 0 || r == rows - 1);
            const Vec3& goal = pinned ? wanted[static_cast<std::size_t>(r)] : foot.point;
            const Eigen::Vector3d gap(goal[0] - (*before)[static_cast<std::size_t>(r)][0],
                                      goal[1] - (*before)[static_cast<std::size_t>(r)][1],
                                      goal[2] - (*before)[static_cast<std::size_t>(r)][2]);
            for (Eigen::Index c = 0; c < cols; ++c) {
                if (a(r, c) == 0) continue;
                rhs.segment<3>(3 * c) += a(r, c) * weight * gap;
                for (Eigen::Index d = 0; d < cols; ++d)
                    if (a(r, d) != 0) system.block<3, 3>(3 * c, 3 * d) += a(r, c) * a(r, d) * weight;
            }
            if (pinned) {
                const Eigen::Index at = unknownCount + (r == 0 ? 0 : 3);
                for (Eigen::Index c = 0; c < cols; ++c) {
                    system.block<3, 3>(at, 3 * c) = a(r, c) * Eigen::Matrix3d::Identity();
                    system.block<3, 3>(3 * c, at) = a(r, c) * Eigen::Matrix3d::Identity();
                }
                rhs.segment<3>(at) = gap;
            }
        }
        system.topLeftCorner(unknownCount, unknownCount) +=
            damping * Eigen::MatrixXd::Identity(unknownCount, unknownCount);
        const Eigen::VectorXd solved = system.fullPivLu().solve(rhs);
        if (!solved.allFinite()) return kNoFit;
        Eigen::MatrixXd next(cols, 3);
        for (Eigen::Index c = 0; c < cols; ++c) next.row(c) = solved.segment<3>(3 * c).transpose();
        const Eigen::MatrixXd moved = a * next;
        double reached = 0;
        for (Eigen::Index r = 0; r < rows; ++r) {
            Vec3 p = (*before)[static_cast<std::size_t>(r)];
            for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] += moved(r, k);
            reached = std::max(reached, closest(target, p).distance);
        }
        const bool better = reached<error, stalled = reached> 0.99 * error;
        if (better) change = next, error = reached;
        if (!better || stalled) break;
    }
    for (Eigen::Index c = 0; c < cols; ++c) {
        Hpoint& p = work.mesh.grips[grips[static_cast<std::size_t>(c)]].point;
        setCartesian(p, add(cartesian(p), {change(c, 0), change(c, 1), change(c, 2)}));
    }
    moved = unknowns;

    // The rows behind the border lie in the target's tangent planes.
    if (settings.continuity >= 1 && target.onSurfaces()) {
        const Extraction fitted = prepared(work);
        for (const std::uint32_t v : unknowns) {
            const std::uint32_t inner = innerNeighbour(work.mesh, chain, v);
            const auto limit = vertexLimit(work.mesh, fitted, v);
            if (inner == kNone || !limit) continue;
            const Foot foot = closest(target, {(*limit)[0], (*limit)[1], (*limit)[2]});
            const Vec3 n = unit(*target.samples[foot.sample].normal);
            const Vec3 p0 = cartesian(work.mesh.grips[work.mesh.vertices[v].grip].point);
            std::vector<std::uint32_t> row{inner};
            if (settings.continuity >= 2) {
                const std::uint32_t beyond = straightOn(work.mesh, v, inner);
                if (beyond != kNone) row.push_back(beyond);
            }
            for (const std::uint32_t w : row) {
                Hpoint& p = work.mesh.grips[work.mesh.vertices[w].grip].point;
                const Vec3 d = sub(cartesian(p), p0);
                setCartesian(p, add(p0, scale(sub(d, scale(n, dot(d, n))), settings.tangentScale)));
                moved.push_back(w);
            }
        }
    }
    std::sort(moved.begin(), moved.end());
    moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
    return matchError(work, chain, rawTarget, 0);
}

// The chain edge that lies farthest from the target.
std::optional<std::uint32_t> worstEdge(const SurfaceData& data, const BorderChain& chain,
                                       const Target& target) {
    SurfaceData copy = data;
    const Extraction ex = prepared(copy);
    const auto places = borderPlaces(copy.mesh, chain, kMeasureSamples, true);
    const auto points = places ? pointsAt(ex, *places) : std::nullopt;
    if (!points) return std::nullopt;
    double worst = -1;
    std::uint32_t edge = kNone;
    for (std::size_t k = 0; k < points->size(); ++k) {
        const double d = closest(target, (*points)[k]).distance;
        if (d > worst) worst = d, edge = chain.edges[k / kMeasureSamples];
    }
    return edge;
}

// The chain again after an edge of it was split: along the border links from its first vertex to its last
// (once round for a closed one).
std::optional<BorderChain> rechain(const Mesh& m, const BorderChain& old) {
    BorderChain chain;
    chain.closed = old.closed;
    const std::uint32_t last = old.vertices.back();
    std::uint32_t v = old.vertices.front();
    chain.vertices.push_back(v);
    for (std::size_t guard = 0; guard <= m.links.size(); ++guard) {
        std::uint32_t out = kNone;
        for (const std::uint32_t l : m.vertexLinks(v))
            if (m.links[l].twin == kNone) out = l;
        if (out == kNone) return std::nullopt;
        chain.edges.push_back(m.links[out].edge);
        v = m.head(out);
        chain.vertices.push_back(v);
        if (v == last) return chain;
    }
    return std::nullopt;
}

}  // namespace

bool matchBorder(SurfaceData& data, BorderChain& given, const Target& target, const MatchSettings& settings,
                 std::vector<std::uint32_t>& moved) {
    if (target.samples.size() < 2 || given.edges.empty() || !(settings.tolerance > 0)) return false;
    SurfaceData work = data;
    BorderChain chain = given;
    for (int insertions = 0;; ++insertions) {
        SurfaceData fitted = work;
        const double reached = fitBorder(fitted, chain, target, settings, moved);
        if (reached <= settings.tolerance) {
            data = std::move(fitted);
            given = std::move(chain);
            return true;
        }
        if (std::isnan(reached) || insertions == kRounds) return false;
        // A knot in the middle of the border edge that lies farthest from the target, inserted exactly into
        // the surface before the fit, so that the next fit has one more span there.
        const auto edge = worstEdge(fitted, chain, target);
        if (!edge) return false;
        const double half = work.mesh.edges[*edge].interval / 2;
        if (insertPointsExact(work, {EdgePoint{*edge, half}}, {{}}) != 1) return false;
        const auto again = rechain(work.mesh, chain);
        if (!again) return false;
        chain = *again;
    }
}

double matchError(const SurfaceData& data, const BorderChain& chain, const Target& target, int kind) {
    if (target.samples.size() < 2) return kNaN;
    SurfaceData copy = data;
    const Extraction ex = prepared(copy);
    const Mesh& m = copy.mesh;
    if (kind == 0) {
        const auto places = borderPlaces(m, chain, kMeasureSamples, false);
        const auto points = places ? pointsAt(ex, *places) : std::nullopt;
        if (!points) return kNaN;
        double worst = 0;
        for (const Vec3& p : *points) worst = std::max(worst, closest(target, p).distance);
        return worst;
    }
    if ((kind != 3 && kind != 4) || !target.onSurfaces()) return kNaN;
    const auto places = borderPlaces(m, chain, kMeasureSamples, true);
    if (!places) return kNaN;
    double worst = 0;
    for (const BorderPlace& place : *places) {
        const auto frame = frameAt(ex, place);
        const auto p = pointAt(ex, place.face, place.at[0], place.at[1]);
        if (!frame || !p) return kNaN;
        const TargetSample& near = target.samples[closest(target, *p).sample];
        const Vec3 n = unit(*near.normal);
        if (kind == 3) {
            worst = std::max(worst, std::acos(std::clamp(std::abs(dot(frame->normal, n)), 0.0, 1.0)));
            continue;
        }
        const double speed = dot(frame->first, frame->first);
        if (!(speed > 0) || !near.curvature) return kNaN;
        // Normal curvatures across the border, each against its own normal, the target's turned to agree.
        const double own = dot(frame->second, frame->normal) / speed;
        const double sign = dot(frame->normal, n) < 0 ? -1 : 1;
        const Vec3 across = unit(sub(frame->first, scale(n, dot(frame->first, n))));
        worst = std::max(worst, std::abs(own - sign * near.curvature(across)));
    }
    return worst;
}

}  // namespace tsengine
