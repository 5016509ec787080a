/*
 * Exercises wires: building them from curves, covering them with faces, sweeping and offsetting
 * them, trimming edges into loops, and making springs. Results are largely judged by size: a
 * helper covers a closed wire and returns the area, to be compared with a hand calculation.
 * Covering, uniting and sweeping work in place, so a wire that has been measured is a sheet from
 * then on. Volumes of swept bodies are checked in the same way, often as section area times the
 * path of its centre.
 */
#include <numbers>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/edgeLoops.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/springs.h"
#include "qrx/construction/wireOffsets.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "tests/support/kernel/outline.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;

constexpr double kPi = std::numbers::pi;
constexpr GqGeTol kClose(1e-6, 1e-6);
const GqGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

QRxBODY Square(double side) {
    return Polyline({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}, {0, 0, 0}});
}
QRxEDGE Segment(const GqGePoint3d& from, const GqGePoint3d& to) {
    return qrx::edges_of(Polyline({from, to})).at(0);
}

// Works on the wire itself: afterwards the body holds faces, so pass a wire that is no longer
// needed as one.
double CoveredArea(const QRxBODY& wire) {
    EXPECT_OK(qrx::cover_coplanar_wires(wire));
    EXPECT_TRUE(is_sound(wire));
    return area(wire);
}

using Wires = ModelTest;

TEST_F(Wires, TrimsCurvesBetweenTheirPointsAndRefusesThoseThatMiss) {
    GqGeCircArc3d circle({}, kZ, kX, 5);
    GqGeLine3d line(GqGePoint3d(0, 0, 0), kY);
    QRxBODY wire;
    // The curve at an index arrives at the point of the same index, coming from the one before:
    // null gives a straight edge from the origin to (5, 0, 0), the circle is trimmed to a quarter,
    // and the line returns to the origin. The area is 25π / 4.
    ASSERT_OK(
        qrx::build_wire(true, {{5, 0, 0}, {0, 5, 0}, {0, 0, 0}}, {nullptr, &circle, &line}, wire, partition));
    EXPECT_TRUE(qrx::is_closed_wire(wire));
    EXPECT_NEAR(CoveredArea(wire), 25 * kPi / 4, 1e-9);

    // (6, 0, 0) is off the circle of radius 5. `wire` held a result before, so the call has to
    // clear it when it fails.
    EXPECT_FALSE(qrx::build_wire(false, {{6, 0, 0}, {0, 5, 0}}, {&circle}, wire, partition).IsOk());
    EXPECT_TRUE(wire.IsNULL());
}

TEST_F(Wires, CopiesLoopsFromCoedgesEdgesAndCurves) {
    const QRxBODY half = Intersected(Cylinder({}, {0, 0, 4}, 5), Block({0, -9, 0}, {9, 9, 4}));
    for (const GqGePoint3d& on : {GqGePoint3d(1, 0, 0), GqGePoint3d(1, 0, 4)}) {
        const QRxFACE face = FaceAt(half, on);
        QRxBODY wires[4];
        ASSERT_OK(qrx::make_wire(qrx::coedges_of(face), wires[0], true, true));
        ASSERT_OK(qrx::make_ewire(qrx::coedges_of(face), wires[1], false));
        ASSERT_OK(qrx::make_wire_from_edges(qrx::edges_of(face), wires[2], partition));
        ASSERT_OK(qrx::loop_to_wire(qrx::get_loop(face), wires[3]));
        for (const QRxBODY& wire : wires) EXPECT_NEAR(CoveredArea(wire), 12.5 * kPi, 1e-9);
    }
    GqGeCircArc3d arc({}, kZ, kX, 5, 0, kPi);
    // The chord starts where the arc starts, so the two do not run head to tail and one must be
    // taken backwards to close the loop.
    GqGeLineSeg3d chord(GqGePoint3d(5, 0, 0), GqGePoint3d(-5, 0, 0));
    QRxBODY wire;
    ASSERT_OK(qrx::make_wire_from_crvs({&arc, &chord}, wire, partition));
    EXPECT_NEAR(CoveredArea(wire), 12.5 * kPi, 1e-9);
}

TEST_F(Wires, UnitesWiresAndFindsCrossings) {
    const QRxBODY second = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    ASSERT_OK(qrx::unite_wires(Polyline({{0, 0, 0}, {4, 4, 0}}), second));
    EXPECT_TRUE(qrx::is_closed_wire(second));
    EXPECT_FALSE(qrx::is_wire_self_intersecting(second));
    EXPECT_TRUE(qrx::is_wire_self_intersecting(Polyline({{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}})));
}

TEST_F(Wires, CoversFlatTwistedAndGivenSurfaces) {
    ObeVector<QRxFACE> faces;
    // The circle's normal points down, and its face must follow it. The other wire has corners at
    // heights 0 and 1 in turn, so no plane holds it and its area, about 16.33, exceeds the flat
    // 16.
    const QRxBODY clockwise = Circle({}, -kZ, 2),
                  twisted = Polyline({{0, 0, 0}, {4, 0, 1}, {4, 4, 0}, {0, 4, 1}, {0, 0, 0}});
    ASSERT_OK(qrx::cover_wires(clockwise, {}, faces));
    EXPECT_EQ(qrx::plane_normal(faces.at(0)), -kZ);
    EXPECT_TRUE(qrx::is_face_single_sided(faces[0]));
    ASSERT_OK(qrx::cover_wires(twisted, {}, faces));
    EXPECT_TRUE(is_sound(twisted));
    EXPECT_NEAR(area(twisted), 16.33, 0.05);

    const QRxBODY tube = Tube({}, {0, 0, 5}, 2, Sided::kSingle), rims = Circle({}, kZ, 2);
    ASSERT_OK(qrx::combine_bodies(Circle({0, 0, 3}, kZ, 2), rims));
    ASSERT_OK(qrx::cover_wires(rims, qrx::get_surface_equation(qrx::faces_of(tube)[0]), faces));
    EXPECT_NEAR(area(rims), 12 * kPi, 1e-6);
    ASSERT_OK(qrx::cover_sheet(tube, {}, faces));
    EXPECT_TRUE(is_solid_of(tube, 20 * kPi));
    // Faces are appended across the calls: one each from the circle, the twisted wire and the band
    // between the rims, and two from the ends of the tube.
    EXPECT_EQ(faces.size(), 5u);

    EXPECT_FALSE(qrx::cover_wires(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), {}, faces).IsOk());
    EXPECT_FALSE(
        qrx::cover_coplanar_wires(Polyline({{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 0}})).IsOk());
}

TEST_F(Wires, SweepsProfilesInTheirOwnBodies) {
    const QRxBODY slot = xqrx::MakeCurrency(Outline({0, -5, 0})
                                                .line({20, -5, 0})
                                                .arc({25, 0, 0}, {20, 5, 0})
                                                .line({0, 5, 0})
                                                .arc({-5, 0, 0}, {0, -5, 0})
                                                .closed());
    ASSERT_OK(qrx::combine_bodies(Circle({10, 0, 0}, kZ, 2), slot));
    ASSERT_OK(qrx::cover_coplanar_wires(slot));
    ASSERT_OK(qrx::sweep_profile_vec(slot, kZ * 7, 0));
    // The outline encloses 20 · 10 + 25π. The circle was added before covering, so it becomes a
    // hole of 4π, which leaves 200 + 21π to multiply by 7.
    EXPECT_TRUE(is_solid_of(slot, 7 * (200 + 21 * kPi)));

    const QRxBODY section = Parallelogram({10, 0, 0}, kX * 4, kZ * 3);
    // The centre of the 4 x 3 section is 12 from the axis, so three quarters of a turn give 12 ·
    // 12 · 1.5π = 216π.
    ASSERT_OK(qrx::sweep_profile_axis(section, {}, kZ, 1.5 * kPi, 0, 0, false));
    EXPECT_TRUE(is_solid_of(section, 216 * kPi));

    // A negative draft narrows the prism and a positive one widens it. At 5 degrees the top side
    // is 20 + 2 · 10 · tan 5° ≈ 21.75, and the frustum formula gives 4360.16.
    for (const auto& [degrees, expected] : {std::pair(-5, 3660.251034), std::pair(5, 4360.160342)}) {
        const QRxBODY square = Rectangle(20, 20);
        ASSERT_OK(qrx::sweep_profile_vec_SDK(square, kZ * 10, degrees * kPi / 180));
        EXPECT_TRUE(is_solid_of(square, expected));
    }
    EXPECT_TRUE(FailedWith(qrx::sweep_profile_vec(Rectangle(1, 1), kZ, kPi / 2), 0xE0120101, 1774));

    const QRxBODY bar = Rectangle(2, 2), walls = Square(2);
    ASSERT_OK(qrx::sweep_profile_wire(bar, Polyline({{1, 1, 0}, {1, 1, 10}, {11, 1, 10}}), 0));
    EXPECT_TRUE(is_solid_of(bar, 80));
    // Two ends and four sides on each leg would make ten, but the sides at y = 0 and y = 2 are
    // flat across the bend and count once.
    EXPECT_EQ(counts(bar).faces, 8);
    ASSERT_OK(qrx::sweep_profile_vec(qrx::get_wire(walls), kZ, 0));
    EXPECT_NEAR(area(walls), 8, 1e-9);
}

TEST_F(Wires, MakesTheLongerAxisOfAnEllipseItsMajorOne) {
    // The ratio 2 makes the axis along y the longer one. Swapping the axes must keep the edge's
    // half-turn range on the same points, or its vertices would no longer fit.
    const VEK::ellipse tall({}, VEK::z_axis, {1, 0, 0}, 2);
    EDGE* edge = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::edge_from_curve(&tall, edge, VEK::interval(0, kPi)).ok());
    QRxBODY wire;
    ASSERT_OK(qrx::make_ewire({xqrx::MakeCurrency(edge)}, wire, partition));
    qrx::normalise_profile_ellipses(xqrx::GetPointer(wire));
    EXPECT_TRUE(is_equal(edge->equation()->as<VEK::ellipse>()->major_axis(), {0, 2, 0}));
    EXPECT_TRUE(is_sound(wire));
    ASSERT_OK(qrx::sweep_profile_vec(wire, kZ, 0));
    EXPECT_TRUE(is_sound(wire));
}

using Springs = ModelTest;

TEST_F(Springs, CompletesTheirValues) {
    double pitch = 0, revolutions = 5, height = 11, angle, start, end;
    EXPECT_FALSE(qrx::get_spring_values(qrx::kRevolutionsDerived, pitch, revolutions, height, 0, 0, angle,
                                        start, end));
    // A half turn at either end rises at half the pitch on average, so by a quarter of the pitch:
    // 11 = 5p + p/4 + p/4 gives p = 2 and end heights of 0.5.
    ASSERT_TRUE(
        qrx::get_spring_values(qrx::kPitchDerived, pitch, revolutions, height, kPi, kPi, angle, start, end));
    EXPECT_THAT((std::array{pitch, angle, start, end}),
                testing::Pointwise(testing::DoubleEq(), {2.0, 10 * kPi, 0.5, 0.5}));

    pitch = 3, revolutions = 2;
    // The pitch grows from 1 to 3, 2 on average, so two turns rise 4. For the height of 0.5 below,
    // the average is 0.25, which would need an end pitch of -0.5, and that is refused.
    ASSERT_TRUE(qrx::get_variable_spring_values(qrx::kHeightDerived, 1, 0, 0, pitch, revolutions, height));
    EXPECT_EQ(height, 4);
    height = 0.5;
    EXPECT_FALSE(qrx::get_variable_spring_values(qrx::kPitchDerived, 1, 0, 0, pitch, revolutions, height));
}

TEST_F(Springs, MakesEdgesAndCoils) {
    QRxEDGE edge;
    const auto spring = [&](std::vector<double> angles, std::vector<double> heights, std::vector<double> over,
                            double taper = 0, qrx::Spring_Type type = qrx::kHeightDerived,
                            bool rightHanded = true) {
        return qrx::make_edge_spring({}, kZ, {10, 0, 0}, rightHanded, {4}, angles, heights, over, edge, taper,
                                     type, partition);
    };
    ASSERT_OK(spring({10 * kPi}, {}, {}));
    EXPECT_NEAR(qrx::edge_length(edge), 5 * std::hypot(20 * kPi, 4), 1e-4);
    const QRxBODY disc = Disk({10, 0, 0}, kY, 1);
    QRxBODY coil;
    ASSERT_OK(qrx::make_coil(disc, edge, kZ, coil, false));
    // Climbing does not add volume, as the disc stands in a plane through the axis: π · 5 · 20π =
    // 100π².
    EXPECT_TRUE(is_solid_of(coil, 100 * kPi * kPi));

    ASSERT_OK(spring({2 * kPi}, {0.5}, {kPi / 2}, std::atan(0.5), qrx::kHeightDerived, false));
    // One turn at pitch 4 plus a levelling quarter turn that rises 0.5 reaches z = 4.5. The taper
    // widens the radius by 0.5 · 4.5 to 12.25, and a left-handed turn and a quarter from +x ends
    // at -y.
    EXPECT_TRUE(qrx::edge_end_position(edge).isEqualTo({0, -12.25, 4.5}, kClose));
    EXPECT_NEAR(qrx::edge_end_direction(edge).z, 0, 1e-5);
    ASSERT_OK(spring({3 * kPi}, {}, {}, 0, qrx::kFlatSpiral));
    // In a flat spiral the pitch of 4 goes into the radius: 10 + 1.5 · 4 = 16, on the opposite
    // side.
    EXPECT_TRUE(qrx::edge_end_position(edge).isEqualTo({-16, 0, 0}, kClose));
    EXPECT_TRUE(FailedWith(spring({}, {}, {}), 0xE0120155));
    EXPECT_TRUE(FailedWith(spring({kPi}, {1}, {}), 0xE0120155));

    ASSERT_OK(qrx::make_variable_edge_spring({}, kZ, {1, 0, 0}, true, {20, 12, 12}, {3, 5, 5}, {0, 1, 2},
                                             {0, 4, 9}, edge, partition));
    EXPECT_TRUE(qrx::edge_mid_position(edge).isEqualTo({6, 0, 4}, kClose));
    ASSERT_OK(qrx::make_coil(Disk({10, 0, 0}, kY, 1), edge, kZ, coil, false));
    EXPECT_TRUE(is_sound(coil));
    EXPECT_TRUE(
        FailedWith(qrx::make_variable_edge_spring({}, kZ, {1, 0, 1}, true, {}, {}, {}, {}, edge, partition),
                   0xE0120155, 132));
}

using WireOffsets = ModelTest;

TEST_F(WireOffsets, JoinsAnOpenWireAndItsOffsetIntoABand) {
    const QRxBODY arc = xqrx::MakeCurrency(Outline({5, 0, 0}).arc({4, 3, 0}, {0, 5, 0}).open());
    for (bool external : {false, true}) {
        ObeVector<GqGePoint3d> points;
        QRxBODY band;
        ASSERT_OK(qrx::offset_wire(arc, {5, 0, 0}, kZ, 2, points, band, external));
        EXPECT_THAT(points, testing::ElementsAre(GqGePoint3d(7, 0, 0), GqGePoint3d(0, 7, 0)));
        EXPECT_EQ(counts(band).edges, 4);
        // The band lies between radii 5 and 7 over a quarter turn: (49 - 25)π / 4 = 6π, whichever
        // way `external` is set.
        EXPECT_NEAR(CoveredArea(band), 6 * kPi, 1e-9);
    }
    QRxBODY out;
    EXPECT_TRUE(FailedWith(qrx::offset_open_planar_wire(Square(1), kZ, 1, out), 0xE0120155, 54));
}

TEST_F(WireOffsets, ChoosesTheSideOfAClosedWireWhicheverWayItRunsAndHoweverThinItIs) {
    ObeVector<GqGePoint3d> unused;
    QRxBODY out;
    // The side of 0.5 becomes 0.7 or 0.3, and turning the normal over must not swap them.
    for (const GqGeVector3d& normal : {kZ, -kZ}) {
        for (bool outwards : {false, true}) {
            const double expected = outwards ? 0.49 : 0.09;
            ASSERT_OK(qrx::offset_closed_planar_wire(Square(0.5), {}, normal, 0.1, outwards, unused, out));
            EXPECT_NEAR(CoveredArea(out), expected, 1e-9);
            ASSERT_OK(qrx::offset_closed_section_wire(Square(0.5), normal, 0.1, unused, out, 2, outwards));
            EXPECT_NEAR(CoveredArea(out), expected, 1e-9);
        }
    }
    EXPECT_TRUE(FailedWith(qrx::offset_closed_planar_wire(Square(2), {1, 1, 0}, kZ, 1, false, unused, out),
                           0xE0120155, 328));
    ASSERT_OK(qrx::kapi_offset_planar_wire_func(Square(2), kZ, 1, 0, out));
    EXPECT_NEAR(CoveredArea(out), 12 + kPi, 1e-9);
    ASSERT_OK(qrx::offset_face_boundaries({FaceAt(DrilledPlate(), {1, 1, 0})}, 1, out));
    // The offset goes away from the material, so the outline grows to 42 x 32 and the hole's
    // radius falls from 5 to 4.
    EXPECT_NEAR(CoveredArea(out), 42 * 32 - 16 * kPi, 1e-9);

    ObeVector<QRxCOEDGE> chain;
    const QRxBODY square = Square(1);
    qrx::wire_to_chain(square, chain);
    const ObeVector<QRxCOEDGE> all = qrx::coedges_of(square);
    EXPECT_THAT(chain, testing::ElementsAre(all[3], all[0], all[1], all[2]));
}

using EdgeLoops = ModelTest;

TEST_F(EdgeLoops, TrimsEdgesWhereTheyCross) {
    const QRxEDGE south = Segment({-1, 0, 0}, {9, 0, 0}), west = Segment({0, -1, 0}, {0, 9, 0});
    const QRxEDGE slope = Segment({6, -1.5, 0}, {-4, 6, 0}),
                  arc = qrx::edges_of(
                      xqrx::MakeCurrency(Outline({4, -3, 0}).arc({0, 5, 0}, {-4, -3, 0}).open()))[0];
    // A pick tells which part of its edge survives the crossing. South and slope meet at (4, 0),
    // slope and west at (0, 3), so the loop is 4 + 5 + 3 = 12. In the open row, 9 of south and 1
    // of west remain.
    const struct {
        ObeVector<QRxEDGE> edges;
        GqArray<GqGePoint3d> picks;
        bool closed;
        double length;
    } cases[] = {
        {{south, slope, west}, {{2, 0, 0}, {2, 1.5, 0}, {0, 1, 0}}, true, 12},
        {{south, arc, west}, {{2, 0, 0}, {3, 4, 0}, {0, 1, 0}}, true, 10 + 2.5 * kPi},
        {{south, west}, {{2, 0, 0}, {0, -1, 0}}, false, 10},
    };
    for (const auto& row : cases) {
        QRxBODY wire;
        bool closed = !row.closed;
        ASSERT_OK(qrx::edges_to_loop(row.edges, row.picks, wire, closed));
        EXPECT_EQ(closed, row.closed);
        EXPECT_NEAR(length(wire), row.length, 1e-6);
        EXPECT_EQ(counts(wire).lumps, std::ssize(row.edges));
    }
    QRxBODY wire;
    bool closed;
    EXPECT_TRUE(FailedWith(qrx::edges_to_loop({south, west}, {{}}, wire, closed), 0xE0120155));
    EXPECT_FALSE(qrx::edges_to_wire({south, {}}, wire).IsOk());
    EXPECT_TRUE(wire.IsNULL());
}

TEST_F(EdgeLoops, AnswersQueriesAboutEdges) {
    const QRxBODY sheet = Rectangle(4, 2);
    EXPECT_EQ(qrx::find_bridge_edge(EdgeAt(sheet, {2, 0, 0}), EdgeAt(sheet, {2, 2, 0})),
              EdgeAt(sheet, {4, 1, 0}));
    EXPECT_TRUE(qrx::find_bridge_edge(EdgeAt(sheet, {2, 0, 0}), EdgeAt(sheet, {4, 1, 0})).IsNULL());
    ObeVector<QRxEDGE> edges;
    qrx::pointer_to_edges(sheet, xqrx::GetPointer(qrx::vertices_of(sheet)[0]), edges);
    // Passing the list as both input and output must not lengthen it: the two edges at the corner
    // stay two.
    qrx::pointer_to_edges(sheet, &edges, edges);
    EXPECT_EQ(edges.size(), 2u);

    const QRxBODY triangle = Polyline({{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    // The triangle's edge from (0, 0, 0) to (4, 0, 0) matches an edge of the first block, and the
    // result is 12 long, the boundary of a 4 x 2 face. The block of length 5 has no such edge, so
    // the wire comes back as given.
    EXPECT_NEAR(length(qrx::rebuild_wire_on_body(triangle, Block(4, 2, 1), nullptr)), 12, 1e-9);
    EXPECT_EQ(qrx::rebuild_wire_on_body(triangle, Block(5, 2, 1), nullptr), triangle);

    GqArray<GqGePoint3d> points;
    ASSERT_TRUE(qrx::get_tessellated_pcurve(qrx::faces_of(Tube({}, {0, 0, 5}, 2))[0], 0, points));
    ASSERT_EQ(points.length(), 11);
    EXPECT_NEAR(std::abs(points.last().y - points.first().y), 2 * kPi, 1e-6);
}

}  // namespace
