#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/facets.h"
#include "platform/tspline/engine/symmetry.h"
#include "tests/platform/tspline/meshPoints.h"

namespace tsengine {
namespace {

// A rational clamped bicubic, evaluated by its own definition.
std::array<double, 3> nurbsPoint(const Nurbs& n, double u, double v) {
    auto basis = [](const std::vector<double>& k, std::size_t count, double x) {
        std::vector<double> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::array<double, 4> b{};
            for (std::size_t s = 0; s < 4; ++s) {
                const bool last = k[i + s + 1] == k.back() && k[i + s] < k[i + s + 1];
                b[s] = k[i + s] <= x && (x < k[i + s + 1] || (last && x == k[i + s + 1])) ? 1 : 0;
            }
            for (std::size_t d = 1; d <= 3; ++d)
                for (std::size_t s = 0; s + d <= 3; ++s) {
                    const double l = k[i + s + d] - k[i + s], r = k[i + s + d + 1] - k[i + s + 1];
                    b[s] = (l > 0 ? (x - k[i + s]) / l * b[s] : 0) +
                           (r > 0 ? (k[i + s + d + 1] - x) / r * b[s + 1] : 0);
                }
            out[i] = b[0];
        }
        return out;
    };
    const auto bu = basis(n.uKnots, n.uCount, u), bv = basis(n.vKnots, n.vCount, v);
    std::array<double, 4> h{};
    for (std::size_t j = 0; j < n.vCount; ++j)
        for (std::size_t i = 0; i < n.uCount; ++i) {
            const std::size_t at = j * n.uCount + i;
            const double w = n.weights.empty() ? 1 : n.weights[at];
            const double f = bu[i] * bv[j] * w;
            for (std::size_t k = 0; k < 3; ++k) h[k] += f * n.poles[at][k];
            h[3] += f;
        }
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

Nurbs knownNurbs() {
    Nurbs n;
    n.uKnots = {0, 0, 0, 0, 1, 3, 4, 4, 4, 4};
    n.vKnots = {0, 0, 0, 0, 2, 5, 5, 5, 5};
    n.uCount = 6, n.vCount = 5;
    for (std::uint32_t j = 0; j < 5; ++j)
        for (std::uint32_t i = 0; i < 6; ++i)
            n.poles.push_back({i * 0.8 + 0.1 * j, j * 1.1 + 0.05 * i * i, std::sin(i + 2.0 * j)});
    n.weights.assign(30, 1.0);
    n.weights[2 * 6 + 2] = 2.0;
    return n;
}

TEST(Surface, PatchesOfAConvertedNurbsAreTheNurbs) {
    const Nurbs n = knownNurbs();
    const auto mesh = fromNurbs(n);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->count(Kind::kVertex), 12u);
    EXPECT_EQ(mesh->count(Kind::kEdge), 17u);
    EXPECT_EQ(mesh->count(Kind::kFace), 6u);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    const double us[] = {0, 1, 3, 4}, vs[] = {0, 2, 5};
    double worst = 0;
    for (std::uint32_t b = 0; b < 2; ++b)
        for (std::uint32_t a = 0; a < 3; ++a) {
            const std::uint32_t f = b * 3 + a;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) {
                    const double fu = i / 9.0, fv = j / 9.0;
                    const auto p = evaluateFace(ex.faces[f], fu, fv);
                    ASSERT_TRUE(p);
                    const auto q =
                        nurbsPoint(n, us[a] + fu * (us[a + 1] - us[a]), vs[b] + fv * (vs[b + 1] - vs[b]));
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - q[k]));
                }
        }
    EXPECT_LT(worst, 1e-12);
}

TEST(Surface, TorusLimitsLieOnTheTorus) {
    const auto mesh = buildTorus({}, 1, 5, 8, 8);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < mesh->vertices.size(); ++v) {
        const auto p = vertexLimit(*mesh, ex, v);
        ASSERT_TRUE(p);
        const double rho = std::hypot((*p)[0], (*p)[1]);
        EXPECT_NEAR((rho - 5) * (rho - 5) + (*p)[2] * (*p)[2], 1.0, 1e-12);
    }
    EXPECT_NEAR(patchVolume(ex), 98.45522, 1e-4);
}

TEST(Surface, PlaneIsTheSquare) {
    const auto mesh = buildPlane({}, 0, 0, 4, 4, 4, 4);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    EXPECT_NEAR(patchArea(ex), 16, 1e-12);
}

// Surfaces of one bicubic span whose area is known: the patches' area and volume come out right to 1e-10
// where the normal's length is far from a polynomial, on a sharply bent span and on a rational one.
TEST(Surface, AreaAndVolumeHoldWhereThePatchesBendSharplyOrAreRational) {
    struct Case {
        const char* name;
        Nurbs nurbs;
        double area, volume;  // the volume term of an open span: the integral of p . n / 3
    };
    const std::vector<double> clamped{0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Case> cases;
    {
        // z = a x^2 over the unit square: the area is the integral of sqrt(1 + 4 a^2 x^2).
        const double a = 6;
        Case c{"parabolic trough", {clamped, clamped, false, false, 4, 4, {}, {}}, 0, 0};
        const std::array<double, 4> z{0, 0, a / 3, a};
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) c.nurbs.poles.push_back({i / 3.0, j / 3.0, z[i]});
        c.area = (std::sqrt(1 + 4 * a * a) + std::asinh(2 * a) / (2 * a)) / 2;
        // p . (du x dv) = z - x dz/dx = -a x^2, over the square.
        c.volume = -a / 9;
        cases.push_back(c);
    }
    {
        // A third of the unit cylinder, 2 high: the arc of 120 degrees as a rational quadratic raised to a
        // cubic. On the cylinder p . n is the radius times the area element.
        Case c{
            "arc of a cylinder", {clamped, clamped, false, false, 4, 4, {}, {}}, 4 * std::numbers::pi / 3, 0};
        const double w = 0.5;
        const std::array<std::array<double, 3>, 3> h{
            {{0.5, -std::sqrt(3.0) / 2, 1}, {2, 0, w}, {0.5, std::sqrt(3.0) / 2, 1}}};
        std::array<std::array<double, 3>, 4> row;
        row[0] = h[0], row[3] = h[2];
        for (int k = 0; k < 3; ++k) {
            // Homogeneous: the weighted points raise alike.
            const double a0 = h[0][k] * (k < 2 ? h[0][2] : 1), a1 = h[1][k] * (k < 2 ? h[1][2] : 1),
                         a2 = h[2][k] * (k < 2 ? h[2][2] : 1);
            row[1][k] = (a0 + 2 * a1) / 3, row[2][k] = (2 * a1 + a2) / 3;
        }
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const auto& q = row[static_cast<std::size_t>(i)];
                const double wi = i == 0 || i == 3 ? 1 : q[2];
                c.nurbs.poles.push_back({q[0] / wi, q[1] / wi, 2 * j / 3.0});
                c.nurbs.weights.push_back(wi);
            }
        c.volume = -c.area / 3;
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        std::string why;
        const auto mesh = fromNurbs(c.nurbs, &why);
        ASSERT_TRUE(mesh) << c.name << ": " << why;
        const Extraction ex = extract(*mesh);
        ASSERT_TRUE(ex.complete()) << c.name << ": " << ex.failure;
        EXPECT_NEAR(patchArea(ex), c.area, 1e-10 * c.area) << c.name;
        EXPECT_NEAR(std::abs(patchVolume(ex)), std::abs(c.volume), 1e-10 * c.area) << c.name;
    }
}

TEST(Surface, SpherePoles) {
    const auto mesh = buildSphere({}, 2, 3, 2);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < mesh->vertices.size(); ++v) {
        const auto p = vertexLimit(*mesh, ex, v);
        ASSERT_TRUE(p);
        EXPECT_NEAR(std::hypot((*p)[0], (*p)[1], (*p)[2]), 2.0, 1e-12);
    }
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

TEST(Surface, CubeHasItsCatmullClarkLimitsAndVolume) {
    const auto mesh = buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < mesh->vertices.size(); ++v) {
        const auto p = vertexLimit(*mesh, ex, v);
        ASSERT_TRUE(p);
        for (const double c : *p) EXPECT_NEAR(std::abs(c), 0.5, 1e-12);
    }
    EXPECT_NEAR(patchVolume(ex) / (8 * 0.327552), 1, 1e-4);
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// A face of n points alone, every side a border.
Mesh loneFace(std::size_t n, double lift) {
    Mesh m;
    std::vector<std::uint32_t> loop;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        loop.push_back(m.addVertex({2 * std::cos(a), 2 * std::sin(a), i % 2 ? lift : 0, 1}));
    }
    m.addFace(loop, std::vector<bool>(n, true), std::vector<double>(n, 1.0));
    return m;
}

TEST(Surface, AFaceAloneIsSpannedByItsStraightSides) {
    for (const std::size_t n : {3, 4, 5, 6}) {
        const Mesh mesh = loneFace(n, 0);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << n << ": " << ex.failure;
        const double area =
            2.0 * static_cast<double>(n) * std::sin(2 * std::numbers::pi / static_cast<double>(n));
        EXPECT_NEAR(patchArea(ex), area, 1e-12) << n;
        const auto links = mesh.faceLinks(0);
        for (const std::uint32_t l : links) {
            const Hpoint& a = mesh.grips[mesh.vertices[mesh.links[l].tail].grip].point;
            const Hpoint& b = mesh.grips[mesh.vertices[mesh.head(l)].grip].point;
            for (const double t : {0.0, 0.25, 0.5, 0.75}) {
                const auto q = [&] {
                    if (n == 4) {
                        const auto from = facePosition(mesh, 0, mesh.links[l].tail);
                        const auto to = facePosition(mesh, 0, mesh.head(l));
                        return evaluateFace(ex.faces[0], (*from)[0] + t * ((*to)[0] - (*from)[0]),
                                            (*from)[1] + t * ((*to)[1] - (*from)[1]));
                    }
                    const auto i =
                        static_cast<std::uint32_t>(std::find(links.begin(), links.end(), l) - links.begin());
                    return t <= 0.5 ? evaluateFace(ex.faces[0], 2 * t, 0, i)
                                    : evaluateFace(ex.faces[0], 0, 2 * (1 - t), (i + 1) % links.size());
                }();
                ASSERT_TRUE(q) << n;
                for (std::size_t c = 0; c < 3; ++c)
                    EXPECT_NEAR((*q)[c], a[c] + t * (b[c] - a[c]), 1e-12) << n;
            }
        }
    }
}

TEST(Surface, TheCornersOfAFaceAloneMeetAlongTheirSpokes) {
    const Mesh mesh = loneFace(5, 0.7);
    const Extraction ex = extract(mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    ASSERT_EQ(ex.faces[0].patches.size(), 5u);
    for (std::uint32_t i = 0; i < 5; ++i) {
        // Corner i's square at u = 1 is corner i + 1's at v = 1.
        for (int k = 0; k <= 8; ++k) {
            const auto p = evaluateFace(ex.faces[0], 1, k / 8.0, i);
            const auto q = evaluateFace(ex.faces[0], k / 8.0, 1, (i + 1) % 5);
            ASSERT_TRUE(p && q);
            for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR((*p)[c], (*q)[c], 1e-12);
        }
        const auto corner = vertexLimit(mesh, ex, i);
        ASSERT_TRUE(corner);
        const Hpoint& g = mesh.grips[mesh.vertices[i].grip].point;
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR((*corner)[c], g[c], 1e-12);
    }
}

// A 4 x 4 plane whose faces (2, 1) and (2, 2) are one, leaving a T-junction on each of its long sides.
Mesh planeWithTJunctions() {
    Mesh m;
    auto id = [](int i, int j) { return static_cast<std::uint32_t>(j * 5 + i); };
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            m.addVertex({i + 0.1 * j * j, j + 0.05 * i, 0.3 * std::sin(i * j * 1.0), 1});
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            if (i == 2 && (j == 1 || j == 2)) continue;
            m.addFace({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)}, {true, true, true, true},
                      {1, 1, 1, 1});
        }
    m.addFace({id(2, 1), id(3, 1), id(3, 2), id(3, 3), id(2, 3), id(2, 2)},
              {true, true, false, true, true, false}, {1, 1, 1, 1, 1, 1});
    return m;
}

// A prism of n sides, 1.5 high: two n-gons and stars at every vertex.
Mesh prismOf(std::uint32_t n) {
    Mesh m;
    for (int k = 0; k < 2; ++k)
        for (std::uint32_t i = 0; i < n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            m.addVertex({std::cos(a), std::sin(a), k * 1.5, 1});
        }
    std::vector<std::uint32_t> bottom, top;
    for (std::uint32_t i = 0; i < n; ++i) bottom.push_back(n - 1 - i), top.push_back(n + i);
    m.addFace(bottom, std::vector<bool>(n, true), std::vector<double>(n, 1.0));
    m.addFace(top, std::vector<bool>(n, true), std::vector<double>(n, 1.0));
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % n;
        m.addFace({i, j, j + n, i + n}, {true, true, true, true}, {1, 1, 1, 1});
    }
    return m;
}

Mesh pentagonalPrism() { return prismOf(5); }

// A tube of n sides and 2 x 1 faces, 2 high, closed at the top by a face of n corners and bent: z grows by
// k (x² / 2 + y / 4) + shear x y.
Mesh bentCappedTube(std::uint32_t n, double k = 1, double shear = 0) {
    SurfaceData d;
    d.mesh = *buildCylinder({}, 1, 2, n, 2);
    std::uint32_t rim = kNone;
    for (std::uint32_t e = 0; e < d.mesh.edges.size(); ++e)
        if (d.mesh.edges[e].live && d.mesh.edgeOnBorder(e) &&
            d.mesh.grips[d.mesh.vertices[d.mesh.edgeVertices(e)[0]].grip].point[2] > 1)
            rim = e;
    EXPECT_EQ(fillHoles(d, {rim}), kDone);
    for (Grip& g : d.mesh.grips) {
        const double x = g.point[0] / g.point[3], y = g.point[1] / g.point[3];
        g.point[2] += (k * (0.5 * x * x + 0.25 * y) + shear * x * y) * g.point[3];
    }
    return d.mesh;
}

// A plane of k x k faces, its inner vertices lifted by a half, closed by a fill of its border, then curved.
Mesh curvedLens(std::uint32_t k = 3) {
    SurfaceData d;
    const double side = k;
    d.mesh = *buildPlane({}, 0, 0, side, side, k, k);
    std::uint32_t rim = kNone;
    for (std::uint32_t e = 0; e < d.mesh.edges.size(); ++e)
        if (d.mesh.edges[e].live && d.mesh.edgeOnBorder(e)) rim = e;
    for (Grip& g : d.mesh.grips) {
        const double x = g.point[0] / g.point[3], y = g.point[1] / g.point[3];
        if (x > 0 && x < side && y > 0 && y < side) g.point[2] += 0.5 * g.point[3];
    }
    EXPECT_EQ(fillHoles(d, {rim}), kDone);
    for (Grip& g : d.mesh.grips) {
        const double x = g.point[0] / g.point[3], y = g.point[1] / g.point[3];
        g.point[2] += 0.3 * std::sin(1.1 * x) * std::cos(0.8 * y) * g.point[3];
    }
    return d.mesh;
}

using fixtures::bend;
using fixtures::crease;
using fixtures::edgeBetween;
using fixtures::pentagonCorners;
using fixtures::pentagonWithTJunctions;
using fixtures::splitAcross;
using fixtures::vertexAt;

// Near the stars at a box's corners: a border (a box less a face), a crease, other intervals and T-junctions.
Mesh boxLessAFace() {
    Mesh m = *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
    m.deleteFace(0);
    return m;
}

// A hole whose corners, where the border turns inward, lie beside the star at a box's corner.
Mesh holeBesideACorner() {
    Mesh m = *buildBox({}, {-1, -1, -1}, {1, 2, 1.5}, 3, 3, 3);
    m.deleteFace(0);
    return m;
}

Mesh boxWithACreaseBesideACorner() {
    Mesh m = *buildBox({}, {0, 0, 0}, {3, 3, 3}, 3, 3, 3);
    m.edges[edgeBetween(m, {1, 1, 3}, {2, 1, 3})].crease = true;
    m.edges[edgeBetween(m, {1, 0, 3}, {1, 1, 3})].crease = true;
    return m;
}

// A curved 7 x 7 plane with creases that end inside it, turn, meet a border, cross and meet in a T.
Mesh planeOfCreases() {
    Mesh m = *buildPlane({}, 0, 0, 7, 7, 7, 7);
    // One that turns at (1, 2), one from the border, a T and a crossing.
    crease(m, {{1, 1}, {1, 2}, {2, 2}, {3, 2}});
    crease(m, {{0, 5}, {1, 5}, {2, 5}});
    crease(m, {{4, 1}, {5, 1}, {6, 1}}), crease(m, {{5, 1}, {5, 2}});
    crease(m, {{4, 5}, {5, 5}, {6, 5}}), crease(m, {{5, 4}, {5, 5}, {5, 6}});
    bend(m);
    return m;
}

Mesh boxOfUnevenIntervals() {
    Mesh m = *buildBox({}, {0, 0, 0}, {3, 3, 3}, 3, 3, 3);
    // Every edge across the ring of faces at x in [0, 1] is twice as long.
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const auto ends = m.edgeVertices(e);
        const Hpoint& a = m.grips[m.vertices[ends[0]].grip].point;
        const Hpoint& b = m.grips[m.vertices[ends[1]].grip].point;
        if (std::abs(a[0] - b[0]) > 0.5 && std::min(a[0], b[0]) < 0.5) m.edges[e].interval = 2;
    }
    return m;
}

// A split on the top of an n x n x n box across the face from (x, y) to (x + 1, y + 1), through the middles
// of its sides: near the corner at the origin, T-junctions in the rings round the corner's faces.
Mesh boxCutBesideACorner(double x, double y, int n = 4) {
    SurfaceData d;
    const double z = n;
    d.mesh = *buildBox({}, {0, 0, 0}, {z, z, z}, n, n, n);
    const std::uint32_t a = edgeBetween(d.mesh, {x, y, z}, {x + 1, y, z}),
                        b = edgeBetween(d.mesh, {x, y + 1, z}, {x + 1, y + 1, z});
    splitAcross(d, a, b);
    return d.mesh;
}

// The mesh as the repair leaves it: T-junctions near stars run on as knot lines.
Mesh runOn(const Mesh& m) {
    SurfaceData d;
    d.mesh = m;
    extendTJunctions(d);
    return d.mesh;
}

// A pentagon with a quad on each side and a triangle beside one of them: n-gons that touch other faces.
Mesh pentagonAmongQuads() {
    Mesh m = pentagonCorners();
    m.addFace({0, 1, 2, 3, 4}, std::vector<bool>(5, true), std::vector<double>(5, 1.0));
    for (std::uint32_t i = 0; i < 5; ++i)
        m.addFace({(i + 1) % 5, i, 5 + 2 * i, 6 + 2 * i}, {true, true, true, true}, {1, 1, 1, 1});
    const std::uint32_t tip = m.addVertex({2.5, 1.5, 0.5, 1});
    m.addFace({6, 5, tip}, {true, true, true}, {1, 1, 1});
    return m;
}

// A quadball with creases in the ring of one of its stars: every edge of that ring but one, a chain of
// creases whose two ends lie beside the star.
Mesh creasedQuadball() {
    Mesh m = *buildQuadball({}, 1, 2);
    std::uint32_t star = kNone;
    for (std::uint32_t v = 0; v < m.vertices.size() && star == kNone; ++v)
        if (m.isStar(v)) star = v;
    const auto fan = m.vertexLinks(star);
    // The ring of the star's faces: the edges of those faces that do not end at the star.
    std::vector<std::uint32_t> ring;
    for (const std::uint32_t l : fan)
        for (const std::uint32_t k : m.faceLinks(m.links[l].face))
            if (m.links[k].tail != star && m.head(k) != star) ring.push_back(m.links[k].edge);
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) m.edges[ring[i]].crease = true;
    return m;
}

// A 4 x 4 x 4 box creased along its top's edge from a corner, turning into the top: a crease that ends at a
// star; and a quadball creased along two edges of a star: a crease through it.
Mesh boxCreasedFromACorner() {
    Mesh m = *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    crease(m, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}, 4);
    return m;
}

Mesh quadballCreasedThroughAStar() {
    Mesh m = *buildQuadball({}, 1, 2);
    std::uint32_t star = 0;
    while (!m.isStar(star)) ++star;
    const auto fan = m.vertexLinks(star);
    m.edges[m.links[fan[0]].edge].crease = m.edges[m.links[fan[1]].edge].crease = true;
    return m;
}

struct Shape {
    const char* name;
    Mesh mesh;
};

std::vector<Shape> shapes() {
    std::vector<Shape> out;
    out.push_back({"nurbs", *fromNurbs(knownNurbs())});
    out.push_back({"plane", *buildPlane({}, 0, 0, 4, 4, 4, 4)});
    out.push_back({"torus 3 x 3", *buildTorus({}, 1, 3, 3, 3)});
    out.push_back({"torus 8 x 8", *buildTorus({}, 1, 5, 8, 8)});
    out.push_back({"sphere", *buildSphere({}, 1, 4, 3)});
    out.push_back({"cylinder", *buildCylinder({}, 1, 2, 5, 2)});
    out.push_back({"cube", *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1)});
    out.push_back({"box 2 x 3 x 1", *buildBox({}, {0, 0, 0}, {2, 3, 1}, 2, 3, 1)});
    out.push_back({"quadball", *buildQuadball({}, 1, 2)});
    out.push_back({"T-junctions", planeWithTJunctions()});
    out.push_back({"pentagonal prism", pentagonalPrism()});
    out.push_back({"pentagon alone", loneFace(5, 0.7)});
    out.push_back({"box less a face", boxLessAFace()});
    out.push_back({"hole beside a corner", holeBesideACorner()});
    out.push_back({"crease beside a corner", boxWithACreaseBesideACorner()});
    out.push_back({"plane of creases", planeOfCreases()});
    out.push_back({"uneven intervals", boxOfUnevenIntervals()});
    // T-junctions beyond the faces that the steps round the corner read.
    out.push_back({"cut three faces from a corner", boxCutBesideACorner(3, 0, 8)});
    out.push_back({"cut between a corner's faces, run on", runOn(boxCutBesideACorner(0, 1))});
    out.push_back({"pentagon among quads", pentagonAmongQuads()});
    out.push_back({"pentagon with T-junctions", pentagonWithTJunctions()});
    out.push_back({"creased quadball", creasedQuadball()});
    out.push_back({"crease from a box's corner", boxCreasedFromACorner()});
    out.push_back({"crease through a quadball's star", quadballCreasedThroughAStar()});
    return out;
}

double size(const Mesh& m) {
    double s = 0;
    for (const Grip& g : m.grips)
        if (g.live)
            for (int k = 0; k < 3; ++k)
                s = std::max(s, std::abs(g.point[static_cast<std::size_t>(k)] / g.point[3]));
    return s;
}

TEST(Surface, NeighbouringFacesAgreeAlongEveryEdge) {
    for (const Shape& shape : shapes()) {
        const Extraction ex = extract(shape.mesh);
        ASSERT_TRUE(ex.complete()) << shape.name << ": " << ex.failure;
        double worst = 0;
        for (std::uint32_t e = 0; e < shape.mesh.edges.size(); ++e) {
            const std::uint32_t l = shape.mesh.edges[e].link, twin = shape.mesh.links[l].twin;
            if (twin == kNone) continue;
            for (int k = 0; k < 9; ++k) {
                const double t = k / 8.0;
                const auto p = pointAlongLink(shape.mesh, ex, l, t),
                           q = pointAlongLink(shape.mesh, ex, twin, 1 - t);
                ASSERT_TRUE(p && q) << shape.name;
                for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs((*p)[c] - (*q)[c]));
            }
        }
        EXPECT_LT(worst, 1e-12 * size(shape.mesh)) << shape.name;
    }
}

// The patches are linear in the homogeneous grips: those of the sum of two sets of grips are the sum of
// theirs, which exact insertion relies on. Near stars the faces to subdivide are chosen alike for both, also
// where one set is all one point, so that no faces part. The point's weights are small, so that the sum
// keeps the shape of the other set and is no more bent.
TEST(Surface, ThePatchesAreLinearInTheGrips) {
    for (const Shape& shape : shapes()) {
        Mesh other = shape.mesh, point = shape.mesh, sum = shape.mesh;
        for (std::uint32_t g = 0; g < other.grips.size(); ++g) {
            Hpoint& p = other.grips[g].point;
            for (std::size_t k = 0; k < 3; ++k)
                p[k] += 0.3 * std::sin(7.0 * g + 3.0 * static_cast<double>(k));
            p[3] *= 1 + 0.2 * std::cos(5.0 * g);
            point.grips[g].point = {0, 0, 0, 0.1 + 0.01 * std::sin(3.0 * g)};
            for (std::size_t k = 0; k < 4; ++k) sum.grips[g].point[k] = point.grips[g].point[k] + p[k];
        }
        const Extraction a = extract(point), b = extract(other), c = extract(sum);
        ASSERT_TRUE(a.complete() && b.complete() && c.complete())
            << shape.name << ": " << a.failure << b.failure << c.failure;
        double worst = 0;
        for (std::uint32_t f = 0; f < a.faces.size(); ++f) {
            ASSERT_EQ(a.faces[f].patches.size(), c.faces[f].patches.size()) << shape.name;
            ASSERT_EQ(b.faces[f].patches.size(), c.faces[f].patches.size()) << shape.name;
            for (std::size_t k = 0; k < c.faces[f].patches.size(); ++k)
                for (std::size_t i = 0; i < 16; ++i)
                    for (std::size_t j = 0; j < 4; ++j)
                        worst = std::max(worst, std::abs(a.faces[f].patches[k].points[i][j] +
                                                         b.faces[f].patches[k].points[i][j] -
                                                         c.faces[f].patches[k].points[i][j]));
        }
        EXPECT_LT(worst, 1e-12 * (size(shape.mesh) + 1)) << shape.name;
    }
}

TEST(Surface, AnAffineMapOfTheGripsMovesTheSurfaceAlike) {
    const double a[3][3]{{0.8, 0.3, -0.2}, {0.1, 1.2, 0.4}, {-0.3, 0.2, 0.9}}, b[3]{1.5, -2, 0.7};
    auto map = [&](const std::array<double, 3>& p) {
        std::array<double, 3> q{};
        for (int i = 0; i < 3; ++i) q[i] = b[i] + a[i][0] * p[0] + a[i][1] * p[1] + a[i][2] * p[2];
        return q;
    };
    for (Shape& shape : shapes()) {
        const Extraction before = extract(shape.mesh);
        Mesh moved = shape.mesh;
        for (Grip& g : moved.grips) {
            const double w = g.point[3];
            const auto q = map({g.point[0] / w, g.point[1] / w, g.point[2] / w});
            g.point = {q[0] * w, q[1] * w, q[2] * w, w};
        }
        const Extraction after = extract(moved);
        ASSERT_TRUE(after.complete()) << shape.name;
        double worst = 0;
        for (std::uint32_t f = 0; f < before.faces.size(); ++f)
            for (std::size_t k = 0; k < before.faces[f].patches.size(); ++k)
                for (const double u : {0.0, 0.3, 0.7, 1.0})
                    for (const double v : {0.0, 0.4, 1.0}) {
                        const auto p = map(evaluatePatch(before.faces[f].patches[k], u, v));
                        const auto q = evaluatePatch(after.faces[f].patches[k], u, v);
                        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[c] - q[c]));
                    }
        EXPECT_LT(worst, 1e-12 * (size(shape.mesh) + 3)) << shape.name;
    }
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// A NURBS surface given as open knot vectors over all its poles, for reference evaluation.
struct Reference {
    Nurbs open;
    std::vector<double> uLines, vLines;  // the vertex lines of the domain
};

Reference unrolled(const Nurbs& n) {
    Reference r;
    r.open = n;
    auto unroll = [](const std::vector<double>& t, std::uint32_t count, std::vector<double>& ext,
                     std::vector<std::uint32_t>& index) {
        const double period = t[count] - t[0];
        for (int k = -3; k <= static_cast<int>(count) + 3; ++k) {
            const int m = ((k % static_cast<int>(count)) + static_cast<int>(count)) % static_cast<int>(count);
            ext.push_back(t[static_cast<std::size_t>(m)] +
                          period * std::floor(static_cast<double>(k) / count));
        }
        for (std::uint32_t k = 0; k < count + 3; ++k) index.push_back((k + count - 1) % count);
    };
    std::vector<std::uint32_t> ui, vi;
    if (n.uPeriodic) unroll(n.uKnots, n.uCount, r.open.uKnots, ui);
    if (n.vPeriodic) unroll(n.vKnots, n.vCount, r.open.vKnots, vi);
    if (n.uPeriodic)
        r.open.uKnots.erase(r.open.uKnots.begin(), r.open.uKnots.begin() + static_cast<long>(n.uCount + 1));
    if (n.vPeriodic)
        r.open.vKnots.erase(r.open.vKnots.begin(), r.open.vKnots.begin() + static_cast<long>(n.vCount + 1));
    if (n.uPeriodic || n.vPeriodic) {
        const std::uint32_t uc = n.uPeriodic ? n.uCount + 3 : n.uCount,
                            vc = n.vPeriodic ? n.vCount + 3 : n.vCount;
        r.open.poles.clear(), r.open.weights.clear();
        for (std::uint32_t j = 0; j < vc; ++j)
            for (std::uint32_t i = 0; i < uc; ++i) {
                const std::size_t at = (n.vPeriodic ? vi[j] : j) * n.uCount + (n.uPeriodic ? ui[i] : i);
                r.open.poles.push_back(n.poles[at]);
                r.open.weights.push_back(n.weights.empty() ? 1.0 : n.weights[at]);
            }
        r.open.uCount = uc, r.open.vCount = vc;
        r.open.uPeriodic = r.open.vPeriodic = false;
    }
    auto lines = [](const std::vector<double>& k) {
        std::vector<double> out;
        for (std::size_t i = 3; i + 3 < k.size(); ++i)
            if (out.empty() || k[i] > out.back()) out.push_back(k[i]);
        return out;
    };
    r.uLines = lines(r.open.uKnots), r.vLines = lines(r.open.vKnots);
    return r;
}

Nurbs grid(std::vector<double> u, std::vector<double> v, std::uint32_t nu, std::uint32_t nv) {
    Nurbs n;
    n.uKnots = std::move(u), n.vKnots = std::move(v);
    n.uCount = nu, n.vCount = nv;
    for (std::uint32_t j = 0; j < nv; ++j)
        for (std::uint32_t i = 0; i < nu; ++i)
            n.poles.push_back({i + 0.2 * std::sin(j * 1.3), j + 0.1 * i, std::cos(0.7 * i + 0.4 * j)});
    n.weights.assign(std::size_t{nu} * nv, 1.0);
    n.weights[std::size_t{nu} + 2] = 1.7;
    return n;
}

TEST(Surface, ConvertedNurbsOfEveryKindAreTheNurbs) {
    struct Case {
        const char* name;
        Nurbs nurbs;
        std::uint32_t faces;
    };
    Nurbs periodic = grid({0, 1, 2.5, 3, 4.5, 6}, {0, 0, 0, 0, 1, 2, 2, 2, 2}, 5, 5);
    periodic.uPeriodic = true;
    const Case cases[] = {
        {"clamped", knownNurbs(), 6},
        {"open ends", grid({0, 0.5, 1, 2, 3, 4, 5, 5.5, 6.5}, {-1, 0, 1, 2, 3, 4, 5, 6}, 5, 4), 2},
        {"a triple knot", grid({0, 0, 0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 4}, {0, 0, 0, 0, 1, 1, 1, 1}, 9, 4), 4},
        {"periodic", periodic, 5 * 2},
    };
    for (const Case& c : cases) {
        std::string why;
        const auto mesh = fromNurbs(c.nurbs, &why);
        ASSERT_TRUE(mesh) << c.name << ": " << why;
        EXPECT_EQ(mesh->count(Kind::kFace), c.faces) << c.name;
        const Extraction ex = extract(*mesh);
        ASSERT_TRUE(ex.complete()) << c.name << ": " << ex.failure;
        const Reference ref = unrolled(c.nurbs);
        const auto nu = static_cast<std::uint32_t>(ref.uLines.size() - 1);
        double worst = 0;
        for (std::uint32_t f = 0; f < mesh->faces.size(); ++f) {
            const std::uint32_t a = f % nu, b = f / nu;
            for (int i = 0; i < 7; ++i)
                for (int j = 0; j < 7; ++j) {
                    const double fu = i / 6.0, fv = j / 6.0;
                    const auto p = evaluateFace(ex.faces[f], fu, fv);
                    ASSERT_TRUE(p) << c.name;
                    const auto q =
                        nurbsPoint(ref.open, ref.uLines[a] + fu * (ref.uLines[a + 1] - ref.uLines[a]),
                                   ref.vLines[b] + fv * (ref.vLines[b + 1] - ref.vLines[b]));
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - q[k]));
                }
        }
        EXPECT_LT(worst, 1e-12 * 10) << c.name;
    }
    std::string why;
    EXPECT_FALSE(fromNurbs(grid({0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1}, 6, 4), &why));
    EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

TEST(Surface, TheShortWayForGridsGivesTheSamePatches) {
    std::vector<Shape> all = shapes();
    all.push_back({"converted nurbs", *fromNurbs(knownNurbs())});
    for (const Shape& shape : all) {
        const Extraction quick = extract(shape.mesh, true), general = extract(shape.mesh, false);
        ASSERT_TRUE(quick.complete() && general.complete()) << shape.name;
        double worst = 0;
        for (std::uint32_t f = 0; f < shape.mesh.faces.size(); ++f) {
            // The short way makes one patch a face; the general rule may cut at lines that do not bend it.
            for (const double u : {0.0, 0.25, 0.6, 1.0})
                for (const double v : {0.0, 0.3, 0.8, 1.0}) {
                    const auto p = evaluateFace(quick.faces[f], u, v),
                               q = evaluateFace(general.faces[f], u, v);
                    ASSERT_EQ(p.has_value(), q.has_value()) << shape.name;
                    if (p)
                        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - (*q)[k]));
                }
        }
        EXPECT_LT(worst, 1e-12 * size(shape.mesh)) << shape.name;
        auto keys = [](const Extraction& ex) {
            std::set<std::pair<int, std::uint32_t>> out;
            for (const GripNeed& n : ex.needs) out.insert({static_cast<int>(n.role), n.key});
            return out;
        };
        EXPECT_EQ(keys(quick), keys(general)) << shape.name;
    }
}

// What is wrong with the grips that a finished surface lists as needed: each tangent and twist grip, moved
// alone, must move some patch exactly when it is listed, and under each reflection its image must be the
// grip that names it back. The subdivision near stars and crease ends reads central grips alone.
std::vector<std::string> unreadOrUnlisted(SurfaceData d) {
    syncGrips(d, extract(d.mesh), true);
    const Extraction ex = extract(d.mesh);
    if (!ex.complete()) return {"not extracted: " + ex.failure};
    std::set<std::pair<GripRole, std::uint32_t>> needed;
    for (const GripNeed& n : ex.needs) needed.insert({n.role, n.key});
    std::vector<std::string> out;
    for (std::uint32_t g = 0; g < d.mesh.grips.size(); ++g) {
        const Grip& grip = d.mesh.grips[g];
        if (!grip.live || grip.role == GripRole::kCentral) continue;
        Mesh moved = d.mesh;
        moved.grips[g].smart = false;
        for (std::size_t k = 0; k < 3; ++k) moved.grips[g].point[k] += (0.1 + 0.1 * k) * grip.point[3];
        const Extraction after = extract(moved);
        bool moves = !after.complete();
        for (std::uint32_t f = 0; f < ex.faces.size() && !moves; ++f) {
            const auto &a = ex.faces[f].patches, &b = after.faces[f].patches;
            moves = a.size() != b.size();
            for (std::size_t i = 0; i < a.size() && !moves; ++i) moves = a[i].points != b[i].points;
        }
        if (moves != (needed.count({grip.role, grip.key}) != 0))
            out.push_back((moves ? "unlisted grip " : "unread grip ") + std::to_string(g));
        for (const Reflection& r : d.reflections) {
            const std::uint32_t image = mirrorGrip(d, r, g);
            if (image == kNone || mirrorGrip(d, r, image) != g)
                out.push_back("grip " + std::to_string(g) + " without its image");
        }
    }
    return out;
}

// Faces whose charts list grips and that the subdivision then takes over: a plane creased from its border to
// its middle, where the faces near the crease's free end are subdivided with the crease rules, the plane
// mirrored apart and welded, uneven stars beside a border; and the shapes of the other tests.
TEST(Surface, TheGripsListedAsNeededAreThoseThatThePatchesRead) {
    std::vector<std::pair<std::string, SurfaceData>> rows;
    for (const Shape& shape : shapes()) rows.emplace_back(shape.name, SurfaceData{}).second.mesh = shape.mesh;
    SurfaceData creased;
    creased.mesh = *buildPlane({}, 0, 0, 5, 5, 5, 5);
    crease(creased.mesh, {{0, 2}, {1, 2}, {2, 2}});
    bend(creased.mesh);
    rows.emplace_back("plane creased to its middle", creased);
    SurfaceData apart = creased, welded = creased;
    EXPECT_GE(reflectAxial(apart, {1, 0, 0, 1}, false, 0), 0);
    EXPECT_GE(reflectAxial(welded, {0, 1, 0, 0}, true, 1e-9), 0);
    rows.emplace_back("the creased plane mirrored apart", apart);
    rows.emplace_back("the creased plane mirrored and welded", welded);
    rows.emplace_back("capped tube", SurfaceData{}).second.mesh = fixtures::cappedTube();
    Mesh uneven = boxOfUnevenIntervals();
    uneven.deleteFace(0);
    rows.emplace_back("uneven box less a face", SurfaceData{}).second.mesh = uneven;
    for (const auto& [name, data] : rows) {
        const auto wrong = unreadOrUnlisted(data);
        EXPECT_TRUE(wrong.empty()) << name << ": " << wrong.size() << ", first " << wrong.front();
    }
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// An edit's extraction that knows where it started equals the whole one, bit for bit, and says exactly which
// faces changed: a central grip moved, a border tangent grip set and moved, and a crease added.
TEST(Surface, AnEditKeepsThePatchesItCannotReachAndSaysWhichChanged) {
    std::vector<Shape> all = shapes();
    all.push_back({"plane 8 x 6", *buildPlane({}, 0, 0, 8, 6, 8, 6)});
    for (const Shape& shape : all) {
        const Extraction before = extract(shape.mesh);
        ASSERT_TRUE(before.complete()) << shape.name;
        std::vector<Mesh> edits(3, shape.mesh);
        // A vertex in the middle: on the plane of 8 x 6, (4, 3), whose grip reaches 4 x 4 faces.
        auto v = static_cast<std::uint32_t>(edits[0].vertices.size() / 2);
        while (!edits[0].vertices[v].live) v = (v + 1) % static_cast<std::uint32_t>(edits[0].vertices.size());
        edits[0].grips[edits[0].vertices[v].grip].point[2] += 0.25;
        for (Grip& g : edits[1].grips)
            if (g.live && g.role == GripRole::kTangent) {
                g.smart = false;
                g.point[0] += 0.1;
                break;
            }
        for (std::uint32_t e = 0; e < edits[2].edges.size(); ++e)
            if (edits[2].edges[e].live && !edits[2].edgeOnBorder(e)) {
                edits[2].edges[e].crease = true;
                break;
            }
        for (std::size_t k = 0; k < edits.size(); ++k) {
            const Extraction whole = extract(edits[k]), known = extract(edits[k], {&shape.mesh, &before});
            ASSERT_EQ(whole.complete(), known.complete()) << shape.name << " " << k;
            std::size_t kept = 0;
            for (std::uint32_t f = 0; f < edits[k].faces.size(); ++f) {
                const auto& a = whole.faces[f].patches;
                const auto& b = known.faces[f].patches;
                ASSERT_EQ(a.size(), b.size()) << shape.name << " " << k;
                bool same = before.faces[f].patches.size() == a.size();
                for (std::size_t i = 0; i < a.size(); ++i) {
                    EXPECT_EQ(a[i].points, b[i].points) << shape.name << " " << k << " face " << f;
                    same = same && before.faces[f].patches[i].points == a[i].points;
                }
                EXPECT_EQ(known.changed[f], same ? 0 : 1) << shape.name << " " << k << " face " << f;
                kept += same;
            }
            ASSERT_EQ(whole.needs.size(), known.needs.size()) << shape.name << " " << k;
            for (std::size_t i = 0; i < whole.needs.size(); ++i) {
                EXPECT_EQ(whole.needs[i].key, known.needs[i].key) << shape.name;
                EXPECT_EQ(whole.needs[i].derived, known.needs[i].derived) << shape.name;
            }
            if (std::string(shape.name) == "plane 8 x 6" && k == 0) {
                EXPECT_EQ(kept, 48u - 16u);
            }
        }
    }
}

// Extractions on a structure met before equal those without it, bit for bit: of the mesh it was met on, of
// the mesh with its grips moved (some faces only, too), and of another structure that takes its place. The
// shapes are those whose faces take the ordinary rule off plain grids: T-junctions, creases and their free
// ends, n-gons and stars near them, a border that turns inward.
TEST(Surface, AStructureMetBeforeGivesTheSamePatches) {
    auto differ = [](const Extraction& a, const Extraction& b) -> std::string {
        if (a.failure != b.failure) return "failure: " + a.failure + " / " + b.failure;
        for (std::size_t f = 0; f < a.faces.size(); ++f) {
            const auto &x = a.faces[f].patches, &y = b.faces[f].patches;
            if (x.size() != y.size()) return "patch count of face " + std::to_string(f);
            for (std::size_t i = 0; i < x.size(); ++i)
                if (x[i].points != y[i].points || x[i].u0 != y[i].u0 || x[i].v1 != y[i].v1 ||
                    x[i].sector != y[i].sector)
                    return "patch of face " + std::to_string(f);
        }
        if (a.needs.size() != b.needs.size()) return "need count";
        for (std::size_t i = 0; i < a.needs.size(); ++i)
            if (a.needs[i].key != b.needs[i].key || a.needs[i].derived != b.needs[i].derived) return "needs";
        return "";
    };
    const std::vector<Shape> all{{"T-junctions", planeWithTJunctions()},
                                 {"plane of creases", planeOfCreases()},
                                 {"box less a face", boxLessAFace()},
                                 {"cut three faces from a corner", boxCutBesideACorner(3, 0, 8)},
                                 {"pentagon with T-junctions", pentagonWithTJunctions()}};
    for (const Shape& shape : all) {
        SCOPED_TRACE(shape.name);
        Mesh moved = shape.mesh;
        std::uint32_t k = 0;
        for (Grip& g : moved.grips)
            if (g.live && g.role == GripRole::kCentral)
                for (std::size_t c = 0; c < 3; ++c) g.point[c] += 0.05 * g.point[3] * std::sin(++k * 1.7);
        for (Grip& g : moved.grips)
            if (g.live && g.role == GripRole::kTangent) {
                g.smart = false;
                g.point[1] += 0.1;
                break;
            }
        Mesh creased = moved;
        for (std::uint32_t e = 0; e < creased.edges.size(); ++e)
            if (creased.edges[e].live && !creased.edgeOnBorder(e)) {
                creased.edges[e].crease = true;
                break;
            }
        std::vector<bool> half(moved.faces.size());
        for (std::size_t f = 0; f < half.size(); f += 2) half[f] = true;
        ExtractionStructure structure;
        EXPECT_EQ(differ(extract(shape.mesh, structure), extract(shape.mesh)), "");
        EXPECT_EQ(differ(extract(moved, structure), extract(moved)), "");
        EXPECT_EQ(differ(extract(moved, structure, &half), extract(moved, true, &half)), "");
        EXPECT_EQ(differ(extract(creased, structure), extract(creased)), "");
    }
}

TEST(Surface, CurvedPrimitivesHaveTheirLimitVerticesOnTheirShapes) {
    struct Case {
        const char* name;
        Mesh mesh;
        std::function<double(const std::array<double, 3>&)> off;
    };
    const Case cases[] = {
        {"quadball", *buildQuadball({}, 2, 3),
         [](const auto& p) { return std::hypot(p[0], p[1], p[2]) - 2; }},
        {"sphere", *buildSphere({}, 2, 5, 4), [](const auto& p) { return std::hypot(p[0], p[1], p[2]) - 2; }},
        {"cylinder", *buildCylinder({}, 1.5, 3, 7, 3),
         [](const auto& p) { return std::hypot(p[0], p[1]) - 1.5; }},
    };
    for (const Case& c : cases) {
        const Extraction ex = extract(c.mesh);
        ASSERT_TRUE(ex.complete()) << c.name << ": " << ex.failure;
        for (std::uint32_t v = 0; v < c.mesh.vertices.size(); ++v) {
            const auto p = vertexLimit(c.mesh, ex, v);
            ASSERT_TRUE(p) << c.name;
            EXPECT_NEAR(c.off(*p), 0, 1e-12) << c.name << " vertex " << v;
        }
    }
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// Whether a face takes the rules of an n-gon: all but quads of four corners.
bool isNgon(const Mesh& m, std::uint32_t f) { return m.faceLinks(f).size() != 4 || m.cornerCount(f) != 4; }

// An independent check of the subdivision near stars: a closed mesh of quads refined again and again by
// knot insertion at the middle of every interval (a star's own point by Catmull-Clark's rule), with the
// limit of every vertex of valence 4, which two steps on no longer depend on anything but its ring. Creases
// take the sharp rules: a creased edge's point is the curve's, a vertex with two creased edges takes the
// cubic curve's rule along them, one with more stays, and one with a single creased edge (a crease's free
// end) takes the smooth rule, the lines through it running on. A line that a crease crosses ends there, the
// faces beside the crease mirrored across it. A border takes the same sharp rules, the face beside it
// reaching across it as far as it reaches in; the corner of a single face stays, and ends both its lines. An
// n-gon (a face of other than four corners, or with T-junctions in its sides) has the mean of its corners as
// its point and reaches across each side as far as the mean of the sides beside it; its first step makes a
// quad at each of its corners.
struct Refined {
    std::vector<Hpoint> points;
    /// Quads, but for the faces of the first mesh that are n-gons (or have T-junctions in their sides).
    std::vector<std::vector<std::uint32_t>> faces;
    std::set<std::pair<std::uint32_t, std::uint32_t>> creases;
    /// The face of the first mesh that each face lies in, and where its corners lie in that face's square
    /// (in square `sector` of an n-gon, whose corner `sector` is its first corner and its middle (1, 1)).
    std::vector<std::uint32_t> origin, sector;
    std::vector<std::array<std::array<double, 2>, 4>> at;
    /// Whether a face takes an n-gon's point, the mean of its corners: one that is not a quad of four
    /// corners.
    std::vector<bool> ngon;
    std::map<std::pair<std::uint32_t, std::uint32_t>, double> spans;

    static std::pair<std::uint32_t, std::uint32_t> key(std::uint32_t a, std::uint32_t b) {
        return {std::min(a, b), std::max(a, b)};
    }
    double span(std::uint32_t a, std::uint32_t b) const { return spans.at(key(a, b)); }
};

Refined refinedFrom(const Mesh& m) {
    Refined r;
    std::map<std::uint32_t, std::uint32_t> index;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
        if (m.vertices[v].live)
            index[v] = static_cast<std::uint32_t>(r.points.size()),
            r.points.push_back(m.grips[m.vertices[v].grip].point);
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        const auto loop = m.faceVertices(f);
        const bool ngon = isNgon(m, f);
        std::vector<std::uint32_t> q;
        std::array<std::array<double, 2>, 4> at{};
        for (std::size_t k = 0; k < loop.size(); ++k) {
            q.push_back(index.at(loop[k]));
            if (!ngon) at[k] = *facePosition(m, f, loop[k]);
        }
        r.faces.push_back(q);
        r.origin.push_back(f);
        r.sector.push_back(0);
        r.at.push_back(at);
        r.ngon.push_back(ngon);
        for (const std::uint32_t l : m.faceLinks(f)) {
            const auto key = Refined::key(index.at(m.links[l].tail), index.at(m.head(l)));
            r.spans[key] = m.edges[m.links[l].edge].interval;
            if (m.isBarrier(m.links[l].edge)) r.creases.insert(key);
        }
    }
    return r;
}

// The rules of one step, on a mesh whose faces have equal opposite sides. A part cut out of a mesh (see
// `cutAround`) has a border, whose points stay or take the middles of its edges: wrong, but what they spoil
// creeps in by about a face a step.
Refined refine(const Refined& r) {
    const std::size_t n = r.points.size();
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<std::uint32_t, int>> sideOf;  // directed
    std::vector<std::set<std::uint32_t>> ring(n);
    std::vector<std::set<std::pair<std::uint32_t, std::uint32_t>>> beside(n);  // pairs next to each other
    std::vector<std::vector<std::pair<std::uint32_t, int>>> corners(n);
    auto sizeOf = [&r](std::uint32_t f) { return static_cast<int>(r.faces[f].size()); };
    for (std::uint32_t f = 0; f < r.faces.size(); ++f)
        for (int k = 0, count = sizeOf(f); k < count; ++k) {
            const auto& q = r.faces[f];
            corners[q[k]].emplace_back(f, k);
            const std::uint32_t a = q[k], b = q[(k + 1) % count], c = q[(k + count - 1) % count];
            sideOf[{a, b}] = {f, k};
            ring[a].insert(b), ring[a].insert(c);
            beside[a].insert(Refined::key(b, c));
        }
    auto opposite = [&](std::uint32_t v, std::uint32_t w) {
        for (const std::uint32_t x : ring[v])
            if (x != w && !beside[v].count(Refined::key(w, x))) return x;
        return kNone;
    };
    auto sharpAt = [&](std::uint32_t v) {
        std::vector<std::uint32_t> out;
        for (const std::uint32_t x : ring[v])
            if (r.creases.count(Refined::key(v, x))) out.push_back(x);
        return out;
    };
    // The interval past w on the line from v. A crease runs on through a vertex with two of them; a line
    // runs on through an inner vertex of four edges unless it meets a crease there that it does not follow
    // (a crease is a border to both sides), also through the end of a crease; else (behind a star, at a
    // border, at a corner) the same interval again, the faces mirrored.
    auto past = [&](std::uint32_t v, std::uint32_t w) {
        const auto sharp = sharpAt(w);
        // The corner of a single face ends both of its lines.
        if (corners[w].size() == 1) return r.span(v, w);
        const bool inner = ring[w].size() == 4 && corners[w].size() == 4;
        if (r.creases.count(Refined::key(v, w))) {
            if (sharp.size() == 2) return r.span(w, sharp[0] == v ? sharp[1] : sharp[0]);
            return sharp.size() == 1 && inner ? r.span(w, opposite(w, v)) : r.span(v, w);
        }
        return inner && sharp.size() <= 1 ? r.span(w, opposite(w, v)) : r.span(v, w);
    };
    // How far face f reaches across its side k: the mean of the sides before and after it.
    auto depth = [&](std::uint32_t f, int k) {
        const auto& q = r.faces[f];
        const int count = sizeOf(f);
        return 0.5 *
               (r.span(q[(k + 1) % count], q[(k + 2) % count]) + r.span(q[(k + count - 1) % count], q[k]));
    };
    // Across a border or a crease the face itself, mirrored.
    auto across = [&](std::uint32_t f, int k) {
        const auto& q = r.faces[f];
        const int count = sizeOf(f);
        const auto it = sideOf.find({q[(k + 1) % count], q[k]});
        if (it == sideOf.end() || r.creases.count(Refined::key(q[k], q[(k + 1) % count]))) return depth(f, k);
        return depth(it->second.first, it->second.second);
    };
    auto combine = [](std::initializer_list<std::pair<double, Hpoint>> terms) {
        Hpoint p{0, 0, 0, 0};
        for (const auto& [w, x] : terms)
            for (std::size_t c = 0; c < 4; ++c) p[c] += w * x[c];
        return p;
    };
    Refined out;
    out.points = r.points;
    std::vector<Hpoint> facePoint(r.faces.size());
    for (std::uint32_t f = 0; f < r.faces.size(); ++f) {
        const auto& q = r.faces[f];
        if (r.ngon[f]) {
            Hpoint c{0, 0, 0, 0};
            for (const std::uint32_t x : q)
                c = combine({{1, c}, {1.0 / static_cast<double>(q.size()), r.points[x]}});
            facePoint[f] = c;
            continue;
        }
        // A face whose opposite sides differ (one of an n-gon's) spans their mean.
        const double du = 0.5 * (r.span(q[0], q[1]) + r.span(q[2], q[3])),
                     dv = 0.5 * (r.span(q[1], q[2]) + r.span(q[3], q[0]));
        const double bu = across(f, 3), au = across(f, 1), bv = across(f, 0), av = across(f, 2);
        const double u0 = (du / 2 + au) / (bu + du + au), u1 = 1 - u0;
        const double v0 = (dv / 2 + av) / (bv + dv + av), v1 = 1 - v0;
        facePoint[f] = combine({{u0 * v0, r.points[q[0]]},
                                {u1 * v0, r.points[q[1]]},
                                {u1 * v1, r.points[q[2]]},
                                {u0 * v1, r.points[q[3]]}});
    }
    auto along = [&](std::uint32_t a, std::uint32_t b) {
        const double d = r.span(a, b), pa = past(b, a), pb = past(a, b);
        return combine(
            {{(d / 2 + pb) / (pa + d + pb), r.points[a]}, {(d / 2 + pa) / (pa + d + pb), r.points[b]}});
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> edgePoint;
    for (const auto& [e, d] : r.spans) {
        const auto [a, b] = e;
        edgePoint[e] = static_cast<std::uint32_t>(out.points.size());
        const auto one = sideOf.find({a, b}), other = sideOf.find({b, a});
        if (r.creases.count(e) || one == sideOf.end() || other == sideOf.end()) {
            out.points.push_back(along(a, b));
            continue;
        }
        const auto [f1, k1] = one->second;
        const auto [f2, k2] = other->second;
        const double d1 = depth(f1, k1), d2 = depth(f2, k2);
        out.points.push_back(combine({{0.5, along(a, b)},
                                      {0.5 * d2 / (d1 + d2), facePoint[f1]},
                                      {0.5 * d1 / (d1 + d2), facePoint[f2]}}));
    }
    for (std::uint32_t v = 0; v < n; ++v) {
        const auto sharp = sharpAt(v);
        if (sharp.size() == 2 && corners[v].size() != 1) {
            // The curve's rule along the crease: half the point, half the new points beside it, each
            // weighed by the interval on the other side.
            const double d0 = r.span(v, sharp[0]), d1 = r.span(v, sharp[1]);
            out.points[v] =
                combine({{0.5, r.points[v]},
                         {0.5 * d1 / (d0 + d1), out.points[edgePoint.at(Refined::key(v, sharp[0]))]},
                         {0.5 * d0 / (d0 + d1), out.points[edgePoint.at(Refined::key(v, sharp[1]))]}});
            continue;
        }
        if (sharp.size() > 2 || ring[v].size() != corners[v].size()) continue;
        const double valence = static_cast<double>(ring[v].size());
        Hpoint p = combine({{valence == 4 ? 0.25 : (valence - 3) / valence, r.points[v]}});
        for (const auto& [f, k] : corners[v]) {
            const auto& q = r.faces[f];
            const int m = sizeOf(f);
            double w = 1 / (valence * valence);
            if (valence == 4) {
                auto share = [&](std::uint32_t x) {
                    const double o = r.span(v, opposite(v, x));
                    return o / (r.span(v, x) + o);
                };
                w = 0.25 * share(q[(k + 1) % m]) * share(q[(k + m - 1) % m]);
            }
            p = combine({{1, p}, {w, facePoint[f]}});
        }
        for (const std::uint32_t x : ring[v]) {
            if (valence == 4) {
                const double o = r.span(v, opposite(v, x));
                p = combine({{1, p}, {0.25 * o / (r.span(v, x) + o), along(v, x)}});
            } else {
                p = combine(
                    {{1, p}, {1 / (valence * valence), r.points[v]}, {1 / (valence * valence), r.points[x]}});
            }
        }
        out.points[v] = p;
    }
    const auto firstFace = static_cast<std::uint32_t>(out.points.size());
    out.points.insert(out.points.end(), facePoint.begin(), facePoint.end());
    for (std::uint32_t f = 0; f < r.faces.size(); ++f) {
        const auto& q = r.faces[f];
        const auto& at = r.at[f];
        std::array<double, 2> centre{};
        for (const auto& x : at) centre = {centre[0] + 0.25 * x[0], centre[1] + 0.25 * x[1]};
        auto mid = [](const std::array<double, 2>& x, const std::array<double, 2>& y) {
            return std::array<double, 2>{0.5 * (x[0] + y[0]), 0.5 * (x[1] + y[1])};
        };
        const int count = sizeOf(f);
        for (int k = 0; k < count; ++k) {
            const int before = (k + count - 1) % count, after = (k + 1) % count;
            const std::uint32_t e0 = edgePoint.at(Refined::key(q[k], q[after])),
                                e1 = edgePoint.at(Refined::key(q[before], q[k])), c = firstFace + f;
            out.faces.push_back({q[k], e0, c, e1});
            out.origin.push_back(r.origin[f]);
            out.ngon.push_back(false);
            if (r.ngon[f]) {
                // An n-gon's sub-face k is its square k.
                out.sector.push_back(static_cast<std::uint32_t>(k));
                out.at.push_back({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
            } else {
                out.sector.push_back(r.sector[f]);
                out.at.push_back({at[k], mid(at[k], at[after]), centre, mid(at[before], at[k])});
            }
            out.spans[Refined::key(q[k], e0)] = 0.5 * r.span(q[k], q[after]);
            out.spans[Refined::key(e0, c)] = 0.5 * depth(f, k);
            out.spans[Refined::key(c, e1)] = 0.5 * depth(f, before);
            out.spans[Refined::key(e1, q[k])] = 0.5 * r.span(q[before], q[k]);
            if (r.creases.count(Refined::key(q[k], q[after]))) out.creases.insert(Refined::key(q[k], e0));
            if (r.creases.count(Refined::key(q[before], q[k]))) out.creases.insert(Refined::key(e1, q[k]));
        }
    }
    return out;
}

// The faces of `r` that lie within `reach` of one of the vertices `at` of `m`, in the squares of the faces of
// `m` that have those vertices as corners: the part of the mesh to go on refining near them.
Refined cutAround(const Refined& r, const Mesh& m, const std::vector<std::uint32_t>& at, double reach) {
    Refined out;
    std::map<std::uint32_t, std::uint32_t> index;
    for (std::uint32_t f = 0; f < r.faces.size(); ++f) {
        bool near = false;
        for (const std::uint32_t v : at)
            if (const auto s = facePosition(m, r.origin[f], v)) {
                double d = 0;
                for (const auto& x : r.at[f])
                    d = std::max({d, std::abs((*s)[0] - x[0]), std::abs((*s)[1] - x[1])});
                near = near || d <= reach + 1e-12;
            }
        if (!near) continue;
        std::vector<std::uint32_t> q(4);
        for (std::size_t k = 0; k < 4; ++k) {
            const auto [it, added] =
                index.emplace(r.faces[f][k], static_cast<std::uint32_t>(out.points.size()));
            if (added) out.points.push_back(r.points[r.faces[f][k]]);
            q[k] = it->second;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            const auto key = Refined::key(q[k], q[(k + 1) % 4]);
            out.spans[key] = r.span(r.faces[f][k], r.faces[f][(k + 1) % 4]);
            if (r.creases.count(Refined::key(r.faces[f][k], r.faces[f][(k + 1) % 4])))
                out.creases.insert(key);
        }
        out.faces.push_back(q);
        out.origin.push_back(r.origin[f]);
        out.sector.push_back(r.sector[f]);
        out.at.push_back(r.at[f]);
        out.ngon.push_back(false);
    }
    return out;
}

// Where each vertex of valence 4 of `r` ends up, from the mesh one step finer, where its ring reaches just as
// far each way: along a line with intervals a and b on either side, the cubic's point at the knot.
std::map<std::uint32_t, std::array<double, 3>> limits(const Refined& r, const Refined& finer) {
    std::vector<std::vector<std::uint32_t>> faces(r.points.size());
    for (std::uint32_t f = 0; f < finer.faces.size(); ++f)
        if (finer.faces[f][0] < r.points.size()) faces[finer.faces[f][0]].push_back(f);
    std::map<std::uint32_t, std::array<double, 3>> out;
    // The ring of a vertex refines on its own by the smooth rules unless a crease runs out of the vertex.
    std::vector<bool> creased(r.points.size(), false);
    for (const auto& [a, b] : r.creases) creased[a] = creased[b] = true;
    for (std::uint32_t v = 0; v < r.points.size(); ++v) {
        if (faces[v].size() != 4 || creased[v]) continue;
        // The faces at v round it, each face's corners v, x, diagonal, y; x of one is y of the next.
        std::map<std::uint32_t, std::uint32_t> next;
        for (const std::uint32_t f : faces[v]) next[finer.faces[f][1]] = f;
        const std::uint32_t start = faces[v][0];
        std::array<std::uint32_t, 4> fan{start, 0, 0, 0};
        for (int k = 1; k < 4; ++k) fan[k] = next.at(finer.faces[fan[k - 1]][3]);
        auto weights = [&](std::uint32_t towardsMinus, std::uint32_t towardsPlus) {
            const double a = finer.span(v, towardsMinus), b = finer.span(v, towardsPlus);
            const double minus = b * b / ((a + b) * (2 * a + b)), plus = a * a / ((a + b) * (a + 2 * b));
            return std::array<double, 3>{minus, 1 - minus - plus, plus};
        };
        // Lines: through x of fan[0] and fan[2] (s), through y of fan[0] and fan[2] (t).
        const auto& f0 = finer.faces[fan[0]];
        const auto& f2 = finer.faces[fan[2]];
        const auto ws = weights(f2[1], f0[1]), wt = weights(f2[3], f0[3]);
        // The 3 x 3 points by (s, t) in {-1, 0, 1}.
        std::array<std::array<std::uint32_t, 3>, 3> grid{};
        grid[1][1] = v;
        grid[2][1] = f0[1], grid[1][2] = f0[3], grid[2][2] = f0[2];
        grid[0][1] = f2[1], grid[1][0] = f2[3], grid[0][0] = f2[2];
        const auto& f1 = finer.faces[fan[1]];  // between y of fan[0] (t+) and s-
        const auto& f3 = finer.faces[fan[3]];
        grid[0][2] = f1[2], grid[2][0] = f3[2];
        Hpoint h{0, 0, 0, 0};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (std::size_t c = 0; c < 4; ++c) h[c] += ws[i] * wt[j] * finer.points[grid[i][j]][c];
        out[v] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    }
    return out;
}

// The limits of `limits(r, refine(r))`, each with the face of the first mesh that it lies in, the face's
// square and its place there.
struct PlacedLimit {
    std::uint32_t face = kNone, sector = 0;
    std::array<double, 2> at{};
    std::array<double, 3> point{};
};

std::vector<PlacedLimit> placedLimits(const Refined& r) {
    std::vector<std::pair<std::uint32_t, int>> where(r.points.size(), {kNone, 0});
    for (std::uint32_t f = 0; f < r.faces.size(); ++f)
        for (int k = 0; k < 4; ++k) where[r.faces[f][k]] = {f, k};
    std::vector<PlacedLimit> out;
    for (const auto& [v, p] : limits(r, refine(r))) {
        const auto [f, k] = where[v];
        out.push_back({r.origin[f], r.sector[f], r.at[f][k], p});
    }
    return out;
}

// A 2 x 3 x 4 box of 2 x 2 x 2 faces, each face with a star at one corner; the edges along axis k have
// interval d[k][0] in the lower half of the box and d[k][1] in the upper.
Mesh boxOfIntervals(const std::array<std::array<double, 2>, 3>& d) {
    const std::array<double, 3> high{2, 3, 4};
    Mesh m = *buildBox({}, {0, 0, 0}, high, 2, 2, 2);
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const auto ends = m.edgeVertices(e);
        const Hpoint& a = m.grips[m.vertices[ends[0]].grip].point;
        const Hpoint& b = m.grips[m.vertices[ends[1]].grip].point;
        for (std::size_t k = 0; k < 3; ++k)
            if (std::abs(a[k] - b[k]) > 1e-9) m.edges[e].interval = d[k][a[k] + b[k] < high[k] ? 0 : 1];
    }
    return m;
}

// A box of `counts` faces of 1 x 1 from the origin whose edges along axis `axis` in the first row of faces,
// between 0 and 1, have interval `d`: a box so small that the faces beside its corners reach round them.
Mesh smallBoxOfASpan(const std::array<std::uint32_t, 3>& counts, std::size_t axis, double d) {
    const std::array<double, 3> high{static_cast<double>(counts[0]), static_cast<double>(counts[1]),
                                     static_cast<double>(counts[2])};
    Mesh m = *buildBox({}, {0, 0, 0}, high, counts[0], counts[1], counts[2]);
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const auto ends = m.edgeVertices(e);
        const Hpoint& a = m.grips[m.vertices[ends[0]].grip].point;
        const Hpoint& b = m.grips[m.vertices[ends[1]].grip].point;
        if (std::abs(a[axis] - b[axis]) > 1e-9 && a[axis] + b[axis] < 1 + 1e-9) m.edges[e].interval = d;
    }
    return m;
}

// The mesh with each face cut into quads at its centre and the middles of its sides, each quad with half the
// intervals of the sides of its face.
Mesh cutAtCentres(const Mesh& from) {
    Mesh m;
    auto point = [&m](std::uint32_t v) { return m.grips[m.vertices[v].grip].point; };
    std::map<std::uint32_t, std::uint32_t> vertex, middle;
    for (std::uint32_t v = 0; v < from.vertices.size(); ++v)
        if (from.vertices[v].live) vertex[v] = m.addVertex(from.grips[from.vertices[v].grip].point);
    for (std::uint32_t e = 0; e < from.edges.size(); ++e) {
        if (!from.edges[e].live) continue;
        const auto ends = from.edgeVertices(e);
        const Hpoint& a = point(vertex.at(ends[0]));
        const Hpoint& b = point(vertex.at(ends[1]));
        middle[e] = m.addVertex({(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, 1});
    }
    for (std::uint32_t f = 0; f < from.faces.size(); ++f) {
        if (!from.faces[f].live) continue;
        const auto links = from.faceLinks(f);
        Hpoint c{0, 0, 0, 1};
        for (const std::uint32_t l : links)
            for (std::size_t k = 0; k < 3; ++k)
                c[k] += point(vertex.at(from.links[l].tail))[k] / links.size();
        const std::uint32_t centre = m.addVertex(c);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link& l = from.links[links[i]];
            const Link& before = from.links[links[(i + links.size() - 1) % links.size()]];
            const double out = from.edges[l.edge].interval / 2, in = from.edges[before.edge].interval / 2;
            m.addFace({vertex.at(l.tail), middle[l.edge], centre, middle[before.edge]},
                      {true, true, true, true}, {out, in, out, in});
        }
    }
    return m;
}

// The prism of `sides` sides cut at the centres of its faces: stars of valence 3 at the old corners, of
// `sides` at the caps' centres. The sides along the prism's axis have interval `height`, the others 1.
Mesh cutPentagonalPrism(double height, std::uint32_t sides = 5) {
    Mesh prism = prismOf(sides);
    for (std::uint32_t e = 0; e < prism.edges.size(); ++e) {
        const auto ends = prism.edgeVertices(e);
        const double dz = prism.grips[prism.vertices[ends[0]].grip].point[2] -
                          prism.grips[prism.vertices[ends[1]].grip].point[2];
        prism.edges[e].interval = std::abs(dz) > 1e-9 ? height : 1.0;
    }
    return cutAtCentres(prism);
}

// The cut prism of n sides with the centres of its caps raised by half the radius, away from the prism: a
// cone round a star of n faces at either end. `star` is the one at the top.
struct Cone {
    Mesh mesh;
    std::uint32_t star = kNone;
    std::uint32_t spoke(std::size_t k) const { return mesh.links[mesh.vertexLinks(star)[k]].edge; }
};

Cone coneOf(std::uint32_t n) {
    Cone out{cutPentagonalPrism(1, n)};
    for (std::uint32_t v = 0; v < out.mesh.vertices.size(); ++v)
        if (out.mesh.isStar(v) && out.mesh.vertexLinks(v).size() == n) {
            Hpoint& p = out.mesh.grips[out.mesh.vertices[v].grip].point;
            p[2] += p[2] > 0.75 ? 0.5 : -0.5;
            if (p[2] > 0.75) out.star = v;
        }
    return out;
}

// A torus of minor radius 1 whose lines around the axis, and around the tube, each have an interval of their
// own, from 0.5 to 2.5 and from 0.2 to 2.2.
Mesh unevenTorus(double major, std::uint32_t around, std::uint32_t tube) {
    Mesh torus = *buildTorus({}, 1, major, around, tube);
    for (std::uint32_t e = 0; e < torus.edges.size(); ++e) {
        if (!torus.edges[e].live) continue;
        const auto ends = torus.edgeVertices(e);
        const Hpoint& a = torus.grips[torus.vertices[ends[0]].grip].point;
        const Hpoint& b = torus.grips[torus.vertices[ends[1]].grip].point;
        const double angle = std::atan2(a[1] + b[1], a[0] + b[0]);
        const double within =
            std::atan2(a[2] + b[2], std::hypot(a[0], a[1]) + std::hypot(b[0], b[1]) - 2 * major);
        const bool aroundAxis = std::abs(std::atan2(a[1], a[0]) - std::atan2(b[1], b[0])) > 1e-9;
        torus.edges[e].interval = aroundAxis ? 1.5 + std::sin(3 * angle) : 1.2 + std::cos(2 * within);
    }
    return torus;
}

// The mesh with the edges of the knot line across the faces from `edge` of interval `d`.
Mesh knotLine(Mesh m, std::uint32_t edge, double d) {
    std::vector<std::uint32_t> todo{m.edges[edge].link};
    std::set<std::uint32_t> seen;
    while (!todo.empty()) {
        const std::uint32_t l = todo.back();
        todo.pop_back();
        if (!seen.insert(m.links[l].edge).second) continue;
        m.edges[m.links[l].edge].interval = d;
        for (const std::uint32_t side : {l, m.links[l].twin}) {
            if (side == kNone) continue;
            const auto loop = m.faceLinks(m.links[side].face);
            const auto k = std::find(loop.begin(), loop.end(), side) - loop.begin();
            todo.push_back(loop[static_cast<std::size_t>(k + 2) % 4]);
        }
    }
    return m;
}

// How far a face's surface (square `sector` of an n-gon) lies from a point, searched from the parameters
// `at`: the nearest point of its patches there, by Gauss-Newton steps.
double gapFrom(const FacePatches& face, std::array<double, 2> at, const std::array<double, 3>& p,
               std::uint32_t sector = 0) {
    auto point = [&](double u, double v) {
        return *evaluateFace(face, std::clamp(u, 0.0, 1.0), std::clamp(v, 0.0, 1.0), sector);
    };
    for (int step = 0; step < 12; ++step) {
        const auto x = point(at[0], at[1]);
        const double hu = at[0] > 0.5 ? -1e-6 : 1e-6, hv = at[1] > 0.5 ? -1e-6 : 1e-6;
        const auto xu = point(at[0] + hu, at[1]), xv = point(at[0], at[1] + hv);
        double a = 0, b = 0, c = 0, ru = 0, rv = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const double du = (xu[k] - x[k]) / hu, dv = (xv[k] - x[k]) / hv, r = p[k] - x[k];
            a += du * du, b += du * dv, c += dv * dv, ru += du * r, rv += dv * r;
        }
        const double det = a * c - b * b;
        if (!(det > 0)) break;
        at = {std::clamp(at[0] + (c * ru - b * rv) / det, 0.0, 1.0),
              std::clamp(at[1] + (a * rv - b * ru) / det, 0.0, 1.0)};
    }
    const auto x = point(at[0], at[1]);
    return std::hypot(x[0] - p[0], x[1] - p[1], x[2] - p[2]);
}

TEST(Surface, StarsFollowTheirIntervalsAsRefiningDoes) {
    // Half a face or more from a star the patches are the limit, to rounding; nearer, down to a 16384th of a
    // face from the star, the caps come within 1e-4 of the size of it, whether the star's spokes differ or
    // not. Without stars the limit is the ordinary rule's surface, which shows that the refinement knows the
    // intervals.
    struct Row {
        const char* name;
        Mesh mesh;
    };
    std::vector<Row> rows;
    rows.push_back({"even intervals", boxOfIntervals({{{1, 1}, {1, 1}, {1, 1}}})});
    rows.push_back({"uneven intervals", boxOfIntervals({{{2, 1}, {0.5, 1}, {1, 3}}})});
    // Each star has one spoke of another interval, and faces of the ordinary rule a ring beyond its faces.
    const Mesh box = *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    rows.push_back({"a spoke of another interval", knotLine(box, edgeBetween(box, {0, 0, 0}, {1, 0, 0}), 2)});
    // A split between two of a corner's faces, its T-junctions run on round the box: spokes of 1 and 0.5.
    rows.push_back({"a split beside a corner, run on", runOn(boxCutBesideACorner(0, 1))});
    rows.push_back({"stars of valence 3 and 5", cutPentagonalPrism(1)});
    rows.push_back({"stars of valence 3 and 5, uneven intervals", cutPentagonalPrism(2.5)});
    const Mesh prism = cutPentagonalPrism(1);
    std::uint32_t five = 0;
    while (!(prism.isStar(five) && prism.vertexLinks(five).size() == 5)) ++five;
    rows.push_back({"a spoke of a star of valence 5 four times the others",
                    knotLine(prism, prism.links[prism.vertexLinks(five)[0]].edge, 2)});
    rows.push_back({"a torus of uneven intervals", unevenTorus(3, 6, 5)});
    // Boxes so small that the faces beside a corner reach round it, a span of another interval.
    rows.push_back({"a box of 1 x 2 x 3, a span of 3", smallBoxOfASpan({1, 2, 3}, 1, 3)});
    rows.push_back({"a box of 1 x 2 x 3, a span of 1.5", smallBoxOfASpan({1, 2, 3}, 1, 1.5)});
    rows.push_back({"a box of 2 x 2 x 3, a span of 2", smallBoxOfASpan({2, 2, 3}, 1, 2)});
    // Stars of many faces on cones, whose caps of two steps had missed by 2.1e-4 (five faces), 1e-3 (eight)
    // and 1.6e-3 (twelve); with a spoke twice the others, whose ten steps had left 1.6e-4 (seven faces) and
    // 2.3e-4 (twelve).
    for (const std::uint32_t n : {5u, 8u, 12u})
        rows.push_back({n == 5   ? "a cone of five faces"
                        : n == 8 ? "a cone of eight faces"
                                 : "a cone of twelve faces",
                        coneOf(n).mesh});
    for (const std::uint32_t n : {7u, 12u}) {
        const Cone cone = coneOf(n);
        rows.push_back({n == 7 ? "a spoke of a cone of seven faces twice the others"
                               : "a spoke of a cone of twelve faces twice the others",
                        knotLine(cone.mesh, cone.spoke(0), 2)});
    }
    // Stars of many faces where a capped tube bent and sheared is cut at the centres of its faces: one
    // further step for each face past four had left 9.6e-5 (five faces), 1.3e-4 (six) and 9.6e-5 (eight).
    for (const std::uint32_t n : {5u, 6u, 8u})
        rows.push_back({n == 5   ? "a bent tube of five sides, cut"
                        : n == 6 ? "a bent tube of six sides, cut"
                                 : "a bent tube of eight sides, cut",
                        cutAtCentres(bentCappedTube(n, 2, 0.3))});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.mesh.knotsBalanced());
        const Extraction ex = extract(row.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        std::vector<std::uint32_t> stars;
        for (std::uint32_t v = 0; v < row.mesh.vertices.size(); ++v)
            if (row.mesh.isStar(v)) stars.push_back(v);
        // How far a point of a face's square lies from the nearest star, each way.
        std::map<std::uint32_t, std::vector<std::array<double, 2>>> starsOf;
        for (const std::uint32_t c : stars)
            for (const std::uint32_t f : row.mesh.vertexFaces(c))
                starsOf[f].push_back(*facePosition(row.mesh, f, c));
        auto apart = [&](std::uint32_t face, const std::array<double, 2>& at) {
            double d = 1;
            if (const auto it = starsOf.find(face); it != starsOf.end())
                for (const auto& s : it->second)
                    d = std::min(d, std::max(std::abs(s[0] - at[0]), std::abs(s[1] - at[1])));
            return d;
        };
        // A face's patches within `margin` of a point of its square, to search the nearest point among.
        auto around = [&](std::uint32_t face, const std::array<double, 2>& at, double margin) {
            FacePatches near;
            for (const Patch& p : ex.faces[face].patches)
                if (p.u0 <= at[0] + margin && p.u1 >= at[0] - margin && p.v0 <= at[1] + margin &&
                    p.v1 >= at[1] - margin)
                    near.patches.push_back(p);
            return near;
        };
        double far = 0, near = 0;
        // The limits of a refined mesh: at the same parameters half a face or more from the stars (where
        // `farToo`), nearer (and within `reach`) how far they lie from the caps, which are parametrised their
        // own way.
        auto measure = [&](const Refined& r, const Refined& finer, double reach, bool farToo) {
            std::vector<std::pair<std::uint32_t, int>> where(r.points.size(), {kNone, 0});
            for (std::uint32_t f = 0; f < r.faces.size(); ++f)
                for (int k = 0; k < 4; ++k) where[r.faces[f][k]] = {f, k};
            for (const auto& [v, p] : limits(r, finer)) {
                const auto [f, k] = where[v];
                const std::uint32_t face = r.origin[f];
                const auto at = r.at[f][k];
                const double d = apart(face, at);
                if (d >= 0.5 - 1e-9) {
                    if (!farToo) continue;
                    const auto q = evaluateFace(ex.faces[face], at[0], at[1]);
                    ASSERT_TRUE(q);
                    for (int c = 0; c < 3; ++c) far = std::max(far, std::abs((*q)[c] - p[c]));
                } else if (d <= reach + 1e-9) {
                    near = std::max(near, gapFrom(around(face, at, std::max(4 * d, 1.0 / 32)), at, p));
                }
            }
        };
        Refined r = refinedFrom(row.mesh);
        for (int level = 0; level < 3; ++level) r = refine(r);
        Refined finer = refine(r);
        measure(r, finer, 0.5, true);
        // On near the stars alone: each step keeps what lies within 8 faces of its own of them, as what the
        // cut spoils creeps in by about a face a step, and measures within 4. From a 64th of a face on, only
        // near the stars whose spokes differ, or of more than four faces, whose caps are that small.
        std::vector<std::uint32_t> uneven;
        for (const std::uint32_t v : stars) {
            const auto edges = row.mesh.vertexEdges(v);
            if (edges.size() > 4 || std::any_of(edges.begin(), edges.end(), [&](std::uint32_t e) {
                    return row.mesh.edges[e].interval != row.mesh.edges[edges.front()].interval;
                }))
                uneven.push_back(v);
        }
        for (int level = 4; level <= 14 && !(level > 6 ? uneven : stars).empty(); ++level) {
            r = cutAround(finer, row.mesh, level > 6 ? uneven : stars, std::ldexp(1, 3 - level));
            finer = refine(r);
            measure(r, finer, std::ldexp(1, 2 - level), false);
        }
        EXPECT_LT(far, 1e-12 * size(row.mesh));
        EXPECT_LE(near, 1e-4 * size(row.mesh));
    }
}

// The mesh with the edges creased.
Mesh creased(Mesh m, const std::vector<std::uint32_t>& edges) {
    for (const std::uint32_t e : edges) m.edges[e].crease = true;
    return m;
}

// How far a mesh's patches lie from what refining with the sharp rules settles to, relative to its size.
// `far`: at the same parameters, a quarter of a face or more from the vertices where a crease ends, turns or
// meets another and half a face from stars. `near`: nearer those vertices, refined on there to a 128th of a
// face, at the same parameters, and as a distance at a star, whose caps are parametrised their own way, or
// everywhere `byDistance`; `deeper` steps more refine on within sixteen faces of those vertices, down to
// their last caps. Near a star the distance is to its faces: where its caps part them elsewhere than
// refining does, a point of one face's square may lie on the next face's patches.
struct FromRefining {
    double far = 0, near = 0;
    std::size_t farCount = 0, nearCount = 0;
};

FromRefining fromRefining(const Mesh& mesh, const Extraction& ex, bool byDistance = false, int deeper = 0) {
    std::vector<std::uint32_t> knots, stars;
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        if (!mesh.vertices[v].live) continue;
        std::size_t creases = 0;
        for (const std::uint32_t e : mesh.vertexEdges(v)) creases += mesh.edges[e].crease;
        const bool valence4 = mesh.vertexLinks(v).size() == 4;
        if (creases == 1 || (creases > 1 && mesh.creaseTurns(v))) knots.push_back(v);
        if (!valence4) stars.push_back(v);
    }
    EXPECT_FALSE(knots.empty());
    // How far a point of a face's square lies from the nearest of some vertices.
    auto apart = [&](std::uint32_t face, const std::array<double, 2>& at,
                     const std::vector<std::uint32_t>& from) {
        double d = 1;
        for (const std::uint32_t c : from)
            if (const auto s = facePosition(mesh, face, c))
                d = std::min(d, std::max(std::abs((*s)[0] - at[0]), std::abs((*s)[1] - at[1])));
        return d;
    };
    Refined r = refinedFrom(mesh);
    for (int level = 0; level < 3; ++level) r = refine(r);
    // Whether each limit lies where the patches of its face are at the point's parameters: a visitor of
    // (face, parameters, limit).
    auto visit = [](const Refined& at, const auto& f) {
        std::vector<std::pair<std::uint32_t, int>> where(at.points.size(), {kNone, 0});
        for (std::uint32_t g = 0; g < at.faces.size(); ++g)
            for (int k = 0; k < 4; ++k) where[at.faces[g][k]] = {g, k};
        for (const auto& [v, p] : limits(at, refine(at))) {
            const auto [g, k] = where[v];
            f(at.origin[g], at.at[g][k], p);
        }
    };
    FromRefining out;
    auto miss = [&](std::uint32_t face, const std::array<double, 2>& at, const std::array<double, 3>& p) {
        const auto q = evaluateFace(ex.faces[face], at[0], at[1]);
        return q ? std::hypot((*q)[0] - p[0], (*q)[1] - p[1], (*q)[2] - p[2]) : 1e300;
    };
    visit(r, [&](std::uint32_t face, const std::array<double, 2>& at, const std::array<double, 3>& p) {
        if (apart(face, at, knots) < 0.25 - 1e-9 || apart(face, at, stars) < 0.5 - 1e-9) return;
        out.far = std::max(out.far, miss(face, at, p));
        ++out.farCount;
    });
    // On near those vertices alone, each step a little less far out than what the cut spoils reaches.
    for (int level = 3; level < 7; ++level)
        r = refine(cutAround(r, mesh, knots, 0.25 + std::ldexp(1, 2 - level)));
    // The distance from the faces round the stars within half a face of a point, each searched from as far
    // into its square from the star as the point lies from it, where the point is not on its own face.
    auto gapNearStars = [&](std::uint32_t face, const std::array<double, 2>& at,
                            const std::array<double, 3>& p) {
        double gap = gapFrom(ex.faces[face], at, p);
        for (const std::uint32_t c : stars) {
            if (gap <= 1e-9 * size(mesh)) break;
            const double d = apart(face, at, {c});
            if (d >= 0.5 - 1e-9) continue;
            for (const std::uint32_t g : mesh.vertexFaces(c)) {
                const auto corner = facePosition(mesh, g, c);
                if (g == face || !corner) continue;
                std::array<double, 2> from = *corner;
                double closest = 1e300;
                for (int i = 0; i <= 8; ++i)
                    for (int j = 0; j <= 8; ++j) {
                        const std::array<double, 2> x{
                            std::clamp((*corner)[0] + ((*corner)[0] > 0.5 ? -d : d) * i / 4, 0.0, 1.0),
                            std::clamp((*corner)[1] + ((*corner)[1] > 0.5 ? -d : d) * j / 4, 0.0, 1.0)};
                        const auto y = evaluateFace(ex.faces[g], x[0], x[1]);
                        const double gapThere = std::hypot((*y)[0] - p[0], (*y)[1] - p[1], (*y)[2] - p[2]);
                        if (gapThere < closest) closest = gapThere, from = x;
                    }
                gap = std::min(gap, gapFrom(ex.faces[g], from, p));
            }
        }
        return gap;
    };
    auto near = [&](double reach) {
        visit(r, [&](std::uint32_t face, const std::array<double, 2>& at, const std::array<double, 3>& p) {
            if (apart(face, at, knots) > reach + 1e-9) return;
            const bool atStar = byDistance || apart(face, at, stars) < 0.5 - 1e-9;
            out.near = std::max(out.near, atStar ? gapNearStars(face, at, p) : miss(face, at, p));
            ++out.nearCount;
        });
    };
    near(0.25);
    // Each cut spoils a face of the next step at its edge, and less in the steps after.
    for (int level = 7; level < 7 + deeper; ++level)
        r = refine(cutAround(r, mesh, knots, std::ldexp(16, -level)));
    if (deeper > 0) near(std::ldexp(8, -6 - deeper));
    out.far /= size(mesh), out.near /= size(mesh);
    return out;
}

// A sphere of 3 x 3 with face 5 extruded and raised by a half, which leaves vertex 3 with five faces, and
// `more` faces extruded after it, each a face more at its corners, with `edges` creased.
Mesh extrudedSphere(const std::vector<std::uint32_t>& more, const std::vector<std::uint32_t>& edges) {
    SurfaceData d;
    d.mesh = *buildSphere({}, 1, 3, 3);
    EXPECT_EQ(extrudeFaces(d, {5}), kDone);
    for (const std::uint32_t v : d.mesh.faceVertices(5))
        d.mesh.grips[d.mesh.vertices[v].grip].point[2] += 0.5;
    for (const std::uint32_t f : more) EXPECT_EQ(extrudeFaces(d, {f}), kDone);
    bool ok = true;
    creaseEdges(d, edges, true, ok);
    EXPECT_TRUE(ok);
    return d.mesh;
}

// The edge from vertex `v` to the first vertex of four edges round it.
std::uint32_t spokeToAnOrdinaryVertex(const Mesh& m, std::uint32_t v) {
    for (const std::uint32_t l : m.vertexLinks(v))
        if (m.vertexLinks(m.head(l)).size() == 4) return m.links[l].edge;
    return kNone;
}

// A crease as refining with the sharp rules settles to. Away from the vertices where it ends, turns or meets
// another (a quarter of a face) and from stars (half a face), the patches are the limit, on the crease and
// beside it. Nearer, refined on there to a 128th of a face (`deeper` steps more, down to the last caps),
// they lie within 1e-4 of the size from the limit: at the same parameters, and at a star, whose caps are
// parametrised their own way, as a distance. Where a crease ends the limit is smooth and the crease fades
// into it. Where it ends at a star of five faces or more, the caps of four steps had missed by 1.3e-4 (five
// faces) to 4.9e-4 (seven) of the size near the end; where it turns between spokes side by side at a star of
// seven faces, caps laid into a plane without the crease's tangent by 2.9e-4. The ends and turns at stars
// of ten and twelve faces, on cones, check that the steps by the faces hold there.
TEST(Surface, CreasesFollowRefiningWithTheSharpRules) {
    struct Row {
        const char* name;
        Mesh mesh;
        int deeper = 0;
    };
    const Mesh cube = *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
    const auto corner = cube.vertexLinks(0);
    const Mesh sphere6 = extrudedSphere({9}, {}), sphere7 = extrudedSphere({9, 10}, {});
    const Cone cone10 = coneOf(10), cone12 = coneOf(12);
    auto torus = [&](std::uint32_t around, std::uint32_t tube, const std::vector<std::uint32_t>& edges) {
        return creased(*buildTorus({}, 1, 3, around, tube), edges);
    };
    Mesh ball = *buildQuadball({}, 1, 2);
    std::uint32_t star = 0;
    while (!ball.isStar(star)) ++star;
    Mesh box = *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 4, 4, 4);
    std::uint32_t inner = 0;
    while (box.onBorder(inner) || box.vertexLinks(inner).size() != 4) ++inner;
    const auto spokes = box.vertexLinks(inner);
    auto spoke = [&](std::size_t k) { return box.links[spokes[k]].edge; };
    const std::vector<Row> rows{
        {"one edge around the axis", torus(4, 6, {0})},
        {"one edge around the tube", torus(4, 6, {12})},
        {"two edges in a line", torus(8, 8, {0, 4})},
        {"two edges turning", torus(8, 8, {0, 1})},
        {"two edges turning, uneven two faces off", knotLine(torus(8, 8, {0, 1}), 12, 2)},
        {"one edge, uneven two faces off", knotLine(torus(8, 8, {0}), 13, 3)},
        {"a coarse torus", torus(3, 3, {9})},
        {"a cube, from corner to corner", creased(cube, {0})},
        {"a quadball, from a star", creased(ball, {ball.links[ball.vertexLinks(star)[0]].edge})},
        {"a box, turning", creased(box, {spoke(0), spoke(1)})},
        {"a box, three meeting", creased(box, {spoke(0), spoke(1), spoke(2)})},
        {"a cube, turning at a corner",
         creased(cube, {cube.links[corner[0]].edge, cube.links[corner[1]].edge}), 5},
        {"turning at a star of five faces, ending at another", extrudedSphere({}, {2, 4, 5, 6}), 5},
        {"ending at a star of six faces", creased(sphere6, {spokeToAnOrdinaryVertex(sphere6, 3)}), 5},
        {"ending at a star of seven faces", creased(sphere7, {spokeToAnOrdinaryVertex(sphere7, 3)}), 5},
        {"turning between spokes side by side at a star of seven faces",
         creased(sphere7, {sphere7.links[sphere7.vertexLinks(3)[0]].edge,
                           sphere7.links[sphere7.vertexLinks(3)[1]].edge}),
         5},
        {"ending at a star of twelve faces", creased(cone12.mesh, {cone12.spoke(0)}), 9},
        {"turning between spokes side by side at a star of ten faces",
         creased(cone10.mesh, {cone10.spoke(0), cone10.spoke(1)}), 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Extraction ex = extract(row.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const FromRefining miss = fromRefining(row.mesh, ex, false, row.deeper);
        EXPECT_GT(miss.farCount, 0u);
        EXPECT_LT(miss.far, 1e-12);
        EXPECT_GT(miss.nearCount, 1000u);
        EXPECT_LE(miss.near, 1e-4);
    }
}

// Where a crease ends inside the surface, its end takes the smooth rule and the crease beside it the
// crease's, so the end settles elsewhere than the smooth rule's limit says. Refining the whole mesh, the end
// closes on the surface's corner there level by level (by about half each step), on tori and at stars of
// boxes and quadballs, rather than stopping short of it.
TEST(Surface, AFreeCreaseEndLiesWhereRefiningSettles) {
    auto creased = [](Mesh m, std::uint32_t e) {
        m.edges[e].crease = true;
        return m;
    };
    Mesh ball = *buildQuadball({}, 1, 2);
    std::uint32_t star = 0;
    while (!ball.isStar(star)) ++star;
    const std::uint32_t spoke = ball.links[ball.vertexLinks(star)[0]].edge;
    const std::vector<std::pair<const char*, Mesh>> rows{
        {"torus, around the tube", creased(*buildTorus({}, 1, 3, 4, 6), 12)},
        {"cube, from corner to corner", creased(*buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1), 0)},
        {"quadball, from a star", creased(ball, spoke)},
    };
    for (const auto& [name, mesh] : rows) {
        SCOPED_TRACE(name);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        Refined r = refinedFrom(mesh);
        // The refined mesh keeps the first mesh's vertices first, in order.
        std::vector<std::uint32_t> index(mesh.vertices.size(), kNone);
        for (std::uint32_t v = 0, k = 0; v < mesh.vertices.size(); ++v)
            if (mesh.vertices[v].live) index[v] = k++;
        std::map<std::uint32_t, std::vector<double>> apart;
        for (int level = 0; level <= 6; ++level) {
            for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
                std::size_t creases = 0;
                for (const std::uint32_t e : mesh.vertexEdges(v)) creases += mesh.edges[e].crease;
                if (creases != 1) continue;
                const auto corner = vertexLimit(mesh, ex, v);
                ASSERT_TRUE(corner);
                const Hpoint& p = r.points[index[v]];
                apart[v].push_back(std::hypot(p[0] / p[3] - (*corner)[0], p[1] / p[3] - (*corner)[1],
                                              p[2] / p[3] - (*corner)[2]));
            }
            if (level < 6) r = refine(r);
        }
        ASSERT_EQ(apart.size(), 2u);
        for (const auto& [v, d] : apart) EXPECT_LT(d[6], 0.25 * d[3]) << v;
    }
}

// How far a point lies from a face's patches, searched from `at` of its square (square `sector` of an n-gon)
// on finer and finer grids.
double distanceToFace(const FacePatches& face, std::array<double, 2> at, const std::array<double, 3>& p,
                      std::uint32_t sector = 0) {
    double best = 1e300;
    for (const double reach : {1.0 / 8, 1.0 / 64, 1.0 / 512, 1.0 / 4096}) {
        std::array<double, 2> centre = at;
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j) {
                const double u = std::clamp(at[0] + i * reach / 8, 0.0, 1.0),
                             v = std::clamp(at[1] + j * reach / 8, 0.0, 1.0);
                const auto x = evaluateFace(face, u, v, sector);
                if (!x) continue;
                const double d = std::hypot((*x)[0] - p[0], (*x)[1] - p[1], (*x)[2] - p[2]);
                if (d < best) best = d, centre = {u, v};
            }
        at = centre;
    }
    return best;
}

// The square of a face that has a vertex as its corner: an n-gon's square of that corner, else the face's.
std::uint32_t squareOf(const Mesh& mesh, std::uint32_t face, std::uint32_t vertex) {
    if (!isNgon(mesh, face)) return 0;
    const auto loop = mesh.faceVertices(face);
    return static_cast<std::uint32_t>(std::find(loop.begin(), loop.end(), vertex) - loop.begin());
}

// Whether a point of face `face`'s square (square `sector` of an n-gon) lies within `reach` of one of the
// vertices, each way, in lengths of the face: an n-gon's square reaches from its corner to the middle, half
// as far as a quad's.
bool within(const Mesh& mesh, std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& at,
            const std::vector<std::uint32_t>& vertices, double reach) {
    for (const std::uint32_t c : vertices) {
        if (isNgon(mesh, face)) {
            if (squareOf(mesh, face, c) == sector && 0.5 * std::max(at[0], at[1]) < reach) return true;
            continue;
        }
        if (const auto s = facePosition(mesh, face, c))
            if (std::max(std::abs((*s)[0] - at[0]), std::abs((*s)[1] - at[1])) < reach) return true;
    }
    return false;
}

// The vertices inside a mesh of other than four edges: stars, and T-junctions.
std::vector<std::uint32_t> innerStars(const Mesh& mesh) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.vertices[v].live && !mesh.onBorder(v) && mesh.vertexLinks(v).size() != 4) out.push_back(v);
    return out;
}

// Whether a point of a face's square lies within half a face of one of the stars, or a quarter from the
// middle of an n-gon, a star one step finer.
bool nearStar(const Mesh& mesh, const std::vector<std::uint32_t>& stars, std::uint32_t face,
              std::uint32_t sector, const std::array<double, 2>& uv) {
    return within(mesh, face, sector, uv, stars, 0.5) ||
           (isNgon(mesh, face) && std::max(1 - uv[0], 1 - uv[1]) < 0.5);
}

// The faces of a refined mesh with a corner where `near(face, sector, at)` holds (the face of the first mesh,
// its square, the place there); the sides that the others shared with them become borders, whose rules
// reach a ring further in each step.
template <class Near>
Refined keepWhere(const Refined& r, Near&& near) {
    Refined out;
    out.points = r.points;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses;
    for (std::uint32_t f = 0; f < r.faces.size(); ++f) {
        const auto& at = r.at[f];
        if (std::none_of(at.begin(), at.end(),
                         [&](const auto& x) { return near(r.origin[f], r.sector[f], x); }))
            continue;
        const auto& q = r.faces[f];
        out.faces.push_back(q);
        out.origin.push_back(r.origin[f]);
        out.sector.push_back(r.sector[f]);
        out.at.push_back(at);
        out.ngon.push_back(false);
        for (int k = 0; k < 4; ++k) {
            const auto key = Refined::key(q[k], q[(k + 1) % 4]);
            out.spans[key] = r.span(q[k], q[(k + 1) % 4]);
            if (r.creases.count(key)) out.creases.insert(key);
            ++uses[key];
        }
    }
    for (const auto& [key, n] : uses)
        if (n == 1) out.creases.insert(key);
    return out;
}

// The faces of a refined mesh with a corner within `reach` of the vertices.
Refined keepNear(const Refined& r, const Mesh& mesh, const std::vector<std::uint32_t>& vertices,
                 double reach) {
    return keepWhere(r, [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& at) {
        return within(mesh, face, sector, at, vertices, reach);
    });
}

// The mesh with the faces of the ring through `face` twice as long along its first side: a knot interval of
// 2. The ring runs on across the side opposite the first, and so on.
Mesh knotLineThrough(Mesh m, std::uint32_t face) {
    for (std::uint32_t l = m.faceLinks(face)[0];;) {
        const std::uint32_t opposite = m.links[m.links[l].next].next;
        m.edges[m.links[l].edge].interval = m.edges[m.links[opposite].edge].interval = 2;
        l = m.links[opposite].twin;
        if (l == kNone || m.links[l].face == face) break;
    }
    return m;
}

// The mesh less a face, with an edge creased into the surface from each corner where the border turns inward.
Mesh creasedFromCorners(Mesh mesh, std::uint32_t hole) {
    mesh.deleteFace(hole);
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.vertices[v].live && mesh.onBorder(v) && mesh.vertexFaces(v).size() == 3)
            for (const std::uint32_t l : mesh.vertexLinks(v))
                if (mesh.links[l].twin != kNone) {
                    mesh.edges[mesh.links[l].edge].crease = true;
                    break;
                }
    return mesh;
}

// A box of 4 x 4 x 2 faces whose top is cut from the middle of an edge to its own middle, the cut opened into
// a notch: at both ends of it the border passes a vertex of four faces, on the box's edge and amid the top.
// The knot line along the notch's first edges, from the box's edge, has interval `d`.
Mesh notchedBox(double d) {
    Mesh box = *buildBox({}, {0, 0, 0}, {4, 4, 2}, 4, 4, 2);
    SurfaceData notched;
    notched.mesh = knotLine(box, edgeBetween(box, {2, 0, 2}, {2, 1, 2}), d);
    EXPECT_EQ(
        unweld(notched, {edgeBetween(box, {2, 0, 2}, {2, 1, 2}), edgeBetween(box, {2, 1, 2}, {2, 2, 2})}, {}),
        kDone);
    Mesh& m = notched.mesh;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        Hpoint& p = m.grips[m.vertices[v].grip].point;
        if (!m.vertices[v].live || std::abs(p[0] - 2) + std::abs(p[1] - 1) + std::abs(p[2] - 2) > 1e-9)
            continue;
        const auto faces = m.vertexFaces(v);
        const bool right = std::any_of(faces.begin(), faces.end(), [&](std::uint32_t f) {
            const auto loop = m.faceVertices(f);
            return std::any_of(loop.begin(), loop.end(),
                               [&](std::uint32_t w) { return m.grips[m.vertices[w].grip].point[0] > 2.5; });
        });
        p[0] += right ? 0.25 : -0.25;
    }
    return m;
}

// A cone of n faces less one of them, its edge `spoke(1)` and the knot line across the faces from it of
// interval d: its tip is a border vertex of n - 1 faces.
Mesh coneLessAFace(std::uint32_t n, double d) {
    const Cone cone = coneOf(n);
    Mesh m = d == 1 ? cone.mesh : knotLine(cone.mesh, cone.spoke(1), d);
    m.deleteFace(m.links[m.vertexLinks(cone.star)[0]].face);
    return m;
}

// A border edge off a plane's corners extruded by a row of one face at no width, its new vertices on the old
// ones' grips: the old ends become corners of three faces where the border turns inward. `bend` lifts a
// plane's grips to z = bend (x - 2)^2; 0 takes a cylinder of 4 x 1 instead.
Mesh extrudedBorderEdge(double bend) {
    SurfaceData d;
    d.mesh = bend == 0 ? *buildCylinder({}, 1, 3, 4, 1) : *buildPlane({}, 0, 0, 4, 4, 4, 4);
    if (bend != 0)
        for (Grip& g : d.mesh.grips)
            if (g.live) g.point[2] = bend * (g.point[0] - 2) * (g.point[0] - 2) * g.point[3];
    // The first border edge between two vertices of two faces, off a plane's corners.
    std::uint32_t e = 0;
    const auto ofTwoFaces = [&](std::uint32_t v) { return d.mesh.vertexFaces(v).size() == 2; };
    while (!d.mesh.edges[e].live || !d.mesh.edgeOnBorder(e) || !ofTwoFaces(d.mesh.edgeVertices(e)[0]) ||
           !ofTwoFaces(d.mesh.edgeVertices(e)[1]))
        ++e;
    EXPECT_EQ(extrudeEdges(d, {e}), kDone);
    return d.mesh;
}

// A face cut out of a grid leaves a corner of three faces where the border turns inward. Refining with the
// border rules (the border its cubic, the faces beside it mirrored across it) settles there to a surface
// whose faces close up round the middle one; the patches follow it within 1e-4 of the size near every such
// corner, down to a 256th of a face from it, inside the last caps (the caps two steps in missed it by 1.1e-3
// on the torus, 1.6e-3 on the box). Near a corner the limit may lie on a neighbouring face's patches, whose
// parametrisation differs. A quarter of a face away the patches are the limit. Among uneven intervals the
// caps two steps in had missed it by 1.7e-3 near the corner, 1.5e-2 a little further and 3.6e-3 a quarter
// of a face away, or the surface was refused as bent. At the corners of a pentagon whose sides meet quads
// that do not meet each other, the refining starts with the pentagon's own first step.
// A border vertex of more than three faces, at the end of a notch or the tip of a cone less a face, is
// followed alike. The caps two steps in had missed the limit there by 4.2e-3 of the size (the notch) and
// 1.4e-2 (a cone of eight faces) within a quarter of a face; among uneven intervals by 8.5e-3 and 5.4e-2,
// and by 1.2e-3 and 7.5e-3 further out.
TEST(Surface, AtACornerWhereTheBorderTurnsInwardThePatchesFollowRefining) {
    // The creased rows crease an edge from each corner into the surface: three barriers meet there, and the
    // faces between them settle to the corner's point.
    const std::vector<std::tuple<const char*, Mesh, std::uint32_t, bool>> rows{
        {"a pentagon with T-junctions", pentagonWithTJunctions(), kNone, false},
        {"torus, amid its inner rows", *buildTorus({}, 1, 3, 4, 6), 9, false},
        {"long faces of a torus", *buildTorus({}, 1, 5, 8, 8), 9, false},
        {"box", *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 2, 2, 2), 5, false},
        {"long faces of a torus, creased from the corners", *buildTorus({}, 1, 5, 8, 8), 20, true},
        {"box, creased from the corners", *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 2, 2, 2), 15, true},
        {"long faces of a torus, a knot line of 2 beside the hole",
         knotLineThrough(*buildTorus({}, 1, 5, 8, 8), 11), 10, false},
        {"long faces of a torus, a knot line of 2 through the hole",
         knotLineThrough(*buildTorus({}, 1, 5, 8, 8), 10), 10, false},
        {"a torus of uneven intervals", unevenTorus(5, 8, 8), 10, false},
        {"a plane less its middle face, its corners beside those of the hole",
         *buildPlane({}, 0, 0, 3, 3, 3, 3), 4, false},
        {"a box of uneven intervals, beside a star", boxOfUnevenIntervals(), 1, false},
        {"a notch in a box's top, to its edge", notchedBox(1), kNone, false},
        {"a notch in a box's top, to its edge, its knots 1.5 apart there", notchedBox(1.5), kNone, false},
        {"a cone of eight faces less one", coneLessAFace(8, 1), kNone, false},
        {"a cone of six faces less one, a spoke twice the others", coneLessAFace(6, 2), kNone, false},
        {"a cylinder's border edge extruded", extrudedBorderEdge(0), kNone, false},
        {"a bent plane's border edge extruded", extrudedBorderEdge(0.05), kNone, false},
    };
    for (const auto& [name, base, hole, creaseIn] : rows) {
        SCOPED_TRACE(name);
        Mesh mesh = creaseIn ? creasedFromCorners(base, hole) : base;
        if (!creaseIn && hole != kNone) mesh.deleteFace(hole);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        std::vector<std::uint32_t> corners;
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
            if (mesh.vertices[v].live && mesh.onBorder(v) && mesh.vertexFaces(v).size() >= 3)
                corners.push_back(v);
        ASSERT_FALSE(corners.empty());
        const std::vector<std::uint32_t> stars = innerStars(mesh);
        // Four steps of the whole mesh, then four more of what lies near the corners. A quarter of a face
        // from them (and half a face from stars) the patches are the limit.
        Refined r = refinedFrom(mesh);
        for (int level = 0; level < 4; ++level) r = refine(r);
        double far = 0, middle = 0;
        for (const auto& [face, sector, uv, p] : placedLimits(r)) {
            if (within(mesh, face, sector, uv, corners, 0.03) || nearStar(mesh, stars, face, sector, uv))
                continue;
            const auto q = evaluateFace(ex.faces[face], uv[0], uv[1], sector);
            ASSERT_TRUE(q);
            const double miss = std::hypot((*q)[0] - p[0], (*q)[1] - p[1], (*q)[2] - p[2]);
            double& worstHere = within(mesh, face, sector, uv, corners, 0.25) ? middle : far;
            worstHere = std::max(worstHere, miss);
        }
        EXPECT_LT(far, 1e-12 * size(mesh));
        EXPECT_LE(middle, 1e-4 * size(mesh));
        r = keepNear(r, mesh, corners, 0.1);
        for (int level = 0; level < 4; ++level) r = refine(r);
        double worst = 0;
        std::size_t count = 0;
        for (const auto& [face, sector, at, p] : placedLimits(r)) {
            if (!within(mesh, face, sector, at, corners, 0.03)) continue;
            ++count;
            double gap = distanceToFace(ex.faces[face], at, p, sector);
            // The other faces at the corner near the point, each in its square there.
            std::set<std::pair<std::uint32_t, std::uint32_t>> around;
            for (const std::uint32_t c : corners)
                if (within(mesh, face, sector, at, {c}, 0.03))
                    for (const std::uint32_t g : mesh.vertexFaces(c))
                        if (g != face) around.insert({g, squareOf(mesh, g, c)});
            for (const auto& [g, square] : around) {
                std::array<double, 2> from{0.5, 0.5};
                double closest = 1e300;
                for (int i = 0; i <= 16; ++i)
                    for (int j = 0; j <= 16; ++j) {
                        const auto x = *evaluateFace(ex.faces[g], i / 16.0, j / 16.0, square);
                        const double d = std::hypot(x[0] - p[0], x[1] - p[1], x[2] - p[2]);
                        if (d < closest) closest = d, from = {i / 16.0, j / 16.0};
                    }
                gap = std::min(gap, distanceToFace(ex.faces[g], from, p, square));
            }
            worst = std::max(worst, gap);
        }
        EXPECT_GT(count, 200u);
        EXPECT_LE(worst, 1e-4 * size(mesh));
    }
}

// Where a crease turns at a vertex of three edges (two edges of a cube's face creased at its corner), the two
// faces on the smooth side leave the turn with the eigenvalue of the crease's tangent: the ring that settles
// there takes both in its tangent plane. Refined on to a 512th of a face, the limit within a 50th of a face
// of the turn lies within 1e-4 of the size from the patches, and no patch folds. Taken as one tangent, the
// two had left the patches there up to 4.6e-3 of the size off, and a cap beside the turn folded.
TEST(Surface, ACreaseTurningAtAVertexOfThreeEdgesFollowsRefining) {
    auto turning = [](Mesh m, std::size_t smooth) {
        std::uint32_t v = 0;
        while (m.onBorder(v) || m.vertexLinks(v).size() != 3) ++v;
        const auto fan = m.vertexLinks(v);
        for (std::size_t k = 0; k < 3; ++k)
            if (k != smooth) m.edges[m.links[fan[k]].edge].crease = true;
        return m;
    };
    const Mesh cube = *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
    const Mesh tall = *buildBox({}, {-1, -2, -1}, {1, 1, 3}, 2, 3, 2);
    const std::vector<std::pair<const char*, Mesh>> rows{
        {"a cube, the first edge smooth", turning(cube, 0)},
        {"a cube, the second edge smooth", turning(cube, 1)},
        {"a cube, the third edge smooth", turning(cube, 2)},
        {"a box of long faces, the first edge smooth", turning(tall, 0)},
        {"a box of long faces, the second edge smooth", turning(tall, 1)},
        {"a box of long faces, the third edge smooth", turning(tall, 2)},
    };
    for (const auto& [name, mesh] : rows) {
        SCOPED_TRACE(name);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
            for (const Patch& p : ex.faces[f].patches) EXPECT_FALSE(folds(p, 2.2)) << "face " << f;
        std::vector<std::uint32_t> turns;
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
            if (mesh.vertices[v].live && mesh.creaseTurns(v)) turns.push_back(v);
        ASSERT_EQ(turns.size(), 1u);
        Refined r = refinedFrom(mesh);
        for (int level = 0; level < 4; ++level) r = refine(r);
        r = keepNear(r, mesh, turns, 0.1);
        for (int level = 0; level < 5; ++level) r = refine(r);
        double worst = 0;
        std::size_t count = 0;
        for (const auto& [face, sector, at, p] : placedLimits(r)) {
            if (!within(mesh, face, sector, at, turns, 0.02)) continue;
            ++count;
            const auto q = evaluateFace(ex.faces[face], at[0], at[1], sector);
            ASSERT_TRUE(q);
            worst = std::max(worst, std::hypot((*q)[0] - p[0], (*q)[1] - p[1], (*q)[2] - p[2]));
        }
        EXPECT_GT(count, 200u);
        EXPECT_LE(worst, 1e-4 * size(mesh));
    }
}

// Where the border turns inward among uneven knot intervals beside an n-gon or a T-junction, the patches
// there are not the limit even before the corner is reached, so the faces round the corner cannot be refined
// to meet them; their caps of two steps missed what refining settles to by 1.7e-2 of the size. Such a surface
// is refused; with even intervals it is made.
TEST(Surface, AnInwardCornerAmongUnevenIntervalsBesideAnNgonIsRefused) {
    const Mesh uneven = pentagonWithTJunctions(0.5);
    ASSERT_TRUE(uneven.knotsBalanced());
    const Extraction ex = extract(uneven);
    EXPECT_FALSE(ex.complete());
    EXPECT_NE(ex.failure.find("turns inward among uneven knot intervals"), std::string::npos) << ex.failure;
    EXPECT_TRUE(extract(pentagonWithTJunctions()).complete());
}

// Where a crease ends or turns among uneven knot intervals, the patches missed what refining by the intervals
// settles to by two to nine hundredths of the size, even a quarter of a face away: the steps near the vertex
// are not a B-spline's, the end settles elsewhere, and the lines along a crease run on through its free end.
// Refined on there by the intervals, with more faces round the vertex, they lie within 1e-4 of it; the caps
// next to a turn, whose points next to it are laid into the tangent plane, are parametrised their own way.
// The refining goes on down to the last caps, which had been left 1.2e-4 to 9e-4 of the size away at free
// ends, 1.7e-4 at turns and 1.2e-4 where a crease meets the border: there the limit is no polynomial to
// second order. At a turn at a vertex of five faces the ring is not settled, as the part beside the
// tangents hardly fades: taken out, it had left the last caps 3.2e-4 of the size off.
TEST(Surface, CreaseEndsAndTurnsAmongUnevenIntervalsFollowRefining) {
    const Mesh torus = unevenTorus(5, 8, 8);
    Nurbs spans = grid({0, 1, 2.5, 3, 4.5, 6, 7, 9}, {0, 2, 3, 3.5, 5, 6, 8}, 7, 6);
    spans.uPeriodic = spans.vPeriodic = true;
    const Mesh nurbs = *fromNurbs(spans);
    const Cone cone = coneOf(12);
    struct Row {
        const char* name;
        Mesh mesh;
        int deeper = 5;
    };
    const std::vector<Row> rows{
        {"a torus, one edge", creased(torus, {0})},
        {"a torus, two edges turning", creased(torus, {0, 1})},
        {"a NURBS of unequal spans, one edge whose spokes across differ", creased(nurbs, {5})},
        {"a NURBS of unequal spans, two edges turning", creased(nurbs, {0, 1})},
        {"a torus less a face, creased from the corners to free ends", creasedFromCorners(torus, 20)},
        {"turning at a star of five faces, a knot line of 2 along a spoke of the turn",
         knotLine(extrudedSphere({}, {2, 4, 5, 6}), 9, 2)},
        {"turning at a star of five faces, a knot line of 2 along the spoke to the crease's end",
         knotLine(extrudedSphere({}, {2, 4, 5, 6}), 21, 2)},
        // Eight steps had left its caps 1.4e-4 of the size off.
        {"ending at a star of twelve faces, the creased spoke twice the others",
         knotLine(creased(cone.mesh, {cone.spoke(0)}), cone.spoke(0), 2), 9},
    };
    for (const auto& [name, mesh, deeper] : rows) {
        SCOPED_TRACE(name);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const FromRefining miss = fromRefining(mesh, ex, true, deeper);
        EXPECT_GT(miss.farCount, 0u);
        EXPECT_LT(miss.far, 1e-12);
        EXPECT_GT(miss.nearCount, 1000u);
        EXPECT_LE(miss.near, 1e-4);
    }
}

}  // namespace
}  // namespace tsengine
namespace tsengine {
namespace {

// An n-gon of side intervals `d` on a curved sheet, a quad on each side (of radial interval `radial`) and one
// at each corner between them: the n-gon's corners have four faces, and the border turns nowhere inward. With
// `cut` the quad on side 0 is cut across through a T-junction on the n-gon's side, at that share of it. At
// the first `stars` corners the quads on either side share their radial edge instead: stars of three faces,
// whose spokes differ where `radial` differs from the sides, the border a face off them.
Mesh ngonInSheet(const std::vector<double>& d, double cut = 0, double radial = 1, std::size_t stars = 0) {
    Mesh m;
    const std::size_t n = d.size();
    auto vertex = [&m](double x, double y) {
        return m.addVertex({x, y, 0.3 * std::sin(0.9 * x + 0.3) * std::cos(0.6 * y) + 0.05 * x * y, 1});
    };
    std::vector<std::array<double, 2>> p(n), out(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        p[i] = {std::cos(a), std::sin(a)};
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto &a = p[i], &b = p[(i + 1) % n];
        const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
        out[i] = {0.8 * (b[1] - a[1]) / len, -0.8 * (b[0] - a[0]) / len};
    }
    std::vector<std::uint32_t> corner(n), first(n, kNone), second(n), outer(n);
    for (std::size_t i = 0; i < n; ++i) corner[i] = vertex(p[i][0], p[i][1]);
    for (std::size_t i = 0; i < stars; ++i) {
        const auto& o = out[(i + n - 1) % n];
        first[i] = vertex(p[i][0] + 0.65 * (o[0] + out[i][0]), p[i][1] + 0.65 * (o[1] + out[i][1]));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto& b = p[(i + 1) % n];
        if (i >= stars) first[i] = vertex(p[i][0] + out[i][0], p[i][1] + out[i][1]);
        second[i] = (i + 1) % n < stars ? first[(i + 1) % n] : vertex(b[0] + out[i][0], b[1] + out[i][1]);
    }
    for (std::size_t i = stars; i < n; ++i) {
        const auto& o = out[(i + n - 1) % n];
        outer[i] = vertex(p[i][0] + o[0] + out[i][0], p[i][1] + o[1] + out[i][1]);
    }
    std::vector<std::uint32_t> loop;
    std::vector<bool> corners;
    std::vector<double> intervals;
    std::uint32_t mid = kNone, across = kNone;
    for (std::size_t i = 0; i < n; ++i) {
        loop.push_back(corner[i]), corners.push_back(true), intervals.push_back(d[i]);
        if (i > 0 || cut == 0) continue;
        const std::array<double, 2> x{p[0][0] + cut * (p[1][0] - p[0][0]),
                                      p[0][1] + cut * (p[1][1] - p[0][1])};
        mid = vertex(x[0], x[1]), across = vertex(x[0] + out[0][0], x[1] + out[0][1]);
        intervals.back() = cut * d[0];
        loop.push_back(mid), corners.push_back(false), intervals.push_back((1 - cut) * d[0]);
    }
    m.addFace(loop, corners, intervals);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t next = corner[(i + 1) % n];
        if (i == 0 && cut > 0) {
            const double a = cut * d[0], b = (1 - cut) * d[0];
            m.addFace({next, mid, across, second[0]}, {true, true, true, true}, {b, radial, b, radial});
            m.addFace({mid, corner[0], first[0], across}, {true, true, true, true}, {a, radial, a, radial});
        } else {
            m.addFace({next, corner[i], first[i], second[i]}, {true, true, true, true},
                      {d[i], radial, d[i], radial});
        }
        if (i >= stars)
            m.addFace({corner[i], second[(i + n - 1) % n], outer[i], first[i]}, {true, true, true, true},
                      std::vector<double>(4, radial));
    }
    return m;
}

// How far apart the patches of an extraction lie where they meet: along the edges of the mesh, between
// neighbouring patches inside each face's squares, and between neighbouring squares of an n-gon.
double seamGap(const Mesh& mesh, const Extraction& ex) {
    auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    };
    auto on = [](const Patch& p, double u, double v) {
        return evaluatePatch(p, (u - p.u0) / (p.u1 - p.u0), (v - p.v0) / (p.v1 - p.v0));
    };
    double gap = 0;
    for (std::uint32_t e = 0; e < mesh.edges.size(); ++e) {
        const std::uint32_t l = mesh.edges[e].link, twin = mesh.links[l].twin;
        if (!mesh.edges[e].live || twin == kNone) continue;
        for (int k = 0; k <= 32; ++k)
            gap = std::max(gap, apart(*pointAlongLink(mesh, ex, l, k / 32.0),
                                      *pointAlongLink(mesh, ex, twin, 1 - k / 32.0)));
    }
    for (std::uint32_t f = 0; f < ex.faces.size(); ++f) {
        const auto& patches = ex.faces[f].patches;
        // The patches ending on each line of each square, by where the line lies: those that end there and
        // those that start there meet along it.
        std::map<std::tuple<std::uint32_t, int, double>, std::array<std::vector<const Patch*>, 2>> lines;
        for (const Patch& p : patches) {
            lines[{p.sector, 0, p.u1}][0].push_back(&p), lines[{p.sector, 0, p.u0}][1].push_back(&p);
            lines[{p.sector, 1, p.v1}][0].push_back(&p), lines[{p.sector, 1, p.v0}][1].push_back(&p);
        }
        for (const auto& [line, ends] : lines)
            for (const Patch* a : ends[0])
                for (const Patch* b : ends[1]) {
                    const bool acrossU = std::get<1>(line) == 0;
                    const double lo = std::max(acrossU ? a->v0 : a->u0, acrossU ? b->v0 : b->u0),
                                 hi = std::min(acrossU ? a->v1 : a->u1, acrossU ? b->v1 : b->u1);
                    for (int k = 0; k <= 4 && hi > lo; ++k) {
                        const double x = std::get<2>(line), t = lo + (hi - lo) * k / 4;
                        gap = std::max(gap, acrossU ? apart(on(*a, x, t), on(*b, x, t))
                                                    : apart(on(*a, t, x), on(*b, t, x)));
                    }
                }
        if (patches.empty() || !isNgon(mesh, f)) continue;
        const auto n = static_cast<std::uint32_t>(mesh.faceLinks(f).size());
        for (std::uint32_t i = 0; i < n; ++i)
            for (int k = 0; k <= 64; ++k)
                gap = std::max(gap, apart(*evaluateFace(ex.faces[f], 1, k / 64.0, i),
                                          *evaluateFace(ex.faces[f], k / 64.0, 1, (i + 1) % n)));
    }
    return gap;
}

// The cone of n faces at either end slit from the star at its top down its side to the star at its bottom:
// both become the ends of the slit, border vertices of n faces. The knot line across the faces from the top
// star's spoke `spoke(1)` has interval d.
Mesh slitCone(std::uint32_t n, double d) {
    const Cone cone = coneOf(n);
    SurfaceData slit;
    slit.mesh = d == 1 ? cone.mesh : knotLine(cone.mesh, cone.spoke(1), d);
    const Mesh& m = slit.mesh;
    auto other = [&](std::uint32_t e, std::uint32_t v) {
        const auto ends = m.edgeVertices(e);
        return ends[0] == v ? ends[1] : ends[0];
    };
    // From the top star's first spoke on, each edge leads to the lowest of the vertices beside it.
    std::vector<std::uint32_t> path{cone.spoke(0)};
    std::uint32_t v = other(cone.spoke(0), cone.star);
    for (int k = 0; k < 3; ++k) {
        const auto edges = m.vertexEdges(v);
        path.push_back(*std::min_element(edges.begin(), edges.end(), [&](std::uint32_t a, std::uint32_t b) {
            return m.grips[m.vertices[other(a, v)].grip].point[2] <
                   m.grips[m.vertices[other(b, v)].grip].point[2];
        }));
        v = other(path.back(), v);
    }
    EXPECT_EQ(unweld(slit, path, {}), kDone);
    return slit.mesh;
}

// Round a border vertex of more than three faces (the end of a notch or a slit, the tip of a cone less a
// face) the surface that refining with the border rules settles to is no polynomial there: the ring's part
// that fades slowest, at 0.61 to 0.64 a step, is not the border's. Caps five steps in (nine among uneven
// intervals) had missed it by up to 4.5e-5 of the size within a 2000th of a face of the vertex (2.3e-6
// among uneven intervals); the patches there now lie within 1e-6 of it, as a distance: the caps are
// parametrised their own way. Refined on there down to a 131072nd of a face, the limit is compared with the
// faces round the vertex, and the patches still meet along their seams.
TEST(Surface, RoundABorderVertexOfManyFacesThePatchesReachTheLimit) {
    const std::vector<std::pair<const char*, Mesh>> rows{
        {"a notch in a box's top", notchedBox(1)},
        {"a cone of five faces less one", coneLessAFace(5, 1)},
        {"a cone of six faces less one", coneLessAFace(6, 1)},
        {"a cone of six faces less one, a spoke twice the others", coneLessAFace(6, 2)},
        {"a cone of eight faces less one, a spoke twice the others", coneLessAFace(8, 2)},
        {"a cone of nine faces less one", coneLessAFace(9, 1)},
        {"a cone of six faces slit from end to end, a spoke twice the others", slitCone(6, 2)},
    };
    for (const auto& [name, mesh] : rows) {
        SCOPED_TRACE(name);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LE(seamGap(mesh, ex), 1e-12 * size(mesh));
        std::vector<std::uint32_t> tips;
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
            if (mesh.vertices[v].live && mesh.onBorder(v) && mesh.vertexFaces(v).size() >= 4)
                tips.push_back(v);
        ASSERT_FALSE(tips.empty());
        // The distance of a limit from the faces round the tips: from its own face at its parameters, and
        // where that is not near, from the others, each searched from as far into its square from the tip
        // as the limit lies from it.
        auto gap = [&](std::uint32_t face, const std::array<double, 2>& at, const std::array<double, 3>& p) {
            const auto q = *evaluateFace(ex.faces[face], at[0], at[1]);
            double out = std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]);
            if (out > 1e-7 * size(mesh)) out = std::min(out, gapFrom(ex.faces[face], at, p));
            for (const std::uint32_t c : tips) {
                const auto corner = facePosition(mesh, face, c);
                if (!corner || out <= 1e-7 * size(mesh)) continue;
                const double d = std::max(std::abs((*corner)[0] - at[0]), std::abs((*corner)[1] - at[1]));
                for (const std::uint32_t g : mesh.vertexFaces(c)) {
                    const auto t = *facePosition(mesh, g, c);
                    if (g != face)
                        out = std::min(
                            out, gapFrom(ex.faces[g],
                                         {t[0] + (t[0] > 0.5 ? -d : d), t[1] + (t[1] > 0.5 ? -d : d)}, p));
                }
            }
            return out;
        };
        double worst = 0;
        std::size_t count = 0;
        auto measure = [&](const Refined& at, double from, double to) {
            for (const auto& [face, sector, uv, p] : placedLimits(at))
                if (within(mesh, face, sector, uv, tips, to) && !within(mesh, face, sector, uv, tips, from)) {
                    ++count;
                    worst = std::max(worst, gap(face, uv, p));
                }
        };
        // Each cut spoils a face of the next step at its edge, and less in the steps after: the limits are
        // taken well inside each cut.
        Refined r = refinedFrom(mesh);
        for (const auto& [reach, steps] : {std::pair{1.0, 2}, {0.4, 2}, {0.1, 4}, {0.01, 3}, {0.0015, 3}}) {
            if (reach < 1) r = keepNear(r, mesh, tips, reach);
            for (int level = 0; level < steps; ++level) r = refine(r);
        }
        measure(r, 6e-5, 5e-4);
        r = keepNear(r, mesh, tips, 0.0002);
        for (int level = 0; level < 3; ++level) r = refine(r);
        measure(r, 0, 6e-5);
        EXPECT_GT(count, 200u);
        EXPECT_LE(worst, 1e-6 * size(mesh));
    }
}

// The middle of a fill of 48 sides, and a crease's free end at a star of 48 or 64 faces, take no more further
// steps than a star of thirteen faces, or a free end of ten (twelve among uneven intervals): with one for
// each face, the last had grown so small that the faces round them no longer met, and the surface was
// refused. At the tip of a cone of 33 faces less one, a border vertex of 32, the caps of thirteen steps fold:
// past 24 faces such a vertex takes five, and the surface is made.
TEST(Surface, TheFacesRoundAVertexOfManyFacesMeet) {
    const Mesh lens = curvedLens(12);
    std::uint32_t fill = 0;
    for (std::uint32_t f = 0; f < lens.faces.size(); ++f)
        if (lens.faces[f].live && lens.cornerCount(f) > lens.cornerCount(fill)) fill = f;
    ASSERT_EQ(lens.cornerCount(fill), 48u);
    auto creasedCone = [](std::uint32_t n, double interval) {
        const Cone cone = coneOf(n);
        const Mesh m = creased(cone.mesh, {cone.spoke(0)});
        return interval == 1 ? m : knotLine(m, cone.spoke(0), interval);
    };
    for (const auto& [name, mesh] : std::vector<std::pair<const char*, Mesh>>{
             {"a fill of 48 sides", lens},
             {"a cone of 48 faces creased from the border to the tip", creasedCone(48, 1)},
             {"the same, the creased spoke twice the others", creasedCone(48, 2)},
             {"a cone of 64 faces creased from the border to the tip", creasedCone(64, 1)},
             {"a cone of 33 faces less one", coneLessAFace(33, 1)},
         }) {
        SCOPED_TRACE(name);
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(seamGap(mesh, ex), 1e-12 * size(mesh));
    }
}

// A box of 1 x 2 x 3 faces on [0, 1] x [0, 2] x [0, 3] whose top edge from (0, 1, 3) to (0, 2, 3) is
// unwelded: a slit of one edge, whose border runs there and back between the same two vertices. With `strip`
// the bottom face between y = 1 and 2 goes, and the faces from there up the side at x = 1 and across the top
// to the slit take the interval `strip` along y: the slit's side in the top face has it, the other side 1.
Mesh slitBox(double strip) {
    SurfaceData d;
    d.mesh = *buildBox({}, {0, 0, 0}, {1, 2, 3}, 1, 2, 3);
    EXPECT_EQ(unweld(d, {edgeBetween(d.mesh, {0, 1, 3}, {0, 2, 3})}, {}), kDone);
    Mesh& m = d.mesh;
    if (strip == 0) return m;
    auto faceWith = [&](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        const std::uint32_t va = vertexAt(m, a), vb = vertexAt(m, b);
        for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
            const auto loop = m.faceVertices(f);
            if (m.faces[f].live && std::count(loop.begin(), loop.end(), va) &&
                std::count(loop.begin(), loop.end(), vb))
                return f;
        }
        return kNone;
    };
    m.deleteFace(faceWith({0, 1, 0}, {1, 2, 0}));
    for (const double z : {0.0, 1.0, 2.0, 3.0})
        m.edges[edgeBetween(m, {1, 1, z}, {1, 2, z})].interval = strip;
    const std::uint32_t top = faceWith({0, 1, 3}, {1, 2, 3});
    for (const std::uint32_t l : m.faceLinks(top))
        if (m.links[l].twin == kNone) m.edges[m.links[l].edge].interval = strip;
    EXPECT_TRUE(m.knotsBalanced());
    return m;
}

// A slit is a border on either side: the faces there had been subdivided as though its two border edges were
// one inner edge, since the faces near it were joined again by their vertices. The surface ran on smoothly
// over the slit, its curve there 0.25 off the box's edge, and where the two sides differ in interval the
// faces beside it no longer had sides of equal sums: the patches inside the top face, which the steps round
// the star at its corner refine, parted by 3.3e-6 of the size. As a border each side is the cubic B-spline
// of the slit's two points there and back, at their limits 1/6, 4/6 and 1/6 of its points on the box's edge;
// with intervals 1 and 1.5 that curve turns back inside the longer edge, 0.059 of its length from either end,
// and the surface folds there.
TEST(Surface, ASlitOfOneEdgeIsABorderOnEitherSide) {
    const Mesh even = slitBox(0);
    const Extraction ex = extract(even);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    EXPECT_LT(seamGap(even, ex), 1e-12 * size(even));
    const std::uint32_t a = vertexAt(even, {0, 1, 3}), b = vertexAt(even, {0, 2, 3});
    const std::uint32_t there = even.findLink(a, b), back = even.findLink(b, a);
    ASSERT_NE(there, kNone);
    ASSERT_NE(back, kNone);
    ASSERT_NE(even.links[there].edge, even.links[back].edge);
    for (int k = 0; k <= 16; ++k) {
        const double t = k / 16.0;
        const auto p = pointAlongLink(even, ex, there, t), q = pointAlongLink(even, ex, back, 1 - t);
        ASSERT_TRUE(p && q);
        EXPECT_NEAR((*p)[0], 0, 1e-12);
        EXPECT_NEAR((*p)[2], 3, 1e-12);
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR((*p)[c], (*q)[c], 1e-12);
    }
    EXPECT_NEAR((*pointAlongLink(even, ex, there, 0))[1], 4.0 / 3, 1e-12);
    EXPECT_NEAR((*pointAlongLink(even, ex, there, 1))[1], 5.0 / 3, 1e-12);
    const Mesh strip = slitBox(1.5);
    const Extraction uneven = extract(strip);
    if (uneven.complete()) {
        EXPECT_LT(seamGap(strip, uneven), 1e-12 * size(strip));
    }
    EXPECT_EQ(uneven.failure, "the surface folds beside a corner where the border turns inward");
}

// Among uneven intervals a face of other than four corners whose sides differ in knot interval, a T-junction
// on a side parting it in two, has lopsided squares, where the steps are no B-spline's: the patches of two
// steps there, and beside it, had missed what refining settles to by 1e-3 to 4e-3 of the size, 4e-3 to 8e-3
// at its middle. The faces in and round it take four further steps, all alike: they meet to rounding, inside
// the faces too, lie within 1e-4 of the size of the limit, nearer its middle and the T-junctions down to a
// 1024th of a face, and further out are the limit. Beside a star, a crease or a corner where the border turns
// inward such a face is refused; with even sides it is made as before.
TEST(Surface, AmongUnevenIntervalsAFaceOfOtherThanFourCornersWhoseSidesDifferFollowsRefining) {
    for (const auto& [name, mesh] : std::vector<std::pair<const char*, Mesh>>{
             {"a pentagon of uneven sides in a sheet", ngonInSheet({1, 0.5, 1, 1, 2})},
             {"a hexagon of uneven sides in a sheet", ngonInSheet({1, 0.5, 1, 1, 2, 1.5})},
             {"a pentagon in a sheet, a T-junction a quarter along a side",
              ngonInSheet({1, 1, 1, 1, 1}, 0.25)},
         }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mesh.knotsBalanced());
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const double s = size(mesh);
        EXPECT_LT(seamGap(mesh, ex), 1e-12 * s);
        const std::vector<std::uint32_t> stars = innerStars(mesh);
        const std::uint32_t ngon = 0;
        ASSERT_TRUE(isNgon(mesh, ngon));
        std::set<std::uint32_t> beside;
        for (const std::uint32_t v : mesh.faceVertices(ngon))
            for (const std::uint32_t g : mesh.vertexFaces(v)) beside.insert(g);
        // Near a T-junction or the n-gon's middle, within `reach` of a face.
        auto near = [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& uv,
                        double reach) {
            return within(mesh, face, sector, uv, stars, reach) ||
                   (face == ngon && 0.5 * std::max(1 - uv[0], 1 - uv[1]) < reach);
        };
        Refined r = refinedFrom(mesh);
        for (int level = 0; level < 4; ++level) r = refine(r);
        double far = 0, inside = 0;
        for (const PlacedLimit& x : placedLimits(r)) {
            const auto q = *evaluateFace(ex.faces[x.face], x.at[0], x.at[1], x.sector);
            const double gap = std::hypot(q[0] - x.point[0], q[1] - x.point[1], q[2] - x.point[2]);
            if (!beside.count(x.face))
                far = std::max(far, gap);
            else if (!near(x.face, x.sector, x.at, 0.5))
                inside = std::max(inside, gap);
        }
        EXPECT_LT(far, 1e-12 * s);
        EXPECT_LT(inside, 1e-4 * s);
        // On near the T-junctions and the middle alone, as a distance to the patches there.
        double nearest = 0;
        std::size_t count = 0;
        for (int level = 4; level <= 10; ++level) {
            r = keepWhere(r, [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& uv) {
                return near(face, sector, uv, std::ldexp(4, -level));
            });
            const double reach = std::ldexp(2, -level);
            for (const PlacedLimit& x : placedLimits(r)) {
                if (!near(x.face, x.sector, x.at, reach) || near(x.face, x.sector, x.at, reach / 2)) continue;
                ++count;
                double gap = gapFrom(ex.faces[x.face], x.at, x.point, x.sector);
                // Next to a T-junction or the middle the nearest point may lie in another face or square.
                for (std::uint32_t g = 0; gap > 1e-5 * s && g < mesh.faces.size(); ++g)
                    for (std::uint32_t square = 0; square < (isNgon(mesh, g) ? mesh.faceLinks(g).size() : 1);
                         ++square)
                        for (const std::uint32_t c : stars)
                            if (const auto from = g == ngon ? std::optional<std::array<double, 2>>{{0, 0}}
                                                            : facePosition(mesh, g, c);
                                from && (g != ngon || squareOf(mesh, g, c) == square))
                                gap = std::min(gap, distanceToFace(ex.faces[g], *from, x.point, square));
                if (gap > 1e-5 * s)
                    for (std::uint32_t square = 0; square < mesh.faceLinks(ngon).size(); ++square)
                        gap = std::min(gap, distanceToFace(ex.faces[ngon], {1, 1}, x.point, square));
                nearest = std::max(nearest, gap);
            }
            r = refine(r);
        }
        EXPECT_GT(count, 60u);
        EXPECT_LT(nearest, 1e-4 * s);
    }
    // Refused, changing nothing: a pentagonal prism whose pentagons have those sides, stars at their corners;
    // a pentagon whose sides differ by more than three times their mean, whose patches had lain 2e-4 of the
    // size off the limit beside it.
    Mesh prism = pentagonalPrism();
    const std::array<double, 5> sides{1, 0.5, 1, 1, 2};
    for (std::uint32_t e = 0; e < prism.edges.size(); ++e) {
        const auto ends = prism.edgeVertices(e);
        const std::uint32_t a = ends[0] % 5, b = ends[1] % 5;
        if (a != b)
            prism.edges[e].interval = sides[std::min(a, b) == 0 && std::max(a, b) == 4 ? 4 : std::min(a, b)];
    }
    for (const auto& [mesh, why] : std::vector<std::pair<Mesh, const char*>>{
             {prism, "beside a star"},
             {ngonInSheet({1, 1, 1, 1, 64}), "by more than three times the mean of its sides"}}) {
        ASSERT_TRUE(mesh.knotsBalanced());
        const Extraction refused = extract(mesh);
        EXPECT_FALSE(refused.complete());
        EXPECT_NE(refused.failure.find(why), std::string::npos) << refused.failure;
    }
    const Extraction even = extract(ngonInSheet({1, 1, 1, 1, 1}));
    EXPECT_TRUE(even.complete()) << even.failure;
}

// The largest distance between two faces' patches at 9 x 9 points; infinite where either has none there.
double facesApart(const FacePatches& a, const FacePatches& b) {
    double apart = 0;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) {
            const auto p = evaluateFace(a, i / 8.0, j / 8.0), q = evaluateFace(b, i / 8.0, j / 8.0);
            if (!p || !q) return std::numeric_limits<double>::infinity();
            apart = std::max(apart, std::hypot((*p)[0] - (*q)[0], (*p)[1] - (*q)[1], (*p)[2] - (*q)[2]));
        }
    return apart;
}

// A face of four corners whose side a T-junction parts is refused among the faces that the surface
// subdivides, and in the two rings round them that its steps read: among them its surface had been another
// than the T-spline's, the blending functions' sum, which the faces beside it with no star of their own take
// (on a box of 4 x 4 x 4, up to 2.8e-2 of the size off it); beside them the faces subdivided had kinked
// along their sides. The repair runs such junctions on as knot lines until the surface can be made. Where
// the junctions lie beyond those rings, the surface is made, every face without a star is that sum, and the
// faces at the stars are those of the box without the split.
TEST(Surface, ATJunctionOnAFaceThatTheSurfaceSubdividesIsRefused) {
    struct Row {
        const char* name;
        int n;
        double x, y;
        bool uneven, refused;
    };
    for (const Row& row :
         {Row{"between a corner's faces", 4, 0, 1, false, true}, Row{"a corner's face", 4, 0, 0, false, true},
          Row{"between a corner's faces, a box of 8", 8, 0, 1, false, true},
          Row{"between a corner's faces, a spoke of 2", 4, 0, 1, true, true},
          Row{"beside a corner", 4, 1, 0, false, true}, Row{"across from a corner", 4, 1, 1, false, true},
          Row{"beside a corner, a box of 8", 8, 1, 0, false, true},
          Row{"two faces from a corner, a box of 8", 8, 2, 2, false, true},
          Row{"three faces from a corner, a box of 8", 8, 3, 0, false, false}}) {
        SCOPED_TRACE(row.name);
        // The top's face from (x, y) split across through the middles of its sides along x.
        const double n = row.n;
        SurfaceData d;
        d.mesh = *buildBox({}, {0, 0, 0}, {n, n, n}, row.n, row.n, row.n);
        if (row.uneven) d.mesh = knotLine(d.mesh, edgeBetween(d.mesh, {0, 0, n}, {1, 0, n}), 2);
        const Mesh whole = d.mesh;
        fixtures::splitAcross(d, edgeBetween(d.mesh, {row.x, row.y, n}, {row.x + 1, row.y, n}),
                              edgeBetween(d.mesh, {row.x, row.y + 1, n}, {row.x + 1, row.y + 1, n}));
        const Extraction ex = extract(d.mesh);
        if (row.refused) {
            EXPECT_NE(ex.failure.find("a T-junction parts a side of a face of four corners"),
                      std::string::npos)
                << ex.failure;
            EXPECT_TRUE(extendTJunctions(d));
            const Extraction repaired = extract(d.mesh);
            ASSERT_TRUE(repaired.complete()) << repaired.failure;
            continue;
        }
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const Extraction sum = extractOrdinary(d.mesh), before = extract(whole);
        std::size_t faces = 0, atStars = 0;
        double apart = 0, moved = 0;
        for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f) {
            if (!d.mesh.faces[f].live) continue;
            const auto corners = d.mesh.faceVertices(f);
            if (std::any_of(corners.begin(), corners.end(),
                            [&](std::uint32_t v) { return d.mesh.isStar(v); })) {
                ++atStars;
                moved = std::max(moved, facesApart(ex.faces[f], before.faces[f]));
                continue;
            }
            ++faces;
            apart = std::max(apart, facesApart(ex.faces[f], sum.faces[f]));
        }
        EXPECT_GT(faces, 50u);
        EXPECT_LT(apart, 1e-12 * size(d.mesh));
        EXPECT_EQ(atStars, 24u);
        EXPECT_EQ(moved, 0);
    }
}

// A box of n x n x n whose twelve edges are creased.
Mesh creasedBox(int n) {
    Mesh m = *buildBox({}, {0, 0, 0}, {double(n), double(n), double(n)}, n, n, n);
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        std::size_t onEdges = 0;
        for (const std::uint32_t v : m.edgeVertices(e)) {
            const Hpoint& p = m.grips[m.vertices[v].grip].point;
            int extreme = 0;
            for (std::size_t c = 0; c < 3; ++c) extreme += p[c] == 0 || p[c] == n;
            onEdges += extreme >= 2;
        }
        m.edges[e].crease = onEdges == 2;
    }
    return m;
}

// A crease that runs straight on through a T-junction, the junction's stem on one side, neither ends nor
// turns there: the faces round it are regular and take the blending functions' sum, on both sides of the
// crease also where the charts keep to one side of each (a surface with stars). They had been subdivided,
// and the T-junction among them refused. Where the faces subdivided round a box's corners read such a
// junction, two rings off, the steps insert no knots beside it and it stays refused (the faces there had
// lain 7.8e-3 of the size off the sum).
TEST(Surface, ACreaseRunsStraightOnThroughATJunction) {
    struct Row {
        const char* name;
        Mesh mesh;
        double x, y, z;  // the split face's corner on the crease: it runs from there to x + 1 along x
        bool refused;
    };
    Mesh plane = *buildPlane({}, 0, 0, 8, 8, 8, 8);
    std::vector<std::array<double, 2>> line;
    for (int i = 0; i <= 8; ++i) line.push_back({double(i), 4});
    crease(plane, line);
    for (Row& row :
         std::vector<Row>{{"a plane of 8 x 8 creased across", plane, 3, 4, 0, false},
                          {"a box of 12, five faces from a corner", creasedBox(12), 5, 0, 12, false},
                          {"a box of 8, three faces from a corner", creasedBox(8), 3, 0, 8, true}}) {
        SCOPED_TRACE(row.name);
        SurfaceData d;
        d.mesh = row.mesh;
        splitAcross(d, edgeBetween(d.mesh, {row.x, row.y, row.z}, {row.x + 1, row.y, row.z}),
                    edgeBetween(d.mesh, {row.x, row.y + 1, row.z}, {row.x + 1, row.y + 1, row.z}));
        if (row.z == 0) bend(d.mesh);
        const Extraction ex = extract(d.mesh);
        if (row.refused) {
            EXPECT_NE(ex.failure.find("a T-junction parts a side of a face of four corners"),
                      std::string::npos)
                << ex.failure;
            continue;
        }
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const Extraction sum = extractOrdinary(d.mesh);
        std::size_t faces = 0;
        double apart = 0, gap = 0;
        for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f) {
            if (!d.mesh.faces[f].live) continue;
            // The faces the junctions part are among those of the sum.
            if (d.mesh.faceLinks(f).size() != 4) {
                EXPECT_FALSE(sum.faces[f].patches.empty());
            }
            if (sum.faces[f].patches.empty()) continue;
            ++faces;
            apart = std::max(apart, facesApart(ex.faces[f], sum.faces[f]));
        }
        for (const Edge& e : d.mesh.edges) {
            if (!e.live || d.mesh.links[e.link].twin == kNone) continue;
            for (int k = 0; k <= 8; ++k) {
                const auto p = pointAlongLink(d.mesh, ex, e.link, k / 8.0),
                           q = pointAlongLink(d.mesh, ex, d.mesh.links[e.link].twin, 1 - k / 8.0);
                ASSERT_TRUE(p && q);
                for (std::size_t c = 0; c < 3; ++c) gap = std::max(gap, std::abs((*p)[c] - (*q)[c]));
            }
        }
        EXPECT_GT(faces, 60u);
        EXPECT_LT(apart, 1e-12 * size(d.mesh));
        EXPECT_LT(gap, 1e-12 * size(d.mesh));
    }
}

// Round a star whose spokes differ beside a face of more than four corners whose sides are even, the faces
// take the further steps by the intervals as among quads, also where a crease or the border lies near: the
// caps of two steps had missed what refining settles to by 6e-3 of the size at the corners of a pentagonal
// prism 2.5 high, 5e-4 round the octagon of a capped tube, 2.8e-3 round a pentagon in a sheet whose border
// lies a face off it, and a crease beside the octagon parted its squares. Where the square at one corner
// goes on and those at the others do not, the rest of the faces round the n-gon's middle take a step more,
// to meet it; where the middle's spokes differ too, as in a hexagon whose sides take turns in interval, it
// goes on with the corners as one. The middle of a face of other than four corners is a star too, whose caps
// of two steps had missed by 1.7e-4 to 1.8e-3 on prisms of one face a side whose ends have three to twelve
// corners, 3.7e-4 round the octagon of the capped tube and 1.5e-3 on a bent tube closed by a face of twelve
// corners; those of the stars of two faces where a fill closing a curved sheet meets its corners by 1.8e-4.
// Half a face from the stars and a quarter from the middles the patches are the limit; nearer, down
// to a 8192nd of a face, within 1e-4 of the size of it.
TEST(Surface, RoundAnUnevenStarBesideAFaceOfMoreThanFourCornersThePatchesFollowRefining) {
    Mesh prism = pentagonalPrism();
    for (std::uint32_t e = 0; e < prism.edges.size(); ++e) {
        const auto ends = prism.edgeVertices(e);
        const double dz = prism.grips[prism.vertices[ends[0]].grip].point[2] -
                          prism.grips[prism.vertices[ends[1]].grip].point[2];
        if (std::abs(dz) > 1e-9) prism.edges[e].interval = 2.5;
    }
    std::vector<std::uint32_t> up;
    Mesh tubeCreasedUp = fixtures::cappedTube(&up);
    tubeCreasedUp.edges[up[0]].crease = tubeCreasedUp.edges[up[2]].crease = true;
    Mesh tubeCreasedAlong = fixtures::cappedTube();
    for (std::uint32_t f = 0; f < tubeCreasedAlong.faces.size(); ++f)
        if (tubeCreasedAlong.faces[f].live && tubeCreasedAlong.cornerCount(f) == 8)
            tubeCreasedAlong.edges[tubeCreasedAlong.links[tubeCreasedAlong.faceLinks(f)[0]].edge].crease =
                true;
    // The hexagon whose sides take turns, with sides of it, and the spoke at corner 0, creased: its middle
    // and the crease's ends and turns at its corners go on as one.
    auto alternatingCreased = [](const std::vector<std::size_t>& sides, bool spoke) {
        Mesh m = ngonInSheet({1, 1.5, 1, 1.5, 1, 1.5}, 0, 1, 6);
        const auto links = m.faceLinks(0);
        for (const std::size_t i : sides) m.edges[m.links[links[i]].edge].crease = true;
        for (const std::uint32_t e : m.vertexEdges(m.links[links[0]].tail))
            if (spoke && e != m.links[links[0]].edge && e != m.links[links[5]].edge) m.edges[e].crease = true;
        return m;
    };
    const std::vector<std::pair<const char*, Mesh>> rows{
        {"a pentagonal prism 2.5 high", prism},
        {"a tube capped with an octagon, its top row 1.5 high", fixtures::cappedTube()},
        {"the same, a T-junction parting a side of the octagon", fixtures::cutCappedTube(1.5)},
        {"the same tube, a side of the octagon creased", tubeCreasedAlong},
        {"the same tube, two edges up to the octagon creased", tubeCreasedUp},
        {"a pentagon in a sheet, its corners stars of spokes 1, 1 and 1.5",
         ngonInSheet({1, 1, 1, 1, 1}, 0, 1.5, 5)},
        {"the same, one corner a star, the others of four faces", ngonInSheet({1, 1, 1, 1, 1}, 0, 1.5, 1)},
        {"a hexagon in a sheet whose sides take turns at 1 and 1.5, its corners stars",
         ngonInSheet({1, 1.5, 1, 1.5, 1, 1.5}, 0, 1, 6)},
        {"the same, a side creased, ending at two corners", alternatingCreased({0}, false)},
        {"the same, two sides and the spoke at corner 0 creased: turns, an end and the border",
         alternatingCreased({0, 1}, true)},
        // Plain stars of three faces, the corners, beside an end of n corners, and the ends' middles.
        {"a prism of 3 sides, 1.5 high", prismOf(3)},
        {"a prism of 5 sides", prismOf(5)},
        {"a prism of 6 sides", prismOf(6)},
        {"a prism of 8 sides", prismOf(8)},
        {"a prism of 12 sides", prismOf(12)},
        // Middles on curved ends.
        {"a tube of 5 sides closed by a pentagon and bent", bentCappedTube(5)},
        {"a tube of 6 sides closed by a hexagon and bent", bentCappedTube(6)},
        {"a tube of 12 sides closed by a face of 12 corners and bent", bentCappedTube(12)},
        // Stars of two faces too, where the fill meets the sheet's corners.
        {"a curved lens of 3 x 3 closed by a fill of 12 sides", curvedLens()},
    };
    for (const auto& [name, mesh] : rows) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(mesh.knotsBalanced());
        const Extraction ex = extract(mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        const std::vector<std::uint32_t> stars = innerStars(mesh);
        std::set<std::uint32_t> ngons;
        for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
            if (mesh.faces[f].live && isNgon(mesh, f)) ngons.insert(f);
        // Within `reach` of a star or of the middle of an n-gon.
        auto near = [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& uv,
                        double reach) {
            return within(mesh, face, sector, uv, stars, reach) ||
                   (ngons.count(face) && 0.5 * std::max(1 - uv[0], 1 - uv[1]) < reach);
        };
        Refined r = refinedFrom(mesh);
        for (int level = 0; level < 3; ++level) r = refine(r);
        std::vector<std::pair<std::uint32_t, int>> where(r.points.size(), {kNone, 0});
        for (std::uint32_t f = 0; f < r.faces.size(); ++f)
            for (int k = 0; k < 4; ++k) where[r.faces[f][k]] = {f, k};
        double far = 0;
        for (const auto& [v, p] : limits(r, refine(r))) {
            const auto [f, k] = where[v];
            const std::uint32_t face = r.origin[f], sector = r.sector[f];
            if (nearStar(mesh, stars, face, sector, r.at[f][k])) continue;
            const auto q = evaluateFace(ex.faces[face], r.at[f][k][0], r.at[f][k][1], sector);
            ASSERT_TRUE(q);
            far = std::max(far, std::hypot((*q)[0] - p[0], (*q)[1] - p[1], (*q)[2] - p[2]));
        }
        EXPECT_LT(far, 1e-12 * size(mesh));
        // On near the stars and middles alone, down to a 8192nd of a face: each step keeps what lies within 4
        // faces of its own of them, as what the cut spoils creeps in by about a face a step, and measures
        // from one to two faces out, as a distance to the face's patches there or, next to the star, to those
        // of the other faces at it, next to a middle to the n-gon's other squares.
        auto patchesNear = [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& uv,
                               double margin) {
            FacePatches out;
            out.live = true;
            for (const Patch& q : ex.faces[face].patches)
                if (q.sector == sector && q.u0 <= uv[0] + margin && q.u1 >= uv[0] - margin &&
                    q.v0 <= uv[1] + margin && q.v1 >= uv[1] - margin)
                    out.patches.push_back(q);
            return out;
        };
        double nearest = 0;
        std::size_t count = 0;
        for (int level = 3; level <= 13; ++level) {
            r = keepWhere(r, [&](std::uint32_t face, std::uint32_t sector, const std::array<double, 2>& uv) {
                return near(face, sector, uv, std::ldexp(4, -level));
            });
            const Refined finer = refine(r);
            where.assign(r.points.size(), {kNone, 0});
            for (std::uint32_t f = 0; f < r.faces.size(); ++f)
                for (int k = 0; k < 4; ++k) where[r.faces[f][k]] = {f, k};
            // Nearer than a face the next level measures.
            const double reach = std::ldexp(2, -level), inner = level < 13 ? reach / 2 : 0;
            for (const auto& [v, p] : limits(r, finer)) {
                const auto [f, k] = where[v];
                const std::uint32_t face = r.origin[f], sector = r.sector[f];
                const auto uv = r.at[f][k];
                if (!near(face, sector, uv, reach) || near(face, sector, uv, inner)) continue;
                ++count;
                double gap = gapFrom(patchesNear(face, sector, uv, 2 * reach), uv, p, sector);
                for (const std::uint32_t c : stars)
                    if (gap > 1e-4 * size(mesh) && within(mesh, face, sector, uv, {c}, reach))
                        for (const std::uint32_t g : mesh.vertexFaces(c)) {
                            const std::uint32_t square = squareOf(mesh, g, c);
                            const auto from =
                                isNgon(mesh, g) ? std::array<double, 2>{0, 0} : *facePosition(mesh, g, c);
                            gap = std::min(gap, distanceToFace(patchesNear(g, square, from, 4 * reach), from,
                                                               p, square));
                        }
                if (gap > 1e-4 * size(mesh) && ngons.count(face))
                    for (std::uint32_t square = 0; square < mesh.faceLinks(face).size(); ++square)
                        gap = std::min(gap, distanceToFace(patchesNear(face, square, {1, 1}, 4 * reach),
                                                           {1, 1}, p, square));
                nearest = std::max(nearest, gap);
            }
            r = finer;
        }
        EXPECT_GT(count, 50 * stars.size()) << count;
        EXPECT_LE(nearest, 1e-4 * size(mesh));
    }
}

}  // namespace
}  // namespace tsengine
