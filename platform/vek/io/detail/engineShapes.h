/*
 * Declares a writer and a reader of engine shapes whose overloads mirror each other, so both sides
 * must make their calls in the same order. Each borrows its stream and a geometry coder by
 * reference, and keeps one table for each kind of shared object for as long as it lives. One
 * instance therefore has to serve all the shapes of a block, or sharing between them is lost.
 */
#pragma once

#include <memory>

#include <TopoDS_Shape.hxx>

#include "platform/vek/io/detail/engineGeometry.h"
#include "platform/vek/model/fwd.h"

class BRep_CurveRepresentation;
class BRep_PointRepresentation;
class BRep_TEdge;
class BRep_TVertex;

/// The engine pieces of faces, edges and vertices, with their seams and parameter curves but without meshes.
/// Whatever was shared, between neighbours or between states of a history, comes back shared.
namespace VEK::io {

class EngineShapeWriter {
public:
    EngineShapeWriter(Encoder& out, EngineGeometryWriter& geometry) : out_(out), geometry_(geometry) {}

    /// Each may be null.
    void put(const engine::FaceShape* shape);
    void put(const engine::EdgeShape* shape);
    void put(const engine::VertexShape* shape);

private:
    template <class Pieces>
    void put_pieces(SharedWriter& table, const Pieces* shape);
    void put(const TopoDS_Shape& shape);
    void define(const TopoDS_Shape& shape);
    void define(const BRep_TVertex& vertex);
    void define(const BRep_TEdge& edge);
    void put(const BRep_PointRepresentation& point);
    void put(const BRep_CurveRepresentation& curve);

    // Both references are borrowed, so the stream and the geometry writer must outlive this
    // object.
    Encoder& out_;
    EngineGeometryWriter& geometry_;
    SharedWriter shapes_;
    SharedWriter faces_;
    SharedWriter edges_;
    SharedWriter vertices_;
};

class EngineShapeReader {
public:
    EngineShapeReader(Decoder& in, EngineGeometryReader& geometry) : in_(in), geometry_(geometry) {}

    void take(std::shared_ptr<const engine::FaceShape>& shape);
    void take(std::shared_ptr<const engine::EdgeShape>& shape);
    void take(std::shared_ptr<const engine::VertexShape>& shape);

private:
    template <class Pieces>
    std::shared_ptr<const Pieces> define_pieces(TopAbs_ShapeEnum type);
    TopoDS_Shape get();
    TopoDS_Shape get(TopAbs_ShapeEnum type);
    Handle(TopoDS_TShape) define();
    Handle(TopoDS_TShape) define_bare(TopAbs_ShapeEnum type);
    Handle(TopoDS_TShape) define_vertex();
    Handle(TopoDS_TShape) define_edge();
    Handle(TopoDS_TShape) define_face();
    Handle(BRep_PointRepresentation) get_point_representation();
    Handle(BRep_CurveRepresentation) get_curve_representation();

    Decoder& in_;
    EngineGeometryReader& geometry_;
    // Holds the engine's inner `TopoDS_TShape`, not the `TopoDS_Shape` that adds a location and an
    // orientation to it. Two uses that differ only in those can thus share one entry.
    SharedReader<Handle(TopoDS_TShape)> shapes_;
    SharedReader<std::shared_ptr<const engine::FaceShape>> faces_;
    SharedReader<std::shared_ptr<const engine::EdgeShape>> edges_;
    SharedReader<std::shared_ptr<const engine::VertexShape>> vertices_;
};

}  // namespace VEK::io
