#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/vek/io/modelFile.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"

namespace VEK {

/// Each `execute_save` writes one block, and changes nothing. modelFile.h says what a block holds.
class KAPI_SAVE {
public:
    /// (0, 0) and (0, -1) stand for the current version.
    KAPI_SAVE(std::FILE* file, bool text, std::string_view product, double units, int major, int minor);
    /// Writes the binary form.
    KAPI_SAVE(FileInterface* file, std::string_view product, double units, int major, int minor);

    static bool valid_save_file_version(int major, int minor);

    outcome execute_save(const ENTITY_LIST& entities);
    outcome execute_save(const HISTORY_STREAM* stream, bool active_only);

private:
    FileInterface& file();
    io::FileHeader header() const;

    std::optional<StdioFile> own_file_;
    FileInterface* host_file_ = nullptr;
    io::Encoding encoding_ = io::Encoding::kBinary;
    std::string product_;
    double units_;
    std::optional<io::FormatVersion> version_;
};

/// Each `execute_restore` reads one block, and no byte beyond it. A failed one leaves nothing behind.
class KAPI_RESTORE {
public:
    KAPI_RESTORE(std::FILE* file, bool text);
    /// Reads the binary form.
    explicit KAPI_RESTORE(FileInterface* file) : host_file_(file) {}

    /// Restores into the default stream and appends the entities that the save listed. Fails for a history.
    outcome execute_restore(ENTITY_LIST& entities);
    /// Takes either kind of block. A history becomes a new stream, which is appended with its current state
    /// and does not become the default.
    outcome execute_restore(ENTITY_LIST& entities, vek_array<HISTORY_STREAM*>& streams,
                            vek_array<DELTA_STATE*>& states);

    /// Whether the last block was refused although its checksum was right, which no accident explains; and
    /// the error number of that refusal. The kernel never goes on with such a block, so `restored_anyway` is
    /// false.
    outcome security_issue_found(bool& found, bool& restored_anyway, int& number) const;

    /// The units in the header of the last block that this process restored; fails if there was none.
    static outcome get_global_restore_units(double& units);

private:
    io::Restored restore_block();

    std::optional<StdioFile> own_file_;
    FileInterface* host_file_ = nullptr;
    io::Encoding encoding_ = io::Encoding::kBinary;
    error_code refusal_ = 0;
};

}  // namespace VEK

using VEK::KAPI_RESTORE;
using VEK::KAPI_SAVE;
