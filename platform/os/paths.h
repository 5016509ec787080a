#pragma once

#include <string>
#include <string_view>

// Paths are UTF-8. Each folder is created on demand, for the user alone, and is empty when that fails.
namespace os {

/// Our folder below $XDG_CONFIG_HOME.
std::string config_folder();

/// Our folder below $XDG_DATA_HOME.
std::string data_folder();

/// A folder for temporary files that no other user can write to.
std::string temporary_folder();

/// The path to open for `path`. A drive path such as "C:/Temp/dump.txt" or "c:\log.txt" names a file in a
/// private folder that stands for the drive, and cannot lead out of it; the folders on the way are created.
/// Any other path is returned as it is.
std::string native_path(std::string_view path);

}  // namespace os
