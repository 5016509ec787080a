/*
 * Finds the per-user folders from the environment and maps drive paths into the data folder. Every
 * folder handed out goes through private_folder, which creates it and answers with an empty text
 * on failure, so callers test for empty and not for an error.
 */
#include "platform/os/paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string private_folder(const fs::path& folder) {
    // This also stops a failed base folder: an empty data_folder() joined with "temp" is the
    // relative path "temp", which must not be created in the working directory.
    if (!folder.is_absolute()) return {};
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    // The result is not tested because mkdir also fails for a folder that exists; the directory
    // test below decides.
    mkdir(folder.c_str(), S_IRWXU);
    return fs::is_directory(folder, error) ? folder.string() : std::string();
}

std::string user_folder(const char* variable, const char* below_home) {
    const char* base = std::getenv(variable);
    // A relative value in the variable is ignored, and HOME is used instead.
    if (base && *base == '/') return private_folder(fs::path(base) / "qrx");
    const char* home = std::getenv("HOME");
    return home ? private_folder(fs::path(home) / below_home / "qrx") : std::string();
}

bool is_drive_path(std::string_view path) {
    // The separator is required, so "c:log.txt" is no drive path.
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '/' || path[2] == '\\');
}

}  // namespace

std::string os::config_folder() { return user_folder("XDG_CONFIG_HOME", ".config"); }

std::string os::data_folder() { return user_folder("XDG_DATA_HOME", ".local/share"); }

std::string os::temporary_folder() { return private_folder(fs::path(data_folder()) / "temp"); }

std::string os::native_path(std::string_view path) {
    if (!is_drive_path(path)) return std::string(path);

    const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(path[0])));
    const fs::path drive = private_folder(fs::path(data_folder()) / "drives" / std::string(1, letter));
    if (drive.empty()) return {};

    std::string from_root(path.substr(2));
    std::ranges::replace(from_root, '\\', '/');
    // Normalizing before the root is dropped removes leading ".." steps: "C:\Temp\..\..\log.txt"
    // becomes "/Temp/../../log.txt", then "/log.txt", and ends as "log.txt" below "drives/c".
    const fs::path file = drive / fs::path(from_root).lexically_normal().relative_path();
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    return file.string();
}
