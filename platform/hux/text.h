#pragma once

#include <string>
#include <string_view>

/// Conversions of wide text that do not depend on the locale. What is not valid Unicode becomes U+FFFD.
namespace HuxText {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

/// UTF-16 is the form in which wide text is stored.
std::u16string ToUtf16(std::wstring_view text);
std::wstring FromUtf16(std::u16string_view text);

}  // namespace HuxText

namespace Hux {

/// Narrow text is UTF-8.
std::wstring MakeWideString(std::string_view text);
std::string MakeNarrowString(std::wstring_view text);

/// `printf` in the C locale.
[[gnu::format(printf, 1, 2)]] std::string FormatString8(const char* format, ...);

}  // namespace Hux

/// The interface's strings live on the heap: with this allocator they are `std::string` and `std::wstring`.
template <class Char>
using HuxStringAllocator = std::allocator<Char>;

/// A constant text that outlives its users: a literal.
template <class Char>
class HuxLiteralStr : public std::basic_string_view<Char> {
public:
    constexpr HuxLiteralStr(const Char* literal) : std::basic_string_view<Char>(literal) {}
    constexpr const Char* c_str() const { return this->data(); }
};
