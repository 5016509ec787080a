/*
 * Checks the arguments once, then hands the bodies one after another to the loop operation inside
 * a single call.
 */
#include "platform/vek/api/torusLoops.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/torusLoops.h"

namespace VEK::KAPI_HEAL {

outcome fix_torus_loop_orientations(std::size_t count, BODY* const* bodies, double tolerance) {
    return api_call([&] {
        // A NaN tolerance fails the comparison and is refused too.
        require(count > 0 && bodies && tolerance >= 0);
        for (BODY* body : std::span(bodies, count)) {
            require_alive(body);
            ops::orient_torus_loops(body, tolerance);
        }
    });
}

}  // namespace VEK::KAPI_HEAL
