#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/topoEdits.h"

namespace tspline {
namespace {

const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

Surface square(double x0) {
    Surface s;
    const tsplines_PlaneBlock block{kWorld, {x0, 0, 1}, {x0 + 1, 1, 1}, 1, 1, false, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

/// The edges of the surface whose two ends lie on x = `x`.
std::vector<TopoItem> edgesOnX(const Surface& s, double x) {
    const ChainLock read(s.instance);
    std::vector<TopoItem> out;
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface(), 0); ++e) {
        std::uint32_t ends[2], count = 0;
        if (!tsplines_Edge_exists(read.surface(), e) ||
            !tsplines_getEdgeVerts(read.surface(), e, ends, 2, &count))
            continue;
        bool on = true;
        for (const std::uint32_t v : ends) {
            tsplines_Point p{};
            tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), v), &p);
            on = on && std::abs(p.x / p.w - x) < 1e-12;
        }
        if (on) out.push_back({s.instance, e, 0});
    }
    return out;
}

std::uint32_t faces(const Surface& s) {
    const ChainLock read(s.instance);
    return tsplines_TSplineSurface_count(read.surface(), 1);
}

TEST(TopologyDrivers, AMergeOfTwoSurfacesAppendsTheSecondFirst) {
    Surface left = square(0), right = square(1);
    const auto a = edgesOnX(left, 1), b = edgesOnX(right, 1);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    const Outcome merged =
        FnMerge::mergeEdges({1, a.data()}, {1, b.data()}, ManipContext::forSurface(&left), false, false);
    ASSERT_TRUE(merged.isSuccess()) << int(merged.code);
    EXPECT_EQ(faces(left), 2u);
    EXPECT_TRUE(edgesOnX(left, 1).size() == 1);

    // A list over two surfaces is refused, and nothing is merged.
    Surface one = square(0), two = square(1);
    const auto x = edgesOnX(one, 1), y = edgesOnX(two, 1);
    const std::vector<TopoItem> both{x.front(), y.front()};
    EXPECT_EQ(
        FnMerge::mergeEdges({2, both.data()}, {1, y.data()}, ManipContext::forSurface(&one), false, false)
            .code,
        15);
    EXPECT_EQ(faces(one), 1u);
}

TEST(TopologyDrivers, ARingAcrossASelectedFaceKeepsTheSurface) {
    Surface s;
    const tsplines_PlaneBlock block{kWorld, {0, 0, 1}, {4, 4, 1}, 4, 4, false, false};
    ASSERT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    const std::uint32_t before = faces(s);
    const std::vector<TopoItem> face{{s.instance, 5, 1}};
    FnInsertEdge holder;
    ASSERT_TRUE(FnInsertEdge::setSelection(holder, {1, face.data()}).isSuccess());
    ASSERT_TRUE(FnInsertEdge::performInsertion(holder, false, false, true, 0, ManipContext::forSurface(&s))
                    .isSuccess());
    EXPECT_GT(faces(s), before);
    EXPECT_TRUE(holder.applied);

    // Edges and faces mixed in one selection are refused, and the holder stays empty.
    FnInsertEdge mixed;
    const std::vector<TopoItem> both{{s.instance, 0, 0}, {s.instance, 0, 1}};
    EXPECT_EQ(FnInsertEdge::setSelection(mixed, {2, both.data()}).code, 26);
    EXPECT_EQ(mixed.object, 0u);
    EXPECT_EQ(FnInsertEdge::performInsertion(mixed, false, false, true, 0, ManipContext::forSurface(&s)).code,
              33);
}

}  // namespace
}  // namespace tspline
