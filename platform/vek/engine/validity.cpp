/*
 * Judges a face from the statuses that `BRepCheck_Analyzer` records, and separately from the sign
 * of its area. A face that the analyzer rejects is looked at again if crossing loops are its only
 * fault: its loops are intersected pair by pair in the face's parameters, and it passes if they
 * meet nowhere but near vertices that they share.
 */
#include "platform/vek/engine/validity.h"

#include <optional>

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Result.hxx>
#include <Geom2dInt_GInter.hxx>
#include <IntRes2d_IntersectionSegment.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/faceIntegral.h"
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
    // A fault may be recorded on a part alone or on the part within a shape that holds it, so both
    // kinds of status are read. One status other than the two excused ends the search.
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
    // Curves that touch may be found to coincide over a stretch. Its ends then stand for it, and
    // an end that is not there is left out.
    for (int i = 1; i <= found.NbSegments(); ++i) {
        const IntRes2d_IntersectionSegment& overlap = found.Segment(i);
        if (overlap.HasFirstPoint()) places.push_back(overlap.FirstPoint().Value());
        if (overlap.HasLastPoint()) places.push_back(overlap.LastPoint().Value());
    }
    return places;
}

// Loops without a shared vertex pass only if no place is found. Places are found in parameters but
// compared in space: one 0.004 from a shared vertex passes, one 0.02 from it fails.
bool meet_only_at_shared_vertices(const TopoDS_Face& face, const TopoDS_Shape& first,
                                  const TopoDS_Shape& second) {
    std::vector<TopoDS_Vertex> shared = vertices_in(first);
    const std::vector<TopoDS_Vertex> others = vertices_in(second);
    // `IsSame` ignores orientation, so a vertex that the loops use in opposite senses still counts
    // as shared.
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

}  // namespace

bool is_valid_face(const TopoDS_Face& face) { return is_valid_face_in(BRepCheck_Analyzer(face), face); }

bool is_valid_face_in(const BRepCheck_Analyzer& analyzer, const TopoDS_Face& face) {
    if (analyzer.IsValid(face)) return true;
    if (!only_fault_is_crossing_loops(analyzer, face)) return false;

    // Holds the loops already compared, so that each pair is tested once: a third loop is tested
    // against the first and the second.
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

// An area of exactly zero does not count as inside out.
bool is_inside_out(const TopoDS_Face& face) {
    if (!TopoDS_Iterator(face).More()) return false;
    const std::optional<double> area = area_in_closed_form(face);
    return (area ? *area : area_of(face)) < 0;
}

}  // namespace VEK::engine
