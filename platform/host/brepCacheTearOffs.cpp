/*
 * Holds the virtual destructors, so that deleting through either interface destroys the whole
 * object.
 */
#include "platform/host/brepCacheTearOffs.h"

EKxTearOffInterface::~EKxTearOffInterface() = default;

EKxHoleDataToleranceInfo::~EKxHoleDataToleranceInfo() = default;
