#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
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
    /// Adds the single-sided faces of `shell`, found through the index of its faces' boxes: a face becomes a
    /// wall only once a ray or a point comes near it, so that a point near a small part of a large shell
    /// costs only that part.
    void add_shell(const SHELL* shell);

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
        /// Of such a plane, the loops near where a ray last crossed it, and the intersector of the face with
        /// those alone: the next ray that crosses near the same loops uses it again.
        std::vector<std::size_t> near;
        std::unique_ptr<IntCurvesFace_Intersector> near_part;
        /// Where the loops were looked for, and how far from there along each axis no other loop's box comes.
        gp_Pnt near_at;
        double clear = 0;
    };
    /// The walls of the faces of a shell that were wanted so far, by the face.
    struct Shell {
        std::shared_ptr<const FaceBoxes> boxes;
        std::unordered_map<const FACE*, std::pair<std::size_t, std::size_t>> walls;
    };

    /// Makes the walls of `face` where it is single-sided, and gives where they lie in `m_walls`.
    std::pair<std::size_t, std::size_t> make_walls(const FACE* face, const Bnd_Box& bounds);
    std::pair<std::size_t, std::size_t> walls_of(Shell& shell, FACE* face, const Bnd_Box& bounds);
    /// Every wall whose box `meets`, which must also hold of every box round one that it holds of.
    void for_walls(const std::function<bool(const Bnd_Box&)>& meets, const std::function<void(Wall&)>& visit);
    /// Makes the walls of every face of the shells.
    void make_all();

    /// None when the ray meets nothing, grazes the first face, or meets it at an edge.
    std::optional<bool> meets_from_behind(const gp_Lin& ray, double reach);
    /// The intersector of the wall, or of the part of it that `ray` can meet, done with the ray between
    /// `from` and `to`.
    IntCurvesFace_Intersector& hits(Wall& wall, const gp_Lin& ray, double from, double to);
    IntCurvesFace_Intersector& intersector(Wall& wall);
    /// Of a plane of many loops, the intersector of the face with the loops near `at`, a point of its plane.
    static IntCurvesFace_Intersector& near_part(Wall& wall, const gp_Pnt& at);
    /// Where a ray from `point` is aimed at the wall; none where the wall has no such point.
    static std::optional<gp_Pnt> aim_from(Wall& wall, const gp_Pnt& point);
    static const std::optional<FacePoint>& target(Wall& wall);

    /// A deque, so that a wall made while others are visited moves none of them.
    std::deque<Wall> m_walls;
    /// The walls that were added one by one, and not through a shell.
    std::vector<std::size_t> m_own;
    std::vector<Shell> m_shells;
    Bnd_Box m_bounds;
};

}  // namespace VEK::engine
