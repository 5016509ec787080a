/*
 * Builds small boxes, planes and tori, puts each surface in the store under a kernel body, and
 * checks what the free-form queries answer about it. A test calls a shape helper of the fixture,
 * which creates the primitive and hands it to carry(); the body that comes back is the key through
 * which ids, handles, lumps, tags and symmetry are read. Expected counts follow from the face grid
 * asked for, so a changed grid argument changes the numbers below it. Several outputs are preset
 * to odd values to show whether a refused query leaves them alone.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/edits.h"
#include "platform/tspline/topology.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/queries.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace TSWrapper;

// Default plane on which the primitives are laid. Their coordinates come out unchanged on it: a
// box given the corner (4, 3, 2) reaches x = 4.
const GqGePlane kWorld;

// Copies the array into a std::vector so that EXPECT_EQ can compare contents and order in one
// step.
std::vector<std::uint32_t> ids(const TSplineIdArray& array) { return {array.begin(), array.end()}; }

/// Kernel bodies that carry free-form surfaces in the store; the surfaces go with the test.
class Queries : public test::ModelTest {
protected:
    // A derived destructor runs before its members and its base are destroyed, so the carriers are
    // still there when their surfaces are cleared.
    ~Queries() override {
        for (const QRxBODY& body : carriers) ClearTSplineSurfaceCache(body, true);
    }

    // The unit block serves only as a key for the store; its shape has nothing to do with the
    // surface. The shape helpers use EXPECT and not ASSERT because gtest's fatal assertions need a
    // function that returns void.
    QRxBODY carry(tspline::Surface* surface) {
        EXPECT_NE(surface, nullptr);
        const QRxBODY body = test::Block(1, 1, 1);
        SetTSplineInCache(body, surface);
        carriers.push_back(body);
        return body;
    }
    // nu, nv and nw count the faces along x, y and z.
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
    // The minor radius comes before the major one. `around` counts the faces round the axis,
    // `tube` those round the tube.
    QRxBODY torus(double minor, double major, std::uint32_t around, std::uint32_t tube) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, minor, major, out, nullptr, around, tube,
                                         false, false, false)
                        .ok());
        return carry(out);
    }

    // Filled by carry() and walked by the destructor; a body left out of it would keep its surface
    // in the store after the test.
    std::vector<QRxBODY> carriers;
};

TEST_F(Queries, TopologyOfABoxAndOfABodyWithoutSurface) {
    const QRxBODY body = box({0, 0, 0}, {4, 3, 2}, 3, 2, 1);
    TSplineIdArray vertices, edges, faces;
    GetAllVertices(body, vertices);
    GetAllEdges(body, edges);
    GetAllFaces(body, faces);
    // The 3 x 2 x 1 grid gives 2 * (6 + 3 + 2) = 22 faces. Their four sides are each shared by two
    // faces, so there are 22 * 4 / 2 = 44 edges, and Euler's formula for a closed box gives 44 -
    // 22 + 2 = 24 vertices.
    EXPECT_EQ(vertices.length(), 24);
    EXPECT_EQ(edges.length(), 44);
    EXPECT_EQ(faces.length(), 22);
    EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));

    for (const std::uint32_t edge : edges) {
        TSplineIdArray around;
        GetEdgeFaces(body, edge, around);
        // Fatal on purpose: the next lines index both entries.
        ASSERT_EQ(around.length(), 2);
        EXPECT_NE(EdgeAlignedWithFace(body, around[0], edge), EdgeAlignedWithFace(body, around[1], edge))
            << edge;
        // Together with the check above this fixes the order of the pair: the aligned face comes
        // first, the opposed one second.
        EXPECT_TRUE(EdgeAlignedWithFace(body, around[0], edge));
        std::uint32_t start = 0xFFFFFFFF, end = 0xFFFFFFFF;
        ASSERT_TRUE(GetEdgeVertices(body, edge, start, end));
        // The face of the origin link runs from the end vertex to the start vertex.
        TSplineIdArray corners;
        GetFaceVertices(body, around[0], corners);
        const auto at = std::find(corners.begin(), corners.end(), end);
        ASSERT_NE(at, corners.end());
        // The corners form a cycle, so the successor of the last one is corners[0].
        EXPECT_EQ(at + 1 == corners.end() ? corners[0] : *(at + 1), start);
        EXPECT_FALSE(IsEdgeOnBorder(body, edge));
    }
    // With a surface present, an id it lacks gives false. A body without a surface gives true
    // instead, as checked further down.
    EXPECT_FALSE(EdgeAlignedWithFace(body, faces[0], 999));

    TSplineIdArray sides, corners;
    GetFaceEdges(body, faces[3], sides);
    GetFaceVertices(body, faces[3], corners);
    EXPECT_EQ(sides.length(), 4);
    EXPECT_EQ(corners.length(), 4);
    TSplineIdArray fan;
    GetVertexFaces(body, vertices[0], fan);
    // Three faces and three edges meet at this vertex, as at a corner of the box; a vertex inside
    // a side would have four.
    EXPECT_EQ(fan.length(), 3);
    // Emptied first so that the next length counts the edges alone, whether or not the query
    // appends.
    fan.removeAll();
    GetVertexEdges(body, vertices[0], fan);
    EXPECT_EQ(fan.length(), 3);
    EXPECT_TRUE(VertexExists(body, vertices[0]) && EdgeExists(body, edges[0]) && FaceExists(body, faces[0]));
    EXPECT_FALSE(FaceExists(body, 999));

    const QRxBODY bare = test::Block(1, 1, 1);
    // The 7 is a marker: without a surface the queries must neither clear the array nor add to it.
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
    // The 4 x 2 grid numbers its faces 0 to 7. Deleting 2 and 5 leaves gaps in the ids, since the
    // remaining faces are not renumbered.
    const std::vector<tspline::TopoItem> gone{{surface->instance, 2, 1}, {surface->instance, 5, 1}};
    ASSERT_TRUE(
        tspline::FnDelete::deleteTopology({2, gone.data()}, tspline::ManipContext::forSurface(surface))
            .isSuccess());
    // The 42 shows that GetAllFaces appends to what the array holds, so a caller that reuses an
    // array has to empty it.
    TSplineIdArray faces{42};
    GetAllFaces(body, faces);
    EXPECT_EQ(ids(faces), (std::vector<std::uint32_t>{42, 0, 1, 3, 4, 6, 7}));
    TSplineIdArray edges;
    GetAllEdges(body, edges);
    for (const std::uint32_t edge : edges)
        if (IsEdgeOnBorder(body, edge)) {
            TSplineIdArray one;
            GetEdgeFaces(body, edge, one);
            // The holes left by the deleted faces add border edges too, and those must also report
            // a single face.
            EXPECT_EQ(one.length(), 1);
        }
}

TEST_F(Queries, HandlesOfABoxWalkAndHitTheCage) {
    const QRxBODY body = box({0, 0, 0}, {4, 3, 2}, 3, 2, 1);
    const TSxBODY handle(body);
    std::vector<TSxVERTEX> vertices;
    std::vector<TSxEDGE> edges;
    std::vector<TSxFACE> faces;
    handle.get_all_vertices(vertices);
    handle.get_all_edges(edges);
    handle.get_all_faces(faces);
    EXPECT_EQ(vertices.size(), 24u);
    EXPECT_EQ(edges.size(), 44u);
    EXPECT_EQ(faces.size(), 22u);

    TSxFACE hit(body, 12345);
    GqGePoint3d at(7, 7, 7);
    // The segment runs down through both the top at z = 2 and the bottom at z = 0; the hit nearest
    // its start is the one expected.
    ASSERT_TRUE(tsx::GetIntersectFace(body, {1, 1, 10}, {1, 1, -10}, hit, at));
    EXPECT_NEAR(at.distanceTo({1, 1, 2}), 0, 1e-9);
    const GqGePoint3d centre = tsx::GetCenterPoint(body, TSxENTITY(hit), true);
    // Faces on top measure 4/3 by 3/2, so the one under (1, 1) spans x from 0 to 4/3 and y from 0
    // to 3/2, with its centre at (2/3, 3/4).
    EXPECT_NEAR(centre.distanceTo({2.0 / 3, 0.75, 2}), 0, 1e-9);
    TSxFACE missed(body, 12345);
    GqGePoint3d untouched(7, 7, 7);
    EXPECT_FALSE(tsx::GetIntersectFace(body, {10, 10, 10}, {10, 10, -10}, missed, untouched));
    EXPECT_EQ(missed.GetId(), 12345u);
    EXPECT_EQ(untouched.x, 7);

    // The frame of a face: N is the hull normal as it is, U along its first side.
    GqGeVector3d u, v, n;
    EXPECT_TRUE(tsx::GetUVNCoordinate(body, TSxENTITY(hit), u, v, n).IsOk());
    EXPECT_NEAR(n.normal().z, 1, 1e-12);
    // The normal is not a unit vector: its length is twice the face's area, here 2 * 2 = 4. Only U
    // comes back normalised.
    EXPECT_NEAR(n.length(), 2 * (4.0 / 3) * 1.5, 1e-9);
    EXPECT_NEAR(u.length(), 1, 1e-12);
    EXPECT_NEAR(u.dotProduct(n), 0, 1e-12);

    // Removing invalid handles asks the body given.
    std::vector<TSxENTITY> list{TSxEDGE(body, edges[0].GetId()), TSxEDGE(QRxBODY(), 5), TSxFACE(body, 999),
                                TSxVERTEX(body, vertices[0].GetId())};
    tsx::RemoveInvalidEntities(body, list);
    // Face 999 is dropped because the surface has no such face. Edge 5 stays although its handle
    // has no body, since the given body has an edge 5; the handle itself remains null.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[1].IsNULL());
    EXPECT_TRUE(list[2].is_VERTEX());

    // Control-point boxes: the box itself.
    const BBox cage = handle.get_entity_box(true);
    EXPECT_NEAR(cage.maximum.x, 4, 1e-12);
    EXPECT_NEAR(cage.minimum.z, 0, 1e-12);
    EXPECT_TRUE(TSxFACE(body, 999).get_entity_box(false).isEmpty());
    EXPECT_TRUE(TSxEDGE().get_entity_box(true).isEmpty());
}

TEST_F(Queries, TheTorusCurvesNeighboursAndBoxes) {
    const QRxBODY ring = torus(1, 5, 8, 8);
    const TSxBODY handle(ring);
    const BBox limit = handle.get_entity_box(false), control = handle.get_entity_box(true);
    // On a uniform cubic the surface point at a control point is (1, 4, 1) / 6 of it and its
    // neighbours. With eight points 45 degrees apart on a circle, that scales the radius by (4 + 2
    // cos 45) / 6 = k, about 0.902. Control points therefore lie at radius / k: 1 / k is about
    // 1.108 for the tube, and (5 + 1.108) / k about 6.77 for the outer reach.
    const double k = (2 + std::cos(M_PI / 4)) / 3;
    EXPECT_NEAR(control.maximum.x, (5 + 1 / k) / k, 1e-9);
    EXPECT_NEAR(control.maximum.z, 1 / k, 1e-9);
    // The patches' control points of this torus reach just as far as the surface.
    EXPECT_NEAR(limit.maximum.x, 6, 1e-9);
    EXPECT_NEAR(limit.minimum.y, -6, 1e-9);
    EXPECT_NEAR(limit.maximum.z, 1, 1e-9);
    EXPECT_NEAR(limit.minimum.z, -1, 1e-9);
    std::vector<TSxEDGE> edges;
    handle.get_all_edges(edges);
    for (const TSxEDGE& edge : edges) {
        const GqGeNurbCurve3d curve = edge.GetCurve();
        ASSERT_GT(curve.numControlPoints(), 0);
        // Passing false gives the point on the surface, which is where the edge curve starts and
        // ends; the control point lies further out.
        const GqGePoint3d start = edge.get_start_vertex().get_position(false);
        EXPECT_NEAR(curve.startPoint().distanceTo(start), 0, 1e-9);
        EXPECT_NEAR(curve.endPoint().distanceTo(edge.get_end_vertex().get_position(false)), 0, 1e-9);
        EXPECT_NEAR(edge.edge_start_direction().length(), 1, 1e-12);
    }
    std::vector<TSxFACE> faces;
    handle.get_all_faces(faces);
    // Preset with one face to show that a successful call replaces the contents. For a face that
    // does not exist the call returns 0 and leaves the vector as it was, here with four entries.
    std::vector<TSxFACE> around{faces[1]};
    EXPECT_EQ(tsx::GetNeighborFaces(faces[0], around, false), 8u);
    EXPECT_EQ(tsx::GetNeighborFaces(faces[0], around, true), 4u);
    EXPECT_EQ(around.size(), 4u);
    EXPECT_EQ(tsx::GetNeighborFaces(TSxFACE(ring, 999), around, false), 0u);
    EXPECT_EQ(around.size(), 4u);
}

TEST_F(Queries, LumpsOfATorusAndABox) {
    tspline::Surface* ring = nullptr;
    tspline::Surface* block = nullptr;
    ASSERT_TRUE(
        CreateTorusPrimitive(nullptr, kWorld, {0, 0, 0}, 1, 5, ring, nullptr, 8, 8, false, false, false)
            .ok());
    ASSERT_TRUE(
        CreateBoxPrimitive(nullptr, kWorld, {20, 0, 0}, {21, 1, 1}, block, ring, 1, 1, 1, false, false, false)
            .ok());
    ASSERT_TRUE(CombineTSpline(nullptr, ring, block).ok());
    // After the combine, `ring` holds the faces of both shapes, so it is the only one carried.
    const QRxBODY body = carry(ring);
    EXPECT_EQ(tsx::GetLumpCount(body), 2u);
    std::vector<TSxFACE> faces;
    TSxBODY(body).get_all_faces(faces);
    tsx::LumpSets<TSxFACE> lumps;
    unsigned long long index = 99;
    // The last face belongs to the box, so the index becomes 1. The sets come out as 8 * 8 = 64
    // torus faces and 6 box faces.
    tsx::PropagateToLumpFaces(body, faces.back(), index, lumps);
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_EQ(lumps[0].size(), 64u);
    EXPECT_EQ(lumps[1].size(), 6u);
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(tsx::GetLumpId(body, TSxENTITY(faces.back())), 1u);
    EXPECT_FALSE(tsx::AllFacesInSameLump(body, {faces.front(), faces.back()}));
    EXPECT_TRUE(tsx::AllFacesInSameLump(body, {faces.front(), faces[1]}));
    tsx::LumpSets<TSxFACE> single;
    // The answer is false, yet the sets are still filled, one for each lump.
    EXPECT_FALSE(TSxBODY(body).is_single_lump(single, false));
    EXPECT_EQ(single.size(), 2u);
    // Sets already in the vector stay as they were; the lumps go into the sets appended for them.
    tsx::LumpSets<TSxFACE> held(1);
    held[0].insert(TSxFACE(body, 12345));
    tsx::PropagateToLumpFaces(body, faces.front(), index, held);
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].size(), 1u);
    EXPECT_EQ(held[1].size(), 64u);
    EXPECT_EQ(held[2].size(), 6u);
    // An id of none gives the count and empty sets, and leaves the index.
    tsx::LumpSets<TSxFACE> none;
    index = 7;
    tsx::PropagateToLumpFaces(body, TSxFACE(body, 0xFFFFFFFF), index, none);
    EXPECT_EQ(none.size(), 2u);
    EXPECT_TRUE(none[0].empty());
}

TEST_F(Queries, TagsAreSetsOfTheSurface) {
    const QRxBODY body = plane(4, 2, 4, 2);
    const HuxGUID guid("00112233445566778899AABBCCDDEEFF");
    std::vector<TSxFACE> first{TSxFACE(body, 3), TSxFACE(body, 7), TSxFACE(body, 0xFFFFFFFF)};
    // The id of none in the list does not make the tag fail, unlike id 999 below, which names a
    // face the surface lacks.
    EXPECT_TRUE(tsx::TagFaces(nullptr, body, guid, first));
    std::vector<TSxFACE> second{TSxFACE(body, 5)};
    EXPECT_TRUE(tsx::TagFaces(nullptr, body, guid, second));
    std::vector<TSxFACE> read;
    EXPECT_TRUE(tsx::GetFacesFromSet(body, guid, read));
    // Tagging again under the same GUID replaces the set: 3 and 7 are gone and only 5 is left.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].GetId(), 5u);
    std::vector<TSxEDGE> edges;
    // The tag holds faces, so asking the same GUID for edges finds nothing.
    EXPECT_FALSE(tsx::GetEdgesFromSet(body, guid, edges));
    std::vector<TSxFACE> held{TSxFACE(body, 1)};
    EXPECT_FALSE(tsx::GetFacesFromSet(body, HuxGUID(), held));
    EXPECT_FALSE(tsx::TagFaces(nullptr, body, HuxGUID(), second));
    // A face that is gone makes the tag fail.
    std::vector<TSxFACE> gone{TSxFACE(body, 999)};
    EXPECT_FALSE(tsx::TagFaces(nullptr, body, guid, gone));
    std::vector<TSxFACE> empty;
    // An empty list succeeds and removes the tag, which is why the read after it returns false.
    EXPECT_TRUE(tsx::TagFaces(nullptr, body, guid, empty));
    read.clear();
    EXPECT_FALSE(tsx::GetFacesFromSet(body, guid, read));
}

TEST_F(Queries, AMirroredPlane) {
    const QRxBODY body = plane(4, 2, 4, 2, true);
    EXPECT_TRUE(tsx::HasSymmetry(body));
    EXPECT_FALSE(tsx::IsAllSymmetryIsolated(body));
    std::vector<std::pair<int, GqGePlane>> planes;
    TSxBODY(body).get_all_sym_plane(planes);
    ASSERT_EQ(planes.size(), 1u);
    EXPECT_EQ(planes[0].first, 0);
    // The mirror plane is x = 2, halfway along the 4 wide plane: (2, 5, 7) lies on it and the
    // origin is 2 away.
    EXPECT_NEAR(planes[0].second.distanceTo({2, 5, 7}), 0, 1e-12);
    EXPECT_NEAR(planes[0].second.distanceTo({0, 0, 0}), 2, 1e-12);
    std::vector<TSxVERTEX> vertices;
    TSxBODY(body).get_all_vertices(vertices);
    // Finds a vertex by its place, so the test does not depend on id order. With no match it
    // returns a default handle.
    auto at = [&](double x, double y) {
        for (const TSxVERTEX& v : vertices)
            if (v.get_position(true).distanceTo({x, y, 0}) < 1e-9) return v;
        return TSxVERTEX();
    };
    std::vector<TSxENTITY> mirrors;
    EXPECT_TRUE(TSxENTITY(at(0, 0)).has_symmetric_entity(mirrors));
    ASSERT_EQ(mirrors.size(), 1u);
    // Reflecting (0, 0) in x = 2 gives (4, 0). A vertex on the mirror plane, such as (2, 1), has
    // no counterpart.
    EXPECT_EQ(mirrors[0].GetId(), at(4, 0).GetId());
    EXPECT_TRUE(TSxENTITY(at(2, 1)).is_on_symmetry_border());
    EXPECT_FALSE(TSxENTITY(at(0, 0)).is_on_symmetry_border());
    mirrors.clear();
    EXPECT_FALSE(TSxENTITY(at(2, 1)).has_symmetric_entity(mirrors));
    EXPECT_TRUE(mirrors.empty());
    std::vector<TSxFACE> faces;
    tsx::PropagateToReflectionFaces(body, 0, faces);
    EXPECT_EQ(faces.size(), 8u);
    // The surface has one symmetry plane, with index 0; asking for index 1 leaves the count at 8.
    tsx::PropagateToReflectionFaces(body, 1, faces);
    EXPECT_EQ(faces.size(), 8u);
    EXPECT_FALSE(TSxENTITY(TSxBODY(body)).has_symmetric_entity(mirrors));
}

}  // namespace
