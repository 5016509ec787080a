// Faceting a plate with 400 holes, beside the engine's own mesher at the same tolerance.

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <benchmark/benchmark.h>

#include "bench/plate.h"
#include "platform/vek/api/facetEntity.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/transformed.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace {

constexpr double kTolerance = 0.01;
/// Wide enough to leave the number of triangles to the tolerance.
constexpr double kEngineAngle = 1.5;

void facet_plate(benchmark::State& state) {
    ENTITY* body = bench::plate();
    KAPI_FACET_ENTITY faceter(1, &body);
    faceter.set_tol(kTolerance).ignore();
    for (auto _ : state) {
        if (!faceter.compute().ok()) state.SkipWithError("faceting failed");
    }
    for (const FACE* face : VEK::faces_of(body)) {
        std::size_t count = 0;
        faceter.get_num_facets(face, count).ignore();
        state.counters["triangles"] += count;
    }
}

void engine_mesh_plate(benchmark::State& state) {
    const TopoDS_Shape copy = VEK::engine::transformed(VEK::engine::shape_of(bench::plate()), {}).shape;
    for (auto _ : state) {
        BRepTools::Clean(copy);
        const BRepMesh_IncrementalMesh mesher(copy, kTolerance, /*isRelative=*/false, kEngineAngle);
    }
    for (const TopoDS_Face& face : VEK::engine::faces_in(copy)) {
        TopLoc_Location location;
        state.counters["triangles"] += BRep_Tool::Triangulation(face, location)->NbTriangles();
    }
}

BENCHMARK(facet_plate)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_mesh_plate)->Unit(benchmark::kMillisecond);

}  // namespace
