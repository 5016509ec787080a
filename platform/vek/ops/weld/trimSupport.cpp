/*
 * Tells which entities lie wholly below a plane, and rebuilds a cone, sphere or torus face over a
 * larger region. The two entry points share no state. The first breaks each entity into parts and
 * measures each part where its transform puts it; the second works on a placed copy of the face's
 * surface.
 */
#include "platform/vek/ops/weld/trimSupport.h"

#include <algorithm>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/extremes.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {
namespace {

/// The faces, or else the edges, or else the vertices, by which an entity lies where it does.
std::vector<const ENTITY*> parts_of(const ENTITY* entity) {
    std::vector<const ENTITY*> parts;
    if (const auto* cell = entity_cast<CELL>(entity)) {
        for (const CFACE* cface : cell->cfaces()) parts.push_back(cface->face());
        return parts;
    }
    for (const FACE* face : faces_of(entity)) parts.push_back(face);
    if (parts.empty()) {
        for (const EDGE* edge : edges_of(entity)) parts.push_back(edge);
    }
    if (parts.empty()) {
        for (const VERTEX* vertex : vertices_of(entity)) parts.push_back(vertex);
    }
    return parts;
}

}  // namespace

std::vector<ENTITY*> entities_below_plane(const std::vector<ENTITY*>& entities, const position& root,
                                          const unit_vector& normal) {
    require(root.is_finite() && !normal.is_zero());
    std::vector<ENTITY*> below;
    for (ENTITY* entity : entities) {
        require_alive(entity);
        const std::vector<const ENTITY*> parts = parts_of(entity);
        require(!parts.empty(), error::kWrongEntityType);
        const bool wholly = std::ranges::all_of(parts, [&](const ENTITY* part) {
            const Extremes extremes(part, transform_of(part));
            // The farthest point along the normal bounds all the others, so one test settles the
            // part. With the plane at z = 0 and the normal up, a part from z = -5 to 0 passes and
            // one that reaches z = 1 does not.
            return extremes.empty() || dot(extremes.farthest(normal) - root, normal) <= resabs;
        });
        if (wholly) below.push_back(entity);
    }
    return below;
}

FACE* extended_face(const FACE* face, const box& region) {
    require_alive(face);
    require(face->equation(), error::kFaceWithoutSurface);
    const surface_type kind = face->equation()->get_type();
    require(kind == surface_type::cone || kind == surface_type::sphere || kind == surface_type::torus,
            error::kWrongEntityType);
    std::unique_ptr<surface> support = face->equation()->make_copy();
    *support *= transform_of(face);
    // The new face is built from the surface alone, so the sense of a reversed face has to go into
    // the surface.
    if (face->reversed()) support->negate();
    // A sphere or torus is bounded as it stands, but a cone runs on without end and needs a range.
    if (kind != surface_type::cone) return face_on(*support);
    const std::optional<par_box> range = range_beyond(*support, region);
    require(range.has_value(), error::kBadArgument);
    return face_on(*support, range);
}

}  // namespace VEK::ops
