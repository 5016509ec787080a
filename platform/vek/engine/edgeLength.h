#pragma once

#include <BRepAdaptor_Curve.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopoDS_Edge.hxx>

namespace VEK::engine {

/// The arc length of `edge`.
inline double length_of(const TopoDS_Edge& edge) {
    return GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(edge));
}

}  // namespace VEK::engine
