#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/classification.h"

// Questions about what is joined to what.
namespace VEK::ops {

/// Which sorts of things an entity is made of.
struct Makeup {
    bool material_faces = false;
    bool sheet_faces = false;
    bool wires = false;

    bool operator==(const Makeup&) const = default;
};

Makeup makeup_of(const ENTITY* entity);

/// Whether a face has no loops, on a surface that has no end.
bool is_endless(const FACE* face);

/// Whether the entity has single-sided faces, and they leave no gap.
bool encloses_material(const ENTITY* entity);

std::vector<face_fan> fans_at(const VERTEX* vertex);

/// Whether the vertex lies in one unbranched fan of faces, or in one unbranched wire.
bool is_manifold(const VERTEX* vertex);
bool is_manifold(const BODY* body);

/// The groups of `faces` that are joined across edges, in the order of their first faces.
std::vector<std::vector<FACE*>> connected_groups(std::span<FACE* const> faces);

/// Covers `faces` with paths that step only across tangent edges. A path starts at a face that is in none
/// so far, or branches from a face of an earlier one.
std::vector<std::vector<FACE*>> tangent_branches(std::span<FACE* const> faces);

/// The unbranched chain that continues `edge` smoothly both ways, in the edge's direction. Where several
/// edges continue it, one of its own convexity is taken. A closed chain starts at `edge`.
std::vector<EDGE*> smooth_chain(EDGE* edge);

struct OpenEdges {
    bool of_wires;
    bool of_sheets;
};

/// `edge`, the open edges that follow it along its coedge and, unless those come round, the ones before it.
/// Empty unless `edge` is open itself.
std::vector<EDGE*> open_boundary(EDGE* edge, OpenEdges wanted);

}  // namespace VEK::ops
