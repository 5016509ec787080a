/*
 * Integrates volume, area and length into `Moments`. Volumes and areas go through `sum_over`,
 * which hands placed engine faces to an integral about a nearby origin and then moves the result
 * back. Lengths are summed here by Gauss quadrature along each edge's curve. Parts are added one
 * by one, so an entity's result is the sum over its shells, faces or edges.
 */
#include "platform/vek/ops/measure/massProperties.h"

#include <boost/math/quadrature/gauss.hpp>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/faceIntegral.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

using Gauss = boost::math::quadrature::gauss<double, 20>;

constexpr double kFinestAccuracy = 1e-13;

/// The `T`s in `entity`, without those above it.
template <class T>
std::vector<T*> parts_of(const ENTITY* entity, EntityKind kind) {
    require_alive(entity);
    // Relies on `EntityKind` running from containing entities to contained ones: an edge asked for
    // its faces gives an empty list, and so zero moments.
    return entity->kind() <= kind ? collect<T>(entity) : std::vector<T*>();
}

std::vector<TopoDS_Face> placed_pieces(const std::vector<FACE*>& faces) {
    std::vector<TopoDS_Face> pieces;
    for (const FACE* face : faces) {
        require(face->equation(), error::kFaceWithoutSurface);
        for (const TopoDS_Face& piece : engine::faces_in(engine::placed_shape_of(face)))
            pieces.push_back(piece);
    }
    return pieces;
}

/// Integrates about the middle of `entity`, so that one far from the origin loses no digits.
template <class Integral>
Moments sum_over(const ENTITY* entity, const std::vector<TopoDS_Face>& pieces, Integral integral,
                 double accuracy) {
    if (pieces.empty()) return {};
    const Bnd_Box bounds = engine::bounds_of(entity);
    // A void or open box has no usable middle, and an unbounded face no finite moments.
    require(!bounds.IsVoid() && !bounds.IsOpen());
    const gp_XYZ middle = (bounds.CornerMin().XYZ() + bounds.CornerMax().XYZ()) / 2;
    // The box lacks the pending transform that the pieces already have, so its middle is
    // transformed to match them.
    const position origin = position(middle.X(), middle.Y(), middle.Z()) * transform_of(entity);
    Moments total;
    engine::guarded([&] {
        for (const TopoDS_Face& piece : pieces) {
            // A requested 1e-3 becomes 1e-8, and 1e-15 becomes 1e-13.
            total.add(integral(piece, origin, std::clamp(accuracy, kFinestAccuracy, kDefaultAccuracy)));
        }
    });
    return total.moved(origin.as_vector());
}

}  // namespace

Moments volume_moments(const ENTITY* entity, double accuracy) {
    Moments total;
    for (const SHELL* shell : parts_of<SHELL>(entity, EntityKind::kShell)) {
        std::vector<FACE*> walls;
        std::vector<TopoDS_Face> unplaced;
        for (FACE* face : shell->faces()) {
            // A double-sided face has no material side to contribute, so it is left out of the
            // test for closure as well as the sum.
            if (face->double_sided()) continue;
            walls.push_back(face);
            for (const TopoDS_Face& piece : engine::pieces_of(face)) unplaced.push_back(piece);
        }
        // Each shell is judged by itself: an open one adds nothing, while closed ones beside it
        // still count.
        if (engine::is_closed(engine::compound_of(unplaced))) {
            total.add(sum_over(shell, placed_pieces(walls), engine::cone_moments, accuracy));
        }
    }
    return total;
}

Moments surface_moments(const ENTITY* entity, double accuracy) {
    Moments total;
    for (FACE* face : parts_of<FACE>(entity, EntityKind::kFace)) {
        total.add(sum_over(face, placed_pieces({face}), engine::area_moments, accuracy));
    }
    return total;
}

Moments length_moments(const ENTITY* entity) {
    Moments total;
    const transf placement = transform_of(entity);
    for (const EDGE* edge : parts_of<EDGE>(entity, EntityKind::kEdge)) {
        const curve* path = edge->equation();
        if (!path) continue;
        const std::vector<double> breaks = VEK::detail::subdivided(path->breaks(edge->curve_range()), 2);
        for (std::size_t i = 1; i < breaks.size(); ++i) {
            const interval span(breaks[i - 1], breaks[i]);
            // Boost stores only the non-negative half of the nodes, and `side` mirrors them. Order
            // 20 has no node at zero; with an odd order the middle one would be counted twice.
            for (std::size_t node = 0; node < Gauss::abscissa().size(); ++node) {
                for (const double side : {-0.5, 0.5}) {
                    const double t = span.mid() + side * span.length() * Gauss::abscissa()[node];
                    // The weight is the speed after the transform, so scaling counts, times half
                    // the span's length, which maps the nodes' range from -1 to 1 onto the span.
                    total.add(
                        (path->evaluate(t) * placement).as_vector(),
                        (path->derivative(t) * placement).len() * span.length() / 2 * Gauss::weights()[node]);
                }
            }
        }
    }
    return total;
}

}  // namespace VEK::ops
