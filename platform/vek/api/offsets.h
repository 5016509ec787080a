#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/api/localOps.h"
#include "platform/vek/api/richError.h"

// Distances follow the normals of the faces. Setters only store; `compute` validates.
namespace VEK {

namespace ops::local {
struct FitErrors;
}

/// What the operations that offset faces share. A failure names the input entity at fault in a rich error.
class KAPI_OFFSET_BASE : public KAPI_ANNO_INTERFACE, public KAPI_RICH_ERROR_INTERFACE {
public:
    outcome set_lop_options(lop_options /*options*/) { return {}; }
    /// How far the offset of a free-form face may lie from the exact one. Such offsets are always fitted as
    /// closely as the kernel can, which 0 and -1 accept; a fit that misses the larger positive bound is a
    /// failure.
    outcome set_error(double first, double second);

    /// Of the fitted offsets of the last computation, also where it failed; 0 where there were none.
    double get_max_achieved_error() const { return max_error_; }
    double get_min_achieved_error() const { return min_error_; }

protected:
    using FaceDistances = std::vector<std::pair<FACE*, double>>;

    /// A recorded call that also keeps the achieved errors and the rich errors.
    outcome run(const std::function<void(ops::local::FitErrors&)>& work);

private:
    double bound_ = 0, max_error_ = 0, min_error_ = 0;
};

/// Offsets faces of a body, or all of it: in place, or into a new sheet.
class KAPI_OFFSET final : public KAPI_OFFSET_BASE {
public:
    /// Set: the faces move in their body, and their neighbours follow.
    outcome set_attached(bool attached);
    /// Clear: the new sheet has none of the holes that lie within single faces.
    outcome set_retain_loops(bool retain);
    outcome set_body(BODY* body, double distance);
    /// Refuses a face of another body than those before it.
    outcome set_face(FACE* face, double distance);

    outcome set_offset_errors(double first, double second) { return set_error(first, second); }
    double get_max_achieved_err() const { return get_max_achieved_error(); }
    double get_min_achieved_err() const { return get_min_achieved_error(); }

    outcome compute();
    /// Whether the offset faces crossed, and had to be trimmed by thickening the sheet.
    outcome used_thicken(bool& used) const;
    /// The new sheet, which is the caller's; fails where the last computation made none.
    outcome get_sheet(BODY*& sheet) const;

private:
    BODY* body_ = nullptr;
    std::optional<double> body_distance_;
    FaceDistances faces_;
    bool attached_ = false, retain_loops_ = true, used_thicken_ = false;
    BODY* sheet_ = nullptr;
};

/// Makes a solid of a sheet, in the same body. Its sides follow the normals at the sheet's border.
class KAPI_THICKEN final : public KAPI_OFFSET_BASE {
public:
    outcome set_data(BODY* sheet, double distance);
    /// Half the distance goes to each side.
    outcome set_both(bool both_sides);
    /// Sheet metal has the same thickness everywhere: a bend that is too tight for it is a failure, where it
    /// would otherwise become a sharp corner.
    outcome set_sheet_metal(bool sheet_metal = true);

    outcome compute();

private:
    BODY* sheet_ = nullptr;
    double distance_ = 0;
    bool both_sides_ = false, sheet_metal_ = false;
};

/// Whether faces may be added where an offset parts tangent faces.
enum class vent_face_type { kNever = 0, kWhereNeeded = 1, kAlways = 2 };

/// Hollows a solid, in place. Its walls lie between an in-offset of 0 or less and an out-offset of 0 or more.
/// Without open faces it gets a void.
class KAPI_SHELL final : public KAPI_OFFSET_BASE {
public:
    /// Also forgets the faces that were set for the last computation.
    outcome set_body(BODY* body);
    outcome add_open_face(FACE* face);
    outcome set_default_in_offset(double offset);
    outcome set_default_out_offset(double offset);
    outcome set_face_in_data(FACE* face, double offset);
    outcome set_face_out_data(FACE* face, double offset);
    outcome set_vent_face_type(vent_face_type type);

    outcome compute();

private:
    BODY* body_ = nullptr;
    std::vector<FACE*> open_faces_;
    double in_offset_ = 0, out_offset_ = 0;
    FaceDistances in_offsets_, out_offsets_;
    vent_face_type vents_ = vent_face_type::kWhereNeeded;
};

/// A shell with one thickness for all its walls.
class KAPI_DISTANCE_FIELD_SHELL final : public KAPI_OFFSET_BASE {
public:
    explicit KAPI_DISTANCE_FIELD_SHELL(BODY* body) : body_(body) {}

    outcome add_open_face(FACE* face);
    outcome set_in_offset(double offset);
    outcome set_out_offset(double offset);

    /// The body changes in place, so that `other` always comes back null. The open faces are used up.
    outcome compute(BODY*& other);

private:
    BODY* body_;
    std::vector<FACE*> open_faces_;
    double in_offset_ = 0, out_offset_ = 0;
};

namespace KAPI_LEGACY {

/// The box is a hint that this kernel does not need.
outcome kapi_offset_set_box(KAPI_OFFSET& offset, const box& region);

/// `KAPI_THICKEN` in one call. It needs no box, and always repairs faces that cross.
outcome thicken_sheet(BODY* sheet, double distance, bool both_sides, const position& low = {},
                      const position& high = {}, const bool* repair = nullptr);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::KAPI_DISTANCE_FIELD_SHELL;
using VEK::KAPI_OFFSET;
using VEK::KAPI_SHELL;
using VEK::KAPI_THICKEN;
