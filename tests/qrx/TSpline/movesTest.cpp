/*
 * Moves, flattens and mirrors T-spline vertices and checks where control points and limit points
 * end up. Tests build planes and boxes through the fixture, find vertices by position, apply an
 * edit to the surface in place, and read it back under a ChainLock. Surfaces belong to the fixture
 * until a body is built from them, after which the body's store frees them. Ids are often taken
 * before an edit, because a lookup by position fails once the vertex has moved. The expected
 * heights come from the weights of a uniform bicubic surface.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"
#include "platform/tspline/moves.h"
#include "platform/vek/model/topology.h"
#include "qrx/TSpline/flatten.h"
#include "qrx/TSpline/moveExports.h"
#include "qrx/TSpline/moves.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/symmetryEdits.h"
#include "qrx/TSpline/topologyQueries.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"
#include "tests/support/kernel/checker.h"

namespace {

using namespace TSWrapper;

using Host = test::TSplineHost;

// Default-constructed and used as z = 0: flattening onto it below must bring the control points to
// zero height.
const GqGePlane kWorld;

using Point = std::array<double, 3>;

// Gives the point on the surface that belongs to the vertex, not its control point. The two differ
// where the surface bends: a control point raised by 0.9 on a flat grid lifts its limit point by
// only 0.4.
Point limitAt(const tspline::Surface& s, std::uint32_t vertex) {
    const tspline::ChainLock read(s.instance);
    tsplines_Point p{};
    EXPECT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), vertex, &p));
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// Returns the homogeneous point undivided, so a test can read the weight. Where w is 1 the
// coordinates can be compared directly; elsewhere the caller divides.
tsplines_Point centralOf(const tspline::Surface& s, std::uint32_t vertex) {
    const tspline::ChainLock read(s.instance);
    tsplines_Point p{};
    EXPECT_TRUE(
        tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), vertex), &p));
    return p;
}

// The vertices of a surface by their central control points.
std::map<std::array<long long, 3>, std::uint32_t> vertexGrid(const tspline::Surface& s) {
    // Coordinates are rounded to whole millionths, so tiny numerical differences do not defeat the
    // exact map lookup; 0.5 becomes 500000. Vertices at the same place share a key and the last id
    // wins, so a collapsed border shows up as one vertex.
    const tspline::ChainLock read(s.instance);
    std::map<std::array<long long, 3>, std::uint32_t> out;
    for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface(), 3); ++v) {
        if (!tsplines_Vert_exists(read.surface(), v)) continue;
        tsplines_Point p{};
        tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), v), &p);
        out[{std::llround(p.x / p.w * 1e6), std::llround(p.y / p.w * 1e6), std::llround(p.z / p.w * 1e6)}] =
            v;
    }
    return out;
}

// Answers 0xFFFFFFFF when no control point sits at the position. The lookup uses control points,
// not limit points, so a raised vertex must be sought at its raised z.
std::uint32_t vertexAt(const tspline::Surface& s, double x, double y, double z = 0) {
    const auto grid = vertexGrid(s);
    const auto it = grid.find({std::llround(x * 1e6), std::llround(y * 1e6), std::llround(z * 1e6)});
    return it == grid.end() ? 0xFFFFFFFF : it->second;
}

// Kind 1 counts faces; the mirrored plane below expects eight of them.
std::uint32_t count(const tspline::Surface& s, std::uint32_t kind) {
    const tspline::ChainLock read(s.instance);
    return tsplines_TSplineSurface_count(read.surface(), kind);
}

std::uint32_t reflections(const tspline::Surface& s) {
    const tspline::ChainLock read(s.instance);
    return tsplines_CFnSymmetry_reflectionCount(read.surface());
}

// The order follows position, not id, and the null body means these handles serve only calls that
// are also given the surface.
std::vector<TSxVERTEX> allVertices(const tspline::Surface& s) {
    std::vector<TSxVERTEX> out;
    for (const auto& [at, v] : vertexGrid(s)) out.push_back(TSxVERTEX(QRxBODY(), v));
    return out;
}

// Surfaces from plane() and box() sit in owned until bodyOf() hands them over, so each has one
// owner at a time. As the last member, owned is destroyed first, while the document still exists.
class Moves : public testing::Test {
protected:
    ~Moves() override {
        // Frees the surfaces that went to a body's store; those still in owned are freed
        // afterwards, when the members are destroyed.
        CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
    }
    tspline::Surface* plane(double x0, double y0, double x1, double y1, std::uint32_t nu, std::uint32_t nv,
                            bool mirror = false) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(
            CreatePlanePrimitive(&doc, kWorld, {x0, y0, 0}, {x1, y1, 0}, out, nullptr, nu, nv, mirror, false)
                .ok());
        owned.emplace_back(out);
        return out;
    }
    tspline::Surface* box() {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(CreateBoxPrimitive(&doc, kWorld, {-1, -1, -1}, {1, 1, 1}, out, nullptr, 1, 1, 1, false,
                                       false, false)
                        .ok());
        owned.emplace_back(out);
        return out;
    }
    /// A body of the surface; its store frees the surface when the document closes.
    QRxBODY bodyOf(tspline::Surface* surface) {
        // The fixture lets go before the body is built, since otherwise both it and the store
        // would delete the surface. The raw pointer stays usable, and the tests go on editing
        // through it.
        for (auto& held : owned)
            if (held.get() == surface) (void)held.release();
        QRxTSpline build(own, QRxBODY(), 0, nullptr);
        EXPECT_TRUE(build.BuildBody(surface, true).IsOk());
        return build.GetOutputBody();
    }
    // Measuring has a side effect: the surface passes to a new body's store.
    double volume(tspline::Surface* surface) { return test::volume(xqrx::GetPointer(bodyOf(surface))); }

    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
    std::vector<std::unique_ptr<tspline::Surface>> owned;
};

TEST_F(Moves, ACentreVertexRaisesItsNeighbourhoodAndOneMatrixMovesAWholeBox) {
    doc.Transact([&] {
        tspline::Surface* square = plane(0, 0, 4, 4, 4, 4);
        const auto grid = vertexGrid(*square);
        auto at = [&](double x, double y) {
            return grid.at({std::llround(x * 1e6), std::llround(y * 1e6), 0});
        };
        const std::uint32_t centre = at(2, 2);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, square, {TSxVERTEX(QRxBODY(), centre)},
                                              GqGeMatrix3d::translation({0, 0, 0.9}))
                        .IsOk());
        struct Case {
            double x, y, z;
        };
        // On a uniform bicubic grid a control point counts 4/9 at its own vertex, 1/9 at the four
        // beside it and 1/36 at the four diagonal ones. Raised by 0.9, that gives 0.4, 0.1 and
        // 0.025, and nothing two vertices away.
        const Case cases[] = {{2, 2, 0.4}, {1, 2, 0.1},   {3, 2, 0.1},   {2, 1, 0.1},
                              {2, 3, 0.1}, {1, 1, 0.025}, {3, 3, 0.025}, {1, 3, 0.025},
                              {0, 2, 0},   {4, 4, 0},     {2, 0, 0}};
        for (const Case& c : cases) {
            const Point p = limitAt(*square, at(c.x, c.y));
            EXPECT_NEAR(p[2], c.z, 1e-9 * 0.9) << c.x << ' ' << c.y;
            EXPECT_NEAR(p[0], c.x, 1e-9) << c.x << ' ' << c.y;
        }
        // The bump holds the moved control point's share: its integral over the plane.
        std::vector<GqGePoint3d> points;
        // A basis function on unit spacing integrates to 1, so raising one control point by 0.9
        // adds a volume of 0.9 under the surface.
        std::vector<GqGeVector3d> normals;
        std::vector<int> indices;
        ASSERT_TRUE(TSxBODY(bodyOf(square)).facet_body(false, 1e-4, points, normals, indices));
        double integral = 0;
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const GqGePoint3d& a = points[static_cast<std::size_t>(indices[t])];
            const GqGePoint3d& b = points[static_cast<std::size_t>(indices[t + 1])];
            const GqGePoint3d& c = points[static_cast<std::size_t>(indices[t + 2])];
            // The area is measured in the xy projection, and abs makes the winding irrelevant.
            // Times the mean height of the corners, it gives the volume under the triangle.
            const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            integral += area * (a.z + b.z + c.z) / 3;
        }
        EXPECT_NEAR(integral, 0.9, 2e-3);

        // Scale 2, 30 degrees about z, then (5, 0, 0): every limit point moves by the matrix.
        tspline::Surface* cube = box();
        // The rightmost factor acts first. For instance (1, 0, 0) is scaled to (2, 0, 0), turned
        // to about (1.732, 1, 0) and shifted to about (6.732, 1, 0).
        const GqGeMatrix3d m = GqGeMatrix3d::translation({5, 0, 0}) *
                               GqGeMatrix3d::rotation(M_PI / 6, GqGeVector3d::kZAxis) *
                               GqGeMatrix3d::scaling(2);
        // Limit points are recorded before the move. They are affine combinations of control
        // points, so moving all control points by one matrix must move each limit point by the
        // same matrix.
        std::vector<std::pair<std::uint32_t, Point>> before;
        for (const TSxVERTEX& v : allVertices(*cube))
            before.emplace_back(v.GetId(), limitAt(*cube, v.GetId()));
        ASSERT_EQ(before.size(), 8u);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, cube, allVertices(*cube), m).IsOk());
        for (const auto& [v, p] : before) {
            const GqGePoint3d want = m * GqGePoint3d(p[0], p[1], p[2]);
            const Point have = limitAt(*cube, v);
            EXPECT_NEAR(have[0], want.x, 1e-9 * 6);
            EXPECT_NEAR(have[1], want.y, 1e-9 * 6);
            EXPECT_NEAR(have[2], want.z, 1e-9 * 6);
        }
        // The control box has volume 8 and a scale of 2 multiplies it by 8, which gives 64; the
        // other factor is the share of the box that the smooth surface fills. Rotation and
        // translation do not change it.
        EXPECT_NEAR(volume(cube), 64 * 0.327552, 1e-4 * 64 * 0.327552);
    });
}

TEST_F(Moves, ACollapsedBorderMovesWholeAndWeightsAreKept) {
    doc.Transact([&] {
        // Pull the top row of a 2 x 1 plane onto one point: that border collapses.
        tspline::Surface* s = plane(0, 0, 2, 2, 2, 1);
        // Ids are taken now because all three vertices will soon share the position (1, 2), where
        // a lookup can return only one of them.
        const std::uint32_t a = vertexAt(*s, 0, 2), b = vertexAt(*s, 1, 2), c = vertexAt(*s, 2, 2);
        GqArray<VertexTransform> pull;
        pull.append({a, GqGeMatrix3d::translation({1, 0, 0})});
        pull.append({c, GqGeMatrix3d::translation({-1, 0, 0})});
        ASSERT_TRUE(UpdateVertexPositions(&doc, s, pull).ok());
        GqArray<GqArray<EdgeId>> groups;
        ASSERT_TRUE(GetCollapsedBorderEdges(s, groups));
        ASSERT_EQ(groups.length(), 1);
        // Although the groups are typed as EdgeId, the ids in them are those of the collapsed
        // vertices, in ascending order: three vertices for the two edges of the top row.
        std::vector<std::uint32_t> sorted{a, b, c};
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(groups[0].length(), 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(groups[0][k].id, sorted[static_cast<std::size_t>(k)]);

        // One of them moves, the loop follows; a vertex named twice keeps its first matrix.
        GqArray<VertexTransform> lift;
        lift.append({b, GqGeMatrix3d::translation({0, 0, 1})});
        lift.append({b, GqGeMatrix3d::translation({0, 0, 7})});
        ASSERT_TRUE(UpdateVertexPositions(&doc, s, lift).ok());
        // All three end at z = 1. A result of 7 would mean the second matrix won, and 8 that both
        // were applied.
        for (const std::uint32_t v : {a, b, c}) {
            const tsplines_Point p = centralOf(*s, v);
            EXPECT_NEAR(p.x, 1, 1e-12);
            EXPECT_NEAR(p.z, 1, 1e-12);
        }
        EXPECT_NEAR(centralOf(*s, vertexAt(*s, 0, 0)).z, 0, 0);

        // A grip of weight 0.5 moves in homogeneous coordinates and keeps its weight.
        tspline::Surface* w = plane(0, 0, 2, 2, 2, 2);
        const std::uint32_t middle = vertexAt(*w, 1, 1);
        {
            // The inner braces end the read lock before moveGrip edits the surface.
            std::uint32_t grip = 0;
            {
                const tspline::ChainLock read(w->instance);
                grip = tsplines_FnGrip_getCentralGripI(read.surface(), middle);
            }
            const std::vector<tspline::TopoItem> items{{w->instance, grip, 4}};
            // With weight 0.5 the homogeneous point (0.5, 0.5, 0, 0.5) still stands for (1, 1, 0),
            // so this changes the weight without moving the vertex.
            ASSERT_TRUE(tspline::FnGrip::moveGrip({1, items.data()}, {{0.5, 0.5, 0, 0.5}},
                                                  tspline::ManipContext::forSurface(w))
                            .isSuccess());
        }
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, w, {TSxVERTEX(QRxBODY(), middle)},
                                              GqGeMatrix3d::translation({0, 0, 2}))
                        .IsOk());
        const tsplines_Point p = centralOf(*w, middle);
        // The weight is compared exactly. Moving up by 2 at weight 0.5 has to add 1 to the stored
        // z, because 1 / 0.5 = 2.
        EXPECT_EQ(p.w, 0.5);
        EXPECT_NEAR(p.x / p.w, 1, 1e-12);
        EXPECT_NEAR(p.z / p.w, 2, 1e-12);

        // Nothing to move: success, and the surface keeps its instance.
        const tspline::InstanceRef was = w->instance;
        // An empty list is a success that leaves the instance alone, while a null surface or a
        // null body fails.
        EXPECT_TRUE(tsx::UpdateVertexPosition(&doc, w, {}, GqGeMatrix3d::translation({0, 0, 2})).IsOk());
        EXPECT_TRUE(w->instance == was);
        EXPECT_EQ(tsx::UpdateVertexPosition(&doc, nullptr, {}, GqGeMatrix3d()).Code(), 0xE0120147u);
        EXPECT_EQ(tsx::UpdateVertexPosition(&doc, std::map<TSxVERTEX, GqGeMatrix3d>{}, QRxBODY()).Code(),
                  0xE0120147u);
    });
}

TEST_F(Moves, BorderEdgesBesideStarsHaveDistinctEndsAndNoneCollapses) {
    doc.Transact([&] {
        // A box without one face: its border runs beside the corners of valence 3, whose faces follow it.
        tspline::Surface* open = box();
        // Names face 0: the last number is the kind, and 1 stands for faces.
        const std::vector<tspline::TopoItem> face{{open->instance, 0, 1}};
        ASSERT_TRUE(
            tspline::FnDelete::deleteTopology({1, face.data()}, tspline::ManipContext::forSurface(open))
                .isSuccess());
        {
            const tspline::ChainLock read(open->instance);
            ASSERT_TRUE(tsplines_CFnExtract_isComplete(read.surface(), nullptr));
            // n goes in as the capacity of the array and comes back as the number of edges, four
            // for a single removed square face.
            std::uint32_t border[16], n = 16;
            ASSERT_TRUE(tsplines_FnTopology_getBorderEdges(read.surface(), border, &n));
            ASSERT_EQ(n, 4u);
        }
        GqArray<GqArray<EdgeId>> groups;
        // False here means that no border is collapsed, and the output stays empty.
        EXPECT_FALSE(GetCollapsedBorderEdges(open, groups));
        EXPECT_TRUE(groups.isEmpty());
    });
}

TEST_F(Moves, TheRingThroughAnEdgeCrossesOppositeSides) {
    doc.Transact([&] {
        tspline::Surface* s = plane(0, 0, 4, 4, 4, 4);
        const QRxBODY body = bodyOf(s);
        // The edge from (1, 1) to (2, 1): its ring is the five edges from x = 1 to x = 2, one on each row.
        std::uint32_t start = 0xFFFFFFFF;
        std::vector<std::uint32_t> column;
        {
            // vertexAt takes its own ChainLock on the same instance while this one is held, so
            // these read locks have to nest.
            const tspline::ChainLock read(s->instance);
            const std::uint32_t a = vertexAt(*s, 1, 1), b = vertexAt(*s, 2, 1);
            for (std::uint32_t y = 0; y <= 4; ++y)
                column.push_back(tsplines_FnTopology_getSharedEdge_VertPair(
                    read.surface(), vertexAt(*s, 1, y), vertexAt(*s, 2, y)));
            start = tsplines_FnTopology_getSharedEdge_VertPair(read.surface(), a, b);
        }
        // The ring is expected in ascending id order, not in the order of the rows, so the
        // reference list is sorted to match.
        std::sort(column.begin(), column.end());
        // The made-up entry shows that the call replaces the contents of the vector instead of
        // appending to them.
        std::vector<TSxEDGE> ring{TSxEDGE(body, 12345)};
        tsx::GetEdgesForExactMode(TSxEDGE(body, start), body, ring);
        ASSERT_EQ(ring.size(), 5u);
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(ring[k].GetId(), column[k]);
        // An edge that is not there comes back alone; a body without a surface gives nothing.
        tsx::GetEdgesForExactMode(TSxEDGE(body, 999), body, ring);
        ASSERT_EQ(ring.size(), 1u);
        EXPECT_EQ(ring[0].GetId(), 999u);
        tsx::GetEdgesForExactMode(TSxEDGE(body, start), QRxBODY(), ring);
        EXPECT_TRUE(ring.empty());
    });
}

TEST_F(Moves, AMirroredSurfaceMovesItsImagesOrItsPlane) {
    doc.Transact([&] {
        // [0,4] x [0,2], mirrored across x = 2.
        tspline::Surface* s = plane(0, 0, 4, 2, 4, 2, true);
        // The mirror plane is x = 2, so x = 4 and x = 0 are images of each other. Only the corner
        // is named in the move, and its image must rise with it.
        const std::uint32_t corner = vertexAt(*s, 4, 2), image = vertexAt(*s, 0, 2);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, s, {TSxVERTEX(QRxBODY(), corner)},
                                              GqGeMatrix3d::translation({0, 0, 1}))
                        .IsOk());
        EXPECT_NEAR(centralOf(*s, image).z, 1, 1e-12);
        // Everything moved: the plane moves with it.
        ASSERT_TRUE(
            tsx::UpdateVertexPosition(&doc, s, allVertices(*s), GqGeMatrix3d::translation({5, 0, 0})).IsOk());
        const tspline::ChainLock read(s->instance);
        tsplines_Plane p{};
        ASSERT_TRUE(tsplines_CFnSymmetry_reflectionPlane(read.surface(), 0, &p));
        // The plane satisfies normal . p + constant = 0, so it crosses the x axis at -constant /
        // normal.x. It began at 2 and moved by 5.
        EXPECT_NEAR(-p.constant / p.normal.x, 7, 1e-12);
        EXPECT_NEAR(centralOf(*s, corner).x, 9, 1e-12);
        // With all vertices selected, the image shifts by +5 like the rest, from 0 to 5, instead
        // of taking a mirrored shift of -5.
        EXPECT_NEAR(centralOf(*s, image).x, 5, 1e-12);
    });
}

TEST_F(Moves, FlattenedOntoAGivenPlaneTheMeanOfTheLimitPointsOrAFittedOne) {
    doc.Transact([&] {
        tspline::Surface* square = plane(0, 0, 4, 4, 4, 4);
        const auto grid = vertexGrid(*square);
        auto at = [&](double x, double y) {
            return grid.at({std::llround(x * 1e6), std::llround(y * 1e6), 0});
        };
        ASSERT_TRUE(
            UpdateVertexPosition(&doc, square, {VertexId(at(2, 2))}, GqGeMatrix3d::translation({0, 0, 0.9}))
                .ok());
        const GqArray<VertexId> three{at(2, 2), at(3, 2), at(3, 3)};
        // Mode 2 keeps the plane's normal and goes through the mean of the limit points: (0.4 + 0.1 + 0.025)
        // / 3.
        ASSERT_TRUE(FlattenVertices(&doc, tsx::FlattenMode::kThroughLimitPoints, square, three, kWorld).ok());
        // The mean is 0.525 / 3 = 0.175. The plane is found from limit points, but it is the
        // control points that are put onto it.
        for (const VertexId v : three) EXPECT_NEAR(centralOf(*square, v.id).z, 0.175, 1e-9 * 0.175);
        // A tolerance of zero: a vertex that was not selected must not change at all.
        EXPECT_NEAR(centralOf(*square, at(1, 1)).z, 0, 0);
        ASSERT_TRUE(FlattenVertices(&doc, tsx::FlattenMode::kGivenPlane, square, three, kWorld).ok());
        for (const VertexId v : three) EXPECT_NEAR(centralOf(*square, v.id).z, 0, 1e-15);

        // Fitted: a tilted row comes back onto its own plane; missing vertices give no plane and change
        // nothing.
        for (const double x : {1.0, 2.0, 3.0})
            for (const double y : {1.0, 2.0, 3.0})
                ASSERT_TRUE(
                    UpdateVertexPosition(&doc, square, {VertexId(at(x, y))},
                                         GqGeMatrix3d::translation({0, 0, x + (x == 2 && y == 2 ? 0.3 : 0)}))
                        .ok());
        // The nine control points now lie on z = x, except the middle one at 2.3 instead of 2, so
        // the fit has something to straighten.
        GqArray<VertexId> nine;
        for (const double x : {1.0, 2.0, 3.0})
            for (const double y : {1.0, 2.0, 3.0}) nine.append(at(x, y));
        ASSERT_TRUE(FlattenVertices(&doc, tsx::FlattenMode::kFitted, square, nine, kWorld).ok());
        auto cartesian = [&](double x, double y) {
            const tsplines_Point p = centralOf(*square, at(x, y));
            return GqGePoint3d(p.x / p.w, p.y / p.w, p.z / p.w);
        };
        // Three corners define the plane, and then all nine points are tested against it. This
        // checks that they are coplanar without prescribing which plane the fit chose.
        const GqGePoint3d o = cartesian(1, 1);
        const GqGeVector3d n = (cartesian(3, 1) - o).crossProduct(cartesian(1, 3) - o).normal();
        for (const double x : {1.0, 2.0, 3.0})
            for (const double y : {1.0, 2.0, 3.0}) EXPECT_NEAR((cartesian(x, y) - o).dotProduct(n), 0, 1e-12);
        // Rules out a flat result, such as the plane passed in: z = x has a normal with an x part
        // of about 0.707, a horizontal plane has 0.
        EXPECT_GT(std::abs(n.x), 0.5);
        const tspline::InstanceRef was = square->instance;
        EXPECT_FALSE(FlattenVertices(&doc, tsx::FlattenMode::kFitted, square, {VertexId(999)}, kWorld).ok());
        EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(square->instance.get(), was.get()));
        EXPECT_EQ(tsx::FlattenVertices(&doc, tsx::FlattenMode::kGivenPlane, QRxBODY(), {}, kWorld).Code(),
                  0xE0120147u);
        // Flattening an empty list is a failure, unlike moving an empty list of vertices, which
        // succeeds.
        EXPECT_FALSE(FlattenVertices(&doc, tsx::FlattenMode::kGivenPlane, square, {}, kWorld).ok());
    });
}

// Gives the x at which a reflection plane stands and expects its normal to run along x. The sign
// of the normal cancels out: normal -1 with constant 5 and normal 1 with constant -5 both give 5.
double mirrorAt(const tspline::Surface& s, std::uint32_t reflection) {
    const tspline::ChainLock read(s.instance);
    tsplines_Plane p{};
    EXPECT_TRUE(tsplines_CFnSymmetry_reflectionPlane(read.surface(), reflection, &p));
    EXPECT_NEAR(std::abs(p.normal.x), 1, 1e-12);
    return -p.constant / p.normal.x;
}

TEST_F(Moves, AMirroredCopyFollowsMovesUntilItsSymmetryIsCleared) {
    doc.Transact([&] {
        tspline::Surface* s = plane(1, 0, 3, 2, 2, 2);
        const QRxBODY body = bodyOf(s);
        const GqGePlane yz(GqGePoint3d(0, 0, 0), GqGeVector3d::kXAxis);
        ASSERT_TRUE(tsx::AddReflectAxialSymmetry(&doc, &yz, false, 0, s).IsOk());
        // Four faces on [1, 3] gain four images on [-3, -1]. The gap between -1 and 1 keeps the
        // halves apart, hence two lumps.
        EXPECT_EQ(count(*s, 1), 8u);
        EXPECT_EQ(GetLumpCount(s), 2u);
        const std::uint32_t corner = vertexAt(*s, 3, 2), image = vertexAt(*s, -3, 2);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, s, {TSxVERTEX(body, corner)},
                                              GqGeMatrix3d::translation({0, 0, 1}))
                        .IsOk());
        // Looking up the raised position and getting the id of the image back proves that the
        // image rose too.
        EXPECT_EQ(vertexAt(*s, -3, 2, 1), image);
        ASSERT_TRUE(
            tsx::UpdateVertexPosition(&doc, s, allVertices(*s), GqGeMatrix3d::translation({5, 0, 0})).IsOk());
        // Moving all vertices carries the plane from x = 0 to x = 5, as on the surface that was
        // created mirrored.
        EXPECT_NEAR(mirrorAt(*s, 0), 5, 1e-12);
        ASSERT_TRUE(tsx::ClearSymmetry(&doc, body).IsOk());
        EXPECT_EQ(reflections(*s), 0u);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, s, {TSxVERTEX(body, corner)},
                                              GqGeMatrix3d::translation({0, 0, 1}))
                        .IsOk());
        // The corner had been raised to 1 and goes to 2, while its image stays at 1 because the
        // tie is gone.
        EXPECT_NEAR(centralOf(*s, image).z, 1, 1e-12);
        EXPECT_NEAR(centralOf(*s, corner).z, 2, 1e-12);
        // No plane, no surface: the generic failure; a body without reflections clears at once.
        EXPECT_EQ(tsx::AddReflectAxialSymmetry(&doc, nullptr, false, 0, s).Code(), 0xE0120147u);
        tspline::Surface* none = nullptr;
        EXPECT_EQ(tsx::AddReflectAxialSymmetry(&doc, &yz, false, 0, none).Code(), 0xE0120147u);
        EXPECT_TRUE(tsx::ClearSymmetry(&doc, body).IsOk());

        // Lump by lump: the first lump untied moves alone, the reflection stays until the second is untied
        // too.
        tspline::Surface* t = plane(1, 0, 3, 2, 2, 2);
        const QRxBODY pair = bodyOf(t);
        ASSERT_TRUE(tsx::AddReflectAxialSymmetry(&doc, &yz, false, 0, t).IsOk());
        TSplineIdArray faces;
        GetAllFaces(pair, faces);
        ASSERT_EQ(faces.length(), 8);
        const std::uint32_t first = faces[0].id, last = faces[7].id;
        // The next steps need one face from each half, so the test confirms that the first and
        // last face belong to different lumps.
        ASSERT_NE(GetFaceLumpId(t, first), GetFaceLumpId(t, last));
        // The face only points out a lump. The reflection still counts as present afterwards,
        // although the halves no longer move together.
        ASSERT_TRUE(tsx::ClearSymmetry(&doc, pair, TSxFACE(pair, first)).IsOk());
        EXPECT_EQ(reflections(*t), 1u);
        const std::uint32_t a = vertexAt(*t, 3, 2), b = vertexAt(*t, -3, 2);
        ASSERT_TRUE(
            tsx::UpdateVertexPosition(&doc, t, {TSxVERTEX(pair, a)}, GqGeMatrix3d::translation({0, 0, 1}))
                .IsOk());
        // Compared with zero tolerance, since the image must not have been touched.
        EXPECT_NEAR(centralOf(*t, b).z, 0, 0);
        ASSERT_TRUE(tsx::ClearSymmetry(&doc, pair, TSxFACE(pair, last)).IsOk());
        EXPECT_EQ(reflections(*t), 0u);
    });
}

TEST_F(Moves, AMirrorPlaneIsFoundFromTwoFacesOrNotAtAll) {
    doc.Transact([&] {
        // Finds the two faces that look along x by their centres; the other four have theirs at x
        // = 0. The outputs keep 0xFFFFFFFF if no face qualifies, so callers set that beforehand.
        auto sides = [](const tspline::Surface& s, std::uint32_t& plus, std::uint32_t& minus) {
            const tspline::ChainLock read(s.instance);
            for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(read.surface(), 1); ++f) {
                double centre[3];
                if (!tsplines_CFnExtract_getFacePoint3d(read.surface(), f, 0.5, 0.5, centre)) continue;
                if (centre[0] > 0.4) plus = f;
                if (centre[0] < -0.4) minus = f;
            }
        };
        tspline::Surface* cube = box();
        std::uint32_t plus = 0xFFFFFFFF, minus = 0xFFFFFFFF;
        sides(*cube, plus, minus);
        const QRxBODY body = bodyOf(cube);
        ASSERT_TRUE(
            tsx::AddInternalIntelligentMirrorSymmetry(&doc, TSxFACE(body, plus), TSxFACE(body, minus), body)
                .IsOk());
        ASSERT_EQ(reflections(*cube), 1u);
        // The plane halfway between the two opposite faces of a box centred on the origin is x =
        // 0.
        EXPECT_NEAR(mirrorAt(*cube, 0), 0, 1e-12);
        TSplineIdArray mirrors;
        EXPECT_TRUE(HasSymmetricFace(body, plus, mirrors));
        ASSERT_EQ(mirrors.length(), 1);
        EXPECT_EQ(mirrors[0].id, minus);
        TSplineIdArray faces;
        GetAllFaces(body, faces);
        for (const EdgeId f : faces) {
            // The plane x = 0 cuts through the remaining four faces, which are therefore their own
            // images. For these the call must report no partner.
            if (f.id == plus || f.id == minus) continue;
            TSplineIdArray none;
            HasSymmetricFace(body, f.id, none);
            EXPECT_TRUE(none.isEmpty());
        }

        tspline::Surface* bent = box();
        std::uint32_t p2 = 0xFFFFFFFF, m2 = 0xFFFFFFFF;
        sides(*bent, p2, m2);
        const QRxBODY other = bodyOf(bent);
        // Moving a single corner leaves the two sides without a common mirror plane, so the next
        // call has to fail.
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, bent, {TSxVERTEX(other, vertexAt(*bent, 1, 1, 1))},
                                              GqGeMatrix3d::translation({0.3, 0.2, 0.1}))
                        .IsOk());
        EXPECT_EQ(
            tsx::AddInternalIntelligentMirrorSymmetry(&doc, TSxFACE(other, p2), TSxFACE(other, m2), other)
                .Code(),
            0xE0120147u);
        // The refusal must not leave a reflection behind on the surface.
        EXPECT_EQ(reflections(*bent), 0u);
        // A face id that does not exist ends in the same code as two faces that do not mirror each
        // other.
        EXPECT_EQ(tsx::AddInternalIntelligentMirrorSymmetry(&doc, TSxFACE(other, p2),
                                                            TSxFACE(other, 0xFFFFFFFF), other)
                      .Code(),
                  0xE0120147u);
    });
}

}  // namespace
