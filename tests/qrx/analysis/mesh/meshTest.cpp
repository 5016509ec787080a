/*
 * Drives the mesh utilities and the facet selector on small solids whose measures can be worked
 * out by hand. Most tests build a body from mesh data, run one operation and compare volume, area
 * or length with the exact value for the faceted shape. Others check that refused input leaves its
 * target alone, that results map back to the input triangles, and that saving, undo and the end of
 * a document keep values consistent. MeshHolder exists so that the two stored mesh types can pass
 * through a real document.
 */
#include <gmock/gmock.h>

#include "platform/gqge/spline3d.h"
#include "platform/hux/exception.h"
#include "platform/obe/data.h"
#include "qrx/analysis/mesh/facetSelector.h"
#include "qrx/session/metaTypes.h"
#include "tests/qrx/analysis/mesh/meshes.h"
#include "tests/support/host/document.h"

/// A host's object that holds the two stored mesh values.
class MeshHolder : public ObeIDed {
public:
    OBE_DECLARE_META(MeshHolder);
    void Save(ObeStream& stream) const {
        stream.SaveBase();
        stream << mesh << fit;
    }
    // Reads in the order in which Save writes: base, mesh, fit. The stream calls carry no names,
    // so a change of order in one must be made in the other.
    void Load(ObeStream& stream) {
        stream.LoadBase();
        stream >> mesh >> fit;
    }

    QRxMeshData mesh;
    QRxMeshFittingData fit;
};
QRX_DEFINE_META(MeshHolder, ObeIDed, 0, 0, "0123456789ABCDEF0123456789ABCDEF")

namespace test {
namespace {

using Mesh = MeshTest;
using testing::ElementsAre;
using Util = QRxMeshUtil;

TEST_F(Mesh, ValuesCombineWithThemselvesAndSurviveASave) {
    Document document;
    MeshHolder* holder = document.Make<MeshHolder>();
    holder->mesh = CubeMesh(0, 1);
    // Source and target are the same object, so the append must cope with arrays that grow while
    // it reads them. The 24 floats and 36 indices double, and the second half of the indices is
    // raised by the 8 vertices already there.
    holder->mesh.Combine(holder->mesh);
    holder->mesh.SetSeedTriangleIndices({3});
    const Indices& indices = holder->mesh.GetTriangleIndices();
    ASSERT_EQ(holder->mesh.GetVertices().size(), 48);
    ASSERT_EQ(indices.size(), 72);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(indices[36 + i], indices[i] + 8);
    holder->fit.SetMeshFittingData(QRxMesh::kFittingFace, {1, 2}, {{{1, 2, 3}}, {{4, 5, 6}, {7, 8, 9}}}, 7,
                                   BBox{{}, {1, 1, 1}}, {});
    holder->fit.SetSeedTriangleIndices({5});

    Bytes saved = document.Save();
    const Document loaded(saved);
    const MeshHolder& twin = *loaded.All<MeshHolder>().front();
    EXPECT_TRUE(twin.mesh == holder->mesh);
    EXPECT_EQ(twin.fit.GetLoopNumber(), 2);
    EXPECT_TRUE(twin.fit.GetLoopAsPolyLine() == holder->fit.GetLoopAsPolyLine());
    EXPECT_THAT(twin.fit.GetSeedTriangleIndices(), ElementsAre(5));
    // A file cut in half has to end in an exception and not in a partly filled document.
    saved.resize(saved.size() / 2);
    EXPECT_THROW(Document{saved}, HuxException);
}

TEST_F(Mesh, MeasuresHoldThroughAMirrorAndARepair) {
    // The 32-gon of radius 5 has area 400 sin(kPi / 16) = 78.036, times height 10. The surface is
    // two such caps and a wall of 31.3655 * 10, together 469.727.
    const double volume = 4000 * std::sin(kPi / 16);
    QRxMeshData data = Prism(32, 5, 10);
    PSC::MESH* mesh = Body(data)->GetMesh();
    EXPECT_NEAR(Util::GetVolume(mesh), volume, 1e-3);
    EXPECT_NEAR(Util::GetArea(mesh), 469.7271, 1e-3);
    EXPECT_LT(Util::GetCentreOfGravity(mesh).distanceTo({0, 0, 5}), 1e-5);

    GqGeMatrix3d mirror;
    // A reflection reverses the winding of the triangles, yet the volume below must keep its sign
    // as well as its size.
    mirror(0, 0) = -1;
    ASSERT_TRUE(Util::TransformMesh(mirror, data));
    EXPECT_NEAR(Util::GetVolume(Body(data)->GetMesh()), volume, 1e-3);

    // An unwelded soup, with every third triangle turned.
    ObeVector<float> soup;
    // Every triangle gets three vertices of its own, so 128 triangles give 384 vertices and no two
    // share an index. Neighbours can then be found by position alone.
    for (const unsigned vertex : data.GetTriangleIndices())
        soup.insert(soup.end(), &data.GetVertices()[3 * vertex], &data.GetVertices()[3 * vertex] + 3);
    Indices indices = Range(0, soup.size() / 3);
    // A step of 9 indices is three triangles; swapping two corners turns a triangle over.
    for (std::size_t i = 0; i < indices.size(); i += 9) std::swap(indices[i], indices[i + 1]);
    ASSERT_TRUE(Util::RepairNormals(soup, indices));
    data.SetMeshData(soup, indices);
    QRxPolysculptBody* body = Body(data);
    EXPECT_NEAR(Util::GetVolume(body->GetMesh()), volume, 1e-3);
    ASSERT_TRUE(Util::CloseCracks(body));
    // Welding leaves 32 vertices on each rim and the two cap centres.
    EXPECT_EQ(body->GetVertexCount(), 66);
    EXPECT_EQ(Util::GetNumComponents(body->GetMesh()), 1);

    // An index far beyond the 384 vertices. The transform has to refuse before it writes anything,
    // or data would no longer equal the copy.
    indices.back() = 1 << 30;
    data.SetMeshData(soup, indices);
    const QRxMeshData broken = data;
    EXPECT_FALSE(Util::TransformMesh(mirror, data));
    EXPECT_TRUE(data == broken);
}

TEST_F(Mesh, AClashIsTheCommonSolid) {
    const QRxMeshData cube = CubeMesh(-1, 1);
    const auto shift = [](double x, double y, double z) { return GqGeMatrix3d::translation({x, y, z}); };
    // The turned cube shares an octagon of area 8 (sqrt(2) - 1) over a height of 2. Shifts by (2,
    // 0, 0) and (2, 2, 0) leave the cubes touching in a face and along an edge, which counts as no
    // clash: the call succeeds with an empty mesh.
    const std::pair<GqGeMatrix3d, double> cases[] = {
        {GqGeMatrix3d::rotation(kPi / 4, {0, 0, 1}), 16 * (std::sqrt(2) - 1)},
        {shift(1, 1, 1), 1},
        {shift(3, 0, 0), 0},
        {shift(2, 0, 0), 0},
        {shift(2, 2, 0), 0},
        {GqGeMatrix3d::scaling(0.5), 1}};
    for (const auto& [place, volume] : cases) {
        // Starts out filled, so an empty result shows that the old content was replaced.
        QRxMeshData clash = cube;
        ASSERT_TRUE(Util::AnalyzeClash(cube, cube, {}, place, clash));
        EXPECT_EQ(clash.IsEmpty(), volume == 0);
        EXPECT_NEAR(Util::GetVolume(Body(clash)->GetMesh()), volume, 1e-5);
    }
    QRxMeshData untouched = cube;
    // An open tube encloses no solid, so the call fails and its output stays as it was.
    EXPECT_FALSE(Util::AnalyzeClash(cube, Revolved({{0.5, 0}, {0.5, 2}}, 8), {}, {}, untouched));
    EXPECT_TRUE(untouched == cube);
}

TEST_F(Mesh, SeparatedPiecesMapBackToTheInput) {
    const ObeVector<Util::vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}, {6, 0, 0},
                                         {5, 1, 0}, {5, 0, 1}, {9, 0, 0}, {9, 1, 0}, {9, 0, 1}};
    // Two tetrahedra with their triangles interleaved, after a lone triangle. The expected pieces
    // put the two with four triangles before the single one, although that comes first in the
    // input.
    const Indices indices{8, 9, 10, 0, 1, 2, 4, 6, 5, 0, 1, 3, 4, 5, 7, 1, 2, 3, 5, 6, 7, 2, 0, 3, 6, 4, 7};
    ObeVector<ObeVector<Util::vec3>> points;
    ObeVector<Indices> corners, corner_maps, triangle_maps;
    ASSERT_TRUE(Util::SeparateMesh(&context, vertices, indices, points, corners, corner_maps, triangle_maps));
    ASSERT_THAT(triangle_maps, ElementsAre(Indices{1, 3, 5, 7}, Indices{2, 4, 6, 8}, Indices{0}));
    EXPECT_THAT(corner_maps[0], testing::Not(testing::Contains(0)));
    // The maps hold positions in the index list, not vertex numbers. Triangle 1 is (0, 1, 2),
    // wound against the other faces of its tetrahedron, so it comes back as (0, 2, 1) and its
    // second corner stems from position 5 instead of 4.
    EXPECT_EQ(corner_maps[0][1], 5);
    for (std::size_t piece = 0; piece < 3; ++piece) {
        for (std::size_t i = 0; i < corners[piece].size(); ++i) {
            EXPECT_EQ(points[piece][corners[piece][i]], vertices[indices[corner_maps[piece][i]]]);
        }
    }
    EXPECT_FALSE(Util::SeparateMesh(nullptr, vertices, indices, points, corners, corner_maps, triangle_maps));
}

TEST_F(Mesh, SlicesAndPlaneCutsCloseTheirLoops) {
    std::vector<std::vector<GqGePoint3d>> loops;
    ASSERT_TRUE(Util::SliceToPolyline(Body(Revolved({{3, 0}, {5, 0}, {5, 10}, {3, 10}, {3, 0}}, 32)),
                                      {0, 0, 4}, {0, 0, 1}, loops));
    ASSERT_EQ(loops.size(), 2);
    // LengthOf adds no closing segment, so the full perimeter is reached just when a loop repeats
    // its first point. The outer loop comes first.
    EXPECT_NEAR(LengthOf(loops[0]), 31.3655, 1e-3);
    EXPECT_NEAR(LengthOf(loops[1]), 18.8193, 1e-3);

    QRxPolysculptBody* body = Body(Prism(32, 5, 10));
    // Each vertex carries its own position as an attribute. Vertices made by the cut need
    // interpolated values, so the stored z must still match the real one afterwards.
    std::vector<Util::vec3> heights;
    for (unsigned i = 0; i < body->GetVertexCount(); ++i) heights.push_back(body->GetVertex(i));
    ASSERT_TRUE(Util::AddVertexAttribute(context.GetMeshContext(), body->GetMesh(), "place", heights));
    ASSERT_TRUE(Util::SimpleCut(body, &context, {0, 0, 1}, {0, 0, 4}));
    // The part below height 4 stays, without a lid: one cap of 78.036 and a wall of 31.3655 * 4.
    // Being open, it reports a volume of 0.
    EXPECT_NEAR(Util::GetArea(body->GetMesh()), 203.4981, 1e-3);
    EXPECT_EQ(Util::GetVolume(body->GetMesh()), 0);
    GqGeVector3d unset;
    ASSERT_TRUE(Util::GetVertexAttribute(body->GetMesh(), "place", heights, unset));
    for (unsigned i = 0; i < body->GetVertexCount(); ++i)
        EXPECT_NEAR(heights.at(i).z, body->GetVertex(i).z, 1e-4);

    std::vector<float> xyz;
    std::vector<unsigned> pairs;
    ASSERT_TRUE(Util::GetMeshOutlines(context.GetMeshContext(), body->GetMesh(), xyz, pairs));
    double outline = 0;
    // Indices come in pairs, one per segment. The open rim lies at constant height, so x and y are
    // enough for its length.
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        outline += std::hypot(xyz[3 * pairs[i]] - xyz[3 * pairs[i + 1]],
                              xyz[3 * pairs[i] + 1] - xyz[3 * pairs[i + 1] + 1]);
    }
    EXPECT_NEAR(outline, 31.3655, 1e-3);
}

TEST_F(Mesh, AProjectionCutLeavesWallsAndRims) {
    // Far from the origin and tilted, the rims are planar only to the precision of floats.
    for (const GqGeMatrix3d& place : {GqGeMatrix3d(), GqGeMatrix3d::translation({100, 50, 70}) *
                                                          GqGeMatrix3d::rotation(0.5, {1, 2, 3})}) {
        QRxMeshData cube = CubeMesh(0, 10);
        Util::TransformMesh(place, cube);
        QRxPolysculptBody* body = Body(cube);
        ObeVector<GqGePoint3d> square{{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {4, 6, 0}};
        for (GqGePoint3d& corner : square) corner = place * corner;

        HXTxPolysculptBody* result = nullptr;
        Indices walls;
        ObeVector<ObeVector<GqGePoint3d>> rims;
        ASSERT_TRUE(
            Util::ProjectionCut(body, result, &context, place * GqGeVector3d(0, 0, 1), square, walls, rims));
        // The cut body belongs to the caller, while the input body must keep its volume of 1000.
        // The hole takes 2 * 2 * 10 = 40 and adds four walls of 2 * 10.
        const std::unique_ptr<HXTxPolysculptBody> cut(result);
        EXPECT_NEAR(Util::GetVolume(cut->GetMesh()), 960, 1e-2);
        EXPECT_NEAR(Util::GetVolume(body->GetMesh()), 1000, 1e-2);
        QRxMeshData wall_mesh;
        Util::GetMeshData(cut->GetMesh(), walls, wall_mesh);
        EXPECT_NEAR(Util::GetArea(Body(wall_mesh)->GetMesh()), 80, 1e-2);
        ASSERT_EQ(rims.size(), 2);
        // The distance from last to first point makes the sum 8 whether or not a rim repeats its
        // start.
        for (const auto& rim : rims) EXPECT_NEAR(LengthOf(rim) + rim.back().distanceTo(rim.front()), 8, 1e-3);
    }
}

TEST_F(Mesh, ACrossSectionKnowsWhetherItEndsInside) {
    // The path enters at x = 0. Ending at 12 it crosses the whole cube, for a section of 10 * 10;
    // ending at 5 it stops inside, for 5 * 10, and the section is not closed.
    for (const double end : {12.0, 5.0}) {
        HXTxPolysculptBody* result = nullptr;
        bool is_closed = false;
        ASSERT_TRUE(Util::CrossSection(Body(CubeMesh(0, 10)), result, &context, {0, 0, 1},
                                       {{-1, 3, 0}, {end, 3, 0}}, is_closed));
        EXPECT_NEAR(Util::GetArea(result->GetMesh()), 10 * std::min(end, 10.0), 1e-3);
        EXPECT_EQ(is_closed, end > 10);
        delete result;
    }
}

TEST_F(Mesh, SelectionsFollowTheHostsUndo) {
    context.EnableHistory(true);
    QRxPolysculptBody* body = Body(CubeMesh(0, 10));
    QRxMeshFacetSelector selector(body);
    std::vector<std::uint32_t> hits;
    // A ray from (2, 3, 20). It meets the top at (3, 5, 10), in triangle 3, and the bottom at (4,
    // 7, 0), in triangle 0, so hits follow the ray and not the numbering.
    ASSERT_TRUE(selector.DirectSelectFacets({2, 3, 20}, {0.1, 0.2, -1}, hits));
    EXPECT_THAT(hits, ElementsAre(3, 0));

    const auto brush = [&](float radius, bool back_faces, bool add) {
        selector.BeginFacetSelection({radius, back_faces, 0});
        EXPECT_TRUE(selector.ContinueFaceSelection({5, 5, 10}, {0, 0, 1}) &&
                    selector.ApplyFaceSelection(add));
        selector.EndFaceSelection();
        return selector.GetSelectedTriangleCount();
    };
    // Radius 20 reaches the whole cube, but the bottom's two triangles face away and are left out.
    // The small brush at the centre of the top then removes the two that meet there, and the last
    // one adds all 12.
    EXPECT_EQ(brush(20, false, true), 10);
    EXPECT_EQ(brush(1, false, false), 8);
    EXPECT_EQ(brush(20, true, true), 12);

    std::uint64_t coordinates = 0, corners = 0, ends = 0, *triangles = nullptr, *edges = nullptr;
    float* points = nullptr;
    ASSERT_TRUE(
        selector.GetIndexedListsFromSelection(coordinates, &points, corners, &triangles, ends, &edges));
    // Counts are of numbers, not of items: 8 vertices of 3 coordinates, 12 triangles of 3 corners
    // and 18 edges of 2 ends, diagonals included. The caller frees the three arrays.
    EXPECT_THAT((std::array{coordinates, corners, ends}), ElementsAre(24, 36, 36));
    delete[] points;
    delete[] triangles;
    delete[] edges;

    Document document;
    document.Transact([&] { selector.ClearSelectedTriangles(); });
    EXPECT_EQ(selector.GetSelectedTriangleCount(), 0);
    Undo();
    EXPECT_EQ(selector.GetSelectedTriangleCount(), 12);
    ObeVector<GqGePolyline3d*> outlines;
    // Asked between Undo and Redo: if this query left a step in the history, the redo below could
    // no longer clear the selection. The caller owns the outline.
    ASSERT_TRUE(Util::GetFaceOutlines(body, {2, 3}, outlines));
    ASSERT_EQ(outlines.size(), 1);
    delete outlines.front();
    Redo();
    EXPECT_EQ(selector.GetSelectedTriangleCount(), 0);

    selector.SetAllowBackFaceSelection(false);
    // Looking down, the outline covers the half of the top with x > y, which is triangle 2.
    // Triangle 1 lies below it on the bottom but faces away, and the sides are seen edge on.
    EXPECT_TRUE(selector.ApplyFreeFormSelection({0, 0, -1}, {{-1, -1, 0}, {11, -1, 0}, {11, 11, 0}}, false,
                                                false, {}, {}, false, false));
    Indices caught;
    selector.GetSelectedTriangles(caught);
    EXPECT_THAT(caught, ElementsAre(2));
}

TEST_F(Mesh, NothingDanglesWhenASegmentTakesItsContextAlong) {
    auto document = std::make_unique<Document>();
    auto* doomed = new QRxPolysculptContext(document->Segment());
    doomed->EnableHistory(true);
    QRxPolysculptBody body(doomed, nullptr);
    body.InitializeMesh(CubeMesh(0, 1).GetVertices(), CubeMesh(0, 1).GetTriangleIndices());
    QRxMeshFacetSelector selector(&body);
    selector.BeginFacetSelection({});
    const QRxMeshHistoryNode node = doomed->GetCurrentHistoryNode();
    // A node belongs to the context that made it, so another context refuses to roll to it.
    EXPECT_FALSE(context.RollToHistoryNode(node));

    // The segment ends the context with it, while the body and the selector on the stack live on.
    // They must answer as if empty, and their destructors run after the context has gone.
    document.reset();
    EXPECT_FALSE(node.IsAlive());
    EXPECT_EQ(body.GetTriangleCount(), 0);
    EXPECT_FALSE(selector.ContinueFaceSelection({}, {0, 0, 1}));
    EXPECT_EQ(selector.GetSelectedTriangleCount(), 0);
}

}  // namespace
}  // namespace test
