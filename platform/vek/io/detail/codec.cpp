/*
 * Turns numbers, strings and geometry into a payload and back, as text words or as compact bytes.
 * Compound values are broken down into integers, doubles and strings, and each `take` must read
 * its parts in the order in which the matching `put_one` wrote them, since nothing in the payload
 * names them. The decoder works through `rest_`, dropping what it has read, and checks lengths,
 * ranges and number formats on the way.
 */
#include "platform/vek/io/detail/codec.h"

#include <charconv>
#include <cstring>

namespace VEK::io {
namespace {

/// Beyond the engine's "infinite", and small enough that no product of two numbers overflows.
constexpr double kLargestNumber = 1e120;
constexpr double kUnitSlack = 1e-6;

constexpr int kBitsPerByte = 7;
constexpr unsigned kMoreBytes = 1U << kBitsPerByte;

constexpr char kQuote = '"';
constexpr char kEscape = '%';
constexpr std::string_view kSeparators = " \n";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// The two end flags combine to 0 to 3; `kEmpty` lies outside that range and stands alone.
enum IntervalEnds { kNoEnd = 0, kLowEnd = 1, kHighEnd = 2, kEmpty = 4 };

template <class Number>
void append_word(std::string& text, Number number) {
    // Without a precision, `to_chars` writes the shortest digits that read back as the same
    // double. The longest such number takes 24 characters, and a 64-bit integer 20.
    char digits[32];
    text.append(digits, std::to_chars(std::begin(digits), std::end(digits), number).ptr) += ' ';
}

template <class Number, class... Base>
Number parse(std::string_view word, Base... base) {
    Number number{};
    const auto [end, problem] = std::from_chars(word.data(), word.data() + word.size(), number, base...);
    // The whole word must be used up, so "12x" fails instead of reading as 12.
    expect(problem == std::errc() && end == word.data() + word.size());
    return number;
}

}  // namespace

// False for a NaN too, as it fails every comparison.
bool is_storable(double value) { return std::abs(value) <= kLargestNumber; }

void Encoder::end_record() {
    // Every text item ends with a space, and the last one becomes the line end. The decoder takes
    // both as separators, so records shape the text without changing what is read.
    if (encoding_ == Encoding::kText && !payload_.empty()) payload_.back() = '\n';
}

void Encoder::put_integer(std::int64_t value) {
    if (encoding_ == Encoding::kText) return append_word(payload_, value);
    // The sign goes to the lowest bit, so that small numbers of either sign are short.
    std::uint64_t bits = static_cast<std::uint64_t>(value) << 1 ^ static_cast<std::uint64_t>(value >> 63);
    // Seven bits to a byte, lowest first, with the top bit set while more follow. The value 100
    // becomes 200 once the sign is moved, and is stored as the bytes 0xC8 and 0x01.
    for (; bits >= kMoreBytes; bits >>= kBitsPerByte) payload_ += static_cast<char>(bits | kMoreBytes);
    payload_ += static_cast<char>(bits);
}

void Encoder::put_one(double value) {
    expect(is_storable(value));
    if (encoding_ == Encoding::kText) return append_word(payload_, value);
    payload_.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void Encoder::put_one(std::string_view text) {
    if (encoding_ == Encoding::kBinary) {
        put(text.size());
        payload_ += text;
        return;
    }
    payload_ += kQuote;
    for (const unsigned char character : text) {
        // Spaces and line ends are escaped so that a string stays one word: "a b" is stored as
        // "a%20b". Quotes inside need no escape, because the reader strips just the first and last
        // character. The character is unsigned so that bytes above 127 give valid indices into the
        // digits.
        if (character > ' ' && character <= '~' && character != kEscape) {
            payload_ += static_cast<char>(character);
        } else {
            payload_ += {kEscape, kHexDigits[character / 16], kHexDigits[character % 16]};
        }
    }
    payload_ += {kQuote, ' '};
}

void Encoder::put_one(const position& point) { put(point.x(), point.y(), point.z()); }

void Encoder::put_one(const vector& displacement) {
    put(displacement.x(), displacement.y(), displacement.z());
}

void Encoder::put_one(const par_vec& displacement) { put(displacement.du, displacement.dv); }

void Encoder::put_one(const interval& range) {
    if (range.empty()) return put(kEmpty);
    // Only bounded ends are written after the flags: a range from 2 upwards without bound is
    // stored as 1 and then 2.
    put((range.bounded_below() ? kLowEnd : kNoEnd) | (range.bounded_above() ? kHighEnd : kNoEnd));
    if (range.bounded_below()) put(range.low());
    if (range.bounded_above()) put(range.high());
}

void Encoder::put_one(const par_box& range) { put(range.u_range(), range.v_range()); }

void Encoder::put_one(const transf& map) {
    put(map.linear().row(0), map.linear().row(1), map.linear().row(2), map.translation());
}

std::string_view Decoder::take_bytes(std::size_t count) {
    expect(count <= rest_.size());
    // `exchange` hands back the old view while `rest_` moves on, so the result points into the
    // payload and is not a copy.
    return std::exchange(rest_, rest_.substr(count)).substr(0, count);
}

std::string_view Decoder::take_word() {
    // The call also skips the separators before the word; without it the search below would stop
    // at once and give an empty word.
    expect(!at_end());
    return take_bytes(std::min(rest_.find_first_of(kSeparators), rest_.size()));
}

bool Decoder::at_end() {
    // Binary data must not be skipped over, since a byte equal to a separator may be part of a
    // value there.
    if (encoding_ == Encoding::kText)
        take_bytes(std::min(rest_.find_first_not_of(kSeparators), rest_.size()));
    return rest_.empty();
}

std::int64_t Decoder::take_integer() {
    if (encoding_ == Encoding::kText) return parse<std::int64_t>(take_word());
    std::uint64_t bits = 0;
    for (int shift = 0;; shift += kBitsPerByte) {
        // Stops a run of continued bytes before the shift reaches the width of the word, where it
        // would be undefined; ten bytes are enough for 64 bits.
        expect(shift < 64 && !rest_.empty());
        const std::uint64_t byte = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        bits |= byte % kMoreBytes << shift;
        // Undoes the sign move: an odd number is flipped in all bits after halving, so 3 gives -2
        // and 200 gives 100.
        if (byte < kMoreBytes) return static_cast<std::int64_t>(bits >> 1 ^ -(bits & 1));
    }
}

std::int64_t Decoder::get_between(std::int64_t low, std::int64_t high) {
    const std::int64_t value = take_integer();
    expect(value >= low && value <= high);
    return value;
}

double Decoder::get_positive() {
    const double value = get<double>();
    expect(value > 0);
    return value;
}

double Decoder::get_not_negative() {
    const double value = get<double>();
    expect(value >= 0);
    return value;
}

void Decoder::take(bool& value) { value = get_between(0, 1) != 0; }

void Decoder::take(std::int32_t& value) {
    value = static_cast<std::int32_t>(get_between(INT32_MIN, INT32_MAX));
}

void Decoder::take(double& value) {
    if (encoding_ == Encoding::kText) {
        value = parse<double>(take_word());
    } else {
        std::memcpy(&value, take_bytes(sizeof value).data(), sizeof value);
    }
    // Needed for both encodings: stored bytes can form a NaN or an infinity, and `from_chars`
    // accepts the words "nan" and "inf".
    expect(is_storable(value));
}

void Decoder::take(std::string& text) {
    if (encoding_ == Encoding::kBinary) {
        text = take_bytes(get_count());
        return;
    }
    std::string_view word = take_word();
    // The size test keeps a single quote from counting as both the opening and the closing one.
    expect(word.size() >= 2 && word.front() == kQuote && word.back() == kQuote);
    for (word = word.substr(1, word.size() - 2); !word.empty();) {
        const std::size_t length = word.front() == kEscape ? 3 : 1;
        expect(word.size() >= length);
        // This branch appends, so `text` must come in empty, whereas the binary branch replaces
        // it. An escape needs two hexadecimal digits, as `parse` refuses a word that it cannot use
        // up.
        text += length == 1 ? word.front() : static_cast<char>(parse<unsigned char>(word.substr(1, 2), 16));
        word.remove_prefix(length);
    }
}

void Decoder::take(position& point) { point = position(get<vector>()); }

// Braces guarantee evaluation from left to right, which the order of the stored numbers depends
// on; function call parentheses would not.
void Decoder::take(vector& displacement) { displacement = {get<double>(), get<double>(), get<double>()}; }

void Decoder::take(unit_vector& direction) {
    const auto stored = get<vector>();
    // The length is tested here, with slack for rounding, because the coordinates then go to
    // `unchecked` as they were stored.
    expect(std::abs(stored.len() - 1) < kUnitSlack);
    direction = unit_vector::unchecked(stored.x(), stored.y(), stored.z());
}

void Decoder::take(par_vec& displacement) { displacement = {get<double>(), get<double>()}; }

void Decoder::take(interval& range) {
    const IntervalEnds ends = get_up_to(kEmpty);
    // Leaves `range` as it came, so it must come in empty.
    if (ends == kEmpty) return;
    const double low = ends & kLowEnd ? get<double>() : interval::whole().low();
    const double high = ends & kHighEnd ? get<double>() : interval::whole().high();
    expect(low <= high);
    range = {low, high};
}

void Decoder::take(par_box& range) { range = {get<interval>(), get<interval>()}; }

void Decoder::take(transf& map) {
    // The rows of the linear part come first and the translation last, as they were put; the
    // braces keep that order.
    map = {matrix{get<vector>(), get<vector>(), get<vector>()}, get<vector>()};
}

}  // namespace VEK::io
