/*
 * Defines the identifiers and destructors of three feature interfaces. EKxFind looks an
 * implementation up by such an identifier, so each must stay distinct.
 */
#include "platform/host/featureUtils.h"

constinit const HuxGUID HuxGuidForEKxFeatExtLibUtil("4C2A9E1B7D5F4386A0B3C8E6D1F27A94");
constinit const HuxGUID HuxGuidForEKxDerivedPartUtil("9E7B3A15C2D84F60B1A6E9C3D5082F47");
constinit const HuxGUID HuxGuidForEKxPunchFactory("2F6D8B41A9C34E17B5E0D7A3C6918B25");

EKxFeatExtLibUtil::~EKxFeatExtLibUtil() = default;

EKxDerivedPartUtil::~EKxDerivedPartUtil() = default;

EKxPunchFactory::~EKxPunchFactory() = default;
