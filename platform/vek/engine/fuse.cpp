#include "platform/vek/engine/fuse.h"

#include <algorithm>

#include <BOPAlgo_Alerts.hxx>
#include <BOPAlgo_Builder.hxx>
#include <BOPAlgo_PaveFiller.hxx>
#include <BOPDS_Curve.hxx>
#include <BOPDS_DS.hxx>
#include <BOPDS_Interf.hxx>
#include <BOPDS_Iterator.hxx>
#include <BOPDS_Tools.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BOPTools_AlgoTools2D.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/detail/faceContacts.h"
#include "platform/vek/engine/detail/fuseChecks.h"
#include "platform/vek/engine/detail/pairLists.h"
#include "platform/vek/engine/detail/tangentPoints.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"

namespace VEK::engine {

namespace {

/// The pairs of shapes whose boxes meet, less those that only touch.
class CrossingPairs : public BOPDS_Iterator {
public:
    explicit CrossingPairs(Fuse::Touching touching) : m_touching(std::move(touching)) {}

private:
    void Intersect(const Handle(IntTools_Context) & context, const bool oriented_boxes,
                   const double fuzz) override {
        BOPDS_Iterator::Intersect(context, oriented_boxes, fuzz);
        ShapeMap<std::vector<TopoDS_Face>> faces_at;
        for (const TopoDS_Shape& operand : myDS->Arguments()) {
            for (const TopoDS_Face& face : faces_in(operand)) {
                for (const TopoDS_Edge& edge : edges_in(face)) faces_at[edge].push_back(face);
            }
        }
        drop(TopAbs_FACE, [&](const TopoDS_Shape& other, const TopoDS_Face& face) {
            return m_touching(face, TopoDS::Face(other)) || m_touching(TopoDS::Face(other), face);
        });
        drop(TopAbs_EDGE, [&](const TopoDS_Shape& edge, const TopoDS_Face& face) {
            return std::ranges::any_of(faces_at[edge],
                                       [&](const TopoDS_Face& other) { return m_touching(face, other); });
        });
    }

    /// Drops the pairs of a shape of the given type and a face for which `unwanted` holds.
    template <class Predicate>
    void drop(TopAbs_ShapeEnum type, Predicate unwanted) {
        BOPDS_VectorOfPair& pairs = myLists(BOPDS_Tools::TypeToInteger(type, TopAbs_FACE));
        const BOPDS_VectorOfPair all = pairs;
        pairs.Clear();
        for (const BOPDS_Pair& pair : all) {
            int other = 0;
            int face = 0;
            pair.Indices(other, face);
            if (myDS->Shape(face).ShapeType() != TopAbs_FACE) std::swap(other, face);
            if (!unwanted(myDS->Shape(other), TopoDS::Face(myDS->Shape(face)))) pairs.Append(pair);
        }
    }

    Fuse::Touching m_touching;
};

class Intersector : public BOPAlgo_PaveFiller {
public:
    Fuse::Touching touching;

    bool splits_to_nothing() const { return engine::splits_to_nothing(*myDS); }

private:
    void Init(const Message_ProgressRange& range) override {
        BOPAlgo_PaveFiller::Init(range);
        if (HasErrors()) return;
        orient_vertices();
        if (!touching) return;
        delete std::exchange(myIterator, new CrossingPairs(touching));
        myIterator->SetDS(myDS);
        myIterator->Prepare(myContext, myUseOBB, myFuzzyValue);
    }

    /// The engine's data keeps each vertex in the orientation in which it first met it. Where that was as the
    /// inner vertex of a face, the engine finds it at the start of a closed or degenerate edge at both ends:
    /// where such a vertex meets the other operand, a pole's edge is remade with no length and its face's
    /// boundary no longer closes. Turned forward, the vertex finds its own use on every edge.
    void orient_vertices() {
        for (int i = 0; i < myDS->NbSourceShapes(); ++i) {
            BOPDS_ShapeInfo& info = myDS->ChangeShapeInfo(i);
            if (info.ShapeType() == TopAbs_VERTEX && info.Shape().Orientation() > TopAbs_REVERSED)
                info.SetShape(info.Shape().Oriented(TopAbs_FORWARD));
        }
    }

    /// Leaves out the edges and faces that are shown to keep apart, where the intersection would find
    /// nothing: the engine's intersector can take minutes over a straight edge near a spline of some hundred
    /// spans.
    void PerformEF(const Message_ProgressRange& range) override {
        BOPDS_VectorOfPair& pairs = pairs_of(*myIterator, TopAbs_EDGE, TopAbs_FACE);
        const EdgeFaces none;
        FaceContacts contacts(none);
        const double margin = drop_margin(*myDS, myFuzzyValue);
        BOPDS_VectorOfPair kept;
        for (const BOPDS_Pair& pair : pairs) {
            int edge = 0, face = 0;
            pair.Indices(edge, face);
            if (myDS->ShapeInfo(edge).ShapeType() != TopAbs_EDGE) std::swap(edge, face);
            if (!contacts.keeps_off(TopoDS::Edge(myDS->Shape(edge)), TopoDS::Face(myDS->Shape(face)), margin))
                kept.Append(pair);
        }
        pairs = kept;
        BOPAlgo_PaveFiller::PerformEF(range);
    }

    /// The engine rebuilds only the faces that it has a record of, and one that only touches others would
    /// have none.
    void PerformFF(const Message_ProgressRange& range) override {
        for (int i = 0; touching && i < myDS->NbSourceShapes(); ++i) {
            if (myDS->ShapeInfo(i).ShapeType() == TopAbs_FACE) myDS->ChangeFaceInfo(i);
        }
        BOPAlgo_PaveFiller::PerformFF(range);
        carry_to_tangent_points(*myDS, *myContext);
    }
};

}  // namespace

struct Fuse::Run {
    Intersector intersector;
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

    bool keeps_areas() const { return engine::keeps_areas(builder, operands); }
};

Fuse::Fuse(std::span<const TopoDS_Shape> operands, double fuzz, Meeting meeting, Touching touching)
    : m_run(std::make_unique<Run>()) {
    BOPAlgo_Builder& builder = m_run->builder;
    for (const TopoDS_Shape& operand : operands) {
        if (!TopExp_Explorer(operand, TopAbs_VERTEX).More() && !TopExp_Explorer(operand, TopAbs_FACE).More())
            continue;
        m_run->operands.push_back(operand);
        builder.AddArgument(operand);
    }
    if (m_run->operands.size() < 2) return;
    Intersector& intersector = m_run->intersector;
    intersector.touching = std::move(touching);
    intersector.SetArguments(builder.Arguments());
    intersector.SetNonDestructive(true);
    intersector.SetFuzzyValue(fuzz);
    if (meeting == Meeting::kEdgesOnly) intersector.SetGlue(BOPAlgo_GlueFull);
    intersector.Perform(progress());
    if (intersector.HasErrors()) throw Standard_Failure("the general fuse failed");
    // A piece of no length makes no valid edge, and a face that the builder bounds by it throws in the
    // making of its classifier, whose memory the engine then loses.
    if (intersector.splits_to_nothing()) throw Standard_Failure("the general fuse split an edge to nothing");
    builder.SetToFillHistory(false);
    builder.PerformWithFiller(intersector, progress());
    if (builder.HasErrors() || !m_run->keeps_areas()) throw Standard_Failure("the general fuse failed");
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

namespace {

/// Whether the engine found two faces that it intersected to meet in curves, and made every curve and point
/// of their meeting into edges and vertices that `parts` holds. Faces that it found tangent, or to meet in
/// nothing, are left out: a contact that it cannot trace leaves no record.
bool made_into(const BOPDS_InterfFF& meeting, BOPDS_DS& data, const ShapeSet& parts) {
    if (meeting.TangentFaces() || meeting.Curves().IsEmpty()) return false;
    const auto kept = [&](int index) { return index >= 0 && parts.contains(data.Shape(index)); };
    for (const BOPDS_Curve& curve : meeting.Curves()) {
        if (curve.PaveBlocks().IsEmpty()) return false;
        for (const Handle(BOPDS_PaveBlock) & block : curve.PaveBlocks()) {
            int edge = -1;
            if (!data.RealPaveBlock(block)->HasEdge(edge) || !kept(edge)) return false;
        }
    }
    return std::ranges::all_of(meeting.Points(),
                               [&](const BOPDS_Point& point) { return kept(point.Index()); });
}

}  // namespace

std::vector<ShapePair> Fuse::met_pieces(const TopoDS_Shape& result) const {
    std::vector<ShapePair> pairs;
    if (m_run->operands.size() < 2) return pairs;
    BOPDS_DS& data = *m_run->intersector.PDS();
    const std::vector<TopoDS_Shape> all = parts_in(result);
    const ShapeSet parts(all.begin(), all.end());
    const auto kept_pieces = [&](int index) {
        std::vector<TopoDS_Face> kept = pieces(TopoDS::Face(data.Shape(index)));
        std::erase_if(kept, [&](const TopoDS_Face& piece) { return !parts.contains(piece); });
        return kept;
    };
    for (const BOPDS_InterfFF& meeting : data.InterfFF()) {
        if (!made_into(meeting, data, parts)) continue;
        int one = 0, other = 0;
        meeting.Indices(one, other);
        const std::vector<TopoDS_Face> others = kept_pieces(other);
        for (const TopoDS_Face& piece : kept_pieces(one)) {
            for (const TopoDS_Face& against : others) pairs.emplace_back(piece, against);
        }
    }
    return pairs;
}

std::vector<std::vector<TopoDS_Shape>> Fuse::families(const TopoDS_Shape& result) const {
    const std::vector<TopoDS_Shape> all = parts_in(result);
    const ShapeSet kept(all.begin(), all.end());
    std::vector<std::vector<TopoDS_Shape>> families;
    for (const TopoDS_Shape& operand : m_run->operands) {
        std::vector<TopoDS_Shape>& family = families.emplace_back();
        for (const TopoDS_Shape& part : parts_in(operand)) {
            const TopTools_ListOfShape* images = m_run->images(part);
            if (!images) {
                if (kept.contains(part)) family.push_back(part);
                continue;
            }
            for (const TopoDS_Shape& image : *images) {
                if (kept.contains(image)) family.push_back(image);
            }
        }
    }
    return families;
}

bool Fuse::lost_crossings() const {
    return m_run->intersector.HasWarning(STANDARD_TYPE(BOPAlgo_AlertBadPositioning));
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
