#pragma once

#include <optional>
#include <span>

#include "platform/vek/geometry/bspline.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// Faces from points and edges, and curves in the parameter plane of a face. Outputs are written only on
// success.
namespace VEK {

/// Finds where the boundary of a face lies in the parameter plane of its surface.
class KAPI_FACE_PARAM {
public:
    explicit KAPI_FACE_PARAM(const FACE* face) : face_(face) {}

    /// Finds the turn of a periodic surface in which the face lies. `get_approx` does so itself where need
    /// be.
    outcome prepare_data();
    /// A B-spline with the coedge's own parameter. Fails for a coedge of another face, or without a curve.
    outcome get_approx(const COEDGE* coedge, std::optional<bs2_curve>& trace);

private:
    const FACE* face_;
    std::optional<par_box> range_;
};

namespace KAPI_LEGACY {

/// A free face through `rows` rows of `columns` points. The directions in which the rows, and then the
/// columns, start and end may each be empty.
outcome create_face_by_interpolation(std::span<const position> points, int columns, int rows,
                                     std::span<const unit_vector> row_starts,
                                     std::span<const unit_vector> row_ends,
                                     std::span<const unit_vector> column_starts,
                                     std::span<const unit_vector> column_ends, FACE*& face);

/// A wire body of the image of `trace`, which may be null, from `start` to `end`.
outcome build_wire_from_surface_curve(const bs2_curve* trace, const surface* support, const position& start,
                                      const position& end, bool closed, BODY*& wire);

/// A single-sided sheet of the straight lines between two coedges.
outcome create_ruled_loft(const COEDGE* first, const COEDGE* second, BODY*& sheet);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_FACE_PARAM;
