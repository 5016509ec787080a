/*
 * Looks up the number of an ignored blend property in a fixed table and returns the warning found
 * there.
 */
#include "qrx/records/blendWarnings.h"

#include "platform/vek/api/tweakReblend.h"

namespace qrx {
namespace {

constexpr const char* kSource = "QRxMessageUtil";

/// By the number of the property.
constexpr HuxWarning kWarnings[] = {
    {kSource, 0xA0120223, 25}, {kSource, 0xA0120222, 27}, {kSource, 0xA0120224, 29},
    {kSource, 0xA0120244, 31}, {kSource, 0xA0120261, 33},
};

}  // namespace

HuxResult warning_from_ignored_blend_properties(KAPI_TWEAK_REBLEND* reblend) {
    int count = 0;
    const KAPI_REBLEND::ignored_blend_properties* properties =
        reblend ? reblend->get_ignored_blend_properties(count) : nullptr;
    // A null `reblend` leaves the count at 0. Numbers beyond the table are passed over; number 1
    // gives 0xA0120222.
    for (int i = 0; i < count; ++i)
        if (const auto number = static_cast<std::size_t>(properties[i]); number < std::size(kWarnings))
            return kWarnings[number];
    return {};
}

}  // namespace qrx
