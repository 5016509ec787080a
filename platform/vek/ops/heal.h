#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"

// Repairs of a body, in place.
namespace VEK::ops {

/// An open edge, and the one that it would be stitched to. `partner` is null where there is none.
struct OpenEdge {
    EDGE* edge;
    EDGE* partner = nullptr;
    double gap = 0;
};

/// The edges with a curve that bound just one face.
std::vector<EDGE*> open_edges_of(const BODY* body);
/// The candidate that runs closest along `edge`, if the shorter of the two stays within `reach` of the other.
OpenEdge stitching_partner(EDGE* edge, std::span<EDGE* const> candidates, double reach);
/// Every open edge once, as an edge or as a partner.
std::vector<OpenEdge> paired_open_edges(const BODY* body, double reach);

/// Joins the open edges that lie within `tolerance` of each other, with tolerant edges where there are gaps.
/// Faces are turned round until neighbours agree, and a sheet with a single-sided face is single-sided
/// throughout.
/// Fails with `error::kBadArgument`, `error::kFailed`, `error::kInvalidResult`, `error::kNullInput`,
/// `error::kUnsupported` or `error::kWrongEntityType`.
void stitch_sheets(BODY* body, double tolerance);

/// Whether faces of different lumps cross.
/// Fails with `error::kNullInput` or `error::kWrongEntityType`.
bool lumps_intersect(const BODY* body);

/// Moves tolerant edges and vertices to where their faces really meet. Those whose faces do not meet nearby
/// stay.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface`,
/// `error::kFailed` or `error::kInvalidResult`.
void make_edges_exact(BODY* body);

/// Turns faces round until neighbours agree, and a closed shell that is no void until it faces outwards.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
void orient_shell(SHELL* shell);

/// Mends loops, parameter curves, tiny edges and tolerances: of `faces`, or without any of the whole body.
/// Gaps wider than `most_gap` are a failure.
/// Fails with `error::kBadArgument`, `error::kEdgeWithoutCurve`, `error::kFaceWithoutSurface`,
/// `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
void repair(BODY* body, std::span<FACE* const> faces, double precision, double most_gap);

}  // namespace VEK::ops
