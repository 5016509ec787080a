/*
 * Defines the identifiers and destructors of three document interfaces. The identifiers are
 * constant-initialised, so lookups during static initialisation already see their values.
 */
#include "platform/host/documentUtils.h"

constinit const HuxGUID HuxGuidForEKxWorkGeomUtil("7A1C5E93B8D24F06A3E7C1B9D4F0268E");
constinit const HuxGUID HuxGuidForEKxDesignUnit("C3E8A2D64B1F4795A0C6E3B8F1D2074A");
constinit const HuxGUID HuxGuidForEKxTranscriptMgrUtil("E5B2D7F0A3C64E89B1D4A7C2E0F3968B");

EKxWorkGeomUtil::~EKxWorkGeomUtil() = default;

EKxDesignUnit::~EKxDesignUnit() = default;

EKxTranscriptMgrUtil::~EKxTranscriptMgrUtil() = default;
