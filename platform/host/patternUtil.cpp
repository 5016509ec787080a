#include "platform/host/patternUtil.h"

constinit const HuxGUID HuxGuidForEKxPatternUtil("5B0E7C1D93A64F28B6D14E0A7C39F852");

EKxPatternUtil::~EKxPatternUtil() = default;
