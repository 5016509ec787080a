/*
 * Keeps the framed links of a path and evaluates rails on them. `set` must succeed before
 * `generate_rail` can.
 */
#include "platform/vek/api/pathFrames.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/sweep/path.h"
#include "platform/vek/ops/sweep/pathFrames.h"

namespace VEK::KAPI_LEGACY {

struct PATH_FRAMES::Links {
    std::vector<ops::sweep::FramedLink> framed;
};

// Defined here because the `unique_ptr` member needs the complete `Links`.
PATH_FRAMES::PATH_FRAMES() = default;
PATH_FRAMES::~PATH_FRAMES() = default;

outcome PATH_FRAMES::set(const BODY* path) {
    // Dropped first, so that after a failed `set` no rails of the previous path remain.
    links_.reset();
    return api_call([&] {
        const ops::EdgeChain chain = ops::sweep::path_of(path);
        links_ = std::make_unique<Links>(Links{engine::guarded([&] { return ops::sweep::framed(chain); })});
    });
}

outcome PATH_FRAMES::generate_rail(int index, double param, const interval& range, vector& rail) const {
    return brief_call([&] {
        require(links_ && index >= 0 && index < std::ssize(links_->framed) && range.bounded() &&
                range.length() > 0);
        require(std::isfinite(param));
        // Maps the caller's range onto 0 to 1: with a range of 2 to 6, `param` 3 gives 0.25.
        const double at = (param - range.low()) / range.length();
        rail = engine::from_engine(engine::guarded([&] { return links_->framed[index].rail(at); }));
    });
}

}  // namespace VEK::KAPI_LEGACY
