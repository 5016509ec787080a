#include <algorithm>
#include <numbers>
#include <optional>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/vek/engine/detail/outline.h"

namespace VEK::engine {
namespace {

/// Whether an edge that is joined with others is easy to place on `face`.
bool has_plain_trace(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    if (is_plane(face)) return true;
    return !BRep_Tool::IsClosed(edge, face) && BRepAdaptor_Curve2d(edge, face).GetType() == GeomAbs_Line;
}

/// Gives `whole` the line in the parameters of `face` that goes on from its first piece. Both run one way.
void continue_trace(const TopoDS_Edge& whole, const TopoDS_Edge& first, const TopoDS_Face& face) {
    const gp_Pnt2d start = point_along(face, first, 0).uv;
    const gp_Vec2d direction(start, point_along(face, first, 1).uv);
    BRep_Builder().UpdateEdge(whole, new Geom2d_Line(start, direction), face, BRep_Tool::Tolerance(whole));
}

/// Whether a face can be made anew from its loops alone. The engine needs no parameter curves on a plane.
bool is_plain_plane(const Outline& outline, const Outline::Face& face) {
    if (!std::ranges::all_of(face.pieces, is_plane)) return false;
    std::unordered_set<std::size_t> edges;
    for (const Outline::Loop& loop : face.loops) {
        for (const Outline::Coedge& coedge : loop) {
            if (outline.edges[coedge.edge].pieces.empty() || !edges.insert(coedge.edge).second) return false;
        }
    }
    return true;
}

TopoDS_Face plane_from_loops(const Outline& outline, const Outline::Face& face) {
    TopoDS_Face whole = TopoDS::Face(face.pieces.front().EmptyCopied());
    for (const Outline::Loop& loop : face.loops) {
        TopoDS_Wire wire;
        BRep_Builder().MakeWire(wire);
        for (const auto& [edge, reversed] : loop) {
            std::vector<TopoDS_Edge> pieces = outline.edges[edge].pieces;
            if (reversed) std::ranges::reverse(pieces);
            for (const TopoDS_Edge& piece : pieces) add_to(wire, reversed_if(reversed, piece));
        }
        wire.Closed(true);
        add_to(whole, wire);
    }
    return whole;
}

/// One engine edge for pieces of a line or circle; null for any others.
TopoDS_Edge single_edge(const std::vector<TopoDS_Edge>& pieces) {
    const BRepAdaptor_Curve first(pieces.front());
    double tolerance = 0;
    for (const TopoDS_Edge& piece : pieces) {
        if (BRepAdaptor_Curve(piece).GetType() != first.GetType()) return {};
        tolerance = std::max(tolerance, BRep_Tool::Tolerance(piece));
    }
    const TopoDS_Vertex start = TopExp::FirstVertex(pieces.front(), /*CumOri=*/true);
    const TopoDS_Vertex end = TopExp::LastVertex(pieces.back(), /*CumOri=*/true);
    const EdgePoint from = point_along(pieces.front(), 0);
    const gp_Pnt to = point_along(pieces.back(), 1).point;

    Handle(Geom_Curve) curve;
    double span = 0;
    if (first.GetType() == GeomAbs_Line) {
        curve = new Geom_Line(from.point, from.tangent);
        span = gp_Vec(from.point, to) * from.tangent;
    } else if (first.GetType() == GeomAbs_Circle) {
        const gp_Vec radial(first.Circle().Location(), from.point);
        const gp_Circ circle(gp_Ax2(first.Circle().Location(), radial ^ from.tangent, radial),
                             first.Circle().Radius());
        curve = new Geom_Circle(circle);
        span = start.IsSame(end) ? 2 * std::numbers::pi : ElCLib::Parameter(circle, to);
    } else {
        return {};
    }
    if (curve->Value(span).Distance(BRep_Tool::Pnt(end)) > BRep_Tool::Tolerance(end)) return {};

    TopoDS_Edge edge;
    BRep_Builder().MakeEdge(edge, curve, tolerance);
    add_to(edge, start.Oriented(TopAbs_FORWARD));
    add_to(edge, end.Oriented(TopAbs_REVERSED));
    BRep_Builder().Range(edge, 0, span);
    return edge;
}

class Consolidation {
public:
    Consolidation(Outline& outline, const Scope& scope) : m_outline(outline), m_scope(scope) {}

    void run() {
        for (const Outline::Vertex& vertex : m_outline.vertices) m_shown.insert(vertex.shape);
        for (const Outline::Edge& edge : m_outline.edges)
            m_shown.insert(edge.pieces.begin(), edge.pieces.end());
        std::vector<bool> remade;
        for (const Outline::Face& face : m_outline.faces) {
            remade.push_back(face.pieces.size() > 1 && is_plain_plane(m_outline, face));
            if (!remade.back())
                std::ranges::for_each(face.pieces, [&](const TopoDS_Face& piece) { pin(piece); });
        }
        for (Outline::Edge& edge : m_outline.edges) join(edge);
        for (std::size_t i = 0; i < remade.size(); ++i) {
            Outline::Face& face = m_outline.faces[i];
            if (remade[i]) {
                face.pieces = {plane_from_loops(m_outline, face)};
            } else {
                for (TopoDS_Face& piece : face.pieces) piece = edited(piece);
            }
        }
    }

private:
    bool is_hidden_slit(const TopoDS_Shape& part) const {
        return part.Orientation() == TopAbs_INTERNAL && !m_shown.contains(part);
    }

    /// Notes the vertices that a face needs: those of its seams, and all where parameter curves are hard to
    /// make.
    void pin(const TopoDS_Face& face) {
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
            if (is_hidden_slit(edge)) continue;
            if (m_shown.contains(edge) && has_plain_trace(edge, face)) continue;
            for (TopoDS_Iterator vertex(edge); vertex.More(); vertex.Next()) m_pinned.insert(vertex.Value());
        }
    }

    void join(Outline::Edge& edge) {
        if (edge.pieces.size() < 2) return;
        const auto is_fixed = [&](const ENTITY* ancestor) { return m_scope.is_fixed(ancestor); };
        if (std::ranges::any_of(edge.heritage.ancestors, is_fixed)) return;

        std::vector<TopoDS_Edge> joined, run;
        for (const TopoDS_Edge& piece : edge.pieces) {
            run.push_back(piece);
            const bool is_last = &piece == &edge.pieces.back();
            if (!is_last && !m_pinned.contains(TopExp::LastVertex(piece, /*CumOri=*/true))) continue;
            if (const TopoDS_Edge whole = run.size() > 1 ? single_edge(run) : TopoDS_Edge();
                !whole.IsNull()) {
                for (const TopoDS_Edge& part : run) m_replaced.emplace(part, TopoDS_Edge());
                m_replaced[run.front()] = reversed_if(is_reversed(run.front()), whole);
                run = {whole};
            }
            joined.insert(joined.end(), run.begin(), run.end());
            run.clear();
        }
        edge.pieces = std::move(joined);
    }

    bool needs_edit(const TopoDS_Face& face) const {
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            if (m_replaced.contains(it.Current()) || is_hidden_slit(it.Current())) return true;
        }
        for (TopExp_Explorer it(face, TopAbs_VERTEX, TopAbs_EDGE); it.More(); it.Next()) {
            if (is_hidden_slit(it.Current())) return true;
        }
        return false;
    }

    /// `face` with the joined edges, and without hidden slits and points.
    TopoDS_Face edited(const TopoDS_Face& face) const {
        if (!needs_edit(face)) return face;
        TopoDS_Face result = TopoDS::Face(face.EmptyCopied());
        for (TopoDS_Iterator part(face); part.More(); part.Next()) {
            if (part.Value().ShapeType() != TopAbs_WIRE) {
                if (!is_hidden_slit(part.Value())) add_to(result, part.Value());
                continue;
            }
            TopoDS_Shape wire = part.Value().EmptyCopied();
            for (TopoDS_Iterator it(part.Value()); it.More(); it.Next())
                add_edited(wire, TopoDS::Edge(it.Value()), face);
            wire.Closed(part.Value().Closed());
            if (wire.NbChildren() > 0) add_to(result, wire);
        }
        return result;
    }

    void add_edited(TopoDS_Shape& wire, const TopoDS_Edge& edge, const TopoDS_Face& face) const {
        if (is_hidden_slit(edge)) return;
        const auto replacement = m_replaced.find(edge);
        if (replacement == m_replaced.end()) return add_to(wire, edge);
        if (replacement->second.IsNull()) return;
        const TopoDS_Edge& whole = replacement->second;
        if (!is_plane(face)) {
            const TopoDS_Edge first = TopoDS::Edge(edge.Oriented(whole.Orientation()));
            continue_trace(TopoDS::Edge(whole.Oriented(TopAbs_FORWARD)), first, face);
        }
        add_to(wire, whole.Composed(edge.Orientation()));
    }

    Outline& m_outline;
    const Scope& m_scope;
    ShapeSet m_shown;
    ShapeSet m_pinned;
    /// The joined edge for the first of its pieces, oriented as that piece is unreversed; null for the
    /// others.
    ShapeMap<TopoDS_Edge> m_replaced;
};

/// Whether a face holds nothing but wires of edges that are not slits: a hidden slit or point is always
/// held as an INTERNAL edge or vertex.
bool has_only_plain_wires(const TopoDS_Face& face) {
    for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
        if (wire.Value().ShapeType() != TopAbs_WIRE) return false;
        for (TopoDS_Iterator edge(wire.Value()); edge.More(); edge.Next()) {
            if (edge.Value().ShapeType() != TopAbs_EDGE || edge.Value().Orientation() == TopAbs_INTERNAL)
                return false;
        }
    }
    return true;
}

/// Whether consolidation would leave the outline as it is: no edge or face has pieces to join, and no face
/// has a slit to drop. Most results of a sweep or a boolean are so, and are then not copied.
bool has_nothing_to_join(const Outline& outline) {
    const auto in_pieces = [](const auto& entity) { return entity.pieces.size() > 1; };
    if (std::ranges::any_of(outline.edges, in_pieces) || std::ranges::any_of(outline.faces, in_pieces))
        return false;
    return std::ranges::all_of(outline.faces, [](const Outline::Face& face) {
        return std::ranges::all_of(face.pieces, has_only_plain_wires);
    });
}

}  // namespace

std::optional<Outline> consolidated(const Outline& given, const Scope& scope) {
    if (has_nothing_to_join(given)) return std::nullopt;
    Outline outline = given;
    Consolidation(outline, scope).run();
    // The engine has its own ideas about the wires of a face that touches itself.
    for (std::size_t face = 0; face < outline.faces.size(); ++face) {
        const std::vector<TopoDS_Face>& before = given.faces[face].pieces;
        for (const TopoDS_Face& piece : outline.faces[face].pieces) {
            if (std::ranges::find(before, piece) == before.end() && !BRepCheck_Analyzer(piece).IsValid())
                return std::nullopt;
        }
    }
    return outline;
}

}  // namespace VEK::engine
