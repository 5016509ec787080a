/*
 * Builds a sheet body with one face from a support surface and loops of host curves. Before a
 * model entity is made, sides_of checks the loops and turns their curves into kernel equations
 * with end points, so bad input is refused as a whole. FaceBuilder then makes the face, its loops
 * and the body inside one api_call. It shares an edge between coedges that name the same curve and
 * a vertex between ends at the same position, and that sharing is what connects the boundary.
 */
#include "platform/gqge/curve3d.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::check_outcome;
using VEK::illegal_geometry;

constexpr HuxError kBadLoops{"body", 0xE0120155, 0};

/// A curve of the host's as the kernel takes it.
struct Side {
    std::unique_ptr<VEK::curve> equation;
    VEK::position start;
    VEK::position end;
    EDGE* edge = nullptr;
};

using Sides = std::map<const GqGeCurve3d*, Side>;

// None for a null curve, an open curve that lacks an end, or one that make_curve cannot convert. A
// closed curve gets its start point for both ends, so edge_of later finds one vertex for the two.
std::optional<Side> side_of(const GqGeCurve3d* curve) {
    GqGePoint3d start;
    GqGePoint3d end;
    if (!curve) return {};
    if (curve->isClosed()) {
        start = end = curve->startPoint();
    } else if (!curve->hasStartPoint(start) || !curve->hasEndPoint(end)) {
        return {};
    }
    std::unique_ptr<VEK::curve> equation(xqrx::GetPointer(make_curve(curve)));
    if (!equation) return {};
    return Side{std::move(equation), to_kernel(start), to_kernel(end)};
}

/// None where a curve has no ends, or a coedge no curve.
std::optional<Sides> sides_of(const ObeVector<LoopInfo>& loops) {
    Sides sides;
    for (const LoopInfo& loop : loops) {
        const auto has_curve = [&](const LoopInfo::Coedge& coedge) {
            // With four curves, 0 to 3 pass and -1 or 4 refuses the input; loop_of indexes
            // `curves` unchecked and depends on this.
            return coedge.first >= 0 && coedge.first < std::ssize(loop.curves);
        };
        if (loop.coedges.empty() || !std::ranges::all_of(loop.coedges, has_curve)) return {};
        for (const GqGeCurve3d* curve : loop.curves) {
            std::optional<Side> side = side_of(curve);
            if (!side) return {};
            // A curve that appears again keeps its first Side, so there is one edge for each curve
            // address.
            sides.emplace(curve, *std::move(side));
        }
    }
    return sides;
}

/// Runs inside one kernel call, and throws its failures.
class FaceBuilder {
public:
    explicit FaceBuilder(Sides sides) : sides_(std::move(sides)) {}

    BODY* build(const ObeVector<LoopInfo>& loops, const VEK::surface& support) {
        FACE* face = nullptr;
        check_outcome(KAPI_BREP::add_face(face));
        check_outcome(KAPI_BREP::set_surface(face, &support, false, illegal_geometry::kAccept));
        for (const LoopInfo& loop : loops) check_outcome(KAPI_BREP::set_loop(face, loop_of(loop)));
        BODY* body = nullptr;
        check_outcome(qrxVEK::make_body_from_face(face, body));
        check_outcome(KAPI_BREP::post_process(body, true, false));
        return body;
    }

private:
    VERTEX* vertex_at(const VEK::position& point) {
        for (VERTEX* known : vertices_) {
            if (is_equal(known->coords(), point)) return known;
        }
        // The reference into the vector lets add_vertex fill the new slot directly, and holds
        // until the next emplace_back.
        VERTEX*& vertex = vertices_.emplace_back();
        check_outcome(KAPI_BREP::add_vertex(vertex));
        check_outcome(KAPI_BREP::set_position(vertex, point));
        return vertex;
    }

    EDGE* edge_of(Side& side) {
        // Coedges {2, false} and {2, true} both reach curve 2: the second finds the edge made for
        // the first, as the seam of a cylinder needs.
        if (side.edge) return side.edge;
        VERTEX* start = vertex_at(side.start);
        check_outcome(KAPI_BREP::add_edge(side.edge));
        check_outcome(KAPI_BREP::set_vertices(side.edge, start, vertex_at(side.end)));
        check_outcome(KAPI_BREP::set_curve(side.edge, side.equation.get(), false, illegal_geometry::kRefuse));
        return side.edge;
    }

    LOOP* loop_of(const LoopInfo& info) {
        std::vector<KAPI_BREP::edge_use> uses;
        for (const auto& [index, reversed] : info.coedges)
            uses.push_back({edge_of(sides_.at(info.curves[index])), reversed});
        LOOP* loop = nullptr;
        VEK::vek_array<COEDGE*> coedges;
        check_outcome(KAPI_BREP::add_loop(loop));
        check_outcome(KAPI_BREP::add_coedges_to_loop(loop, uses, coedges));
        return loop;
    }

    Sides sides_;
    std::vector<VERTEX*> vertices_;
};

}  // namespace

HuxResult make_face_from_curves(const ObeVector<LoopInfo>& loops, QRxSURFACE surface,
                                ObeRef<QRxPartition> target, QRxBODY& body) {
    const SURFACE* support = VEK::entity_cast<SURFACE>(xqrx::GetPointer(QRxENTITY(surface)));
    std::optional<Sides> sides = sides_of(loops);
    if (!support || !sides) return kBadLoops;

    const QRxSetActivePartition scope(target);
    FaceBuilder builder(*std::move(sides));
    BODY* made = nullptr;
    HUX_RETURN_UNLESS_OK(
        result_from_outcome(VEK::api_call([&] { made = builder.build(loops, support->equation()); })));
    // Reached only after success, so a failure leaves `body` unchanged.
    body = xqrx::MakeCurrency(made);
    return {};
}

}  // namespace qrx
