#pragma once

#include <span>

#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Moves faces, free or of any bodies, into `target`, where they keep their place in space and stay joined to
/// each other. Edges and vertices that they share with what stays behind are split: the originals stay, and
/// the pieces hear `split_owner` only with `split_attributes`.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
void move_faces_into(BODY* target, std::span<FACE* const> faces, bool split_attributes = true);

/// Moves one face into a new body.
BODY* unhook_face(FACE* face, bool split_attributes = true);

/// Deletes faces and leaves the gaps open.
void delete_faces(std::span<FACE* const> faces);

/// Deletes a face, and keeps the edges that bounded nothing else as wires.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
void uncover_face(FACE* face);

}  // namespace VEK::ops
