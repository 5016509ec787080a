/*
 * Gives faces new surfaces by handing a FaceNetwork of the changes to an Assembly, and carries the
 * set of hidden edges and vertices over from one result to the next.
 */
#include "platform/vek/ops/local/tweak.h"

#include "platform/vek/ops/local/detail/assembly.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {

// A part counts as hidden if an origin of its own kind was hidden. An edge that comes from a
// hidden vertex is not hidden on that account.
Subject Subject::after(const engine::Result& result) const {
    Subject next{result.shape, {}};
    for (const TopoDS_Shape& part : engine::parts_in(result.shape)) {
        const auto from_hidden = [&](const engine::Provenance::Origin& origin) {
            return origin.shape.ShapeType() == part.ShapeType() && hidden.contains(origin.shape);
        };
        if (hidden.contains(part) || result.provenance.is_hidden(part) ||
            std::ranges::any_of(result.provenance.origins(part), from_hidden))
            next.hidden.insert(part);
    }
    return next;
}

engine::Result tweak(const Subject& subject, const SurfaceChanges& changes) {
    // Without changes the shape comes back as it is, with an empty provenance.
    if (changes.empty()) return {subject.shape, {}};
    return Assembly(FaceNetwork(subject, changes), subject.shape).changed_shape();
}

void require_no_vents(const engine::Result& result) {
    for (const TopoDS_Face& face : engine::faces_in(result.shape))
        for (const auto& origin : result.provenance.origins(face))
            if (origin.role == Role::Side) fail_at(error::kEdgeUnsolvable, origin.shape);
}

SurfaceChanges moved(std::span<const TopoDS_Face> faces, const gp_Trsf& motion) {
    SurfaceChanges changes;
    for (const TopoDS_Face& face : faces) {
        OrientedSurface surface = surface_of(face);
        // Transformed returns a new surface, so the one that the face has now stays unaltered.
        surface.geometry = Handle(Geom_Surface)::DownCast(surface.geometry->Transformed(motion));
        changes[face] = {.surface = surface, .motion = motion};
    }
    return changes;
}

}  // namespace VEK::ops::local
