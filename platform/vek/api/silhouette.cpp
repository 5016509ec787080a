/*
 * Finds the silhouettes of a face under a placement and a view, and gives them as curves or as
 * free edges. Both functions check the face and then share one computation in `ops`. The edge
 * version goes on to convert each curve to the engine's form and to build an edge on it.
 */
#include "platform/vek/api/silhouette.h"

#include <BRepBuilderAPI_MakeEdge.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/silhouette.h"

namespace VEK {

outcome KAPI_LEGACY::compute_silhouette_curves(const FACE* face, const transf& placement, const position& eye,
                                               const position& target, bool perspective,
                                               vek_array<std::unique_ptr<curve>>& curves) {
    return api_call([&] {
        require_alive(face);
        curves = ops::silhouettes_of(face, {placement, eye, target, perspective});
    });
}

outcome AHL::compute_silhouette_edges(const FACE* face, const transf& placement, const position& eye,
                                      const position& target, bool perspective, vek_array<EDGE*>& edges) {
    return api_call([&] {
        require_alive(face);
        // Edges gather here first, so a curve that cannot be converted leaves the caller's `edges`
        // as it was.
        vek_array<EDGE*> made;
        for (const std::unique_ptr<curve>& path :
             ops::silhouettes_of(face, {placement, eye, target, perspective})) {
            made.push_back(engine::make_edge(engine::guarded([&] {
                // The limits come from the converted span, so that they belong to the geometry
                // they bound.
                const engine::EngineCurveSpan span = engine::to_engine(*path, path->param_range());
                return BRepBuilderAPI_MakeEdge(span.geometry, span.first, span.last).Edge();
            })));
        }
        edges = std::move(made);
    });
}

}  // namespace VEK
