#include "platform/vek/engine/check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <BOPAlgo_CheckerSI.hxx>
#include <BOPDS_DS.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/detail/faceContacts.h"
#include "platform/vek/engine/detail/pairLists.h"
#include "platform/vek/engine/faceIntegral.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/provenance.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/validity.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::engine {
namespace {

/// A multiple of the 22 steps in which the engine's own checker samples an edge.
constexpr int kGapSteps = 66;
/// Covers the gap between two samples.
constexpr double kGapMargin = 1.25;
/// Where in each span of a spline the gap is measured as well, and at most how many samples an edge takes.
constexpr double kSpanShares[] = {0.25, 0.5, 0.75};
constexpr std::size_t kMostGapSamples = 4096;
constexpr double kEndless = std::numeric_limits<double>::infinity();
/// Relative. The engine's own rule, fixed or adaptive, takes too few points over the spans of a spline: on a
/// cylinder made a spline it is a percent out, its adaptive form still two in a million, and it can spend
/// seconds on the offsets of the engine's fillets.
constexpr double kVolumeAccuracy = 1e-8;

/// The faces, edges and vertices of a result that its input did not have.
struct Novelty {
    Novelty(const TopoDS_Shape& result, const TopoDS_Shape& input) {
        const std::vector<TopoDS_Shape> old_parts = parts_in(input);
        const ShapeSet old(old_parts.begin(), old_parts.end());
        for (const TopoDS_Shape& part : old_parts) {
            if (part.ShapeType() == TopAbs_VERTEX)
                old_tolerance = std::max(old_tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(part)));
        }
        for (const TopoDS_Shape& part : parts_in(result)) {
            if (old.contains(part)) continue;
            if (part.ShapeType() == TopAbs_FACE) faces.push_back(TopoDS::Face(part));
            if (part.ShapeType() == TopAbs_EDGE) edges.push_back(TopoDS::Edge(part));
            if (part.ShapeType() == TopAbs_VERTEX) vertices.push_back(TopoDS::Vertex(part));
        }
    }

    std::vector<TopoDS_Face> faces;
    std::vector<TopoDS_Edge> edges;
    std::vector<TopoDS_Vertex> vertices;
    double old_tolerance = 0;
};

/// How far `use` runs, in space, beyond the bounds of its face's surface. The engine evaluates a spline past
/// them, so that its own checker takes such an edge for one that lies on the face; but the face ends there.
double overhang(const TopoDS_Face& face, const TopoDS_Edge& use) {
    if (BRep_Tool::Degenerated(use) || !BRep_Tool::SameParameter(use)) return 0;
    const BRepAdaptor_Surface surface(face, /*R=*/false);
    if (is_elementary(surface.GetType())) return 0;
    const auto bounds = [](bool periodic, double low, double high) {
        if (periodic || Precision::IsInfinite(low) || Precision::IsInfinite(high))
            return std::pair(-kEndless, kEndless);
        return std::pair(low, high);
    };
    const auto [u0, u1] = bounds(surface.IsUPeriodic(), surface.FirstUParameter(), surface.LastUParameter());
    const auto [v0, v1] = bounds(surface.IsVPeriodic(), surface.FirstVParameter(), surface.LastVParameter());

    const BRepAdaptor_Curve curve(use);
    const BRepAdaptor_Curve2d trace(use, face);
    double farthest = 0;
    for (int step = 0; step <= kGapSteps; ++step) {
        const double t = std::lerp(curve.FirstParameter(), curve.LastParameter(), 1.0 * step / kGapSteps);
        const gp_Pnt2d uv = trace.Value(t);
        const double u = std::clamp(uv.X(), u0, u1), v = std::clamp(uv.Y(), v0, v1);
        if (u != uv.X() || v != uv.Y())
            farthest = std::max(farthest, curve.Value(t).Distance(surface.Value(u, v)));
    }
    return farthest;
}

/// How far each loose edge and vertex lies from the curves and faces that meet in it, and how far each new
/// edge overhangs its faces.
class Gaps {
public:
    explicit Gaps(const Novelty& novelty) {
        for (const TopoDS_Edge& edge : novelty.edges) {
            if (BRep_Tool::Tolerance(edge) > resabs) m_gaps[edge] = 0;
        }
        for (const TopoDS_Vertex& vertex : novelty.vertices) {
            if (BRep_Tool::Tolerance(vertex) > resabs) m_gaps[vertex] = 0;
        }
        find_overhangs(novelty);
    }

    void tighten(const TopoDS_Shape& result) {
        if (m_gaps.empty()) return;
        for (const TopoDS_Face& face : faces_in(result)) {
            for (const TopoDS_Edge& use : edge_uses_in(face)) measure(face, use);
        }
        for (const TopoDS_Edge& edge : edges_in(result)) {
            settle<BRep_TEdge>(edge);
            for (TopoDS_Iterator it(edge); it.More(); it.Next()) measure(edge, TopoDS::Vertex(it.Value()));
        }
        for (const TopoDS_Vertex& vertex : vertices_in(result)) settle<BRep_TVertex>(vertex);
    }

    /// Whether the tolerances that had to grow stay within `limit`.
    bool raised_within(double limit) const {
        return std::ranges::none_of(m_raised, [&](const TopoDS_Shape& shape) {
            return shape.ShapeType() == TopAbs_EDGE ? BRep_Tool::Tolerance(TopoDS::Edge(shape)) > limit
                                                    : BRep_Tool::Tolerance(TopoDS::Vertex(shape)) > limit;
        });
    }

private:
    /// Such an edge keeps a tolerance that covers the gap, or gets one, as do its new vertices. The vertices
    /// that it shares with the input stay as they are.
    void find_overhangs(const Novelty& novelty) {
        const ShapeSet new_edges(novelty.edges.begin(), novelty.edges.end());
        const ShapeSet new_vertices(novelty.vertices.begin(), novelty.vertices.end());
        for (const TopoDS_Face& face : novelty.faces) {
            for (const TopoDS_Edge& use : edge_uses_in(face)) {
                if (!new_edges.contains(use)) continue;
                const double gap = kGapMargin * overhang(face, use);
                if (gap > BRep_Tool::Tolerance(use)) raise(use, new_vertices);
                widen(use, gap);
            }
        }
    }

    void raise(const TopoDS_Edge& edge, const ShapeSet& new_vertices) {
        const auto mark = [&](const TopoDS_Shape& shape) {
            m_raised.insert(shape);
            m_gaps.try_emplace(shape, 0);
        };
        mark(edge);
        for (TopoDS_Iterator it(edge); it.More(); it.Next()) {
            if (new_vertices.contains(it.Value())) mark(it.Value());
        }
    }

    void widen(const TopoDS_Shape& shape, double gap) {
        if (const auto entry = m_gaps.find(shape); entry != m_gaps.end())
            entry->second = std::max(entry->second, gap);
    }

    void measure(const TopoDS_Face& face, const TopoDS_Edge& use) {
        const BRepAdaptor_Curve trace(use, face);
        for (TopoDS_Iterator it(use); it.More(); it.Next()) {
            const TopoDS_Vertex& vertex = TopoDS::Vertex(it.Value());
            if (!m_gaps.contains(vertex)) continue;
            widen(vertex, kGapMargin * BRep_Tool::Pnt(vertex).Distance(
                                           trace.Value(BRep_Tool::Parameter(vertex, use))));
        }
        if (!m_gaps.contains(use)) return;
        if (BRep_Tool::Degenerated(use) || !BRep_Tool::SameParameter(use))
            return widen(use, BRep_Tool::Tolerance(use));
        widen(use, BRep_Tool::Tolerance(face));
        const BRepAdaptor_Curve curve(use);
        for (const double t : gap_samples(face, use, curve))
            widen(use, kGapMargin * curve.Value(t).Distance(trace.Value(t)));
    }

    /// Where the gap between an edge's curve and its trace is measured: evenly, and within each span of
    /// either where they are splines, as the gap between two fits of one curve can rise and fall again within
    /// a span.
    static std::vector<double> gap_samples(const TopoDS_Face& face, const TopoDS_Edge& use,
                                           const BRepAdaptor_Curve& curve) {
        const double first = curve.FirstParameter(), last = curve.LastParameter();
        std::vector<double> samples;
        for (int step = 0; step <= kGapSteps; ++step)
            samples.push_back(std::lerp(first, last, 1.0 * step / kGapSteps));
        const auto add_spans = [&](const TColStd_Array1OfReal& knots) {
            for (int i = knots.Lower(); i < knots.Upper() && samples.size() < kMostGapSamples; ++i) {
                const double low = std::max(knots(i), first), high = std::min(knots(i + 1), last);
                if (!(high > low)) continue;
                for (const double share : kSpanShares) samples.push_back(std::lerp(low, high, share));
            }
        };
        if (curve.GetType() == GeomAbs_BSplineCurve) add_spans(curve.BSpline()->Knots());
        double from = 0, to = 0;
        Handle(Geom2d_Curve) trace = BRep_Tool::CurveOnSurface(use, face, from, to);
        if (const auto trimmed = Handle(Geom2d_TrimmedCurve)::DownCast(trace)) trace = trimmed->BasisCurve();
        if (const auto spline = Handle(Geom2d_BSplineCurve)::DownCast(trace)) add_spans(spline->Knots());
        return samples;
    }

    void measure(const TopoDS_Edge& edge, const TopoDS_Vertex& vertex) {
        if (!m_gaps.contains(vertex)) return;
        widen(vertex, BRep_Tool::Tolerance(edge));
        if (BRep_Tool::Degenerated(edge)) return;
        const gp_Pnt end = BRepAdaptor_Curve(edge).Value(BRep_Tool::Parameter(vertex, edge));
        widen(vertex, kGapMargin * BRep_Tool::Pnt(vertex).Distance(end));
    }

    /// The engine's builder can only raise a tolerance. The engine's own are lowered to what is measured,
    /// and only those of overhangs are raised.
    template <class Data>
    void settle(const TopoDS_Shape& shape) const {
        const auto entry = m_gaps.find(shape);
        if (entry == m_gaps.end()) return;
        Data& data = static_cast<Data&>(*shape.TShape());
        const double needed = std::max(entry->second, Precision::Confusion());
        data.Tolerance(m_raised.contains(shape) ? std::max(data.Tolerance(), needed)
                                                : std::min(data.Tolerance(), needed));
    }

    ShapeMap<double> m_gaps;
    ShapeSet m_raised;
};

/// The engine works the trace of an edge on a plane out afresh each time that it is asked for one that is not
/// stored, and its checker asks many times for each: for a face with many holes, once for each pair of its
/// loops. While this lives, every edge of a new plane has its trace there. The new edges keep theirs; the
/// input's own edges have one for the check alone and are left as they were.
class TracesOnPlanes {
public:
    TracesOnPlanes(const std::vector<TopoDS_Face>& faces, const Novelty& novelty) {
        const ShapeSet new_edges(novelty.edges.begin(), novelty.edges.end());
        for (const TopoDS_Face& face : faces) {
            if (!is_plane(face)) continue;
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
                if (new_edges.contains(edge)) {
                    BRepLib::BuildPCurveForEdgeOnPlane(edge, face);
                    continue;
                }
                Handle(Geom2d_Curve) trace;
                Standard_Boolean missing = false;
                BRepLib::BuildPCurveForEdgeOnPlane(edge, face, trace, missing);
                if (!missing) continue;
                BRep_Builder().UpdateEdge(edge, trace, face, BRep_Tool::Tolerance(edge));
                m_lent.emplace_back(edge, face);
            }
        }
    }
    TracesOnPlanes(const TracesOnPlanes&) = delete;
    TracesOnPlanes& operator=(const TracesOnPlanes&) = delete;
    ~TracesOnPlanes() {
        for (const auto& [edge, face] : m_lent)
            BRep_Builder().UpdateEdge(edge, Handle(Geom2d_Curve)(), face, BRep_Tool::Tolerance(edge));
    }

private:
    std::vector<std::pair<TopoDS_Edge, TopoDS_Face>> m_lent;
};

/// The new faces and the edges of wires are analysed in one pass, so that each edge and vertex that faces
/// share is looked at once, and not once for each face.
bool are_valid(const Novelty& novelty, const TopoDS_Shape& result, const Expectation& expectation) {
    const ShapeSet proven(expectation.proven_faces.begin(), expectation.proven_faces.end());
    std::vector<TopoDS_Face> faces = novelty.faces;
    std::erase_if(faces, [&](const TopoDS_Face& face) { return proven.contains(face); });
    TopoDS_Shape checked = empty_compound();
    std::vector<TopoDS_Shape> wire_edges;
    for (TopExp_Explorer it(result, TopAbs_EDGE, TopAbs_FACE); it.More(); it.Next())
        add_to(checked, wire_edges.emplace_back(it.Current()));
    if (faces.empty() && wire_edges.empty()) return true;
    for (const TopoDS_Face& face : faces) add_to(checked, face);
    const TracesOnPlanes traces(faces, novelty);
    const BRepCheck_Analyzer analyzer(checked);
    const bool all_valid = analyzer.IsValid();
    const auto is_sound_face = [&](const TopoDS_Face& face) {
        return (all_valid || is_valid_face_in(analyzer, face)) && !is_inside_out(face);
    };
    const auto is_valid_edge = [&](const TopoDS_Shape& edge) { return all_valid || analyzer.IsValid(edge); };
    return std::ranges::all_of(wire_edges, is_valid_edge) && std::ranges::all_of(faces, is_sound_face);
}

/// `crossings`, told the loose bounds of the faces of `shape` where they are known; with `one_will_do`,
/// `first_crossings`.
std::optional<std::vector<ShapePair>> find_crossings(const TopoDS_Shape& shape,
                                                     const std::vector<TopoDS_Face>& valid,
                                                     const std::vector<ShapePair>& met,
                                                     const std::vector<std::vector<TopoDS_Shape>>& families,
                                                     const ShapeMap<Bnd_Box>& bounds, bool one_will_do);

/// Whether new faces cross others; nothing where that cannot be worked out. The new faces have been found
/// valid, or are proven so; the others the result shares with its input, edges and vertices and all, so that
/// whatever their own parts do on them is as it was before the operation.
std::optional<bool> crosses_itself(const TopoDS_Shape& result, const Novelty& novelty,
                                   const Expectation& expectation) {
    std::vector<TopoDS_Face> near = faces_in(result);
    ShapeMap<Bnd_Box> bounds;
    for (const TopoDS_Face& face : near) bounds.try_emplace(face, loose_bounds(face));
    Bnd_Box zone;
    for (const TopoDS_Face& face : novelty.faces) zone.Add(bounds.at(face));
    std::erase_if(near, [&](const TopoDS_Face& face) { return zone.IsOut(bounds.at(face)); });
    if (near.empty()) return false;
    const std::optional<std::vector<ShapePair>> found =
        find_crossings(compound_of(near), near, expectation.met_faces, expectation.families, bounds, false);
    if (!found) return std::nullopt;
    return !found->empty();
}

/// Within this, the normals of faces that meet along an edge are taken as one: fitted geometry meets its
/// neighbours only about as well.
constexpr double kTangentAngle = 2e-3;
constexpr std::array kTangencySamples{0.1, kUnremarkableFraction, 0.9};

/// Whether `a` and `b` have an edge along which they meet tangentially throughout.
bool meet_smoothly(const TopoDS_Face& a, const TopoDS_Face& b) {
    const std::vector<TopoDS_Edge> own = edges_in(a);
    const ShapeSet edges(own.begin(), own.end());
    for (TopExp_Explorer it(b, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge edge = TopoDS::Edge(it.Current().Oriented(TopAbs_FORWARD));
        if (BRep_Tool::Degenerated(edge) || !edges.contains(edge)) continue;
        int tangent = 0;
        for (const double fraction : kTangencySamples) {
            const gp_Vec first = point_along(a, edge, fraction).normal,
                         second = point_along(b, edge, fraction).normal;
            if (first.SquareMagnitude() == 0 || second.SquareMagnitude() == 0) continue;
            if (!first.IsParallel(second, kTangentAngle)) {
                tangent = 0;
                break;
            }
            ++tangent;
        }
        if (tangent > 0) return true;
    }
    return false;
}

/// Whether part `index` of the finder's data is a face, edge or vertex of the shape that it was given: not a
/// solid, which the finder also meets with what lies inside it, nor a part that it made.
bool is_own(const BOPDS_DS& data, int index) {
    return index < data.NbSourceShapes() && data.Shape(index).ShapeType() >= TopAbs_FACE &&
           data.Shape(index).ShapeType() != TopAbs_WIRE;
}

/// The pairs of parts of the shape given to the finder that it has found to meet so far, by index, in order.
std::vector<std::pair<int, int>> own_pairs(const BOPDS_DS& data) {
    std::vector<std::pair<int, int>> indices;
    for (BOPDS_MapIteratorOfMapOfPair it(data.Interferences()); it.More(); it.Next()) {
        int first = 0, second = 0;
        it.Value().Indices(first, second);
        if (is_own(data, first) && is_own(data, second)) indices.emplace_back(first, second);
    }
    std::ranges::sort(indices);
    return indices;
}

/// The engine's finder of self-intersections, told which pairs it need not look at.
///  - It does not intersect faces that meet smoothly along an edge: its intersector can walk along such a
///    contact, as where a fillet meets a ring, for many minutes and beyond the reach of an interrupt. Faces
///    that meet so may still cross elsewhere; that goes unseen.
///  - It leaves out every pair of faces, edges or vertices whose faces `FaceContacts` shows to
///    meet only where they should: where the faces cannot meet but in what they share, nor can any of their
///    parts. A part that lies on several faces is left out only where every pairing of its faces with the
///    other part's is shown so, since it may cross a face that it bounds. Two parts of one face pair off on
///    that face only where the face is known valid: the engine's checker has then found that its edges
///    neither cross nor touch but at their vertices, in the face's parameters.
///  - It leaves out an edge and a face on a spline that `FaceContacts::keeps_off` shows to keep apart. The
///    engine's intersector can take minutes over a straight edge that runs near a spline of some hundred
///    spans, as a round's fit can have, outside the face.
///  - It does not intersect the surfaces of faces that the construction shows to meet only along edges and
///    vertices of the result (`Expectation::met_faces`), as the pieces of two faces that the fuse intersected
///    and whose meeting it made into edges. Their edges and vertices are still searched against each other
///    and the faces, as every other part is: an edge that runs across a face, rather than bounding it, and
///    a contact where the faces' rims meet are found there.
///  - It leaves out every pair of one family (`Expectation::families`), which meet as the parts of the
///    operand that hold them did. The engine's intersector can walk for ever along a contact of tangent
///    surfaces beyond the faces, as where a round cut by a tool runs on along the torus that it was rolled
///    against, and takes seconds over each edge against a round of some hundred spans.
///  - Told that one crossing will do, it does not intersect the faces at all where its search among
///    vertices, edges and faces, which comes first, has already found parts that meet (`cut_short`): on
///    surfaces of many spans the faces' intersection takes by far the longest.
class CrossingFinder final : public BOPAlgo_CheckerSI {
public:
    CrossingFinder(ShapeSet valid, std::vector<ShapePair> met,
                   const std::vector<std::vector<TopoDS_Shape>>& families, bool one_will_do)
        : m_valid(std::move(valid)),
          m_met(std::move(met)),
          m_families(families),
          m_one_will_do(one_will_do) {}

    /// Whether the faces were left unintersected, as parts that meet had been found before.
    bool cut_short() const { return m_cut_short; }

protected:
    void PerformVV(const Message_ProgressRange& range) override {
        keep_open(TopAbs_VERTEX, TopAbs_VERTEX);
        BOPAlgo_CheckerSI::PerformVV(range);
    }
    void PerformVE(const Message_ProgressRange& range) override {
        keep_open(TopAbs_VERTEX, TopAbs_EDGE);
        BOPAlgo_CheckerSI::PerformVE(range);
    }
    void PerformEE(const Message_ProgressRange& range) override {
        keep_open(TopAbs_EDGE, TopAbs_EDGE);
        BOPAlgo_CheckerSI::PerformEE(range);
    }
    void PerformVF(const Message_ProgressRange& range) override {
        keep_open(TopAbs_VERTEX, TopAbs_FACE);
        BOPAlgo_CheckerSI::PerformVF(range);
    }
    void PerformEF(const Message_ProgressRange& range) override {
        const double margin = drop_margin(*myDS, myFuzzyValue);
        keep_open(TopAbs_EDGE, TopAbs_FACE, [&](int first, int second) {
            const bool edge_first = myDS->ShapeInfo(first).ShapeType() == TopAbs_EDGE;
            return !m_contacts.keeps_off(TopoDS::Edge(myDS->Shape(edge_first ? first : second)),
                                         TopoDS::Face(myDS->Shape(edge_first ? second : first)), margin);
        });
        BOPAlgo_CheckerSI::PerformEF(range);
    }
    void PerformFF(const Message_ProgressRange& range) override {
        if (m_one_will_do && !own_pairs(*myDS).empty()) {
            m_cut_short = true;
            pairs_of(*myIterator, TopAbs_FACE, TopAbs_FACE).Clear();
            BOPAlgo_CheckerSI::PerformFF(range);
            return;
        }
        std::set<std::pair<int, int>> met;
        for (const auto& [first, second] : m_met) {
            const int one = myDS->Index(first), other = myDS->Index(second);
            if (one >= 0 && other >= 0) met.insert(std::minmax(one, other));
        }
        keep_open(TopAbs_FACE, TopAbs_FACE, [&](int first, int second) {
            return !met.contains(std::minmax(first, second)) &&
                   !meet_smoothly(TopoDS::Face(myDS->Shape(first)), TopoDS::Face(myDS->Shape(second)));
        });
        BOPAlgo_CheckerSI::PerformFF(range);
    }

private:
    /// Drops the pairs of the two kinds that need no look, and those that `keep` refuses.
    template <class Keep = bool (*)(int, int)>
    void keep_open(
        TopAbs_ShapeEnum one, TopAbs_ShapeEnum other, Keep keep = [](int, int) { return true; }) {
        if (m_faces_of.empty()) index_faces();
        BOPDS_VectorOfPair& pairs = pairs_of(*myIterator, one, other);
        BOPDS_VectorOfPair kept;
        for (int i = 0; i < pairs.Length(); ++i) {
            int first = 0, second = 0;
            pairs(i).Indices(first, second);
            if (!are_kin(first, second) && !settled(first, second) && keep(first, second))
                kept.Append(pairs(i));
        }
        pairs = kept;
    }

    bool are_kin(int first, int second) const {
        return std::ranges::any_of(m_families_of[first], [&](int family) {
            return std::ranges::find(m_families_of[second], family) != m_families_of[second].end();
        });
    }

    /// The faces that each vertex, edge and face lies on, and the families of each, by the indices of the
    /// engine's data.
    void index_faces() {
        m_families_of.resize(myDS->NbSourceShapes());
        for (std::size_t family = 0; family < m_families.size(); ++family) {
            for (const TopoDS_Shape& part : m_families[family]) {
                if (const int index = myDS->Index(part); index >= 0)
                    m_families_of[index].push_back(int(family));
            }
        }
        m_faces_of.resize(myDS->NbSourceShapes());
        m_is_valid.resize(myDS->NbSourceShapes());
        for (int i = 0; i < myDS->NbSourceShapes(); ++i) {
            if (myDS->ShapeInfo(i).ShapeType() != TopAbs_FACE) continue;
            const TopoDS_Face face = TopoDS::Face(myDS->Shape(i));
            m_is_valid[i] = m_valid.contains(face);
            m_faces_of[i].push_back(i);
            for (const TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_VERTEX}) {
                for (TopExp_Explorer it(face, type); it.More(); it.Next()) {
                    const int index = myDS->Index(it.Current());
                    if (index < 0) continue;
                    std::vector<int>& faces = m_faces_of[index];
                    if (std::ranges::find(faces, i) == faces.end()) faces.push_back(i);
                    if (type == TopAbs_EDGE) m_users[it.Current()].push_back(face);
                }
            }
        }
    }

    bool settled(int first, int second) {
        const std::vector<int>& ones = m_faces_of[first];
        const std::vector<int>& others = m_faces_of[second];
        if (ones.empty() || others.empty()) return false;
        for (const int one : ones) {
            for (const int other : others) {
                if (one == other) {
                    if (!m_is_valid[one]) return false;
                    continue;
                }
                const auto key = std::minmax(one, other);
                auto [entry, fresh] = m_apart.try_emplace(key, false);
                if (fresh) {
                    entry->second = m_contacts.meet_only_where_shared(TopoDS::Face(myDS->Shape(one)),
                                                                      TopoDS::Face(myDS->Shape(other)));
                }
                if (!entry->second) return false;
            }
        }
        return true;
    }

    std::vector<std::vector<int>> m_faces_of;
    ShapeSet m_valid;
    std::vector<ShapePair> m_met;
    const std::vector<std::vector<TopoDS_Shape>>& m_families;
    std::vector<std::vector<int>> m_families_of;
    std::vector<bool> m_is_valid;
    EdgeFaces m_users;
    FaceContacts m_contacts{m_users};
    std::map<std::pair<int, int>, bool> m_apart;
    bool m_one_will_do = false;
    bool m_cut_short = false;
};

/// Whether the engine's finder, told what `CrossingFinder` tells it, would have nothing to look at: every
/// face is known valid, nothing lies outside the faces, each two faces whose boxes meet are shown by
/// `FaceContacts` to meet only where they share, and no surface is of a kind whose own crossings the finder
/// seeks. The finder's data, a copy of the shape and its pass over every pair are then spared.
bool cleared_by_rules(const TopoDS_Shape& shape, const std::vector<TopoDS_Face>& valid,
                      const ShapeMap<Bnd_Box>& bounds) {
    /// Beyond the tolerances, which the finder's boxes of edges and vertices add to theirs.
    constexpr double kBoxMargin = resfit;
    if (TopExp_Explorer(shape, TopAbs_EDGE, TopAbs_FACE).More() ||
        TopExp_Explorer(shape, TopAbs_VERTEX, TopAbs_EDGE).More())
        return false;
    const ShapeSet known(valid.begin(), valid.end());
    const std::vector<TopoDS_Face> faces = faces_in(shape);
    EdgeFaces users;
    std::vector<Bnd_Box> boxes;
    for (const TopoDS_Face& face : faces) {
        if (!known.contains(face)) return false;
        const BRepAdaptor_Surface surface(face, /*R=*/false);
        switch (surface.GetType()) {
            case GeomAbs_Plane:
            case GeomAbs_Cylinder:
            case GeomAbs_Cone:
            case GeomAbs_Sphere:
                break;
            case GeomAbs_Torus:
                if (surface.Torus().MajorRadius() > surface.Torus().MinorRadius()) break;
                return false;
            default:
                return false;
        }
        double tolerance = BRep_Tool::Tolerance(face);
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            users[it.Current()].push_back(face);
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(it.Current())));
        }
        for (TopExp_Explorer it(face, TopAbs_VERTEX); it.More(); it.Next())
            tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Vertex(it.Current())));
        const auto known_bounds = bounds.find(face);
        Bnd_Box& box =
            boxes.emplace_back(known_bounds != bounds.end() ? known_bounds->second : loose_bounds(face));
        box.Enlarge(tolerance + kBoxMargin);
    }
    FaceContacts contacts(users);
    for (std::size_t a = 0; a < faces.size(); ++a) {
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            if (!boxes[a].IsOut(boxes[b]) && !contacts.meet_only_where_shared(faces[a], faces[b]))
                return false;
        }
    }
    return true;
}

std::optional<std::vector<ShapePair>> find_crossings(const TopoDS_Shape& shape,
                                                     const std::vector<TopoDS_Face>& valid,
                                                     const std::vector<ShapePair>& met,
                                                     const std::vector<std::vector<TopoDS_Shape>>& families,
                                                     const ShapeMap<Bnd_Box>& bounds, bool one_will_do) {
    std::optional<std::vector<ShapePair>> pairs;
    attempt([&] {
        if (cleared_by_rules(shape, valid, bounds)) {
            pairs.emplace();
            return;
        }
        // A search cut short that ends with no pair (the finder's last step may drop what its first ones
        // met) is made again in full.
        for (bool cut = one_will_do;; cut = false) {
            // The engine's finder leaves its arguments as they are: it copies what it would update.
            TopTools_ListOfShape arguments;
            arguments.Append(shape);
            CrossingFinder checker(ShapeSet(valid.begin(), valid.end()), met, families, cut);
            checker.SetArguments(arguments);
            checker.Perform(progress());
            if (checker.HasErrors()) return;

            const BOPDS_DS& found = *checker.PDS();
            const std::vector<std::pair<int, int>> indices = own_pairs(found);
            if (indices.empty() && checker.cut_short()) continue;
            std::vector<ShapePair> own;
            for (const auto& [first, second] : indices)
                own.emplace_back(found.Shape(first), found.Shape(second));
            pairs = std::move(own);
            return;
        }
    });
    return pairs;
}

}  // namespace

std::optional<std::vector<ShapePair>> crossings(const TopoDS_Shape& shape,
                                                const std::vector<TopoDS_Face>& valid,
                                                const std::vector<ShapePair>& met,
                                                const std::vector<std::vector<TopoDS_Shape>>& families) {
    return find_crossings(shape, valid, met, families, {}, false);
}

std::optional<std::vector<ShapePair>> first_crossings(const TopoDS_Shape& shape,
                                                      const std::vector<ShapePair>& met) {
    return find_crossings(shape, {}, met, {}, {}, true);
}

bool is_closed(const TopoDS_Shape& faces) {
    ShapeMap<int> balance;
    for_each_part(faces, TopAbs_FACE, [&](const TopoDS_Shape& face) {
        if (face.Orientation() == TopAbs_INTERNAL) return;
        for (const TopoDS_Edge& use : edge_uses_in(TopoDS::Face(face))) {
            if (!BRep_Tool::Degenerated(use)) balance[use] += is_reversed(use) ? -1 : 1;
        }
    });
    return std::ranges::all_of(balance, [](const auto& entry) { return entry.second == 0; });
}

bool is_sound(const TopoDS_Shape& result, const Expectation& expectation) {
    if (result.IsNull()) return false;
    bool sound = false;
    attempt([&] {
        bool solids_close = true;
        for_each_part(result, TopAbs_SOLID, [&](const TopoDS_Shape& solid) {
            solids_close = solids_close && is_closed(solid) && (!expectation.outward || volume_of(solid) > 0);
        });
        if (!solids_close) return;
        const Novelty novelty(result, expectation.input);
        Gaps gaps(novelty);
        gaps.tighten(result);
        // No operation brings in a tolerance looser than the limit, or than the loosest its input already
        // had.
        const double limit = std::max(expectation.tolerance_limit, novelty.old_tolerance);
        const auto too_loose = [&](const TopoDS_Vertex& vertex) {
            return BRep_Tool::Tolerance(vertex) > limit;
        };
        sound = std::ranges::none_of(novelty.vertices, too_loose) && gaps.raised_within(limit) &&
                are_valid(novelty, result, expectation);
        if (!sound || !expectation.no_self_intersection) return;
        const std::optional<bool> crosses = crosses_itself(result, novelty, expectation);
        sound = crosses ? !*crosses : expectation.crossings_may_be_unknown;
    });
    return sound;
}

void check(const TopoDS_Shape& result, int error, const Expectation& expectation) {
    require(is_sound(result, expectation), error);
}

double volume_of(const TopoDS_Shape& shape) {
    // About the middle of the vertices, or of the whole where there are none, so that a body far from the
    // origin loses no digits.
    Bnd_Box bounds;
    for (TopExp_Explorer vertex(shape, TopAbs_VERTEX); vertex.More(); vertex.Next())
        bounds.Add(BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current())));
    if (bounds.IsVoid()) BRepBndLib::Add(shape, bounds);
    if (bounds.IsVoid()) return 0;
    const gp_XYZ middle = (bounds.CornerMin().XYZ() + bounds.CornerMax().XYZ()) / 2;
    const position apex(middle.X(), middle.Y(), middle.Z());
    double volume = 0;
    // Every use of a face counts, as a face that bounds a solid from both sides encloses nothing.
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
        if (face.Current().Orientation() > TopAbs_REVERSED) continue;
        const TopoDS_Face& wall = TopoDS::Face(face.Current());
        const std::optional<double> cone = cone_volume_in_closed_form(wall, apex);
        volume += cone ? *cone : cone_moments(wall, apex, kVolumeAccuracy).size;
    }
    return volume;
}

double area_of(const TopoDS_Shape& shape) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(shape, properties);
    return properties.Mass();
}

}  // namespace VEK::engine
