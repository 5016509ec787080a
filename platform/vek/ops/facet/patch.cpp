/*
 * Meshes one engine face in its parameter plane: a patch lays a grid over the face's range, fine
 * enough for its limits, and later fills an outline with triangles. The filling first fixes the
 * outline's sides, and stops there with a list of corners if they tangle. Otherwise it adds the
 * grid's crossings, divides triangles that stray from the surface, flips sides of those that stand
 * on edge in space, and numbers the nodes. Outline sides are not divided here, since a
 * neighbouring face depends on them; corners of tangled or folded places go back to the caller
 * instead.
 */
#include "platform/vek/ops/facet/patch.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <numbers>
#include <numeric>

#include <BRepTools.hxx>
#include <ElSLib.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/ops/facet/triangulation.h"

namespace VEK::ops::facet {
namespace {

using std::numbers::pi;
using std::numbers::sqrt2;

constexpr double kNoLimit = std::numeric_limits<double>::infinity();
/// Deviations are measured at a few points of a triangle. This share of the tolerance there keeps the rest
/// of it within the whole.
constexpr double kMeasuredShare = 0.9;
/// However coarse the tolerances, a closed surface keeps its volume.
constexpr double kWidestAngle = pi / 2;
/// A node of the grid keeps this share of a cell away from the outline.
constexpr double kClearance = 0.4;
/// Sides shorter than this share of the patch may break the angle limit, as those across a crease must.
constexpr double kCreaseWidth = 1e-3;
/// A triangle whose normal makes a cosine below this with the surface's stands on edge.
constexpr double kLeastFacing = 0.5;
/// Below this it is worth dividing an edge again.
constexpr double kFolded = 0.1;
constexpr int kMostPasses = 64;
constexpr int kMostFlipPasses = 8;
constexpr int kProjectionSteps = 3;

SideLimits side_limits(const FacetLimits& limits) {
    // Degrees become radians, and an angle that is not positive sets no limit of its own: 15 gives
    // about 0.262, while 0 gives infinity and so `kWidestAngle`.
    const double angle = limits.normal_tolerance > 0 ? limits.normal_tolerance * pi / 180 : kNoLimit;
    return {kMeasuredShare * limits.surface_tolerance, std::min(angle, kWidestAngle),
            limits.max_edge_length > 0 ? limits.max_edge_length : kNoLimit};
}

bool bends_both_ways(GeomAbs_SurfaceType type) {
    return type != GeomAbs_Plane && type != GeomAbs_Cylinder && type != GeomAbs_Cone &&
           type != GeomAbs_SurfaceOfExtrusion;
}

par_pos oriented(int axis, double along, double across) {
    return axis == 0 ? par_pos(along, across) : par_pos(across, along);
}

/// Where `value` lies among ascending `lines`, counted in cells.
double cell_coordinate(const std::vector<double>& lines, double value) {
    const auto above = std::upper_bound(lines.begin() + 1, lines.end() - 1, value);
    return static_cast<double>(above - lines.begin()) - (*above - value) / (*above - *(above - 1));
}

double distance_to_side(const par_pos& point, const par_pos& a, const par_pos& b) {
    const par_vec along = b - a;
    const double share = a == b ? 0 : std::clamp(dot(point - a, along) / dot(along, along), 0.0, 1.0);
    return (point - (a + along * share)).len();
}

/// Fills an outline with triangles, and divides those until they keep to the patch's limits.
class Mesher {
public:
    Mesher(const Patch& patch, const Outline& outline, const par_box& bounds, const par_vec& shape)
        : patch_(patch), outline_(outline), bounds_(bounds), triangles_(bounds, shape) {}

    PatchMesh run() {
        if (std::vector<int> tangled = enclose(); !tangled.empty()) return {.tangled = std::move(tangled)};
        if (!patch_.grid_lines(0).empty()) {
            seed();
            refine();
        }
        if (!patch_.is_plane()) lay_flat();
        return result();
    }

private:
    static constexpr int kInner = -1;

    std::vector<int> enclose() {
        std::vector<par_pos> points;
        for (const Outline::Corner& corner : outline_.corners) points.push_back(corner.uv);
        vertex_of_ = triangles_.add_points(points);
        corner_of_.assign(triangles_.vertex_count(), kInner);
        samples_.resize(triangles_.vertex_count());
        box extent;
        for (int corner = 0; corner < std::ssize(points); ++corner) {
            corner_of_[vertex_of_[corner]] = corner;
            samples_[vertex_of_[corner]] = patch_.sample(points[corner]);
            extent |= samples_[vertex_of_[corner]].point;
        }
        crease_width_ = kCreaseWidth * extent.diagonal().len();

        std::vector<int> tangled;
        // The sides are tried to the end even after one fails, so that the caller can divide near
        // several tangles in one round.
        for (const auto& [from, to] : outline_.sides) {
            if (!triangles_.add_boundary(vertex_of_[from], vertex_of_[to])) tangled.push_back(from);
        }
        if (!tangled.empty()) return tangled;
        for (const int vertex : triangles_.fill()) {
            require(corner_of_[vertex] != kInner, error::kFailed);
            tangled.push_back(corner_of_[vertex]);
        }
        return tangled;
    }

    void note_new_vertex() {
        require(triangles_.vertex_count() < kMostNodes, error::kUnsupported);
        // Called straight after each added vertex: both arrays are indexed by vertex, and the new
        // one must be the last.
        corner_of_.push_back(kInner);
        samples_.push_back(patch_.sample(triangles_.point(triangles_.vertex_count() - 1)));
    }

    /// For each crossing of the grid, row by row, whether it is too near to the outline.
    std::vector<bool> crowded_crossings() const {
        const std::vector<double>&us = patch_.grid_lines(0), &vs = patch_.grid_lines(1);
        const auto in_cells = [&](int corner) {
            const par_pos& uv = outline_.corners[corner].uv;
            return par_pos(cell_coordinate(us, uv.u), cell_coordinate(vs, uv.v));
        };
        const auto lines_near = [](double a, double b, const std::vector<double>& lines) {
            const double last = static_cast<double>(lines.size() - 1);
            return std::pair<int, int>(std::clamp(std::floor(std::min(a, b)), 0.0, last),
                                       std::clamp(std::ceil(std::max(a, b)), 0.0, last));
        };
        std::vector<bool> crowded(us.size() * vs.size());
        for (const auto& [from, to] : outline_.sides) {
            const par_pos a = in_cells(from), b = in_cells(to);
            const auto [left, right] = lines_near(a.u, b.u, us);
            const auto [bottom, top] = lines_near(a.v, b.v, vs);
            for (int row = bottom; row <= top; ++row) {
                for (int column = left; column <= right; ++column) {
                    if (distance_to_side(par_pos(column, row), a, b) < kClearance)
                        crowded[row * us.size() + column] = true;
                }
            }
        }
        return crowded;
    }

    /// Adds the crossings of the grid from coarse to fine, which disturbs the fewest triangles.
    void seed() {
        const std::vector<double>&us = patch_.grid_lines(0), &vs = patch_.grid_lines(1);
        require(us.size() * vs.size() < kMostNodes, error::kUnsupported);
        std::vector<bool> done = crowded_crossings();
        // Twenty lines give strides of 16, 8, 4, 2 and 1. The loops below start at the stride and
        // stop short of the last line, so the outer lines of the grid are not used.
        for (std::size_t stride = std::bit_floor(std::max(us.size(), vs.size())); stride > 0; stride /= 2) {
            poll_interrupt();
            for (std::size_t row = stride; row + 1 < vs.size(); row += stride) {
                for (std::size_t column = stride; column + 1 < us.size(); column += stride) {
                    const par_pos uv(us[column], vs[row]);
                    if (done[row * us.size() + column] || !bounds_.contains(uv)) continue;
                    // A crossing comes up again at finer strides, as column 8 does at stride 4.
                    done[row * us.size() + column] = true;
                    if (triangles_.add_inner_point(uv)) note_new_vertex();
                }
            }
        }
    }

    bool is_pole(int vertex) const {
        return corner_of_[vertex] != kInner && outline_.corners[corner_of_[vertex]].is_pole;
    }

    bool is_collapsed(const std::array<int, 3>& corners) const {
        const auto coincide = [&](int a, int b) {
            return corner_of_[a] != kInner && corner_of_[b] != kInner &&
                   outline_.corners[corner_of_[a]].weld == outline_.corners[corner_of_[b]].weld;
        };
        const auto [a, b, c] = corners;
        // A triangle with two corners at one pole has no area in space. Equal welds are not enough
        // to tell, because corners on the two sides of a seam share them too, and triangles there
        // must stay.
        const bool at_pole = is_pole(a) + is_pole(b) + is_pole(c) > 1;
        return at_pole && (coincide(a, b) || coincide(b, c) || coincide(c, a));
    }

    /// Whether the mean of some vertices is near enough to the surface.
    bool follows_surface(std::initializer_list<int> vertices) const {
        if (patch_.is_plane()) return true;
        // The mean of the points is the middle of the flat side or triangle. The mean of the
        // parameters is just a first guess at the place on the surface below it, which `is_near`
        // improves.
        vector point;
        par_vec uv;
        for (const int vertex : vertices) {
            point += samples_[vertex].point.as_vector();
            uv = uv + (samples_[vertex].uv - par_pos());
        }
        const double count = static_cast<double>(vertices.size());
        return patch_.is_near(position(point / count), par_pos() + uv / count,
                              patch_.limits().deviation * (1 + 1e-5));
    }

    bool is_good_side(int from, int to) const {
        const Sample &a = samples_[from], &b = samples_[to];
        const double length = distance(a.point, b.point);
        // Across a crease the normals differ however short the side is, and at a pole the normal
        // depends on the direction, so without this exception such sides would be divided again
        // and again.
        const bool may_turn = length < crease_width_ || is_pole(from) || is_pole(to);
        return is_one_step(
                   patch_.limits().steps(0, may_turn ? 0 : angle_between(a.normal, b.normal), length)) &&
               follows_surface({from, to});
    }

    /// Divides the longest bad side of a triangle, or else the triangle if its middle is bad.
    bool improve(int triangle) {
        const std::array<int, 3> corners = triangles_.corners(triangle);
        if (is_collapsed(corners)) return false;
        int worst = -1;
        double longest = 0;
        for (int k = 0; k < 3; ++k) {
            const int from = corners[k], to = corners[(k + 1) % 3];
            const double length = distance(samples_[from].point, samples_[to].point);
            // Boundary sides are passed over, because a node added there would be missing from the
            // neighbouring face. A side is known as three times its triangle plus its place, so
            // side 2 of triangle 5 is 17.
            if (length < longest || triangles_.is_boundary(3 * triangle + k) || is_good_side(from, to))
                continue;
            worst = 3 * triangle + k;
            longest = length;
        }
        if (worst >= 0) return triangles_.split_side(worst);
        return !follows_surface({corners[0], corners[1], corners[2]}) && triangles_.split_triangle(triangle);
    }

    void refine() {
        for (int pass = 0; pass < kMostPasses; ++pass) {
            poll_interrupt();
            const int vertices = triangles_.vertex_count();
            for (int triangle = 0, count = triangles_.triangle_count(); triangle < count; ++triangle) {
                if (triangles_.is_inside(triangle) && triangles_.take_change(triangle) && improve(triangle))
                    note_new_vertex();
            }
            if (triangles_.vertex_count() == vertices) return;
        }
        fail(error::kFailed);
    }

    /// The cosine between the normal of a triangle and that of the surface.
    double facing(const std::array<int, 3>& corners) const {
        // A collapsed triangle has no normal; the 1 keeps it from being flipped or called folded.
        if (is_collapsed(corners)) return 1;
        const Sample &a = samples_[corners[0]], &b = samples_[corners[1]], &c = samples_[corners[2]];
        return dot(normalise(cross(b.point - a.point, c.point - a.point)),
                   normalise(a.normal + b.normal + c.normal));
    }

    bool flip_if_flatter(int triangle, int k) {
        const std::optional<int> far = triangles_.flip_target(3 * triangle + k);
        if (!far) return false;
        const std::array<int, 3> corners = triangles_.corners(triangle);
        const int from = corners[k], to = corners[(k + 1) % 3], near = corners[(k + 2) % 3];
        // A flip must raise the worse of the two cosines, which keeps a pair of triangles from
        // being flipped back and forth. The new side and triangles must also keep to the limits,
        // or the flip would undo the work of `refine`.
        if (std::min(facing({near, from, *far}), facing({*far, to, near})) <=
                std::min(facing(corners), facing({to, from, *far})) ||
            !is_good_side(near, *far) || !follows_surface({near, from, *far}) ||
            !follows_surface({*far, to, near})) {
            return false;
        }
        triangles_.flip(3 * triangle + k);
        return true;
    }

    /// A thin triangle that is sound in the parameters can stand on edge, or lie upside down, in space.
    void lay_flat() {
        bool flipped = true;
        for (int pass = 0; flipped && pass < kMostFlipPasses; ++pass) {
            flipped = false;
            for (int triangle = 0; triangle < triangles_.triangle_count(); ++triangle) {
                if (!triangles_.is_inside(triangle) || facing(triangles_.corners(triangle)) > kLeastFacing)
                    continue;
                // A flip changes the corners of the triangle, so its other sides are left to the
                // next pass.
                flipped |= flip_if_flatter(triangle, 0) || flip_if_flatter(triangle, 1) ||
                           flip_if_flatter(triangle, 2);
            }
        }
    }

    PatchMesh result() const {
        PatchMesh mesh;
        // The corners come first and in order, also those without a triangle, because the faceter
        // pairs node `i` with station `i`.
        for (const int vertex : vertex_of_) mesh.nodes.push_back(samples_[vertex]);
        std::vector<int> node_of = corner_of_;
        for (int triangle = 0; triangle < triangles_.triangle_count(); ++triangle) {
            std::array<int, 3> corners = triangles_.corners(triangle);
            if (!triangles_.is_inside(triangle) || is_collapsed(corners)) continue;
            const bool is_folded = !patch_.is_plane() && facing(corners) < kFolded;
            for (int& corner : corners) {
                // Only corners of the outline are reported, because it is the edges there that the
                // caller can divide again. A corner may be listed more than once.
                if (is_folded && corner_of_[corner] != kInner) mesh.folded.push_back(corner_of_[corner]);
                if (node_of[corner] == kInner) {
                    node_of[corner] = static_cast<int>(mesh.nodes.size());
                    mesh.nodes.push_back(samples_[corner]);
                }
                corner = node_of[corner];
            }
            mesh.triangles.push_back(corners);
        }
        return mesh;
    }

    const Patch& patch_;
    const Outline& outline_;
    par_box bounds_;
    Triangulation triangles_;
    std::vector<int> vertex_of_;
    /// By vertex.
    std::vector<int> corner_of_;
    std::vector<Sample> samples_;
    double crease_width_ = 0;
};

}  // namespace

Patch::Patch(const TopoDS_Face& face, const FacetLimits& limits)
    : surface_(face, false), limits_(side_limits(limits)), line_limits_(limits_) {
    // The grid's lines must be shorter than a side may be, because a cell is cut along its
    // diagonal: a limit of 10 gives square cells of 7.07, whose diagonal is 10.
    line_limits_.length /= sqrt2;
    if (bends_both_ways(surface_.GetType())) {
        // The sags in the two directions add up across a cell, and the turns combine like the
        // sides of a right angle, so each direction gets half of the one and 1 / sqrt(2) of the
        // other.
        line_limits_.deviation /= 2;
        line_limits_.angle /= sqrt2;
    }
    // A plane keeps to the other limits however large its triangles are, so without a limit on
    // length it has no grid, and its range stays unset.
    if (is_plane() && limits_.length == kNoLimit) return;

    par_pos low, high;
    BRepTools::UVBounds(face, low.u, high.u, low.v, high.v);
    range_ = {low, high};
    lay_grid();
    if (limits.grid_aspect_ratio > 0 && !is_plane()) {
        // The first grid shows how long the cells are in space, and the second is laid with a
        // length limit made from that: cells of 2 by 10 and a ratio of 3 give a limit of 6. A
        // ratio below 1 counts as 1.
        const double longest =
            std::max(limits.grid_aspect_ratio, 1.0) * std::min(cell_length(0), cell_length(1));
        line_limits_.length = std::min(line_limits_.length, longest);
        lay_grid();
    }
}

void Patch::lay_grid() { grid_ = {divide_axis(0), divide_axis(1)}; }

std::vector<double> Patch::divide_axis(int axis) const {
    constexpr int kProbesPerSpan = 4, kLeastProbes = 16, kMostTracks = 24;
    const auto spans = [&](int of) {
        if (surface_.GetType() != GeomAbs_BSplineSurface) return 1;
        return (of == 0 ? surface_.NbUKnots() : surface_.NbVKnots()) - 1;
    };
    const interval along = axis == 0 ? range_.u_range() : range_.v_range();
    const interval across = axis == 0 ? range_.v_range() : range_.u_range();
    const bool is_ruled = !bends_both_ways(surface_.GetType());
    // The steps are measured along lines at this many equal intervals across the patch, both ends
    // included. A ruled surface is measured just at its two ends; elsewhere 3 spans give 16
    // intervals, and 5 or more give 24.
    const int tracks = is_ruled ? 1 : std::min(kProbesPerSpan * (spans(1 - axis) + 1), kMostTracks);
    return divide(along, std::max(kLeastProbes, kProbesPerSpan * spans(axis)), [&](double from, double to) {
        double steps = 0;
        for (int track = 0; track <= tracks; ++track) {
            const double at = across.interpolate(1.0 * track / tracks);
            const Sample a = sample(oriented(axis, from, at)), b = sample(oriented(axis, to, at));
            const Sample middle = sample(oriented(axis, std::midpoint(from, to), at));
            // Only the part along the normal counts, because a middle that slides within the
            // surface costs no accuracy.
            const double sag =
                std::abs(dot(middle.point - interpolate(0.5, a.point, b.point), middle.normal));
            // Taken in two halves, so that a normal that swings out and back again is not missed.
            const double turn =
                angle_between(a.normal, middle.normal) + angle_between(middle.normal, b.normal);
            const double length = distance(a.point, b.point);
            // A cell that closes on itself in the plane of its normals shows neither sag nor turn.
            const double bend =
                length > resabs ? 2 * angle_between(middle.point - a.point, b.point - middle.point) : 0;
            // On an arc the two half chords differ by half its angle, which is why `bend` doubles
            // it: a quarter circle has 45 degrees between them and comes to 90, which is one step
            // of `kWidestAngle`.
            steps = std::max({steps, line_limits_.steps(sag, turn, length), bend / kWidestAngle});
        }
        return steps;
    });
}

/// The mean length of the cells along the middle of the patch.
double Patch::cell_length(int axis) const {
    const std::vector<double>& lines = grid_[axis];
    const double at = axis == 0 ? range_.mid().v : range_.mid().u;
    double length = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
        length += distance(sample(oriented(axis, lines[i - 1], at)).point,
                           sample(oriented(axis, lines[i], at)).point);
    return length / static_cast<double>(lines.size() - 1);
}

par_pos Patch::plane_param(const position& point) const {
    par_pos uv;
    ElSLib::Parameters(surface_.Plane(), engine::to_engine(point), uv.u, uv.v);
    return uv;
}

Sample Patch::sample(const par_pos& uv) const {
    constexpr double kSingular = 1e-9, kNudge = 1e-6;
    gp_Pnt point, beside;
    gp_Vec along_u, along_v;
    surface_.D1(uv.u, uv.v, point, along_u, along_v);
    gp_Vec normal = along_u ^ along_v;
    // Both sides grow with the square of the derivatives, so the test does not depend on scale. It
    // catches a pole, where one derivative vanishes, and a place where the two are parallel.
    if (normal.Magnitude() <= kSingular * (along_u.SquareMagnitude() + along_v.SquareMagnitude())) {
        // Just the normal is taken a millionth of the way towards the middle of the range; the
        // point stays where it was asked for.
        const par_pos inward = uv + (range_.mid() - uv) * kNudge;
        surface_.D1(inward.u, inward.v, beside, along_u, along_v);
        normal = along_u ^ along_v;
    }
    const double size = normal.Magnitude();
    return {uv, engine::from_engine(point),
            size > 0 ? normalise(engine::from_engine(normal / size)) : null_unitvec};
}

bool Patch::is_near(const position& point, par_pos uv, double distance) const {
    // Tests up to four feet, with a move after each miss. A hit at any of them is enough, even if
    // it is not the nearest point.
    for (int step = 0; step <= kProjectionSteps; ++step) {
        gp_Pnt foot;
        gp_Vec along_u, along_v;
        surface_.D1(uv.u, uv.v, foot, along_u, along_v);
        const gp_Vec offset(foot, engine::to_engine(point));
        if (offset.SquareMagnitude() <= distance * distance) return true;
        const double uu = along_u * along_u, mixed = along_u * along_v, vv = along_v * along_v;
        const double determinant = uu * vv - mixed * mixed;
        // Written so that NaN also ends the search, as well as parallel or vanishing derivatives,
        // for which the equations below have no single solution.
        if (!(determinant > 0)) break;
        const double by_u = offset * along_u, by_v = offset * along_v;
        uv = uv + par_vec(by_u * vv - by_v * mixed, by_v * uu - by_u * mixed) / determinant;
        uv = {std::clamp(uv.u, range_.low().u, range_.high().u),
              std::clamp(uv.v, range_.low().v, range_.high().v)};
    }
    return false;
}

PatchMesh Patch::mesh(const Outline& outline) const {
    par_box bounds;
    for (const Outline::Corner& corner : outline.corners) {
        require(std::isfinite(corner.uv.u + corner.uv.v), error::kFailed);
        bounds |= corner.uv;
    }
    // A face without edges has no corners, and so no bounds to fill.
    require(!bounds.empty(), error::kUnsupported);
    par_vec shape = bounds.high() - bounds.low();
    require(shape.du > 0 && shape.dv > 0, error::kFailed);
    // Where the cells of the grid are square, the triangles run along the flatter direction.
    if (!is_plane()) shape = par_vec(std::ssize(grid_[0]) - 1, std::ssize(grid_[1]) - 1);
    return Mesher(*this, outline, bounds, shape).run();
}

}  // namespace VEK::ops::facet
