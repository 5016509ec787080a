/*
 * Offers the T-spline operations to callers who work with bodies, operations and handles, and
 * passes the geometry work to TSWrapper. Primitives come in two forms: one makes or extends the
 * body of an operation, the other makes a loose surface with a preview body. Both hand a lambda to
 * a shared template, `create` or `create_surface`, which decides what becomes of the surface it
 * builds. SplitBody, CreaseEdges and CombineTSpline answer success without doing anything when the
 * body has no T-spline surface, so success alone does not prove a change.
 */
#include "qrx/TSpline/exports.h"

#include "qrx/TSpline/creases.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/construction/bodyEdits.h"

namespace tsx {
namespace {

constexpr const char* kSource = "TSpline";

/// A primitive made by `build(database, out, existing)`: a new body of its own, or added to the input
/// body's surface.
template <class Build>
HuxResult create(QRxTSpline& operation, Build&& build) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    // Makes the operation's partition the active one until the function returns, so it has to
    // stand before the build.
    const QRxSetActivePartition scope(operation.GetPartition());
    // Null both for an operation without an input body and for a body without a T-spline surface;
    // either way a new body is built below.
    tspline::Surface* existing =
        operation.GetInputBody().IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(operation.GetInputBody());
    tspline::Surface* made = nullptr;
    // The lambdas below take `existing` as a pointer to const, so the primitive stays a surface of
    // its own in `made` until the combining further down.
    const VEK::outcome built = build(database, made, existing);
    if (!built.ok()) return qrx::result_from_tspline_outcome(built);
    if (!existing) {
        // The undo chain is created before the body is built, and only for a new surface; an
        // existing one gets no second chain here.
        TSxTransactionObserver::GetObserver()->CreateChain(database, made);
        return operation.BuildBody(made, true);
    }
    // The combining deletes the new surface whether it joins or not.
    const VEK::outcome combined = TSWrapper::CombineTSpline(database, existing, made);
    // `made` is gone by now, so the failure path has nothing to free, and the body is not rebuilt.
    if (!combined.ok()) return qrx::result_from_tspline_outcome(combined);
    return operation.BuildBody(existing, false);
}

/// A primitive as a new surface, shown by the preview pseudo-body.
template <class Build>
HuxResult create_surface(ObeDatabase* database, tspline::Surface*& surface, QRxBODY& preview, Build&& build) {
    // `existing` is null here, so no body's surface is handed to the builder of a preview. Unlike
    // `create`, this sets no active partition and starts no undo chain itself.
    return frame::preview(surface, &preview,
                          [&](tspline::Surface*& out) { return build(database, out, nullptr); });
}

}  // namespace

double get_resabs() { return 1e-5; }

// From here to DeleteFaceBeziers the functions forward their arguments unchanged, so checks and
// ownership rules are those of the TSWrapper functions of the same names.
tspline::Surface* GetTSplineSurface(const QRxBODY& body) { return TSWrapper::GetTSplineSurface(body); }
void SetTSplineInCache(const QRxBODY& body, tspline::Surface* surface) {
    TSWrapper::SetTSplineInCache(body, surface);
}
void ClearTSplineSurfaceCache(const QRxBODY& body, bool deleteSurface) {
    TSWrapper::ClearTSplineSurfaceCache(body, deleteSurface);
}
bool InitializeTSplineSurface(QRxBODY body) { return TSWrapper::InitializeTSplineSurface(body); }
tspline::Surface* CopyTSpline(tspline::Surface* surface) { return TSWrapper::CopyTSpline(surface); }
void DeleteTSpline(tspline::Surface* surface) { TSWrapper::DeleteTSpline(surface); }
QRxBODY MakePreviewPseudoBody(tspline::Surface* surface) { return TSWrapper::MakePreviewPseudoBody(surface); }
bool IsWaterTight(tspline::Surface* surface) { return TSWrapper::IsWaterTight(surface); }
void DeleteFaceBeziers(std::vector<VEK::FACE*>& faces) { TSWrapper::DeleteFaceBeziers(faces); }

TSWrapper::TSplineUndoChain* GetUndoChain(const QRxBODY& body) {
    // IsNULL is asked first, so a null handle never reaches the surface lookup. The result is null
    // for a null body and for one without a T-spline surface, so callers must test it.
    const tspline::Surface* surface = body.IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(body);
    return surface ? TSxTransactionObserver::GetObserver()->GetTSplineUndoChain(surface) : nullptr;
}

HuxResult CreateBodyFromTSplineSurface(QRxTSpline& operation) {
    const QRxSetActivePartition scope(operation.GetPartition());
    tspline::Surface* surface =
        operation.GetInputBody().IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(operation.GetInputBody());
    // Builds from the surface the body already has, hence false. Without an input body the surface
    // passed on is null.
    return operation.BuildBody(surface, false);
}

HuxResult SplitBody(ObeDatabase* database, QRxBODY body, std::vector<QRxBODY>& bodies,
                    std::vector<QRxBODY>& second, long version, QRxTagManager* tagManager,
                    ObeRef<QRxPartition> partition, std::map<QRxBODY, QRxBODY>& map) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    // A body without a T-spline surface leaves `bodies`, `second` and `map` as they came and still
    // gives success.
    if (!surface) return {};
    QRxTSpline operation(partition, body, version, tagManager);
    const QRxSetActivePartition scope(partition);
    const HuxResult result = operation.BuildBodyComponents(database, surface, bodies, second, map);
    if (!result.IsOk()) return result;
    // Runs only after success, and over `bodies` alone; `second` is not passed through it.
    for (const QRxBODY& made : bodies) qrx::make_body_1d(made);
    return {};
}

HuxResult CreaseEdges(ObeDatabase* database, QRxBODY body, const std::vector<TSxEDGE>& edges, bool crease) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return {};
    // TSWrapper::CreaseEdges answers a plain bool, so each failure gives the same error. Only the
    // surface is edited here: there is no BuildBody call, unlike in CombineTSpline.
    if (!TSWrapper::CreaseEdges(database, *surface, frame::ids_of(edges), crease))
        return HuxResult(HuxError{kSource, 0xE0120254, 1033});
    return {};
}

HuxResult CombineTSpline(tspline::Surface* other, QRxTSpline& operation, bool skipBuild) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    const QRxSetActivePartition scope(operation.GetPartition());
    // A null body is an error here, while `create` takes it as a request for a new body.
    if (operation.GetInputBody().IsNULL()) return HuxResult(HuxError{kSource, 0xE0120254, 1836});
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(operation.GetInputBody());
    // This early success leaves `other` uncombined and still alive, unlike the path below.
    if (!surface) return {};
    // As in `create`, the combining deletes the surface handed in, so the caller must not use
    // `other` afterwards, whatever the result.
    const VEK::outcome combined = TSWrapper::CombineTSpline(database, surface, other);
    if (!combined.ok()) return qrx::result_from_tspline_outcome(combined);
    // With skipBuild the surface has changed but BuildBody has not run, so several surfaces can be
    // combined before one build.
    return skipBuild ? HuxResult() : operation.BuildBody(surface, false);
}

HuxResult CreateBoxPrimitive(const GqGePlane& plane, const GqGePoint3d& p1, const GqGePoint3d& p2,
                             unsigned int uCount, unsigned int vCount, unsigned int normalCount, bool flag1,
                             bool flag2, bool flag3, QRxTSpline& operation) {
    // The lambda captures by reference, which works because `create` calls it before returning.
    // `out` and `existing` sit in the middle of the builder's argument list, after the geometry
    // and before the counts; the other primitives keep that order.
    return create(operation,
                  [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
                      return TSWrapper::CreateBoxPrimitive(database, plane, p1, p2, out, existing, uCount,
                                                           vCount, normalCount, flag1, flag2, flag3);
                  });
}

HuxResult CreateCylinderPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                  double height, unsigned int around, unsigned int along, bool flag1,
                                  bool flag2, bool flag3, bool capped, QRxTSpline& operation) {
    return create(
        operation, [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
            // `around` and `along` have the same type, as do `radius` and `height`, so a swap
            // would compile; `capped` comes last, after the three flags.
            return TSWrapper::CreateCylinderPrimitive(database, plane, centre, radius, height, out, existing,
                                                      around, along, flag1, flag2, flag3, capped);
        });
}

HuxResult CreatePlanePrimitive(const GqGePlane& plane, const GqGePoint3d& p1, const GqGePoint3d& p2,
                               unsigned int uCount, unsigned int vCount, bool flag1, bool flag2,
                               QRxTSpline& operation) {
    return create(operation,
                  [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
                      // A plane has two counts and two flags, where the box has three of each.
                      return TSWrapper::CreatePlanePrimitive(database, plane, p1, p2, out, existing, uCount,
                                                             vCount, flag1, flag2);
                  });
}

HuxResult CreateQuadballPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                  unsigned int count, bool flag1, bool flag2, bool flag3,
                                  QRxTSpline& operation) {
    return create(operation,
                  [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
                      return TSWrapper::CreateQuadballPrimitive(database, plane, centre, radius, out,
                                                                existing, count, flag1, flag2, flag3);
                  });
}

HuxResult CreateSpherePrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius,
                                unsigned int around, unsigned int poleToPole, bool flag1, bool flag2,
                                bool flag3, QRxTSpline& operation) {
    return create(operation,
                  [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
                      return TSWrapper::CreateSpherePrimitive(database, plane, centre, radius, out, existing,
                                                              around, poleToPole, flag1, flag2, flag3);
                  });
}

HuxResult CreateTorusPrimitive(const GqGePlane& plane, const GqGePoint3d& centre, double radius1,
                               double radius2, unsigned int around, unsigned int tube, bool flag1, bool flag2,
                               bool flag3, QRxTSpline& operation) {
    return create(operation,
                  [&](ObeDatabase* database, tspline::Surface*& out, const tspline::Surface* existing) {
                      // `radius1` and `radius2` are passed on in the order given and are not
                      // compared here.
                      return TSWrapper::CreateTorusPrimitive(database, plane, centre, radius1, radius2, out,
                                                             existing, around, tube, flag1, flag2, flag3);
                  });
}

HuxResult CreateBoxPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                    const GqGePoint3d& p2, unsigned int uCount, unsigned int vCount,
                                    unsigned int normalCount, bool flag1, bool flag2, bool flag3,
                                    tspline::Surface*& surface, QRxBODY& preview) {
    // Calls the same builder as CreateBoxPrimitive, so a change to its argument list has to be
    // made in both places. `db` is the `database` handed to create_surface, under another name
    // because that parameter is already in scope.
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              return TSWrapper::CreateBoxPrimitive(db, plane, p1, p2, out, existing, uCount,
                                                                   vCount, normalCount, flag1, flag2, flag3);
                          });
}

HuxResult CreateCylinderPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                         const GqGePoint3d& centre, double radius, double height,
                                         unsigned int around, unsigned int along, bool flag1, bool flag2,
                                         bool flag3, bool capped, tspline::Surface*& surface,
                                         QRxBODY& preview) {
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              // A preview needs the same `capped` value as the
                              // CreateCylinderPrimitive call that follows it if both are to give
                              // the same shape.
                              return TSWrapper::CreateCylinderPrimitive(db, plane, centre, radius, height,
                                                                        out, existing, around, along, flag1,
                                                                        flag2, flag3, capped);
                          });
}

HuxResult CreatePlanePrimitiveSurface(ObeDatabase* database, const GqGePlane& plane, const GqGePoint3d& p1,
                                      const GqGePoint3d& p2, unsigned int uCount, unsigned int vCount,
                                      bool flag1, bool flag2, tspline::Surface*& surface, QRxBODY& preview) {
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              return TSWrapper::CreatePlanePrimitive(db, plane, p1, p2, out, existing, uCount,
                                                                     vCount, flag1, flag2);
                          });
}

HuxResult CreateQuadballPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                         const GqGePoint3d& centre, double radius, unsigned int count,
                                         bool flag1, bool flag2, bool flag3, tspline::Surface*& surface,
                                         QRxBODY& preview) {
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              return TSWrapper::CreateQuadballPrimitive(db, plane, centre, radius, out,
                                                                        existing, count, flag1, flag2, flag3);
                          });
}

HuxResult CreateSpherePrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                       const GqGePoint3d& centre, double radius, unsigned int around,
                                       unsigned int poleToPole, bool flag1, bool flag2, bool flag3,
                                       tspline::Surface*& surface, QRxBODY& preview) {
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              // Counts and flags must be listed as in CreateSpherePrimitive; the
                              // three flags are plain bools that the compiler cannot tell apart.
                              return TSWrapper::CreateSpherePrimitive(db, plane, centre, radius, out,
                                                                      existing, around, poleToPole, flag1,
                                                                      flag2, flag3);
                          });
}

HuxResult CreateTorusPrimitiveSurface(ObeDatabase* database, const GqGePlane& plane,
                                      const GqGePoint3d& centre, double radius1, double radius2,
                                      unsigned int around, unsigned int tube, bool flag1, bool flag2,
                                      bool flag3, tspline::Surface*& surface, QRxBODY& preview) {
    return create_surface(database, surface, preview,
                          [&](ObeDatabase* db, tspline::Surface*& out, const tspline::Surface* existing) {
                              // `out` is the reference that frame::preview supplies, which need
                              // not be the caller's `surface`.
                              return TSWrapper::CreateTorusPrimitive(db, plane, centre, radius1, radius2, out,
                                                                     existing, around, tube, flag1, flag2,
                                                                     flag3);
                          });
}

}  // namespace tsx
