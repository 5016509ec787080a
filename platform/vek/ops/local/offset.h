#pragma once

#include <utility>
#include <vector>

#include "platform/vek/ops/local/tweak.h"

namespace VEK::ops::local {

/// Engine faces, each with a distance along its normal.
using FaceOffsets = std::vector<std::pair<TopoDS_Face, double>>;

/// How far the fitted offsets of free-form faces lie from the exact ones. Both are 0 where none was fitted.
struct FitErrors {
    double least = 0, greatest = 0;
};

FaceOffsets uniform_offsets(const TopoDS_Shape& shape, double distance);

/// The offset surfaces, of the same kind where that is analytic; a face at distance 0 has no change. A face
/// that is everywhere more tightly curved than its distance vanishes, and one that is so in places fails with
/// `error::kOffsetCollapses`. `errors` is added to.
SurfaceChanges offset_surfaces(const FaceOffsets& offsets, FitErrors& errors);

/// The solid between two offsets of a sheet; `front` lies beyond `back` along the normals. An empty `back` or
/// `front` leaves the sheet's own faces on that side. The new sides follow the normals at the sheet's border.
engine::Result thicken(const Subject& sheet, const SurfaceChanges& front, const SurfaceChanges& back);

struct SheetOffset {
    engine::Result result;
    /// The offset faces crossed each other, and were trimmed as the skin of a thickened sheet.
    bool used_thicken = false;
};

/// Fails with `error::kFacesCross` unless the offset faces of `solids` bound `result` wherever no other face
/// comes near enough to overtake them: a face that went missing leaves the result far from where its offset
/// should lie. Faces not in `offsets` stay.
void require_offset_walls(const TopoDS_Shape& solids, const FaceOffsets& offsets, const TopoDS_Shape& result);

/// The sheet with its faces offset, each `Role::Modified`.
SheetOffset offset_sheet(const Subject& sheet, const FaceOffsets& offsets, FitErrors& errors);

/// The sheet without the holes that lie within single faces.
engine::Result without_holes(const TopoDS_Shape& sheet);

/// Hollows solids: what lies within the `outer` offset of their faces, and not within the `inner` one. Faces
/// in neither list are open. Where `outer` moves nothing the faces stay outside, else where `inner` moves
/// nothing they line the cavity.
engine::Result hollow(const Subject& solids, const FaceOffsets& inner, const FaceOffsets& outer,
                      FitErrors& errors);

}  // namespace VEK::ops::local
