/*
 * Checks grip moves, reflections and plane fitting on small planes and a one-face-per-side cube
 * whose coordinates can be worked out by hand. The helpers build a surface, find a vertex by the
 * position of its central control point and move that point, with or without its mirror image.
 * Each edit goes through a ManipContext made for the surface, after which the Surface refers to
 * the new instance, so helpers lock s.instance afresh on each call. Results are judged by outcome
 * codes, element counts and control point positions.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/moves.h"

namespace tspline {
namespace {

const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

// A flat rectangle from (x0, 0) to (x1, y1) with nu x nv faces. With mirrorU set it is built with
// a reflection across the middle of its x range.
Surface plane(double x0, double x1, double y1, std::uint32_t nu, std::uint32_t nv, bool mirrorU) {
    Surface s;
    const tsplines_PlaneBlock block{kWorld, {x0, 0, 1}, {x1, y1, 1}, nu, nv, mirrorU, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

// A cube from -1 to 1 on each axis with a single face per side, hence 6 faces and 8 vertices,
// centred so that x = 0 is a mirror plane.
Surface box() {
    Surface s;
    const tsplines_BoxBlock block{kWorld, {-1, -1, -1, 1}, {1, 1, 1, 1}, 1, 1, 1, false, false, false};
    EXPECT_EQ(FnBuild::buildBoxSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

// The kinds counted below are 1 for faces and 3 for vertices.
std::uint32_t count(const Surface& s, std::uint32_t kind) {
    const ChainLock read(s.instance);
    return tsplines_TSplineSurface_count(read.surface(), kind);
}

std::uint32_t reflections(const Surface& s) {
    const ChainLock read(s.instance);
    return tsplines_CFnSymmetry_reflectionCount(read.surface());
}

// The point comes back in homogeneous form: callers divide by w unless they know it to be 1. It is
// a copy, so it outlives the lock.
tsplines_Point central(const Surface& s, std::uint32_t vertex) {
    const ChainLock read(s.instance);
    tsplines_Point p{};
    EXPECT_TRUE(
        tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), vertex), &p));
    return p;
}

// The vertex whose central control point lies at (x, y, z).
std::uint32_t vertexAt(const Surface& s, double x, double y, double z) {
    const ChainLock read(s.instance);
    for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface(), 3); ++v) {
        // topoEnd bounds the index range, not the number of live vertices, so indices without a
        // vertex are skipped.
        if (!tsplines_Vert_exists(read.surface(), v)) continue;
        tsplines_Point p{};
        tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), v), &p);
        if (std::abs(p.x / p.w - x) < 1e-9 && std::abs(p.y / p.w - y) < 1e-9 &&
            std::abs(p.z / p.w - z) < 1e-9)
            return v;
    }
    // Callers use this value both ways: as a lookup that failed, and as proof that no vertex lies
    // at a place.
    return kNoIndex;
}

// Moves are made on grips, not vertices, so the vertex is first turned into its central grip and
// passed as an item of kind 4. `to` is homogeneous, and `sym` chooses the move that carries mirror
// images along.
Outcome moveCentral(Surface& s, std::uint32_t vertex, const Point3& to, bool sym) {
    std::uint32_t grip = kNoIndex;
    {
        // The braces end this lock before the edit below begins.
        const ChainLock read(s.instance);
        grip = tsplines_FnGrip_getCentralGripI(read.surface(), vertex);
    }
    const std::vector<TopoItem> items{{s.instance, grip, 4}};
    const std::vector<Point3> points{to};
    return sym ? FnGrip::moveGripSym({1, items.data()}, points, ManipContext::forSurface(&s))
               : FnGrip::moveGrip({1, items.data()}, points, ManipContext::forSurface(&s));
}

TEST(GripMoves, FollowTheMirrorAndKeepAGripOnThePlaneOnIt) {
    // [0,4] x [0,2], mirrored across x = 2.
    Surface s = plane(0, 4, 2, 4, 2, true);
    ASSERT_EQ(reflections(s), 1u);
    // The corner at (4, 2) and its image at (0, 2) lie symmetrically about x = 2, and the middle
    // vertex lies on the plane itself.
    const std::uint32_t corner = vertexAt(s, 4, 2, 0), image = vertexAt(s, 0, 2, 0),
                        middle = vertexAt(s, 2, 1, 0);
    ASSERT_NE(corner, kNoIndex);
    ASSERT_EQ(moveCentral(s, corner, {4.5, 2, 1, 1}, true).code, 1);
    const tsplines_Point moved = central(s, image);
    // The corner went to x = 4.5, and its mirror across x = 2 is 2 * 2 - 4.5 = -0.5; z is
    // unaffected by the reflection.
    EXPECT_NEAR(moved.x, -0.5, 1e-12);
    EXPECT_NEAR(moved.z, 1, 1e-12);
    // A grip on the mirror plane stays on it; weights are kept in homogeneous form.
    ASSERT_EQ(moveCentral(s, middle, {2.6, 1.2, 0.6, 0.5}, true).code, 1);
    // The target (2.6, 1.2, 0.6) with weight 0.5 means the point (5.2, 2.4, 1.2). Its x is pulled
    // back to 2, y stays at 1.2 / 0.5 = 2.4, and the weight stays 0.5.
    const tsplines_Point kept = central(s, middle);
    EXPECT_NEAR(kept.x / kept.w, 2, 1e-12);
    EXPECT_NEAR(kept.y / kept.w, 2.4, 1e-12);
    EXPECT_EQ(kept.w, 0.5);
    // The plain move leaves the image alone.
    ASSERT_EQ(moveCentral(s, corner, {4, 2, 3, 1}, false).code, 1);
    // The image still has z = 1 from the first mirrored move, although the corner is now at 3.
    EXPECT_NEAR(central(s, image).z, 1, 1e-12);

    // Isolated from the reflection, the vertex is mirrored no more, and the isolation is saved.
    const std::vector<TopoItem> untie{{s.instance, corner, 3}};
    // The item is the vertex (kind 3), not its grip, and 0 is the index of the reflection it is
    // taken out of.
    ASSERT_EQ(FnSymmetry::isolate({1, untie.data()}, 0, ManipContext::forSurface(&s)).code, 1);
    ASSERT_EQ(moveCentral(s, corner, {4, 2, 5, 1}, true).code, 1);
    EXPECT_NEAR(central(s, image).z, 1, 1e-12);
    std::string text;
    auto append = [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); };
    ASSERT_TRUE(tsplines_writeSurface(s.instance.get(), append, &text));
    const InstanceRef loaded = InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
    ASSERT_TRUE(loaded.exists());
    const ChainLock read(loaded);
    // The mark sits on the corner alone. Its image is not isolated, yet the mirrored move above no
    // longer reached it.
    EXPECT_TRUE(tsplines_CFnSymmetry_isIsolated(read.surface(), 0, corner, 3));
    EXPECT_FALSE(tsplines_CFnSymmetry_isIsolated(read.surface(), 0, image, 3));

    // Refusals: counts that differ, a vertex item, a point with no weight.
    const std::vector<TopoItem> vertexItem{{s.instance, corner, 3}};
    // This item is also of the wrong kind, so getting 26 shows that the counts are compared before
    // the kinds; with one point supplied, the next call gets as far as 25.
    EXPECT_EQ(FnGrip::moveGrip({1, vertexItem.data()}, {}, ManipContext::forSurface(&s)).code, 26);
    EXPECT_EQ(FnGrip::moveGrip({1, vertexItem.data()}, {{0, 0, 0, 1}}, ManipContext::forSurface(&s)).code,
              25);
    EXPECT_FALSE(moveCentral(s, corner, {0, 0, 0, 0}, false).isSuccess());
}

TEST(GripMoves, AMoveThatFailsOnALaterSurfaceLeavesEveryReferenceWhereItWas) {
    // Two surfaces, the first moved before the second's missing grip ends the move: the editing drivers clear
    // their context, so neither surface follows the edit.
    Surface first = plane(0, 1, 1, 1, 1, false), second = plane(2, 3, 1, 1, 1, false);
    const InstanceRef before = first.instance;
    std::uint32_t grip = kNoIndex;
    {
        const ChainLock read(first.instance);
        grip = tsplines_FnGrip_getCentralGripI(read.surface(), 0);
    }
    // Order matters here: the valid item comes first, so its surface has been worked on by the
    // time index 999 fails on the second.
    const std::vector<TopoItem> items{{first.instance, grip, 4}, {second.instance, 999, 4}};
    const std::vector<Point3> points{{0, 0, 1, 1}, {2, 0, 1, 1}};
    // The references are made from the addresses of the callers' instances, which is how a
    // successful edit could move both surfaces on.
    const tsplines_SurfRef refs[]{tsplines_createSurfRef_Surface(first.instance.address()),
                                  tsplines_createSurfRef_Surface(second.instance.address())};
    EXPECT_EQ(FnGrip::moveGrip({2, items.data()}, points, ManipContext::forRefs(refs, refs + 2)).code, 14);
    // The context was given a range of references that stay the test's own to destroy, after the
    // call has finished with them.
    for (const tsplines_SurfRef r : refs) tsplines_destroySurfRef(r);
    EXPECT_TRUE(first.instance == before);
    // Looking at the control point as well as the instance rules out a change made in place.
    EXPECT_EQ(central(first, 0).z, 0);
}

TEST(Reflections, MirroredCopyWeldedOrApartAndItsPlaneMoves) {
    Surface apart = plane(1, 3, 2, 2, 2, false);
    // Normal (1, 0, 0) with constant 0 is the plane x = 0. The first surface starts at x = 1, so
    // its mirrored copy cannot touch it.
    Plane yz(1, 0, 0, 0);
    int index = -1;
    ASSERT_EQ(FnSymmetry::reflectAxial(&apart, &yz, false, 0, ManipContext::forSurface(&apart), &index).code,
              1);
    EXPECT_EQ(index, 0);
    // The 2 x 2 plane has 4 faces and 9 vertices, and the separate copy doubles both.
    EXPECT_EQ(count(apart, 1), 8u);
    EXPECT_EQ(count(apart, 3), 18u);
    const std::uint32_t v = vertexAt(apart, 3, 2, 0);
    ASSERT_EQ(moveCentral(apart, v, {3, 2, 1, 1}, true).code, 1);
    // The moved vertex ended at (3, 2, 1), so its image must be found at (-3, 2, 1).
    EXPECT_NE(vertexAt(apart, -3, 2, 1), kNoIndex);

    // The plane moves alone; the identity changes nothing.
    double shift[16] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The matrix is stored by rows, with the translation of 5 along x in its fourth entry.
    ASSERT_EQ(FnSymmetry::transformReflection(apart, shift, 0, ManipContext::forSurface(&apart)).code, 1);
    {
        const ChainLock read(apart.instance);
        tsplines_Plane p{};
        ASSERT_TRUE(tsplines_CFnSymmetry_reflectionPlane(read.surface(), 0, &p));
        // A plane may be stated with its normal either way round, so the test takes the size of
        // normal.x and then the crossing point -constant / normal.x, which is 5 for both signs.
        EXPECT_NEAR(std::abs(p.normal.x), 1, 1e-12);
        EXPECT_NEAR(-p.constant / p.normal.x, 5, 1e-12);
    }
    EXPECT_EQ(count(apart, 3), 18u);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Code 3 is the success that changed nothing, while index 4 on the next line names no
    // reflection and fails with 6.
    EXPECT_EQ(FnSymmetry::transformReflection(apart, identity, 0, ManipContext::forSurface(&apart)).code, 3);
    EXPECT_EQ(FnSymmetry::transformReflection(apart, shift, 4, ManipContext::forSurface(&apart)).code, 6);

    // Welded, the border on the plane is shared and the copy joins the original.
    Surface welded = plane(0, 2, 2, 2, 2, false);
    ASSERT_EQ(
        FnSymmetry::reflectAxial(&welded, &yz, true, 1e-6, ManipContext::forSurface(&welded), &index).code,
        1);
    EXPECT_EQ(count(welded, 1), 8u);
    // The three vertices at x = 0 are shared, so 18 - 3 = 15 remain, while no face is lost.
    EXPECT_EQ(count(welded, 3), 15u);
    {
        const ChainLock read(welded.instance);
        EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
    }
    // A zero normal is refused.
    EXPECT_EQ(
        FnSymmetry::reflectAxial(&welded, &zeroPlane, false, 0, ManipContext::forSurface(&welded), &index)
            .code,
        6);
    // The index was 0 after the call before, so -1 shows that a refused call resets it and does
    // not leave the old value.
    EXPECT_EQ(index, -1);
}

TEST(Reflections, DiscoveredFromPairedFacesOrNotAtAll) {
    Surface cube = box();
    std::uint32_t plus = kNoIndex, minus = kNoIndex;
    {
        const ChainLock read(cube.instance);
        // Finds the two sides facing along x by the surface point at the middle of each face. The
        // other four have their middle at x = 0. The limit is 0.4, well under the control points'
        // 1, because the smooth surface lies inside its control cube.
        for (std::uint32_t f = 0; f < 6; ++f) {
            double centre[3];
            ASSERT_TRUE(tsplines_CFnExtract_getFacePoint3d(read.surface(), f, 0.5, 0.5, centre));
            if (centre[0] > 0.4) plus = f;
            if (centre[0] < -0.4) minus = f;
        }
    }
    ASSERT_NE(plus, kNoIndex);
    ASSERT_NE(minus, kNoIndex);
    int index = -1;
    ASSERT_EQ(FnSymmetry::discoverAxial_FaceFacePair(&cube, plus, minus, ManipContext::forSurface(&cube),
                                                     &index, &zeroPlane)
                  .code,
              1);
    EXPECT_EQ(index, 0);
    const ChainLock read(cube.instance);
    tsplines_Plane p{};
    ASSERT_TRUE(tsplines_CFnSymmetry_reflectionPlane(read.surface(), 0, &p));
    EXPECT_NEAR(std::abs(p.normal.x), 1, 1e-12);
    EXPECT_NEAR(p.constant, 0, 1e-12);
    // The reflection swaps the paired faces. The other four straddle x = 0, so each is its own
    // image, as the loop below expects.
    EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(read.surface(), 0, plus, 1), minus);
    for (std::uint32_t f = 0; f < 6; ++f)
        if (f != plus && f != minus) {
            EXPECT_EQ(tsplines_CFnSymmetry_mirrorElement(read.surface(), 0, f, 1), f);
        }

    // One corner off its place: no plane maps the control points, and nothing is added.
    Surface bent = box();
    // The plain move is used, and the control point leaves its place on all three axes, so its
    // partner at (-1, 1, 1) no longer matches it.
    ASSERT_EQ(moveCentral(bent, vertexAt(bent, 1, 1, 1), {1.3, 1.2, 1.1, 1}, false).code, 1);
    // The face indices found on the first cube are reused, as both are built from the same block.
    EXPECT_EQ(FnSymmetry::discoverAxial_FaceFacePair(&bent, plus, minus, ManipContext::forSurface(&bent),
                                                     &index, &zeroPlane)
                  .code,
              16);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(reflections(bent), 0u);
    // Index 99 names no face and gives 14, which sets a missing face apart from existing faces
    // without a mirror plane, code 16.
    EXPECT_EQ(FnSymmetry::discoverAxial_FaceFacePair(&bent, plus, 99, ManipContext::forSurface(&bent), &index,
                                                     &zeroPlane)
                  .code,
              14);
}

TEST(Planes, LeastSquaresPlaneOfPointsAndWhereThereIsNone) {
    // Points of z = 0.5 x + 2 with one of weight 2.
    const std::vector<Point3> tilted{{0, 0, 2, 1}, {2, 0, 3, 1}, {0, 4, 4, 2}, {1, 1, 2.5, 1}};
    Plane fitted;
    ASSERT_EQ(fitPlaneToPoints(tilted, fitted).code, 1);
    // The plane 0.5 x - z + 2 = 0 has a normal of length sqrt(0.25 + 1), so s scales it to a unit
    // vector. Its sign is left open, hence the absolute values.
    const double s = 1 / std::sqrt(1.25);
    EXPECT_NEAR(std::abs(fitted.normal.x), 0.5 * s, 1e-12);
    EXPECT_NEAR(std::abs(fitted.normal.z), s, 1e-12);
    for (const Point3& p : tilted)
        EXPECT_NEAR(fitted.normal.x * p.x / p.w + fitted.normal.y * p.y / p.w + fitted.normal.z * p.z / p.w +
                        fitted.constant,
                    0, 1e-12);
    struct Case {
        std::vector<Point3> points;
        std::uint8_t code;
    };
    // No points at all give 23, a success with nothing to do. Two points, or three on one line,
    // leave the plane free to turn about that line and give 16.
    const Case cases[] = {
        {{}, 23}, {{{0, 0, 0, 1}, {1, 1, 1, 1}}, 16}, {{{0, 0, 0, 1}, {1, 1, 1, 1}, {2, 2, 2, 1}}, 16}};
    for (const Case& c : cases) {
        Plane p;
        EXPECT_EQ(fitPlaneToPoints(c.points, p).code, c.code);
        // Without a fit the plane must come back as all zeros, not with a normal from a
        // half-finished solution.
        EXPECT_EQ(p.normal, (Point3{0, 0, 0, 0}));
        EXPECT_EQ(p.constant, 0);
    }
    // A frame's plane: the origin made Cartesian, the axes unit and square.
    const Plane frame = Plane::fromFrame({2, 4, 6, 2}, {3, 0, 0, 0}, {1, 5, 0, 0});
    EXPECT_EQ(frame.origin, (Point3{1, 2, 3, 1}));
    EXPECT_EQ(frame.normal, (Point3{0, 0, 1, 0}));
    EXPECT_NEAR(frame.constant, -3, 1e-15);
    EXPECT_NEAR(frame.v.y, 1, 1e-15);
}

}  // namespace
}  // namespace tspline
