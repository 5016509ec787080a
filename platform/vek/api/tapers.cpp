/*
 * Tapers faces about edges, about a plane, or where they lie in shadow. Each operation checks the
 * taper before it looks at the faces, and does both inside the call wrapper. The class keeps its
 * parameters between the setter and the operation, while the legacy functions take everything as
 * arguments and do not read their last one.
 */
#include "platform/vek/api/tapers.h"

#include "platform/vek/api/detail/localInputs.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/local/bodyEdit.h"

namespace VEK {

using detail::checked_taper;
using detail::live_entities;
namespace local = ops::local;

// Nothing is checked here, and the `lop_options` are not read; a bad angle or direction comes to
// light in `edge_taper_faces`.
outcome KAPI_LOCALOPS_TAPER::set_taper_parameters(const unit_vector& direction, double angle, lop_options,
                                                  bool nonzero_angle) {
    direction_ = direction;
    angle_ = angle;
    nonzero_angle_ = nonzero_angle;
    return {};
}

outcome KAPI_LOCALOPS_TAPER::edge_taper_faces(int count, EDGE* const* edges, FACE* const* faces) {
    return recorded_call([&] {
        const local::Taper taper = checked_taper(direction_, angle_, nonzero_angle_);
        // The result is dropped: the call is there for its check of the edges, which are read by
        // index below.
        live_entities(count, edges);
        local::tweak_faces(live_entities(count, faces), [&](FACE* face) {
            // Faces A, B, A with edges e0, e1, e2 give A the edges e0 and e2, and B the edge e1.
            std::vector<EDGE*> fixed;
            for (int i = 0; i < count; ++i)
                if (faces[i] == face) fixed.push_back(edges[i]);
            return local::for_pieces(face, local::taper_holding(face, fixed, taper));
        });
    });
}

outcome KAPI_LEGACY::taper_faces(int count, FACE* const* faces, const position& point,
                                 const unit_vector& direction, double angle, const bool*) {
    return api_call([&] {
        const local::Taper taper = checked_taper(direction, angle, /*nonzero_angle=*/false);
        require(point.is_finite());
        local::tweak_faces(live_entities(count, faces), [&](FACE* face) {
            return local::for_pieces(
                face, local::taper_about_plane(engine::pieces_of(face), engine::to_engine(point), taper));
        });
    });
}

outcome KAPI_LEGACY::taper_shadow_faces(int count, FACE* const* faces, const unit_vector& direction,
                                        double angle, const bool*) {
    return api_call([&] {
        const local::Taper taper = checked_taper(direction, angle, /*nonzero_angle=*/false);
        // Faces are grouped so that each body is edited once, with all its listed faces tapered
        // together.
        for (const auto& share : local::by_body(live_entities(count, faces))) {
            local::edit(share.first, share.second.front(), [&](const local::Subject& subject) {
                return local::taper_shadow(subject, local::pieces_of(share.second), taper);
            });
        }
    });
}

}  // namespace VEK
