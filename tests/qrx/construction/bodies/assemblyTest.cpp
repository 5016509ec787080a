/*
 * Checks the functions that assemble bodies from curves, faces, edges and wires. The tests hand
 * over loose parts and judge the result by area, volume, length and by counts of faces, edges and
 * vertices, which show whether neighbours were really joined. Most results go into the fixture's
 * body, which a successful call replaces. Other tests check that bad input is refused and leaves
 * no body, and whether the source keeps its faces or gives them up.
 */
#include "platform/gqge/arc3d.h"
#include "platform/gqge/bBox.h"
#include "platform/gqge/line3d.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/history.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/comparison.h"
#include "qrx/construction/copies.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

class Assembly : public ModelTest {
protected:
    // Each call wraps a fresh copy of the support in a SURFACE entity, so the caller's surface can
    // be used again. That entity exists before the loops are looked at, and so outlives a failed
    // call.
    HuxResult MakeFace(const VEK::surface& support, const ObeVector<qrx::LoopInfo>& loops) {
        return qrx::make_face_from_curves(loops, MakeCurrency(VEK::create<SURFACE>(support.make_copy())),
                                          partition, body);
    }

    QRxBODY body;
};

TEST_F(Assembly, FacesAreBuiltFromCurvesOnAnySurface) {
    const GqGeVector3d x(1, 0, 0), z(0, 0, 1);
    GqGeLineSeg3d a({0, 0, 0}, GqGePoint3d(9, 0, 0)), b({9, 9, 0}, GqGePoint3d(9, 0, 0)),
        c({9, 9, 0}, GqGePoint3d(0, 0, 0));
    GqGeCircArc3d hole({6, 3, 0}, z, 1), bottom({0, 0, 0}, z, 2), top({0, 0, 5}, z, {0, 1, 0}, 2, 0, 2 * kPi);
    // A loop lists its curves, then the order of use as pairs of index and reversed flag. Curve b
    // is stored from (9, 9) down to (9, 0), so it is reversed to lead on from a; c then closes the
    // triangle of area 9 * 9 / 2 = 40.5.
    const qrx::LoopInfo triangle{{&a, &b, &c}, {{0, false}, {1, true}, {2, false}}};

    ASSERT_OK(MakeFace(VEK::plane({}, VEK::z_axis), {triangle, {{&hole}, {{0, true}}}}));
    EXPECT_TRUE(HasArea(body, 40.5 - kPi));
    EXPECT_EQ(counts(body), (Counts{1, 4, 4}));
    // Seen against this plane's normal the same loop runs the other way round, and it must still
    // bound the inside of the triangle.
    ASSERT_OK(MakeFace(VEK::plane({}, -VEK::z_axis), {triangle}));
    EXPECT_TRUE(HasArea(body, 40.5));

    const VEK::cone cylinder({}, VEK::z_axis, {2, 0, 0});
    // Neither circle bounds a region of the cylinder alone; together they enclose a band of 2 * pi
    // * 2 * 5 = 20 pi.
    ASSERT_OK(MakeFace(cylinder, {{{&bottom}, {{0, false}}}, {{&top}, {{0, true}}}}));
    EXPECT_TRUE(HasArea(body, 20 * kPi));
    EXPECT_EQ(counts(body), (Counts{1, 2, 2}));

    // Both arcs run from y = -2 through x = 2 to y = 2. The upper one is reversed, so that the
    // loop goes along the bottom, up, back along the top and down around half of the cylinder.
    GqGeCircArc3d low({0, 0, 0}, z, {0, -1, 0}, 2, 0, kPi), high({0, 0, 5}, z, {0, -1, 0}, 2, 0, kPi);
    GqGeLineSeg3d up({0, 2, 0}, GqGePoint3d(0, 2, 5)), down({0, -2, 5}, GqGePoint3d(0, -2, 0));
    ASSERT_OK(
        MakeFace(cylinder, {{{&low, &up, &high, &down}, {{0, false}, {1, false}, {2, true}, {3, false}}}}));
    EXPECT_TRUE(HasArea(body, 10 * kPi));

    // The circle cuts the sphere at radius 2, since 2.5² - 1.5² = 4. Its direction picks the side:
    // forward gives the cap of height 1 and area 2 * pi * 2.5 * 1 = 5 pi, reversed the remaining
    // 20 pi of 25 pi.
    for (const bool reversed : {false, true}) {
        ASSERT_OK(MakeFace(VEK::sphere({0, 0, -1.5}, 2.5), {{{&bottom}, {{0, reversed}}}}));
        EXPECT_TRUE(HasArea(body, reversed ? 20 * kPi : 5 * kPi));
    }
    // With a half angle of 30 degrees and a base radius of 2 the slant is 4, so one loop and the
    // apex bound an area of pi * 2 * 4 = 8 pi.
    ASSERT_OK(MakeFace(VEK::cone({}, VEK::z_axis, {2, 0, 0}, 1, -kPi / 6), {{{&bottom}, {{0, false}}}}));
    EXPECT_TRUE(HasArea(body, 8 * kPi));
}

TEST_F(Assembly, BadLoopsLeaveNothingBehind) {
    const VEK::plane ground({}, VEK::z_axis);
    GqGeLine3d endless({0, 0, 0}, GqGeVector3d::kXAxis);
    GqGeLineSeg3d open({0, 0, 0}, GqGePoint3d(9, 0, 0));
    GqGeCircArc3d lifted({0, 0, 1}, GqGeVector3d::kZAxis, 1);
    // An endless line has no ends to join, and the next loop names curve 1 where only curve 0
    // exists; both give the same code. The last two fail because a single segment does not close
    // and because the circle lies 1 above the plane.
    EXPECT_TRUE(FailedWith(MakeFace(ground, {{{&endless}, {{0, false}}}}), 0xE0120155));
    EXPECT_TRUE(FailedWith(MakeFace(ground, {{{&open}, {{1, false}}}}), 0xE0120155));
    EXPECT_TRUE(MakeFace(ground, {{{&open}, {{0, false}}}}).IsError());
    EXPECT_TRUE(MakeFace(ground, {{{&lifted}, {{0, false}}}}).IsError());
    EXPECT_TRUE(body.IsNULL());
    // The surfaces that MakeFace created itself may remain, but no vertex, edge or face of a
    // half-built loop.
    for (const ENTITY* entity : HISTORY_STREAM::current().live_entities())
        EXPECT_EQ(entity->kind(), VEK::EntityKind::kSurface);
}

TEST_F(Assembly, FacesAreCopiedOrConsumedAndStayJoined) {
    const QRxBODY plate = DrilledPlate();
    const double drilled = 12000 - 250 * kPi;
    // With false the faces are copied, so the plate is still whole for the steps below.
    ASSERT_OK(qrx::make_body_from_faces(FacesOf(plate), body, partition, false));
    EXPECT_TRUE(is_solid_of(body, drilled));

    ObeVector<QRxFACE> loose;
    for (const QRxFACE& face : FacesOf(plate)) {
        QRxENTITY copy;
        ASSERT_OK(qrx::copy_entity(face, copy, partition));
        loose.push_back(copy);
    }
    // One face is left out of the loose copies and supplied from the plate instead. Since the
    // faces were copied one by one, only the stitch can close them into a solid again.
    loose.pop_back();
    ASSERT_OK(
        qrx::kapi_create_body_from_faces({FacesOf(plate).back()}, loose, body, partition, /*stitch=*/true));
    EXPECT_TRUE(is_solid_of(body, drilled));
    EXPECT_THAT(FacesOf(body), testing::IsSupersetOf(loose));

    const ObeVector<QRxFACE> taken{FaceAt(plate, {1, 1, 10}), FaceAt(plate, {25, 15, 5})};
    // Without the flag the faces themselves move into the new body, and the plate loses them. They
    // stay joined along the rim of the hole, which counts once: four outer edges, the shared rim
    // and the lower rim make six.
    ASSERT_OK(qrx::make_body_from_faces(taken, body, partition));
    EXPECT_EQ(FacesOf(body), taken);
    EXPECT_EQ(counts(body), (Counts{2, 6, 6}));
    EXPECT_TRUE(HasArea(plate, 2600 - 25 * kPi));
}

TEST_F(Assembly, SheetsOfFacesThatCrossOrOverlapAreRefused) {
    const auto square = [](const GqGePoint3d& corner, double side) {
        return Parallelogram(corner, {side, 0, 0}, {0, side, 0});
    };
    // The rows that succeed come last, because they set body, and the refused rows before them
    // expect it to be null.
    const struct {
        const char* name;
        QRxBODY first, second;
        bool apart;
    } cases[] = {
        {"overlapping squares", square({0, 0, 0}, 1), square({0.5, 0.5, 0}, 1), false},
        {"a square on a larger one", square({1, 1, 0}, 1), square({0, 0, 0}, 4), false},
        {"squares across each other", square({0, 0, 0}, 2), Parallelogram({1, -1, -1}, {0, 4, 0}, {0, 0, 2}),
         false},
        {"a disc through a tube", Disk({0, 0, 2}, {0, 0, 1}, 5), Tube({0, 0, 0}, {0, 0, 4}, 3), false},
        // Faces of two bodies that only touch are not joined, and touch where they share no edge.
        {"squares side by side", square({0, 0, 0}, 1), square({1, 0, 0}, 1), false},
        {"squares apart", square({0, 0, 0}, 1), square({2, 0, 0}, 1), true},
        {"squares one above the other", square({0, 0, 0}, 1), square({0, 0, 1}, 1), true},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        ObeVector<QRxFACE> faces = FacesOf(given.first);
        faces.push_back(FacesOf(given.second).front());
        const HuxResult made = qrx::make_sheet_from_faces(faces, body, partition);
        if (given.apart) {
            ASSERT_OK(made);
            EXPECT_TRUE(HasArea(body, 2));
        } else {
            EXPECT_FALSE(made.IsOk());
            EXPECT_TRUE(body.IsNULL());
        }
    }
    // Faces of one body come out joined as they were, as do faces of one body beside another's.
    const QRxBODY cube = Cube();
    // The front face joins the top and the bottom into one shell of area 300. The parallelogram
    // lies 1 above the cube, touches nothing and forms the second shell, which brings the area to
    // 400.
    ObeVector<QRxFACE> faces{FaceAt(cube, {5, 5, 10}), FaceAt(cube, {5, 0, 5}), FaceAt(cube, {5, 5, 0})};
    faces.push_back(FacesOf(Parallelogram({0, 0, 11}, {10, 0, 0}, {0, 10, 0})).front());
    ASSERT_OK(qrx::make_sheet_from_faces(faces, body, partition));
    EXPECT_TRUE(HasArea(body, 400));
    EXPECT_EQ(VEK::shells_of(GetPointer(body)).size(), 2u);
}

TEST_F(Assembly, BodiesOfFacesThatLieOnEachOtherAreRefused) {
    const auto squares = [](const GqGePoint3d& second) {
        ObeVector<QRxFACE> faces = FacesOf(Parallelogram({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
        faces.push_back(FacesOf(Parallelogram(second, {1, 0, 0}, {0, 1, 0})).front());
        return faces;
    };
    EXPECT_FALSE(qrx::make_body_from_faces(squares({0.5, 0.5, 0}), body, partition).IsOk());
    EXPECT_TRUE(body.IsNULL());
    EXPECT_FALSE(qrx::kapi_create_body_from_faces(squares({0.5, 0.5, 0}), {}, body, partition, true).IsOk());
    EXPECT_TRUE(body.IsNULL());
    // Faces that only touch are left for the stitch to join.
    ASSERT_OK(qrx::kapi_create_body_from_faces(squares({1, 0, 0}), {}, body, partition, true));
    // Two separate squares have eight edges and eight vertices; joined along x = 1 they share one
    // edge and two vertices, which leaves seven and six.
    EXPECT_EQ(counts(body), (Counts{2, 7, 6}));
    // make_sheet_from_faces refuses squares that touch like these, while this function accepts
    // them even without a stitch.
    ASSERT_OK(qrx::make_body_from_faces(squares({1, 0, 0}), body, partition));
    EXPECT_TRUE(HasArea(body, 2));
}

TEST_F(Assembly, OpenEdgesAreMergedOnlyOnRequest) {
    const QRxBODY strip = Rectangle(4, 3);
    bool changed = false;
    // noMerge keeps the vertices at x = 4 on the two long sides, which gives the merge below
    // something to remove: six edges become four.
    ASSERT_OK(qrx::unite(Parallelogram({4, 0, 0}, {2, 0, 0}, {0, 3, 0}), strip, changed, false, false,
                         /*noMerge=*/true));
    // The pass with false comes first because it leaves the strip its faces, which the second pass
    // needs.
    for (const bool merge : {false, true}) {
        ASSERT_OK(qrx::make_body_from_faces(FacesOf(strip), body, partition, merge));
        EXPECT_EQ(counts(body), merge ? (Counts{1, 4, 4}) : (Counts{1, 6, 6}));
    }
}

TEST_F(Assembly, EdgesMakeChainsThatEndAtBranches) {
    ObeVector<QRxEDGE> edges;
    // Three edges meet at (2, 0, 0), so chains end there. The first and third lines both start at
    // (1, 0, 0) and form one chain of length 2, although one has to be followed backwards; the
    // other two stay alone.
    const std::vector<GqGePoint3d> lines[] = {
        {{1, 0, 0}, {0, 0, 0}}, {{2, 0, 0}, {2, 5, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {2, 0, 0}}};
    for (const auto& line : lines) edges.push_back(qrx::copy_edge_sdk(EdgesOf(Polyline(line)).front()));
    ObeVector<QRxBODY> chains;
    ASSERT_OK(qrx::make_bodies_from_edges(edges, chains, partition));
    ASSERT_EQ(chains.size(), 3u);
    EXPECT_TRUE(HasLength(chains[0], 2));
    EXPECT_EQ(counts(chains[0]), (Counts{0, 2, 3}));
    EXPECT_THAT(EdgesOf(chains[1]), testing::ElementsAre(edges[1]));
}

TEST_F(Assembly, WiresAreLoftedAndSheetsThickened) {
    const auto wire = [](const QRxBODY& owner) {
        return MakeCurrency(VEK::wires_of(GetPointer(owner)).front());
    };
    // The second circle has the opposite normal, and the loft must still come out untwisted. Radii
    // 5 and 2 at a distance of 4 give a slant of 5, and so an area of pi * (5 + 2) * 5 = 35 pi.
    ASSERT_OK(qrx::make_lofted_surface_from_wires(
        {wire(Circle({}, {0, 0, 1}, 5)), wire(Circle({0, 0, 4}, {0, 0, -1}, 2))}, body, partition));
    EXPECT_TRUE(HasArea(body, 35 * kPi));
    ObeVector<QRxWIRE> ribs;
    for (const double z : {0.0, 1.0, 3.0}) ribs.push_back(wire(Polyline({{0, 0, z}, {4, 0, z}, {4, 3, z}})));
    ASSERT_OK(qrx::make_lofted_surface_from_wires(ribs, body, partition));
    EXPECT_TRUE(HasArea(body, 21));

    const QRxBODY sheet = Rectangle(4, 3);
    // The sheet itself is thickened, so body is the same handle as before. With false the material
    // goes below the sheet, down to z = -2.
    ASSERT_OK(qrx::create_sheetmetal_body(FacesOf(sheet).front(), 2, false, body));
    EXPECT_EQ(body, sheet);
    EXPECT_TRUE(is_solid_of(body, 24));
    EXPECT_NEAR(bounds(body).low().z(), -2, 1e-9);
}

TEST_F(Assembly, BoxesEllipsesAndParallelogramsLieWhereAsked) {
    // An empty box is no error: the call succeeds and gives no body.
    ASSERT_OK(qrx::make_bbox_body(BBox(), body, partition));
    EXPECT_TRUE(body.IsNULL());
    ASSERT_OK(qrx::make_bbox_from_body(Sphere({1, 2, 3}, 2), body, partition));
    EXPECT_TRUE(is_equal(bounds(body).low(), {-1, 0, 1}));

    GqGePoint3d centre;
    GqGeVector3d normal(0, 0, 2), major(5, 0, 0);
    QRxEDGE edge;
    // The vectors are normalised in place, so the major radius is 1 whatever the length passed in,
    // and the minor radius is the ratio 0.5.
    ASSERT_OK(qrx::make_ellipse(centre, normal, major, 0.5, edge, partition));
    EXPECT_TRUE(is_equal(bounds(edge).high(), {1, 0.5, 0}));
    EXPECT_EQ(major.x, 1);

    QRxFACE face;
    ASSERT_OK(qrx::make_bounded_planar_face({0, 0, 0}, {4, 0, 0}, {1, 3, 0}, face, body, partition));
    EXPECT_TRUE(HasArea(body, 12));
    // A reversed face points against its surface, so in both cases the normal of the face itself
    // is -z.
    EXPECT_EQ(GetPointer(face)->equation()->evaluate_normal({}).z(), GetPointer(face)->reversed() ? 1 : -1);
}

TEST_F(Assembly, CurvesAreComparedWithinATolerance) {
    // The radii differ by 0.001, which lies between the two tolerances. A missing curve is
    // identical to nothing, however wide the tolerance.
    GqGeCircArc3d circle({}, GqGeVector3d::kZAxis, 2), wider({}, GqGeVector3d::kZAxis, 2.001);
    EXPECT_FALSE(qrx::AreCurvesIdentical(&circle, &wider, 1e-6));
    EXPECT_TRUE(qrx::AreCurvesIdentical(&circle, &wider, 1e-2));
    EXPECT_FALSE(qrx::AreCurvesIdentical(&circle, nullptr, 1));
}

}  // namespace
}  // namespace test
