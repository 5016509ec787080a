#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/vek/io/file.h"
#include "platform/vek/model/fwd.h"

/// Saving and restoring one block of a file. All of these throw a `Failure`; saving changes nothing.
///
/// A file holds topology, geometry, and the attributes that have a name to be saved under. Other entities,
/// such as cells and refinements, are left out, and so are attributes of a kind that the reader does not
/// know.
namespace VEK::io {

enum class Encoding { kBinary, kText };

struct FormatVersion {
    int major = 0;
    int minor = 0;
};

/// The version that a pair of numbers stands for; none if the kernel cannot write it.
std::optional<FormatVersion> format_version(int major, int minor);

struct FileHeader {
    std::string product;
    /// Millimetres for each unit of length.
    double units = 1;
    FormatVersion version;
};

/// Writes the entities with everything that they are linked to, upwards too.
void save_entities(FileInterface& file, Encoding encoding, const FileHeader& header,
                   const std::vector<ENTITY*>& entities);

/// Writes a stream with its tags and its tree of states, or with `active_only` just its live entities, as
/// the current state that follows directly on the root.
void save_history(FileInterface& file, Encoding encoding, const FileHeader& header,
                  const HISTORY_STREAM& stream, bool active_only);

struct Restored {
    FileHeader header;
    /// Those that the save listed; they lie in the default stream.
    std::vector<ENTITY*> entities;
    /// A new stream, if the block held a history.
    HISTORY_STREAM* stream = nullptr;
};

/// Restores the payload of a block (`read_block`). A failure leaves nothing behind.
Restored restore(std::string_view payload, Encoding encoding);

}  // namespace VEK::io
