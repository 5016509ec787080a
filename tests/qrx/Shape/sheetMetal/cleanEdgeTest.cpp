#include <cmath>
#include <functional>

#include "platform/gqge/line3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/api/transform.h"
#include "qrx/Shape/cleanEdge.h"
#include "qrx/construction/curveFromPolyline.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using CleanEdges = ModelTest;

/// 10 wide along y and 2 thick, `bottom` long at z = 0 and `top` at z = 2.
QRxBODY Plate(double bottom, double top) {
    const QRxBODY plate = Polyline({{0, 0, 0}, {bottom, 0, 0}, {top, 0, 2}, {0, 0, 2}, {0, 0, 0}});
    EXPECT_OK(qrx::cover_coplanar_wires(plate));
    EXPECT_OK(qrx::sweep_profile_vec(plate, {0, 10, 0}, 0));
    return plate;
}

/// Its top face is the front.
void SetSides(QRxCleanEdge& clean, const QRxBODY& plate) {
    clean.set_front_faces({FaceAt(plate, {1, 5, 2})});
    clean.set_back_faces({FaceAt(plate, {1, 5, 0})});
}

TEST_F(CleanEdges, SquaresASlantedEndAtEitherReach) {
    for (const bool maximum : {true, false}) {
        const QRxBODY plate = Plate(22, 20);
        ASSERT_TRUE(is_solid_of(plate, 420));
        QRxCleanEdge clean(nullptr, plate);
        SetSides(clean, plate);
        clean.set_max_solution(maximum);
        ASSERT_OK(clean.compute()) << maximum;
        EXPECT_TRUE(is_solid_of(plate, maximum ? 440 : 400)) << maximum;
        EXPECT_EQ(counts(plate).faces, 6);
    }
    // Given the face to clean, and tracked by the kernel.
    const QRxBODY plate = Plate(20, 22);
    RecordingTagManager tags(QRxTagManager::kSDKTracking);
    QRxCleanEdge clean(&tags, plate);
    SetSides(clean, plate);
    clean.set_clean_faces({FaceAt(plate, {21, 5, 1})});
    ASSERT_OK(clean.compute());
    EXPECT_TRUE(is_solid_of(plate, 440));
    ObeVector<QRxENTITY> changed;
    clean.GetAnnotatedEntities(5, changed);
    EXPECT_FALSE(changed.empty());
}

TEST_F(CleanEdges, APlacedPlateIsSquaredWhereItLies) {
    const QRxBODY plate = Plate(22, 20);
    ASSERT_TRUE(
        KAPI_EUCLIDEAN_TRANSFORM::set_transform(xqrx::GetPointer(plate), VEK::translate_transf({0, 0, 50}))
            .ok());
    QRxCleanEdge clean(nullptr, plate);
    clean.set_front_faces({FaceAt(plate, {1, 5, 52})});
    clean.set_back_faces({FaceAt(plate, {1, 5, 50})});
    ASSERT_OK(clean.compute());
    EXPECT_TRUE(is_solid_of(plate, 440));
    EXPECT_NEAR(bounds(plate).low().z(), 50, 1e-9);
    EXPECT_NEAR(bounds(plate).high().x(), 22, 1e-9);
}

/// A round side and one that faces four ways are squared over the shadow that they cast on the sheet.
TEST_F(CleanEdges, SquaresCurvedAndMixedSidesAtEitherReach) {
    constexpr double kPi = 3.14159265358979323846;
    // 20 x 20 x 2, with a hole that narrows from radius 3 at the bottom to 2 at the top.
    const auto tapered_hole = [] {
        return Subtracted(Block(20, 20, 2), Cone({10, 10, -1}, {10, 10, 3}, 3.5, 1.5));
    };
    // 22 x 22 at the bottom, its four sides slanting in to 20 x 20 at the top.
    const auto frustum = [] {
        const QRxBODY plate = Polyline({{-1, -1, 0}, {21, -1, 0}, {21, 21, 0}, {-1, 21, 0}, {-1, -1, 0}});
        EXPECT_OK(qrx::cover_coplanar_wires(plate));
        EXPECT_OK(qrx::sweep_profile_vec(plate, {0, 0, 2}, -std::atan(0.5)));
        return plate;
    };
    // 20 x 10 x 2, its end at x = 20 rounded out by a half cylinder of radius 1: its reach is where it turns.
    const auto rounded_end = [] { return United(Block(20, 10, 2), Cylinder({20, 0, 1}, {20, 10, 1}, 1)); };
    // 20 x 10 x 2, with a notch at its end over y 3..7 whose wall slants from x = 15 at the bottom to 16 at
    // the top: the walls of the notch hold the material beside the group, which a cut must leave.
    const auto notched = [] {
        const QRxBODY notch = Polyline({{15, 3, 0}, {21, 3, 0}, {21, 3, 2}, {16, 3, 2}, {15, 3, 0}});
        EXPECT_OK(qrx::cover_coplanar_wires(notch));
        EXPECT_OK(qrx::sweep_profile_vec(notch, {0, 4, 0}, 0));
        return Subtracted(Block(20, 10, 2), notch);
    };
    const struct {
        const char* name;
        std::function<QRxBODY()> make;
        double before, maximum, minimum;
        int faces;
    } cases[] = {
        {"tapered hole", tapered_hole, 800 - 38 * kPi / 3, 800 - 8 * kPi, 800 - 18 * kPi, 7},
        {"frustum", frustum, 2 * (484 + 440 + 400) / 3.0, 968, 800, 6},
        {"rounded end", rounded_end, 400 + 5 * kPi, 420, 400, 6},
        {"slanted notch wall", notched, 364, 368, 360, 10},
    };
    for (const auto& c : cases) {
        for (const bool maximum : {true, false}) {
            // Also placed 50 higher, where it must be squared.
            for (const double lift : {0.0, 50.0}) {
                const QRxBODY plate = c.make();
                ASSERT_TRUE(is_solid_of(plate, c.before)) << c.name;
                ASSERT_TRUE(KAPI_EUCLIDEAN_TRANSFORM::set_transform(xqrx::GetPointer(plate),
                                                                    VEK::translate_transf({0, 0, lift}))
                                .ok());
                QRxCleanEdge clean(nullptr, plate);
                clean.set_front_faces({FaceAt(plate, {0.5, 0.5, 2 + lift})});
                clean.set_back_faces({FaceAt(plate, {0.5, 0.5, lift})});
                clean.set_max_solution(maximum);
                ASSERT_OK(clean.compute()) << c.name << maximum << lift;
                EXPECT_TRUE(is_solid_of(plate, maximum ? c.maximum : c.minimum)) << c.name << maximum << lift;
                EXPECT_EQ(counts(plate).faces, c.faces) << c.name << maximum << lift;
                EXPECT_NEAR(bounds(plate).low().z(), lift, 1e-9) << c.name << maximum << lift;
            }
        }
    }
}

/// A wall swept straight through the sheet from a curved outline is square to it, and is no side to clean.
TEST_F(CleanEdges, AFreeFormWallSquareToTheSheetIsLeftAsItIs) {
    constexpr double kPi = 3.14159265358979323846;
    GqGePoint3dArray points;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        points.append({2 + 16 * t, 5 + 2 * std::sin(2 * kPi * t), -1});
    }
    qrx::QRxCurveFromPolyline fitter;
    ASSERT_TRUE(fitter.create(GqGePolyline3d(points), nullptr, nullptr));
    fitter.setFitGeomType(qrx::QRxCurveFromPolyline::kSpline);
    ASSERT_TRUE(fitter.compute(nullptr));
    const std::unique_ptr<GqGeCurve3d> wave = fitter.makeCurve(nullptr);
    GqGeLineSeg3d down({18, 5, -1}, GqGePoint3d{18, -1, -1}), back({18, -1, -1}, GqGePoint3d{2, -1, -1}),
        up({2, -1, -1}, GqGePoint3d{2, 5, -1});
    for (const bool maximum : {true, false}) {
        QRxBODY notch;
        ASSERT_OK(qrx::make_wire_from_crvs({wave.get(), &down, &back, &up}, notch, {}));
        ASSERT_OK(qrx::cover_coplanar_wires(notch));
        ASSERT_OK(qrx::sweep_profile_vec(notch, {0, 0, 4}, 0));
        // Its end at x = 20..22 slants as well, and is squared.
        const QRxBODY plate = Subtracted(Plate(22, 20), notch);
        const double before = volume(plate);
        const int faces = counts(plate).faces;
        QRxCleanEdge clean(nullptr, plate);
        SetSides(clean, plate);
        clean.set_max_solution(maximum);
        ASSERT_OK(clean.compute()) << maximum;
        EXPECT_NEAR(volume(plate), before + (maximum ? 20 : -20), 1e-6) << maximum;
        EXPECT_EQ(counts(plate).faces, faces) << maximum;
    }
}

TEST_F(CleanEdges, ASquarePlateIsLeftAsItIs) {
    const QRxBODY plate = Plate(20, 20);
    QRxCleanEdge clean(nullptr, plate);
    SetSides(clean, plate);
    ASSERT_OK(clean.compute());
    EXPECT_TRUE(is_solid_of(plate, 400));
    EXPECT_EQ(counts(plate).faces, 6);
}

TEST_F(CleanEdges, FailuresByName) {
    const QRxBODY plate = Plate(22, 20);
    const struct {
        ObeVector<QRxFACE> front;
        ObeVector<QRxFACE> clean;
        std::uint32_t code;
        std::uint32_t line;
    } cases[] = {
        {{FaceAt(plate, {1, 5, 0})}, {}, 0xE012024A, 250},
        {{FaceAt(plate, {1, 5, 2})}, {FaceAt(plate, {1, 5, 2})}, 0xE0120249, 254},
        {{FaceAt(plate, {1, 5, 2})}, {FaceAt(plate, {0, 5, 1})}, 0xE012024D, 266},
    };
    for (const auto& c : cases) {
        QRxCleanEdge clean(nullptr, plate);
        clean.set_front_faces(c.front);
        clean.set_back_faces({FaceAt(plate, {1, 5, 0})});
        clean.set_clean_faces(c.clean);
        EXPECT_TRUE(FailedWith(clean.compute(), c.code, c.line));
        EXPECT_TRUE(is_solid_of(plate, 420));
    }
}

}  // namespace
}  // namespace test
