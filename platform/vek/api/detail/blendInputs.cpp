/*
 * Turns the raw input of edge blends into checked edges, sizes and chamfer profiles, and after a
 * failure works out which blends do not fit. Bad input ends in a failed `require`, before the
 * blend is used. The search for misfits starts from an outcome that has already failed and opens
 * an API call of its own.
 */
#include "platform/vek/api/detail/blendInputs.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::detail {

std::vector<EDGE*> edges_to_blend(const ENTITY_LIST& entities) {
    require(!entities.empty());
    std::vector<EDGE*> edges;
    for (ENTITY* entity : entities) {
        require_alive(entity);
        require(edges.emplace_back(entity_cast<EDGE>(entity)) != nullptr, error::kWrongEntityType);
    }
    return edges;
}

ops::SizeLaw checked(const ops::SizeLaw& law) {
    require(law.is_positive(), error::kBadBlendSize);
    return law;
}

void shape_chamfer(ops::SequenceBlend& blend, const EDGE* reference, const ChamferSizes& sizes) {
    // One end size alone is ignored: left 2 to 5 with a right end of 0 stays 2 throughout.
    const bool varies = sizes.left_at_end > 0 && sizes.right_at_end > 0;
    const auto law = [&](double at_start, double at_end) {
        return checked(varies
                           ? ops::SizeLaw({{0.0, at_start}, {1.0, at_end}}, ops::SizeLaw::Transition::Linear)
                           : at_start);
    };
    blend.blend.profile = ops::BlendProfile::Chamfer;
    blend.blend.size = law(sizes.left, sizes.left_at_end);
    blend.blend.right_size = law(sizes.right, sizes.right_at_end);
    // For a reversed edge, left 2 and right 3 are stored as `size` 3 and `right_size` 2.
    // `reference` must be in the sequence, since the result of `find` is dereferenced.
    if (blend.sequence.find(reference)->reversed) std::swap(blend.blend.size, *blend.blend.right_size);
}

std::vector<ops::Misfit> misfits_after(const outcome& failure, std::span<const ops::SequenceBlend> blends,
                                       const ops::BlendOptions& options) {
    std::vector<ops::Misfit> misfits;
    if (failure.error_number() == error::kInterrupted) return misfits;
    // With one blend there is nothing to search for: the failure is its own.
    if (blends.size() == 1) return {{0, failure.error_number()}};
    // If the search itself fails, its outcome is dropped and the list stays empty.
    api_call([&] { misfits = ops::find_misfits(blends, options); }).ignore();
    return misfits;
}

}  // namespace VEK::detail
