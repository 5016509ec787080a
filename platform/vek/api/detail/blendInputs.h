#pragma once

#include <vector>

#include "platform/vek/model/entityList.h"
#include "platform/vek/ops/blend/bodyBlend.h"

// What the two interfaces for edge blends share.
namespace VEK::detail {

/// Fails unless there are some, and all are live edges.
std::vector<EDGE*> edges_to_blend(const ENTITY_LIST& entities);

/// Fails unless it is a usable size.
ops::SizeLaw checked(const ops::SizeLaw& law);

/// The sizes of a chamfer, on the left and on the right of an edge.
struct ChamferSizes {
    double left;
    double right;
    /// At the end of the sequence, where both are positive.
    double left_at_end = 0.0;
    double right_at_end = 0.0;
};

/// Makes `blend` a chamfer, whose left is that of `reference`, one of its edges.
void shape_chamfer(ops::SequenceBlend& blend, const EDGE* reference, const ChamferSizes& sizes);

/// For blends that have ended in `failure`: their misfits; none after an interrupt.
std::vector<ops::Misfit> misfits_after(const outcome& failure, std::span<const ops::SequenceBlend> blends,
                                       const ops::BlendOptions& options);

}  // namespace VEK::detail
