/*
 * Checks topology queries and selection wrappers on small planes and tubes whose expected counts
 * follow from their grids. Tests build a Surface, hold a ChainLock on its instance while they use
 * the raw surface handle, and pass items to the drivers as a count and a pointer into a live
 * array. Kinds are plain numbers here: 0 edge, 1 face, 2 link, 3 vertex, 4 grip. Where a test
 * needs a particular vertex or face, it finds it by position, so it does not depend on how ids are
 * handed out.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/select.h"
#include "platform/tspline/topology.h"

namespace tspline {
namespace {

const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

// With nu = x and nv = y the faces are unit squares and the control points lie on whole numbers,
// which the lookups by position depend on. The build is checked with EXPECT because ASSERT cannot
// be used in a function that returns a value.
Surface plane(double x, double y, std::uint32_t nu, std::uint32_t nv) {
    Surface s;
    const tsplines_PlaneBlock block{kWorld, {0, 0, 1}, {x, y, 1}, nu, nv, false, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

/// An open tube of `around` faces with one end closed by an n-gon.
Surface cappedTube(std::uint32_t around) {
    Surface s;
    tsplines_CylinderBlock block{};
    block.frame = kWorld;
    block.centre = {0, 0, 0, 1};
    block.radius = 1, block.height = 2, block.count1 = around, block.count2 = 2;
    EXPECT_EQ(FnBuild::buildCylinderSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    // The two open ends have `around` edges each, 34 for a tube of 17, so 64 entries are enough up
    // to 32 faces around.
    std::uint32_t border[64], count = 64;
    {
        // The read lock ends with this block, before fillHole edits the same surface.
        const ChainLock read(s.instance);
        tsplines_FnTopology_getBorderEdges(read.surface(), border, &count);
    }
    // One border edge stands for its whole loop, and it does not matter which end it lies on.
    std::vector<TopoItem> edge{{s.instance, border[0], 0}};
    EXPECT_EQ(FnBuild::fillHole({1, edge.data()}, 3, false, ManipContext::forSurface(&s)).code, 1);
    return s;
}

std::array<double, 3> control(tsplines_TSplineSurface s, std::uint32_t vertex) {
    tsplines_Point p{};
    tsplines_FnGrip_getVertPoint(s, vertex, &p);
    // Points are homogeneous, so the weight has to be divided out before positions are compared.
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

/// The live ids of a kind.
std::vector<std::uint32_t> all(tsplines_TSplineSurface s, std::uint32_t kind) {
    std::vector<std::uint32_t> out;
    // topoEnd bounds the ids and is not a count of live items, so ids without an item are skipped.
    // The result is in ascending order.
    for (std::uint32_t i = 0; i < tsplines_TSplineSurface_topoEnd(s, kind); ++i)
        if (tsplines_TSplineSurface_exists(s, i, kind)) out.push_back(i);
    return out;
}

std::vector<TopoItem> itemsOf(const Surface& s, const std::vector<std::uint32_t>& ids, std::uint32_t kind) {
    std::vector<TopoItem> out;
    for (const std::uint32_t id : ids) out.push_back({s.instance, id, kind});
    return out;
}

std::vector<std::uint32_t> indices(const std::vector<TopoItem>& items, std::uint32_t kind) {
    std::vector<std::uint32_t> out;
    for (const TopoItem& item : items) {
        // A wrong kind fails the test but its index is still returned, so the caller's count check
        // runs as well.
        EXPECT_EQ(item.kind, kind);
        out.push_back(item.index);
    }
    return out;
}

TEST(Topology, AnEdgeRunsFromItsOriginLinksHeadToItsTail) {
    const Surface s = plane(4, 2, 4, 2);
    const ChainLock read(s.instance);
    const tsplines_TSplineSurface surface = read.surface();
    for (const std::uint32_t edge : all(surface, 0)) {
        const std::uint32_t origin = tsplines_Edge_originLink(surface, edge);
        ASSERT_EQ(tsplines_Link_edge(surface, origin), edge);
        const IndexList ends = read.edgeVerts(edge);
        ASSERT_EQ(ends.size(), 2u);
        // A link gives one vertex, the edge's tail; the head is the vertex of the link after it.
        EXPECT_EQ(ends.begin()[0], tsplines_Link_vert(surface, tsplines_Link_next(surface, origin)));
        EXPECT_EQ(ends.begin()[1], tsplines_Link_vert(surface, origin));
        const IndexList faces = read.edgeFaces(edge);
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(faces.begin()[0], tsplines_Link_face(surface, origin));
        EXPECT_EQ(faces.size(), tsplines_Edge_isOnBorder(surface, edge) ? 1u : 2u);
    }
    // The 4 by 2 plane has 22 edges, so 999 is past the end: lists come back empty and single
    // lookups give kNoIndex.
    EXPECT_TRUE(read.edgeVerts(999).empty());
    EXPECT_EQ(tsplines_Edge_originLink(surface, 999), kNoIndex);
    EXPECT_EQ(tsplines_Link_next(surface, 0xFFFFFFFF), kNoIndex);
}

TEST(Topology, FaceBoundariesAndTheirSeek) {
    const Surface s = plane(4, 2, 4, 2);
    const ChainLock read(s.instance);
    IFacePos boundary = read.facePos(0);
    ASSERT_EQ(boundary.size(), 4u);
    // Copied first, because the seek turns the list itself.
    const std::vector<tsplines_FacePos> before(boundary.begin(), boundary.end());
    EXPECT_EQ(before[0].corner, 1u);
    EXPECT_EQ(std::make_pair(before[0].s, before[0].t), std::make_pair(0.0, 0.0));
    const std::uint32_t third = tsplines_Link_edge(read.surface(), before[2].link);
    boundary.seekToEdge(third);
    ASSERT_EQ(boundary.size(), 4u);
    // Seeking the edge of entry 2 turns the order 0, 1, 2, 3 into 2, 3, 0, 1: the loop keeps its
    // direction and only its start moves.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(boundary.begin()[k].link, before[(k + 2) % 4].link);
    // A condition that holds nowhere leaves no start, so the list is emptied and gives up its lock
    // too.
    boundary.seek([](IFacePos::const_iterator, IFacePos&) { return false; });
    EXPECT_TRUE(boundary.empty());
    EXPECT_EQ(boundary.lock().lock, 0u);
    EXPECT_TRUE(read.facePos(999).empty());

    // An n-gon of 17 sides needs more than the 16 entries the list holds inside.
    const Surface tube = cappedTube(17);
    const ChainLock tubeRead(tube.instance);
    std::size_t longest = 0;
    for (const std::uint32_t face : all(tubeRead.surface(), 1))
        longest = std::max(longest, tubeRead.facePos(face).size());
    EXPECT_EQ(longest, 17u);
}

TEST(Topology, NeighboursBordersAndSharedEdges) {
    const Surface s = plane(8, 8, 8, 8);
    const ChainLock read(s.instance);
    const tsplines_TSplineSurface surface = read.surface();
    // Gives kNoIndex where no control point lies within 1e-9 of the place.
    auto vertexAt = [&](double x, double y) {
        for (const std::uint32_t v : all(surface, 3)) {
            const auto p = control(surface, v);
            if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9) return v;
        }
        return kNoIndex;
    };
    // The face whose corner is the vertex at (4, 4) and that lies towards (5, 5).
    std::uint32_t face = kNoIndex;
    for (const std::uint32_t f : all(surface, 1)) {
        std::array<double, 3> centre{};
        const IFacePos boundary = read.facePos(f);
        // Each face here has four corners, so a quarter of each control point adds up to the
        // centre: corners from (4, 4) to (5, 5) give (4.5, 4.5).
        for (const auto& entry : boundary)
            for (int k = 0; k < 3; ++k)
                centre[k] += control(surface, tsplines_Link_vert(surface, entry.link))[k] / 4;
        if (std::abs(centre[0] - 4.5) < 1e-9 && std::abs(centre[1] - 4.5) < 1e-9) face = f;
    }
    ASSERT_NE(face, kNoIndex);
    const TopoItem given{s.instance, face, 1};
    const std::vector<TopoItem> neighbours = FnTopology::getNeighbors({1, &given});
    // Faces that touch only at a corner count as neighbours too: four across the sides and four
    // across the corners. Only the first four share an edge.
    EXPECT_EQ(neighbours.size(), 8u);
    int sharing = 0;
    for (const TopoItem& n : neighbours) sharing += FnTopology::getSharedEdge(given, n).index != kNoIndex;
    EXPECT_EQ(sharing, 4);

    const TopoItem centre{s.instance, vertexAt(4, 4), 3};
    // A vertex's neighbours are those of the faces around it, so (5, 5) is one of the eight
    // although no edge joins it to (4, 4).
    EXPECT_EQ(FnTopology::getNeighbors({1, &centre}).size(), 8u);
    const TopoItem right{s.instance, vertexAt(5, 4), 3}, far{s.instance, vertexAt(5, 5), 3};
    EXPECT_NE(FnTopology::getSharedEdge(centre, right).index, kNoIndex);
    EXPECT_EQ(FnTopology::getSharedEdge(centre, far).index, kNoIndex);
    // A vertex and a face share no edge, even when the vertex is a corner of that face.
    EXPECT_EQ(FnTopology::getSharedEdge(centre, given).index, kNoIndex);

    std::vector<std::uint32_t> block;
    for (int x = 2; x <= 6; ++x)
        for (int y = 2; y <= 6; ++y) block.push_back(vertexAt(x, y));
    const auto region = itemsOf(s, block, 3);
    // Of the 5 by 5 vertices the inner 3 by 3 are surrounded, which leaves 25 - 9 = 16. Edges
    // count only with both ends in the region: 5 lines of 4 each way, 40, without the 20 that lead
    // out of it.
    EXPECT_EQ(FnTopology::getBorder({25, region.data()}, true).size(), 16u);
    EXPECT_EQ(FnTopology::getEdges({25, region.data()}).size(), 40u);
    EXPECT_EQ(indices(FnTopology::getVerts({1, &given}), 3).size(), 4u);
    // A missing item empties the answer.
    const TopoItem gone{s.instance, 9999, 3};
    EXPECT_TRUE(FnTopology::getNeighbors({1, &gone}).empty());
    EXPECT_TRUE(FnTopology::getBorder({1, &gone}, true).empty());
    // The whole plane's border is its 32 border vertices.
    const auto everything = itemsOf(s, all(surface, 3), 3);
    EXPECT_EQ(FnTopology::getBorder({static_cast<std::uint32_t>(everything.size()), everything.data()}, true)
                  .size(),
              32u);
}

TEST(Topology, CoincidentGripsGroupAcrossTwoCopies) {
    Surface a = plane(2, 2, 2, 2);
    const Surface b = plane(2, 2, 2, 2);
    ASSERT_TRUE(FnCombine::append({a.instance, b.instance}, ManipContext::forSurface(&a), false).isSuccess());
    const ChainLock read(a.instance);
    std::vector<IndexKind> pairs;
    // The container wraps `pairs`, so what the call writes lands in that vector; the same wrapper
    // serves the second call below.
    const Container<IndexKind> out(pairs);
    tsplines_FnTopology_allCoincidentGrips(read.surface(), out.get(), 1e-6);
    const std::uint32_t grips = tsplines_TSplineSurface_count(read.surface(), 4);
    ASSERT_EQ(pairs.size(), grips);
    std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
    // In these pairs `kind` holds the number of the group and `index` the grip.
    for (const IndexKind& p : pairs) groups[p.kind].push_back(p.index);
    EXPECT_EQ(groups.size(), grips / 2);
    for (const auto& [group, members] : groups) {
        ASSERT_EQ(members.size(), 2u);
        // The appended copy's grips follow the first's in the same order, so twins lie half the
        // total apart.
        EXPECT_EQ(members[1] - members[0], grips / 2);
    }
    // Cleared so that the check below sees only the second call. A grip that coincides with no
    // other is not reported at all.
    pairs.clear();
    const Surface lone = plane(2, 2, 2, 2);
    const ChainLock alone(lone.instance);
    tsplines_FnTopology_allCoincidentGrips(alone.surface(), out.get(), 1e-6);
    EXPECT_TRUE(pairs.empty());
}

TEST(Selection, WrappersRefuseWhatTheyDoNotTakeAndKeepTheSelection) {
    const Surface s = plane(4, 4, 4, 4);
    std::vector<TopoItem> faces{{s.instance, 0, 1}};
    Container<TopoItem> selection(faces);
    EXPECT_EQ(CFnSelect::ringGrow(selection).code, 25);
    ASSERT_EQ(faces.size(), 1u);
    std::vector<TopoItem> none;
    Container<TopoItem> empty(none);
    EXPECT_EQ(CFnSelect::grow(empty).code, 23);
    HullLock hull(s.instance);
    // The refusals here and at kind 4 must leave the face selected, since the translation that
    // succeeds starts from it.
    EXPECT_EQ(CFnSelect::translateSelection(hull, 1, selection).code, 6);  // no hull yet
    hull.createHull();
    EXPECT_EQ(CFnSelect::translateSelection(hull, 4, selection).code, 6);
    EXPECT_EQ(CFnSelect::translateSelection(hull, 2, selection).code, 1);
    EXPECT_EQ(indices(faces, 2).size(), 4u);  // the face's links
    // One missing edge refuses the whole selection, though edge 1 exists, and both entries stay.
    std::vector<TopoItem> gone{{s.instance, 999, 0}, {s.instance, 1, 0}};
    Container<TopoItem> missing(gone);
    EXPECT_EQ(CFnSelect::grow(missing).code, 14);
    EXPECT_EQ(gone.size(), 2u);
    std::vector<TopoItem> edge{{s.instance, 1, 0}};
    Container<TopoItem> one(edge);
    EXPECT_EQ(CFnSelect::ringGrow(one).code, 1);
    const ChainLock read(s.instance);
    // The ring grows by one edge across each face beside the edge: 1 + 1 on the border, 1 + 2
    // inside.
    EXPECT_EQ(edge.size(), tsplines_Edge_isOnBorder(read.surface(), 1) ? 2u : 3u);
}

}  // namespace
}  // namespace tspline
