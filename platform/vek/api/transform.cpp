/*
 * Checks entities and maps before a transform is stored or worked into geometry. Calls that take a
 * new rigid map test it for scale first, and then either store it on the body as pending or go on
 * to the affine call, which moves the geometry.
 */
#include "platform/vek/api/transform.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/transform.h"

namespace VEK {

outcome kapi_get_transform(const BODY* body, transf& transform) {
    return brief_call([&] {
        require_alive(body);
        transform = body->transform();
    });
}

namespace KAPI_EUCLIDEAN_TRANSFORM {

bool is_euclidean_transform(const transf& transform, transform_check) {
    return transform.is_regular() && transform.is_euclidean();
}

outcome apply_transform(ENTITY* entity, const transf& transform, transform_check check) {
    if (!is_euclidean_transform(transform, check)) return outcome(error::kBadArgument);
    return KAPI_AFFINE_TRANSFORM::apply_transform(entity, transform, true);
}

outcome apply_transform(BODY* body, transform_check) {
    return api_call([&] {
        require_alive(body);
        ops::bake_transform(body);
    });
}

outcome set_transform(BODY* body, const transf& transform, transform_check check) {
    return api_call([&] {
        require_alive(body);
        require(is_euclidean_transform(transform, check));
        // The identity needs no size test. For other maps the test comes before the assignment, so
        // that a refusal leaves the pending transform as it was.
        if (!transform.is_identity()) ops::require_within_size_box(body, transform);
        body->set_transform(transform);
    });
}

outcome remove_transform(BODY* body) { return set_transform(body, {}); }

}  // namespace KAPI_EUCLIDEAN_TRANSFORM

outcome KAPI_AFFINE_TRANSFORM::apply_transform(ENTITY* entity, const transf& transform,
                                               bool similarity_only) {
    return api_call([&] {
        require_alive(entity);
        // A uniform scale by 2 is a similarity and passes with `similarity_only`, while 1, 1, 2
        // along the axes does not. The rigid call has refused both before it gets here.
        require(transform.is_regular() && (!similarity_only || transform.is_similarity()));
        ops::transform(entity, transform);
    });
}

}  // namespace VEK
