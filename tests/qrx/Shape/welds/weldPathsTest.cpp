/*
 * Follows a fillet weld through its stages: mark the component faces, find the edges where they
 * meet, make paths from those edges, build a profile for each path, sweep it into a tool body and
 * trim that. Each stage takes the output of the one before, so the order of calls matters, and the
 * marks must be in place before the edges are sought. Combined and Paths do the shared early
 * steps. Expected areas and volumes follow from the leg sizes, so a wrong stage shows as a wrong
 * number.
 */
#include <numbers>

#include "platform/obe/memory.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/weldPaths.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/Shape/weldTrimming.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using qrx::WeldName;
using std::numbers::pi;

class WeldPaths : public ModelTest {
protected:
    ObeSegment* segment() const { return Obe::SegmentOf(partition.Get()); }

    /// The components marked, and a union of copies of them.
    QRxBODY Combined(const QRxBODY& one, const QRxFACE& first, const QRxBODY& other, const QRxFACE& second) {
        // Marking comes before copying because the edge search on the union relies on the marks
        // reaching it through the copies.
        EXPECT_OK(qrx::CreateGenericAttributesOnOriginalEntities({first}, {second}));
        QRxBODY a;
        QRxBODY b;
        EXPECT_OK(qrx::copy_body(one, a, partition));
        EXPECT_OK(qrx::copy_body(other, b, partition));
        return United(a, b);
    }

    /// Paths along the intersection edges, with their ends from their open ends or, closed, their vertex.
    void Paths(const ObeVector<QRxEDGE>& edges, ObeVector<QRxBODY>& paths, ObeVector<QRxVERTEX>& ends) {
        // A failed assertion here leaves only this helper, not the test that called it, which is
        // why callers check the number of paths themselves.
        ASSERT_OK(qrx::generateFilletWeldPaths(segment(), edges, paths));
        for (const QRxBODY& path : paths) {
            ObeVector<QRxEDGE> pathEdges;
            qrx::get_all_edges(path, pathEdges);
            QRxVERTEX start;
            QRxVERTEX end;
            QRxEDGE first;
            if (!qrx::find_open_ends(pathEdges, start, first, end)) {
                ObeVector<QRxVERTEX> vertices;
                qrx::get_all_vertices(path, vertices);
                start = end = vertices.front();
            }
            // Each path adds exactly two entries, in path order, so path i has its start at 2i and
            // its end at 2i + 1. A closed path has no open ends and enters its vertex twice to
            // keep that pairing.
            ends.insert(ends.end(), {start, end});
        }
    }
};

TEST_F(WeldPaths, BuildAWeldRoundAPinStepByStep) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY pin = Cylinder({50, 30, 10}, {50, 30, 30}, 10);
    const QRxBODY combined = Combined(plate, FaceAt(plate, {5, 5, 10}), pin, FaceAt(pin, {60, 30, 20}));
    ObeVector<QRxEDGE> edges;
    ASSERT_OK(qrx::generateFilletIntersectionEdges(segment(), edges, combined, 7, false));
    ASSERT_EQ(edges.size(), 1u);
    // The pin of radius 10 meets the plate in one full circle, 2 * pi * 10 long. Being closed, it
    // has a single vertex.
    EXPECT_NEAR(length(edges[0]), 20 * pi, 1e-9);
    ObeVector<QRxVERTEX> vertices;
    qrx::get_all_vertices(edges[0], vertices);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_TRUE(qrx::HasWeldMark(vertices[0], WeldName::kIntersectionVertex));

    ObeVector<QRxBODY> paths;
    ObeVector<QRxVERTEX> ends;
    Paths(edges, paths, ends);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_OK(qrx::isPathBranched(paths[0], true));

    struct Profile {
        int contour;
        double offset;
        bool triangular;
        double area;
        std::uint32_t failure = 0;
    };
    // With both legs 3 the plain triangle has area 3 * 3 / 2 = 4.5. Contour 1 with offset 0.5 adds
    // a circular segment 0.5 high on the chord 3 * sqrt(2), about 1.43. Contour 2 with 2.2 is
    // refused; the corner lies only 3 / sqrt(2), about 2.12, from the sloping side. The profile
    // that is not triangular measures 3 * 3 * (1 + pi / 2).
    for (const Profile& p : {Profile{0, 0, true, 4.5}, Profile{1, 0.5, true, 5.9298046},
                             Profile{2, 2.2, true, 0, 0xE012018E}, Profile{0, 0, false, 9 + 4.5 * pi}}) {
        SCOPED_TRACE(p.area);
        ObeVector<QRxBODY> profiles;
        const HuxResult made =
            qrx::generateFilletWeldProfiles(segment(), edges, paths, ends, {}, 3, {}, 3, combined, p.contour,
                                            p.offset, profiles, p.triangular);
        if (p.failure) {
            EXPECT_TRUE(FailedWith(made, p.failure));
            continue;
        }
        ASSERT_OK(made);
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_NEAR(area(profiles[0]), p.area, 1e-6);
        // Only the plain triangle is swept, since its volume has a simple closed form.
        if (p.contour != 0 || !p.triangular) continue;
        ASSERT_OK(qrx::generateSweepToolBody(profiles[0], paths[0], true));
        // By Pappus, the triangle's centroid lies a third of a leg out from the pin, at radius 10
        // + 1 = 11, so the volume is 4.5 * 2 * pi * 11 = 99 pi. The sweep replaces the profile in
        // its array slot with the solid.
        EXPECT_TRUE(is_solid_of(profiles[0], 99 * pi, 1e-6));
    }
    QRxVERTEX start;
    QRxVERTEX end;
    EXPECT_TRUE(qrx::FindStartAndEndVerticesOfPath(paths[0], start, end));
}

TEST_F(WeldPaths, FindOnlyTheConcaveEdgesOfMarkedFacesFromVersion7) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    ObeVector<QRxEDGE> edges;
    // No face of the web is marked yet, which has a failure code of its own, distinct from the one
    // for marked faces without a usable edge.
    EXPECT_TRUE(
        FailedWith(qrx::generateFilletIntersectionEdges(segment(), edges, web, 7, false), 0xE01201F4));
    // The two marked faces, the web's top and its side, meet in a convex edge. Version 7 refuses
    // that edge, while version 6 below still returns it, 100 long.
    ASSERT_OK(qrx::CreateGenericAttributesOnOriginalEntities({FaceAt(web, {50, 30, 50})},
                                                             {FaceAt(web, {50, 35, 30})}));
    EXPECT_TRUE(
        FailedWith(qrx::generateFilletIntersectionEdges(segment(), edges, web, 7, false), 0xE01201F6));
    edges.clear();
    ASSERT_OK(qrx::generateFilletIntersectionEdges(segment(), edges, web, 6, false));
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_NEAR(length(edges[0]), 100, 1e-9);
    // A triangle with equal legs has legs sqrt(2) times its throat: 5 * 1.41421356 = 7.0710678.
    EXPECT_NEAR(qrx::CalculateLegLengthUsingThroatParameter(5), 7.0710678, 1e-7);
    // The same edge listed twice counts once, giving 100 and not 200.
    EXPECT_NEAR(qrx::getTotalEdgeLength({edges[0], edges[0]}), 100, 1e-9);
    static_cast<void>(plate);
}

TEST_F(WeldPaths, SweepAnExtendedProfileAlongTheCornerOfATee) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    const QRxBODY combined = Combined(plate, FaceAt(plate, {50, 50, 10}), web, FaceAt(web, {50, 35, 30}));
    ObeVector<QRxEDGE> edges;
    ASSERT_OK(qrx::generateFilletIntersectionEdges(segment(), edges, combined, 7, false));
    ASSERT_EQ(edges.size(), 1u);
    ObeVector<QRxBODY> paths;
    ObeVector<QRxVERTEX> ends;
    Paths(edges, paths, ends);
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_OK(qrx::isPathBranched(paths[0], false));
    // Two paths for one edge and one pair of ends are refused. The list of paths is also passed as
    // the output here and is used again below, so the refusal must leave its first entry usable.
    EXPECT_TRUE(FailedWith(qrx::generateFilletWeldProfiles(segment(), edges, {paths[0], paths[0]}, ends, {},
                                                           6, {}, 6, combined, 0, 0, paths, false),
                           0xE01201F6));
    ObeVector<QRxBODY> profiles;
    ASSERT_OK(qrx::generateFilletWeldProfiles(segment(), edges, paths, ends, {}, 6, {}, 6, combined, 0, 0,
                                              profiles, false));
    ASSERT_OK(qrx::generateSweepToolBody(profiles[0], paths[0], true));
    // The section is 6 * 6 * (1 + pi / 2) = 36 + 18 pi, swept along the 100 long corner. It is far
    // larger than the bead's triangle of 18, and trimming has to remove the surplus.
    EXPECT_TRUE(is_solid_of(profiles[0], 100 * (36 + 18 * pi), 1e-6));
    EXPECT_TRUE(qrx::FacesValidForTriangularProfile({}, {}, combined));
}

TEST_F(WeldPaths, TrimTheToolBodyToTheBeadAndBetweenFromAndToPlanes) {
    const QRxBODY plate = Block({0, 0, 0}, {100, 60, 10});
    const QRxBODY web = Block({0, 25, 10}, {100, 35, 50});
    const QRxBODY combined = Combined(plate, FaceAt(plate, {50, 50, 10}), web, FaceAt(web, {50, 35, 30}));
    ObeVector<QRxEDGE> edges;
    ASSERT_OK(qrx::generateFilletIntersectionEdges(segment(), edges, combined, 7, false));
    QRxBODY wire;
    // This wire follows the corner separately from the swept path, so it can be trimmed on its own
    // at the end.
    ASSERT_OK(qrx::make_wire_from_edges(edges, wire, partition));
    ObeVector<QRxBODY> paths;
    ObeVector<QRxVERTEX> ends;
    Paths(edges, paths, ends);
    ObeVector<QRxBODY> profiles;
    ASSERT_OK(qrx::generateFilletWeldProfiles(segment(), edges, paths, ends, {}, 6, {}, 6, combined, 0, 0,
                                              profiles, false));
    QRxBODY tool = profiles[0];
    ASSERT_OK(qrx::generateSweepToolBody(tool, paths[0], true));
    // The point picks the sloping face: with legs of 6 from the corner (35, 10) in y and z, the
    // slope runs from (41, 10) to (35, 16), and (38, 13) is its middle.
    ASSERT_OK(qrx::CreateGenericIntAttribute(FaceAt(tool, {50, 38, 13}), "TopFace", 0));

    QRxBODY component = combined;
    QRxBODY cutting;
    ASSERT_OK(
        qrx::TrimToolBodyWithComponents(tool, component, cutting, false, 21, false, false, {}, nullptr));
    // What remains is the triangle between the legs, 6 * 6 / 2 = 18, times the length of 100.
    EXPECT_TRUE(is_solid_of(tool, 1800, 1e-9));

    const GqGePlane from({20, 0, 0}, {1, 0, 0});
    const GqGePlane to({70, 0, 0}, {1, 0, 0});
    // Its normal is not parallel to that of the from plane, and such a pair is refused.
    const GqGePlane skew({70, 0, 0}, {1, 1, 0});
    QRxBODY sheets[2];
    EXPECT_TRUE(FailedWith(qrx::CreateFromToFaceBodies(from, skew, qrx::get_entity_box(tool), sheets[0],
                                                       sheets[1], false, partition),
                           0xE0120152));
    ASSERT_OK(qrx::CreateFromToFaceBodies(from, to, qrx::get_entity_box(tool), sheets[0], sheets[1], false,
                                          partition));
    // Copied before the tool body is trimmed, so that the wire trim has sheets of its own whatever
    // the first trim does to the originals.
    QRxBODY copies[2];
    for (int i = 0; i < 2; ++i) ASSERT_OK(qrx::copy_body(sheets[i], copies[i], partition));
    ASSERT_OK(qrx::TrimToolBodyWithFromTo(from, to, tool, sheets[0], sheets[1], false));
    // The planes at x = 20 and x = 70 leave 50 of the length, so 50 * 18 = 900. The wire is cut to
    // the same 50.
    EXPECT_TRUE(is_solid_of(tool, 900, 1e-9));
    ASSERT_OK(qrx::TrimCosmeticWireBodyWithFromTo(wire, copies[0], copies[1]));
    EXPECT_NEAR(length(wire), 50, 1e-9);
}

TEST_F(WeldPaths, MakeATrimmerOncePerNormalFromThePathsEndFace) {
    const QRxBODY block = Block({0, 0, 0}, {10, 10, 10});
    const QRxFACE side = FaceAt(block, {5, 0, 5});
    GqGeVector3d along(1, 0, 0);
    BBox box = qrx::get_entity_box(block);
    double unused = 0;
    // Carries state between the calls: a trimmer is made only for a normal not yet recorded here.
    std::vector<GqGeVector3d> normals;
    QRxBODY trimmer;
    // Version 21 makes nothing and must not record the normal either, or the version 22 call after
    // it would also come back empty.
    ASSERT_OK(qrx::makeTrimmer(side, box, unused, 21, block, {5, 0, 5}, along, normals, true, trimmer));
    EXPECT_TRUE(trimmer.IsNULL());
    ASSERT_OK(qrx::makeTrimmer(side, box, unused, 22, block, {5, 0, 5}, along, normals, true, trimmer));
    ASSERT_TRUE(trimmer.IsNotNULL());
    ObeVector<QRxFACE> starts;
    qrx::findEndCapFacesUsingGenericAttribute(trimmer, true, starts);
    EXPECT_EQ(starts.size(), 1u);
    QRxBODY again;
    // Asking for the other end makes no difference, because the recorded normal alone decides.
    ASSERT_OK(qrx::makeTrimmer(side, box, unused, 22, block, {5, 0, 5}, along, normals, false, again));
    EXPECT_TRUE(again.IsNULL());

    const QRxBODY pin = Cylinder({0, 0, 0}, {0, 0, 10}, 3);
    QRxBODY round;
    // Cleared so that the earlier normal cannot suppress the trimmer for the round face.
    normals.clear();
    ASSERT_OK(qrx::makeTrimmer(FaceAt(pin, {3, 0, 5}), box, unused, 22, pin, {3, 0, 5}, along, normals, false,
                               round));
    ASSERT_TRUE(round.IsNotNULL());
    ObeVector<QRxFACE> ends;
    // The flag matches the one given to makeTrimmer: true marked a start cap on the first trimmer,
    // false an end cap on this one.
    qrx::findEndCapFacesUsingGenericAttribute(round, false, ends);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(WeldPaths, TellABranchedPathFromAnOpenOne) {
    // A Y of three edges.
    const QRxBODY y = Polyline({{0, 0, 0}, {10, 0, 0}, {20, 5, 0}});
    const QRxBODY arm = Polyline({{10, 0, 0}, {20, -5, 0}});
    ObeVector<QRxBODY> bodies;
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(y, edges);
    qrx::get_all_edges(arm, edges);
    ObeVector<QRxEDGE> copies;
    for (const QRxEDGE& edge : edges) {
        // Each edge still belongs to its own polyline, so the new wire is built from copies made
        // with an identity transform. All three meet at (10, 0, 0), the branch that is refused
        // below.
        QRxENTITY copy;
        ASSERT_OK(qrx::copy_single_ent(edge, copy, GqGeMatrix3d(), partition));
        copies.push_back(xqrx::MakeCurrency(static_cast<VEK::EDGE*>(xqrx::GetPointer(copy))));
    }
    QRxBODY wire;
    ASSERT_OK(qrx::make_ewire(copies, wire, partition));
    EXPECT_TRUE(FailedWith(qrx::isPathBranched(wire, false), 0xE0120156));
    // The first polyline turns at that same point but has only two edges there, and a bend is not
    // a branch.
    EXPECT_OK(qrx::isPathBranched(y, false));
}

}  // namespace
}  // namespace test
