#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/edits.h"
#include "platform/tspline/topology.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace TSWrapper;

const GqGePlane kWorld;

std::vector<std::uint32_t> ids(const TSplineIdArray& array) { return {array.begin(), array.end()}; }

/// Kernel bodies that carry free-form surfaces in the store; the surfaces go with the test.
class Queries : public test::ModelTest {
protected:
    ~Queries() override {
        for (const QRxBODY& body : carriers) ClearTSplineSurfaceCache(body, true);
    }

    QRxBODY carry(tspline::Surface* surface) {
        EXPECT_NE(surface, nullptr);
        const QRxBODY body = test::Block(1, 1, 1);
        SetTSplineInCache(body, surface);
        carriers.push_back(body);
        return body;
    }
    QRxBODY box(const GqGePoint3d& low, const GqGePoint3d& high, std::uint32_t nu, std::uint32_t nv,
                std::uint32_t nw) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(
            CreateBoxPrimitive(nullptr, kWorld, low, high, out, nullptr, nu, nv, nw, false, false, false)
                .ok());
        return carry(out);
    }
    QRxBODY plane(double x, double y, std::uint32_t nu, std::uint32_t nv, bool mirror = false) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(
            CreatePlanePrimitive(nullptr, kWorld, {0, 0, 0}, {x, y, 0}, out, nullptr, nu, nv, mirror, false)
                .ok());
        return carry(out);
    }
    QRxBODY torus(double minor, double major, std::uint32_t around, std::uint32_t tube) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, minor, major, out, nullptr, around, tube,
                                         false, false, false)
                        .ok());
        return carry(out);
    }

    std::vector<QRxBODY> carriers;
};

TEST_F(Queries, TopologyOfABoxAndOfABodyWithoutSurface) {
    const QRxBODY body = box({0, 0, 0}, {4, 3, 2}, 3, 2, 1);
    TSplineIdArray vertices, edges, faces;
    GetAllVertices(body, vertices);
    GetAllEdges(body, edges);
    GetAllFaces(body, faces);
    EXPECT_EQ(vertices.length(), 24);
    EXPECT_EQ(edges.length(), 44);
    EXPECT_EQ(faces.length(), 22);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));

    for (const std::uint32_t edge : edges) {
        TSplineIdArray around;
        GetEdgeFaces(body, edge, around);
        ASSERT_EQ(around.length(), 2);
        EXPECT_NE(EdgeAlignedWithFace(body, around[0], edge), EdgeAlignedWithFace(body, around[1], edge))
            << edge;
        EXPECT_TRUE(EdgeAlignedWithFace(body, around[0], edge));
        std::uint32_t start = 0xFFFFFFFF, end = 0xFFFFFFFF;
        ASSERT_TRUE(GetEdgeVertices(body, edge, start, end));
        // The face of the origin link runs from the end vertex to the start vertex.
        TSplineIdArray corners;
        GetFaceVertices(body, around[0], corners);
        const auto at = std::find(corners.begin(), corners.end(), end);
        ASSERT_NE(at, corners.end());
        EXPECT_EQ(at + 1 == corners.end() ? corners[0] : *(at + 1), start);
        EXPECT_FALSE(IsEdgeOnBorder(body, edge));
    }
    EXPECT_FALSE(EdgeAlignedWithFace(body, faces[0], 999));

    TSplineIdArray sides, corners;
    GetFaceEdges(body, faces[3], sides);
    GetFaceVertices(body, faces[3], corners);
    EXPECT_EQ(sides.length(), 4);
    EXPECT_EQ(corners.length(), 4);
    TSplineIdArray fan;
    GetVertexFaces(body, vertices[0], fan);
    EXPECT_EQ(fan.length(), 3);
    fan.removeAll();
    GetVertexEdges(body, vertices[0], fan);
    EXPECT_EQ(fan.length(), 3);
    EXPECT_TRUE(VertexExists(body, vertices[0]) && EdgeExists(body, edges[0]) && FaceExists(body, faces[0]));
    EXPECT_FALSE(FaceExists(body, 999));

    const QRxBODY bare = test::Block(1, 1, 1);
    TSplineIdArray kept{7};
    GetAllFaces(bare, kept);
    GetFaceEdges(bare, 0, kept);
    EXPECT_EQ(ids(kept), std::vector<std::uint32_t>{7});
    std::uint32_t start = 5, end = 6;
    EXPECT_FALSE(GetEdgeVertices(bare, 0, start, end));
    EXPECT_EQ(start, 5u);
    EXPECT_TRUE(EdgeAlignedWithFace(bare, 0, 0));
    EXPECT_FALSE(IsEdgeOnBorder(bare, 0) || EdgeExists(bare, 0) || FaceExists(bare, 0) ||
                 VertexExists(bare, 0));
}

TEST_F(Queries, AllFacesSkipTheGapsThatDeletionsLeave) {
    const QRxBODY body = plane(4, 2, 4, 2);
    tspline::Surface* surface = GetTSplineSurface(body);
    const std::vector<tspline::TopoItem> gone{{surface->instance, 2, 1}, {surface->instance, 5, 1}};
    ASSERT_TRUE(
        tspline::FnDelete::deleteTopology({2, gone.data()}, tspline::ManipContext::forSurface(surface))
            .isSuccess());
    TSplineIdArray faces{42};
    GetAllFaces(body, faces);
    EXPECT_EQ(ids(faces), (std::vector<std::uint32_t>{42, 0, 1, 3, 4, 6, 7}));
    TSplineIdArray edges;
    GetAllEdges(body, edges);
    for (const std::uint32_t edge : edges)
        if (IsEdgeOnBorder(body, edge)) {
            TSplineIdArray one;
            GetEdgeFaces(body, edge, one);
            EXPECT_EQ(one.length(), 1);
        }
}

}  // namespace
