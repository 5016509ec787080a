/*
 * Checks that the labels left by the first boolean stage are enough to rebuild either operand.
 * Stage one turns the blank into a body holding the cells of both operands; for each label a fresh
 * copy is cut down by stage two to the cells bearing it, and its volume must match that operand as
 * measured beforehand.
 */
#include "platform/vek/model/cellEntities.h"
#include "qrx/construction/copies.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using CellLabels = ModelTest;

// The graph is dropped, but the blank comes back still divided into cells, which makes it an
// operand with inner faces.
QRxBODY cellular(const QRxBODY& blank, const QRxBODY& tool) {
    QRxCellGraph graph;
    EXPECT_OK(qrx::selective_boolean_stage1(blank, tool, graph));
    return blank;
}

QRxBODY island_in_a_void() { return United(HollowCube(), Sphere({5, 5, 5}, 1)); }

TEST_F(CellLabels, TheLabelledCellsMakeUpEachBody) {
    // The cases lean on contact that is hard to classify: coincident faces, tangency, nested
    // voids. In "air enclosed by both" the pocket between z = 5 and z = 8 is shut in by the two
    // bodies yet belongs to neither.
    const struct {
        const char* name;
        QRxBODY blank, tool;
    } cases[] = {
        {"alike", Cube(), Cube()},
        {"alike and curved", Torus({}, 10, 2), Torus({}, 10, 2)},
        {"flush", Cube(), Block(5, 5, 10)},
        {"plugged hole", DrilledPlate(), Cylinder({20, 15, 0}, {20, 15, 10}, 5)},
        {"capped hole", DrilledPlate(), Cylinder({20, 15, -2}, {20, 15, 12}, 7)},
        {"buried with its hole", DrilledPlate(), Block({-1, -1, -1}, {50, 50, 50})},
        {"buried with its void", HollowCube(), Sphere({5, 5, 5}, 20)},
        {"island", island_in_a_void(), Sphere({5, 5, 5}, 4)},
        {"island and void cut", island_in_a_void(), Block({1, 1, 1}, {5, 9, 9})},
        {"two voids", HollowCube(), Subtracted(Sphere({5, 5, 5}, 4.5), Sphere({6, 5, 5}, 3))},
        {"air enclosed by both", Subtracted(Cube(), Block({2, 2, 5}, {8, 8, 10})),
         Block({0, 0, 8}, {10, 10, 12})},
        {"ring and bar", Torus({}, 10, 2), Cylinder({-20, 1, 0}, {20, 1, 0}, 1)},
        {"crossed cylinders", Cylinder({0, 0, -9}, {0, 0, 9}, 3), Cylinder({-9, 0, 0}, {9, 0, 0}, 2)},
        {"apex on a face", Cube(), Cone({5, 5, 2}, {5, 5, 10}, 2, 0)},
        {"tangent inside", Cube(), Cylinder({5, 5, -2}, {5, 5, 12}, 5)},
        {"tangent sphere", Cube(), Sphere({5, 5, 7}, 3)},
        {"cellular operands", cellular(Cube(), Sphere({10, 5, 5}, 3)),
         cellular(Block({3, 3, 3}, {20, 7, 7}), Disk({8, 5, 5}, {1, 0, 0}, 1))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Measured before stage one changes the blank. The array is indexed by label, so the tool
        // must come first and the blank second, matching kInTool and kInBlank.
        const double volumes[] = {volume(c.tool), volume(c.blank)};
        QRxCellGraph graph;
        EXPECT_OK(qrx::selective_boolean_stage1(c.blank, c.tool, graph));
        for (const auto label : {QRxCellGraph::kInTool, QRxCellGraph::kInBlank}) {
            QRxBODY copy;
            ASSERT_OK(qrx::copy_body(c.blank, copy, partition));
            // The labels are read from the copy, not from the graph of stage one, so they have to
            // survive copying.
            const QRxCellGraph cells = qrx::labelled_cell_graph(xqrx::GetPointer(copy)).labelled(label);
            EXPECT_OK(qrx::selective_boolean_stage2(copy, cells, false));
            EXPECT_TRUE(is_solid_of(copy, volumes[label], 1e-5)) << label;
        }
    }
}

}  // namespace
}  // namespace test
