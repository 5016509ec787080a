#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/loftedFlange.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using GqGe::to_kernel;
using std::numbers::pi;
using LoftedFlanges = ModelTest;

/// A wire of one arc about `centre` in the plane square to z, from angle `from` to `to`.
QRxBODY Arc(const GqGePoint3d& centre, double radius, double from, double to) {
    EDGE* edge = nullptr;
    KAPI_LEGACY::make_ellipse_edge(to_kernel(centre), VEK::z_axis, VEK::vector(radius, 0, 0), 1, from, to,
                                   edge);
    BODY* body = nullptr;
    KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, body);
    return xqrx::MakeCurrency(body);
}

std::size_t unowned_entities() {
    VEK::HISTORY_STREAM* stream = nullptr;
    KAPI_HISTORY::get_default(stream).ignore();
    VEK::vek_array<ENTITY*> unowned;
    KAPI_HISTORY::get_active_entities(stream, true, unowned).ignore();
    return unowned.size();
}

int flat_faces(const QRxBODY& body) {
    int flat = 0;
    for (const QRxFACE& face : qrx::faces_of(body)) {
        flat +=
            static_cast<FACE*>(xqrx::GetPointer(face))->equation()->get_type() == VEK::surface_type::plane;
    }
    return flat;
}

int notch_marks(QRxLoftedFlange& flange, const QRxBODY& sheet) {
    flange.MarkNotchEdges();
    int notches = 0;
    for (const QRxEDGE& edge : qrx::edges_of(sheet)) {
        bool notch = false;
        notches += qrx::GetLoftedFlangeNotchData(edge, notch) && notch;
    }
    return notches;
}

/// Every region lists faces, and each face of the sheet is listed in one region, once.
void expect_faces_in_regions(const QRxBODY& sheet, const std::vector<QRxLoftedFlangeRegion>& regions) {
    std::map<const void*, int> listed;
    for (const QRxLoftedFlangeRegion& region : regions) {
        EXPECT_FALSE(region.GetFaces().empty());
        for (const QRxLoftedFlangeFace& face : region.GetFaces()) ++listed[xqrx::GetPointer(face.GetFace())];
    }
    const ObeVector<QRxFACE> faces = qrx::faces_of(sheet);
    EXPECT_EQ(listed.size(), faces.size());
    for (const QRxFACE& face : faces) EXPECT_EQ(listed[xqrx::GetPointer(face)], 1);
}

/// Every face of the sheet is flat or a cylinder of `radius`, there is at least one cylinder, and each
/// cylinder meets the flat faces beside it tangentially.
void expect_bent(const QRxBODY& sheet, double radius) {
    int bends = 0;
    for (const QRxFACE& handle : qrx::faces_of(sheet)) {
        const VEK::surface& support = *static_cast<FACE*>(xqrx::GetPointer(handle))->equation();
        if (support.get_type() == VEK::surface_type::plane) continue;
        const auto* cylinder = support.as<VEK::cone>();
        ASSERT_NE(cylinder, nullptr);
        EXPECT_NEAR(cylinder->half_angle(), 0, 1e-12);
        EXPECT_NEAR(cylinder->base_radius(), radius, 1e-9);
        ++bends;
    }
    EXPECT_GT(bends, 0);
    for (const QRxEDGE& handle : qrx::edges_of(sheet)) {
        const VEK::EDGE* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(handle));
        const VEK::COEDGE* one = edge->coedge();
        if (!one || !one->partner() || one->partner() == one) continue;
        const VEK::FACE* a = one->face();
        const VEK::FACE* b = one->partner()->face();
        if ((a->equation()->get_type() == VEK::surface_type::plane) ==
            (b->equation()->get_type() == VEK::surface_type::plane))
            continue;
        const VEK::position at = VEK::point_at(edge, edge->param_range().mid());
        const auto normal = [&](const VEK::FACE* face) { return face->equation()->point_normal(at); };
        EXPECT_LT(cross(normal(a), normal(b)).len(), 1e-6);
    }
}

TEST_F(LoftedFlanges, DieFormedBetweenCoaxialCirclesIsOneCone) {
    const QRxBODY lower = Circle({0, 0, 0}, {0, 0, 1}, 10);
    const QRxBODY upper = Circle({0, 0, 12}, {0, 0, 1}, 5);
    QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());

    const std::size_t before = unowned_entities();
    std::vector<QRxLoftedFlangeRegion> early;
    ASSERT_OK(flange.GetRegions(early));
    EXPECT_EQ(unowned_entities(), before);
    ASSERT_EQ(early.size(), 1u);
    ASSERT_EQ(early[0].GetFaces().size(), 1u);
    EXPECT_TRUE(early[0].GetFaces()[0].GetFace().IsNULL());
    EXPECT_TRUE(early[0].GetFaces()[0].GetEntitiesOnSpan1()[0].IsNULL());
    EXPECT_EQ(early[0].GetBends().size(), 1u);
    EXPECT_TRUE(flange.GetBendFace(0, 0).IsNULL());

    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_FALSE(flange.get_fail_to_compute());
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), 195 * pi, 1e-6 * 195 * pi);
    const ObeVector<QRxFACE> faces = qrx::faces_of(sheet);
    ASSERT_EQ(faces.size(), 1u);
    const auto* cone = static_cast<FACE*>(xqrx::GetPointer(faces[0]))->equation()->as<VEK::cone>();
    ASSERT_NE(cone, nullptr);
    EXPECT_NEAR(std::tan(std::abs(cone->half_angle())), 5.0 / 12, 1e-9);
    // The profiles are not consumed.
    EXPECT_NEAR(length(lower), 20 * pi, 1e-9);

    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].GetFaces()[0].GetFace(), faces[0]);
    EXPECT_EQ(flange.GetBendFace(0, 0), faces[0]);
    EXPECT_TRUE(flange.GetBendFace(-1, 0).IsNULL());
    EXPECT_TRUE(flange.GetBendFace(0, 1).IsNULL());
    ASSERT_EQ(regions[0].GetBends().size(), 1u);
    // Material turns away from the axis: seen from outside, the cone bends convexly.
    EXPECT_TRUE(regions[0].GetBends()[0].IsConvex());
    ASSERT_EQ(regions[0].GetSpan1().GetCoedges().size(), 1u);
    EXPECT_EQ(qrx::get_edge(regions[0].GetSpan1().GetCoedges()[0]), qrx::edges_of(lower)[0]);
    // Each circle once round, from its start to its end.
    for (const QRxLoftedFlangeSpan* span : {&regions[0].GetSpan1(), &regions[0].GetSpan2()}) {
        ASSERT_EQ(span->GetProgenitorInfos().size(), 1u);
        EXPECT_NEAR(span->GetProgenitorInfos()[0].GetStartParam(), 0, 1e-9);
        EXPECT_NEAR(span->GetProgenitorInfos()[0].GetEndParam(), 1, 1e-9);
    }
}

/// A closed sheet is cut open along the ruling where its profiles start, so that it can be laid flat: the two
/// sides of the cut are edges of their own, and the notch marks go on them.
TEST_F(LoftedFlanges, AClosedSheetIsCutOpenAtItsNotch) {
    const struct {
        const char* name;
        QRxBODY first, second;
        bool pressBrake;
        double ruling;
    } cases[] = {
        {"circles", Circle({0, 0, 0}, {0, 0, 1}, 10), Circle({0, 0, 12}, {0, 0, 1}, 5), false, 13},
        {"square to circle",
         Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}}),
         Circle({0, 0, 30}, {0, 0, 1}, 15), false, 0},
        {"faceted circles", Circle({0, 0, 0}, {0, 0, 1}, 10), Circle({0, 0, 12}, {0, 0, 1}, 5), true, 13},
    };
    for (const auto& c : cases) {
        QRxLoftedFlange flange(partition, qrx::get_wire(c.first), qrx::get_wire(c.second), 0, c.pressBrake,
                               nullptr);
        ASSERT_OK(c.pressBrake ? flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6)
                               : flange.SetDieForm())
            << c.name;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << c.name;
        EXPECT_TRUE(is_sound(sheet)) << c.name;
        flange.MarkNotchEdges();
        std::vector<QRxEDGE> notches;
        for (const QRxEDGE& edge : qrx::edges_of(sheet)) {
            bool notch = false;
            if (qrx::GetLoftedFlangeNotchData(edge, notch) && notch) notches.push_back(edge);
        }
        ASSERT_EQ(notches.size(), 2u) << c.name;
        EXPECT_NE(notches[0], notches[1]) << c.name;
        // The two sides lie on one ruling, and share its ends; nothing else is open but the profiles' edges.
        EXPECT_TRUE(qrx::get_start_vertex(notches[0]) == qrx::get_start_vertex(notches[1]) ||
                    qrx::get_start_vertex(notches[0]) == qrx::get_end_vertex(notches[1]))
            << c.name;
        const double along = length(notches[0]);
        EXPECT_NEAR(length(notches[1]), along, 1e-9) << c.name;
        if (c.ruling > 0) {
            EXPECT_NEAR(along, c.ruling, 1e-9) << c.name;
        }
        const double top = qrx::get_position(qrx::get_start_vertex(qrx::edges_of(c.second)[0])).z;
        for (const QRxEDGE& edge : qrx::edges_of(sheet)) {
            if (qrx::coedges_of(edge).size() != 1 || std::ranges::count(notches, edge)) continue;
            const VEK::box box = bounds(edge);
            EXPECT_TRUE(std::abs(box.high().z() - box.low().z()) < 1e-9 &&
                        (std::abs(box.low().z()) < 1e-9 || std::abs(box.low().z() - top) < 1e-9))
                << c.name;
        }
    }
}

/// Between circles in planes that are not parallel the rulings join points whose tangents lie in one plane
/// with them, so that the sheet, a fitted spline, bends without stretching: one of its curvatures is nought.
TEST_F(LoftedFlanges, CirclesInTiltedPlanesLoftADevelopableSheet) {
    const double tilt = 20 * pi / 180;
    const QRxBODY lower = Circle({0, 0, 0}, {0, 0, 1}, 10);
    // The upper circle runs the other way round for the second.
    for (const double sense : {1.0, -1.0}) {
        const QRxBODY upper = Circle({0, 3, 20}, {0, sense * std::sin(tilt), sense * std::cos(tilt)}, 6);
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet));
        EXPECT_TRUE(is_sound(sheet));
        const ObeVector<QRxFACE> faces = qrx::faces_of(sheet);
        ASSERT_EQ(faces.size(), 1u);
        const VEK::surface& support = *static_cast<FACE*>(xqrx::GetPointer(faces[0]))->equation();
        const VEK::par_box range = support.param_range();
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j <= 4; ++j) {
                const VEK::par_pos at(range.u_range().low() + range.u_range().length() * (i + 0.5) / 16,
                                      range.v_range().low() + range.v_range().length() * j / 4);
                const VEK::principal_curvatures bend = support.evaluate_curvatures(at);
                EXPECT_LT(std::min(std::abs(bend.first), std::abs(bend.second)), 1e-6) << i << " " << j;
            }
        }
        // Its edges lie on the circles, but for the two sides of its notch.
        const VEK::unit_vector upNormal =
            VEK::normalise(VEK::vector(0, sense * std::sin(tilt), sense * std::cos(tilt)));
        int onCircles = 0;
        for (const QRxEDGE& handle : qrx::edges_of(sheet)) {
            const VEK::EDGE* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(handle));
            bool lower = true, upper = true;
            for (int k = 0; k <= 8; ++k) {
                const VEK::position at =
                    VEK::point_at(edge, edge->param_range().low() + edge->param_range().length() * k / 8);
                const VEK::vector fromUpper = at - VEK::position(0, 3, 20);
                lower = lower && std::abs(at.z()) < 1e-5 &&
                        std::abs(VEK::vector(at.x(), at.y(), 0).len() - 10) < 1e-5;
                upper = upper && std::abs(dot(fromUpper, upNormal)) < 1e-5 &&
                        std::abs(fromUpper.len() - 6) < 1e-5;
            }
            onCircles += lower || upper;
        }
        EXPECT_EQ(onCircles, static_cast<int>(qrx::edges_of(sheet).size()) - 2);
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].GetFaces()[0].GetFace(), faces[0]);
        // The upper circle is followed once round from where the first ruling meets it: across its seam.
        const auto& pieces = regions[0].GetSpan2().GetProgenitorInfos();
        ASSERT_EQ(pieces.size(), 2u);
        EXPECT_NEAR(pieces[0].GetEndParam(), sense > 0 ? 1 : 0, 1e-9);
        EXPECT_NEAR(pieces[1].GetStartParam(), sense > 0 ? 0 : 1, 1e-9);
        EXPECT_NEAR(pieces[1].GetEndParam(), pieces[0].GetStartParam(), 1e-9);
        EXPECT_EQ(notch_marks(flange, sheet), 2);
    }

    // Press braked, each circle becomes the polygon of its facets, and the sheet the flat sides of their
    // hull, with every corner on a circle; bends between the facets are not made.
    const VEK::unit_vector upNormal = VEK::normalise(VEK::vector(0, std::sin(tilt), std::cos(tilt)));
    const QRxBODY tilted = Circle({0, 3, 20}, {0, std::sin(tilt), std::cos(tilt)}, 6);
    QRxLoftedFlange braked(partition, qrx::get_wire(lower), qrx::get_wire(tilted), 0, true, nullptr);
    ASSERT_OK(braked.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY facets;
    ASSERT_OK(braked.compute(facets));
    EXPECT_TRUE(is_sound(facets));
    EXPECT_EQ(flat_faces(facets), static_cast<int>(counts(facets).faces));
    EXPECT_GE(counts(facets).faces, 12);
    for (const QRxVERTEX& vertex : qrx::vertices_of(facets)) {
        const GqGePoint3d at = qrx::get_position(vertex);
        const VEK::position p(at.x, at.y, at.z);
        const VEK::vector fromUpper = p - VEK::position(0, 3, 20);
        const bool onLower =
            std::abs(p.z()) < 1e-9 && std::abs(VEK::vector(p.x(), p.y(), 0).len() - 10) < 1e-9;
        const bool onUpper =
            std::abs(dot(fromUpper, upNormal)) < 1e-9 && std::abs(fromUpper.len() - 6) < 1e-9;
        EXPECT_TRUE(onLower || onUpper);
    }
    // Sides of their hull run to a point at a corner: a bend there is wider than the faces it joins.
    QRxLoftedFlange rounded(partition, qrx::get_wire(lower), qrx::get_wire(tilted), 1, true, nullptr);
    ASSERT_OK(rounded.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY bent;
    EXPECT_TRUE(FailedWith(rounded.compute(bent), 0xE01201EF, 69));
    EXPECT_TRUE(bent.IsNULL());
}

/// A point of a profile, and the way out of it in its plane.
struct Outward {
    VEK::position at;
    VEK::vector out;
};

/// The area of the band round the hull of a smooth closed convex profile, `first` over [0, 1], and a closed
/// convex curve in a plane that is not parallel, found by search alone: from each point of the first, the
/// ruling goes to the point of the other that the plane through the first's tangent line meets first as it
/// turns up from outside.
double hull_band_area(const std::function<Outward(double)>& first, const VEK::unit_vector& normal,
                      const std::function<VEK::position(double)>& other) {
    const VEK::vector up =
        dot(other(0) - first(0).at, normal) > 0 ? VEK::vector(normal) : -VEK::vector(normal);
    const int rulings = 1000, samples = 360;
    std::vector<VEK::position> from, to;
    for (int k = 0; k <= rulings; ++k) {
        const auto [p, out] = first(static_cast<double>(k) / rulings);
        const auto steepness = [&](double t) {
            const VEK::vector to = other(t) - p;
            return std::atan2(dot(to, up), dot(to, out));
        };
        double best = 0;
        for (int j = 0; j < samples; ++j) {
            if (steepness(2 * pi * j / samples) < steepness(best)) best = 2 * pi * j / samples;
        }
        double lo = best - 2 * pi / samples, hi = best + 2 * pi / samples;
        for (int n = 0; n < 60; ++n) {
            const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
            (steepness(a) < steepness(b) ? hi : lo) = steepness(a) < steepness(b) ? b : a;
        }
        from.push_back(p);
        to.push_back(other((lo + hi) / 2));
    }
    double sum = 0;
    for (int k = 0; k < rulings; ++k) {
        sum += cross(to[k] - from[k], from[k + 1] - from[k]).len() / 2 +
               cross(to[k + 1] - to[k], from[k + 1] - to[k]).len() / 2;
    }
    return sum;
}

/// The circle of `radius` about the origin in the plane z = 0, as a profile for `hull_band_area`.
Outward on_lower_circle(double t, double radius) {
    const VEK::vector out(std::cos(2 * pi * t), std::sin(2 * pi * t), 0);
    return {VEK::position() + out * radius, out};
}

/// Circles in planes at right angles: the tangents at a ruling's ends turn square to each other twice round,
/// and the sheet is still the band round their hull. A circle that dips into the hull has none.
TEST_F(LoftedFlanges, CirclesInSquarePlanesLoftTheBandOfTheirHull) {
    const QRxBODY lower = Circle({0, 0, 0}, {0, 0, 1}, 10);
    const struct {
        const char* name;
        VEK::position centre;
        VEK::unit_vector normal;
    } cases[] = {
        {"square", {20, 0, 10}, VEK::normalise(VEK::vector(1, 0, 0))},
        {"beyond square", {18, 0, 12}, VEK::normalise(VEK::vector(1, 0, -0.2))},
        {"tilted", {0, 3, 20}, VEK::normalise(VEK::vector(0, std::sin(0.35), std::cos(0.35)))},
    };
    for (const auto& c : cases) {
        const VEK::vector e1 = VEK::any_perpendicular(c.normal), e2 = cross(c.normal, e1);
        const auto on = [&](double t) { return c.centre + (e1 * std::cos(t) + e2 * std::sin(t)) * 5.0; };
        const double expected =
            hull_band_area([](double t) { return on_lower_circle(t, 10); }, VEK::z_axis, on);
        const QRxBODY upper =
            Circle({c.centre.x(), c.centre.y(), c.centre.z()}, {c.normal.x(), c.normal.y(), c.normal.z()}, 5);
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm()) << c.name;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << c.name;
        EXPECT_TRUE(is_sound(sheet)) << c.name;
        EXPECT_NEAR(area(sheet), expected, 1e-4 * expected) << c.name;
    }
    const QRxBODY dipping = Circle({0, 0, 10}, {1, 0, 0}, 5);
    QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(dipping), 0, false, nullptr);
    EXPECT_TRUE(FailedWith(flange.SetDieForm(), 0xE01201F0, 73));
}

/// A wire of lines and arcs about the z axis, in order: each piece is a straight edge to `to`, or an arc
/// about `centre` from the last point by `sweep` (positive about +z).
struct Stroke {
    GqGePoint3d to;
    GqGePoint3d centre;
    double sweep = 0;
};
QRxBODY Chain(const GqGePoint3d& start, const std::vector<Stroke>& strokes) {
    std::vector<EDGE*> edges;
    VEK::position at = to_kernel(start);
    for (const Stroke& stroke : strokes) {
        EDGE* edge = nullptr;
        if (stroke.sweep == 0) {
            EXPECT_TRUE(KAPI_CONSTRUCT::straight_edge(at, to_kernel(stroke.to), edge).ok());
            at = to_kernel(stroke.to);
        } else {
            const VEK::vector from = at - to_kernel(stroke.centre);
            const VEK::unit_vector axis = stroke.sweep > 0 ? VEK::z_axis : -VEK::z_axis;
            EXPECT_TRUE(KAPI_LEGACY::make_ellipse_edge(to_kernel(stroke.centre), axis, from, 1, 0,
                                                       std::abs(stroke.sweep), edge)
                            .ok());
            at = VEK::point_at(edge, edge->param_range().high());
        }
        edges.push_back(edge);
    }
    BODY* body = nullptr;
    EXPECT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges, body).ok());
    return xqrx::MakeCurrency(body);
}

/// Profiles mixing lines and arcs, in planes that are not parallel: each piece of one is matched to the piece
/// of the other whose tangent lines meet the line common to both planes at the same point, round their hull.
/// A line lies flat, a corner fans a cone, and two arcs rule a fitted sheet.
TEST_F(LoftedFlanges, ChainsOfLinesAndArcsInTiltedPlanesLoftTheBandOfTheirHull) {
    const double tilt = 20 * pi / 180;
    const VEK::unit_vector upNormal = VEK::normalise(VEK::vector(0, std::sin(tilt), std::cos(tilt)));
    const VEK::position centre(0, 3, 25);
    const VEK::vector e1 = VEK::any_perpendicular(upNormal), e2 = cross(upNormal, e1);
    const auto on = [&](double t) { return centre + (e1 * std::cos(t) + e2 * std::sin(t)) * 6.0; };
    const QRxBODY circle = Circle({0, 3, 25}, {0, std::sin(tilt), std::cos(tilt)}, 6);

    // A slot: two half circles r 8 about x = -10 and 10, and the lines between them.
    const QRxBODY slot =
        Chain({-10, -8, 0}, {{{10, -8, 0}}, {{}, {10, 0, 0}, pi}, {{-10, 8, 0}}, {{}, {-10, 0, 0}, pi}});
    const auto on_slot = [](double t) -> Outward {
        const double total = 40 + 16 * pi;
        double s = t * total;
        if (s < 20) return {{-10 + s, -8, 0}, {0, -1, 0}};
        s -= 20;
        if (s < 8 * pi) {
            const VEK::vector out(std::sin(s / 8), -std::cos(s / 8), 0);
            return {VEK::position(10, 0, 0) + out * 8.0, out};
        }
        s -= 8 * pi;
        if (s < 20) return {{10 - s, 8, 0}, {0, 1, 0}};
        s -= 20;
        const VEK::vector out(-std::sin(s / 8), std::cos(s / 8), 0);
        return {VEK::position(-10, 0, 0) + out * 8.0, out};
    };
    const double slotArea = hull_band_area(on_slot, VEK::z_axis, on);
    for (const bool slotFirst : {true, false}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(slotFirst ? slot : circle),
                               qrx::get_wire(slotFirst ? circle : slot), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm()) << slotFirst;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << slotFirst;
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_NEAR(area(sheet), slotArea, 1e-4 * slotArea);
        // Each line makes a flat triangle with a point of the circle, each half circle a fitted sheet. The
        // sheet is cut open where the first profile starts: started on the circle, that is inside the sheet
        // on the slot's second half circle, whose coedge the slot's span then lists at both ends.
        const std::size_t faces = slotFirst ? 4 : 5;
        EXPECT_EQ(flat_faces(sheet), 2);
        EXPECT_EQ(counts(sheet).faces, faces);
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        // The slot is one smooth span, and so is the circle.
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_EQ(regions[0].GetFaces().size(), faces);
        const QRxLoftedFlangeSpan& slotSpan = slotFirst ? regions[0].GetSpan1() : regions[0].GetSpan2();
        EXPECT_EQ(slotSpan.GetCoedges().size(), faces);
        EXPECT_EQ(notch_marks(flange, sheet), 2);
    }

    // Press braked, each arc is the chain of its facets' chords, and every face lies flat between corners on
    // the profiles.
    QRxLoftedFlange braked(partition, qrx::get_wire(slot), qrx::get_wire(circle), 0, true, nullptr);
    ASSERT_OK(braked.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY facets;
    ASSERT_OK(braked.compute(facets));
    EXPECT_TRUE(is_sound(facets));
    EXPECT_EQ(flat_faces(facets), static_cast<int>(counts(facets).faces));
    EXPECT_LT(area(facets), slotArea);
    for (const QRxVERTEX& vertex : qrx::vertices_of(facets)) {
        const GqGePoint3d at = qrx::get_position(vertex);
        const VEK::position p(at.x, at.y, at.z);
        const double offSlot = std::abs(at.x) <= 10 ? std::abs(std::abs(at.y) - 8)
                                                    : std::abs(std::hypot(std::abs(at.x) - 10, at.y) - 8);
        const bool onSlot = std::abs(at.z) < 1e-9 && offSlot < 1e-9;
        const bool onCircle =
            std::abs(dot(p - centre, upNormal)) < 1e-9 && std::abs((p - centre).len() - 6) < 1e-9;
        EXPECT_TRUE(onSlot || onCircle);
    }
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(braked.GetRegions(regions));
    // The one region of the smooth profiles holds every facet, and both its spans are faceted.
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].GetFaces().size(), static_cast<std::size_t>(counts(facets).faces));
    EXPECT_TRUE(regions[0].GetSpan1().IsFaceted() && regions[0].GetSpan2().IsFaceted());
}

/// The body, its geometry moved by `motion`.
QRxBODY Moved(const QRxBODY& body, const VEK::transf& motion) {
    EXPECT_TRUE(KAPI_EUCLIDEAN_TRANSFORM::apply_transform(
                    static_cast<ENTITY*>(xqrx::GetPointer(QRxENTITY(body))), motion)
                    .ok());
    return body;
}

/// A closed polygon through the corners, in order.
QRxBODY ClosedPolyline(const std::vector<VEK::position>& corners) {
    std::vector<GqGePoint3d> points;
    for (const VEK::position& p : corners) points.push_back({p.x(), p.y(), p.z()});
    points.push_back(points.front());
    return Polyline(points);
}

VEK::position position_of(const QRxVERTEX& vertex) {
    const GqGePoint3d at = qrx::get_position(vertex);
    return {at.x, at.y, at.z};
}

/// Where `start` goes, turned by `angle` about the line through `centre` along `axis`.
VEK::position turned(const VEK::position& centre, const VEK::unit_vector& axis, const VEK::position& start,
                     double angle) {
    const VEK::vector r = start - centre;
    return centre + r * std::cos(angle) + cross(axis, r) * std::sin(angle);
}

/// The angle of the point of the closed curve `on` that the plane through a line of another plane meets first
/// as it turns up from `out` (square to the line in that plane) towards `up` (that plane's normal).
double first_met(const std::function<VEK::position(double)>& on, const VEK::position& line,
                 const VEK::vector& out, const VEK::vector& up) {
    const auto steepness = [&](double t) {
        const VEK::vector to = on(t) - line;
        return std::atan2(dot(to, up), dot(to, out));
    };
    const int samples = 3600;
    double best = 0;
    for (int j = 0; j < samples; ++j) {
        if (steepness(2 * pi * j / samples) < steepness(best)) best = 2 * pi * j / samples;
    }
    double lo = best - 2 * pi / samples, hi = best + 2 * pi / samples;
    for (int n = 0; n < 100; ++n) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        (steepness(a) < steepness(b) ? hi : lo) = steepness(a) < steepness(b) ? b : a;
    }
    return (lo + hi) / 2;
}

/// The area of the band of flat faces round the hull of two closed convex polygons in planes that are not
/// parallel, found by search alone: each side of either lies in one plane with the corner of the other that
/// the plane through the side meets first as it turns up from outside.
double band_area(const std::vector<VEK::position>& p, const std::vector<VEK::position>& q) {
    const auto middle = [](const std::vector<VEK::position>& points) {
        VEK::vector sum;
        for (const VEK::position& at : points) sum = sum + (at - VEK::position());
        return VEK::position() + sum / static_cast<double>(points.size());
    };
    const auto sides = [&](const std::vector<VEK::position>& from, const std::vector<VEK::position>& to) {
        const VEK::position mid = middle(from);
        VEK::vector normal;
        for (std::size_t i = 0; i < from.size(); ++i)
            normal = normal + cross(from[i] - mid, from[(i + 1) % from.size()] - mid);
        if (dot(normal, middle(to) - mid) < 0) normal = -normal;
        const VEK::unit_vector up = VEK::normalise(normal);
        double sum = 0;
        for (std::size_t i = 0; i < from.size(); ++i) {
            const VEK::vector along = from[(i + 1) % from.size()] - from[i];
            VEK::vector out = cross(along, up);
            if (dot(out, mid - from[i]) > 0) out = -out;
            const auto steepness = [&](const VEK::position& at) {
                return std::atan2(dot(at - from[i], up), dot(at - from[i], VEK::normalise(out)));
            };
            const VEK::position met = *std::ranges::min_element(
                to,
                [&](const VEK::position& a, const VEK::position& b) { return steepness(a) < steepness(b); });
            sum += cross(along, met - from[i]).len() / 2;
        }
        return sum;
    };
    return sides(p, q) + sides(q, p);
}

/// The corners of the sheet are the given points, each once.
void expect_corners(const QRxBODY& sheet, std::vector<VEK::position> expected) {
    const ObeVector<QRxVERTEX> vertices = qrx::vertices_of(sheet);
    EXPECT_EQ(vertices.size(), expected.size());
    for (const QRxVERTEX& vertex : vertices) {
        const VEK::position at = position_of(vertex);
        const auto found = std::ranges::find_if(
            expected, [&](const VEK::position& point) { return VEK::distance(point, at) < 1e-6; });
        ASSERT_NE(found, expected.end()) << at.x() << " " << at.y() << " " << at.z();
        expected.erase(found);
    }
}

/// Every face lies flat, by its corners and edges alone: each corner, and the middle of each edge, lies in
/// the plane of three of its corners.
void expect_flat_by_corners(const QRxBODY& sheet) {
    for (const QRxFACE& face : qrx::faces_of(sheet)) {
        std::vector<VEK::position> corners;
        for (const QRxVERTEX& vertex : qrx::vertices_of(face)) corners.push_back(position_of(vertex));
        ASSERT_GE(corners.size(), 3u);
        VEK::vector normal;
        for (std::size_t i = 1; i < corners.size(); ++i) {
            for (std::size_t j = i + 1; j < corners.size(); ++j) {
                const VEK::vector across = cross(corners[i] - corners[0], corners[j] - corners[0]);
                if (across.len() > normal.len()) normal = across;
            }
        }
        ASSERT_GT(normal.len(), 1e-9);
        const VEK::unit_vector n = VEK::normalise(normal);
        for (const VEK::position& corner : corners) EXPECT_LT(std::abs(dot(corner - corners[0], n)), 1e-9);
        for (const QRxEDGE& handle : qrx::edges_of(face)) {
            const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(handle));
            const VEK::position middle = VEK::point_at(edge, edge->param_range().mid());
            EXPECT_LT(std::abs(dot(middle - corners[0], n)), 1e-9);
        }
    }
}

/// The profile's point where a span that is one corner lies; none for a span along a profile.
std::optional<VEK::position> corner_of(const QRxLoftedFlangeSpan& span) {
    const auto& pieces = span.GetProgenitorInfos();
    if (pieces.size() != 1 || std::abs(pieces[0].GetStartParam() - pieces[0].GetEndParam()) > 1e-9) return {};
    const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(qrx::get_edge(pieces[0].GetCoedge())));
    return VEK::point_at(
        edge, edge->param_range().low() + edge->param_range().length() * pieces[0].GetStartParam());
}

bool along_line(const QRxLoftedFlangeSpan& span) {
    const auto& pieces = span.GetProgenitorInfos();
    const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(qrx::get_edge(pieces.at(0).GetCoedge())));
    return edge->equation()->get_type() == VEK::curve_type::straight;
}

bool straight(const QRxLoftedFlangeProgenitorInfo& piece) {
    const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(qrx::get_edge(piece.GetCoedge())));
    return edge->equation()->get_type() == VEK::curve_type::straight;
}

/// Some piece of the span runs along an arc.
bool along_arc(const QRxLoftedFlangeSpan& span) {
    return std::ranges::any_of(span.GetProgenitorInfos(), [](const QRxLoftedFlangeProgenitorInfo& piece) {
        return !straight(piece) && std::abs(piece.GetEndParam() - piece.GetStartParam()) > 1e-9;
    });
}

/// Every piece of the span lies on a straight side.
bool along_lines(const QRxLoftedFlangeSpan& span) {
    return std::ranges::all_of(span.GetProgenitorInfos(), straight);
}

/// A profile in the plane z = 0 as a closed curve over [0, 2 pi): an arc about the origin from `from` by
/// `sweep` (positive about +z) over [0, pi), then straight through `corners` back to the arc's start.
std::function<VEK::position(double)> arc_and_lines(double radius, double from, double sweep,
                                                   const std::vector<VEK::position>& corners) {
    return [=](double t) {
        if (t < pi) {
            const double phi = from + sweep * t / pi;
            return VEK::position(radius * std::cos(phi), radius * std::sin(phi), 0);
        }
        std::vector<VEK::position> path{
            VEK::position(radius * std::cos(from + sweep), radius * std::sin(from + sweep), 0)};
        path.insert(path.end(), corners.begin(), corners.end());
        path.emplace_back(radius * std::cos(from), radius * std::sin(from), 0);
        double total = 0;
        for (std::size_t k = 1; k < path.size(); ++k) total += VEK::distance(path[k - 1], path[k]);
        double s = (t - pi) / pi * total;
        for (std::size_t k = 1; k < path.size(); ++k) {
            const double length = VEK::distance(path[k - 1], path[k]);
            if (s <= length || k + 1 == path.size())
                return path[k - 1] + (path[k] - path[k - 1]) * (s / length);
            s -= length;
        }
        return path.back();
    };
}

/// A line of a profile: a point on it, the way out of the profile square to it in the profile's plane, and
/// that plane's normal towards the other profile.
struct Line {
    VEK::position at;
    VEK::vector out;
    VEK::vector up;
};

/// `entity` is the face's edge in the plane of the points, where it has one, and else its vertex there.
void expect_on_plane(const QRxFACE& face, const QRxENTITY& entity, const std::vector<VEK::position>& points) {
    ASSERT_GE(points.size(), 3u);
    const VEK::unit_vector normal = VEK::normalise(cross(points[1] - points[0], points[2] - points[0]));
    const auto on = [&](const VEK::position& at) { return std::abs(dot(at - points[0], normal)) < 1e-9; };
    const auto edge_on = [&](const QRxEDGE& handle) {
        const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(handle));
        return on(edge->start()->coords()) && on(edge->end()->coords()) &&
               on(VEK::point_at(edge, edge->param_range().mid()));
    };
    const ObeVector<QRxEDGE> edges = qrx::edges_of(face);
    const bool has_edge = std::ranges::any_of(edges, edge_on);
    ASSERT_FALSE(entity.IsNULL());
    ASSERT_EQ(qrx::is_EDGE(entity), has_edge);
    if (has_edge) {
        EXPECT_TRUE(
            std::ranges::any_of(edges, [&](const QRxEDGE& edge) { return QRxENTITY(edge) == entity; }));
        EXPECT_TRUE(edge_on(QRxEDGE(entity)));
    } else {
        const ObeVector<QRxVERTEX> vertices = qrx::vertices_of(face);
        EXPECT_TRUE(std::ranges::any_of(
            vertices, [&](const QRxVERTEX& vertex) { return QRxENTITY(vertex) == entity; }));
        EXPECT_TRUE(on(position_of(QRxVERTEX(entity))));
    }
}

/// Press braked in planes that are not parallel, a sheet has the regions of the die-formed sheet, and each
/// region is cut by its own control: its arcs are cut where it begins and ends, then into its facets, and
/// each chord lies flat with a corner of the other profile, round the hull of the two polygons so made.
/// Neither the polygons nor the band's area are found by the loft: the points where a region's arc begins and
/// ends are the circle's points that planes through the other profile's lines meet first.
TEST_F(LoftedFlanges, PressBrakedInTiltedPlanesEachRegionIsCutByItsOwnControl) {
    const double tilt = 20 * pi / 180;
    const VEK::unit_vector up = VEK::normalise(VEK::vector(0, std::sin(tilt), std::cos(tilt)));
    const VEK::position centre(2, 3, 20);
    const QRxBODY circle = Circle({2, 3, 20}, {0, std::sin(tilt), std::cos(tilt)}, 6);
    const VEK::position start = position_of(qrx::get_start_vertex(qrx::edges_of(circle)[0]));
    const auto on = [&](double t) { return turned(centre, up, start, t); };
    // The circle's corners, cut at the boundaries, each piece to the next into as many facets as `facets` of
    // its two ends says.
    const auto circle_corners = [&](std::vector<std::pair<double, int>> boundaries,
                                    const std::function<int(int, int)>& facets) {
        for (auto& boundary : boundaries) boundary.first = std::remainder(boundary.first, 2 * pi);
        std::ranges::sort(boundaries);
        std::vector<VEK::position> corners;
        for (std::size_t k = 0; k < boundaries.size(); ++k) {
            const auto [from, a] = boundaries[k];
            auto [to, b] = boundaries[(k + 1) % boundaries.size()];
            if (to <= from) to += 2 * pi;
            const int n = facets(a, b);
            for (int i = 0; i < n; ++i) corners.push_back(on(from + (to - from) * i / n));
        }
        return corners;
    };
    // Its flange, press braked by facets of 30 degrees and the given counts for some regions; and the regions
    // of the same flange die formed.
    const auto make = [&](const QRxBODY& lower, const std::map<int, int>& counts, QRxBODY& sheet,
                          std::vector<QRxLoftedFlangeRegion>& regions,
                          std::vector<QRxLoftedFlangeRegion>& formed, const QRxBODY* upper = nullptr) {
        const QRxWIRE second = qrx::get_wire(upper ? *upper : circle);
        QRxLoftedFlange die(partition, qrx::get_wire(lower), second, 0, false, nullptr);
        ASSERT_OK(die.SetDieForm());
        ASSERT_OK(die.GetRegions(formed));
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), second, 0, true, nullptr);
        ASSERT_OK(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
        for (const auto& [region, count] : counts) {
            ASSERT_OK(flange.SetRegionOverride(region, 0, QRxLoftedFlange::kFacetCount, count));
        }
        ASSERT_OK(flange.compute(sheet));
        ASSERT_OK(flange.GetRegions(regions));
        // The notch edges alone are marked: every face record names entities on the profiles' planes, which
        // the marking reads from the loft.
        EXPECT_EQ(notch_marks(flange, sheet), 2);
        int marked = 0;
        bool notch = false;
        for (const QRxEDGE& edge : qrx::edges_of(sheet)) marked += qrx::GetLoftedFlangeNotchData(edge, notch);
        for (const QRxVERTEX& vertex : qrx::vertices_of(sheet))
            marked += qrx::GetLoftedFlangeNotchData(vertex, notch);
        EXPECT_EQ(marked, 2);
    };
    // Checks the sheet against the two polygons, and its regions against the die-formed ones: the same
    // spans, each with faces; `faces` gives how many for each region.
    const auto check = [&](const QRxBODY& sheet, const std::vector<QRxLoftedFlangeRegion>& regions,
                           const std::vector<QRxLoftedFlangeRegion>& formed,
                           const std::vector<VEK::position>& p, const std::vector<VEK::position>& q,
                           const std::function<int(int)>& faces) {
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_EQ(flat_faces(sheet), static_cast<int>(counts(sheet).faces));
        expect_flat_by_corners(sheet);
        std::vector<VEK::position> corners = p;
        corners.insert(corners.end(), q.begin(), q.end());
        expect_corners(sheet, corners);
        const double expected = band_area(p, q);
        EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
        ASSERT_EQ(regions.size(), formed.size());
        std::size_t listed = 0;
        for (std::size_t r = 0; r < regions.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(static_cast<int>(regions[r].GetFaces().size()), faces(static_cast<int>(r)));
            listed += regions[r].GetFaces().size();
            for (const QRxLoftedFlangeFace& face : regions[r].GetFaces()) {
                expect_on_plane(face.GetFace(), face.GetEntitiesOnSpan1().at(0), p);
                expect_on_plane(face.GetFace(), face.GetEntitiesOnSpan2().at(0), q);
            }
            // A span along an arc lies on its facets, and one of straight sides on none.
            for (const QRxLoftedFlangeSpan* span : {&regions[r].GetSpan1(), &regions[r].GetSpan2()}) {
                if (along_arc(*span) || along_lines(*span)) {
                    EXPECT_EQ(span->IsFaceted(), along_arc(*span));
                }
            }
            for (const auto& [span, die] : {std::pair{&regions[r].GetSpan1(), &formed[r].GetSpan1()},
                                            std::pair{&regions[r].GetSpan2(), &formed[r].GetSpan2()}}) {
                const auto& pieces = span->GetProgenitorInfos();
                const auto& same = die->GetProgenitorInfos();
                ASSERT_EQ(pieces.size(), same.size());
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    EXPECT_EQ(pieces[k].GetCoedge(), same[k].GetCoedge());
                    EXPECT_NEAR(pieces[k].GetStartParam(), same[k].GetStartParam(), 1e-9);
                    EXPECT_NEAR(pieces[k].GetEndParam(), same[k].GetEndParam(), 1e-9);
                }
            }
        }
        EXPECT_EQ(listed, static_cast<std::size_t>(counts(sheet).faces));
    };

    {
        SCOPED_TRACE("circles");
        // Both smooth: one region, whose arcs are the whole circles, each cut from its start.
        const QRxBODY lower = Circle({0, 0, 0}, {0, 0, 1}, 10);
        const VEK::position from = position_of(qrx::get_start_vertex(qrx::edges_of(lower)[0]));
        for (const int count : {12, 5}) {
            QRxBODY sheet;
            std::vector<QRxLoftedFlangeRegion> regions, formed;
            make(lower, count == 12 ? std::map<int, int>{} : std::map<int, int>{{0, count}}, sheet, regions,
                 formed);
            std::vector<VEK::position> p, q;
            for (int k = 0; k < count; ++k) {
                p.push_back(turned(VEK::position(), VEK::z_axis, from, 2 * pi * k / count));
                q.push_back(on(2 * pi * k / count));
            }
            check(sheet, regions, formed, p, q, [&](int) { return 2 * count; });
        }
    }
    {
        SCOPED_TRACE("half disc");
        // A half circle and its diameter: a region for the arc, one for each corner and one for the side.
        const VEK::position s(10 * std::cos(pi / 6), 10 * std::sin(pi / 6), 0), e(-s.x(), -s.y(), 0);
        const QRxBODY half = Chain({s.x(), s.y(), 0}, {{{}, {0, 0, 0}, pi}, {{s.x(), s.y(), 0}}});
        std::map<int, int> counts;
        for (int r = 0; r < 4; ++r) counts[r] = 2 + r;
        QRxBODY sheet;
        std::vector<QRxLoftedFlangeRegion> regions, formed;
        make(half, counts, sheet, regions, formed);
        ASSERT_EQ(regions.size(), 4u);
        // Which region is which, by its span on the half disc.
        int arc = -1, side = -1, atS = -1, atE = -1;
        for (int r = 0; r < 4; ++r) {
            const QRxLoftedFlangeSpan& span = regions[static_cast<std::size_t>(r)].GetSpan1();
            if (const auto corner = corner_of(span)) {
                (VEK::distance(*corner, s) < 1e-9 ? atS : atE) = r;
            } else {
                (along_line(span) ? side : arc) = r;
            }
        }
        ASSERT_TRUE(arc >= 0 && side >= 0 && atS >= 0 && atE >= 0);
        std::vector<VEK::position> p;
        for (int k = 0; k <= counts[arc]; ++k)
            p.push_back(turned(VEK::position(), VEK::z_axis, s, pi * k / counts[arc]));
        // Planes through the diameter, and through the tangents at its ends, bound the circle's pieces.
        const VEK::vector outward = -(turned(VEK::position(), VEK::z_axis, s, pi / 2) - VEK::position());
        const std::vector<std::pair<double, int>> boundaries{
            {first_met(on, s, outward, VEK::z_axis), side},
            {first_met(on, s, s - VEK::position(), VEK::z_axis), atS},
            {first_met(on, e, e - VEK::position(), VEK::z_axis), atE}};
        const auto region_between = [&](int a, int b) {
            if (a != side && b != side) return arc;
            return a == side ? b : a;
        };
        const std::vector<VEK::position> q =
            circle_corners(boundaries, [&](int a, int b) { return counts[region_between(a, b)]; });
        check(sheet, regions, formed, p, q, [&](int r) {
            return r == side ? 1 : r == arc ? 2 * counts[r] : counts[r];
        });
    }
    {
        SCOPED_TRACE("square");
        // Each side lies flat with a point of the circle, and each corner fans the facets of an arc.
        const std::vector<VEK::position> square{{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
        const QRxBODY lower = ClosedPolyline(square);
        std::map<int, int> counts;
        for (int r = 0; r < 8; ++r) counts[r] = 2 + r;
        QRxBODY sheet;
        std::vector<QRxLoftedFlangeRegion> regions, formed;
        make(lower, counts, sheet, regions, formed);
        ASSERT_EQ(regions.size(), 8u);
        // The region of each corner, by its span.
        std::map<int, int> corners;
        for (int r = 0; r < 8; ++r) {
            if (const auto corner = corner_of(regions[static_cast<std::size_t>(r)].GetSpan1())) {
                for (int c = 0; c < 4; ++c) {
                    if (VEK::distance(*corner, square[static_cast<std::size_t>(c)]) < 1e-9) corners[c] = r;
                }
            }
        }
        ASSERT_EQ(corners.size(), 4u);
        std::vector<std::pair<double, int>> boundaries;
        for (int i = 0; i < 4; ++i) {
            const VEK::position& a = square[static_cast<std::size_t>(i)];
            const VEK::position& b = square[static_cast<std::size_t>((i + 1) % 4)];
            const VEK::vector out = cross(b - a, VEK::vector(0, 0, 1));
            boundaries.push_back({first_met(on, a, VEK::normalise(out), VEK::z_axis), i});
        }
        // The arc between the contacts of two sides belongs to the corner between them.
        const std::vector<VEK::position> q = circle_corners(
            boundaries, [&](int a, int b) { return counts[corners[(a + 1) % 4 == b ? b : a]]; });
        check(sheet, regions, formed, square, q, [&](int r) {
            return std::ranges::any_of(corners, [&](const auto& corner) { return corner.second == r; })
                       ? counts[r]
                       : 1;
        });
    }

    // Profiles with corners on both, where corners face each other along one ruling: that ruling is no
    // region, and every region has faces. Each arc is cut where the planes through the other profile's lines
    // (its sides, and the tangents at the ends of its arcs) first meet it, and each piece into as many facets
    // as the region whose spans hold it asks.
    const VEK::transf place =
        VEK::rotate_transf(tilt, VEK::vector(1, 0, 0)) * VEK::translate_transf(VEK::vector(0, 3, 20));
    const auto placed = [&](const QRxBODY& body) { return Moved(body, place); };
    struct Profile {
        QRxBODY wire;
        /// Its arc over [0, pi), then its corners; none where it has no arc.
        std::function<VEK::position(double)> outline;
        std::vector<VEK::position> corners;
        std::vector<Line> lines;
    };
    const auto profile = [&](QRxBODY wire, double radius, double from, double sweep,
                             const std::vector<VEK::position>& corners, const std::vector<Line>& lines,
                             bool upper) {
        Profile made{upper ? placed(wire) : wire, {}, corners, lines};
        if (radius > 0) made.outline = arc_and_lines(radius, from, sweep, corners);
        if (upper) {
            if (made.outline) {
                made.outline = [outline = made.outline, place](double t) { return outline(t) * place; };
            }
            for (VEK::position& corner : made.corners) corner = corner * place;
            for (Line& line : made.lines) line = {line.at * place, line.out * place, line.up};
        }
        return made;
    };
    const auto loft = [&](const Profile& a, const Profile& b) {
        std::map<int, int> counts;
        // Even counts: the half discs lie alike about the plane x = 0, so an odd count would put a chord of
        // each along the line common to both planes, and those two chords lie flat together.
        for (int r = 0; r < 12; ++r) counts[r] = 2 * (1 + r % 3);
        QRxBODY sheet;
        std::vector<QRxLoftedFlangeRegion> regions, formed;
        make(a.wire, counts, sheet, regions, formed, &b.wire);
        expect_faces_in_regions(sheet, regions);
        std::map<int, int> facets;
        const auto corners_of = [&](const Profile& x, const Profile& y, bool first) {
            std::vector<VEK::position> corners;
            if (x.outline) {
                std::vector<double> cuts{0, pi};
                for (const Line& line : y.lines) {
                    const double t = first_met(x.outline, line.at, VEK::normalise(line.out), line.up);
                    // A plane that first meets the profile at an end of its arc meets it at a corner.
                    if (t > 1e-6 && t < pi - 1e-6) cuts.push_back(t);
                }
                std::ranges::sort(cuts);
                for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                    // The region whose span holds the piece's middle on the arc.
                    const double middle = (cuts[k] + cuts[k + 1]) / (2 * pi);
                    int region = -1;
                    for (std::size_t r = 0; r < regions.size(); ++r) {
                        const QRxLoftedFlangeSpan& span =
                            first ? regions[r].GetSpan1() : regions[r].GetSpan2();
                        for (const QRxLoftedFlangeProgenitorInfo& piece : span.GetProgenitorInfos()) {
                            const double low = std::min(piece.GetStartParam(), piece.GetEndParam());
                            const double high = std::max(piece.GetStartParam(), piece.GetEndParam());
                            if (!straight(piece) && low < middle && middle < high)
                                region = static_cast<int>(r);
                        }
                    }
                    EXPECT_GE(region, 0) << cuts[k];
                    const int n = counts[region];
                    facets[region] += n;
                    for (int i = 0; i < n; ++i)
                        corners.push_back(x.outline(cuts[k] + (cuts[k + 1] - cuts[k]) * i / n));
                }
                corners.push_back(x.outline(pi));
            }
            corners.insert(corners.end(), x.corners.begin(), x.corners.end());
            return corners;
        };
        const std::vector<VEK::position> p = corners_of(a, b, true), q = corners_of(b, a, false);
        check(sheet, regions, formed, p, q, [&](int r) { return facets.contains(r) ? facets[r] : 1; });
        return regions.size();
    };
    const VEK::vector down = -(VEK::z_axis * place);
    {
        SCOPED_TRACE("two half discs");
        const auto half = [&](double r, bool upper) {
            const VEK::vector up = upper ? down : VEK::vector(0, 0, 1);
            return profile(
                Chain({r, 0, 0}, {{{}, {0, 0, 0}, pi}, {{r, 0, 0}}}), r, 0, pi, {},
                {{{r, 0, 0}, {1, 0, 0}, up}, {{-r, 0, 0}, {-1, 0, 0}, up}, {{r, 0, 0}, {0, -1, 0}, up}},
                upper);
        };
        // A region for the arcs, one for each corner of the lower over the upper's arc, and one for the
        // diameters; the corners over each other are no region.
        EXPECT_EQ(loft(half(10, false), half(6, true)), 4u);
    }
    {
        SCOPED_TRACE("a D to a tilted square");
        const VEK::vector up(0, 0, 1);
        const Profile d = profile(
            Chain({-10, -8, 0}, {{{0, -8, 0}}, {{}, {0, 0, 0}, pi}, {{-10, 8, 0}}, {{-10, -8, 0}}}), 8,
            -pi / 2, pi, {{-10, 8, 0}, {-10, -8, 0}},
            {{{0, -8, 0}, {0, -1, 0}, up}, {{0, 8, 0}, {0, 1, 0}, up}, {{-10, 0, 0}, {-1, 0, 0}, up}}, false);
        const Profile square = profile(ClosedPolyline({{-6, -6, 0}, {6, -6, 0}, {6, 6, 0}, {-6, 6, 0}}), 0, 0,
                                       0, {{-6, -6, 0}, {6, -6, 0}, {6, 6, 0}, {-6, 6, 0}},
                                       {{{0, -6, 0}, {0, -1, 0}, down},
                                        {{6, 0, 0}, {1, 0, 0}, down},
                                        {{0, 6, 0}, {0, 1, 0}, down},
                                        {{-6, 0, 0}, {-1, 0, 0}, down}},
                                       true);
        EXPECT_EQ(loft(d, square), 7u);
    }
}

/// Where a profile's coedge lies at the fraction `at` of its edge's range.
VEK::position at_fraction(const QRxLoftedFlangeProgenitorInfo& piece, double at) {
    const auto* edge = static_cast<VEK::EDGE*>(xqrx::GetPointer(qrx::get_edge(piece.GetCoedge())));
    return VEK::point_at(edge, edge->param_range().low() + edge->param_range().length() * at);
}

/// A closed profile's regions are the same wherever it starts: one that starts inside a smooth stretch has
/// that stretch as one region, whose span runs on along the profile across the start. Its faces may differ,
/// as each arc of a profile is a face of its own.
TEST_F(LoftedFlanges, TheRegionsOfAClosedProfileDoNotHangOnWhereItStarts) {
    const double tilt = 20 * pi / 180;
    // A D: a half circle r 8 about the origin and three sides to x = -10, started at a corner and inside the
    // arc.
    const QRxBODY atCorner =
        Chain({-10, -8, 0}, {{{0, -8, 0}}, {{}, {0, 0, 0}, pi}, {{-10, 8, 0}}, {{-10, -8, 0}}});
    const QRxBODY inArc = Chain(
        {8, 0, 0},
        {{{}, {0, 0, 0}, pi / 2}, {{-10, 8, 0}}, {{-10, -8, 0}}, {{0, -8, 0}}, {{}, {0, 0, 0}, pi / 2}});
    const struct {
        const char* name;
        QRxBODY upper;
    } cases[] = {
        {"tilted circle", Circle({2, 3, 20}, {0, std::sin(tilt), std::cos(tilt)}, 6)},
        {"parallel D",
         Chain({-5, -4, 12}, {{{0, -4, 12}}, {{}, {0, 0, 12}, pi}, {{-5, 4, 12}}, {{-5, -4, 12}}})},
    };
    for (const auto& c : cases) {
        for (const bool braked : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (braked ? " press braked" : " die formed"));
            std::vector<std::vector<QRxLoftedFlangeRegion>> both;
            std::vector<double> areas;
            for (const QRxBODY* lower : {&atCorner, &inArc}) {
                QRxLoftedFlange flange(partition, qrx::get_wire(*lower), qrx::get_wire(c.upper), 0, true,
                                       nullptr);
                ASSERT_OK(braked ? flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6)
                                 : flange.SetDieForm());
                QRxBODY sheet;
                ASSERT_OK(flange.compute(sheet));
                EXPECT_TRUE(is_sound(sheet));
                std::vector<QRxLoftedFlangeRegion> regions;
                ASSERT_OK(flange.GetRegions(regions));
                expect_faces_in_regions(sheet, regions);
                areas.push_back(area(sheet));
                for (const QRxLoftedFlangeRegion& region : regions) {
                    // Each span runs on along its profile, piece to piece.
                    for (const QRxLoftedFlangeSpan* span : {&region.GetSpan1(), &region.GetSpan2()}) {
                        const auto& pieces = span->GetProgenitorInfos();
                        for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
                            EXPECT_LT(
                                VEK::distance(at_fraction(pieces[k], pieces[k].GetEndParam()),
                                              at_fraction(pieces[k + 1], pieces[k + 1].GetStartParam())),
                                1e-9);
                        }
                    }
                }
                both.push_back(regions);
            }
            EXPECT_EQ(both[0].size(), both[1].size());
            EXPECT_NEAR(areas[0], areas[1], 1e-9 * areas[0]);
        }
    }
}

/// Open profiles in planes that are not parallel: an arc, and two lines in a plane leaning over it whose
/// lines meet the line common to both planes where the arc's end tangents do. Each line lies flat with an end
/// of the arc, and the corner between them fans a cone over the whole arc. Lines that run the other way from
/// the same corner fold the sheet back on itself.
TEST_F(LoftedFlanges, OpenProfilesInTiltedPlanesMeetEndToEnd) {
    const double lean = pi / 3;
    const QRxBODY arc = Arc({0, 0, 0}, 10, -pi / 3, pi / 3);
    // The arc's end tangents meet the line x = 30, z = 0 at y = 10 / sqrt(3) and its opposite.
    const VEK::position p0(5, -5 * std::sqrt(3.0), 0), p1(5, 5 * std::sqrt(3.0), 0);
    const VEK::position x0(30, 10 / std::sqrt(3.0), 0), x1(30, -10 / std::sqrt(3.0), 0);
    const VEK::position q(30 - 20 * std::cos(lean), 0, 20 * std::sin(lean));
    const VEK::position s = q + (q - x0) * 0.5, t = q + (q - x1) * 0.5;
    double expected = cross(s - p0, q - p0).len() / 2 + cross(q - p1, t - p1).len() / 2;
    const int steps = 20000;
    for (int k = 0; k < steps; ++k) {
        const double phi = -pi / 3 + 2 * pi / 3 * (k + 0.5) / steps;
        const VEK::position a(10 * std::cos(phi), 10 * std::sin(phi), 0);
        const VEK::vector along(-10 * std::sin(phi), 10 * std::cos(phi), 0);
        expected += cross(a - q, along).len() / 2 * (2 * pi / 3) / steps;
    }
    const auto at = [](const VEK::position& p) { return GqGePoint3d(p.x(), p.y(), p.z()); };
    // Given either way along, the lines are followed from the end that faces the arc's start.
    for (const bool forwards : {true, false}) {
        const QRxBODY lines = forwards ? Polyline({at(s), at(q), at(t)}) : Polyline({at(t), at(q), at(s)});
        QRxLoftedFlange flange(partition, qrx::get_wire(arc), qrx::get_wire(lines), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm()) << forwards;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << forwards;
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
        EXPECT_EQ(counts(sheet).faces, 3);
        EXPECT_EQ(flat_faces(sheet), 2);
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        ASSERT_EQ(regions.size(), 3u);
        // The cone between the corner and the whole arc.
        const auto& arcPiece = regions[1].GetSpan1().GetProgenitorInfos();
        ASSERT_EQ(arcPiece.size(), 1u);
        EXPECT_NEAR(arcPiece[0].GetStartParam(), 0, 1e-9);
        EXPECT_NEAR(arcPiece[0].GetEndParam(), 1, 1e-9);
        ASSERT_EQ(regions[1].GetFaces().size(), 1u);
        EXPECT_EQ(flange.GetBendFace(1, 0), regions[1].GetFaces()[0].GetFace());
        EXPECT_TRUE(flange.GetBendFace(0, 0).IsNULL());
        // The first line lies whole in the first region, from the end that faces the arc's start.
        const auto& linePiece = regions[0].GetSpan2().GetProgenitorInfos();
        ASSERT_EQ(linePiece.size(), 1u);
        const auto* line = static_cast<VEK::EDGE*>(xqrx::GetPointer(qrx::get_edge(linePiece[0].GetCoedge())));
        const auto on_line = [&](double fraction) {
            return VEK::point_at(line, line->param_range().low() + line->param_range().length() * fraction);
        };
        EXPECT_LT(VEK::distance(on_line(linePiece[0].GetStartParam()), s), 1e-9);
        EXPECT_LT(VEK::distance(on_line(linePiece[0].GetEndParam()), q), 1e-9);
        EXPECT_EQ(notch_marks(flange, sheet), 0);
    }
    // Press braked, the corner fans the chords of the arc's facets, as many as its region's control asks, and
    // the sheet still ends on the rulings where the profiles end.
    for (const int facets : {4, 3}) {
        QRxLoftedFlange braked(partition, qrx::get_wire(arc), qrx::get_wire(Polyline({at(s), at(q), at(t)})),
                               0, true, nullptr);
        ASSERT_OK(braked.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
        if (facets == 3) {
            ASSERT_OK(braked.SetRegionOverride(1, 0, QRxLoftedFlange::kFacetCount, 3));
        }
        QRxBODY sheet;
        ASSERT_OK(braked.compute(sheet));
        EXPECT_TRUE(is_sound(sheet));
        expect_flat_by_corners(sheet);
        const auto on_arc = [](double phi) {
            return VEK::position(10 * std::cos(phi), 10 * std::sin(phi), 0);
        };
        double fans = cross(s - p0, q - p0).len() / 2 + cross(q - p1, t - p1).len() / 2;
        for (int k = 0; k < facets; ++k) {
            fans += cross(on_arc(-pi / 3 + 2 * pi / 3 * k / facets) - q,
                          on_arc(-pi / 3 + 2 * pi / 3 * (k + 1) / facets) - q)
                        .len() /
                    2;
        }
        EXPECT_NEAR(area(sheet), fans, 1e-6 * fans) << facets;
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(braked.GetRegions(regions));
        ASSERT_EQ(regions.size(), 3u);
        EXPECT_EQ(regions[0].GetFaces().size(), 1u);
        EXPECT_EQ(regions[1].GetFaces().size(), static_cast<std::size_t>(facets));
        EXPECT_EQ(regions[2].GetFaces().size(), 1u);
    }
    const struct {
        const char* name;
        std::vector<VEK::position> points;
        std::uint32_t code, line;
    } refused[] = {
        {"ends facing elsewhere", {s + VEK::vector(0, 3, 0), q, t}, 0xE01201EC, 59},
        {"folded back", {q + (x0 - q) * 0.7, q, q + (x1 - q) * 0.7}, 0xE01201F0, 73},
    };
    for (const auto& c : refused) {
        std::vector<GqGePoint3d> points;
        for (const VEK::position& p : c.points) points.push_back(at(p));
        QRxLoftedFlange flange(partition, qrx::get_wire(arc), qrx::get_wire(Polyline(points)), 0, false,
                               nullptr);
        EXPECT_TRUE(FailedWith(flange.SetDieForm(), c.code, c.line)) << c.name;
    }
}

/// Two bent lines in planes that are not parallel, each line of one meeting the line common to both planes
/// where a line of the other does: two flat faces, which a flange of a radius joins in a cylinder tangent to
/// both, ending in the profiles' planes. Its area is found from the faces' planes alone.
TEST_F(LoftedFlanges, OpenLinesInTiltedPlanesBendWhereTheirFacesMeet) {
    const double lean = pi / 3, radius = 2;
    const VEK::position x0(30, 15, 0), x1(30, -15, 0), c(0, 0, 0);
    const VEK::position q(30 - 20 * std::cos(lean), 0, 20 * std::sin(lean));
    const VEK::position p0 = c + (x0 - c) * 0.5, p1 = c + (x1 - c) * 0.5;
    const VEK::position s = q + (x0 - q) * 0.5, t = q + (x1 - q) * 0.5;
    const VEK::unit_vector lowerNormal = VEK::z_axis;
    const VEK::unit_vector upperNormal = VEK::normalise(VEK::vector(std::sin(lean), 0, std::cos(lean)));
    const auto quad = [](const VEK::position& a, const VEK::position& b, const VEK::position& c2,
                         const VEK::position& d) { return cross(c2 - a, d - b).len() / 2; };
    const double sharp = quad(p0, c, q, s) + quad(c, p1, t, q);
    // The bend: a cylinder along the ruling c q, tangent to both faces, between the profiles' planes.
    const VEK::unit_vector along = VEK::normalise(q - c);
    const auto inward = [&](const VEK::position& middle) {
        const VEK::vector off = middle - c;
        return VEK::normalise(off - along * dot(off, along));
    };
    const VEK::unit_vector w1 = inward(p0 + (s - p0) * 0.5), w2 = inward(p1 + (t - p1) * 0.5);
    const double turn = pi - angle_between(w1, w2), setback = radius * std::tan(turn / 2);
    const auto length_between = [&](const VEK::position& p) {
        const double ta = -dot(p - c, lowerNormal) / dot(along, lowerNormal);
        const double tb = dot(q - p, upperNormal) / dot(along, upperNormal);
        return tb - ta;
    };
    double bent = sharp;
    for (const VEK::unit_vector& w : {w1, w2})
        bent -= setback * (length_between(c) + length_between(c + w * setback)) / 2;
    const VEK::position axis = c + VEK::normalise(w1 + w2) * (radius / std::cos(turn / 2));
    const VEK::vector from = c + w1 * setback - axis, to = c + w2 * setback - axis;
    const int steps = 4000;
    for (int k = 0; k < steps; ++k) {
        const double f = (k + 0.5) / steps;
        // Round the arc from one tangent line to the other, evenly in angle.
        const VEK::vector at = (from * std::sin((1 - f) * turn) + to * std::sin(f * turn)) / std::sin(turn);
        bent += length_between(axis + at) * radius * turn / steps;
    }
    const auto at = [](const VEK::position& p) { return GqGePoint3d(p.x(), p.y(), p.z()); };
    const QRxBODY lower = Polyline({at(p0), at(c), at(p1)});
    const QRxBODY upper = Polyline({at(s), at(q), at(t)});
    // Die formed, and press braked: lines have no facets, and the faces are bent alike.
    for (const auto& [r, braked] : {std::pair{0.0, false}, {radius, false}, {radius, true}}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), r, braked, nullptr);
        ASSERT_OK(braked ? flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6) : flange.SetDieForm())
            << r;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << r;
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_EQ(flat_faces(sheet), 2);
        EXPECT_EQ(counts(sheet).faces, r > 0 ? 3 : 2);
        EXPECT_NEAR(area(sheet), r > 0 ? bent : sharp, 1e-6 * sharp) << r;
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        // A region for each line; the corners against each other are one ruling, and no region.
        ASSERT_EQ(regions.size(), 2u);
        expect_faces_in_regions(sheet, regions);
        if (r > 0) {
            expect_bent(sheet, radius);
            // The bend is listed with the face before it.
            ASSERT_EQ(regions[0].GetFaces().size(), 2u);
            ASSERT_EQ(regions[0].GetBends().size(), 1u);
            EXPECT_FALSE(flange.GetBendFace(0, 0).IsNULL());
        }
    }
}

/// A polygon that is not convex, and its shadow from a point on a plane that is not parallel: at the inner
/// corner both turn back together, and each side lies flat with its shadow, in a plane through the point.
TEST_F(LoftedFlanges, APolygonThatIsNotConvexLoftsToItsShadow) {
    const std::vector<VEK::position> lower{{0, 0, 0},   {20, 0, 0},  {20, 10, 0},
                                           {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
    const VEK::position eye(10, 10, 60), root(0, 0, 30);
    const VEK::unit_vector upNormal = VEK::normalise(VEK::vector(std::sin(0.35), 0, std::cos(0.35)));
    std::vector<VEK::position> upper;
    for (const VEK::position& corner : lower)
        upper.push_back(eye + (corner - eye) * (dot(root - eye, upNormal) / dot(corner - eye, upNormal)));
    double expected = 0;
    for (std::size_t k = 0; k < lower.size(); ++k) {
        const std::size_t next = (k + 1) % lower.size();
        expected += cross(upper[next] - lower[k], upper[k] - lower[next]).len() / 2;
    }
    const auto wire = [](const std::vector<VEK::position>& corners) {
        std::vector<GqGePoint3d> points;
        for (const VEK::position& p : corners) points.push_back({p.x(), p.y(), p.z()});
        points.push_back(points.front());
        return Polyline(points);
    };
    QRxLoftedFlange flange(partition, qrx::get_wire(wire(lower)), qrx::get_wire(wire(upper)), 0, false,
                           nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
    EXPECT_EQ(counts(sheet).faces, 6);
    EXPECT_EQ(flat_faces(sheet), 6);
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    // A region for each side; two corners against each other are one ruling, and no region.
    EXPECT_EQ(regions.size(), 6u);
    expect_faces_in_regions(sheet, regions);
    EXPECT_EQ(notch_marks(flange, sheet), 2);

    // Its shadow moved along the plane no longer turns back where it does.
    std::vector<VEK::position> moved = upper;
    moved[3] = moved[3] + VEK::vector(std::cos(0.35), 0, -std::sin(0.35)) * 3.0;
    QRxLoftedFlange apart(partition, qrx::get_wire(wire(lower)), qrx::get_wire(wire(moved)), 0, false,
                          nullptr);
    EXPECT_TRUE(FailedWith(apart.SetDieForm(), 0xE01201F0, 73));
}

/// An S of two arcs that turn opposite ways, and its mirror image in a plane that is not parallel: the keys
/// run back along the second arc of both, and the rulings, square to the mirror, make a sheet whose area is
/// an integral along the S.
TEST_F(LoftedFlanges, ProfilesThatTurnBackTogetherLoftBothArcs) {
    const double lean = pi / 3;
    const VEK::position root(0, -20, 0);
    const VEK::vector upNormal(0, -std::sin(lean), std::cos(lean));
    const VEK::unit_vector mirror = VEK::normalise(VEK::vector(0, 0, 1) + upNormal);
    const auto reflect = [&](const VEK::vector& v) { return v - VEK::vector(mirror) * (2 * dot(v, mirror)); };
    const auto image = [&](const VEK::position& p) { return root + reflect(p - root); };
    struct Piece {
        VEK::position centre;
        double sweep;
    };
    const VEK::position start(0, 0, 0);
    const Piece pieces[] = {{{0, 5, 0}, pi / 2}, {{10, 5, 0}, -pi / 2}};
    std::vector<EDGE*> lower, upper;
    double expected = 0;
    VEK::position at = start;
    for (const Piece& piece : pieces) {
        const VEK::vector from = at - piece.centre;
        const VEK::unit_vector axis = piece.sweep > 0 ? VEK::z_axis : -VEK::z_axis;
        EDGE* edge = nullptr;
        ASSERT_TRUE(
            KAPI_LEGACY::make_ellipse_edge(piece.centre, axis, from, 1, 0, std::abs(piece.sweep), edge).ok());
        lower.push_back(edge);
        ASSERT_TRUE(KAPI_LEGACY::make_ellipse_edge(image(piece.centre), VEK::normalise(-reflect(axis)),
                                                   reflect(from), 1, 0, std::abs(piece.sweep), edge)
                        .ok());
        upper.push_back(edge);
        const int steps = 20000;
        const VEK::vector across = cross(axis, from);
        for (int k = 0; k < steps; ++k) {
            const double t = std::abs(piece.sweep) * (k + 0.5) / steps;
            const VEK::position p = piece.centre + from * std::cos(t) + across * std::sin(t);
            const VEK::vector along = across * std::cos(t) - from * std::sin(t);
            expected += 2 * std::abs(dot(p - root, mirror)) * cross(along, mirror).len() *
                        std::abs(piece.sweep) / steps;
        }
        at = piece.centre + from * std::cos(piece.sweep) + across * std::sin(std::abs(piece.sweep));
    }
    BODY* first = nullptr;
    BODY* second = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::wire_from_edges(lower, first).ok());
    ASSERT_TRUE(KAPI_CONSTRUCT::wire_from_edges(upper, second).ok());
    const QRxBODY s1 = xqrx::MakeCurrency(first), s2 = xqrx::MakeCurrency(second);
    QRxLoftedFlange flange(partition, qrx::get_wire(s1), qrx::get_wire(s2), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), expected, 1e-4 * expected);
    EXPECT_EQ(counts(sheet).faces, 2);
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    // One smooth span each.
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].GetSpan1().GetCoedges().size(), 2u);
}

/// A square below a tilted circle: each side lies flat in the plane round their hull that touches the circle,
/// and each corner fans a cone over the arc between the contacts of its sides.
TEST_F(LoftedFlanges, ASquareToATiltedCircleFansItsCornersBetweenFlatSides) {
    const double tilt = 15 * pi / 180;
    const VEK::position centre(0, 0, 30);
    const VEK::vector e1(1, 0, 0), e2(0, std::cos(tilt), -std::sin(tilt));
    const QRxBODY square = Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}});
    const QRxBODY circle = Circle({0, 0, 30}, {0, std::sin(tilt), std::cos(tilt)}, 15);

    // The contact of each side: of the circle's points, the one that the plane through the side meets
    // steepest from outside, found by search.
    const auto point = [&](double t) { return centre + (e1 * std::cos(t) + e2 * std::sin(t)) * 15.0; };
    const VEK::position corners[] = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    const VEK::vector outward[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    double contacts[4];
    for (int side = 0; side < 4; ++side) {
        double best = 10;
        for (int k = 0; k < 200000; ++k) {
            const double t = 2 * pi * k / 200000;
            const VEK::vector to = point(t) - corners[side];
            const double angle = std::atan2(to.z(), dot(to, outward[side]));
            if (angle < best) best = angle, contacts[side] = t;
        }
    }
    double expected = 0;
    for (int side = 0; side < 4; ++side) {
        const VEK::position a = corners[side], b = corners[(side + 1) % 4];
        expected += cross(b - a, point(contacts[side]) - a).len() / 2;
        double from = contacts[side], to = contacts[(side + 1) % 4];
        if (to < from) to += 2 * pi;
        const int steps = 4000;
        for (int k = 0; k < steps; ++k) {
            const double t = from + (to - from) * (k + 0.5) / steps;
            const VEK::vector along = (e2 * std::cos(t) - e1 * std::sin(t)) * 15.0;
            expected += cross(point(t) - b, along).len() / 2 * (to - from) / steps;
        }
    }
    // Either profile may come first.
    for (const bool squareFirst : {true, false}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(squareFirst ? square : circle),
                               qrx::get_wire(squareFirst ? circle : square), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet));
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_EQ(counts(sheet).faces, 8);
        EXPECT_EQ(flat_faces(sheet), 4);
        EXPECT_NEAR(area(sheet), expected, 1e-4 * expected);
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        EXPECT_EQ(regions.size(), 8u);
        EXPECT_EQ(notch_marks(flange, sheet), 2);
    }

    // A side split in two collinear pieces lies flat as before, its two pieces in one region.
    const QRxBODY split =
        Polyline({{-20, -20, 0}, {0, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}});
    QRxLoftedFlange pieces(partition, qrx::get_wire(split), qrx::get_wire(circle), 0, false, nullptr);
    ASSERT_OK(pieces.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(pieces.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), expected, 1e-4 * expected);
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(pieces.GetRegions(regions));
    ASSERT_EQ(regions.size(), 8u);
    EXPECT_EQ(std::ranges::count_if(regions,
                                    [](const QRxLoftedFlangeRegion& region) {
                                        return region.GetSpan1().GetCoedges().size() == 2 &&
                                               region.GetFaces().size() == 2;
                                    }),
              1);
    EXPECT_EQ(notch_marks(pieces, sheet), 2);

    // A polygon that is not convex has sides whose planes cut the sheet: it fails, and makes nothing.
    const QRxBODY notch =
        Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {0, 0, 0}, {-20, 20, 0}, {-20, -20, 0}});
    QRxLoftedFlange bent(partition, qrx::get_wire(notch), qrx::get_wire(circle), 0, false, nullptr);
    EXPECT_TRUE(FailedWith(bent.SetDieForm(), 0xE01201F0, 73));
    QRxBODY none;
    EXPECT_TRUE(bent.compute(none).IsError());
    EXPECT_TRUE(none.IsNULL());
}

/// Between two rectangles in planes that are not parallel every face lies flat in a plane round their hull:
/// a side of one with a corner of the other, or two parallel sides together.
TEST_F(LoftedFlanges, RectanglesInTiltedPlanesLoftTheSidesOfTheirHull) {
    const double tilt = 15 * pi / 180;
    const VEK::vector across(0, std::cos(tilt), -std::sin(tilt));
    const VEK::position centre(0, 0, 25);
    std::vector<VEK::position> corners{{-20, -10, 0}, {20, -10, 0}, {20, 10, 0}, {-20, 10, 0}};
    std::vector<GqGePoint3d> upper;
    for (const auto& [x, y] :
         {std::pair{-15.0, -5.0}, {15.0, -5.0}, {15.0, 5.0}, {-15.0, 5.0}, {-15.0, -5.0}}) {
        const VEK::position at = centre + VEK::vector(x, 0, 0) + across * y;
        upper.push_back({at.x(), at.y(), at.z()});
        if (upper.size() < 5) corners.push_back(at);
    }
    const QRxBODY lower = Polyline({{-20, -10, 0}, {20, -10, 0}, {20, 10, 0}, {-20, 10, 0}, {-20, -10, 0}});
    const QRxBODY tilted = Polyline(upper);
    for (const bool lowerFirst : {true, false}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(lowerFirst ? lower : tilted),
                               qrx::get_wire(lowerFirst ? tilted : lower), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm()) << lowerFirst;
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << lowerFirst;
        EXPECT_TRUE(is_sound(sheet));
        const ObeVector<QRxFACE> faces = qrx::faces_of(sheet);
        EXPECT_EQ(flat_faces(sheet), static_cast<int>(faces.size()));
        // The sides along x are parallel: two quadrilaterals; each other side makes a triangle with a corner.
        EXPECT_EQ(faces.size(), 2u + 2 + 2);
        for (const QRxFACE& face : faces) {
            const auto* flat = static_cast<FACE*>(xqrx::GetPointer(face))->equation()->as<VEK::plane>();
            ASSERT_NE(flat, nullptr);
            double low = 0, high = 0;
            for (const VEK::position& corner : corners) {
                const double off = dot(corner - flat->root_point(), flat->normal());
                low = std::min(low, off);
                high = std::max(high, off);
            }
            EXPECT_LT(std::min(-low, high), 1e-6) << lowerFirst;
        }
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        EXPECT_EQ(regions.size(), faces.size());
        EXPECT_EQ(notch_marks(flange, sheet), 2);
    }
    // With a radius, the sides that are triangles would be bent at their point, where they have no width.
    QRxLoftedFlange rounded(partition, qrx::get_wire(lower), qrx::get_wire(tilted), 0.5, false, nullptr);
    ASSERT_OK(rounded.SetDieForm());
    QRxBODY sheet;
    EXPECT_TRUE(FailedWith(rounded.compute(sheet), 0xE01201EF, 69));
    EXPECT_TRUE(sheet.IsNULL());
}

TEST_F(LoftedFlanges, TheSheetTakesTheProfilesPlacement) {
    const QRxBODY lower = Circle({0, 0, 0}, {0, 0, 1}, 10);
    const QRxBODY upper = Circle({0, 0, 12}, {0, 0, 1}, 5);
    const auto place = [](const QRxBODY& body, const VEK::vector& by) {
        ASSERT_TRUE(KAPI_EUCLIDEAN_TRANSFORM::set_transform(
                        static_cast<BODY*>(xqrx::GetPointer(QRxENTITY(body))), VEK::translate_transf(by))
                        .ok());
    };
    place(lower, {100, 0, 0});
    place(upper, {100, 0, 0});
    QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_NEAR(area(sheet), 195 * pi, 1e-6 * 195 * pi);
    EXPECT_NEAR(bounds(sheet).low().x(), 90, 1e-6);

    place(upper, {100, 50, 0});
    QRxLoftedFlange apart(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, false, nullptr);
    EXPECT_TRUE(FailedWith(apart.SetDieForm(), 0xE01201ED, 49));
}

TEST_F(LoftedFlanges, PressBrakedSemicirclesAreSixFacets) {
    const QRxBODY lower = Arc({0, 0, 0}, 10, 0, pi);
    const QRxBODY upper = Arc({0, 0, 20}, 10, 0, pi);
    QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 0, true, nullptr);
    ASSERT_OK(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_EQ(counts(sheet).faces, 6);
    EXPECT_EQ(flat_faces(sheet), 6);
    EXPECT_NEAR(area(sheet), 2400 * std::sin(pi / 12), 1e-6 * 621.165708);
    EXPECT_TRUE(flange.GetBendFace(0, 0).IsNULL());
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_TRUE(regions[0].IsFaceted());
    EXPECT_TRUE(regions[0].GetBends().empty());

    // Three facets by count in an override, and by width and chord height.
    const struct {
        QRxLoftedFlange::EPressBrakeType type;
        double value;
        int facets;
    } overrides[] = {{QRxLoftedFlange::kFacetCount, 3.7, 3},
                     {QRxLoftedFlange::kFacetWidth, 10.5, 3},
                     {QRxLoftedFlange::kChordHeight, 10 * (1 - std::cos(pi / 6)) + 1e-6, 3}};
    for (const auto& o : overrides) {
        ASSERT_OK(flange.SetRegionOverride(0, 0, o.type, o.value));
        QRxBODY again;
        ASSERT_OK(flange.compute(again));
        EXPECT_EQ(flat_faces(again), o.facets) << o.type;
    }
}

TEST_F(LoftedFlanges, PressBrakeFacetsMeetInBendsOfTheFlangeRadius) {
    const QRxBODY lower = Arc({0, 0, 0}, 10, 0, pi);
    const QRxBODY upper = Arc({0, 0, 20}, 10, 0, pi);
    for (const bool overridden : {false, true}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), 1, false, nullptr);
        ASSERT_OK(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
        double radii[5] = {2, 2, 2, 2, 2};
        if (overridden) {
            ASSERT_OK(flange.SetBendOverrides(0, 5, radii));
        }
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet));
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_EQ(counts(sheet).faces, 11);
        EXPECT_EQ(flat_faces(sheet), 6);
        // Each of the five turns of 30 degrees gives up twice its setback of flat and gains its arc.
        const double r = overridden ? 2 : 1;
        const double length = 6 * 20 * std::sin(pi / 12) - 5 * (2 * r * std::tan(pi / 12) - r * pi / 6);
        EXPECT_NEAR(area(sheet), 20 * length, 1e-6 * 20 * length) << overridden;
        for (int k = 0; k < 5; ++k) EXPECT_FALSE(flange.GetBendFace(0, k).IsNULL()) << k;
        EXPECT_TRUE(flange.GetBendFace(0, 5).IsNULL());
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        EXPECT_EQ(regions[0].GetBends().size(), 5u);
    }
}

TEST_F(LoftedFlanges, AFacetedConeBendsRoundItsWholeTurn) {
    QRxLoftedFlange flange(partition, qrx::get_wire(Circle({0, 0, 0}, {0, 0, 1}, 10)),
                           qrx::get_wire(Circle({0, 0, 12}, {0, 0, 1}, 5)), 1, false, nullptr);
    ASSERT_OK(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_EQ(counts(sheet).faces, 24);
    EXPECT_EQ(flat_faces(sheet), 12);
    // Each bend turns between two facets along a ruling 13 long, where it gives up twice its setback
    // r tan(turn / 2) of flat and gains its arc r turn.
    const double height = std::hypot(5 * std::cos(pi / 12), 12);
    const double sharp = 12 * (10 + 5) * std::sin(pi / 12) * height;
    // The facet from angle `at` to `at` + pi / 6.
    const auto facet_normal = [](double at) {
        const auto on = [](double radius, double angle, double z) {
            return VEK::vector(radius * std::cos(angle), radius * std::sin(angle), z);
        };
        return normalise(cross(on(10, at + pi / 6, 0) - on(10, at, 0), on(5, at, 12) - on(10, at, 0)));
    };
    const double turn = std::acos(dot(facet_normal(0), facet_normal(pi / 6)));
    const double bent = sharp - 12 * (2 * std::tan(turn / 2) - turn) * 13;
    EXPECT_NEAR(bent, 601.110073, 1e-6);
    EXPECT_NEAR(area(sheet), bent, 1e-6 * bent);
}

TEST_F(LoftedFlanges, DieFormedCornersBetweenFlatSidesAreBent) {
    const QRxBODY lower = Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}});
    const QRxBODY upper =
        Polyline({{-10, -10, 10}, {10, -10, 10}, {10, 10, 10}, {-10, 10, 10}, {-10, -10, 10}});
    for (const double radius : {0.0, 2.0}) {
        QRxLoftedFlange flange(partition, qrx::get_wire(lower), qrx::get_wire(upper), radius, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << radius;
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_EQ(counts(sheet).faces, radius > 0 ? 8 : 4);
        EXPECT_EQ(flat_faces(sheet), 4);
        // Four trapezoids of parallel sides 40 and 20, 10 apart across and 10 up. They turn pi / 3 at each
        // corner, along a ruling of sqrt 300, where a bend gives up twice its setback of flat and gains its
        // arc.
        const double sharp = 4 * 30 * std::sqrt(200.0);
        const double bent = sharp - 4 * radius * (2 * std::tan(pi / 6) - pi / 3) * std::sqrt(300.0);
        EXPECT_NEAR(area(sheet), bent, 1e-6 * bent);
    }
}

TEST_F(LoftedFlanges, ACornerOverTheCircleCentreFansARightCone) {
    const QRxBODY triangle = Polyline({{0, 0, 0}, {30, -10, 0}, {30, 10, 0}, {0, 0, 0}});
    double areas[2] = {};
    for (const int side : {1, -1}) {
        const QRxBODY circle = Circle({0, 0, 12.0 * side}, {0, 0, 1}, 5);
        QRxLoftedFlange flange(partition, qrx::get_wire(triangle), qrx::get_wire(circle), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet)) << side;
        EXPECT_TRUE(is_sound(sheet)) << side;
        areas[side > 0] = area(sheet);
    }
    EXPECT_NEAR(areas[0], areas[1], 1e-6 * areas[1]);
}

TEST_F(LoftedFlanges, ASquareToACircleFansItsCorners) {
    const QRxBODY square = Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}});
    const QRxBODY circle = Circle({0, 0, 30}, {0, 0, 1}, 15);
    QRxLoftedFlange flange(partition, qrx::get_wire(square), qrx::get_wire(circle), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_EQ(flat_faces(sheet), 4);
    EXPECT_EQ(counts(sheet).faces, 8);

    // Each side faces the circle's point of the same tangent; each corner fans over a quarter of the circle.
    const double side = 20 * std::sqrt(5.0 * 5 + 30 * 30);
    double fan = 0;
    const int steps = 2000;
    for (int k = 0; k < steps; ++k) {
        const double phi = -pi / 2 + (k + 0.5) * (pi / 2) / steps;
        const VEK::vector toPoint(15 * std::cos(phi) - 20, 15 * std::sin(phi) + 20, 30);
        const VEK::vector along(-15 * std::sin(phi), 15 * std::cos(phi), 0);
        fan += cross(toPoint, along).len() / 2 * (pi / 2) / steps;
    }
    EXPECT_NEAR(area(sheet), 4 * side + 4 * fan, 1e-4 * area(sheet));

    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    EXPECT_EQ(regions.size(), 8u);

    // The same square with a side split in two, starting halfway along it, and followed the other way round.
    const QRxBODY split =
        Polyline({{0, -20, 0}, {-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}, {0, -20, 0}});
    QRxLoftedFlange again(partition, qrx::get_wire(split), qrx::get_wire(circle), 0, false, nullptr);
    ASSERT_OK(again.SetDieForm());
    QRxBODY same;
    ASSERT_OK(again.compute(same));
    EXPECT_TRUE(is_sound(same));
    EXPECT_NEAR(area(same), area(sheet), 1e-6 * area(sheet));
}

/// Polygons that are not convex and a copy scaled about a point, in a parallel plane: the sheet is a piece of
/// the cone from the centre of scaling, each side a flat face whose area is the scaled-off share of the
/// triangle it makes with the cone's apex. Started elsewhere and followed the other way, the copy lofts the
/// same sheet.
TEST_F(LoftedFlanges, PolygonsThatTurnBackLoftToTheirScaledCopyInAParallelPlane) {
    const struct {
        const char* name;
        std::vector<VEK::position> lower;
        VEK::position centre;
        double scale;
    } cases[] = {
        {"L", {{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}}, {8, 8, 0}, 0.5},
        {"U",
         {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}, {20, 20, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}},
         {40, -5, 0},
         0.7},
    };
    const double height = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t n = c.lower.size();
        std::vector<VEK::position> upper;
        for (const VEK::position& p : c.lower)
            upper.push_back(c.centre + (p - c.centre) * c.scale + VEK::vector(0, 0, height));
        const VEK::position apex = c.centre + VEK::vector(0, 0, height / (1 - c.scale));
        double expected = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const VEK::position& p = c.lower[k];
            const VEK::position& q = c.lower[(k + 1) % n];
            expected += (1 - c.scale * c.scale) * cross(p - apex, q - apex).len() / 2;
        }
        std::vector<VEK::position> turned(upper.rbegin(), upper.rend());
        std::rotate(turned.begin(), turned.begin() + 2, turned.end());
        for (const auto& second : {upper, turned}) {
            const QRxBODY first = ClosedPolyline(c.lower), other = ClosedPolyline(second);
            QRxLoftedFlange flange(partition, qrx::get_wire(first), qrx::get_wire(other), 0, false, nullptr);
            ASSERT_OK(flange.SetDieForm());
            QRxBODY sheet;
            ASSERT_OK(flange.compute(sheet));
            EXPECT_TRUE(is_sound(sheet));
            EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
            EXPECT_EQ(counts(sheet).faces, static_cast<int>(n));
            EXPECT_EQ(flat_faces(sheet), static_cast<int>(n));
            std::vector<QRxLoftedFlangeRegion> regions;
            ASSERT_OK(flange.GetRegions(regions));
            // A region for each side; two corners against each other are one ruling, and no region.
            EXPECT_EQ(regions.size(), n);
            expect_faces_in_regions(sheet, regions);
            EXPECT_EQ(notch_marks(flange, sheet), 2);
        }
    }
}

/// An L below its outward offset, whose convex corners are rounded: each side lies flat against its parallel
/// side, each convex corner fans a right cone over the arc above it, and the corners that turn back meet.
TEST_F(LoftedFlanges, APolygonThatTurnsBackLoftsToItsRoundedOffsetInAParallelPlane) {
    const double h = 9, d = 2;
    const QRxBODY l =
        ClosedPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}});
    const QRxBODY offset = Chain({0, -d, h}, {{{20, -d, h}},
                                              {{}, {20, 0, h}, pi / 2},
                                              {{20 + d, 10, h}},
                                              {{}, {20, 10, h}, pi / 2},
                                              {{10 + d, 10 + d, h}},
                                              {{10 + d, 20, h}},
                                              {{}, {10, 20, h}, pi / 2},
                                              {{0, 20 + d, h}},
                                              {{}, {0, 20, h}, pi / 2},
                                              {{-d, 0, h}},
                                              {{}, {0, 0, h}, pi / 2}});
    const double slant = std::hypot(h, d);
    // The sides' trapezoids, and five quarters of a cone of radius d.
    const double expected = (20 + 10 + 9 + 9 + 10 + 20) * slant + 5 * pi * d * slant / 4;
    QRxLoftedFlange flange(partition, qrx::get_wire(l), qrx::get_wire(offset), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
    EXPECT_EQ(counts(sheet).faces, 11);
    EXPECT_EQ(flat_faces(sheet), 6);
    EXPECT_EQ(notch_marks(flange, sheet), 2);

    // Press braked by facets of 45 degrees, each corner fans two flat triangles.
    QRxLoftedFlange braked(partition, qrx::get_wire(l), qrx::get_wire(offset), 0, false, nullptr);
    ASSERT_OK(braked.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 4));
    QRxBODY facets;
    ASSERT_OK(braked.compute(facets));
    EXPECT_TRUE(is_sound(facets));
    const double half = pi / 8;
    const double fans = 78 * slant + 5 * 2 * d * std::sin(half) * std::hypot(h, d * std::cos(half));
    EXPECT_NEAR(area(facets), fans, 1e-6 * fans);
    EXPECT_EQ(flat_faces(facets), 16);
    EXPECT_EQ(counts(facets).faces, 16);
}

/// Open profiles in parallel planes that turn back together: an S of two arcs and its offset, whose arcs
/// share their centres and rule exact cones, and a staircase below a copy of itself, whose steps stand
/// square.
TEST_F(LoftedFlanges, OpenProfilesThatTurnBackLoftInAParallelPlane) {
    const double height = 8;
    const QRxBODY s = Chain({0, 0, 0}, {{{}, {0, 5, 0}, pi / 2}, {{}, {10, 5, 0}, -pi / 2}});
    const QRxBODY offset =
        Chain({0, 1, height}, {{{}, {0, 5, height}, pi / 2}, {{}, {10, 5, height}, -pi / 2}});
    // Each quarter is a quarter of a cone's frustum between radii 5 and 4, then 5 and 6.
    const double expected = pi / 4 * (9 * std::hypot(height, 1.0) + 11 * std::hypot(height, 1.0));
    QRxLoftedFlange flange(partition, qrx::get_wire(s), qrx::get_wire(offset), 0, false, nullptr);
    ASSERT_OK(flange.SetDieForm());
    QRxBODY sheet;
    ASSERT_OK(flange.compute(sheet));
    EXPECT_TRUE(is_sound(sheet));
    EXPECT_NEAR(area(sheet), expected, 1e-6 * expected);
    const ObeVector<QRxFACE> faces = qrx::faces_of(sheet);
    ASSERT_EQ(faces.size(), 2u);
    for (const QRxFACE& face : faces)
        EXPECT_NE(static_cast<FACE*>(xqrx::GetPointer(face))->equation()->as<VEK::cone>(), nullptr);
    std::vector<QRxLoftedFlangeRegion> regions;
    ASSERT_OK(flange.GetRegions(regions));
    // One smooth span each, from end to end.
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(regions[0].GetSpan2().GetProgenitorInfos().size(), 2u);
    EXPECT_NEAR(regions[0].GetSpan2().GetProgenitorInfos()[0].GetStartParam(), 0, 1e-9);
    EXPECT_NEAR(regions[0].GetSpan2().GetProgenitorInfos()[1].GetEndParam(), 1, 1e-9);

    // The offset drawn from its other end is followed backwards, to the same sheet.
    const QRxBODY backwards =
        Chain({10, 11, height}, {{{}, {10, 5, height}, pi / 2}, {{}, {0, 5, height}, -pi / 2}});
    QRxLoftedFlange back(partition, qrx::get_wire(s), qrx::get_wire(backwards), 0, false, nullptr);
    ASSERT_OK(back.SetDieForm());
    QRxBODY same;
    ASSERT_OK(back.compute(same));
    EXPECT_TRUE(is_sound(same));
    EXPECT_NEAR(area(same), expected, 1e-6 * expected);
    EXPECT_EQ(counts(same).faces, 2);

    // Press braked by facets of 30 degrees: each pair of parallel chords bounds a flat trapezoid.
    QRxLoftedFlange braked(partition, qrx::get_wire(s), qrx::get_wire(offset), 0, false, nullptr);
    ASSERT_OK(braked.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY facets;
    ASSERT_OK(braked.compute(facets));
    EXPECT_TRUE(is_sound(facets));
    const double half = pi / 12;
    const double trapezoids = 3 * std::sin(half) * (9 + 11) * std::hypot(height, std::cos(half));
    EXPECT_NEAR(area(facets), trapezoids, 1e-6 * trapezoids);
    EXPECT_EQ(flat_faces(facets), 6);
    EXPECT_EQ(counts(facets).faces, 6);
    // By facets at most 2.6 wide, each quarter is cut as its wider arc needs (3 facets at radius 5, 4 at 6),
    // on both profiles alike.
    QRxLoftedFlange narrow(partition, qrx::get_wire(s), qrx::get_wire(offset), 0, false, nullptr);
    ASSERT_OK(narrow.SetPressBrake(QRxLoftedFlange::kFacetWidth, 2.6));
    QRxBODY strips;
    ASSERT_OK(narrow.compute(strips));
    EXPECT_TRUE(is_sound(strips));
    const double wide = pi / 16;
    const double both = 3 * std::sin(half) * 9 * std::hypot(height, std::cos(half)) +
                        4 * std::sin(wide) * 11 * std::hypot(height, std::cos(wide));
    EXPECT_NEAR(area(strips), both, 1e-6 * both);
    EXPECT_EQ(flat_faces(strips), 7);
    std::vector<QRxLoftedFlangeRegion> stripRegions;
    ASSERT_OK(narrow.GetRegions(stripRegions));
    ASSERT_EQ(stripRegions.size(), 1u);
    EXPECT_TRUE(stripRegions[0].GetSpan1().IsFaceted() && stripRegions[0].GetSpan2().IsFaceted());
    // With a flange radius, the facets meet in bends of it.
    QRxLoftedFlange bent(partition, qrx::get_wire(s), qrx::get_wire(offset), 0.3, false, nullptr);
    ASSERT_OK(bent.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY rounded;
    ASSERT_OK(bent.compute(rounded));
    EXPECT_TRUE(is_sound(rounded));
    expect_bent(rounded, 0.3);
    // The facets either side of the turn back lie in one plane, and need no bend.
    EXPECT_EQ(counts(rounded).faces, 10);

    const QRxBODY stairs = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 20, 0}});
    const QRxBODY above = Polyline({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {20, 10, 5}, {20, 20, 5}});
    QRxLoftedFlange steps(partition, qrx::get_wire(stairs), qrx::get_wire(above), 0, false, nullptr);
    ASSERT_OK(steps.SetDieForm());
    QRxBODY walls;
    ASSERT_OK(steps.compute(walls));
    EXPECT_TRUE(is_sound(walls));
    EXPECT_NEAR(area(walls), 200, 1e-9);
    EXPECT_EQ(flat_faces(walls), 4);
}

/// Every face record names the face's edge or vertex on each profile's plane, also where the face meets that
/// plane only in a vertex that ends both its edges there.
TEST_F(LoftedFlanges, EachFaceRecordNamesWhereItMeetsBothPlanes) {
    const double tilt = 15 * pi / 180;
    const QRxBODY square = Polyline({{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}, {-20, -20, 0}});
    const struct {
        const char* name;
        QRxBODY first, second;
    } cases[] = {
        {"circle over a square", Circle({0, 0, 30}, {0, 0, 1}, 15), square},
        {"triangle to a circle", Polyline({{0, 0, 0}, {30, -10, 0}, {30, 10, 0}, {0, 0, 0}}),
         Circle({0, 0, 12}, {0, 0, 1}, 5)},
        {"square to a tilted circle", square, Circle({0, 0, 30}, {0, std::sin(tilt), std::cos(tilt)}, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QRxLoftedFlange flange(partition, qrx::get_wire(c.first), qrx::get_wire(c.second), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet));
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        int records = 0;
        for (const QRxLoftedFlangeRegion& region : regions) {
            for (const QRxLoftedFlangeFace& face : region.GetFaces()) {
                ++records;
                EXPECT_FALSE(face.GetFace().IsNULL());
                ASSERT_EQ(face.GetEntitiesOnSpan1().size(), 1u);
                ASSERT_EQ(face.GetEntitiesOnSpan2().size(), 1u);
                EXPECT_FALSE(face.GetEntitiesOnSpan1()[0].IsNULL());
                EXPECT_FALSE(face.GetEntitiesOnSpan2()[0].IsNULL());
            }
        }
        EXPECT_EQ(records, counts(sheet).faces);
    }
}

/// A square whose sides run against their edges, in turn: its spans name the same places, as fractions of the
/// edges, whichever way each edge runs.
TEST_F(LoftedFlanges, SpansFollowTheProfileAgainstItsEdges) {
    const std::vector<VEK::position> corners{{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
    std::vector<EDGE*> edges;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        EDGE* edge = nullptr;
        const VEK::position& a = corners[k];
        const VEK::position& b = corners[(k + 1) % corners.size()];
        ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge(k % 2 ? b : a, k % 2 ? a : b, edge).ok());
        edges.push_back(edge);
    }
    BODY* body = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges, body).ok());
    const QRxBODY square = xqrx::MakeCurrency(body);
    const double tilt = 15 * pi / 180;
    const QRxBODY tilted[] = {
        Circle({0, 0, 30}, {0, std::sin(tilt), std::cos(tilt)}, 15),
        Moved(ClosedPolyline({{-8, -8, 0}, {8, -8, 0}, {8, 8, 0}, {-8, 8, 0}}),
              VEK::rotate_transf(tilt, VEK::vector(1, 0, 0)) * VEK::translate_transf(VEK::vector(0, 0, 30)))};
    bool against = false;
    for (const QRxBODY& upper : tilted) {
        QRxLoftedFlange flange(partition, qrx::get_wire(square), qrx::get_wire(upper), 0, false, nullptr);
        ASSERT_OK(flange.SetDieForm());
        QRxBODY sheet;
        ASSERT_OK(flange.compute(sheet));
        std::vector<QRxLoftedFlangeRegion> regions;
        ASSERT_OK(flange.GetRegions(regions));
        ASSERT_FALSE(regions.empty());
        for (const QRxLoftedFlangeRegion& region : regions) {
            for (const QRxLoftedFlangeProgenitorInfo& piece : region.GetSpan1().GetProgenitorInfos()) {
                // Each piece runs from where its coedge starts: along it for a side, or at that corner.
                const QRxCOEDGE& coedge = piece.GetCoedge();
                const auto* kernel = static_cast<VEK::COEDGE*>(xqrx::GetPointer(coedge));
                against = against || kernel->start() != kernel->edge()->start();
                EXPECT_LT(VEK::distance(at_fraction(piece, piece.GetStartParam()), kernel->start()->coords()),
                          1e-9);
                const bool corner = std::abs(piece.GetEndParam() - piece.GetStartParam()) < 1e-9;
                EXPECT_LT(VEK::distance(at_fraction(piece, piece.GetEndParam()),
                                        (corner ? kernel->start() : kernel->end())->coords()),
                          1e-9);
            }
        }
    }
    EXPECT_TRUE(against);
}

TEST_F(LoftedFlanges, ProfilesThatCannotBeLoftedFailByName) {
    const QRxBODY circle = Circle({0, 0, 0}, {0, 0, 1}, 10);
    const std::vector<VEK::position> l{{0, 0, 0},   {20, 0, 0},  {20, 10, 0},
                                       {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
    // Above it: the same L turned half round, which turns back after another side, and a rectangle.
    std::vector<VEK::position> turned;
    for (const VEK::position& p : l) turned.push_back({20 - p.x(), 20 - p.y(), 6});
    const QRxBODY s = Chain({0, 0, 0}, {{{}, {0, 5, 0}, pi / 2}, {{}, {10, 5, 0}, -pi / 2}});
    const struct {
        QRxBODY first;
        QRxBODY second;
        std::uint32_t code;
        std::uint32_t line;
    } cases[] = {
        {circle, Circle({0, 0, 0}, {0, 0, 1}, 5), 0xE01201F0, 73},
        {circle, Circle({0, 0, 10}, {1, 0, 0}, 5), 0xE01201F0, 73},
        {circle, Polyline({{0, 0, 10}, {5, 0, 10}}), 0xE01201ED, 49},
        {circle, Arc({0, 0, 10}, 5, 0, pi), 0xE01201EC, 59},
        // Profiles in parallel planes that turn back at different places.
        {ClosedPolyline(l), ClosedPolyline(turned), 0xE01201EC, 59},
        {ClosedPolyline(l), ClosedPolyline({{2, 2, 6}, {18, 2, 6}, {18, 18, 6}, {2, 18, 6}}), 0xE01201EC, 59},
        {s, Arc({0, 5, 8}, 5, -pi / 2, 0), 0xE01201EC, 59},
    };
    for (const auto& c : cases) {
        QRxLoftedFlange flange(partition, qrx::get_wire(c.first), qrx::get_wire(c.second), 0, false, nullptr);
        EXPECT_TRUE(FailedWith(flange.SetDieForm(), c.code, c.line));
        const std::size_t before = unowned_entities();
        QRxBODY sheet;
        EXPECT_TRUE(flange.compute(sheet).IsError());
        EXPECT_TRUE(sheet.IsNULL());
        EXPECT_EQ(unowned_entities(), before);
        EXPECT_TRUE(flange.get_fail_to_compute());
    }
    // A corner of each profile against the other's along one ruling, beside a curved face: the sheet turns
    // sharply there, and no cylinder fits between a flat face and a curved one.
    const QRxBODY half = Chain({10, 0, 0}, {{{}, {0, 0, 0}, pi}, {{10, 0, 0}}});
    const QRxBODY tilted = Moved(
        Chain({6, 0, 0}, {{{}, {0, 0, 0}, pi}, {{6, 0, 0}}}),
        VEK::rotate_transf(pi / 9, VEK::vector(1, 0, 0)) * VEK::translate_transf(VEK::vector(0, 3, 20)));
    for (const double radius : {0.0, 1.0}) {
        QRxLoftedFlange creased(partition, qrx::get_wire(half), qrx::get_wire(tilted), radius, false,
                                nullptr);
        ASSERT_OK(creased.SetDieForm());
        const std::size_t before = unowned_entities();
        QRxBODY sheet;
        if (radius == 0) {
            EXPECT_OK(creased.compute(sheet));
            EXPECT_TRUE(is_sound(sheet));
            continue;
        }
        EXPECT_TRUE(FailedWith(creased.compute(sheet), 0xE01201EF, 69));
        EXPECT_TRUE(sheet.IsNULL());
        EXPECT_EQ(unowned_entities(), before);
    }
    // Bends wider than their facets.
    QRxLoftedFlange flange(partition, qrx::get_wire(circle), qrx::get_wire(Circle({0, 0, 5}, {0, 0, 1}, 5)),
                           100, false, nullptr);
    EXPECT_TRUE(FailedWith(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, 0), 0xE01201EE, 53));
    ASSERT_OK(flange.SetPressBrake(QRxLoftedFlange::kFacetAngle, pi / 6));
    // A narrower bend for the one region builds; the wide one again fails, and what the first build gave is
    // gone with it.
    ASSERT_OK(flange.SetRegionOverride(0, 1, QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY bent;
    ASSERT_OK(flange.compute(bent));
    EXPECT_FALSE(flange.GetBendFace(0, 0).IsNULL());
    ASSERT_OK(flange.SetRegionOverride(0, 100, QRxLoftedFlange::kFacetAngle, pi / 6));
    QRxBODY sheet;
    EXPECT_TRUE(FailedWith(flange.compute(sheet), 0xE01201EF, 69));
    EXPECT_TRUE(sheet.IsNULL());
    EXPECT_TRUE(flange.get_fail_to_compute());
    EXPECT_TRUE(flange.GetBendFace(0, 0).IsNULL());
    std::vector<QRxLoftedFlangeRegion> regions;
    EXPECT_TRUE(flange.GetRegions(regions).IsError());
    EXPECT_TRUE(regions.empty());
}

}  // namespace
}  // namespace test
