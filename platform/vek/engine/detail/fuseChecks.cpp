/*
 * Two tests on a general fuse that look for damage the engine may not report. One reads the pave
 * blocks of the intersection data and needs no finished pieces. The other looks up the images of
 * each operand face in the builder, so it can only run after the build, and compares areas.
 */
#include "platform/vek/engine/detail/fuseChecks.h"

#include <cmath>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"

namespace VEK::engine {
namespace {

/// The engine's quick integration is too coarse on splines.
double fine_area(const TopoDS_Shape& faces) {
    constexpr double kAccuracy = 1e-5;
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(faces, properties, kAccuracy);
    return properties.Mass();
}

}  // namespace

bool splits_to_nothing(const BOPDS_DS& data) {
    for (const BOPDS_ListOfPaveBlock& blocks : data.PaveBlocksPool()) {
        for (const Handle(BOPDS_PaveBlock) & block : blocks) {
            int index = 0;
            // `HasEdge` writes the edge's number into `index`, so the lookup below is valid only
            // after it has returned true.
            if (!block->HasEdge(index)) continue;
            const TopoDS_Edge& edge = TopoDS::Edge(data.Shape(index));
            // A degenerated edge stands for a single point, such as a sphere's pole, so it has no
            // length to lose.
            if (BRep_Tool::Degenerated(edge)) continue;
            double first = 0, last = 0;
            block->Range(first, last);
            if (std::abs(last - first) <= Precision::PConfusion()) return true;
        }
    }
    return false;
}

bool keeps_areas(const BOPAlgo_Builder& builder, std::span<const TopoDS_Shape> operands) {
    constexpr double kRelativeLoss = 1e-2;
    const auto is_huge = [](const TopoDS_Vertex& vertex) {
        return BRep_Tool::Tolerance(vertex) > kToleranceLimit;
    };
    for (const TopoDS_Face& face : faces_in(compound_of(std::vector(operands.begin(), operands.end())))) {
        const TopTools_ListOfShape* found = builder.Images().Seek(face);
        // A face without images was not split, and an unbounded one has no finite area to compare.
        if (!found || loose_bounds(face).IsOpen()) continue;
        const TopoDS_Shape all = compound_of(*found);
        // A warning belongs to the whole build, so with one every bounded face that has images is
        // measured.
        if (!builder.HasWarnings() && std::ranges::none_of(vertices_in(all), is_huge)) continue;
        // Gain counts like loss: pieces of 98 for a face of 100 give 0.02 and fail, 99.5 gives
        // 0.005 and passes.
        if (std::abs(fine_area(all) / fine_area(face) - 1) > kRelativeLoss) return false;
    }
    return true;
}

}  // namespace VEK::engine
