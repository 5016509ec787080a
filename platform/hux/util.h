#pragma once

#include <string>
#include <string_view>

#include "platform/hux/registry.h"
#include "platform/hux/versionInfo.h"

/// What a host may say about itself, before it loads the libraries that ask.
struct HuxHostInfo {
    enum class Kind { kEmbedding, kFullProduct, kServer, kLightViewer };

    Kind kind = Kind::kEmbedding;
    /// Operations take a release as a modeller version, so by default it is numbered as the kernel's.
    HuxVersionInfo release{232, 0};
    /// Where the resource modules lie; when empty, beside the libraries.
    std::wstring resource_folder;
    /// Loads the host's module for drawing files, if it has one that is loaded on demand.
    bool (*load_drawing_module)() = nullptr;
};

namespace HuxUtil {

const HuxHostInfo& GetHostInfo();
void SetHostInfo(const HuxHostInfo& info);

/// The host is the light viewer.
bool IsLantern();
/// The host is the full product.
bool IsTalvernX();
bool IsServer();

bool EnvVarExistsAndEquals(const char* name, std::string_view value);
bool EnvVarExistsAndIsNonzeroInteger(const char* name);

/// The folder that this layer's library was loaded from.
std::wstring GetThisHuxDirectoryName();
/// A folder of the user's alone.
std::wstring GetTempDirectory(bool with_trailing_separator);
std::wstring GetLPResourceDLLPath(std::wstring_view file_name);

/// Runs a library's loader of its resource module, and returns its answer.
bool LoadResModule(bool (*loader)());

/// Whether the host could load its module for drawing files.
bool EnsureGqIOAvailable();

/// Opens the host's key below `root`, creating it if need be.
HuxResult GetSystemKey(HKEY root, HKEY& key);
/// The path of the preferences below the system key.
std::wstring_view GetSystemPreferencesKeyString();
/// The path of the sheet-metal preferences below the preferences.
std::wstring_view GetPreferencesSheetMetalKeyString();
HuxResult GetSheetMetalPreferencesKey(HKEY& key, bool create);

}  // namespace HuxUtil

namespace Hux {

/// Reports a defect to the host's diagnostic sink. No window is opened, so modality and parent mean nothing.
void BugAlertBox(std::wstring_view text, bool /*modal*/, void* /*parent_window*/);

}  // namespace Hux
