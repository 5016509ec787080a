/*
 * Turns closed plane loops into faces by working out which of them lie inside which.
 * planar_faces() makes each loop run counter-clockwise about the plane's normal, goes from the
 * largest down to find the loop directly round another, and then builds a face for each loop that
 * is not a hole. planar_face() makes both the trial regions that encloses() tests against and the
 * faces returned.
 */
#include "platform/vek/ops/planarCover.h"

#include <algorithm>
#include <numeric>

#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <ElSLib.hxx>
#include <Geom_Plane.hxx>

#include "platform/vek/math/constants.h"

namespace VEK::ops {
namespace {

// As the loops do not cross, the first sample off the region's boundary decides for the whole
// loop. Samples on the boundary, where loops touch, decide nothing.
bool encloses(const BRepTopAdaptor_FClass2d& region, const EdgeChain& loop, const gp_Pln& plane) {
    for (const ChainLink& link : loop.links) {
        for (double at : {0.37, 0.71}) {
            double u, v;
            ElSLib::Parameters(plane, link.point(at), u, v);
            const TopAbs_State state = region.Perform({u, v});
            if (state != TopAbs_ON) return state == TopAbs_IN;
        }
    }
    return false;
}

}  // namespace

TopoDS_Face planar_face(std::span<const TopoDS_Wire> wires, const gp_Pln& plane) {
    const BRep_Builder builder;
    TopoDS_Face face;
    builder.MakeFace(face, new Geom_Plane(plane), Precision::Confusion());
    for (const TopoDS_Wire& wire : wires) builder.Add(face, wire);
    return face;
}

std::vector<TopoDS_Face> planar_faces(std::span<const EdgeChain> loops, const gp_Pln& plane) {
    std::vector<double> areas;
    std::vector<EdgeChain> outlines;
    for (const EdgeChain& loop : loops) {
        const double area = loop.area_vector().Dot(plane.Axis().Direction());
        areas.push_back(std::abs(area));
        outlines.push_back(area < 0 ? loop.reversed() : loop);
    }

    // Going from the largest loop down, the last one found to enclose a loop is the one directly round it.
    std::vector<std::size_t> by_size(loops.size());
    std::iota(by_size.begin(), by_size.end(), 0);
    std::stable_sort(by_size.begin(), by_size.end(), [&](auto a, auto b) { return areas[a] > areas[b]; });
    std::vector<std::optional<std::size_t>> hole_of(loops.size());
    for (auto outer = by_size.begin(); outer + 1 < by_size.end(); ++outer) {
        const TopoDS_Wire wire = outlines[*outer].wire();
        const BRepTopAdaptor_FClass2d region(planar_face({&wire, 1}, plane), resabs);
        for (auto inner = outer + 1; inner != by_size.end(); ++inner) {
            if (!encloses(region, outlines[*inner], plane)) continue;
            // The outer loop's own state is final by now, as all larger loops had their turn. Of
            // nested squares with areas 36, 16 and 4, the second becomes a hole of the first; the
            // third does too at first, but the second clears it, so it gets a face of its own.
            hole_of[*inner] = hole_of[*outer] ? std::nullopt : std::optional(*outer);
        }
    }

    std::vector<TopoDS_Face> faces;
    for (std::size_t outer = 0; outer < loops.size(); ++outer) {
        if (hole_of[outer]) continue;
        std::vector<TopoDS_Wire> wires{outlines[outer].wire()};
        for (std::size_t inner = 0; inner < loops.size(); ++inner) {
            // Outlines run counter-clockwise, so a hole must be turned round to have the face on
            // its left.
            if (hole_of[inner] == outer) wires.push_back(outlines[inner].reversed().wire());
        }
        faces.push_back(planar_face(wires, plane));
    }
    return faces;
}

}  // namespace VEK::ops
