/*
 * Flattens faces and compares the result with the originals by area, hole shape, mesh and
 * vertices. Most tests go through QRxUnwrap, whose options are set before compute and whose meshes
 * and vertex maps can be read after it. The comparison of hole modes calls the kernel's flattener
 * itself, because it has to choose the mode. Developable faces must keep their area almost
 * exactly, while pieces of a sphere can only come close.
 */
#include <map>

#include "platform/vek/api/flattenFaces.h"
#include "platform/vek/model/evaluate.h"
#include "qrx/Shape/unwrap.h"
#include "tests/qrx/Shape/lofts/outlines.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

class Unwrap : public ModelTest {
protected:
    // The half with y above 0, so that the face is open along two straight edges and can be
    // unrolled as it is.
    static QRxFACE HalfCylinder() {
        return FaceAt(Intersected(Cylinder({}, {0, 0, 20}, 10), Block({-20, 0, -5}, {20, 20, 25})),
                      {0, 10, 10});
    }
    // The sphere is cut 1 below its top, which gives an area of 2π · 13 · 1 = 26π and a rim of
    // radius 5.
    static QRxFACE Cap() {
        return FaceAt(Intersected(Sphere({}, 13), Block({-20, -20, 12}, {20, 20, 20})), {0, 0, 13});
    }

    /// The kernel's sheet of one face.
    static QRxBODY Flattened(const QRxFACE& face, hole_fill_option mode) {
        KAPI_FLATTEN_FACES flattener;
        EXPECT_TRUE(flattener.add_face(xqrx::GetPointer(face)).ok());
        EXPECT_TRUE(flattener.set_hole_fill_mode(mode).ok());
        EXPECT_TRUE(flattener.compute().ok());
        BODY* flat = nullptr;
        EXPECT_TRUE(flattener.get_flatten_sheet(flat, true).ok());
        return xqrx::MakeCurrency(flat);
    }
    /// The length and the area of a face's shortest loop, which is a hole in the shape of a star.
    static std::pair<double, double> Hole(const QRxFACE& face) {
        std::vector<std::pair<double, double>> holes;
        for (const QRxLOOP& loop : All<QRxLOOP>(face)) {
            // The names refer to the new entry in the list, so the sums below are written straight
            // into it.
            auto& [perimeter, area] = holes.emplace_back();
            std::vector<VEK::position> points;
            for (const QRxEDGE& edge : All<QRxEDGE>(loop)) {
                perimeter += length(edge);
                const VEK::interval range = xqrx::GetPointer(edge)->param_range();
                // Gives 65 points for each edge, both ends included, so every edge can be measured
                // without regard to the order or direction of its neighbours.
                for (int i = 0; i <= 64; ++i)
                    points.push_back(VEK::point_at(xqrx::GetPointer(edge), range.interpolate(i / 64.0)));
            }
            VEK::vector sum;
            for (const VEK::position& point : points) sum += point - VEK::position();
            const VEK::position centre = VEK::position() + sum / points.size();
            // Adds up triangles from the centre to each pair of points. The pair from 64 to 65
            // joins the end of one edge to the start of the next and is skipped. Each triangle
            // counts as positive, which is why the outline must be a star seen from its centre; it
            // need not be flat.
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                if (i % 65 != 64) area += VEK::cross(points[i] - centre, points[i + 1] - centre).len() / 2;
        }
        EXPECT_EQ(holes.size(), 2u);
        // Pairs compare by their first member, so this is the loop with the smaller perimeter.
        return std::ranges::min(holes);
    }

    QRxBODY sheet;
};

TEST_F(Unwrap, KeepsTheAreaOfDevelopableFacesAndNearlyThatOfOthers) {
    const QRxBODY plate = DrilledPlate();
    // Both cones have a slant of 5, so they give π(5 + 2) · 5 = 35π and π · 3 · 5 = 15π. The top
    // of the plate and one side have 1200 - 25π + 300. The four sides form a closed ring of 140 ·
    // 10, which has to be opened at one edge to lie flat.
    const struct {
        ObeVector<QRxFACE> faces;
        double area;
        double relative = 1e-6;
    } cases[] = {
        {{HalfCylinder()}, 200 * kPi},
        {All<QRxFACE>(Tube({}, {0, 0, 20}, 10)), 400 * kPi},
        {{FaceAt(Cone({}, {0, 0, 4}, 5, 2), {3.5, 0, 2})}, 35 * kPi},
        {{FaceAt(Cone({}, {0, 0, 4}, 3, 0), {1.5, 0, 2})}, 15 * kPi},
        {{FaceAt(plate, {1, 1, 10}), FaceAt(plate, {0, 5, 5})}, 1500 - 25 * kPi},
        {{FaceAt(plate, {5, 0, 5}), FaceAt(plate, {0, 5, 5}), FaceAt(plate, {5, 30, 5}),
          FaceAt(plate, {40, 5, 5})},
         1400},
        {{Cap()}, 26 * kPi, 1e-2},
    };
    for (const auto& each : cases) {
        for (const bool single : {true, false}) {
            SCOPED_TRACE(&each - cases);
            QRxUnwrap unwrap(each.faces, nullptr);
            unwrap.set_single_face_output(single);
            // A failed computation does not end the loop, so the sheet is emptied to keep the
            // previous result from being measured in its place.
            sheet = {};
            EXPECT_OK(unwrap.compute(sheet));
            EXPECT_TRUE(IsSheetOf(sheet, each.area, each.relative));
            // A single output face joins the inputs; otherwise each of them has its own.
            EXPECT_EQ(All<QRxFACE>(sheet).size(), single ? 1 : each.faces.size());
        }
    }
}

TEST_F(Unwrap, FilledHolesKeepTheirShapeAndStayOpen) {
    const QRxBODY wall =
        Subtracted(Intersected(Cylinder({}, {0, 0, 20}, 10), Block({-20, 0, -5}, {20, 20, 25})),
                   Cylinder({0, 5, 10}, {0, 15, 10}, 3));
    const QRxBODY dome = Subtracted(Intersected(Sphere({}, 13), Block({-20, -20, 5}, {20, 20, 20})),
                                    Cylinder({0, 6, 0}, {0, 6, 20}, 2));
    const QRxFACE drilled = FaceAt(wall, {10 * std::sqrt(0.75), 5, 5}), domed = FaceAt(dome, {0, 12, 5});
    // How much the length of the hole, and its roundness, change.
    std::map<hole_fill_option, std::pair<double, double>> misses;
    const auto roundness = [](const std::pair<double, double>& hole) {
        // This is 1 for a circle and less for any other flat outline, and it does not change with
        // size.
        return 4 * kPi * hole.second / (hole.first * hole.first);
    };
    for (const auto mode : {hole_fill_option::kLeaveOpen, hole_fill_option::kFill}) {
        SCOPED_TRACE(static_cast<int>(mode));
        sheet = Flattened(drilled, mode);
        // The wall is developable, so either mode must keep its area and the length of its hole.
        // The dome must be distorted, and there the modes differ.
        EXPECT_TRUE(IsSheetOf(sheet, area(drilled)));
        EXPECT_NEAR(Hole(All<QRxFACE>(sheet).at(0)).first, Hole(drilled).first, 1e-5);
        sheet = Flattened(domed, mode);
        EXPECT_TRUE(IsSheetOf(sheet, area(domed), 0.1));
        const auto flat = Hole(All<QRxFACE>(sheet).at(0)), folded = Hole(domed);
        misses[mode] = {std::abs(flat.first / folded.first - 1),
                        std::abs(roundness(flat) / roundness(folded) - 1)};
    }
    EXPECT_LT(misses[hole_fill_option::kFill].first, misses[hole_fill_option::kLeaveOpen].first);
    EXPECT_LT(misses[hole_fill_option::kFill].second, misses[hole_fill_option::kLeaveOpen].second / 3);

    // The library fills holes, and the flat mesh has no triangles across them.
    QRxUnwrap unwrap({drilled}, nullptr);
    ASSERT_OK(unwrap.compute(sheet));
    ObeVector<GqGePoint3d> points;
    ObeVector<std::uint32_t> indices;
    ObeVector<JVxColor> colors;
    ASSERT_TRUE(unwrap.get_flat_mesh(points, indices, colors));
    double meshed = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const GqGeVector3d a = points[indices[i + 1]] - points[indices[i]],
                           b = points[indices[i + 2]] - points[indices[i]];
        // A mesh that covered the hole would be nearly 5 per cent too large, far beyond the
        // tolerance of 0.001.
        meshed += a.crossProduct(b).length() / 2;
    }
    EXPECT_NEAR(meshed / area(drilled), 1, 1e-3);
    EXPECT_FALSE(KAPI_FLATTEN_FACES().set_hole_fill_mode(static_cast<hole_fill_option>(1)).ok());
}

TEST_F(Unwrap, GivesMeshesAndVertexMaps) {
    const QRxFACE face = HalfCylinder();
    QRxUnwrap unwrap({face}, nullptr);
    ObeVector<GqGePoint3d> flat, folded;
    ObeVector<std::uint32_t> indices;
    ObeVector<JVxColor> colors;
    // There is no mesh before compute has run.
    EXPECT_FALSE(unwrap.get_folded_mesh(folded, indices, colors));
    ASSERT_OK(unwrap.compute(sheet));
    // The half circle unrolls to 10π. The sheet may lie either way round in the plane.
    EXPECT_TRUE(VEK::is_equal(bounds(sheet).diagonal(), {20, 10 * kPi, 0}) ||
                VEK::is_equal(bounds(sheet).diagonal(), {10 * kPi, 20, 0}));
    ASSERT_TRUE(unwrap.get_folded_mesh(folded, indices, colors) &&
                unwrap.get_flat_mesh(flat, indices, colors));
    EXPECT_EQ(flat.size(), folded.size());
    EXPECT_NEAR(colors.at(0).green, 1, 1e-5);
    for (const QRxVERTEX& vertex : All<QRxVERTEX>(face))
        EXPECT_EQ(unwrap.get_original_vertex(unwrap.get_result_vertex(vertex)), vertex);
}

TEST_F(Unwrap, HonoursSeamsAndConstraints) {
    const QRxBODY cube = Cube();
    const QRxEDGE seam = EdgeAt(cube, {5, 0, 0});
    QRxUnwrap corner({FaceAt(cube, {5, 5, 0}), FaceAt(cube, {5, 0, 5}), FaceAt(cube, {0, 5, 5})}, nullptr);
    // The three faces meet at the origin, and the seam runs from there between the bottom and the
    // front. Cutting it leaves the strip joined along the other two edges.
    corner.set_seam_edges({seam});
    ASSERT_OK(corner.compute(sheet));
    ObeVector<QRxVERTEX> images;
    for (const QRxVERTEX& end : All<QRxVERTEX>(seam)) corner.get_result_vertices(end, images);
    // The vertices are gathered over both calls. The corner at the origin stays whole, while the
    // far end of the seam is split in two.
    EXPECT_EQ(images.size(), 3u);

    const QRxFACE cap = Cap();
    QRxUnwrap pressed({cap}, nullptr);
    // The rim must keep its length of 10π, so the cap is pressed into a disc of radius 5 with 25π
    // and loses the excess of its 26π.
    pressed.set_rigid_edges(All<QRxEDGE>(cap));
    ASSERT_OK(pressed.compute(sheet));
    EXPECT_TRUE(IsSheetOf(sheet, 25 * kPi, 1e-5));

    const QRxBODY cone = Cone({}, {0, 0, 10}, 5, 4);
    QRxUnwrap band({FaceAt(cone, {4.5, 0, 5})}, nullptr);
    // Unrolled freely, the base of the cone would become an arc. Held straight, its ends lie as
    // far apart as it is long, 2π · 5 = 10π.
    band.set_linear_result_edges({EdgeAt(cone, {5, 0, 0})}, 1e-3);
    ASSERT_OK(band.compute(sheet));
    EXPECT_TRUE(std::ranges::any_of(All<QRxEDGE>(sheet), [](const QRxEDGE& flat) {
        const EDGE* edge = xqrx::GetPointer(flat);
        return std::abs(distance(edge->start()->coords(), edge->end()->coords()) - 10 * kPi) < 1e-3;
    }));
}

TEST_F(Unwrap, FailsWhereFacesCannotLieFlatAndEndsItsAnnotations) {
    EXPECT_TRUE(FailedWith(QRxUnwrap().compute(sheet), 0xE0120155));
    // A whole cylinder with both its lids cannot be unrolled.
    EXPECT_TRUE(
        FailedWith(QRxUnwrap(All<QRxFACE>(Cylinder({}, {0, 0, 10}, 3)), nullptr).compute(sheet), 0xE0120155));
    const QRxBODY cube = Cube();
    const QRxFACE top = FaceAt(cube, {5, 5, 10});
    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    // The bottom and the top share no edge, so the top cannot be reached from the first face and
    // is the one reported.
    QRxUnwrap apart({FaceAt(cube, {5, 5, 0}), top}, &tags);
    EXPECT_TRUE(FailedWith(apart.compute(sheet), 0xE0120267));
    EXPECT_THAT(apart.get_bad_entities(), testing::ElementsAre(QRxENTITY(top)));
    // Annotations that were begun must be ended on failure too.
    EXPECT_THAT(tags.calls, testing::ElementsAre("On", "Off"));
}

}  // namespace
}  // namespace test
