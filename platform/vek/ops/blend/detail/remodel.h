#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/engine/fuse.h"
#include "platform/vek/ops/blend/detail/caps.h"

namespace VEK::ops::blend {

/// Changes solids by cutting space into cells with their faces and some more, and turning chosen cells from
/// material into air or the other way round. Faces that then bound nothing leave no trace.
class Remodel {
public:
    /// One of the faces that cut.
    struct Source {
        enum class Kind {
            Body,
            Cap,
            Blend,  ///< New, and oriented as the result will have it.
            Stop,   ///< New, and not oriented yet.
        };

        Kind kind;
        TopoDS_Face face;
        /// The face of the body that it is or extends; null for a new face.
        TopoDS_Face body_face;
    };

    /// For a blend face that leaves `support`, or a cap of it, along its own edges and meets it nowhere else:
    /// whether it is convex. None for any other pair.
    using Resting = std::function<std::optional<bool>(const Source& blend, const Source& support)>;

    /// A shell that has both faces of the body and others.
    struct Cell {
        /// Their normals point out of it.
        std::vector<TopoDS_Face> walls;
        bool is_material;
    };

    /// `edges` lie in faces, and split them. Beside those that are `resting`, faces that are `adjoining` are
    /// not intersected either.
    Remodel(const Terrain& terrain, std::span<const Cap> caps, std::vector<Source> new_faces,
            std::span<const TopoDS_Edge> edges, Resting resting,
            const engine::Fuse::Touching& adjoining = {});

    std::vector<Cell> cells() const;
    const Source& source_of(const TopoDS_Face& wall) const { return *piece_of(wall).source; }
    /// Whether the cell of `wall` lies behind the face that this is a piece of.
    bool is_behind(const TopoDS_Face& wall) const { return wall.IsEqual(piece_of(wall).face); }
    /// The pieces of an edge or vertex of the body.
    std::vector<TopoDS_Shape> pieces_of(const TopoDS_Shape& part) const { return m_split.images(part); }

    /// Does nothing for the shell of a void, or of the space round everything.
    void flip(const Cell& cell);

    /// The checked result, with the provenance of the body's own faces. `made` hears of each face that comes
    /// from a new one. Fails if the flipped cells do not fit the orientations of the faces.
    engine::Result finish(const std::function<void(const Source&, const TopoDS_Face&)>& made = {}) const;

private:
    struct Piece {
        TopoDS_Face face;  ///< Oriented as its source is.
        const Source* source;
    };

    const Piece& piece_of(const TopoDS_Shape& face) const { return m_pieces[m_piece_of.at(face)]; }
    bool doubles_the_body(const TopoDS_Face& piece, const Source& cap) const;
    void collect_pieces(const engine::Fuse& fuse);
    std::vector<std::vector<Piece>> boundary_groups() const;
    /// The points of contact inside the faces of the body that a group's pieces come from, as the fuse has
    /// left them.
    std::vector<TopoDS_Vertex> contacts_of(const std::vector<Piece>& group) const;
    void record_edges(engine::Result& result) const;

    const Terrain& m_terrain;
    Resting m_resting;
    TopoDS_Shape m_solids = engine::empty_compound();
    TopoDS_Shape m_others = engine::empty_compound();
    std::vector<Source> m_sources;
    engine::ShapeMap<const Source*> m_source_of;
    engine::Provenance m_split;
    std::vector<Piece> m_pieces;
    engine::ShapeMap<std::size_t> m_piece_of;
    /// The faces of the result so far, oriented outwards.
    engine::ShapeSet m_boundary;
};

/// A point inside a face, or on the boundary of one that is too thin to have any.
gp_Pnt point_in(const TopoDS_Face& face);

}  // namespace VEK::ops::blend
