#include "qrx/TSpline/createFace.h"

#include "platform/obe/database.h"
#include "platform/tspline/append.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/errorMap.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/surfaceVersions.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"

namespace TSWrapper {
namespace {
constexpr VEK::error_code kFailed = VEK::error::kFailed;
/// The tolerance within which the exports' faces join a surface.
constexpr double kJoinTolerance = 0.001;

bool validOrEmpty(const tspline::Surface& surface) {
    if (!surface.instance.exists()) return true;
    const tspline::ChainLock read(surface.instance);
    return tsplines_FnVerify_isValid(read.surface());
}
}  // namespace

VEK::outcome CreateFace(ObeDatabase* database, std::vector<GqGePoint3d>& points, tspline::Surface*& surface,
                        double) {
    if (surface) return VEK::outcome(kFailed);
    std::vector<tspline::Point3> corners;
    for (const GqGePoint3d& p : points) corners.push_back(ToTSplinePoint(p));
    auto face = std::make_unique<tspline::Surface>();
    const tspline::Surface original{face->instance};
    const tspline::VersionTag version = GetSurfaceVersion(surface);
    // No points make nothing, and nothing is no face: a failure, as for too few points.
    const bool ok =
        !corners.empty() && tspline::FnAppend::appendFace(corners, *GetDefaultChainGroup(), face.get(), {},
                                                          0.0, tspline::ManipContext(), &version)
                                .isSuccess();
    const bool made = ok && face->instance.exists() && validOrEmpty(*face);
    if (!FinishEdit(database, face.get(), &original, made) || !made) return VEK::outcome(kFailed);
    surface = face.release();
    return VEK::outcome(0);
}

}  // namespace TSWrapper

namespace tsx {

HuxResult CreateFace(QRxTSpline& operation, std::vector<GqGePoint3d>& points) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    const QRxSetActivePartition scope(operation.GetPartition());
    tspline::Surface* surface =
        operation.GetInputBody().IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(operation.GetInputBody());
    const bool isNew = !surface;
    const VEK::outcome made = TSWrapper::CreateFace(database, points, surface, TSWrapper::kJoinTolerance);
    if (isNew && surface) TSxTransactionObserver::GetObserver()->CreateChain(database, surface);
    if (!made.ok()) return qrx::result_from_tspline_outcome(made);
    return operation.BuildBody(surface, isNew);
}

HuxResult CreateFaceSurface(ObeDatabase* database, std::vector<GqGePoint3d>& points,
                            tspline::Surface*& surface, QRxBODY& preview) {
    return frame::preview(surface, &preview, [&](tspline::Surface*& out) {
        return TSWrapper::CreateFace(database, points, out, TSWrapper::kJoinTolerance);
    });
}

}  // namespace tsx
