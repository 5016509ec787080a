#pragma once

#include <span>

#include <BOPAlgo_Builder.hxx>
#include <BOPDS_DS.hxx>
#include <TopoDS_Shape.hxx>

// What the engine's general fuse gets wrong without saying so, checked alike wherever it runs: in the fuse,
// the splitter and the volume maker.
namespace VEK::engine {

/// Whether the intersection split an edge at one point twice, which leaves a piece of no length. No valid
/// edge can be made of it, and the engine's face builder throws on a face bounded by it, losing memory: ask
/// before the pieces are built.
bool splits_to_nothing(const BOPDS_DS& data);

/// Whether the pieces of each face of `operands` still make it up. Where the engine loses its way it warns,
/// or swallows the place in a huge vertex; the pieces are then often valid, but cover less than the face.
/// Faces without a warning or a huge vertex are taken as they are.
bool keeps_areas(const BOPAlgo_Builder& builder, std::span<const TopoDS_Shape> operands);

}  // namespace VEK::engine
