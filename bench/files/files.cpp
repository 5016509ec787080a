// Saving and loading a plate with 400 holes, beside the engine's own binary form of the same shape.

#include <sstream>

#include <BinTools.hxx>
#include <benchmark/benchmark.h>

#include "bench/plate.h"
#include "platform/vek/api/saveRestore.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"

namespace {

using bench::plate;

struct MemoryFile : FileInterface {
    std::size_t read(void* buffer, std::size_t size, bool) override {
        return bytes.sgetn(static_cast<char*>(buffer), size);
    }
    void write(const void* data, std::size_t size, bool) override {
        bytes.sputn(static_cast<const char*>(data), size);
    }

    std::stringbuf bytes;
};

void KernelSaveAndLoad(benchmark::State& state) {
    const ENTITY_LIST saved{plate()};
    for (auto _ : state) {
        HISTORY_STREAM* stream = HISTORY_STREAM::create();
        const VEK::StreamScope scope(stream);
        MemoryFile file;
        ENTITY_LIST loaded;
        if (!KAPI_SAVE(&file, "bench", 10, 0, 0).execute_save(saved).ok() ||
            !KAPI_RESTORE(&file).execute_restore(loaded).ok())
            state.SkipWithError("the round trip failed");
        stream->clear();
    }
}
BENCHMARK(KernelSaveAndLoad)->Unit(benchmark::kMillisecond);

void EngineWriteAndRead(benchmark::State& state) {
    const TopoDS_Shape saved = VEK::engine::shape_of(plate());
    for (auto _ : state) {
        std::stringstream file;
        TopoDS_Shape loaded;
        BinTools::Write(saved, file);
        BinTools::Read(loaded, file);
    }
}
BENCHMARK(EngineWriteAndRead)->Unit(benchmark::kMillisecond);

}  // namespace
