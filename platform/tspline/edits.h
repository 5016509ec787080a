#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tspline/drivers.h"

/// The edit wrappers: one library edit each, as a complete manipulation. Each takes its context by value,
/// ends it on every path and answers the outcome; none throws one.
namespace tspline {

namespace FnCombine {
/// Appends every further surface of `surfaces` into the first; references registered in the context move onto
/// the combined instance, with the appended ids shifted. 23 for none, 3 for one, 6 for the target named
/// twice.
Outcome append(const std::vector<InstanceRef>& surfaces, ManipContext context, bool flag);
}  // namespace FnCombine

namespace FnDelete {
/// Faces, edges, vertices and grips, per surface group.
Outcome deleteTopology(TopoItemSpan items, ManipContext context);
}  // namespace FnDelete

namespace FnCrease {
/// Edges and vertices, per surface group, with their mirror images.
Outcome crease(TopoItemSpan items, ManipContext context);
Outcome uncrease(TopoItemSpan items, ManipContext context);
bool canCrease(const ChainLock& lock, std::uint32_t edge);
bool canUncrease(const ChainLock& lock, std::uint32_t edge);
bool isCreased(const ChainLock& lock, std::uint32_t edge);
}  // namespace FnCrease

namespace FnSymmetry {
/// Removes the surface's reflections, keeping its geometry.
Outcome freezeReflections(Surface& surface, ManipContext context);
}  // namespace FnSymmetry

namespace FnSmartGrip {
/// 3 without a write lock when the tangents already are in the asked state; no repair.
Outcome setSmartGrips(Surface& surface, bool on, ManipContext context);
/// Each grip (kind 4) of each surface group, with its mirror images; no other kind. A surface that it changed
/// is repaired (unless "suppress_repairs").
Outcome setSmartSym(TopoItemSpan items, bool on, ManipContext context);
}  // namespace FnSmartGrip

namespace FnRemap {
Outcome compressIndices(Surface& surface, ManipContext context);
}  // namespace FnRemap

namespace FnGeometrySet {
/// Deletes the sets from 4 on; 3 when there were none.
Outcome deleteExtraSets(Surface& surface, ManipContext context);
/// The set of the name and kind, made when there is none (kinds 0, 1, 3 and 4); its index, or 0xFFFFFFFF when
/// the kind is refused, the surface is gone or the library refused. No repair.
std::uint32_t createSet(Surface* surface, std::string name, std::uint32_t kind, ManipContext context);
/// Empties a set: 1 when the library answers true, 14 otherwise. No repair.
Outcome clearSet(Surface* surface, std::uint32_t set, ManipContext context);
/// Adds the items of the surface's own instance to a set; 6 for items of another instance.
Outcome addItem(Surface* surface, std::uint32_t set, TopoItemSpan items, ManipContext context);
}  // namespace FnGeometrySet

namespace FnBuild {
/// Closes the border loop of each edge (kind 0) per surface group; mode 3 makes one n-gon. 6 for an edge not
/// on the border.
Outcome fillHole(TopoItemSpan items, std::uint8_t mode, bool flag, ManipContext context);
}  // namespace FnBuild

namespace FnVersion {
Outcome updateBehaviorVersion(Surface& surface, ManipContext context);
}  // namespace FnVersion

namespace FnGrip {
/// Every grip by the row-major 4 x 4 matrix on homogeneous points, and the reflections with it: 1, 3 without
/// a lock for the identity within 1e-15, or 16.
Outcome transform(Surface& surface, const double matrix[16], ManipContext context);
}  // namespace FnGrip

namespace FnUnits {
/// Gives the surface the unit `unitName` of `multiplier`, scaling its grips by oldMultiplier / multiplier (an
/// old multiplier of 0 takes the surface's own). 6 for a multiplier that is not positive and finite.
Outcome setUnits(Surface& surface, double multiplier, const char* unitName, ManipContext context,
                 double oldMultiplier = 0);
}  // namespace FnUnits

/// From the cursor, the first grip item (kind 4) of its group, or the group's end.
inline TopoItemGroups::Cursor seekKind4(TopoItemGroups::Cursor c) { return seekKind(c, 4); }

}  // namespace tspline
