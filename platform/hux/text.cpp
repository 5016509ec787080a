/*
 * Converts between encodings by decoding one code point at a time and encoding it again, and
 * formats printf text. The public conversions differ only in the character types they give to
 * transcode.
 */
#include "platform/hux/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <boost/locale/utf.hpp>

#include "platform/hux/localeSwitch.h"

namespace {

namespace utf = boost::locale::utf;

constexpr utf::code_point kReplacementCharacter = 0xFFFD;

template <class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text) {
    std::basic_string<To> result;
    result.reserve(text.size());
    for (auto next = text.begin(); next != text.end();) {
        // decode moves next past what it has read, also when the input is malformed, so the loop
        // ends.
        utf::code_point point = utf::utf_traits<From>::decode(next, text.end());
        if (point == utf::illegal || point == utf::incomplete) point = kReplacementCharacter;
        utf::utf_traits<To>::encode(point, std::back_inserter(result));
    }
    return result;
}

}  // namespace

std::string HuxText::ToUtf8(std::wstring_view text) { return transcode<char>(text); }

std::wstring HuxText::FromUtf8(std::string_view text) { return transcode<wchar_t>(text); }

std::u16string HuxText::ToUtf16(std::wstring_view text) { return transcode<char16_t>(text); }

std::wstring HuxText::FromUtf16(std::u16string_view text) { return transcode<wchar_t>(text); }

std::wstring Hux::MakeWideString(std::string_view text) { return HuxText::FromUtf8(text); }

std::string Hux::MakeNarrowString(std::wstring_view text) { return HuxText::ToUtf8(text); }

std::string Hux::FormatString8(const char* format, ...) {
    // Must stand before vasprintf, which takes its decimal point from the current locale.
    const HuxLocaleEnglishSwitch c_locale;
    std::va_list arguments;
    va_start(arguments, format);
    char* text = nullptr;
    const int length = vasprintf(&text, format, arguments);
    va_end(arguments);
    // On failure text has no defined value, so it must not be freed.
    if (length < 0) return {};
    const std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
    // Passing the length keeps a zero character that %c put in the text.
    return std::string(text, length);
}
