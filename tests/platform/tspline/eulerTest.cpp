#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/symmetry.h"
#include "tests/platform/tspline/meshPoints.h"

namespace tsengine {
namespace {

SurfaceData plane(std::uint32_t nu = 4, std::uint32_t nv = 4, double x1 = 4, double y1 = 4) {
    SurfaceData d;
    d.mesh = *buildPlane(Frame{}, 0, 0, x1, y1, nu, nv);
    return d;
}

std::array<double, 3> at(const Mesh& m, std::uint32_t v) {
    const Hpoint& h = m.grips[m.vertices[v].grip].point;
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

std::uint32_t vertexAt(const Mesh& m, double x, double y, double z = 0) {
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
        if (m.vertices[v].live) {
            const auto p = at(m, v);
            if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9 && std::abs(p[2] - z) < 1e-9) return v;
        }
    return kNone;
}

/// The edges whose both ends satisfy `on`.
std::vector<std::uint32_t> edgesWhere(const Mesh& m,
                                      const std::function<bool(const std::array<double, 3>&)>& on) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t e = 0; e < m.edges.size(); ++e)
        if (m.edges[e].live) {
            const auto ends = m.edgeVertices(e);
            if (on(at(m, ends[0])) && on(at(m, ends[1]))) out.push_back(e);
        }
    return out;
}

std::array<std::uint32_t, 3> counts(const SurfaceData& d) {
    return {d.mesh.count(Kind::kVertex), d.mesh.count(Kind::kEdge), d.mesh.count(Kind::kFace)};
}

std::uint32_t pieces(const SurfaceData& d) {
    std::uint32_t n = 0;
    faceComponents(d.mesh, &n);
    return n;
}

SurfaceData bump() {
    SurfaceData d = plane();
    Mesh& m = d.mesh;
    m.grips[m.vertices[vertexAt(m, 2, 2)].grip].point[2] = 0.9;
    return d;
}

/// Every live vertex's limit point before and after, by id.
double largestMove(const SurfaceData& before, const SurfaceData& after) {
    const Extraction a = extract(before.mesh), b = extract(after.mesh);
    double worst = 0;
    for (std::uint32_t v = 0; v < before.mesh.vertices.size(); ++v) {
        if (!before.mesh.vertices[v].live) continue;
        const auto p = vertexLimit(before.mesh, a, v), q = vertexLimit(after.mesh, b, v);
        if (!p || !q) return 1e300;
        for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - (*q)[k]));
    }
    return worst;
}

TEST(EulerOperations, KeepOldIdsAndGiveNewSlots) {
    struct Case {
        std::string name;
        std::function<std::uint8_t(SurfaceData&)> edit;
        std::array<std::uint32_t, 3> counts;
        std::uint32_t pieces;
    };
    auto lineX = [](double x) {
        return [x](const std::array<double, 3>& p) { return std::abs(p[0] - x) < 1e-9; };
    };
    const std::vector<Case> cases{
        {"extrude the border y = 0",
         [](SurfaceData& d) {
             return extrudeEdges(d, edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[1]) < 1e-9; }));
         },
         {30, 49, 20},
         1},
        {"unweld x = 2",
         [&](SurfaceData& d) { return unweld(d, edgesWhere(d.mesh, lineX(2)), {}); },
         {30, 44, 16},
         2},
        {"cut across one inner face, run on to the borders",
         [](SurfaceData& d) {
             const Mesh& m = d.mesh;
             const std::uint32_t low = m.findLink(vertexAt(m, 1, 1), vertexAt(m, 2, 1));
             const std::uint32_t high = m.findLink(vertexAt(m, 2, 2), vertexAt(m, 1, 2));
             const std::uint32_t a = m.links[low].edge, b = m.links[high].edge;
             return cutSurface(d, {{kNone, {a, 0.5}}, {kNone, {b, 0.5}}});
         },
         {30, 49, 20},
         1},
        {"subdivide one inner face 2 x 2",
         [](SurfaceData& d) {
             const Mesh& m = d.mesh;
             const std::uint32_t face = m.links[m.findLink(vertexAt(m, 1, 1), vertexAt(m, 2, 1))].face;
             return increaseFaceSpans(d, {face}, 2, 2, false);
         },
         {30, 48, 19},
         1},
        {"a ring on both sides of x = 2",
         [&](SurfaceData& d) { return insertEdgeRing(d, edgesWhere(d.mesh, lineX(2)), 0, 0.25); },
         {35, 58, 24},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceData before = plane();
        SurfaceData d = before;
        ASSERT_EQ(c.edit(d), kDone);
        std::string why;
        EXPECT_TRUE(d.mesh.isValid(&why)) << why;
        EXPECT_TRUE(isManifold(d.mesh));
        EXPECT_EQ(counts(d), c.counts);
        EXPECT_EQ(pieces(d), c.pieces);
        // Old ids keep their elements; new ones come after.
        for (std::uint32_t v = 0; v < before.mesh.vertices.size(); ++v)
            EXPECT_TRUE(d.mesh.exists(v, Kind::kVertex));
        for (std::uint32_t f = 0; f < before.mesh.faces.size(); ++f)
            EXPECT_TRUE(d.mesh.exists(f, Kind::kFace));
        EXPECT_TRUE(extract(d.mesh).complete());
    }
}

TEST(EulerOperations, UnweldAndWeldBack) {
    const SurfaceData original = plane();
    SurfaceData cut = original;
    const auto seam = edgesWhere(cut.mesh, [](const auto& p) { return std::abs(p[0] - 2) < 1e-9; });
    ASSERT_EQ(unweld(cut, seam, {}), kDone);
    // The two borders of the cut: the old edges on one side, their twins on the other.
    std::vector<std::uint32_t> left, right;
    for (std::uint32_t e = 0; e < cut.mesh.edges.size(); ++e) {
        if (!cut.mesh.edges[e].live) continue;
        const auto ends = cut.mesh.edgeVertices(e);
        if (std::abs(at(cut.mesh, ends[0])[0] - 2) > 1e-9 || std::abs(at(cut.mesh, ends[1])[0] - 2) > 1e-9)
            continue;
        (e < original.mesh.edges.size() ? left : right).push_back(e);
    }
    ASSERT_EQ(left.size(), 4u);
    ASSERT_EQ(right.size(), 4u);
    auto byY = [&](std::vector<std::uint32_t>& chain) {
        std::sort(chain.begin(), chain.end(), [&](std::uint32_t a, std::uint32_t b) {
            auto low = [&](std::uint32_t e) {
                const auto v = cut.mesh.edgeVertices(e);
                return std::min(at(cut.mesh, v[0])[1], at(cut.mesh, v[1])[1]);
            };
            return low(a) < low(b);
        });
    };
    byY(left), byY(right);
    {
        SurfaceData d = cut;
        ASSERT_EQ(mergeEdges(d, left, right, false, false), kDone);
        EXPECT_EQ(counts(d), (std::array<std::uint32_t, 3>{25, 40, 16}));
        EXPECT_EQ(pieces(d), 1u);
        EXPECT_TRUE(isManifold(d.mesh));
    }
    std::vector<std::uint32_t> seamVertices;
    for (std::uint32_t v = 0; v < cut.mesh.vertices.size(); ++v)
        if (cut.mesh.vertices[v].live && std::abs(at(cut.mesh, v)[0] - 2) < 1e-9) seamVertices.push_back(v);
    {
        SurfaceData d = cut;
        ASSERT_EQ(weldCoincident(d, seamVertices, 1e-3), kDone);
        EXPECT_EQ(counts(d), (std::array<std::uint32_t, 3>{25, 40, 16}));
        EXPECT_TRUE(isManifold(d.mesh));
    }
    {
        // The middle pair alone meets at one vertex: a bow-tie.
        SurfaceData d = cut;
        std::vector<std::uint32_t> middle;
        for (const std::uint32_t v : seamVertices)
            if (std::abs(at(d.mesh, v)[1] - 2) < 1e-9) middle.push_back(v);
        ASSERT_EQ(middle.size(), 2u);
        ASSERT_EQ(weldVertices(d, middle[0], middle[1], 2), kDone);
        EXPECT_FALSE(isManifold(d.mesh));
        ASSERT_EQ(unweld(d, {}, {middle[0]}), kDone);
        EXPECT_TRUE(isManifold(d.mesh));
        EXPECT_EQ(counts(d), (std::array<std::uint32_t, 3>{30, 44, 16}));
    }
}

TEST(EulerOperations, ExactInsertionKeepsTheSurface) {
    const SurfaceData before = bump();
    SurfaceData d = before;
    const Mesh& m = d.mesh;
    const std::uint32_t link = m.findLink(vertexAt(m, 2, 2, 0.9), vertexAt(m, 3, 2));
    const std::uint32_t edge = m.links[link].edge;
    ASSERT_EQ(insertPointsExact(d, {{edge, 0.5}}, {{edge}}), kDone);
    EXPECT_LT(largestMove(before, d), 1e-12);
    // A point alone keeps the surface only with a grip of no weight, since no other function counts its knot:
    // the knot line x = 2.5 runs across the plane, a vertex on each of the five rows.
    EXPECT_EQ(d.mesh.count(Kind::kVertex), 30u);
    const Extraction ex = extract(d.mesh);
    const std::uint32_t added = vertexAt(m, 2.5, 2, 0.45);
    ASSERT_NE(added, kNone);
    const auto limit = vertexLimit(d.mesh, ex, added);
    ASSERT_TRUE(limit);
    EXPECT_NEAR((*limit)[0], 2.5, 1e-12);
    EXPECT_NEAR((*limit)[1], 2.0, 1e-12);
    EXPECT_NEAR((*limit)[2], 0.9 * (23.0 / 48) * (2.0 / 3), 1e-12);
    // Knot insertion at 2.5 into every row (u knots 0 0 1 2 3 4 4 beside the border's tangents): the new grip
    // on y = 2 is half (2, 2) and half (3, 2), and (2, 2), (3, 2) take 5/6 of themselves with 1/6 of (1, 2)
    // and 3/4 of themselves with 1/4 of the border's tangent grip (11/3, 2).
    const std::uint32_t v22 = vertexAt(before.mesh, 2, 2, 0.9), v32 = vertexAt(before.mesh, 3, 2);
    const std::vector<std::pair<std::uint32_t, Hpoint>> boehm{
        {added, {2.5, 2, 0.45, 1}}, {v22, {11.0 / 6, 2, 0.75, 1}}, {v32, {19.0 / 6, 2, 0, 1}}};
    for (const auto& [v, want] : boehm)
        for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(m.grips[m.vertices[v].grip].point[k], want[k], 1e-12);
}

/// How far the surface on a vertex's faces moves for each unit that its central grip is dragged along x, y
/// and z at once.
double dragResponse(const SurfaceData& d, std::uint32_t v, double drag) {
    SurfaceData moved = d;
    Hpoint& p = moved.mesh.grips[moved.mesh.vertices[v].grip].point;
    for (std::size_t k = 0; k < 3; ++k) p[k] += p[3] * drag;
    const Extraction a = extract(d.mesh), b = extract(moved.mesh);
    double most = 0;
    for (const std::uint32_t f : d.mesh.vertexFaces(v))
        for (int i = 0; i <= 4; ++i)
            for (int j = 0; j <= 4; ++j) {
                const auto p0 = evaluateFace(a.faces[f], i / 4.0, j / 4.0);
                const auto p1 = evaluateFace(b.faces[f], i / 4.0, j / 4.0);
                if (!p0 || !p1) return 0;
                for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs((*p1)[k] - (*p0)[k]));
            }
    return most / drag;
}

TEST(EulerOperations, AnExactSubdivisionKeepsTheSurface) {
    const SurfaceData before = bump();
    SurfaceData d = before;
    const Mesh& m = d.mesh;
    const std::uint32_t face = m.links[m.findLink(vertexAt(m, 1, 1), vertexAt(m, 2, 1))].face;
    ASSERT_EQ(increaseFaceSpans(d, {face}, 3, 2, true), kDone);
    // The face's lines run on along their rings as far as the shape needs.
    EXPECT_GE(counts(d)[2], 21u);
    EXPECT_LT(largestMove(before, d), 1e-12);
    // Without the flag the new grips lie on the old control net: the bump changes.
    SurfaceData plain = before;
    ASSERT_EQ(increaseFaceSpans(plain, {face}, 3, 2, false), kDone);
    EXPECT_GT(largestMove(before, plain), 1e-3);
}

TEST(EulerOperations, ExactInsertionNearAStarFails) {
    SurfaceData cube;
    cube.mesh = *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 2, 2, 2);
    const SurfaceData before = cube;
    std::uint32_t edge = 0;
    while (!cube.mesh.edges[edge].live) ++edge;
    EXPECT_EQ(insertPointsExact(cube, {{edge, 0.3 * cube.mesh.edges[edge].interval}}, {{edge}}), kRefused);
    EXPECT_EQ(counts(cube), counts(before));
}

TEST(EulerOperations, ExactInsertionOnAMirroredCylinderGivesItsNewGripsWeightAtTheirImagesPlaces) {
    // A cylinder of three faces mirrored across its middle: a point on a side takes its image. The new grips
    // had had no weight but rounding, at rounding divided by rounding (110 off on a cylinder of 3, 114 from
    // their images'); now the points run their lines across the faces, and every new grip has a weight.
    Frame frame;
    SurfaceData base;
    base.mesh = *buildCylinder(frame, 1.5, 3, 3, 1);
    ASSERT_TRUE(addMirrors(base, {0, 0, 1.5}, {frame.x, frame.y, frame.z}, 4));
    const double size = 3;
    for (std::uint32_t e = 0; e < base.mesh.edges.size(); ++e)
        for (const double t : {0.3, 0.5, 0.5038}) {
            SCOPED_TRACE(testing::Message() << "edge " << e << " at " << t);
            SurfaceData d = base;
            ASSERT_EQ(insertPointsExact(d, {{e, t * d.mesh.edges[e].interval}}, {{e}}), kDone);
            EXPECT_LT(largestMove(base, d), 1e-12 * size);
            const Mesh& m = d.mesh;
            const Reflection& r = d.reflections[0];
            double far = 0, apart = 0;
            for (std::uint32_t g = 0; g < m.grips.size(); ++g) {
                if (!m.grips[g].live) continue;
                const Hpoint& h = m.grips[g].point;
                ASSERT_GT(h[3], 0);
                for (std::size_t k = 0; k < 3; ++k)
                    far = std::max(far, std::abs(h[k] / h[3] - (k == 2 ? 1.5 : 0)));
                const std::uint32_t image = mirrorGrip(d, r, g);
                if (image == kNone) continue;
                const Hpoint q = reflectPoint(r.plane, h), &i = m.grips[image].point;
                for (std::size_t k = 0; k < 3; ++k)
                    apart = std::max(apart, std::abs(q[k] / q[3] - i[k] / i[3]));
            }
            EXPECT_LT(far, 2 * size);
            EXPECT_LT(apart, 1e-12 * size);
            for (std::uint32_t v = static_cast<std::uint32_t>(base.mesh.vertices.size());
                 v < m.vertices.size(); ++v)
                if (m.vertices[v].live) {
                    EXPECT_GT(dragResponse(d, v, 0.1 * size), 0.1) << "vertex " << v;
                }
        }
}

// Every pair of faces agrees along their common edge, at nine points, and the worst gap.
double worstGap(const Mesh& m, const Extraction& ex) {
    double worst = 0;
    auto along = [&](std::uint32_t l, double t) { return pointAlongLink(m, ex, l, t); };
    for (const Edge& e : m.edges) {
        if (!e.live || m.links[e.link].twin == kNone) continue;
        for (int k = 0; k <= 8; ++k) {
            const auto p = along(e.link, k / 8.0), q = along(m.links[e.link].twin, 1 - k / 8.0);
            if (!p || !q) return 1e300;
            for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs((*p)[c] - (*q)[c]));
        }
    }
    return worst;
}

// How far a face of four corners of the surface after an edit lies from the surface before, at 3 x 3 points,
// at the same places of the face that it was cut from; nothing where either has no patches there.
std::optional<double> sampleMove(const Mesh& m0, const Extraction& a, const Mesh& m1, const Extraction& b,
                                 const EditRecord& record, std::uint32_t g) {
    std::uint32_t f = g;
    for (auto it = record.parentFace.find(f); it != record.parentFace.end(); it = record.parentFace.find(f))
        f = it->second;
    auto place = [&](std::uint32_t v) -> std::optional<std::array<double, 2>> {
        if (const auto it = record.places.find(v); it != record.places.end()) {
            const auto jt = it->second.find(f);
            if (jt != it->second.end()) return jt->second;
        }
        return v < m0.vertices.size() && m0.vertices[v].live ? facePosition(m0, f, v) : std::nullopt;
    };
    // The face's first corner, and the corners after it along its u and before it along its v.
    std::vector<std::uint32_t> corners;
    for (const std::uint32_t l : m1.faceLinks(g))
        if (m1.links[l].corner) corners.push_back(m1.links[l].tail);
    const auto c0 = place(corners[0]), cu = place(corners[1]), cv = place(corners[3]);
    if (!c0 || !cu || !cv) return std::nullopt;
    double worst = 0;
    for (const double u : {0.1, 0.5, 0.9})
        for (const double v : {0.2, 0.5, 0.7}) {
            const auto p = evaluateFace(b.faces[g], u, v);
            const auto q =
                evaluateFace(a.faces[f], (*c0)[0] + u * ((*cu)[0] - (*c0)[0]) + v * ((*cv)[0] - (*c0)[0]),
                             (*c0)[1] + u * ((*cu)[1] - (*c0)[1]) + v * ((*cv)[1] - (*c0)[1]));
            if (!p || !q) return std::nullopt;
            for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - (*q)[k]));
        }
    return worst;
}

// The surface after an edit, sampled at 3 x 3 points of every face, against the surface before at the same
// places of the faces that they were cut from.
double largestSampleMove(const SurfaceData& before, const SurfaceData& after, const EditRecord& record) {
    const Extraction a = extract(before.mesh), b = extract(after.mesh);
    double worst = 0;
    for (std::uint32_t g = 0; g < after.mesh.faces.size(); ++g) {
        if (!after.mesh.faces[g].live || after.mesh.cornerCount(g) != 4) continue;
        const auto move = sampleMove(before.mesh, a, after.mesh, b, record, g);
        if (!move) return 1e300;
        worst = std::max(worst, *move);
    }
    return worst;
}

/// The positions across a face of four single-edge sides, from `at` along its first side to the opposite
/// point of its third.
std::vector<CutPosition> across(const Mesh& m, std::uint32_t face, double at) {
    std::vector<std::uint32_t> sides;
    for (const std::uint32_t l : m.faceLinks(face)) sides.push_back(l);
    EXPECT_EQ(sides.size(), 4u);
    if (sides.size() != 4) return {};
    auto point = [&](std::uint32_t l, double t) {
        const std::uint32_t e = m.links[l].edge;
        const double d = m.edges[e].interval;
        return CutPosition{kNone, {e, m.edges[e].link == l ? t * d : (1 - t) * d}};
    };
    return {point(sides[0], at), point(sides[2], 1 - at)};
}

// Exact insertion is knot insertion: each new grip is a part of the old surface split at the new knot, with
// a weight of its own, so that a host dragging it moves the surface beside it. A point alone on an edge is a
// knot that only its own function counts, so the old surface needs none of it: such a point runs its line
// across the ring, and a cut at a point alone runs on along its knot line. (Their grips had weighed 1e-16,
// and a cut at a point alone had been refused on 22 of the plane's 40 edges.)
TEST(EulerOperations, ExactInsertionGivesEveryNewGripAPartOfTheSurface) {
    struct Case {
        std::string name;
        SurfaceData surface;
        std::uint32_t stride;    ///< every stride-th edge is cut, at 0.3 of it
        bool alone = false;      ///< a cut at the point alone, which runs on where it must
        bool nearStars = false;  ///< where a cut reaches the faces round a star it fails, changing nothing
    };
    std::vector<Case> cases;
    {
        SurfaceData d = plane();
        fixtures::bend(d.mesh);
        // A rational grip: the weights are split as the points are.
        for (Grip& g : d.mesh.grips)
            if (g.live && std::abs(g.point[0] - 2) + std::abs(g.point[1] - 1) < 1e-9)
                for (double& c : g.point) c *= 1.7;
        cases.push_back({"a bent plane of 4 x 4 with a grip of weight 1.7", d, 1});
        cases.push_back({"a point alone cut into that plane", d, 1, true});
    }
    {
        SurfaceData d;
        d.mesh = *buildCylinder(Frame{}, 1.5, 3, 8, 3);
        cases.push_back({"a cylinder of 8 x 3", d, 5});
    }
    {
        SurfaceData d;
        d.mesh = *buildTorus(Frame{}, 1, 5, 8, 8);
        cases.push_back({"a torus of 8 x 8", d, 13});
    }
    {
        // Its corners are stars; the cuts two faces from them fail, changing nothing.
        SurfaceData d;
        d.mesh = *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 6, 6, 6);
        cases.push_back({"a box of 6 x 6 x 6", d, 31, false, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceData& base = c.surface;
        double size = 0;
        for (const Grip& g : base.mesh.grips)
            for (std::size_t k = 0; k < 3; ++k) size = std::max(size, std::abs(g.point[k] / g.point[3]));
        std::uint32_t made = 0;
        for (std::uint32_t e = 0; e < base.mesh.edges.size(); e += c.stride) {
            if (!base.mesh.edges[e].live) continue;
            SCOPED_TRACE(testing::Message() << "edge " << e);
            SurfaceData d = base;
            EditRecord record;
            const EdgePoint point{e, 0.3 * d.mesh.edges[e].interval};
            const std::uint8_t code = c.alone ? cutSurface(d, {{kNone, point}}, &record)
                                              : insertPointsExact(d, {point}, {{e}}, &record);
            if (code == kRefused && c.nearStars) {
                EXPECT_EQ(counts(d), counts(base));
                continue;
            }
            EXPECT_EQ(code, kDone);
            if (code != kDone) continue;
            ++made;
            EXPECT_LT(largestMove(base, d), 1e-12 * size);
            EXPECT_LT(largestSampleMove(base, d, record), 1e-12 * size);
            for (std::uint32_t v = static_cast<std::uint32_t>(base.mesh.vertices.size());
                 v < d.mesh.vertices.size(); ++v)
                if (d.mesh.vertices[v].live) {
                    EXPECT_GT(dragResponse(d, v, 0.1 * size), 0.1) << "vertex " << v;
                }
        }
        EXPECT_GT(made, 0u);
    }
}

// A cut keeps the surface: every old vertex's limit and every face at the places it was cut from stay, and
// where the line cannot end inside the surface it runs on until it can. Where no line keeps the surface
// (beside a star or an n-gon, whose faces are subdivided) the cut changes nothing.
TEST(EulerOperations, ACutKeepsTheSurfaceOrChangesNothing) {
    auto torus = [](std::uint32_t a, std::uint32_t b) { return *buildTorus(Frame{}, 1, 3, a, b); };
    using Cut = std::function<std::uint8_t(SurfaceData&, EditRecord&)>;
    auto acrossFace = [](std::uint32_t face, double at) -> Cut {
        return [=](SurfaceData& d, EditRecord& r) { return cutSurface(d, across(d.mesh, face, at), &r); };
    };
    // From a T-junction that an earlier cut left on a side of a face to the middle of the side across.
    const Cut fromJunction = [](SurfaceData& d, EditRecord& r) -> std::uint8_t {
        const Mesh& m = d.mesh;
        for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
            const auto loop = m.faceLinks(f);
            if (!m.faces[f].live || m.cornerCount(f) != 4 || loop.size() != 5) continue;
            for (std::size_t i = 0; i < loop.size(); ++i) {
                if (m.links[loop[i]].corner) continue;
                const std::uint32_t e = m.links[loop[(i + 2) % 5]].edge;
                return cutSurface(d, {{m.links[loop[i]].tail, {}}, {kNone, {e, 0.5 * m.edges[e].interval}}},
                                  &r);
            }
        }
        return kMissing;
    };
    // A torus creased along its top circle, and a cut across the crease through the middles of the far sides
    // of the faces on both sides of its first edge.
    const Mesh creased = [&] {
        Mesh m = torus(8, 8);
        double top = -1;
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) top = std::max(top, at(m, v)[2]);
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            const auto ends = m.edgeVertices(e);
            m.edges[e].crease =
                std::abs(at(m, ends[0])[2] - top) < 1e-9 && std::abs(at(m, ends[1])[2] - top) < 1e-9;
        }
        return m;
    }();
    const Cut acrossTheCrease = [](SurfaceData& d, EditRecord& r) -> std::uint8_t {
        const Mesh& m = d.mesh;
        std::uint32_t crease = 0;
        while (!m.edges[crease].crease) ++crease;
        auto middle = [&](std::uint32_t e) { return CutPosition{kNone, {e, 0.5 * m.edges[e].interval}}; };
        std::vector<CutPosition> line;
        for (const std::uint32_t f : m.edgeFaces(crease)) {
            const auto loop = m.faceLinks(f);
            for (std::size_t i = 0; i < loop.size(); ++i)
                if (m.links[loop[i]].edge == crease) line.push_back(middle(m.links[loop[(i + 2) % 4]].edge));
        }
        line.insert(line.begin() + 1, middle(crease));
        return cutSurface(d, line, &r);
    };
    auto cut = [](Mesh m, std::uint32_t face) {
        SurfaceData d;
        d.mesh = std::move(m);
        EXPECT_EQ(cutSurface(d, across(d.mesh, face, 0.5)), kDone);
        return d.mesh;
    };
    struct Case {
        std::string name;
        Mesh mesh;
        Cut cut;
        bool keeps;
        std::uint32_t newVertices;  ///< where it keeps: those that the cut made, its lines run on included
    };
    const std::vector<Case> cases{
        {"plane 8 x 8, a middle face", *buildPlane(Frame{}, 0, 0, 8, 8, 8, 8), acrossFace(27, 0.5), true, 2},
        {"plane 4 x 4 beside its border: runs on to it", *buildPlane(Frame{}, 0, 0, 4, 4, 4, 4),
         acrossFace(5, 0.5), true, 5},
        {"torus 4 x 6, off the middle", torus(4, 6), acrossFace(5, 0.3), true, 2},
        {"torus 8 x 8, from a T-junction of an earlier cut", cut(torus(8, 8), 5), fromJunction, true, 1},
        {"torus 8 x 8 across a crease round it", creased, acrossTheCrease, true, 3},
        {"sphere 6 x 4 at a pole", *buildSphere(Frame{}, 1, 6, 4), acrossFace(0, 0.5), true, 2},
        {"cylinder 6 x 3: runs on to both borders", *buildCylinder(Frame{}, 1, 2, 6, 3), acrossFace(7, 0.5),
         true, 4},
        {"box 3 x 3 x 3 beside a star", *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 3, 3, 3),
         acrossFace(0, 0.5), false, 0},
        {"box 3 x 3 x 3 in a side's middle", *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 3, 3, 3),
         acrossFace(4, 0.5), false, 0},
        {"quadball", *buildQuadball(Frame{}, 1, 2), acrossFace(3, 0.5), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfaceData before;
        before.mesh = c.mesh;
        SurfaceData d = before;
        EditRecord record;
        const std::uint8_t code = c.cut(d, record);
        if (!c.keeps) {
            EXPECT_EQ(code, kRefused);
            EXPECT_TRUE(saveText(d) == saveText(before));
            continue;
        }
        ASSERT_EQ(code, kDone);
        EXPECT_EQ(d.mesh.count(Kind::kVertex), before.mesh.count(Kind::kVertex) + c.newVertices);
        EXPECT_TRUE(d.mesh.isValid());
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(largestMove(before, d), 1e-12);
        EXPECT_LT(largestSampleMove(before, d, record), 1e-12);
        EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
    }
}

// On boxes the stars are the corners. A split 2 faces from a corner's faces leaves T-junctions that the steps
// round the corner read: that surface is refused, and the repair runs them on until they are out of reach,
// after which the surface stays closed. A hole there leaves a border that the corner's faces follow. An
// exact insertion in the middle of a side of 8 x 8 x 8 keeps every point of the surface.
TEST(EulerOperations, CutsAndInsertionsBesideAStarsRing) {
    // The edge from (0, y, z) to (1, y, z).
    auto onTop = [](double y, double z) {
        return [y, z](const std::array<double, 3>& p) {
            return std::abs(p[2] - z) < 1e-9 && std::abs(p[1] - y) < 1e-9 && p[0] > -1e-9 && p[0] < 1 + 1e-9;
        };
    };
    {
        SurfaceData d;
        d.mesh = *buildBox(Frame{}, {-3, -3, -3}, {3, 3, 3}, 6, 6, 6);
        const auto a = edgesWhere(d.mesh, onTop(-1, 3)), b = edgesWhere(d.mesh, onTop(0, 3));
        ASSERT_EQ(a.size() + b.size(), 2u);
        SurfaceData holed = d;
        fixtures::splitAcross(d, a[0], b[0]);
        EXPECT_NE(extract(d.mesh).failure.find("a T-junction parts a side of a face of four corners"),
                  std::string::npos);
        ASSERT_TRUE(extendTJunctions(d));
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
        // A hole in the face from (-1, -1) to (0, 0): its border runs beside the faces round a corner's.
        std::uint32_t hole = kNone;
        for (std::uint32_t f = 0; f < holed.mesh.faces.size() && hole == kNone; ++f) {
            if (!holed.mesh.faces[f].live) continue;
            bool inside = true;
            for (const std::uint32_t v : holed.mesh.faceVertices(f)) {
                const auto p = at(holed.mesh, v);
                inside = inside && std::abs(p[2] - 3) < 1e-9 && p[0] > -1 - 1e-9 && p[0] < 1e-9 &&
                         p[1] > -1 - 1e-9 && p[1] < 1e-9;
            }
            if (inside) hole = f;
        }
        ASSERT_NE(hole, kNone);
        holed.mesh.deleteFace(hole);
        const Extraction open = extract(holed.mesh);
        ASSERT_TRUE(open.complete()) << open.failure;
        EXPECT_LT(worstGap(holed.mesh, open), 1e-12);
    }
    {
        SurfaceData d;
        d.mesh = *buildBox(Frame{}, {-4, -4, -4}, {4, 4, 4}, 8, 8, 8);
        const SurfaceData before = d;
        const auto top = edgesWhere(d.mesh, onTop(0, 4));
        ASSERT_EQ(top.size(), 1u);
        // The line runs round the box across every edge from x = 0 to x = 1.
        const auto ring = edgesWhere(
            d.mesh, [](const std::array<double, 3>& p) { return p[0] > -1e-9 && p[0] < 1 + 1e-9; });
        EditRecord record;
        ASSERT_EQ(insertPointsExact(d, {{top[0], 0.5 * d.mesh.edges[top[0]].interval}}, {ring}, &record),
                  kDone);
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_EQ(d.mesh.count(Kind::kFace), before.mesh.count(Kind::kFace) + 32);
        EXPECT_LT(largestSampleMove(before, d, record), 1e-12);
        EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
    }
}

// One face beside a bump cut across in both directions by exact insertions: the second line crosses the first
// inside the face, at a vertex whose functions come from rays of its own through both lines. The surface
// keeps every point, the new vertex lies on it where the face's middle was, and the faces meet.
TEST(EulerOperations, AFaceCutInBothDirectionsKeepsTheSurface) {
    const SurfaceData before = bump();
    SurfaceData d = before;
    const Mesh& m0 = before.mesh;
    const std::uint32_t a = vertexAt(m0, 1, 1), b = vertexAt(m0, 2, 1), c = vertexAt(m0, 2, 2, 0.9),
                        e = vertexAt(m0, 1, 2);
    auto edge = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint32_t l = d.mesh.findLink(x, y);
        return d.mesh.links[l == kNone ? d.mesh.findLink(y, x) : l].edge;
    };
    // Along t through the middle of the face from (1, 1) to (2, 2), across its bottom and top.
    EditRecord first;
    ASSERT_EQ(insertPointsExact(d, {{edge(a, b), 0.5}}, {{edge(a, b), edge(e, c)}}, &first), kDone);
    const SurfaceData half = d;
    // Then along s, across its left side, the line just made and its right side.
    auto joined = [&](std::uint32_t x, std::uint32_t y) {
        return d.mesh.findLink(x, y) != kNone || d.mesh.findLink(y, x) != kNone;
    };
    std::uint32_t low = kNone, high = kNone;
    for (auto v = static_cast<std::uint32_t>(m0.vertices.size()); v < d.mesh.vertices.size(); ++v) {
        if (joined(v, a) && joined(v, b)) low = v;
        if (joined(v, e) && joined(v, c)) high = v;
    }
    ASSERT_NE(low, kNone);
    ASSERT_NE(high, kNone);
    EditRecord second;
    ASSERT_EQ(insertPointsExact(d, {{edge(a, e), 0.5}}, {{edge(a, e), edge(low, high), edge(b, c)}}, &second),
              kDone);
    EXPECT_LT(largestSampleMove(before, half, first), 1e-12);
    EXPECT_LT(largestSampleMove(half, d, second), 1e-12);
    const Extraction ex = extract(d.mesh), old = extract(m0);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
    // The vertex where the lines cross: inside the old face, four faces round it, on the surface at its
    // middle.
    std::uint32_t crossing = kNone;
    for (auto v = static_cast<std::uint32_t>(half.mesh.vertices.size()); v < d.mesh.vertices.size(); ++v)
        if (joined(v, low) && joined(v, high)) crossing = v;
    ASSERT_NE(crossing, kNone);
    // Its functions and its neighbours' sum to one: with every grip at the origin of weight 1, so do the
    // patches' weights.
    Mesh unit = d.mesh;
    for (Grip& g : unit.grips) g.point = {0, 0, 0, 1};
    double worst = 0;
    for (const FacePatches& f : extract(unit).faces)
        for (const Patch& p : f.patches)
            for (const Hpoint& q : p.points) worst = std::max(worst, std::abs(q[3] - 1));
    EXPECT_LT(worst, 1e-12);
    EXPECT_FALSE(d.mesh.isTJunction(crossing));
    EXPECT_EQ(d.mesh.vertexFaces(crossing).size(), 4u);
    const auto middle = evaluateFace(old.faces[m0.links[m0.findLink(a, b)].face], 0.5, 0.5);
    const auto limit = vertexLimit(d.mesh, ex, crossing);
    ASSERT_TRUE(middle && limit);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR((*limit)[k], (*middle)[k], 1e-12);
}

// Whether the patches of every face and of its image under a reflection are alike, as a surface that is its
// own mirror image has them: both or neither has patches, and the samples of the one, reflected, lie on the
// other's within `tolerance`. (The samples of a square are the same under its turns and reflections.)
void expectImagesAlike(const Mesh& m, const Extraction& ex, const Reflection& mirror, double tolerance) {
    auto samples = [&](std::uint32_t f, bool reflect) {
        std::vector<std::array<double, 3>> out;
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j)
                if (const auto p = evaluateFace(ex.faces[f], i / 8.0, j / 8.0)) {
                    const Hpoint h = reflectPoint(mirror.plane, {(*p)[0], (*p)[1], (*p)[2], 1});
                    out.push_back(reflect ? std::array<double, 3>{h[0] / h[3], h[1] / h[3], h[2] / h[3]}
                                          : *p);
                }
        return out;
    };
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        const std::uint32_t g = f < mirror.faces.size() && mirror.faces[f] != kNone ? mirror.faces[f] : f;
        ASSERT_EQ(ex.faces[f].patches.empty(), ex.faces[g].patches.empty()) << f << " " << g;
        if (ex.faces[f].patches.empty()) continue;
        const auto mine = samples(f, true), theirs = samples(g, false);
        double worst = 0;
        for (const auto& p : mine) {
            double nearest = 1e300;
            for (const auto& q : theirs)
                nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
            worst = std::max(worst, nearest);
        }
        EXPECT_LT(worst, tolerance) << f << " " << g;
    }
}

// A pentagonal prism of two layers with a split down the lower quad between its first corners: the split puts
// a T-junction on the bottom of the upper quad, whose line across that quad would end inside a side of the
// top pentagon, which the surface cannot follow.
SurfaceData cutPrism() {
    SurfaceData d;
    Mesh& m = d.mesh;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 5; ++i) {
            const double a = 2 * std::numbers::pi * i / 5;
            m.addVertex({std::cos(a), std::sin(a), k * 1.5, 1});
        }
    m.addFace({4, 3, 2, 1, 0}, std::vector<bool>(5, true), std::vector<double>(5, 1.0));
    m.addFace({10, 11, 12, 13, 14}, std::vector<bool>(5, true), std::vector<double>(5, 1.0));
    for (std::uint32_t k = 0; k < 2; ++k)
        for (std::uint32_t i = 0; i < 5; ++i) {
            const std::uint32_t j = (i + 1) % 5;
            m.addFace({i + 5 * k, j + 5 * k, j + 5 * k + 5, i + 5 * k + 5}, {true, true, true, true},
                      {1, 1, 1, 1});
        }
    const std::uint32_t bottom = m.links[m.findLink(0, 1)].edge, middle = m.links[m.findLink(5, 6)].edge;
    fixtures::splitAcross(d, bottom, middle);
    return d;
}

// Where a T-junction on a side of a face at a star leaves a surface that cannot be evaluated, the junction
// runs on across the faces, and then every face has patches that meet. Once is enough; a surface without
// such junctions, or one whose patches are made, stays as it is, and so does one whose lines would leave a
// surface that cannot be evaluated either.
TEST(EulerOperations, TJunctionsOnTheFacesRoundAStarRunOnAcrossThem) {
    // The top's face of a box of n x n x n from (x, y) split across, and with `mirrored` its image across
    // x = n / 2 too.
    auto cutBox = [](double x, double y, int n = 4, bool mirrored = false) {
        auto onTop = [n](double x, double y) {
            return [x, y, n](const std::array<double, 3>& p) {
                return std::abs(p[2] - n) < 1e-9 && std::abs(p[1] - y) < 1e-9 && p[0] > x - 1e-9 &&
                       p[0] < x + 1 + 1e-9;
            };
        };
        SurfaceData d;
        const double size = n;
        d.mesh = *buildBox(Frame{}, {0, 0, 0}, {size, size, size}, n, n, n);
        for (const double at : mirrored ? std::vector<double>{x, n - 1 - x} : std::vector<double>{x}) {
            const auto a = edgesWhere(d.mesh, onTop(at, y)), b = edgesWhere(d.mesh, onTop(at, y + 1));
            EXPECT_EQ(a.size() + b.size(), 2u);
            fixtures::splitAcross(d, a[0], b[0]);
        }
        return d;
    };
    {
        SurfaceData d = cutPrism();
        ASSERT_TRUE(tJunctionsNearStars(d.mesh));
        ASSERT_FALSE(extract(d.mesh).complete());
        // The line would cross the upper quad and end on the pentagon's side, halving it: the pentagon's
        // sides would then differ in knot interval, and that surface is refused too. So nothing changes.
        const auto before = counts(d);
        EXPECT_FALSE(extendTJunctions(d));
        EXPECT_EQ(counts(d), before);
        EXPECT_TRUE(tJunctionsNearStars(d.mesh));
    }
    // A junction on a side that two of a corner's faces share, and one beside those faces, whose steps read
    // it: the faces subdivided round the corner cannot take them, and they run on as knot lines round the
    // box, which leaves no junction near a star.
    for (const double x : {0.0, 1.0}) {
        SCOPED_TRACE(x);
        SurfaceData d = cutBox(x, 1);
        ASSERT_FALSE(extract(d.mesh).complete());
        const auto before = counts(d);
        EXPECT_TRUE(extendTJunctions(d));
        EXPECT_GT(counts(d)[2], before[2]);
        EXPECT_FALSE(tJunctionsNearStars(d.mesh));
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
    }
    // Such a split beside two corners, mirror images of each other: the lines run on as each other's images,
    // and so does the surface. The charts of the faces there reach round the corners' stars, and their rays
    // had read knots off faces laid down again turned: the limits of images differed by up to 0.044, and a
    // line or two ran on at one corner that did not at the other. The surface as cut, which the lines' grips
    // are fitted to, is its own mirror image too: beside the corner split at (0, 0) three faces had read a
    // star's lines off another quarter round it than their images, and had no patches where their images
    // had.
    for (const double y : {0.0, 1.0}) {
        SCOPED_TRACE(y);
        SurfaceData d = cutBox(0, y, 4, true);
        {
            const Mesh& m = d.mesh;
            Reflection mirror;
            mirror.plane = {1, 0, 0, -2};
            mirror.faces.assign(m.faces.size(), kNone);
            for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
                if (!m.faces[f].live) continue;
                std::vector<std::uint32_t> images;
                for (const std::uint32_t v : m.faceVertices(f)) {
                    const auto p = at(m, v);
                    images.push_back(vertexAt(m, 4 - p[0], p[1], p[2]));
                }
                std::sort(images.begin(), images.end());
                for (std::uint32_t g = 0; g < m.faces.size(); ++g) {
                    if (!m.faces[g].live) continue;
                    auto corners = m.faceVertices(g);
                    std::sort(corners.begin(), corners.end());
                    if (corners == images) mirror.faces[f] = g;
                }
                ASSERT_NE(mirror.faces[f], kNone) << f;
            }
            expectImagesAlike(m, extract(m), mirror, 4e-12);
        }
        ASSERT_TRUE(extendTJunctions(d));
        const Mesh& m = d.mesh;
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
            if (!m.vertices[v].live) continue;
            const auto g = at(m, v);
            const std::uint32_t w = vertexAt(m, 4 - g[0], g[1], g[2]);
            ASSERT_NE(w, kNone) << v;
            const auto p = vertexLimit(m, ex, v), q = vertexLimit(m, ex, w);
            ASSERT_EQ(p.has_value(), q.has_value()) << v;
            if (!p) continue;
            EXPECT_NEAR((*p)[0], 4 - (*q)[0], 4e-12) << v;
            for (const std::size_t k : {1, 2}) EXPECT_NEAR((*p)[k], (*q)[k], 4e-12) << v;
        }
    }
    // One beyond the rings that those steps read, on a box of 8: the surface is made, and it stays.
    {
        SurfaceData d = cutBox(3, 3, 8);
        ASSERT_TRUE(tJunctionsNearStars(d.mesh));
        const auto before = counts(d);
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(worstGap(d.mesh, ex), 1e-12);
        EXPECT_FALSE(extendTJunctions(d));
        EXPECT_EQ(counts(d), before);
    }
    SurfaceData box;
    box.mesh = *buildBox(Frame{}, {0, 0, 0}, {4, 4, 4}, 4, 4, 4);
    EXPECT_FALSE(tJunctionsNearStars(box.mesh));
    EXPECT_FALSE(extendTJunctions(box));
}

// A face at a box's corner cut into 3 x 3 (or 3 x 2): the T-junctions on its neighbours' sides lie at the
// corner's star among uneven intervals, where the surface cannot be evaluated. Run on across the faces, none
// is left on a face at the star; every face then has patches that meet, and running them on again finds
// nothing. The lines' grips come by knot insertion: the faces of the ordinary rule keep their patches, but
// for those beside the faces subdivided round the stars and the pieces of the cut face, which move by less
// than the 0.15 (box of 4) and 0.11 (box of 8) of grips on the straight lines between their edges' ends. On a
// box of 4 every face lies within the reach of a corner's steps, so the lines run round the box past the
// other corners, and a few faces beside those move too. On a box mirrored across its mid-planes, whose cut
// face's images are cut too, the repair is its own mirror image and still keeps the faces away from the
// stars.
TEST(EulerOperations, TJunctionsAtABoxsCornerRunOnUntilTheSurfaceCanBeEvaluated) {
    struct Row {
        std::uint32_t n;
        int spans1, spans2;
        unsigned mirrors;
        std::uint32_t kept, letGo;
        double nearMove;
    };
    for (const Row& row : {Row{4, 3, 3, 0, 46, 4, 0.11}, Row{8, 3, 2, 0, 346, 0, 0.02},
                           Row{4, 3, 3, 1, 72, 4, 0.11}, Row{4, 3, 3, 7, 104, 0, 0.02}}) {
        SCOPED_TRACE(testing::Message()
                     << row.n << ": " << row.spans1 << " x " << row.spans2 << ", mirrors " << row.mirrors);
        const SurfaceData d = fixtures::boxWithACornerCut(row.n, row.spans1, row.spans2, row.mirrors);
        const Extraction cut = extract(d.mesh);
        ASSERT_TRUE(tJunctionsNearStars(d.mesh));
        ASSERT_FALSE(cut.complete());
        // The surface as cut is refused as a whole, but the repair aims at the patches that its faces have. A
        // face and its image have mirror images of them, also beside the corners, whose charts reach round
        // the stars: they had read knots off faces laid down again turned, and ten faces there lay up to
        // 0.035 off their images' reflections; then, of two pairs of faces beside the corners, one face each
        // had read a star's lines off another quarter round it than its image, and had no patches where its
        // image had.
        for (const Reflection& mirror : d.reflections) expectImagesAlike(d.mesh, cut, mirror, 1e-12 * row.n);
        SurfaceData e = d;
        EditRecord record;
        ASSERT_TRUE(extendTJunctions(e, &record));
        const Mesh& m = e.mesh;
        EXPECT_GT(m.count(Kind::kFace), d.mesh.count(Kind::kFace));
        const Extraction ex = extract(m);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_LT(worstGap(m, ex), 1e-12);
        for (const Link& l : m.links) {
            if (!l.live || l.corner || m.cornerCount(l.face) != 4) continue;
            for (const std::uint32_t v : m.faceVertices(l.face)) EXPECT_FALSE(m.isStar(v));
        }
        // The faces subdivided round the stars, those beside them, and the pieces of the cut face and of its
        // images.
        const Extraction ordinary = extractOrdinary(m);
        std::vector<bool> near(m.faces.size(), false);
        for (std::uint32_t g = 0; g < m.faces.size(); ++g)
            if (m.faces[g].live && ordinary.faces[g].patches.empty())
                for (const std::uint32_t v : m.faceVertices(g))
                    for (const std::uint32_t h : m.vertexFaces(v)) near[h] = true;
        auto ofTheCut = [&](std::uint32_t g) {
            for (auto it = record.parentFace.find(g); it != record.parentFace.end();
                 it = record.parentFace.find(g))
                g = it->second;
            // The mirror planes fold the face onto the one at (0, 0, n).
            for (const std::uint32_t v : d.mesh.faceVertices(g)) {
                auto p = at(d.mesh, v);
                for (std::size_t k = 0; k < 2; ++k)
                    if (row.mirrors >> k & 1) p[k] = std::min(p[k], row.n - p[k]);
                if (row.mirrors >> 2 & 1) p[2] = std::max(p[2], row.n - p[2]);
                if (p[2] < row.n - 1e-9 || p[0] > 1 + 1e-9 || p[1] > 1 + 1e-9) return false;
            }
            return true;
        };
        std::uint32_t kept = 0, letGo = 0;
        double nearest = 0;
        for (std::uint32_t g = 0; g < m.faces.size(); ++g) {
            if (!m.faces[g].live || ordinary.faces[g].patches.empty()) continue;
            const auto move = sampleMove(d.mesh, cut, m, ex, record, g);
            if (!move) continue;
            if (near[g] || ofTheCut(g)) {
                nearest = std::max(nearest, *move);
                continue;
            }
            if (*move < 1e-12 * row.n) {
                ++kept;
            } else {
                ++letGo;
                nearest = std::max(nearest, *move);
            }
        }
        EXPECT_GE(kept, row.kept);
        EXPECT_LE(letGo, row.letGo);
        EXPECT_LT(nearest, row.nearMove);
        SurfaceData again = e;
        EXPECT_FALSE(extendTJunctions(again));
        EXPECT_EQ(counts(again), counts(e));
        // Every central grip and limit is its images' reflection.
        ASSERT_EQ(e.reflections.size(), static_cast<std::size_t>(std::popcount(row.mirrors)));
        const double tolerance = 1e-12 * row.n;
        for (const Reflection& r : e.reflections)
            for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
                if (!m.vertices[v].live) continue;
                // A vertex on the plane is its own image.
                const std::uint32_t w = v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
                const Hpoint g = reflectPoint(r.plane, m.grips[m.vertices[v].grip].point);
                const auto h = at(m, w);
                for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(g[k] / g[3], h[k], tolerance) << v;
                // A T-junction's vertex is no face's corner, and has no limit of its own to compare.
                const auto p = vertexLimit(m, ex, v), q = vertexLimit(m, ex, w);
                ASSERT_EQ(p.has_value(), q.has_value()) << v;
                if (!p) continue;
                const Hpoint pr = reflectPoint(r.plane, {(*p)[0], (*p)[1], (*p)[2], 1});
                for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(pr[k], (*q)[k], tolerance) << v;
            }
    }
}

TEST(EulerOperations, ExtrudeAndThicken) {
    {
        SurfaceData box;
        box.mesh = *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
        std::uint32_t top = kNone;
        for (std::uint32_t f = 0; f < box.mesh.faces.size(); ++f) {
            bool up = true;
            for (const std::uint32_t v : box.mesh.faceVertices(f)) up = up && at(box.mesh, v)[2] > 0.5;
            if (up) top = f;
        }
        ASSERT_EQ(extrudeFaces(box, {top}), kDone);
        EXPECT_EQ(counts(box), (std::array<std::uint32_t, 3>{12, 20, 10}));
        EXPECT_TRUE(box.mesh.isValid());
        EXPECT_TRUE(isManifold(box.mesh));
        EXPECT_TRUE(box.mesh.exists(top, Kind::kFace));
    }
    {
        SurfaceData d = bump();
        ASSERT_EQ(thicken(d, 1, false, {0, 0, 2, 0}), kDone);
        EXPECT_EQ(counts(d), (std::array<std::uint32_t, 3>{50, 96, 48}));
        std::string why;
        EXPECT_TRUE(d.mesh.isValid(&why)) << why;
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        EXPECT_NEAR(patchVolume(ex), 32, 1e-9);
    }
    {
        SurfaceData d = bump();
        EXPECT_EQ(thicken(d, 1, true, {0, 0, 0, 0}), kThickenUnchanged);
    }
    // A plane thickened along its normals to either side, its rim smooth or creased: the same slab. The rim's
    // rungs had taken the signed distance as their knot interval, so a plane thickened by -0.5 was invalid.
    for (const std::uint8_t option : {0, 1}) {
        double volumes[2] = {0, 0};
        for (const int side : {0, 1}) {
            SurfaceData d = plane();
            ASSERT_EQ(thicken(d, option, true, {0, 0, side ? -0.5 : 0.5, 0}), kDone);
            std::string why;
            ASSERT_TRUE(d.mesh.isValid(&why)) << int(option) << " " << side << ": " << why;
            const Extraction ex = extract(d.mesh);
            ASSERT_TRUE(ex.complete()) << ex.failure;
            volumes[side] = patchVolume(ex);
        }
        if (option == 1) {
            EXPECT_NEAR(volumes[0], 8, 1e-9);
        }
        EXPECT_GT(volumes[0], 0);
        EXPECT_NEAR(volumes[1], volumes[0], 1e-9) << int(option);
    }
    {
        // A closed surface thickened along its normals: two pieces, one inside the other, no rim.
        SurfaceData box;
        box.mesh = *buildBox(Frame{}, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1);
        const double outer = patchVolume(extract(box.mesh));
        ASSERT_EQ(thicken(box, 1, true, {0, 0, -0.5, 0}), kDone);
        EXPECT_EQ(counts(box), (std::array<std::uint32_t, 3>{16, 24, 12}));
        EXPECT_EQ(pieces(box), 2u);
        const double shell = patchVolume(extract(box.mesh));
        EXPECT_GT(shell, 0);
        EXPECT_LT(shell, outer);
    }
}

TEST(EulerOperations, AnEditThatWouldUseASideTwiceAcrossASlitFails) {
    // One inner edge between inner vertices unwelded: a slit, whose border runs there and back between the
    // same two vertices. Faces along it would need the sides that its two border links hold already.
    SurfaceData slit = bump();
    const std::uint32_t a = vertexAt(slit.mesh, 1, 2), b = vertexAt(slit.mesh, 2, 2, 0.9);
    std::uint32_t link = slit.mesh.findLink(a, b);
    if (link == kNone) link = slit.mesh.findLink(b, a);
    ASSERT_NE(link, kNone);
    const std::uint32_t edge = slit.mesh.links[link].edge;
    ASSERT_EQ(unweld(slit, {edge}, {}), kDone);
    ASSERT_EQ(counts(slit), (std::array<std::uint32_t, 3>{25, 41, 16}));
    const struct {
        const char* edit;
        std::function<std::uint8_t(SurfaceData&)> run;
    } cases[] = {
        {"fill", [&](SurfaceData& d) { return fillHoles(d, {edge}); }},
        {"extrude", [&](SurfaceData& d) { return extrudeEdges(d, {edge}); }},
        {"thicken, smooth rim",
         [](SurfaceData& d) {
             return thicken(d, 0, false, {0, 0, 1, 0});
         }},
        {"thicken, creased rim",
         [](SurfaceData& d) {
             return thicken(d, 1, true, {0, 0, 0.5, 0});
         }},
        // The images of the slit's sides would close up into one edge: the image would be no mirror, and its
        // pairing, not mutual, would keep the saved surface from loading.
        {"mirror",
         [](SurfaceData& d) {
             return reflectAxial(d, {1, 0, 0, -5}, false, 0) < 0 ? kRefused : kDone;
         }},
    };
    for (const auto& c : cases) {
        SurfaceData d = slit;
        std::uint8_t code = kDone;
        EXPECT_NO_THROW(code = c.run(d)) << c.edit;
        EXPECT_EQ(code, kRefused) << c.edit;
    }
    // Without a rim the slit is no obstacle.
    SurfaceData d = slit;
    EXPECT_EQ(thicken(d, 3, false, {0, 0, 1, 0}), kDone);
}

// A cylinder and its mirror image across the plane through its outermost vertices: two tubes that touch along
// a line, each of whose vertices has an image at the same point, in `touching`.
SurfaceData touchingTubes(std::vector<std::pair<std::uint32_t, std::uint32_t>>& touching) {
    SurfaceData d;
    d.mesh = *buildCylinder(Frame{}, 1, 2, 4, 1);
    double hi = -1e300;
    for (std::uint32_t v = 0; v < d.mesh.vertices.size(); ++v)
        if (d.mesh.vertices[v].live) hi = std::max(hi, at(d.mesh, v)[0]);
    EXPECT_GE(reflectAxial(d, {1, 0, 0, -hi}, false, 0), 0);
    touching.clear();
    for (std::uint32_t v = 0; v < d.mesh.vertices.size(); ++v)
        for (std::uint32_t w = v + 1; w < d.mesh.vertices.size(); ++w)
            if (d.mesh.vertices[v].live && d.mesh.vertices[w].live && at(d.mesh, v) == at(d.mesh, w))
                touching.emplace_back(v, w);
    return d;
}

TEST(EulerOperations, AWeldThatWouldRunTwoInnerEdgesBetweenTheSameVerticesFails) {
    // Welded at one end the tubes meet at a vertex. Welded at both, each tube's edge along the line would
    // join the same two vertices: no edge can take both, and the mesh, which finds a link by its ends, cannot
    // hold them; its text would not load.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> touching;
    const SurfaceData tubes = touchingTubes(touching);
    ASSERT_EQ(touching.size(), 2u);
    std::vector<std::uint32_t> all;
    for (std::uint32_t v = 0; v < tubes.mesh.vertices.size(); ++v)
        if (tubes.mesh.vertices[v].live) all.push_back(v);
    {
        SurfaceData d = tubes;
        EXPECT_EQ(weldCoincident(d, all, 1e-9), kRefused);
        EXPECT_EQ(saveText(d), saveText(tubes));
    }
    SurfaceData d = tubes;
    ASSERT_EQ(weldVertices(d, touching[0].first, touching[0].second, 1), kDone);
    std::string why;
    EXPECT_TRUE(d.mesh.isValid(&why)) << why;
    const std::string once = saveText(d);
    const auto loaded = loadText(once, &why);
    ASSERT_TRUE(loaded) << why;
    EXPECT_EQ(saveText(*loaded), once);
    EXPECT_EQ(weldVertices(d, touching[1].first, touching[1].second, 1), kRefused);
    EXPECT_EQ(saveText(d), once);
}

TEST(EulerOperations, AMeshThatIsValidLoadsAsItselfAndNoOtherLoads) {
    // What a saved text must show to load is what `isValid` asks: each mesh passes both or neither.
    SurfaceData box;
    box.mesh = *buildBox(Frame{}, {0, 0, 0}, {1, 1, 1}, 1, 1, 1);
    const auto finished = std::make_shared<Instance>(1, plane(1, 1, 1, 1));
    finished->finishEdit(true);
    const SurfaceData square = finished->data();
    std::uint32_t tangent = 0;
    while (square.mesh.grips[tangent].role != GripRole::kTangent) ++tangent;
    SurfaceData slit = bump();
    const std::uint32_t a = vertexAt(slit.mesh, 1, 2), b = vertexAt(slit.mesh, 2, 2, 0.9);
    ASSERT_EQ(unweld(slit, {slit.mesh.links[slit.mesh.findLink(a, b)].edge}, {}), kDone);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> touching;
    SurfaceData meeting = touchingTubes(touching);
    ASSERT_EQ(touching.size(), 2u);
    ASSERT_EQ(weldVertices(meeting, touching[0].first, touching[0].second, 1), kDone);
    const auto [kept, gone] = touching[1];
    struct Case {
        const char* what;
        const SurfaceData& base;
        bool sound;
        std::function<void(Mesh&)> change;
    } const cases[] = {
        {"a box as built", box, true, [](Mesh&) {}},
        {"a slit: two border edges between the same vertices, there and back", slit, true, [](Mesh&) {}},
        {"two tubes meeting at a vertex", meeting, true, [](Mesh&) {}},
        {"two tubes joined at both ends of a line, as a weld had left them", meeting, false,
         [kept, gone](Mesh& m) {
             for (Link& l : m.links)
                 if (l.live && l.tail == gone) l.tail = kept;
             for (Grip& g : m.grips)
                 if (g.vertex == gone || (g.vertex == kept && g.role != GripRole::kCentral)) g.live = false;
             m.vertices[gone] = Vertex{};
         }},
        {"a vertex with another's central grip", box, false,
         [](Mesh& m) { m.vertices[1].grip = m.vertices[0].grip; }},
        {"a vertex without a link of its own", box, false, [](Mesh& m) { m.vertices[0].link = kNone; }},
        {"a vertex naming a link of another vertex", box, false,
         [](Mesh& m) {
             std::uint32_t l = 0;
             while (m.links[l].tail == 0) ++l;
             m.vertices[0].link = l;
         }},
        {"a central grip of another vertex", box, false,
         [](Mesh& m) { m.grips[m.vertices[0].grip].vertex = 1; }},
        {"a tangent grip keyed to the other end of its link", square, false,
         [tangent](Mesh& m) { m.grips[tangent].key ^= 1u; }},
        {"an edge naming a link of another edge", box, false,
         [](Mesh& m) { m.edges[0].link = m.edges[1].link; }},
        {"a face starting off its corners", box, false,
         [](Mesh& m) { m.links[m.faces[0].link].corner = false; }},
    };
    for (const Case& c : cases) {
        SurfaceData d = c.base;
        c.change(d.mesh);
        d.mesh.reindex();
        std::string why, whyLoad;
        const bool valid = d.mesh.isValid(&why);
        EXPECT_EQ(valid, c.sound) << c.what << ": " << why;
        const std::string text = saveText(d);
        const auto loaded = loadText(text, &whyLoad);
        EXPECT_EQ(loaded.has_value(), valid) << c.what << ": " << whyLoad;
        if (!valid) {
            EXPECT_EQ(whyLoad, why) << c.what;
        }
        if (loaded) {
            EXPECT_EQ(saveText(*loaded), text) << c.what;
        }
    }
}

TEST(EulerOperations, AGripThatAnEditDropsLeavesItsSetAndTheSurfaceLoads) {
    // Edits and finishing drop tangent grips that the mesh no longer has a use for; a set that named one kept
    // it, and the saved text then named a missing grip and did not load.
    const auto finished = std::make_shared<Instance>(1, plane(2, 2, 2, 2));
    finished->finishEdit(true);
    const struct {
        const char* edit;
        std::function<std::uint8_t(SurfaceData&)> run;
    } cases[] = {
        {"extrude every face",
         [](SurfaceData& d) {
             std::vector<std::uint32_t> faces;
             for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f)
                 if (d.mesh.faces[f].live) faces.push_back(f);
             return extrudeFaces(d, faces);
         }},
        {"unweld an inner edge",
         [](SurfaceData& d) {
             std::uint32_t inner = 0;
             while (d.mesh.edgeOnBorder(inner)) ++inner;
             return unweld(d, {inner}, {});
         }},
        {"thicken",
         [](SurfaceData& d) {
             return thicken(d, 0, false, {0, 0, 1, 0});
         }},
    };
    for (const auto& c : cases) {
        SurfaceData d = finished->data();
        GeometrySet every{true, "every grip", Kind::kGrip, {}};
        for (std::uint32_t g = 0; g < d.mesh.grips.size(); ++g)
            if (d.mesh.grips[g].live) every.items.push_back(g);
        d.sets.push_back(every);
        ASSERT_EQ(c.run(d), kDone) << c.edit;
        const auto next = std::make_shared<Instance>(1, d);
        next->finishEdit(true);
        const SurfaceData& after = next->data();
        for (const std::uint32_t g : after.sets.back().items)
            EXPECT_TRUE(after.mesh.exists(g, Kind::kGrip)) << c.edit;
        EXPECT_LT(after.sets.back().items.size(), every.items.size()) << c.edit;
        std::string why;
        const auto loaded = loadText(saveText(after), &why);
        ASSERT_TRUE(loaded) << c.edit << ": " << why;
        EXPECT_EQ(saveText(*loaded), saveText(after)) << c.edit;
    }
}

TEST(EulerOperations, DeletingAFaceKeepsAMovedTangentThatTheFaceBesideItReads) {
    // A tangent across the border at a vertex of two faces is keyed by either face's border link, and an
    // image by the other one's. Deleting the face that held the key lost the moved tangent, so a mirrored
    // delete kept the move on one side and put the image back at its derived place.
    const struct {
        const char* shape;
        bool cylinder;
        int axis;  // of the mirror plane at 3, none if negative
    } shapes[] = {
        {"plane", false, -1}, {"plane mirrored across x", false, 0}, {"cylinder mirrored across z", true, 2}};
    for (const auto& shape : shapes) {
        SurfaceData d;
        d.mesh =
            shape.cylinder ? *buildCylinder(Frame{}, 1, 1, 3, 1) : *buildPlane(Frame{}, 0, 0, 2, 1, 2, 1);
        if (shape.axis >= 0) {
            PlaneCoefficients plane{0, 0, 0, -3};
            plane[static_cast<std::size_t>(shape.axis)] = 1;
            ASSERT_GE(reflectAxial(d, plane, false, 1e-9), 0) << shape.shape;
        }
        auto finish = [](const SurfaceData& data) {
            Instance next(1, data);
            next.finishEdit(true);
            return next.data();
        };
        auto moved = [](const Mesh& m) {
            return std::count_if(m.grips.begin(), m.grips.end(), [](const Grip& g) {
                return g.live && g.role == GripRole::kTangent && !g.smart;
            });
        };
        d = finish(d);
        int cases = 0;
        for (std::uint32_t g = 0; g < d.mesh.grips.size(); ++g) {
            const Grip grip = d.mesh.grips[g];
            if (!grip.live || grip.role != GripRole::kTangent || d.mesh.vertexFaces(grip.vertex).size() != 2)
                continue;
            for (const std::uint32_t face : d.mesh.vertexFaces(grip.vertex)) {
                SurfaceData e = d;
                Hpoint to = grip.point;
                to[0] += 0.1 * to[3], to[2] += 0.3 * to[3];
                bool ok = true;
                ASSERT_TRUE(moveGripSym(e, g, to, ok)) << shape.shape;
                e = finish(e);
                const auto before = moved(e.mesh);
                ASSERT_TRUE(deleteTopology(e, {{face, 1}}, ok));
                e = finish(e);
                const std::string where = std::string(shape.shape) + ", grip " + std::to_string(g) +
                                          ", face " + std::to_string(face);
                EXPECT_EQ(moved(e.mesh), before) << where;
                EXPECT_EQ(e.mesh.grips[g].point, to) << where;
                for (const Reflection& r : e.reflections)
                    for (std::uint32_t x = 0; x < e.mesh.grips.size(); ++x) {
                        if (!e.mesh.grips[x].live || e.mesh.grips[x].role != GripRole::kTangent) continue;
                        const std::uint32_t image = mirrorGrip(e, r, x);
                        ASSERT_NE(image, kNone) << where << ", grip " << x;
                        const Hpoint a = reflectPoint(r.plane, e.mesh.grips[x].point);
                        const Hpoint& b = e.mesh.grips[image].point;
                        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k] / a[3], b[k] / b[3], 1e-12) << where;
                    }
                ++cases;
            }
        }
        EXPECT_GT(cases, 0) << shape.shape;
    }
}

TEST(EulerOperations, BoxesWeldedAtACornerHaveNoShapeThere) {
    // Two boxes touching at a corner, welded there: the vertex has two fans, each closed round it, and no one
    // shape. Finishing fails and says so, on even knots and where the rules near stars go by the intervals.
    for (const bool uneven : {false, true})
        for (const std::uint32_t n : {1u, 2u}) {
            SurfaceData d;
            d.mesh = *buildBox(Frame{}, {0, 0, 0}, {1, 1, 1}, n, n, n);
            SurfaceData other;
            other.mesh = *buildBox(Frame{}, {1, 1, 1}, {2, 2, 2}, n, n, n);
            if (uneven)
                for (const std::uint32_t e : edgesWhere(d.mesh, [](const auto&) { return true; })) {
                    const auto ends = d.mesh.edgeVertices(e);
                    if (std::abs(at(d.mesh, ends[0])[0] - at(d.mesh, ends[1])[0]) > 1e-9)
                        d.mesh.edges[e].interval = 2;
                }
            const std::uint32_t offset = append(d, other);
            const std::uint32_t corner = vertexAt(d.mesh, 1, 1, 1);
            ASSERT_LT(corner, offset);
            std::uint32_t image = kNone;
            for (std::uint32_t v = offset; v < d.mesh.vertices.size() && image == kNone; ++v)
                if (d.mesh.vertices[v].live && at(d.mesh, v) == at(d.mesh, corner)) image = v;
            ASSERT_EQ(weldVertices(d, corner, image, 1), kDone);
            std::optional<Extraction> ex;
            EXPECT_NO_THROW(ex = extract(d.mesh)) << uneven << " " << n;
            if (!ex) continue;
            EXPECT_EQ(ex->failure, "faces meet only at a vertex that other faces close round")
                << uneven << " " << n;
            for (const Link& l : d.mesh.links) {
                if (l.live && l.tail == corner) {
                    EXPECT_TRUE(ex->faces[l.face].patches.empty());
                }
            }
        }
}

TEST(EulerOperations, PiecesWeldedAtAPointOfTheirBordersKeepTheShapesTheyHaveApart) {
    // Two planes touching at a point of their borders, welded there: the vertex has two fans, each ending on
    // the border, and each keeps the shape it has apart, whichever fan the vertex names. A corner where the
    // border turns inward (a plane with its far corner's face gone) or where a crease meets the border had
    // lost its rule when the vertex named the other plane's fan, and lay up to 0.3 off on planes of 2.
    const auto lShape = [] {
        SurfaceData d = plane(2, 2, 2, 2);
        bool ok = true;
        deleteTopology(
            d, {{d.mesh.links[d.mesh.findLink(vertexAt(d.mesh, 1, 1), vertexAt(d.mesh, 2, 1))].face, 1}}, ok);
        return d;
    };
    const auto creased = [] {
        SurfaceData d = plane(2, 2, 2, 2);
        d.mesh.edges[d.mesh.links[d.mesh.findLink(vertexAt(d.mesh, 1, 1), vertexAt(d.mesh, 1, 0))].edge]
            .crease = true;
        return d;
    };
    struct Piece {
        const char* name;
        std::function<SurfaceData()> make;
        std::array<double, 3> point;
    };
    const std::vector<Piece> pieces{{"a corner", [] { return plane(2, 2, 2, 2); }, {0, 0, 0}},
                                    {"the middle of a side", [] { return plane(2, 2, 2, 2); }, {1, 0, 0}},
                                    {"an inward corner", lShape, {1, 1, 0}},
                                    {"a crease's end", creased, {1, 0, 0}}};
    for (const Piece& first : pieces)
        for (const Piece& second : pieces) {
            SurfaceData d = first.make(), other = second.make();
            // The second piece turned a quarter about x, its point onto the first's.
            const auto& p = first.point;
            const auto& q = second.point;
            for (Grip& g : other.mesh.grips)
                if (g.live)
                    g.point = {g.point[0] + (p[0] - q[0]) * g.point[3],
                               -g.point[2] + (p[1] + q[2]) * g.point[3],
                               g.point[1] + (p[2] - q[1]) * g.point[3], g.point[3]};
            const std::uint32_t offset = append(d, other);
            const std::uint32_t a = vertexAt(d.mesh, p[0], p[1], p[2]);
            std::uint32_t b = kNone;
            for (std::uint32_t v = offset; v < d.mesh.vertices.size() && b == kNone; ++v)
                if (d.mesh.vertices[v].live && at(d.mesh, v) == at(d.mesh, a)) b = v;
            ASSERT_LT(a, offset);
            ASSERT_NE(b, kNone);
            const Extraction apart = extract(d.mesh);
            ASSERT_EQ(weldVertices(d, a, b, 1), kDone);
            const Extraction welded = extract(d.mesh);
            ASSERT_TRUE(apart.complete() && welded.complete()) << first.name << " + " << second.name;
            double off = 0;
            for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f)
                if (d.mesh.faces[f].live)
                    for (int i = 0; i <= 8; ++i)
                        for (int j = 0; j <= 8; ++j) {
                            const auto x = evaluateFace(apart.faces[f], i / 8.0, j / 8.0),
                                       y = evaluateFace(welded.faces[f], i / 8.0, j / 8.0);
                            ASSERT_TRUE(x && y);
                            for (std::size_t k = 0; k < 3; ++k)
                                off = std::max(off, std::abs((*x)[k] - (*y)[k]));
                        }
            EXPECT_LT(off, 1e-12) << first.name << " + " << second.name;
            // The needs name the welded vertex, as its grips do.
            for (const GripNeed& need : welded.needs) EXPECT_TRUE(d.mesh.exists(need.vertex, Kind::kVertex));
        }
}

TEST(EulerOperations, BalancingTheKnotsOfAMirroredSurfaceKeepsItsImagesAlike) {
    // A plane of 3 x 3 mirrored across its middle, a corner face cut in two (its image too), and an interval
    // set on an edge and its images: the repair stretched the faces' sides in their order, which is not the
    // images' order, and paired edges came out up to 0.6 apart. Each pass now stretches from the intervals it
    // began with.
    SurfaceData base;
    base.mesh = *buildPlane(Frame{}, 0, 0, 3, 3, 3, 3);
    ASSERT_TRUE(addMirrors(base, {1.5, 1.5, 0}, {std::array<double, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1));
    const std::uint32_t corner =
        base.mesh.links[base.mesh.findLink(vertexAt(base.mesh, 0, 0), vertexAt(base.mesh, 1, 0))].face;
    ASSERT_EQ(increaseFaceSpans(base, {corner}, 1, 2, false), kDone);
    int repaired = 0;
    for (std::uint32_t e = 0; e < base.mesh.edges.size(); ++e)
        for (const double value : {2.0, 0.5}) {
            if (!base.mesh.edges[e].live) continue;
            SurfaceData d = base;
            for (const std::uint32_t x : withMirrors(d, Kind::kEdge, {e})) d.mesh.edges[x].interval = value;
            if (d.mesh.knotsBalanced()) continue;
            ++repaired;
            ASSERT_TRUE(d.mesh.balanceKnots()) << e << " " << value;
            const Reflection& r = d.reflections.front();
            for (std::uint32_t x = 0; x < d.mesh.edges.size(); ++x) {
                if (!d.mesh.edges[x].live || r.edges[x] == kNone) continue;
                EXPECT_NEAR(d.mesh.edges[x].interval, d.mesh.edges[r.edges[x]].interval, 1e-12)
                    << "edge " << e << " at " << value << ": " << x << " and its image " << r.edges[x];
            }
        }
    EXPECT_GT(repaired, 0);
}

TEST(EulerOperations, TwoBorderEdgesJoinedIntoOneKeepTheCreaseOfEitherAndTheLargerInterval) {
    // A plane of 2 x 1 slit along its middle; the two copies of the slit edge, one of them creased or given
    // another interval, zipped back. The seam took the flags of whichever edge came first in the mesh.
    SurfaceData slit = plane(2, 1, 2, 1);
    ASSERT_EQ(
        unweld(slit, edgesWhere(slit.mesh, [](const auto& p) { return std::abs(p[0] - 1) < 1e-9; }), {}),
        kDone);
    const auto copies = edgesWhere(slit.mesh, [](const auto& p) { return std::abs(p[0] - 1) < 1e-9; });
    ASSERT_EQ(copies.size(), 2u);
    for (const std::uint32_t marked : copies)
        for (const bool crease : {true, false}) {
            SurfaceData d = slit;
            const std::uint32_t other = marked == copies[0] ? copies[1] : copies[0];
            if (crease)
                d.mesh.edges[marked].crease = true;
            else
                d.mesh.edges[marked].interval = 2;
            ASSERT_EQ(mergeEdges(d, {other}, {marked}, false, false), kDone);
            const auto seam = edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[0] - 1) < 1e-9; });
            ASSERT_EQ(seam.size(), 1u);
            EXPECT_EQ(d.mesh.edges[seam[0]].crease, crease) << marked;
            EXPECT_EQ(d.mesh.edges[seam[0]].interval, crease ? 1 : 2) << marked;
        }
    // Mirrored across y = 1.5 without a weld, the slit's left side zipped to the image of its right side,
    // which zips the image of the left side to the right side: the two seams had differed, one creased, and
    // the limits beside them lay 0.2 from their images' reflections.
    SurfaceData d = slit;
    ASSERT_EQ(reflectAxial(d, {0, 1, 0, -1.5}, false, 0), 0);
    const Mesh& m = d.mesh;
    const Reflection& r = d.reflections.front();
    std::uint32_t leftSide = kNone, rightSide = kNone;
    for (const std::uint32_t e : copies) {
        const std::uint32_t face = m.links[m.edges[e].link].face;
        const auto corners = m.faceVertices(face);
        const bool isLeft = std::any_of(corners.begin(), corners.end(),
                                        [&](std::uint32_t v) { return std::abs(at(m, v)[0]) < 1e-9; });
        (isLeft ? leftSide : rightSide) = e;
    }
    ASSERT_NE(leftSide, kNone);
    ASSERT_NE(rightSide, kNone);
    bool ok = true;
    ASSERT_TRUE(creaseEdges(d, {leftSide}, true, ok));
    ASSERT_EQ(mergeEdges(d, {leftSide}, {r.edges[rightSide]}, false, false), kDone);
    const Reflection& after = d.reflections.front();
    int seams = 0;
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live || after.edges[e] == kNone) continue;
        seams += m.edges[e].crease;
        EXPECT_EQ(m.edges[e].crease, m.edges[after.edges[e]].crease) << e << " and " << after.edges[e];
    }
    EXPECT_EQ(seams, 2);
    const Extraction ex = extract(m);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live || after.vertices[v] == kNone) continue;
        const auto p = *vertexLimit(m, ex, v), q = *vertexLimit(m, ex, after.vertices[v]);
        EXPECT_NEAR(p[0], q[0], 1e-12) << v;
        EXPECT_NEAR(p[1], 3 - q[1], 1e-12) << v;
        EXPECT_NEAR(p[2], q[2], 1e-12) << v;
    }
}

TEST(EulerOperations, AVertexWeldedToItsOwnMirrorImageLiesOnTheMirrorPlane) {
    // Planes mirrored across x = w / 2. A bottom corner welded to its image, the other bottom corner; or the
    // bottom vertex on the plane welded to a top corner, and so to that corner's image too. Either way the
    // weld is its own image, and only a point on the plane is, whichever place the weld keeps. Keeping one
    // had left the weld 1.5 off the plane of a strip of 3 and limits 0.5 from their images' reflections,
    // reported as mirrored.
    struct Row {
        std::uint32_t nu, nv;
        std::array<double, 2> a, b;
    };
    for (const Row& row : {Row{3, 1, {0, 0}, {3, 0}}, Row{2, 2, {1, 0}, {0, 2}}})
        for (const std::uint8_t option : {0, 1, 2}) {
            const double w = row.nu;
            SurfaceData d = plane(row.nu, row.nv, w, row.nv);
            ASSERT_TRUE(
                addMirrors(d, {w / 2, 0.5, 0}, {std::array<double, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 1));
            const Mesh& m = d.mesh;
            const std::uint32_t a = vertexAt(m, row.a[0], row.a[1]), b = vertexAt(m, row.b[0], row.b[1]);
            ASSERT_EQ(weldVertices(d, a, b, option), kDone) << int(option);
            EXPECT_NEAR(at(m, a)[0], w / 2, 1e-12) << int(option);
            const Reflection& r = d.reflections.front();
            const Extraction ex = extract(m);
            ASSERT_TRUE(ex.complete()) << ex.failure;
            for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
                if (!m.vertices[v].live) continue;
                const std::uint32_t image =
                    v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
                EXPECT_NEAR(at(m, v)[0], w - at(m, image)[0], 1e-12) << int(option) << " " << v;
                if (m.fans(v).size() > 1) continue;
                const auto p = *vertexLimit(m, ex, v), q = *vertexLimit(m, ex, image);
                EXPECT_NEAR(p[0], w - q[0], 1e-12) << int(option) << " " << v;
                EXPECT_NEAR(p[1], q[1], 1e-12) << int(option) << " " << v;
            }
        }
}

TEST(EulerOperations, EachSideOfAMirroredSlitPairsWithTheSideOfItsFacesImage) {
    // The two border edges of a slit join the same two vertices, one each way round. A reflection turns the
    // surface over, so a side's image runs between the images of its ends the other way round; the pairing
    // took the side that runs the same way, the other face's. An edit of one side then went to the side of
    // the image slit across from its image: a crease, which a face beside the slit extruded takes into the
    // surface, or a knot interval, which the faces read at once. One half was creased or spaced there and the
    // other not, and the curves along the edges lay up to 0.13 from their images' reflections (a crease and
    // an extrusion on the box of 1 x 2 x 2, 0.04 of its size), reported as mirrored.
    struct Shape {
        const char* name;
        std::function<SurfaceData()> make;
        std::array<double, 3> a, b;  // the slit's ends
        std::size_t reflections;     // that the slit keeps
        /// Whether a knot interval of a side is edited too: where the faces beside the slit are subdivided,
        /// sides of other intervals are refused.
        bool knots;
    };
    const Frame frame;
    auto bent = [](std::uint32_t nu, std::uint32_t nv, unsigned flags) {
        SurfaceData d = plane(nu, nv, nu, nv);
        for (Grip& g : d.mesh.grips)
            g.point[2] = 0.1 * (g.point[0] - nu / 2.0) * (g.point[0] - nu / 2.0) +
                         0.05 * (g.point[1] - nv / 2.0) * (g.point[1] - nv / 2.0);
        EXPECT_TRUE(addMirrors(d, {nu / 2.0, nv / 2.0, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, flags));
        return d;
    };
    const Shape shapes[] = {
        {"plane of 6 x 2 bent, mirrored across x = 3",
         [&] { return bent(6, 2, 1); },
         {1, 1, 0.4},
         {2, 1, 0.1},
         1,
         true},
        {"plane of 6 x 6 bent, mirrored across x = 3 and y = 3",
         [&] { return bent(6, 6, 3); },
         {1, 1, 0.6},
         {2, 1, 0.3},
         2},
        {"box of 1 x 2 x 2 mirrored across its mid-planes in x and y, slit on the one in y",
         [&] {
             SurfaceData d;
             d.mesh = *buildBox(frame, {0, 0, 0}, {1, 2, 2}, 1, 2, 2);
             EXPECT_TRUE(addMirrors(d, {0.5, 1, 1}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 3));
             return d;
         },
         {0, 1, 1},
         {0, 1, 2},
         1,
         false},
    };
    auto finish = [](SurfaceData& d) {
        if (!d.mesh.knotsBalanced()) {
            EXPECT_TRUE(d.mesh.balanceKnots());
        }
        Extraction ex = extract(d.mesh);
        if (!syncGrips(d, ex, true)) ex = extract(d.mesh);
        return ex;
    };
    auto reflected = [](const Reflection& r, std::array<double, 3> p) {
        const double s = r.plane[0] * p[0] + r.plane[1] * p[1] + r.plane[2] * p[2] + r.plane[3];
        for (std::size_t k = 0; k < 3; ++k) p[k] -= 2 * s * r.plane[k];
        return p;
    };
    auto centre = [](const Mesh& m, std::uint32_t face) {
        std::array<double, 3> c{};
        const auto loop = m.faceVertices(face);
        for (const std::uint32_t v : loop)
            for (std::size_t k = 0; k < 3; ++k) c[k] += at(m, v)[k] / static_cast<double>(loop.size());
        return c;
    };
    auto image = [](const std::vector<std::uint32_t>& of, std::uint32_t i) {
        return i < of.size() && of[i] != kNone ? of[i] : i;
    };
    // The image of a link runs the other way between its ends' images, in the image of its face, with the
    // image of its edge, its crease and its interval: each link's image, or none.
    auto imageLink = [&](const Mesh& m, const Reflection& r, std::uint32_t l) {
        const Link& link = m.links[l];
        const std::uint32_t back = m.findLink(image(r.vertices, m.head(l)), image(r.vertices, link.tail));
        if (back == kNone || m.links[back].face != image(r.faces, link.face) ||
            m.links[back].edge != image(r.edges, link.edge) ||
            m.edges[link.edge].crease != m.edges[m.links[back].edge].crease ||
            m.edges[link.edge].interval != m.edges[m.links[back].edge].interval)
            return kNone;
        return back;
    };
    auto unpaired = [&](const SurfaceData& d) {
        std::uint32_t count = 0;
        for (const Reflection& r : d.reflections)
            for (std::uint32_t l = 0; l < d.mesh.links.size(); ++l)
                count += d.mesh.links[l].live && imageLink(d.mesh, r, l) == kNone;
        return count;
    };
    // The largest distance of the curve along a link from the image of its image's.
    auto curvesApart = [&](const SurfaceData& d, const Extraction& ex) {
        const Mesh& m = d.mesh;
        double worst = 0;
        for (const Reflection& r : d.reflections)
            for (std::uint32_t l = 0; l < m.links.size(); ++l) {
                const std::uint32_t back = m.links[l].live ? imageLink(m, r, l) : kNone;
                if (back == kNone) continue;
                for (const double t : {0.0, 0.25, 0.5, 0.75}) {
                    const auto p = pointAlongLink(m, ex, l, t), q = pointAlongLink(m, ex, back, 1 - t);
                    if (!p || !q) return 1e300;
                    for (std::size_t k = 0; k < 3; ++k)
                        worst = std::max(worst, std::abs(reflected(r, *p)[k] - (*q)[k]));
                }
            }
        return worst;
    };
    for (const Shape& shape : shapes)
        for (const bool knots : {false, true}) {
            if (knots && !shape.knots) continue;
            const std::string name = std::string(shape.name) + (knots ? ", an interval" : ", a crease");
            SurfaceData d = shape.make();
            const Mesh& m = d.mesh;
            ASSERT_EQ(unweld(d, {fixtures::edgeBetween(m, shape.a, shape.b)}, {}), kDone) << name;
            ASSERT_EQ(d.reflections.size(), shape.reflections) << name;
            // The slit's sides: the one of the face below it is edited, with its images.
            const std::uint32_t va = fixtures::vertexAt(m, shape.a), vb = fixtures::vertexAt(m, shape.b);
            std::uint32_t side = kNone, across = kNone;
            for (const std::uint32_t l : {m.findLink(va, vb), m.findLink(vb, va)}) {
                ASSERT_NE(l, kNone) << name;
                ASSERT_EQ(m.links[l].twin, kNone) << name;
                (centre(m, m.links[l].face)[1] < shape.a[1] ? side : across) = l;
            }
            ASSERT_NE(side, kNone) << name;
            ASSERT_NE(across, kNone) << name;
            if (knots) {
                // As the host's knot edit does. Sides of other intervals fold beside the slit's ends, where
                // the finish refuses the surface; it must not be for want of an image.
                for (const std::uint32_t e : withMirrors(d, Kind::kEdge, {m.links[side].edge}))
                    d.mesh.edges[e].interval = 1.5;
                ASSERT_TRUE(d.mesh.balanceKnots()) << name;
                EXPECT_EQ(unpaired(d), 0u) << name;
                const Extraction ex = finish(d);
                if (ex.complete()) {
                    EXPECT_LT(curvesApart(d, ex), 1e-12) << name;
                }
                continue;
            }
            bool ok = true;
            ASSERT_TRUE(creaseEdges(d, {m.links[side].edge}, true, ok)) << name;
            EXPECT_LT(curvesApart(d, finish(d)), 1e-12) << name;
            EXPECT_EQ(unpaired(d), 0u) << name;
            // A surface written with the sides paired the other way, as before they were told apart, loads
            // with them paired by faces; one written right loads as it was written.
            {
                SurfaceData old = d;
                for (Reflection& r : old.reflections)
                    for (const std::uint32_t l : {side, across}) {
                        const std::uint32_t e = m.links[l].edge;
                        const std::uint32_t same = m.links[m.findLink(image(r.vertices, m.links[l].tail),
                                                                      image(r.vertices, m.head(l)))]
                                                       .edge;
                        r.edges.resize(std::max<std::size_t>(r.edges.size(), std::max(e, same) + 1), kNone);
                        r.edges[e] = same, r.edges[same] = e;
                    }
                const std::string right = saveText(d);
                EXPECT_TRUE(saveText(old) != right) << name;
                const auto loaded = loadText(saveText(old)), again = loadText(right);
                ASSERT_TRUE(loaded && again) << name;
                EXPECT_TRUE(saveText(*loaded) == right) << name;
                EXPECT_TRUE(saveText(*again) == right) << name;
            }
            // The face across the slit extruded and its corners moved, with their images.
            const std::uint32_t face = m.links[across].face;
            ASSERT_EQ(extrudeFaces(d, {face}), kDone) << name;
            ASSERT_EQ(d.reflections.size(), shape.reflections) << name;
            std::vector<std::pair<std::uint32_t, Hpoint>> moves;
            for (const std::uint32_t v : m.faceVertices(face)) {
                Hpoint h = m.grips[m.vertices[v].grip].point;
                h[2] += 0.5 * h[3];
                moves.emplace_back(m.vertices[v].grip, h);
            }
            for (const auto& [grip, to] : moves) ASSERT_TRUE(moveGripSym(d, grip, to, ok) && ok) << name;
            const Extraction ex = finish(d);
            ASSERT_TRUE(ex.complete()) << name << ": " << ex.failure;
            EXPECT_LT(curvesApart(d, ex), 1e-12) << name;
            EXPECT_EQ(unpaired(d), 0u) << name;
        }
}

TEST(EulerOperations, ASlitThatAReflectionDoesNotCarryElsewhereIsItsOwnImage) {
    // A box slit along one edge, with a mirrored plane appended: the reflection takes the box's elements for
    // their own images. The image of a slit's side is the side in its face's image, here its own; by the ends
    // alone, the way round of a mirrored slit, it had been the other side, so that a crease of one side went
    // to both, and a file written with the sides their own images loaded with them paired and wrote another.
    const Frame frame;
    SurfaceData d;
    d.mesh = *buildBox(frame, {0, 0, 0}, {1, 2, 3}, 1, 2, 3);
    const std::uint32_t slit = fixtures::edgeBetween(d.mesh, {0, 1, 3}, {0, 2, 3});
    ASSERT_EQ(unweld(d, {slit}, {}), kDone);
    SurfaceData mirrored = plane(4, 2, 4, 2);
    for (Grip& g : mirrored.mesh.grips) g.point[2] = 5 + 0.1 * (g.point[0] - 2) * (g.point[0] - 2);
    ASSERT_TRUE(addMirrors(mirrored, {2, 1, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1));
    append(d, mirrored);
    ASSERT_EQ(d.reflections.size(), 1u);
    const Mesh& m = d.mesh;
    const std::uint32_t va = fixtures::vertexAt(m, {0, 1, 3}), vb = fixtures::vertexAt(m, {0, 2, 3});
    const std::uint32_t one = m.links[m.findLink(va, vb)].edge, other = m.links[m.findLink(vb, va)].edge;
    ASSERT_NE(one, other);
    auto imageOf = [&](std::uint32_t e) {
        const auto& edges = d.reflections[0].edges;
        return e < edges.size() && edges[e] != kNone ? edges[e] : e;
    };
    const std::string written = saveText(d);
    const auto loaded = loadText(written);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(saveText(*loaded) == written);
    bool ok = true;
    ASSERT_TRUE(creaseEdges(d, {one}, true, ok) && ok);
    EXPECT_EQ(imageOf(one), one);
    EXPECT_EQ(imageOf(other), other);
    EXPECT_TRUE(m.edges[one].crease);
    EXPECT_FALSE(m.edges[other].crease);
    const std::string creased = saveText(d);
    const auto again = loadText(creased);
    ASSERT_TRUE(again);
    EXPECT_TRUE(saveText(*again) == creased);
}

TEST(EulerOperations, ASphereThickenedGivesTwoClosedPieces) {
    // A sphere's poles are border sides shrunk to a point: they bound nothing and get no rim, and along the
    // normals the copy's pole stays one point, so both pieces close.
    SurfaceData sphere;
    sphere.mesh = *buildSphere(Frame{}, 1, 6, 4);
    const double outer = patchVolume(extract(sphere.mesh));
    for (const std::uint8_t option : {0, 1, 3})
        for (const bool byDistance : {true, false}) {
            SurfaceData d = sphere;
            ASSERT_EQ(thicken(d, option, byDistance,
                              byDistance ? std::array<double, 4>{0, 0, -0.2, 0}
                                         : std::array<double, 4>{3, 0, 0, 0}),
                      kDone);
            EXPECT_EQ(counts(d), (std::array<std::uint32_t, 3>{60, 108, 48})) << int(option) << byDistance;
            EXPECT_EQ(pieces(d), 2u);
            std::uint32_t count = 0;
            const auto piece = faceComponents(d.mesh, &count);
            for (std::uint32_t p = 0; p < count; ++p) {
                SurfaceData one = d;
                std::vector<std::pair<std::uint32_t, std::uint32_t>> others;
                for (std::uint32_t f = 0; f < piece.size(); ++f)
                    if (piece[f] != kNone && piece[f] != p) others.emplace_back(f, 1);
                bool ok = true;
                deleteTopology(one, others, ok);
                EXPECT_TRUE(closedSurface(one.mesh)) << int(option) << byDistance << p;
            }
            const Extraction ex = extract(d.mesh);
            ASSERT_TRUE(ex.complete()) << ex.failure;
            // Along the normals a shell, along a vector two spheres of opposite sides.
            if (byDistance) {
                EXPECT_GT(patchVolume(ex), 0.3 * outer);
                EXPECT_LT(patchVolume(ex), 0.6 * outer);
            } else {
                EXPECT_NEAR(patchVolume(ex), 0, 1e-9 * outer);
            }
        }
}

TEST(EulerOperations, MirroringKeepsTheReflectionsThatStillHoldAndPairsTheImagesUnderThem) {
    // A torus mirrored across its frame's u mid-plane, then across the world's plane x = 20. A reflection
    // whose plane stands square to the new one holds for both halves, each new element paired with the image
    // of its element's partner; one at a slant holds for neither half with the other, and goes.
    for (const double turn : {std::numbers::pi / 2, std::numbers::pi / 6}) {
        SurfaceData d;
        Frame frame;
        frame.x = {std::cos(turn), std::sin(turn), 0};
        frame.y = {-std::sin(turn), std::cos(turn), 0};
        d.mesh = *buildTorus(frame, 1, 3, 8, 6);
        ASSERT_TRUE(addMirrors(d, {0, 0, 0}, {frame.x, frame.y, frame.z}, 1));
        const bool square = std::abs(std::cos(turn)) < 1e-9;
        ASSERT_EQ(reflectAxial(d, {1, 0, 0, -20}, false, 0), square ? 1 : 0) << turn;
        ASSERT_EQ(d.reflections.size(), square ? 2u : 1u) << turn;
        const Extraction ex = extract(d.mesh);
        ASSERT_TRUE(ex.complete()) << ex.failure;
        for (const Reflection& r : d.reflections) {
            double worst = 0;
            std::uint32_t unpaired = 0;
            for (std::uint32_t v = 0; v < d.mesh.vertices.size(); ++v) {
                if (!d.mesh.vertices[v].live) continue;
                const std::uint32_t w = v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
                const auto p = *vertexLimit(d.mesh, ex, v), q = *vertexLimit(d.mesh, ex, w);
                const double side = r.plane[0] * p[0] + r.plane[1] * p[1] + r.plane[2] * p[2] + r.plane[3];
                if (w == v && std::abs(side) > 1e-9) ++unpaired;
                for (std::size_t k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(p[k] - 2 * side * r.plane[k] - q[k]));
            }
            EXPECT_EQ(unpaired, 0u) << turn;
            EXPECT_LT(worst, 1e-9) << turn;
        }
    }
}

// Surfaces with a crease, mirrored. Across a crease each side has its own tangent grips, so a grip's image
// must be the one on its side's image: the other side's lies as far off as the grip from its vertex.
TEST(EulerOperations, UnderAReflectionACreaseTangentPairsWithTheImageOfItsSide) {
    using fixtures::crease;
    struct Row {
        const char* name;
        std::function<SurfaceData()> make;
        /// Discovery spreads a pairing across edges: it finds the reflection of halves that hold together so.
        bool halvesJoinAlongEdges = true;
    };
    auto creasedPlane = [](const PlaneCoefficients& mirror, bool weld) {
        SurfaceData d = plane();
        crease(d.mesh, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
        fixtures::bend(d.mesh);
        EXPECT_GE(reflectAxial(d, mirror, weld, 1e-9), 0);
        return d;
    };
    const std::vector<Row> rows{
        {"plane, mirrored apart",
         [&] {
             return creasedPlane({1, 0, 0, 1}, false);
         }},
        {"plane, mirrored and welded",
         [&] {
             return creasedPlane({1, 0, 0, 0}, true);
         }},
        {"tube with a creased ring, mirrored apart",
         [] {
             SurfaceData d;
             d.mesh = *buildCylinder(Frame{}, 1, 3, 8, 3);
             bool ok = true;
             creaseEdges(d, edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[2] - 1) < 1e-9; }), true,
                         ok);
             EXPECT_GE(reflectAxial(d, {1, 0, 0, -2}, false, 0), 0);
             return d;
         }},
        {"plane mirrored by its flag, creased across its plane",
         [] {
             SurfaceData d = plane();
             for (Grip& g : d.mesh.grips)
                 g.point[2] = 0.1 * (g.point[0] - 2) * (g.point[0] - 2) + 0.05 * g.point[1] * g.point[1];
             EXPECT_TRUE(addMirrors(d, {2, 2, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1));
             bool ok = true;
             creaseEdges(d, edgesWhere(d.mesh, [](const auto& p) { return p[1] == 2 && p[0] <= 2; }), true,
                         ok);
             return d;
         }},
        {"two faces meeting at a corner, mirrored apart",
         [] {
             SurfaceData d = plane(2, 2);
             fixtures::bend(d.mesh);
             bool ok = true;
             deleteTopology(d, {{1, 1}, {2, 1}}, ok);
             EXPECT_TRUE(ok);
             EXPECT_GE(reflectAxial(d, {1, 0, 0, 1}, false, 0), 0);
             return d;
         },
         false},
        {"a lone face cut 2 x 2, mirrored apart",
         [] {
             SurfaceData d = plane(1, 1, 1, 1);
             syncGrips(d, extract(d.mesh), true);
             EXPECT_EQ(increaseFaceSpans(d, {0}, 2, 2, false), kDone);
             fixtures::bend(d.mesh);
             syncGrips(d, extract(d.mesh), true);
             EXPECT_GE(reflectAxial(d, {1, 0, 0, 1}, false, 0), 0);
             return d;
         }},
        {"plane with a T-junction on the crease, mirrored apart",
         [&] {
             SurfaceData d = plane();
             crease(d.mesh, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
             fixtures::splitAcross(d, fixtures::edgeBetween(d.mesh, {1, 2, 0}, {2, 2, 0}),
                                   fixtures::edgeBetween(d.mesh, {1, 3, 0}, {2, 3, 0}));
             fixtures::bend(d.mesh);
             EXPECT_GE(reflectAxial(d, {1, 0, 0, 1}, false, 0), 0);
             return d;
         }},
        {"plane with a crease tangent placed by hand, mirrored apart",
         [&] {
             SurfaceData d = plane();
             crease(d.mesh, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
             fixtures::bend(d.mesh);
             syncGrips(d, extract(d.mesh), true);
             for (Grip& g : d.mesh.grips)
                 if (g.live && g.role == GripRole::kTangent && d.mesh.onCrease(g.vertex))
                     g.point[2] += 0.25 * g.point[3], g.smart = false;
             EXPECT_GE(reflectAxial(d, {1, 0, 0, 1}, false, 0), 0);
             return d;
         }},
    };
    auto finish = [](SurfaceData& d) {
        Extraction ex = extract(d.mesh);
        if (!syncGrips(d, ex, true)) ex = extract(d.mesh);
        return ex;
    };
    auto cartesianOf = [](const Hpoint& h) {
        return std::array<double, 3>{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    };
    auto reflected = [](const Reflection& r, std::array<double, 3> p) {
        const double s = r.plane[0] * p[0] + r.plane[1] * p[1] + r.plane[2] * p[2] + r.plane[3];
        for (std::size_t k = 0; k < 3; ++k) p[k] -= 2 * s * r.plane[k];
        return p;
    };
    auto apart = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    };
    // The largest distance of a grip's partner from its image, and the grips whose partner is missing or
    // does not name them back.
    auto pairing = [&](const SurfaceData& d, std::uint32_t& unpaired) {
        const Mesh& m = d.mesh;
        double worst = 0;
        unpaired = 0;
        for (const Reflection& r : d.reflections)
            for (std::uint32_t g = 0; g < m.grips.size(); ++g) {
                if (!m.grips[g].live || m.grips[g].role == GripRole::kCentral) continue;
                const std::uint32_t p = mirrorGrip(d, r, g);
                if (p == kNone || mirrorGrip(d, r, p) != g) {
                    ++unpaired;
                    continue;
                }
                worst = std::max(
                    worst, apart(reflected(r, cartesianOf(m.grips[g].point)), cartesianOf(m.grips[p].point)));
            }
        return worst;
    };
    // The largest distance of a vertex's limit from the image of its partner's, and of a four-corner face's
    // centre (where a twist tells) from the image of its partner's.
    auto limitsApart = [&](const SurfaceData& d, const Extraction& ex) {
        double worst = 0;
        for (const Reflection& r : d.reflections) {
            for (std::uint32_t v = 0; v < d.mesh.vertices.size(); ++v) {
                if (!d.mesh.vertices[v].live) continue;
                const std::uint32_t w = v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
                worst = std::max(
                    worst, apart(reflected(r, *vertexLimit(d.mesh, ex, v)), *vertexLimit(d.mesh, ex, w)));
            }
            for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f) {
                if (!d.mesh.faces[f].live || d.mesh.cornerCount(f) != 4) continue;
                const std::uint32_t g = f < r.faces.size() && r.faces[f] != kNone ? r.faces[f] : f;
                worst = std::max(worst, apart(reflected(r, *evaluateFace(ex.faces[f], 0.5, 0.5)),
                                              *evaluateFace(ex.faces[g], 0.5, 0.5)));
            }
        }
        return worst;
    };
    for (const Row& row : rows) {
        SurfaceData d = row.make();
        ASSERT_FALSE(d.reflections.empty()) << row.name;
        const Extraction ex = finish(d);
        ASSERT_TRUE(ex.complete()) << row.name << ": " << ex.failure;
        std::uint32_t unpaired = 0;
        EXPECT_LT(pairing(d, unpaired), 1e-12) << row.name;
        EXPECT_EQ(unpaired, 0u) << row.name;
        if (row.halvesJoinAlongEdges) {
            // Frozen, the reflection is found again from a pair of faces: each grip is its partner's image.
            SurfaceData frozen = d;
            const Reflection r = frozen.reflections.back();
            std::uint32_t face = 0;
            while (face < r.faces.size() && (!d.mesh.faces[face].live || r.faces[face] == kNone)) ++face;
            ASSERT_LT(face, r.faces.size()) << row.name;
            ASSERT_TRUE(freezeReflections(frozen));
            EXPECT_EQ(discoverFromFaces(frozen, face, r.faces[face], &r.plane), 0) << row.name;
        }
        // A tangent grip moved with its images keeps the surface symmetric: one of an inner crease vertex
        // where there is one.
        std::uint32_t moved = kNone;
        for (std::uint32_t g = 0; g < d.mesh.grips.size(); ++g) {
            const Grip& grip = d.mesh.grips[g];
            if (grip.live && grip.role == GripRole::kTangent && mirrorGrip(d, d.reflections.back(), g) != g &&
                (moved == kNone || !d.mesh.onBorder(grip.vertex)))
                moved = g;
        }
        ASSERT_NE(moved, kNone) << row.name;
        Hpoint to = d.mesh.grips[moved].point;
        to[0] += 0.1 * to[3], to[1] += 0.2 * to[3], to[2] += 0.3 * to[3];
        bool ok = false;
        ASSERT_TRUE(moveGripSym(d, moved, to, ok) && ok) << row.name;
        // And the last twist grip, which on the lone face cut 2 x 2 is one of a corner's two keys.
        std::uint32_t twist = kNone;
        for (std::uint32_t g = 0; g < d.mesh.grips.size(); ++g)
            if (d.mesh.grips[g].live && d.mesh.grips[g].role == GripRole::kTwist) twist = g;
        if (twist != kNone) {
            Hpoint at = d.mesh.grips[twist].point;
            at[2] += 0.4 * at[3];
            ASSERT_TRUE(moveGripSym(d, twist, at, ok) && ok) << row.name;
        }
        const Extraction after = finish(d);
        ASSERT_TRUE(after.complete()) << row.name << ": " << after.failure;
        EXPECT_LT(limitsApart(d, after), 1e-12) << row.name;
        // The faces still meet: a corner's two twist keys stay one point.
        for (std::uint32_t l = 0; l < d.mesh.links.size(); ++l) {
            if (d.mesh.links[l].live && d.mesh.links[l].twin != kNone) {
                EXPECT_TRUE(meetAlong(d.mesh, after, l, 1e-12)) << row.name << ": link " << l;
            }
        }
        EXPECT_LT(pairing(d, unpaired), 1e-12) << row.name;
        EXPECT_EQ(unpaired, 0u) << row.name;
    }
}

TEST(EulerOperations, ActOnMirrorImages) {
    auto mirrored = [] {
        SurfaceData d = plane(4, 2, 4, 2);
        addMirrors(d, {2, 1, 0}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1);
        return d;
    };
    {
        SurfaceData d = mirrored();
        ASSERT_EQ(d.reflections.size(), 1u);
        const auto onX1 = edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[0] - 1) < 1e-9; });
        ASSERT_EQ(unweld(d, onX1, {}), kDone);
        EXPECT_EQ(d.reflections.size(), 1u);
        EXPECT_EQ(pieces(d), 3u);
    }
    {
        SurfaceData d = mirrored();
        const auto onX2 = edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[0] - 2) < 1e-9; });
        ASSERT_EQ(unweld(d, onX2, {}), kDone);
        EXPECT_TRUE(d.reflections.empty());
    }
    {
        SurfaceData d = mirrored();
        const auto border =
            edgesWhere(d.mesh, [](const auto& p) { return std::abs(p[1]) < 1e-9 && p[0] < 1.5; });
        ASSERT_EQ(extrudeEdges(d, border), kDone);
        EXPECT_EQ(d.reflections.size(), 1u);
        EXPECT_EQ(d.mesh.count(Kind::kFace), 10u);
    }
    {
        // A file may pair edges of different intervals: here a knot column of 2 on one side, of 1 on the
        // other. The images of a point lie at its share of their edges, so that the image of the image is the
        // point again: taking the interval's difference each time, an insertion or a cut there had gone on
        // making images until memory ran out.
        SurfaceData d = mirrored();
        for (const std::uint32_t e : edgesWhere(d.mesh, [](const auto& p) { return p[0] < 1 + 1e-9; }))
            if (std::abs(at(d.mesh, d.mesh.edgeVertices(e)[0])[0] -
                         at(d.mesh, d.mesh.edgeVertices(e)[1])[0]) > 0.5)
                d.mesh.edges[e].interval = 2;
        ASSERT_TRUE(d.mesh.knotsBalanced());
        const SurfaceData before = d;
        const std::uint32_t edge =
            d.mesh.links[d.mesh.findLink(vertexAt(d.mesh, 0, 1), vertexAt(d.mesh, 1, 1))].edge;
        ASSERT_EQ(insertPointsExact(d, {{edge, 0.5}}, {{edge}}), kDone);
        EXPECT_LT(largestMove(before, d), 1e-12);
        ASSERT_EQ(d.reflections.size(), 1u);
        // The new vertices pair among themselves.
        const auto old = static_cast<std::uint32_t>(before.mesh.vertices.size());
        const std::vector<std::uint32_t>& images = d.reflections[0].vertices;
        std::size_t added = 0;
        for (std::uint32_t v = old; v < d.mesh.vertices.size(); ++v) {
            if (!d.mesh.vertices[v].live) continue;
            ++added;
            ASSERT_LT(v, images.size());
            EXPECT_GE(images[v], old);
            EXPECT_NE(images[v], v);
            EXPECT_EQ(images[images[v]], v);
        }
        EXPECT_GT(added, 0u);
        EXPECT_EQ(added % 2, 0u);
        SurfaceData cut = before;
        const std::uint32_t other =
            cut.mesh.links[cut.mesh.findLink(vertexAt(cut.mesh, 0, 0), vertexAt(cut.mesh, 1, 0))].edge;
        ASSERT_EQ(cutSurface(cut, {{kNone, {edge, 1.0}}, {kNone, {other, 1.0}}}), kDone);
        EXPECT_LT(largestMove(before, cut), 1e-12);
        EXPECT_EQ(cut.reflections.size(), 1u);
    }
}

// A lone face's corners have twist grips; with them set apart from the derived ones, a subdivision gives the
// corners faces of other orientations, whose twists take the point of the one the corner has. The patches
// that the finished edit kept had read the derived twists there, 0.12 away from those of its grips.
TEST(EulerOperations, ASubdivisionThatGivesACornerAnotherTwistKeepsThePatchesOfItsGrips) {
    Instance first(1, plane(1, 1, 1, 1));
    first.finishEdit(true);
    SurfaceData d = first.data();
    ASSERT_TRUE(setSmartGrips(d, false));
    std::size_t twists = 0;
    for (Grip& g : d.mesh.grips)
        if (g.live && g.role == GripRole::kTwist) g.point[2] += 0.3 * g.point[3], ++twists;
    ASSERT_EQ(twists, 4u);
    ASSERT_EQ(increaseFaceSpans(d, {0}, 2, 2, false), kDone);
    Instance next(1, d);
    next.finishEdit(true);
    const Extraction& kept = *next.extraction();
    const Extraction own = extract(next.data().mesh);
    ASSERT_TRUE(kept.complete() && own.complete());
    double worst = 0;
    for (std::uint32_t f = 0; f < own.faces.size(); ++f)
        for (int i = 0; next.data().mesh.exists(f, Kind::kFace) && i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const auto p = *evaluateFace(kept.faces[f], i / 8.0, j / 8.0),
                           q = *evaluateFace(own.faces[f], i / 8.0, j / 8.0);
                worst =
                    std::max({worst, std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
            }
    EXPECT_LT(worst, 1e-12);
}

TEST(EulerOperations, KnotsMadeUniformAfterASubdivisionKeepFacesTogether) {
    // The plane's grips follow their centrals; the subdivision's new twist keys do not, by the default.
    SurfaceData d = plane();
    Mesh& m = d.mesh;
    syncGrips(d, extract(m), true);
    const std::uint32_t face = m.links[m.findLink(vertexAt(m, 1, 1), vertexAt(m, 2, 1))].face;
    ASSERT_EQ(increaseFaceSpans(d, {face}, 2, 2, false), kDone);
    syncGrips(d, extract(m), false);
    for (Edge& e : m.edges) e.interval = 1;
    for (int pass = 0; pass < 64 && !m.repairKnots(); ++pass) {
    }
    const Extraction ex = extract(m);
    ASSERT_TRUE(ex.complete());
    double worst = 0;
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live || m.edgeOnBorder(e)) continue;
        const auto faces = m.edgeFaces(e);
        const auto ends = m.edgeVertices(e);
        for (const double f : {0.25, 0.5, 0.75}) {
            std::array<std::array<double, 3>, 2> p{};
            for (int k = 0; k < 2; ++k) {
                const auto a = facePosition(m, faces[k], ends[0]), b = facePosition(m, faces[k], ends[1]);
                p[k] = *evaluateFace(ex.faces[faces[k]], (*a)[0] + f * ((*b)[0] - (*a)[0]),
                                     (*a)[1] + f * ((*b)[1] - (*a)[1]));
            }
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[0][c] - p[1][c]));
        }
    }
    EXPECT_LT(worst, 1e-12);
    EXPECT_NEAR(patchArea(ex), 16, 1e-9);
}

}  // namespace
}  // namespace tsengine

namespace tsengine {
namespace {

// Where a crease meets the border, the vertex is a corner of the face on each side, each with its own twist.
// A key that finishing adds for one corner (faces of other orientations key a corner's twist by its other
// side) takes the point of that corner's twist, never the other's: the hand-placed twist of one corner had
// given the other corner its point, and bent that face.
TEST(EulerOperations, ATwistKeyAddedForOneCornerTakesNothingFromAnotherCorner) {
    SurfaceData d = plane(2, 1, 2, 1);
    fixtures::crease(d.mesh, {{1, 0}, {1, 1}});
    const std::uint32_t corner = vertexAt(d.mesh, 1, 0);
    fixtures::bend(d.mesh);
    syncGrips(d, extract(d.mesh), true);
    std::vector<std::uint32_t> twists;
    for (const std::uint32_t g : d.mesh.vertexGrips(corner))
        if (d.mesh.grips[g].role == GripRole::kTwist) twists.push_back(g);
    ASSERT_EQ(twists.size(), 2u);
    const Extraction smooth = extract(d.mesh);
    // One corner's twist placed by hand, the other's lost: finishing makes it again.
    Grip& placed = d.mesh.grips[twists[0]];
    placed.smart = false;
    placed.point[2] += 0.5 * placed.point[3];
    const std::uint32_t lostFace = d.mesh.links[gripKeyLink(d.mesh.grips[twists[1]].key)].face;
    d.mesh.grips[twists[1]].live = false;
    syncGrips(d, extract(d.mesh), true);
    const Extraction after = extract(d.mesh);
    ASSERT_EQ(after.faces[lostFace].patches.size(), smooth.faces[lostFace].patches.size());
    for (std::size_t i = 0; i < after.faces[lostFace].patches.size(); ++i)
        EXPECT_EQ(after.faces[lostFace].patches[i].points, smooth.faces[lostFace].patches[i].points);
}

}  // namespace
}  // namespace tsengine
