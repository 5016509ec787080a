#include "platform/vek/engine/validity.h"

#include <cmath>
#include <optional>
#include <vector>

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dInt_GInter.hxx>
#include <IntRes2d_IntersectionSegment.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <math.hxx>
#include <math_Vector.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/shapeMaps.h"

namespace VEK::engine {
namespace {

/// How far from their point of contact two tangent curves cannot be told apart.
constexpr double kContactZone = 1e-2;

bool only_fault_is_crossing_loops(const BRepCheck_Analyzer& analyzer, const TopoDS_Face& face) {
    const auto is_excused = [](const BRepCheck_ListOfStatus& faults) {
        return std::all_of(faults.begin(), faults.end(), [](BRepCheck_Status fault) {
            return fault == BRepCheck_NoError || fault == BRepCheck_IntersectingWires;
        });
    };
    for (const TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX}) {
        for (TopExp_Explorer part(face, type); part.More(); part.Next()) {
            BRepCheck_Result& result = *analyzer.Result(part.Current());
            if (!is_excused(result.Status())) return false;
            for (result.InitContextIterator(); result.MoreShapeInContext(); result.NextShapeInContext()) {
                if (!is_excused(result.StatusOnShape())) return false;
            }
        }
    }
    return true;
}

/// The places, in the face's parameters, at which two of its edges meet.
std::vector<gp_Pnt2d> meetings(const TopoDS_Face& face, const TopoDS_Edge& a, const TopoDS_Edge& b) {
    constexpr double kTolerance = 1e-10;
    const Geom2dInt_GInter found(BRepAdaptor_Curve2d(a, face), BRepAdaptor_Curve2d(b, face), kTolerance,
                                 kTolerance);
    std::vector<gp_Pnt2d> places;
    for (int i = 1; i <= found.NbPoints(); ++i) places.push_back(found.Point(i).Value());
    for (int i = 1; i <= found.NbSegments(); ++i) {
        const IntRes2d_IntersectionSegment& overlap = found.Segment(i);
        if (overlap.HasFirstPoint()) places.push_back(overlap.FirstPoint().Value());
        if (overlap.HasLastPoint()) places.push_back(overlap.LastPoint().Value());
    }
    return places;
}

bool meet_only_at_shared_vertices(const TopoDS_Face& face, const TopoDS_Shape& first,
                                  const TopoDS_Shape& second) {
    std::vector<TopoDS_Vertex> shared = vertices_in(first);
    const std::vector<TopoDS_Vertex> others = vertices_in(second);
    std::erase_if(shared, [&](const TopoDS_Vertex& vertex) {
        return std::ranges::none_of(others, [&](const TopoDS_Vertex& other) { return other.IsSame(vertex); });
    });
    const BRepAdaptor_Surface surface(face, /*R=*/false);
    const auto is_contact = [&](const gp_Pnt2d& uv) {
        return std::ranges::any_of(shared, [&](const TopoDS_Vertex& vertex) {
            return BRep_Tool::Pnt(vertex).Distance(surface.Value(uv.X(), uv.Y())) < kContactZone;
        });
    };
    for (TopExp_Explorer a(first, TopAbs_EDGE); a.More(); a.Next()) {
        for (TopExp_Explorer b(second, TopAbs_EDGE); b.More(); b.Next()) {
            const std::vector<gp_Pnt2d> places =
                meetings(face, TopoDS::Edge(a.Current()), TopoDS::Edge(b.Current()));
            if (!std::ranges::all_of(places, is_contact)) return false;
        }
    }
    return true;
}

/// Gauss points on each piece of a trace: exact on lines and on the spans of polynomial splines up to degree
/// 8, and far finer than the sign of an area needs on circles and rational splines.
constexpr int kAreaPoints = 8;
/// The pieces of a trace that is neither a line nor a spline.
constexpr int kCurvedPieces = 16;

/// The area that the loops of `face` enclose in its parameters, each counted as often as they wind round it,
/// by Green's theorem: the sum over the edges of the integral of u dv, as the forward face runs along them.
/// None where an edge has no trace on the face.
std::optional<double> parameter_area(const TopoDS_Face& face) {
    math_Vector points(1, kAreaPoints), weights(1, kAreaPoints);
    math::GaussPoints(kAreaPoints, points);
    math::GaussWeights(kAreaPoints, weights);
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    double area = 0;
    for (TopExp_Explorer it(forward, TopAbs_EDGE); it.More(); it.Next()) {
        const TopoDS_Edge& use = TopoDS::Edge(it.Current());
        double first = 0, last = 0;
        if (BRep_Tool::CurveOnSurface(use, forward, first, last).IsNull()) return std::nullopt;
        const BRepAdaptor_Curve2d trace(use, forward);
        std::vector<double> breaks;
        if (trace.GetType() == GeomAbs_Line) {
            breaks = {first, last};
        } else {
            const int spans = trace.NbIntervals(GeomAbs_C2);
            TColStd_Array1OfReal knots(1, spans + 1);
            trace.Intervals(knots, GeomAbs_C2);
            const int pieces = trace.GetType() == GeomAbs_BSplineCurve ? 1 : kCurvedPieces;
            for (int span = 1; span <= spans; ++span)
                for (int piece = 0; piece < pieces; ++piece)
                    breaks.push_back(std::lerp(knots(span), knots(span + 1), double(piece) / pieces));
            breaks.push_back(knots(spans + 1));
        }
        double integral = 0;
        for (std::size_t i = 1; i < breaks.size(); ++i) {
            const double middle = (breaks[i - 1] + breaks[i]) / 2, half = (breaks[i] - breaks[i - 1]) / 2;
            for (int k = 1; k <= kAreaPoints; ++k) {
                gp_Pnt2d uv;
                gp_Vec2d speed;
                trace.D1(middle + half * points(k), uv, speed);
                integral += weights(k) * half * uv.X() * speed.Y();
            }
        }
        area += use.Orientation() == TopAbs_REVERSED ? -integral : integral;
    }
    return area;
}

}  // namespace

bool is_valid_face(const TopoDS_Face& face) { return is_valid_face_in(BRepCheck_Analyzer(face), face); }

bool is_valid_face_in(const BRepCheck_Analyzer& analyzer, const TopoDS_Face& face) {
    if (analyzer.IsValid(face)) return true;
    if (!only_fault_is_crossing_loops(analyzer, face)) return false;

    std::vector<TopoDS_Shape> loops;
    for (TopExp_Explorer loop(face, TopAbs_WIRE); loop.More(); loop.Next()) {
        const auto keeps_clear = [&](const TopoDS_Shape& other) {
            return meet_only_at_shared_vertices(face, loop.Current(), other);
        };
        if (!std::ranges::all_of(loops, keeps_clear)) return false;
        loops.push_back(loop.Current());
    }
    return true;
}

bool is_inside_out(const TopoDS_Face& face) { return TopoDS_Iterator(face).More() && area_of(face) < 0; }

bool is_valid_face_inside_out(const TopoDS_Face& face) {
    if (!TopoDS_Iterator(face).More()) return false;
    // The area of a face is the integral, over the region that its loops enclose in its parameters, of the
    // surface's stretch there, counted as often as the loops wind round each point. The stretch is never
    // negative, and the loops of a valid face neither cross nor stand side by side, so that they wind the
    // same way round every point that they enclose: the area and the region's own have one sign.
    const std::optional<double> area = parameter_area(face);
    return area ? *area < 0 : is_inside_out(face);
}

}  // namespace VEK::engine
