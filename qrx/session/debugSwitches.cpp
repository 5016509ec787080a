#include "qrx/session/debugSwitches.h"

#include "platform/vek/api/debug.h"
#include "platform/vek/model/journal.h"
#include "platform/vek/model/options.h"

namespace qrx {

bool get_fatal_dump_flag() {
    bool on = false;
    KAPI_DEBUG::get_fatal_dump_option(on).ignore();
    return on;
}

void set_fatal_dump_flag(bool on) { KAPI_DEBUG::set_fatal_dump(on).ignore(); }

bool get_journal_flag() { return KAPI_JOURNAL::is_enabled(); }

void set_journal_flag(bool on) {
    on ? KAPI_JOURNAL::enable(/*append=*/false).ignore() : KAPI_JOURNAL::disable();
}

std::string get_journal_path() { return KAPI_JOURNAL::get_path(); }

void set_journal_path(const std::string& path) { KAPI_JOURNAL::set_path(path); }

std::string get_journal_filter(bool& exclude) { return KAPI_JOURNAL::get_regex_filter(exclude); }

bool set_journal_filter(const std::string& pattern, bool exclude) {
    if (!pattern.empty()) return KAPI_JOURNAL::set_regex_filter(pattern, exclude).ok();
    KAPI_JOURNAL::disable_regex_filter();
    return true;
}

bool get_bl_version_208_fix_option() { return VEK::KAPI_LEGACY::bl_version_208_fix_option.on(); }
void set_bl_version_208_fix_option(bool on) { VEK::KAPI_LEGACY::bl_version_208_fix_option.set(on); }

bool get_cone_cone_difficult_config_v212_option() {
    return VEK::KAPI_LEGACY::cone_cone_difficult_config_v212_option.on();
}
void set_cone_cone_difficult_config_v212_option(bool on) {
    VEK::KAPI_LEGACY::cone_cone_difficult_config_v212_option.set(on);
}

bool get_legacy_massprop_option() { return VEK::KAPI_LEGACY::legacy_massprop_option.on(); }
void set_legacy_massprop_option(bool on) { VEK::KAPI_LEGACY::legacy_massprop_option.set(on); }

bool get_tol_massprop_splines_option() { return VEK::KAPI_LEGACY::tol_massprop_splines_option.on(); }
void set_tol_massprop_splines_option(bool on) { VEK::KAPI_LEGACY::tol_massprop_splines_option.set(on); }

void VEK_debug_KXRSymbols(int) {}
void initialize_kvt() {}
void uninitialize_kvt() {}

}  // namespace qrx
