#pragma once

#include <utility>
#include <vector>

#include "platform/vek/ops/local/bodyEdit.h"
#include "platform/vek/ops/local/offset.h"

// The offsets on bodies. Call these inside `api_call`.
namespace VEK::ops::local {

/// Faces of one body, each with a distance along its normal.
using FaceDistances = std::vector<std::pair<FACE*, double>>;

struct BodyOffset {
    /// The new body, if one was made.
    BODY* sheet = nullptr;
    bool used_thicken = false;
};

/// Fails with `error::kBadArgument`, `error::kFacesCross`, `error::kInvalidResult` or `error::kUnsupported`.
BodyOffset offset_in_place(const FaceDistances& faces, FitErrors& errors);
/// Copies the offset of the faces into a new sheet. That of a solid's faces is double-sided.
/// Fails with `error::kBadArgument`, `error::kFacesCross`, `error::kNullInput`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
BodyOffset offset_into_sheet(const FaceDistances& faces, bool keep_holes, FitErrors& errors);

/// `front` is 0 or more, `back` 0 or less. With `even`, no face may vanish on either side.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kOffsetCollapses`,
/// `error::kUnsupported` or `error::kWrongKindOfBody`.
void thicken_body(BODY* sheet, double front, double back, bool even, FitErrors& errors);

/// Both lists hold the faces that are not open, at distances of 0 or less, and of 0 or more.
/// Fails with `error::kBadArgument`, `error::kFacesCross`, `error::kInvalidResult`,
/// `error::kOffsetCollapses`, `error::kUnsupported` or `error::kWrongKindOfBody`.
void shell_body(const FaceDistances& inner, const FaceDistances& outer, bool may_add_vents,
                FitErrors& errors);

struct MidBody {
    BODY* sheet;
    /// Of the wall that each face halves.
    FaceDistances thicknesses;
};

/// Fails with `error::kFacesCross`, `error::kInvalidResult`, `error::kNullInput`, `error::kOffsetCollapses`,
/// `error::kUnsupported`, `error::kWallWithoutPartner`, `error::kWrongEntityType` or
/// `error::kWrongKindOfBody`.
MidBody mid_surface_body(BODY* solid, double limit, double least_share);

}  // namespace VEK::ops::local
