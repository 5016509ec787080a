#pragma once

#include <map>
#include <vector>

#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;
class QRxTagManager;
namespace VEK {
class FACE;
}
namespace TSWrapper {
class TSplineUndoChain;
}

/// The host's free-form functions. Those that take an operation edit its input body's surface and rebuild
/// the body; those that take a database and a body finish the edit themselves; the `...Surface` forms work on
/// a bare surface that the preview pseudo-body shows.
namespace tsx {

/// The free-form resolution.
double get_resabs();

tspline::Surface* GetTSplineSurface(const QRxBODY& body);
void SetTSplineInCache(const QRxBODY& body, tspline::Surface* surface);
void ClearTSplineSurfaceCache(const QRxBODY& body, bool deleteSurface);
bool InitializeTSplineSurface(QRxBODY body);
tspline::Surface* CopyTSpline(tspline::Surface* surface);
void DeleteTSpline(tspline::Surface* surface);
QRxBODY MakePreviewPseudoBody(tspline::Surface* surface);
bool IsWaterTight(tspline::Surface* surface);
void DeleteFaceBeziers(std::vector<VEK::FACE*>& faces);
/// Null for a null body or one without a surface.
TSWrapper::TSplineUndoChain* GetUndoChain(const QRxBODY& body);

/// The body of the input body's surface, made again.
HuxResult CreateBodyFromTSplineSurface(QRxTSpline& operation);
/// A body for each component of the body's surface, appended to `bodies` last first and made single-sided;
/// the tag manager relates them to `second`, and `map` gets its pairs. Success, doing nothing, for a body
/// without a surface.
HuxResult SplitBody(ObeDatabase* database, QRxBODY body, std::vector<QRxBODY>& bodies,
                    std::vector<QRxBODY>& second, long version, QRxTagManager* tagManager,
                    ObeRef<QRxPartition> partition, std::map<QRxBODY, QRxBODY>& map);
/// Creases or smooths the edges with their mirror images. Success, doing nothing, for a body without a
/// surface.
HuxResult CreaseEdges(ObeDatabase* database, QRxBODY body, const std::vector<TSxEDGE>& edges, bool crease);
/// Appends `other` into the input body's surface, and rebuilds the body unless `skipBuild`.
HuxResult CombineTSpline(tspline::Surface* other, QRxTSpline& operation, bool skipBuild);

// A new body of a primitive, or the primitive added to the input body's surface. Counts and flags go to the
// library as its builders take them; the cylinder's last flag caps its ends.
HuxResult CreateBoxPrimitive(const GqGePlane& plane, const GqGePoint3d& p1, const GqGePoint3d& p2,
                             unsigned int uCount, unsigned int vCount, unsigned int normalCount, bool flag1,
                             bool flag2, bool flag3, QRxTSpline& operation);
HuxResult CreateCylinderPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                  double height, unsigned int around, unsigned int along, bool flag1,
                                  bool flag2, bool flag3, bool capped, QRxTSpline& operation);
HuxResult CreatePlanePrimitive(const GqGePlane& plane, const GqGePoint3d& p1, const GqGePoint3d& p2,
                               unsigned int uCount, unsigned int vCount, bool flag1, bool flag2,
                               QRxTSpline& operation);
HuxResult CreateQuadballPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                  unsigned int count, bool flag1, bool flag2, bool flag3,
                                  QRxTSpline& operation);
HuxResult CreateSpherePrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                unsigned int around, unsigned int poleToPole, bool flag1, bool flag2,
                                bool flag3, QRxTSpline& operation);
HuxResult CreateTorusPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius1,
                               double radius2, unsigned int around, unsigned int tube, bool flag1, bool flag2,
                               bool flag3, QRxTSpline& operation);

// The same primitives as new surfaces, shown by the preview pseudo-body in `preview`.
HuxResult CreateBoxPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                    const GqGePoint3d& p2, unsigned int uCount, unsigned int vCount,
                                    unsigned int normalCount, bool flag1, bool flag2, bool flag3,
                                    tspline::Surface*& surface, QRxBODY& preview);
HuxResult CreateCylinderPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                         const GqGePoint3d& centre, double radius, double height,
                                         unsigned int around, unsigned int along, bool flag1, bool flag2,
                                         bool flag3, bool capped, tspline::Surface*& surface,
                                         QRxBODY& preview);
HuxResult CreatePlanePrimitiveSurface(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                      const GqGePoint3d& p2, unsigned int uCount, unsigned int vCount,
                                      bool flag1, bool flag2, tspline::Surface*& surface, QRxBODY& preview);
HuxResult CreateQuadballPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                         const GqGePoint3d& centre, double radius, unsigned int count,
                                         bool flag1, bool flag2, bool flag3, tspline::Surface*& surface,
                                         QRxBODY& preview);
HuxResult CreateSpherePrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                       const GqGePoint3d& centre, double radius, unsigned int around,
                                       unsigned int poleToPole, bool flag1, bool flag2, bool flag3,
                                       tspline::Surface*& surface, QRxBODY& preview);
HuxResult CreateTorusPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                      const GqGePoint3d& centre, double radius1, double radius2,
                                      unsigned int around, unsigned int tube, bool flag1, bool flag2,
                                      bool flag3, tspline::Surface*& surface, QRxBODY& preview);

}  // namespace tsx
