#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <Bnd_Box.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Lin.hxx>

#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/fwd.h"

class IntCurvesFace_Intersector;

namespace VEK::engine {

/// Tells whether points lie in the material that some single-sided faces bound. A point is in material when
/// the first face that a ray from it meets is met from behind, so reversed solids, voids and non-manifold
/// solids need no special care, and only the faces near the ray cost anything.
class Locator {
public:
    Locator();
    Locator(Locator&&) noexcept;
    ~Locator();

    void add(const TopoDS_Face& face, const Bnd_Box& bounds);
    /// Adds the single-sided faces among `faces`.
    void add_walls(std::span<FACE* const> faces);

    /// For a point that is not on a face. False without faces. A ray toward `aim`, where that is given, is
    /// tried first: a point near the point that the caller knows to lie beyond a face close by costs only
    /// the faces near the way there.
    bool is_inside(const gp_Pnt& point, const std::optional<gp_Pnt>& aim = std::nullopt);
    /// Whether `point` lies on one of the faces, within `tolerance` or the tolerance of the face.
    bool is_on(const gp_Pnt& point, double tolerance);
    /// Whether the material reaches to infinity, as that of a reversed solid does.
    bool is_unbounded();

private:
    struct Wall {
        TopoDS_Face face;
        Bnd_Box bounds;
        std::unique_ptr<IntCurvesFace_Intersector> intersector;  ///< Made when a ray first comes near.
        /// Where rays are aimed at the face: found when first wanted, and none if it has no such point.
        std::optional<std::optional<FacePoint>> target;
        /// Of a plane of many loops: their boxes, so that a ray is met with the loops near where it crosses
        /// the plane, and not with all of them.
        std::shared_ptr<const LoopBoxes> loops;
        /// The corners of `bounds` where it is finite, so that the distance to a point is quick to measure.
        std::optional<std::pair<gp_XYZ, gp_XYZ>> corners;
    };

    /// None when the ray meets nothing, grazes the first face, or meets it at an edge.
    std::optional<bool> meets_from_behind(const gp_Lin& ray, double reach);
    /// The intersector of the wall, or of the part of it that `ray` can meet, which `part` then holds; done
    /// with the ray between `from` and `to`.
    IntCurvesFace_Intersector& hits(Wall& wall, const gp_Lin& ray, double from, double to,
                                    std::unique_ptr<IntCurvesFace_Intersector>& part);
    IntCurvesFace_Intersector& intersector(Wall& wall);
    static const std::optional<FacePoint>& target(Wall& wall);

    std::vector<Wall> m_walls;
    Bnd_Box m_bounds;
};

}  // namespace VEK::engine
