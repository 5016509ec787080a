#include "platform/vek/engine/detail/faceContacts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <ElSLib.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <IntTools_FClass2d.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Torus.hxx>

#include "platform/vek/engine/probe.h"

namespace VEK::engine {
namespace {

/// Within this, the normals of faces that meet along an edge are taken as one, as the search takes them.
constexpr double kTangentAngle = 2e-3;
constexpr double kPi = 3.14159265358979323846;

/// A surface of revolution whose height along its axis depends on `v` alone: a cylinder or a cone, in the
/// engine's parameters.
struct Upright {
    gp_Pnt origin;
    gp_Dir axis;
    double rise;    ///< Height per unit of `v`.
    double radius;  ///< At the origin.
    double spread;  ///< Growth of the radius per unit of height.

    static std::optional<Upright> of(const BRepAdaptor_Surface& surface) {
        if (surface.GetType() == GeomAbs_Cylinder) {
            const gp_Ax3 place = surface.Cylinder().Position();
            return Upright{place.Location(), place.Direction(), 1, surface.Cylinder().Radius(), 0};
        }
        if (surface.GetType() == GeomAbs_Cone) {
            const gp_Cone cone = surface.Cone();
            const gp_Ax3 place = cone.Position();
            return Upright{place.Location(), place.Direction(), std::cos(cone.SemiAngle()), cone.RefRadius(),
                           std::tan(cone.SemiAngle())};
        }
        return {};
    }

    double height(const gp_Pnt& point) const { return gp_Vec(origin, point).Dot(gp_Vec(axis)); }
};

using Span = std::pair<double, double>;

/// The ranges of `u` and `v` over the parameter curve of `edge` on `face`; none where it has no such curve.
std::optional<std::pair<Span, Span>> uv_ranges(const TopoDS_Edge& edge, const TopoDS_Face& face) {
    double first = 0, last = 0;
    if (BRep_Tool::CurveOnSurface(edge, face, first, last).IsNull()) return {};
    Bnd_Box2d box;
    BndLib_Add2dCurve::Add(BRepAdaptor_Curve2d(edge, face), 0, box);
    if (box.IsVoid()) return {};
    double u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    box.Get(u0, v0, u1, v1);
    return std::pair(Span(u0, u1), Span(v0, v1));
}

/// Whether the parameter curve of `edge` on `face` is a straight line along `v` at one `u`, or along `u` at
/// one `v`: on a cylinder, a straight line along the axis or an arc of a circle square to it.
bool runs_along(const TopoDS_Edge& edge, const TopoDS_Face& face, bool along_v) {
    const BRepAdaptor_Curve2d trace(edge, face);
    if (trace.GetType() != GeomAbs_Line) return false;
    const gp_Dir2d direction = trace.Line().Direction();
    return std::abs(along_v ? direction.X() : direction.Y()) <= Precision::Angular();
}

/// An edge of a cylinder or cone, by its heights along the axis and its angles about it.
struct WallEdge {
    TopoDS_Edge use;
    std::optional<Span> heights;
    std::optional<Span> angles;
    bool straight_up;  ///< Along the axis, not degenerate.
    bool round;        ///< An arc of a circle square to the axis, not degenerate.
};

struct Wall {
    Upright upright;
    double low, high;
    Span angles;
    std::vector<WallEdge> edges;
};

/// The least and greatest of a function over a range of its argument.
struct Interval {
    double low, high;
};

/// Of the cosine over [first, last].
Interval cosine_over(double first, double last) {
    constexpr double kTurn = 2 * kPi;
    if (last - first >= kTurn) return {-1, 1};
    Interval range{std::min(std::cos(first), std::cos(last)), std::max(std::cos(first), std::cos(last))};
    if (std::ceil(first / kTurn) * kTurn <= last) range.high = 1;
    if (std::ceil((first - kPi) / kTurn) * kTurn + kPi <= last) range.low = -1;
    return range;
}

Interval sine_over(double first, double last) { return cosine_over(first - kPi / 2, last - kPi / 2); }

Interval product(const Interval& a, const Interval& b) {
    const std::array<double, 4> ends{a.low * b.low, a.low * b.high, a.high * b.low, a.high * b.high};
    return {*std::ranges::min_element(ends), *std::ranges::max_element(ends)};
}

/// Cells of a torus's parameters no wider than this hold pieces of it whose boxes keep close to them.
constexpr double kCellAngle = kPi / 6;

/// A rectangle of a surface's parameters.
struct Cell {
    double u0, u1, v0, v1;
};

/// The grid of cells no wider than `kCellAngle` over [u0, u1] x [v0, v1].
std::vector<Cell> grid_of(double u0, double u1, double v0, double v1) {
    const int across = std::max(1, static_cast<int>(std::ceil((u1 - u0) / kCellAngle)));
    const int round = std::max(1, static_cast<int>(std::ceil((v1 - v0) / kCellAngle)));
    std::vector<Cell> cells;
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < round; ++j) {
            cells.push_back({std::lerp(u0, u1, 1.0 * i / across), std::lerp(u0, u1, 1.0 * (i + 1) / across),
                             std::lerp(v0, v1, 1.0 * j / round), std::lerp(v0, v1, 1.0 * (j + 1) / round)});
        }
    }
    return cells;
}

/// A box that holds the points of `torus` over one cell of its parameters. A point is
/// C + (R + r cos v) (cos u X + sin u Y) + r sin v Z; along each axis, cos u X_k + sin u Y_k is
/// A_k cos(u - p_k), so that each term has its exact range over the cell and their sum a range that holds
/// it. The box of a part of a cell lies within the cell's.
Bnd_Box torus_box(const gp_Torus& torus, const Cell& cell) {
    const gp_Ax3& place = torus.Position();
    const gp_XYZ centre = place.Location().XYZ(), x = place.XDirection().XYZ(), y = place.YDirection().XYZ(),
                 z = place.Direction().XYZ();
    const double major = torus.MajorRadius(), minor = torus.MinorRadius();
    const Interval cosine = cosine_over(cell.v0, cell.v1), sine = sine_over(cell.v0, cell.v1);
    const Interval reach{major + minor * cosine.low, major + minor * cosine.high};
    std::array<Interval, 3> range{};
    for (int k = 1; k <= 3; ++k) {
        const double amplitude = std::hypot(x.Coord(k), y.Coord(k));
        const double phase = std::atan2(y.Coord(k), x.Coord(k));
        const Interval turn = cosine_over(cell.u0 - phase, cell.u1 - phase);
        const Interval ring = product(reach, {amplitude * turn.low, amplitude * turn.high});
        const Interval height = product({minor * sine.low, minor * sine.high}, {z.Coord(k), z.Coord(k)});
        range[k - 1] = {centre.Coord(k) + ring.low + height.low, centre.Coord(k) + ring.high + height.high};
    }
    Bnd_Box box;
    box.Update(range[0].low, range[1].low, range[2].low, range[0].high, range[1].high, range[2].high);
    return box;
}

/// Boxes that together hold the points of `torus` over the parameters [u0, u1] x [v0, v1], cell by cell.
std::vector<Bnd_Box> torus_cells(const gp_Torus& torus, double u0, double u1, double v0, double v1) {
    std::vector<Bnd_Box> boxes;
    for (const Cell& cell : grid_of(u0, u1, v0, v1)) boxes.push_back(torus_box(torus, cell));
    return boxes;
}

/// Pieces of a boundary's parameter curves, each held by one box.
constexpr int kPiecesOfTrace = 64;

/// Finer cells, for pairs that the cells above do not part: a round rolled against a torus runs on tangent
/// to it beyond both faces, and the two can lie apart by less than a tenth of their radii.
constexpr double kFineCellAngle = kCellAngle / 4;
/// How many times a fine cell that an edge of the face crosses is halved each way.
constexpr int kEdgeCellHalvings = 3;
/// A box round the poles of the piece of `patch` over [s0, s1] x [t0, t1] of its own parameters. It holds
/// that piece where no weight is negative.
Bnd_Box hull_of(const Handle(Geom_BezierSurface) & patch, double s0 = 0, double s1 = 1, double t0 = 0,
                double t1 = 1) {
    Handle(Geom_BezierSurface) piece = patch;
    if (s0 != 0 || s1 != 1 || t0 != 0 || t1 != 1) {
        piece = Handle(Geom_BezierSurface)::DownCast(patch->Copy());
        piece->Segment(s0, s1, t0, t1);
    }
    Bnd_Box box;
    for (int k = 1; k <= piece->NbUPoles(); ++k) {
        for (int l = 1; l <= piece->NbVPoles(); ++l) box.Add(piece->Pole(k, l));
    }
    return box;
}

/// One span of a spline, as a patch of its own, the parameters of the spline that it covers, and the box
/// round its poles.
struct Patch {
    Handle(Geom_BezierSurface) surface;
    Cell cell;
    Bnd_Box hull;
};

/// The spans of a spline over [u0, u1] x [v0, v1], cut at that range. None for a periodic spline, for a range
/// beyond its own, or for one with a weight that is not positive: a piece of a patch lies in the hull of its
/// poles only where every weight is positive.
std::vector<Patch> patches_of(const Handle(Geom_BSplineSurface) & spline, double u0, double u1, double v0,
                              double v1) {
    if (spline->IsUPeriodic() || spline->IsVPeriodic()) return {};
    double first_u = 0, last_u = 0, first_v = 0, last_v = 0;
    spline->Bounds(first_u, last_u, first_v, last_v);
    // Within the parameters' own precision of the ends, the spline strays from the hull by far less than the
    // tolerances that the boxes are kept apart by.
    const double slack = Precision::PConfusion();
    if (u0 < first_u - slack || u1 > last_u + slack || v0 < first_v - slack || v1 > last_v + slack) return {};
    u0 = std::max(u0, first_u), u1 = std::min(u1, last_u), v0 = std::max(v0, first_v),
    v1 = std::min(v1, last_v);
    if (!(u1 - u0 > slack && v1 - v0 > slack)) return {};
    std::vector<Patch> patches;
    try {
        // On a copy, as the conversion may cut the spline that it is given.
        GeomConvert_BSplineSurfaceToBezierSurface spans(Handle(Geom_BSplineSurface)::DownCast(spline->Copy()),
                                                        u0, u1, v0, v1, slack);
        TColGeom_Array2OfBezierSurface pieces(1, spans.NbUPatches(), 1, spans.NbVPatches());
        spans.Patches(pieces);
        TColStd_Array1OfReal us(1, spans.NbUPatches() + 1), vs(1, spans.NbVPatches() + 1);
        spans.UKnots(us);
        spans.VKnots(vs);
        for (int i = 1; i <= spans.NbUPatches(); ++i) {
            for (int j = 1; j <= spans.NbVPatches(); ++j) {
                const Handle(Geom_BezierSurface)& piece = pieces(i, j);
                for (int k = 1; k <= piece->NbUPoles(); ++k) {
                    for (int l = 1; l <= piece->NbVPoles(); ++l) {
                        if (!(piece->Weight(k, l) > 0)) return {};
                    }
                }
                patches.push_back({piece, {us(i), us(i + 1), vs(j), vs(j + 1)}, hull_of(piece)});
            }
        }
    } catch (const Standard_Failure&) {
        return {};
    }
    return patches;
}

/// Boxes that together hold the points of a spline's patches: round the poles of each quarter of each, as a
/// span's poles keep closer to it when it is cut.
std::vector<Bnd_Box> span_cells(const std::vector<Patch>& patches) {
    std::vector<Bnd_Box> cells;
    for (const Patch& patch : patches) {
        for (const auto& [s0, s1, t0, t1] :
             {Cell{0, 0.5, 0, 0.5}, Cell{0.5, 1, 0, 0.5}, Cell{0, 0.5, 0.5, 1}, Cell{0.5, 1, 0.5, 1}})
            cells.push_back(hull_of(patch.surface, s0, s1, t0, t1));
    }
    return cells;
}

/// How many pieces an edge is cut into for its boxes, how many times a piece of a span is halved each way
/// at most, and how many pieces one pair may look at in all.
constexpr int kPiecesOfEdge = 32;
constexpr int kPatchHalvings = 6;
constexpr int kMostPatchPieces = 16384;

}  // namespace

/// What the rules ask of one face.
struct FaceContacts::Facts {
    explicit Facts(const TopoDS_Face& given)
        : face(given),
          surface(given),
          own(std::max({BRep_Tool::Tolerance(given), BRep_Tool::MaxTolerance(given, TopAbs_EDGE),
                        BRep_Tool::MaxTolerance(given, TopAbs_VERTEX)})) {
        for (TopExp_Explorer it(given, TopAbs_EDGE); it.More(); it.Next()) edges.insert(it.Current());
        for (TopExp_Explorer it(given, TopAbs_VERTEX); it.More(); it.Next()) vertices.insert(it.Current());
    }

    GeomAbs_SurfaceType type() const { return surface.GetType(); }

    /// A box round each edge, with its tolerance.
    const std::vector<Bnd_Box>& edge_boxes() {
        if (!m_edge_boxes) {
            m_edge_boxes.emplace();
            for (const TopoDS_Shape& edge : edges) {
                Bnd_Box box;
                BRepBndLib::Add(edge, box);
                m_edge_boxes->push_back(box);
            }
        }
        return *m_edge_boxes;
    }

    /// A box round the face, with its tolerance.
    const Bnd_Box& box() {
        if (!m_box) {
            m_box.emplace();
            BRepBndLib::Add(face, *m_box, /*useTriangulation=*/false);
        }
        return *m_box;
    }

    /// Boxes that together hold the face, without its tolerance where they are finer than its box: on a
    /// torus, the cells of its parameters, whose pieces curl round one another's boxes; else its box.
    const std::vector<Bnd_Box>& cells() {
        if (!m_cells) {
            m_cells.emplace();
            if (type() == GeomAbs_Torus) {
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                BRepTools::UVBounds(face, u0, u1, v0, v1);
                if (u0 <= u1 && v0 <= v1) *m_cells = torus_cells(surface.Torus(), u0, u1, v0, v1);
            }
            if (m_cells->empty() && !box().IsVoid()) m_cells->push_back(box());
        }
        return *m_cells;
    }

    /// Boxes that together hold the face, finer than `cells` where it can tell: on a torus, cells of its
    /// parameters that meet the face, halved again where an edge crosses them; on a spline, pieces of its
    /// spans; else those of `cells`.
    const std::vector<Bnd_Box>& fine_cells() {
        if (!m_fine_cells) {
            m_fine_cells.emplace();
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            BRepTools::UVBounds(face, u0, u1, v0, v1);
            if (u0 <= u1 && v0 <= v1) {
                if (type() == GeomAbs_Torus) *m_fine_cells = torus_cells_in_face(u0, u1, v0, v1);
                if (type() == GeomAbs_BSplineSurface) *m_fine_cells = span_cells(patches());
            }
            if (m_fine_cells->empty()) *m_fine_cells = cells();
        }
        return *m_fine_cells;
    }

    /// On a spline, its spans over the face's parameters: see `patches_of`.
    const std::vector<Patch>& patches() {
        if (!m_patches) {
            m_patches.emplace();
            double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
            BRepTools::UVBounds(face, u0, u1, v0, v1);
            if (type() == GeomAbs_BSplineSurface && u0 <= u1 && v0 <= v1)
                *m_patches = patches_of(surface.BSpline(), u0, u1, v0, v1);
        }
        return *m_patches;
    }

    /// Where `point` of the face's plane lies: only for a plane, and decisive only far from the boundary.
    TopAbs_State classify(const gp_Pnt& point) {
        double u = 0, v = 0;
        ElSLib::Parameters(surface.Plane(), point, u, v);
        return inside().Perform(gp_Pnt2d(u, v));
    }

    /// Whether a point of the face may have its parameters in `cell`: where a piece of the boundary comes
    /// into it, or else where its middle lies inside the face. A cell that no piece of the boundary comes
    /// into lies wholly inside the face or wholly outside it. Boxes are taken only round pieces of lines,
    /// circles and polynomial curves, which hold them; a face bounded by any other curve may hold any cell.
    bool may_hold(const Cell& cell) {
        if (!m_traces_known) {
            m_traces_known = true;
            m_trace_boxes.emplace();
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More() && m_trace_boxes; it.Next()) {
                const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
                double first = 0, last = 0;
                if (BRep_Tool::CurveOnSurface(edge, face, first, last).IsNull()) {
                    m_trace_boxes.reset();
                    break;
                }
                const BRepAdaptor_Curve2d trace(edge, face);
                const GeomAbs_CurveType kind = trace.GetType();
                if (kind != GeomAbs_Line && kind != GeomAbs_Circle && kind != GeomAbs_BezierCurve &&
                    kind != GeomAbs_BSplineCurve) {
                    m_trace_boxes.reset();
                    break;
                }
                for (int i = 0; i < kPiecesOfTrace; ++i) {
                    Bnd_Box2d& piece = m_trace_boxes->emplace_back();
                    BndLib_Add2dCurve::Add(trace, std::lerp(first, last, 1.0 * i / kPiecesOfTrace),
                                           std::lerp(first, last, 1.0 * (i + 1) / kPiecesOfTrace),
                                           Precision::PConfusion(), piece);
                }
            }
        }
        if (!m_trace_boxes) return true;
        Bnd_Box2d box;
        box.Update(cell.u0, cell.v0, cell.u1, cell.v1);
        if (std::ranges::any_of(*m_trace_boxes, [&](const Bnd_Box2d& piece) { return !piece.IsOut(box); }))
            return true;
        return inside().Perform(gp_Pnt2d((cell.u0 + cell.u1) / 2, (cell.v0 + cell.v1) / 2)) != TopAbs_OUT;
    }

    /// A point on each loop.
    const std::vector<gp_Pnt>& loop_points() {
        if (!m_loop_points) {
            m_loop_points.emplace();
            for (TopExp_Explorer wire(face, TopAbs_WIRE); wire.More(); wire.Next()) {
                for (TopExp_Explorer it(wire.Current(), TopAbs_EDGE); it.More(); it.Next()) {
                    const TopoDS_Edge& edge = TopoDS::Edge(it.Current());
                    if (BRep_Tool::Degenerated(edge)) continue;
                    const BRepAdaptor_Curve curve(edge);
                    m_loop_points->push_back(
                        curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2));
                    break;
                }
            }
        }
        return *m_loop_points;
    }

    /// For a cylinder or cone: its heights along the axis, and those of its edges.
    const std::optional<Wall>& wall() {
        if (!m_wall_known) {
            m_wall_known = true;
            if (const std::optional<Upright> upright = Upright::of(surface)) {
                double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
                BRepTools::UVBounds(face, u0, u1, v0, v1);
                Wall& wall =
                    m_wall.emplace(Wall{*upright, upright->rise * v0, upright->rise * v1, {u0, u1}, {}});
                for (const TopoDS_Edge& use : edge_uses_in(face)) {
                    WallEdge& edge = wall.edges.emplace_back(WallEdge{use, {}, {}, false, false});
                    const std::optional<std::pair<Span, Span>> ranges = uv_ranges(use, face);
                    if (!ranges) continue;
                    edge.angles = ranges->first;
                    edge.heights =
                        Span(upright->rise * ranges->second.first, upright->rise * ranges->second.second);
                    const bool plain = !BRep_Tool::Degenerated(use);
                    edge.straight_up = plain && runs_along(use, face, true);
                    edge.round = plain && runs_along(use, face, false);
                }
            }
        }
        return m_wall;
    }

    TopoDS_Face face;
    BRepAdaptor_Surface surface;
    double own;

private:
    /// The cells of the torus's parameters over [u0, u1] x [v0, v1] that meet the face. A cell that no edge's
    /// parameter curve comes into lies wholly inside the face or wholly outside it, as its middle tells; one
    /// that an edge comes into is halved each way and looked at again, and kept after the last halving.
    std::vector<Bnd_Box> torus_cells_in_face(double u0, double u1, double v0, double v1) {
        std::vector<Bnd_Box2d> traces;
        // Each use of an edge, so that both curves of a seam count.
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            Bnd_Box2d trace;
            BndLib_Add2dCurve::Add(BRepAdaptor_Curve2d(TopoDS::Edge(it.Current()), face),
                                   Precision::PConfusion(), trace);
            traces.push_back(trace);
        }
        const IntTools_FClass2d inside(TopoDS::Face(face.Oriented(TopAbs_FORWARD)), Precision::Confusion());
        const gp_Torus torus = surface.Torus();
        std::vector<Bnd_Box> found;
        const auto visit = [&](auto&& self, double a0, double a1, double b0, double b1,
                               int halvings) -> void {
            Bnd_Box2d rectangle;
            rectangle.Update(a0, b0, a1, b1);
            const bool crossed =
                std::ranges::any_of(traces, [&](const Bnd_Box2d& trace) { return !trace.IsOut(rectangle); });
            if (!crossed) {
                if (inside.Perform(gp_Pnt2d((a0 + a1) / 2, (b0 + b1) / 2)) == TopAbs_OUT) return;
            } else if (halvings > 0) {
                const double a = (a0 + a1) / 2, b = (b0 + b1) / 2;
                self(self, a0, a, b0, b, halvings - 1);
                self(self, a, a1, b0, b, halvings - 1);
                self(self, a0, a, b, b1, halvings - 1);
                self(self, a, a1, b, b1, halvings - 1);
                return;
            }
            const std::vector<Bnd_Box> cell = torus_cells(torus, a0, a1, b0, b1);
            found.insert(found.end(), cell.begin(), cell.end());
        };
        const int across = std::max(1, static_cast<int>(std::ceil((u1 - u0) / kFineCellAngle)));
        const int round = std::max(1, static_cast<int>(std::ceil((v1 - v0) / kFineCellAngle)));
        for (int i = 0; i < across; ++i) {
            for (int j = 0; j < round; ++j) {
                visit(visit, std::lerp(u0, u1, 1.0 * i / across), std::lerp(u0, u1, 1.0 * (i + 1) / across),
                      std::lerp(v0, v1, 1.0 * j / round), std::lerp(v0, v1, 1.0 * (j + 1) / round),
                      kEdgeCellHalvings);
            }
        }
        return found;
    }

public:
    ShapeSet edges;
    ShapeSet vertices;
    /// For each edge asked about, whether another face along it may fold back over this one: see
    /// `may_fold_over`.
    ShapeMap<bool> folded_over;

private:
    IntTools_FClass2d& inside() {
        if (!m_inside)
            m_inside = std::make_unique<IntTools_FClass2d>(TopoDS::Face(face.Oriented(TopAbs_FORWARD)),
                                                           Precision::Confusion());
        return *m_inside;
    }

    std::optional<std::vector<Bnd_Box2d>> m_trace_boxes;
    bool m_traces_known = false;
    std::optional<std::vector<Bnd_Box>> m_edge_boxes;
    std::optional<Bnd_Box> m_box;
    std::optional<std::vector<Bnd_Box>> m_cells;
    std::optional<std::vector<Bnd_Box>> m_fine_cells;
    std::optional<std::vector<Patch>> m_patches;
    std::unique_ptr<IntTools_FClass2d> m_inside;
    std::optional<std::vector<gp_Pnt>> m_loop_points;
    bool m_wall_known = false;
    std::optional<Wall> m_wall;
};

namespace {

using Facts = FaceContacts::Facts;

/// Whether no edge of `face` comes into `box`.
bool outline_misses(Facts& face, const Bnd_Box& box) {
    return std::ranges::all_of(face.edge_boxes(), [&](const Bnd_Box& edge) { return edge.IsOut(box); });
}

/// Whether every point of `edge` lies farther than `margin` from the circle of `radius` about `centre` in
/// the plane through it square to `axis`, the edge lying in that plane. Exact for straight edges and circles
/// in the plane, which are taken whole; others by their box.
bool keeps_off_circle(const TopoDS_Edge& edge, const Bnd_Box& box, const gp_Pnt& centre, const gp_Dir& axis,
                      double radius, double margin) {
    if (!BRep_Tool::Degenerated(edge)) {
        const double tolerance = BRep_Tool::Tolerance(edge);
        const BRepAdaptor_Curve curve(edge);
        if (curve.GetType() == GeomAbs_Line) {
            const gp_Pnt from = curve.Value(curve.FirstParameter()), to = curve.Value(curve.LastParameter());
            const gp_Vec run(from, to);
            const double length = run.SquareMagnitude();
            const double t = length > 0 ? std::clamp(gp_Vec(from, centre).Dot(run) / length, 0.0, 1.0) : 0.0;
            const double nearest = centre.Distance(from.Translated(run * t));
            const double farthest = std::max(centre.Distance(from), centre.Distance(to));
            return nearest > radius + margin + tolerance || farthest < radius - margin - tolerance;
        }
        if (curve.GetType() == GeomAbs_Circle && curve.Circle().Axis().Direction().IsParallel(axis, 1e-9)) {
            const double apart = centre.Distance(curve.Circle().Location()), other = curve.Circle().Radius();
            const double gap = std::max({apart - radius - other, std::abs(radius - other) - apart});
            return gap > margin + tolerance;
        }
    }
    Bnd_Box ring;
    const gp_XYZ along = axis.XYZ();
    const auto half = [&](double component) {
        return radius * std::sqrt(std::max(0.0, 1 - component * component));
    };
    ring.Update(centre.X() - half(along.X()), centre.Y() - half(along.Y()), centre.Z() - half(along.Z()),
                centre.X() + half(along.X()), centre.Y() + half(along.Y()), centre.Z() + half(along.Z()));
    ring.Enlarge(margin);
    return box.IsOut(ring);
}

/// The circle in which a cylinder or cone meets a plane square to its axis at `level`, and the plane face
/// `cap`. Points of the wall within `reach` of the plane lie within `reach` of its height there, and so
/// within `reach` (1 + |spread|) of the circle across the plane. Where no edge of the cap comes within
/// twice that of the circle, the ring round it lies wholly inside the cap or wholly outside it, and one of
/// its points tells which: outside, the faces cannot meet.
bool circle_keeps_off(const Upright& upright, Facts& cap, double level, double reach) {
    const double radius = upright.radius + upright.spread * level;
    if (radius < 0 || cap.edges.empty()) return false;
    const double margin = 2 * reach * (1 + std::abs(upright.spread));
    const gp_Pnt centre = upright.origin.Translated(gp_Vec(upright.axis) * level);
    const std::vector<Bnd_Box>& boxes = cap.edge_boxes();
    std::size_t i = 0;
    for (const TopoDS_Shape& edge : cap.edges) {
        if (!keeps_off_circle(TopoDS::Edge(edge), boxes[i++], centre, upright.axis, radius, margin))
            return false;
    }
    const gp_Dir across = gp_Ax2(centre, upright.axis).XDirection();
    return cap.classify(centre.Translated(gp_Vec(across) * radius)) == TopAbs_OUT;
}

/// Whether `other` may fold back over `wall` along `edge`: tangent to it somewhere along the edge with its
/// normal turned the other way, or where that cannot be told.
bool may_fold_over(const TopoDS_Face& wall, const TopoDS_Edge& edge, const TopoDS_Face& other) {
    for (const double fraction : {0.1, 0.5, 0.9}) {
        const gp_Vec first = point_along(wall, edge, fraction).normal;
        const gp_Vec second = point_along(other, edge, fraction).normal;
        if (first.SquareMagnitude() == 0 || second.SquareMagnitude() == 0) return true;
        if (first.IsOpposite(second, kTangentAngle)) return true;
    }
    return false;
}

/// Whether a cylinder or cone `wall` meets `other` only in what they share, where every point of `other`
/// within `reach` of the wall lies within `reach` of the plane square to the axis at `level`, the wall's
/// lowest or highest point. The wall's points there lie on its boundary, so the faces can meet only along
/// the wall's edges that come to that height: points of the wall within reach of the plane lie within twice
/// that of its boundary below them. Each of those edges must be an edge of `other`, or a straight edge along
/// the axis that ends there in a vertex of `other`. Where a third face runs along such a straight edge and
/// folds back over the wall there, tangent to it with its normal turned the other way, the material touches
/// itself along that edge. The engine's intersection of the two tangent faces does not show that contact;
/// it shows through the pairs that this rule would clear, so such a pair is left to the engine.
bool ends_at(Facts& wall_face, const Wall& wall, Facts& other, double level, const EdgeFaces& users,
             double reach) {
    const double band = 4 * reach;
    for (const WallEdge& edge : wall.edges) {
        if (other.edges.contains(edge.use)) continue;
        if (!edge.heights) return false;
        if (edge.heights->first > level + band || edge.heights->second < level - band) continue;
        if (!edge.straight_up) return false;
        const auto [folded, fresh] = wall_face.folded_over.try_emplace(edge.use, true);
        if (const auto found = users.find(edge.use); fresh && found != users.end()) {
            folded->second = std::ranges::any_of(found->second, [&](const TopoDS_Face& user) {
                return !user.IsSame(wall_face.face) && may_fold_over(wall_face.face, edge.use, user);
            });
        }
        if (folded->second) return false;
        for (TopExp_Explorer it(edge.use, TopAbs_VERTEX); it.More(); it.Next()) {
            const double off = wall.upright.height(BRep_Tool::Pnt(TopoDS::Vertex(it.Current()))) - level;
            if (std::abs(off) <= band && !other.vertices.contains(it.Current())) return false;
        }
    }
    return true;
}

/// A cylinder or cone `wall` and a plane `cap` square to its axis. The surfaces meet in the circle at the
/// plane's height, and the faces can meet only where that circle comes to the cap; where the plane passes
/// through the wall's lowest or highest point, see `ends_at`.
bool end_on(Facts& wall_face, Facts& cap, const EdgeFaces& users, double reach) {
    const std::optional<Wall>& wall = wall_face.wall();
    if (!wall || cap.type() != GeomAbs_Plane) return false;
    const gp_Pln plane = cap.surface.Plane();
    if (!plane.Axis().Direction().IsParallel(wall->upright.axis, Precision::Angular())) return false;

    const double low = wall->low, high = wall->high, level = wall->upright.height(plane.Location());
    if (level < low - reach || level > high + reach) return true;
    if (circle_keeps_off(wall->upright, cap, level, reach)) return true;
    if (high - low <= 4 * reach) return false;
    if (std::abs(level - low) > reach && std::abs(level - high) > reach) return false;
    return ends_at(wall_face, *wall, cap, level, users, reach);
}

/// The range of heights along `axis`, from `origin`, that the box of `face` spans.
Span heights_of_box(Facts& face, const gp_Pnt& origin, const gp_Dir& axis) {
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    face.box().Get(x0, y0, z0, x1, y1, z1);
    Span span{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
    for (const double x : {x0, x1}) {
        for (const double y : {y0, y1}) {
            for (const double z : {z0, z1}) {
                const double height = gp_Vec(origin, gp_Pnt(x, y, z)).Dot(gp_Vec(axis));
                span = {std::min(span.first, height), std::max(span.second, height)};
            }
        }
    }
    return span;
}

/// A cylinder or cone `wall` and any face `other` that its box puts wholly above the wall's highest point or
/// below its lowest, as a corner ball lies beyond the end of a round: see `ends_at`.
bool ends_against(Facts& wall_face, Facts& other, const EdgeFaces& users, double reach) {
    const std::optional<Wall>& wall = wall_face.wall();
    if (!wall || wall->high - wall->low <= 4 * reach) return false;
    if (other.box().IsVoid()) return false;
    const auto [bottom, top] = heights_of_box(other, wall->upright.origin, wall->upright.axis);
    if (bottom > wall->high + reach || top < wall->low - reach) return true;
    if (bottom >= wall->high - reach) return ends_at(wall_face, *wall, other, wall->high, users, reach);
    if (top <= wall->low + reach) return ends_at(wall_face, *wall, other, wall->low, users, reach);
    return false;
}

/// A cylinder `wall` whose axis runs along the plane of `flat`, at its radius from it: the surfaces touch in
/// one straight line along the axis, at one angle about it. Points of the wall within `reach` of the plane
/// lie within a narrow band of angles round that line. Where the line lies at the end of the wall's angles,
/// the band keeps to the wall's edges there, so that the faces can meet only along them: each must be an
/// edge of `flat`, or an arc square to the axis that ends there in a vertex of `flat`. Where the wall's
/// angles keep clear of the band, the faces do not meet at all.
bool rests_along(Facts& wall_face, Facts& flat, double reach) {
    if (wall_face.type() != GeomAbs_Cylinder || flat.type() != GeomAbs_Plane) return false;
    const std::optional<Wall>& wall = wall_face.wall();
    const gp_Cylinder cylinder = wall_face.surface.Cylinder();
    const gp_Pln plane = flat.surface.Plane();
    const gp_Dir normal = plane.Axis().Direction();
    if (!wall || !cylinder.Axis().Direction().IsNormal(normal, Precision::Angular())) return false;
    const double radius = cylinder.Radius();
    const double off = gp_Vec(plane.Location(), cylinder.Location()).Dot(gp_Vec(normal));
    if (std::abs(std::abs(off) - radius) > reach) return false;

    // The angle of the line of contact, and the half-width of the band: r (1 - cos d) = 4 reach.
    const gp_Vec towards = gp_Vec(normal) * (off > 0 ? -1.0 : 1.0);
    const gp_Ax3 place = cylinder.Position();
    double contact =
        std::atan2(towards.Dot(gp_Vec(place.YDirection())), towards.Dot(gp_Vec(place.XDirection())));
    const double band = 4 * reach, spread = std::acos(std::max(-1.0, 1 - band / radius));
    const auto [first, last] = wall->angles;
    if (last - first >= 2 * kPi - 2 * spread) return false;
    while (contact < first - spread) contact += 2 * kPi;
    while (contact > first - spread + 2 * kPi) contact -= 2 * kPi;
    if (contact > last + spread) return true;
    if (contact > first + spread && contact < last - spread) return false;

    const auto near = [&](const Span& angles) {
        return std::ranges::any_of(std::array{-2 * kPi, 0.0, 2 * kPi}, [&](double turn) {
            return angles.second + turn >= contact - spread && angles.first + turn <= contact + spread;
        });
    };
    for (const WallEdge& edge : wall->edges) {
        if (flat.edges.contains(edge.use)) continue;
        if (!edge.angles) return false;
        if (!near(*edge.angles)) continue;
        if (!edge.round) return false;
        for (TopExp_Explorer it(edge.use, TopAbs_VERTEX); it.More(); it.Next()) {
            const double gap = plane.Distance(BRep_Tool::Pnt(TopoDS::Vertex(it.Current())));
            if (gap <= band && !flat.vertices.contains(it.Current())) return false;
        }
    }
    return true;
}

/// Two cylinders `a` and `b` of one radius whose axes cross at `c`, as the rounds of two edges that meet
/// at a corner do. A point at a distance d from `c` lies on both surfaces where d^2 - h_a^2 = r^2 =
/// d^2 - h_b^2, h_a and h_b being its heights along the axes from `c`: so |h_a| = |h_b|. The height along
/// each axis keeps within what the face on that cylinder spans and what the box of the other face spans.
/// Where those leave neither height room to part from 0, the surfaces can meet only about the two points
/// at the radius from `c` square to both axes; each that lies in both faces' boxes must be a vertex of both.
/// Where the magnitudes that the two heights may take do not overlap, the faces do not meet.
bool cross_at_corner(Facts& a, Facts& b, double reach) {
    if (a.type() != GeomAbs_Cylinder || b.type() != GeomAbs_Cylinder) return false;
    const std::optional<Wall>& wall_a = a.wall();
    const std::optional<Wall>& wall_b = b.wall();
    if (!wall_a || !wall_b || a.box().IsVoid() || b.box().IsVoid()) return false;
    const double radius = a.surface.Cylinder().Radius();
    if (std::abs(b.surface.Cylinder().Radius() - radius) > reach) return false;
    const gp_Lin line_a(a.surface.Cylinder().Axis()), line_b(b.surface.Cylinder().Axis());
    const gp_Vec across = gp_Vec(line_a.Direction()).Crossed(gp_Vec(line_b.Direction()));
    if (across.Magnitude() < 0.1) return false;
    // Where the axes come closest: they must meet.
    const gp_Vec between(line_a.Location(), line_b.Location());
    const gp_Vec normal = across.Normalized();
    if (std::abs(between.Dot(normal)) > reach) return false;
    const gp_Vec da(line_a.Direction()), db(line_b.Direction());
    const double along_a = between.Crossed(db).Dot(across) / across.SquareMagnitude();
    const gp_Pnt c = line_a.Location().Translated(da * along_a);

    const double margin = 4 * reach;
    const auto window = [&](const Wall& wall, Facts& other, const gp_Dir& axis) -> std::optional<Span> {
        const double shift = gp_Vec(c, wall.upright.origin).Dot(gp_Vec(axis));
        const Span other_span = heights_of_box(other, c, axis);
        const Span span{std::max(wall.low + shift, other_span.first),
                        std::min(wall.high + shift, other_span.second)};
        if (span.first > span.second + margin) return {};
        return span;
    };
    const std::optional<Span> ha = window(*wall_a, b, line_a.Direction());
    const std::optional<Span> hb = window(*wall_b, a, line_b.Direction());
    if (!ha || !hb) return true;
    const auto magnitudes = [](const Span& span) {
        if (span.first <= 0 && span.second >= 0) return Span(0, std::max(-span.first, span.second));
        return Span(std::min(std::abs(span.first), std::abs(span.second)),
                    std::max(std::abs(span.first), std::abs(span.second)));
    };
    const Span ma = magnitudes(*ha), mb = magnitudes(*hb);
    if (ma.first > mb.second + margin || mb.first > ma.second + margin) return true;
    if (ma.second > margin || mb.second > margin) return false;
    // Points of both within the margin of those heights lie within a few margins of the two points, the more
    // the nearer the axes are to parallel.
    const double slack = 4 * margin / across.Magnitude();
    for (const double side : {-1.0, 1.0}) {
        const gp_Pnt point = c.Translated(normal * (side * radius));
        Bnd_Box spot;
        spot.Add(point);
        spot.Enlarge(slack);
        if (a.box().IsOut(spot) || b.box().IsOut(spot)) continue;
        const bool shared = std::ranges::any_of(a.vertices, [&](const TopoDS_Shape& vertex) {
            return b.vertices.contains(vertex) && BRep_Tool::Pnt(TopoDS::Vertex(vertex)).Distance(point) <=
                                                      BRep_Tool::Tolerance(TopoDS::Vertex(vertex)) + slack;
        });
        if (!shared) return false;
    }
    return true;
}

/// A cylinder `wall` whose axis runs along the plane of `flat`, farther from it than its radius: every point
/// of the surface lies farther from the plane than the reach.
bool runs_clear_of(Facts& wall, Facts& flat, double reach) {
    if (wall.type() != GeomAbs_Cylinder || flat.type() != GeomAbs_Plane) return false;
    const gp_Ax1 axis = wall.surface.Cylinder().Axis();
    const gp_Pln plane = flat.surface.Plane();
    if (!axis.Direction().IsNormal(plane.Axis().Direction(), Precision::Angular())) return false;
    return plane.Distance(axis.Location()) > wall.surface.Cylinder().Radius() + reach;
}

/// A sphere `ball` and a plane `flat`: apart, or tangent in a point that is a vertex of both faces, where
/// the surfaces meet and nowhere else.
bool touch_at_vertex(Facts& ball, Facts& flat, double reach) {
    if (ball.type() != GeomAbs_Sphere || flat.type() != GeomAbs_Plane) return false;
    const gp_Pln plane = flat.surface.Plane();
    const gp_Pnt centre = ball.surface.Sphere().Location();
    const double radius = ball.surface.Sphere().Radius();
    const gp_Vec normal(plane.Axis().Direction());
    const double off = gp_Vec(plane.Location(), centre).Dot(normal);
    if (std::abs(off) > radius + reach) return true;
    if (std::abs(std::abs(off) - radius) > reach) return false;

    const gp_Pnt touch = centre.Translated(-std::copysign(radius, off) * normal);
    return std::ranges::any_of(flat.vertices, [&](const TopoDS_Shape& shape) {
        const TopoDS_Vertex& vertex = TopoDS::Vertex(shape);
        return ball.vertices.contains(vertex) &&
               BRep_Tool::Pnt(vertex).Distance(touch) <= BRep_Tool::Tolerance(vertex) + reach;
    });
}

/// Two faces on parallel planes: apart, or on one plane with outlines that keep apart, where neither face
/// holds a loop of the other. Two regions of a plane whose boundaries do not meet overlap only where a loop
/// of one lies inside the other, and a loop that does not meet the other's boundary lies wholly inside it
/// or wholly outside, as one of its points tells.
bool parallel_apart(Facts& a, Facts& b, double reach) {
    if (a.type() != GeomAbs_Plane || b.type() != GeomAbs_Plane) return false;
    const gp_Pln one = a.surface.Plane(), other = b.surface.Plane();
    if (!one.Axis().Direction().IsParallel(other.Axis().Direction(), Precision::Angular())) return false;
    if (one.Distance(other.Location()) > reach) return true;
    if (a.edges.empty() || b.edges.empty()) return false;
    for (const Bnd_Box& edge : a.edge_boxes()) {
        Bnd_Box near = edge;
        near.Enlarge(reach);
        if (!outline_misses(b, near)) return false;
    }
    const auto outside = [](Facts& face, Facts& of) {
        return std::ranges::all_of(face.loop_points(),
                                   [&](const gp_Pnt& point) { return of.classify(point) == TopAbs_OUT; });
    };
    return outside(a, b) && outside(b, a);
}

/// Below this sine of their angle, two planes are too near parallel, and an edge too near the line where they
/// cross, for the band in which they can meet to stay narrow: within a few times their tolerances of the
/// line, and of the vertices that they share there.
constexpr double kLeastSine = 0.5;

/// A face `face` on a plane that crosses the plane of `other` in a line. A point of the face within `reach`
/// of `other` lies within reach of that plane, and so, in the face's own plane, within reach / sin t of the
/// line, t being the angle between the planes. Where the face's edges keep to one side of the line, the face
/// does too: its points in that band lie over the edges that come into it. Where each of those is an edge of
/// `other`, or a straight edge that leaves the band steeply from a vertex of `other`, the faces meet only
/// along what they share and beside its vertices. Exact for straight edges; others are taken by their boxes,
/// and must keep out of the band.
bool keeps_to_one_side(Facts& face, Facts& other, double reach) {
    const gp_Pln own = face.surface.Plane(), plane = other.surface.Plane();
    const gp_Vec normal(own.Axis().Direction()), other_normal(plane.Axis().Direction());
    const gp_Vec along = other_normal.Crossed(normal);
    const double sine = along.Magnitude();
    if (sine < kLeastSine || face.edges.empty()) return false;
    // Across the line in the face's plane, from a point of the line.
    const gp_Vec across = normal.Crossed(along).Normalized();
    const double cosine = normal.Dot(other_normal);
    const double height = gp_Vec(own.Location().XYZ()).Dot(normal),
                 other_height = gp_Vec(plane.Location().XYZ()).Dot(other_normal);
    const gp_Pnt origin(
        (normal * (height - other_height * cosine) + other_normal * (other_height - height * cosine)).XYZ() /
        (sine * sine));
    const auto offset = [&](const gp_Pnt& point) { return gp_Vec(origin, point).Dot(across); };
    // Points of the face's boundary within this of the line may lie within reach of the other plane.
    const double band = 2 * reach / sine;

    struct Reach {
        TopoDS_Edge edge;
        double low, high;
        std::optional<std::pair<gp_Pnt, gp_Pnt>> ends;  ///< Of a straight edge, as its curve runs.
    };
    std::vector<Reach> reaches;
    const std::vector<Bnd_Box>& boxes = face.edge_boxes();
    std::size_t i = 0;
    for (const TopoDS_Shape& shape : face.edges) {
        const TopoDS_Edge& edge = TopoDS::Edge(shape);
        const Bnd_Box& box = boxes[i++];
        if (BRep_Tool::Degenerated(edge) || box.IsVoid()) return false;
        Reach& reach_of = reaches.emplace_back(
            Reach{edge, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(), {}});
        const BRepAdaptor_Curve curve(edge);
        if (curve.GetType() == GeomAbs_Line) {
            const gp_Pnt from = curve.Value(curve.FirstParameter()), to = curve.Value(curve.LastParameter());
            const double tolerance = BRep_Tool::Tolerance(edge);
            reach_of.low = std::min(offset(from), offset(to)) - tolerance;
            reach_of.high = std::max(offset(from), offset(to)) + tolerance;
            reach_of.ends = std::pair(from, to);
            continue;
        }
        double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
        box.Get(x0, y0, z0, x1, y1, z1);
        for (const double x : {x0, x1})
            for (const double y : {y0, y1})
                for (const double z : {z0, z1}) {
                    reach_of.low = std::min(reach_of.low, offset(gp_Pnt(x, y, z)));
                    reach_of.high = std::max(reach_of.high, offset(gp_Pnt(x, y, z)));
                }
    }
    double side = 1;
    if (std::ranges::any_of(reaches, [&](const Reach& each) { return each.low < -band; })) {
        if (std::ranges::any_of(reaches, [&](const Reach& each) { return each.high > band; })) return false;
        side = -1;
    }
    for (const Reach& each : reaches) {
        if (std::min(side * each.low, side * each.high) > band || other.edges.contains(each.edge)) continue;
        if (!each.ends) return false;
        const auto [from, to] = *each.ends;
        const bool first_in = side * offset(from) <= band, last_in = side * offset(to) <= band;
        if (first_in == last_in) return false;
        if (std::abs(gp_Vec(from, to).Normalized().Dot(across)) < kLeastSine) return false;
        TopoDS_Vertex first, last;
        TopExp::Vertices(each.edge, first, last);
        if (!other.vertices.contains(first_in ? first : last)) return false;
    }
    return true;
}

/// Two faces on planes that cross: see `keeps_to_one_side`, which one of them must.
bool cross_along_shared(Facts& a, Facts& b, double reach) {
    if (a.type() != GeomAbs_Plane || b.type() != GeomAbs_Plane) return false;
    return keeps_to_one_side(a, b, reach) || keeps_to_one_side(b, a, reach);
}

/// Cells of a torus's parameters that come near another face are split in four, down to cells this many
/// times narrower than `kCellAngle`.
constexpr int kFinestSplit = 16;

/// Whether no point of the torus face `ring` over `cell` lies within `reach` of the boxes `others`: where
/// the cell's box keeps off them, or the cell holds no part of the face, or else each of its quarters does
/// so, down to the finest cells. The boxes of a torus face's parameters reach well beyond the face where it
/// is cut obliquely, as where a ring passes through a wall.
bool keeps_off(Facts& ring, const gp_Torus& torus, const Cell& cell, const std::vector<Bnd_Box>& others,
               double reach, int split) {
    Bnd_Box near = torus_box(torus, cell);
    near.Enlarge(reach);
    if (std::ranges::none_of(others, [&](const Bnd_Box& other) { return !other.IsOut(near); })) return true;
    if (!ring.may_hold(cell)) return true;
    if (split >= kFinestSplit) return false;
    const double u = (cell.u0 + cell.u1) / 2, v = (cell.v0 + cell.v1) / 2;
    const std::array quarters{Cell{cell.u0, u, cell.v0, v}, Cell{u, cell.u1, cell.v0, v},
                              Cell{cell.u0, u, v, cell.v1}, Cell{u, cell.u1, v, cell.v1}};
    return std::ranges::all_of(quarters, [&](const Cell& quarter) {
        return keeps_off(ring, torus, quarter, others, reach, 2 * split);
    });
}

/// Whether every box of one list keeps apart from every box of the other by more than the reach.
bool boxes_apart(const std::vector<Bnd_Box>& ones, const std::vector<Bnd_Box>& others, double reach) {
    if (ones.empty() || others.empty()) return false;
    for (const Bnd_Box& cell : ones) {
        Bnd_Box near = cell;
        near.Enlarge(reach);
        if (std::ranges::any_of(others, [&](const Bnd_Box& other) { return !other.IsOut(near); }))
            return false;
    }
    return true;
}

/// Two faces, one of them on a torus, that keep apart by more than the reach: no point of one lies within
/// the reach of the other, as the cells of the torus's parameters show against the other's cells. Faces
/// that share a vertex touch there. Where the cells meet and the other is a torus or a spline, the finer
/// cells of both may still keep apart.
bool cells_apart(Facts& a, Facts& b, double reach) {
    if (a.type() != GeomAbs_Torus && b.type() != GeomAbs_Torus) return false;
    if (std::ranges::any_of(a.vertices,
                            [&](const TopoDS_Shape& vertex) { return b.vertices.contains(vertex); }))
        return false;
    Facts& ring = a.type() == GeomAbs_Torus ? a : b;
    const std::vector<Bnd_Box>& others = (&ring == &a ? b : a).cells();
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(ring.face, u0, u1, v0, v1);
    if (others.empty() || !(u0 <= u1 && v0 <= v1)) return false;
    const gp_Torus torus = ring.surface.Torus();
    if (std::ranges::all_of(grid_of(u0, u1, v0, v1),
                            [&](const Cell& cell) { return keeps_off(ring, torus, cell, others, reach, 1); }))
        return true;
    const auto is_fine = [](const Facts& face) {
        return face.type() == GeomAbs_Torus || face.type() == GeomAbs_BSplineSurface;
    };
    if (!is_fine(a) || !is_fine(b) || a.fine_cells().empty() || b.fine_cells().empty()) return false;
    // Only the cells of each that come near the other face at all.
    const auto near = [&](Facts& face, Facts& other) {
        Bnd_Box zone = other.box();
        zone.Enlarge(reach);
        std::vector<Bnd_Box> kept = face.fine_cells();
        std::erase_if(kept, [&](const Bnd_Box& cell) { return cell.IsOut(zone); });
        return kept;
    };
    const std::vector<Bnd_Box> ones = near(a, b), others_near = near(b, a);
    return ones.empty() || others_near.empty() || boxes_apart(ones, others_near, reach);
}

/// Boxes that together hold `edge` with its tolerance and those of its vertices, piece by piece: exact round
/// pieces of lines and circles, and round the poles of pieces of splines, which lie in the hull of their
/// poles where no weight is negative. None for other curves, whose boxes need not hold them.
std::vector<Bnd_Box> pieces_of(const TopoDS_Edge& edge) {
    if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) return {};
    const BRepAdaptor_Curve curve(edge);
    const double tolerance =
        std::max(BRep_Tool::Tolerance(edge), BRep_Tool::MaxTolerance(edge, TopAbs_VERTEX));
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    const GeomAbs_CurveType kind = curve.GetType();
    Handle(Geom_BSplineCurve) spline;
    if (kind == GeomAbs_BSplineCurve) {
        spline = curve.BSpline();
        if (spline->IsPeriodic()) return {};
        for (int k = 1; spline->IsRational() && k <= spline->NbPoles(); ++k) {
            if (!(spline->Weight(k) > 0)) return {};
        }
    } else if (kind != GeomAbs_Line && kind != GeomAbs_Circle) {
        return {};
    }
    std::vector<Bnd_Box> pieces;
    for (int i = 0; i < kPiecesOfEdge; ++i) {
        const double from = std::lerp(first, last, 1.0 * i / kPiecesOfEdge),
                     to = std::lerp(first, last, 1.0 * (i + 1) / kPiecesOfEdge);
        Bnd_Box& piece = pieces.emplace_back();
        if (spline.IsNull()) {
            BndLib_Add3dCurve::Add(curve, from, to, tolerance, piece);
            continue;
        }
        const Handle(Geom_BSplineCurve) part = Handle(Geom_BSplineCurve)::DownCast(spline->Copy());
        part->Segment(from, to);
        for (int k = 1; k <= part->NbPoles(); ++k) piece.Add(part->Pole(k));
        piece.Enlarge(tolerance);
    }
    return pieces;
}

}  // namespace

FaceContacts::FaceContacts(const EdgeFaces& users) : m_users(users) {}
FaceContacts::~FaceContacts() = default;

FaceContacts::Facts& FaceContacts::facts_of(const TopoDS_Face& face) {
    std::unique_ptr<Facts>& facts = m_facts[face];
    if (!facts) facts = std::make_unique<Facts>(face);
    return *facts;
}

bool FaceContacts::keeps_off(const TopoDS_Edge& edge, const TopoDS_Face& given, double margin) {
    Facts& face = facts_of(given);
    if (face.type() != GeomAbs_BSplineSurface || face.edges.contains(edge)) return false;
    for (TopoDS_Iterator it(edge); it.More(); it.Next()) {
        if (face.vertices.contains(it.Value())) return false;
    }
    const std::vector<Patch>& patches = face.patches();
    if (patches.empty()) return false;
    std::vector<Bnd_Box> pieces;
    try {
        pieces = pieces_of(edge);
    } catch (const Standard_Failure&) {
        return false;
    }
    if (pieces.empty()) return false;
    const double reach = face.own + margin + Precision::Confusion();
    const auto near = [&](const Bnd_Box& hull) {
        Bnd_Box zone = hull;
        zone.Enlarge(reach);
        return std::ranges::any_of(pieces, [&](const Bnd_Box& piece) { return !piece.IsOut(zone); });
    };
    // Only the pieces that come near some span count.
    Bnd_Box zone;
    for (const Patch& patch : patches) zone.Add(patch.hull);
    zone.Enlarge(reach);
    std::erase_if(pieces, [&](const Bnd_Box& piece) { return piece.IsOut(zone); });
    if (pieces.empty()) return true;

    int budget = kMostPatchPieces;
    // Whether the piece of `patch` over [s0, s1] x [t0, t1] of its parameters keeps off the edge, or holds
    // no point of the face; halved each way where neither is shown, as the poles of a smaller piece keep
    // closer to it.
    const auto apart = [&](auto&& self, const Patch& patch, double s0, double s1, double t0, double t1,
                           int halvings) -> bool {
        if (--budget < 0) return false;
        if (!near(halvings == kPatchHalvings ? patch.hull : hull_of(patch.surface, s0, s1, t0, t1)))
            return true;
        const Cell& span = patch.cell;
        const Cell cell{std::lerp(span.u0, span.u1, s0), std::lerp(span.u0, span.u1, s1),
                        std::lerp(span.v0, span.v1, t0), std::lerp(span.v0, span.v1, t1)};
        if (!face.may_hold(cell)) return true;
        if (halvings == 0) return false;
        const double s = (s0 + s1) / 2, t = (t0 + t1) / 2;
        return self(self, patch, s0, s, t0, t, halvings - 1) &&
               self(self, patch, s, s1, t0, t, halvings - 1) &&
               self(self, patch, s0, s, t, t1, halvings - 1) && self(self, patch, s, s1, t, t1, halvings - 1);
    };
    try {
        return std::ranges::all_of(
            patches, [&](const Patch& patch) { return apart(apart, patch, 0, 1, 0, 1, kPatchHalvings); });
    } catch (const Standard_Failure&) {
        return false;
    }
}

bool FaceContacts::meet_only_where_shared(const TopoDS_Face& first, const TopoDS_Face& second) {
    Facts& a = facts_of(first);
    Facts& b = facts_of(second);
    const double reach = a.own + b.own + Precision::Confusion();
    return parallel_apart(a, b, reach) || end_on(a, b, m_users, reach) || end_on(b, a, m_users, reach) ||
           ends_against(a, b, m_users, reach) || ends_against(b, a, m_users, reach) ||
           rests_along(a, b, reach) || rests_along(b, a, reach) || cross_at_corner(a, b, reach) ||
           runs_clear_of(a, b, reach) || runs_clear_of(b, a, reach) || touch_at_vertex(a, b, reach) ||
           touch_at_vertex(b, a, reach) || cells_apart(a, b, reach) || cross_along_shared(a, b, reach);
}

}  // namespace VEK::engine
