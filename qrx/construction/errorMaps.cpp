/*
 * Turns the outcome of a boolean or a sweep into a HuxResult by looking up its error number in
 * constant tables. The lookups form a chain from the special to the general: the table for
 * extrusions, then the one for sweeps, then the one for booleans. Each step hands the next to
 * result_from_error_map as its fallback.
 */
#include "qrx/construction/errorMaps.h"

namespace qrx {
namespace {

constexpr const char* kSource = "body";

constexpr ErrorMapRow kBooleanErrors[] = {
    {{18018, 18019, 18028, 18031}, {kSource, 0xE012012D, 800}},
    {{74000, 70000, 70001, 70011, 70012, 45000, 45001, 45002, 45003, 45004, 45005, 45006, 45007},
     {kSource, 0xE012012E, 823}},
    {{18000, 18002, 18003, 18015, 18017, 18033, 18036, 18039, 18043, 18051, 18059},
     {kSource, 0xE0120130, 840}},
    {{41000, 41001, 41002, 41004, 41005, 41007, 41009}, {kSource, 0xE012012F, 853}},
    {{18008}, {kSource, 0xE0120120, 861}},
    {{18001, 18006, 18007, 18010, 18022, 18023, 18035, 18038, 18041, 18046, 18047, 18050, 18052, 18054},
     {kSource, 0xE0120131, 881}},
    {{18026, 18048, 18056}, {kSource, 0xE0120132, 890}},
    {{18032, 58041}, {kSource, 0xE0120133, 898}},
};

// 85006 has a row apart from 85004, 85005 and 85027, although the code is the same, because the
// last value differs: 1535 against 1546.
constexpr ErrorMapRow kSweepErrors[] = {
    {{115014}, {kSource, 0xE0120104, 1496}},       {{115016}, {kSource, 0xE0120105, 1503}},
    {{115004}, {kSource, 0xE01201D8, 1506}},       {{115005}, {kSource, 0xE01201D9, 1509}},
    {{115006}, {kSource, 0xE01201DA, 1512}},       {{115007}, {kSource, 0xE01201DB, 1515}},
    {{115008}, {kSource, 0xE01201DC, 1518}},       {{115009}, {kSource, 0xE0120147, 1522}},
    {{85006}, {kSource, 0xE0120106, 1535}},        {{85004, 85005, 85027}, {kSource, 0xE0120106, 1546}},
    {{85002, 85036}, {kSource, 0xE0120107, 1554}}, {{85007}, {kSource, 0xE0120108, 1568}},
    {{85000, 85012}, {kSource, 0xE0120109, 1579}}, {{85014, 115002}, {kSource, 0xE012010A, 1587}},
    {{85018}, {kSource, 0xE012010B, 1594}},        {{85021}, {kSource, 0xE012010C, 1599}},
    {{85022}, {kSource, 0xE012010D, 1605}},        {{85034}, {kSource, 0xE012010E, 1615}},
    {{85035}, {kSource, 0xE012010F, 1622}},        {{115030}, {kSource, 0xE0120146, 1626}},
    {{85039}, {kSource, 0xE01201DE, 1630}},        {{96076}, {kSource, 0xE01201CF, 1635}},
    {{115065}, {kSource, 0xE012025D, 1641}},
};

/// Where an extrusion differs from the other sweeps.
constexpr ErrorMapRow kExtrusionErrors[] = {
    {{85006}, {kSource, 0xE0120111, 1529}},
    {{85007}, {kSource, 0xE0120110, 1563}},
};

// Has the one-argument form of a fallback, so that the extrusion lookup can pass it on.
HuxResult result_from_any_sweep(const outcome& result) {
    return result_from_error_map(result, kSweepErrors, result_from_boolean_outcome);
}

}  // namespace

HuxResult result_from_boolean_outcome(const outcome& result) {
    return result_from_error_map(result, kBooleanErrors);
}

HuxResult result_from_sweep_outcome(const outcome& result, int kind) {
    if (kind != kExtrusion) return result_from_any_sweep(result);
    // The extrusion table has to come first, since 85006 and 85007 also stand in kSweepErrors.
    // 85007 gives 0xE0120110 here but 0xE0120108 for another kind.
    return result_from_error_map(result, kExtrusionErrors, result_from_any_sweep);
}

}  // namespace qrx
