/*
 * Reads the running release from the host information and writes a release as major, point, minor.
 */
#include "platform/hux/versionInfo.h"

#include "platform/hux/util.h"

HuxVersionInfo HuxVersionInfo::Software(bool) { return HuxUtil::GetHostInfo().release; }

std::wstring HuxVersionInfo::VersionInfoLabel() const {
    return std::to_wstring(major_) + L'.' + std::to_wstring(minor_);
}
