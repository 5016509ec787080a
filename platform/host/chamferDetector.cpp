/*
 * Gives the chamfer interface its identifier, fixed at compile time, and its destructor.
 */
#include "platform/host/chamferDetector.h"

constinit const HuxGUID HuxGuidForEKxChamferDetectorUtil("6B1D0C52A7E84F3B9D40C8E5127FA963");

EKxChamferDetectorUtil::~EKxChamferDetectorUtil() = default;
