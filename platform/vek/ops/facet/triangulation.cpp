/*
 * Triangulates a bounded plane region by inserting lattice points one at a time, forcing boundary
 * sides in and flipping diagonals that fail the circle test. The calls have an order: add_points
 * gives the vertices, add_boundary joins them, fill marks the triangles inside, and then
 * add_inner_point and the split methods refine the region. Triangles, sides and vertices refer to
 * each other by index, and fan and flip rewrite them through write, which keeps twins paired.
 * Sides due for a test wait in suspects_ until legalise empties it. Vertex numbers last, but a
 * flip or an insertion may renumber sides.
 */
#include "platform/vek/ops/facet/triangulation.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <limits>
#include <utility>

namespace VEK::ops::facet {
namespace {

/// The lattice steps along the longer side of the bounds.
constexpr std::int64_t kLattice = std::int64_t{1} << 40;
/// The relative margin by which a point must be in a circle. Without one, the diagonals of points on one
/// circle would flip for ever.
constexpr double kCircleMargin = 1e-9;

// Differences between the outermost vertices reach 17 * 2^40 in x and 16 * 2^40 in y, so a product
// can come to about 2^88, which 64 bits cannot hold.
__extension__ using Wide = __int128;

}  // namespace

Triangulation::Triangulation(const par_box& bounds, const par_vec& shape) : origin_(bounds.low()) {
    // With bounds of 2 by 10 and a shape of (4, 1), u gets kLattice / 2 steps per unit and v gets
    // kLattice / 40, so the bounds cover kLattice by kLattice / 4. Neither side of the bounds may
    // have zero length.
    const double steps = kLattice / std::max(shape.du, shape.dv);
    scale_ = {steps * shape.du / bounds.u_range().length(), steps * shape.dv / bounds.v_range().length()};
    // Vertices 0, 1 and 2 form a triangle well clear of the bounds, so that points within the
    // bounds always fall inside some triangle. Vertices from add_points therefore start at 3.
    points_ = {{-8 * kLattice, -4 * kLattice}, {9 * kLattice, -4 * kLattice}, {kLattice / 2, 12 * kLattice}};
    leaving_ = {0, 1, 2};
    sides_ = {{0}, {1}, {2}};
    triangles_.emplace_back();
}

int Triangulation::orientation(const Point& a, const Point& b, const Point& c) {
    const Wide area = Wide{b.x - a.x} * (c.y - a.y) - Wide{b.y - a.y} * (c.x - a.x);
    return (area > 0) - (area < 0);
}

// Strict, so a point on the line through the side does not count.
bool Triangulation::has_on_left(int side, const Point& point) const {
    return orientation(points_[start(side)], points_[end(side)], point) > 0;
}

Triangulation::Point Triangulation::snap(const par_pos& point) const {
    return {std::llround((point.u - origin_.u) * scale_.du), std::llround((point.v - origin_.v) * scale_.dv)};
}

// Gives the place on the lattice, which can differ from the point passed in by up to half a step
// each way.
par_pos Triangulation::point(int vertex) const {
    return origin_ + par_vec(points_[vertex].x / scale_.du, points_[vertex].y / scale_.dv);
}

std::array<int, 3> Triangulation::corners(int triangle) const {
    return {start(3 * triangle), start(3 * triangle + 1), start(3 * triangle + 2)};
}

bool Triangulation::take_change(int triangle) { return std::exchange(triangles_[triangle].changed, false); }

// The walk tries the sides in a random order, since a fixed one can circle in a constrained triangulation.
int Triangulation::locate(const Point& point) {
    // Each step crosses a side that has the point strictly beyond it, so a point on a side may end
    // in either neighbour. The point must lie within the outermost triangle, whose own sides have
    // no twin to cross to.
    for (bool moved = true; moved;) {
        moved = false;
        // The low bits of such a generator repeat after a short period, so the choice is taken
        // from bit 16 upwards.
        dice_ = dice_ * 1664525 + 1013904223;
        int side = 3 * last_found_ + static_cast<int>((dice_ >> 16) % 3);
        for (int k = 0; k < 3 && !moved; ++k, side = next(side)) {
            moved = orientation(points_[start(side)], points_[end(side)], point) < 0;
            if (moved) last_found_ = sides_[side].twin / 3;
        }
    }
    return last_found_;
}

// The sides are passed by value of their old state, with `fixed` and `winding`, so a boundary
// keeps its marks when its side moves to another index. The neighbour's twin is pointed back here,
// but `inside` is left as it was.
void Triangulation::write(int triangle, const Side& first, const Side& second, const Side& third) {
    int index = 3 * triangle;
    for (const Side& side : {first, second, third}) {
        sides_[index] = side;
        leaving_[side.start] = index;
        if (side.twin != kNone) sides_[side.twin].twin = index;
        ++index;
    }
    triangles_[triangle].changed = true;
}

/// Replaces the one or two triangles within the closed `rim` by a fan about a new vertex.
int Triangulation::fan(const Point& point, std::span<const int> rim) {
    const int vertex = vertex_count();
    points_.push_back(point);
    leaving_.push_back(kNone);

    const std::size_t count = rim.size();
    // Three triangles replace one, or four replace two, so two new slots are enough either way.
    // With a rim of three the last slot goes unused.
    const std::array slots = {triangle_count(), triangle_count() + 1, rim.front() / 3, rim.back() / 3};
    std::array<Side, 4> outer{};
    // The rim is copied first, because the writes below reuse the slots it is stored in.
    for (std::size_t i = 0; i < count; ++i) outer[i] = sides_[rim[i]];
    triangles_.insert(triangles_.end(), 2, Triangle{triangles_[rim.front() / 3].inside});
    sides_.resize(3 * triangles_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t after = (i + 1) % count, before = (i + count - 1) % count;
        // Side 0 is the rim side, side 1 runs to the new vertex and side 2 back from it. Side 1 is
        // thus the twin of side 2 in the next triangle of the fan.
        write(slots[i], outer[i], {outer[after].start, 3 * slots[after] + 2},
              {vertex, 3 * slots[before] + 1});
        suspects_.push_back(3 * slots[i]);
    }
    legalise(suspects_);
    return vertex;
}

int Triangulation::insert_in_triangle(const Point& point, int triangle) {
    return fan(point, std::array{3 * triangle, 3 * triangle + 1, 3 * triangle + 2});
}

// The side needs a twin. A rounded point may lie slightly off the side, so it must be strictly
// within all four rim sides, or a triangle of the fan would be flat or inverted.
int Triangulation::insert_in_side(const Point& point, int side) {
    if (sides_[side].fixed) return kNone;
    const int twin = sides_[side].twin;
    const std::array rim = {next(side), previous(side), next(twin), previous(twin)};
    return std::ranges::all_of(rim, [&](int s) { return has_on_left(s, point); }) ? fan(point, rim) : kNone;
}

// Expects the triangle that locate found or one around the point. Returns the existing corner if
// the point coincides with it, and kNone if a fixed side or lack of room prevents insertion.
int Triangulation::insert(const Point& point, int triangle) {
    for (const int corner : corners(triangle)) {
        if (points_[corner] == point) return corner;
    }
    for (int side = 3 * triangle; side < 3 * triangle + 3; ++side) {
        if (!has_on_left(side, point)) return insert_in_side(point, side);
    }
    return insert_in_triangle(point, triangle);
}

// Points along a curve, taken in order, each disturb all before them. Coarse to fine, they disturb few.
std::vector<int> Triangulation::add_points(std::span<const par_pos> points) {
    std::vector<int> vertices(points.size(), kNone);
    // Five points go in as 0 and 4, then 2, then 1 and 3. For no points bit_floor gives 0 and the
    // loop is skipped.
    for (std::size_t stride = std::bit_floor(points.size()); stride > 0; stride /= 2) {
        for (std::size_t i = 0; i < points.size(); i += stride) {
            if (vertices[i] != kNone) continue;
            const Point point = snap(points[i]);
            vertices[i] = insert(point, locate(point));
        }
    }
    return vertices;
}

bool Triangulation::add_inner_point(const par_pos& point) {
    const Point snapped = snap(point);
    const int triangle = locate(snapped), fresh = vertex_count();
    // A new vertex gets the number that was the count before, so any other result means that
    // nothing was added.
    return is_inside(triangle) && insert(snapped, triangle) == fresh;
}

bool Triangulation::split_side(int side) {
    const Point &a = points_[start(side)], &b = points_[end(side)];
    return insert_in_side({(a.x + b.x) / 2, (a.y + b.y) / 2}, side) != kNone;
}

bool Triangulation::split_triangle(int triangle) {
    const auto [a, b, c] = corners(triangle);
    const Point centre{(points_[a].x + points_[b].x + points_[c].x) / 3,
                       (points_[a].y + points_[b].y + points_[c].y) / 3};
    const int fresh = vertex_count();
    return insert(centre, triangle) == fresh;
}

// The two triangles must form a quadrilateral that is strictly convex at both ends of `side`.
// Otherwise the other diagonal would leave a flat or inverted triangle.
std::optional<int> Triangulation::flip_target(int side) const {
    if (sides_[side].fixed || sides_[side].twin == kNone) return {};
    const int near = apex(side), far = apex(sides_[side].twin);
    if (turn(near, start(side), far) <= 0 || turn(far, end(side), near) <= 0) return {};
    return far;
}

// Afterwards sides 0 and 1 of both triangles are the outer ones, and side 2 is the new diagonal.
void Triangulation::flip(int side) {
    const int twin = sides_[side].twin, first = side / 3, second = twin / 3;
    const Side to_near = sides_[next(side)], from_near = sides_[previous(side)];
    const Side to_far = sides_[next(twin)], from_far = sides_[previous(twin)];
    write(first, from_near, to_far, {from_far.start, 3 * second + 2});
    write(second, from_far, to_near, {from_near.start, 3 * first + 2});
}

// The determinant is positive when the far corner is inside the circle through this triangle. For
// start (4, 0), end (0, 4), apex (0, 0) and far (3, 3) it is 96 with a size of 420; for far (4,
// 4), on the circle, it is 0.
bool Triangulation::breaks_circle(int side) const {
    if (sides_[side].fixed || sides_[side].twin == kNone) return false;
    const Point& far = points_[apex(sides_[side].twin)];
    const auto from_far = [&](int vertex) {
        return par_vec(static_cast<double>(points_[vertex].x - far.x),
                       static_cast<double>(points_[vertex].y - far.y));
    };
    const std::array corner = {from_far(start(side)), from_far(end(side)), from_far(apex(side))};
    double determinant = 0, size = 0;
    for (int k = 0; k < 3; ++k) {
        const par_vec &b = corner[(k + 1) % 3], &c = corner[(k + 2) % 3];
        const double lift = dot(corner[k], corner[k]);
        determinant += lift * cross(b, c);
        size += lift * (std::abs(b.du * c.dv) + std::abs(b.dv * c.du));
    }
    return determinant > kCircleMargin * size;
}

void Triangulation::legalise(std::vector<int>& suspects) {
    while (!suspects.empty()) {
        const int side = suspects.back();
        suspects.pop_back();
        // The circle test is rounded but flip_target is exact, so rounding cannot cause a flip
        // that inverts a triangle.
        if (!breaks_circle(side) || !flip_target(side)) continue;
        const int first = side / 3, second = sides_[side].twin / 3;
        flip(side);
        // Only the outer sides can have become illegal. Pushing all four also covers suspects
        // whose index the flip has just given to another side.
        suspects.insert(suspects.end(), {3 * first, 3 * first + 1, 3 * second, 3 * second + 1});
    }
}

int Triangulation::find_side(int from, int to) const {
    // The three outermost vertices have no closed ring of sides, so look from the other end.
    if (from < to) {
        const int opposite = find_side(to, from);
        return opposite == kNone ? kNone : sides_[opposite].twin;
    }
    int side = leaving_[from];
    do {
        if (end(side) == to) return side;
        side = sides_[previous(side)].twin;
    } while (side != leaving_[from]);
    return kNone;
}

/// Flips sides until one leads from `from` straight towards `to`, and returns its end: `to`, or a vertex on
/// the way. None if a boundary is in the way. The sides that may now be illegal are left in `suspects_`.
std::optional<int> Triangulation::clear_way(int from, int to) {
    int side = leaving_[from];
    // Turns anticlockwise about `from` to the triangle whose corner there contains the direction
    // to `to`. The ray along its first side counts as inside and the one along its last does not,
    // so one triangle matches.
    while (turn(from, end(side), to) < 0 || turn(from, apex(side), to) >= 0)
        side = sides_[previous(side)].twin;
    if (turn(from, end(side), to) == 0) return end(side);

    std::deque<std::pair<int, int>> crossing;
    for (side = next(side);;) {
        if (sides_[side].fixed) return {};
        // Kept as pairs of vertices, since the flips below change the side numbers. Nothing is
        // flipped until the whole way is known to be free of fixed sides.
        crossing.emplace_back(start(side), end(side));
        const int twin = sides_[side].twin;
        const int hand = turn(from, to, apex(twin));
        if (hand == 0) {
            to = apex(twin);
            break;
        }
        side = hand > 0 ? next(twin) : previous(twin);
    }
    for (; !crossing.empty(); crossing.pop_front()) {
        side = find_side(crossing.front().first, crossing.front().second);
        const std::optional<int> far = flip_target(side);
        if (!far) {
            // The quadrilateral is not convex yet. Flips of the other crossing sides change its
            // shape, so it is tried again later.
            crossing.push_back(crossing.front());
            continue;
        }
        const int near = apex(side), first = side / 3, second = sides_[side].twin / 3;
        flip(side);
        for (int k = 0; k < 3; ++k) suspects_.insert(suspects_.end(), {3 * first + k, 3 * second + k});
        // Opposite signs mean that the new diagonal still crosses the way. A zero means that it
        // ends on it, and it is done.
        if (turn(from, to, near) * turn(from, to, *far) < 0) crossing.emplace_back(near, *far);
    }
    return to;
}

bool Triangulation::add_boundary(int from, int to) {
    while (from != to) {
        const std::optional<int> reached = clear_way(from, to);
        if (!reached) return false;
        Side& side = sides_[find_side(from, *reached)];
        // Fixed before legalise runs, which could otherwise flip the new side away again. A side
        // used once each way ends with winding 0 but stays fixed.
        side.fixed = sides_[side.twin].fixed = true;
        ++side.winding;
        --sides_[side.twin].winding;
        legalise(suspects_);
        from = *reached;
    }
    return true;
}

std::vector<int> Triangulation::fill() {
    constexpr int kUnknown = std::numeric_limits<int>::min();
    std::vector<int> windings(triangles_.size(), kUnknown), open = {leaving_.front() / 3}, tangled;
    // A triangle at vertex 0 lies outside any boundary, so the count spreads from there with
    // winding 0.
    windings[open.front()] = 0;
    while (!open.empty()) {
        const int triangle = open.back(), winding = windings[triangle];
        open.pop_back();
        triangles_[triangle].inside = winding == 1;
        for (int index = 3 * triangle; index < 3 * triangle + 3; ++index) {
            const Side& side = sides_[index];
            if (winding < 0 || winding > 1) tangled.push_back(side.start);
            if (side.twin == kNone || windings[side.twin / 3] != kUnknown) continue;
            // Crossing from outside over an anticlockwise boundary meets the twin with winding -1,
            // so 0 - (-1) gives 1, which is inside. Leaving over the other half gives 1 - 1 = 0.
            windings[side.twin / 3] = winding - side.winding;
            open.push_back(side.twin / 3);
        }
    }
    return tangled;
}

}  // namespace VEK::ops::facet
