/*
 * Defines the identifiers and destructors of the analytics and threading interfaces, which EKxFind
 * looks up.
 */
#include "platform/host/sessionInterfaces.h"

constinit const HuxGUID HuxGuidForEKxKVTUtil("409C56B5B94245FA97B6B38F16296C72");
constinit const HuxGUID HuxGuidForEKxMultiThreadUtil("74046311871942B289BFC08E81706469");

EKxKVTUtil::~EKxKVTUtil() = default;

EKxMultiThreadUtil::~EKxMultiThreadUtil() = default;
