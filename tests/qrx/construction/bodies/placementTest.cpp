/*
 * Checks that edits respect where a body stands, which way its wires run and what undo brings
 * back. The tests build a plate or loose edges, apply qrx or KAPI calls, and compare bounds,
 * checksums, coedge order or volumes. Lifted supplies bodies that carry a transform of their own.
 */
#include "platform/vek/api/construct.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/history.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/comparison.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/construction/stitching.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using Placement = ModelTest;
using Wires = ModelTest;
using EditHistory = ModelTest;

// The lift is set as the body's transform, so an operation that reads the bare geometry gives a
// result 100 too low.
QRxBODY Lifted(const QRxBODY& body) {
    EXPECT_TRUE(
        KAPI_EUCLIDEAN_TRANSFORM::set_transform(GetPointer(body), VEK::translate_transf({0, 0, 100})).ok());
    return body;
}

/// Whether each coedge starts where the one before it ends.
bool RunsOn(const WIRE* wire) {
    // The step from the last coedge back to the first is not compared, so a closed wire needs
    // is_closed checked as well.
    const auto breaks = [](const COEDGE* a, const COEDGE* b) { return a->end() != b->start(); };
    const std::vector<COEDGE*> coedges = wire->coedges();
    return std::ranges::adjacent_find(coedges, breaks) == coedges.end();
}

TEST_F(Placement, EveryEditHonoursAPendingTransform) {
    const QRxBODY plate = Lifted(DrilledPlate());
    QRxBODY made;
    ASSERT_OK(qrx::planar_slice(plate, {0, 0, 105}, {0, 0, 1}, made));
    EXPECT_NEAR(bounds(made).low().z(), 105, 1e-9);
    // One face lies at z = 110 and the other at 0, so the height is 110 only if each face keeps
    // the transform of its own body.
    ASSERT_OK(
        qrx::make_sheet_from_faces({FaceAt(plate, {1, 1, 110}), FaceAt(Cube(), {1, 1, 0})}, made, partition));
    EXPECT_NEAR(bounds(made).z_range().length(), 110, 1e-9);
    EXPECT_NEAR(bounds(Combined({Cube(), Lifted(Cube())})).high().z(), 110, 1e-9);

    std::string checksum;
    ASSERT_OK(qrx::body_checksum(Moved(DrilledPlate(), GqGeMatrix3d::translation({0, 0, 100})), checksum));
    EXPECT_TRUE(qrx::compare_body_checksums(plate, checksum));

    ASSERT_OK(qrx::unhookFace(FaceAt(plate, {1, 1, 110}), made, {}));
    EXPECT_NEAR(bounds(made).low().z(), 110, 1e-9);
    ASSERT_OK(qrx::translate_body({0, 0, 100}, made));
    ASSERT_OK(qrx::stitch(plate, made, false));
    EXPECT_TRUE(qrx::compare_body_checksums(plate, checksum));
}

TEST_F(Wires, EdgesInAnyOrderAndSenseMakeAWireThatRunsOn) {
    // Taken as 0, 2, 3, 1 the lines go clockwise round a rectangle seen from +z, with a gap of
    // 5e-7 that must still count as joined. The wire is expected to start reversed, and so to run
    // anticlockwise.
    const std::pair<VEK::position, VEK::position> lines[] = {
        {{4, 0, 0}, {0, 0, 0}}, {{4, 3, 0}, {4, 0, 0}}, {{0, 0, 0}, {0, 3, 0}}, {{0, 3, 0}, {4, 3, 5e-7}}};
    std::vector<EDGE*> edges;
    for (const auto& [start, end] : lines) KAPI_CONSTRUCT::straight_edge(start, end, edges.emplace_back());
    BODY* body = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges, body).ok());
    WIRE* wire = VEK::wires_of(body).at(0);
    EXPECT_TRUE(wire->is_closed() && RunsOn(wire) && wire->coedge()->reversed());
    EXPECT_TRUE(is_sound(body));

    // Choosing edge 2 in its own sense turns the whole wire round and moves its start there.
    ASSERT_TRUE(KAPI_TOPT::direct_wire(wire, edges[2]->coedge(), true).ok());
    EXPECT_TRUE(RunsOn(wire) && wire->coedge()->edge() == edges[2] && !wire->coedge()->reversed());

    BODY* loose = nullptr;
    // Edges 0 and 3 are opposite sides, so the two lines left share no vertex: 2 edges on 4
    // vertices.
    for (EDGE* edge : {edges[0], edges[3]}) ASSERT_TRUE(KAPI_LEGACY::unlink_edge_from_wire(edge, loose).ok());
    EXPECT_EQ(counts(body), (Counts{0, 2, 4, 2}));
    EXPECT_TRUE(is_sound(body) && is_sound(loose));
}

TEST_F(Wires, ASliceRunsAnticlockwiseRoundMaterial) {
    QRxBODY slice;
    ASSERT_OK(qrx::planar_slice(DrilledPlate(), {0, 0, 5}, {0, 0, 1}, slice));
    for (const WIRE* wire : VEK::wires_of(GetPointer(slice))) {
        const COEDGE* coedge = wire->coedge();
        const VEK::curve& path = *coedge->edge()->equation();
        const double t = coedge->edge()->curve_range().mid();
        // A positive turn means that the curve runs anticlockwise about the common centre of plate
        // and hole. The coedge follows its curve when its flag equals the edge's, as two reversals
        // cancel, so the comparison below yields the direction of the wire itself.
        const double turn = cross(path.evaluate(t) - VEK::position(20, 15, 5), path.derivative(t)).z();
        const bool isHole = wire->coedges().size() == 1;
        EXPECT_EQ((turn > 0) == (coedge->reversed() == coedge->edge()->reversed()), !isHole);
        EXPECT_TRUE(RunsOn(wire));
    }
}

TEST_F(EditHistory, EditsByHandRollBackToABodyThatStillWorks) {
    const std::function<HuxResult(const QRxBODY&)> edits[] = {
        [](const QRxBODY& body) {
            return qrx::unhookFaces({FaceAt(body, {25, 15, 5})});
        },
        [](const QRxBODY& body) {
            return qrx::remove_and_repair_faces({FaceAt(body, {25, 15, 5})});
        },
        [](const QRxBODY& body) {
            return qrx::uncover_face(FaceAt(body, {1, 1, 0}));
        },
        qrx::reverse_body,
        qrx::make_body_2d,
    };
    for (const auto& edit : edits) {
        const QRxBODY plate = DrilledPlate();
        const ObeVector<QRxEDGE> edges = EdgesOf(plate);
        // The bracket opens after the plate is made, so undo takes back the edit and not the
        // plate.
        VEK::Bracket bracket;
        ASSERT_OK(edit(plate));
        EXPECT_TRUE(is_sound(plate));
        bracket.undo();
        // Undo must revive the same edges, not equal ones. The subtraction then shows that the
        // body still works: half of 12000 - 250 pi is left.
        EXPECT_EQ(EdgesOf(plate), edges);
        EXPECT_TRUE(is_solid_of(Subtracted(plate, Block(20, 30, 10)), 6000 - 125 * kPi));
    }
}

}  // namespace
}  // namespace test
