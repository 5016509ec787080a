#pragma once

#include <memory>

#include "platform/gqge/curve3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/geometryHandles.h"

// Curves are made in `segment`, and belong to the caller. Those of a face are trimmed to it, and a spline
// among them is an external curve.
namespace qrx {

/// Appends the parts of the line along which u runs at v = `parameter`, or without `alongU` the other way
/// round. Does nothing without a segment.
void face_make_iso_curve(const QRxFACE& face, double parameter, bool alongU, ObeVector<GqGeCurve3d*>& curves,
                         ObeSegment* segment);

/// Appends lines at even steps of u, or without `stepInU` of v: `density` for each unit of the parameter, and
/// none if that makes fewer than two. Those on the face's own edges are left out.
void make_iso_curves(const QRxFACE& face, bool stepInU, int density, ObeVector<GqGeCurve3d*>& curves,
                     ObeSegment* segment);

/// The whole line, as `face_make_iso_curve` chooses it; null without a segment, and where it is a point.
std::unique_ptr<GqGeCurve3d> surface_make_iso_curve(const QRxsurface& surface, double parameter, bool alongU,
                                                    ObeSegment* segment);

/// A B-spline within `tolerance` of the points whose `count` coordinates are given, for the caller to free
/// with `delete_curve`; null on failure. The directions may be null, and a periodic curve has no use for
/// them.
QRxsplinecurve3d make_approximate_fit_curve(int count, double* coordinates, double tolerance, int degree,
                                            bool periodic, GqGeVector3d* startDirection,
                                            GqGeVector3d* endDirection);

}  // namespace qrx
