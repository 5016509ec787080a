#pragma once

#include <optional>

#include "platform/vek/math/outcome.h"

/// A kernel outcome, or none.
class QRxoutcome {
public:
    QRxoutcome() = default;
    QRxoutcome(const outcome& result) : outcome_(result) {}

    /// False without an outcome.
    bool IsOK() const { return outcome_ && outcome_->ok(); }
    /// Null without one.
    const outcome* Get() const { return outcome_ ? &*outcome_ : nullptr; }

    /// The same error number and the very same error information, or both empty.
    bool operator==(const QRxoutcome&) const = default;

private:
    std::optional<outcome> outcome_;
};
