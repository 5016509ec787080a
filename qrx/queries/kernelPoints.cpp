/*
 * Reads points and directions off raw kernel edges, coedges, vertices and faces, mostly testing
 * for null before the entity is touched. Edge positions come from a vertex or from the curve and
 * then pass through `mapped`, which applies the optional transform. Start, middle and end
 * directions share `direction_along`, which turns a fraction of the range into a parameter. Coedge
 * positions are handed to the edge functions, while coedge directions are asked of the coedge
 * itself.
 */
#include "qrx/queries/kernelPoints.h"

#include "platform/vek/api/query.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace qrxVEK {

using VEK::position;
using VEK::transf;
using VEK::unit_vector;

namespace {

position mapped(const position& point, const transf* transform) {
    return transform ? point * *transform : point;
}

bool has_edge(const COEDGE* coedge) { return coedge && coedge->edge(); }

// The fraction is relative to the edge's own range: 0.5 on a range from 2 to 6 evaluates at 4.
unit_vector direction_along(const EDGE* edge, double fraction) {
    return edge ? tangent_at(edge, edge->param_range().interpolate(fraction)) : unit_vector();
}

unit_vector direction_along(const COEDGE* coedge, double fraction) {
    return has_edge(coedge) ? tangent_at(coedge, coedge->param_range().interpolate(fraction)) : unit_vector();
}

}  // namespace

position edge_start_position(const EDGE* edge, const transf* transform) {
    return edge ? mapped(get_vertex_position(edge->start()), transform) : position();
}

position edge_end_position(const EDGE* edge, const transf* transform) {
    return edge ? mapped(get_vertex_position(edge->end()), transform) : position();
}

position edge_mid_position(const EDGE* edge, const transf* transform) {
    return edge ? mapped(point_at(edge, edge->param_range().mid()), transform) : position();
}

// The comparison with the range ends is exact. A `t` that misses an end by a rounding error is
// evaluated on the curve, and may differ slightly from the vertex.
position edge_param_position(const EDGE* edge, double t, const transf* transform) {
    if (!edge) return {};
    if (t == edge->param_range().low()) return edge_start_position(edge, transform);
    if (t == edge->param_range().high()) return edge_end_position(edge, transform);
    return mapped(point_at(edge, t), transform);
}

unit_vector edge_param_direction(const EDGE* edge, double t) {
    return edge ? tangent_at(edge, t) : unit_vector();
}
unit_vector edge_start_direction(const EDGE* edge) { return direction_along(edge, 0); }
unit_vector edge_mid_direction(const EDGE* edge) { return direction_along(edge, 0.5); }
unit_vector edge_end_direction(const EDGE* edge) { return direction_along(edge, 1); }

// A reversed coedge runs through the negated range. On an edge from 2 to 5 it runs from -5 to -2,
// so its start, -5, becomes edge parameter 5, the end of the edge.
position coedge_param_position(const COEDGE* coedge, double t) {
    return coedge ? edge_param_position(coedge->edge(), coedge->reversed() ? -t : t) : position();
}

// The middle is the same point in either sense, so the sign needs no care here.
position coedge_mid_position(const COEDGE* coedge) {
    return coedge ? edge_mid_position(coedge->edge()) : position();
}

unit_vector coedge_param_direction(const COEDGE* coedge, double t) {
    return has_edge(coedge) ? tangent_at(coedge, t) : unit_vector();
}

unit_vector coedge_start_direction(const COEDGE* coedge) { return direction_along(coedge, 0); }
unit_vector coedge_mid_direction(const COEDGE* coedge) { return direction_along(coedge, 0.5); }
unit_vector coedge_end_direction(const COEDGE* coedge) { return direction_along(coedge, 1); }

position get_vertex_position(const VERTEX* vertex) { return vertex ? vertex->coords() : position(); }

unit_vector face_normal(const FACE* face, const position& point) {
    return face ? normal_at(face, point) : unit_vector();
}

LUMP* get_first_lump(const BODY* body) { return body ? body->lumps().front() : nullptr; }

WIRE* get_first_wire(const ENTITY* entity) { return *VEK::entity_iterator<ENTITY, WIRE>(entity); }

// `start` and `end` are written only after both tests have passed, so a false answer leaves them
// alone.
bool wire_end_positions(const BODY* body, position& start, position& end) {
    if (!KAPI_QUERY::is_wire_body(body)) return false;
    const std::vector<COEDGE*> coedges = coedges_of(body);
    if (coedges.empty()) return false;
    start = get_vertex_position(coedges.front()->start());
    end = get_vertex_position(coedges.back()->end());
    return true;
}

}  // namespace qrxVEK
