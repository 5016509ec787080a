/*
 * Answers questions about the host from one static record, and builds paths and registry keys for
 * the libraries. A host fills the record with SetHostInfo; until then the defaults hold, under
 * which the host is neither viewer, full product nor server. GetHostInfo returns a reference, so a
 * later SetHostInfo shows through it.
 */
#include "platform/hux/util.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/hux/text.h"
#include "platform/os/debugOutput.h"
#include "platform/os/modules.h"
#include "platform/os/paths.h"

namespace {

constexpr std::wstring_view kSystemKey = L"System";

HuxHostInfo host_info;

}  // namespace

namespace HuxUtil {

const HuxHostInfo& GetHostInfo() { return host_info; }

void SetHostInfo(const HuxHostInfo& info) { host_info = info; }

bool IsLantern() { return host_info.kind == HuxHostInfo::Kind::kLightViewer; }

bool IsTalvernX() { return host_info.kind == HuxHostInfo::Kind::kFullProduct; }

bool IsServer() { return host_info.kind == HuxHostInfo::Kind::kServer; }

bool EnvVarExistsAndEquals(const char* name, std::string_view value) {
    const char* text = std::getenv(name);
    return text && text == value;
}

bool EnvVarExistsAndIsNonzeroInteger(const char* name) {
    const char* text = std::getenv(name);
    if (!text) return false;
    const char* last = text + std::strlen(text);
    std::int64_t number = 0;
    // An empty text leaves number at 0 and gives false, as do "0" and "1x", where parsing stops
    // before the end; "-1" gives true.
    return std::from_chars(text, last, number).ptr == last && number != 0;
}

// host_info lies in this library, so its address tells which module is meant.
std::wstring GetThisHuxDirectoryName() { return HuxText::FromUtf8(os::folder_of_module(&host_info)); }

std::wstring GetTempDirectory(bool with_trailing_separator) {
    std::wstring folder = HuxText::FromUtf8(os::temporary_folder());
    // An empty folder stays empty, since a lone separator would name the root.
    if (with_trailing_separator && !folder.empty()) folder += L'/';
    return folder;
}

std::wstring GetLPResourceDLLPath(std::wstring_view file_name) {
    std::wstring path =
        host_info.resource_folder.empty() ? GetThisHuxDirectoryName() : host_info.resource_folder;
    return path.append(L"/").append(file_name);
}

bool LoadResModule(bool (*loader)()) { return loader(); }

HuxResult GetSystemKey(HKEY root, HKEY& key) { return HuxPref_Reg::CreateKey(root, kSystemKey, key); }

std::wstring_view GetSystemPreferencesKeyString() { return L"Preferences"; }

std::wstring_view GetPreferencesSheetMetalKeyString() { return L"SheetMetal"; }

HuxResult GetSheetMetalPreferencesKey(HKEY& key, bool create) {
    // Grows into "System\Preferences\SheetMetal". Without create, a missing key is a failure and
    // key comes back null.
    std::wstring path(kSystemKey);
    for (const std::wstring_view name :
         {GetSystemPreferencesKeyString(), GetPreferencesSheetMetalKeyString()})
        path.append(L"\\").append(name);
    return create ? HuxPref_Reg::CreateKey(HKEY_CURRENT_USER, path, key)
                  : HuxPref_Reg::OpenKey(HKEY_CURRENT_USER, path, HuxPref_Reg::kReadWrite, key);
}

}  // namespace HuxUtil

void Hux::BugAlertBox(std::wstring_view text, bool, void*) { os::show_alert(text); }

bool HuxUtil::EnsureGqIOAvailable() {
    const auto load = GetHostInfo().load_drawing_module;
    // A host without a loader gives false; with one, the loader runs on each call.
    return load && load();
}
