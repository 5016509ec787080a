#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <TopoDS_Face.hxx>

namespace VEK::ops::blend {

/// For two faces that leave an edge in the same direction: whether the first lies behind the second, if that
/// is known.
using Layering = std::function<std::optional<bool>(const TopoDS_Face&, const TopoDS_Face&)>;

/// The closed shells into which faces that meet only along common edges divide space, each as its faces with
/// their normals pointing out of it. A face that has the same space on both sides is in none.
///
/// Curvature cannot order a blend and the face that it osculates, so `layering` is asked first.
std::vector<std::vector<TopoDS_Face>> enclosures(std::span<const TopoDS_Face> faces,
                                                 const Layering& layering);

}  // namespace VEK::ops::blend
