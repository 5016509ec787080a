/*
 * Removes, moves, extends, splits and trims faces, edges and loops, and compares the results with
 * areas, volumes and counts that follow from simple geometry. Faces and edges are picked by a
 * point lying on them, so a handle has to be fetched before an edit moves or removes what it
 * names. Several tests then check that untouched faces and edges keep their handles through the
 * edit. Tables of cases run through one loop each, which edits the body stored in the table
 * itself.
 */
#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/ops/measure/massProperties.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/session/deletion.h"
#include "tests/qrx/construction/bodies/expectations.h"

namespace test {
namespace {

using FaceEdits = ModelTest;

/// The faces of a solid at these points, as a sheet.
QRxBODY SheetOf(const QRxBODY& solid, std::initializer_list<GqGePoint3d> points) {
    // Every face is looked up before the others are unhooked. The solid itself is cut down and
    // returned, so the argument doesn't survive as a solid.
    ObeVector<QRxFACE> kept;
    for (const GqGePoint3d& point : points) kept.push_back(FaceAt(solid, point));
    EXPECT_OK(qrx::unhookOtherFaces(kept));
    return solid;
}

TEST_F(FaceEdits, AHoleIsMovedAndThenHealed) {
    const QRxBODY plate = DrilledPlate();
    const QRxFACE bore = FaceAt(plate, {25, 15, 5}), top = FaceAt(plate, {1, 1, 10});
    const double drilled = 12000 - 250 * kPi;
    ASSERT_OK(qrx::move_faces({bore}, GqGeMatrix3d::translation({5, 0, 0})));
    EXPECT_TRUE(is_solid_of(plate, drilled));
    // Moving the hole from x = 20 to x = 25 shifts the centroid the other way: (12000 * 20 - 250 *
    // pi * 25) / drilled is 20 - 1250 * pi / drilled.
    EXPECT_NEAR(VEK::ops::volume_moments(GetPointer(plate)).centre().x(), 20 - 1250 * kPi / drilled, 1e-6);

    // The handle of the bore is still good after the move, and healing closes the hole where it
    // now is.
    ASSERT_OK(qrx::remove_and_repair_faces({bore}));
    EXPECT_TRUE(is_solid_of(plate, 12000));
    EXPECT_EQ(counts(plate), (Counts{6, 12, 8}));
    EXPECT_EQ(FaceAt(plate, {1, 1, 10}), top);

    // The four sides next to the top are parallel in pairs and don't meet above it, so nothing can
    // close the gap. The failure must leave the plate as it was.
    EXPECT_TRUE(qrx::remove_and_repair_faces({top}).IsError());
    EXPECT_TRUE(is_solid_of(plate, 12000));
    EXPECT_OK(qrx::remove_and_repair_faces({}));
}

TEST_F(FaceEdits, NeighboursGrowOverRemovedFaces) {
    // The expected volumes are those of the shapes before they were cut. The cone is the
    // exception, as its sides grow on to the apex: its radius falls from 3 to 2 over a height of
    // 2, so the apex lies at height 6 and the volume is pi * 9 * 6 / 3 = 18 * pi. Where one face
    // is expected, the remaining surface has to close on itself without a seam between faces.
    const struct {
        const char* name;
        QRxBODY body;
        std::vector<GqGePoint3d> points;
        double volume;
        int faces;
    } cases[] = {
        {"scooped corner", Subtracted(Cube(), Sphere({}, 3)), {{1, 2, 2}}, 1000, 6},
        {"slot",
         Subtracted(Cube(), Block({4, -1, 8}, {6, 11, 11})),
         {{4, 5, 9}, {5, 5, 8}, {6, 5, 9}},
         1000,
         6},
        {"tip of a cone", Cone({}, {0, 0, 2}, 3, 2), {{0, 0, 2}}, 18 * kPi, 2},
        {"gap in a ring",
         Subtracted(Torus({}, 5, 1), Block({3, -1, -3}, {9, 1, 3})),
         {{5, 1, 0}, {5, -1, 0}},
         10 * kPi * kPi,
         1},
        {"groove in a ball", Subtracted(Sphere({}, 5), Torus({}, 5, 1)), {{4, 0, 0}}, 500 * kPi / 3, 1},
        {"void", HollowCube(), {{8, 5, 5}}, 1000, 6},
        {"flat on a shaft",
         Subtracted(Cylinder({}, {0, 0, 5}, 3), Block({2, -5, -1}, {5, 5, 6})),
         {{2, 0, 2}},
         45 * kPi,
         3},
        {"cross hole",
         Subtracted(Cylinder({}, {0, 0, 8}, 3), Cylinder({-5, 0, 4}, {5, 0, 4}, 1)),
         {{0, 1, 4}},
         72 * kPi,
         3},
    };
    for (const auto& [name, body, points, expected, faces] : cases) {
        SCOPED_TRACE(name);
        ObeVector<QRxENTITY> removed;
        // All the faces are found while the body is still whole and are removed in one call, since
        // the walls and floor of the slot have to go together.
        for (const GqGePoint3d& point : points) removed.push_back(FaceAt(body, point));
        EXPECT_OK(qrx::delete_faces(removed, /*removeAndHeal=*/true, /*newBox=*/true));
        EXPECT_TRUE(is_solid_of(body, expected));
        EXPECT_EQ(counts(body).faces, faces);
    }
}

TEST_F(FaceEdits, SheetsAreHealedToo) {
    const QRxBODY skin = Subtracted(Cube(), Sphere({}, 3));
    ASSERT_OK(qrx::make_body_2d(skin));
    ASSERT_OK(qrx::remove_and_repair_faces({FaceAt(skin, {1, 2, 2})}));
    EXPECT_TRUE(HasArea(skin, 600));
    EXPECT_TRUE(qrx::is_sheet_body(skin));

    // The collar is the plate's bottom with the bore attached. Without the bore its hole must
    // close too, which leaves the full 40 by 30.
    const QRxBODY collar = SheetOf(DrilledPlate(), {{1, 1, 0}, {25, 15, 5}});
    ASSERT_OK(qrx::remove_and_repair_faces({FaceAt(collar, {25, 15, 5})}));
    EXPECT_TRUE(HasArea(collar, 1200));
}

TEST_F(FaceEdits, DeletedFacesLeaveGapsOrWires) {
    const QRxBODY can = Cylinder({}, {0, 0, 5}, 2);
    ObeVector<QRxFACE> side{FaceAt(can, {2, 0, 1})};
    ASSERT_OK(qrx::remove_and_delete(side));
    // What remains is the two caps of 4 * pi each, no longer connected to one another.
    EXPECT_TRUE(HasArea(can, 8 * kPi));
    EXPECT_EQ(counts(can), (Counts{2, 2, 2, 2}));

    const QRxBODY corner = SheetOf(Cube(), {{5, 5, 0}, {5, 0, 5}});
    const ObeVector<QRxEDGE> edges = EdgesOf(corner);
    // Unlike the deletion above, uncovering takes the face and leaves its edges, so all the edges
    // of the fold are still there as the same handles.
    ASSERT_OK(qrx::uncover_face(FaceAt(corner, {5, 5, 0})));
    EXPECT_TRUE(HasArea(corner, 100));
    EXPECT_THAT(EdgesOf(corner), testing::UnorderedElementsAreArray(edges));
}

TEST_F(FaceEdits, SheetsGrowAlongTheirSurfaces) {
    // Each edge moves by 1 along its own surface. The slanted sheet keeps its width of 4 and grows
    // to a height of 4, while the hole shrinks from radius 5 to 4. On the dome of radius 2 an arc
    // of 1 is an angle of 0.5, which gives 8 * pi * (1 + sin(0.5)). When one face of the fold
    // grows, its new strip has no partner along the fold line, hence one more edge and one more
    // vertex.
    const struct {
        const char* name;
        QRxBODY sheet;
        std::vector<GqGePoint3d> points;
        double area;
        Counts counts;
    } cases[] = {
        {"one side", Rectangle(4, 3), {{4, 1, 0}}, 15, {1, 4, 4}},
        {"two sides", Rectangle(4, 3), {{4, 1, 0}, {1, 3, 0}}, 20, {1, 4, 4}},
        {"slanted neighbours", Parallelogram({}, {4, 0, 0}, {2, 3, 0}), {{1, 0, 0}}, 16, {1, 4, 4}},
        {"disk", Disk({}, {0, 0, 1}, 2), {{2, 0, 0}}, 9 * kPi, {1, 1, 1}},
        {"hole", SheetOf(DrilledPlate(), {{1, 1, 0}}), {{25, 15, 0}}, 1200 - 16 * kPi, {1, 5, 5}},
        {"tube", Tube({}, {0, 0, 5}, 2), {{2, 0, 5}}, 24 * kPi, {1, 2, 2}},
        {"round a cylinder",
         Intersected(Tube({}, {0, 0, 5}, 2), Cube()),
         {{2, 0, 1}},
         5 * kPi + 5,
         {1, 4, 4}},
        {"dome",
         SheetOf(Subtracted(Sphere({}, 2), Block({-3, -3, -3}, {3, 3, 0})), {{0, 0, 2}}),
         {{2, 0, 0}},
         8 * kPi * (1 + std::sin(0.5)),
         {1, 1, 1}},
        {"both faces of a fold",
         SheetOf(Cube(), {{5, 5, 0}, {5, 0, 5}}),
         {{10, 5, 0}, {10, 0, 5}},
         220,
         {2, 7, 6}},
        {"one face of a fold", SheetOf(Cube(), {{5, 5, 0}, {5, 0, 5}}), {{10, 5, 0}}, 210, {2, 8, 7}},
    };
    for (const auto& [name, sheet, points, expected, expectedCounts] : cases) {
        SCOPED_TRACE(name);
        const ObeVector<QRxFACE> faces = FacesOf(sheet);
        ObeVector<QRxEDGE> edges;
        // The edges are collected first because the points no longer lie on them once the sheet
        // has grown.
        for (const GqGePoint3d& point : points) edges.push_back(EdgeAt(sheet, point));
        double achieved = 0;
        EXPECT_OK(qrx::extend_edges(edges, 1, &achieved));
        EXPECT_EQ(achieved, 1);
        EXPECT_TRUE(HasArea(sheet, expected));
        EXPECT_EQ(counts(sheet), expectedCounts);
        EXPECT_EQ(FacesOf(sheet), faces);
    }
    const QRxBODY washer = SheetOf(DrilledPlate(), {{1, 1, 0}});
    // The hole has radius 5, so growing inwards by 6 would take it past its centre.
    EXPECT_TRUE(FailedWith(qrx::extend_edges({EdgeAt(washer, {25, 15, 0})}, 6, nullptr), 0xE012018D, 2469));
    // An edge of a solid already has a face on either side and so no free side to grow from.
    EXPECT_TRUE(qrx::extend_edges({EdgesOf(Cube()).front()}, 1, nullptr).IsError());
}

TEST_F(FaceEdits, ASplineSheetIsContinuedAndItsSurfaceTrimmed) {
    // The net has three points along x, of degree 2, and two along y, of degree 1, with y running
    // fastest.
    const VEK::position net[] = {{0, 0, 0}, {0, 6, 0}, {5, 0, 2}, {5, 6, 3}, {10, 0, 0}, {10, 6, 0}};
    const VEK::spline arch(*VEK::bs3_surface::make(2, 3, 1, 2, net, {}, std::vector<double>{0, 0, 0, 1, 1, 1},
                                                   std::vector<double>{0, 0, 1, 1}));
    FACE* face = nullptr;
    QRxBODY sheet;
    ASSERT_TRUE(KAPI_CONSTRUCT::face_from_surface(&arch, face).ok());
    ASSERT_OK(qrx::make_body_from_faces({MakeCurrency(face)}, sheet, partition));
    const double before = area(face);
    ASSERT_OK(qrx::extend_edges({EdgeAt(sheet, {10, 3, 0})}, 1, nullptr));
    EXPECT_TRUE(is_sound(sheet));
    // The edge at x = 10 is straight and 6 long, so a strip of width 1 adds about 6. The tolerance
    // is loose because the strip continues a curved surface.
    EXPECT_NEAR(area(face), before + 6, 1e-2);

    qrx::trim_body(sheet);
    EXPECT_NEAR(face->equation()->param_range().v_range().length(), 1, 1e-2);
    EXPECT_TRUE(is_sound(sheet));
}

TEST_F(FaceEdits, EdgesAreSplitAtPointsAndCrossings) {
    QRxEDGE none, crossing = EdgesOf(Polyline({{-9, 3, 0}, {9, 3, 0}})).front();
    GqGePoint3d point(4, 0, 0);
    const QRxBODY cube = Cube(), wire = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
    // The three edges belong to a solid, to no wire or solid in use here, and to a wire; all are
    // looked up before the first split.
    for (QRxEDGE edge : {EdgeAt(cube, point), qrx::copy_edge_sdk(EdgeAt(cube, point)), EdgeAt(wire, point)}) {
        ObeVector<QRxEDGE> pieces;
        ASSERT_OK(qrx::split_edge(edge, none, &point, pieces));
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_THAT(pieces, testing::Contains(edge));
        // The pieces measure 4 and 6, and the product makes the check independent of their order.
        EXPECT_NEAR(length(pieces[0]) * length(pieces[1]), 24, 1e-9);
        // The point is now an end of the edge, where there is nothing left to split.
        EXPECT_TRUE(qrx::split_edge(edge, none, &point, pieces).IsError());
    }
    EXPECT_TRUE(is_solid_of(cube, 1000));
    // The split pieces have left the wire, which keeps just its other leg of length 5, whereas the
    // cube above remains whole.
    EXPECT_TRUE(HasLength(wire, 5));

    QRxEDGE circle = EdgesOf(Circle({}, {0, 0, 1}, 5)).front();
    ObeVector<QRxEDGE> arcs;
    ASSERT_OK(qrx::split_edge(circle, crossing, nullptr, arcs));
    ASSERT_EQ(arcs.size(), 3u);
    // The line y = 3 cuts the circle at x = -4 and x = 4. The circle's own start point makes a
    // third arc, and the middle one spans twice acos(3 / 5) at radius 5.
    EXPECT_NEAR(length(arcs[1]), 10 * std::acos(0.6), 1e-6);
    EXPECT_OK(qrx::delete_entity(arcs[1]));
}

TEST_F(FaceEdits, LoopsAreDeletedAndReplaced) {
    const QRxBODY washer = SheetOf(DrilledPlate(), {{1, 1, 0}});
    QRxFACE face = FacesOf(washer).front();
    QRxLOOP hole = MakeCurrency(GetPointer(face)->loops().back());
    QRxBODY result;
    ASSERT_OK(qrx::replace_loop(face, hole, Polyline({{1, 1, 0}, {4, 1, 0}, {4, 5, 0}, {1, 1, 0}}), result));
    // The triangle has legs of 3 and 4 and so takes 6 from the 1200. The washer keeps its round
    // hole, which the deletion below relies on.
    EXPECT_TRUE(HasArea(result, 1194));

    ObeVector<QRxBODY> wires;
    // Index 0 is the outer boundary, without which the face would have no limit, so the call is
    // refused.
    EXPECT_TRUE(qrx::delete_loops(washer, std::array{0}, wires).IsError());
    ASSERT_OK(qrx::delete_loops(washer, std::array{1}, wires));
    EXPECT_TRUE(HasArea(washer, 1200));
    EXPECT_TRUE(HasLength(wires.at(0), 10 * kPi));

    const QRxBODY pipe = Subtracted(Tube({}, {0, 0, 8}, 3), Cylinder({0, 0, 4}, {5, 0, 4}, 1));
    const std::vector<LOOP*> loops = VEK::loops_of(GetPointer(pipe));
    // The place of the window among the loops isn't assumed. It is the shortest, at somewhat over
    // 2 * pi against 6 * pi for each rim.
    const auto window = std::ranges::min_element(loops, {}, [](const LOOP* loop) { return length(loop); });
    ASSERT_OK(qrx::delete_loops(pipe, std::array{static_cast<int>(window - loops.begin())}, wires));
    EXPECT_TRUE(HasArea(pipe, 48 * kPi));

    // Without wire bodies, only the hole goes.
    const QRxBODY other = SheetOf(DrilledPlate(), {{1, 1, 0}});
    ASSERT_OK(qrx::delete_loops(other, std::array{1}));
    EXPECT_TRUE(HasArea(other, 1200));
    EXPECT_EQ(VEK::loops_of(GetPointer(other)).size(), 1u);
}

TEST_F(FaceEdits, AFaceIsTrimmedToThePieceAtAPoint) {
    QRxFACE face = FaceAt(Cube(), {5, 5, 0});
    QRxBODY result;
    // The ball spans z = 4 to z = 6 and misses the face at z = 0, so there is no piece to trim to.
    EXPECT_TRUE(FailedWith(qrx::trim_face(face, {5, 5, 0}, Sphere({5, 5, 5}, 1), false, result, false),
                           0xE0120147, 2910));
    ASSERT_OK(qrx::trim_face(face, {5, 5, 0}, Circle({5, 5, 0}, {0, 0, 1}, 2), false, result, false));
    EXPECT_TRUE(HasArea(result, 4 * kPi));
    // The piece is a new body; the face it was taken from keeps its full area.
    EXPECT_TRUE(HasArea(face, 100));
}

}  // namespace
}  // namespace test
