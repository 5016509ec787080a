/*
 * Holds process-wide toolkit state: a started flag that nothing here clears, and a major and minor
 * version that begin as the kernel's own until set_algorithmic_version() replaces both.
 */
#include "platform/bendkit/session.h"

#include "platform/vek/model/options.h"

namespace BK {

namespace {

bool started = false;

// The toolkit is released with the kernel.
int algorithmic_major = VEK::get_major_version();
int algorithmic_minor = VEK::get_minor_version();

}  // namespace

void start_bendkit() { started = true; }

bool is_started() { return started; }

void get_algorithmic_version(int& major, int& minor) {
    major = algorithmic_major;
    minor = algorithmic_minor;
}

void set_algorithmic_version(int major, int minor) {
    algorithmic_major = major;
    algorithmic_minor = minor;
}

}  // namespace BK
