/*
 * Checks the map between a surface's parameters and its flat pattern, for planes and for cones
 * seen from either side. The fixture builds a map and owns it; the tests then push points, vectors
 * and curves through it and compare them with lengths worked out by hand or with the support
 * surface itself. A map has to exist before the helper that flattens a point is called, because
 * that helper dereferences it unchecked.
 */
#include <numbers>

#include "platform/vek/geometry/curves.h"
#include "qrx/session/conversions.h"
#include "qrx/sheetmetal/flatMap.h"
#include "tests/support/model/modelTest.h"

namespace {

using namespace VEK;
constexpr double kPi = std::numbers::pi;

class FlatMaps : public test::ModelTest {
protected:
    // The raw result is handed to `map` whether or not the call succeeded, so a refused surface
    // leaves `map` empty instead of keeping the one before.
    HuxResult Create(const surface& support, const GqGePoint2d& anchor = {},
                     const GqGeVector2d& direction = {0, 1}, bool mirrored = false, bool keepSense = false,
                     const GqGePoint2d& flatAnchor = {}) {
        qrx::QRxFlatMap* made = nullptr;
        const HuxResult result =
            qrx::QRxCreateFlatMap(xqrx::MakeCurrency(&support), mirrored, anchor, direction, {}, flatAnchor,
                                  {1, 0}, 1, 1, made, partition, keepSense);
        map.reset(made);
        return result;
    }

    GqGePoint2d Flat(const GqGePoint2d& uv, const GqGePoint2d* near = nullptr) {
        GqGePoint2d flat;
        EXPECT_OK(map->paramToFlat(uv, flat, near));
        return flat;
    }

    std::unique_ptr<qrx::QRxFlatMap> map;
    const cone cylinder{{}, z_axis, {10, 0, 0}};
    const cone bore{{}, z_axis, {10, 0, 0}, 1, 0, /*hollow=*/true};
};

TEST_F(FlatMaps, UnrollsACylinderFromEitherSide) {
    ASSERT_OK(Create(cylinder));
    EXPECT_EQ(Flat({3, kPi / 2}), GqGePoint2d(5 * kPi, 3));
    // One turn is 20π long, so the point recurs at 5π, 25π, 45π and 65π; 45π lies closest to 50π.
    const GqGePoint2d near(50 * kPi, 0);
    EXPECT_EQ(Flat({3, kPi / 2}, &near), GqGePoint2d(45 * kPi, 3));
    ASSERT_OK(Create(bore));
    // The hollow side flips the height from 3 to -3, unless the sense is kept.
    EXPECT_EQ(Flat({3, kPi / 2}), GqGePoint2d(5 * kPi, -3));
    ASSERT_OK(Create(bore, {}, {0, 1}, false, /*keepSense=*/true));
    EXPECT_EQ(Flat({3, kPi / 2}), GqGePoint2d(5 * kPi, 3));

    EXPECT_TRUE(test::FailedWith(Create(sphere({}, 1)), 0xE0120168, 226));
    EXPECT_TRUE(test::FailedWith(Create(cone({}, z_axis, {1, 0, 0}, 2)), 0xE0120168, 199));
    EXPECT_FALSE(map);
}

TEST_F(FlatMaps, EveryMapKeepsItsAnchorsAndLengthsAndAgreesWithItsWrap) {
    const plane tilted({1, 2, 3}, {0, 0.6, 0.8}, x_axis), leftHanded({}, z_axis, x_axis, true);
    const cone widening({}, z_axis, {10, 0, 0}, 1, 0.4),
        narrowing({}, z_axis, {10, 0, 0}, 1, -0.4, /*hollow=*/true);
    const GqGePoint2d anchor(0.2, 0.3), flatAnchor(4, -1), flat(7, 3);
    for (const surface* support :
         std::array<const surface*, 6>{&tilted, &leftHanded, &cylinder, &bore, &widening, &narrowing}) {
        for (bool mirrored : {false, true}) {
            ASSERT_OK(Create(*support, anchor, {1, 2}, mirrored, false, flatAnchor));
            EXPECT_EQ(Flat(anchor), flatAnchor);
            GqGeVector2d step, back;
            ASSERT_OK(map->paramVectorToFlat(anchor, {1, 2}, step));
            // The parameter direction (1, 2) is laid on the flat x axis, so x holds the true
            // length of du + 2dv on the surface.
            EXPECT_NEAR(
                step.x,
                (support->derivative({0.2, 0.3}, 1, 0) + support->derivative({0.2, 0.3}, 0, 1) * 2).len(),
                1e-9);
            ASSERT_OK(map->flatVectorToParam(anchor, step, back));
            EXPECT_EQ(back, GqGeVector2d(1, 2));

            GqGePoint2d uv;
            ASSERT_OK(map->flatToParam(flat, uv, nullptr));
            EXPECT_EQ(Flat(uv), flat);
            // The line runs from the flat anchor along (3, 4), whose length is 5, and so ends at
            // `flat`, (7, 3). Its wrapped end must therefore meet the surface point of `uv`.
            straight line({4, -1, 0}, {3, 4, 0});
            line.limit({0, 5});
            const std::unique_ptr<curve> wrapped(map->wrapCurve(line, 74));
            ASSERT_TRUE(wrapped);
            const interval range = wrapped->param_range();
            EXPECT_NEAR(wrapped->length(range.low(), range.high()), 5, 1e-5);
            EXPECT_TRUE(is_equal(wrapped->evaluate(range.high()), support->evaluate(qrx::to_kernel(uv))));
            if (!map->isPlanar()) continue;
            GqGeMatrix3d motion;
            map->getPlacementToSurface(motion);
            EXPECT_EQ(motion * flat.lifted(), qrx::to_gqge(support->evaluate(qrx::to_kernel(uv))));
        }
    }
}

TEST_F(FlatMaps, OldVersionsWrapOntoAHollowSurfaceMirrored) {
    straight line({}, y_axis);
    line.limit({0, 3});
    // The same line wraps to height 3 under version 73 and to -3 under 74.
    for (const auto& [version, height] : {std::pair(73, 3.0), std::pair(74, -3.0)}) {
        ASSERT_OK(Create(bore));
        const std::unique_ptr<curve> wrapped(map->wrapCurve(line, version));
        EXPECT_TRUE(is_equal(wrapped->evaluate(wrapped->param_range().high()), {10, 0, height}));
    }
}

}  // namespace
