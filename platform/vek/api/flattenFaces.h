#pragma once

#include <memory>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/math/array.h"

namespace PSC {
class INDEX_MESH_INTERFACE;
}

namespace VEK {

/// A face or an edge of the input that kept the faces from being flattened.
class KAPI_FLATTEN_FACES_RICH_ERROR : public KAPI_RICH_ERROR {
public:
    explicit KAPI_FLATTEN_FACES_RICH_ERROR(ENTITY* problem) : problem_(problem) {}
    ~KAPI_FLATTEN_FACES_RICH_ERROR() override;

    const KAPI_RICH_ERROR_ENTITY& problem_entity() const { return problem_; }

private:
    KAPI_RICH_ERROR_ENTITY problem_;
};

/// What becomes of the holes of the faces while they are laid out. The sheet and the meshes have them open
/// either way. A hole is an inner boundary of the faces; one that touches another, or that crosses itself
/// when seen across it, is always left open.
enum class hole_fill_option {
    /// The material round a hole may spread into it, or draw back from it.
    kLeaveOpen = 0,
    /// Triangles close each hole for the layout, so that it keeps its shape about as well as the material
    /// round it does. Where the faces are planes, cylinders and cones it is exact either way.
    kFill = 2,
};

/// Lays connected faces, which stay as they are, out in the xy plane: exactly where they are planes,
/// cylinders and cones, and otherwise with as little stretch as can be. It cuts what is closed. Its rich
/// errors are always enabled.
class KAPI_FLATTEN_FACES : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    KAPI_FLATTEN_FACES();
    ~KAPI_FLATTEN_FACES() override;

    outcome add_face(FACE* face);
    /// Each connected run of the edges becomes one straight line, within `tolerance`.
    outcome add_linear_constraint(std::span<EDGE* const> edges, double tolerance);
    /// Each connected run of the edges, which must be flat, keeps its shape.
    outcome add_rigid_constraint(std::span<EDGE* const> edges);
    /// The faces part there, unless they would fall apart.
    outcome add_unstitch_edge(EDGE* edge);
    /// Holes are left open unless asked otherwise. Fails for a mode that is not listed.
    outcome set_hole_fill_mode(hole_fill_option mode);
    /// Otherwise a result that overlaps itself is a failure.
    outcome allow_illegal_result(bool allow);

    outcome compute();

    /// A new sheet in the default stream.
    outcome get_flatten_sheet(BODY*& sheet, bool single_face);
    /// The two have the same triangles, and last until the next computation. They are green where the area is
    /// kept, and turn red where it grows and blue where it shrinks.
    outcome get_mesh(PSC::INDEX_MESH_INTERFACE*& mesh) const;
    outcome get_flat_mesh(PSC::INDEX_MESH_INTERFACE*& mesh) const;

    /// Between the faces and the last sheet. A vertex on a cut has several images.
    outcome original_vertex(const VERTEX* flat, VERTEX*& original) const;
    outcome flat_vertex(const VERTEX* original, VERTEX*& flat) const;
    outcome flat_vertices(const VERTEX* original, vek_array<VERTEX*>& flat) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace VEK

using VEK::hole_fill_option;
using VEK::KAPI_FLATTEN_FACES;
using VEK::KAPI_FLATTEN_FACES_RICH_ERROR;
