/*
 * Holds the error values, the angle check and the owner lookup for tapers, as inline definitions
 * that several sources can include.
 */
#pragma once

#include <cmath>
#include <numbers>

#include "platform/hux/result.h"
#include "platform/vek/math/constants.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/attributes/quickTrack.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/predicates.h"

// What the tapers with and without reblending share.
namespace qrx::detail {

inline constexpr const char* kTaperSource = "Shape/taper";
inline constexpr HuxError kTaperWithoutFaces{kTaperSource, 0xE01200CF, 90};
inline constexpr HuxError kBadTaperAngle{kTaperSource, 0xE01200D0, 104};

using TaperTracking = QTHandler<QRxFaceTaperTrackingAttribDef>;

// The bound lies just short of a right angle on either side, so pi/2 itself fails. Zero passes
// unless `mustNotBeZero`, which also refuses angles smaller than `VEK::resnor`. NaN fails the
// first comparison.
inline bool is_taper_angle(double angle, bool mustNotBeZero) {
    return std::abs(angle) <= std::numbers::pi / 2 - VEK::resnor &&
           !(mustNotBeZero && std::abs(angle) < VEK::resnor);
}

/// Null for a free face.
inline QRxBODY owning_body(const QRxFACE& face) {
    const QRxENTITY owner = find_owning_entity(face);
    return is_BODY(owner) ? QRxBODY(owner) : QRxBODY();
}

}  // namespace qrx::detail
