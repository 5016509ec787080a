/*
 * Lays flat wires onto cylinders, cones, planes and cube faces, then checks that lengths survive,
 * that sampled points lie on the target surface and that edges lead back to their source. The
 * first fixture works through a wrapper made for one face and an anchor on it, which takes several
 * wires per call and returns pairs of body and face. The second hands faces, one wire and a
 * direction to a wrapper that computes a single body. Failing calls are checked too, for their
 * error and for what they leave in the output.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/accessors.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/profiles/wireWrapper.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using xqrx::GetPointer;
constexpr double kPi = std::numbers::pi;

// Ignores the faces. An empty list gives 0, so the tests assert the number of wrapped bodies
// before they rely on this sum.
double Length(const ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped) {
    double total = 0;
    for (const auto& [body, face] : wrapped) total += test::length(body);
    return total;
}

/// The largest distance of the sampled points of the body's edges from the z axis, and the smallest.
std::pair<double, double> RadiusRange(const QRxBODY& body) {
    // Both limits start out of reach, so the first sampled point sets them. A body without edges
    // returns 1e300 and 0, which cannot pass a check for a radius of 10.
    double low = 1e300, high = 0;
    for (const VEK::EDGE* edge : VEK::edges_of(GetPointer(body))) {
        for (const VEK::position& point : VEK::sample(edge)) {
            const double radius = std::hypot(point.x(), point.y());
            low = std::min(low, radius);
            high = std::max(high, radius);
        }
    }
    return {low, high};
}

// Reads the source entity recorded on a wrapped edge or vertex. A missing attribute gives a null
// entity rather than a test failure, so a test can also check that nothing was recorded.
QRxENTITY ProgenitorOf(const VEK::ENTITY* entity) {
    QRxENTITY progenitor;
    // Starting from -1 makes the check for 0 fail if the call succeeds without writing the value.
    double value = -1;
    if (!qrx::get_ATTRIB_QRX_WrapperEntityProgenitor_data(
            xqrx::MakeCurrency(const_cast<VEK::ENTITY*>(entity)), progenitor, value)) {
        return {};
    }
    EXPECT_EQ(value, 0.0);
    return progenitor;
}

class WireWrappers : public test::ModelTest {
protected:
    // The wrapper arrives as a raw pointer and belongs to the returned unique_ptr. The status is
    // checked with an EXPECT macro because fatal gtest assertions need a function that returns
    // void.
    std::unique_ptr<qrx::QRxWireWrapper> Wrapper(const QRxFACE& face, const GqGePoint2d& anchor,
                                                 bool track = true) {
        qrx::QRxWireWrapper* made = nullptr;
        EXPECT_OK(qrx::QRxCreateWireWrapper(face, anchor, {0, 1}, GqGeMatrix3d(), {0, 0}, {1, 0}, 1, 1, made,
                                            partition, track, false));
        return std::unique_ptr<qrx::QRxWireWrapper>(made);
    }

    // The anchor is given in the surface's own u and v, so a point in space has to be converted
    // first. The points passed in these tests lie on their face.
    GqGePoint2d ParamOf(const QRxFACE& face, const VEK::position& point) {
        const VEK::par_pos uv = GetPointer(face)->equation()->param(point);
        return {uv.u, uv.v};
    }
};

TEST_F(WireWrappers, LayARectangleRoundACylinderKeepingItsLengths) {
    const QRxBODY cylinder = test::Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    const QRxFACE side = test::FaceAt(cylinder, {10, 0, 10});
    // The perimeter is 12 + 5 + 12 + 5 = 34. Even the long side, laid around the cylinder, takes
    // only 12 / 10 = 1.2 radians, so the wire stays far from meeting itself.
    const QRxBODY rectangle = test::Polyline({{0, 0, 0}, {12, 0, 0}, {12, 5, 0}, {0, 5, 0}, {0, 0, 0}});
    for (int version : {70, 71, 74}) {
        SCOPED_TRACE(version);
        const auto wrapper = Wrapper(side, ParamOf(side, {10, 0, 10}));
        ObeVector<std::pair<QRxBODY, QRxFACE>> wrapped;
        ASSERT_OK(wrapper->wrapWires({rectangle}, wrapped, version, false));
        ASSERT_EQ(wrapped.size(), 1u);
        EXPECT_EQ(wrapped[0].second, side);
        EXPECT_NEAR(Length(wrapped), 34, 1e-4);
        // Checking both limits puts every sample on the surface. A straight chord under an arc of
        // 12 would dip to 10 cos 0.6, about 8.25, and fail the lower one.
        const auto [low, high] = RadiusRange(wrapped[0].first);
        EXPECT_NEAR(low, 10, 1e-4);
        EXPECT_NEAR(high, 10, 1e-4);

        const std::vector<VEK::EDGE*> edges = VEK::edges_of(GetPointer(wrapped[0].first));
        ASSERT_EQ(edges.size(), 4u);
        // The total length could hide errors that cancel out, so each edge is compared with the
        // very side it came from, and that side must belong to the input body.
        for (const VEK::EDGE* edge : edges) {
            const QRxENTITY from = ProgenitorOf(edge);
            ASSERT_TRUE(from.IsNotNULL());
            EXPECT_EQ(VEK::top_owner(GetPointer(from)), GetPointer(rectangle));
            EXPECT_NEAR(test::length(from), test::length(xqrx::MakeCurrency(const_cast<VEK::EDGE*>(edge))),
                        1e-4);
            for (const VEK::VERTEX* vertex : {edge->start(), edge->end()}) {
                EXPECT_EQ(GetPointer(ProgenitorOf(vertex))->kind(), VEK::EntityKind::kVertex);
            }
        }
    }
    // The input must come through all three wraps with its length unchanged.
    EXPECT_NEAR(test::length(rectangle), 34, 1e-9);
}

// The cone narrows from radius 10 at z = 0 to 5 at z = 10, so its radius is 10 - z / 2, or 7.5 at
// the anchor. The circle of radius 2 must keep its circumference of 4 pi on the cone as well as on
// the plane.
TEST_F(WireWrappers, LayACircleOnAConeAndCopyOntoAPlane) {
    const QRxBODY cone = test::Cone({0, 0, 0}, {0, 0, 10}, 10, 5);
    const QRxFACE side = test::FaceAt(cone, {7.5, 0, 5});
    const QRxBODY circle = test::Circle({0, 0, 0}, {0, 0, 1}, 2);
    for (int version : {70, 74}) {
        const auto wrapper = Wrapper(side, ParamOf(side, {7.5, 0, 5}), false);
        ObeVector<std::pair<QRxBODY, QRxFACE>> wrapped;
        ASSERT_OK(wrapper->wrapWires({circle}, wrapped, version, false));
        ASSERT_EQ(wrapped.size(), 1u);
        EXPECT_NEAR(Length(wrapped), 4 * kPi, 1e-4);
        for (const VEK::EDGE* edge : VEK::edges_of(GetPointer(wrapped[0].first))) {
            // This wrapper was created with tracking off, so its edges must carry no link to the
            // circle.
            EXPECT_FALSE(ProgenitorOf(edge).IsNotNULL());
            for (const VEK::position& point : VEK::sample(edge)) {
                EXPECT_NEAR(std::hypot(point.x(), point.y()), 10 - point.z() / 2, 1e-4);
            }
        }
    }

    const QRxBODY block = test::Block(20, 20, 5);
    const QRxFACE top = test::FaceAt(block, {10, 10, 5});
    const auto wrapper = Wrapper(top, ParamOf(top, {10, 10, 5}));
    ObeVector<std::pair<QRxBODY, QRxFACE>> wrapped;
    ASSERT_OK(wrapper->wrapWires({circle}, wrapped, 74, false));
    ASSERT_EQ(wrapped.size(), 1u);
    const VEK::box box = test::bounds(wrapped[0].first);
    EXPECT_NEAR(box.low().z(), 5, 1e-9);
    EXPECT_NEAR(box.high().z(), 5, 1e-9);
    // The wire's origin lands on the anchor: a circle of radius 2 about (10, 10) spans 8 to 12 in
    // x and y.
    EXPECT_TRUE(VEK::is_equal(box.low(), {8, 8, 5}));
    EXPECT_TRUE(VEK::is_equal(box.high(), {12, 12, 5}));
    EXPECT_NEAR(Length(wrapped), 4 * kPi, 1e-9);
    const VEK::EDGE* copied = VEK::edges_of(GetPointer(wrapped[0].first)).front();
    EXPECT_EQ(GetPointer(ProgenitorOf(copied)), VEK::edges_of(GetPointer(circle)).front());
}

// The second of three wires fails the whole call. What was finished before it stays in the output,
// and the third wire adds nothing, hence a size of 1.
TEST_F(WireWrappers, StopAtAWireThatComesOutInTwoChains) {
    const QRxBODY cylinder = test::Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    const QRxFACE side = test::FaceAt(cylinder, {10, 0, 10});
    const auto wrapper = Wrapper(side, ParamOf(side, {10, 0, 10}));
    const QRxBODY good = test::Polyline({{0, 0, 0}, {3, 0, 0}});
    // Two pieces that do not touch come out as two chains.
    const QRxBODY apart = test::Polyline({{0, 0, 0}, {3, 0, 0}});
    const QRxBODY other = test::Polyline({{0, 4, 0}, {3, 4, 0}});
    // From here on apart holds both segments, 4 apart in y, and other is not used again.
    ASSERT_OK(qrx::combine_bodies(other, apart));
    ObeVector<std::pair<QRxBODY, QRxFACE>> wrapped;
    EXPECT_TRUE(
        test::FailedWith(wrapper->wrapWires({good, apart, good}, wrapped, 74, false), 0xE0120165, 671));
    EXPECT_EQ(wrapped.size(), 1u);
}

class MultiFaceWrappers : public test::ModelTest {};

TEST_F(MultiFaceWrappers, FoldAWireOverTheEdgeOfACube) {
    const QRxBODY cube = test::Cube(20);
    const QRxFACE top = test::FaceAt(cube, {10, 10, 20}), side = test::FaceAt(cube, {20, 10, 10});
    // Dropped along -z, the wire is measured out from its first point. Of its 30 units, 15 run on
    // the top from x = 5 to 20, and the other 15 turn down the side from z = 20 to 5.
    const QRxBODY segment = test::Polyline({{5, 10, 21}, {35, 10, 21}});
    qrx::QRxMultiFaceWrapper wrapper({top, side}, segment, {0, 0, -1}, partition);
    QRxBODY result;
    ASSERT_OK(wrapper.compute(result));
    const std::vector<VEK::EDGE*> edges = VEK::edges_of(GetPointer(result));
    ASSERT_EQ(edges.size(), 2u);
    const VEK::EDGE* input = VEK::edges_of(GetPointer(segment)).front();
    for (std::size_t i = 0; i < 2; ++i) {
        const QRxEDGE edge = xqrx::MakeCurrency(edges[i]);
        EXPECT_NEAR(test::length(edge), 15, 1e-6);
        QRxEDGE progenitor;
        QRxFACE face;
        ASSERT_OK(wrapper.getProgenitorEdge(edge, progenitor));
        ASSERT_OK(wrapper.getProgenitorFace(edge, face));
        EXPECT_EQ(GetPointer(progenitor), input);
        // The edges come in the order of the wire, top first and side second, although both go
        // back to the same input edge.
        EXPECT_EQ(face, i == 0 ? top : side);
    }
    const VEK::box box = test::bounds(result);
    EXPECT_TRUE(VEK::is_equal(box.low(), {5, 10, 5}));
    EXPECT_TRUE(VEK::is_equal(box.high(), {20, 10, 20}));
    EXPECT_TRUE(test::is_sound(result));

    // This wire starts at x = 25, past the cube's edge at 20, so its start meets neither face. The
    // result still holds the body of the first wrap, so the null check below shows that a failure
    // clears it.
    const QRxBODY beyond = test::Polyline({{25, 10, 21}, {55, 10, 21}});
    qrx::QRxMultiFaceWrapper missing({top, side}, beyond, {0, 0, -1}, partition);
    EXPECT_TRUE(test::FailedWith(missing.compute(result), 0xE0120265, 770));
    EXPECT_TRUE(result.IsNULL());
    qrx::QRxMultiFaceWrapper none({}, segment, {0, 0, -1}, partition);
    EXPECT_TRUE(test::FailedWith(none.compute(result), 0xE0120265, 770));
}

TEST_F(MultiFaceWrappers, LayACircleOnAConeSeenFromTheSide) {
    const QRxBODY cone = test::Cone({0, 0, 0}, {0, 0, 10}, 10, 5);
    const QRxFACE side = test::FaceAt(cone, {7.5, 0, 5});
    const QRxBODY circle = test::Circle({20, 0, 5}, {1, 0, 0}, 2);
    qrx::QRxMultiFaceWrapper wrapper({side}, circle, {-1, 0, 0}, partition);
    QRxBODY result;
    ASSERT_OK(wrapper.compute(result));
    EXPECT_NEAR(test::length(result), 4 * kPi, 1e-5);
    for (const VEK::EDGE* edge : VEK::edges_of(GetPointer(result))) {
        for (const VEK::position& point : VEK::sample(edge)) {
            EXPECT_NEAR(std::hypot(point.x(), point.y()), 10 - point.z() / 2, 1e-6);
            // A line along -x also pierces the far side of the cone; the wire must lie on the side
            // it meets first.
            EXPECT_GT(point.x(), 0);
        }
    }
    // Laid flat, the circle spans 4 along the lines through the apex, which rise 10 in a slant of sqrt 125.
    const VEK::box box = test::bounds(result);
    EXPECT_NEAR(box.high().z() - box.low().z(), 4 * 10 / std::hypot(10.0, 5.0), 1e-5);
}

TEST_F(MultiFaceWrappers, LayAWireIntoAChannel) {
    // A channel of radius 5 along y, its axis on the block's top z = 10.
    const QRxBODY part =
        test::Subtracted(test::Block({-10, 0, 0}, {10, 20, 10}), test::Cylinder({0, -1, 10}, {0, 21, 10}, 5));
    const QRxFACE channel = test::FaceAt(part, {0, 10, 5});
    ASSERT_TRUE(channel.IsNotNULL());
    // The wrapped arc must keep the length of 6. A plain projection onto the channel would stretch
    // it to 10 asin 0.6, about 6.44.
    const QRxBODY segment = test::Polyline({{-3, 10, 20}, {3, 10, 20}});
    qrx::QRxMultiFaceWrapper wrapper({channel}, segment, {0, 0, -1}, partition);
    QRxBODY result;
    ASSERT_OK(wrapper.compute(result));
    EXPECT_NEAR(test::length(result), 6, 1e-6);
    for (const VEK::EDGE* edge : VEK::edges_of(GetPointer(result))) {
        for (const VEK::position& point : VEK::sample(edge)) {
            EXPECT_NEAR(std::hypot(point.x(), point.z() - 10), 5, 1e-6);
            EXPECT_LT(point.z(), 10);
        }
    }
    // It starts where the first vertex falls on the channel, and runs on towards +x.
    const VEK::box box = test::bounds(result);
    // At x = -3 the channel stands at z = 10 - 4 = 6, about 0.64 radians before its bottom. An arc
    // of 6 covers 6 / 5 = 1.2 radians, so the wire passes the bottom at z = 5 and ends near x =
    // 2.64.
    EXPECT_NEAR(box.low().x(), -3, 1e-6);
    EXPECT_NEAR(box.low().z(), 5, 1e-6);
}

TEST_F(MultiFaceWrappers, RefuseToRunOverARimThatTheLayoutCannotCross) {
    const QRxBODY cylinder = test::Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    const QRxFACE cap = test::FaceAt(cylinder, {0, 0, 20}), side = test::FaceAt(cylinder, {10, 0, 10});
    // Running from the cap's centre to x = 30, the wire has to cross the rim at 10. That rim is a
    // circle on the flat cap but a straight line on the unrolled side, so the two layouts have no
    // common fold line.
    const QRxBODY across = test::Polyline({{0, 0, 21}, {30, 0, 21}});
    qrx::QRxMultiFaceWrapper wrapper({cap, side}, across, {0, 0, -1}, partition);
    QRxBODY result;
    EXPECT_FALSE(wrapper.compute(result).IsOk());
    EXPECT_TRUE(result.IsNULL());
    // Within the cap it wraps.
    const QRxBODY within = test::Polyline({{0, 0, 21}, {5, 0, 21}});
    qrx::QRxMultiFaceWrapper inside({cap, side}, within, {0, 0, -1}, partition);
    ASSERT_OK(inside.compute(result));
    EXPECT_NEAR(test::length(result), 5, 1e-9);
}

TEST_F(MultiFaceWrappers, RollAWireFromAPlateRoundATangentCylinder) {
    // The top z = 10 of a block for x < 0 runs tangentially into a cylinder along y about the x axis.
    const QRxBODY part =
        test::United(test::Block({-20, -10, 0}, {0, 10, 10}), test::Cylinder({0, -10, 0}, {0, 10, 0}, 10));
    const QRxFACE plate = test::FaceAt(part, {-10, 0, 10});
    const QRxFACE round = test::FaceAt(part, {10, 0, 0});
    ASSERT_TRUE(plate.IsNotNULL() && round.IsNotNULL());
    // A plane and a cylinder unroll without stretching. A sphere does not, and the end of the test
    // expects it to be refused.
    ASSERT_TRUE(qrx::canBeWrapped(plate) && qrx::canBeWrapped(round));
    // 10 on the plate, and 5 pi + 1 round the cylinder, a tenth of a radian beyond its side.
    const QRxBODY segment = test::Polyline({{-10, 0, 20}, {5 * kPi + 1, 0, 20}});
    qrx::QRxMultiFaceWrapper wrapper({plate, round}, segment, {0, 0, -1}, partition);
    QRxBODY result;
    ASSERT_OK(wrapper.compute(result));
    EXPECT_NEAR(test::length(result), 10 + 5 * kPi + 1, 1e-6);
    for (const VEK::EDGE* edge : VEK::edges_of(GetPointer(result))) {
        QRxFACE face;
        ASSERT_OK(wrapper.getProgenitorFace(xqrx::MakeCurrency(const_cast<VEK::EDGE*>(edge)), face));
        // Edges on the plate are skipped, since their distance from the y axis grows beyond 10 as
        // x falls below 0.
        if (face != round) continue;
        for (const VEK::position& point : VEK::sample(edge)) {
            EXPECT_NEAR(std::hypot(point.x(), point.z()), 10, 1e-6);
        }
    }
    const VEK::box box = test::bounds(result);
    // The quarter turn takes the wire through x = 10, its largest x. The remaining length of 1
    // covers 1 / 10 radian below that side, down to z of about -0.998.
    EXPECT_NEAR(box.high().x(), 10, 1e-6);
    EXPECT_NEAR(box.low().z(), -10 * std::sin(0.1), 1e-6);

    const QRxBODY sphere = test::Sphere({0, 0, 0}, 5);
    EXPECT_FALSE(qrx::canBeWrapped(test::FaceAt(sphere, {5, 0, 0})));
}

}  // namespace
