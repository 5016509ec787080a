/*
 * Frames a payload in a file with a signature and a checksum, and takes the frame off again.
 * Reading tests the signature first and the checksum last, and a mismatch or a short read is
 * reported as `kFile`. The helpers ask the file for no byte past the block, so that blocks can be
 * read one after another.
 */
#include "platform/vek/io/detail/block.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "platform/vek/math/outcome.h"

static_assert(std::endian::native == std::endian::little, "numbers are stored as they lie in memory");

namespace VEK::io {
namespace {

// Holds both a CR LF pair and a lone LF, so a copy that converts line ends no longer matches.
constexpr std::string_view kBinarySignature = "\x89VEK\r\n\x1A\n";
constexpr std::string_view kTextSignature = "VEK text block\n";
// Ends the payload on reading, so no line of a text payload may begin with it.
constexpr std::string_view kTextEnd = "end ";

/// A stored length is believed only this far ahead of the bytes that have really arrived.
constexpr std::size_t kReadAhead = 1 << 20;

/// A change within any one word always changes the result.
std::uint64_t checksum(std::string_view bytes) {
    constexpr std::uint64_t kOddMultiplier = 0x9E3779B97F4A7C15;
    // Starting from the size tells apart payloads that differ just in trailing zero bytes, since
    // the last word is padded with zeros. Each step of the loop can be inverted (xor, an odd
    // factor modulo 2^64, a rotation), so two different sums never merge over equal words.
    std::uint64_t sum = bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += sizeof sum) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, std::min(sizeof word, bytes.size() - at));
        sum = std::rotl((sum ^ word) * kOddMultiplier, 29);
    }
    return sum;
}

std::string last_line_for(std::string_view payload) {
    char digits[16];
    char* end = std::to_chars(std::begin(digits), std::end(digits), checksum(payload), 16).ptr;
    return std::string(kTextEnd) + std::string(digits, end) + '\n';
}

void write(FileInterface& file, std::string_view bytes) { file.write(bytes.data(), bytes.size(), false); }

void write(FileInterface& file, std::uint64_t word) { file.write(&word, sizeof word, false); }

std::string read_bytes(FileInterface& file, std::uint64_t count) {
    std::string bytes;
    while (bytes.size() < count) {
        // The string grows only as bytes arrive: a damaged length of 2^40 in a short file costs
        // one step of 1 MiB before the read fails, not a huge allocation.
        const std::size_t chunk = std::min<std::uint64_t>(count - bytes.size(), kReadAhead);
        bytes.resize(bytes.size() + chunk);
        require(file.read(bytes.data() + bytes.size() - chunk, chunk, false) == chunk, error::kFile);
    }
    return bytes;
}

std::uint64_t read_word(FileInterface& file) {
    std::uint64_t word = 0;
    require(file.read(&word, sizeof word, false) == sizeof word, error::kFile);
    return word;
}

/// Appends one line to `text` and returns it. Carriage returns are dropped, and the file's end ends a line.
std::string_view append_line(FileInterface& file, std::string& text) {
    const std::size_t start = text.size();
    for (char character = 0; character != '\n';) {
        // Reading single characters keeps the file from moving past the line end. A last line
        // without a newline is given one, but a file that ends before the line has any text fails,
        // which also stops the search for a missing end line.
        if (file.read(&character, 1, false) != 1) {
            require(text.size() > start, error::kFile);
            character = '\n';
        }
        if (character != '\r') text += character;
    }
    return std::string_view(text).substr(start);
}

std::string read_text_block(FileInterface& file) {
    std::string signature;
    require(append_line(file, signature) == kTextSignature, error::kFile);
    std::string payload;
    std::string_view line;
    while (!line.starts_with(kTextEnd)) line = append_line(file, payload);
    // `line` is a view into `payload`, so it is measured and compared before the payload is cut
    // back to drop it.
    const std::size_t length = payload.size() - line.size();
    require(line == last_line_for(std::string_view(payload).substr(0, length)), error::kFile);
    payload.resize(length);
    return payload;
}

std::string read_binary_block(FileInterface& file) {
    require(read_bytes(file, kBinarySignature.size()) == kBinarySignature, error::kFile);
    std::string payload = read_bytes(file, read_word(file));
    require(read_word(file) == checksum(payload), error::kFile);
    return payload;
}

}  // namespace

void write_block(FileInterface& file, Encoding encoding, std::string_view payload) {
    if (encoding == Encoding::kText) {
        // A payload that is not empty must end with a newline, or the end line would be joined to
        // its last line and not be found.
        write(file, kTextSignature);
        write(file, payload);
        write(file, last_line_for(payload));
    } else {
        write(file, kBinarySignature);
        write(file, payload.size());
        write(file, payload);
        write(file, checksum(payload));
    }
}

std::string read_block(FileInterface& file, Encoding encoding) {
    return encoding == Encoding::kText ? read_text_block(file) : read_binary_block(file);
}

}  // namespace VEK::io
