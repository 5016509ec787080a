/*
 * Checks that os::native_path maps drive-letter paths into a folder under os::data_folder() and
 * leaves the two paths without a drive letter unchanged.
 */
#include <gtest/gtest.h>

#include "platform/os/paths.h"

namespace {

TEST(NativePath, KeepsDrivePathsInsideThePrivateFolder) {
    const std::string drive = os::data_folder() + "/drives/c";
    // In the third case the first ".." cancels Temp; the other two, already at the drive's root,
    // must change nothing.
    const std::pair<const char*, std::string> cases[] = {
        {"C:/Temp/dump.txt", drive + "/Temp/dump.txt"},
        {"c:\\log.txt", drive + "/log.txt"},
        {"C:/Temp/../../../escape.txt", drive + "/escape.txt"},
        {"C:///etc/passwd", drive + "/etc/passwd"},
        {"/tmp/plain.txt", "/tmp/plain.txt"},
        {"dump.sat", "dump.sat"},
    };
    for (const auto& [path, native] : cases) EXPECT_EQ(os::native_path(path), native);
}

}  // namespace
