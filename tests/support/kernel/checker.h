#pragma once

#include <iosfwd>

#include <gtest/gtest.h>

#include "platform/vek/math/box.h"
#include "platform/vek/model/fwd.h"

// What every modelling test asks of a result. A measure that fails is a test failure, and gives 0.
namespace test {

struct Soundness {
    /// The largest tolerance that an edge or vertex may have.
    double tolerance = 1e-4;
    /// Also look for faces and wires that cross each other. Costly.
    bool intersections = false;
};

/// Whether the graph is consistent and agrees with its engine shapes, the faces are valid and the tolerances
/// small; the message names each problem.
///
///     EXPECT_TRUE(test::is_sound(body));
::testing::AssertionResult is_sound(ENTITY* entity, const Soundness& soundness = {});

/// `is_sound`, and encloses `expected` within a relative tolerance.
::testing::AssertionResult is_solid_of(ENTITY* entity, double expected, double relative = 1e-6);

/// To the relative accuracy asked for; 0 leaves it to the kernel.
double volume(const ENTITY* entity, double accuracy = 0);
double area(const ENTITY* entity);
/// Of all its edges.
double length(const ENTITY* entity);
VEK::box bounds(const ENTITY* entity);

struct Counts {
    int faces = 0;
    int edges = 0;
    int vertices = 0;
    int lumps = 1;

    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Counts& counts);

///     EXPECT_EQ(test::counts(block), (test::Counts{6, 12, 8}));
Counts counts(const ENTITY* entity);

}  // namespace test
