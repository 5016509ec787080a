#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace VEK {

/// A kernel error number; 0 is success.
using error_code = std::int32_t;

/// The numbers that mean the same to every operation. An operation names its own beside its algorithm.
namespace error {
inline constexpr error_code kTouching = 1000;
inline constexpr error_code kAccessViolation = 5001;
inline constexpr error_code kOutOfMemory = 5002;
inline constexpr error_code kInterrupted = 5013;
inline constexpr error_code kBlendTooLarge = 12095;
inline constexpr error_code kNoRollingBall = 13030;
/// The failure that has no more telling number.
inline constexpr error_code kFailed = 58000;
inline constexpr error_code kFile = kFailed;
inline constexpr error_code kNullInput = 59001;
/// A zero vector, a non-finite number, an empty list, an input that was never set.
inline constexpr error_code kBadArgument = 59002;
inline constexpr error_code kWrongEntityType = 59003;
inline constexpr error_code kDeletedEntity = 59004;
inline constexpr error_code kFaceWithoutSurface = 59005;
inline constexpr error_code kEdgeWithoutCurve = 59006;
/// A case that the kernel cannot compute.
inline constexpr error_code kUnsupported = 59007;
inline constexpr error_code kInvalidResult = 59008;
inline constexpr error_code kBadStream = 59009;
inline constexpr error_code kBadState = 59010;
inline constexpr error_code kNotFound = 59011;
/// A change of an entity of a sealed history stream in a call that runs in another.
inline constexpr error_code kOtherStream = 59012;
inline constexpr error_code kSelfIntersectingSweep = 85006;
inline constexpr error_code kOffsetCollapses = 97020;
inline constexpr error_code kTaperImpossible = 97033;
inline constexpr error_code kFillChangedNothing = 105001;
}  // namespace error

/// The text of an error number, or null if it has none.
const char* get_message(error_code number);
/// The text of an error number; never null.
const char* find_err_mess(error_code number);

/// What an operation knows of a failure beyond its number. Operations derive their own.
class error_info {
public:
    virtual ~error_info();
};

/// The result of a kernel call.
class outcome {
public:
    outcome() = default;
    explicit outcome(error_code number, std::shared_ptr<const error_info> info = nullptr)
        : number_(number), info_(std::move(info)) {}

    /// Both of these mark the outcome as checked.
    bool ok() const { return error_number() == 0; }
    error_code error_number() const {
        checked_ = true;
        return number_;
    }
    const std::shared_ptr<const error_info>& get_error_info() const { return info_; }

    /// Marks the outcome as checked without looking at it.
    void ignore() const { checked_ = true; }
    bool checked() const { return checked_; }

    bool operator==(const outcome& other) const {
        return error_number() == other.error_number() && info_ == other.info_;
    }

private:
    error_code number_ = 0;
    mutable bool checked_ = false;
    std::shared_ptr<const error_info> info_;
};

/// How a failure travels inside the kernel, until `api_call` turns it into the call's outcome.
class Failure : public std::exception {
public:
    explicit Failure(outcome result) : result_(std::move(result)) {}

    const outcome& result() const { return result_; }
    error_code error_number() const { return result_.error_number(); }
    const char* what() const noexcept override;

private:
    outcome result_;
};

/// Throws a `Failure`.
[[noreturn]] void fail(error_code number, std::shared_ptr<const error_info> info = nullptr);
/// Fails with `number` unless `condition` holds.
inline void require(bool condition, error_code number = error::kBadArgument) {
    if (!condition) fail(number);
}
/// Passes on the failure of a nested call.
void check_outcome(const outcome& result);

}  // namespace VEK

using VEK::outcome;
