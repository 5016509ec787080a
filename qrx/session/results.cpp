#include "qrx/session/results.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr const char* kSource = "helpers";
constexpr std::uint32_t kKernelFailed = 0xE0120147;

constexpr HuxError kWideErrorNumber{kSource, kKernelFailed, 218};
constexpr HuxError kOtherError{kSource, kKernelFailed, 255};

constexpr ErrorMapRow kErrorsBeforeText[] = {{{65006}, {kSource, 0xE01201E8, 222}}};
constexpr ErrorMapRow kErrorsAfterText[] = {{{VEK::error::kInterrupted}, {kSource, 0xE015032E, 248}}};

constexpr std::pair<std::string_view, HuxError> kErrorsByText[] = {
    {"operation unsuccessful", {kSource, kKernelFailed, 229}},
    {"Access violation", {kSource, kKernelFailed, 231}},
    {"face without surface", {kSource, kKernelFailed, 233}},
    {"attempt to change record marked as deleted", {kSource, kKernelFailed, 235}},
};

HuxResult result_from_error_text(const outcome& result) {
    if (const char* message = VEK::get_message(result.error_number()))
        for (const auto& [text, error] : kErrorsByText)
            if (text == message) return error;
    return qrx::result_from_error_map(result, kErrorsAfterText, kOtherError);
}

}  // namespace

namespace qrx {

HuxResult result_from_outcome(const outcome& result) {
    if (!std::in_range<std::uint16_t>(result.error_number())) return kWideErrorNumber;
    return result_from_error_map(result, kErrorsBeforeText, result_from_error_text);
}

HuxResult result_from_error_map(const outcome& result, ErrorMap map, HuxResult (*fallback)(const outcome&)) {
    if (result.ok()) return {};
    const HuxError* error = find_mapped_error(result.error_number(), map);
    return error ? HuxResult(*error) : fallback(result);
}

HuxResult result_from_error_map(const outcome& result, ErrorMap map, const HuxError& otherwise) {
    if (result.ok()) return {};
    const HuxError* error = find_mapped_error(result.error_number(), map);
    return error ? *error : otherwise;
}

const HuxError* find_mapped_error(VEK::error_code number, ErrorMap map) {
    for (const ErrorMapRow& row : map)
        if (std::ranges::find(row.numbers, number) != row.numbers.end()) return &row.error;
    return nullptr;
}

}  // namespace qrx
