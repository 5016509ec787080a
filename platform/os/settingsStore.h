#pragma once

#include <map>
#include <optional>
#include <string>

/// The user's settings: keys, named by their paths, that hold named UTF-8 texts.
///
/// They lie in one file in the config folder. Every call sees what other processes have written, and every
/// change replaces the file atomically. A missing or damaged file holds no keys.
namespace os::settings {

using Values = std::map<std::string, std::string>;

/// No value when there is no such key.
std::optional<Values> read_key(const std::string& key);

/// Succeeds when the key exists already.
bool create_key(const std::string& key);

/// Creates the key if need be.
bool write_value(const std::string& key, const std::string& name, const std::string& text);

}  // namespace os::settings
