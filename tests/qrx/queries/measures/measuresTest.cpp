/*
 * Compares mass properties, section properties, boxes, bounding volumes, health checks and
 * distances with results computed by hand for simple shapes. Shapes are often turned first, so
 * that a result that holds only along the axes would fail. Most tests end with a null body, face
 * or entity, for which a query has to report failure or zeros.
 */
#include "platform/obe/stream.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/boundingVolumes.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/checkEntity.h"
#include "qrx/queries/distance.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace qrx;
using std::numbers::pi;
using Measures = ModelTest;

auto AreNear(std::vector<double> expected) { return testing::Pointwise(testing::DoubleNear(1e-9), expected); }

// The body is moved in place and handed back, so argument and result are the same turned body.
QRxBODY Turned(const QRxBODY& body, double degrees, const GqGeVector3d& axis) {
    EXPECT_OK(transform_body(GqGeMatrix3d::rotation(degrees * pi / 180, axis), body));
    return body;
}

TEST_F(Measures, MassPropertiesOfABlock) {
    double volume = 0, achieved = 0, principal[3], moments[3], products[3];
    GqGePoint3d centre;
    GqGeVector3d axes[3];
    ASSERT_OK(
        body_mass_pr(Block(2, 3, 4), 0, 1e-3, volume, centre, principal, moments, products, axes, achieved));
    EXPECT_NEAR(volume, 24, 1e-11);
    EXPECT_TRUE(centre == GqGePoint3d(1, 1.5, 2));
    // Moments and products are about the origin, principal values about the centre. With volume
    // 24: 24 · (3² + 4²) / 3 = 200, -24 · 3 · 4 / 4 = -72 and 24 · (2² + 3²) / 12 = 26. The
    // smallest principal value comes first, and its axis is z.
    EXPECT_THAT(moments, AreNear({200, 160, 104}));
    EXPECT_THAT(products, AreNear({-72, -48, -36}));
    EXPECT_THAT(principal, AreNear({26, 40, 50}));
    EXPECT_TRUE(axes[0].isParallelTo(GqGeVector3d::kZAxis));

    EXPECT_TRUE(
        body_mass_pr({}, 0, 1e-3, volume, centre, principal, moments, products, axes, achieved).IsError());
    // The failed call also resets the volume, which still held 24.
    EXPECT_EQ(volume, 0);
}

TEST_F(Measures, SectionProperties) {
    const auto bar = [](double degrees) { return FaceAt(Turned(Rectangle(8, 2), degrees, {0, 0, 1}), {}); };
    const QRxFACE annulus =
        FaceAt(Subtracted(Cylinder({}, {0, 0, 1}, 5), Cylinder({}, {0, 0, 1}, 3)), {4, 0, 0});
    const QRxFACE above = FaceAt(Parallelogram({0, 2, 0}, {8, 0, 0}, {0, 2, 0}), {1, 3, 0});
    // Two principal values about the centroid are followed by their sum: the 8 by 2 bar gives 8 ·
    // 2³ / 12 = 16/3 and 2 · 8³ / 12 = 256/3. Their order goes with the angle, so the two swap
    // where 45 degrees comes out as -45. The bar and the face above it join into an 8 by 4
    // rectangle, with 8 · 4³ / 12 = 128/3.
    const struct {
        ObeVector<QRxFACE> faces;
        double area;
        double angle;
        std::vector<double> principal;
    } cases[] = {
        {{bar(0)}, 16, 0, {16.0 / 3, 256.0 / 3, 272.0 / 3}},
        {{bar(30)}, 16, pi / 6, {16.0 / 3, 256.0 / 3, 272.0 / 3}},
        {{bar(45)}, 16, -pi / 4, {256.0 / 3, 16.0 / 3, 272.0 / 3}},
        {{annulus}, 16 * pi, 0, {136 * pi, 136 * pi, 272 * pi}},
        {{bar(0), above}, 32, 0, {128.0 / 3, 512.0 / 3, 640.0 / 3}},
        {{QRxFACE()}, 0, 0, {0, 0, 0}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(&row - cases);
        double principal[3], moments[3], radii[3], product = 0, angle = 0, spare = 0;
        GqGeVector3d first, second;
        GqGePoint3d centroid;
        EXPECT_NEAR(planar_faces_properties(row.faces, principal, moments, product, radii, first, second,
                                            angle, spare, centroid, 1e-6, true, {}),
                    row.area, 1e-11);
        EXPECT_NEAR(angle, row.angle, 1e-9);
        EXPECT_THAT(principal, AreNear(row.principal));
    }
}

TEST_F(Measures, BoxesAreTight) {
    GqGePoint3d low, high;
    ASSERT_TRUE(get_entity_minmax(Turned(Torus({}, 10, 2), 45, {1, 0, 0}), low, high, true));
    // In y and z the tilted ring reaches 10 · cos 45° + 2 = 9.0710678, the true extent of the
    // surface.
    EXPECT_TRUE(high == GqGePoint3d(12, 9.0710678, 9.0710678) && low == high * -1);
    EXPECT_FALSE(get_entity_minmax({}, low, high, false));

    // The frame is applied to the body, not inverted: the quarter turn takes y from 0 to 3 into x
    // from -3 to 0, and the shift by 1 makes that -2 to 1.
    const GqGeMatrix3d frame =
        GqGeMatrix3d::translation({1, 0, 0}) * GqGeMatrix3d::rotation(pi / 2, {0, 0, 1});
    ASSERT_TRUE(get_aligned_entity_minmax(Block(2, 3, 4), frame, low, high));
    EXPECT_TRUE(low == GqGePoint3d(-2, 0, 0) && high == GqGePoint3d(1, 2, 4));
}

TEST_F(Measures, SmallestVolumesBecomeBodies) {
    const QRxBODY block = Turned(Block(2, 4, 6), 37, {1, 2, 3});
    const QRxBODY box = make_oriented_box_body(*QRxBoundingVolumeComputer(block).ComputeOMBB(), partition);
    EXPECT_TRUE(is_solid_of(box, 48));
    EXPECT_TRUE(get_entity_box(box).maximum == get_entity_box(block).maximum);

    const QRxCylinder cylinder = *QRxBoundingVolumeComputer(Cylinder({1, 1, 1}, {1, 7, 9}, 3)).ComputeOMBC();
    EXPECT_NEAR(cylinder.radius, 3, 1e-7);
    // The axis has length √(6² + 8²) = 10, so the volume is π · 3² · 10 = 90π.
    EXPECT_TRUE(is_solid_of(make_cylinder_body(cylinder, partition), 90 * pi));
    EXPECT_FALSE(QRxBoundingVolumeComputer(QRxENTITY()).ComputeOMBB());
}

TEST_F(Measures, StoredBoundsMustBeFinite) {
    // A bound at kFar can be saved, but it loads as an empty, invalid box; -1 is the ordinary case
    // for comparison.
    for (const double low : {-1.0, -BBox::kFar}) {
        QRxBounds bounds, loaded;
        bounds.SetBounds({{low, 0, 0}, {1, 2, 3}});
        ObeStream out;
        ObeSaveData(bounds, out);
        ObeStream in(out.Bytes());
        ObeLoadData(loaded, in);
        EXPECT_EQ(loaded.IsValid(), low == -1);
        EXPECT_EQ(loaded.GetBounds().isEmpty(), low != -1);
    }
}

TEST_F(Measures, HealthOfBodies) {
    const auto combined = [](const QRxBODY& first, const QRxBODY& second) {
        EXPECT_OK(combine_bodies(second, first));
        return first;
    };
    const auto healthy = [&](const QRxBODY& body, bool extra, bool overlap) {
        return QRxCheckEntity(body, partition, extra, overlap).is_body_healthy();
    };
    EXPECT_TRUE(healthy(DrilledPlate(), true, true));

    // Two equal discs in one body are reported only when the overlap check is on.
    const QRxBODY discs = combined(Disk({}, {0, 0, 1}, 2), Disk({}, {0, 0, 1}, 2));
    EXPECT_TRUE(healthy(discs, false, false));
    EXPECT_FALSE(healthy(discs, false, true));

    QRxCheckEntity crossing(combined(Cube(), Sphere({5, 5, 10}, 2)), partition, true, true);
    EXPECT_FALSE(crossing.is_body_healthy());
    QRxCheckEntity::EntityPairs pairs;
    EXPECT_EQ(crossing.get_intersect_errors(pairs), 1);

    const QRxBODY dented = Cube();
    // Moving the vertex alone leaves the curves of its edges in place. It is counted three times
    // below, as three edges meet at a cube's corner.
    VEK::vertices_of(xqrx::GetPointer(dented)).front()->set_coords({1, 1, 1});
    QRxCheckEntity checker(dented, partition, false, false);
    ASSERT_OK(checker.compute());
    ObeVector<QRxENTITY> vertices;
    checker.get_error_entities(QRxCheckEntity::kVertexOffCurve, vertices);
    EXPECT_EQ(vertices.size(), 3u);
}

TEST_F(Measures, DistancesOfBodies) {
    const QRxBODY cube = Cube();
    QRxBODY dot;
    ASSERT_OK(create_sphere({5, 5, 17}, dot));
    // The first centre is 3, 4 and 12 away from the corner (10, 10, 10), so the distance is 13 - 2
    // = 11. Crossing, lying wholly inside and merely touching all count as colliding, with
    // distance 0 and the origin as nearest point.
    const std::tuple<QRxBODY, double, GqGePoint3d> cases[] = {{Sphere({13, 14, 22}, 2), 11, {10, 10, 10}},
                                                              {dot, 7, {5, 5, 10}},
                                                              {Sphere({10, 5, 5}, 2), 0, {}},
                                                              {Sphere({5, 5, 5}, 2), 0, {}},
                                                              {Block({10, 0, 0}, {11, 1, 1}), 0, {}}};
    double distance = -1;
    bool colliding = false;
    QRxENTITY mine, others;
    for (const auto& [other, expected, nearest] : cases) {
        GqGePoint3d onCube, onOther;
        ASSERT_OK(
            compute_minimum_distance(cube, other, distance, onCube, onOther, colliding, true, mine, others));
        EXPECT_NEAR(distance, expected, 1e-5);
        EXPECT_EQ(colliding, expected == 0);
        EXPECT_LT(onCube.distanceTo(nearest), 1e-6);
        int first = 0, second = 0;
        const HuxResult closest = get_closest_entities(cube, other, mine, others, first, second);
        EXPECT_TRUE(colliding ? FailedWith(closest, 0xE0120193, 289)
                              : closest.IsOk() && first == 1 && second == 2);
        // Only the case at distance 11 is nearest to a corner of the cube; the dot at distance 7
        // faces the inside of its top.
        EXPECT_EQ(VEK::entity_cast<VERTEX>(xqrx::GetPointer(mine)) != nullptr, expected == 11);
    }
    GqGePoint3d point;
    EXPECT_TRUE(
        FailedWith(compute_minimum_distance(cube, {}, distance, point, point, colliding, false, mine, others),
                   0xE0120155, 121));
}

}  // namespace
}  // namespace test
