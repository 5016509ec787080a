/*
 * Checks the offsetting of flat wires: how gaps at corners are closed, how overlaps are trimmed,
 * and which error comes back when nothing remains. Helpers build a wire from corners or curves and
 * offset it about the z axis. The results are judged by length, edge count and lump count, which
 * together show whether pieces were joined, dropped or split.
 */
#include "platform/vek/api/construct.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/queries/kernelOperations.h"
#include "tests/qrx/queries/entities/fixtures.h"

namespace {

using namespace test;
using xqrx::GetPointer;

using WireOffset = ModelTest;

// How the gap at an outer corner is closed: by an arc, by tangent lines, or by extending the
// neighbours until they meet.
enum Gap { kArcs = 0, kTangents = 1, kExtended = 5 };

QRxBODY Ring(std::vector<GqGePoint3d> corners) {
    // The first corner is repeated at the end to close the wire; the list is taken by value for
    // this.
    corners.push_back(corners.front());
    return Polyline(corners);
}

QRxBODY WireOf(const std::vector<const VEK::curve*>& curves) {
    std::vector<EDGE*> edges;
    for (const VEK::curve* curve : curves) KAPI_CONSTRUCT::edge_from_curve(curve, edges.emplace_back());
    BODY* body = nullptr;
    EXPECT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges, body).ok());
    return xqrx::MakeCurrency(body);
}

/// The upper half of a circle of radius 5, anticlockwise, with or without its diameter.
QRxBODY HalfCircle(bool closed) {
    VEK::ellipse arc({}, VEK::z_axis, {5, 0, 0});
    VEK::straight diameter({}, VEK::x_axis);
    arc.limit({0, kPi});
    // Runs from the end of the arc at x = -5 back to its start at 5, so the closed wire goes round
    // anticlockwise.
    diameter.limit({-5, 5});
    return closed ? WireOf({&arc, &diameter}) : WireOf({&arc});
}

QRxBODY Ellipse() {
    const VEK::ellipse ellipse({}, VEK::z_axis, {10, 0, 0}, 0.4);
    return WireOf({&ellipse});
}

// A positive distance goes to the right of the direction of travel, which is outwards for an
// anticlockwise wire.
QRxBODY Offset(const QRxBODY& wire, double distance, Gap gap) {
    BODY* offset = nullptr;
    EXPECT_EQ(
        qrxVEK::offset_planar_wire(GetPointer(wire), distance, &VEK::z_axis, offset, gap).error_number(), 0);
    return xqrx::MakeCurrency(offset);
}

TEST_F(WireOffset, ClosesGapsAndTrimsOverlaps) {
    const QRxBODY rectangle = Ring({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    const QRxBODY chamfered = Ring({{0, 0, 0}, {10, 0, 0}, {10, 9, 0}, {9, 10, 0}, {0, 10, 0}});
    const QRxBODY notched =
        Ring({{0, 0, 0}, {10, 0, 0}, {10, 9, 0}, {6, 9, 0}, {6, 3, 0}, {5, 3, 0}, {5, 9, 0}, {0, 9, 0}});
    const QRxBODY dumbbell =
        Ring({{0, 0, 0}, {20, 0, 0}, {20, 8, 0}, {12, 8, 0}, {12, 1, 0}, {8, 1, 0}, {8, 8, 0}, {0, 8, 0}});
    const QRxBODY corner = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The arc grows to radius 6 and the line drops to y = -1. They meet at x = sqrt(35) on either
    // side, and the arc runs on by asin(1 / 6) at each end.
    const double chord = 2 * std::sqrt(35.0), beyond = 2 * 6 * std::asin(1 / 6.0);
    // Rounded corners add one full circle, 2 pi, to the 28 of the rectangle. The chamfer is
    // shorter than an inset of 3 takes away, leaving a square of 4. The notch is 1 wide and
    // closes. The neck is 1 high, so an inset of 1 leaves two squares of 6. Tangents add 1 at each
    // end of a line of 12, hence 14. The shallow corner loses 0.001 of 20.000005.
    const struct {
        const char* name;
        QRxBODY wire;
        double distance;
        Gap gap;
        double length;
        int edges, lumps = 1;
    } cases[] = {
        {"rounded", rectangle, 1, kArcs, 28 + 2 * kPi, 8},
        {"mitred", rectangle, 1, kExtended, 36, 4},
        {"inwards", rectangle, -1.5, kArcs, 16, 4},
        {"not at all", rectangle, 0, kArcs, 28, 4},
        {"an edge vanishes", chamfered, -3, kExtended, 16, 4},
        {"a notch closes", notched, 1, kExtended, 46, 4},
        {"a neck parts", dumbbell, -1, kExtended, 48, 8, 2},
        {"circle", Circle({}, {0, 0, 1}, 5), -2, kArcs, 6 * kPi, 1},
        {"arc and line extended", HalfCircle(true), 1, kExtended, 6 * kPi + beyond + chord, 2},
        {"arc and line by tangents", HalfCircle(true), 1, kTangents, 6 * kPi + 14, 4},
        {"open arc", HalfCircle(false), 2, kExtended, 7 * kPi, 1},
        {"open, outside", corner, 2, kExtended, 24, 2},
        {"open, inside", corner, -2, kExtended, 16, 2},
        {"one line", Polyline({{}, {3, 0, 0}}), 7, kExtended, 3, 1},
        {"shallow corner", Polyline({{}, {10, 0, 0}, {20, 0.01, 0}}), -1, kArcs, 19.999005, 2},
        {"ellipse", Ellipse(), 1, kExtended, length(Ellipse()) + 2 * kPi, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRxBODY offset = Offset(c.wire, c.distance, c.gap);
        // The error number has been checked in Offset, and there is nothing to measure.
        if (offset.IsNULL()) continue;
        EXPECT_TRUE(is_sound(offset));
        EXPECT_NEAR(length(offset), c.length, 1e-5);
        EXPECT_EQ(counts(offset).edges, c.edges);
        EXPECT_EQ(counts(offset).lumps, c.lumps);
    }
}

TEST_F(WireOffset, CutsTheSwallowtailsOutOfASharpCurve) {
    // The ellipse has half axes 10 and 4, so its tightest radius is 16 / 10 = 1.6. An inset of 3
    // exceeds that, and the plain offset curve would cross itself near both ends.
    const QRxBODY ellipse = Ellipse(), offset = Offset(ellipse, -3, kExtended);
    ASSERT_TRUE(is_sound(offset));
    EXPECT_TRUE(GetPointer(qrx::get_wire(offset))->is_closed());
    for (const EDGE* edge : VEK::edges_of(GetPointer(offset))) {
        for (const double fraction : {0.0, 0.3, 0.5}) {
            VEK::position foot;
            double distance = 0;
            KAPI_DISTANCE::calc(GetPointer(ellipse),
                                point_at(edge, edge->param_range().interpolate(fraction)), foot, distance);
            // A loop left over from the crossing would lie nearer than 3 to the ellipse.
            EXPECT_NEAR(distance, 3, 1e-5);
        }
    }
}

TEST_F(WireOffset, FailsWhereNothingIsLeftOrTheWireIsNotFlat) {
    const QRxBODY rectangle = Ring({{0, 0, 0}, {10, 0, 0}, {10, 4, 0}, {0, 4, 0}});
    // An inset of 2 flattens the rectangle of height 4 to a line, which already counts as
    // collapsed. Larger insets must not return a shape turned inside out, such as a circle of
    // radius 3 from 2 - 5. The last wire leaves the plane at its final corner.
    const std::tuple<QRxBODY, double, VEK::error_code> cases[] = {
        {rectangle, -2, VEK::error::kOffsetCollapses},
        {rectangle, -30, VEK::error::kOffsetCollapses},
        {Circle({}, {0, 0, 1}, 2), -5, VEK::error::kOffsetCollapses},
        {Polyline({{}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}}), 0.1, VEK::error::kBadArgument},
    };
    for (const auto& [wire, distance, error] : cases) {
        BODY* offset = nullptr;
        EXPECT_EQ(qrxVEK::offset_planar_wire(GetPointer(wire), distance, &VEK::z_axis, offset, kArcs)
                      .error_number(),
                  error);
        EXPECT_EQ(offset, nullptr);
    }
}

}  // namespace
