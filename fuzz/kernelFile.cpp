// The input is tried both as a whole block and as a payload, since hardly any mutation gets past the
// checksum.

#include "platform/vek/io/detail/block.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace {

using namespace VEK;

constexpr io::Encoding kEncoding = io::Encoding::FUZZED_ENCODING;

/// Reads the input, and drops what is written.
class InputFile : public FileInterface {
public:
    explicit InputFile(std::string_view bytes) : rest_(bytes) {}

    std::size_t read(void* buffer, std::size_t size, bool) override {
        const std::size_t count = rest_.copy(static_cast<char*>(buffer), size);
        rest_.remove_prefix(count);
        return count;
    }
    void write(const void*, std::size_t, bool) override {}

private:
    std::string_view rest_;
};

void walk(const HISTORY_STREAM& stream) {
    for (const ENTITY* entity : stream.live_entities()) {
        if (entity->kind() == EntityKind::kAttrib) continue;
        top_owner(entity);
        faces_of(entity);
        vertices_of(entity);
    }
}

/// What a host does first with a restored model: walk it, roll it, save it and delete it.
void use(HISTORY_STREAM& stream, const io::FileHeader& header) {
    walk(stream);
    if (stream.at_mark()) {
        for (DELTA_STATE* state : stream.states()) {
            stream.roll_to(state);
            walk(stream);
        }
    }
    InputFile sink({});
    io::save_history(sink, kEncoding, header, stream, /*active_only=*/false);
    for (ENTITY* entity : stream.live_entities()) {
        if (!entity->is_owned()) kill_tree(entity);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    InputFile file(input);
    catch_failure([&] { io::read_block(file, kEncoding); }).ignore();

    HISTORY_STREAM* stream = HISTORY_STREAM::create();
    const StreamScope scope(stream);
    io::Restored restored;
    if (catch_failure([&] { restored = io::restore(input, kEncoding); }).ok()) {
        catch_failure([&] { use(restored.stream ? *restored.stream : *stream, restored.header); }).ignore();
    } else if (!stream->at_mark()) {
        std::abort();
    }
    if (restored.stream) restored.stream->clear();
    stream->clear();
    return 0;
}
