#pragma once

#include <vector>

#include "platform/vek/model/problem.h"

// The stages of the entity checker. Each looks at an entity and all below it, and appends what it finds.
// All but the first rely on a sound graph.
namespace VEK::ops {

using Problems = std::vector<CKEN>;

/// Links, rings, connectedness, and that there is geometry.
void check_graph(ENTITY* entity, Problems& problems);

/// Vertices on their edges, edges on their faces, valid faces, and engine shapes that say the same as the
/// graph.
void check_geometry(ENTITY* entity, Problems& problems);

/// Those of `edges` that do not lie on the surface of `face`, which holds them all: the part of
/// `check_geometry` that a change of a few edges of a large face needs.
void check_edges_on_face(const std::vector<EDGE*>& edges, FACE* face, Problems& problems);

/// Voids that face inwards.
void check_shells(ENTITY* entity, Problems& problems);

/// Splines that are regular and do not cross themselves.
void check_curves(ENTITY* entity, Problems& problems);

/// Faces that meet only in their common edges and vertices. Costly.
void check_face_intersections(ENTITY* entity, Problems& problems);

/// Wire edges that meet only in their common vertices.
void check_wire_intersections(ENTITY* entity, Problems& problems);

}  // namespace VEK::ops
