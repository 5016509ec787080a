#pragma once

#include <functional>
#include <span>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

namespace VEK::ops::blend {

/// A compound of the solids, with their voids, that the oriented faces bound. Fails unless each face is in
/// one.
TopoDS_Shape solids_of(std::span<const TopoDS_Face> faces);

/// The vertices that lie inside `face` by themselves: points where another face touches it without an edge.
std::vector<TopoDS_Vertex> points_of_contact(const TopoDS_Face& face);
/// Puts each of `points` inside the face of `faces` that holds it, unless one of them has it already.
void keep_points_of_contact(std::span<TopoDS_Face> faces, std::span<const TopoDS_Vertex> points);
/// Whether `vertex` is one of the face's, on its boundary or inside it.
bool has_vertex(const TopoDS_Face& face, const TopoDS_Vertex& vertex);

/// Pieces on one engine surface, all oriented alike, without the edges between and inside them, but for those
/// that `bounds_elsewhere`: other faces meet the face there, and it keeps them inside. The points of contact
/// inside the pieces stay inside the faces.
std::vector<TopoDS_Face> joined(std::span<const TopoDS_Face> pieces,
                                const std::function<bool(const TopoDS_Edge&)>& bounds_elsewhere = {});

}  // namespace VEK::ops::blend
