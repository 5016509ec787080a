#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/append.h"
#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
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

constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;

/// The edge between the vertices whose central grips lie at a and b, and its interval.
std::pair<std::uint32_t, double> edgeAt(const Surface& s, const std::array<double, 3>& a,
                                        const std::array<double, 3>& b) {
    const ChainLock read(s.instance);
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface(), 0); ++e) {
        std::uint32_t ends[2], count = 0;
        if (!tsplines_Edge_exists(read.surface(), e) ||
            !tsplines_getEdgeVerts(read.surface(), e, ends, 2, &count))
            continue;
        std::array<tsplines_Point, 2> p{};
        for (std::size_t k = 0; k < 2; ++k)
            tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), ends[k]),
                                  &p[k]);
        auto at = [](const tsplines_Point& q, const std::array<double, 3>& x) {
            return std::abs(q.x / q.w - x[0]) < 1e-9 && std::abs(q.y / q.w - x[1]) < 1e-9 &&
                   std::abs(q.z / q.w - x[2]) < 1e-9;
        };
        if ((at(p[0], a) && at(p[1], b)) || (at(p[0], b) && at(p[1], a)))
            return {e, tsplines_Edge_interval(read.surface(), e)};
    }
    return {kNoItem, 0.0};
}

/// The face that edges a and b bound, and whether they lie on its first and third sides.
std::pair<std::uint32_t, bool> faceBetween(const Surface& s, std::uint32_t a, std::uint32_t b) {
    const ChainLock read(s.instance);
    std::uint32_t fa[2], fb[2], na = 0, nb = 0, face = kNoItem;
    if (!tsplines_getEdgeFaces(read.surface(), a, fa, 2, &na) ||
        !tsplines_getEdgeFaces(read.surface(), b, fb, 2, &nb))
        return {kNoItem, false};
    for (std::uint32_t i = 0; i < na; ++i)
        for (std::uint32_t j = 0; j < nb; ++j)
            if (fa[i] == fb[j]) face = fa[i];
    std::array<tsplines_FacePos, 8> loop{};
    std::uint32_t n = 0;
    if (face == kNoItem || !tsplines_getFacePos(read.surface(), face, loop.data(), 8, &n))
        return {kNoItem, false};
    bool along = false;
    int side = -1;
    for (std::uint32_t i = 0; i < n; ++i) {
        side += loop[i].corner ? 1 : 0;
        if (tsplines_Link_edge(read.surface(), loop[i].link) == a) along = side % 2 == 0;
    }
    return {face, along};
}

/// Splits the face between the edges from a to b and from c to d in two across them.
Outcome splitAcross(Surface& s, const std::array<double, 3>& a, const std::array<double, 3>& b,
                    const std::array<double, 3>& c, const std::array<double, 3>& d) {
    const auto [face, along] = faceBetween(s, edgeAt(s, a, b).first, edgeAt(s, c, d).first);
    EXPECT_NE(face, kNoItem);
    const std::array<TopoItem, 1> split{TopoItem{s.instance, face, 1}};
    return FnTopology::increaseFaceSpans({1, split.data()}, along ? 2 : 1, along ? 1 : 2, false, nullptr,
                                         ManipContext::forSurface(&s));
}

// A face split beside a corner of a box puts a T-junction on a side that two of the corner's faces share:
// the surface cannot follow it there, so the repair that follows the edit runs it on as a knot line, and the
// split stands with every face's patches made. A cut there is refused, as no grips keep the surface beside a
// star, and leaves the surface as it was.
TEST(TopologyDrivers, ASplitBesideAStarIsRepairedIntoALineTheSurfaceFollows) {
    Surface box;
    const tsplines_BoxBlock block{kWorld, {0, 0, 0, 1}, {4, 4, 4, 1}, 4, 4, 4, false, false, false};
    ASSERT_EQ(FnBuild::buildBoxSym(block, *defaultChainGroup(), &box, nullptr).code, 1);
    const auto [a, da] = edgeAt(box, {0, 1, 4}, {1, 1, 4});
    const auto [b, db] = edgeAt(box, {0, 2, 4}, {1, 2, 4});
    ASSERT_NE(a, kNoItem);
    ASSERT_NE(b, kNoItem);
    SurfacePos p, q;
    p.index = a, p.s = da / 2, p.instance = box.instance;
    q.index = b, q.s = db / 2, q.instance = box.instance;
    const std::uint32_t before = faces(box);
    const tsplines_SurfInst was = box.instance.get();
    EXPECT_EQ(FnInsertPoint::cutSurface({p, q}, ManipContext::forSurface(&box)).code, 16);
    EXPECT_EQ(box.instance.get(), was);
    EXPECT_EQ(faces(box), before);
    // The face between the two edges, split across them.
    const Outcome made = splitAcross(box, {0, 1, 4}, {1, 1, 4}, {0, 2, 4}, {1, 2, 4});
    ASSERT_TRUE(made.isSuccess()) << int(made.code);
    // The split's T-junctions part sides of faces at the corner, which the surface subdivides and cannot take
    // them: they run on as a knot line round the box.
    EXPECT_GT(faces(box), before + 1);
    const ChainLock read(box.instance);
    const char* why = nullptr;
    EXPECT_TRUE(tsplines_CFnExtract_isComplete(read.surface(), &why)) << (why ? why : "");
}

// On a box of 12 whose twelve edges are creased, a face split at a top edge five faces from a corner leaves
// a T-junction on that crease, which runs straight on through it: the split stands as it is and the surface
// is made.
TEST(TopologyDrivers, AFaceSplitAtACreasedEdgeOfABoxStands) {
    constexpr std::uint32_t n = 12;
    constexpr double top = n, x = 5;
    Surface box;
    const tsplines_BoxBlock block{kWorld, {0, 0, 0, 1}, {top, top, top, 1}, n, n, n, false, false, false};
    ASSERT_EQ(FnBuild::buildBoxSym(block, *defaultChainGroup(), &box, nullptr).code, 1);
    std::vector<TopoItem> edges;
    for (const double at : {0.0, top})
        for (std::uint32_t i = 0; i < n; ++i) {
            const double s = i, e = i + 1.0;
            for (const auto& [a, b] :
                 {std::pair<std::array<double, 3>, std::array<double, 3>>{{s, at, 0}, {e, at, 0}},
                  {{s, at, top}, {e, at, top}},
                  {{at, s, 0}, {at, e, 0}},
                  {{at, s, top}, {at, e, top}},
                  {{0, at, s}, {0, at, e}},
                  {{top, at, s}, {top, at, e}}})
                edges.push_back({box.instance, edgeAt(box, a, b).first, 0});
        }
    ASSERT_TRUE(FnCrease::crease({static_cast<std::uint32_t>(edges.size()), edges.data()},
                                 ManipContext::forSurface(&box))
                    .isSuccess());
    const std::uint32_t before = faces(box);
    const Outcome split = splitAcross(box, {x, 0, top}, {x + 1, 0, top}, {x, 1, top}, {x + 1, 1, top});
    ASSERT_TRUE(split.isSuccess()) << int(split.code);
    EXPECT_EQ(faces(box), before + 1);
    const ChainLock read(box.instance);
    const char* why = nullptr;
    EXPECT_TRUE(tsplines_CFnExtract_isComplete(read.surface(), &why)) << (why ? why : "");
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

namespace tspline {
namespace {

std::array<std::uint32_t, 3> vef(const Surface& s) {
    const ChainLock read(s.instance);
    return {tsplines_TSplineSurface_count(read.surface(), 3),
            tsplines_TSplineSurface_count(read.surface(), 0),
            tsplines_TSplineSurface_count(read.surface(), 1)};
}

TEST(AppendDrivers, AFaceOfPointsJoinsTheSurfaceItTouchesAndOnlyThat) {
    // Built and joined in one call: the unit square at x0 = 0 takes a face along its side x = 1.
    Surface given = square(0);
    const InstanceRef before = given.instance;
    // Where the square lies across its plane.
    double z = 0;
    {
        const ChainLock read(given.instance);
        tsplines_Point corner{};
        ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), 0, &corner));
        z = corner.z / corner.w;
    }
    Surface joined;
    const std::vector<Point3> beside{{1, 0, z, 1}, {2, 0, z, 1}, {2, 1, z, 1}, {1, 1, z, 1}};
    const Outcome both = FnAppend::appendFace(beside, *defaultChainGroup(), &joined, {given.instance}, 0.001,
                                              ManipContext(), nullptr);
    ASSERT_EQ(both.code, 1);
    EXPECT_EQ(vef(joined), (std::array<std::uint32_t, 3>{6, 7, 2}));
    // The given surface received the join (its chain goes on), and its own instance is as it was.
    EXPECT_EQ(tsplines_SurfInst_chainGroup(joined.instance.get()),
              tsplines_SurfInst_chainGroup(before.get()));
    EXPECT_EQ(vef(given), (std::array<std::uint32_t, 3>{4, 4, 1}));

    // Apart: nothing joins, the first listed surface takes a copy of itself, 3.
    Surface far;
    const std::vector<Point3> away{{5, 0, z, 1}, {6, 0, z, 1}, {6, 1, z, 1}, {5, 1, z, 1}};
    const Outcome apart = FnAppend::appendFace(away, *defaultChainGroup(), &far, {given.instance}, 0.001,
                                               ManipContext(), nullptr);
    EXPECT_EQ(apart.code, 3);
    EXPECT_EQ(vef(far), (std::array<std::uint32_t, 3>{4, 4, 1}));

    // A listed instance that is gone joins nothing and is no success.
    Surface none;
    EXPECT_EQ(FnAppend::appendFace({}, *defaultChainGroup(), &none, {given.instance, InstanceRef()}, 0.001,
                                   ManipContext(), nullptr)
                  .code,
              74);
    EXPECT_FALSE(none.instance.exists());
}

}  // namespace
}  // namespace tspline
