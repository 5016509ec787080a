#include <numbers>

#include "qrx/Shape/deformation.h"
#include "qrx/Shape/unfold.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using Unfolds = ModelTest;

class FixedK final : public QRxDeformation {
public:
    explicit FixedK(double k, std::uint32_t error = 0) : k_(k), error_(error) {}
    bool operator==(const BK::Deformation& other) const override { return &other == this; }
    int method_kind() const override { return 1; }
    double k_factor(const QRxFACE&, int, std::uint32_t& error) override {
        error = error_;
        return k_;
    }

private:
    double k_;
    std::uint32_t error_;
};

/// The profile (0,0)-(30,0), arc r 5 about (30,5), (35,5)-(35,45)-(33,45)-(33,5), arc r 3, (30,2)-(0,2) in
/// xz, 20 along y: thickness 2.
QRxBODY Bracket() {
    const QRxBODY bend =
        Intersected(Subtracted(Cylinder({30, 0, 5}, {30, 20, 5}, 5), Cylinder({30, 0, 5}, {30, 20, 5}, 3)),
                    Block({30, 0, 0}, {35, 20, 5}));
    return United(United(Block({0, 0, 0}, {30, 20, 2}), bend), Block({33, 0, 5}, {35, 20, 45}));
}

constexpr double kBracketVolume = 2800 + 80 * pi;
constexpr double kFlatLength = 30 + 1.94 * pi + 40;

TEST_F(Unfolds, LayABracketFlat) {
    const QRxBODY bracket = Bracket();
    ASSERT_TRUE(is_solid_of(bracket, kBracketVolume));
    const ObeVector<QRxFACE> faces = qrx::faces_of(bracket);
    ASSERT_EQ(faces.size(), 10u);

    QRxUnfold unfold;
    unfold.set_body(bracket);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new FixedK(0.44));
    ASSERT_OK(unfold.compute());

    EXPECT_TRUE(is_solid_of(bracket, 2800 + 77.6 * pi));
    EXPECT_NEAR(bounds(bracket).low().x(), 0, 1e-6);
    EXPECT_NEAR(bounds(bracket).high().x(), kFlatLength, 1e-6);
    EXPECT_NEAR(bounds(bracket).high().z(), 2, 1e-6);
    EXPECT_NEAR(kFlatLength, 76.094690, 1e-6);
    EXPECT_EQ(qrx::faces_of(bracket), faces);
    EXPECT_EQ(unfold.get_body(), bracket);

    std::vector<QRxBend> bends;
    EXPECT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_NEAR(bends[0].angle, pi / 2, 1e-9);
    EXPECT_NEAR(bends[0].radius, 3, 1e-9);
    for (const QRxFACE& face : bends[0].frontFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));
    for (const QRxFACE& face : bends[0].backFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));

    for (const bool front : {true, false}) {
        ObeVector<QRxEDGE> lines;
        if (front)
            unfold.get_bend_centerlines_front(lines);
        else
            unfold.get_bend_centerlines_back(lines);
        ASSERT_EQ(lines.size(), 1u) << front;
        EXPECT_NEAR(length(lines[0]), 20, 1e-9);
        EXPECT_NEAR(bounds(lines[0]).low().x(), 30 + 1.94 * pi / 2, 1e-6);
        EXPECT_NEAR(bounds(lines[0]).high().x(), 30 + 1.94 * pi / 2, 1e-6);
    }
}

}  // namespace
}  // namespace test
