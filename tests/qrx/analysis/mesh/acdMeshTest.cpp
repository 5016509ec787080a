/*
 * Checks the clash side's mesh wrapper: feature edges reach a callback as polylines, and a kernel
 * view taken early follows data set later, while a copy of the wrapper keeps its own data.
 */
#include "platform/vek/api/clashMesh.h"
#include "qrx/analysis/clash/acdMesh.h"
#include "tests/qrx/analysis/mesh/meshes.h"

namespace test {
namespace {

using testing::DoubleNear;
using testing::Pointwise;

using AcdMesh = MeshTest;

TEST_F(AcdMesh, BodyReportsItsRimsAndThenItsSharpEdges) {
    // The perimeter of the inscribed 24-gon, not of the circle: radius 3 gives 18.796 where the
    // circle has 18.850, far outside the 1e-5 allowed.
    const auto rim = [](double radius) { return 2 * 24 * radius * std::sin(kPi / 24); };
    const std::pair<QRxMeshData, std::vector<double>> kCases[] = {
        {Revolved({{0, 0}, {2, 0}, {3, 5}}, 24), {rim(3), rim(2)}},
        {CubeMesh(0, 2), std::vector(12, 2.0)},
    };
    for (const auto& [data, expected] : kCases) {
        std::vector<double> lengths;
        const auto note = [](void* list, const ObeVector<GqGePoint3d>& polyline) {
            static_cast<std::vector<double>*>(list)->push_back(LengthOf(polyline));
        };
        QRxAcdMesh::GetMeshBodyEdges(*Body(data), note, &lengths);
        EXPECT_THAT(lengths, Pointwise(DoubleNear(1e-5), expected));
    }
}

TEST_F(AcdMesh, KernelSeesDataThatIsSetLaterButNotThatOfACopy) {
    QRxAcdMesh mesh;
    const index_mesh_interface* seen = mesh.Mesh()->index_mesh();
    mesh.SetMeshData(CubeMesh(0, 2));
    const QRxAcdMesh copy = mesh;
    EXPECT_EQ(seen->num_facets(), 12);
    mesh = QRxAcdMesh();
    EXPECT_EQ(seen->num_facets(), 0);
    // Corner 7 has all three axis bits set, so it is the high corner.
    EXPECT_EQ(copy.Mesh()->index_mesh()->vertex_position(7), VEK::position(2, 2, 2));
}

}  // namespace
}  // namespace test
