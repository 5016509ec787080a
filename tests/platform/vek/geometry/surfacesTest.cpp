/*
 * Checks the kernel's surfaces: derivatives, normals, inversion, curvature, ends and seams,
 * behaviour under maps, and whether two surfaces coincide. The first two tests loop over the
 * shared samples in both senses, choosing parameters in an inner box. The later ones use small
 * surfaces whose answers follow from their radii and angles. Points are the common measure
 * throughout, since a map may change a surface's type or parameters while the side it faces must
 * still come out right.
 */
#include "platform/vek/geometry/coincidence.h"
#include "tests/platform/vek/geometry/samples.h"

namespace VEK {
namespace {

// Keeps away from poles and apexes, where a derivative vanishes and the cross product gives no
// normal.
par_box inner_box(const surface& shape) {
    return {inner_part(shape.param_range(par_axis::u)), inner_part(shape.param_range(par_axis::v))};
}

TEST(Surfaces, DerivativesNormalsInversionAndLinesAgreeWithThePoints) {
    for (const auto& [name, shape] : sample_surfaces()) {
        SCOPED_TRACE(name);
        const par_pos uv = inner_box(*shape).high();
        const par_vec du(1e-5, 0), dv(0, 1e-5);
        EXPECT_TRUE(near(shape->derivative(uv, 1, 0),
                         (shape->evaluate(uv + du) - shape->evaluate(uv - du)) / 2e-5, 1e-6));
        EXPECT_TRUE(near(shape->derivative(uv, 0, 1),
                         (shape->evaluate(uv + dv) - shape->evaluate(uv - dv)) / 2e-5, 1e-6));
        // The mixed derivative is checked by differencing the first derivative in u along v, so it
        // relies on the first check above having passed.
        EXPECT_TRUE(near(shape->derivative(uv, 1, 1),
                         (shape->derivative(uv + dv, 1, 0) - shape->derivative(uv - dv, 1, 0)) / 2e-5, 1e-6));

        const unit_vector crossed(cross(shape->derivative(uv, 1, 0), shape->derivative(uv, 0, 1)));
        // A surface with left-handed parameters has its normal against the cross product of its
        // derivatives, so the sign has to be turned before comparing.
        EXPECT_TRUE(near(shape->evaluate_normal(uv), shape->left_handed_uv() ? -crossed : crossed));
        // A point lifted 0.2 along the normal must still invert to the same parameters. The
        // distance has to stay below the radii of curvature, or another foot could be nearer.
        EXPECT_LT((shape->param(shape->evaluate(uv) + crossed * 0.2) - uv).len(), 1e-9);
        EXPECT_TRUE(near(shape->u_param_line(uv.v)->evaluate(uv.u), shape->evaluate(uv)));
        EXPECT_TRUE(near(shape->v_param_line(uv.u)->evaluate(uv.v), shape->evaluate(uv)));
    }
}

TEST(Surfaces, KeepTheirSideUnderEveryAffineMap) {
    for (const auto& [name, shape] : sample_surfaces()) {
        for (const transf& map : sample_maps()) {
            SCOPED_TRACE(name);
            const std::unique_ptr<surface> part = shape->make_copy();
            part->limit(inner_box(*shape));
            const std::unique_ptr<surface> image = transformed(*part, map);
            // Stops the test on a null image, which the lines below would dereference.
            ASSERT_TRUE(image);
            const par_pos uv = part->param_range().mid();
            // Found by point and not by parameter, because under an unequal scale the image may be
            // parametrised differently. Type and middle parameter are compared further down, after
            // the other maps are skipped.
            EXPECT_TRUE(image->test_point_tol(shape->evaluate(uv) * map));
            EXPECT_TRUE(near(image->point_normal(shape->evaluate(uv) * map),
                             transform_normal(shape->evaluate_normal(uv), map), 1e-6));
            EXPECT_EQ(compare_surfaces(*image, *shape), coincidence::none);
            if (!map.is_similarity()) continue;
            EXPECT_EQ(image->get_type(), shape->get_type());
            EXPECT_TRUE(near(image->evaluate(image->param_range().mid()), shape->evaluate(uv) * map));
        }
    }
    // The circle of radius 2 becomes an ellipse with half-axes 6 and 2. The longer one leads, so
    // the ratio is 1 / 3 and not 3.
    const auto squashed = transformed(cone({}, z_axis, {2, 0, 0}), scale_transf(3, 1, 1));
    ASSERT_TRUE(squashed && squashed->as<cone>());
    EXPECT_NEAR(squashed->as<cone>()->radius_ratio(), 1.0 / 3, 1e-9);
}

TEST(Surfaces, CurvaturesArePositiveWhereConvexAndTheLargerComesFirst) {
    const torus ring({}, z_axis, 10, 2, x_axis);
    const sphere hollow({}, 4, z_axis, x_axis, true);
    // The ring's tube has radius 2, giving 0.5 at both points. Round the axis it bends outwards at
    // 12, giving 1 / 12, and inwards at 8, giving -1 / 8. The cases hold references, so the
    // surfaces must outlive the table.
    const struct {
        const surface& shape;
        position point;
        double first, second;
    } cases[] = {
        {ring, {12, 0, 0}, 0.5, 1.0 / 12}, {ring, {8, 0, 0}, 0.5, -0.125}, {hollow, {0, 0, 4}, -0.25, -0.25}};
    for (const auto& [shape, point, first, second] : cases) {
        const principal_curvatures found = shape.evaluate_curvatures(shape.param(point));
        EXPECT_NEAR(found.first, first, 1e-7);
        EXPECT_NEAR(found.second, second, 1e-7);
    }
}

TEST(Surfaces, KnowTheirEndsAndSeams) {
    const cone narrowing({}, z_axis, {3, 0, 0}, 1, -kPi / 6);
    // The slant from the base circle to the apex is 3 / sin(30 degrees) = 6, which is 2 in units
    // of the radius.
    EXPECT_NEAR(narrowing.param_range().high().u, 2, 1e-12);
    EXPECT_TRUE(narrowing.singular_high_u() && !narrowing.singular_low_u() && !narrowing.expanding());
    EXPECT_TRUE(narrowing.periodic_v() && !narrowing.closed_u());
    // The apex lies at about z = 5.2, so it is the nearest point to one far up the axis, and the
    // box from z = 20 misses the cone.
    EXPECT_TRUE(near(narrowing.point_perp({0, 0, 50}).point, *narrowing.apex()));
    EXPECT_FALSE(narrowing.param_range_in_box(box({-1, -1, 20}, {1, 1, 30})));

    const sphere ball({}, 2);
    EXPECT_TRUE(ball.singular_low_u() && ball.singular_high_u() && !ball.singular_low_v());
    // At a pole any v gives the same point, so the guess is returned as it stands, even though 7
    // exceeds a full turn.
    EXPECT_EQ(ball.param({0, 0, 2}, par_pos(1, 7)).v, 7);

    const spline patch(wavy_patch());
    EXPECT_TRUE(patch.geometric_discontinuities_u(1).empty());
    // The inner knot at u = 1 is single and the degree is 2, so the slope is continuous there but
    // the second derivative is not.
    EXPECT_EQ(patch.geometric_discontinuities_u(2), std::vector<double>{1});
    EXPECT_TRUE(near(patch.point_perp({-9, -9, 0}).point, position(0, 0, 0)));
}

TEST(Surfaces, CoincideWhateverTheirFrames) {
    const cone narrowing({}, z_axis, {3, 0, 0}, 1, -kPi / 4);
    // Both have radius 3 - z: the second starts with 2 at z = 1 and widens downwards. The cone in
    // the next check has radius z - 3, which is the other half beyond the shared apex at z = 3,
    // and so must not coincide.
    EXPECT_EQ(compare_surfaces(narrowing, cone({0, 0, 1}, -z_axis, {0, 2, 0}, 1, kPi / 4)),
              coincidence::same_sense);
    EXPECT_EQ(compare_surfaces(narrowing, cone({0, 0, 6}, z_axis, {3, 0, 0}, 1, kPi / 4)), coincidence::none);
    EXPECT_EQ(compare_surfaces(sphere({}, 2), sphere({}, 2, x_axis, y_axis, true)),
              coincidence::opposite_sense);
    // The gap of 1e-5 is beyond the default tolerance but within the 1e-4 given next.
    EXPECT_EQ(compare_surfaces(plane({}, z_axis), plane({0, 0, 1e-5}, z_axis)), coincidence::none);
    EXPECT_EQ(compare_surfaces(plane({}, z_axis), plane({0, 0, 1e-5}, z_axis), 1e-4),
              coincidence::same_sense);
    EXPECT_EQ(compare_surfaces(spline(wavy_patch()), spline(wavy_patch(), true)),
              coincidence::opposite_sense);
}

}  // namespace
}  // namespace VEK
