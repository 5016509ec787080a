/*
 * Checks the links between bodies, faces, loops, coedges, edges and vertices: walks in both
 * directions, deletion, coedges that move between owners, and lists that grow. It works on the two
 * triangles of the fixture, whose shared diagonal and surface show what one face's change does to
 * the other.
 */
#include "tests/platform/vek/model/square.h"

namespace VEK {
namespace {

using testing::ElementsAre;
using Topology = StreamTest;

TEST_F(Topology, WalksGoUpAndDownWithoutDuplicates) {
    EXPECT_THAT(vertices_of(square.body), testing::ElementsAreArray(square.corners));
    // Six coedges but five edges, as both triangles use the diagonal.
    EXPECT_EQ(edges_of(square.body).size(), 5U);
    EXPECT_THAT(faces_of(square.corners[0]), ElementsAre(square.lower, square.upper));
    EXPECT_THAT(faces_of(square.corners[3]), ElementsAre(square.upper));
    EXPECT_THAT(shells_of(square.diagonal), ElementsAre(square.shell));
    EXPECT_THAT(wires_of(square.lower), ElementsAre());
    EXPECT_EQ(body_of(square.corners[1]), square.body);
    EXPECT_EQ(square.diagonal->coedge()->partner()->face(), square.upper);
    EXPECT_EQ(square.lower->loops()[0]->start()->partner(), nullptr);
}

TEST_F(Topology, KillingATreeSparesWhatOthersUse) {
    kill_tree(square.lower);
    EXPECT_THAT(square.shell->faces(), ElementsAre(square.upper));
    EXPECT_EQ(square.diagonal->coedge()->partner(), nullptr);
    EXPECT_FALSE(square.corners[1]->alive());
    // Corner 0 loses the edge to corner 1 and keeps the diagonal and the edge from corner 3.
    // Corner 1 had no edge outside the lower face, so it went too.
    EXPECT_EQ(square.corners[0]->edges().size(), 2U);
    EXPECT_EQ(square.plane->use_count(), 1);
    EXPECT_EQ(brief_call([&] { square.lower->set_reversed(true); }).error_number(), error::kDeletedEntity);

    kill_tree(square.body);
    EXPECT_THAT(stream->live_entities(), ElementsAre());
}

TEST_F(Topology, ACoedgeThatChangesOwnerLeavesItsLoopClosed) {
    LOOP* loop = square.lower->loops()[0];
    const Children<COEDGE> ring = loop->coedges();
    WIRE* wire = create<WIRE>();
    wire->set_coedges({ring[0], ring[1]});

    EXPECT_THAT(loop->coedges(), ElementsAre(ring[2]));
    // The one coedge left closes on itself, whereas in the open wire a coedge at an end names
    // itself as its own neighbour.
    EXPECT_EQ(ring[2]->next(), ring[2]);
    EXPECT_EQ(ring[0]->previous(), ring[0]);
    EXPECT_EQ(ring[0]->next(), ring[1]);
    EXPECT_EQ(ring[1]->next(), ring[1]);
    EXPECT_FALSE(wire->is_closed());
    wire->set_coedges(ring);
    EXPECT_TRUE(wire->is_closed());
}

TEST_F(Topology, EqualValuesLeaveNoRecord) {
    square.shell->set_faces(square.shell->faces());
    square.lower->set_geometry(square.plane);
    square.lower->loops()[0]->set_coedges(square.lower->loops()[0]->coedges());
    square.diagonal->set_coedges(square.diagonal->coedges());
    square.diagonal->set_vertices(square.corners[0], square.corners[2]);
    square.corners[1]->set_coords({1, 0, 0});
    EXPECT_TRUE(stream->at_mark());
}

TEST_F(Topology, GrowingListsShareStorageButNotBranches) {
    FACE* third = create<FACE>();
    square.shell->add_face(third);
    DELTA_STATE* fork = stream->set_mark();
    const Children<FACE> three = square.shell->faces();
    FACE* fourth = create<FACE>();
    square.shell->set_faces({square.lower, square.upper, third, fourth});
    // The fourth face was appended in the storage that the list of three already used.
    EXPECT_EQ(square.shell->faces().begin(), three.begin());
    DELTA_STATE* four = stream->set_mark();

    stream->roll_to(fork);
    // Back at the fork, this face wants the slot that `fourth` fills on the other branch; it must
    // not overwrite it.
    square.shell->add_face(create<FACE>());
    stream->roll_to(four);
    EXPECT_EQ(square.shell->faces().back(), fourth);
}

}  // namespace
}  // namespace VEK
