/*
 * Sweeps a coedge along the normals of a face into a new sheet body. Each point of the coedge goes
 * through the common space into the face's own to find its normal, which then comes back to the
 * common space, where the rails are fitted. The lower rail is extruded or joined to an upper one,
 * and the shape is checked before it becomes a body.
 */
#include "platform/vek/ops/normalStrip.h"

#include <algorithm>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepFill.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {

using namespace engine;

BODY* normal_strip(const COEDGE* coedge, const FACE* face, const interval& heights) {
    require_alive(coedge);
    require_alive(face);
    require(face->equation() != nullptr, error::kFaceWithoutSurface);
    require(coedge->edge() && coedge->edge()->equation(), error::kEdgeWithoutCurve);
    require(heights.bounded() && heights.length() > resabs);

    const transf of_coedge = transform_of(coedge), of_face = transform_of(face), to_face = of_face.inverse();
    const auto normal_near = [&](const position& own) {
        return normalise(vector(normal_at(face, own * of_coedge * to_face)) * of_face);
    };
    const auto rail = [&](double height) {
        const FittedCurve fitted = fit_curve([&](double fraction) {
            const position own = point_at(coedge, coedge->param_range().interpolate(fraction));
            return to_engine(own * of_coedge + height * normal_near(own));
        });
        return BRepBuilderAPI_MakeEdge(fitted.curve, fitted.first, fitted.last).Edge();
    };

    const std::vector<position> points = sample(coedge);
    const unit_vector first = normal_near(points.front());
    // Where the sampled normals are parallel, the upper rail is the lower one moved, so one
    // extrusion will do. With heights from 2 to 5 the base lies at 2 and the prism is 3 long.
    const bool is_prism = std::ranges::all_of(
        points, [&](const position& point) { return parallel(normal_near(point), first); });
    const TopoDS_Shape strip = guarded([&] {
        const TopoDS_Edge base = rail(heights.low());
        const TopoDS_Shape made =
            is_prism ? BRepPrimAPI_MakePrism(base, to_engine(heights.length() * first)).Shape()
                     : BRepFill::Face(base, rail(heights.high()));
        // A coedge that runs along the normal sweeps no area. With 4 between the heights the area
        // must exceed 4 * resabs, a mean width of resabs.
        require(area_of(made) > resabs * heights.length());
        check(made, error::kInvalidResult);
        return made;
    });
    return make_body(strip);
}

}  // namespace VEK::ops
