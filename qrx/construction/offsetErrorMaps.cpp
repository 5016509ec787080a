/*
 * Translates the kernel's error numbers for shelling and thickening into the results that callers
 * see. Each operation has its own table, and both go through the same lookup, which also receives
 * the mapping for booleans.
 */
#include "qrx/construction/offsetErrorMaps.h"

#include "qrx/construction/errorMaps.h"

namespace qrx {
namespace {

constexpr const char* kShell = "Shape/shell";
constexpr const char* kThicken = "Shape/thicken";

// Numbers that share a row cannot be told apart afterwards: 97022 and 97002 both become
// 0xE012011A. No number stands in two rows, so the order of the rows does not affect the result; a
// new entry should keep to that.
constexpr ErrorMapRow kShellErrorMap[] = {
    {{97020}, {kShell, 0xE0120118, 40}},
    {{104004}, {kShell, 0xE0120119, 44}},
    {{97022, 97002}, {kShell, 0xE012011A, 48}},
    {{97012, 97044, 103008, 103011}, {kShell, 0xE012011B, 52}},
    {{97005, 97007}, {kShell, 0xE012011C, 56}},
    {{97008}, {kShell, 0xE012011D, 60}},
    {{97027, 104009, 98006, 103009}, {kShell, 0xE012011E, 64}},
    {{97026}, {kShell, 0xE012011F, 68}},
    {{97003, 98001, 103002, 104002}, {kShell, 0xE0120120, 72}},
    {{97004, 98002, 103003, 104003}, {kShell, 0xE0120121, 76}},
    {{98011}, {kShell, 0xE0120122, 80}},
};

// Not interchangeable with the shell table: 97020 gives 0xE0120148 here but 0xE0120118 there.
// 97026 and 98011 have no row here, while 62019, 97065 and the 108000 numbers appear only here.
constexpr ErrorMapRow kThickenErrorMap[] = {
    {{97020}, {kThicken, 0xE0120148, 40}},
    {{104004}, {kThicken, 0xE0120149, 44}},
    {{97022, 97002}, {kThicken, 0xE012014A, 48}},
    {{97012, 97044, 103008, 103011, 62019}, {kThicken, 0xE012014B, 52}},
    {{97005, 97007}, {kThicken, 0xE0120241, 56}},
    {{97008}, {kThicken, 0xE0120240, 60}},
    {{97027, 104009, 98006, 103009}, {kThicken, 0xE012014C, 64}},
    {{97003, 98001, 103002, 104002}, {kThicken, 0xE012023F, 68}},
    {{97004, 98002, 103003, 104003}, {kThicken, 0xE012023E, 72}},
    {{108007}, {kThicken, 0xE0120173, 76}},
    {{97065}, {kThicken, 0xE01201EA, 80}},
    {{108003}, {kThicken, 0xE0120174, 84}},
    {{108001}, {kThicken, 0xE0120175, 88}},
};

}  // namespace

HuxResult result_from_shell_outcome(const outcome& result) {
    return result_from_error_map(result, kShellErrorMap, result_from_boolean_outcome);
}

HuxResult result_from_thicken_outcome(const outcome& result) {
    return result_from_error_map(result, kThickenErrorMap, result_from_boolean_outcome);
}

}  // namespace qrx
