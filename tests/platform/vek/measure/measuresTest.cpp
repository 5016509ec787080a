/*
 * Compares volumes, areas, bounds, smallest enclosing shapes and torsion figures with closed
 * formulas or known values, and makes sure that the checker reports deliberate damage. The fixture
 * turns kernel shapes into bodies, optionally placed by a transform, and the tests measure those
 * bodies. Most comparisons divide by the expected value, so their tolerances are relative. The
 * bodies of a test are recorded in the current history stream, which the fixture clears when the
 * test ends.
 */
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineCurve.hxx>
#include <gtest/gtest.h>

#include "platform/vek/api/bounds.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/massProperties.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "tests/support/kernel/checker.h"

namespace VEK {
namespace {

using std::numbers::pi;

class Measures : public ::testing::Test {
protected:
    ~Measures() override { HISTORY_STREAM::current().clear(); }

    // The placement is set on the finished body, not applied to the shape, so the measures have to
    // take the body's transform into account. Being static, this can also be called from lambdas
    // that capture nothing.
    static BODY* body(const TopoDS_Shape& shape, const transf& placement = {}) {
        BODY* made = engine::make_body(shape);
        made->set_transform(placement);
        return made;
    }
    static TopoDS_Shape block(double x, double y, double z) { return BRepPrimAPI_MakeBox(x, y, z); }
    static TopoDS_Shape ellipsoid(double x, double y, double z) {
        // An uneven scale does not keep a sphere a sphere, so the result has a spline surface,
        // unlike the balls in the tests.
        return BRepBuilderAPI_GTransform(BRepPrimAPI_MakeSphere(1.0),
                                         engine::to_affinity(scale_transf(x, y, z)));
    }
    /// A prism on a regular polygon whose sides are the spans of one spline of degree one, kinked at each
    /// knot.
    static TopoDS_Shape polygonal_prism(int sides, double radius, double height) {
        TColgp_Array1OfPnt poles(1, sides + 1);
        TColStd_Array1OfReal knots(1, sides + 1);
        TColStd_Array1OfInteger multiplicities(1, sides + 1);
        for (int i = 0; i <= sides; ++i) {
            const double angle = 2 * pi * i / sides;
            poles(i + 1) = gp_Pnt(radius * std::cos(angle), radius * std::sin(angle), 0);
            knots(i + 1) = i;
            // Degree one needs its end knots doubled for the curve to start and end on its poles.
            // The multiplicities then add up to sides + 3, which is the number of poles plus the
            // degree plus one. The first and last poles coincide up to rounding, which closes the
            // rim as a single edge.
            multiplicities(i + 1) = i == 0 || i == sides ? 2 : 1;
        }
        const TopoDS_Edge rim =
            BRepBuilderAPI_MakeEdge(new Geom_BSplineCurve(poles, knots, multiplicities, 1));
        const TopoDS_Face base = BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(rim), /*OnlyPlane=*/true);
        return BRepPrimAPI_MakePrism(base, gp_Vec(0, 0, height));
    }
    static TopoDS_Shape tube() {
        return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(5, 10), BRepPrimAPI_MakeCylinder(3, 10));
    }
    static FACE* bottom_of(const BODY* solid) {
        // The bottom has the lowest upper bound in z; walls reach up to the top, so their lower
        // bound would tie with it.
        return std::ranges::min(faces_of(solid), {},
                                [](const FACE* face) { return test::bounds(face).high().z(); });
    }
    static std::vector<ProblemId> problems_of(ENTITY* entity, int level) {
        KAPI_CHECK_ENTITY checker(entity);
        checker.set_check_level(level);
        // An ok outcome means that the check itself ran; the damage it finds is listed as
        // problems.
        EXPECT_TRUE(checker.compute().ok());
        std::vector<ProblemId> ids;
        for (const CKEN& problem : checker.problems()) ids.push_back(problem.id);
        return ids;
    }
};

TEST_F(Measures, VolumeAreaAndBox) {
    const transf tilt = rotate_transf(pi / 4, x_axis);
    // The circle of radius 10 reaches 10 * cos(45 degrees) along y and z once tilted, and the
    // torus adds its own radius of 2 in each direction.
    const double reach = 5 * std::sqrt(2.0) + 2;
    const struct {
        const char* name;
        BODY* solid;
        double volume;
        double area;
        position high;
    } cases[] = {
        {"far block", body(block(2, 3, 4), translate_transf({1e5, 0, 0})), 24, 52, {1e5 + 2, 3, 4}},
        {"tube", body(tube()), 160 * pi, 192 * pi, {5, 5, 10}},
        {"spline tube", body(BRepBuilderAPI_NurbsConvert(tube())), 160 * pi, 192 * pi, {5, 5, 10}},
        {"cone", body(BRepPrimAPI_MakeCone(3, 0, 4)), 12 * pi, 24 * pi, {3, 3, 4}},
        {"mirrored ball",
         body(BRepPrimAPI_MakeSphere(2.0), reflect_transf(x_axis, {1, 0, 0})),
         32 * pi / 3,
         16 * pi,
         {4, 2, 2}},
        {"tilted torus",
         body(BRepPrimAPI_MakeTorus(10, 2), tilt),
         80 * pi * pi,
         80 * pi * pi,
         {12, reach, reach}},
        {"tilted spheroid",
         body(ellipsoid(3, 3, 5), tilt),
         60 * pi,
         18 * pi + 37.5 * pi * std::asin(0.8),
         {3, std::sqrt(17.0), std::sqrt(17.0)}},
        {"hollow block",
         body(BRepAlgoAPI_Cut(block(4, 4, 4), BRepPrimAPI_MakeSphere(gp_Pnt(2, 2, 2), 1))),
         64 - 4 * pi / 3,
         96 + 4 * pi,
         {4, 4, 4}},
    };
    // The far block shows whether digits are lost at a distance of 1e5, and the mirrored ball
    // whether the volume stays positive under a reflection. The tilted spheroid reaches sqrt((3^2
    // + 5^2) / 2) = sqrt(17) along y and z.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(test::is_sound(row.solid, {.intersections = true}));
        EXPECT_NEAR(test::volume(row.solid) / row.volume, 1, 1e-8);
        EXPECT_NEAR(test::area(row.solid) / row.area, 1, 1e-8);
        EXPECT_LT(distance(test::bounds(row.solid).high(), row.high), 1e-8);
    }
    // A lone face encloses nothing, so its volume must be exactly 0, not merely small.
    EXPECT_EQ(test::volume(body(engine::faces_in(block(1, 1, 1))[1])), 0);
}

// The engine's intersection curves may end off their vertex, within its tolerance, and every face that the
// edge bounds then has a gap there.
TEST_F(Measures, EdgesThatEndShortOfTheirVertices) {
    constexpr double kShortfall = 1e-4;
    const auto shortened = [](TopoDS_Shape shape) {
        BRep_Builder builder;
        for (const TopoDS_Edge& edge : engine::edges_in(shape)) {
            double first = 0, last = 0;
            BRep_Tool::Range(edge, first, last);
            // The range is in the curve's parameter, so the gap depends on the curve: 1e-4 on a
            // line, but 3e-4 on the cylinder's circles of radius 3.
            builder.Range(edge, first + kShortfall, last - kShortfall);
        }
        // Four times the shortfall covers the widest of these gaps, 3e-4, so the edges still end
        // within the tolerance of their vertices. Both changes go into the shape before the body
        // is made from it.
        for (const TopoDS_Vertex& vertex : engine::vertices_in(shape))
            builder.UpdateVertex(vertex, 4 * kShortfall);
        return body(shape);
    };
    const struct {
        const char* name;
        BODY* solid;
        double volume;
        double area;
    } cases[] = {
        {"block", shortened(block(10, 10, 10)), 1000, 600},
        {"cylinder", shortened(BRepPrimAPI_MakeCylinder(3, 10)), 90 * pi, 78 * pi},
        {"ball", shortened(BRepPrimAPI_MakeSphere(2.0)), 32 * pi / 3, 16 * pi},
    };
    // The expected values are those of the whole shapes: the gaps must not show even at 1e-9, far
    // below their own size.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_NEAR(test::volume(row.solid) / row.volume, 1, 1e-9);
        EXPECT_NEAR(test::area(row.solid) / row.area, 1, 1e-9);
    }
}

// The kinks of a spline may lie anywhere along it, as at each corner of this polygon.
TEST_F(Measures, FollowTheKinksOfASpline) {
    constexpr int kSides = 48;
    // The area of 48 triangles with two sides of 5. The division is between integers, so an odd
    // number of sides would lose half a triangle.
    const double polygon = kSides / 2 * 25 * std::sin(2 * pi / kSides);
    // The perimeter, 48 chords of 10 * sin(pi / 48), times the height of 2.
    const double sides = 2 * kSides * 10 * std::sin(pi / kSides);
    const BODY* prism = body(polygonal_prism(kSides, 5, 2));
    EXPECT_NEAR(test::volume(prism) / (2 * polygon), 1, 1e-12);
    EXPECT_NEAR(test::area(prism) / (2 * polygon + sides), 1, 1e-12);
}

TEST_F(Measures, SmallestBoxAndCylinder) {
    // Turns the shapes away from the coordinate axes, so that a box along those axes would be too
    // large.
    const transf turn = rotate_transf(37 * pi / 180, {1, 2, 3});
    const struct {
        TopoDS_Shape shape;
        double box;
        double radius;
        double height;
    } cases[] = {
        {block(2, 4, 6), 48, std::sqrt(13.0), 2},
        {BRepPrimAPI_MakeCylinder(3, 10), 360, 3, 10},
        {ellipsoid(2, 2, 5), 160, 2, 10},
    };
    // The block's best cylinder stands on its largest face: radius^2 * height is 13 * 2 = 26,
    // against 10 * 4 = 40 and 5 * 6 = 30 along the other sides.
    for (const auto& row : cases) {
        const KAPI_BOUNDING_VOLUME volumes(body(row.shape, turn));
        box extent;
        transf placement;
        ASSERT_TRUE(volumes.compute_minimum_oriented_bounding_box(extent, placement).ok());
        const vector size = extent.diagonal();
        EXPECT_NEAR(size.x() * size.y() * size.z() / row.box, 1, 1e-4);

        position base;
        unit_vector axis;
        double height = 0, radius = 0;
        ASSERT_TRUE(volumes.compute_minimum_oriented_bounding_cylinder(base, axis, height, radius).ok());
        // Only an upper limit: a smaller cylinder passes, and pi is left out on both sides.
        EXPECT_LE(radius * radius * height, row.radius * row.radius * row.height * (1 + 1e-4));
    }
}

TEST_F(Measures, Torsion) {
    const struct {
        TopoDS_Shape bar;
        double constant;
        double shear;
    } cases[] = {
        {BRepPrimAPI_MakeCylinder(2, 1), 8 * pi, 2},
        {tube(), 272 * pi, 5},
        {block(2, 2, 1), 2.2492322, 1.3506},
        {block(20, 2, 1), 49.97201, 2},
    };
    // For a round bar the constant is pi / 2 times the difference of the fourth powers of the
    // radii, so the tube gives pi / 2 * (625 - 81) = 272 pi, and the largest shear equals the
    // outer radius.
    for (const auto& row : cases) {
        double constant = 0, shear = 0, achieved = 0;
        position place;
        ASSERT_TRUE(KAPI_LEGACY::compute_face_torsion(bottom_of(body(row.bar)), 1e-4, constant, shear, place,
                                                      achieved, 0)
                        .ok());
        EXPECT_NEAR(constant / row.constant, 1, 1e-4) << row.constant;
        // The peak shear is held to 1 percent only, the constant to 1e-4.
        EXPECT_NEAR(shear / row.shear, 1, 1e-2);
        EXPECT_LT(achieved, 1e-4);
    }
}

TEST_F(Measures, CheckerFindsEachKindOfDamage) {
    // Each row spoils one thing in a sound block and names a problem that must then be reported.
    // The added shell faces outwards where a shell inside a lump would have to face inwards, and
    // the added ball about the origin pokes through the faces at the block's corner.
    const struct {
        void (*damage)(BODY*);
        ProblemId found;
    } cases[] = {
        {[](BODY* b) { coedges_of(b)[0]->set_next(coedges_of(b)[2]); }, ProblemId::kBrokenRing},
        {[](BODY* b) { coedges_of(b)[0]->set_reversed(!coedges_of(b)[0]->reversed()); },
         ProblemId::kLoopHasGap},
        {[](BODY* b) { faces_of(b)[0]->set_geometry(nullptr); }, ProblemId::kNoGeometry},
        {[](BODY* b) {
             // This point lies on none of the block's edges, so it does not matter which corner
             // comes first.
             vertices_of(b)[0]->set_coords({0.1, 0.1, 0.1});
         },
         ProblemId::kVertexOffCurve},
        {[](BODY* b) { faces_of(b)[0]->set_geometry(faces_of(b)[1]->geometry()); },
         ProblemId::kEdgeOffSurface},
        {[](BODY* b) { faces_of(b)[0]->set_reversed(!faces_of(b)[0]->reversed()); },
         ProblemId::kShapeDisagrees},
        {[](BODY* b) { shells_of(b)[0]->add_face(faces_of(body(block(1, 1, 1)))[0]); },
         ProblemId::kForeignNeighbour},
        {[](BODY* b) { lumps_of(b)[0]->add_shell(shells_of(body(block(1, 1, 1)))[0]); },
         ProblemId::kShellInsideOut},
        {[](BODY* b) { b->add_lump(lumps_of(body(BRepPrimAPI_MakeSphere(1.0)))[0]); },
         ProblemId::kFacesIntersect},
    };
    for (const auto& row : cases) {
        // Every row needs a fresh block, since the damage stays in the body.
        BODY* solid = body(block(2, 3, 4));
        row.damage(solid);
        // Asks for the named problem at least once and accepts others beside it, because one kind
        // of damage can upset several checks.
        EXPECT_GT(std::ranges::count(problems_of(solid, KAPI_CHECK_ENTITY::kIntersections), row.found), 0)
            << static_cast<int>(row.found);
    }
}

}  // namespace
}  // namespace VEK
