#include "qrx/session/saveVersion.h"

#include "platform/vek/api/saveRestore.h"

namespace {

struct SaveVersion {
    int major = 0;
    int minor = -1;
} save_version;

}  // namespace

void qrx::GetModelerSaveVersion(int& major, int& minor) {
    major = save_version.major;
    minor = save_version.minor;
}

void qrx::SetModelerSaveVersion(int major, int minor) {
    if (KAPI_SAVE::valid_save_file_version(major, minor)) save_version = {major, minor};
}

void qrx::reset_current_save_file_version() { save_version = {}; }
