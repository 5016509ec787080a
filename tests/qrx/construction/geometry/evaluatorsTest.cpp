/*
 * Checks the evaluation, conversion and construction of curves and surfaces against closed-form
 * results or against the shape an entity was built from. Several tests carry a gqge curve into the
 * model as an edge, query it through qrx and compare points, lengths, types and senses with the
 * original. Others take faces of simple solids, for which the right answer can be worked out by
 * hand.
 */
#include "platform/gqge/curve2d.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/analysis/faceting/edgeTessellation.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/isoCurves.h"
#include "qrx/construction/offsetPreview.h"
#include "qrx/queries/definitions.h"
#include "qrx/session/conversions.h"
#include "tests/qrx/construction/geometry/fixture.h"

namespace test {
namespace {

using namespace qrx;
using testing::DoubleNear;
using testing::ElementsAre;

class Evaluators : public GeometryTest {
protected:
    /// The same points, run through the other way and against the curve.
    static QRxEDGE Reversed(const QRxEDGE& edge) {
        // The curve is left alone: the swapped vertices and the flag together make the edge run
        // against it, and setting one without the other would leave them at odds. Both vertices
        // are read before set_vertices is entered, so the swap needs no temporary.
        EDGE* entity = xqrx::GetPointer(edge);
        entity->set_vertices(entity->end(), entity->start());
        entity->set_reversed(true);
        return edge;
    }
};

TEST_F(Evaluators, EdgesAgreeWithTheirCurvesEitherWayRound) {
    const std::unique_ptr<GqGeCurve3d> curves[] = {
        GqGeLineSeg3d(Point(1, 2, 3), Point(4, 6, 3)).copy(), GqGeCircArc3d({}, kZ, kX, 5, 2, 5).copy(),
        GqGeEllipArc3d({1, 1, 1}, kY, kZ, 3, 5, -1, 4).copy(), Wave().copy()};
    for (const auto& given : curves) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << given->type() << (reversed ? " reversed" : ""));
            const QRxEDGE edge = reversed ? Reversed(Edge(*given)) : Edge(*given);
            const auto curve = given->copy();
            // Reversing the plain copy gives the expected values for the reversed edge without
            // going through the edge functions being tested.
            if (reversed) curve->reverseParam();
            const double length = curve->length();
            // The point lies off the middle, so an answer that ignores the edge's direction lands
            // at 0.2 of the length and fails. Measured from the far end, the same point is at 0.2.
            const double t = curve->paramAtLength(curve->interval().lowerBound(), 0.8 * length);
            const Point point = curve->evalPoint(t);

            EXPECT_NEAR(edge_length(edge), length, 1e-9);
            EXPECT_EQ(edge_Length_position(edge, 0.8 * length, true, false), point);
            EXPECT_EQ(edge_Length_position(edge, 0.2 * length, true, true), point);
            EXPECT_NEAR(edge_length_param(edge, point), 0.8, 1e-8);
            EXPECT_EQ(edge_rel_param(edge, edge_mid_position(edge)), 0.5);
            EXPECT_LT(
                edge_rel_param_direction(edge, edge_rel_param(edge, point)).angleTo(curve->tangentAt(t)),
                1e-7);
            EXPECT_TRUE(is_point_on_edge(edge, point, GqGeContext::gTol));
            EXPECT_EQ(edge_length(edge, 100, 200), 0);

            // The way back to gqge must keep the kind of curve as well as its direction, so the
            // ends are compared in order.
            const auto back = make_curve3d(edge, segment, true, false);
            EXPECT_EQ(back->type(), curve->type());
            EXPECT_EQ(back->startPoint(), curve->startPoint());
            EXPECT_EQ(back->endPoint(), curve->endPoint());
            EXPECT_TRUE(back->isOn(point));

            Points stroke;
            tessellate_edge(edge, stroke, nullptr, 24);
            EXPECT_EQ(stroke.front(), curve->startPoint());
            for (const Point& step : stroke) EXPECT_TRUE(curve->isOn(step));
        }
    }
}

TEST_F(Evaluators, EllipseKeepsItsRadiiAndLength) {
    const QRxEDGE edge = Edge(GqGeEllipArc3d({}, kX, kY, 5, 3));
    EXPECT_NEAR(edge_length(edge), 25.526999, 1e-6);
    const auto curve = make_curve3d(edge, segment, true, false);
    const auto& ellipse = dynamic_cast<const GqGeEllipArc3d&>(*curve);
    EXPECT_DOUBLE_EQ(ellipse.majorRadius(), 5);
    EXPECT_DOUBLE_EQ(ellipse.minorRadius(), 3);
    // A length past the end of a closed edge wraps round: 1.25 turns stop a quarter of the way on,
    // at (0, 3, 0).
    EXPECT_EQ(edge_Length_position(edge, edge_length(edge) * 1.25, true, false), Point(0, 3, 0));
    EXPECT_EQ(edge_Length_position(Edge({1, 0, 0}, {2, 0, 0}), 3, true, false), Point());
}

TEST_F(Evaluators, CoedgesRunWithTheirFaceOnTheLeft) {
    const QRxBODY plate = DrilledPlate();
    for (COEDGE* entity : VEK::coedges_of(xqrx::GetPointer(plate))) {
        const QRxCOEDGE coedge = xqrx::MakeCurrency(entity);
        const Point middle = coedge_mid_position(coedge);
        EXPECT_EQ(coedge_position_direction(coedge, middle), coedge_mid_direction(coedge));
        EXPECT_EQ(coedge_start_position(xqrx::MakeCurrency(entity->next())), coedge_end_position(coedge));
        // Normal cross direction points to the left of travel, so a step that way from the middle
        // must land on the coedge's own face, on outlines and hole rims alike.
        const Point left = middle + coedge_mid_normal(coedge).crossProduct(coedge_mid_direction(coedge));
        EXPECT_EQ(FaceAt(plate, left), xqrx::MakeCurrency(entity->face()));
    }
    NormalType type{};
    // Outward means away from the material, which at the wall of the hole is towards its axis,
    // hence -x at (25, 15, 5).
    EXPECT_EQ(face_normal(FaceAt(plate, {25, 15, 5}), {25, 15, 5}, type), -kX);
    EXPECT_EQ(type, NormalType::kOutward);
    ASSERT_OK(reverse_body(plate));
    face_normal(FaceAt(plate, {25, 15, 5}), {25, 15, 5}, type);
    EXPECT_EQ(type, NormalType::kInward);
}

TEST_F(Evaluators, CurvaturesOfATorus) {
    const QRxFACE face = FaceAt(Torus({}, 10, 2), {12, 0, 0});
    const Points points{{12, 0, 0}, {8, 0, 0}};
    ObeVector<double> values;
    // Both calls append, so three values are left. The count of 5 stops at the 2 points there are,
    // while a count of 1 takes the first alone. The Gaussian curvature is 1 / (2 * 12) on the
    // outside and -1 / (2 * 8) on the inside; the largest curvature is the tube's, 1 / 2.
    ASSERT_OK(eval_face_gaussian_curvatures(face, 5, points, values, 0));
    eval_face_max_curvatures(face, 1, points, values);
    EXPECT_THAT(values, ElementsAre(DoubleNear(1.0 / 24, 1e-12), DoubleNear(-1.0 / 16, 1e-12),
                                    DoubleNear(0.5, 1e-12)));
}

TEST_F(Evaluators, StrokesOfACircle) {
    const QRxEDGE circle = Edge(GqGeCircArc3d({}, kZ, 5));
    // The arguments pick the overload: a null pointer and a number of steps, or a tolerance, a
    // limit on the points and a null pointer.
    const auto size = [&](auto... arguments) {
        Points points;
        tessellate_edge(circle, points, arguments...);
        return points.size();
    };
    // 36 steps have 37 ends, as the closing point is listed again. Asking for 4 still gives 10
    // steps.
    EXPECT_EQ(size(nullptr, 36), 37u);
    EXPECT_EQ(size(nullptr, 4), 11u);
    // A chord strays from the arc by 5 * (1 - cos(a / 2)), and 0.01 allows a to be about 0.1265,
    // so a full turn needs 50 steps and 51 points. The limits of 20 and 0 win over the tolerance.
    EXPECT_GT(size(0.01, 1000, nullptr), 50u);
    EXPECT_EQ(size(0.01, 20, nullptr), 20u);
    EXPECT_EQ(size(0.01, 0, nullptr), 0u);
}

TEST_F(Evaluators, SurfacesConvertWithTheirSense) {
    const GqGeNurbSurface saddle = Saddle();
    const struct {
        QRxENTITY entity;
        Point point;
        GqGe::EntityId kind;
    } cases[] = {
        {Cube(), {5, 5, 10}, GqGe::kPlane},
        {Cone({}, {0, 0, 4}, 3, 1), {0, 2, 2}, GqGe::kEllipCone},
        {HollowCube(), {5, 8, 5}, GqGe::kSphere},
        {Torus({}, 10, 2), {0, 10, 2}, GqGe::kTorus},
        {make_face(&saddle, partition), {1, 1.5, 1.5}, GqGe::kExternalSurface},
    };
    for (const auto& row : cases) {
        const QRxFACE face = FaceAt(row.entity, row.point);
        const auto surface = make_surface(face, segment, false);
        EXPECT_EQ(surface->type(), row.kind);
        EXPECT_TRUE(surface->isOn(row.point)) << row.kind;
        // Lying on the surface is not enough: a conversion that loses the sense keeps the points
        // but turns the normal round.
        EXPECT_LT(surface->normalAt(surface->paramOf(row.point))
                      .angleTo(surface_normal(get_surface_equation(face), row.point)),
                  1e-7);
    }
    // The scale of 2 must survive the round trip along with the rotation.
    const GqGeMatrix3d map = GqGeMatrix3d::rotation(1, {1, 2, 3}, {4, 5, 6}) * GqGeMatrix3d::scaling(2);
    EXPECT_EQ(make_matrix3d(make_transf(map)), map);
}

TEST_F(Evaluators, ShadowsOnAPlane) {
    GqGePlane plane;
    Point through(0, 0, -1);
    // The curve is flattened along z on to the height of through, z = -1.
    const auto shadow = [&](const GqGeCurve3d& curve) {
        return make_curve3d_new(Edge(curve), segment, plane, through, true);
    };

    // The circle's normal has a z part of 0.6, so one radius shrinks from 5 to 3 and the shadow
    // has the length of the 5 by 3 ellipse.
    const auto ellipse = shadow(GqGeCircArc3d({}, {0, 0.8, 0.6}, {1, 0.6, -0.8}, 5));
    EXPECT_NEAR(ellipse->length(), 25.526999, 1e-6);
    // Seen edge-on, the arc follows x = 5 cos a from a = 0.5 to -5 at pi and then part of the way
    // back. The stretch covered twice counts once, which leaves 5 + 5 cos 0.5.
    EXPECT_NEAR(shadow(GqGeCircArc3d({}, kY, kX, 5, 0.5, 4))->length(), 5 + 5 * std::cos(0.5), 1e-9);
    // The control points satisfy x + y = 4, so the curve lies in an upright plane and its shadow
    // is a straight segment, not a spline.
    const auto line =
        shadow(GqGeNurbCurve3d(2, GqGeDoubleArray{0, 0, 0, 1, 1, 1}, {{0, 4, 0}, {1, 3, 5}, {4, 0, 2}}));
    ASSERT_EQ(line->type(), GqGe::kLineSeg3d);
    EXPECT_EQ(line->startPoint(), Point(0, 4, -1));
    EXPECT_EQ(line->endPoint(), Point(4, 0, -1));
    EXPECT_EQ(shadow(Wave())->type(), GqGe::kExternalCurve3d);
    // A line along z shrinks to a point, and the answer is null.
    EXPECT_EQ(shadow(GqGeLineSeg3d(Point(), kZ)), nullptr);
}

TEST_F(Evaluators, CurvesDrawnOnSurfaces) {
    const QRxsurface cylinder = get_surface_equation(FaceAt(Cylinder({}, {0, 0, 10}, 3), {3, 0, 5}));
    const auto drawn = [&](const GqGeCurve2d& curve) {
        return KAPI_MAKE_CURVE_FROM_2DPARAM(cylinder, curve, segment);
    };
    // On this cylinder the first parameter is the height and the second the angle, so holding the
    // first at 1 draws an arc.
    EXPECT_EQ(drawn(GqGeLineSeg2d({1, 0}, {1, 2}))->type(), GqGe::kCircArc3d);
    // The curve climbs 8 while it turns 2 radians at radius 3, so its length is sqrt(64 + 36) =
    // 10.
    EXPECT_NEAR(drawn(GqGeLineSeg2d({0, 0}, {8, 2}))->length(), 10, 1e-5);
    const auto patch = drawn(GqGeCircArc2d({5, 0}, 1));
    EXPECT_TRUE(patch->isClosed());
    EXPECT_NEAR(patch->evalPoint(patch->interval().eval(0.3)).asVector().orthoProject(kZ).length(), 3, 1e-5);

    QRxELLIPSE circle;
    // Two equal directions span no plane for the circle, so the call must fail.
    EXPECT_TRUE(FailedWith(make_circle({}, kZ, kZ, circle, partition), 0xE01200CB));
}

TEST_F(Evaluators, IsoLinesAreTrimmedToTheFace) {
    const QRxFACE top = FaceAt(DrilledPlate(), {1, 1, 10});
    const GqGePoint2d centre = param_surface(get_surface_equation(top), {20, 15, 10});
    OwnedCurves across;
    // true holds the second parameter fixed and false the first. Both lines pass through the
    // hole's centre and lose its diameter of 10, which leaves 30 + 20 in 4 pieces.
    face_make_iso_curve(top, centre.y, true, across, segment);
    face_make_iso_curve(top, centre.x, false, across, segment);
    EXPECT_EQ(across.size(), 4u);
    EXPECT_NEAR(across.length(), 50, 1e-9);

    const QRxFACE side =
        FaceAt(Subtracted(Cylinder({}, {0, 0, 4}, 3), Block({0, 0, 1.5}, {5, 5, 2.5})), {-3, 0, 2});
    OwnedCurves rings;
    make_iso_curves(side, true, 1, rings, segment);
    EXPECT_EQ(rings.size(), 2u);
    OwnedCurves notched;
    // The block takes a quarter out of the wall between z = 1.5 and z = 2.5, so the ring at z = 2
    // keeps three quarters of 6 pi, and in one piece.
    face_make_iso_curve(side, param_surface(get_surface_equation(side), {-3, 0, 2}).x, false, notched,
                        segment);
    ASSERT_EQ(notched.size(), 1u);
    EXPECT_NEAR(notched.length(), 4.5 * pi, 1e-9);
}

TEST_F(Evaluators, FitsStayWithinToleranceOnFewControlPoints) {
    std::vector<double> coordinates;
    for (int i = 0; i < 100; ++i)
        coordinates.insert(coordinates.end(),
                           {5 * std::cos(i * pi / 50), 3 * std::sin(i * pi / 50), std::sin(i * pi / 25)});
    // This is the derivative of the sampled curve at i = 0, so the start direction agrees with the
    // points. The last sample stops one step short of the first and does not repeat it.
    Vector start(0, 3, 2);
    for (const bool periodic : {false, true}) {
        const std::unique_ptr<VEK::bs3_curve> spline(xqrx::GetPointer(
            make_approximate_fit_curve(300, coordinates.data(), 1e-3, 3, periodic, &start, nullptr)));
        ASSERT_TRUE(spline);
        EXPECT_EQ(spline->periodic(), periodic);
        EXPECT_LT(spline->control_points().size(), 50u);
        const VEK::intcurve curve(*spline);
        // The index counts numbers, three to a point, so a step of 21 tries each seventh point.
        for (int i = 0; i < 300; i += 21)
            EXPECT_TRUE(curve.test_point_tol({coordinates[i], coordinates[i + 1], coordinates[i + 2]}, 1e-3));
        // The start direction is checked for the open fit alone.
        EXPECT_TRUE(periodic || to_gqge(spline->derivative(0)).isCodirectionalTo(start));
    }
    // Five numbers do not make two points, so there is nothing to fit.
    EXPECT_TRUE(make_approximate_fit_curve(5, coordinates.data(), 1e-3, 3, false, nullptr, nullptr).IsNULL());
    const std::unique_ptr<VEK::bs3_curve> few(
        xqrx::GetPointer(make_approximate_fit_curve(9, coordinates.data(), 0, 5, false, &start, &start)));
    EXPECT_TRUE(few);
}

TEST_F(Evaluators, OffsetCornerAndPreview) {
    const GqGeMatrix3d same;
    const QRxEDGE alongX = Edge({}, {1, 0, 0});
    GqGePoint2d corner2d;
    Point corner;
    ASSERT_OK(compute_offset_point({}, alongX, Edge({}, {0, 1, 0}), same, same, 2, 3, false, true, corner2d,
                                   corner));
    // The edge along x moves by 2 in y and the edge along y by 3 in x, and they meet at (3, 2).
    // The parallel edges in the next call never meet, so that call must fail.
    EXPECT_EQ(corner, Point(3, 2, 0));
    EXPECT_TRUE(FailedWith(compute_offset_point({}, alongX, Edge({0, 1, 0}, {1, 1, 0}), same, same, 2, 3,
                                                false, true, corner2d, corner),
                           0xE0120155, 1015));

    const QRxBODY cylinder = Cylinder({}, {0, 0, 10}, 3);
    std::unique_ptr<GqGeCurve3d> outer, inner;
    GqGePoint3dArray base, offset, opposite;
    ASSERT_OK(offsetEdgeOnFaceForPreview(EdgeAt(cylinder, {0, 3, 0}), {}, FaceAt(cylinder, {3, 0, 5}), 1,
                                         true, true, false, false, {}, {}, true, outer, inner, base, offset,
                                         opposite, partition));
    // Offsetting the rim of radius 3 by 1 to both sides gives circles of radius 4 and 2; the limit
    // of 1e-2 leaves room for approximate curves.
    EXPECT_NEAR(outer->length(), 8 * pi, 1e-2);
    EXPECT_NEAR(inner->length(), 4 * pi, 1e-2);
    EXPECT_EQ(opposite.length(), 3);
}

}  // namespace
}  // namespace test
