// Rounds, chamfers, shells and offsets of curved, holed and many-lump parts, each against a figure that owes
// nothing to the library or the engine: the closed form of its volume.

#include <functional>

#include <gmock/gmock.h>

#include "qrx/Shape/offset.h"
#include "qrx/Shape/shell.h"
#include "tests/qrx/Shape/blends/blendFixture.h"

namespace test {
namespace {

using ClosedForms = BlendTest;

/// A plate 20 x 20 x 5 on z = 0 with a hole r 3 through its middle.
QRxBODY DrilledPlate20() {
    return Subtracted(Block({0, 0, 0}, {20, 20, 5}), Cylinder({10, 10, -1}, {10, 10, 6}, 3));
}

ObeVector<QRxFACE> AllFaces(const QRxBODY& body) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    return faces;
}

HuxResult Chamfer(QRxBODY body, const GqGePoint3d& on, double distance, ObeRef<QRxPartition> partition) {
    QRxEdgeFillet chamfer(body, partition, nullptr);
    chamfer.SetChamfers({EdgeAt(body, on)}, distance, distance, 0, 0);
    return chamfer.Compute();
}

HuxResult ShellFrom(const QRxBODY& body, const GqGePoint3d& open, double wall) {
    QRxShell shell(wall, 0, qrx::kOffsetInside, nullptr, 0, qrx::kApproxExact, qrx::kKernelTolerance, false,
                   nullptr, 0);
    return shell.compute({FaceAt(body, open)}, {}, body);
}

HuxResult Offset(QRxBODY body, double distance) {
    bool usedThicken = false;
    QRxBODY out;
    return QRxOffset(0, {{AllFaces(body), distance}}, true, true, 10, qrx::kApproxExact,
                     qrx::kKernelTolerance, false, usedThicken, nullptr, true)
        .compute({}, body, out);
}

TEST_F(ClosedForms, RoundsChamfersShellsAndOffsetsGiveTheirVolumes) {
    const double plate = 2000 - 45 * kPi;
    const struct {
        const char* name;
        std::function<QRxBODY()> make;
        std::function<HuxResult(QRxBODY)> change;
        double volume;
    } cases[] = {
        // By Pappus: the spandrel goes round the axis at the rim's radius less its centroid, or, round a
        // hole, plus it.
        {"round of a rod's end",
         [] {
             return Cylinder({0, 0, 0}, {0, 0, 10}, 5);
         },
         [&](QRxBODY body) {
             return Round(body, {EdgeAt(body, {5, 0, 10})}, 1);
         },
         250 * kPi - 2 * kPi * (5 - kSpandrelCentre) * kSpandrel},
        {"round of a hole's rim", DrilledPlate20,
         [&](QRxBODY body) {
             return Round(body, {EdgeAt(body, {13, 10, 5})}, 1);
         },
         plate - 2 * kPi * (3 + kSpandrelCentre) * kSpandrel},
        {"chamfer of a rod's end",
         [] {
             return Cylinder({0, 0, 0}, {0, 0, 10}, 5);
         },
         [&](QRxBODY body) {
             return Chamfer(body, {5, 0, 10}, 1, partition);
         },
         250 * kPi - kPi * (5 - 1.0 / 3)},
        {"chamfer of a hole's rim", DrilledPlate20,
         [&](QRxBODY body) {
             return Chamfer(body, {13, 10, 5}, 1, partition);
         },
         plate - kPi * (3 + 1.0 / 3)},
        // The cavity is the plate shrunk by the wall, its hole grown by it, open at the top.
        {"shell of a drilled plate", DrilledPlate20,
         [](QRxBODY body) {
             return ShellFrom(body, {2, 2, 5}, 1);
         },
         plate - (18 * 18 * 4 - 16 * kPi * 4)},
        {"shell of a rod",
         [] {
             return Cylinder({0, 0, 0}, {0, 0, 10}, 5);
         },
         [](QRxBODY body) {
             return ShellFrom(body, {1, 1, 10}, 1);
         },
         250 * kPi - 16 * kPi * 9},
        {"offset into a drilled plate", DrilledPlate20, [](QRxBODY body) { return Offset(body, -1); },
         18 * 18 * 3 - 16 * kPi * 3},
        {"offset of two balls apart",
         [] {
             return United(Sphere({0, 0, 0}, 5), Sphere({20, 0, 0}, 3));
         },
         [](QRxBODY body) { return Offset(body, 1); }, 4 * kPi / 3 * (216 + 64)},
        {"offset into a ball",
         [] {
             return Sphere({0, 0, 0}, 5);
         },
         [](QRxBODY body) { return Offset(body, -2); }, 4 * kPi / 3 * 27},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const QRxBODY body = each.make();
        ASSERT_OK(each.change(body));
        EXPECT_TRUE(is_solid_of(body, each.volume, 1e-8));
        EXPECT_TRUE(is_sound(body, {.tolerance = 1e-5}));
    }
}

}  // namespace
}  // namespace test
