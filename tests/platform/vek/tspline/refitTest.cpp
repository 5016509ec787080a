/*
 * Refits the curved side of a quarter cylinder as a spline surface and checks the result against
 * the exact cylinder. The fixture supplies the face and two measures, radial error and normal
 * direction. Each refit is given knot counts, tolerances or neither before its surface is fetched.
 */
#include <cmath>
#include <numbers>

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <gtest/gtest.h>

#include "platform/vek/api/refitFace.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {
namespace {

class Refit : public ::testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so the current history stream is emptied
    // either way.
    ~Refit() override { HISTORY_STREAM::current().clear(); }

    /// The side of a quarter cylinder of radius 3 and height 4 about the z axis.
    static FACE* quarter_cylinder() {
        BODY* body = engine::make_body(BRepPrimAPI_MakeCylinder(3, 4, std::numbers::pi / 2).Shape());
        // The cylindrical side answers to the cone type, while the flat caps and cut sides do not.
        for (FACE* face : faces_of(body))
            if (face->geometry()->equation().as<cone>()) return face;
        return nullptr;
    }

    /// The largest distance of the fitted surface from the cylinder, over a grid.
    static double error(const bs3_surface& fitted) {
        double worst = 0;
        const par_box range = fitted.param_range();
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                // Dividing by 20 over 21 steps samples both ends of each range. Only the distance
                // from the z axis counts, so an error along z would not show.
                const position p =
                    fitted.evaluate({range.u_range().low() + range.u_range().length() * i / 20,
                                     range.v_range().low() + range.v_range().length() * j / 20});
                worst = std::max(worst, std::abs(std::hypot(p.x(), p.y()) - 3));
            }
        return worst;
    }

    /// Whether the fitted normal and the face's lie on one side, in the middle of the face.
    static bool follows(const bs3_surface& fitted, const FACE* face) {
        const spline made(fitted);
        const position middle(3 * std::cos(std::numbers::pi / 4), 3 * std::sin(std::numbers::pi / 4), 2);
        const surface& own = face->geometry()->equation();
        // A reversed face points against its surface's normal, so the sign is flipped before
        // comparing.
        const vector outward =
            face->reversed() ? -vector(own.point_normal(middle)) : vector(own.point_normal(middle));
        return dot(vector(made.point_normal(middle)), outward) > 0.99;
    }
};

TEST_F(Refit, TakesTheAskedKnotsOrDoublesTheSpansToTheTolerance) {
    FACE* face = quarter_cylinder();
    ASSERT_NE(face, nullptr);
    struct Case {
        int knots;  // 0 for the tolerance
        double tolerance;
        double within;
    } const cases[] = {{5, 0, 2e-4}, {2, 0, 2e-2}, {0, 1e-6, 1e-6}, {0, 1e-3, 1e-3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots);
        KAPI_REFIT_FACE refit(face);
        if (c.knots) {
            ASSERT_TRUE(refit.set_knot_count_u(c.knots).ok());
            ASSERT_TRUE(refit.set_knot_count_v(c.knots).ok());
        } else {
            ASSERT_TRUE(refit.set_tolerance_u(c.tolerance).ok());
            ASSERT_TRUE(refit.set_tolerance_v(c.tolerance).ok());
        }
        std::optional<bs3_surface> fitted;
        ASSERT_TRUE(refit.get_bs3_surface(fitted).ok());
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->degree_u(), 3);
        if (c.knots) {
            // A cubic has three more control points than spans: 5 knots bound 4 spans, giving 7.
            EXPECT_EQ(fitted->count_u(), c.knots + 2);
            EXPECT_EQ(fitted->count_v(), c.knots + 2);
        }
        EXPECT_LT(error(*fitted), c.within);
        EXPECT_TRUE(follows(*fitted, face));
    }

    // Only the face's sense changes, so the fitted normal must turn with it.
    face->set_reversed(!face->reversed());
    KAPI_REFIT_FACE turned(face);
    std::optional<bs3_surface> fitted;
    ASSERT_TRUE(turned.get_bs3_surface(fitted).ok());
    EXPECT_TRUE(follows(*fitted, face));

    KAPI_REFIT_FACE bad(face);
    // One knot cannot bound a span.
    EXPECT_FALSE(bad.set_knot_count_u(1).ok());
    EXPECT_FALSE(bad.set_tolerance_v(0).ok());
    // Construction accepts a null face; the failure is reported when the surface is requested.
    KAPI_REFIT_FACE none(nullptr);
    EXPECT_FALSE(none.get_bs3_surface(fitted).ok());
}

}  // namespace
}  // namespace VEK
