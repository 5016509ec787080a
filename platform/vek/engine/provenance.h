#pragma once

#include <span>
#include <vector>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/model/annotationRecord.h"

class BRepBuilderAPI_MakeShape;
class BRepTools_History;

namespace VEK::engine {

/// Where the faces, edges and vertices of an engine result come from.
///
/// `Role::Modified` passes on identity: the entity, its pointer and its attributes. Every other role makes a
/// new entity and only names its progenitor. A shape that the result shares with the input needs no entry,
/// nor does one that is gone. Faces matter most: the commit matches edges and vertices without an entry by
/// their geometry and by the faces around them.
class Provenance {
public:
    struct Origin {
        TopoDS_Shape shape;
        Role role;
    };

    /// What `maker` or `history` says of the faces, edges and vertices of `input`.
    static Provenance of(BRepBuilderAPI_MakeShape& maker, const TopoDS_Shape& input,
                         Role generated = Role::Generated);
    static Provenance of(const BRepTools_History& history, const TopoDS_Shape& input,
                         Role generated = Role::Generated);

    /// `to` is `from`, or a piece of it, after the change. Both are faces, edges or vertices.
    void add_modified(const TopoDS_Shape& from, const TopoDS_Shape& to);
    /// `to` is new, and made from `from`. A `to` that is a shell, wire or compound stands for its members.
    void add_generated(const TopoDS_Shape& from, const TopoDS_Shape& to, Role role = Role::Generated);
    /// Adds the entries of a change that ran beside this one.
    void add(const Provenance& other);

    /// Makes an edge or vertex of the result an entity even where it lies on a seam or between like pieces.
    void show(const TopoDS_Shape& shape) { m_shown.insert(shape); }
    /// Joins the two faces at an edge, or the two edges at a vertex, into one entity. The faces must lie on
    /// one surface, and the edges be tangent. Where more than two meet, nothing is joined.
    void hide(const TopoDS_Shape& shape) { m_hidden.insert(shape); }
    bool is_shown(const TopoDS_Shape& shape) const { return m_shown.contains(shape); }
    bool is_hidden(const TopoDS_Shape& shape) const { return m_hidden.contains(shape); }

    /// The provenance of this change followed by `next`.
    Provenance then(const Provenance& next) const;
    /// The same, with every `Role::Modified` turned into `role`: for a result that leaves its input alone.
    Provenance as(Role role) const;

    std::span<const Origin> origins(const TopoDS_Shape& to) const;
    /// What `from` was modified into; `from` itself where there is no entry.
    std::vector<TopoDS_Shape> images(const TopoDS_Shape& from) const;
    /// What was generated from `from`, in any role.
    std::vector<TopoDS_Shape> generated(const TopoDS_Shape& from) const;

private:
    void link(const TopoDS_Shape& from, const TopoDS_Shape& to, Role role);
    std::vector<TopoDS_Shape> descendants(const TopoDS_Shape& from, bool modified) const;

    std::vector<TopoDS_Shape> m_targets;  ///< The keys of `m_origins`, oldest first.
    ShapeMap<std::vector<Origin>> m_origins;
    ShapeMap<std::vector<Origin>> m_descendants;
    ShapeSet m_shown;
    ShapeSet m_hidden;
};

/// What an algorithm on engine shapes returns.
struct Result {
    TopoDS_Shape shape;
    Provenance provenance;
};

/// A copy with faces, edges and vertices of its own, each `Role::Modified` from its original. Run an engine
/// algorithm that alters its input on such a copy, and chain the two provenances.
/// The curves and surfaces are shared unless the algorithm alters those too.
Result working_copy(const TopoDS_Shape& shape, bool share_geometry = true);

}  // namespace VEK::engine
