/*
 * Supplies the pattern interface's identifier, destructor and default answers. An implementation
 * must provide both GetLoopCurves overloads, but overrides only the type tests it needs.
 */
#include "platform/host/patternUtil.h"

constinit const HuxGUID HuxGuidForEKxPatternUtil("5B0E7C1D93A64F28B6D14E0A7C39F852");

EKxPatternUtil::~EKxPatternUtil() = default;

bool EKxPatternUtil::IsMirrorPatternType(std::uint16_t) const { return false; }

bool EKxPatternUtil::IsPolarPatternType(std::uint16_t) const { return false; }

bool EKxPatternUtil::IsRectangularPatternType(std::uint16_t) const { return false; }

bool EKxPatternUtil::IsSketchDrivenPatternType(std::uint16_t) const { return false; }
