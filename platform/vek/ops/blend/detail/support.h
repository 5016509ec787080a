#pragma once

#include <memory>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>

#include "platform/vek/ops/blend/detail/adjacency.h"

class IntTools_FClass2d;
class ShapeAnalysis_Surface;

namespace VEK::ops::blend {

/// The point of a surface or curve that is nearest to some other point.
struct Foot {
    gp_Pnt point;
    gp_Dir normal;  ///< Of the face.
    gp_Pnt2d uv;
    /// The other point lies beyond a centre of curvature: a ball about it would cut the surface.
    bool folded = false;
};

/// The surface of a face, which goes on beyond the face, as something for a ball to rest on.
class Surface {
public:
    explicit Surface(const TopoDS_Face& face);
    ~Surface();

    const TopoDS_Face& face() const { return m_face; }
    Foot foot(const gp_Pnt& point) const;
    /// The foot that is reached by sliding from `seed`.
    Foot foot(const gp_Pnt& point, const gp_Pnt2d& seed) const;
    /// Whether the face itself, or its boundary, holds the foot.
    bool holds(const Foot& foot) const;
    /// The second derivative of a geodesic that leaves the foot in `direction`.
    gp_Vec bend(const Foot& foot, const gp_Dir& direction) const;
    /// The faces within two tangent edges of this one.
    const std::vector<TopoDS_Face>& tangent_faces(const Adjacency& adjacency) const;

private:
    TopoDS_Face m_face;
    BRepAdaptor_Surface m_surface;
    Handle(ShapeAnalysis_Surface) m_projector;
    mutable std::unique_ptr<IntTools_FClass2d> m_classifier;
    mutable std::optional<std::vector<TopoDS_Face>> m_tangent_faces;
};

/// The point of `edge`, or of its curve a little beyond it, that is nearest to `point`.
gp_Pnt foot_on_curve(const TopoDS_Edge& edge, const gp_Pnt& point);
struct CurveFoot {
    /// At the foot, along the edge as it runs.
    gp_Ax1 frame;
    /// How far along the edge the foot lies, from 0 at its start to 1 at its end.
    double fraction;
};
/// The same foot, with the edge's direction there.
CurveFoot foot_frame_on(const TopoDS_Edge& edge, const gp_Pnt& point);
double distance_to(const TopoDS_Edge& edge, const gp_Pnt& point);

/// What one side of a blend rests on: a surface, or an edge of its face that the ball has run over.
struct Support {
    const Surface* surface = nullptr;
    TopoDS_Edge brink;

    /// Whether a blend on either is one and the same surface.
    bool is_like(const Support& other) const;
};

/// A shape that is being blended, with the surfaces that have been looked at.
class Terrain : public Adjacency {
public:
    using Adjacency::Adjacency;

    const Surface& surface(const TopoDS_Face& face) const;

private:
    mutable engine::ShapeMap<std::unique_ptr<Surface>> m_surfaces;
};

}  // namespace VEK::ops::blend
