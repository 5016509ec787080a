/*
 * Checks primitive solids and faces against sizes worked out by hand. Tables pair what the qrx
 * makers return with an expected volume or area, and loops then test size, topology counts and
 * ownership. Makers report failure in two ways, by an error result beside an out handle or by a
 * null return.
 */
#include "platform/gqge/axialSurfaces.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/construction/primitives.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using Primitives = ModelTest;

TEST_F(Primitives, SolidsHaveTheirVolumesAndShowNoSeams) {
    // The axis from (1, 2, 3) to (1, 5, 7) is 5 long, so the cylinder of radius 2 holds 20 pi. The
    // top size belongs to major, and minor changes in proportion: 2 by 1 becomes 6 by 3 in the
    // elliptical frustum.
    const auto cone = [&](double major, double minor, double top) {
        return qrx::make_solid_cylinder_cone({1, 2, 3}, {1, 5, 7}, major, minor, top, nullptr, partition);
    };
    // The volume that the part of a circle of radius r beyond the axis, which lies d from its centre, sweeps
    // out.
    const auto spun = [](double d, double r) {
        // This is half the chord that lies on the axis, 4 for d = 3 and r = 5. The sum below is
        // the moment of the area about the axis: that about the circle's centre plus d times the
        // area. A negative d leaves the smaller part, the lemon.
        const double half = std::sqrt(r * r - d * d);
        return 2 * kPi * (2 * half * half * half / 3 + d * (r * r * std::acos(-d / r) + d * half));
    };
    const struct {
        const char* name;
        QRxBODY body;
        double volume;
        Counts counts;
    } cases[] = {
        {"block", Block({3, 0, 5}, {1, 4, 0}), 40, {6, 12, 8}},
        {"cylinder", cone(2, 2, 2), 20 * kPi, {3, 2, 2}},
        {"frustum", cone(3, 3, 1), 65 * kPi / 3, {3, 2, 2}},
        {"cone", cone(3, 3, 0), 15 * kPi, {2, 2, 2}},
        {"cone on its apex", cone(0, 0, 3), 15 * kPi, {2, 2, 2}},
        {"elliptical cylinder", cone(2, 3, 2), 30 * kPi, {3, 2, 2}},
        {"elliptical frustum", cone(2, 1, 6), 130 * kPi / 3, {3, 2, 2}},
        {"elliptical cone", cone(3, 2, 0), 10 * kPi, {2, 2, 2}},
        {"sphere", Sphere({1, 2, 3}, 3), 36 * kPi, {1, 0, 0}},
        {"torus", Torus({1, 2, 3}, 10, 2), 80 * kPi * kPi, {1, 0, 0}},
        {"apple", Torus({}, 3, 5), spun(3, 5), {1, 0, 0}},
        {"lemon", Torus({}, -3, 5), spun(-3, 5), {1, 0, 0}},
    };
    for (const auto& [name, body, expected, expectedCounts] : cases) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(is_solid_of(body, expected));
        EXPECT_EQ(counts(body), expectedCounts);
        for (const QRxFACE& face : FacesOf(body))
            EXPECT_FALSE(GetPointer(face)->equation()->as<VEK::spline>());
    }
}

TEST_F(Primitives, TheCuboidAndTheFrustumAreCentred) {
    QRxBODY body;
    ASSERT_OK(qrx::make_cuboid(2, 4, 6, body, partition));
    EXPECT_TRUE(is_equal(bounds(body).low(), {-1, -2, -3}));
    // The height of 6 is centred on z = 0, which puts the low corner at -3; 2 and 1 are the
    // half-widths in x and y.
    ASSERT_OK(qrx::make_frustum(6, 2, 1, 1, body, partition));
    EXPECT_TRUE(is_equal(bounds(body).low(), {-2, -1, -3}));
}

TEST_F(Primitives, SizesThatLeaveNothingFail) {
    // Starting from a real body shows that a failed call clears the handle it was given.
    QRxBODY body = Cube();
    EXPECT_TRUE(qrx::make_cuboid(1, 0, 1, body, partition).IsError());
    EXPECT_TRUE(body.IsNULL());
    EXPECT_TRUE(qrx::make_wire_from_points({1, 1, 1}, {1, 1, 1}, body, partition).IsError());
    EXPECT_TRUE(qrx::make_solid_sphere({}, std::nan(""), partition).IsNULL());
    EXPECT_TRUE(qrx::make_solid_cylinder_cone({}, {}, 1, 1, 1, nullptr, partition).IsNULL());
    // With a negative major radius a solid remains only if the circle reaches the axis; 2 is less
    // than 3, so nothing is left.
    EXPECT_TRUE(qrx::make_solid_torus({}, -3, 2, partition).IsNULL());
    EXPECT_TRUE(qrx::make_planar_disk({}, {}, 1, partition, true).IsNULL());
}

TEST_F(Primitives, FacesCoverWhatTheirSurfacesSay) {
    const GqGeVector3d x(1, 0, 0), z(0, 0, 1);
    for (const bool makeBody : {false, true}) {
        // A cone's area is pi times the slant times the sum of its end radii. The first widens
        // from 2 to 5 with a slant of 5, and 35 pi is the whole turn although its angles stop at
        // pi. The second reaches its apex at height 4 and must end there, not at 9, which gives 15
        // pi. The sphere patch goes from equator to pole over 2 radians: 4 * 2 * 1 = 8.
        const std::pair<QRxFACE, double> cases[] = {
            {qrx::make_planar_disk({1, 2, 3}, {0, 3, 4}, 2, partition, makeBody), 4 * kPi},
            {qrx::make_cnface(GqGeEllipCone(0.8, 0.6, 2, 2, {}, z, x, GqGeInterval(0.0, 4.0), 0, kPi),
                              partition, makeBody),
             35 * kPi},
            {qrx::make_cnface(GqGeEllipCone(0.8, -0.6, 3, 3, {}, z, x, GqGeInterval(0.0, 9.0)), partition,
                              makeBody),
             15 * kPi},
            {qrx::make_spface(GqGeSphere(2, {}), partition, makeBody), 16 * kPi},
            {qrx::make_spface(GqGeSphere(-2, {}, z, x, 0, kPi / 2, -1, 1), partition, makeBody), 8},
            {qrx::make_trface(GqGeTorus(10, 2, {}, z, x, 0, 1, -kPi, kPi), partition, makeBody), 40 * kPi},
        };
        for (const auto& [face, expected] : cases) {
            ASSERT_TRUE(face.IsNotNULL()) << expected;
            EXPECT_TRUE(HasArea(face, expected));
            EXPECT_EQ(VEK::body_of(GetPointer(face)) != nullptr, makeBody);
        }
    }
}

}  // namespace
}  // namespace test
