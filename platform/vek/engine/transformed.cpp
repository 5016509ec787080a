#include "platform/vek/engine/transformed.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/validity.h"

namespace VEK::engine {
namespace {

Result result_of(BRepBuilderAPI_ModifyShape& modifier, const TopoDS_Shape& shape) {
    Result result{modifier.Shape(), {}};
    for (const TopoDS_Shape& part : parts_in(shape))
        result.provenance.add_modified(part, modifier.ModifiedShape(part));
    return result;
}

void make_plane(const TopoDS_Face& face) {
    const FacePoint at = any_point(TopoDS::Face(face.Oriented(TopAbs_FORWARD)));
    BRep_Builder().UpdateFace(face, new Geom_Plane(at.point, at.normal), face.Location(),
                              BRep_Tool::Tolerance(face));
}

void make_line(const TopoDS_Edge& edge) {
    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    const gp_Pnt start = point_along(forward, 0).point;
    const gp_Vec chord(start, point_along(forward, 1).point);
    static_cast<BRep_TEdge&>(*edge.TShape()).ChangeCurves().Clear();
    BRep_Builder().UpdateEdge(forward, new Geom_Line(start, chord), BRep_Tool::Tolerance(edge));
    BRep_Builder().Range(forward, 0, chord.Magnitude());
}

/// The engine's affine map turns everything into B-splines, on which its other algorithms are slow and loose.
void restore_planes_and_lines(const TopoDS_Shape& original, const Provenance& mapping) {
    ShapeSet on_curved_faces;
    for (const TopoDS_Face& face : faces_in(original)) {
        if (is_plane(face)) {
            make_plane(TopoDS::Face(mapping.images(face).front()));
        } else {
            for (const TopoDS_Edge& edge : edges_in(face)) on_curved_faces.insert(edge);
        }
    }
    for (const TopoDS_Edge& edge : edges_in(original)) {
        if (on_curved_faces.contains(edge) || BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line) continue;
        make_line(TopoDS::Edge(mapping.images(edge).front()));
    }
}

}  // namespace

Result transformed(const TopoDS_Shape& shape, const transf& map) {
    // Under a mirror the engine turns faces round to keep their sides, but not one that is the whole shape.
    if (shape.ShapeType() == TopAbs_FACE) {
        Result result = transformed(compound_of(std::array{shape}), map);
        result.shape = faces_in(result.shape).front();
        return result;
    }
    if (const std::optional<gp_Trsf> similarity = to_similarity(map)) {
        BRepBuilderAPI_Transform transform(shape, *similarity, /*Copy=*/true);
        return result_of(transform, shape);
    }
    // The conversion to B-splines writes into its input.
    const Result copy = working_copy(shape, /*share_geometry=*/false);
    BRepBuilderAPI_GTransform transform(copy.shape, to_affinity(map), /*Copy=*/true);
    Result result = result_of(transform, copy.shape);
    restore_planes_and_lines(copy.shape, result.provenance);
    if (!std::ranges::all_of(faces_in(result.shape), is_valid_face))
        throw Standard_Failure("a face cannot be converted");
    return {result.shape, copy.provenance.then(result.provenance)};
}

}  // namespace VEK::engine
