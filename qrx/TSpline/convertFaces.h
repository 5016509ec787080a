#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/tspline/lock.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/session/handles.h"

class ObeDatabase;

namespace TSWrapper {

/// The library's form of a bicubic NURBS surface; false, leaving `out` empty, for any other or a periodic
/// one.
bool ToTSplineNurbsSurface3d(const GqGeNurbSurface& nurbs, tspline::NurbsSurface& out);
/// A NURBS form of the face's surface over the face's parameter box, owned by the caller; null where it
/// cannot be approximated.
std::unique_ptr<GqGeNurbSurface> ToGqGeNurbSurface(const QRxFACE& face);
/// The library's form of the face's surface; false where it cannot be approximated or converted.
bool ToTSplineNurbsSurface3d(const QRxFACE& face, tspline::NurbsSurface& out);
/// A new surface of a bicubic NURBS surface in `out`; 58000 with `out` null where it cannot be converted.
VEK::outcome CreateFromNurbsSurface(ObeDatabase* database, const GqGeNurbSurface& nurbs,
                                    const tspline::Surface* versionSource, tspline::Surface*& out);

/// Each makes the surface of one face, placed by `transform`, and combines it into `made` (which starts
/// null).
HuxResult ConvertCylindricalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                                 int firstCount, int secondCount, double uTolerance, double vTolerance,
                                 const tspline::Surface* versionSurface, tspline::Surface*& made);
HuxResult ConvertSphericalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                               int firstCount, int secondCount, double uTolerance, double vTolerance,
                               const tspline::Surface* versionSurface, tspline::Surface*& made);
HuxResult ConvertToroidalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                              int firstCount, int secondCount, double uTolerance, double vTolerance,
                              const tspline::Surface* versionSurface, tspline::Surface*& made);
/// Refits the face bicubic: with knot counts firstCount + 1 and secondCount + 1, or to a positive tolerance.
HuxResult ConvertFaceByRefit(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                             int firstCount, int secondCount, double uTolerance, double vTolerance,
                             const tspline::Surface* versionSurface, tspline::Surface*& made);

}  // namespace TSWrapper

namespace tsx {

/// Turns the faces into one new surface, added to the operation's body's surface or making its body.
/// Whole cylinders, spheres and tori become primitives, other faces are refitted. Faces and transforms of
/// unequal length, or none, fail with nothing made.
HuxResult ConvertFaces(const std::vector<QRxFACE>& faces, const std::vector<GqGeMatrix3d>& transforms,
                       int firstCount, int secondCount, double uTolerance, double vTolerance,
                       QRxTSpline& operation);
/// The same into a new surface that the preview pseudo-body in `previewBody` shows.
HuxResult ConvertFacesToSurface(ObeDatabase* database, const std::vector<QRxFACE>& faces,
                                const std::vector<GqGeMatrix3d>& transforms, int firstCount, int secondCount,
                                double uTolerance, double vTolerance, QRxBODY& previewBody);

}  // namespace tsx
