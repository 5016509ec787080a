#pragma once

#include <initializer_list>
#include <span>

#include "platform/hux/result.h"
#include "platform/vek/math/outcome.h"

/// A row of an error map: the kernel's error numbers, and the failure or warning that stands for them.
struct ErrorMapRow {
    std::initializer_list<VEK::error_code> numbers;
    HuxError error;
};

/// A table in which the first row that lists a number decides.
using ErrorMap = std::span<const ErrorMapRow>;

// Each of these marks the outcome as checked, and gives success for an outcome without error.
namespace qrx {

/// The conversion for every operation that has no error map of its own.
HuxResult result_from_outcome(const outcome& result);

/// Converts by `map`, and a number that it does not list by `fallback`.
HuxResult result_from_error_map(const outcome& result, ErrorMap map,
                                HuxResult (*fallback)(const outcome&) = result_from_outcome);

/// Converts by `map`, and a number that it does not list into `otherwise`.
HuxResult result_from_error_map(const outcome& result, ErrorMap map, const HuxError& otherwise);

/// The error that `map` has for `number`, or null.
const HuxError* find_mapped_error(VEK::error_code number, ErrorMap map);

}  // namespace qrx
