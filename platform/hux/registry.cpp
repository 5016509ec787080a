/*
 * Gives typed access to a store that keeps text: a key is a heap record of a path and a write
 * flag, and a number lies under its name as digits. Reads go through stored_text and read_number,
 * which parse the text, and writes go through write_number, which formats it. A key from OpenKey
 * or CreateKey belongs to the caller until CloseKey.
 */
#include "platform/hux/registry.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/hux/text.h"
#include "platform/os/settingsStore.h"

struct HuxRegistryKey {
    std::string path;
    bool writable;
};

namespace {

constexpr HuxError kNoSuchKey{"registry", 0xE0010001, 1};
constexpr HuxError kNoSuchValue{"registry", 0xE0010002, 2};
constexpr HuxError kWrongType{"registry", 0xE0010003, 3};
constexpr HuxError kNotWritten{"registry", 0xE0010004, 4};

// Set in kReadWrite (0x2001F) but not in kRead (0x20019), so a key opened with kRead refuses
// writes.
constexpr std::uint32_t kSetValueAccess = 0x2;

const HuxRegistryKey root_key{"", true};

// The root's path is empty and takes no backslash: "System" below the root stays "System", and
// "Preferences" below that becomes "System\Preferences".
std::string path_below(HKEY parent, std::wstring_view path) {
    return parent->path + (parent->path.empty() ? "" : "\\") + HuxText::ToUtf8(path);
}

std::optional<std::string> stored_text(HKEY key, std::wstring_view name) {
    const auto values = key ? os::settings::read_key(key->path) : std::nullopt;
    if (!values) return std::nullopt;
    const auto found = values->find(HuxText::ToUtf8(name));
    if (found == values->end()) return std::nullopt;
    return found->second;
}

template <class Number>
HuxResult read_number(HKEY key, std::wstring_view name, Number& value) {
    const std::optional<std::string> text = stored_text(key, name);
    if (!text) return kNoSuchValue;
    const char* last = text->data() + text->size();
    Number parsed;
    const auto [end, error] = std::from_chars(text->data(), last, parsed);
    // The whole text must be a number of this type: "3.5" read as an integer stops at the point
    // and is refused, while "3" read as a double passes.
    if (error != std::errc() || end != last) return kWrongType;
    value = parsed;
    return {};
}

template <class Number>
HuxResult write_number(HKEY key, std::wstring_view name, Number value) {
    if (!key || !key->writable) return kNotWritten;
    // Enough for the shortest exact form of a double, which takes at most 24 characters.
    char digits[32];
    const std::string text(digits, std::to_chars(std::begin(digits), std::end(digits), value).ptr);
    // An equal text is not written again. A missing value never compares equal, so it gets
    // written.
    if (stored_text(key, name) == text) return {};
    if (!os::settings::write_value(key->path, HuxText::ToUtf8(name), text)) return kNotWritten;
    return {};
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &root_key;

namespace HuxPref_Reg {

HuxResult OpenKey(HKEY parent, std::wstring_view path, std::uint32_t access, HKEY& key) {
    key = nullptr;
    if (!parent || !os::settings::read_key(path_below(parent, path))) return kNoSuchKey;
    key = new HuxRegistryKey{path_below(parent, path), (access & kSetValueAccess) != 0};
    return {};
}

HuxResult CreateKey(HKEY parent, std::wstring_view path, HKEY& key) {
    key = nullptr;
    if (!parent) return kNoSuchKey;
    // Each pass takes one more name: "A\B" gives the step "A", then "A\B", where end becomes npos
    // and the loop stops. Steps created before a failure remain.
    for (std::size_t end = 0; end != path.npos;) {
        end = path.find(L'\\', end + 1);
        const std::string step = path_below(parent, path.substr(0, end));
        if (!os::settings::read_key(step) && !os::settings::create_key(step)) return kNotWritten;
    }
    return OpenKey(parent, path, kReadWrite, key);
}

void CloseKey(HKEY key) {
    // The root is a static object and must not be deleted; deleting null has no effect.
    if (key != HKEY_CURRENT_USER) delete key;
}

bool Exists(HKEY key, std::wstring_view name) { return stored_text(key, name).has_value(); }

HuxResult Read(HKEY key, std::wstring_view name, std::int32_t& value) {
    return read_number(key, name, value);
}

HuxResult Read(HKEY key, std::wstring_view name, double& value) { return read_number(key, name, value); }

HuxResult Read(HKEY key, std::wstring_view name, bool& value) {
    std::int32_t number = 0;
    HUX_RETURN_UNLESS_OK(read_number(key, name, number));
    value = number != 0;
    return {};
}

HuxResult Write(HKEY key, std::wstring_view name, std::int32_t value) {
    return write_number(key, name, value);
}

HuxResult Write(HKEY key, std::wstring_view name, double value) { return write_number(key, name, value); }

HuxResult Write(HKEY key, std::wstring_view name, bool value) {
    return write_number(key, name, std::int32_t{value});
}

}  // namespace HuxPref_Reg
