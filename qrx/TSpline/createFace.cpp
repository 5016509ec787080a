/*
 * Makes one face through a list of points, as a surface of its own or as part of a given one. The
 * face is first built and finished as a separate surface, so a face that fails never touches the
 * given surface; joining is a second edit with its own earlier instance and its own FinishEdit.
 * The tsx functions use this to extend a body's surface, to build a new body or to show a preview.
 */
#include "qrx/TSpline/createFace.h"

#include "platform/obe/database.h"
#include "platform/tspline/append.h"
#include "platform/tspline/edits.h"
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
    // A surface without an instance passes here, which is why CreateFace also asks for an instance
    // where it needs one.
    if (!surface.instance.exists()) return true;
    const tspline::ChainLock read(surface.instance);
    return tsplines_FnVerify_isValid(read.surface());
}
}  // namespace

VEK::outcome CreateFace(ObeDatabase* database, std::vector<GqGePoint3d>& points, tspline::Surface*& surface,
                        double tolerance) {
    std::vector<tspline::Point3> corners;
    for (const GqGePoint3d& p : points) corners.push_back(ToTSplinePoint(p));
    auto face = std::make_unique<tspline::Surface>();
    const tspline::Surface original{face->instance};
    const tspline::VersionTag version = GetSurfaceVersion(surface);
    const tsplines_ChainGroup group = *GetDefaultChainGroup();
    // No points make nothing, and nothing is no face: a failure, as for too few points.
    const bool ok = !corners.empty() && tspline::FnAppend::appendFace(corners, group, face.get(), {}, 0.0,
                                                                      tspline::ManipContext(), &version)
                                            .isSuccess();
    const bool made = ok && face->instance.exists() && validOrEmpty(*face);
    // FinishEdit stands first so that it runs for a failed face too; the unique_ptr then frees the
    // surface.
    if (!FinishEdit(database, face.get(), &original, made) || !made) return VEK::outcome(kFailed);
    if (!surface) {
        // release() hands ownership to the caller; otherwise the surface would be deleted on
        // return.
        surface = face.release();
        return VEK::outcome(0);
    }

    // Join the face to the given surface; where they do not touch, the face becomes a piece of it.
    const tspline::Surface original2{surface->instance};
    const tspline::VersionTag current{tsplines_currentBehaviorVersion()};
    // No corners this time: the face exists already, and the call only joins the two instances.
    const tspline::Outcome joined =
        tspline::FnAppend::appendFace({}, group, face.get(), {face->instance, surface->instance}, tolerance,
                                      tspline::ManipContext(), &current);
    bool ok2 = joined.isSuccess();
    // kUnchanged means that the join welded nothing, so the face is appended as a piece of its
    // own.
    if (joined.code == static_cast<std::uint8_t>(tspline::Code::kUnchanged)) {
        const tspline::Outcome combined = tspline::FnCombine::append(
            {surface->instance, face->instance}, tspline::ManipContext::forSurface(surface), false);
        ok2 = ok2 && combined.isSuccess();
    }
    // The joined surface can be the one in `face`. The caller's object then takes over that
    // instance, so the caller's pointer stays good and `face` can go.
    if (joined.code == static_cast<std::uint8_t>(tspline::Code::kDone) &&
        !(surface->instance == face->instance))
        surface->instance = face->instance;
    face.reset();
    const bool valid2 = ok2 && validOrEmpty(*surface);
    const bool kept2 = FinishEdit(database, surface, &original2, valid2);
    return VEK::outcome(kept2 && valid2 ? 0 : kFailed);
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
    // `surface` is set only when CreateFace succeeded, so a failed face gets no undo chain; isNew
    // leaves out a surface that the body already had.
    if (isNew && surface) TSxTransactionObserver::GetObserver()->CreateChain(database, surface);
    if (!made.ok()) return qrx::result_from_tspline_outcome(made);
    return operation.BuildBody(surface, isNew);
}

HuxResult CreateFaceSurface(ObeDatabase* database, std::vector<GqGePoint3d>& points,
                            tspline::Surface*& surface, QRxBODY& preview) {
    // Always a new surface: one handed in is neither joined nor shown, so that a body's surface never
    // becomes the preview, which a later preview would delete.
    tspline::Surface* made = nullptr;
    const HuxResult result = frame::preview(made, &preview, [&](tspline::Surface*& out) {
        return TSWrapper::CreateFace(database, points, out, TSWrapper::kJoinTolerance);
    });
    if (result.IsOk()) surface = made;
    return result;
}

}  // namespace tsx
