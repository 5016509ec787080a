#pragma once

#include <utility>
#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/errorMap.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/session/activePartition.h"

/// The shapes of the exported free-form functions: each turns handles into id arrays, finds the surface,
/// calls one implementation and maps its outcome.
namespace tsx::frame {

/// The ids of the handles, in order; their bodies are not looked at.
template <class Handle>
TSplineIdArray ids_of(const std::vector<Handle>& handles) {
    TSplineIdArray ids;
    for (const Handle& handle : handles) ids.append(handle.GetId());
    return ids;
}

/// Appends a handle of `body` for each id, in order.
template <class Handle>
void append_handles(const TSplineIdArray& ids, const QRxBODY& body, std::vector<Handle>& handles) {
    for (int k = 0; k < ids.length(); ++k) handles.push_back(Handle(body, ids[k]));
}

/// The generic failure of the free-form functions, mapped.
inline HuxResult failed() { return qrx::result_from_tspline_outcome(VEK::outcome(VEK::error::kFailed)); }

/// An edit of an operation's body: `work(database, surface)` gives an outcome, after which the body is
/// rebuilt. Success without an input body.
template <class Work>
HuxResult edit(QRxTSpline& operation, Work&& work) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    const QRxSetActivePartition scope(operation.GetPartition());
    if (operation.GetInputBody().IsNULL()) return {};
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(operation.GetInputBody());
    const VEK::outcome result = std::forward<Work>(work)(database, surface);
    if (!result.ok()) return qrx::result_from_tspline_outcome(result);
    return operation.BuildBody(surface, false);
}

/// An edit given a database and a body, which the implementation finishes itself; `none` without a surface.
template <class Work>
HuxResult edit(ObeDatabase* database, const QRxBODY& body, const HuxResult& none, Work&& work) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return none;
    return qrx::result_from_tspline_outcome(std::forward<Work>(work)(database, *surface));
}

/// A preview on a bare surface: `work(surface)` works on or makes the surface; on success `preview`, when
/// given, becomes the pseudo-body under which the surface is previewed.
template <class Work>
HuxResult preview(tspline::Surface*& surface, QRxBODY* preview, Work&& work) {
    const VEK::outcome result = std::forward<Work>(work)(surface);
    if (!result.ok()) return qrx::result_from_tspline_outcome(result);
    if (preview && surface) *preview = TSWrapper::MakePreviewPseudoBody(surface);
    return {};
}

/// A query of a body: `work(surface)` answers; `neutral` without a surface.
template <class Answer, class Work>
Answer query(const QRxBODY& body, Answer neutral, Work&& work) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return neutral;
    return std::forward<Work>(work)(*surface);
}

}  // namespace tsx::frame
