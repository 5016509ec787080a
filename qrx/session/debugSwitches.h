#pragma once

#include <string>

// The kernel's debugging switches, for the whole process.
namespace qrx {

/// Whether a fault that the kernel catches writes its call stack.
bool get_fatal_dump_flag();
void set_fatal_dump_flag(bool on);

/// The journal has a line for each modelling call. Switching it on starts its file afresh.
bool get_journal_flag();
void set_journal_flag(bool on);
std::string get_journal_path();
void set_journal_path(const std::string& path);
/// A regular expression for the names of the calls to keep, or with `exclude` to leave out; empty for none.
std::string get_journal_filter(bool& exclude);
/// False for a pattern that is no regular expression.
bool set_journal_filter(const std::string& pattern, bool exclude);

// Each of these chooses between two algorithms where the kernel has only one.
bool get_bl_version_208_fix_option();
void set_bl_version_208_fix_option(bool on);
bool get_cone_cone_difficult_config_v212_option();
void set_cone_cone_difficult_config_v212_option(bool on);
bool get_legacy_massprop_option();
void set_legacy_massprop_option(bool on);
bool get_tol_massprop_splines_option();
void set_tol_massprop_splines_option(bool on);

// The kernel has neither self-tests nor a visualiser to start, so these do nothing.
void VEK_debug_KXRSymbols(int test);
void initialize_kvt();
void uninitialize_kvt();

}  // namespace qrx
