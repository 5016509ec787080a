#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/flatten/layout.h"

namespace VEK {

namespace error {
/// Edges cannot be kept straight, or rigid.
inline constexpr error_code kFlatConstraintFailed = 122021;
inline constexpr error_code kFacesNotConnected = 122030;
/// A face has no triangles, or the faces cannot lie flat without crumpling.
inline constexpr error_code kNotFlattened = 122032;
inline constexpr error_code kFlatSheetOverlaps = 122037;
}  // namespace error

namespace ops::flatten {

/// The face or edge at which a flattening failed.
struct Culprit : error_info {
    explicit Culprit(ENTITY* problem) : entity(problem) {}
    ENTITY* entity;
};

struct Request {
    std::vector<FACE*> faces;
    /// Each connected run of them becomes one straight line, within `straightness`.
    std::vector<EDGE*> straight;
    double straightness = 1;
    /// Each connected run of them is flat, and keeps its shape.
    std::vector<EDGE*> rigid;
    /// The faces part at these, unless they would fall apart.
    std::vector<EDGE*> seams;
    /// While the faces are laid out, each hole is closed by triangles across it, so that it keeps its shape
    /// as well as the material round it does. The pattern never has them.
    bool fill_holes = false;
};

/// Faces as triangles in space and in the plane. Side `3 t + k` runs from corner `k` of triangle `t`.
struct Pattern {
    static constexpr int kNone = -1;

    struct Vertex {
        position folded;
        Flat flat;
        /// Null between the model's vertices.
        VERTEX* original = nullptr;
    };
    struct Side {
        /// Null inside a face.
        EDGE* edge = nullptr;
        /// The side that it is joined to.
        int twin = kNone;
    };

    int start(int side) const { return triangles[side / 3].vertices[side % 3]; }
    int end(int side) const { return start(next(side)); }
    static int next(int side) { return side % 3 == 2 ? side - 2 : side + 1; }

    std::vector<Vertex> vertices;
    std::vector<RestTriangle> triangles;
    /// For each triangle.
    std::vector<FACE*> faces;
    std::vector<Side> sides;
};

/// Lays connected faces out in the plane. Planes, cylinders and cones keep their lengths exactly, with their
/// holes filled or not. Faces that close up are cut, along their own edges where they have any. A hole is
/// an open boundary of the pattern other than its outline; one that touches another boundary, or whose
/// outline crosses itself when seen across it, stays open.
/// Fails with `error::kBadArgument`, `error::kFaceWithoutSurface`, `error::kFacesNotConnected`,
/// `error::kFailed`, `error::kFlatConstraintFailed`, `error::kNotFlattened` or `error::kUnsupported`.
Pattern pattern_of(const Request& request);

}  // namespace ops::flatten
}  // namespace VEK
