#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/sheetExtension.h"

// Open edges of a sheet moved out along their faces, by a distance or up to another body. A failure changes
// nothing once the caller's call is undone.
namespace VEK::ops {

inline constexpr error_code kExtensionCrosses = 97047;
inline constexpr error_code kNotAnOpenEdge = 97049;
inline constexpr error_code kTerminationMissed = 97058;
inline constexpr error_code kVerticesNotMerged = 97062;
inline constexpr error_code kBadDistance = 97063;

struct SheetExtension {
    ExtendOptions extend;
    /// The extension becomes faces of its own beside the old ones, which keep their outlines.
    bool new_faces = false;
    /// A result whose faces cross fails with `kExtensionCrosses`.
    bool check_crossings = false;
    /// Stops the edges short where they would meet other faces of the sheet.
    bool stop_at_own_faces = false;
};

/// Returns what the extension made: new faces, edges and vertices of the sheet.
/// Fails with `kBadDistance`, `kNotAnOpenEdge`, `kExtensionCrosses`, `kCannotExtend`, `kSideCannotFollow`
/// or `kExtensionNotStraight`, and as `extend_edges`.
std::vector<ENTITY*> extend_sheet(BODY* sheet, std::span<EDGE* const> edges, double distance,
                                  const SheetExtension& how);

/// The same up to the first crossing with the faces of `termination`, which every point of each edge must
/// meet at one distance; `unbounded_planes` takes its planar faces as their whole planes.
/// Fails with `kTerminationMissed`, and as `extend_sheet`.
std::vector<ENTITY*> extend_sheet_to(BODY* sheet, std::span<EDGE* const> edges, const BODY* termination,
                                     bool unbounded_planes, const SheetExtension& how);

/// Joins listed vertices of one body that lie on each other.
/// Fails with `kVerticesNotMerged` where a listed entity is gone or such vertices stay apart.
void merge_listed_vertices(std::span<ENTITY* const> entities);

}  // namespace VEK::ops
