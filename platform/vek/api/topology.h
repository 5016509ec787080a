#pragma once

#include <span>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// Edits of a body's topology that compute no new geometry. What they make lies in the stream of their input.
namespace VEK {

namespace KAPI_TOPT {

/// Moves the lumps of `source`, which ends, into `target`. They are not tested against each other.
outcome combine_bodies(BODY* source, BODY* target);
/// Appends a body for each lump with its voids, `body` itself first.
outcome separate_body(BODY* body, vek_array<BODY*>& parts);
/// Of a body or a lump. Lumps that lie in a void go with it.
outcome remove_internal_voids(ENTITY* entity);
/// Leaves the gaps open.
outcome remove_and_delete(std::span<FACE* const> faces);

/// Turns every face and wire round. A solid becomes its complement.
outcome reverse_body(BODY* body);
/// Turns every face round, and nothing else.
outcome reverse_sheet(BODY* body);
/// A solid becomes its skin.
outcome convert_to_double_sided_sheet(BODY* body);

/// Of a wire, or of all wires of a body.
outcome reverse_wire(ENTITY* wire);
/// Makes all coedges of an unbranched wire run as `first` does, or all against it.
outcome direct_wire(WIRE* wire, COEDGE* first, bool against);

}  // namespace KAPI_TOPT

/// Removes topology that does not carry shape. `entity` is a body or a part of one.
namespace KAPI_CLEAN_TOPOLOGY {

/// Merges faces on one surface and edges on one curve.
outcome clean(ENTITY* entity);
/// Also removes the faces that have material on both sides.
outcome regularise(ENTITY* entity);
/// Whether `clean` would merge the faces at an edge; with `ignore_marks`, whether their surfaces allow it.
outcome check_mergeable(const EDGE* edge, bool& mergeable, bool ignore_marks);

/// A non-mergeable edge or vertex is never removed.
outcome set_non_mergeable(ENTITY* entity);
outcome unset_non_mergeable(ENTITY* entity);
outcome is_non_mergeable(const ENTITY* entity, bool& marked);
/// A non-combinable face or edge is never joined with its neighbours.
outcome set_non_combinable(ENTITY* entity);
outcome unset_non_combinable(ENTITY* entity);
outcome is_non_combinable(const ENTITY* entity, bool& marked);

}  // namespace KAPI_CLEAN_TOPOLOGY

namespace KAPI_DELETE {

/// Deletes an entity with all that it owns. Edges of faces, vertices and geometry must not be in use.
outcome delete_all(ENTITY* entity);
/// Passes over those that went with an earlier one.
outcome delete_all(const ENTITY_LIST& entities);

}  // namespace KAPI_DELETE

namespace KAPI_LEGACY {

/// The number of a `surface_type`, or this one for all of them.
inline constexpr int kAnySurfaceKind = 5;
/// Merges the neighbouring faces that lie on one surface of that kind.
outcome merge_faces(BODY* body, int surface_kind);
outcome set_non_combinable(const ENTITY_LIST& entities, bool marked);

outcome reverse_face(FACE* face);
/// Turns faces round until neighbours agree.
outcome tidy_shell_orientation(SHELL* shell);
/// Limits each spline surface of the body to the range that its faces use.
outcome trim_surface_ranges(BODY* body);

/// Both orient the sheet faces and give them material behind; a closed sheet becomes a solid.
outcome make_body_faces_single_sided(BODY* body);
outcome make_shell_single_sided(SHELL* shell);

/// Moves the face into a new body. The edges and vertices that the face shared
/// are split, and pass their attributes on only with `split_attributes`.
outcome unhook_face(FACE* face, BODY*& body, bool split_attributes);
/// Deletes a face, and keeps the edges that bounded nothing else as wires.
outcome unlink_face(FACE* face);
/// Takes an edge out of its wire into a new wire body.
outcome unlink_edge_from_wire(EDGE* edge, BODY*& body);

/// Joins `tool`, which ends, to `body` at the edges that coincide; with `split_edges` also where they do so
/// in part. Fails where single-sided faces would point to different sides.
outcome stitch_bodies(BODY* body, BODY* tool, bool split_edges);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_CLEAN_TOPOLOGY = VEK::KAPI_CLEAN_TOPOLOGY;
namespace KAPI_DELETE = VEK::KAPI_DELETE;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_TOPT = VEK::KAPI_TOPT;
