#pragma once

#include <optional>
#include <vector>

#include <gp_Ax1.hxx>

#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"

namespace VEK::ops::blend {

using engine::share_surface;

/// Directions within this angle count as tangent. Fitted faces are no smoother than this.
inline constexpr double kSmoothAngle = 1e-2;

enum class Convexity { Convex, Concave, Smooth };

/// The point and the direction of an oriented edge, `fraction` of its parameter range from its start.
gp_Ax1 frame_on(const TopoDS_Edge& edge, double fraction);
/// The direction in which `edge` leaves `vertex`.
gp_Dir leaving(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex);
TopoDS_Vertex start_of(const TopoDS_Edge& edge);
TopoDS_Vertex end_of(const TopoDS_Edge& edge);
TopoDS_Edge reversed(const TopoDS_Edge& edge);
std::vector<TopoDS_Edge> reversed(const std::vector<TopoDS_Edge>& chain);
/// Whether `second` goes on smoothly from the end of `first`.
bool continues(const TopoDS_Edge& first, const TopoDS_Edge& second);
/// Strings edges into smooth chains. Each chain runs as the first of its edges in the list is oriented.
std::vector<std::vector<TopoDS_Edge>> smooth_chains(std::vector<TopoDS_Edge> edges);

/// The surface parameters on `face` of the point that `frame_on` gives.
gp_Pnt2d parameters_on(const TopoDS_Face& face, const TopoDS_Edge& edge, double fraction);
/// The normal of the oriented face. At a pole it is taken from close by.
gp_Dir normal_of(const TopoDS_Face& face, const gp_Pnt2d& uv);

/// Which faces and edges of a shape meet, and how.
class Adjacency {
public:
    struct Sides {
        TopoDS_Face left;
        TopoDS_Face right;
    };

    explicit Adjacency(const TopoDS_Shape& shape);

    const TopoDS_Shape& shape() const { return m_shape; }
    /// `face` as the shape orients it; null if it is not in the shape.
    TopoDS_Face oriented(const TopoDS_Face& face) const;

    /// The faces beside an oriented edge. None for a seam, and unless there are exactly two.
    std::optional<Sides> sides(const TopoDS_Edge& edge) const;
    /// The other of the edge's `sides`, or null.
    TopoDS_Face across(const TopoDS_Edge& edge, const TopoDS_Face& face) const;
    /// An edge without `sides` is smooth. Either way round an edge has the same.
    Convexity convexity(const TopoDS_Edge& edge, double fraction = 0.5) const;
    bool is_sharp(const TopoDS_Edge& edge) const { return convexity(edge) != Convexity::Smooth; }

    /// The sharp edges at `vertex`, each oriented to leave it.
    std::vector<TopoDS_Edge> sharp_edges_at(const TopoDS_Vertex& vertex) const;
    /// Whether an edge at `vertex` bounds more than two faces, as where two solids touch along a line.
    bool is_pinched_at(const TopoDS_Vertex& vertex) const;
    /// The sharp edge that goes on smoothly from the end of `edge`, or null.
    TopoDS_Edge successor(const TopoDS_Edge& edge) const;
    /// The faces that join `face` tangentially.
    std::vector<TopoDS_Face> smooth_neighbours(const TopoDS_Face& face) const;

private:
    struct Use {
        TopoDS_Face face;
        TopAbs_Orientation sense;
    };

    Convexity convexity_at(const TopoDS_Edge& edge, double fraction) const;
    /// Faces that leave an edge the same way, with opposite normals, close a sector of no width: of material
    /// at a knife edge, which is convex, or of air at a crack, which is concave. How they bend tells which.
    Convexity cusp_convexity(const TopoDS_Edge& edge) const;

    TopoDS_Shape m_shape;
    engine::ShapeSet m_faces;
    /// Of each edge at its middle, as asked for.
    mutable engine::ShapeMap<Convexity> m_middles;
    engine::ShapeMap<std::vector<Use>> m_uses;
    engine::ShapeMap<std::vector<TopoDS_Edge>> m_leaving;
};

}  // namespace VEK::ops::blend
