#pragma once

#include <exception>

#include "platform/hux/result.h"

/// A failure of an operation that returns no result, such as a save or a load.
class HuxException : public std::exception {
public:
    /// Posts the error's message, as building a result does.
    explicit HuxException(const HuxError& error);

    [[noreturn]] static void Throw(const HuxError& error);
    /// The flags steer an interactive host's assertion and report dialogs, which this layer does not have.
    [[noreturn]] static void Throw(const HuxError& error, bool, bool, bool);

    const HuxResult& Result() const { return result_; }
    std::uint32_t Code() const { return result_.Code(); }

    /// The code, source name and line, as in "0xE0120140 (metaQRxPartition:193)".
    const char* what() const noexcept override { return text_; }

private:
    HuxResult result_;
    char text_[96];
};
