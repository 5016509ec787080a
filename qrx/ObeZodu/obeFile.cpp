/*
 * Passes the kernel's binary reads, writes and seeks on to a host stream, and runs a restore whose
 * outcome goes into the caller's `result`.
 */
#include "qrx/ObeZodu/obeFile.h"

#include "platform/hux/exception.h"
#include "platform/obe/stream.h"
#include "qrx/session/detail/restore.h"

std::size_t ObeFile::read(void* buffer, std::size_t size, bool) {
    try {
        stream_->Read(buffer, size);
        return size;
    } catch (const HuxException&) {
        // A HuxException ends here as a count of 0, so a read reports either everything or
        // nothing.
        return 0;
    }
}

void ObeFile::write(const void* data, std::size_t size, bool) { stream_->Write(data, size); }

std::int64_t ObeFile::current_position() {
    return stream_->BaseStream().Seek(0, ObeBaseStream::eFromCurrent);
}

std::int64_t ObeFile::go_to_position(std::int32_t position) {
    return stream_->BaseStream().Seek(position, ObeBaseStream::eFromStart);
}

outcome& qrx::restore_entities(outcome& result, FileInterface* file, ENTITY_LIST& entities) {
    KAPI_RESTORE restore(file);
    return result = run_restore(restore, entities);
}
