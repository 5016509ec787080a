#include "platform/bendkit/sheetMetalFace.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/vek/api/unfold.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace BK {
namespace {

using namespace VEK;

/// How near to the thickness the front and back of a sheet lie.
constexpr double kReach = 1e-6;

bool has_opposite(FACE* face, double thickness) {
    BODY* body = body_of(face);
    return body && KAPI_UNFOLD::get_align_face(body, thickness, ENTITY_LIST{face}) == face;
}

/// Whether a vertex of `other` lies at the thickness from the surface of `face`: the two are the front and
/// the back of the sheet there.
bool faces_across(const FACE* face, const FACE* other, double thickness) {
    if (!face->equation()) return false;
    for (const VERTEX* vertex : vertices_of(other)) {
        const position at = vertex->coords();
        if (std::abs(distance(at, face->equation()->point_perp(at).point) - thickness) <= kReach) return true;
    }
    return false;
}

}  // namespace

SheetMetalFace::SheetMetalFace(FACE* face, double thickness) : face_(face), thickness_(thickness) {
    if (!face || !face->alive() || !face->equation()) return;
    const std::vector<VERTEX*> vertices = vertices_of(face);
    const surface& support = *face->equation();
    const par_pos at =
        vertices.empty() ? support.param_range().mid() : support.param(vertices.front()->coords());
    const unit_vector normal = support.evaluate_normal(at);
    normal_ = face->reversed() ? -normal : normal;
    if (!(thickness > 0) || !std::isfinite(thickness)) return;
    valid_ = has_opposite(face, thickness);
    if (valid_) return;
    // A side face joins a front face to the back face across from it.
    std::vector<FACE*> sides;
    for (const EDGE* edge : edges_of(face)) {
        for (FACE* neighbour : faces_of(edge)) {
            if (neighbour != face && std::ranges::find(sides, neighbour) == sides.end() &&
                has_opposite(neighbour, thickness))
                sides.push_back(neighbour);
        }
    }
    for (std::size_t i = 0; i < sides.size() && !side_; ++i) {
        for (std::size_t j = i + 1; j < sides.size() && !side_; ++j)
            side_ = faces_across(sides[i], sides[j], thickness);
    }
}

}  // namespace BK
