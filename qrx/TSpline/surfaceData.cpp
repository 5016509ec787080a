/*
 * Turns the library's text form of a surface into a kernel body. The text is loaded into a new
 * chain, checked for validity and faces, converted to centimetres and handed to the body builder,
 * in that order. The tsx form does the same with a given partition active and wraps the body in a
 * handle.
 */
#include "qrx/TSpline/surfaceData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/tspline/build.h"
#include "platform/tspline/drivers.h"
#include "platform/tspline/edits.h"
#include "platform/vek/api/tsplineBody.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/session/activePartition.h"

namespace TSWrapper {
namespace {

/// Only one text is read at a time.
std::mutex& loaderLock() {
    static std::mutex lock;
    return lock;
}

/// A text read through the library's callback stream.
struct TextReader {
    const char* text;
    std::size_t size;
    std::size_t at = 0;
    static std::size_t read(void* context, char* buffer, std::size_t capacity) {
        auto* r = static_cast<TextReader*>(context);
        // Hands out what is left, up to the capacity, and 0 at the end: 10 bytes read 4 at a time
        // come as 4, 4, 2, 0.
        const std::size_t n = std::min(capacity, r->size - r->at);
        std::memcpy(buffer, r->text + r->at, n);
        r->at += n;
        return n;
    }
};

/// The surface of the text in a new chain of the default group, repaired for documents; null when the text
/// holds none.
tspline::InstanceRef loadSurface(const char* data) {
    // `data` must end with a null character. The stream keeps a pointer to this local reader, so
    // it has to be destroyed before the function returns.
    TextReader reader{data, std::strlen(data)};
    const tsplines_Stream stream = tsplines_createCallbackStream(nullptr, &TextReader::read, &reader);
    if (!stream) throw tspline::Outcome(tspline::Code::kFailed);
    const std::lock_guard guard(loaderLock());
    const tsplines_NewSurface surface = tsplines_createTSplineSurface();
    tspline::InstanceRef made;
    if (surface && tsplines_Outcome_isSuccess(tsplines_load_TSplineSurface(surface, stream)))
        made = tspline::ChainGroup::createChain(*GetDefaultChainGroup(), surface, false);
    // One that a chain took is no new surface any more: this frees only what is left.
    if (surface) tsplines_destroyTSplineSurface(surface);
    tsplines_destroyStream(stream);
    return made;
}

constexpr double kDataMultiplier = 0.01;
constexpr const char* kDataUnits = "centimeters";

}  // namespace

std::uint8_t SetUnits(tspline::Surface& surface, double multiplier, const char* unitName,
                      double oldMultiplier) {
    // Written as a negated comparison so that NaN is refused too; infinity needs the second test.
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
    try {
        surface.instance = loadSurface(data);
    } catch (const tspline::Outcome&) {
        return false;
    }
    {
        // The block ends the read lock before `SetUnits` changes the surface.
        const tspline::ChainLock read(surface.instance);
        if (!read.surface() || !tsplines_FnVerify_isValid(read.surface()) ||
            tsplines_TSplineSurface_count(read.surface(), 1) == 0)
            return false;
    }
    // Centimetres become metres: a scale of 2.54 is passed as 0.0254, and 0 stays 0, which selects
    // the recorded unit.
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
    // Has to stand before the build and live until the handle is made, so that both happen with
    // the partition active.
    const QRxSetActivePartition scope(partition);
    VEK::BODY* body = nullptr;
    if (!TSWrapper::CreateBodyFromTSplineData(database, data, unitScale, body)) return {};
    return xqrx::MakeCurrency(body);
}
