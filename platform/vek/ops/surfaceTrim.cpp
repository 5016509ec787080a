/*
 * Cuts the spline surfaces of a body's faces down to the parameter box that the faces use. The box
 * is gathered from a face's engine pieces, and a limited copy of the surface then replaces the
 * geometry, all within one hand edit that is finished after the last face.
 */
#include "platform/vek/ops/surfaceTrim.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

par_box used_range(const FACE* face) {
    par_box used;
    for (const TopoDS_Face& piece : engine::pieces_of(face)) {
        engine::guarded([&] {
            double u0, u1, v0, v1;
            BRepTools::UVBounds(piece, u0, u1, v0, v1);
            const engine::ParameterMap map(*face->equation(), BRep_Tool::Surface(piece));
            if (map.is_affine()) {
                used |= par_box(map.to_kernel({u0, v0}), map.to_kernel({u1, v1}));
            } else {
                // Only an affine map takes the corners of a box to the corners of its image. For
                // other maps the whole range is taken, which leaves nothing to trim.
                used |= face->equation()->param_range();
            }
        });
    }
    return used;
}

}  // namespace

void trim_surfaces(BODY* body) {
    require_alive(body);
    const StreamScope scope(body);
    engine::HandEdit edit(body);
    for (FACE* face : faces_of(body)) {
        if (!face->equation() || face->equation()->get_type() != surface_type::spline) continue;
        const par_box used = used_range(face);
        if (used == face->equation()->param_range()) continue;
        // The limit is set on a copy, so the face's present geometry stays whole until
        // `set_geometry`.
        std::unique_ptr<surface> trimmed = face->equation()->make_copy();
        trimmed->limit(used);
        // The same surface over less of it: the face's engine shapes are made anew, and nothing hears of new
        // geometry.
        edit.reshape(face);
        face->set_geometry(create<SURFACE>(std::move(trimmed)));
    }
    edit.finish();
}

}  // namespace VEK::ops
