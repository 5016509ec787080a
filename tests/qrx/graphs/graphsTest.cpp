/*
 * Checks the adjacency graphs of faces, vertices and cells, first on graphs wired by hand from the
 * faces of two separate solids, then on graphs derived from modelled bodies. The hand-made ones
 * take their vertices in index order, so expected lists show where a query keeps that order and
 * where it walks the graph instead. Queries by order depend on an earlier order_from, which stores
 * its distances in the graph. The last tests read cell labels after a first boolean stage and
 * marks carried through a body copy.
 */
#include <gmock/gmock.h>

#include "platform/vek/model/cellEntities.h"
#include "qrx/construction/copies.h"
#include "qrx/graphs/faceGraph.h"
#include "qrx/graphs/limitTracking.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using testing::ElementsAre;
using xqrx::GetPointer;
using Graphs = ModelTest;

/// Ten distinct entities, and graphs of them.
struct Chains : ModelTest {
    QRxFaceGraph graph(int vertices, const std::vector<std::pair<int, int>>& edges) const {
        QRxFaceGraph made;
        for (int i = 0; i < vertices; ++i) made.add_vertex(f[i]);
        for (const auto& [a, b] : edges) made.add_edge(f[a], f[b]);
        return made;
    }

    const std::vector<FACE*> f =
        xqrx::GetPointers(qrx::faces_of(United(Cube(), Block({20, 0, 0}, {30, 10, 10}))));
};

TEST_F(Chains, PathsCutVerticesAndOrders) {
    // Seven pairs give five edges: {1, 0} repeats {0, 1}, and {4, 9} names a face that is no
    // vertex of this graph.
    const QRxFaceGraph g = graph(6, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {3, 4}, {1, 0}, {4, 9}});
    EXPECT_EQ(g.edge_count(), 5u);
    EXPECT_EQ(g.component_of(f[5]), 0);
    // Vertex 3 alone joins 4 to the ring 0-1-2-3. The isolated vertex 5 counts as a cut vertex
    // too, while f[6], which is not in the graph, does not.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(g.is_cut_vertex(f[i]), i == 3 || i == 5) << i;

    g.order_from(f[4]);
    QRxFaceGraph path;
    EXPECT_FALSE(g.shortest_path(path, f[0], f[5]));
    EXPECT_TRUE(g.shortest_path(path, f[0], f[2]));
    // The way through f[1] is just as short, so this fixes the choice between equals as well as
    // the length.
    EXPECT_THAT(path.vertices(), ElementsAre(f[0], f[3], f[2]));
    std::vector<FACE*> ordered;
    g.get_vertex_entities(ordered, true);
    // Distances from f[4] are 0 for itself, 1 for f[3], 2 for f[0] and f[2], and 3 for f[1]. The
    // unreachable f[5] sorts before them.
    EXPECT_THAT(ordered, ElementsAre(f[5], f[4], f[3], f[0], f[2], f[1]));
}

TEST_F(Chains, ManyComponentsAreCopiedBreadthFirstInNewVersionsOnly) {
    const auto last_component = [&](int vertices, const qrx::QRxModelerVersion& version) {
        const qrx::QRxSetModelerVersion scope(version);
        QRxFaceGraph component;
        // Three vertices are linked and the others stand alone, so 10 vertices make 8 components
        // and 9 make 7.
        graph(vertices, {{2, 0}, {0, 1}}).component(component, xqrx::MakeCurrency(f[0]));
        return component.vertices();
    };
    // A breadth-first walk from f[1] meets f[0], then f[2]. The two cases below keep the order of
    // insertion: one has the older version, the other one component fewer.
    EXPECT_THAT(last_component(10, {220, 1}), ElementsAre(f[1], f[0], f[2]));
    EXPECT_THAT(last_component(10, {220, 0}), ElementsAre(f[0], f[1], f[2]));
    EXPECT_THAT(last_component(9, {220, 1}), ElementsAre(f[0], f[1], f[2]));
}

TEST_F(Chains, DifferenceCanKeepTheEndsOfCutEdges) {
    const QRxFaceGraph g = graph(4, {{0, 1}, {1, 2}, {2, 3}});
    QRxFaceGraph plain, with_ends;
    g.graph_difference(graph(2, {{0, 1}}), plain, false);
    g.graph_difference(graph(2, {{0, 1}}), with_ends, true);
    EXPECT_THAT(plain.vertices(), ElementsAre(f[2], f[3]));
    // The edge 1-2 is cut by taking out 0 and 1. Keeping its end f[1] keeps the edge, hence two
    // edges below.
    EXPECT_THAT(with_ends.vertices(), ElementsAre(f[1], f[2], f[3]));
    EXPECT_EQ(with_ends.edge_count(), 2u);
}

TEST_F(Graphs, FacesAndVerticesOfACube) {
    const QRxBODY cube = Cube();
    const QRxFaceGraph graph = qrx::generate_graph_from_faces(qrx::faces_of(cube));
    const QRxFACE bottom = FaceAt(cube, {5, 5, 0}), top = FaceAt(cube, {5, 5, 10});
    graph.order_from(bottom);
    // Order 0 is the bottom itself, order 1 its four sides, order 2 the top.
    for (const auto& [order, count] : {std::pair{0, 1u}, {1, 4u}, {2, 1u}}) {
        ObeVector<QRxFACE> faces;
        graph.get_faces_of_order(order, faces);
        EXPECT_EQ(faces.size(), count);
    }
    ObeVector<QRxFACE> between;
    // A face has nothing between it and itself, which is reported as false.
    EXPECT_FALSE(qrx::find_all_bends_between_faces(graph, top, top, between));
    EXPECT_TRUE(qrx::find_all_bends_between_faces(graph, bottom, top, between));
    EXPECT_EQ(between.size(), 4u);
    EXPECT_EQ(qrx::generate_sheet_metal_graph_from_faces(qrx::faces_of(cube)).edge_count(), 0u);

    const auto corners = qrx::create_vertex_adjacency_graph(qrx::edges_of(cube));
    EXPECT_EQ(corners.edge_count(), 12u);
    EXPECT_EQ(corners.get_vertex_info(0).name, "(Vertex 7)");
}

TEST_F(Graphs, CellsKnowWhichBodiesTheyLieIn) {
    const struct {
        const char* name;
        QRxBODY blank, tool;
        std::vector<std::string> cells;
        std::size_t edges;
    } cases[] = {
        {"overlap", Cube(), Block({5, 0, 0}, {15, 10, 10}), {"b", "bt", "t"}, 2},
        {"tool inside", Cube(), Sphere({5, 5, 5}, 3), {"b", "bt"}, 1},
        {"blank inside", Sphere({5, 5, 5}, 3), Cube(), {"t", "bt"}, 1},
        {"void filled", HollowCube(), Sphere({5, 5, 5}, 3), {"b", "t"}, 1},
        {"void covered", HollowCube(), Sphere({5, 5, 5}, 4), {"b", "bt", "t"}, 2},
        {"along an edge", Cube(), Block({10, 10, 0}, {20, 20, 10}), {"b", "t"}, 0},
        {"sheet", Cube(), Disk({5, 5, 4}, {0, 0, 1}, 20), {"b", "b", "t"}, 3},
    };
    for (const auto& c : cases) {
        QRxCellGraph graph;
        ASSERT_OK(qrx::selective_boolean_stage1(c.blank, c.tool, graph)) << c.name;
        std::vector<std::string> cells;
        for (std::size_t i = 0; i < graph.vertex_count(); ++i) {
            // Each flag serves as a repeat count of 0 or 1, so a cell in both bodies reads "bt".
            // The lists are compared in vertex order.
            const qrx::kinds kinds = graph.get_vertex_info(i).kinds;
            cells.push_back(std::string(kinds[QRxCellGraph::kInBlank], 'b') +
                            std::string(kinds[QRxCellGraph::kInTool], 't'));
        }
        EXPECT_EQ(cells, c.cells) << c.name;
        EXPECT_EQ(graph.edge_count(), c.edges) << c.name;
    }
}

TEST_F(Graphs, LimitMarksFollowSplitsAndAreCopiedUnlessTurnedOff) {
    const QRxBODY cube = Cube();
    qrx::set_LimitTrackingFaces({FaceAt(cube, {5, 5, 0})}, {FaceAt(cube, {5, 5, 10})});
    // The slot runs right across the top and splits it in two, so one marked face becomes two; the
    // bottom stays whole.
    Subtracted(cube, Block({4, -1, 8}, {6, 11, 11}));
    ObeVector<QRxFACE> from, to;
    // Ending with false leaves tracking turned on again after the test.
    for (const bool off : {true, false}) {
        qrx::TurnLimitTrackingOff(off);
        QRxBODY copy;
        ASSERT_OK(qrx::copy_body(cube, copy, partition));
        qrx::get_LimitTrackingFaces(copy, from, to);
        EXPECT_EQ(from.size(), off ? 0u : 1u);
        EXPECT_EQ(to.size(), off ? 0u : 2u);
    }
}

}  // namespace
}  // namespace test
