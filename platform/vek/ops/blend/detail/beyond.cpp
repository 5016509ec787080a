/*
 * Finds the sharp edges on which a blend's line continues outside the chains, and checks against a
 * result that they are still sharp. edges_beyond pairs each such edge with a size; stays_sharp
 * scales its probe by that size and looks the edge up in the terrain again, with a locator that
 * locator_of fills from the result's faces.
 */
#include "platform/vek/ops/blend/detail/beyond.h"

#include <algorithm>

#include <BRepBndLib.hxx>
#include <Precision.hxx>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/constants.h"

namespace VEK::ops::blend {
namespace {

double least_size(const EdgeBlend& blend) {
    double least = Precision::Infinite();
    // A law going evenly from 2 to 5 is read as 2, 3.5 and 5 and gives 2. Between these three
    // places it is not looked at.
    for (const SizeLaw* law : {&blend.size, blend.right_size ? &*blend.right_size : nullptr}) {
        if (!law) continue;
        for (const double fraction : {0.0, 0.5, 1.0}) least = std::min(least, std::abs(law->at(fraction)));
    }
    return least;
}

}  // namespace

std::vector<EdgeBeyond> edges_beyond(const Terrain& terrain, std::span<const EdgeBlend> blends) {
    engine::ShapeSet in_chains;
    for (const EdgeBlend& blend : blends) in_chains.insert(blend.chain.begin(), blend.chain.end());
    const std::vector<TopoDS_Edge> edges = engine::edges_in(terrain.shape());
    engine::ShapeSet found;
    std::vector<EdgeBeyond> beyond;
    for (const EdgeBlend& blend : blends) {
        for (const TopoDS_Edge& link : blend.chain) {
            const Adjacency::Sides sides = *terrain.sides(link);
            const Convexity convexity = terrain.convexity(link);
            for (const TopoDS_Edge& edge : edges) {
                const std::optional<Adjacency::Sides> beside = terrain.sides(edge);
                if (!beside || in_chains.contains(edge) || found.contains(edge)) continue;
                // Left and right depend on the way each edge runs, so the pair is compared both
                // ways round.
                const bool on_line =
                    (share_surface(beside->left, sides.left) && share_surface(beside->right, sides.right)) ||
                    (share_surface(beside->left, sides.right) && share_surface(beside->right, sides.left));
                if (!on_line || terrain.convexity(edge) != convexity) continue;
                found.insert(edge);
                // An edge that fits several blends is listed once, with the size of the first in
                // the order of `blends`.
                beyond.push_back({edge, least_size(blend)});
            }
        }
    }
    return beyond;
}

bool stays_sharp(const Terrain& terrain, const EdgeBeyond& beyond, engine::Locator& result) {
    const Adjacency::Sides sides = *terrain.sides(beyond.edge);
    const bool convex = terrain.convexity(beyond.edge) == Convexity::Convex;
    const gp_Vec across = gp_Vec(normal_of(sides.left, parameters_on(sides.left, beyond.edge, 0.5))) +
                          gp_Vec(normal_of(sides.right, parameters_on(sides.right, beyond.edge, 0.5)));
    // Opposite normals cancel out and leave no direction to probe in, so the edge counts as sharp.
    if (across.Magnitude() < resfit) return true;
    const gp_Pnt middle = frame_on(beyond.edge, 0.5).Location();
    const gp_Vec step = across.Normalized() * (1e-3 * beyond.size);
    // Against the sum of the outward normals lies the solid corner of a convex edge, along it the
    // open corner of a concave one. For a size of 2 the step is 0.002.
    const gp_Pnt within = middle.Translated(convex ? -step : step);
    return result.is_inside(within, middle.Translated(convex ? step : -step)) == convex;
}

engine::Locator locator_of(const TopoDS_Shape& result) {
    engine::Locator locator;
    for (const TopoDS_Face& face : engine::faces_in(result)) {
        // A new box each time, since BRepBndLib::Add enlarges the one it is given.
        Bnd_Box bounds;
        BRepBndLib::Add(face, bounds);
        locator.add(face, bounds);
    }
    return locator;
}

}  // namespace VEK::ops::blend
