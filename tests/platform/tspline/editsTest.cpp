/*
 * Builds small T-spline surfaces (boxes, tubes, tori, spheres, grids, a NURBS conversion), edits
 * them through the library's function groups, and checks topology counts, limit points, volumes
 * and outcome codes. A Surface holds a reference to an instance. Reads go through a ChainLock on
 * that instance, and an edit that changes something puts a new instance into the Surface its
 * ManipContext points at, so locks and TopoItems made earlier still speak of the old one. In the
 * outcome codes 1 means done and 3 means there was nothing to do, while 6, 14, 16, 23 and 25 are
 * refusals. Topology kinds are plain numbers throughout: 0 edge, 1 face, 3 vertex, 4 grip. The
 * file tests damage saved text one word at a time and expect the reader to answer with handle 0.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/engine/instance.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/geometry.h"
#include "platform/tspline/match.h"
#include "tests/platform/tspline/meshPoints.h"

namespace tspline {
namespace {

// The fourth coordinate is 1 for the origin, a point, and 0 for the three axes, which are
// directions. The axes are u = x, v = y and normal = z, so coordinates in this frame are world
// coordinates.
const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

// Spans -1 to 1 on the three axes with n faces along each, so n = 1 gives 8 vertices, 12 edges and
// 6 faces. The mirror flag sets up one reflection. A failed build is reported with EXPECT because
// gtest's ASSERT macros return without a value, which a function returning a Surface cannot do.
Surface box(std::uint32_t n, bool mirror = false) {
    Surface s;
    const tsplines_BoxBlock block{kWorld, {-1, -1, -1, 1}, {1, 1, 1, 1}, n, n, n, mirror, false, false};
    EXPECT_EQ(FnBuild::buildBoxSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

// An open tube of 6 faces round and 2 up: 12 faces in all, and 12 border edges, 6 at either end.
// The block is zeroed first, so its mirror flags are off.
Surface cylinder() {
    Surface s;
    tsplines_CylinderBlock block{};
    block.frame = kWorld;
    block.centre = {0, 0, 0, 1};
    block.radius = 1, block.height = 2, block.count1 = 6, block.count2 = 2;
    EXPECT_EQ(FnBuild::buildCylinderSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

// Limit points of the existing vertices in rising id order. A position in the result equals the
// vertex id only while the ids have no gaps. Callers compare two results position by position,
// which holds as long as the edit between them keeps the vertex ids.
std::vector<std::array<double, 3>> limits(const Surface& s) {
    const ChainLock read(s.instance);
    std::vector<std::array<double, 3>> out;
    // The end is asked for without a kind, so the loop must expect ids that name no vertex. The
    // exists test skips those before their point is asked for.
    const std::uint32_t end = tsplines_TSplineSurface_topoEnd(read.surface());
    for (std::uint32_t v = 0; v < end; ++v) {
        tsplines_Point p{};
        if (tsplines_Vert_exists(read.surface(), v) &&
            tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p))
            out.push_back({p.x, p.y, p.z});
    }
    return out;
}

double volume(const Surface& s) {
    const ChainLock read(s.instance);
    return tsplines_CFnExtract_volume(read.surface());
}

// Names ids 0 to count - 1 without looking whether they exist, so it suits a surface without gaps
// in that kind. The items hold the instance that s has now, and an edit of s does not bring them
// up to date.
std::vector<TopoItem> items(const Surface& s, std::uint32_t kind, std::uint32_t count) {
    std::vector<TopoItem> out;
    for (std::uint32_t i = 0; i < count; ++i) out.push_back({s.instance, i, kind});
    return out;
}

TEST(Primitives, TheCubeAndItsCreases) {
    Surface cube = box(1);
    {
        const ChainLock read(cube.instance);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 8u);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 12u);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 6u);
        EXPECT_TRUE(tsplines_FnTopology_isWaterTight(read.surface()));
        // Homogeneous coordinates: x, y, z and a weight in h[3]. The cube's control points sit at
        // the corners of the box it was built from, so the first three are 1 or -1 exactly.
        double h[4];
        ASSERT_TRUE(tsplines_Grip_getPoint(read.surface(), tsplines_Vert_centralGrip(read.surface(), 0), h));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::abs(h[k]), 1.0);
    }
    auto allAt = [](const std::vector<std::array<double, 3>>& points, double value) {
        for (const auto& p : points)
            for (const double c : p) EXPECT_NEAR(std::abs(c), value, 1e-12);
    };
    const auto smooth = limits(cube);
    ASSERT_EQ(smooth.size(), 8u);
    // The Catmull-Clark limit rule for a vertex with three edges gives the same number. At corner
    // (1, 1, 1) the x coordinates are 1 for the vertex, -1, 1, 1 for its edge neighbours and -1,
    // -1, 1 for the face diagonals: (9 * 1 + 4 * 1 - 1) / (3 * 8) = 0.5.
    allAt(smooth, 0.5);
    // About 2.6204 out of the control cube's 8. The tolerance is relative, one part in ten
    // thousand.
    EXPECT_NEAR(volume(cube), 8 * 0.327552, 1e-4 * 8 * 0.327552);

    // Creased all round, each side is its own flat square.
    auto edges = items(cube, 0, 12);
    const Container<TopoItem> adaptor(edges);
    ManipContext smart;
    smart.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
    // Asks for success rather than for code 1, because the same request on a fresh cube answers 3,
    // nothing to do, which also counts as success.
    EXPECT_TRUE(FnSmartGrip::setSmartGrips(cube, true, std::move(smart)).isSuccess());
    EXPECT_EQ(FnCrease::crease({12, edges.data()}, ManipContext::forSurface(&cube)).code, 1);
    // With its 12 edges creased the surface reaches its control points, so the limit points move
    // from 0.5 out to 1 and the volume becomes 2 * 2 * 2 = 8.
    allAt(limits(cube), 1.0);
    EXPECT_NEAR(volume(cube), 8, 1e-12);
    {
        const ChainLock read(cube.instance);
        EXPECT_TRUE(FnCrease::isCreased(read, 5));
        // An edge that is creased already cannot be creased again, and being creased over its full
        // length does not count as a partial crease.
        EXPECT_FALSE(FnCrease::canCrease(read, 5));
        EXPECT_FALSE(tsplines_FnCrease_hasPartialCrease_EdgeI(read.surface(), 5));
    }
    // The crease gave the cube a new instance, and its context tracked the surface, not these
    // items. They must be pointed at the new instance before they can name edges for the next
    // edit; the indices stay as they are.
    for (TopoItem& e : edges) e.instance = cube.instance;
    EXPECT_EQ(FnCrease::uncrease({12, edges.data()}, ManipContext::forSurface(&cube)).code, 1);
    allAt(limits(cube), 0.5);
}

TEST(Primitives, TorusAndPlaneHaveTheirKnownShapes) {
    tsplines_TorusBlock block{};
    block.frame = kWorld;
    block.centre = {0, 0, 0, 1};
    // radius1 is the tube's radius and radius2 the distance from the axis to the tube's centre, as
    // the check (rho - 5)^2 + z^2 = 1 below shows.
    block.radius1 = 1, block.radius2 = 5, block.count1 = 8, block.count2 = 8;
    Surface torus;
    ASSERT_EQ(FnBuild::buildTorusSym(block, *defaultChainGroup(), &torus, nullptr).code, 1);
    {
        const ChainLock read(torus.instance);
        // The torus closes in both directions, so 8 * 8 vertices go with as many faces and twice
        // as many edges: 64 - 128 + 64 = 0.
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 64u);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 128u);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 64u);
        double largest = 0;
        for (std::uint32_t v = 0; v < 64; ++v) {
            double h[4];
            ASSERT_TRUE(
                tsplines_Grip_getPoint(read.surface(), tsplines_Vert_centralGrip(read.surface(), v), h));
            // Coordinates are stored multiplied by the weight, so the position is found by
            // dividing by h[3].
            largest = std::max(largest, h[0] / h[3]);
        }
        // Control points lie outside the torus so that the limit points land on it. For 8 points
        // round a ring a uniform cubic pulls the radius in by (4 + 2 cos 45°) / 6 = 0.902369. The
        // tube's control radius is therefore 1 / 0.902369 = 1.108194, and the outermost point is
        // (5 + 1.108194) / 0.902369 = 6.769065.
        EXPECT_NEAR(largest, 6.769065, 1e-6);
        // A little under the exact torus, 2 * pi^2 * 5 * 1 = 98.696: limit points at the vertices
        // lie on the true torus, but the surface between them need not.
        EXPECT_NEAR(tsplines_CFnExtract_volume(read.surface()), 98.45522, 1e-4);
    }
    for (const auto& p : limits(torus)) {
        const double rho = std::hypot(p[0], p[1]);
        // rho is the distance from the z axis. The test is the torus equation itself, and it holds
        // to rounding at the vertices.
        EXPECT_NEAR((rho - 5) * (rho - 5) + p[2] * p[2], 1, 1e-12);
    }
    Surface square;
    // Two corners in the plane's own coordinates, with weight 1, then 4 faces each way. That gives
    // 5 * 5 = 25 vertices, 2 * 4 * 5 = 40 edges and 16 faces.
    const tsplines_PlaneBlock plane{kWorld, {0, 0, 1}, {4, 4, 1}, 4, 4, false, false};
    ASSERT_EQ(FnBuild::buildPlaneSym(plane, *defaultChainGroup(), &square, nullptr).code, 1);
    const ChainLock read(square.instance);
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 25u);
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 40u);
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 16u);
    // The full 4 by 4 square: the surface reaches its border instead of shrinking away from it as
    // the smooth cube does from its corners.
    EXPECT_NEAR(tsplines_CFnExtract_area(read.surface()), 16, 1e-12);
    // limits takes a read lock of its own while the one above is still held, so read locks on one
    // instance have to nest.
    for (const auto& p : limits(square)) EXPECT_EQ(p[2], 0);
}

TEST(Primitives, RefusedBuildsLeaveNothing) {
    // One Surface serves the refused builds in turn, so an instance left behind by an earlier one
    // would show in the later checks.
    Surface s;
    // Zero faces along one direction is refused with code 6 and not raised to one.
    const tsplines_BoxBlock flat{kWorld, {-1, -1, -1, 1}, {1, 1, 1, 1}, 0, 1, 1, false, false, false};
    EXPECT_EQ(FnBuild::buildBoxSym(flat, *defaultChainGroup(), &s, nullptr).code, 6);
    EXPECT_FALSE(s.instance);
    tsplines_TorusBlock torus{};
    torus.frame = kWorld;
    torus.centre = {0, 0, 0, 1};
    torus.radius1 = -1, torus.radius2 = 5, torus.count1 = 8, torus.count2 = 8;
    EXPECT_EQ(FnBuild::buildTorusSym(torus, *defaultChainGroup(), &s, nullptr).code, 6);
    EXPECT_FALSE(s.instance);
    tsplines_SphereBlock sphere{};
    sphere.frame = kWorld;
    sphere.radius = 1, sphere.count1 = 3, sphere.count2 = 1;
    EXPECT_EQ(FnBuild::buildSphereSym(sphere, *defaultChainGroup(), &s, nullptr).code, 6);
    // 70000 * 70000 is 4,900,000,000 faces, more than a 32-bit id can count. Multiplied in 32 bits
    // it would wrap to 605,032,704 and look possible, so the limit has to be tested on the
    // unwrapped product.
    tsplines_PlaneBlock huge{kWorld, {0, 0, 1}, {1, 1, 1}, 70000, 70000, false, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(huge, *defaultChainGroup(), &s, nullptr).code, 6);
    // A version passed by pointer becomes the surface's behaviour version. The other builds in
    // these tests pass null there.
    const VersionTag old{4000001};
    Surface aged;
    tsplines_PlaneBlock unit{kWorld, {0, 0, 1}, {1, 1, 1}, 1, 1, false, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(unit, *defaultChainGroup(), &aged, &old).code, 1);
    const ChainLock read(aged.instance);
    EXPECT_EQ(tsplines_TSplineSurface_behaviorVersion(read.surface()), 4000001u);
}

TEST(Primitives, MirrorFlagsOfASphereMirrorItThroughItsPoles) {
    // A pole is a collapsed loop: its vertices share one point, and each pairs with the one whose ring
    // neighbour is its own neighbour's image.
    struct Row {
        std::uint32_t around, poleToPole;
        bool u, v, normal;
        // One reflection for each flag that is set: three flags give 3, and v with normal gives 2.
        std::uint32_t reflections;
    };
    for (const Row row : {Row{8, 6, true, false, false, 1}, Row{8, 6, false, true, false, 1},
                          Row{8, 6, false, false, true, 1}, Row{4, 3, true, true, true, 3},
                          Row{5, 5, false, true, true, 2}}) {
        // A fresh block and a fresh Surface for each row, so no flag or instance carries over from
        // the row before.
        tsplines_SphereBlock block{};
        block.frame = kWorld;
        block.centre = {0, 0, 0, 1};
        block.radius = 2, block.count1 = row.around, block.count2 = row.poleToPole;
        block.flag1 = row.u, block.flag2 = row.v, block.flag3 = row.normal;
        Surface sphere;
        ASSERT_EQ(FnBuild::buildSphereSym(block, *defaultChainGroup(), &sphere, nullptr).code, 1);
        {
            const ChainLock read(sphere.instance);
            const tsplines_TSplineSurface s = read.surface();
            ASSERT_EQ(tsplines_CFnSymmetry_reflectionCount(s), row.reflections) << row.around;
            for (std::uint32_t r = 0; r < row.reflections; ++r) {
                tsplines_Plane plane{};
                ASSERT_TRUE(tsplines_CFnSymmetry_reflectionPlane(s, r, &plane));
                // Reads the normal as n[0] to n[2], which relies on x, y and z lying side by side
                // in the struct.
                const double* n = &plane.normal.x;
                for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(s, 3); ++v) {
                    const std::uint32_t w = tsplines_CFnSymmetry_mirrorElement(s, r, v, 3);
                    // 0xFFFFFFFF means that the vertex has no image. That is wrong for a vertex
                    // here, even one on the mirror plane, which should be its own image.
                    ASSERT_NE(w, 0xFFFFFFFFu);
                    tsplines_Point a{}, b{};
                    ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(s, v, &a));
                    ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(s, w, &b));
                    // Signed distance from the plane, given a unit normal. The image lies twice
                    // that far back along the normal: with n = (1, 0, 0), constant 0 and a.x =
                    // 0.5, d is 0.5 and the image's x is 0.5 - 2 * 0.5 = -0.5. Checking positions
                    // catches pairs that match in topology but not in space, which is the risk at
                    // a pole, where several vertices share one point.
                    const double d = n[0] * a.x + n[1] * a.y + n[2] * a.z + plane.constant;
                    EXPECT_NEAR(a.x - 2 * d * n[0], b.x, 1e-12);
                    EXPECT_NEAR(a.y - 2 * d * n[1], b.y, 1e-12);
                    EXPECT_NEAR(a.z - 2 * d * n[2], b.z, 1e-12);
                }
            }
        }
        // The edges at a pole crease with their images, and the pairs load back.
        std::vector<TopoItem> pole{{sphere.instance, 0, 3}};
        // The item is a vertex (kind 3), not an edge. Vertex 0 lies at a pole, so this creases
        // edges in the place where pairing is hardest.
        ASSERT_TRUE(FnCrease::crease({1, pole.data()}, ManipContext::forSurface(&sphere)).isSuccess());
        std::string text;
        // The writer hands over text in pieces with the context pointer passed back, so the
        // callback appends. It captures nothing, which lets it convert to a plain function
        // pointer.
        auto append = [](void* c, const char* b, std::size_t n) {
            static_cast<std::string*>(c)->append(b, n);
        };
        ASSERT_TRUE(tsplines_writeSurface(sphere.instance.get(), append, &text));
        // adopt takes over the handle that the reader returned, so nothing here destroys it. A
        // refused text gives handle 0, for which exists is false.
        const InstanceRef loaded = InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
        ASSERT_TRUE(loaded.exists()) << row.around;
        EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(loaded.get(), sphere.instance.get()));
    }
}

TEST(Primitives, AMirrorFlagThatTheShapeCannotHaveFailsTheBuild) {
    // An odd ring is mirrored across the plane of its first vertex only: the u mid-plane takes no ring of 3
    // or 5 onto itself.
    struct Row {
        const char* kind;
        std::uint32_t around;
        bool u, v, normal;
        int reflections;  // -1: the build fails
    };
    // Chooses the shape by the first letter of kind: c for cylinder, s for sphere, anything else a
    // torus. The second count is fixed for each shape, so the rows vary the number of points round
    // and the flags.
    auto build = [](const Row& row, Surface& s) {
        if (row.kind[0] == 'c') {
            tsplines_CylinderBlock b{};
            b.frame = kWorld, b.centre = {0, 0, 0, 1}, b.radius = 1, b.height = 2;
            b.count1 = row.around, b.count2 = 2, b.flag1 = row.u, b.flag2 = row.v, b.flag3 = row.normal;
            return FnBuild::buildCylinderSym(b, *defaultChainGroup(), &s, nullptr);
        }
        if (row.kind[0] == 's') {
            tsplines_SphereBlock b{};
            b.frame = kWorld, b.centre = {0, 0, 0, 1}, b.radius = 1, b.count1 = row.around, b.count2 = 3;
            b.flag1 = row.u, b.flag2 = row.v, b.flag3 = row.normal;
            return FnBuild::buildSphereSym(b, *defaultChainGroup(), &s, nullptr);
        }
        tsplines_TorusBlock b{};
        b.frame = kWorld, b.centre = {0, 0, 0, 1}, b.radius1 = 1, b.radius2 = 4, b.count1 = row.around;
        b.count2 = 4, b.flag1 = row.u, b.flag2 = row.v, b.flag3 = row.normal;
        return FnBuild::buildTorusSym(b, *defaultChainGroup(), &s, nullptr);
    };
    // Take a ring of 5 with points at 0, 72, 144, 216 and 288 degrees. The mirror through the
    // first point sends 72 to 288, but the u mid-plane sends 0 to 180, where there is no point. A
    // ring of 6 has one there. The rows with u set on an odd ring also show that one impossible
    // flag refuses the build even when the other flags could be met.
    for (const Row row : {Row{"cylinder", 3, true, false, false, -1},
                          Row{"cylinder", 5, true, true, true, -1}, Row{"cylinder", 5, false, true, true, 2},
                          Row{"cylinder", 6, true, true, true, 3}, Row{"sphere", 3, true, false, false, -1},
                          Row{"sphere", 3, false, true, false, 1}, Row{"torus", 5, true, false, true, -1},
                          Row{"torus", 5, false, true, true, 2}, Row{"torus", 4, true, true, true, 3}}) {
        Surface s;
        const Outcome o = build(row, s);
        if (row.reflections < 0) {
            // The whole build is refused, and the flag is not quietly dropped: a caller that asked
            // for symmetry must not get a surface without it.
            EXPECT_FALSE(o.isSuccess()) << row.kind << ' ' << row.around;
            EXPECT_FALSE(s.instance.exists()) << row.kind << ' ' << row.around;
            continue;
        }
        ASSERT_EQ(o.code, 1) << row.kind << ' ' << row.around;
        const ChainLock read(s.instance);
        EXPECT_EQ(tsplines_CFnSymmetry_reflectionCount(read.surface()), std::uint32_t(row.reflections))
            << row.kind << ' ' << row.around;
    }
}

TEST(Primitives, CentredShapesSitAtTheFrameOriginPlusTheCentre) {
    tsplines_Plane placed = kWorld;
    placed.origin = {10, 0, 0, 1};
    // The frame's axes are turned: u is y, v is z and the normal is x. A centre read along the
    // frame's axes would then differ from one read along the world's.
    placed.u = {0, 1, 0, 0}, placed.v = {0, 0, 1, 0}, placed.normal = {1, 0, 0, 0};
    tsplines_SphereBlock sphere{};
    sphere.frame = placed;
    sphere.centre = {0, 3, 0, 1};
    sphere.radius = 2, sphere.count1 = 4, sphere.count2 = 3;
    Surface s;
    ASSERT_EQ(FnBuild::buildSphereSym(sphere, *defaultChainGroup(), &s, nullptr).code, 1);
    // The centre (0, 3, 0) is added in world axes: the sphere sits round (10, 3, 0). Taken along
    // the frame's axes, 3 along v would have put it at (10, 0, 3).
    for (const auto& p : limits(s)) EXPECT_NEAR(std::hypot(p[0] - 10, p[1] - 3, p[2]), 2, 1e-12);
    // The poles lie along the frame's normal, here x.
    const auto points = limits(s);
    // Vertices are numbered from one pole to the other, so the first and last limit points are the
    // poles: 10 - 2 = 8 and 10 + 2 = 12.
    EXPECT_NEAR(points.front()[0], 8, 1e-12);
    EXPECT_NEAR(points.back()[0], 12, 1e-12);
}

TEST(Edits, MirrorsFollowCreasesAndFreezingKeepsTheGeometry) {
    Surface mirrored = box(2, true);
    {
        const ChainLock read(mirrored.instance);
        ASSERT_EQ(tsplines_TSplineSurface_reflectionCount(read.surface()), 1u);
    }
    // A single edge is named, and its mirror image is left for the edit to find.
    std::vector<TopoItem> one{{mirrored.instance, 0, 0}};
    ASSERT_TRUE(FnCrease::crease({1, one.data()}, ManipContext::forSurface(&mirrored)).isSuccess());
    {
        const ChainLock read(mirrored.instance);
        std::uint32_t creased = 0;
        for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface()); ++e)
            creased += tsplines_Edge_isCrease(read.surface(), e) ? 1 : 0;
        // The named edge and its image across the one reflection.
        EXPECT_EQ(creased, 2u);
    }
    const auto before = limits(mirrored);
    EXPECT_EQ(FnSymmetry::freezeReflections(mirrored, ManipContext()).code, 1);
    // The first call drops the reflection; the second finds none left and answers 3.
    EXPECT_EQ(FnSymmetry::freezeReflections(mirrored, ManipContext()).code, 3);
    const auto after = limits(mirrored);
    ASSERT_EQ(before.size(), after.size());
    // Compared with EXPECT_EQ and no tolerance: freezing must leave the geometry untouched, not
    // compute it again.
    for (std::size_t i = 0; i < before.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(before[i][k], after[i][k]);
}

TEST(Edits, DeletingLeavesAHoleAndCompressingClosesTheGaps) {
    Surface cube = box(1);
    std::vector<TopoItem> wrong{{cube.instance, 0, 2}};
    // The kind is checked as well as the id: 25 is a kind this edit does not take, while 14 below
    // is a face id that does not exist. Both refusals leave the cube usable for the deletion that
    // follows.
    EXPECT_EQ(FnDelete::deleteTopology({1, wrong.data()}, ManipContext::forSurface(&cube)).code, 25);
    std::vector<TopoItem> missing{{cube.instance, 40, 1}};
    EXPECT_EQ(FnDelete::deleteTopology({1, missing.data()}, ManipContext::forSurface(&cube)).code, 14);
    std::vector<TopoItem> face{{cube.instance, 2, 1}};
    EXPECT_EQ(FnDelete::deleteTopology({1, face.data()}, ManipContext::forSurface(&cube)).code, 1);
    {
        const ChainLock read(cube.instance);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 5u);
        EXPECT_FALSE(tsplines_FnTopology_isWaterTight(read.surface()));
        // Deleting does not renumber. Face 2 is gone, and faces 3, 4 and 5 keep their ids, so code
        // that loops over ids must test whether they exist.
        EXPECT_FALSE(tsplines_Face_exists(read.surface(), 2));
        EXPECT_TRUE(tsplines_Face_exists(read.surface(), 5));
    }
    // The five faces left, 0, 1, 3, 4 and 5, move down to 0 to 4, so id 5 becomes free. Ids
    // remembered from before this call no longer name the same faces.
    EXPECT_EQ(FnRemap::compressIndices(cube, ManipContext()).code, 1);
    const ChainLock read(cube.instance);
    EXPECT_TRUE(tsplines_Face_exists(read.surface(), 4));
    EXPECT_FALSE(tsplines_Face_exists(read.surface(), 5));
    EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
}

TEST(Edits, AppendingShiftsTheAppendedIdsByOneOffset) {
    Surface target = box(1), source = box(1);
    std::vector<TopoItem> tracked{{source.instance, 3, 1}};
    const Container<TopoItem> adaptor(tracked);
    // References through which the edit writes back: the target's instance by address, and the
    // tracked items through the adaptor. This is how tracked[0] gets its new instance and index
    // without the test touching it.
    tsplines_SurfRef refs[]{tsplines_createSurfRef_Surface(target.instance.address()),
                            tsplines_createSurfRef_Topo(adaptor.get())};
    // Taken before the append, since the target grows and its end with it. The end is asked for
    // without a kind because one offset serves the ids of the appended surface.
    std::uint32_t end = 0;
    {
        const ChainLock read(target.instance);
        end = tsplines_TSplineSurface_topoEnd(read.surface());
    }
    const Outcome o =
        FnCombine::append({target.instance, source.instance}, ManipContext::forRefs(refs, refs + 2), false);
    // The handles are destroyed by hand, and after the call, because append writes through them.
    for (const tsplines_SurfRef r : refs) tsplines_destroySurfRef(r);
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(tracked[0].instance == target.instance);
    // Source face 3 becomes 3 + end in the target. The target's own ids do not move.
    EXPECT_EQ(tracked[0].index, 3 + end);
    const ChainLock read(target.instance);
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 12u);
    // A surface cannot be appended to itself (6), an empty list has no target (23), and a list of
    // one has nothing to add to it (3).
    EXPECT_EQ(
        FnCombine::append({target.instance, target.instance}, ManipContext::forSurface(&target), false).code,
        6);
    EXPECT_EQ(FnCombine::append({}, ManipContext(), false).code, 23);
    EXPECT_EQ(FnCombine::append({target.instance}, ManipContext(), false).code, 3);
}

TEST(Edits, FillingABorderLoopClosesTheTube) {
    Surface tube = cylinder();
    // count goes in as the room in the array and comes back as the number of edges found, so it
    // must be set again before the next call.
    std::uint32_t border[16], count = 16;
    {
        const ChainLock read(tube.instance);
        // Six border edges at either open end, 12 together, which fits the room of 16.
        ASSERT_TRUE(tsplines_FnTopology_getBorderEdges(read.surface(), border, &count));
        EXPECT_EQ(count, 12u);
    }
    std::vector<TopoItem> inner{{tube.instance, 1, 0}};
    // This lock stays open through the edits below and goes on reading the instance it was made
    // on. The later checks take new locks on tube.instance to see the filled tube.
    const ChainLock probe(tube.instance);
    std::uint32_t innerEdge = 0;
    while (tsplines_Edge_isOnBorder(probe.surface(), innerEdge)) ++innerEdge;
    // Replaces the index the item was made with by the first edge that is not on a border. Such an
    // edge bounds no hole and is refused with 6, whereas a grip is the wrong kind and gets 25.
    inner[0].index = innerEdge;
    EXPECT_EQ(FnBuild::fillHole({1, inner.data()}, 3, false, ManipContext::forSurface(&tube)).code, 6);
    std::vector<TopoItem> grip{{tube.instance, 0, 4}};
    EXPECT_EQ(FnBuild::fillHole({1, grip.data()}, 3, false, ManipContext::forSurface(&tube)).code, 25);
    // One pass for each open end. The border is asked for again each time: after the first pass
    // its six edges are inner ones, so border[0] then belongs to the end still open.
    for (int pass = 0; pass < 2; ++pass) {
        const ChainLock read(tube.instance);
        count = 16;
        tsplines_FnTopology_getBorderEdges(read.surface(), border, &count);
        ASSERT_GT(count, 0u);
        std::vector<TopoItem> edge{{tube.instance, border[0], 0}};
        EXPECT_EQ(FnBuild::fillHole({1, edge.data()}, 3, false, ManipContext::forSurface(&tube)).code, 1);
    }
    const ChainLock read(tube.instance);
    EXPECT_TRUE(tsplines_FnTopology_isWaterTight(read.surface()));
    // 12 faces of the wall and one cap for each end.
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 14u);
    const char* why = nullptr;
    // The patches must exist on the caps too, which have six corners instead of four. On failure
    // why holds the reason for the message.
    EXPECT_TRUE(tsplines_CFnExtract_isComplete(read.surface(), &why)) << why;
    EXPECT_GT(tsplines_CFnExtract_volume(read.surface()), 0);
}

TEST(Edits, TheNGonsThatCloseMirroredLoopsAreEachOthersImages) {
    // A tube mirrored across its mid-height plane: filling one end fills the other, and the two caps pair, so
    // that deleting one deletes both.
    tsplines_CylinderBlock block{};
    block.frame = kWorld, block.centre = {0, 0, 0, 1}, block.radius = 1, block.height = 2;
    // Flags 1 and 3 are set and flag 2 is not. Reflections are numbered without gaps, so the
    // normal's reflection is number 1, not 2.
    block.count1 = 6, block.count2 = 2, block.flag1 = true, block.flag3 = true;
    Surface tube;
    ASSERT_EQ(FnBuild::buildCylinderSym(block, *defaultChainGroup(), &tube, nullptr).code, 1);
    std::uint32_t border[16], count = 16;
    {
        const ChainLock read(tube.instance);
        ASSERT_TRUE(tsplines_FnTopology_getBorderEdges(read.surface(), border, &count));
    }
    std::vector<TopoItem> edge{{tube.instance, border[0], 0}};
    // One edge at one end is named, and both ends are filled, because the edit is repeated across
    // the mid-height mirror.
    ASSERT_EQ(FnBuild::fillHole({1, edge.data()}, 3, false, ManipContext::forSurface(&tube)).code, 1);
    std::vector<std::uint32_t> caps;
    {
        const ChainLock read(tube.instance);
        const tsplines_TSplineSurface s = read.surface();
        ASSERT_EQ(tsplines_CFnSymmetry_reflectionCount(s), 2u);
        for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(s, 1); ++f) {
            tsplines_FaceSide sides[8];
            std::uint32_t n = 8;
            // n is the room in sides on the way in and the number of sides on the way out. Wall
            // faces have four sides and a cap has six, one for each edge of the ring, so six picks
            // out the caps.
            if (tsplines_Face_sides(s, f, sides, &n) && n == 6) caps.push_back(f);
        }
        ASSERT_EQ(caps.size(), 2u);
        // Reflection 0 is across the u mid-plane (each cap is its own image), 1 across the normal's.
        EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 0, caps[0], 1), caps[0]);
        // Checked in both directions, since a pairing that runs one way would make an edit of the
        // other cap miss its image.
        EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 1, caps[0], 1), caps[1]);
        EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 1, caps[1], 1), caps[0]);
    }
    std::vector<TopoItem> cap{{tube.instance, caps[0], 1}};
    ASSERT_EQ(FnDelete::deleteTopology({1, cap.data()}, ManipContext::forSurface(&tube)).code, 1);
    const ChainLock read(tube.instance);
    // 14 faces with both caps, 12 after the deletion: the cap that was not named went with its
    // image. Both reflections outlive the edit.
    EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 12u);
    EXPECT_EQ(tsplines_CFnSymmetry_reflectionCount(read.surface()), 2u);
}

TEST(Edits, AFaceClosedFromBehindKeepsItsOwnImage) {
    // A 4 x 4 grid mirrored across its u mid-plane, less the neighbours of its corner faces 0 and 3 in their
    // row and column: each corner face hangs by one vertex, and filling its border closes it from behind with
    // a face on the same four corners. The corner faces stay each other's images, and so do the new faces.
    const tsplines_PlaneBlock block{kWorld, {0, 0, 1}, {4, 4, 1}, 4, 4, true, false};
    Surface grid;
    ASSERT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &grid, nullptr).code, 1);
    // Faces run along the rows, four to a row, and the mirror reverses a row: 2 goes with 1 and 7
    // with 4. Naming two faces therefore deletes four, which frees the corner faces 3 and 0 on
    // their inner sides.
    std::vector<TopoItem> faces{{grid.instance, 2, 1}, {grid.instance, 7, 1}};
    ASSERT_EQ(FnDelete::deleteTopology({2, faces.data()}, ManipContext::forSurface(&grid)).code, 1);
    std::uint32_t edge = kNoIndex;
    {
        const ChainLock read(grid.instance);
        ASSERT_EQ(tsplines_CFnSymmetry_mirrorElement(read.surface(), 0, 0, 1), 3u);
        tsplines_FaceSide sides[8];
        std::uint32_t count = 8;
        ASSERT_TRUE(tsplines_Face_sides(read.surface(), 3, sides, &count));
        // Which side is taken does not matter: two sides of face 3 lay on the grid's border from
        // the start and the other two lost their neighbours, so each of them is a border edge.
        edge = sides[0].edge;
    }
    std::vector<TopoItem> border{{grid.instance, edge, 0}};
    ASSERT_EQ(FnBuild::fillHole({1, border.data()}, 3, false, ManipContext::forSurface(&grid)).code, 1);
    const ChainLock read(grid.instance);
    const tsplines_TSplineSurface s = read.surface();
    EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 0, 0, 1), 3u);
    EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 0, 3, 1), 0u);
    // The grid had faces 0 to 15 and deleting does not renumber, so ids from 16 up are the ones
    // that the filling made.
    for (std::uint32_t f = 16; f < tsplines_TSplineSurface_topoEnd(s, 1); ++f) {
        const std::uint32_t image = tsplines_CFnSymmetry_mirrorElement(s, 0, f, 1);
        // An image below 16 would mean that a new face was paired with an old corner face on the
        // same four vertices. Matching faces by their corners alone cannot tell the two apart.
        ASSERT_GE(image, 16u) << f;
        EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(s, 0, image, 1), f);
    }
    // The vertex that each closed corner hangs by now joins a fan of two faces closed round it to the grid's
    // fan: the surface has no one shape there, and mirror images came out apart, so it has no patches.
    const char* why = nullptr;
    // A valid topology need not have patches: the edit succeeds and the reason is given when the
    // patches are asked for.
    EXPECT_FALSE(tsplines_CFnExtract_isComplete(s, &why));
    EXPECT_STREQ(why, "faces meet only at a vertex that other faces close round");
}

// A sphere's poles are border loops whose vertices all lie at one point: they bound no hole, and one n-gon
// there would have all its corners at the pole. So is a hole that takes in a pole, left by a face at it.
TEST(Edits, FillingRefusesALoopThatRunsThroughAPole) {
    // Four cases: with and without mirrors, and with the poles untouched or a face missing beside
    // one.
    for (const bool mirrored : {false, true})
        for (const bool holeAtPole : {false, true}) {
            tsplines_SphereBlock block{};
            block.frame = kWorld;
            block.centre = {0, 0, 0, 1};
            block.radius = 1, block.count1 = 6, block.count2 = 4;
            block.flag1 = block.flag2 = block.flag3 = mirrored;
            Surface s;
            ASSERT_EQ(FnBuild::buildSphereSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
            if (holeAtPole) {
                // Face 0 lies at the south pole.
                std::vector<TopoItem> face{{s.instance, 0, 1}};
                ASSERT_EQ(FnDelete::deleteTopology({1, face.data()}, ManipContext::forSurface(&s)).code, 1);
            }
            // Room for 64 border edges. The face count is noted here because it differs between
            // the cases with and without a hole.
            std::uint32_t border[64], count = 64, faces = 0;
            {
                const ChainLock read(s.instance);
                ASSERT_TRUE(tsplines_FnTopology_getBorderEdges(read.surface(), border, &count));
                faces = tsplines_TSplineSurface_count(read.surface(), 1);
            }
            const auto before = limits(s);
            // Tries the border edges one after another, so the refusal cannot depend on where in
            // the loop the filling starts. The items use s.instance each time, as a refused edit
            // leaves it in place.
            for (std::uint32_t k = 0; k < count; ++k) {
                std::vector<TopoItem> edge{{s.instance, border[k], 0}};
                EXPECT_EQ(FnBuild::fillHole({1, edge.data()}, 3, false, ManipContext::forSurface(&s)).code,
                          16)
                    << "mirrored " << mirrored << " hole " << holeAtPole << " edge " << border[k];
            }
            const ChainLock read(s.instance);
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), faces);
            // Exact comparison of the limit points: a refusal must not move anything, not even by
            // rounding.
            EXPECT_EQ(limits(s), before);
        }
}

TEST(Edits, SmartGripsAndSets) {
    Surface cube = box(1);
    // A cube's grips are all smart already: nothing to do, and no write lock.
    const InstanceRef before = cube.instance;
    EXPECT_EQ(FnSmartGrip::setSmartGrips(cube, true, ManipContext()).code, 3);
    EXPECT_TRUE(cube.instance == before);
    // An edge is not a grip, so the call is refused for its kind.
    std::vector<TopoItem> edge{{cube.instance, 0, 0}};
    EXPECT_EQ(FnSmartGrip::setSmartSym({1, edge.data()}, true, ManipContext::forSurface(&cube)).code, 25);
    // A fresh cube has no extra sets, so there is nothing to delete and the answer is 3.
    EXPECT_EQ(FnGeometrySet::deleteExtraSets(cube, ManipContext()).code, 3);
}

TEST(Geometry, PlanesAndPoints) {
    // The coefficients of 2z - 4 = 0 are divided by the normal's length 2, giving normal z and
    // constant -2. The origin is the point of the plane nearest to zero, -constant * normal = (0,
    // 0, 2).
    const Plane p(0, 0, 2, -4);
    EXPECT_EQ(p.normal, (Point3{0, 0, 1, 0}));
    EXPECT_EQ(p.origin, (Point3{0, 0, 2, 1}));
    EXPECT_EQ(p.constant, -2);
    // A zero normal describes no plane. The result is zero throughout, even the origin's weight,
    // and there is no division by zero.
    const Plane none(0, 0, 0, 5);
    EXPECT_EQ(none.normal, (Point3{0, 0, 0, 0}));
    EXPECT_EQ(none.origin, (Point3{0, 0, 0, 0}));
    Plane along;
    along.normal = {1, 0, 0, 0};
    along.u = {1, 0, 0, 0};
    along.v = {0, 1, 0, 0};
    // u lies along the normal, so nothing is left of it once that part is taken away. A
    // replacement at right angles to the normal is expected instead of a zero axis.
    along.orthogonalizeAxes();
    EXPECT_EQ(along.u, (Point3{0, 1, 0, 0}));
    Plane parallel;
    parallel.v = {2, 0, 0, 0};
    parallel.constant = 7;
    // When no normal can be found the normal becomes zero, and the rest is left alone: v keeps its
    // length 2 and constant its 7.
    parallel.orthonormalize();
    EXPECT_EQ(parallel.normal, (Point3{0, 0, 0, 0}));
    EXPECT_EQ(parallel.v, (Point3{2, 0, 0, 0}));
    EXPECT_EQ(parallel.constant, 7);
    // A direction of length zero becomes the x axis, so the result is a unit vector even then. The
    // weight is dropped.
    EXPECT_EQ((Point3{0, 0, 0, 3}).normalized(), (Point3{1, 0, 0, 0}));
    // A negative weight turns the direction round: (2, 0, 0) with weight -1 stands for 2 / -1 = -2
    // along x.
    EXPECT_EQ((Point3{2, 0, 0, -1}).normalized(), (Point3{-1, 0, 0, 0}));
    Point3 q{1, 2, 3, 1};
    // Changing the weight keeps the position. The stored coordinates are scaled along with it, so
    // 2 / 2 is still 1.
    q.setWeight(2);
    EXPECT_EQ(q, (Point3{2, 4, 6, 2}));
}

TEST(Geometry, APositionOnAnEdgeIsOnePointInEachOfItsFaces) {
    // A capped tube (n-gon caps) and a cube (stars): points along every edge, moved into each face beside
    // it, and each vertex moved into a face.
    Surface tube = cylinder();
    {
        std::uint32_t border[16], count = 16;
        {
            const ChainLock read(tube.instance);
            ASSERT_TRUE(tsplines_FnTopology_getBorderEdges(read.surface(), border, &count));
        }
        std::vector<TopoItem> edge{{tube.instance, border[0], 0}};
        // Closes one end and leaves the other open, so the tube has a six-sided face as well as
        // border edges.
        ASSERT_EQ(FnBuild::fillHole({1, edge.data()}, 3, false, ManipContext::forSurface(&tube)).code, 1);
    }
    Surface cube = box(1);
    for (const Surface* shape : {&tube, &cube}) {
        const ChainLock read(shape->instance);
        const tsplines_TSplineSurface s = read.surface();
        // Takes the position by value because toFace rewrites it as one in a face. The edge or
        // vertex it started from must stay as it was for the second face. EXPECT is used since the
        // lambda returns a point.
        auto pointOf = [&](tsplines_PosPart p, std::uint32_t face) {
            tsplines_SurfPos_toFace(&p, s, face);
            tsplines_Point q{};
            // An unset t after toFace means that the position could not be moved into the face.
            // The test comes first, so the grid is not asked for a point at an unset parameter.
            EXPECT_TRUE(p.t != kUnset && tsplines_Grid_getPoint3d(s, p.index, p.s, p.t, 0, 4, &q))
                << "face " << face << " at " << p.s;
            return std::array<double, 3>{q.x, q.y, q.z};
        };
        for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(s, 0); ++e) {
            std::uint32_t faces[2], count = 2;
            // A border edge has one face and so nothing to compare with.
            if (!tsplines_getEdgeFaces(s, e, faces, 2, &count) || count < 2) continue;
            // 0 is the edge's start vertex, where the two faces may have different corners
            // numbered first. The others are inner points, where they may run along the edge in
            // opposite directions.
            for (const double along : {0.0, 0.25, 0.5, 0.75}) {
                const auto a = pointOf({along, kUnset, e, kNoIndex}, faces[0]),
                           b = pointOf({along, kUnset, e, kNoIndex}, faces[1]);
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << "edge " << e << " at " << along;
            }
        }
        for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(s, 3); ++v) {
            tsplines_Point limit{};
            ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(s, v, &limit));
            // A vertex position has neither parameter set. Passing kNoIndex names no face, which
            // leaves the choice to toFace, and the vertex's limit point must come out whichever it
            // takes.
            const auto p = pointOf({kUnset, kUnset, v, kNoIndex}, kNoIndex);
            EXPECT_NEAR(p[0], limit.x, 1e-12);
            EXPECT_NEAR(p[1], limit.y, 1e-12);
            EXPECT_NEAR(p[2], limit.z, 1e-12);
        }
    }
}

TEST(Geometry, FacePatchesComeFaceByFace) {
    Surface cube = box(1);
    // Starts with one patch in the list to show which refusals clear it: an empty request returns
    // before touching the list, while a wrong kind leaves it empty.
    std::vector<BezierPatch> patches(1);
    EXPECT_EQ(CFnExtract::getFacePatches({}, patches).code, 23);
    EXPECT_EQ(patches.size(), 1u);
    std::vector<TopoItem> edge{{cube.instance, 0, 0}};
    EXPECT_EQ(CFnExtract::getFacePatches({1, edge.data()}, patches).code, 25);
    EXPECT_TRUE(patches.empty());
    auto faces = items(cube, 1, 6);
    ASSERT_EQ(CFnExtract::getFacePatches({6, faces.data()}, patches).code, 1);
    // Two steps of subdivision, and one more at each corner, a star of three faces: cut as one grid, 6 x 6
    // patches a side.
    EXPECT_EQ(patches.size(), 216u);
    EXPECT_EQ(patches[0].orderU, 4u);
    // Order 4 is cubic in both directions, so a patch has 4 * 4 control points.
    EXPECT_EQ(patches[0].points.size(), 16u);
    EXPECT_TRUE(patches[0].instance == cube.instance);
    // Forcing the exact settings saves the instance to the cache once; a second time nothing differs.
    const std::uint32_t cached = tsplines_ChainGroup_cacheSize();
    ASSERT_EQ(CFnExtract::getFacePatches({6, faces.data()}, patches).code, 1);
    EXPECT_EQ(tsplines_ChainGroup_cacheSize(), cached);
}

}  // namespace
}  // namespace tspline

namespace tspline {
namespace {

TEST(Files, ReflectionsSetsAndCreasesComeBackAndADamagedFileMakesNothing) {
    Surface mirrored = box(1, true);
    std::vector<TopoItem> one{{mirrored.instance, 0, 0}};
    ASSERT_TRUE(FnCrease::crease({1, one.data()}, ManipContext::forSurface(&mirrored)).isSuccess());
    std::string text;
    auto append = [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); };
    // The text is taken after the crease, so it holds both a reflection and a creased pair.
    ASSERT_TRUE(tsplines_writeSurface(mirrored.instance.get(), append, &text));
    const InstanceRef loaded = InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
    ASSERT_TRUE(loaded.exists());
    EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(loaded.get(), mirrored.instance.get()));
    std::string again;
    tsplines_writeSurface(loaded.get(), append, &again);
    // Writing the loaded surface gives the same text byte for byte. That catches a value that
    // loads slightly changed as well as one that is lost.
    EXPECT_EQ(again, text);
    // A link that names a face beyond the faces, and a count beyond the text.
    std::string damaged = text;
    // Finds the header of the links section. The first row starts after the next line break, and
    // it is replaced whole by one that names face 99, where the box has faces 0 to 5.
    const std::size_t links = damaged.find("links ");
    const std::size_t line = damaged.find('\n', links) + 1;
    damaged.replace(line, damaged.find('\n', line) - line, "1 0 1 0 99 - 1");
    EXPECT_EQ(tsplines_readSurface(damaged.data(), damaged.size()), 0u);
    std::string counted = text;
    // The number is far beyond 32 bits and beyond the rows that follow, so the reader has to
    // refuse the count before it makes room for it. If the text had no "faces 6", replace would
    // throw and the test would fail.
    counted.replace(counted.find("faces 6"), 7, "faces 99999999999");
    EXPECT_EQ(tsplines_readSurface(counted.data(), counted.size()), 0u);
}

}  // namespace
}  // namespace tspline

namespace tspline {
namespace {

// Where a row of a section of a surface's text starts, and its words.
std::size_t rowStart(const std::string& text, const std::string& section, std::size_t row) {
    // The line break put before the name ties the match to the start of a line, and the space
    // after it to the whole word. In "a\nedges 2\nx\ny\n" the match is at 1, the header starts at
    // 2 and ends at 9, so row 0 starts at 10 and row 1 at 12. A section on the very first line
    // would not be found, and a row beyond the section is not noticed.
    std::size_t at = text.find('\n', text.find("\n" + section + " ") + 1) + 1;
    for (std::size_t r = 0; r < row; ++r) at = text.find('\n', at) + 1;
    return at;
}
std::vector<std::string> rowWords(const std::string& text, const std::string& section, std::size_t row) {
    const std::size_t at = rowStart(text, section, row);
    std::istringstream words(text.substr(at, text.find('\n', at) - at));
    // The default-made iterator marks the end of input, so the vector is filled with the words
    // between runs of white space.
    return {std::istream_iterator<std::string>(words), {}};
}

// The text with one word of one row of a section replaced.
std::string withField(const std::string& text, const std::string& section, std::size_t row, std::size_t field,
                      const std::string& value) {
    std::vector<std::string> words = rowWords(text, section, row);
    // at throws when the row is shorter than expected, so a change in the file layout shows at
    // once instead of damaging some other word.
    words.at(field) = value;
    std::string line;
    // The words are joined by single spaces, so the row must be written that way for the rest of
    // it to stay unchanged.
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    const std::size_t at = rowStart(text, section, row);
    // Positions are measured in the original text. The tail is cut from the old row's end, so the
    // new value may be longer or shorter than the old one.
    return text.substr(0, at) + line + text.substr(text.find('\n', at));
}

TEST(Files, ATextWhoseElementsDoNotNameEachOtherBackMakesNothing) {
    auto save = [](const Surface& s) {
        std::string text;
        tsplines_writeSurface(
            s.instance.get(),
            [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); }, &text);
        return text;
    };
    const std::string mirrored = save(box(1, true));
    Surface square;
    const tsplines_PlaneBlock unit{kWorld, {0, 0, 1}, {1, 1, 1}, 1, 1, false, false};
    ASSERT_EQ(FnBuild::buildPlaneSym(unit, *defaultChainGroup(), &square, nullptr).code, 1);
    const std::string bordered = save(square);
    // The square's first tangent grip, keyed to the other end of its link.
    std::uint32_t tangent = 0;
    {
        const ChainLock read(square.instance);
        while (tsplines_Grip_isCentral(read.surface(), tangent)) ++tangent;
    }
    // The two ends of a link have ids that differ in the last bit, so xor 1 goes from one to the
    // other: 4 becomes 5 and 5 becomes 4. The new key is a link that exists, but one that leaves
    // from the wrong vertex.
    const std::string otherEnd = std::to_string(std::stoul(rowWords(bordered, "grips", tangent).at(7)) ^ 1u);
    struct Case {
        const char* what;
        // A reference to one of the two texts above, which outlive the table. Rows and fields
        // count from 0, as rowWords and withField do.
        const std::string& text;
        const char* section;
        std::size_t row, field;
        std::string value;
    } const cases[] = {
        {"a vertex with another's central grip", mirrored, "vertices", 1, 2, "0"},
        {"a vertex without a link of its own", mirrored, "vertices", 0, 1, "-"},
        {"a vertex naming a link of another vertex", mirrored, "vertices", 0, 1, "1"},
        {"a central grip of another vertex", mirrored, "grips", 0, 5, "1"},
        {"a tangent grip keyed to a link away from its vertex", bordered, "grips", tangent, 7, otherEnd},
        {"an edge naming a link of another edge", mirrored, "edges", 0, 1, "1"},
        {"a face starting off its corners", mirrored, "links", 0, 6, "0"},
        {"a reflection across no plane", mirrored, "reflections", 0, 0, "0"},
        {"a reflection pairing one way only", mirrored, "reflections", 0, 6, "7"},
    };
    for (const Case& c : cases) {
        // The untouched text must load first. Otherwise the refusal below could come from
        // something other than the one word that was changed.
        ASSERT_TRUE(InstanceRef::adopt(tsplines_readSurface(c.text.data(), c.text.size())).exists())
            << c.what;
        const std::string damaged = withField(c.text, c.section, c.row, c.field, c.value);
        // Makes sure that the word really changed: a value equal to the one already there would
        // leave a good text.
        ASSERT_NE(damaged, c.text) << c.what;
        EXPECT_EQ(tsplines_readSurface(damaged.data(), damaged.size()), 0u) << c.what;
    }
}

TEST(Nurbs, TheConvertedSurfaceIsTheNurbsValue) {
    // Cubic in both directions, so there are four more knots than poles: 10 for 6 poles in u and 9
    // for 5 in v. The spacing is uneven on purpose, to exercise knot intervals other than 1.
    const double u[]{0, 0, 0, 0, 1, 3, 4, 4, 4, 4}, v[]{0, 0, 0, 0, 2, 5, 5, 5, 5};
    std::vector<double> poles, weights(30, 1.0);
    // u runs fastest, so pole (i, j) is number j * 6 + i, and the weights follow the same order.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i) {
            poles.push_back(i + 0.1 * j);
            poles.push_back(j * 1.2);
            poles.push_back(std::sin(i * 0.9 + j));
        }
    // One weight other than 1, for pole (2, 2), makes the surface rational, so weights lost in the
    // conversion would show.
    weights[2 * 6 + 2] = 2;
    const NurbsSurface nurbs(
        tsplines_createNurbsSurface3d(u, 10, v, 9, 6, 5, poles.data(), weights.data(), false, false));
    ASSERT_NE(nurbs.get(), 0u);
    const InstanceRef made = InstanceRef::adopt(tsplines_FnNurbs_constructTSpline(nurbs.get()));
    ASSERT_TRUE(made.exists());
    const ChainLock read(made);
    const tsplines_TSplineSurface s = read.surface();
    // One vertex for each pair of distinct knots: 4 in u (0, 1, 3, 4) by 3 in v (0, 2, 5) is 12.
    // Edges are 3 * 3 + 4 * 2 = 17 and faces 3 * 2 = 6.
    EXPECT_EQ(tsplines_TSplineSurface_count(s, 3), 12u);
    EXPECT_EQ(tsplines_TSplineSurface_count(s, 0), 17u);
    EXPECT_EQ(tsplines_TSplineSurface_count(s, 1), 6u);
    // A multiset, so the test does not depend on the order of the edges. The u spans 1, 2, 1 occur
    // on three rows and the v spans 2, 3 on four columns: six 1s, three and four 2s, four 3s.
    std::multiset<double> intervals;
    for (std::uint32_t e = 0; e < 17; ++e) intervals.insert(tsplines_Edge_interval(s, e));
    EXPECT_EQ(intervals, (std::multiset<double>{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3}));
    const double us[]{0, 1, 3, 4}, vs[]{0, 2, 5};
    double worst = 0;
    for (std::uint32_t f = 0; f < 6; ++f)
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                // Runs from 0 to 1 inclusive, so the borders between faces are tested from both
                // sides. The face's own parameters map linearly to its knot span: face 4 is column
                // 1, row 1, so fu = 0.5 is u = 1 + 0.5 * (3 - 1) = 2.
                const double fu = i / 9.0, fv = j / 9.0;
                double p[3], q[3];
                ASSERT_TRUE(tsplines_CFnExtract_getFacePoint3d(s, f, fu, fv, p));
                ASSERT_TRUE(tsplines_NurbsSurface3d_evaluate(
                    nurbs.get(), us[f % 3] + fu * (us[f % 3 + 1] - us[f % 3]),
                    vs[f / 3] + fv * (vs[f / 3 + 1] - vs[f / 3]), q));
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(p[k] - q[k]));
            }
    EXPECT_LT(worst, 1e-12 * 6);
    // Nine knots are passed for the six poles, where a cubic needs ten, and the answer is handle
    // 0.
    const double badKnots[]{0, 0, 0, 1, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(tsplines_createNurbsSurface3d(badKnots, 9, v, 9, 6, 5, poles.data(), nullptr, false, false),
              0u);
}

}  // namespace
}  // namespace tspline

namespace tspline {
namespace {

TEST(Edits, UnitsScaleTheGripsAndTransformsMoveMirrorsAlong) {
    Surface cube = box(1, true);
    const auto before = limits(cube);
    // Ten to the unit divides the geometry by ten: a limit point at 0.5 comes out at 0.05. The ids
    // do not change, so the two lists compare position by position.
    const Outcome units = FnUnits::setUnits(cube, 10, "cm", ManipContext());
    ASSERT_TRUE(units.isSuccess());
    {
        const ChainLock read(cube.instance);
        EXPECT_EQ(tsplines_TSplineSurface_unitMultiplier(read.surface()), 10);
        EXPECT_STREQ(tsplines_TSplineSurface_unitName(read.surface()), "cm");
    }
    const auto after = limits(cube);
    for (std::size_t v = 0; v < before.size(); ++v)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(after[v][k], before[v][k] / 10, 1e-15);
    // A unit multiplier must be positive, since lengths are divided by it.
    EXPECT_EQ(FnUnits::setUnits(cube, -1, "mm", ManipContext()).code, 6);
    // A move along x: the mirror across the u mid-plane moves with it, so a crease still finds its image.
    const double shift[16]{1, 0, 0, 3, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The matrix is stored row by row with the shift in the last column, so the 3 at index 3 moves
    // x. Limit points follow at -0.05 + 3 and 0.05 + 3.
    ASSERT_EQ(FnGrip::transform(cube, shift, ManipContext()).code, 1);
    for (std::size_t v = 0; v < before.size(); ++v)
        EXPECT_NEAR(limits(cube)[v][0], before[v][0] / 10 + 3, 1e-14);
    // All zeros, so it cannot be inverted and would squash the surface to nothing. It is refused
    // with 16.
    const double singular[16]{};
    EXPECT_EQ(FnGrip::transform(cube, singular, ManipContext()).code, 16);
    // The identity, up to rounding, edits nothing: the surface keeps its instance.
    const InstanceRef moved = cube.instance;
    const double identity[16]{1 + 1e-16, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(FnGrip::transform(cube, identity, ManipContext()).code, 3);
    EXPECT_TRUE(cube.instance == moved);
    std::vector<TopoItem> one{{cube.instance, 0, 0}};
    ASSERT_TRUE(FnCrease::crease({1, one.data()}, ManipContext::forSurface(&cube)).isSuccess());
    const ChainLock read(cube.instance);
    std::uint32_t creased = 0;
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface(), 0); ++e)
        creased += tsplines_Edge_isCrease(read.surface(), e) ? 1 : 0;
    // The edge and its image. Had the mirror plane stayed at x = 0 while the box moved to x = 3,
    // the two sides would no longer match across it.
    EXPECT_EQ(creased, 2u);
}

TEST(Edits, ANewChainIsRepairedUnlessAskedNot) {
    const tsplines_VersionTag tag{0};
    const InstanceRef made =
        ChainGroup::createChain(*defaultChainGroup(), tsplines_createTSplineSurface_VersionTag(&tag), false);
    ASSERT_TRUE(made.exists());
    const ChainLock read(made);
    EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
    // Finished: it cannot be locked for writing again.
    EXPECT_EQ(tsplines_acquireChainLock(made.get(), 1), 0u);
}

// The repair settles every face whose sides a stretched neighbour unbalanced: preparing again finds nothing.
TEST(Edits, PreparingASurfaceTwiceChangesItOnce) {
    Surface square;
    const tsplines_PlaneBlock grid{kWorld, {0, 0, 1}, {4, 4, 1}, 4, 4, false, false};
    ASSERT_EQ(FnBuild::buildPlaneSym(grid, *defaultChainGroup(), &square, nullptr).code, 1);
    std::string text;
    tsplines_writeSurface(
        square.instance.get(),
        [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); }, &text);
    // One preparation as its own edit: how many changes it made.
    auto prepare = [](Surface& surface) {
        // A finished instance gives no write lock, as the test above shows, so the chain is first
        // asked for an instance that can be written.
        const tsplines_ChainLock lock =
            tsplines_acquireChainLock(tsplines_ChainGroup_getInstance(surface.instance.get()), 1);
        const tsplines_SurfManip op = tsplines_ChainLock_getOp(lock, 0);
        tsplines_FnRepair_prepareForDocument(op);
        // The order matters here: the changes are counted before the edit is finalized, and the
        // instance is taken from the lock before the lock is destroyed.
        const std::uint32_t changes = tsplines_SurfManip_getManipCount(op);
        tsplines_SurfManip_finalize(op);
        surface.instance = InstanceRef::share(tsplines_ChainLock_surfInst(lock));
        tsplines_destroyChainLock(lock);
        return changes;
    };
    // Inner edges whose longer interval spreads across the grid.
    for (const std::size_t edge : {5, 8, 11})
        for (const char* interval : {"2", "3.25"}) {
            // Word 2 of an edge's row is its knot interval. Each case starts again from the
            // untouched text, so the stretches do not add up.
            const std::string stretched = withField(text, "edges", edge, 2, interval);
            Surface surface{InstanceRef::adopt(tsplines_readSurface(stretched.data(), stretched.size()))};
            ASSERT_TRUE(surface.instance.exists());
            // The repair counts as a single change however far the longer interval spreads over
            // the grid.
            EXPECT_EQ(prepare(surface), 1u) << edge << " " << interval;
            const InstanceRef prepared = surface.instance;
            EXPECT_EQ(prepare(surface), 0u) << edge << " " << interval;
            // Compares the surfaces and not the instances: prepare locks for writing and replaces
            // the instance even when it finds nothing to change.
            EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(surface.instance.get(), prepared.get()));
            EXPECT_TRUE(FnRepair::repairKnots(&surface, ManipContext::forSurface(&surface)).isSuccess());
            // The public repair must agree that nothing is left to do, or at least leave the
            // surface as it was.
            EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(surface.instance.get(), prepared.get()));
            // Switching a grip's smart symmetry is an edit that the repair follows.
            Surface switched{InstanceRef::adopt(tsplines_readSurface(stretched.data(), stretched.size()))};
            std::vector<TopoItem> tangent;
            {
                const ChainLock read(switched.instance);
                // Finds the first smart tangent grip and stops there. Ids can have gaps, so
                // whether the grip exists is asked before the questions about its nature.
                for (std::uint32_t g = 0;
                     g < tsplines_TSplineSurface_topoEnd(read.surface(), 4) && tangent.empty(); ++g)
                    if (tsplines_TSplineSurface_exists(read.surface(), g, 4) &&
                        !tsplines_Grip_isCentral(read.surface(), g) &&
                        tsplines_CFnSmartGrip_isSmart(read.surface(), g))
                        tangent.push_back({switched.instance, g, 4});
            }
            ASSERT_EQ(tangent.size(), 1u);
            ASSERT_EQ(
                FnSmartGrip::setSmartSym({1, tangent.data()}, false, ManipContext::forSurface(&switched))
                    .code,
                1);
            // The edit has run the repair itself, so a preparation afterwards finds nothing,
            // though this surface was never prepared directly.
            EXPECT_EQ(prepare(switched), 0u) << edge << " " << interval;
        }
    // T-junctions at a box's corner that the surface cannot follow run on once.
    const std::string cornerCut = tsengine::saveText(tsengine::fixtures::boxWithACornerCut());
    Surface cut{InstanceRef::adopt(tsplines_readSurface(cornerCut.data(), cornerCut.size()))};
    ASSERT_TRUE(cut.instance.exists());
    EXPECT_EQ(prepare(cut), 1u);
    const InstanceRef prepared = cut.instance;
    EXPECT_EQ(prepare(cut), 0u);
    EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(cut.instance.get(), prepared.get()));
    const ChainLock read(cut.instance);
    EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
    EXPECT_GT(tsplines_TSplineSurface_count(read.surface(), 1), 104u);
}

// The finish's refresh answers as the face patches would, without their records: items of another kind or
// missing, in the order met, and the faces round a star beside the hole of a box less one face.
TEST(Geometry, RefreshingFacesAnswersAsTheirPatchesDo) {
    Surface cube = box(1), holed = box(1);
    std::vector<TopoItem> face{{holed.instance, 2, 1}};
    ASSERT_EQ(FnDelete::deleteTopology({1, face.data()}, ManipContext::forSurface(&holed)).code, 1);
    std::vector<TopoItem> holedFaces;
    {
        const ChainLock read(holed.instance);
        // Face 2 is gone and the others keep their ids, so the loop covers the cube's six original
        // ids and collects five.
        for (std::uint32_t f = 0; f < 6; ++f)
            if (tsplines_Face_exists(read.surface(), f)) holedFaces.push_back({holed.instance, f, 1});
    }
    // The first bad item in the list decides. Missing face 40 before an edge gives 14, and the
    // same two the other way round give 25, though both lists start with a good face.
    const std::vector<std::pair<std::vector<TopoItem>, std::uint8_t>> cases{
        {{}, 23},
        {{{cube.instance, 0, 0}}, 25},
        {{{cube.instance, 1, 1}, {cube.instance, 40, 1}, {cube.instance, 0, 0}}, 14},
        {{{cube.instance, 1, 1}, {cube.instance, 0, 0}, {cube.instance, 40, 1}}, 25},
        {items(cube, 1, 6), 1},
        {holedFaces, 1},
    };
    for (const auto& [list, code] : cases) {
        std::vector<BezierPatch> patches;
        // Points into the list without copying it, which is fine as the list outlives both calls.
        const TopoItemSpan span{static_cast<std::uint32_t>(list.size()), list.data()};
        // Both calls get the same span and must give the same code, so a refresh can stand in for
        // asking for the patches when their contents are not needed.
        EXPECT_EQ(CFnExtract::refreshFaces(span).code, code) << list.size();
        EXPECT_EQ(CFnExtract::getFacePatches(span, patches).code, code) << list.size();
    }
}

}  // namespace
}  // namespace tspline
