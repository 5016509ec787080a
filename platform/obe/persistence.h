#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/obe/database.h"
#include "platform/obe/stream.h"

namespace Obe {

/// Writes document segments: their identified objects, all that those own, and their roots. References
/// between the segments are kept. Throws `HuxException`. Use a stream for one save only.
void SaveSegments(std::span<ObeSegment* const> segments, ObeStream& stream);

/// Reads what `SaveSegments` wrote into new segments of `database`, and gives them in the order of the save.
///
/// All objects are constructed, then loaded, then fixed up, then post-restored; last the named migrators run
/// on each segment. Any fault throws `HuxException` and leaves no segment behind; the code is 0xE00203ED for
/// a class or a migrator that is unknown, and for a record that is newer than its class. Use a stream for one
/// load only.
std::vector<ObeSegment*> LoadSegments(ObeDatabase& database, ObeStream& stream,
                                      std::span<const std::wstring> migrators = {});

}  // namespace Obe
