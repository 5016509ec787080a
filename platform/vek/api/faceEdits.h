#pragma once

#include <optional>
#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/geometry/simplify.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// Removes faces of a body, and closes the gaps by extending the faces around them.
class KAPI_REMOVE_AND_REPAIR : public KAPI_ANNO_INTERFACE {
public:
    outcome add_faces(std::span<FACE* const> faces);
    outcome compute();

private:
    vek_array<FACE*> faces_;
};

namespace KAPI_LEGACY {

/// As `KAPI_REMOVE_AND_REPAIR`. The kernel finds for itself how far the neighbours must reach, and needs no
/// box.
outcome remove_faces(std::span<FACE* const> faces);

/// Splits an edge where `other` crosses it, or else at `point`; with both, at the crossing nearest to
/// `point`. Appends all the pieces, of which `edge` is one.
outcome split_edge(EDGE* edge, const std::optional<position>& point, const EDGE* other,
                   vek_array<EDGE*>& pieces);

/// Takes loops from their faces, which then cover the holes. An index counts from 0 through the body's loops.
/// Appends a wire body of a copy of each loop.
outcome delete_loops(BODY* body, std::span<const int> indices, vek_array<BODY*>& wires);
/// The same, keeping nothing of the loops.
outcome delete_loops(BODY* body, std::span<const int> indices);

/// The same for one loop, of which nothing is kept.
outcome unhook_and_delete_loop(LOOP* loop);
/// A new sheet of a copy of `face`, in which a copy of the closed wire body stands for `loop`.
outcome advanced_healer_replace_loop(const FACE* face, const LOOP* loop, const BODY* wire, BODY*& sheet);
/// A new sheet of the piece of a copy of `face` that holds `point`, once `cutter` divides it.
outcome advanced_healer_trim_face(FACE* face, const position& point, const BODY* cutter, BODY*& sheet);

/// Moves open edges of a sheet outwards along their faces' surfaces. The numbers of its failures are those of
/// `KAPI_EXTEND_SHEET_GENERAL`, and 97062 for listed vertices that cannot be joined.
class EXTEND_SHEET_ADVANCED : public KAPI_ANNO_INTERFACE {
public:
    outcome set_sheet(ENTITY* sheet);
    outcome set_edges(std::span<EDGE* const> edges);
    /// 1: the neighbouring edges follow along their own curves, or the extension fails; 0: new edges close
    /// the sides. Unset, neighbours follow where they can.
    outcome set_side_edge_extension_type(int type);
    /// 0: the extension as faces of their own; 1: the old faces grown; 2: grown, and refused where the result
    /// crosses itself.
    outcome set_extension_mode(int mode);
    /// Takes the planar faces of a termination body as their whole planes.
    outcome set_extend_analytic_termination(bool extend);
    /// Goes all the way or not at all: `achieved` is `distance`, or 0 after a failure.
    outcome extend_edges(double distance, double& achieved);
    /// The same, leaving new sides apart where they meet; what it makes is added to `made`.
    outcome extend_edges_nomerge(double distance, double& achieved, ENTITY_LIST& made);
    outcome extend_to_quilt_nomerge(const BODY* termination, ENTITY_LIST& made);
    /// Joins the listed vertices that lie on each other.
    outcome attempt_merge_vertices(ENTITY_LIST& made);

private:
    ENTITY* sheet_ = nullptr;
    vek_array<EDGE*> edges_;
    std::optional<int> side_type_;
    int mode_ = 1;
    bool analytic_termination_ = false;
};

}  // namespace KAPI_LEGACY

namespace KAPI_HEAL {

using VEK::simplify_options;

/// Gives each face and edge whose spline is analytic that equation instead.
outcome simplify(ENTITY* entity, const simplify_options& options = {});

}  // namespace KAPI_HEAL
}  // namespace VEK

namespace KAPI_HEAL = VEK::KAPI_HEAL;
using VEK::KAPI_REMOVE_AND_REPAIR;
