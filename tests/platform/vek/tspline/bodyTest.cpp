#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/drivers.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/engine/instance.h"
#include "platform/tspline/topoEdits.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/saveRestore.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/api/tsplineBody.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/tsplineBody.h"
#include "tests/platform/tspline/meshPoints.h"
#include "tests/support/kernel/checker.h"

namespace VEK {
namespace {

using tspline::InstanceRef;
using tspline::Surface;

const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

template <class Block, class Build>
Surface built(const Block& block, Build&& build) {
    Surface surface;
    EXPECT_TRUE(build(block, tsplines_getDefaultChainGroup(), &surface, nullptr).isSuccess());
    return surface;
}

Surface box(double x0, double y0, double z0, double x1, double y1, double z1, std::uint32_t nu,
            std::uint32_t nv, std::uint32_t nw) {
    tsplines_BoxBlock block{kWorld, {x0, y0, z0, 1}, {x1, y1, z1, 1}, nu, nv, nw, false, false, false};
    return built(block, tspline::FnBuild::buildBoxSym);
}

Surface plane(double x1, double y1, std::uint32_t nu, std::uint32_t nv) {
    tsplines_PlaneBlock block{kWorld, {0, 0, 1}, {x1, y1, 1}, nu, nv, false, false};
    return built(block, tspline::FnBuild::buildPlaneSym);
}

Surface torus(double minor, double major, std::uint32_t around, std::uint32_t tube) {
    tsplines_TorusBlock block{kWorld, {0, 0, 0, 0}, minor, major, around, tube,
                              false,  false,        false, false, 0,      0};
    return built(block, tspline::FnBuild::buildTorusSym);
}

Surface sphere(double radius, std::uint32_t around, std::uint32_t poleToPole) {
    tsplines_SphereBlock block{kWorld, {0, 0, 0, 0}, radius, around, poleToPole, false,
                               false,  false,        false,  0,      0};
    return built(block, tspline::FnBuild::buildSphereSym);
}

Surface cylinder(double radius, double height, std::uint32_t around, std::uint32_t along) {
    tsplines_CylinderBlock block{kWorld, {0, 0, 0, 0}, radius, height, around, along,
                                 false,  false,        false,  false,  0,      0};
    return built(block, tspline::FnBuild::buildCylinderSym);
}

struct Patches {
    double volume, area;
    std::uint32_t vertices, edges, faces;
};

Patches patches_of(const Surface& surface) {
    const tspline::ChainLock read(surface.instance);
    const tsplines_TSplineSurface s = read.surface();
    return {tsplines_CFnExtract_volume(s), tsplines_CFnExtract_area(s), tsplines_TSplineSurface_count(s, 3),
            tsplines_TSplineSurface_count(s, 0), tsplines_TSplineSurface_count(s, 1)};
}

/// Runs one edit of the surface.
void edit(Surface& surface, const std::function<bool(tsplines_SurfManip, tsplines_TSplineSurface)>& change) {
    const tspline::Outcome done = tspline::editSurface(
        surface, tspline::ManipContext(), {0, false},
        [&](tsplines_SurfManip op, const tspline::ChainLock& lock) { return change(op, lock.surface()); });
    ASSERT_TRUE(done.isSuccess());
}

/// The edges of the surface whose two ends both have control points on an edge of the box [low, high].
std::vector<std::uint32_t> box_edges(const Surface& surface, const position& low, const position& high) {
    const tspline::ChainLock read(surface.instance);
    const tsplines_TSplineSurface s = read.surface();
    auto on_edge = [&](std::uint32_t vertex) {
        double h[4];
        tsplines_Grip_getPoint(s, tsplines_Vert_centralGrip(s, vertex), h);
        std::array<int, 3> side{};
        for (int k = 0; k < 3; ++k)
            side[k] = std::abs(h[k] / h[3] - low[k]) < 1e-9    ? 1
                      : std::abs(h[k] / h[3] - high[k]) < 1e-9 ? 2
                                                               : 0;
        return side;
    };
    auto along_edge = [&](std::uint32_t a, std::uint32_t b) {
        const std::array<int, 3> first = on_edge(a), second = on_edge(b);
        int shared = 0;
        for (int k = 0; k < 3; ++k) shared += first[k] != 0 && first[k] == second[k];
        return shared >= 2;
    };
    std::set<std::uint32_t> edges;
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(s); ++face) {
        tsplines_FaceSide sides[64];
        std::uint32_t count = 64;
        if (!tsplines_Face_sides(s, face, sides, &count)) continue;
        for (std::uint32_t k = 0; k < count; ++k)
            if (along_edge(sides[k].tail, sides[(k + 1) % count].tail)) edges.insert(sides[k].edge);
    }
    return {edges.begin(), edges.end()};
}

/// Puts the central grip of every vertex where `to` says, keeping its weight; `to` takes the control point
/// and answers nothing for a vertex that stays.
void reposition(Surface& surface, const std::function<std::optional<position>(const position&)>& to) {
    edit(surface, [&](tsplines_SurfManip op, tsplines_TSplineSurface s) {
        bool done = true;
        for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(s); ++v) {
            if (!tsplines_Vert_exists(s, v)) continue;
            const std::uint32_t grip = tsplines_Vert_centralGrip(s, v);
            double h[4];
            tsplines_Grip_getPoint(s, grip, h);
            if (const std::optional<position> at = to(position(h[0] / h[3], h[1] / h[3], h[2] / h[3]))) {
                const double point[4]{at->x() * h[3], at->y() * h[3], at->z() * h[3], h[3]};
                done &= tsplines_FnGrip_setPoint(op, grip, point);
            }
        }
        return done;
    });
}

/// Moves the central grip of every vertex whose control point satisfies `where` by `by`.
void move(Surface& surface, const std::function<bool(double, double)>& where, const vector& by) {
    reposition(surface, [&](const position& p) -> std::optional<position> {
        if (!where(p.x(), p.y())) return {};
        return p + by;
    });
}

/// Lifts the last inner column of the strip [0, length] x [0, 1] and folds its end column back under it, to
/// x = `under`.
void fold(Surface& strip, double length, double under) {
    reposition(strip, [&](const position& p) -> std::optional<position> {
        if (p.x() > length - 0.5) return position(under, p.y(), -0.6);
        if (p.x() > length - 1.5) return position(length - 0.5, p.y(), 1.5);
        return {};
    });
}

/// A torus with one edge creased, whose ends lie inside the surface: the faces round them are refined on
/// towards the ends, each in more patches than the ones of its neighbours.
Surface creased_torus() {
    Surface surface = torus(1, 5, 8, 8);
    const std::uint32_t edge = 0;
    edit(surface, [&](tsplines_SurfManip op, tsplines_TSplineSurface) {
        return tsplines_FnCrease_setEdges(op, &edge, 1, true);
    });
    return surface;
}

/// A torus with a face of its inner rows deleted: the faces round the hole's corners are refined on towards
/// them, each in more patches than the ones of its neighbours.
Surface holed_torus() {
    Surface surface = torus(1, 5, 8, 8);
    std::vector<tspline::TopoItem> face{{surface.instance, 9, 1}};
    EXPECT_TRUE(
        tspline::FnDelete::deleteTopology({1, face.data()}, tspline::ManipContext::forSurface(&surface))
            .isSuccess());
    return surface;
}

/// A box of 1 x 2 x 1 in 2 x 4 x 2 faces, less its first face, thickened to a thin wall along its normals by
/// `distance`: the faces round its stars are refined into hundreds of patches, and each lies within a tenth
/// of its size of faces of the other side that it shares nothing with.
Surface thin_open_box(double distance);

/// The surface thickened by `distance` along its normals, with a creased rim where it has a border.
Surface thickened(Surface surface, double distance) {
    EXPECT_TRUE(tspline::FnThicken::thickenByDistance(surface, 1, distance,
                                                      tspline::ManipContext::forSurface(&surface), -1.0)
                    .isSuccess());
    return surface;
}

Surface thin_open_box(double distance) {
    Surface surface = box(0, 0, 0, 1, 2, 1, 2, 4, 2);
    std::vector<tspline::TopoItem> face{{surface.instance, 0, 1}};
    EXPECT_TRUE(
        tspline::FnDelete::deleteTopology({1, face.data()}, tspline::ManipContext::forSurface(&surface))
            .isSuccess());
    return thickened(surface, distance);
}

/// The area and the corners of the box of every face of the body, face after face.
std::vector<double> samples(const BODY* body) {
    std::vector<double> measures;
    for (const FACE* face : faces_of(body)) {
        const auto bounds = test::bounds(face);
        measures.insert(measures.end(),
                        {test::area(face), bounds.low().x(), bounds.low().y(), bounds.low().z(),
                         bounds.high().x(), bounds.high().y(), bounds.high().z()});
    }
    return measures;
}

class TSplineBodies : public ::testing::Test {
protected:
    ~TSplineBodies() override { HISTORY_STREAM::current().clear(); }

    static BODY* build(const Surface& surface, int check_level = 10) {
        KAPI_BODY_FROM_T_SPLINE builder;
        EXPECT_TRUE(builder.set_t_spline_surface(&surface).ok());
        EXPECT_TRUE(builder.set_check_level(check_level).ok());
        BODY* body = nullptr;
        const outcome result = builder.build_body(body);
        EXPECT_TRUE(result.ok()) << result.error_number();
        return body;
    }
};

TEST_F(TSplineBodies, ShowTheSurfaceFaceForFaceWithItsVolumeAndArea) {
    struct Case {
        const char* name;
        Surface surface;
        double volume;  // 0 for a sheet
        test::Counts counts;
        double within = 1e-6;  // of the known volume, looser where stars are near
    };
    const Case cases[] = {
        {"box", box(0, 0, 0, 4, 3, 2, 3, 2, 1), 17.29044, {22, 44, 24}, 1e-4},
        {"torus", torus(1, 5, 8, 8), 98.45522, {64, 128, 64}},
        {"torus with a crease ending inside", creased_torus(), 0, {64, 128, 64}},
        {"torus less a face", holed_torus(), 0, {63, 128, 64}},
        {"sphere", sphere(2, 8, 4), 0, {32, 56, 26}},
        {"cylinder", cylinder(2, 5, 8, 1), 0, {8, 24, 16}},
        {"plane", plane(2, 1, 4, 2), 0, {8, 22, 15}},
        // A closed surface thickened inward: one solid, its inner piece a void, not a second solid.
        {"box thickened", thickened(box(-1, -1, -1, 1, 1, 1, 1, 1, 1), -0.5), 0, {12, 24, 16}},
        {"sphere thickened", thickened(sphere(2, 8, 4), -0.4), 0, {64, 112, 52}},
        // Its faces across the wall, and those that share only a vertex round its stars, are proven apart
        // patch by patch, where the engine had been left to intersect each pair.
        {"box less a face thickened thin", thin_open_box(0.1), 0, {82, 164, 84}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface.instance.exists());
        const Patches expected = patches_of(c.surface);
        BODY* body = build(c.surface);
        if (!body) continue;
        EXPECT_TRUE(test::is_sound(body));
        EXPECT_EQ(test::counts(body), c.counts);
        EXPECT_EQ(c.counts.faces, static_cast<int>(expected.faces));
        EXPECT_NEAR(test::area(body), expected.area, 1e-6 * expected.area);
        const bool closed = std::string(c.name) != "cylinder" && std::string(c.name) != "plane" &&
                            std::string(c.name) != "torus less a face";
        for (FACE* face : faces_of(body)) {
            EXPECT_EQ(face->sides() == Sides::kSingle, closed);
        }
        if (closed) {
            EXPECT_NEAR(test::volume(body), expected.volume, 1e-6 * expected.volume);
            if (c.volume > 0) {
                EXPECT_NEAR(test::volume(body), c.volume, c.within * c.volume);
            }
        }
    }
}

TEST_F(TSplineBodies, CreasedBoxIsTheBoxItself) {
    Surface surface = box(0, 0, 0, 4, 3, 2, 3, 2, 1);
    const std::vector<std::uint32_t> creases = box_edges(surface, position(0, 0, 0), position(4, 3, 2));
    ASSERT_EQ(creases.size(), 24U);
    edit(surface, [&](tsplines_SurfManip op, tsplines_TSplineSurface) {
        return tsplines_FnCrease_setEdges(op, creases.data(), static_cast<std::uint32_t>(creases.size()),
                                          true);
    });
    BODY* body = build(surface);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(test::is_sound(body));
    EXPECT_NEAR(test::volume(body), 24, 24e-6);
    EXPECT_NEAR(test::area(body), 52, 52e-6);
}

/// The sheet of a bicubic whose sections across v are the rational quarter of an ellipse with semi-axes `a`
/// along x and `b` along y, in two spans (the rational quadratic, its degree raised and a knot inserted at
/// its middle), and which runs straight up to z = 3 in two spans along v.
Surface quarter_ellipse(double a, double b) {
    const double w = std::sqrt(0.5);
    // Homogeneous: the raised quadratic, then the knot 1/2 inserted.
    const std::array<std::array<double, 3>, 4> cubic{{{a, 0, 1},
                                                      {a * (1 + 2 * w) / 3, 2 * w * b / 3, (1 + 2 * w) / 3},
                                                      {2 * w * a / 3, b * (1 + 2 * w) / 3, (1 + 2 * w) / 3},
                                                      {0, b, 1}}};
    std::array<std::array<double, 3>, 5> arc{cubic[0], {}, {}, {}, cubic[3]};
    for (int i = 1; i < 4; ++i)
        for (int k = 0; k < 3; ++k) arc[i][k] = (cubic[i - 1][k] + cubic[i][k]) / 2;
    std::vector<double> poles, weights;
    for (const double z : {0.0, 0.5, 1.5, 2.5, 3.0})
        for (const auto& [x, y, weight] : arc) {
            poles.insert(poles.end(), {x / weight, y / weight, z});
            weights.push_back(weight);
        }
    const double knots[]{0, 0, 0, 0, 1, 2, 2, 2, 2};
    Surface surface;
    const tsplines_NurbsSurface3d nurbs =
        tsplines_createNurbsSurface3d(knots, 9, knots, 9, 5, 5, poles.data(), weights.data(), false, false);
    surface.instance = InstanceRef::adopt(tsplines_FnNurbs_constructTSpline(nurbs));
    tsplines_destroyNurbsSurface3d(nurbs);
    return surface;
}

TEST_F(TSplineBodies, EdgesAreConicsExactlyWhereTheirPatchesAreConics) {
    struct Case {
        const char* name;
        Surface surface;
        double a, b;  // the semi-axes of the conic edges; 0 where no edge may be one
    };
    const Case cases[] = {
        {"a rational quarter circle", quarter_ellipse(2, 2), 2, 2},
        {"a rational quarter ellipse", quarter_ellipse(2, 1), 2, 1},
        // Its edges are polynomial cubics of a sixteenth of a turn, within 1e-7 of some ellipse.
        {"a torus of 16 x 16 faces", torus(1, 5, 16, 16), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface.instance.exists());
        BODY* body = build(c.surface);
        ASSERT_NE(body, nullptr);
        int conics = 0;
        for (const EDGE* edge : edges_of(body)) {
            const auto* conic = dynamic_cast<const ellipse*>(edge->equation());
            if (!conic) continue;
            ++conics;
            ASSERT_GT(c.a, 0);
            // A section at z = 0, 1.5 or 3, centred on the axis, with the axes of the patches.
            const double z = conic->centre().z();
            EXPECT_NEAR(std::remainder(z, 1.5), 0, 1e-9);
            EXPECT_NEAR((conic->centre() - position(0, 0, z)).len(), 0, 1e-9);
            EXPECT_NEAR(conic->major_axis().len(), c.a, 1e-9);
            EXPECT_NEAR(conic->major_axis().len() * conic->radius_ratio(), c.b, 1e-9);
            for (const double share : {0.0, 0.3, 1.0}) {
                const position p = edge->equation()->evaluate(edge->curve_range().interpolate(share));
                EXPECT_NEAR(std::pow(p.x() / c.a, 2) + std::pow(p.y() / c.b, 2), 1, 1e-9);
            }
        }
        EXPECT_EQ(conics, c.a > 0 ? 6 : 0);
    }
}

/// The plane [0, x1] x [0, y1] of nu x nv faces, its inner vertices lifted by `lift`, closed by a fill of its
/// border and turned about an oblique axis, so that nothing in it lies along the axes.
Surface closed_plane(double x1, double y1, std::uint32_t nu, std::uint32_t nv, double lift) {
    Surface surface = plane(x1, y1, nu, nv);
    move(
        surface, [&](double x, double y) { return x > 0 && x < x1 && y > 0 && y < y1; }, vector(0, 0, lift));
    std::uint32_t border[64], count = 64;
    {
        const tspline::ChainLock read(surface.instance);
        tsplines_FnTopology_getBorderEdges(read.surface(), border, &count);
    }
    const std::vector<tspline::TopoItem> edge{{surface.instance, border[0], 0}};
    EXPECT_TRUE(
        tspline::FnBuild::fillHole({1, edge.data()}, 3, false, tspline::ManipContext::forSurface(&surface))
            .isSuccess());
    // A turn of 0.7 about (1, 2, 3) / |(1, 2, 3)|, and a shift.
    const double c = std::cos(0.7), s = std::sin(0.7), n = std::sqrt(14.0);
    const double k[3]{1 / n, 2 / n, 3 / n}, shift[3]{0.3, -0.2, 0.9};
    double turn[16]{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) turn[4 * i + j] = (i == j ? c : 0) + (1 - c) * k[i] * k[j];
        turn[4 * i + 3] = shift[i];
    }
    turn[1] -= s * k[2], turn[2] += s * k[1], turn[4] += s * k[2];
    turn[6] -= s * k[0], turn[8] -= s * k[1], turn[9] += s * k[0];
    turn[15] = 1;
    edit(surface, [&](tsplines_SurfManip op, tsplines_TSplineSurface) {
        return tsplines_FnGrip_transform(op, turn, false);
    });
    return surface;
}

TEST_F(TSplineBodies, AClosedComponentThatEnclosesNothingIsRefusedAtEveryCheckLevel) {
    // A sheet closed by a fill that lies on it encloses rounding noise of either sign: it is no solid, turned
    // out or in by that sign. A lens however thin is one.
    struct Case {
        const char* name;
        Surface surface;
        bool solid;
    };
    const Case cases[] = {
        {"a strip closed by a fill", closed_plane(3, 1, 3, 1, 0), false},
        {"a grid closed by a fill", closed_plane(2, 4, 2, 4, 0), false},
        {"a grid of three rows closed by a fill", closed_plane(3, 3, 3, 3, 0), false},
        {"a lens, a thousandth of its size thick", closed_plane(3, 3, 3, 3, 0.01), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface.instance.exists());
        const Patches patches = patches_of(c.surface);
        for (const int level : {0, 10}) {
            SCOPED_TRACE(level);
            KAPI_BODY_FROM_T_SPLINE builder;
            ASSERT_TRUE(builder.set_t_spline_surface(&c.surface).ok());
            ASSERT_TRUE(builder.set_check_level(level).ok());
            const std::size_t before = HISTORY_STREAM::current().live_entities().size();
            BODY* body = nullptr;
            vek_array<BODY*> bodies;
            const outcome whole = builder.build_body(body);
            const outcome apart = builder.build_body_per_component(bodies);
            if (!c.solid) {
                EXPECT_LT(std::abs(patches.volume), 1e-12);
                EXPECT_EQ(whole.error_number(), 44048);
                EXPECT_EQ(apart.error_number(), 44048);
                EXPECT_EQ(body, nullptr);
                EXPECT_TRUE(bodies.empty());
                EXPECT_EQ(HISTORY_STREAM::current().live_entities().size(), before);
                continue;
            }
            ASSERT_TRUE(whole.ok()) << whole.error_number();
            ASSERT_TRUE(apart.ok()) << apart.error_number();
            ASSERT_EQ(bodies.size(), 1);
            // The lens's two sides each bound far more than it does: at the kernel's own accuracy its volume
            // was 3.2e-7 off the patches', at 1e-10 1.4e-7, at 1e-12 1e-13.
            for (BODY* made : {body, bodies[0]}) {
                EXPECT_TRUE(test::is_sound(made));
                EXPECT_NEAR(test::volume(made, 1e-12), std::abs(patches.volume),
                            1e-6 * std::abs(patches.volume));
            }
        }
    }
}

/// A strip of 3 x 1 faces closed by a fill, its end faces creased all round and its corners pulled out and
/// up: a lens whose rim folds back on itself near the strip's border, 5e-4 across.
Surface folded_lens() {
    const double x1 = 3.2, y1 = 1.2;
    Surface surface = plane(x1, y1, 3, 1);
    const auto corner = [&](const position& p) {
        return (p.x() == 0 || p.x() == x1) && (p.y() == 0 || p.y() == y1);
    };
    std::set<std::uint32_t> creases;
    {
        const tspline::ChainLock read(surface.instance);
        const tsplines_TSplineSurface s = read.surface();
        const auto at = [&](std::uint32_t vertex) {
            double h[4];
            tsplines_Grip_getPoint(s, tsplines_Vert_centralGrip(s, vertex), h);
            return position(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
        };
        for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(s); ++face) {
            tsplines_FaceSide sides[8];
            std::uint32_t count = 8;
            if (!tsplines_Face_sides(s, face, sides, &count)) continue;
            for (std::uint32_t k = 0; k < count; ++k)
                if (corner(at(sides[k].tail)) || corner(at(sides[(k + 1) % count].tail)))
                    creases.insert(sides[k].edge);
        }
    }
    const std::vector<std::uint32_t> edges(creases.begin(), creases.end());
    edit(surface, [&](tsplines_SurfManip op, tsplines_TSplineSurface) {
        return tsplines_FnCrease_setEdges(op, edges.data(), static_cast<std::uint32_t>(edges.size()), true);
    });
    const std::vector<tspline::TopoItem> border{{surface.instance, edges.front(), 0}};
    EXPECT_TRUE(
        tspline::FnBuild::fillHole({1, border.data()}, 3, false, tspline::ManipContext::forSurface(&surface))
            .isSuccess());
    reposition(surface, [&](const position& p) -> std::optional<position> {
        if (!corner(p)) return {};
        return p + vector(p.x() == 0 ? -0.066 : 0.066, p.y() == 0 ? -0.08 : 0.08, 0.02);
    });
    return surface;
}

TEST_F(TSplineBodies, TheCheckerFindsTheFeetOfAFaceThatFoldsBackAndStillSeesAFaceMovedOffItsEdges) {
    const Surface lens = folded_lens();
    BODY* body = build(lens);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(test::is_sound(body));
    const double volume = std::abs(patches_of(lens).volume);
    EXPECT_GT(volume, 1e-3);
    // As finely as the lens of the test above: at the kernel's own accuracy 5.9e-9 off, at 1e-12 6e-16.
    EXPECT_NEAR(test::volume(body, 1e-12), volume, 1e-6 * volume);
    // Unguided too, every point of a face's boundary projects on the face to itself.
    for (FACE* face : faces_of(body))
        for (EDGE* edge : edges_of(face))
            for (int step = 1; step < 40; ++step) {
                const position point =
                    edge->equation()->evaluate(edge->curve_range().interpolate(step / 40.0));
                EXPECT_LT(distance(face->equation()->point_perp(point).point, point), 1e-9) << step;
            }

    // Each face in turn given its surface moved off by the fold's width, four times the checker's fit.
    for (std::size_t k = 0; k < faces_of(body).size(); ++k) {
        SCOPED_TRACE(k);
        BODY* damaged = build(lens);
        ASSERT_NE(damaged, nullptr);
        FACE* face = faces_of(damaged)[k];
        std::unique_ptr<surface> moved = face->equation()->make_copy();
        const par_pos middle = moved->param_range().mid();
        *moved *= translate_transf(4 * resfit * moved->evaluate_normal(middle));
        face->set_geometry(create<SURFACE>(std::move(moved)));
        KAPI_CHECK_ENTITY checker(damaged);
        ASSERT_TRUE(checker.compute().ok());
        std::set<ProblemId> found;
        for (const CKEN& problem : checker.problems())
            if (std::ranges::find(problem.entities, face) != problem.entities.end()) found.insert(problem.id);
        EXPECT_TRUE(found.contains(ProblemId::kEdgeOffSurface));
        EXPECT_TRUE(found.contains(ProblemId::kShapeDisagrees));
    }
}

// A pentagon among quads, a triangle beside one of them, and the quad on the pentagon's first side cut in two
// across, from a T-junction on the pentagon's side to one on the triangle's, every link of interval 1: the
// n-gons' sides are even.
Surface pentagon_with_t_junctions() {
    tsengine::SurfaceData d;
    d.mesh = tsengine::fixtures::pentagonWithTJunctions();
    const std::string text = tsengine::saveText(d);
    Surface surface;
    surface.instance = InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
    return surface;
}

TEST_F(TSplineBodies, TJunctionsOnTheSidesOfAnNGonMakeTheirBodiesWhereTheNGonsSidesAreEven) {
    // The library gives a face with T-junctions in its sides a square of patches per link, and the body a
    // face for each: six for the pentagon, four for the triangle, one for each of the six quads.
    {
        const Surface surface = pentagon_with_t_junctions();
        ASSERT_NE(surface.instance.get(), 0u);
        const Patches patches = patches_of(surface);
        BODY* body = build(surface);
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(test::is_sound(body));
        EXPECT_EQ(faces_of(body).size(), 16u);
        EXPECT_NEAR(test::area(body), patches.area, 1e-6 * patches.area);
    }
    // A lens closed by a fill, one of its faces cut into 2 x 2 or 1 x 2: beside the fill, T-junctions on the
    // sides of the fill's n-gon; from the middle, on the faces beside it, whose lines run on to it. Either
    // way they halve the n-gon's sides, and T-junctions lie among the faces subdivided round it: the library
    // refuses that surface, whose patches it cannot show to follow the limit there, and no body is made.
    struct Case {
        const char* name;
        std::uint32_t face;
        int spans;
    };
    for (const Case c : {Case{"beside the n-gon", 1, 2}, Case{"beside the n-gon, one way", 1, 1},
                         Case{"in the middle", 4, 2}, Case{"in the middle, one way", 4, 1}}) {
        SCOPED_TRACE(c.name);
        Surface surface = closed_plane(3, 3, 3, 3, 0.5);
        const std::vector<tspline::TopoItem> face{{surface.instance, c.face, 1}};
        ASSERT_TRUE(tspline::FnTopology::increaseFaceSpans({1, face.data()}, c.spans, 2, false, nullptr,
                                                           tspline::ManipContext::forSurface(&surface))
                        .isSuccess());
        {
            const tspline::ChainLock read(surface.instance);
            EXPECT_FALSE(tsplines_CFnExtract_isComplete(read.surface(), nullptr));
        }
        KAPI_BODY_FROM_T_SPLINE builder;
        ASSERT_TRUE(builder.set_t_spline_surface(&surface).ok());
        BODY* body = nullptr;
        EXPECT_FALSE(builder.build_body(body).ok());
        EXPECT_EQ(body, nullptr);
    }
}

TEST_F(TSplineBodies, FailuresMakeNothingAndCanBeRepeated) {
    KAPI_BODY_FROM_T_SPLINE builder;
    EXPECT_EQ(builder.set_t_spline_surface(nullptr).error_number(), error::kNullInput);
    const Surface none;
    EXPECT_FALSE(builder.set_t_spline_surface(&none).ok());
    BODY* body = nullptr;
    EXPECT_FALSE(builder.build_body(body).ok());

    Surface empty;
    ASSERT_TRUE(
        tspline::FnBuild::createEmptySurface(tsplines_getDefaultChainGroup(), &empty, nullptr).isSuccess());
    ASSERT_TRUE(builder.set_t_spline_surface(&empty).ok());
    const std::size_t before = HISTORY_STREAM::current().live_entities().size();
    for (int twice = 0; twice < 2; ++twice) {
        EXPECT_EQ(builder.build_body(body).error_number(), 44003);
        EXPECT_EQ(body, nullptr);
        EXPECT_EQ(HISTORY_STREAM::current().live_entities().size(), before);
    }
}

TEST_F(TSplineBodies, FacesThatCrossAreRefusedAndNamedUnlessTheCheckIsOff) {
    // A strip folded back through itself.
    Surface strip = plane(4, 1, 4, 1);
    fold(strip, 4, 0.5);
    KAPI_BODY_FROM_T_SPLINE builder;
    ASSERT_TRUE(builder.set_t_spline_surface(&strip).ok());
    HISTORY_STREAM* errors = HISTORY_STREAM::create();
    ASSERT_TRUE(builder.enable_new_rich_errors(errors).ok());
    BODY* body = nullptr;
    EXPECT_EQ(builder.build_body(body).error_number(), 44052);
    EXPECT_EQ(body, nullptr);
    ASSERT_EQ(builder.num_rich_errors(), 1);
    const auto* crossing = dynamic_cast<const KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR*>(
        builder.get_nth_rich_error(0));
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(crossing->first, nullptr);
    ASSERT_NE(crossing->second, nullptr);
    EXPECT_EQ(crossing->first->stream(), errors);

    errors->clear();
    EXPECT_NE(build(strip, 0), nullptr);
}

TEST_F(TSplineBodies, AFaceKeptFromTheLastBuildIsTheFaceBuiltAnewAndAMovedOneIsNeverKept) {
    Surface surface = plane(8, 8, 8, 8);
    const std::vector<double> flat = samples(build(surface));
    // The middle vertex moves: the faces around it change, the others are kept.
    move(
        surface, [](double x, double y) { return x == 4 && y == 4; }, vector(0, 0, 1));
    BODY* kept = build(surface);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(test::is_sound(kept));
    // A build of another surface in between leaves nothing to keep.
    build(box(0, 0, 0, 1, 1, 1, 1, 1, 1));
    BODY* anew = build(surface);
    ASSERT_NE(anew, nullptr);
    EXPECT_EQ(test::counts(kept), test::counts(anew));
    const std::vector<double> reused = samples(kept), rebuilt = samples(anew);
    ASSERT_EQ(reused.size(), rebuilt.size());
    std::size_t moved = 0;
    for (std::size_t k = 0; k < reused.size(); ++k) {
        EXPECT_EQ(reused[k], rebuilt[k]) << k;
        moved += !(reused[k] == flat[k]);
    }
    EXPECT_GT(moved, 0U);
    EXPECT_LT(moved, reused.size() / 2);

    // And back: the body is the flat one again, point for point.
    move(
        surface, [](double x, double y) { return x == 4 && y == 4; }, vector(0, 0, -1));
    EXPECT_EQ(samples(build(surface)), flat);
}

TEST_F(TSplineBodies, AnEditThatMakesFacesCrossIsRefusedAfterAnyEarlierBuild) {
    // A strip whose end is folded back under its unchanged start.
    struct Case {
        const char* name;
        int check_level;  // of the build before the fold
        bool per_component;
    };
    for (const Case c :
         {Case{"checked", 10, false}, Case{"unchecked", 0, false}, Case{"by component", 10, true}}) {
        SCOPED_TRACE(c.name);
        Surface strip = plane(12, 1, 12, 1);
        ASSERT_NE(build(strip, c.check_level), nullptr);
        fold(strip, 12, 1.5);
        KAPI_BODY_FROM_T_SPLINE builder;
        ASSERT_TRUE(builder.set_t_spline_surface(&strip).ok());
        vek_array<BODY*> bodies;
        BODY* body = nullptr;
        EXPECT_EQ((c.per_component ? builder.build_body_per_component(bodies) : builder.build_body(body))
                      .error_number(),
                  44052);
        EXPECT_EQ(body, nullptr);
        EXPECT_TRUE(bodies.empty());
        // Refused, it leaves nothing to keep: the next build checks it all again.
        EXPECT_EQ(builder.build_body(body).error_number(), 44052);
    }
}

TEST_F(TSplineBodies, SurfacesMovedThroughThemselvesAreRefused) {
    // Faces that share nothing cross, or faces round one vertex: either way the faces round the moved
    // vertices are bent too far to be proven apart without the engine.
    struct Case {
        const char* name;
        Surface surface;
        std::function<std::optional<position>(const position&)> to;
    };
    Case cases[] = {
        {"a grid with its last rows folded back under it", plane(6, 6, 6, 6),
         [](const position& p) -> std::optional<position> {
             if (p.y() > 5.5) return position(p.x(), 2.5, -0.6);
             if (p.y() > 4.5) return position(p.x(), 6.5, 1.5);
             return {};
         }},
        {"a grid looped through itself between faces that share vertices", plane(6, 6, 6, 6),
         [](const position& p) -> std::optional<position> {
             if (std::abs(p.y() - 3) < 1e-9) return position(p.x(), 3.6, 1);
             if (std::abs(p.y() - 4) < 1e-9) return position(p.x(), 3.6, -1);
             if (std::abs(p.y() - 5) < 1e-9) return position(p.x(), 3, 1);
             return {};
         }},
        {"a torus with one ring of its tube pulled through the hole", torus(1, 3, 8, 8),
         [](const position& p) -> std::optional<position> {
             if (p.x() > 0 && std::abs(p.y()) < 1e-9) return p + vector(-12, 0, 0);
             return {};
         }},
        {"a thin wall with a vertex of one side pushed out through the other", thin_open_box(0.1),
         [](const position& p) -> std::optional<position> {
             if (distance(p, position(0.5, 1, 1)) < 1e-9) return position(0.5, 1, 1.4);
             return {};
         }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        reposition(c.surface, c.to);
        KAPI_BODY_FROM_T_SPLINE builder;
        ASSERT_TRUE(builder.set_t_spline_surface(&c.surface).ok());
        BODY* body = nullptr;
        EXPECT_EQ(builder.build_body(body).error_number(), 44052);
        EXPECT_EQ(body, nullptr);
    }
}

TEST_F(TSplineBodies, APatchThatLeavesItsNeighboursOrItsVerticesIsRefused) {
    // Points of the first face's patches are moved as they are read, after a build of the surface as it
    // is, so that its other faces are kept.
    struct Case {
        const char* name;
        std::vector<int> points;  // of the 16, u fastest
        double by;
        int error;  // 0 for a body
    };
    const Case cases[] = {
        {"the inner points of each side", {1, 2, 4, 8, 7, 11, 13, 14}, 1e-4, 44048},
        {"the corners", {0, 3, 12, 15}, 1e-4, 44048},
        {"the inner points of each side, by less than the tolerance", {1, 2, 4, 8, 7, 11, 13, 14}, 1e-12, 0},
        {"the points inside", {5, 6, 9, 10}, 0.1, 0},
    };
    const Surface surface = torus(1, 5, 8, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(build(surface), nullptr);
        const tspline::ChainLock read(surface.instance);
        ops::TSplineBodyRequest request;
        request.surface = read.surface();
        request.change_patch = [&](std::uint32_t face, std::array<double, 64>& points) {
            if (face != 0) return;
            for (const int k : c.points) points[4 * k + 2] += c.by * points[4 * k + 3];
        };
        std::vector<BODY*> made;
        const outcome result = catch_failure([&] { made = ops::bodies_of_t_spline(request); });
        EXPECT_EQ(result.error_number(), c.error);
        EXPECT_EQ(made.size(), c.error == 0 ? 1U : 0U);
        for (BODY* body : made) EXPECT_TRUE(test::is_sound(body));
    }
}

/// The text of the instance that the face carries; empty for none.
std::string data_text(const FACE* face) {
    Surface held;
    if (!KAPI_QUERY::get_t_spline_data_from_face(face, nullptr, &held, nullptr)) return {};
    std::string text;
    tsplines_writeSurface(
        held.instance.get(),
        [](void* to, const char* bytes, std::size_t size) {
            static_cast<std::string*>(to)->append(bytes, size);
        },
        &text);
    return text;
}

/// The limit point of a vertex of the instance that the face carries.
position data_limit(const FACE* face, std::uint32_t vertex) {
    Surface held;
    EXPECT_TRUE(KAPI_QUERY::get_t_spline_data_from_face(face, nullptr, &held, nullptr));
    const tspline::ChainLock read(held.instance);
    tsplines_Point point{};
    EXPECT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), vertex, &point));
    return {point.x, point.y, point.z};
}

TEST_F(TSplineBodies, EveryFaceCarriesTheWholeSurfaceThroughCopiesTransformsRollsAndFiles) {
    const Surface surface = plane(2, 1, 2, 1);
    std::string whole;
    tsplines_writeSurface(
        surface.instance.get(),
        [](void* to, const char* bytes, std::size_t size) {
            static_cast<std::string*>(to)->append(bytes, size);
        },
        &whole);
    HISTORY_STREAM& stream = HISTORY_STREAM::current();
    stream.set_mark();
    DELTA_STATE* before = stream.current_state();
    BODY* body = build(surface);
    ASSERT_NE(body, nullptr);
    stream.set_mark();
    DELTA_STATE* built = stream.current_state();
    for (FACE* face : faces_of(body)) EXPECT_EQ(data_text(face), whole);
    const position corner = data_limit(faces_of(body).front(), 0);

    BODY* copy = nullptr;
    ASSERT_TRUE(KAPI_COPY().make_copy(body, copy).ok());
    for (FACE* face : faces_of(copy)) EXPECT_EQ(data_text(face), whole);

    ASSERT_TRUE(KAPI_EUCLIDEAN_TRANSFORM::apply_transform(copy, translate_transf(vector(5, 0, 1))).ok());
    for (FACE* face : faces_of(copy)) {
        const position moved = data_limit(face, 0);
        EXPECT_NEAR((moved - corner - vector(5, 0, 1)).len(), 0, 1e-12);
    }
    EXPECT_EQ(data_text(faces_of(body).front()), whole);

    stream.roll_to(before);
    stream.roll_to(built);
    for (FACE* face : faces_of(body)) EXPECT_EQ(data_text(face), whole);

    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(KAPI_SAVE(file.get(), true, "test", 1, 0, 0).execute_save(ENTITY_LIST{body}).ok());
    std::rewind(file.get());
    ENTITY_LIST loaded;
    ASSERT_TRUE(KAPI_RESTORE(file.get(), true).execute_restore(loaded).ok());
    ASSERT_EQ(loaded.size(), 1);
    for (FACE* face : faces_of(loaded[0])) EXPECT_EQ(data_text(face), whole);
}

}  // namespace
}  // namespace VEK
