/*
 * Combines solids, sheets and wires and checks counts, soundness and size against figures from
 * elementary geometry. The tables build their bodies through `combined`, and the solids are run
 * with the seam in several places, as the result must not depend on it. Later tests follow
 * entities and attributes through splits and merges, compare the local way of cutting with the
 * whole one, and look into the boxes, wires and index that one change keeps for the next. A
 * boolean changes the blank in place and uses up the tool, so tools are copied where they are
 * needed twice.
 */
#include <random>

#include <BRepBuilderAPI_MakeWire.hxx>
#include <TopoDS_Iterator.hxx>
#include <gmock/gmock.h>
#include <gp_Circ.hxx>

#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/faceIndex.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/sweep.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using enum ops::BooleanKind;
using Boolean = KernelTest;

// Returns the blank itself, changed, so that calls can be nested to build a body in several steps.
BODY* combined(BODY* blank, ops::BooleanKind kind, BODY* tool, const ops::BooleanOptions& options = {}) {
    ops::boolean(blank, tool, kind, options);
    return blank;
}

BODY* inside_out(BODY* body) {
    // Writes the reversed shape back to the same body, so that its material is what lies outside
    // its faces.
    engine::commit(body, engine::shape_of(body).Reversed(), {});
    return body;
}

// The body is made anew for each seam. A volume of 0 means that the volume is not checked, as for
// the cross hole, or that nothing is left to measure.
struct SolidCase {
    const char* name;
    std::function<BODY*(double seam)> make;
    Counts counts;
    double volume;
};

// r * r * acos(d / r) - d * sqrt(r * r - d * d) with r = 3 and d = 1.
const double kSegment = 9 * std::acos(1.0 / 3) - std::sqrt(8);  // Of a circle of radius 3, beyond x = 1.

const SolidCase kSolidCases[] = {
    {"sphere", [](double s) { return sphere({}, 3, s); }, {1, 0, 0}, 36 * kPi},
    {"torus", [](double s) { return torus(10, 2, s); }, {1, 0, 0}, 80 * kPi* kPi},
    {"cone", [](double s) { return cone({}, 3, 4, s); }, {2, 2, 2}, 12 * kPi},
    {"drilled",
     [](double s) {
         return combined(cube(), Subtract, cylinder({5, 5, -1}, 2, 12, s));
     },
     {7, 14, 10},
     1000 - 40 * kPi},
    {"drilled flush",
     [](double s) {
         // The tool ends exactly in the planes of the top and the bottom, so its ends coincide
         // with parts of them.
         return combined(cube(), Subtract, cylinder({5, 5, 0}, 2, 10, s));
     },
     {7, 14, 10},
     1000 - 40 * kPi},
    {"segment of a cylinder",
     [](double s) {
         return combined(cylinder({}, 3, 5, s), Intersect, block({1, -9, -1}, {9, 9, 9}));
     },
     {4, 6, 4},
     5 * kSegment},
    {"half a cylinder",
     [](double s) {
         return combined(cylinder({}, 3, 5, s), Subtract, block({-9, 0, -1}, {9, 9, 9}));
     },
     {4, 6, 4},
     22.5 * kPi},
    {"stacked cylinders",
     [](double s) {
         // The seams of the two parts do not line up, and still the sides must become one face: 3
         // faces in all.
         return combined(cylinder({}, 3, 5, s), Unite, cylinder({0, 0, 5}, 3, 5, 1));
     },
     {3, 2, 2},
     90 * kPi},
    {"overlapping cylinders",
     [](double s) {
         // The second cylinder reaches from z = 2 to 7, so the union is 7 high: 9 * 7 * kPi.
         return combined(cylinder({}, 3, 5, s), Unite, cylinder({0, 0, 2}, 3, 5, 1));
     },
     {3, 2, 2},
     63 * kPi},
    {"abutting cubes",
     [](double) {
         return combined(cube(), Unite, block({10, 0, 0}, {20, 10, 10}));
     },
     {6, 12, 8},
     2000},
    {"cubes on one edge",
     [](double) {
         // The common edge is there once, 24 - 1, and so are its two ends, 16 - 2.
         return combined(cube(), Unite, block({10, 10, 0}, {20, 20, 10}));
     },
     {12, 23, 14},
     2000},
    {"cubes on one corner",
     [](double) {
         return combined(cube(), Unite, block({10, 10, 10}, {20, 20, 20}));
     },
     {12, 24, 15},
     2000},
    {"cube cut in two",
     [](double) {
         return combined(cube(), Subtract, block({4, -1, -1}, {6, 11, 11}));
     },
     {12, 24, 16, 2},
     800},
    {"void",
     [](double s) {
         // The sphere adds a face without an edge or a vertex, so only the count of faces changes.
         return combined(cube(), Subtract, sphere({5, 5, 5}, 3, s));
     },
     {7, 12, 8},
     1000 - 36 * kPi},
    {"ball in a void",
     [](double s) {
         return combined(combined(cube(), Subtract, sphere({5, 5, 5}, 3, s)), Unite, sphere({5, 5, 5}, 1));
     },
     {8, 12, 8, 2},
     1000 - 36 * kPi + 4 * kPi / 3},
    {"lens",
     [](double s) {
         // The centres are 6 apart, so each cap is 5 - 3 = 2 high and holds kPi * 4 * (15 - 2) / 3
         // = 52 * kPi / 3.
         return combined(sphere({}, 5, s), Intersect, sphere({6, 0, 0}, 5));
     },
     {2, 1, 1},
     104 * kPi / 3},
    {"corner of a ball",
     [](double s) { return combined(cube(), Subtract, sphere({}, 5, s)); },
     {7, 15, 10},
     1000 - 125 * kPi / 6},
    {"hole filled",
     [](double s) {
         return combined(combined(cube(), Subtract, cylinder({5, 5, 0}, 2, 10, s)), Unite,
                         cylinder({5, 5, 0}, 2, 10, 1));
     },
     {6, 12, 8},
     1000},
    {"half a torus",
     [](double s) {
         return combined(torus(10, 2, s), Subtract, block({-20, -20, 0}, {20, 20, 9}));
     },
     {2, 2, 2},
     40 * kPi* kPi},
    {"cross hole",
     [](double s) {
         // The side with its two openings, two ends, and a wall and an end for each stub of the
         // pin make 7 faces.
         return combined(cylinder({}, 3, 10, s), Unite, cylinder({-5, 0, 5}, 1, 10, s, {1, 0, 0}));
     },
     {7, 6, 6},
     0},
    {"tangent boss",
     [](double s) {
         // The cylinder is as wide as the block and tangent to both its sides. Half of it stands
         // out, 9 * 5 / 2 * kPi, and the edges of tangency remain.
         return combined(block({0, -3, 0}, {10, 3, 5}), Unite, cylinder({}, 3, 5, s));
     },
     {6, 12, 8},
     300 + 22.5 * kPi},
    {"equal spheres",
     [](double s) { return combined(sphere({}, 3, s), Unite, sphere({}, 3, 1)); },
     {1, 0, 0},
     36 * kPi},
    {"nothing left",
     [](double s) { return combined(cylinder({}, 3, 5, s), Subtract, cylinder({}, 3, 5, 1)); },
     {0, 0, 0, 0},
     0},
    {"reversed tool",
     [](double s) {
         // The tool's material is everything outside the cylinder, so what is left is the inside:
         // 9 * 5 * kPi.
         return combined(block({-10, -10, 0}, {10, 10, 5}), Subtract,
                         inside_out(cylinder({0, 0, -1}, 3, 7, s)));
     },
     {3, 2, 2},
     45 * kPi},
    {"sliver",
     [](double) {
         // What remains is 1e-6 thick and 10 by 10 wide, and must not be lost as if it were
         // nothing.
         return combined(cube(), Subtract, block({1e-6, -1, -1}, {11, 11, 11}));
     },
     {6, 12, 8},
     1e-4},
    {"half-space",
     [](double s) {
         // The sheet stands for all that lies behind its normal. The part below z = 2 goes, and 9
         // * 3 * kPi is left.
         return combined(cylinder({}, 3, 5, s), Subtract, square({0, 0, 2}, {0, 0, 1}, 9, Sides::kSingle),
                         {.sheets_are_half_spaces = true});
     },
     {3, 2, 2},
     27 * kPi},
    {"kept apart",
     [](double) {
         // The wall between the cubes goes, 12 - 2 faces, but the sides that continue each other
         // stay apart.
         return combined(cube(), Unite, block({10, 0, 0}, {20, 10, 10}), {.merge = false});
     },
     {10, 20, 12},
     2000},
    {"nothing dropped",
     [](double) {
         // Here the common wall stays as well, shared by both cubes, which gives one face more
         // than the unmerged union.
         return combined(cube(), NonRegularUnite, block({10, 0, 0}, {20, 10, 10}));
     },
     {11, 20, 12},
     2000},
};

TEST_F(Boolean, SolidsComeOutTheSameWhereverTheSeamsLie) {
    for (const SolidCase& expected : kSolidCases) {
        for (const double seam : {0.0, 0.7, kPi / 2, kPi}) {
            SCOPED_TRACE(testing::Message() << expected.name << ", seam at " << seam);
            BODY* body = nullptr;
            // A failure comes back as an error number, so that one bad case is reported and the
            // rest still run.
            const outcome result = api_call([&] { body = expected.make(seam); });
            EXPECT_EQ(result.error_number(), 0);
            if (!result.ok()) continue;
            EXPECT_EQ(counts(body), expected.counts);
            EXPECT_TRUE(is_sound(body));
            if (expected.volume > 0) {
                EXPECT_NEAR(volume(body), expected.volume, 1e-6 * expected.volume);
            }
        }
    }
}

// The void touches the top and the bottom at its poles, and the top's vertex there is an inner one of that
// face; the tool's end covers it.
TEST_F(Boolean, KeepsThePoleOfAVoidThatATouchingToolMeets) {
    // The ball of radius 5 reaches beyond the side x = 10: 500 / 3 less a cap 2.5 high, 26.042,
    // gives 140.625. The boss is 1.25 * 1.25 * 7.5.
    const double part = 1000 - 140.625 * kPi, boss = 11.71875 * kPi;
    for (const double seam : {0.0, 0.7, kPi}) {
        for (const auto& [kind, expected] : {std::pair{Subtract, part}, std::pair{Unite, part + boss}}) {
            SCOPED_TRACE(testing::Message() << "seam at " << seam << ", kind " << static_cast<int>(kind));
            BODY* body = combined(cube(), Subtract, sphere({7.5, 5, 5}, 5, seam));
            const outcome result = api_call([&] {
                // The tool stands on the top from outside, so to subtract it takes nothing away.
                ops::boolean(body, cylinder({7.5, 5, 10}, 1.25, 7.5), kind);
            });
            ASSERT_EQ(result.error_number(), 0);
            EXPECT_TRUE(is_sound(body));
            EXPECT_NEAR(volume(body), expected, 1e-9 * expected);
        }
    }
}

TEST_F(Boolean, SheetsAndWires) {
    const gp_Dir up(0, 0, 1);
    const ops::BooleanOptions legacy{.sheets_are_half_spaces = true};
    const struct {
        const char* name;
        BODY* body;
        Counts counts;
        double area;
    } cases[] = {
        {"union of regions",
         combined(square({}, up, 2, Sides::kSingle), Unite, square({2, 2, 0}, up, 2, Sides::kSingle), legacy),
         {1, 8, 8},
         28},
        {"opposed regions",
         combined(square({}, up, 2, Sides::kSingle), Unite, square({4, 0, 0}, -up, 2, Sides::kSingle),
                  legacy),
         {1, 4, 4},
         32},
        {"opposed sheets", combined(square({}, up, 2), Unite, square({3, 0, 0}, -up, 2)), {1, 4, 4}, 28},
        {"region with a hole",
         combined(square({}, up, 2, Sides::kSingle), Subtract, square({}, up, 1, Sides::kSingle), legacy),
         {1, 8, 8},
         12},
        {"crossing sheets", combined(square({}, up, 2), Unite, square({}, {1, 0, 0}, 2)), {4, 13, 10}, 32},
        {"their common line",
         combined(square({}, up, 2), NonRegularIntersect, square({}, {1, 0, 0}, 2)),
         {0, 1, 2},
         0},
        {"pierced sheet", combined(square({}, up, 2), Subtract, sphere({}, 1)), {1, 5, 5}, 16 - kPi},
        {"trimmed sheet", combined(square({5, 5, 5}, up, 20), Intersect, cube()), {1, 4, 4}, 100},
        {"solid with a fin", combined(cube(), Unite, square({10, 5, 5}, up, 2)), {7, 16, 12}, 608},
        {"wire cut in two", combined(segment({-5, 5, 5}, {15, 5, 5}), Subtract, cube()), {0, 2, 4, 2}, 0},
        {"solid with a whisker", combined(cube(), Unite, segment({5, 5, 5}, {15, 5, 5})), {6, 14, 10}, 600},
        {"collinear wires",
         combined(segment({}, {2, 0, 0}), Unite, segment({3, 0, 0}, {1, 0, 0})),
         {0, 1, 2},
         0},
    };
    for (const auto& [name, body, expected, size] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(counts(body), expected);
        EXPECT_NEAR(area(body), size, 1e-6);
        EXPECT_TRUE(is_sound(body));
    }
    // A union of regions stays single-sided even when the normals of its parts were opposed.
    EXPECT_FALSE(faces_of(cases[1].body).front()->double_sided());
}

std::size_t marked(const BODY* body, std::string_view name) {
    return std::ranges::count_if(faces_of(body),
                                 [&](const FACE* face) { return find_named_attrib(face, name); });
}

FACE* top_of(const BODY* body) {
    // Compares the lowest point of each face: the sides of a block reach as high as its top, but
    // only the top begins there.
    return std::ranges::max(faces_of(body), {},
                            [](const FACE* face) { return engine::bounds_of(face).CornerMin().Z(); });
}

TEST_F(Boolean, EntitiesAndAttributesFollowSplitsAndMerges) {
    // With these actions a split hands the attribute to each part, and a merge keeps those of both
    // faces.
    const NamedActions follow{.split = ga_split_action::kCopy, .merge = ga_merge_action::kKeepAll};
    BODY* body = cube();
    const std::vector<FACE*> faces = faces_of(body);
    const std::vector<EDGE*> edges = edges_of(body);
    FACE* top = top_of(body);
    attach<ATTRIB_GEN_NAME>(top, "top", NamedValue(), follow);
    DELTA_STATE* start = stream->set_mark();

    BODY* slot = block({4, -1, 8}, {6, 11, 11});
    // The slot runs right across, so it cuts the top in two, and both parts must bear the name.
    EXPECT_TRUE(ops::boolean(body, slot, Subtract));
    EXPECT_FALSE(slot->alive());
    // The old faces and edges live on in the result; the slot only adds to them.
    EXPECT_THAT(faces_of(body), testing::IsSupersetOf(faces));
    EXPECT_THAT(edges_of(body), testing::IsSupersetOf(edges));
    EXPECT_EQ(marked(body, "top"), 2);

    BODY* filling = block({4, 0, 8}, {6, 10, 10});
    attach<ATTRIB_GEN_NAME>(top_of(filling), "filling", NamedValue(), follow);
    ops::boolean(body, filling, Unite);
    // Filling the slot joins the parts again, and the body is back to exactly its first FACE
    // objects, in their order.
    EXPECT_EQ(faces_of(body), faces);
    EXPECT_TRUE(find_named_attrib(top, "filling"));

    // This block only touches the side x = 10, so nothing changes and the call returns false.
    EXPECT_FALSE(ops::boolean(body, block({10, 2, 2}, {12, 4, 4}), Subtract));
    stream->roll_to(start);
    EXPECT_EQ(edges_of(body), edges);
    EXPECT_TRUE(is_sound(body));
    // Nothing is left over but the cube: its entities, their geometry and the attribute.
    kill_tree(body);
    EXPECT_THAT(stream->live_entities(), testing::IsEmpty());
}

TEST_F(Boolean, RegulariseRespectsTheNonMergeableMark) {
    BODY* body = combined(cube(), NonRegularUnite, block({5, 0, 0}, {20, 10, 10}));
    BODY* twin = ops::copy(body);
    ops::regularise(twin);
    EXPECT_EQ(counts(twin), (Counts{6, 12, 8}));

    // An edge round an inner wall is used by that wall and by the two outer faces that meet in it.
    const auto is_inner = [](const EDGE* edge) { return edge->coedges().size() == 3; };
    const std::vector<EDGE*> edges = edges_of(body);
    set_non_mergeable(*std::ranges::find_if(edges, is_inner));
    ops::regularise(body);
    // The marked edge keeps one side of the merged block split: one face, three edges and two
    // vertices more than the 6, 12 and 8 of the twin.
    EXPECT_EQ(counts(body), (Counts{7, 15, 10}));
    EXPECT_TRUE(is_sound(body));
}

/// The places of the body's entities among those that it had before; new ones are -1.
std::vector<int> survivors(const BODY* body, const std::vector<ENTITY*>& before) {
    std::vector<int> places;
    for (const FACE* face : faces_of(body)) {
        const auto found = std::ranges::find(before, face);
        // Faces are listed in the body's order, by their index in `before`. Two bodies thus give
        // equal lists when the same faces survive in the same order, though the entities
        // themselves differ.
        if (found != before.end()) places.push_back(static_cast<int>(found - before.begin()));
    }
    return places;
}

TEST_F(Boolean, TheLocalRoadAgreesWithTheWholeOne) {
    // The seed is fixed, so that a run can be repeated.
    std::mt19937 random(7);
    // A whole number from 0 to count - 1. Tools placed on a grid of whole numbers often touch,
    // overlap or share planes with earlier cuts.
    const auto pick = [&](int count) { return static_cast<double>(random() % count); };
    BODY* local = block({0, 0, 0}, {12, 12, 2});
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        const gp_Pnt at(pick(13), pick(13), pick(3) - 1);
        BODY* tool = pick(3) > 0 ? cylinder(at, 0.4 + 0.3 * pick(3), 2 + pick(3), pick(4))
                                 : block(at, at.Translated({1 + pick(2), 1 + 5 * pick(3), 2 + pick(2)}));
        const ops::BooleanKind kind = pick(3) > 0 ? Subtract : Unite;
        // Copied afresh at each step, so both ways start from the same body.
        BODY* whole = ops::copy(local);
        const std::vector<ENTITY*> before_whole = entity_and_below(whole),
                                   before_local = entity_and_below(local);

        // Cuts with a copy of the tool, because the local cut below needs the tool itself.
        ops::boolean(whole, ops::copy(tool), kind, {.locally = false});
        ops::boolean(local, tool, kind);
        // Asserts rather than expects, since each step builds on the result of the one before.
        ASSERT_EQ(counts(local), counts(whole));
        ASSERT_EQ(loops_of(local).size(), loops_of(whole).size());
        ASSERT_EQ(survivors(local, before_local), survivors(whole, before_whole));
        ASSERT_NEAR(volume(local), volume(whole), 1e-6);
        ASSERT_TRUE(is_sound(local));
    }
}

/// The boxes and wires that a drilling keeps for a face's loops, for the next one to find the holes near it,
/// are those of its loops as they stand.
void boxes_hold(const FACE* face) {
    const engine::LoopBoxes* kept = face->shape()->loop_boxes.get();
    // Boxes kept for another list of loops would be of no use, so the list has to be the face's
    // present one.
    ASSERT_TRUE(kept && kept->is_for(face->state().loops));
    std::vector<TopoDS_Shape> wires, odd;
    for (TopoDS_Iterator part(engine::pieces_of(face).front()); part.More(); part.Next())
        wires.push_back(part.Value());
    const std::vector<const LOOP*> loops(kept->loops.begin(), kept->loops.end());
    // Pairs each loop with its wire; the wires that cannot be paired so go to `odd`.
    const std::vector<TopoDS_Shape> fresh_wires = engine::wires_of_loops(loops, wires, odd);
    ASSERT_EQ(kept->wires.size(), kept->loops.size());
    for (std::size_t i = 0; i < kept->loops.size(); ++i) {
        const Bnd_Box fresh = engine::bounds_of(kept->loops[i]);
        // With a tolerance of 0 the boxes must be exactly those computed afresh, not merely close
        // to them.
        ASSERT_TRUE(kept->boxes[i].CornerMin().IsEqual(fresh.CornerMin(), 0) &&
                    kept->boxes[i].CornerMax().IsEqual(fresh.CornerMax(), 0))
            << "loop " << i;
        ASSERT_TRUE(kept->wires[i].IsEqual(fresh_wires[i])) << "loop " << i;
    }
    ASSERT_EQ(kept->odd_wires.size(), odd.size());
    for (const TopoDS_Shape& wire : odd) {
        // The odd wires are compared without regard to their order.
        ASSERT_TRUE(
            std::ranges::any_of(kept->odd_wires, [&](const TopoDS_Shape& own) { return own.IsEqual(wire); }));
    }
}

/// The boxes that a shell keeps for its faces, for the next change to find the faces near it, are those of
/// its faces as they stand. `handed_on` asks that they were kept.
void face_boxes_hold(const BODY* body, bool handed_on) {
    const SHELL* shell = shells_of(body).front();
    // A shell may have no boxes, which is a failure only if the caller says that they were handed
    // on. If there are any they are checked in either case.
    const std::shared_ptr<const engine::FaceBoxes> kept = shell->known_face_boxes();
    if (!kept) {
        ASSERT_FALSE(handed_on);
        return;
    }
    ASSERT_TRUE(kept->faces == shell->state().faces);
    for (std::size_t i = 0; i < kept->faces.size(); ++i) {
        const Bnd_Box fresh = engine::bounds_of(kept->faces[i]);
        ASSERT_TRUE(kept->boxes[i].CornerMin().IsEqual(fresh.CornerMin(), 0) &&
                    kept->boxes[i].CornerMax().IsEqual(fresh.CornerMax(), 0))
            << "face " << i;
    }
    // The index handed on with them finds the faces that meet each face's box, as reading every box does.
    if (!kept->index) return;
    for (const Bnd_Box& zone : kept->boxes) {
        std::vector<const FACE*> read, found;
        for (std::size_t i = 0; i < kept->faces.size(); ++i) {
            if (!kept->boxes[i].IsOut(zone)) read.push_back(kept->faces[i]);
        }
        kept->index->select([&](const Bnd_Box& box) { return !box.IsOut(zone); },
                            [&](FACE* face, const Bnd_Box&) { found.push_back(face); });
        // The index may find the faces in another order than the list, so both sides are sorted by
        // address.
        std::ranges::sort(read);
        std::ranges::sort(found);
        ASSERT_EQ(found, read);
    }
}

TEST_F(Boolean, APlateOfManyHolesKeepsOneEngineFaceAndComesBackWholeFromItsStates) {
    BODY* plate = block({0, 0, 0}, {10, 5, 1});
    const double hole_volume = kPi * 0.3 * 0.3;
    const auto drill = [&](double x, double y) {
        EXPECT_TRUE(ops::boolean(plate, cylinder({x, y, -1}, 0.3, 3), Subtract));
        // The mark follows the cut, so states[n] holds the plate with n + 1 holes.
        return stream->set_mark();
    };
    std::vector<DELTA_STATE*> states;
    for (int hole = 0; hole < 40; ++hole) {
        // Ten holes to a row: hole 23 goes to (3.5, 2.5). Four rows are filled, and the one at y =
        // 4.5 stays free for later cuts.
        states.push_back(drill(0.5 + hole % 10, 0.5 + hole / 10));
        if (hole > 0) boxes_hold(top_of(plate));
        face_boxes_hold(plate, /*handed_on=*/true);
    }
    FACE* top = top_of(plate);
    // The outer loop and forty holes.
    ASSERT_EQ(top->loops().size(), 41);

    // History keeps no engine face of the top with all its holes in each of its states.
    const std::weak_ptr<const engine::FaceShape> shape_of_40 = top->shape();
    drill(0.5, 4.5);
    drill(1.5, 4.5);
    // The weak pointer keeps nothing alive itself, so it shows whether any of the states still
    // holds on to the face.
    EXPECT_TRUE(shape_of_40.expired());

    const struct {
        DELTA_STATE* state;
        int holes;
    } kStates[] = {{states[35], 36}, {states[39], 40}, {states[20], 21}};
    for (const auto& [state, holes] : kStates) {
        SCOPED_TRACE(holes);
        // Each drilling after a roll starts a branch of its own, so the next roll has to leave
        // that branch before it reaches its state.
        stream->roll_to(state);
        EXPECT_EQ(top->loops().size(), holes + 1);
        EXPECT_NEAR(volume(plate), 50 - holes * hole_volume, 1e-6);
        ASSERT_TRUE(is_sound(plate));
        face_boxes_hold(plate, /*handed_on=*/false);
        drill(9.5, 4.5);
        boxes_hold(top);
        // A roll this far back finds the shell not known to hang together, and the commit regroups it whole.
        face_boxes_hold(plate, /*handed_on=*/false);
        EXPECT_NEAR(volume(plate), 50 - (holes + 1) * hole_volume, 1e-6);
        EXPECT_TRUE(is_sound(plate));
    }
}

/// A row of holes that touch is one loop of several wires, which go to the engine with every change near the
/// plate: the holes beside them are still spared.
TEST_F(Boolean, APlateKeepsTheWiresOfHolesThatTouch) {
    BODY* plate = block({0, 0, 0}, {6, 3, 1});
    constexpr double kRadius = 0.3;
    // The holes at x = 1, 1.6 and 2.2 are one diameter apart and touch in a row. The last of them
    // comes after the three that stand alone.
    const gp_Pnt kHoles[] = {{1, 1, -1}, {1 + 2 * kRadius, 1, -1}, {4, 1, -1}, {1.3, 2, -1},
                             {4, 2, -1}, {1 + 4 * kRadius, 1, -1}};
    for (std::size_t hole = 0; hole < std::size(kHoles); ++hole) {
        SCOPED_TRACE(hole);
        ASSERT_TRUE(ops::boolean(plate, cylinder(kHoles[hole], kRadius, 3), Subtract));
        EXPECT_NEAR(volume(plate), 18 - (hole + 1) * kPi * kRadius * kRadius, 1e-6);
        ASSERT_TRUE(is_sound(plate));
        // Till the third, no hole is far from the one drilled and a wire of its own.
        if (hole >= 3) boxes_hold(top_of(plate));
    }
    const engine::LoopBoxes* kept = top_of(plate)->shape()->loop_boxes.get();
    // The outer loop, the row as one loop, and three single holes.
    EXPECT_EQ(kept->loops.size(), 5);
    // The loop of the row has no single wire of its own, so its place is empty and its wires are
    // among the odd ones.
    EXPECT_EQ(std::ranges::count_if(kept->wires, &TopoDS_Shape::IsNull), 1);
    EXPECT_GE(kept->odd_wires.size(), 2);
}

/// Half a torus that runs down through a blind hole, which touches a side of the block along its seam.
TEST_F(Boolean, ToolThatRunsThroughAHoleTakesNoMaterialFromIt) {
    // The hole reaches from x = 5 to 10, where it touches the side, and from z = 5 up to the top.
    // It takes out 2.5 * 2.5 * 5 * kPi = 31.25 * kPi.
    const auto drilled = [] { return combined(cube(), Subtract, cylinder({7.5, 5, 5}, 2.5, 5)); };
    const auto arch = [] {
        const gp_Ax2 frame({2.5, 7.5, 2.5}, {0, 1, 0}, {0, 0, 1});
        return engine::make_body(BRepPrimAPI_MakeTorus(frame, 5, 1.25, kPi).Shape());
    };
    // What the arch has in the hole, found where nothing touches: the hole as a solid of its own.
    const double in_block = volume(combined(cube(), Intersect, arch()));
    const double in_hole = volume(combined(cylinder({7.5, 5, 5}, 2.5, 5), Intersect, arch()));
    // Makes sure that the arch really runs through the hole, as the checks below would otherwise
    // prove nothing.
    ASSERT_GT(in_hole, 3);

    const double shared = volume(combined(drilled(), Intersect, arch()));
    // What the arch has in the hole meets no material, so the common part is smaller by just that.
    EXPECT_NEAR(shared, in_block - in_hole, 1e-6 * in_block);
    // The same cut is made near the tool alone and on the whole body, and both have to leave the
    // same volume.
    for (const bool locally : {true, false}) {
        SCOPED_TRACE(locally ? "near the tool" : "whole");
        BODY* rest = combined(drilled(), Subtract, arch(), {.locally = locally});
        EXPECT_TRUE(is_sound(rest));
        EXPECT_NEAR(volume(rest), 1000 - 31.25 * kPi - (in_block - in_hole), 1e-6 * 1000);
    }
}

/// A torus swept from a disk has its seam round the tube where the disk's circle starts, and may go round
/// from below zero.
TEST_F(Boolean, TorusComesOffWhereverItsSweepStarted) {
    const auto swept = [](double x, const gp_Dir& start) {
        // The direction `start` moves the point where the circle begins, and with it the seam of
        // the torus that is swept from it.
        const gp_Circ rim(gp_Ax2({x, 7.5, 5}, {0, 0, 1}, start), 1.25);
        BODY* disk = engine::make_body(
            BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(rim).Edge()).Wire())
                .Face());
        // The disk's centre is 2.5 from the axis of the turn, which is the major radius of the
        // torus.
        return ops::revolve(disk, {x, 5, 5}, {1, 0, 0}, 2 * kPi, 0, {});
    };
    // The volume of a torus, 2 * kPi^2 * R * r^2 with R = 2.5 and r = 1.25.
    const double whole = 2 * kPi * kPi * 2.5 * 1.25 * 1.25;
    struct Case {
        double x;  ///< Of the torus's centre.
        double removed;
    };
    // At x = 5 the torus is wholly inside the cube; at x = 0 the side of the cube halves it.
    for (const Case& c : {Case{5, whole}, Case{0, whole / 2}}) {
        for (const gp_Dir& start : {gp_Dir(1, 0, 0), gp_Dir(-1, 0, 0), gp_Dir(0, 1, 0), gp_Dir(0, -1, 0)}) {
            SCOPED_TRACE(testing::Message() << "at " << c.x << " from " << start.X() << ", " << start.Y());
            BODY* rest = cube();
            // A cut that fails counts against its own case only, and the other positions of the
            // seam are still tried.
            EXPECT_TRUE(engine::attempt([&] { ops::boolean(rest, swept(c.x, start), Subtract); }));
            EXPECT_TRUE(is_sound(rest));
            EXPECT_NEAR(volume(rest), 1000 - c.removed, 1e-6 * 1000);
        }
    }
}

}  // namespace
}  // namespace VEK::test
