#pragma once

#include <Geom2d_Curve.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopLoc_Datum3D.hxx>
#include <TopLoc_Location.hxx>

#include "platform/vek/io/detail/codec.h"

/// The engine's curves, surfaces and placements. They come back bit for bit, and shared as they were.
namespace VEK::io {

class EngineGeometryWriter {
public:
    explicit EngineGeometryWriter(Encoder& out) : out_(out) {}

    /// Each may be null.
    void put(const Handle(Geom_Curve) & curve);
    void put(const Handle(Geom2d_Curve) & curve);
    void put(const Handle(Geom_Surface) & surface);
    void put(const TopLoc_Location& location);

private:
    template <class Space>
    void define_curve(const typename Space::Curve& curve);
    void define(const Geom_Surface& surface);

    Encoder& out_;
    SharedWriter curves_;
    SharedWriter plane_curves_;
    SharedWriter surfaces_;
    SharedWriter placements_;
};

class EngineGeometryReader {
public:
    explicit EngineGeometryReader(Decoder& in) : in_(in) {}

    Handle(Geom_Curve) get_curve_or_null();
    /// These fail for null.
    Handle(Geom_Curve) get_curve();
    Handle(Geom2d_Curve) get_plane_curve();
    Handle(Geom_Surface) get_surface();
    TopLoc_Location get_location();

private:
    template <class Space, class GetBasis>
    Handle(typename Space::Curve) define_curve(GetBasis get_basis);
    Handle(Geom_Surface) define_surface();

    Decoder& in_;
    SharedReader<Handle(Geom_Curve)> curves_;
    SharedReader<Handle(Geom2d_Curve)> plane_curves_;
    SharedReader<Handle(Geom_Surface)> surfaces_;
    SharedReader<Handle(TopLoc_Datum3D)> placements_;
};

/// The engine brings a parameter into the period of a B-spline one turn at a time, so one that lies very many
/// turns away would hang it.
void expect_within_reach(double parameter, double start, double period);

/// For a parameter of an engine curve, which may be null.
template <class Curve>
void expect_within_reach(double parameter, const Handle(Curve) & curve) {
    if (curve && curve->IsPeriodic())
        expect_within_reach(parameter, curve->FirstParameter(), curve->Period());
}

/// For a range in the engine's parameters of a surface.
void expect_within_reach(const par_box& range, const Geom_Surface& surface);

void put_point(Encoder& out, const gp_Pnt& point);
gp_Pnt get_point(Decoder& in);

}  // namespace VEK::io
