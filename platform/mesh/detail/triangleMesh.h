#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/mesh/vectors.h"

namespace PSC {

using KwMeshDataModel::vec3;
using Id = unsigned int;
using Ids = std::vector<Id>;
using Triangle = std::array<Id, 3>;
inline constexpr Id kNoId = std::numeric_limits<Id>::max();

/// Coordinates are stored as floats, and computed with as doubles.
struct Vec {
    double x = 0, y = 0, z = 0;

    Vec() = default;
    Vec(double x, double y, double z) : x(x), y(y), z(z) {}
    Vec(const vec3& v) : x(v.x), y(v.y), z(v.z) {}
    vec3 narrowed() const { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }
    bool is_finite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

inline Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(const Vec& v, double s) { return {v.x * s, v.y * s, v.z * s}; }
inline double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec& v) { return std::sqrt(dot(v, v)); }
/// Zero for a vector without a direction.
inline Vec unit(const Vec& v) { return length(v) > 0 && v.is_finite() ? v * (1 / length(v)) : Vec(); }

/// Vertices and triangles, and nothing else.
struct Soup {
    std::vector<vec3> vertices;
    std::vector<Triangle> triangles;

    std::array<Vec, 3> corners(Id triangle) const;
    /// As long as twice the area.
    Vec area_vector(Id triangle) const;
    Vec normal(Id triangle) const { return unit(area_vector(triangle)); }
    Vec centroid(Id triangle) const;
    Ids all_triangles() const;
    /// The low corner and the high one, of the vertices.
    std::array<Vec, 2> bounds() const;
    double diagonal() const;
    /// The given triangles, with their vertices numbered in the order met.
    Soup subset(const Ids& kept) const;
};

/// What an edit makes of a mesh: new triangles, each with the one that it is a part of, or `kNoId`.
struct Derived {
    Soup soup;
    Ids sources;
};

struct TriangleAttribute {
    Ids values;
    Id default_value = 0;
};

struct VertexAttribute {
    std::vector<vec3> values;
    int dimension = 3;
};

/// One state of a mesh.
struct TriangleMesh : Soup {
    Ids face_groups;
    std::map<std::string, TriangleAttribute> triangle_attributes;
    std::map<std::string, VertexAttribute> vertex_attributes;

    TriangleMesh() = default;
    explicit TriangleMesh(Soup soup);
    /// Triangles keep the values of their sources, and vertices get those of their places in them.
    /// Triangles without a source make a new face group.
    TriangleMesh(const TriangleMesh& original, const Derived& derived);
};

}  // namespace PSC
