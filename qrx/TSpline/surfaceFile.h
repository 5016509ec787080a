#pragma once

#include <string>

#include "platform/tspline/handle.h"

/// Surface files in the library's text form, and the edit log.
namespace TSWrapper {

/// Switches the edit log, which writes the surface to `path` after every finished edit.
void LoggingEnable(bool on, const std::wstring& path);
bool LoggingEnabled();
/// Writes the surface to the log path when logging is on.
void LogSurface(const tspline::Surface* surface);
/// Writes the surface to `path` (a drive path names a private folder). Silent: a surface without an instance,
/// or a path that cannot be written, writes nothing.
void SaveSurface(const tspline::Surface* surface, const std::wstring& path);
/// Writes the surface to the debug output.
void TraceSurface(const tspline::Surface* surface);

}  // namespace TSWrapper
