#pragma once

#include <cstddef>
#include <vector>

#include "platform/vek/ops/blend/recognition.h"

// To change the faces under blends, or the blends themselves:
//
//     const BlendNetwork network = BlendRecogniser(shape).network_on(faces);
//     const engine::Result bare = remove_blends(shape, network);
//     const engine::Result moved = ...(bare.shape);
//     const engine::Result result = restore_blends({moved.shape, bare.provenance.then(moved.provenance)},
//     network);
namespace VEK::ops {

/// `shape` with sharp edges in place of the blends of `network`. The result is checked.
/// Fails with `error::kBadArgument` or `error::kBlendNotRemovable`.
engine::Result remove_blends(const TopoDS_Shape& shape, const BlendNetwork& network);

/// Blends `bare` again. Its provenance leads from the shape in which `network` was found, and so does that of
/// the result, where each new blend face is the old one modified.
///
/// Without `lost` it fails unless every blend is rebuilt. With it, sequences that cannot be rebuilt are left
/// out and their indices added there.
/// Fails with `error::kBlendNotRemovable`.
engine::Result restore_blends(const engine::Result& bare, const BlendNetwork& network,
                              std::vector<std::size_t>* lost = nullptr);

}  // namespace VEK::ops
