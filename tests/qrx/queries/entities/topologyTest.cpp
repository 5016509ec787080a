/*
 * Checks what the model reports about its own structure: loops, shells, edge convexity, the order
 * of faces round an edge or vertex, connected groups, cells and the definitions of surfaces. The
 * bodies are small enough to count by hand, and faces and edges are picked by a point on them, so
 * the tests seldom depend on the order in which a body lists its parts. Where a query returns a
 * cyclic or unordered list, the test turns or matches it accordingly before comparing. Null and
 * empty input is covered beside the ordinary cases.
 */
#include "platform/vek/api/cells.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/cellFaces.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/entityCheck.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/modelerVersion.h"
#include "tests/qrx/queries/entities/fixtures.h"

namespace {

using namespace qrx;
using namespace test;
using testing::ElementsAre;
using testing::UnorderedElementsAreArray;

using Topology = ModelTest;

std::vector<LoopType> LoopTypes(const QRxENTITY& entity) {
    ObeVector<QRxLOOP> loops;
    get_all_loops(entity, loops);
    std::vector<LoopType> types;
    for (const QRxLOOP& loop : loops) types.push_back(get_loop_type(loop));
    return types;
}

TEST_F(Topology, ShowsNoSeamsAndNoPoles) {
    // Closed surfaces report no artificial edges: a whole sphere or torus has one face and no loop
    // at all. A cylinder has two circles with one vertex each, and four loops, one per cap and two
    // on the side. The pointed cone counts its apex as an edge, a vertex and a loop. The bore adds
    // 1 face, 2 edges and 2 vertices to the block's 6, 12 and 8, and its 10 loops are 4 on the
    // sides, 2 each on top and bottom and 2 in the bore.
    const struct {
        const char* name;
        QRxBODY body;
        Counts counts;
        std::size_t loops;
        int apexes;
    } cases[] = {
        {"sphere", Sphere({}, 3), {1, 0, 0}, 0, 0},
        {"torus", Torus({}, 10, 2), {1, 0, 0}, 0, 0},
        {"cylinder", Cylinder({}, {0, 0, 5}, 2), {3, 2, 2}, 4, 0},
        {"pointed cone", Cone({}, {0, 0, 4}, 3, 0), {2, 2, 2}, 3, 1},
        {"drilled block", DrilledBlock(), {7, 14, 10}, 10, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(std::ssize(faces_of(c.body)), c.counts.faces);
        EXPECT_EQ(std::ssize(edges_of(c.body)), c.counts.edges);
        EXPECT_EQ(std::ssize(vertices_of(c.body)), c.counts.vertices);
        EXPECT_EQ(LoopTypes(c.body).size(), c.loops);
        EXPECT_EQ(std::ranges::count_if(edges_of(c.body), isEdgeApexOfACone), c.apexes);
        EXPECT_EQ(std::ranges::count_if(vertices_of(c.body), is_apex_vertex), c.apexes);
        EXPECT_TRUE(is_ClosedSolidBody(c.body) && is_body_manifold(c.body));

        ObeVector<QRxENTITY> bad;
        EXPECT_OK(check_entity(c.body, bad, nullptr));
        EXPECT_TRUE(bad.empty());
    }
}

TEST_F(Topology, ClassifiesLoopsOnEveryKindOfSurface) {
    using enum LoopType;
    // The cylinder is drilled right through along x, so one face holds both holes, at x = 5 and x
    // = -5.
    const auto cross_drilled = [] {
        return Subtracted(Cylinder({0, 0, -9}, {0, 0, 9}, 5), Cylinder({-9, 0, 0}, {9, 0, 0}, 1));
    };
    // Keeps what lies beyond the corner in x, y and z; the far corner at 20 is outside all the
    // bodies used here.
    const auto half = [](const QRxBODY& body, const GqGePoint3d& corner) {
        return Intersected(body, Block(corner, {20, 20, 20}));
    };
    // A loop that goes round a periodic surface is neither outer nor a hole. On the cylinder and
    // cone the circles go round in v. The cuts through the torus go round its tube, which is u.
    // Half a cylinder no longer closes on itself, so its one loop is an ordinary outer loop, and
    // so is that of the half sphere, although it runs through both poles.
    const struct {
        const char* name;
        QRxFACE face;
        std::vector<LoopType> types;
    } cases[] = {
        {"top with a hole", FaceAt(DrilledBlock(), {1, 1, 30}), {kOuter, kHole}},
        {"bottom with a hole", FaceAt(DrilledBlock(), {1, 1, 0}), {kOuter, kHole}},
        {"bore", FaceAt(DrilledBlock(), {8, 10, 5}), {kRoundV, kRoundV}},
        {"holes on and off the seam", FaceAt(cross_drilled(), {0, 5, 0}), {kRoundV, kRoundV, kHole, kHole}},
        {"cone", FaceAt(Cone({}, {0, 0, 4}, 2, 0), {1, 0, 2}), {kRoundV, kApex}},
        {"dome", FaceAt(half(Sphere({}, 5), {-20, -20, 1}), {0, 3, 4}), {kOuter}},
        {"half sphere through the poles", FaceAt(half(Sphere({}, 5), {0, -20, -20}), {5, 0, 0}), {kOuter}},
        {"half cylinder", FaceAt(half(Cylinder({}, {0, 0, 4}, 2), {0, -20, -20}), {2, 0, 1}), {kOuter}},
        {"half torus", FaceAt(half(Torus({}, 10, 2), {0, -20, -20}), {12, 0, 0}), {kRoundU, kRoundU}},
    };
    for (const auto& c : cases) EXPECT_THAT(LoopTypes(c.face), UnorderedElementsAreArray(c.types)) << c.name;
    EXPECT_EQ(get_loop_type({}), kUnknown);
}

TEST_F(Topology, TellsBodiesApartByWhatTheyAreMadeOf) {
    QRxBODY empty;
    ASSERT_OK(make_body(empty, partition));
    const QRxBODY mixed = Cube();
    // The wire is moved into the cube's body, 10 away from the cube, so one body holds both kinds.
    ASSERT_OK(combine_bodies(Polyline({{20, 0, 0}, {30, 0, 0}}), mixed));
    // Touching along an edge or at a corner leaves a closed solid that is not manifold. A
    // single-sided sheet counts as solid but not closed. An empty or null body is closed without
    // being solid, as there is nothing in it that is open. A body with a wire beside its solid is
    // only mixed.
    const struct {
        const char* name;
        QRxBODY body;
        bool solid, closed, wire, mixed, manifold;
    } cases[] = {
        {"void", HollowCube(), true, true, false, false, true},
        {"cubes at an edge", United(Cube(), Block({10, 10, 0}, {20, 20, 10})), true, true, false, false,
         false},
        {"cubes at a corner", United(Cube(), Block({10, 10, 10}, {20, 20, 20})), true, true, false, false,
         false},
        {"open solid", Rectangle(2, 3, Sided::kSingle), true, false, false, false, true},
        {"sheet", Rectangle(2, 3), false, false, false, false, true},
        {"wire", Circle({}, {0, 0, 1}, 1), false, false, true, false, true},
        {"solid and wire", mixed, false, false, false, true, true},
        {"empty", empty, false, true, false, false, true},
        {"null", {}, false, true, false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::tuple(is_SolidBody(c.body), is_ClosedSolidBody(c.body), is_WireBody(c.body),
                             is_MixedBody(c.body), is_body_manifold(c.body)),
                  std::tuple(c.solid, c.closed, c.wire, c.mixed, c.manifold))
            << c.name;

    ObeVector<QRxSHELL> shells;
    // These rows are taken by position, the void first and the open solid fourth, so the order of
    // the table matters. The second call adds to the list and does not clear it.
    get_all_shells(cases[0].body, shells);
    get_all_shells(cases[3].body, shells);
    std::vector<VEK::shell_type> types;
    for (const QRxSHELL& shell : shells)
        KAPI_QUERY::is_shell_external(xqrx::GetPointer(shell), types.emplace_back());
    EXPECT_THAT(types, ElementsAre(VEK::shell_type::kOuter, VEK::shell_type::kVoid, VEK::shell_type::kOpen));
}

TEST_F(Topology, FindsConvexAndConcaveEdges) {
    const QRxBODY ell = Ell();
    const QRxBODY boss = United(Cube(), Cylinder({5, 5, 5}, {5, 5, 15}, 2));
    // The L has 6 corners and so 18 edges, of which the one at (5, 5) is concave. The boss adds a
    // convex rim at its top and a concave one at its foot, giving 12 + 1. The stadium has 8 convex
    // rim edges; its 4 upright edges are smooth and belong to neither list, and neither do the
    // edges of a sheet.
    const struct {
        QRxBODY body;
        std::size_t convex;
        ObeVector<QRxEDGE> concave;
    } cases[] = {
        {ell, 17, {EdgeAt(ell, {5, 5, 2})}},
        {boss, 13, {EdgeAt(boss, {5, 7, 10})}},
        {DrilledBlock(), 14, {}},
        {StadiumPrism(), 8, {}},
        {Rectangle(1, 1), 0, {}},
    };
    for (const auto& c : cases) {
        ObeVector<QRxEDGE> convex, concave;
        get_all_convex_edges(c.body, convex);
        get_all_concave_edges(c.body, concave);
        EXPECT_EQ(convex.size(), c.convex);
        EXPECT_EQ(concave, c.concave);
    }

    const QRxEDGE round = EdgeAt(StadiumPrism(), {0, 3, 2});
    // Cutting the prism out of a block leaves the same smooth edge with the material on the other
    // side. With smoothToo, the curvature beside the edge decides, so the round one is convex and
    // this one is not.
    const QRxEDGE hollow = EdgeAt(Subtracted(Block({-9, -9, 1}, {19, 9, 4}), StadiumPrism()), {0, 3, 2});
    EXPECT_TRUE(is_blend_smooth(round) && is_blend_smooth(hollow) && !is_blend_smooth_new(round));
    EXPECT_TRUE(is_edge_convex(round, /*smoothToo=*/true) && !is_edge_convex(hollow, /*smoothToo=*/true));
}

TEST_F(Topology, OrdersFacesRoundEdgesAndVertices) {
    const QRxBODY cube = Cube();
    const QRxFACE x = FaceAt(cube, {10, 5, 5}), y = FaceAt(cube, {5, 10, 5}), z = FaceAt(cube, {5, 5, 10});
    const QRxEDGE edge = adjacent(x, y);
    // The edge may run either way along z, and the order of its two faces turns with it, so the
    // expected order follows the end vertex.
    const bool upwards = get_position(get_end_vertex(edge)).z > 5;
    ObeVector<QRxFACE> faces;
    EXPECT_TRUE(get_ordered_faces_on_edge(edge, faces));
    EXPECT_THAT(faces, upwards ? ElementsAre(x, y) : ElementsAre(y, x));
    EXPECT_EQ(get_adjacent_face(edge, y), x);
    EXPECT_TRUE(get_adjacent_face(edge, z).IsNULL());

    const auto fans_at = [&](const QRxBODY& body, const GqGePoint3d& point) {
        // The list is shared with the test and keeps the faces of the last call, which the check
        // after the first fan uses.
        faces.clear();
        std::size_t count = 0;
        std::vector<VertexFaceListType> types;
        std::vector<std::size_t> sizes;
        const bool manifold =
            get_ordered_faces_on_vertex(find_vertex(body, point), faces, count, types, sizes);
        return std::tuple(manifold, types, sizes);
    };
    using enum VertexFaceListType;
    using Fans = std::invoke_result_t<decltype(fans_at), QRxBODY, GqGePoint3d>;
    EXPECT_EQ(fans_at(cube, {10, 10, 10}), (Fans{true, {kClosed}, {3}}));
    // The faces form a ring with no fixed start, so x is brought to the front and only the
    // direction of travel is compared.
    std::ranges::rotate(faces, std::ranges::find(faces, x));
    EXPECT_THAT(faces, ElementsAre(x, y, z));
    EXPECT_EQ(fans_at(Rectangle(1, 1), {}), (Fans{true, {kOpen}, {1}}));
    // The two cubes share just this corner. Their faces form two separate closed fans of three,
    // and the vertex is not manifold.
    EXPECT_EQ(fans_at(United(Cube(), Block({10, 10, 10}, {20, 20, 20})), {10, 10, 10}),
              (Fans{false, {kClosed, kClosed}, {3, 3}}));

    faces.clear();
    EXPECT_TRUE(get_ordered_faces_on_vertex_r9(find_vertex(cube, {10, 10, 10}), faces));
    std::ranges::rotate(faces, std::ranges::find(faces, x));
    // This query goes round the same corner the opposite way.
    EXPECT_THAT(faces, ElementsAre(x, z, y));
}

TEST_F(Topology, WalksAWireFromAVertexOnlyUnderALaterVersion) {
    const QRxBODY body = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    const ObeVector<QRxCOEDGE> all = coedges_of(body);
    // A coedge of a wire leads to no face or body by itself; its edge does lead to the body.
    EXPECT_TRUE(get_body(all[0]).IsNULL() && get_face(all[0]).IsNULL());
    EXPECT_EQ(get_body(get_edge(all[0])), body);

    const auto walk_from = [&](const GqGePoint3d& point) {
        ObeVector<QRxCOEDGE> walked;
        get_ordered_coedges_from_wire(get_wire(body), find_vertex(body, point), walked);
        return walked;
    };
    EXPECT_EQ(walk_from({}), all);
    // Starting from the far end gives just the first coedge here, and the whole wire backwards
    // once the version below is set. The version must therefore be set after this check.
    EXPECT_THAT(walk_from({2, 1, 0}), ElementsAre(all[0]));
    const QRxSetModelerVersion version(QRxModelerVersion(12));
    EXPECT_THAT(walk_from({2, 1, 0}), ElementsAre(all[2], all[1], all[0]));
}

TEST_F(Topology, GroupsConnectedFacesAndMapsEntitiesToACopy) {
    const QRxBODY body = United(DrilledBlock(), Block({20, 0, 0}, {30, 10, 10}));
    // The five empty groups must be gone afterwards. The block from x = 20 does not touch the
    // drilled one, which ends at 10, so exactly two groups remain, of 7 and 6 faces.
    std::vector<ObeVector<QRxFACE>> groups(5);
    ASSERT_TRUE(get_connected_faces(faces_of(body), groups));
    EXPECT_THAT(groups, testing::UnorderedElementsAre(testing::SizeIs(7), testing::SizeIs(6)));

    QRxBODY copy;
    ASSERT_OK(copy_body(body, copy, partition));
    for (const GqGePoint3d point : {GqGePoint3d(8, 10, 15), GqGePoint3d(30, 5, 5)})
        EXPECT_EQ(find_mapping_face(FaceAt(body, point), copy), FaceAt(copy, point));
    EXPECT_EQ(find_mapping_edge(EdgeAt(body, {30, 10, 5}), copy), EdgeAt(copy, {30, 10, 5}));
    EXPECT_EQ(find_mapping_vertex(find_vertex(body, {30, 0, 0}), copy), find_vertex(copy, {30, 0, 0}));
    // A body that is no copy has no counterpart to offer.
    EXPECT_TRUE(find_mapping_face(faces_of(body).back(), Sphere({}, 1)).IsNULL());
}

TEST_F(Topology, LeavesTheFaceBetweenTwoCellsOutOfTheirBoundary) {
    const QRxBODY body = Cube();
    // The non-regular union keeps the wall at x = 10 between the cubes, so the body has 6 + 6 - 1
    // = 11 faces. Leaving out the wall gives the 10 expected below.
    ASSERT_OK(boolean(Block({10, 0, 0}, {20, 10, 10}), body, kNonRegularUnion));
    ASSERT_TRUE(KAPI_CTOP::attach(xqrx::GetPointer(body)).ok());
    QRxHandleSet<QRxFACE> boundary;
    qrxVEK::GetBoundaryFacesOfCells(xqrx::GetPointer(body), boundary);
    EXPECT_EQ(boundary.size(), 10u);
    EXPECT_FALSE(boundary.contains(FaceAt(body, {10, 5, 5})));
}

using Definitions = ModelTest;

TEST_F(Definitions, SignAConeByItsSlopeAndItsInside) {
    GqGePoint3d centre;
    GqGeVector3d axis, major;
    double sine = 0, cosine = 0, ratio = 0;
    // The radius falls from 5 to 2 over a height of 4, so the slant is 5, the sine 3 / 5 and the
    // cosine 4 / 5. Halfway up the radius is 3.5.
    const QRxFACE side = FaceAt(Cone({}, {0, 0, 4}, 5, 2), {3.5, 0, 2});
    get_def_cone_signed(get_surface_equation(side), centre, axis, sine, cosine, major, ratio);
    // The sign of the sine depends on which way the axis points. The product with axis.z is the
    // same for both.
    EXPECT_NEAR(sine * axis.z, -0.6, 1e-12);
    EXPECT_NEAR(cosine, 0.8, 1e-12);
    EXPECT_TRUE(is_StronglyConicalFace(side) && !is_CylindricalFace(side));

    EXPECT_TRUE(is_FaceNormalReversed(FaceAt(DrilledBlock(), {8, 10, 15})));
    EXPECT_TRUE(is_FaceNormalReversed(FaceAt(HollowCube(), {8, 5, 5})));
    EXPECT_FALSE(is_FaceNormalReversed(FaceAt(Cylinder({}, {0, 0, 4}, 3), {3, 0, 2})));
}

TEST_F(Definitions, FollowTheSenseOfTheFace) {
    const QRxBODY body = DrilledBlock();
    const QRxFACE top = FaceAt(body, {1, 1, 30}), bottom = FaceAt(body, {1, 1, 0});
    EXPECT_TRUE(Near(plane_normal(top), {0, 0, 1}));
    EXPECT_TRUE(Near(plane_normal(bottom), {0, 0, -1}));
    // A face that is not a plane gives the zero vector.
    EXPECT_TRUE(Near(plane_normal(FaceAt(body, {8, 10, 15})), {}));

    const QRxEDGE rim = EdgeAt(body, {5, 13, 30});
    // An edge runs with the material of the face on its left, seen against the normal. Round a
    // hole in the top that is clockwise, so at the largest y it goes towards +x. The bore's face
    // uses the same edge the other way.
    EXPECT_TRUE(Near(get_edge_direction_on_face_boundary(top, rim, {5, 13, 30}), {1, 0, 0}));
    EXPECT_TRUE(
        Near(get_edge_direction_on_face_boundary(get_adjacent_face(rim, top), rim, {5, 13, 30}), {-1, 0, 0}));
    // The rim does not bound the bottom face, and the result is the zero vector.
    EXPECT_TRUE(Near(get_edge_direction_on_face_boundary(bottom, rim, {5, 13, 30}), {}));
}

TEST_F(Definitions, GiveTheParameterRangeOfAFaceAcrossItsSeam) {
    for (const double x : {-1.0, 1.0}) {
        // For x = -1 the corners of the block are given in descending x. One of the two halves
        // contains the seam.
        const QRxBODY half = Intersected(Cylinder({}, {0, 0, 4}, 2), Block({0, -9, -9}, {9 * x, 9, 9}));
        VEK::par_box range;
        const QRxFACE face = FaceAt(half, {2 * x, 0, 1});
        ASSERT_TRUE(KAPI_QUERY::param_range(xqrx::GetPointer(face), range).ok());
        EXPECT_NEAR(range.u_range().length(), 4, 1e-9);
        EXPECT_NEAR(range.v_range().length(), kPi, 1e-9);
        // The middle of the range must land in the middle of the face, at (2x, 0, 2). A range that
        // went the other way round the seam would have the same length but put it on the opposite
        // side.
        EXPECT_TRUE(Near(to_gqge(xqrx::GetPointer(get_surface_equation(face))->evaluate(range.mid())),
                         {2 * x, 0, 2}));
    }
}

}  // namespace
