/*
 * Checks the conversion of kernel outcomes to results, where code and line together tell the
 * errors apart, and of host matrices to kernel transforms, by mapping one point.
 */
#include <gtest/gtest.h>

#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace {

TEST(ResultFromOutcome, TellsTheKernelsErrorsApartByLine) {
    const struct {
        VEK::error_code number;
        std::uint32_t code, line;
    } cases[] = {
        {0, 0, 0},
        {70000, 0xE0120147, 218},
        {-1, 0xE0120147, 218},
        {65006, 0xE01201E8, 222},
        {VEK::error::kFailed, 0xE0120147, 255},
        {VEK::error::kAccessViolation, 0xE0120147, 231},
        {VEK::error::kFaceWithoutSurface, 0xE0120147, 233},
        {VEK::error::kDeletedEntity, 0xE0120147, 235},
        {5013, 0xE015032E, 248},
        {4242, 0xE0120147, 255},
    };
    for (const auto& c : cases) {
        const outcome kernel_result(c.number);
        const HuxResult result = qrx::result_from_outcome(kernel_result);
        // Converting also marks the kernel's outcome as checked, for success and failure alike.
        EXPECT_TRUE(kernel_result.checked());
        EXPECT_EQ(result.Code(), c.code) << c.number;
        EXPECT_EQ(result.Line(), c.line) << c.number;
        EXPECT_EQ(result.Source(), c.number ? "helpers" : "");
    }
}

// Each row maps (1, 1, 1) with the frame's origin at (1, 2, 3). The first gives x = 1 - 2 = -1, y
// = 2 + 2 = 4 and z = 3 - 2 = 1. In the third the origin stays fixed while distances from it are
// scaled, so y = 2 + 0.5 · (1 - 2) = 1.5.
TEST(MakeTransf, MapsAPointAsTheFrameSays) {
    const struct {
        const char* name;
        VEK::transf (*convert)(const GqGeMatrix3d&);
        GqGeVector3d x, y, z;
        VEK::position image;
    } cases[] = {
        {"scaled and mirrored", qrx::make_transf, {0, 2, 0}, {-2, 0, 0}, {0, 0, -2}, {-1, 4, 1}},
        {"unequal scales are dropped", qrx::make_transf, {1, 0, 0}, {0, 1, 0}, {0, 0, -2}, {2, 3, 4}},
        {"scaled about the frame",
         qrx::make_transf_non_uniform,
         {2, 0, 0},
         {0, .5, 0},
         {0, 0, .5},
         {1, 1.5, 2}},
        {"mirrored only", qrx::make_transf_non_uniform, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {2, 3, 2}},
    };
    for (const auto& c : cases) {
        const VEK::transf map = c.convert(GqGeMatrix3d().setCoordSystem({1, 2, 3}, c.x, c.y, c.z));
        EXPECT_TRUE(is_equal(VEK::position(1, 1, 1) * map, c.image)) << c.name;
    }
}

}  // namespace
