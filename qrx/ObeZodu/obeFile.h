#pragma once

#include "platform/vek/io/file.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

class ObeZoduStream;

/// Lets the kernel read and write its binary form inside a host stream.
class ObeFile : public BinaryFile {
public:
    explicit ObeFile(ObeZoduStream* stream) : stream_(stream) {}

    /// Answers 0 when the stream has fewer bytes left.
    std::size_t read(void* buffer, std::size_t size, bool swap) override;
    void write(const void* data, std::size_t size, bool swap) override;
    std::int64_t current_position() override;
    std::int64_t go_to_position(std::int32_t position) override;

private:
    ObeZoduStream* stream_;
};

namespace qrx {

/// Restores one block into the active partition, and appends its entities. Gives `result`, which it fills.
outcome& restore_entities(outcome& result, FileInterface* file, ENTITY_LIST& entities);

}  // namespace qrx
