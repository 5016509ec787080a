/*
 * Checks the tool bodies that sheet-metal features sweep from a profile, and two helpers that make
 * sheets and branched wires. CreateToolBody turns the profile body itself into the solid, so the
 * tests keep the profile's handle and measure it after the call. The expected volumes come from
 * the profile's area times the path of its centroid.
 */
#include <numbers>

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/sheetMetalTools.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using GqGe::to_kernel;
using std::numbers::pi;
using SheetToolBodies = ModelTest;

TEST_F(SheetToolBodies, SweepTheirProfilesInPlace) {
    // The profile spans x 3 to 5 and z 0 to 20, an area of 40 with its centroid 4 from the axis. A
    // quarter turn gives 40 * 4 * pi / 2 = 80 * pi.
    const QRxBODY ring = Parallelogram({3, 0, 0}, {2, 0, 0}, {0, 0, 20}, Sided::kSingle);
    ASSERT_OK(QRxBendBody(nullptr, ring, {0, 0, 1}, {0, 0, 0}, pi / 2).CreateToolBody());
    EXPECT_TRUE(is_solid_of(ring, 80 * pi));

    for (const bool trim : {false, true}) {
        const QRxBODY disc = Disk({0, 0, 0}, {0, 0, 1}, 1.5, Sided::kSingle);
        const HuxResult made = trim ? QRxBendTrimExtension(nullptr, disc, {0, 0, 1}, -2).CreateToolBody()
                                    : QRxBendRelief(nullptr, disc, {0, 0, 1}, -2).CreateToolBody();
        ASSERT_OK(made);
        // The area 2.25 * pi times the depth 2. The sign of the distance sets the side: -2 along
        // +z ends at z = -2.
        EXPECT_TRUE(is_solid_of(disc, 4.5 * pi));
        EXPECT_NEAR(bounds(disc).low().z(), -2, 1e-9);
        EXPECT_NEAR(bounds(disc).high().z(), 0, 1e-9);
    }

    EDGE* edges[2] = {};
    KAPI_CONSTRUCT::straight_edge(VEK::position(0, 0, 0), VEK::position(10, 0, 0), edges[0]);
    // The arc begins at (10, 0, 0), heading along +x, so it carries on smoothly from the straight
    // edge.
    KAPI_LEGACY::make_ellipse_edge(VEK::position(10, 5, 0), VEK::z_axis, VEK::vector(0, -5, 0), 1, 0, pi / 2,
                                   edges[1]);
    BODY* path = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges, path).ok());
    const QRxBODY section = Parallelogram({0, -1, -0.5}, {0, 2, 0}, {0, 0, 1}, Sided::kSingle);
    ASSERT_OK(QRxCFlangeBendBody(nullptr, section, xqrx::MakeCurrency(path)).CreateToolBody());
    // The 2 by 1 section is centred on the path's start, so the volume is 2 * (10 + 5 * pi / 2).
    EXPECT_TRUE(is_solid_of(section, 20 + 5 * pi));
}

TEST_F(SheetToolBodies, TagManagersHearOfWhatTheSweepMade) {
    for (const int type : {QRxTagManager::kAnnotationAgent, QRxTagManager::kSDKTracking}) {
        RecordingTagManager tags(type);
        const QRxBODY disc = Disk({0, 0, 0}, {0, 0, 1}, 1.5, Sided::kSingle);
        QRxBendRelief relief(&tags, disc, {0, 0, 1}, 2);
        ASSERT_OK(relief.CreateToolBody());
        // One sweep must send exactly one such call, whichever type the manager has.
        EXPECT_EQ(std::ranges::count(tags.calls, "Entities"), 1) << type;
    }
}

TEST_F(SheetToolBodies, SheetsAndBranchedWires) {
    QRxBODY sheet;
    qrx::make_planar_face_body(GqGePlane({1, 2, 3}, {0, 0, 1}), 4, 6, sheet, partition);
    ASSERT_FALSE(sheet.IsNULL());
    EXPECT_NEAR(area(sheet), 24, 1e-9);
    EXPECT_EQ(counts(sheet).faces, 1);

    const QRxBODY bar = Polyline({{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}});
    const QRxBODY stem = Polyline({{0, 0, 0}, {0, -5, 0}});
    std::vector<QRxEDGE> edges;
    for (const QRxBODY& body : {bar, stem}) {
        for (const QRxEDGE& edge : qrx::edges_of(body)) edges.push_back(edge);
    }
    QRxBODY tee;
    qrx::make_branching_wires(edges, tee);
    ASSERT_FALSE(tee.IsNULL());
    // The bar's middle vertex and the stem's top coincide at the origin and must become one, so
    // five vertices turn into four.
    EXPECT_EQ(counts(tee).edges, 3);
    EXPECT_EQ(counts(tee).vertices, 4);
    EXPECT_NEAR(length(tee), 15, 1e-9);
    // The edges themselves stay where they were.
    EXPECT_NEAR(length(bar), 10, 1e-9);

    // An empty list of edges must leave the output handle as it was, not reset it to null.
    QRxBODY untouched = bar;
    qrx::make_branching_wires({}, untouched);
    EXPECT_EQ(untouched, bar);
}

}  // namespace
}  // namespace test
