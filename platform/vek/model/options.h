#pragma once

#include <vector>

#include "platform/vek/math/outcome.h"

namespace VEK {

/// A process-wide setting that reads as a switch, a whole number or a real one. Not locked: set options while
/// no other thread is in the kernel.
class vek_option {
public:
    constexpr explicit vek_option(double initial) : value_(initial) {}
    vek_option(const vek_option&) = delete;
    vek_option& operator=(const vek_option&) = delete;

    bool on() const { return value_ != 0; }
    int count() const { return static_cast<int>(value_); }
    double value() const { return value_; }

    void set(double value) { value_ = value; }
    /// Sets a value until the matching `pop`.
    void push(double value);
    /// Does nothing without a `push`.
    void pop();

private:
    double value_;
    std::vector<double> pushed_over_;
};

/// Pushes a value on an option for as long as it lives.
class OptionScope {
public:
    OptionScope(vek_option& option, double value) : option_(option) { option_.push(value); }
    ~OptionScope() { option_.pop(); }
    OptionScope(const OptionScope&) = delete;
    OptionScope& operator=(const OptionScope&) = delete;

private:
    vek_option& option_;
};

namespace KAPI_LEGACY {

/// Booleans imprint every free edge.
extern vek_option all_free_edges_option;
/// The checker also tests surfaces and curves for self-intersection.
extern vek_option d3_checks_option;
/// Debug prints show addresses.
extern vek_option debug_absolute_addresses_option;
/// The faceter takes its surface tolerance in the old way.
extern vek_option faceter_surftol_option;
/// The widest gap that stitching closes; 0 leaves it to the call.
extern vek_option hh_max_stitch_tol_option;
/// The angle, in radians, below which faces count as nearly tangent.
extern vek_option res_near_tangent_option;
/// Lofts match up sections with different numbers of edges.
extern vek_option v211_breakup_option;

// Local operations always test for faces that turn inside out, and repair those that cross. Callers still set
// these.
extern vek_option lop_check_invert_option;
extern vek_option lop_repair_self_int_option;
extern vek_option qd_rbi;

// These choose between an old and a new algorithm, where this kernel has only one. Hosts still set and read
// them.
extern vek_option bl_version_208_fix_option;
extern vek_option cone_cone_difficult_config_v212_option;
extern vek_option delete_forward_states_option;
extern vek_option fixup_ellipse_option;
extern vek_option legacy_massprop_option;
extern vek_option nonmanifold_fix_1023877_option;
extern vek_option revert_61_annotations_option;
extern vek_option tol_massprop_splines_option;

}  // namespace KAPI_LEGACY

/// The kernel's own version.
constexpr int get_major_version() { return 232; }
constexpr int get_minor_version() { return 0; }
constexpr int get_point_version() { return 0; }

/// The version whose algorithms the caller expects; the kernel's own at first. All versions compute the same.
outcome get_algorithm_version(int& major, int& minor);
outcome set_algorithm_version(int major, int minor);

}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::vek_option;
