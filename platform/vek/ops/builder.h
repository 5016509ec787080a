#pragma once

#include <vector>

#include "platform/vek/model/fwd.h"

// What keeps a graph that is put together by hand in step with its geometry.
namespace VEK::ops {

/// A new coedge of `edge`, in no loop or wire.
COEDGE* coedge_on(EDGE* edge, bool reversed);

/// Drops the engine shapes that depend on a face, loop, edge or vertex, so that they are rebuilt from the
/// graph.
void forget_shapes(ENTITY* entity);

/// Sets the range of an edge from its curve and its vertices, once it has both. The limits of `limited`, a
/// copy of that curve, choose the turn of a periodic curve.
void fit_range(EDGE* edge, const curve& limited);

/// Gives faces of a body whose loops or edges were changed by hand their seams, and checks them.
void complete_faces(BODY* body, const std::vector<FACE*>& faces);

/// Makes a hand-made body ready for use: edges and vertices get the tolerances that their gaps need, and
/// faces and wires are grouped by what is connected. Fails unless every part has its geometry and is sound.
void finish_body(BODY* body, bool fit_tolerances, bool orient);

}  // namespace VEK::ops
