/*
 * Supplies the free-form interface's identifier and defaults; only GetErrorSegment must be
 * implemented.
 */
#include "platform/host/tsplineUtil.h"

constinit const HuxGUID HuxGuidForEKxTSplineUtil("E3947A5C0D2F4B86B1C8529F7E60A4D3");

EKxTSplineUtil::~EKxTSplineUtil() = default;

VEK::BODY* EKxTSplineUtil::GetBodyOfSegment(const ObeSegment*) const { return nullptr; }

void EKxTSplineUtil::OnTSplineDataChanged() {}

// Writes nothing, so the caller must set all three to 0 beforehand.
void EKxTSplineUtil::GetTSplineVersion(std::uint32_t&, std::uint32_t&, std::uint32_t&) const {}
