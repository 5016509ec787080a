#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/math/param.h"

namespace VEK::ops::facet {

/// A constrained Delaunay triangulation of a plane region, which can be refined.
///
/// Points are snapped to a fine integer lattice, on which orientation is exact. Side `3 t + k` of triangle
/// `t` runs from its corner `k` to the next, anticlockwise.
class Triangulation {
public:
    /// All points will lie in `bounds`. Distances are measured after stretching it to the proportions
    /// `shape`.
    Triangulation(const par_box& bounds, const par_vec& shape);

    /// The vertex of each point. Points that snap together have the same one.
    std::vector<int> add_points(std::span<const par_pos> points);
    /// Makes a side that has the region on its left. False where it would cross an earlier one.
    bool add_boundary(int from, int to);
    /// Finds the region once the boundary is whole. Returns the vertices round what the boundary encloses
    /// twice or the wrong way round.
    std::vector<int> fill();

    /// Each adds a vertex within the region and returns true, or finds that there is no room for one.
    bool add_inner_point(const par_pos& point);
    bool split_side(int side);
    bool split_triangle(int triangle);

    /// The far corner of the neighbour across `side`, if the two triangles could share the other diagonal.
    std::optional<int> flip_target(int side) const;
    void flip(int side);

    int vertex_count() const { return static_cast<int>(points_.size()); }
    par_pos point(int vertex) const;
    int triangle_count() const { return static_cast<int>(triangles_.size()); }
    bool is_inside(int triangle) const { return triangles_[triangle].inside; }
    std::array<int, 3> corners(int triangle) const;
    bool is_boundary(int side) const { return sides_[side].fixed; }
    /// Whether the triangle is new or has changed since this was last asked.
    bool take_change(int triangle);

private:
    struct Point {
        std::int64_t x, y;
        bool operator==(const Point&) const = default;
    };
    struct Side {
        int start;
        int twin = kNone;
        bool fixed = false;
        /// How many more boundaries run along it than against it.
        std::int8_t winding = 0;
    };
    struct Triangle {
        bool inside = false;
        bool changed = true;
    };
    static constexpr int kNone = -1;

    static int next(int side) { return side % 3 == 2 ? side - 2 : side + 1; }
    static int previous(int side) { return side % 3 == 0 ? side + 2 : side - 1; }
    static int orientation(const Point& a, const Point& b, const Point& c);
    int start(int side) const { return sides_[side].start; }
    int end(int side) const { return start(next(side)); }
    int apex(int side) const { return start(previous(side)); }
    int turn(int a, int b, int c) const { return orientation(points_[a], points_[b], points_[c]); }
    bool has_on_left(int side, const Point& point) const;

    Point snap(const par_pos& point) const;
    int locate(const Point& point);
    int insert(const Point& point, int triangle);
    int insert_in_triangle(const Point& point, int triangle);
    int insert_in_side(const Point& point, int side);
    int fan(const Point& point, std::span<const int> rim);
    void write(int triangle, const Side& first, const Side& second, const Side& third);
    bool breaks_circle(int side) const;
    void legalise(std::vector<int>& suspects);

    int find_side(int from, int to) const;
    std::optional<int> clear_way(int from, int to);

    par_pos origin_;
    par_vec scale_;
    std::vector<Point> points_;
    /// A side that starts at each vertex.
    std::vector<int> leaving_;
    std::vector<Side> sides_;
    std::vector<Triangle> triangles_;
    std::vector<int> suspects_;
    int last_found_ = 0;
    std::uint32_t dice_ = 1;
};

}  // namespace VEK::ops::facet
