#include "qrx/session/saveVersion.h"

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

void qrx::reset_current_save_file_version() { save_version = {}; }
