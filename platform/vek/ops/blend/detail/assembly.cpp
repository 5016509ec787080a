/*
 * Builds solids and merged faces out of loose faces with the engine's builders. Merging counts how
 * often the pieces use each edge, gives the builder those that still bound the result, and then
 * puts back what belongs inside: points where other faces touch, and edges that the caller's
 * predicate claims. The helper that adds points edits the given faces in place, so it runs on the
 * faces that the builder has just made, not on the pieces.
 */
#include "platform/vek/ops/blend/detail/assembly.h"

#include <algorithm>

#include <BOPAlgo_BuilderFace.hxx>
#include <BOPAlgo_BuilderSolid.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::ops::blend {

TopoDS_Shape solids_of(std::span<const TopoDS_Face> faces) {
    TopTools_ListOfShape list;
    for (const TopoDS_Face& face : faces) list.Append(face);
    BOPAlgo_BuilderSolid builder;
    builder.SetShapes(list);
    builder.SetAvoidInternalShapes(true);
    builder.Perform(engine::progress());
    const TopoDS_Shape solids = engine::compound_of(builder.Areas());
    // The count catches a face that the builder left out of the solids without an error: six sides
    // of a box and one stray face go in as 7 and come back as 6.
    require(!builder.HasErrors() && engine::faces_in(solids).size() == faces.size(),
            error::kBlendNotAttached);
    return solids;
}

namespace {

// Works in the surface's parameters, so the point can be classified against any face on that
// surface. A curve over the range 2 to 6 is taken at 4.
gp_Pnt2d middle_on(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    require(!pcurve.IsNull(), error::kBlendNotAttached);
    return pcurve->Value((first + last) / 2);
}

}  // namespace

bool has_vertex(const TopoDS_Face& face, const TopoDS_Vertex& vertex) {
    for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next()) {
        if (it.Current().IsSame(vertex)) return true;
    }
    return false;
}

std::vector<TopoDS_Vertex> points_of_contact(const TopoDS_Face& face) {
    std::vector<TopoDS_Vertex> points;
    // The iterator visits direct children only. Vertices of the boundary sit deeper, below wires
    // and edges, so they are not mistaken for points of contact.
    for (TopoDS_Iterator part(face); part.More(); part.Next()) {
        if (part.Value().ShapeType() == TopAbs_VERTEX) points.push_back(TopoDS::Vertex(part.Value()));
    }
    return points;
}

void keep_points_of_contact(std::span<TopoDS_Face> faces, std::span<const TopoDS_Vertex> points) {
    for (const TopoDS_Vertex& point : points) {
        if (std::ranges::any_of(faces, [&](const TopoDS_Face& face) { return has_vertex(face, point); }))
            continue;
        for (TopoDS_Face& face : faces) {
            const BRepClass_FaceClassifier position(face, BRep_Tool::Pnt(point),
                                                    BRep_Tool::Tolerance(point) + BRep_Tool::Tolerance(face));
            // If no face holds the point strictly inside, it is added nowhere and no error is
            // raised.
            if (position.State() != TopAbs_IN) continue;
            // BRep_Builder refuses to add to a shape that is not free.
            face.Free(true);
            BRep_Builder().Add(face, point.Oriented(TopAbs_INTERNAL));
            break;
        }
    }
}

std::vector<TopoDS_Face> joined(std::span<const TopoDS_Face> pieces,
                                const std::function<bool(const TopoDS_Edge&)>& bounds_elsewhere) {
    std::vector<TopoDS_Edge> edges;
    engine::ShapeMap<int> uses;
    engine::ShapeSet kept_inside;
    bool has_loose_edge = false;
    for (const TopoDS_Face& piece : pieces) {
        // Forward, to match the forward `model`; the finished areas get the first piece's
        // orientation back.
        for (TopExp_Explorer edge(piece.Oriented(TopAbs_FORWARD), TopAbs_EDGE); edge.More(); edge.Next()) {
            if (edge.Current().Orientation() == TopAbs_INTERNAL) {
                has_loose_edge = true;
                if (bounds_elsewhere && bounds_elsewhere(TopoDS::Edge(edge.Current())))
                    kept_inside.insert(edge.Current());
            } else {
                edges.push_back(TopoDS::Edge(edge.Current()));
                ++uses[edge.Current()];
            }
        }
    }
    const TopoDS_Face model = TopoDS::Face(pieces.front().Oriented(TopAbs_FORWARD));
    TopTools_ListOfShape boundary;
    for (const TopoDS_Edge& edge : edges) {
        // An edge between two pieces is met twice and drops out: two four-sided pieces with one
        // edge in common give 8 entries, of which 6 stay. A seam is also met twice, but within one
        // face, and has to stay in the boundary.
        if (uses[edge] == 1 || BRep_Tool::IsClosed(edge, model))
            boundary.Append(edge);
        else if (bounds_elsewhere && bounds_elsewhere(edge))
            kept_inside.insert(edge);
    }
    if (!has_loose_edge && std::cmp_equal(boundary.Size(), edges.size()))
        return {pieces.begin(), pieces.end()};

    BOPAlgo_BuilderFace builder;
    builder.SetFace(model);
    builder.SetShapes(boundary);
    builder.SetAvoidInternalShapes(true);
    builder.Perform();
    require(!builder.HasErrors() && !builder.Areas().IsEmpty(), error::kBlendNotAttached);
    std::vector<TopoDS_Face> faces;
    for (const TopoDS_Shape& area : builder.Areas()) {
        faces.push_back(TopoDS::Face(area.Oriented(pieces.front().Orientation())));
    }
    // The engine's builder leaves them out.
    for (const TopoDS_Face& piece : pieces) keep_points_of_contact(faces, points_of_contact(piece));
    // Each in a wire of its own, as the engine keeps an edge inside a face.
    for (const TopoDS_Shape& edge : kept_inside) {
        const gp_Pnt2d middle = middle_on(TopoDS::Edge(edge), model);
        for (TopoDS_Face& face : faces) {
            // The middle alone decides which face takes the edge, and the break keeps it from
            // being added to a second.
            if (BRepClass_FaceClassifier(face, middle, BRep_Tool::Tolerance(face)).State() != TopAbs_IN)
                continue;
            TopoDS_Wire wire;
            BRep_Builder adder;
            adder.MakeWire(wire);
            adder.Add(wire, edge.Oriented(TopAbs_INTERNAL));
            face.Free(true);
            adder.Add(face, wire);
            break;
        }
    }
    return faces;
}

}  // namespace VEK::ops::blend
