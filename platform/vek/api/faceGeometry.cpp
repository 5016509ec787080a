/*
 * Finds curves in the parameter plane of a face, and builds faces, wires and sheets from points,
 * curves and coedges. KAPI_FACE_PARAM keeps the parameter range after its first use, so that later
 * traces are placed against the same range. The free functions keep no state between calls.
 */
#include "platform/vek/api/faceGeometry.h"

#include "platform/vek/api/makeCurve.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/gridSurface.h"
#include "platform/vek/ops/parameterTrace.h"
#include "platform/vek/ops/wireThrough.h"

namespace VEK {

outcome KAPI_FACE_PARAM::prepare_data() {
    return api_call([&] {
        par_box range;
        // The query fills a local box, so a failed one leaves an earlier range in place.
        check_outcome(KAPI_QUERY::param_range(face_, range));
        range_ = range;
    });
}

outcome KAPI_FACE_PARAM::get_approx(const COEDGE* coedge, std::optional<bs2_curve>& trace) {
    return api_call([&] {
        // A failure of the nested call is raised again here and becomes the outcome of this one.
        if (!range_) check_outcome(prepare_data());
        require_alive(coedge);
        require(coedge->face() == face_);
        trace = ops::parameter_trace(coedge, *range_);
    });
}

namespace KAPI_LEGACY {

outcome create_face_by_interpolation(std::span<const position> points, int columns, int rows,
                                     std::span<const unit_vector> row_starts,
                                     std::span<const unit_vector> row_ends,
                                     std::span<const unit_vector> column_starts,
                                     std::span<const unit_vector> column_ends, FACE*& face) {
    return api_call([&] {
        face = ops::face_through({points, columns, rows, row_starts, row_ends, column_starts, column_ends});
    });
}

outcome build_wire_from_surface_curve(const bs2_curve* trace, const surface* support, const position& start,
                                      const position& end, bool closed, BODY*& wire) {
    return api_call([&] {
        require(trace && support, error::kNullInput);
        std::unique_ptr<curve> image;
        check_outcome(KAPI_MAKE_CURVE::param_curve(*support, *trace, image));
        // For a closed wire whose ends lie within resfit of each other, start is used twice, so
        // the two points are exactly equal. If they lie farther apart, end is kept even though
        // closed is set.
        const position ends[] = {start, closed && is_equal(start, end, resfit) ? start : end};
        const curve* curves[] = {image.get()};
        wire = ops::wire_through(ends, /*closed=*/false, curves);
    });
}

outcome create_ruled_loft(const COEDGE* first, const COEDGE* second, BODY*& sheet) {
    return api_call([&] { sheet = ops::ruled_sheet(first, second); });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
