/*
 * Wraps the dynamic loader for looking up code, and reads resource files whole into heap objects
 * that FreeLibrary deletes. The search directory is shared by the whole process and affects only
 * LoadLibraryAsDataFile.
 */
#include "platform/os/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
fs::path search_directory;
}

std::string os::folder_of_module(const void* address) {
    Dl_info module;
    if (!dladdr(address, &module)) return {};
    std::error_code error;
    return fs::absolute(module.dli_fname, error).parent_path().string();
}

void* os::find_procedure(const char* name) { return dlsym(RTLD_DEFAULT, name); }

HMODULE LoadLibraryAsDataFile(std::string_view path) {
    // An absolute path replaces the search directory when joined, and an empty directory leaves
    // the path unchanged.
    const fs::path full_path = search_directory / path;
    std::error_code error;
    std::ifstream file(full_path, std::ios::binary);
    // A directory can be opened as a stream, so the file type is tested as well.
    if (!file || !fs::is_regular_file(full_path, error)) return nullptr;
    return new os::DataModule{{std::istreambuf_iterator<char>(file), {}}};
}

void FreeLibrary(HMODULE module) { delete module; }

void SetDllDirectory(std::string_view folder) { search_directory = folder; }
