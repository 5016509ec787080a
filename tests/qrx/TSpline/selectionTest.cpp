/*
 * Checks the selection tools on plain tori and planes: growing, shrinking, inverting, loops,
 * ranges, borders and blocks of vertices. The fixture creates a surface and stores it under a
 * kernel body, and the tests take handles from that body and pass them on. The
 * tsx::ModifySelection functions rewrite the vector they are given and return a count, so
 * consecutive calls on one vector build on each other and their order matters. The torus has no
 * border, while the planes show how a border limits a selection.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/queries.h"
#include "qrx/TSpline/selection.h"
#include "qrx/TSpline/surfaceStore.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace TSWrapper;

const GqGePlane kWorld;

/// Kernel bodies that carry free-form surfaces in the store; the surfaces go with the test.
class Selections : public test::ModelTest {
protected:
    // Takes the surfaces out of the store while the list of bodies still exists; members are
    // destroyed only after this body has run.
    ~Selections() override {
        for (const QRxBODY& body : carriers) ClearTSplineSurfaceCache(body, true);
    }
    // Every surface has to pass through here, because the destructor clears only the bodies
    // recorded in `carriers`.
    QRxBODY carry(tspline::Surface* surface) {
        EXPECT_NE(surface, nullptr);
        const QRxBODY body = test::Block(1, 1, 1);
        SetTSplineInCache(body, surface);
        carriers.push_back(body);
        return body;
    }
    QRxBODY plane(double x, double y, std::uint32_t nu, std::uint32_t nv) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(
            CreatePlanePrimitive(nullptr, kWorld, {0, 0, 0}, {x, y, 0}, out, nullptr, nu, nv, false, false)
                .ok());
        return carry(out);
    }
    // The radii are fixed at 1 for the tube and 5 for the ring; the tests vary only the grid.
    QRxBODY torus(std::uint32_t around, std::uint32_t tube) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 5, out, nullptr, around, tube, false,
                                         false, false)
                        .ok());
        return carry(out);
    }
    // The planes here have as many faces as units of length, so vertices sit at whole coordinates.
    // A place without a vertex yields a default handle.
    static TSxVERTEX vertexAt(const QRxBODY& body, double x, double y) {
        std::vector<TSxVERTEX> all;
        TSxBODY(body).get_all_vertices(all);
        for (const TSxVERTEX& v : all)
            if (v.get_position(true).distanceTo({x, y, 0}) < 1e-9) return v;
        return {};
    }

    std::vector<QRxBODY> carriers;
};

template <class Handle>
std::vector<std::uint32_t> idsOf(const std::vector<Handle>& handles) {
    std::vector<std::uint32_t> out;
    for (const Handle& h : handles) out.push_back(h.GetId());
    return out;
}

TEST_F(Selections, GrowShrinkLoopAndInvertOnATorus) {
    const QRxBODY ring = torus(8, 6);
    std::vector<TSxFACE> faces;
    TSxBODY(ring).get_all_faces(faces);
    ASSERT_EQ(faces.size(), 48u);
    std::vector<TSxFACE> one{faces[5]};
    // Growing takes in faces that touch at a corner as well, so one face becomes a 3 x 3 patch.
    // Shrinking then peels that ring off, and inverting leaves 48 - 1 = 47.
    EXPECT_EQ(tsx::ModifySelectionFaces(one, tsx::kGrow), 9u);
    EXPECT_EQ(tsx::ModifySelectionFaces(one, tsx::kShrink), 1u);
    EXPECT_EQ(one[0].GetId(), faces[5].GetId());
    EXPECT_EQ(tsx::ModifySelectionFaces(one, tsx::kInvert), 47u);
    EXPECT_EQ(tsx::ModifySelectionFaces(one, tsx::kInvert), 1u);
    EXPECT_EQ(one[0].GetId(), faces[5].GetId());
    // Its neighbours: the eight faces round it, four of them across its edges.
    std::vector<TSxFACE> around;
    EXPECT_EQ(tsx::GetNeighborFaces(faces[5], around, false), 8u);
    EXPECT_EQ(tsx::GetNeighborFaces(faces[5], around, true), 4u);

    // Loops round the axis have 8 edges, round the tube 6; every edge lies on one of them.
    std::vector<TSxEDGE> edges;
    TSxBODY(ring).get_all_edges(edges);
    // One entry for each edge, not for each loop: 6 loops of 8 edges and 8 loops of 6 edges both
    // add 48 entries.
    std::multiset<unsigned> sizes;
    for (const TSxEDGE& edge : edges) {
        std::vector<TSxEDGE> loop{edge};
        const unsigned n = tsx::ModifySelectionEdges(loop, tsx::kLoop);
        sizes.insert(n);
        const GqGePoint3d a = edge.get_start_vertex().get_position(true),
                          b = edge.get_end_vertex().get_position(true);
        // Both tests are needed: an edge round the tube may keep its height or its distance from
        // the axis, but not both.
        const bool aroundAxis =
            std::abs(a.z - b.z) < 1e-9 && std::abs(std::hypot(a.x, a.y) - std::hypot(b.x, b.y)) < 1e-9;
        if (aroundAxis) {
            EXPECT_EQ(n, 8u);
        }
    }
    EXPECT_EQ(sizes.count(8), 48u);
    EXPECT_EQ(sizes.count(6), 48u);
    // A ring across the faces of an axis loop crosses the tube loops; a range picks the run between two.
    std::vector<TSxEDGE> loop{edges[0]};
    tsx::ModifySelectionEdges(loop, tsx::kLoop);
    // Two edges of a closed loop are joined by a run on either side. Three steps apart in a loop
    // of 8, for example, the runs hold 4 or 6 edges with both ends counted, and the bounds below
    // accept either.
    std::vector<TSxEDGE> ends{loop[0], loop[3]};
    const unsigned ranged = tsx::ModifySelectionEdges(ends, tsx::kRange);
    EXPECT_GE(ranged, 3u);
    EXPECT_LE(ranged, 6u);
    // Translating edges to faces keeps only the own kind's ids.
    std::vector<TSxEDGE> toFaces{edges[0]};
    // The edge lies between two faces, hence the count of 2, but a vector of edge handles cannot
    // name them and its entry carries the id of none.
    EXPECT_EQ(tsx::ModifySelectionEdges(toFaces, tsx::kToFaces), 2u);
    EXPECT_EQ(toFaces[0].GetId(), 0xFFFFFFFFu);
}

TEST_F(Selections, PlanesShrinkFromTheirBorderAndGrowVertices) {
    const QRxBODY body = plane(5, 5, 5, 5);
    std::vector<TSxFACE> faces;
    TSxBODY(body).get_all_faces(faces);
    // Even with everything selected, the border of the surface counts as the rim of the selection:
    // 5 x 5 faces shrink to 3 x 3.
    EXPECT_EQ(tsx::ModifySelectionFaces(faces, tsx::kShrink), 9u);
    std::vector<TSxEDGE> edges;
    TSxBODY(body).get_all_edges(edges);
    tsx::ModifySelectionEdges(edges, tsx::kShrink);
    for (const TSxEDGE& e : edges) {
        EXPECT_FALSE(e.is_on_border());
        // It is not enough for an edge to be off the border: one that merely ends there must go
        // too.
        for (const TSxVERTEX& v : {e.get_start_vertex(), e.get_end_vertex()}) {
            const GqGePoint3d p = v.get_position(true);
            EXPECT_TRUE(p.x > 0.5 && p.x < 4.5 && p.y > 0.5 && p.y < 4.5);
        }
    }
    const TSxVERTEX centre = vertexAt(body, 2, 2);
    // Zero steps act like one. Two steps from (2, 2) reach 0 to 4 both ways, which gives 5 * 5 =
    // 25 vertices.
    for (const auto& [steps, count] : {std::pair{0, 9u}, std::pair{1, 9u}, std::pair{2, 25u}}) {
        std::vector<TSxVERTEX> grown;
        EXPECT_TRUE(tsx::SelectGrowVertices(body, centre, steps, grown));
        EXPECT_EQ(grown.size(), count) << steps;
    }
    std::vector<TSxVERTEX> one{centre};
    EXPECT_EQ(tsx::ModifySelectionVertices(one, tsx::kGrow), 9u);
    EXPECT_EQ(tsx::ModifySelectionVertices(one, tsx::kGrow), 25u);
    // The 25 vertices include those at x = 0 and y = 0. These are dropped although nothing lies
    // beyond them, which leaves 1 to 3 both ways, or 9.
    EXPECT_EQ(tsx::ModifySelectionVertices(one, tsx::kShrink), 9u);
    // A selection with an id that the surface lacks comes back sorted and unchanged.
    std::vector<TSxFACE> missing{TSxFACE(body, 999), faces[0]};
    EXPECT_EQ(tsx::ModifySelectionFaces(missing, tsx::kGrow), 2u);
    EXPECT_EQ(missing[1].GetId(), 999u);
}

TEST_F(Selections, LoopsBordersAndBlocksOfAnEightByEightPlane) {
    const QRxBODY body = plane(8, 8, 8, 8);
    std::vector<TSxEDGE> edges;
    TSxBODY(body).get_all_edges(edges);
    std::vector<TSxEDGE> border, inner;
    for (const TSxEDGE& e : edges) (e.is_on_border() ? border : inner).push_back(e);
    ASSERT_EQ(border.size(), 32u);
    EXPECT_TRUE(tsx::AreEdgesOnBorder(body, border));
    border.push_back(inner[0]);
    EXPECT_FALSE(tsx::AreEdgesOnBorder(body, border));
    // An empty list counts as being on the border.
    EXPECT_TRUE(tsx::AreEdgesOnBorder(body, {}));

    std::vector<TSxEDGE> loop;
    tsx::GetEdgeLoop(body, inner[0], loop);
    // The loop crosses the plane from border to border, over 8 faces.
    EXPECT_EQ(loop.size(), 8u);
    EXPECT_TRUE(std::is_sorted(loop.begin(), loop.end()));
    // A border loop runs to its corners.
    std::vector<TSxEDGE> side;
    tsx::GetEdgeLoop(body, border[0], side);
    // Without the stop at corners the loop would run round all 32 border edges.
    EXPECT_EQ(side.size(), 8u);

    std::vector<TSxVERTEX> block;
    for (int x = 2; x <= 6; ++x)
        for (int y = 2; y <= 6; ++y) block.push_back(vertexAt(body, x, y));
    std::vector<TSxVERTEX> around;
    EXPECT_TRUE(tsx::GetVerticesBorder(body, block, around));
    // The block holds 5 * 5 = 25 vertices, and the 3 * 3 inside are not part of its border: 25 - 9
    // = 16.
    EXPECT_EQ(around.size(), 16u);

    const TSxVERTEX centre = vertexAt(body, 4, 4);
    // The two numbers are reaches to either side of the centre, so the count is (2a + 1) * (2b +
    // 1): 2 and 3 give 5 * 7 = 35. Zero for both is the exception: it returns false and selects
    // nothing, not even the centre.
    for (const auto& [a, b, count] : {std::tuple{1, 1, 9u}, std::tuple{2, 1, 15u}, std::tuple{2, 3, 35u},
                                      std::tuple{0, 2, 5u}, std::tuple{0, 0, 0u}}) {
        std::vector<TSxVERTEX> rect;
        EXPECT_EQ(tsx::SelectRectVertices(body, centre, a, b, rect), count > 0);
        EXPECT_EQ(rect.size(), count) << a << " " << b;
    }
}

}  // namespace
