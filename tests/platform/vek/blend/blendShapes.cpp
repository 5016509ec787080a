/*
 * Builds the solids that the blend tests work on, from boxes, cylinders and booleans, and measures
 * them. Faces and edges are named by a nearby point and found by distance, so tests need no
 * indices into a shape. For a blend, points become sharp edges, those become whole tangent chains,
 * and the chains go to ops::blend_edges.
 */
#include "tests/platform/vek/blend/blendShapes.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>

#include "platform/vek/ops/blend/detail/adjacency.h"

namespace blend_test {
namespace {

using namespace VEK;

// The list must not be empty, as the minimum is dereferenced; on a tie the first shape wins.
template <class Shape>
Shape nearest(const std::vector<Shape>& shapes, const gp_Pnt& point) {
    const TopoDS_Shape vertex = BRepBuilderAPI_MakeVertex(point);
    return *std::ranges::min_element(shapes, {}, [&](const Shape& shape) {
        const BRepExtrema_DistShapeShape distance(shape, vertex);
        // A distance that could not be computed counts as infinite, so that shape loses to any
        // measured one.
        return distance.IsDone() ? distance.Value() : Precision::Infinite();
    });
}

}  // namespace

TopoDS_Shape block(const gp_Pnt& low, const gp_Pnt& high) { return BRepPrimAPI_MakeBox(low, high); }

TopoDS_Shape rod(const gp_Pnt& base, double radius, double height, const gp_Dir& axis) {
    return BRepPrimAPI_MakeCylinder(gp_Ax2(base, axis), radius, height);
}

TopoDS_Shape operator+(const TopoDS_Shape& a, const TopoDS_Shape& b) {
    BRepAlgoAPI_Fuse fuse(a, b);
    // Merges faces that continue each other across the joint, which the tests' face counts rely
    // on.
    fuse.SimplifyResult();
    return fuse;
}

TopoDS_Shape operator-(const TopoDS_Shape& a, const TopoDS_Shape& b) { return BRepAlgoAPI_Cut(a, b); }

// The cutter stands 1 out of the block at both y sides, at x = 40 and at z = 20, so none of its
// faces coincides with one of the block's there.
TopoDS_Shape bracket() { return block() - block({10, -1, 10}, {41, 31, 21}); }

TopoDS_Face face_at(const TopoDS_Shape& shape, const gp_Pnt& point) {
    return nearest(engine::faces_in(shape), point);
}

std::vector<ops::EdgeBlend> blends_at(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points,
                                      const ops::EdgeBlend& model) {
    const ops::blend::Adjacency adjacency(shape);
    std::vector<TopoDS_Edge> edges = engine::edges_in(shape);
    // Dropped before the search, so a point always picks a sharp edge.
    std::erase_if(edges, [&](const TopoDS_Edge& edge) { return !adjacency.is_sharp(edge); });
    std::vector<ops::EdgeBlend> blends;
    for (const gp_Pnt& point : points) {
        const TopoDS_Edge edge = nearest(edges, point);
        for (const std::vector<TopoDS_Edge>& chain : ops::blend::smooth_chains(edges)) {
            // Blends follow the order of the points, so a caller can give blends[1] its own size.
            if (engine::ShapeSet(chain.begin(), chain.end()).contains(edge))
                blends.emplace_back(model).chain = chain;
        }
    }
    return blends;
}

std::vector<gp_Pnt> middles_of_edges(const TopoDS_Shape& shape) {
    std::vector<gp_Pnt> points;
    for (const TopoDS_Edge& edge : engine::edges_in(shape))
        points.push_back(ops::blend::frame_on(edge, 0.5).Location());
    return points;
}

TopoDS_Shape rounded(const TopoDS_Shape& shape, const std::vector<gp_Pnt>& points, double radius) {
    return ops::blend_edges(shape, blends_at(shape, points, {.size = radius})).shape;
}

double volume(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(shape, properties, 1e-9);
    return properties.Mass();
}

}  // namespace blend_test
