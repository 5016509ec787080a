#pragma once

#include <cstdint>

#include "platform/tspline/flat.h"

/// The flat interface's bridge between two sides of a surface (or of two surfaces, the second appended).
using tsplines_FnBridge = std::uint64_t;
/// A bridge between the (index, kind) pairs of side 0 on the operation's surface and those of side 1 on
/// `surface1` (the locked surface of side 1, which may be the operation's). Its status tells whether the
/// sides fit: 1; 26 a side empty or edges and faces mixed; 6 a side that is no border chain or disc; 30 rims
/// of different edge counts or closedness; 16 sides that share a vertex or face.
tsplines_FnBridge tsplines_createFnBridge(tsplines_SurfManip op, const tsplines_Container* items0,
                                          tsplines_TSplineSurface surface1, const tsplines_Container* items1);
void tsplines_destroyFnBridge(tsplines_FnBridge bridge);
tsplines_Code tsplines_FnBridge_statusOutcome(tsplines_FnBridge bridge);
/// A side's rim vertices in pairing order from its orientation vertex, as (index, kind) pairs into `out`.
void tsplines_FnBridge_alignment_getAlignmentPoints(tsplines_FnBridge bridge, int side,
                                                    const tsplines_Container* out);
/// A side's rim edges in pairing order, as (index, kind) pairs into `out`.
void tsplines_FnBridge_alignment_edges(tsplines_FnBridge bridge, int side, const tsplines_Container* out);
std::uint32_t tsplines_FnBridge_alignment_orientVert(tsplines_FnBridge bridge, int side);
std::uint32_t tsplines_FnBridge_alignment_orientEdge(tsplines_FnBridge bridge, int side);
/// Starts the pairing of a side at one of its rim vertices (an open rim only at its first); false otherwise.
bool tsplines_FnBridge_alignment_setOrientVert(tsplines_FnBridge bridge, int side, std::uint32_t vertex);
/// Turns a closed side's orientation edge to the other edge at its orientation vertex; false for an open one.
/// Both sides or neither must be turned for the band to be built.
bool tsplines_FnBridge_alignment_toggleOrientEdge(tsplines_FnBridge bridge, int side);
bool tsplines_FnBridge_alignment_isPeriodic(tsplines_FnBridge bridge, int side);
void tsplines_FnBridge_setNumSegments(tsplines_FnBridge bridge, int segments);
/// Whole turns of the inner rows of a closed band.
void tsplines_FnBridge_setRotations(tsplines_FnBridge bridge, double rotations);
/// Builds the band on the operation's surface: 1; 6 for fewer than one segment or an unusable bridge; 16
/// where the faces do not fit, changing nothing.
tsplines_Code tsplines_FnBridge_build(tsplines_FnBridge bridge, tsplines_SurfManip op);
/// Where side 1's ids start in the bridged surface when the sides lie on two surfaces; 0xFFFFFFFF otherwise.
std::uint32_t tsplines_FnBridge_appendIndex(tsplines_FnBridge bridge);
