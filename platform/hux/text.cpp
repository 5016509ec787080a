#include "platform/hux/text.h"

#include <boost/locale/utf.hpp>

namespace {

namespace utf = boost::locale::utf;

constexpr utf::code_point kReplacementCharacter = 0xFFFD;

template <class To, class From>
std::basic_string<To> transcode(std::basic_string_view<From> text) {
    std::basic_string<To> result;
    result.reserve(text.size());
    for (auto next = text.begin(); next != text.end();) {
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
