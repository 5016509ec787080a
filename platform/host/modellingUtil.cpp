/*
 * Defines the modelling interface's identifier and destructor; its operations are pure virtual.
 */
#include "platform/host/modellingUtil.h"

constinit const HuxGUID HuxGuidForEKxMIUtil("D0EE036D212C40EB85D894D8C271D66C");

EKxMIUtil::~EKxMIUtil() = default;
