#pragma once

#include <cstdint>

#include "platform/tspline/flat.h"

/// The flat interface's faces from points and the join of surfaces that touch.

/// Adds one face with a corner at each homogeneous point, in order, as a piece of its own whose border
/// tangents are derived: four points give their bilinear patch. The face's id, or 0xFFFFFFFF with nothing
/// changed for fewer than three points, a weight that is not positive, coincident neighbours or an operation
/// that edits nothing. `tolerance` and `flag` are kept for callers.
std::uint32_t tsplines_FnBuild_buildFace_points(tsplines_SurfManip op, const tsplines_Point* points,
                                                std::uint32_t count, double tolerance, bool flag);

/// What a join of locked surfaces needs: a copy of each surface, and which border vertices of different
/// surfaces lie within the tolerance of each other (by their limit points, or their central grips where a
/// face has no patches).
using tsplines_AppendData = std::uint64_t;
/// Reads the surfaces. `*index` names the surface that receives the join: the last listed one with a border
/// vertex within `tolerance` of another surface's, so that its ids stay; 0 when none touches (as for a
/// tolerance that is negative or not a number). Null only for no surfaces or a handle that is no lock.
tsplines_AppendData tsplines_FnAppend_loadInfos(const tsplines_TSplineSurface* surfaces, std::uint32_t count,
                                                double tolerance, std::uint32_t* index);
/// Appends every other surface into the operation's (the one that `index` names) and welds each border
/// vertex of one surface that lies within the tolerance of another's into the receiving or earlier one;
/// border edges that come to share both ends fuse. `sources` gets, per appended surface, its position in the
/// list, `offsets` where its ids start (u32 containers). 1; 3 with nothing changed when no surfaces touch; 6
/// for unknown data or an index out of range; 27 without an operation; 16 with nothing changed when the
/// welds cannot be made or leave faces meeting at a lone vertex.
tsplines_Code tsplines_FnAppend_appendFace(tsplines_AppendData info, tsplines_SurfManip op,
                                           std::uint32_t index, const tsplines_Container* sources,
                                           const tsplines_Container* offsets);
void tsplines_destroyAppendData(tsplines_AppendData info);
