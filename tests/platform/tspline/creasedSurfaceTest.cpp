#include <algorithm>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/extraction.h"
#include "tests/platform/tspline/meshPoints.h"

namespace tsengine {
namespace {

using fixtures::bend;
using fixtures::crease;
using fixtures::edgeBetween;
using fixtures::vertexAt;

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
};

// The angle between the two faces' normals across every inner edge of two four-corner faces, at 7 points.
Bends bends(const Mesh& m, const Extraction& ex) {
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
        for (int k = 1; k <= 7; ++k) {
            const double t = k / 8.0;
            const auto n1 = normal(l, t), n2 = normal(twin, 1 - t);
            if (!n1 || !n2) continue;
            const double c =
                std::clamp((*n1)[0] * (*n2)[0] + (*n1)[1] * (*n2)[1] + (*n1)[2] * (*n2)[2], -1.0, 1.0);
            double& slot = m.edges[e].crease ? out.creased : out.plain;
            slot = std::max(slot, std::acos(c));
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
    // No inner edge folds (the edge of the top beside the turn bends by about 0.09 rad).
    EXPECT_LT(bends(m, ex).plain, 0.1);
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

// A crease along the rim of a box's top, turning at the stars of its corners, and the same rim less one edge:
// the rules near those stars put the corner where the rim's crease curve rounds it on the top's side, and on
// the box's corner on the sides' (a gap of a sixth of a face). Faces that part get no patches, and the
// extraction fails.
TEST(CreasedSurface, FacesThatPartAlongAnEdgeHaveNoPatches) {
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the whole rim" : "the rim less an edge");
        Mesh m = *buildBox({}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
        // From (0, 1) round the corners of the top, a unit step at a time, back to (0, 1) or to (0, 2).
        std::vector<std::array<double, 2>> rim{{0, 1}};
        for (const std::array<double, 2> to :
             {std::array<double, 2>{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, whole ? 1.0 : 2.0}}) {
            while (rim.back() != to) {
                std::array<double, 2> next = rim.back();
                for (std::size_t k = 0; k < 2; ++k)
                    if (next[k] != to[k]) next[k] += to[k] > next[k] ? 1 : -1;
                rim.push_back(next);
            }
        }
        crease(m, rim, 4);
        const Extraction ex = extract(m);
        EXPECT_NE(ex.failure.find("do not meet"), std::string::npos) << ex.failure;
        const std::uint32_t edge = edgeBetween(m, {4, 0, 4}, {4, 1, 4});
        const std::uint32_t link = m.edges[edge].link;
        EXPECT_TRUE(ex.faces[m.links[link].face].patches.empty());
        EXPECT_TRUE(ex.faces[m.links[m.links[link].twin].face].patches.empty());
    }
}

}  // namespace
}  // namespace tsengine
