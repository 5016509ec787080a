#pragma once

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/metaType.h"
#include "platform/obe/segment.h"
#include "qrx/session/handles.h"
#include "qrx/session/outcome.h"

class GqGeCurve3d;

namespace qrx::detail {

/// Where diagnoses and their curves are made. They outlast the abort of the failed command.
ObeSegment* diagnosis_segment();

/// The edge's curve for a diagnosis, which the caller owns; null where it has none.
GqGeCurve3d* curve_for_diagnosis(const QRxEDGE& edge);

/// What a failed outcome says of where it failed.
struct FailureSite {
    explicit FailureSite(const QRxoutcome& failure);

    bool empty() const { return edges.empty() && !positionValid; }

    ObeVector<QRxEDGE> edges;
    GqGePoint3d position;
    bool positionValid = false;
    bool noPreview = false;
};

/// Makes a diagnosis, and posts it with `result`.
template <class Diagnosis, class... Arguments>
void post_diagnosis(const HuxResult& result, Arguments&&... arguments) {
    auto* diagnosis =
        new (ObeMeta<Diagnosis>::Get(), diagnosis_segment()) Diagnosis(std::forward<Arguments>(arguments)...);
    diagnosis->AttachDiagnosisToResult(result);
    diagnosis->PostDiagnosis();
}

}  // namespace qrx::detail
