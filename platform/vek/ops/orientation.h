#pragma once

#include <optional>
#include <vector>

#include <gp_Pnt.hxx>

#include "platform/vek/model/fwd.h"

// Which way faces point, and on which sides they have material.
namespace VEK::ops {

/// Turns the normal and the loops of one face round.
void reverse_face(FACE* face);
/// Turns every face and wire round. A solid becomes its complement.
void reverse_body(BODY* body);

/// Turns faces of a body or shell round until neighbours agree. Single-sided faces lead, then earlier ones.
/// Fails for a sheet that has only one side.
/// Fails with `error::kInvalidResult`.
void orient_faces(ENTITY* entity);
/// Orients the sheet faces of a body or shell and gives them material behind. A closed sheet becomes a solid,
/// or a void where it lies inside another.
/// Fails with `error::kInvalidResult`.
void make_single_sided(ENTITY* entity);
/// Takes the material from a body, and leaves its faces as sheets.
void make_double_sided(BODY* body);

/// Whether two single-sided faces, alone at an edge of `entity`, point to different sides.
bool has_clashing_faces(const ENTITY* entity);

/// The volume that the single-sided ones among `faces` enclose: negative for a void, 0 unless they close up.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
double enclosed_volume(const std::vector<FACE*>& faces);
/// Some point of an entity, inside a face where it has one.
/// Fails with `error::kUnsupported`.
std::optional<gp_Pnt> point_of(const ENTITY* entity);

}  // namespace VEK::ops
