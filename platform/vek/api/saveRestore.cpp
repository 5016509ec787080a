/*
 * Writes entities or histories as blocks and reads them back, through a C file or the host's own
 * file interface. Constructors do not report a missing file or an unsupported version; the execute
 * calls do. Restoring first reads the payload and then interprets it, and `refusal_` records only
 * failures of the second step. A successful restore also sets the units that are shared by the
 * whole process.
 */
#include "platform/vek/api/saveRestore.h"

#include <atomic>

#include "platform/vek/io/detail/block.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"

namespace VEK {
namespace {

/// Not a number until a block has been restored.
std::atomic<double> g_restore_units = std::numeric_limits<double>::quiet_NaN();

io::Encoding encoding_for(bool text) { return text ? io::Encoding::kText : io::Encoding::kBinary; }

FileInterface& either(std::optional<StdioFile>& own_file, FileInterface* host_file) {
    // A null file given to a constructor shows up here, at the first save or restore.
    require(own_file || host_file, error::kFile);
    return own_file ? *own_file : *host_file;
}

}  // namespace

KAPI_SAVE::KAPI_SAVE(std::FILE* file, bool text, std::string_view product, double units, int major, int minor)
    : KAPI_SAVE(nullptr, product, units, major, minor) {
    if (file) own_file_.emplace(file);
    encoding_ = encoding_for(text);
}

KAPI_SAVE::KAPI_SAVE(FileInterface* file, std::string_view product, double units, int major, int minor)
    : host_file_(file), product_(product), units_(units), version_(io::format_version(major, minor)) {}

bool KAPI_SAVE::valid_save_file_version(int major, int minor) {
    return io::format_version(major, minor).has_value();
}

FileInterface& KAPI_SAVE::file() { return either(own_file_, host_file_); }

io::FileHeader KAPI_SAVE::header() const {
    // An unsupported version was stored as an empty optional. Since the header is an argument of
    // the save functions, this fails before they start to write.
    require(version_.has_value());
    return {product_, units_, *version_};
}

outcome KAPI_SAVE::execute_save(const ENTITY_LIST& entities) {
    return catch_failure([&] { io::save_entities(file(), encoding_, header(), entities.entities()); });
}

outcome KAPI_SAVE::execute_save(const HISTORY_STREAM* stream, bool active_only) {
    return catch_failure([&] {
        require(stream != nullptr, error::kBadStream);
        io::save_history(file(), encoding_, header(), *stream, active_only);
    });
}

KAPI_RESTORE::KAPI_RESTORE(std::FILE* file, bool text) : encoding_(encoding_for(text)) {
    if (file) own_file_.emplace(file);
}

io::Restored KAPI_RESTORE::restore_block() {
    // Reset first, so that a failed read does not leave the refusal of an earlier block standing.
    refusal_ = 0;
    const std::string payload = io::read_block(either(own_file_, host_file_), encoding_);
    io::Restored restored;
    // Caught here only to note the error number; `check_outcome` then passes the failure on to the
    // caller.
    const outcome result = catch_failure([&] { restored = io::restore(payload, encoding_); });
    refusal_ = result.error_number();
    check_outcome(result);
    return restored;
}

outcome KAPI_RESTORE::execute_restore(ENTITY_LIST& entities) {
    return brief_call([&] {
        const io::Restored restored = restore_block();
        // The block was a valid history, but this form cannot return a stream. The new stream is
        // cleared before failing, the caller's list and the global units stay unchanged, and
        // `refusal_` remains 0.
        if (restored.stream) {
            restored.stream->clear();
            fail(error::kFile);
        }
        entities.add_all(restored.entities);
        g_restore_units = restored.header.units;
    });
}

outcome KAPI_RESTORE::execute_restore(ENTITY_LIST& entities, vek_array<HISTORY_STREAM*>& streams,
                                      vek_array<DELTA_STATE*>& states) {
    return brief_call([&] {
        const io::Restored restored = restore_block();
        entities.add_all(restored.entities);
        // Both arrays grow together, so a stream and its state share an index if the arrays were
        // equally long before. A block without a history adds to neither.
        if (restored.stream) {
            streams.push_back(restored.stream);
            states.push_back(restored.stream->current_state());
        }
        g_restore_units = restored.header.units;
    });
}

outcome KAPI_RESTORE::security_issue_found(bool& found, bool& restored_anyway, int& number) const {
    found = refusal_ != 0;
    restored_anyway = false;
    number = refusal_;
    return {};
}

outcome KAPI_RESTORE::get_global_restore_units(double& units) {
    // Read once into a local, so that the tested and the returned value are the same even if
    // another thread restores in between.
    const double last = g_restore_units;
    if (std::isnan(last)) return outcome(error::kNotFound);
    units = last;
    return {};
}

}  // namespace VEK
