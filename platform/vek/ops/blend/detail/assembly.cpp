#include "platform/vek/ops/blend/detail/assembly.h"

#include <BOPAlgo_BuilderFace.hxx>
#include <BOPAlgo_BuilderSolid.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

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
    require(!builder.HasErrors() && engine::faces_in(solids).size() == faces.size(),
            error::kBlendNotAttached);
    return solids;
}

std::vector<TopoDS_Face> joined(std::span<const TopoDS_Face> pieces) {
    std::vector<TopoDS_Edge> edges;
    engine::ShapeMap<int> uses;
    bool has_loose_edge = false;
    for (const TopoDS_Face& piece : pieces) {
        for (TopExp_Explorer edge(piece.Oriented(TopAbs_FORWARD), TopAbs_EDGE); edge.More(); edge.Next()) {
            if (edge.Current().Orientation() == TopAbs_INTERNAL) {
                has_loose_edge = true;
            } else {
                edges.push_back(TopoDS::Edge(edge.Current()));
                ++uses[edge.Current()];
            }
        }
    }
    const TopoDS_Face model = TopoDS::Face(pieces.front().Oriented(TopAbs_FORWARD));
    TopTools_ListOfShape boundary;
    for (const TopoDS_Edge& edge : edges) {
        if (uses[edge] == 1 || BRep_Tool::IsClosed(edge, model)) boundary.Append(edge);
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
    return faces;
}

}  // namespace VEK::ops::blend
