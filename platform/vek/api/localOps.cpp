/*
 * Gives faces new geometry through one shared path. The caller's arrays go through
 * `live_entities`, and `local::tweak_faces` then asks a callback for the geometry of a face. The
 * move derives that geometry from the face itself, while the tweak looks up the surface paired
 * with the face by index. The work runs inside `api_call`, which supplies the outcome.
 */
#include "platform/vek/api/localOps.h"

#include "platform/vek/api/detail/localInputs.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/local/bodyEdit.h"

namespace VEK {

using detail::live_entities;
namespace local = ops::local;

outcome KAPI_LOCALOPS_MOVE::faces_through_transform(int count, FACE* const* faces, const transf& motion,
                                                    lop_options) {
    return api_call([&] {
        local::tweak_faces(live_entities(count, faces),
                           [&](FACE* face) { return local::moved(face, motion); });
    });
}

outcome KAPI_LOCALOPS_MOVE::faces_through_transform(int count, FACE* const* faces, const transf& motion,
                                                    const box&, lop_options options) {
    return faces_through_transform(count, faces, motion, options);
}

outcome KAPI_LEGACY::extend_faces_before_tweak(int count, FACE* const* faces, SURFACE* const* surfaces,
                                               const position&, const position&) {
    return api_call([&] {
        // Both results are dropped, as these calls are made only for the failures they can raise.
        local::by_body(live_entities(count, faces));
        live_entities(count, surfaces);
    });
}

outcome KAPI_LEGACY::tweak_faces(int count, FACE* const* faces, SURFACE* const* surfaces, const int* reverse,
                                 const position&, const position&, const transf* placement) {
    return api_call([&] {
        const std::vector<SURFACE*> given = live_entities(count, surfaces);
        local::tweak_faces(live_entities(count, faces), [&](FACE* face) {
            // Searched for in the caller's array, so the order in which the callback meets the
            // faces does not matter. A face listed twice takes the surface and flag of its first
            // place.
            const auto index = std::find(faces, faces + count, face) - faces;
            const std::unique_ptr<surface> equation =
                transformed(given[index]->equation(), placement ? *placement : transf());
            const Handle(Geom_Surface) geometry =
                engine::to_engine(*equation, engine::from_engine(engine::bounds_of(face)));
            // The two senses combine as an exclusive or: a reversed face whose flag is set comes
            // out forward. A null `reverse` flips nothing.
            return local::for_pieces(face,
                                     {{geometry, face->reversed() != (reverse && reverse[index] != 0)}});
        });
        // This has to follow the tweak, whose callback still reads the surfaces. Testing for life
        // first lets one surface serve several faces and still be killed once.
        for (SURFACE* each : given)
            if (each->alive() && !each->is_owned()) kill(each);
    });
}

}  // namespace VEK
