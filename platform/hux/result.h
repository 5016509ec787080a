#pragma once

#include <cstdint>
#include <string_view>

/// Where a failure is raised, and its code. Hosts log and compare all three values.
struct HuxError {
    const char* source;  ///< A constant text: the raising file's name, without extension.
    std::uint32_t code;
    std::uint32_t line;
};

/// The same triple for a warning.
struct HuxWarning {
    const char* source;
    std::uint32_t code;
    std::uint32_t line;
};

/// The same triple for a failure whose message takes arguments.
struct HuxErrorN {
    const char* source;
    std::uint32_t code;
    std::uint32_t line;
};

/// Success (code 0), a warning or a failure. A plain value, which may lie in a segment.
///
/// Building a warning or a failure posts its message (see messages.h); copying one does not.
class HuxResult {
public:
    constexpr HuxResult() = default;
    HuxResult(const HuxError& error);
    HuxResult(const HuxWarning& warning);

    /// `arguments` are narrow or wide texts.
    template <class... Texts>
    explicit HuxResult(const HuxErrorN& error, const Texts&... arguments)
        : HuxResult(HuxError{error.source, error.code, error.line}) {
        (AddArgument(arguments), ...);
    }

    /// A result that is only a code, such as one read from a stream. It has no source and posts nothing.
    constexpr explicit HuxResult(std::uint32_t code) : code_(code) {}

    constexpr std::uint32_t Code() const { return code_; }
    /// Empty for success.
    constexpr std::string_view Source() const { return source_; }
    constexpr std::uint32_t Line() const { return line_; }
    /// Identifies the message that was posted for this result; 0 when there is none.
    constexpr std::uint64_t MessageId() const { return message_id_; }

    /// Code 0. A warning is neither ok nor an error.
    constexpr bool IsOk() const { return code_ == 0; }
    constexpr bool IsError() const { return Severity() == kErrorSeverity; }
    constexpr bool IsWarning() const { return Severity() == kWarningSeverity; }

    /// Results compare by their codes alone.
    constexpr bool operator==(const HuxResult& other) const { return code_ == other.code_; }
    constexpr bool operator==(std::uint32_t code) const { return code_ == code; }

private:
    static constexpr std::uint32_t kWarningSeverity = 2;
    static constexpr std::uint32_t kErrorSeverity = 3;

    constexpr std::uint32_t Severity() const { return code_ >> 30; }
    void AddArgument(std::string_view text) const;
    void AddArgument(std::wstring_view text) const;

    const char* source_ = "";
    std::uint32_t code_ = 0;
    std::uint32_t line_ = 0;
    std::uint64_t message_id_ = 0;
};

/// Returns the result of `expression` from the enclosing function unless it is success.
#define HUX_RETURN_UNLESS_OK(expression)                                                      \
    do {                                                                                      \
        if (const HuxResult hux_result = (expression); !hux_result.IsOk()) return hux_result; \
    } while (false)
