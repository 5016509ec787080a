#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/facets.h"
#include "tests/platform/tspline/meshPoints.h"

namespace tsengine {
namespace {

using fixtures::bend;
using fixtures::crease;
using fixtures::edgeBetween;
using fixtures::vertexAt;

// The distance between two homogeneous points.
double distance(const Hpoint& a, const Hpoint& b) {
    return std::hypot(a[0] / a[3] - b[0] / b[3], a[1] / a[3] - b[1] / b[3], a[2] / a[3] - b[2] / b[3]);
}

// By face, the largest distance from 1 of the sum of the blending functions over its Bezier points: with
// every grip at the origin with weight 1 the patches hold that sum as their weights.
std::vector<double> unityDefects(const Mesh& mesh) {
    Mesh unit = mesh;
    for (Grip& g : unit.grips) g.point = {0, 0, 0, 1};
    const Extraction ex = extract(unit);
    std::vector<double> out(ex.faces.size());
    for (std::uint32_t f = 0; f < ex.faces.size(); ++f)
        for (const Patch& p : ex.faces[f].patches)
            for (const Hpoint& q : p.points) out[f] = std::max(out[f], std::abs(q[3] - 1));
    return out;
}

double unityDefect(const Mesh& mesh) {
    const auto all = unityDefects(mesh);
    return *std::max_element(all.begin(), all.end());
}

struct Bends {
    double plain = 0;  ///< the largest angle across an edge that is no crease
    double creased = 0;
    double away = 0;    ///< the same as `plain` across edges with no end on a crease
    double least = 10;  ///< across each crease its largest angle, the least of those
};

// The angle between the two faces' normals across every inner edge of two four-corner faces, at the
// `samples - 1` points that split it evenly.
Bends bends(const Mesh& m, const Extraction& ex, int samples = 8) {
    Bends out;
    auto normal = [&](std::uint32_t link, double t) -> std::optional<std::array<double, 3>> {
        const std::uint32_t f = m.links[link].face;
        if (m.cornerCount(f) != 4) return std::nullopt;
        const auto a = facePosition(m, f, m.links[link].tail), b = facePosition(m, f, m.head(link));
        if (!a || !b) return std::nullopt;
        const double du = (*b)[0] - (*a)[0], dv = (*b)[1] - (*a)[1];
        const double u = (*a)[0] + t * du, v = (*a)[1] + t * dv;
        const double h = 1e-6;
        const auto p = evaluateFace(ex.faces[f], u, v);
        const auto q = evaluateFace(ex.faces[f], u + h * du, v + h * dv);
        const auto r = evaluateFace(ex.faces[f], u - h * dv, v + h * du);
        if (!p || !q || !r) return std::nullopt;
        std::array<double, 3> x{}, y{};
        for (int k = 0; k < 3; ++k) x[k] = (*q)[k] - (*p)[k], y[k] = (*r)[k] - (*p)[k];
        std::array<double, 3> n{x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                                x[0] * y[1] - x[1] * y[0]};
        const double s = std::hypot(n[0], n[1], n[2]);
        for (double& c : n) c /= s;
        return n;
    };
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const std::uint32_t l = m.edges[e].link, twin = m.links[l].twin;
        if (twin == kNone) continue;
        double worst = -1;
        for (int k = 1; k < samples; ++k) {
            const double t = k / static_cast<double>(samples);
            const auto n1 = normal(l, t), n2 = normal(twin, 1 - t);
            if (!n1 || !n2) continue;
            const double c =
                std::clamp((*n1)[0] * (*n2)[0] + (*n1)[1] * (*n2)[1] + (*n1)[2] * (*n2)[2], -1.0, 1.0);
            worst = std::max(worst, std::acos(c));
        }
        if (worst < 0) continue;
        const auto ends = m.edgeVertices(e);
        if (m.edges[e].crease) {
            out.creased = std::max(out.creased, worst);
            out.least = std::min(out.least, worst);
        } else {
            out.plain = std::max(out.plain, worst);
            if (!m.onCrease(ends[0]) && !m.onCrease(ends[1])) out.away = std::max(out.away, worst);
        }
    }
    return out;
}

Mesh plane() { return *buildPlane({}, 0, 0, 8, 8, 8, 8); }

// A bent 8 x 8 plane creased along polylines of its grid points.
Mesh creasedPlane(const std::vector<std::vector<std::array<double, 2>>>& paths) {
    Mesh m = plane();
    for (const auto& p : paths) crease(m, p);
    bend(m);
    return m;
}

// A 3 x 3 x 3 box creased from the middle of a top edge to the middle of the top and on along x.
Mesh boxWithACreaseBesideACorner() {
    Mesh m = *buildBox({}, {0, 0, 0}, {3, 3, 3}, 3, 3, 3);
    crease(m, {{1, 0}, {1, 1}, {2, 1}}, 3);
    return m;
}

std::uint32_t faceAt(const Mesh& m, const std::array<double, 3>& corner,
                     const std::array<double, 3>& opposite) {
    const std::uint32_t a = vertexAt(m, corner), b = vertexAt(m, opposite);
    for (const std::uint32_t f : m.vertexFaces(a)) {
        const auto vs = m.faceVertices(f);
        if (std::find(vs.begin(), vs.end(), b) != vs.end()) return f;
    }
    return kNone;
}

// Creases that end inside the surface, at a border or on another crease, and that cross: the blending
// functions sum to one on every face, and no edge that is not creased bends more than the creases do.
TEST(CreasedSurface, CreasesThatEndOrCrossKeepTheFunctionsSummingToOne) {
    struct Case {
        const char* name;
        Mesh mesh;
    };
    const std::vector<Case> cases{
        {"one edge", creasedPlane({{{3, 4}, {4, 4}}})},
        {"ending inside", creasedPlane({{{2, 4}, {3, 4}, {4, 4}, {5, 4}}})},
        {"meeting a border", creasedPlane({{{0, 4}, {1, 4}, {2, 4}, {3, 4}}})},
        {"border to border",
         creasedPlane({{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}}})},
        {"crossing",
         creasedPlane({{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}, {{4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}})},
        {"a T", creasedPlane({{{2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}, {{4, 4}, {4, 5}, {4, 6}}})},
        {"two side by side",
         creasedPlane({{{2, 3}, {3, 3}, {4, 3}, {5, 3}}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction ex = extract(c.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(unityDefect(c.mesh), 1e-12);
        const Bends b = bends(c.mesh, ex);
        EXPECT_GT(b.creased, 1e-3);
        EXPECT_LE(b.plain, b.creased);
    }
    // Beside the stars of a box's corners: its surface away from the crease stays the plain box's.
    for (const auto& path : std::vector<std::vector<std::array<double, 2>>>{{{1, 2}, {2, 2}, {3, 2}},
                                                                            {{1, 1}, {2, 1}, {3, 1}}}) {
        Mesh m = *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
        const Mesh plain = m;
        crease(m, path, 4);
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(unityDefect(m), 1e-12);
        EXPECT_LE(bends(m, ex).plain, bends(plain, extract(plain)).plain + 1e-9);
    }
}

// A box of n x n x n faces on [0, n]^3, creased along a polyline of its top's grid points and along more
// edges given by their ends.
Mesh creasedBox(double n, const std::vector<std::array<double, 2>>& top,
                const std::vector<std::array<std::array<double, 3>, 2>>& more = {}) {
    const auto count = static_cast<std::uint32_t>(n);
    Mesh m = *buildBox({}, {0, 0, 0}, {n, n, n}, count, count, count);
    crease(m, top, n);
    for (const auto& [a, b] : more) m.edges[edgeBetween(m, a, b)].crease = true;
    return m;
}

// A quadball whose first star has creases along `spokes` of its edges, each running `length` edges straight
// on.
Mesh quadballCreasedAtAStar(std::uint32_t n, std::size_t spokes, int length) {
    Mesh m = *buildQuadball({}, 1, n);
    std::uint32_t star = 0;
    while (!m.isStar(star)) ++star;
    const auto fan = m.vertexLinks(star);
    for (std::size_t k = 0; k < spokes; ++k)
        for (std::uint32_t l = fan[k], step = 0; step < static_cast<std::uint32_t>(length); ++step) {
            m.edges[m.links[l].edge].crease = true;
            // Across the face and back: the link that goes on straight from the head of l.
            l = m.links[m.links[m.links[l].next].twin].next;
        }
    return m;
}

// A cylinder closed at both ends by n-gons, whose rim vertices are stars of valence 3.
Mesh cappedCylinder(bool creasedRim) {
    SurfaceData d;
    d.mesh = *buildCylinder({}, 1, 2, 6, 2);
    std::vector<std::uint32_t> top, bottom;
    for (std::uint32_t e = 0; e < d.mesh.edges.size(); ++e)
        if (d.mesh.edges[e].live && d.mesh.edgeOnBorder(e)) {
            const Hpoint& h = d.mesh.grips[d.mesh.vertices[d.mesh.edgeVertices(e)[0]].grip].point;
            (h[2] / h[3] > 1 ? top : bottom).push_back(e);
        }
    EXPECT_EQ(fillHoles(d, {top[0], bottom[0]}), kDone);
    if (creasedRim)
        for (const std::uint32_t e : top) d.mesh.edges[e].crease = true;
    return d.mesh;
}

// How far the limit points of the inner vertices where a crease runs straight on (two creased edges across
// each other, or two at a star) lie from the cubic B-spline curve of the crease's grips, on even intervals.
double offTheCreaseCurve(const Mesh& m, const Extraction& ex) {
    double worst = 0;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const auto fan = m.vertexLinks(v);
        std::vector<std::size_t> creased;
        for (std::size_t i = 0; i < fan.size(); ++i)
            if (m.edges[m.links[fan[i]].edge].crease) creased.push_back(i);
        if (creased.size() != 2 || m.onBorder(v) || (fan.size() == 4 && creased[1] - creased[0] != 2))
            continue;
        auto cartesian = [&](std::uint32_t w) {
            const Hpoint& h = m.grips[m.vertices[w].grip].point;
            return std::array<double, 3>{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
        };
        const auto a = cartesian(m.head(fan[creased[0]])), b = cartesian(m.head(fan[creased[1]]));
        const auto c = cartesian(v);
        const auto limit = vertexLimit(m, ex, v);
        if (!limit) return 1e9;
        for (std::size_t k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs((*limit)[k] - (a[k] + 4 * c[k] + b[k]) / 6));
    }
    return worst;
}

// Creases that end at stars or pass through them, on boxes, quadballs and a capped cylinder: the surface is
// closed along every edge and its functions sum to one; where the crease runs along an edge of the box it is
// sharp; across the other edges, away from the creases, it is as smooth as the surface without them; and
// where a crease runs straight on, the limit point lies on the crease's curve.
TEST(CreasedSurface, CreasesAtAndThroughStarsKeepTheSurfaceClosedSharpAndSmooth) {
    Mesh uneven = *buildBox({}, {0, 0, 0}, {2, 3, 4}, 2, 2, 2);
    for (std::uint32_t e = 0; e < uneven.edges.size(); ++e) {
        const auto ends = uneven.edgeVertices(e);
        const Hpoint& a = uneven.grips[uneven.vertices[ends[0]].grip].point;
        const Hpoint& b = uneven.grips[uneven.vertices[ends[1]].grip].point;
        if (std::abs(a[0] - b[0]) > 1e-9) uneven.edges[e].interval = a[0] + b[0] < 2 ? 2 : 1;
        if (std::abs(a[2] - b[2]) > 1e-9) uneven.edges[e].interval = a[2] + b[2] < 4 ? 1 : 3;
    }
    Mesh unevenCreased = uneven;
    unevenCreased.edges[edgeBetween(uneven, {0, 0, 4}, {1, 0, 4})].crease = true;
    // How far the normals part across the edges of each surface without its creases.
    auto smooth = [](const Mesh& m) { return bends(m, extract(m)).plain; };
    const double box4 = smooth(*buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4)),
                 box6 = smooth(*buildBox({}, {0, 0, 0}, {6, 6, 6}, 6, 6, 6)),
                 ball2 = smooth(*buildQuadball({}, 1, 2)), ball3 = smooth(*buildQuadball({}, 1, 3)),
                 capped = smooth(cappedCylinder(false)), unevenBox = smooth(uneven);
    struct Case {
        const char* name;
        Mesh mesh;
        double plain;  ///< how far the normals part across edges of the surface without the creases
        double sharp;  ///< the least bend across every crease; 0 where a crease runs over a flat part
        bool even = true;
    };
    const std::vector<Case> cases{
        {"an edge from a corner", creasedBox(4, {{0, 0}, {1, 0}}), box4, 1.2},
        {"a whole top edge", creasedBox(4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}), box4, 1.2},
        {"a staircase from a corner", creasedBox(4, {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}}), box4,
         0},
        {"through a corner, down a side", creasedBox(4, {{3, 0}, {4, 0}}, {{{{4, 0, 4}, {4, 0, 3}}}}), box4,
         1.2},
        {"three edges at a corner", creasedBox(4, {{1, 0}, {0, 0}, {0, 1}}, {{{{0, 0, 4}, {0, 0, 3}}}}), box4,
         1.2},
        {"the rim, turning at the corners",
         creasedBox(4, {{0, 0},
                        {1, 0},
                        {2, 0},
                        {3, 0},
                        {4, 0},
                        {4, 1},
                        {4, 2},
                        {4, 3},
                        {4, 4},
                        {3, 4},
                        {2, 4},
                        {1, 4},
                        {0, 4},
                        {0, 3},
                        {0, 2},
                        {0, 1},
                        {0, 0}}),
         box4, 1.2},
        {"the rim less an edge, ending at a corner's neighbour",
         creasedBox(4, {{0, 2},
                        {0, 3},
                        {0, 4},
                        {1, 4},
                        {2, 4},
                        {3, 4},
                        {4, 4},
                        {4, 3},
                        {4, 2},
                        {4, 1},
                        {4, 0},
                        {3, 0},
                        {2, 0},
                        {1, 0},
                        {0, 0},
                        {0, 1}}),
         box4, 1.2},
        {"from a corner to the middle of an edge", creasedBox(6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}), box6,
         1.2},
        {"from a corner, turning beyond its ring",
         creasedBox(6, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 1}}), box6, 0},
        {"turning off the rim half way along it", creasedBox(6, {{2, 0}, {3, 0}, {3, 1}, {4, 1}}), box6, 0},
        {"a T on the top",
         creasedBox(6, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, {{{{3, 3, 6}, {3, 4, 6}}}}), box6, 0},
        {"a corner of uneven intervals", unevenCreased, unevenBox, 1.2, false},
        {"a quadball edge at a star", quadballCreasedAtAStar(2, 1, 1), ball2, 0.1},
        {"through a quadball star", quadballCreasedAtAStar(2, 2, 2), ball2, 0.1},
        {"three edges at a quadball star", quadballCreasedAtAStar(2, 3, 1), ball2, 0.1},
        {"from star to star", quadballCreasedAtAStar(3, 1, 6), ball3, 0.1},
        // The rim's faces on the caps are n-gons, whose normals the bends do not look at.
        {"a capped cylinder's rim", cappedCylinder(true), capped, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extraction ex = extract(c.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        double size = 0, apart = 0;
        for (const Grip& g : c.mesh.grips)
            for (std::size_t k = 0; g.live && k < 3; ++k)
                size = std::max(size, std::abs(g.point[k] / g.point[3]));
        for (std::uint32_t e = 0; e < c.mesh.edges.size(); ++e) {
            const std::uint32_t l = c.mesh.edges[e].link;
            if (!c.mesh.edges[e].live || c.mesh.links[l].twin == kNone) continue;
            for (int k = 0; k <= 8; ++k) {
                const auto p = pointAlongLink(c.mesh, ex, l, k / 8.0),
                           q = pointAlongLink(c.mesh, ex, c.mesh.links[l].twin, 1 - k / 8.0);
                ASSERT_TRUE(p && q);
                for (std::size_t i = 0; i < 3; ++i) apart = std::max(apart, std::abs((*p)[i] - (*q)[i]));
            }
        }
        EXPECT_LT(apart, 1e-12 * size);
        EXPECT_LT(unityDefect(c.mesh), 1e-12);
        const Bends b = bends(c.mesh, ex);
        EXPECT_LE(b.away, c.plain + 1e-3);
        if (c.sharp > 0) {
            EXPECT_GT(b.least, c.sharp);
        }
        if (c.even) {
            EXPECT_LT(offTheCreaseCurve(c.mesh, ex), 1e-12 * size);
        }
    }
}

// Creases that end, turn and meet close by on a surface without stars, whose functions the ordinary rule
// cannot make sum to one (a turn beside an end across it; a T beside an end across it): those faces are
// subdivided with the creases (the ordinary rule leaves them out), and the surface closes, sums to one and
// stays smooth away from the creases.
TEST(CreasedSurface, CreaseLayoutsThatTheRaysDoNotResolveAreSubdivided) {
    const double smooth = bends(plane(), extract(plane())).plain;
    for (const auto& paths : std::vector<std::vector<std::vector<std::array<double, 2>>>>{
             {{{3, 3}, {3, 4}}, {{5, 5}, {5, 4}, {4, 4}, {4, 5}}},
             {{{1, 0}, {1, 1}, {0, 1}}, {{1, 1}, {2, 1}}, {{2, 2}, {3, 2}}}}) {
        const Mesh m = creasedPlane(paths);
        const Extraction ordinary = extractOrdinary(m);
        EXPECT_TRUE(ordinary.faces[faceAt(plane(), {2, 2, 0}, {3, 3, 0})].patches.empty());
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(unityDefect(m), 1e-12);
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (m.edges[e].live && m.links[m.edges[e].link].twin != kNone) {
                EXPECT_TRUE(meetAlong(m, ex, m.edges[e].link, 1e-12 * 8)) << e;
            }
        }
        const Bends b = bends(m, ex);
        EXPECT_LE(b.plain, b.creased);
        EXPECT_LE(b.away, smooth + 1e-3);
    }
}

// A crease that ends inside the surface bends it along the crease alone: across the edges that go on from
// its ends, and all round them, the surface stays as smooth as without the crease, on tori, tubes and
// spheres (no stars) as refining the mesh with the crease settles to. Where stars are near, the edges bend
// no more than the surface's own caps do without the crease, to a few thousandths of a radian (the end of
// the crease settles elsewhere than the star would). The crease itself stays sharp.
TEST(CreasedSurface, ACreaseThatEndsBendsTheSurfaceAlongItselfAlone) {
    struct Row {
        const char* name;
        Mesh mesh;
        std::vector<std::uint32_t> creased;
        double fold;  ///< the least bend the crease keeps
    };
    const std::vector<Row> rows{
        {"torus 4 x 6, one edge", *buildTorus({}, 1, 5, 4, 6), {0}, 0.5},
        {"torus 3 x 3, one edge", *buildTorus({}, 1, 5, 3, 3), {0}, 1},
        {"torus 8 x 8, one edge", *buildTorus({}, 1, 5, 8, 8), {0}, 0.3},
        {"cylinder 6 x 3, one edge", *buildCylinder({}, 1, 2, 6, 3), {1}, 0.5},
        {"sphere 6 x 4, one edge", *buildSphere({}, 1, 6, 4), {1}, 0.2},
        {"cube, two edges", *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1), {0, 7}, 1},
        {"box 3 x 3 x 3, one edge", *buildBox({}, {0, 0, 0}, {3, 3, 3}, 3, 3, 3), {21}, 0.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Mesh m = row.mesh;
        const Extraction plain = extract(m);
        ASSERT_TRUE(plain.complete()) << plain.failure;
        bool stars = false;
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) stars = stars || m.isStar(v);
        for (const std::uint32_t e : row.creased) m.edges[e].crease = true;
        // The crease ends inside the surface.
        bool freeEnd = false;
        for (const std::uint32_t e : row.creased)
            for (const std::uint32_t v : m.edgeVertices(e)) {
                std::size_t creased = 0;
                for (const std::uint32_t x : m.vertexEdges(v)) creased += m.edges[x].crease;
                freeEnd = freeEnd || (creased == 1 && !m.onBorder(v));
            }
        ASSERT_TRUE(freeEnd);
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (m.edges[e].live && m.links[m.edges[e].link].twin != kNone) {
                EXPECT_TRUE(meetAlong(m, ex, m.edges[e].link, 1e-9 * 6)) << e;
            }
        }
        const Bends b = bends(m, ex, 64);
        EXPECT_LT(b.plain, stars ? bends(row.mesh, plain, 64).plain + 4e-3 : 1e-3);
        EXPECT_GT(b.least, row.fold);
    }
}

// Where a crease turns inside the surface (two creased edges side by side at a vertex of four), refining
// settles to one tangent plane at the turn and to a surface that is smooth across the edges that leave it.
// Ours takes that plane at the turn, and across those edges its normals part by a few hundredths of a
// radian at most, within a 256th of a face of the turn, on tori, spheres, a tube and a box whose stars are
// near.
TEST(CreasedSurface, ACreaseThatTurnsKeepsTheSurfaceSmoothAcrossTheEdgesFromTheTurn) {
    const std::vector<std::pair<const char*, Mesh>> rows{
        {"torus 8 x 8", *buildTorus({}, 1, 3, 8, 8)},
        {"sphere 4 x 3", *buildSphere({}, 1, 4, 3)},
        {"cylinder 4 x 2", *buildCylinder({}, 1, 2, 4, 2)},
        {"box 3 x 3 x 3", *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 3, 3, 3)},
    };
    for (const auto& [name, base] : rows) {
        std::size_t turns = 0;
        for (std::uint32_t v = 0; v < base.vertices.size() && turns < 6; ++v) {
            bool closed = false;
            const auto fan = base.vertexLinks(v, &closed);
            if (!base.vertices[v].live || !closed || fan.size() != 4) continue;
            SCOPED_TRACE(std::string(name) + ", vertex " + std::to_string(v));
            ++turns;
            Mesh m = base;
            m.edges[m.links[fan[0]].edge].crease = m.edges[m.links[fan[1]].edge].crease = true;
            ASSERT_TRUE(m.creaseTurns(v));
            const Extraction ex = extract(m);
            ASSERT_TRUE(ex.complete()) << ex.failure;
            // Along the two edges that are no crease, from a millionth of the edge to a quarter.
            double atTurn = 0, near = 0;
            for (const std::uint32_t l : {fan[2], fan[3]})
                for (int k = 0; k <= 36; ++k) {
                    const double t = std::ldexp(1.0, -20 + k / 2) * (k % 2 ? std::sqrt(2.0) : 1.0);
                    double& worst = t <= std::ldexp(1.0, -16) ? atTurn : near;
                    worst = std::max(worst, turnAcross(m, ex, l, t, t, 1));
                }
            EXPECT_LT(atTurn, 2e-3);
            EXPECT_LT(near, 0.04);
        }
        EXPECT_GT(turns, 0u) << name;
    }
}

// Where a crease turns at a vertex of five faces, the step of subdivision on its ring has 1/2 as a double
// eigenvalue, which the solver gives split by rounding some 1e-8 apart; taken for two, it set the points of
// the caps there up to a million times their size away. Such a ring is not settled: its caps keep to the
// surface, in either orientation.
TEST(CreasedSurface, ACreaseThatTurnsAtAVertexOfFiveFacesKeepsItsCapsOnTheSurface) {
    SurfaceData d;
    d.mesh = *buildSphere({}, 1, 3, 3);
    ASSERT_EQ(extrudeFaces(d, {5}), kDone);
    for (const std::uint32_t v : d.mesh.faceVertices(5))
        d.mesh.grips[d.mesh.vertices[v].grip].point[2] += 0.5;
    bool ok = true;
    creaseEdges(d, {2, 4, 5, 6}, true, ok);
    ASSERT_TRUE(ok);
    Mesh turned = d.mesh;
    std::set<std::uint32_t> all;
    for (std::uint32_t f = 0; f < turned.faces.size(); ++f)
        if (turned.faces[f].live) all.insert(f);
    turnOverFaces(turned, all);
    std::vector<double> areas;
    for (const Mesh* m : {&d.mesh, &turned}) {
        const Extraction ex = extract(*m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        // Each patch's control points lie near its corners: within twice the longest side between them.
        double stray = 0;
        for (const FacePatches& face : ex.faces)
            for (const Patch& p : face.patches) {
                const std::array<std::size_t, 4> corners{0, 3, 15, 12};
                double side = 0;
                for (std::size_t k = 0; k < 4; ++k)
                    side = std::max(side, distance(p.points[corners[k]], p.points[corners[(k + 1) % 4]]));
                for (const Hpoint& q : p.points) {
                    double nearest = 1e300;
                    for (const std::size_t c : corners) nearest = std::min(nearest, distance(q, p.points[c]));
                    stray = std::max(stray, nearest / side);
                }
            }
        EXPECT_LT(stray, 2) << (m == &turned ? "turned over" : "as built");
        areas.push_back(patchArea(ex));
    }
    EXPECT_NEAR(areas[1], areas[0], 1e-9 * areas[0]);
    EXPECT_LT(areas[0], 20);
}

// Two creases whose free ends lie at opposite corners of one face, one along each parameter: there the
// clamped functions of the two ends overlap as a T-junction's lines do, and the rational form divides by
// their sum. The surface closes, and the face between the ends lies where the surface without the creases
// does, to a few hundredths, and does not fold.
TEST(CreasedSurface, FreeEndsAcrossEachOtherAtOneFaceLeaveASoundSurface) {
    const Mesh flat = creasedPlane({});
    const Extraction plain = extract(flat);
    const std::uint32_t face = faceAt(plane(), {3, 3, 0}, {4, 4, 0});
    for (const auto& paths : std::vector<std::vector<std::vector<std::array<double, 2>>>>{
             {{{1, 3}, {2, 3}, {3, 3}}, {{4, 6}, {4, 5}, {4, 4}}},
             {{{1, 4}, {2, 4}, {3, 4}}, {{4, 1}, {4, 2}, {4, 3}}}}) {
        const Mesh m = creasedPlane(paths);
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (m.edges[e].live && m.links[m.edges[e].link].twin != kNone) {
                EXPECT_TRUE(meetAlong(m, ex, m.edges[e].link, 1e-12 * 8)) << e;
            }
        }
        double previous = -1;
        for (const double u : {0.1, 0.5, 0.9}) {
            const auto p = evaluateFace(ex.faces[face], u, 0.5), q = evaluateFace(plain.faces[face], u, 0.5);
            ASSERT_TRUE(p && q);
            EXPECT_LT(std::hypot((*p)[0] - (*q)[0], (*p)[1] - (*q)[1], (*p)[2] - (*q)[2]), 0.05);
            EXPECT_GT((*p)[0], previous);
            previous = (*p)[0];
        }
        const Bends b = bends(m, ex);
        EXPECT_LE(b.plain, b.creased);
    }
}

// A crease that turns beside a box's corner and ends in the middle of the top: the face beyond its free end
// is an ordinary part of the top, no fold.
TEST(CreasedSurface, TheFaceBeyondTheFreeEndOfATurningCreaseDoesNotFold) {
    const Mesh m = boxWithACreaseBesideACorner();
    const Extraction ex = extract(m);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    const std::uint32_t f = faceAt(m, {2, 1, 3}, {3, 2, 3});
    ASSERT_NE(f, kNone);
    EXPECT_LT(unityDefects(m)[f], 1e-12);
    const auto corner = facePosition(m, f, vertexAt(m, {2, 1, 3}));
    ASSERT_TRUE(corner);
    // A tenth of the way in from the free end, on the flat middle of the top.
    const double u = std::abs((*corner)[0] - 0.1), v = std::abs((*corner)[1] - 0.1);
    const auto p = evaluateFace(ex.faces[f], u, v);
    ASSERT_TRUE(p);
    EXPECT_NEAR((*p)[2], 3, 0.02);
    EXPECT_LT(std::hypot((*p)[0] - 2.1, (*p)[1] - 1.1), 0.1);
    // No inner edge folds or kinks: the edges bend no more than the plain box's do at its corners.
    EXPECT_LT(bends(m, ex).plain, 0.02);
}

// Functions that should sum to one and do not are wrong, and their face gets no patches: here the knot
// intervals of two faces beside a crease no longer close (the side of one is twice its opposite side's).
// Once the knots are repaired, every face has its patches and the sums are one again.
TEST(CreasedSurface, AFaceWhoseFunctionsDoNotSumToOneHasNoPatches) {
    Mesh m = *buildPlane({}, 0, 0, 4, 4, 4, 4);
    crease(m, {{2, 2}, {2, 3}});
    m.edges[edgeBetween(m, {1, 1, 0}, {2, 1, 0})].interval = 2;
    const Extraction ex = extract(m);
    EXPECT_FALSE(ex.complete());
    EXPECT_NE(ex.failure.find("sum to one"), std::string::npos) << ex.failure;
    EXPECT_TRUE(std::any_of(m.faces.begin(), m.faces.end(), [&](const Face& f) {
        return f.live && ex.faces[static_cast<std::size_t>(&f - m.faces.data())].patches.empty();
    }));
    ASSERT_FALSE(m.repairKnots());
    const Extraction repaired = extract(m);
    ASSERT_TRUE(repaired.complete()) << repaired.failure;
    EXPECT_LT(unityDefect(m), 1e-12);
}

// Faces that part get no patches, and the extraction fails; the faces that are left meet, and so do the
// squares of the n-gons left. Two creases beside a side whose knot interval is twice its opposite side's: the
// faces round it see their knot lines differently and part along the edges there; once the knots are
// repaired, the surface closes.
TEST(CreasedSurface, FacesThatPartAlongAnEdgeHaveNoPatches) {
    Mesh plane = *buildPlane({}, 0, 0, 5, 5, 5, 5);
    crease(plane, {{1, 1}, {1, 2}});
    crease(plane, {{0, 3}, {1, 3}});
    plane.edges[edgeBetween(plane, {1, 2, 0}, {1, 3, 0})].interval = 2;
    const std::vector<std::tuple<const char*, Mesh, std::size_t>> rows{
        {"a plane of creases beside a long side", plane, 2},
    };
    for (const auto& [name, mesh, parted] : rows) {
        SCOPED_TRACE(name);
        Mesh m = mesh;
        const Extraction ex = extract(m);
        EXPECT_NE(ex.failure.find("do not meet"), std::string::npos) << ex.failure;
        std::size_t bare = 0;
        for (std::uint32_t f = 0; f < m.faces.size(); ++f)
            bare += m.faces[f].live && ex.faces[f].patches.empty();
        EXPECT_GE(bare, parted);
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            const std::uint32_t l = m.edges[e].link, twin = m.links[l].twin;
            if (!m.edges[e].live || twin == kNone || ex.faces[m.links[l].face].patches.empty() ||
                ex.faces[m.links[twin].face].patches.empty())
                continue;
            EXPECT_TRUE(meetAlong(m, ex, l, 1e-9 * 5)) << e;
        }
        for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
            if (!m.faces[f].live || m.cornerCount(f) == 4 || ex.faces[f].patches.empty()) continue;
            const auto n = static_cast<std::uint32_t>(m.faceLinks(f).size());
            for (std::uint32_t k = 0; k < n; ++k)
                for (const double t : {0.0, 0.3, 0.7, 1.0}) {
                    const auto a = *evaluateFace(ex.faces[f], 1, t, k),
                               b = *evaluateFace(ex.faces[f], t, 1, (k + 1) % n);
                    EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1e-9) << f;
                }
        }
    }
    ASSERT_FALSE(plane.repairKnots());
    const Extraction repaired = extract(plane);
    EXPECT_TRUE(repaired.complete()) << repaired.failure;
}

// A border is a barrier to both sides already, so creasing its edges leaves the surface as it is: also at
// the corners where a hole's border turns inward and where it meets a box's star (the flags had turned the
// rules there off, and the surface moved by up to 8e-3 of the size, away from the refined limit).
TEST(CreasedSurface, CreasingABorderLeavesTheSurfaceAsItIs) {
    const std::vector<std::pair<const char*, std::pair<Mesh, std::uint32_t>>> rows{
        {"torus less a face", {*buildTorus({}, 1, 3, 8, 8), 0}},
        {"box less a face beside a corner", {*buildBox({}, {-1, -1, -1}, {1, 1, 1}, 2, 2, 2), 22}},
        {"open tube less a face", {*buildCylinder({}, 1, 2, 6, 3), 13}},
    };
    for (const auto& [name, row] : rows) {
        SCOPED_TRACE(name);
        Mesh plain = row.first;
        plain.deleteFace(row.second);
        Mesh flagged = plain;
        for (std::uint32_t e = 0; e < flagged.edges.size(); ++e)
            if (flagged.edges[e].live && flagged.edgeOnBorder(e)) flagged.edges[e].crease = true;
        const Extraction a = extract(plain), b = extract(flagged);
        ASSERT_TRUE(a.complete()) << a.failure;
        ASSERT_TRUE(b.complete()) << b.failure;
        double apart = 0;
        for (std::uint32_t f = 0; f < plain.faces.size(); ++f) {
            if (!plain.faces[f].live) continue;
            for (int i = 0; i <= 8; ++i)
                for (int j = 0; j <= 8; ++j) {
                    const auto p = evaluateFace(a.faces[f], i / 8.0, j / 8.0),
                               q = evaluateFace(b.faces[f], i / 8.0, j / 8.0);
                    ASSERT_TRUE(p && q);
                    apart =
                        std::max(apart, std::hypot((*p)[0] - (*q)[0], (*p)[1] - (*q)[1], (*p)[2] - (*q)[2]));
                }
        }
        EXPECT_EQ(apart, 0);
    }
}

// A face cut out of a grid leaves a border that turns inward at the hole's corners. Beside a box's corner the
// faces between the hole and the star used to fold right over along their common edge; elsewhere the faces
// along the hole had no derivative across it. No edge may bend much more than the surface's edges do without
// the hole; where a grid is too coarse for the border to turn round those corners without folding, the
// extraction fails rather than give the fold. At a corner of three faces the surface has one tangent plane:
// from a 4096th of an edge out to a quarter of it the faces across each edge from the corner part by a few
// hundredths of a radian at most (on tori the caps there parted by 0.75, and such holes were refused).
TEST(CreasedSurface, HolesCutInAGridDoNotFold) {
    struct Case {
        const char* name;
        Mesh mesh;
        std::uint32_t face;
    };
    std::vector<Case> cases;
    cases.push_back({"box, beside a corner", *buildBox({}, {-1, -1, -1}, {1, 2, 1.5}, 3, 3, 3), 0});
    cases.push_back({"box, amid a side", *buildBox({}, {-1, -1, -1}, {1, 2, 1.5}, 3, 3, 3), 4});
    cases.push_back({"finer box", *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4), 5});
    cases.push_back({"cylinder", *buildCylinder({}, 1, 2, 6, 3), 7});
    cases.push_back({"torus beside its outer rim", *buildTorus({}, 1, 3, 4, 6), 1});
    cases.push_back({"torus, amid its inner rows", *buildTorus({}, 1, 5, 8, 8), 9});
    cases.push_back({"coarse torus, amid its inner rows", *buildTorus({}, 1, 3, 4, 6), 9});
    cases.push_back({"coarsest torus", *buildTorus({}, 1, 3, 3, 3), 1});
    for (Case& c : cases) {
        c.mesh.deleteFace(c.face);
        const Extraction ex = extract(c.mesh);
        ASSERT_TRUE(ex.complete()) << c.name << ": " << ex.failure;
        EXPECT_LT(bends(c.mesh, ex).plain, 0.3) << c.name;
        for (std::uint32_t v = 0; v < c.mesh.vertices.size(); ++v) {
            if (!c.mesh.vertices[v].live || !c.mesh.onBorder(v) || c.mesh.vertexFaces(v).size() < 3) continue;
            for (const std::uint32_t l : c.mesh.vertexLinks(v)) {
                EXPECT_LE(turnAcross(c.mesh, ex, l, 1.0 / 4096, 0.25, 64), 0.03) << c.name;
            }
        }
    }
    struct Refused {
        const char* name;
        Mesh mesh;
        std::uint32_t face;
        const char* why;
    };
    std::vector<Refused> refused;
    refused.push_back({"coarse torus", *buildTorus({}, 1, 3, 4, 6), 5, "folds"});
    refused.push_back({"coarsest torus", *buildTorus({}, 1, 3, 3, 3), 4, "folds"});
    for (Refused& r : refused) {
        r.mesh.deleteFace(r.face);
        const Extraction ex = extract(r.mesh);
        EXPECT_NE(ex.failure.find(r.why), std::string::npos) << r.name << ": " << ex.failure;
    }
}

// Faces deleted across a box's edge and the hole filled: an n-gon with a corner of two faces beside it. Round
// the stars the chart leaves out a face that would cover a place already taken, the n-gon among them, yet the
// functions of its corners reach the quads two faces off: those are subdivided too, and the surface stays
// smooth across every edge of two quads (it turned by 1.2 radians beside the n-gon). On the torus the n-gon
// lies three faces from quads whose functions run into it (0.31 radians where only two were looked at).
TEST(CreasedSurface, QuadsBesideAFilledHoleAreSmooth) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> faces;
        bool mirrored;
    };
    const std::vector<Case> cases{{"two faces round a corner", {0, 16}, false},
                                  {"two faces across an edge", {5, 12}, false},
                                  {"a mirrored box", {10}, true},
                                  {"four faces of a torus", {12, 19, 20, 27}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceData d;
        d.mesh = c.faces.size() == 4 ? *buildTorus({}, 1, 5, 8, 8)
                                     : *buildBox({}, {-1, -1, -1}, {1, 2, 1.5}, 3, 2, 1);
        if (c.mirrored) addMirrors(d, {0, 0.5, 0.25}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 7);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> items;
        for (const std::uint32_t f : c.faces) items.emplace_back(f, static_cast<std::uint32_t>(Kind::kFace));
        bool ok = false;
        ASSERT_TRUE(deleteTopology(d, items, ok) && ok);
        for (std::uint32_t e = 0; e < d.mesh.edges.size(); ++e)
            if (d.mesh.edges[e].live && d.mesh.edgeOnBorder(e)) {
                ASSERT_EQ(fillHoles(d, {e}), 1);
            }
        const Mesh& m = d.mesh;
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (m.edges[e].live) {
                ASSERT_FALSE(m.edgeOnBorder(e)) << e;
                EXPECT_TRUE(meetAlong(m, ex, m.edges[e].link, 1e-12)) << e;
            }
        }
        EXPECT_LT(bends(m, ex).plain, 0.05);
    }
}

// A box mirrored across its three mid-planes, creased along edges whose images turn at the faces' corners and
// run into the stars at the box's corners. Each image is creased, and the surface stays as symmetric as its
// grips, closed, smooth across every other edge and unfolded, also where the faces on the outer side of a
// turn meet at narrow corners.
TEST(CreasedSurface, MirroredCreasesThatTurnStaySymmetricClosedAndSmooth) {
    SurfaceData d;
    d.mesh = *buildBox({}, {-1, -1, -1}, {1, 2, 1.5}, 3, 3, 3);
    addMirrors(d, {0, 0.5, 0.25}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 7);
    ASSERT_EQ(d.reflections.size(), 3u);
    bool ok = false;
    ASSERT_TRUE(creaseEdges(d, {9, 103, 4, 29, 13, 72}, true, ok) && ok);
    const Mesh& m = d.mesh;
    EXPECT_EQ(std::count_if(m.edges.begin(), m.edges.end(), [](const Edge& e) { return e.live && e.crease; }),
              28);
    const Extraction ex = extract(m);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (const Reflection& r : d.reflections) {
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (m.edges[e].live && e < r.edges.size() && r.edges[e] != kNone) {
                EXPECT_EQ(m.edges[e].crease, m.edges[r.edges[e]].crease) << e;
            }
        }
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
            if (!m.vertices[v].live) continue;
            const std::uint32_t w = v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
            const auto a = vertexLimit(m, ex, v), b = vertexLimit(m, ex, w);
            ASSERT_TRUE(a && b);
            const double side =
                r.plane[0] * (*a)[0] + r.plane[1] * (*a)[1] + r.plane[2] * (*a)[2] + r.plane[3];
            for (int k = 0; k < 3; ++k) EXPECT_NEAR((*a)[k] - 2 * side * r.plane[k], (*b)[k], 1e-12) << v;
        }
    }
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (m.edges[e].live && !m.edgeOnBorder(e)) {
            EXPECT_TRUE(meetAlong(m, ex, m.edges[e].link, 1e-12)) << e;
        }
    }
    EXPECT_LT(bends(m, ex).plain, 0.2);
    for (std::uint32_t f = 0; f < m.faces.size(); ++f)
        for (const Patch& p : ex.faces[f].patches) EXPECT_FALSE(folds(p, 0.5)) << f;
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// A ring of few faces wraps round in a face's chart, so that a crease of another part of the surface lies
// at a vertex's place: a box of 1 x 3 x 1 faces, one face cut into 3 x 3 with T-junctions on its neighbours,
// a knot interval of 2 across the ring, and a crease along the T-junctions. The vertex took the crease as its
// own and needed a tangent grip keyed to the crease's link, whose ends are other vertices: the saved surface
// could not be read back ("a grip is keyed to another vertex").
TEST(CreasedSurface, AVertexTakesNoCreaseOfAnotherPartOfTheSurfaceThatAChartLaysOverIt) {
    SurfaceData d;
    d.mesh = *buildBox({}, {0, 0, 0}, {1, 3, 1}, 1, 3, 1);
    auto finish = [](SurfaceData& data) {
        if (!data.mesh.knotsBalanced()) {
            ASSERT_TRUE(data.mesh.balanceKnots());
        }
        extendTJunctions(data);
        const Extraction ex = extract(data.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        syncGrips(data, ex, true);
    };
    ASSERT_EQ(increaseFaceSpans(d, {5}, 3, 3, false), kDone);
    finish(d);
    ASSERT_TRUE(d.mesh.exists(44, Kind::kEdge) && d.mesh.exists(19, Kind::kEdge));
    d.mesh.edges[44].interval = 2;
    finish(d);
    bool ok = true;
    ASSERT_TRUE(creaseEdges(d, {19}, true, ok));
    finish(d);
    const Mesh& m = d.mesh;
    for (const Grip& g : m.grips) {
        if (!g.live || g.role != GripRole::kTangent) continue;
        const std::uint32_t l = gripKeyLink(g.key);
        EXPECT_EQ(g.key % 2 == 0 ? m.links[l].tail : m.head(l), g.vertex);
    }
    std::string why;
    const auto loaded = loadText(saveText(d), &why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(saveText(*loaded), saveText(d));
}

}  // namespace
}  // namespace tsengine
