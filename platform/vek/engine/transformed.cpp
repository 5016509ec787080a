/*
 * Maps a shape by one of three routes. A similarity goes to the engine's own transform, which
 * keeps the kinds of curves and surfaces. Other affine maps go through the engine's exact
 * conversion to B-splines and, if that gives an invalid face, through the fit of `FittedAffinity`.
 * After either of these, planes and straight edges are put back in place, found through the
 * provenance that pairs original parts with their images.
 */
#include "platform/vek/engine/transformed.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools_Modification.hxx>
#include <BRepTools_Modifier.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/validity.h"

namespace VEK::engine {
namespace {

// Fits the engine's transforms and its plain modifier, which all offer `ModifiedShape`. That call
// knows only parts of the shape that the modifier was given, so `shape` must be that very shape.
template <class Modifier>
Result result_of(Modifier& modifier, const TopoDS_Shape& image, const TopoDS_Shape& shape) {
    Result result{image, {}};
    for (const TopoDS_Shape& part : parts_in(shape))
        result.provenance.add_modified(part, modifier.ModifiedShape(part));
    return result;
}

void make_plane(const TopoDS_Face& face) {
    // The normal is taken with the face forward because the plane must carry the direction of the
    // surface. The face's own orientation still applies on top, and would otherwise count twice.
    // Parameter curves on the old surface no longer serve, which a plane can do without.
    const FacePoint at = any_point(TopoDS::Face(face.Oriented(TopAbs_FORWARD)));
    BRep_Builder().UpdateFace(face, new Geom_Plane(at.point, at.normal), face.Location(),
                              BRep_Tool::Tolerance(face));
}

void make_line(const TopoDS_Edge& edge) {
    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    // Both ends must be read before the curves are cleared.
    const gp_Pnt start = point_along(forward, 0).point;
    const gp_Vec chord(start, point_along(forward, 1).point);
    // This drops the parameter curves on all faces along with the space curve, so it suits only
    // edges that no curved face uses.
    static_cast<BRep_TEdge&>(*edge.TShape()).ChangeCurves().Clear();
    BRep_Builder().UpdateEdge(forward, new Geom_Line(start, chord), BRep_Tool::Tolerance(edge));
    // A line is parametrised by length. Ends at (0, 0, 0) and (3, 4, 0) give the direction (0.6,
    // 0.8, 0) and the range 0 to 5.
    BRep_Builder().Range(forward, 0, chord.Magnitude());
}

/// The engine's affine map turns everything into B-splines, on which its other algorithms are slow and loose.
void restore_planes_and_lines(const TopoDS_Shape& original, const Provenance& mapping) {
    ShapeSet on_curved_faces;
    for (const TopoDS_Face& face : faces_in(original)) {
        if (is_plane(face)) {
            // `then` has removed the working copy from the images, so the front one is the mapped
            // face itself.
            make_plane(TopoDS::Face(mapping.images(face).front()));
        } else {
            for (const TopoDS_Edge& edge : edges_in(face)) on_curved_faces.insert(edge);
        }
    }
    for (const TopoDS_Edge& edge : edges_in(original)) {
        // The type is asked of the original edge, since its image is a B-spline by now. An arc
        // between two planes stays a B-spline.
        if (on_curved_faces.contains(edge) || BRepAdaptor_Curve(edge).GetType() != GeomAbs_Line) continue;
        make_line(TopoDS::Edge(mapping.images(edge).front()));
    }
}

/// An affine map that fits B-splines with the parameters of the old geometry, so that curves on faces stay as
/// they are. The engine's exact conversion projects those anew, which goes wrong near the poles of a sphere.
class FittedAffinity final : public BRepTools_Modification {
public:
    explicit FittedAffinity(const transf& map) : m_map(map) {}

    bool NewSurface(const TopoDS_Face& face, Handle(Geom_Surface) & surface, TopLoc_Location& place,
                    double& tolerance, bool& reverse_wires, bool& reverse_face) override {
        // The surface of a cylinder or cone has no end, and the fit needs a bounded patch, so it
        // is trimmed to the range that the face uses.
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        const Handle(Geom_Surface) used =
            new Geom_RectangularTrimmedSurface(BRep_Tool::Surface(face), u0, u1, v0, v1);
        const GeomConvert_ApproxSurface fit(used, kFit, GeomAbs_C1, GeomAbs_C1, kDegree, kDegree, kSpans,
                                            /*PrecisCode=*/1);
        if (!fit.HasResult()) throw Standard_Failure("no B-spline fits a surface");
        const Handle(Geom_BSplineSurface) spline = fit.Surface();
        // An affine map of a B-spline is the same B-spline with its poles mapped. Knots stay, and
        // so do the parameters on which the old curves on the face rely.
        for (int i = 1; i <= spline->NbUPoles(); ++i) {
            for (int j = 1; j <= spline->NbVPoles(); ++j) spline->SetPole(i, j, image(spline->Pole(i, j)));
        }
        surface = spline;
        // `BRep_Tool::Surface` has already applied the face's location, which must not be applied
        // again.
        place.Identity();
        tolerance = BRep_Tool::Tolerance(face);
        reverse_wires = false;
        // Under a mirror the cross product of the mapped derivatives points to the other side, so
        // the face is reversed to keep its outside.
        reverse_face = m_map.reflects();
        return true;
    }

    bool NewCurve(const TopoDS_Edge& edge, Handle(Geom_Curve) & curve, TopLoc_Location& place,
                  double& tolerance) override {
        double first, last;
        curve = BRep_Tool::Curve(edge, first, last);
        place.Identity();
        tolerance = stretched(BRep_Tool::Tolerance(edge));
        // The edge at a pole has no space curve. It stays without one, and its parameter curve
        // carries it.
        if (curve.IsNull()) return true;
        // Without adjustment the range stays as the edge has it. On a circle, 7 to 8 would
        // otherwise become about 0.717 to 1.717, and no longer agree with the parameter curves and
        // vertices.
        const Handle(Geom_Curve) used =
            new Geom_TrimmedCurve(curve, first, last, true, /*theAdjustPeriodic=*/false);
        const GeomConvert_ApproxCurve fit(used, kFit, GeomAbs_C1, kSpans, kDegree);
        if (!fit.HasResult()) throw Standard_Failure("no B-spline fits a curve");
        const Handle(Geom_BSplineCurve) spline = fit.Curve();
        for (int i = 1; i <= spline->NbPoles(); ++i) spline->SetPole(i, image(spline->Pole(i)));
        curve = spline;
        return true;
    }

    bool NewPoint(const TopoDS_Vertex& vertex, gp_Pnt& point, double& tolerance) override {
        point = image(BRep_Tool::Pnt(vertex));
        tolerance = stretched(BRep_Tool::Tolerance(vertex));
        return true;
    }

    bool NewCurve2d(const TopoDS_Edge& edge, const TopoDS_Face& face, const TopoDS_Edge&, const TopoDS_Face&,
                    Handle(Geom2d_Curve) & trace, double& tolerance) override {
        double first, last;
        // The old parameter curve is returned unchanged, which is right only because `NewSurface`
        // keeps the parameters.
        trace = BRep_Tool::CurveOnSurface(edge, face, first, last);
        tolerance = stretched(BRep_Tool::Tolerance(edge));
        return true;
    }

    bool NewParameter(const TopoDS_Vertex& vertex, const TopoDS_Edge& edge, double& parameter,
                      double& tolerance) override {
        parameter = BRep_Tool::Parameter(vertex, edge);
        tolerance = stretched(BRep_Tool::Tolerance(vertex));
        return true;
    }

    GeomAbs_Shape Continuity(const TopoDS_Edge& edge, const TopoDS_Face& first, const TopoDS_Face& second,
                             const TopoDS_Edge&, const TopoDS_Face&, const TopoDS_Face&) override {
        // An affine map takes tangent planes to tangent planes, so the continuity of the original
        // still holds.
        return BRep_Tool::Continuity(edge, first, second);
    }

private:
    // The fit comes before the map, so its error is stretched along with the poles.
    static constexpr double kFit = 1e-8;
    static constexpr int kDegree = 11;
    static constexpr int kSpans = 200;

    gp_Pnt image(const gp_Pnt& point) const { return to_engine(from_engine(point) * m_map); }
    /// No direction is stretched by more than the root of three times the mean scale.
    double stretched(double tolerance) const {
        // A tolerance never shrinks: a scaling of 2 multiplies it by about 3.46, while one of 0.5
        // would give 0.87 and leaves it as it is.
        return tolerance * std::max(1.0, std::numbers::sqrt3 * m_map.scaling());
    }

    transf m_map;
};

Result exactly_mapped(const TopoDS_Shape& shape, const transf& map) {
    // The conversion to B-splines writes into its input.
    const Result copy = working_copy(shape, /*share_geometry=*/false);
    BRepBuilderAPI_GTransform transform(copy.shape, to_affinity(map), /*Copy=*/true);
    const Result result = result_of(transform, transform.Shape(), copy.shape);
    // Chaining makes the entries start at the caller's shape rather than at the working copy.
    return {result.shape, copy.provenance.then(result.provenance)};
}

Result fitted(const TopoDS_Shape& shape, const transf& map) {
    // The modifier holds the modification by a counted handle, which frees it.
    BRepTools_Modifier modifier(shape, new FittedAffinity(map));
    return result_of(modifier, modifier.ModifiedShape(shape), shape);
}

}  // namespace

Result transformed(const TopoDS_Shape& shape, const transf& map) {
    // Under a mirror the engine turns faces round to keep their sides, but not one that is the whole shape.
    if (shape.ShapeType() == TopAbs_FACE) {
        // The compound takes the other path, so this recurses just once. The provenance needs no
        // unwrapping, since it lists faces, edges and vertices but no compounds.
        Result result = transformed(compound_of(std::array{shape}), map);
        result.shape = faces_in(result.shape).front();
        return result;
    }
    if (const std::optional<gp_Trsf> similarity = to_similarity(map)) {
        BRepBuilderAPI_Transform transform(shape, *similarity, /*Copy=*/true);
        return result_of(transform, transform.Shape(), shape);
    }
    // The fit is tried only when the exact conversion returns an invalid face; an exception from
    // either leaves the function at once.
    for (const auto convert : {exactly_mapped, fitted}) {
        const Result result = convert(shape, map);
        // This alters the shape in place through its shared data, const or not, and comes before
        // the check so that the check sees the final geometry. A shape without faces passes at the
        // first attempt.
        restore_planes_and_lines(shape, result.provenance);
        if (std::ranges::all_of(faces_in(result.shape), is_valid_face)) return result;
    }
    throw Standard_Failure("a face cannot be converted");
}

}  // namespace VEK::engine
