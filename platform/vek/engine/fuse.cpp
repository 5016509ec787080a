#include "platform/vek/engine/fuse.h"

#include <algorithm>

#include <BOPAlgo_Builder.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools2D.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/guard.h"

namespace VEK::engine {

struct Fuse::Run {
    BOPAlgo_Builder builder;
    std::vector<TopoDS_Shape> operands;

    const TopTools_ListOfShape* images(const TopoDS_Shape& shape) const {
        return builder.Images().Seek(shape);
    }

    template <class Shape>
    std::vector<Shape> pieces(const Shape& original, const Shape& (*as)(const TopoDS_Shape&)) const {
        const TopTools_ListOfShape* found = images(original);
        if (!found) return {original};
        std::vector<Shape> oriented;
        for (const TopoDS_Shape& image : *found) {
            const Shape piece = as(image.Oriented(original.Orientation()));
            oriented.push_back(
                reversed_if(BOPTools_AlgoTools::IsSplitToReverse(piece, original, builder.Context()), piece));
        }
        return oriented;
    }
};

Fuse::Fuse(std::span<const TopoDS_Shape> operands, double fuzz, Meeting meeting)
    : m_run(std::make_unique<Run>()) {
    BOPAlgo_Builder& builder = m_run->builder;
    for (const TopoDS_Shape& operand : operands) {
        if (!TopExp_Explorer(operand, TopAbs_VERTEX).More() && !TopExp_Explorer(operand, TopAbs_FACE).More())
            continue;
        m_run->operands.push_back(operand);
        builder.AddArgument(operand);
    }
    if (m_run->operands.size() < 2) return;
    builder.SetNonDestructive(true);
    builder.SetToFillHistory(false);
    builder.SetFuzzyValue(fuzz);
    if (meeting == Meeting::kEdgesOnly) builder.SetGlue(BOPAlgo_GlueFull);
    builder.Perform(progress());
    if (builder.HasErrors()) throw Standard_Failure("the general fuse failed");
}

Fuse::~Fuse() = default;

std::vector<TopoDS_Face> Fuse::pieces(const TopoDS_Face& face) const {
    return m_run->pieces(face, TopoDS::Face);
}

std::vector<TopoDS_Edge> Fuse::pieces(const TopoDS_Edge& edge) const {
    return m_run->pieces(edge, TopoDS::Edge);
}

TopoDS_Face Fuse::with_split_edges(const TopoDS_Face& face) const {
    if (std::ranges::none_of(edges_in(face), [&](const TopoDS_Edge& edge) { return changed(edge); }))
        return face;
    TopoDS_Face result = TopoDS::Face(face.EmptyCopied());
    for (TopoDS_Iterator part(face); part.More(); part.Next()) {
        if (part.Value().ShapeType() != TopAbs_WIRE) {
            add_to(result, part.Value());
            continue;
        }
        TopoDS_Shape wire = part.Value().EmptyCopied();
        for (TopoDS_Iterator it(part.Value()); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Value());
            for (const TopoDS_Edge& piece : pieces(edge)) {
                if (!BOPTools_AlgoTools2D::HasCurveOnSurface(piece, face))
                    BOPTools_AlgoTools2D::BuildPCurveForEdgeOnFace(piece, face);
                add_to(wire, piece);
            }
        }
        add_to(result, wire);
    }
    return result;
}

bool Fuse::changed(const TopoDS_Shape& shape) const {
    const TopTools_ListOfShape* images = m_run->images(shape);
    return images && !(images->Extent() == 1 && images->First().IsSame(shape));
}

Provenance Fuse::provenance() const {
    Provenance provenance;
    ShapeSet inherited;
    std::vector<TopoDS_Shape> changed_parts;
    for (const TopoDS_Shape& operand : m_run->operands) {
        for (const TopoDS_Shape& part : parts_in(operand)) {
            inherited.insert(part);
            if (!changed(part)) continue;
            changed_parts.push_back(part);
            for (const TopoDS_Shape& image : *m_run->images(part)) {
                provenance.add_modified(part, image);
                inherited.insert(image);
            }
        }
    }
    for (const TopoDS_Shape& part : changed_parts) {
        if (part.ShapeType() == TopAbs_VERTEX) continue;
        const TopAbs_ShapeEnum boundary = part.ShapeType() == TopAbs_FACE ? TopAbs_EDGE : TopAbs_VERTEX;
        for (const TopoDS_Shape& image : *m_run->images(part)) {
            for (TopExp_Explorer it(image, boundary); it.More(); it.Next()) {
                if (!inherited.contains(it.Current()))
                    provenance.add_generated(part, it.Current(), Role::Intersection);
            }
        }
    }
    return provenance;
}

}  // namespace VEK::engine
