#pragma once

#include <cstdint>
#include <string_view>

#include "platform/hux/result.h"

/// An open key of the user's settings. `HuxPref_Reg::CloseKey` ends it.
using HKEY = const struct HuxRegistryKey*;

/// The root of the user's keys. It is always open.
extern const HKEY HKEY_CURRENT_USER;

/// Typed access to the settings store. A failure posts its message and leaves the output as it was, except
/// that a key comes back null.
namespace HuxPref_Reg {

inline constexpr std::uint32_t kRead = 0x20019;
inline constexpr std::uint32_t kReadWrite = 0x2001F;

/// `path` lies below `parent`, with a backslash between its names.
HuxResult OpenKey(HKEY parent, std::wstring_view path, std::uint32_t access, HKEY& key);
/// Opens the key for reading and writing, after creating whatever is missing of `path`.
HuxResult CreateKey(HKEY parent, std::wstring_view path, HKEY& key);
/// Null and the root are allowed.
void CloseKey(HKEY key);

bool Exists(HKEY key, std::wstring_view name);

HuxResult Read(HKEY key, std::wstring_view name, std::int32_t& value);
HuxResult Read(HKEY key, std::wstring_view name, double& value);
HuxResult Read(HKEY key, std::wstring_view name, bool& value);

HuxResult Write(HKEY key, std::wstring_view name, std::int32_t value);
HuxResult Write(HKEY key, std::wstring_view name, double value);
HuxResult Write(HKEY key, std::wstring_view name, bool value);

}  // namespace HuxPref_Reg

/// Closes its key at the end of its scope.
class HuxScopedKey {
public:
    HuxScopedKey() = default;
    HuxScopedKey(const HuxScopedKey&) = delete;
    HuxScopedKey& operator=(const HuxScopedKey&) = delete;
    ~HuxScopedKey() { HuxPref_Reg::CloseKey(key_); }

    /// To be filled by a call that opens a key, while this holds none.
    HKEY& Receive() { return key_; }
    operator HKEY() const { return key_; }

private:
    HKEY key_ = nullptr;
};

/// A block of preferences that is kept in one key.
class HuxRegPersist {
public:
    virtual HuxResult Read(HKEY key) = 0;
    virtual HuxResult Write(HKEY key) = 0;
    virtual ~HuxRegPersist() = default;
};
