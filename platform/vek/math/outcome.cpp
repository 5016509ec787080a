/*
 * Maps error numbers to texts and throws failures. `fail` wraps a number in an outcome and throws
 * it, `check_outcome` throws the outcome of a nested call onwards, and `Failure::what` looks the
 * text up from the number.
 */
#include "platform/vek/math/outcome.h"

#include <algorithm>

namespace VEK {
namespace {

struct Message {
    error_code number;
    const char* text;
};

// The search takes the first match, so a number needs just one row; `kFile` shares the row of
// `kFailed`, having the same value.
constexpr Message kMessages[] = {
    {error::kTouching, "entities touch or intersect"},
    {error::kAccessViolation, "Access violation"},
    {error::kOutOfMemory, "Free store overflow"},
    {error::kInterrupted, "operation interrupted"},
    {error::kBlendTooLarge, "blend is too large for its faces"},
    {error::kNoRollingBall, "no ball of this radius rolls between the faces"},
    {error::kFailed, "operation failed"},
    {error::kNullInput, "null input"},
    {error::kBadArgument, "invalid argument"},
    {error::kWrongEntityType, "entity is of the wrong type"},
    {error::kDeletedEntity, "attempt to change record marked as deleted"},
    {error::kFaceWithoutSurface, "face without surface"},
    {error::kEdgeWithoutCurve, "edge without curve"},
    {error::kUnsupported, "case is not supported"},
    {error::kInvalidResult, "result would not be a valid body"},
    {error::kBadStream, "history stream is null or has been cleared"},
    {error::kBadState, "history state cannot be reached"},
    {error::kNotFound, "nothing was found"},
    {error::kOtherStream, "entity belongs to the history of another document"},
    {error::kSelfIntersectingSweep, "sweep intersects itself"},
    {error::kOffsetCollapses, "offset collapses"},
    {error::kTaperImpossible, "taper is impossible"},
    {error::kFillChangedNothing, "fill changed nothing"},
};

}  // namespace

const char* get_message(error_code number) {
    const auto* found = std::ranges::find(kMessages, number, &Message::number);
    return found == std::end(kMessages) ? nullptr : found->text;
}

const char* find_err_mess(error_code number) {
    // Success has no row in the table, so it is answered before the search; otherwise it would
    // read as an unknown error.
    if (number == 0) return "no error";
    const char* text = get_message(number);
    return text ? text : "unknown error";
}

error_info::~error_info() = default;

// The texts are literals, so the pointer outlives the exception. Asking also marks the carried
// outcome as checked.
const char* Failure::what() const noexcept { return find_err_mess(error_number()); }

void fail(error_code number, std::shared_ptr<const error_info> info) {
    throw Failure(outcome(number, std::move(info)));
}

void check_outcome(const outcome& result) {
    // `ok()` marks `result` as checked before it is copied; the copy keeps the error info.
    if (!result.ok()) throw Failure(result);
}

}  // namespace VEK
