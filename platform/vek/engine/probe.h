#pragma once

#include <optional>
#include <span>
#include <vector>

#include <Bnd_Box.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec.hxx>

class Adaptor3d_Surface;

// Local questions to engine faces and edges. Orientation counts throughout.
namespace VEK::engine {

/// A box that holds `shape` with its tolerance. Quick, and not tight.
Bnd_Box loose_bounds(const TopoDS_Shape& shape);

/// Whether the engine holds the surface of `face` as a plane. Edges need no parameter curves there.
bool is_plane(const TopoDS_Face& face);
/// Whether `type` is that of a plane, a cylinder, a cone, a sphere or a torus: surfaces of an equation,
/// unbounded but for their parameters.
bool is_elementary(GeomAbs_SurfaceType type);
bool share_surface(const TopoDS_Face& a, const TopoDS_Face& b);
/// Whether the engine finds where the surface of `face` meets another such by walking along the curve that
/// they share, rather than in closed form: anything but a plane or a natural quadric. The walker cannot
/// follow a tangent contact, and may walk along one for ever.
bool is_walked(const TopoDS_Face& face);
/// Whether the engine finds where two faces that touch along a curve meet by walking along it, which cannot
/// follow a tangent contact. Planes and natural quadrics touch one another in lines and circles, and so does
/// a torus touch a plane across its axis or a quadric or torus about its axis: those it finds in closed form.
bool meet_by_walking(const TopoDS_Face& a, const TopoDS_Face& b);

/// A fraction of the way along an edge off the middle, where symmetric parts have their tangencies and
/// crossings.
constexpr double kUnremarkableFraction = 0.4321;

struct EdgePoint {
    gp_Pnt point;
    gp_Vec tangent;  ///< Of length one, or zero on a pole edge.
};

/// The point that lies `fraction` of the parameter range along `edge`.
EdgePoint point_along(const TopoDS_Edge& edge, double fraction);

/// The unit normal of `face`; zero where the surface has none.
gp_Vec normal_at(const TopoDS_Face& face, const gp_Pnt2d& uv);

struct FacePoint {
    gp_Pnt point;
    gp_Pnt2d uv;
    gp_Vec normal;
};

/// The point of `face` that lies `fraction` along `edge`, one of its edge uses.
FacePoint point_along(const TopoDS_Face& face, const TopoDS_Edge& edge, double fraction);
/// A point well inside `face`, always the same one. None for a face too thin to have any.
std::optional<FacePoint> inner_point(const TopoDS_Face& face);
/// Some point of `face` that has a normal: inside it or on its boundary. Much quicker than `inner_point`.
FacePoint any_point(const TopoDS_Face& face);

/// The parameters of a point of a plane, cylinder, cone, sphere or torus near `point`: the nearest on planes,
/// cylinders and spheres. None on other surfaces.
std::optional<gp_Pnt2d> elementary_parameters(const Adaptor3d_Surface& surface, const gp_Pnt& point);

/// One side of an engine edge: the face to the left of `use`.
struct Wing {
    TopoDS_Face face;
    TopoDS_Edge use;
};

/// The angle in [0, 2 pi) of each wing of one engine edge, right-handed about the unreversed edge. The normal
/// of a wing whose use is unreversed points towards greater angles. Tangent wings are told apart by how they
/// bend.
std::vector<double> wing_angles(std::span<const Wing> wings);

}  // namespace VEK::engine
