#pragma once

#include <string>
#include <string_view>

namespace os {

/// A file of resources, loaded for its data and never run.
struct DataModule {
    std::string contents;
};

/// The folder of the shared library or program that holds `address`; empty when none does.
std::string folder_of_module(const void* address);

/// The procedure of that name in any loaded library, or null.
void* find_procedure(const char* name);

}  // namespace os

using HMODULE = const os::DataModule*;

/// Null when the file cannot be read. A relative path is looked for in the search directory, if one is set.
HMODULE LoadLibraryAsDataFile(std::string_view path);

void FreeLibrary(HMODULE module);

/// Sets the search directory; an empty text takes it away.
void SetDllDirectory(std::string_view folder);
