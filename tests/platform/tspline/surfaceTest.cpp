#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"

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

// A pentagonal prism: two n-gons and stars at every vertex.
Mesh pentagonalPrism() {
    Mesh m;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * std::numbers::pi * i / 5;
            m.addVertex({std::cos(a), std::sin(a), k * 1.5, 1});
        }
    m.addFace({4, 3, 2, 1, 0}, std::vector<bool>(5, true), std::vector<double>(5, 1.0));
    m.addFace({5, 6, 7, 8, 9}, std::vector<bool>(5, true), std::vector<double>(5, 1.0));
    for (std::uint32_t i = 0; i < 5; ++i) {
        const std::uint32_t j = (i + 1) % 5;
        m.addFace({i, j, j + 5, i + 5}, {true, true, true, true}, {1, 1, 1, 1});
    }
    return m;
}

// The vertex whose central grip lies at p, or kNone.
std::uint32_t vertexAt(const Mesh& m, const std::array<double, 3>& p) {
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const Hpoint& h = m.grips[m.vertices[v].grip].point;
        if (std::abs(h[0] / h[3] - p[0]) + std::abs(h[1] / h[3] - p[1]) + std::abs(h[2] / h[3] - p[2]) < 1e-9)
            return v;
    }
    return kNone;
}

std::uint32_t edgeBetween(const Mesh& m, const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const std::uint32_t l = m.findLink(vertexAt(m, a), vertexAt(m, b));
    return l == kNone ? m.links[m.findLink(vertexAt(m, b), vertexAt(m, a))].edge : m.links[l].edge;
}

// Near the stars at a box's corners: a border (a box less a face), a crease, other intervals and T-junctions.
Mesh boxLessAFace() {
    Mesh m = *buildBox({}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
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
    auto crease = [&](const std::vector<std::array<double, 2>>& path) {
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            m.edges[edgeBetween(m, {path[i][0], path[i][1], 0}, {path[i + 1][0], path[i + 1][1], 0})].crease =
                true;
    };
    // One that turns at (1, 2), one from the border, a T and a crossing.
    crease({{1, 1}, {1, 2}, {2, 2}, {3, 2}});
    crease({{0, 5}, {1, 5}, {2, 5}});
    crease({{4, 1}, {5, 1}, {6, 1}}), crease({{5, 1}, {5, 2}});
    crease({{4, 5}, {5, 5}, {6, 5}}), crease({{5, 4}, {5, 5}, {5, 6}});
    for (Grip& g : m.grips) {
        const double x = g.point[0] / g.point[3], y = g.point[1] / g.point[3];
        g.point[2] = (0.3 * std::sin(0.7 * x + 0.2) * std::cos(0.5 * y) + 0.04 * x * y) * g.point[3];
    }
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

// A cut on the top of a 4 x 4 x 4 box across the face from (x, y) to (x + 1, y + 1), through the middles of
// its sides: beside the corner at the origin, T-junctions in the ring of the corner's faces.
Mesh boxCutBesideACorner(double x, double y) {
    SurfaceData d;
    d.mesh = *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    const std::uint32_t a = edgeBetween(d.mesh, {x, y, 4}, {x + 1, y, 4}),
                        b = edgeBetween(d.mesh, {x, y + 1, 4}, {x + 1, y + 1, 4});
    EXPECT_EQ(cutSurface(d, {{kNone, {a, 0.5}}, {kNone, {b, 0.5}}}), kDone);
    return d.mesh;
}

// The corners of a pentagon (0 to 4) and of a quad on each of its sides (5 + 2i and 6 + 2i beside side i).
Mesh pentagonCorners() {
    Mesh m;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5;
        m.addVertex({std::cos(a), std::sin(a), 0.1 * i, 1});
    }
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5, b = 2 * std::numbers::pi * (i + 1) / 5;
        m.addVertex({2 * std::cos(a), 2 * std::sin(a), 0.3, 1});
        m.addVertex({2 * std::cos(b) + 0.1, 2 * std::sin(b), 0.2 * i, 1});
    }
    return m;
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

// The same with the quad at the pentagon's first side cut in two across, from a T-junction on the pentagon's
// side to one on the triangle's: T-junctions on the sides of n-gons.
Mesh pentagonWithTJunctions() {
    Mesh m = pentagonCorners();
    const std::uint32_t mid = m.addVertex({0.9, 0.35, 0.1, 1}), across = m.addVertex({1.75, 0.9, 0.25, 1});
    m.addFace({0, mid, 1, 2, 3, 4}, {true, false, true, true, true, true}, {0.5, 0.5, 1, 1, 1, 1});
    m.addFace({1, mid, across, 6}, {true, true, true, true}, {0.5, 1, 0.5, 1});
    m.addFace({mid, 0, 5, across}, {true, true, true, true}, {0.5, 1, 0.5, 1});
    for (std::uint32_t i = 1; i < 5; ++i)
        m.addFace({(i + 1) % 5, i, 5 + 2 * i, 6 + 2 * i}, {true, true, true, true}, {1, 1, 1, 1});
    const std::uint32_t tip = m.addVertex({2.5, 1.5, 0.5, 1});
    m.addFace({6, across, 5, tip}, {true, false, true, true}, {0.5, 0.5, 1, 1});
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
    out.push_back({"crease beside a corner", boxWithACreaseBesideACorner()});
    out.push_back({"plane of creases", planeOfCreases()});
    out.push_back({"uneven intervals", boxOfUnevenIntervals()});
    out.push_back({"cut beside a corner", boxCutBesideACorner(1, 0)});
    out.push_back({"cut across from a corner", boxCutBesideACorner(1, 1)});
    out.push_back({"cut between a corner's faces", boxCutBesideACorner(0, 1)});
    out.push_back({"pentagon among quads", pentagonAmongQuads()});
    out.push_back({"pentagon with T-junctions", pentagonWithTJunctions()});
    out.push_back({"creased quadball", creasedQuadball()});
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
// where one set is all one point, so that no faces part.
TEST(Surface, ThePatchesAreLinearInTheGrips) {
    for (const Shape& shape : shapes()) {
        Mesh other = shape.mesh, point = shape.mesh, sum = shape.mesh;
        for (std::uint32_t g = 0; g < other.grips.size(); ++g) {
            Hpoint& p = other.grips[g].point;
            for (std::size_t k = 0; k < 3; ++k)
                p[k] += 0.3 * std::sin(7.0 * g + 3.0 * static_cast<double>(k));
            p[3] *= 1 + 0.2 * std::cos(5.0 * g);
            point.grips[g].point = {0, 0, 0, 1 + 0.1 * std::sin(3.0 * g)};
            for (std::size_t k = 0; k < 4; ++k) sum.grips[g].point[k] = point.grips[g].point[k] + p[k];
        }
        const Extraction a = extract(point), b = extract(other), c = extract(sum);
        ASSERT_TRUE(a.complete() && b.complete() && c.complete()) << shape.name;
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
