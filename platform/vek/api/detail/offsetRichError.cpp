/*
 * Translates a failed local operation into the error object that callers of the API read, picking
 * its class and kind from the error number and from the blame attached to the outcome.
 */
#include "platform/vek/api/detail/offsetRichError.h"

#include "platform/vek/model/walk.h"
#include "platform/vek/ops/local/bodyEdit.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::detail {

std::unique_ptr<KAPI_RICH_ERROR> offset_rich_error(const outcome& failure) {
    using Error = KAPI_OFFSET_RICH_ERROR;
    // The cast gives null when the outcome carries no information or information of another kind.
    // The pointer is borrowed from `failure`.
    const auto* blame = dynamic_cast<const ops::local::Blame*>(failure.get_error_info().get());
    if (!blame || !blame->entity || !blame->entity->alive()) return nullptr;
    if (failure.error_number() == error::kBlendTooLarge) {
        auto misfit = std::make_unique<KAPI_EDGE_BLEND_EDGE_RICH_ERROR>();
        misfit->error_number = error::kBlendTooLarge;
        misfit->where = blame->where;
        // One edge stands for the whole blamed entity: the first that `edges_of` lists.
        misfit->highlighted_edge.edge = edges_of(blame->entity).front();
        return misfit;
    }
    // Past the blend case, a known place means curvature that is too high, whatever the error
    // number says. Only without a place does the number choose the kind, and numbers other than
    // the two named end as `kNoIntersection`.
    if (blame->where)
        return std::make_unique<Error>(blame->entity, Error::kCurvatureTooHigh, *blame->where,
                                       blame->distance);
    const error_code number = failure.error_number();
    return std::make_unique<Error>(blame->entity, number == error::kOffsetCollapses ? Error::kFaceFailed
                                                  : number == error::kFacesCross    ? Error::kClash
                                                                                    : Error::kNoIntersection);
}

}  // namespace VEK::detail
