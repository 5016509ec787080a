#pragma once

#include "platform/tspline/handle.h"

class ObeDatabase;

namespace TSWrapper {

/// Ends every edit of a surface. With `keep`, refreshes the patches of every face; when that fails, or
/// without `keep`, puts the surface back to `original`'s instance, unless the database's open undoable
/// transaction records this surface (its abort does that). Logs the surface when logging is on. Answers
/// whether the edit stands; a null surface answers `keep`.
bool FinishEdit(ObeDatabase* database, tspline::Surface* surface, const tspline::Surface* original,
                bool keep);

}  // namespace TSWrapper
