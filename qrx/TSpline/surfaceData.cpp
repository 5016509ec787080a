#include "qrx/TSpline/surfaceData.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/tspline/drivers.h"
#include "platform/tspline/edits.h"
#include "platform/vek/api/tsplineBody.h"
#include "qrx/session/activePartition.h"

namespace TSWrapper {
namespace {

/// Only one text is read at a time.
std::mutex& loaderLock() {
    static std::mutex lock;
    return lock;
}

constexpr double kDataMultiplier = 0.01;
constexpr const char* kDataUnits = "centimeters";

}  // namespace

std::uint8_t SetUnits(tspline::Surface& surface, double multiplier, const char* unitName,
                      double oldMultiplier) {
    if (!(oldMultiplier >= 0) || !std::isfinite(oldMultiplier) || !unitName || !*unitName) return 6;
    return tspline::FnUnits::setUnits(surface, multiplier, unitName,
                                      tspline::ManipContext::forSurface(&surface), oldMultiplier)
        .code;
}

bool CreateBodyFromTSplineData(ObeDatabase* /*database*/, const char* data, double unitScale,
                               VEK::BODY*& body) {
    body = nullptr;
    if (!data) return false;
    tspline::Surface surface;
    {
        const std::lock_guard guard(loaderLock());
        surface.instance = tspline::InstanceRef::adopt(tsplines_readSurface(data, std::strlen(data)));
        if (!surface.instance.exists()) return false;
        // The library's repair for documents, as every surface that enters a document gets it.
        const tspline::Outcome repaired =
            tspline::editSurface(surface, tspline::ManipContext(), {0, false},
                                 [](tsplines_SurfManip op, const tspline::ChainLock&) {
                                     tsplines_FnRepair_prepareForDocument(op);
                                     return true;
                                 });
        if (!repaired.isSuccess()) return false;
    }
    {
        const tspline::ChainLock read(surface.instance);
        if (!read.surface() || !tsplines_FnVerify_isValid(read.surface()) ||
            tsplines_TSplineSurface_count(read.surface(), 1) == 0)
            return false;
    }
    if (!tsplines_Outcome_isSuccess(SetUnits(surface, kDataMultiplier, kDataUnits, unitScale / 100)))
        return false;

    VEK::KAPI_BODY_FROM_T_SPLINE builder;
    if (!builder.set_t_spline_surface(&surface).ok()) return false;
    builder.set_check_level(0).ignore();
    return builder.build_body(body).ok() && body != nullptr;
}

}  // namespace TSWrapper

QRxBODY tsx::CreateBodyFromTSplineData(ObeDatabase* database, const char* data, double unitScale,
                                       ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    VEK::BODY* body = nullptr;
    if (!TSWrapper::CreateBodyFromTSplineData(database, data, unitScale, body)) return {};
    return xqrx::MakeCurrency(body);
}
