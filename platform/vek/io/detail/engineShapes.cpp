/*
 * Saves and restores the engine's faces, edges and vertices with their topology, tolerances and
 * geometry. A holder leads to its pieces; each piece is a use of a shared node, written with its
 * own orientation and location, and a node leads to its children in the same way. Nodes go through
 * one table and their curves, surfaces and placements through the geometry writer or reader, so
 * what was shared comes back shared. The reading methods repeat the order of the writing ones
 * value by value, and a node gets its own data first, then its children, then its flags.
 */
#include "platform/vek/io/detail/engineShapes.h"

#include <BRep_Curve3D.hxx>
#include <BRep_CurveOn2Surfaces.hxx>
#include <BRep_CurveOnClosedSurface.hxx>
#include <BRep_PointOnCurve.hxx>
#include <BRep_PointOnCurveOnSurface.hxx>
#include <BRep_PointOnSurface.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TFace.hxx>
#include <BRep_TVertex.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Builder.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_TWire.hxx>

#include "platform/vek/engine/entityShapes.h"

namespace VEK::io {
namespace {

// Stored as numbers; the reader takes kOnSurface as the highest.
enum class PointKind { kOnCurve, kOnParameterCurve, kOnSurface };
// Stored as numbers up to kContinuity, separately from the curve kinds of the geometry code.
enum class CurveKind { kInSpace, kOnSurface, kSeam, kContinuity };

// Keeps curves in space, curves on surfaces and continuity between surfaces. Other
// representations, such as the polygons of a triangulation, are left out of the data.
bool is_saved(const Handle(BRep_CurveRepresentation) & curve) {
    return curve->IsCurve3D() || curve->IsCurveOnSurface() || curve->IsRegularity();
}

// The engine numbers its types from the whole to the part: face 4, wire 5, edge 6, vertex 7. So a
// node holds the next type down, and a face may also hold a vertex directly. As types can only go
// down, nesting ends at a vertex.
bool can_hold(TopAbs_ShapeEnum whole, TopAbs_ShapeEnum part) {
    return part == whole + 1 || (whole == TopAbs_FACE && part == TopAbs_VERTEX);
}

void put_bounds(Encoder& out, const Bnd_Box& bounds) {
    out.put(bounds.IsVoid());
    // A void box has no corners, and asking the engine for them raises an exception.
    if (bounds.IsVoid()) return;
    // The corners already include the gap of the box, so the box that is read has the wider limits
    // and no gap.
    put_point(out, bounds.CornerMin());
    put_point(out, bounds.CornerMax());
    out.put(bounds.IsOpenXmin(), bounds.IsOpenXmax(), bounds.IsOpenYmin(), bounds.IsOpenYmax(),
            bounds.IsOpenZmin(), bounds.IsOpenZmax());
}

Bnd_Box get_bounds(Decoder& in) {
    Bnd_Box bounds;
    if (in.get<bool>()) return bounds;
    bounds.Add(get_point(in));
    bounds.Add(get_point(in));
    // The order of the six flags must match put_bounds. They are applied after the corners, which
    // alone give a closed box.
    for (const auto open : {&Bnd_Box::OpenXmin, &Bnd_Box::OpenXmax, &Bnd_Box::OpenYmin, &Bnd_Box::OpenYmax,
                            &Bnd_Box::OpenZmin, &Bnd_Box::OpenZmax}) {
        if (in.get<bool>()) (bounds.*open)();
    }
    return bounds;
}

}  // namespace

void EngineShapeWriter::put(const engine::FaceShape* shape) { put_pieces(faces_, shape); }

void EngineShapeWriter::put(const engine::EdgeShape* shape) { put_pieces(edges_, shape); }

// Holds a single vertex, so neither bounds nor a count are written.
void EngineShapeWriter::put(const engine::VertexShape* shape) {
    vertices_.put(out_, shape, [&] { put(shape->vertex); });
}

// The address of the holder is the key, apart from the table of nodes: two holders with the same
// face are two definitions here, but the face's node is defined once.
template <class Pieces>
void EngineShapeWriter::put_pieces(SharedWriter& table, const Pieces* shape) {
    table.put(out_, shape, [&] {
        put_bounds(out_, shape->bounds);
        out_.put(shape->pieces.size());
        for (const TopoDS_Shape& piece : shape->pieces) put(piece);
    });
}

// The node is shared, while orientation and location belong to this use. An edge between two faces
// is defined at the first and is a number at the second, followed there by its other orientation.
void EngineShapeWriter::put(const TopoDS_Shape& shape) {
    shapes_.put(out_, shape.TShape().get(), [&] { define(shape); });
    out_.put(shape.Orientation());
    geometry_.put(shape.Location());
}

// Writes what belongs to the node and not to this use of it. The type decides the casts, and a
// wire has no data besides its children and flags.
void EngineShapeWriter::define(const TopoDS_Shape& shape) {
    const TopoDS_TShape& data = *shape.TShape();
    out_.put(shape.ShapeType());
    if (shape.ShapeType() == TopAbs_VERTEX) {
        define(static_cast<const BRep_TVertex&>(data));
    } else if (shape.ShapeType() == TopAbs_EDGE) {
        define(static_cast<const BRep_TEdge&>(data));
    } else if (shape.ShapeType() == TopAbs_FACE) {
        const auto& face = static_cast<const BRep_TFace&>(data);
        geometry_.put(face.Surface());
        geometry_.put(face.Location());
        out_.put(face.Tolerance(), face.NaturalRestriction());
    }
    // With these off, the iterator gives the children as the node stores them. Otherwise the
    // orientation and location of this one use would be mixed into the shared definition.
    constexpr bool kAsSeenFromOutside = false;
    out_.put(shape.NbChildren());
    for (TopoDS_Iterator part(shape, kAsSeenFromOutside, kAsSeenFromOutside); part.More(); part.Next())
        put(part.Value());
    out_.put(data.Closed(), data.Orientable(), data.Infinite(), data.Convex());
}

void EngineShapeWriter::define(const BRep_TVertex& vertex) {
    put_point(out_, vertex.Pnt());
    out_.put(vertex.Tolerance(), vertex.Points().Size());
    for (const auto& point : vertex.Points()) put(*point);
}

void EngineShapeWriter::define(const BRep_TEdge& edge) {
    // The count uses the same test as the loop below, or the reader would expect a wrong number of
    // curves.
    out_.put(edge.Tolerance(), edge.SameParameter(), edge.SameRange(), edge.Degenerated(),
             std::count_if(edge.Curves().begin(), edge.Curves().end(), is_saved));
    for (const auto& curve : edge.Curves()) {
        if (is_saved(curve)) put(*curve);
    }
}

// Location and parameter are common to the three kinds and come before the kind, as the reader
// takes them before it chooses.
void EngineShapeWriter::put(const BRep_PointRepresentation& point) {
    geometry_.put(point.Location());
    out_.put(point.Parameter());
    if (point.IsPointOnCurve()) {
        out_.put(PointKind::kOnCurve);
        geometry_.put(point.Curve());
    } else if (point.IsPointOnCurveOnSurface()) {
        out_.put(PointKind::kOnParameterCurve);
        geometry_.put(point.PCurve());
        geometry_.put(point.Surface());
    } else {
        // The second parameter stands before the surface, in the order of the constructor that
        // reads it.
        out_.put(PointKind::kOnSurface, point.Parameter2());
        geometry_.put(point.Surface());
    }
}

void EngineShapeWriter::put(const BRep_CurveRepresentation& curve) {
    geometry_.put(curve.Location());
    if (curve.IsCurve3D()) {
        out_.put(CurveKind::kInSpace);
        geometry_.put(curve.Curve3D());
    } else if (curve.IsCurveOnClosedSurface()) {
        // This test must come before the one for a plain curve on a surface, to which a seam also
        // answers yes; the second parameter curve would otherwise be dropped.
        out_.put(CurveKind::kSeam);
        geometry_.put(curve.PCurve());
        geometry_.put(curve.PCurve2());
        geometry_.put(curve.Surface());
        out_.put(curve.Continuity());
    } else if (curve.IsCurveOnSurface()) {
        out_.put(CurveKind::kOnSurface);
        geometry_.put(curve.PCurve());
        geometry_.put(curve.Surface());
    } else {
        // Describes how two surfaces meet along the edge. It has no range, so the cast below gives
        // null and nothing more is written.
        out_.put(CurveKind::kContinuity);
        geometry_.put(curve.Surface());
        geometry_.put(curve.Surface2());
        geometry_.put(curve.Location2());
        out_.put(curve.Continuity());
    }
    // The curve that a pole edge does not have ranges over all doubles.
    if (const auto* bounded = dynamic_cast<const BRep_GCurve*>(&curve))
        out_.put(std::max(bounded->First(), -Precision::Infinite()),
                 std::min(bounded->Last(), Precision::Infinite()));
}

// A null mark leaves the pointer empty.
void EngineShapeReader::take(std::shared_ptr<const engine::FaceShape>& shape) {
    shape = faces_.get_or_null(in_, [this] { return define_pieces<engine::FaceShape>(TopAbs_FACE); });
}

void EngineShapeReader::take(std::shared_ptr<const engine::EdgeShape>& shape) {
    shape = edges_.get_or_null(in_, [this] { return define_pieces<engine::EdgeShape>(TopAbs_EDGE); });
}

void EngineShapeReader::take(std::shared_ptr<const engine::VertexShape>& shape) {
    shape = vertices_.get_or_null(in_, [this] {
        return std::make_shared<engine::VertexShape>(engine::VertexShape{TopoDS::Vertex(get(TopAbs_VERTEX))});
    });
}

// Reads the bounds before the pieces, as put_pieces writes them.
template <class Pieces>
std::shared_ptr<const Pieces> EngineShapeReader::define_pieces(TopAbs_ShapeEnum type) {
    const auto shape = std::make_shared<Pieces>(decltype(Pieces::pieces)());
    shape->bounds = get_bounds(in_);
    // The list grows piece by piece. get checks the type before the piece is stored through its
    // base class, so a list of faces cannot receive an edge.
    for (std::size_t left = in_.get_count(); left > 0; --left)
        static_cast<TopoDS_Shape&>(shape->pieces.emplace_back()) = get(type);
    return shape;
}

TopoDS_Shape EngineShapeReader::get() {
    // Lets a location with a scale or a mirroring through, where the engine would otherwise throw.
    constexpr bool kRefuseScale = false;
    TopoDS_Shape shape;
    // The node comes first, then what belongs to this use; the table gives the same node for the
    // same number.
    shape.TShape(shapes_.get(in_, [this] { return define(); }));
    shape.Orientation(in_.get_up_to(TopAbs_EXTERNAL));
    shape.Location(geometry_.get_location(), kRefuseScale);
    return shape;
}

TopoDS_Shape EngineShapeReader::get(TopAbs_ShapeEnum type) {
    TopoDS_Shape shape = get();
    // Makes the conversion to a vertex, or the storing in a typed list, match what was read.
    expect(shape.ShapeType() == type);
    return shape;
}

Handle(TopoDS_TShape) EngineShapeReader::define() {
    // Accepts 4 to 7, so a shell or a solid is refused.
    const auto type = static_cast<TopAbs_ShapeEnum>(in_.get_between(TopAbs_FACE, TopAbs_VERTEX));
    TopoDS_Shape shape;
    shape.TShape(define_bare(type));
    // The builder stores a part relative to the shape that receives it. Forward and without a
    // location, the shape leaves the parts' own values unchanged.
    shape.Orientation(TopAbs_FORWARD);
    for (std::size_t left = in_.get_count(); left > 0; --left) {
        const TopoDS_Shape part = get();
        // Checked before adding, so a wrong part fails as damaged data and not inside the engine.
        expect(can_hold(type, part.ShapeType()));
        TopoDS_Builder().Add(shape, part);
    }
    // The flags belong to the node although they are set through the shape, so its other uses
    // share them.
    shape.Closed(in_.get<bool>());
    shape.Orientable(in_.get<bool>());
    shape.Infinite(in_.get<bool>());
    shape.Convex(in_.get<bool>());
    return shape.TShape();
}

Handle(TopoDS_TShape) EngineShapeReader::define_bare(TopAbs_ShapeEnum type) {
    if (type == TopAbs_VERTEX) return define_vertex();
    if (type == TopAbs_EDGE) return define_edge();
    if (type == TopAbs_FACE) return define_face();
    // The caller has limited the type to four values, so what remains is a wire, which starts
    // empty.
    return new TopoDS_TWire;
}

Handle(TopoDS_TShape) EngineShapeReader::define_vertex() {
    Handle(BRep_TVertex) vertex = new BRep_TVertex;
    vertex->Pnt(get_point(in_));
    vertex->Tolerance(in_.get_not_negative());
    for (std::size_t left = in_.get_count(); left > 0; --left)
        vertex->ChangePoints().Append(get_point_representation());
    return vertex;
}

Handle(TopoDS_TShape) EngineShapeReader::define_edge() {
    Handle(BRep_TEdge) edge = new BRep_TEdge;
    edge->Tolerance(in_.get_not_negative());
    // The three flags are taken as stored; nothing is computed from the curves.
    edge->SameParameter(in_.get<bool>());
    edge->SameRange(in_.get<bool>());
    edge->Degenerated(in_.get<bool>());
    for (std::size_t left = in_.get_count(); left > 0; --left)
        edge->ChangeCurves().Append(get_curve_representation());
    return edge;
}

Handle(TopoDS_TShape) EngineShapeReader::define_face() {
    Handle(BRep_TFace) face = new BRep_TFace;
    // A face without a surface is refused, as get_surface does not accept null.
    face->Surface(geometry_.get_surface());
    face->Location(geometry_.get_location());
    face->Tolerance(in_.get_not_negative());
    face->NaturalRestriction(in_.get<bool>());
    return face;
}

Handle(BRep_PointRepresentation) EngineShapeReader::get_point_representation() {
    const TopLoc_Location location = geometry_.get_location();
    const auto parameter = in_.get<double>();
    switch (in_.get_up_to(PointKind::kOnSurface)) {
        case PointKind::kOnCurve:
            // A null curve is accepted here, while the other two kinds need their geometry.
            return new BRep_PointOnCurve(parameter, geometry_.get_curve_or_null(), location);
        case PointKind::kOnParameterCurve:
            return new BRep_PointOnCurveOnSurface{parameter, geometry_.get_plane_curve(),
                                                  geometry_.get_surface(), location};
        case PointKind::kOnSurface:
            return new BRep_PointOnSurface{parameter, in_.get<double>(), geometry_.get_surface(), location};
    }
    fail(error::kFile);
}

Handle(BRep_CurveRepresentation) EngineShapeReader::get_curve_representation() {
    // Runs once the representation is built, which matches the range being last in the data. A
    // seam is tested against both of its parameter curves, since either may be periodic.
    const auto with_range = [this](const Handle(BRep_GCurve) & curve) {
        const auto [first, last] = in_.get_all<double, double>();
        for (const double end : {first, last}) {
            if (curve->IsCurve3D()) expect_within_reach(end, curve->Curve3D());
            if (curve->IsCurveOnSurface()) expect_within_reach(end, curve->PCurve());
            if (curve->IsCurveOnClosedSurface()) expect_within_reach(end, curve->PCurve2());
        }
        // Must follow the tests: for a curve on a surface the engine evaluates the parameter curve
        // at both ends as soon as the range is set.
        curve->SetRange(first, last);
        return curve;
    };
    const TopLoc_Location location = geometry_.get_location();
    switch (in_.get_up_to(CurveKind::kContinuity)) {
        case CurveKind::kInSpace:
            // An edge at a pole has no curve in space, so null is allowed; its ends then have no
            // period to be tested against.
            return with_range(new BRep_Curve3D(geometry_.get_curve_or_null(), location));
        case CurveKind::kOnSurface:
            return with_range(
                new BRep_CurveOnSurface{geometry_.get_plane_curve(), geometry_.get_surface(), location});
        case CurveKind::kSeam:
            // Braces keep the order, so the first call reads the first parameter curve and the
            // second call the other. Swapped, they would exchange the two sides of the seam.
            return with_range(
                new BRep_CurveOnClosedSurface{geometry_.get_plane_curve(), geometry_.get_plane_curve(),
                                              geometry_.get_surface(), location, in_.get_up_to(GeomAbs_CN)});
        case CurveKind::kContinuity:
            // The first location was read before the kind; the second follows both surfaces. There
            // is no range to read.
            return new BRep_CurveOn2Surfaces{geometry_.get_surface(), geometry_.get_surface(), location,
                                             geometry_.get_location(), in_.get_up_to(GeomAbs_CN)};
    }
    fail(error::kFile);
}

}  // namespace VEK::io
