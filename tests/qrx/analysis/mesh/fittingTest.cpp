/*
 * Fits exact surfaces, edges and corners to triangle meshes and measures the results. The first
 * test grows a bounded sheet from a few seed triangles and compares its type, area and facing with
 * the mesh; the second picks a face, an edge or a corner near a point. Meshes are mostly tilted so
 * that no fit can lean on the coordinate axes. Expected sizes are those of the smooth shape, which
 * the facets miss by more than the tolerance.
 */
#include <gmock/gmock.h>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/conversions.h"
#include "tests/qrx/analysis/mesh/meshes.h"
#include "tests/support/model/measures.h"

namespace test {
namespace {

using MeshFit = MeshTest;
using VEK::surface_type;

// A turn of 30 degrees about x. Picks on a tilted mesh are written in untilted coordinates and
// multiplied by it.
const GqGeMatrix3d kTilt = GqGeMatrix3d::rotation(kPi / 6, {1, 0, 0});

QRxMeshData Tilted(QRxMeshData data) {
    QRxMeshUtil::TransformMesh(kTilt, data);
    return data;
}

/// An arc of a profile, in 24 steps.
std::vector<std::array<double, 2>> Arc(double centre, double radius, double from, double to) {
    std::vector<std::array<double, 2>> points;
    for (int k = 0; k <= 24; ++k) {
        const double angle = std::lerp(from, to, k / 24.0), across = centre + radius * std::cos(angle);
        // The cosine of kPi / 2 comes out near 6e-17 and not 0. Revolved makes a single pole
        // vertex just for a radius that is not above 0, so without the snap the dome would end in
        // a ring of 48 almost coincident points.
        points.push_back({across < 1e-9 ? 0 : across, radius * std::sin(angle)});
    }
    return points;
}

TEST_F(MeshFit, TheSimplestSurfaceIsBoundedToItsRegionAndFacesAsTheMeshDoes) {
    // Four bands of the profile, 12 triangles (6 quads) from each. With 48 steps a full band has
    // 96 triangles, so patch(96 * 14) starts in band 14. Seeds from one band alone would lie on a
    // cone as well.
    const auto patch = [](unsigned first) {
        Indices seeds;
        for (unsigned row = 0; row < 4; ++row) {
            for (const unsigned id : Range(first + 96 * row, 12)) seeds.push_back(id);
        }
        return seeds;
    };
    // Areas are of the whole smooth region: the frustum has slant height hypot(3, 4) = 5, so kPi *
    // (5 + 2) * 5 = 35 kPi. The wall's facets add up to just 314.03 against 100 kPi = 314.16. The
    // bore's profile runs downwards, which turns its facets towards the axis.
    const struct {
        const char* name;
        QRxMeshData mesh;
        Indices seeds;
        surface_type type;
        double area;
    } cases[] = {
        {"side of a cube", CubeMesh(0, 10), {0}, surface_type::plane, 100},
        {"wall", Prism(64, 5, 10), Range(64, 8), surface_type::cone, 100 * kPi},
        {"bore", Revolved({{3, 10}, {3, 0}}, 48), Range(0, 96), surface_type::cone, 60 * kPi},
        {"frustum", Revolved({{0, 0}, {5, 0}, {2, 4}, {0, 4}}, 48), Range(48, 16), surface_type::cone,
         35 * kPi},
        {"dome", Revolved(Arc(0, 5, 0, kPi / 2), 48), patch(0), surface_type::sphere, 50 * kPi},
        {"outside of a ring", Revolved(Arc(10, 2, -kPi / 2, kPi / 2), 48), patch(96 * 14),
         surface_type::torus, 40 * kPi * kPi + 16 * kPi},
    };
    for (const auto& [name, mesh, seeds, type, expected] : cases) {
        SCOPED_TRACE(name);
        QRxPolysculptBody* body = Body(Tilted(mesh));
        const QRxBODY sheet = QRxMeshUtil::CreateQRxBODY(seeds, body, QRxSurfaceFromMesh::kAnySurface, 1e-4);
        EXPECT_TRUE(sheet.IsNotNULL());
        if (sheet.IsNULL()) continue;
        EXPECT_TRUE(is_sound(sheet));
        EXPECT_NEAR(area(sheet), expected, 0.05);

        const FACE* face = VEK::faces_of(xqrx::GetPointer(sheet)).front();
        EXPECT_EQ(face->equation()->get_type(), type);
        GqGeVector3d normal;
        QRxMeshUtil::GetNormal(body, seeds.front(), normal);
        // A mesh corner lies on the fitted surface, so the surface normal can be taken there and
        // compared with the facet's.
        const auto corner = body->GetVertex(body->GetFacetVertexIndex(seeds.front(), 0));
        const double agreement =
            dot(face->equation()->point_normal({corner.x, corner.y, corner.z}), qrx::to_kernel(normal));
        // The surface normal belongs to the geometry, and a reversed face points the other way, so
        // the sign is turned before the comparison.
        EXPECT_GT(face->reversed() ? -agreement : agreement, 0.9);
    }

    QRxPolysculptBody* prism = Body(Prism(64, 5, 10));
    // A plane cannot fit the round wall, and the prism has 256 triangles, so 1000 names none of
    // them. Both give a null body.
    EXPECT_TRUE(QRxMeshUtil::CreateQRxBODY(Range(64, 8), prism, QRxSurfaceFromMesh::kPlane, 1e-4).IsNULL());
    EXPECT_TRUE(QRxMeshUtil::CreateQRxBODY({1000}, prism, QRxSurfaceFromMesh::kAnySurface, 1e-4).IsNULL());
}

TEST_F(MeshFit, QuickFitsFindTheFaceEdgeAndCornerAtThePick) {
    QRxPolysculptBody* prism = Body(Tilted(Prism(64, 5, 10)));
    QRxMeshFittingData fit;
    ASSERT_TRUE(QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingFace, {64},
                                                      kTilt * GqGePoint3d(5, 0, 5), 2, prism, fit));
    // One seed grows to the whole wall, triangles 64 to 191, bounded by its two rims.
    EXPECT_EQ(fit.GetTriangleIndices(), Range(64, 128));
    EXPECT_EQ(fit.GetLoopNumber(), 2);
    EXPECT_NEAR(area(fit.GetQRxEntity()), 100 * kPi, 0.05);

    // The pick lies 1 below the top rim. The fitted edge is the full circle of 10 kPi, not the
    // 64-gon, which is 0.013 shorter.
    ASSERT_TRUE(QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingEdge, {64},
                                                      kTilt * GqGePoint3d(5, 0, 9), 2, prism, fit));
    EXPECT_NEAR(length(fit.GetQRxEntity()), 10 * kPi, 1e-3);
    EXPECT_FALSE(
        QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingVertex, {64}, {}, 2, prism, fit));

    // The fitter sees the mesh as it is now.
    ASSERT_TRUE(QRxMeshUtil::SimpleCut(prism, &context, {-1, 0, 0}, {}));
    ASSERT_TRUE(QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingEdge, {0},
                                                      kTilt * GqGePoint3d(5, 0, 9), 2, prism, fit));
    EXPECT_NEAR(length(fit.GetQRxEntity()), 5 * kPi, 1e-3);

    QRxPolysculptBody* cube = Body(CubeMesh(0, 10));
    // Triangle 2 is half of the top. The pick is 1 from the side y = 0 and 2.8 from the diagonal,
    // which is no sharp edge.
    ASSERT_TRUE(QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingEdge, {2}, {5, 1, 10}, 2,
                                                      cube, fit));
    EXPECT_NEAR(length(fit.GetQRxEntity()), 10, 1e-6);
    ASSERT_TRUE(QRxMeshUtil::QuickfittingMeshGeometry(partition, QRxMesh::kFittingVertex, {2}, {9, 1, 10}, 2,
                                                      cube, fit));
    EXPECT_LT(fit.GetBBox().centre().distanceTo({10, 0, 10}), 1e-6);
}

}  // namespace
}  // namespace test
