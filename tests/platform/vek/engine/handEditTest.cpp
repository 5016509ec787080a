/*
 * Exercises hand-made changes to a model: each test changes entities through an engine edit or a
 * legacy or construction call, then checks what became of them. Calls on the edit collect what was
 * split, merged, lost, reshaped or left to complete, and its finish settles them, once per edit.
 * Witness attributes hung on entities write the events they hear into the fixture's one log, so
 * the tests can compare the exact order. Other tests look at the engine shapes that entities hold,
 * and at the body's soundness and volume.
 */
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <gmock/gmock.h>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/customEntity.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/boolean.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using testing::ElementsAre;
using Log = std::vector<std::string>;

/// Writes down the events that its owner hears.
struct Witness : KAPI_CUSTOM_ENTITY::attrib_def {
    Witness(Log& events, std::string own_name) : log(events), name(std::move(own_name)) {}

    bool note(const std::string& event) const {
        log.push_back(name + " " + event);
        return true;
    }
    const char* type_name() const override { return "witness"; }
    // A Witness deletes itself, so it must be made with new.
    void destroy() override { delete this; }
    entity_def* copy_for_backup() const override { return new Witness(*this); }
    bool lose_owner(const lose_owner_context&) const override { return note("lose"); }
    bool merge_owner(const merge_owner_context& context) const override {
        return note(context.owner_deleted ? "doomed" : "survives");
    }
    bool split_owner(const split_owner_context&) const override { return note("split"); }

    // Held by reference, so that backup copies write to the same log; it must outlive every
    // Witness.
    Log& log;
    std::string name;
};

// A base listed ahead of KernelTest is built before it and destroyed after it, so witnesses still
// have a log while KernelTest tears down. A member of HandEdits would be gone by then.
struct Logged {
    Log log;
};

class HandEdits : protected Logged, public KernelTest {
protected:
    // A failed assertion here returns from this helper only; the calling test runs on.
    void witness(ENTITY* owner, const char* name) {
        ATTRIB_CUSTOM* attrib = nullptr;
        ASSERT_TRUE(KAPI_CUSTOM_ENTITY::add_attrib(owner, new Witness(log, name), attrib).ok());
    }
};

TEST_F(HandEdits, FireNothingUntilTheyFinishAndThenSplitsMergesAndLossesInThatOrder) {
    VERTEX *original = create<VERTEX>(), *survivor = create<VERTEX>(), *doomed = create<VERTEX>(),
           *lost = create<VERTEX>();
    witness(original, "original");
    witness(survivor, "survivor");
    witness(doomed, "doomed");
    witness(lost, "lost");

    engine::HandEdit edit;
    // Asked for in the reverse of the order expected from finish, so the log cannot match by mere
    // order of calls.
    edit.lose(lost);
    edit.merge(survivor, doomed);
    edit.split(original, create<VERTEX>());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(lost->alive() && doomed->alive());

    edit.finish();
    // The doomed vertex hears twice, first the merge and then its own loss. The vertex split off
    // carries no witness and adds nothing.
    EXPECT_THAT(
        log, ElementsAre("original split", "survivor survives", "doomed doomed", "doomed lose", "lost lose"));
    EXPECT_FALSE(lost->alive() || doomed->alive());
    EXPECT_TRUE(original->alive() && survivor->alive());
    EXPECT_FALSE(api_call([&] { edit.finish(); }).ok());
}

TEST_F(HandEdits, DropTheShapesOfWhatRestsOnAReshapedVertexOnFinish) {
    BODY* body = cube();
    VERTEX* corner = vertices_of(body).front();
    const std::vector<EDGE*> edges = corner->edges();
    std::vector<FACE*> faces = faces_of(corner);
    ASSERT_EQ(faces.size(), 3u);

    engine::HandEdit edit(body);
    // The corner keeps its coordinates, so the volume must still be 1000 at the end; its shape
    // stays until finish.
    edit.reshape(corner);
    EXPECT_NE(corner->shape(), nullptr);
    edit.finish();
    EXPECT_EQ(corner->shape(), nullptr);
    for (const EDGE* edge : edges) EXPECT_EQ(edge->shape(), nullptr);
    for (const FACE* face : faces_of(body)) {
        // Holds both ways: the three faces at the corner have lost their shapes, and the others
        // have kept theirs.
        EXPECT_EQ(face->shape() == nullptr, std::ranges::find(faces, face) != faces.end());
    }
    EXPECT_TRUE(is_sound(body));
    EXPECT_NEAR(volume(body), 1000, 1e-9);
}

TEST_F(HandEdits, TurnAFaceWithItsShapeButALoopWithoutIt) {
    BODY* body = cube();
    ops::boolean(body, cylinder({5, 5, -1}, 2, 12), ops::BooleanKind::Subtract);
    FACE* top = nullptr;
    for (FACE* face : faces_of(body)) {
        // Drilling gives both the top and the bottom a second loop; a lowest z above 9 leaves only
        // the top.
        if (face->loops().size() == 2 && engine::bounds_of(face).CornerMin().Z() > 9) top = face;
    }
    ASSERT_NE(top, nullptr);
    const TopoDS_Face before = engine::pieces_of(top).front();

    engine::HandEdit edit(body);
    edit.reverse_face(top);
    ASSERT_NE(top->shape(), nullptr);
    // IsEqual compares the underlying shape, location and orientation, so the face must keep its
    // very shape with only the orientation flipped.
    EXPECT_TRUE(engine::pieces_of(top).front().IsEqual(before.Reversed()));
    edit.reverse_face(top);
    EXPECT_TRUE(engine::pieces_of(top).front().IsEqual(before));

    // Turning the hole's loop alone leaves a face that the completion must turn back.
    LOOP* hole = top->loops()[1];
    const bool ran_reversed = hole->coedges().front()->reversed();
    edit.reverse_loop(hole);
    EXPECT_NE(hole->coedges().front()->reversed(), ran_reversed);
    edit.complete(top);
    edit.finish();
    EXPECT_TRUE(is_sound(body));
    // The hole takes away pi * 2 * 2 * 10 = 40 pi.
    EXPECT_NEAR(volume(body), 1000 - 40 * kPi, 1e-3);
}

TEST_F(HandEdits, FailToCompleteAFaceThatItsEdgesNoLongerBound) {
    BODY* body = cube();
    VERTEX* corner = vertices_of(body).front();
    engine::HandEdit edit(body);
    // Lifts the vertex by 3 but leaves the curves of its edges as they were, so they no longer
    // meet it.
    corner->set_coords(corner->coords() + vector(0, 0, 3));
    edit.reshape(corner);
    edit.complete(faces_of(corner));
    const outcome result = api_call([&] { edit.finish(); });
    EXPECT_EQ(result.error_number(), error::kInvalidResult);
}

}  // namespace
}  // namespace VEK::test

namespace VEK::test {
namespace {

TEST_F(HandEdits, AnEdgeGivenAnotherParameterGetsItsEngineEdgeAnew) {
    BODY* wire = segment({0, 0, 0}, {10, 0, 0});
    EDGE* edge = edges_of(wire).front();
    // Makes sure that an engine edge exists before the change, so that the later checks see it
    // replaced.
    ASSERT_FALSE(engine::pieces_of(edge).empty());
    const interval before = edge->curve_range();
    // The same points, each at a parameter 5 higher.
    const straight shifted(position(-5, 0, 0), x_axis);
    // On the shifted line x = t - 5, so the ends x = 0 and x = 10 lie at t = 5 and t = 15.
    ASSERT_TRUE(KAPI_LEGACY::reparameterise_edge(edge, shifted, before + 5).ok());
    const TopoDS_Edge& piece = engine::pieces_of(edge).front();
    double first = 0, last = 0;
    BRep_Tool::Range(piece, first, last);
    EXPECT_NEAR(first, edge->curve_range().low(), 1e-9);
    EXPECT_NEAR(last, edge->curve_range().high(), 1e-9);
    EXPECT_TRUE(BRep_Tool::Pnt(TopExp::FirstVertex(piece, true)).IsEqual(gp_Pnt(0, 0, 0), 1e-9));
}

TEST_F(HandEdits, WiresJoinedIntoOneSheetAreMergedIntoTheFirst) {
    const auto square = [](double low, double high) {
        return engine::make_body(
            BRepBuilderAPI_MakePolygon({low, low, 0}, {high, low, 0}, {high, high, 0}, {low, high, 0}, true)
                .Shape());
    };
    // A square with a square hole and a square beside it.
    BODY* first = square(0, 10);
    BODY* second = square(4, 6);
    BODY* third = square(20, 30);
    // The third body gets no witness, so its merge shows only as the last "first survives".
    witness(first, "first");
    witness(second, "second");
    ENTITY_LIST wires{first, second, third};
    BODY* sheet = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::sheet_from_coplanar_wires(wires, sheet, /*copy=*/false).ok());
    EXPECT_EQ(sheet, first);
    EXPECT_FALSE(second->alive());
    EXPECT_FALSE(third->alive());
    // Each merge is heard, as a merge of its two bodies would be, rather than a body lost.
    EXPECT_THAT(log, ElementsAre("first survives", "second doomed", "second lose", "first survives"));
    // The square from 4 to 6 becomes a hole in the one from 0 to 10, and the one from 20 to 30
    // stands apart: two faces, with two loops and one.
    EXPECT_EQ(faces_of(sheet).size(), 2u);
    EXPECT_EQ(loops_of(sheet).size(), 3u);
}

}  // namespace
}  // namespace VEK::test
