/*
 * Holds the process-wide options and the algorithm version that callers expect. The version is
 * atomic, whereas options have no lock.
 */
#include "platform/vek/model/options.h"

#include <atomic>

namespace VEK {
namespace {

// Aligned as one unit of eight bytes, so that both numbers can be loaded or stored together.
struct alignas(8) Version {
    int major;
    int minor;
};

std::atomic<Version> g_algorithm_version = Version{get_major_version(), get_minor_version()};

}  // namespace

// Saves the old value: pushing 0 over 1 stores 1, which `pop` brings back, dropping any `set` made
// in between.
void vek_option::push(double value) { pushed_over_.push_back(std::exchange(value_, value)); }

void vek_option::pop() {
    if (pushed_over_.empty()) return;
    value_ = pushed_over_.back();
    pushed_over_.pop_back();
}

namespace KAPI_LEGACY {

vek_option all_free_edges_option{0};
vek_option d3_checks_option{0};
vek_option debug_absolute_addresses_option{0};
vek_option faceter_surftol_option{0};
vek_option hh_max_stitch_tol_option{0};
vek_option lop_check_invert_option{1};
vek_option lop_repair_self_int_option{0};
vek_option qd_rbi{0};
vek_option res_near_tangent_option{0};
vek_option v211_breakup_option{1};

vek_option bl_version_208_fix_option{0};
vek_option cone_cone_difficult_config_v212_option{0};
vek_option delete_forward_states_option{0};
vek_option fixup_ellipse_option{0};
vek_option legacy_massprop_option{0};
vek_option nonmanifold_fix_1023877_option{0};
vek_option revert_61_annotations_option{0};
vek_option tol_massprop_splines_option{0};

}  // namespace KAPI_LEGACY

outcome get_algorithm_version(int& major, int& minor) {
    // One load, so that both numbers come from the same `set_algorithm_version`.
    const Version version = g_algorithm_version;
    major = version.major;
    minor = version.minor;
    return {};
}

outcome set_algorithm_version(int major, int minor) {
    // A refused version leaves the former one in place.
    if (major < 0 || minor < 0) return outcome(error::kBadArgument);
    g_algorithm_version = {major, minor};
    return {};
}

}  // namespace VEK
