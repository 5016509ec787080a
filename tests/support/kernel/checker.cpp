/*
 * Judges modelling results for gtest and measures them. The two predicates return an
 * AssertionResult, so their message reaches the caller's own EXPECT_TRUE, and the volume test
 * starts only once the soundness test has passed. The measures instead record a failure on the
 * spot through one shared helper, then carry on and return whatever their result variable holds.
 */
#include "tests/support/kernel/checker.h"

#include "platform/vek/api/bounds.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/massProperties.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace test {
namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Uses EXPECT rather than ASSERT because a fatal assertion would only leave this helper, not the
// measure that called it.
void expect_ok(const outcome& result) {
    EXPECT_TRUE(result.ok()) << VEK::find_err_mess(result.error_number());
}

/// The kind of an entity, and a vertex of it to find it by.
std::string describe(const ENTITY* entity) {
    std::string text = entity->type_name();
    // An entity may have no vertices, or a null one first in the list; the text is then the type
    // name alone.
    if (const auto vertices = VEK::vertices_of(entity); !vertices.empty() && vertices.front()) {
        const VEK::position at = vertices.front()->coords();
        text += (::testing::Message()
                 << " at (" << float(at.x()) << ", " << float(at.y()) << ", " << float(at.z()) << ")")
                    .GetString();
    }
    return text;
}

// Stops at the first part over the limit. A tolerance equal to the limit passes.
template <class Kind>
AssertionResult has_small_tolerances(const ENTITY* entity, double limit) {
    for (const Kind* part : VEK::collect<Kind>(entity)) {
        if (part->tolerance() > limit)
            return AssertionFailure() << describe(part) << " has the tolerance " << part->tolerance();
    }
    return AssertionSuccess();
}

}  // namespace

AssertionResult is_sound(ENTITY* entity, const Soundness& soundness) {
    // Has to be a named local: a temporary would be destroyed before `compute()` runs below.
    const VEK::OptionScope no_spline_checks(KAPI_LEGACY::d3_checks_option, soundness.intersections);
    KAPI_CHECK_ENTITY checker(entity);
    checker.set_check_level(soundness.intersections ? KAPI_CHECK_ENTITY::kIntersections
                                                    : KAPI_CHECK_ENTITY::kShells);
    // An empty problem list means nothing if the check itself did not finish, so the outcome is
    // tested first.
    if (const outcome result = checker.compute(); !result.ok()) {
        return AssertionFailure() << "the check failed: " << VEK::find_err_mess(result.error_number());
    }
    if (!checker.problems().empty()) {
        AssertionResult failure = AssertionFailure();
        for (const VEK::CKEN& problem : checker.problems())
            failure << "\n  " << describe(problem.entities.front()) << " " << problem.text();
        return failure;
    }
    const AssertionResult edges = has_small_tolerances<EDGE>(entity, soundness.tolerance);
    // Vertices are looked at only when every edge has passed, so the message names one part at
    // most.
    return edges ? has_small_tolerances<VERTEX>(entity, soundness.tolerance) : edges;
}

AssertionResult is_solid_of(ENTITY* entity, double expected, double relative) {
    if (const AssertionResult sound = is_sound(entity); !sound) return sound;
    const double actual = volume(entity);
    // For an expected 1000 and a relative 1e-6 the volume may be off by 0.001. An expected 0
    // leaves no slack at all, and a NaN volume fails because the comparison is false.
    if (std::abs(actual - expected) <= relative * std::abs(expected)) return AssertionSuccess();
    return AssertionFailure() << "the volume is " << actual << ", not " << expected;
}

double volume(const ENTITY* entity, double accuracy) {
    // `achieved` is there because the call wants somewhere to put it; the value is dropped.
    double result = 0, achieved = 0;
    expect_ok(KAPI_MASSPROP(entity, accuracy).compute_volume(result, achieved));
    return result;
}

double area(const ENTITY* entity) {
    double result = 0, achieved = 0;
    expect_ok(KAPI_MASSPROP(entity).compute_area(result, achieved));
    return result;
}

double length(const ENTITY* entity) {
    double result = 0;
    VEK::position centre;
    expect_ok(KAPI_MASSPROP(entity).compute_length_cog(result, centre));
    return result;
}

VEK::box bounds(const ENTITY* entity) {
    VEK::box result;
    expect_ok(KAPI_BBOX::get_box(entity, result));
    return result;
}

// Lives in the namespace of `Counts` so that gtest finds it by argument-dependent lookup and
// prints words when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const Counts& counts) {
    return out << counts.faces << " faces, " << counts.edges << " edges, " << counts.vertices << " vertices, "
               << counts.lumps << " lumps";
}

Counts counts(const ENTITY* entity) {
    // The cast is needed: a `size_t` inside the braces below would be a narrowing conversion,
    // which does not compile.
    const auto count = [](const auto& entities) { return static_cast<int>(entities.size()); };
    // The order must follow the fields of `Counts`. All four are `int`, so a swap would compile
    // unnoticed.
    return {count(VEK::faces_of(entity)), count(VEK::edges_of(entity)), count(VEK::vertices_of(entity)),
            count(VEK::lumps_of(entity))};
}

}  // namespace test
