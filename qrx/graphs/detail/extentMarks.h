/*
 * Reads the extent flags and the body flags from the mark on an entity, and joins the single flags
 * into one mask for caps and one for limits.
 */
#pragma once

#include <cstdint>

#include "qrx/attributes/operationMarks.h"

namespace qrx::detail {

inline constexpr std::int32_t kCapFlags = FrontExtentEntity | BackExtentEntity;
inline constexpr std::int32_t kLimitFlags = FromExtentFace | ToExtentFace;

/// Of the entity's oldest extent mark; none without one.
inline ExtentEntityFlag extent_flags(const ENTITY* entity) {
    const QRxExtentEntityAttribDef* mark = get_extent_entity_attrib(entity).second;
    return mark ? mark->extentFlags : GenericExtentEntity;
}

// Reads the same mark as extent_flags; NeitherBody without one.
inline ExtentBodyFlag body_flags(const ENTITY* entity) {
    const QRxExtentEntityAttribDef* mark = get_extent_entity_attrib(entity).second;
    return mark ? mark->bodyFlags : NeitherBody;
}

}  // namespace qrx::detail
