/*
 * Facets and strokes solids, sheets and edges, then judges the results by geometry instead of by
 * stored meshes: closedness, signed volume, distance from the true surface and lengths. Small
 * helpers take over the arrays that a call returns, free them and turn them into triangles or
 * points. The facet utility and its mesh builder are shared between calls, so a quality check has
 * to follow the faceting it judges, and the fixture deletes the builder after each test. The later
 * tests drive the wrapper, the global mesh manager and the STL output directly.
 */
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <sstream>

#include "platform/os/taskAllocator.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/faceting/facetUtility.h"
#include "qrx/analysis/faceting/facetWrapper.h"
#include "qrx/analysis/faceting/meshBuilder.h"
#include "qrx/analysis/faceting/stlOutput.h"
#include "qrx/analysis/faceting/transMesh.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/queries/collection.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using std::numbers::pi;
using testing::ElementsAre;
using VEK::position;
using xqrx::GetPointer;
using Builder = QRxBodyDLZoduMeshBuilder;
using Triangle = std::array<position, 3>;

// Copies the array and frees it with CoTaskMemFree, so the pointer is dead afterwards and must not
// be passed twice. A null array with a count of zero gives an empty vector, as freeing null does
// nothing.
template <class T>
std::vector<T> Taken(T* array, std::size_t count) {
    std::vector<T> values(array, array + count);
    CoTaskMemFree(array);
    return values;
}

// The count is in points, with three doubles to each, so two points are read from six doubles.
std::vector<position> TakenPoints(double* array, std::size_t count) {
    const std::vector<double> xyz = Taken(array, 3 * count);
    std::vector<position> points;
    for (std::size_t i = 0; i < xyz.size(); i += 3) points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
    return points;
}

QRxFacetUtility& Utility() { return QRxFacetUtility::GetFacetUtility(); }

/// The outputs of a faceting call.
struct Mesh {
    std::uint32_t vertexCount, triangleCount;
    double *vertices, *normals;
    std::uint32_t* indices;

    // Frees all three arrays, so it may be called once per faceting call, and anything read from
    // the raw pointers must be read before it. The normals are freed unread. The base is the
    // number of the first vertex. An index below it wraps round to a huge unsigned value, which
    // at() rejects just as it does one past the end.
    std::vector<Triangle> Take(std::uint32_t base) const {
        CoTaskMemFree(normals);
        const std::vector<position> points = TakenPoints(vertices, vertexCount);
        const std::vector<std::uint32_t> corners = Taken(indices, 3 * triangleCount);
        std::vector<Triangle> triangles(triangleCount);
        for (std::size_t i = 0; i < corners.size(); ++i)
            triangles[i / 3][i % 3] = points.at(corners[i] - base);
        return triangles;
    }
};

std::vector<Triangle> Facets(const QRxBODY& body, const QRxFacetingOptions& options) {
    Mesh m;
    EXPECT_TRUE(Utility().FacetFacesOfBody(body, options, &m.vertexCount, &m.triangleCount, &m.vertices,
                                           &m.normals, &m.indices));
    return m.Take(1);
}

/// The outputs of a stroking call.
struct Stroke {
    std::vector<position> points;
    std::vector<std::uint32_t> numbers;

    // Takes the stroking method as a member pointer, since the methods differ in their entity and
    // options but share their outputs. What the numbers mean depends on the method: points per
    // edge for StrokeEdgesOfBody, point indices from 1 for StrokeEdge.
    template <class Call, class Entity, class Options>
    Stroke(Call call, const Entity& entity, const Options& options) {
        std::uint32_t pointCount, numberCount, *numberArray;
        double* pointArray;
        EXPECT_TRUE((Utility().*call)(entity, options, &pointCount, &pointArray, &numberCount, &numberArray));
        points = TakenPoints(pointArray, pointCount);
        numbers = Taken(numberArray, numberCount);
    }
};

// Its length is the area of the triangle and its direction follows the winding, so a triangle
// wound the other way gives the opposite vector.
VEK::vector AreaVector(const Triangle& t) { return cross(t[1] - t[0], t[2] - t[0]) / 2; }

// Adds the signed tetrahedra between the origin and each triangle. The sum is the enclosed volume
// if the mesh is closed, wherever the origin lies, and it is positive if the triangles are wound
// outwards.
double Volume(const std::vector<Triangle>& triangles) {
    double volume = 0;
    for (const Triangle& t : triangles) volume += dot(AreaVector(t), t[0].as_vector()) / 3;
    return volume;
}

/// Vertices - edges + faces, with equal positions as one; none unless each side has just one opposite.
std::optional<int> EulerOfClosed(const std::vector<Triangle>& triangles) {
    std::map<std::array<double, 3>, int> vertices;
    // Gives a new position the next free number and a known one its old number. Positions are
    // compared exactly, so two faces whose shared points differ in the last bit count as torn
    // apart.
    const auto number = [&](const position& p) {
        return vertices.try_emplace({p.x(), p.y(), p.z()}, vertices.size()).first->second;
    };
    std::set<std::pair<int, int>> sides;
    for (const Triangle& t : triangles) {
        // Sides are directed. The same side met twice means two neighbours wound in opposite
        // senses, or more than two triangles on one edge, and either ends the count.
        for (int k = 0; k < 3; ++k)
            if (!sides.insert({number(t[k]), number(t[(k + 1) % 3])}).second) return {};
    }
    for (const auto& [from, to] : sides)
        if (!sides.contains({to, from})) return {};
    // Each edge was stored once in each direction, hence the half. A tetrahedron has 12 sides and
    // gives 4 - 6 + 4 = 2.
    return vertices.size() - sides.size() / 2 + triangles.size();
}

/// The worst of each measure over the builder's mesh.
struct Quality {
    // The limits are maxima and start at 0. Only facing is a minimum, the cosine of an angle, and
    // starts at its best value of 1.
    double deviation = 0, degrees = 0, length = 0, facing = 1, parameterError = 0, normalError = 0;

    explicit Quality(Builder& mesh) {
        for (const auto& [face, indices] : mesh.GetFaceTriangles()) {
            EXPECT_FALSE(indices.empty());
            for (std::size_t i = 0; i < indices.size(); i += 3) Add(mesh, GetPointer(face), &indices[i]);
        }
    }

    void Add(Builder& mesh, const FACE* face, const std::uint32_t* nodes) {
        const VEK::surface& surface = *face->equation();
        Triangle t;
        std::array<VEK::vector, 3> normals;
        VEK::par_pos uv;
        for (int k = 0; k < 3; ++k) {
            t[k] = qrx::to_kernel(mesh.GetVertexVec()[nodes[k]]);
            normals[k] = qrx::to_kernel(mesh.GetNormalVec()[nodes[k]]);
            uv = {mesh.GetTexCoordVec()[nodes[k]].x, mesh.GetTexCoordVec()[nodes[k]].y};
        }
        // After the loop uv belongs to the third corner, so the parameter and normal checks
        // compare with t[2] and normals[2]. The same uv is handed to the projections below.
        parameterError = std::max(parameterError, distance(surface.evaluate(uv), t[2]));
        normalError = std::max(
            normalError, (surface.evaluate_normal(uv) * (face->reversed() ? -1 : 1) - normals[2]).len());
        facing =
            std::min(facing, dot(normalise(AreaVector(t)), normalise(normals[0] + normals[1] + normals[2])));
        const auto measure = [&](const position& p) {
            deviation = std::max(deviation, distance(p, surface.point_perp(p, uv).point));
        };
        // The point a third of the way from the middle of one side to the opposite corner is the
        // centroid of the triangle.
        measure(interpolate(1.0 / 3, interpolate(0.5, t[0], t[1]), t[2]));
        for (int k = 0; k < 3; ++k) {
            // Middles of sides are not measured on spline surfaces, where the centroid alone
            // counts towards the deviation.
            if (!surface.as<VEK::spline>()) measure(interpolate(0.5, t[k], t[(k + 1) % 3]));
            length = std::max(length, distance(t[k], t[(k + 1) % 3]));
            degrees = std::max(degrees, angle_between(normals[k], normals[(k + 1) % 3]) * 180 / pi);
        }
    }
};

// Stretches the given body itself by 1.7 along x and returns the same handle, not a copy.
QRxBODY Stretched(const QRxBODY& body) {
    GqGeMatrix3d stretch;
    stretch(0, 0) = 1.7;
    EXPECT_OK(qrx::transform_body_non_uniform_scale(stretch, body));
    return body;
}

// The cylinder sticks out by 1 at both ends, so that no face of it coincides with a face of the
// block. What remains has a volume of 6000 - 270 pi.
QRxBODY DrilledBlock() { return Subtracted(Block(10, 20, 30), Cylinder({5, 10, -1}, {5, 10, 31}, 3)); }

class Faceting : public ModelTest {
    void TearDown() override { QRxFacetUtility::DeleteMeshBuilder(); }
};

TEST_F(Faceting, SolidsGiveClosedMeshesWithinTheirLimits) {
    const struct {
        const char* name;
        QRxBODY body;
        // The expected value is 2 for each closed shell less 2 for each hole through it. A ball
        // gives 2, a drilled block or a torus 0, and the hollow cube with its two shells 4.
        int euler;
    } solids[] = {
        {"drilled block", DrilledBlock(), 0},
        {"sphere", Sphere({1, 2, 3}, 5), 2},
        {"torus", Torus({0, 0, 0}, 5, 1), 0},
        {"cone", Cone({0, 0, 0}, {1, 2, 9}, 4, 0), 2},
        {"drilled cone", Subtracted(Cone({0, 0, 0}, {0, 0, 9}, 4, 0), Cylinder({-9, 0.5, 3}, {9, 0.5, 4}, 1)),
         0},
        {"hollow cube", HollowCube(), 4},
        {"hole across the seam",
         Subtracted(Cylinder({0, 0, 0}, {0, 0, 30}, 4), Cylinder({-9, 0, 9}, {9, 0, 9}, 2)), 0},
        {"sphere cut askew", Subtracted(Sphere({0, 0, 0}, 5), Cylinder({-9, 1, -7}, {9, 1, 7}, 2)), 0},
        {"thin tube",
         Subtracted(Cylinder({0, 0, 0}, {0, 0, 2}, 5), Cylinder({0.02, 0.01, -1}, {0.02, 0.01, 3}, 4.95)), 0},
        {"pinhole at the rim",
         Subtracted(Cylinder({0, 0, 0}, {0, 0, 2}, 5), Cylinder({4.6, 1.7, -1}, {4.6, 1.7, 3}, 0.02)), 0},
        {"ellipsoid", Stretched(Sphere({0, 0, 0}, 2)), 2},
    };
    for (const auto& [name, body, euler] : solids) {
        const double exact = volume(body), skin = area(body);
        // The first three numbers are the surface tolerance, the normal tolerance in degrees and
        // the longest edge, where 0 sets no limit. A tolerance of 5 exceeds the size of several
        // features, and even then the mesh has to stay closed with the right number of holes.
        for (const QRxFacetingOptions options : {QRxFacetingOptions(0.02), {1, 15}, {5}, {0.1, 0, 3, 2}}) {
            SCOPED_TRACE(testing::Message() << name << " at " << options.SurfaceTolerance);
            const std::vector<Triangle> triangles = Facets(body, options);
            EXPECT_EQ(EulerOfClosed(triangles), euler);
            // A mesh that strays from the skin by no more than the tolerance can be wrong in
            // volume by about area times tolerance.
            EXPECT_NEAR(Volume(triangles), exact, skin * options.SurfaceTolerance);
            // Reads the shared builder, which still holds the mesh of the Facets call above.
            // Another faceting call in between would make it judge the wrong mesh.
            const Quality worst(*QRxFacetUtility::GetMeshBuilder());
            EXPECT_LE(worst.deviation, options.SurfaceTolerance);
            EXPECT_LE(worst.degrees, options.NormalTolerance > 0 ? options.NormalTolerance + 1e-3 : 180);
            EXPECT_LE(worst.length, options.MaxEdgeLength > 0 ? options.MaxEdgeLength + 1e-5 : 100);
            EXPECT_GT(worst.facing, 0.1);
            EXPECT_LT(worst.parameterError, 1e-4);
            EXPECT_LT(worst.normalError, 1e-4);
        }
    }
}

TEST_F(Faceting, LeavesNoTraceAndFollowsToleranceAndTransform) {
    const QRxBODY ball = Sphere({0, 0, 0}, 10);
    HISTORY_STREAM* stream = GetPointer(ball)->stream();
    stream->set_mark();
    const auto facets = [&](double tolerance) {
        Mesh m;
        EXPECT_TRUE(Utility().FacetAllSurfaces(ball, tolerance, 0, &m.vertexCount, &m.vertices, &m.normals,
                                               &m.triangleCount, &m.indices, nullptr, /*oneBased=*/false));
        return m.Take(0);
    };
    const std::size_t fine = facets(0.01).size();
    EXPECT_LT(fine, 12000u);
    EXPECT_LT(facets(1).size(), fine / 50);
    // A tolerance of 0 picks one from the size of the body. The box round this ball has a diagonal
    // of 20 * sqrt(3), and a thousandth of that is the tolerance on the right.
    EXPECT_EQ(facets(0).size(), facets(0.02 * std::numbers::sqrt3).size());
    // Checked before the transform below, which is itself a change to the body.
    EXPECT_TRUE(stream->at_mark());

    // Facets the ball where it is first, so that a mesh wrongly kept from before the move would
    // fail the checks that follow.
    facets(0.1);
    GetPointer(ball)->set_transform(VEK::scale_transf(3) * VEK::reflect_transf(VEK::x_axis, {50, 0, 0}));
    const std::vector<Triangle> placed = facets(0.1);
    // The reflection turns the winding round. The volume is positive only if the faceting turns it
    // back.
    EXPECT_GT(Volume(placed), 0);
    // Scaling by 3 gives a radius of 30, and the mirror at x = 50 then takes the centre from 0 to
    // 100. The tolerance holds for the placed size, not for the ball before scaling.
    for (const Triangle& t : placed)
        ASSERT_NEAR(distance(interpolate(0.5, t[0], t[1]), {100, 0, 0}), 30, 0.1);
}

TEST_F(Faceting, ASheetComesOnceAndKeepsTheEdgeLength) {
    const QRxFACE face = qrx::faces_of(Rectangle(10, 10)).front();
    Mesh m;
    ASSERT_TRUE(Utility().FacetSingleFace(face, {0.1, 0, 2}, &m.vertexCount, &m.triangleCount, &m.vertices,
                                          &m.normals, &m.indices));
    double area = 0;
    // The signed areas add up to 100 only if the sheet is covered once. A second layer facing the
    // other way would cancel the sum to 0.
    for (const Triangle& t : m.Take(1)) area += AreaVector(t).z();
    EXPECT_NEAR(area, 100, 1e-9);
    EXPECT_LE(Quality(*QRxFacetUtility::GetMeshBuilder()).length, 2);

    ASSERT_TRUE(Utility().FacetSurfaces(face, 0.1, 0, &m.vertexCount, &m.vertices, &m.normals,
                                        &m.triangleCount, &m.indices));
    // Read before Take, which frees the indices.
    EXPECT_THAT(std::vector(m.indices, m.indices + 3), ElementsAre(1, 2, 3));
    EXPECT_EQ(m.Take(1).size(), 2u);
    EXPECT_FALSE(Utility().FacetSurfaces({}, 0.1, 0, &m.vertexCount, &m.vertices, &m.normals,
                                         &m.triangleCount, &m.indices));
    // The pointers in m were freed by the Take above, so this works only because the failed call
    // also resets the counts and pointers. Otherwise the arrays would be freed twice.
    EXPECT_TRUE(m.Take(1).empty());
}

TEST_F(Faceting, StrokesFollowTheEdgesOfTheBodyAsItIsNow) {
    const QRxBODY rod = Cylinder({0, 0, 0}, {0, 0, 8}, 5);
    const QRxFacetingOptions options(0.01);
    const Stroke rims(&QRxFacetUtility::StrokeEdgesOfBody, rod, options);
    ASSERT_EQ(rims.numbers.size(), 2u);
    // A chord of a circle of radius 5 stays within 0.01 if it spans at most about 0.1265 radians.
    // That takes 50 chords, hence 51 points with the closing one repeated.
    ASSERT_GT(rims.numbers[0], 50u);
    EXPECT_EQ(rims.points.front(), rims.points[rims.numbers[0] - 1]);
    for (std::size_t i = 1; i < rims.numbers[0]; ++i) {
        const position middle = interpolate(0.5, rims.points[i - 1], rims.points[i]);
        EXPECT_NEAR(std::hypot(rims.points[i].x(), rims.points[i].y()), 5, 1e-9);
        EXPECT_NEAR(std::hypot(middle.x(), middle.y()), 5, 0.01);
    }
    // Here the numbers are a pair of indices per segment. Each closed rim has one segment fewer
    // than points, and there are two rims.
    EXPECT_EQ(Stroke(&QRxFacetUtility::StrokeAllEdges, rod, 0.01).numbers.size(),
              2 * (rims.points.size() - 2));

    // The result is dropped on purpose: the cut changes rod itself, and the strokes below have to
    // see the new edges.
    Subtracted(rod, Cylinder({-9, 0, 4}, {9, 0, 4}, 2));
    const Stroke drilled(&QRxFacetUtility::StrokeEdgesOfBody, rod, options);
    EXPECT_EQ(drilled.numbers.size(), qrx::edges_of(rod).size());
    for (const QRxEDGE& edge : qrx::edges_of(rod)) {
        const Stroke one(&QRxFacetUtility::StrokeSingleEdge, edge, options);
        double length = 0;
        for (std::size_t i = 1; i < one.points.size(); ++i)
            length += distance(one.points[i - 1], one.points[i]);
        EXPECT_NEAR(length, test::length(edge), 0.05);
    }

    const QRxBODY cube = Cube();
    EXPECT_THAT(Stroke(&QRxFacetUtility::StrokeEdge, qrx::edges_of(cube)[0], 0.1).numbers, ElementsAre(1, 2));
    EXPECT_EQ(Stroke(&QRxFacetUtility::StrokeFace, qrx::faces_of(cube)[0], 0.1).numbers.size(), 8u);
    const Stroke ring(&QRxFacetUtility::StrokeEdge, qrx::edges_of(Circle({0, 0, 0}, {0, 0, 1}, 1))[0], 0.1);
    // A closed edge is listed without a repeated point. Its indices return to 1 at the end
    // instead, which makes them one more than the points.
    EXPECT_EQ(ring.numbers.size(), ring.points.size() + 1);
    EXPECT_EQ(ring.numbers.back(), 1u);
    EXPECT_TRUE(Stroke(&QRxFacetUtility::StrokeAllEdges, Sphere({0, 0, 0}, 1), 0.1).points.empty());
}

TEST_F(Faceting, TheWrapperFeedsASinkInItsOwnNumbers) {
    ObeVector<QRxFACE> faces = qrx::faces_of(DrilledBlock());
    const QRxBODY gone = Cube();
    // A face whose body is deleted before the faceting. The wrapper has to skip it and still
    // succeed.
    faces.push_back(qrx::faces_of(gone).front());
    ASSERT_OK(qrx::delete_entity(gone));
    Builder mesh;
    qrx::QRxFACET faceter(&mesh);
    faceter.set_global_refinement(0.01, 15, 0, false);
    ASSERT_OK(faceter.compute(faces));

    const auto node = [&](std::uint32_t index) { return qrx::to_kernel(mesh.GetVertexVec().at(index)); };
    std::vector<Triangle> triangles(mesh.GetNumFacets());
    for (std::size_t i = 0; i < 3 * triangles.size(); ++i)
        triangles[i / 3][i % 3] = node(mesh.GetVertexIndicesVec()[i]);
    // The wall of the hole has an area of 2 pi * 3 * 30 = 180 pi, and at a tolerance of 0.01 this
    // allows 1.8 pi. The flat faces add no error.
    EXPECT_NEAR(Volume(triangles), 6000 - 270 * pi, 1.8 * pi);
    // Twelve edges of the block and two rims of the hole. The deleted cube adds none.
    EXPECT_EQ(mesh.GetEdgeSegments().size(), 14u);
    for (const auto& [edge, segments] : mesh.GetEdgeSegments()) {
        double length = 0;
        for (std::size_t i = 0; i < segments.size(); i += 2)
            length += distance(node(segments[i]), node(segments[i + 1]));
        EXPECT_NEAR(length, test::length(edge), 0.05);
    }

    // A copy of the faceter carries the computed result and feeds the same sink, which appends to
    // what it holds instead of starting again.
    ASSERT_OK(qrx::QRxFACET(faceter).output());
    EXPECT_EQ(mesh.GetNumFacets(), 2 * triangles.size());
    // No edge could be split this finely: 30 units would need 30 thousand million pieces. The
    // failed compute must also leave nothing for output to send.
    faceter.set_global_refinement(1e-6, 0, 1e-9, false);
    EXPECT_TRUE(faceter.compute(faces).IsError());
    EXPECT_TRUE(faceter.output().IsError());
}

TEST_F(Faceting, TheGlobalMeshSharesItsNodes) {
    const QRxBODY block = Block(2, 4, 6), cone = Cone({0, 0, 0}, {0, 0, 5}, 2, 0);
    const QRxREFINEMENT coarse = qrx::initialize_refinement(block, {.surfaceTolerance = 0.1});
    const QRxREFINEMENT overridden = qrx::initialize_refinement(block, {.maxEdgeLength = 1});
    ASSERT_OK(qrx::set_entity_refinement(block, overridden, /*children=*/true));
    // Nodes are to be numbered from 10. Both refinements can be given up straight after, as the
    // checks below show that the manager and the block still have what they need.
    TRANS_MESH_MANAGER manager(GetPointer(coarse), 10);
    qrx::destroy_refinement(coarse);
    qrx::destroy_refinement(overridden);
    qrx::set_mesh_manager(&manager);

    EXPECT_TRUE(KAPI_FACET::facet_entity(GetPointer(cone)).ok());
    // A closed mesh without holes has V - E + F = 2 and E = 3F / 2, so 2V - F = 4. This holds only
    // if nodes are shared across faces, the seam and the apex.
    EXPECT_EQ(2 * manager.get_mesh()->get_num_nodes() - manager.get_mesh()->get_num_triangles(), 4);
    const VEK::transf shift = VEK::translate_transf({100, 0, 0});
    manager.set_transform(&shift);
    EXPECT_TRUE(KAPI_FACET::facet_entity(GetPointer(block)).ok());
    // The manager lives on the stack, so the global pointer to it is reset before the test can
    // return. The checks in between are EXPECTs for that reason: an ASSERT could leave early.
    qrx::set_mesh_manager(KAPI_FACET::no_mesh_manager());

    const TRANS_MESH& mesh = *manager.get_mesh();
    // The mesh starts afresh with each entity, so the cone is gone and the numbers begin at 10
    // again. The limit of 1 set on the block would split sides of 2, 4 and 6; two triangles a face
    // show that the manager's own refinement wins.
    ASSERT_EQ(mesh.get_num_triangles(), 12);
    EXPECT_THAT(std::set(mesh.get_triangles(), mesh.get_triangles() + 36),
                ElementsAre(10, 11, 12, 13, 14, 15, 16, 17));
    Triangle t;
    ASSERT_TRUE(mesh.get_triangle(0, t.data()));
    EXPECT_GE(t[0].x(), 100);
    EXPECT_EQ(VEK::vector(mesh.get_normals()[0], mesh.get_normals()[1], mesh.get_normals()[2]),
              normalise(AreaVector(t)));
    EXPECT_FALSE(mesh.get_triangle(12, t.data()));

    // The refinement lives on through its use by the block, and dies once that is cleared.
    EXPECT_TRUE(GetPointer(overridden)->alive());
    qrx::clean_facet_attrib(block);
    EXPECT_FALSE(GetPointer(overridden)->alive());
}

// Expects the file position to be at the end, as that gives the size. A binary file has 80 bytes
// of header, a count of 4 bytes and 50 bytes per triangle, which begin with a normal of 12. The
// last corner of the second triangle thus starts at 96 + 50 + 24 = 170. The bytes are copied out
// since they need not be aligned for a float.
std::vector<Triangle> ReadStl(std::FILE* file, bool binary) {
    std::string bytes(std::ftell(file), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::vector<position> corners;
    if (binary) {
        std::uint32_t count;
        std::memcpy(&count, &bytes[80], sizeof count);
        EXPECT_EQ(bytes.size(), 84 + 50 * count);
        for (std::size_t i = 0; i < 3 * count; ++i) {
            float xyz[3];
            std::memcpy(xyz, &bytes.at(96 + 50 * (i / 3) + 12 * (i % 3)), sizeof xyz);
            corners.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
    } else {
        EXPECT_TRUE(bytes.starts_with("solid") && bytes.ends_with("endsolid body\n"));
        std::istringstream text(bytes);
        double x, y, z;
        for (std::string word; text >> word;)
            if (word == "vertex" && text >> x >> y >> z) corners.emplace_back(x, y, z);
    }
    std::vector<Triangle> triangles(corners.size() / 3);
    for (std::size_t i = 0; i < corners.size(); ++i) triangles[i / 3][i % 3] = corners[i];
    return triangles;
}

TEST_F(Faceting, BodiesShareAnStlFile) {
    const QRxBODY block = Block(2, 4, 6);
    GetPointer(block)->stream()->set_mark();
    GqGeMatrix3d mirror;
    mirror(0, 0) = -1;
    for (const bool binary : {false, true}) {
        std::FILE* file = std::tmpfile();
        int count = 0;
        // The last two flags begin and end the file. The first call leaves it open and the second
        // continues it, with the count running on from 12 to 24.
        EXPECT_TRUE(qrx::stl_output_body(block, file, count, {.stlFormat = binary}, {}, true, false));
        EXPECT_TRUE(qrx::stl_output_body(block, file, count, {.stlFormat = binary}, mirror, false, true));
        const std::vector<Triangle> triangles = ReadStl(file, binary);
        EXPECT_EQ(count, 24);
        EXPECT_EQ(triangles.size(), 24u);
        // Each block has a volume of 48. Were the mirrored one not wound afresh, it would count as
        // -48 and the sum would be 0.
        EXPECT_NEAR(Volume(triangles), 96, 1e-9);
        EXPECT_FALSE(qrx::stl_output_body({}, file, count, {}, {}, true, true));
        std::fclose(file);
    }
    EXPECT_TRUE(GetPointer(block)->stream()->at_mark());

    int count = 0;
    EXPECT_FALSE(qrx::stl_output_body(block, nullptr, count, {}, {}, true, true));
    // Opening this device succeeds but writing to it fails for lack of space, and with buffering
    // the error may not show before the flush.
    std::FILE* full = std::fopen("/dev/full", "w");
    EXPECT_FALSE(qrx::stl_output_body(block, full, count, {}, {}, true, true));
    std::fclose(full);
}

}  // namespace
}  // namespace test
