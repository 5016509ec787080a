// Saving and loading a plate with 400 holes, beside the engine's own binary form of the same shape.

#include <sstream>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BinTools.hxx>
#include <benchmark/benchmark.h>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/api/saveRestore.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"

namespace {

constexpr int kHolesInRow = 20;
constexpr double kPitch = 5;

struct MemoryFile : FileInterface {
    std::size_t read(void* buffer, std::size_t size, bool) override {
        return bytes.sgetn(static_cast<char*>(buffer), size);
    }
    void write(const void* data, std::size_t size, bool) override {
        bytes.sputn(static_cast<const char*>(data), size);
    }

    std::stringbuf bytes;
};

BODY* make_plate() {
    constexpr double kSide = kPitch * (kHolesInRow + 1);
    BRepBuilderAPI_MakeFace outline(BRepBuilderAPI_MakeFace(gp_Pln(), 0, kSide, 0, kSide).Face());
    for (int row = 1; row <= kHolesInRow; ++row) {
        for (int column = 1; column <= kHolesInRow; ++column) {
            const gp_Circ hole(gp_Ax2({row * kPitch, column * kPitch, 0}, -gp::DZ()), 1);
            outline.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole)));
        }
    }
    return VEK::engine::make_body(BRepPrimAPI_MakePrism(outline.Face(), gp_Vec(0, 0, 2)).Shape());
}

BODY* plate() {
    static BODY* const body = make_plate();
    return body;
}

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
