#pragma once

#include <functional>
#include <span>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

namespace VEK::ops::blend {

/// A compound of the solids, with their voids, that the oriented faces bound. Fails unless each face is in
/// one.
TopoDS_Shape solids_of(std::span<const TopoDS_Face> faces);

/// Pieces on one engine surface, all oriented alike, without the edges between and inside them, but for those
/// that `bounds_elsewhere`: other faces meet the face there, and it keeps them inside.
std::vector<TopoDS_Face> joined(std::span<const TopoDS_Face> pieces,
                                const std::function<bool(const TopoDS_Edge&)>& bounds_elsewhere = {});

}  // namespace VEK::ops::blend
