/*
 * Recognises the blends on a finished shape, changes their sizes, takes them off and puts them
 * back. The outcome is compared with the same shape built with the new size from the start. A
 * BlendNetwork carries the sequences between these steps: it is edited in place after recognition,
 * and both remove_blends and restore_blends are given that same network.
 */
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gtest/gtest.h>

#include "platform/vek/ops/blend/reblend.h"
#include "tests/platform/vek/blend/blendShapes.h"

namespace blend_test {
namespace {

using namespace VEK;
using namespace VEK::ops;

BlendNetwork network_at(const TopoDS_Shape& shape, const gp_Pnt& point) {
    return BlendRecogniser(shape).network_of(std::array{face_at(shape, point)});
}

TEST(Reblend, GivesWhatBlendingWithTheNewRadiusGives) {
    // Each case builds its shape from a radius, so that the same function yields both the start,
    // with 2, and the goal, with 3.
    const struct {
        const char* name;
        std::function<TopoDS_Shape(double)> make;
        // A point near the blend, not always on it: {20, 0, 20} is the sharp corner that the
        // rounding has cut away.
        gp_Pnt near;
        std::size_t sequences;
        bool convex;
    } cases[] = {
        {"edge",
         [](double r) {
             return rounded(block(), {{20, 0, 20}}, r);
         },
         {20, 0, 20},
         1,
         true},
        {"all edges",
         [](double r) { return rounded(block(), middles_of_edges(block()), r); },
         {20, 0, 20},
         12,
         true},
        {"rim",
         [](double r) {
             return rounded(rod({0, 0, 0}, 10, 20), {{10, 0, 20}}, r);
         },
         {0, 10, 20},
         1,
         true},
        {"concave",
         [](double r) {
             return rounded(bracket(), {{10, 15, 10}}, r);
         },
         {10, 15, 10},
         1,
         false},
        {"across a hole",
         [](double r) {
             return rounded(block() - rod({20, 3, -1}, 2, 22), {{20, 0, 20}}, r);
         },
         {5, 0, 20},
         1,
         true},
        {"under another blend",
         [](double r) {
             return rounded(rounded(block(), {{0, 0, 10}}, r), {{20, 0, 20}}, 1);
         },
         {0, 0, 10},
         2,
         true},
        {"mitred",
         [](double r) {
             const TopoDS_Shape box = block();
             auto blends = blends_at(box, {{20, 0, 20}, {0, 15, 20}}, {.size = 2});
             // Only the first blend follows the radius; the second stays at 2 in the goal too, so
             // its sequence has to count as dependent or it would be set to 3 below.
             blends[0].size = r;
             return blend_edges(box, blends).shape;
         },
         {20, 0, 20},
         2,
         true},
        {"round a groove",
         [](double r) {
             const TopoDS_Shape grooved = block() - rod({20, -5, 18}, 6, 40, {0, 1, 0});
             // The groove's circle, of radius 6 about z = 18, meets the top at 20 -/+ sqrt(36 -
             // 4), that is at x = 14.3 and 25.7, and its lowest line is at z = 12. The five edges
             // form one chain across the block.
             return rounded(grooved, {{5, 0, 20}, {14.3, 15, 20}, {20, 0, 12}, {25.7, 15, 20}, {35, 0, 20}},
                            r);
         },
         {5, 0, 20},
         5,
         true},
        {"beside a ball",
         [](double r) {
             // The ball's centre is 2 inside the face x = 40, so it meets that face in a circle of
             // radius sqrt(64 - 4) = 7.75, whose lowest point is at z = 12.3.
             return rounded(block() + BRepPrimAPI_MakeSphere(gp_Pnt(38, 15, 20), 8).Shape(), {{40, 15, 12.3}},
                            r);
         },
         {40.6, 15, 11.9},
         1,
         false},
        {"tee",
         [](double r) {
             return rounded(rod({-30, 0, 0}, 10, 60, {1, 0, 0}) + rod({0, 0, 0}, 5, 25), {{5, 0, 10}}, r);
         },
         {5.5, 0, 10.5},
         1,
         false},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const TopoDS_Shape shape = given.make(2);
        BlendNetwork network = network_at(shape, given.near);
        ASSERT_EQ(network.sequences.size(), given.sequences);
        EXPECT_EQ(network.sequences[0].convex, given.convex);
        for (BlendSequence& sequence : network.sequences) {
            // A dependent sequence keeps the size it has. The rounding of radius 1 in "under
            // another blend" must be one, as it would fail the check for 2 that follows.
            if (sequence.reach == BlendSequence::Reach::Dependent) continue;
            EXPECT_TRUE(sequence.size.is_constant());
            EXPECT_NEAR(sequence.size.at(0), 2, 1e-4);
            sequence.size = 3;
        }
        const engine::Result result = restore_blends(remove_blends(shape, network), network);
        EXPECT_NEAR(volume(result.shape), volume(given.make(3)), 1e-2);

        const std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
        const engine::ShapeSet present(faces.begin(), faces.end());
        // Provenance has to lead from each face of the blended shape, blends included, to a face
        // that is really in the result, so that whatever is tied to the old faces can be carried
        // over.
        for (const TopoDS_Face& face : engine::faces_in(shape)) {
            EXPECT_TRUE(present.contains(result.provenance.images(face).back()));
        }
    }
}

TEST(Reblend, RebuildsAVaryingRadiusAndAChamfer) {
    const TopoDS_Shape box = block();
    for (const EdgeBlend& blend : {EdgeBlend{.size = {{{0, 2}, {1, 4}}, SizeLaw::Transition::Linear}},
                                   EdgeBlend{.profile = BlendProfile::Chamfer, .size = 2, .right_size = 4}}) {
        const BlendResult blended = blend_edges(box, blends_at(box, {{20, 0, 20}}, blend));
        // The predicate points out the chamfer's face to the recogniser. Only the second blend has
        // a right_size, so for the varying radius it is false throughout.
        const auto is_chamfer = [&](const TopoDS_Face& face) {
            return blend.right_size && face.IsSame(blended.faces[0][0]);
        };
        // Here the lookup starts from the top face, on which the blend lies, and not from a face
        // of the blend as with network_of.
        const BlendNetwork network = BlendRecogniser(blended.shape, is_chamfer)
                                         .network_on(std::array{face_at(blended.shape, {20, 15, 20})});
        ASSERT_EQ(network.sequences.size(), 1u);
        const engine::Result result = restore_blends(remove_blends(blended.shape, network), network);
        EXPECT_NEAR(volume(result.shape), volume(blended.shape), 0.1);
        // The total volume would be the same with the chamfer's 2 and 4 swapped, or with the
        // radius growing the other way. Cutting off a strip 2 deep along half of the edge tells
        // these apart.
        EXPECT_NEAR(volume(result.shape - block({0, 0, 0}, {20, 2, 20})),
                    volume(blended.shape - block({0, 0, 0}, {20, 2, 20})), 0.1);
    }
}

TEST(Reblend, ReportsABlendThatNoLongerFits) {
    const TopoDS_Shape shape = rounded(block(), {{20, 0, 20}, {20, 30, 0}}, 2);
    BlendNetwork network = BlendRecogniser(shape).network_of(
        std::array{face_at(shape, {20, 0, 20}), face_at(shape, {20, 30, 0})});
    // A radius of 50 cannot fit on a block of 40 by 30 by 20. The restoring goes on without that
    // blend, leaves its edge sharp and gives its index in `lost`; the other still takes off 2 * 2
    // * 40 * kSpandrel.
    network.sequences[0].size = 50;
    std::vector<std::size_t> lost;
    EXPECT_NEAR(volume(restore_blends(remove_blends(shape, network), network, &lost).shape),
                24000 - 160 * kSpandrel, 1e-5);
    EXPECT_EQ(lost, std::vector<std::size_t>{0});
}

TEST(BlendRecogniser, TakesNoOtherRoundFaceForABlend) {
    // The pill's side is tangent to a blend at both ends, and is a cylinder as a rounding may be,
    // yet it is the body's own wall.
    const TopoDS_Shape pill = rounded(rod({0, 0, 0}, 10, 20), {{10, 0, 20}, {10, 0, 0}}, 2);
    EXPECT_FALSE(BlendRecogniser(pill).is_blend(face_at(pill, {0, 10, 10})));
    const TopoDS_Shape holed = block() - rod({20, 15, -1}, 3, 22);
    EXPECT_FALSE(BlendRecogniser(holed).is_blend(face_at(holed, {23, 15, 10})));
}

}  // namespace
}  // namespace blend_test
