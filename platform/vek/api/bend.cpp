#include "platform/vek/api/bend.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/transform.h"

namespace VEK {

outcome KAPI_BEND::imprint_detail_edges(const plane& cutter, std::span<FACE* const> faces,
                                        vek_array<EDGE*>& edges) {
    return recorded_call([&] {
        require_alive(body_);
        if (faces.empty()) return;
        std::ranges::for_each(faces, require_alive);
        ops::bake_transform(body_);
        const std::optional<par_box> range =
            ops::range_beyond(cutter, engine::from_engine(engine::bounds_of(body_)));
        require(range.has_value());
        const TopoDS_Face tool = engine::guarded([&] { return ops::engine_face(cutter, *range); });
        std::ranges::copy(ops::imprint(body_, tool, {.faces = {faces.begin(), faces.end()}}),
                          std::back_inserter(edges));
    });
}

}  // namespace VEK
