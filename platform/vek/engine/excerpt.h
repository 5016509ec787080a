#pragma once

#include <optional>
#include <vector>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/locator.h"

namespace VEK::engine {

/// What a change inside some zone needs of a body: its wires, the faces that come near it, and of planar
/// faces only the holes that do. The engine's work then follows the size of the change.
class Excerpt {
public:
    struct Face {
        TopoDS_Face face;
        Sides sides;
        bool is_open;  ///< Single-sided, in a shell whose single-sided faces do not close up.
    };

    /// All of `body` without a zone.
    explicit Excerpt(const BODY* body, const std::optional<Bnd_Box>& zone = {});

    const std::vector<Face>& faces() const { return m_faces; }
    const std::vector<TopoDS_Edge>& wire_edges() const { return m_wire_edges; }
    const std::vector<TopoDS_Vertex>& lone_vertices() const { return m_lone_vertices; }
    /// Whether nothing was left out.
    bool is_whole() const { return m_is_whole && m_replaced.spared.empty(); }
    /// A compound of the faces and wire edges.
    TopoDS_Shape shape() const;
    /// The part of `shape` that the body had, if only as a copy: what a check of a result need not look at
    /// again. Faces that `halve_closed_faces` or `move_seams` made are not in it.
    TopoDS_Shape known() const;
    /// Cuts each face that goes round its surface in two, which gives the engine other starting points and no
    /// seams to cross. For a whole excerpt; call it inside a guard.
    void halve_closed_faces();
    /// Where the faces that go all round their surfaces are to have their seams.
    enum class Seams {
        kAtStart,  ///< Where the surface's parameters start, on the same surface.
        kTurned,   ///< On spheres and tori turned by an angle that no placement on a grid of right angles
                   ///< shares.
    };
    /// Gives each face that has no edges but its seams and poles, and comes near `zone`, the whole of its
    /// surface, placed as `seams` says. The engine finds some contacts only with seams and poles elsewhere.
    /// False where no face changed. For a whole excerpt; call it inside a guard.
    bool move_seams(Seams seams, const Bnd_Box& zone);
    /// Replaces each face by what `stand_in` gives for it. `reduction` does not learn of that.
    void substitute(const std::function<TopoDS_Face(const TopoDS_Face&)>& stand_in);
    /// From the body's engine shapes to the excerpt's.
    const Provenance& reduction() const { return m_reduction; }
    /// Adds the excerpt's entities to those that `patch` replaces.
    void replace_in(Patch& patch) const;
    /// The engine edges and vertices that the excerpt shares with the rest of the body.
    std::vector<TopoDS_Shape> rim() const;

    // Of the whole body:
    const Bnd_Box& bounds() const { return m_bounds; }
    bool has_volume() const { return !m_closed_shells.empty(); }
    bool has_open_faces() const { return m_has_open_faces; }
    /// Whether the material reaches to infinity. Call it inside a guard.
    bool is_unbounded();
    /// For a point that is not on a face. Call it inside a guard.
    bool has_material_at(const gp_Pnt& point);
    /// Whether a point lies behind the excerpt's open faces. Call it inside a guard.
    bool is_behind_open_faces(const gp_Pnt& point);

private:
    void add_face(FACE* face, bool is_open, const std::optional<Bnd_Box>& zone);
    void add_wire(const WIRE* wire);
    std::optional<TopoDS_Face> without_far_holes(FACE* face, const Bnd_Box& zone);
    Locator& locator();

    Patch m_replaced;
    std::vector<Face> m_faces;
    std::vector<TopoDS_Edge> m_wire_edges;
    std::vector<TopoDS_Vertex> m_lone_vertices;
    Provenance m_reduction;
    /// Set once faces are halved or their seams moved.
    TopoDS_Shape m_known;

    bool m_is_whole = true;
    Bnd_Box m_bounds;
    bool m_has_open_faces = false;
    std::vector<const SHELL*> m_closed_shells;
    std::optional<Locator> m_locator;
    std::optional<Locator> m_open_locator;
    std::optional<bool> m_is_unbounded;
};

}  // namespace VEK::engine
