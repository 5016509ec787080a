/*
 * Checks how custom and named attributes fare when their owners merge, split, move, transform or
 * roll through history. Witness is a definition that writes a line into a shared log when the
 * kernel notifies it, and the tests compare the log with the lines they expect. Reading the log
 * through events() also empties it, so each check sees only what has happened since the one
 * before. Named attributes are judged by their values instead.
 */
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/customEntity.h"
#include "tests/platform/vek/model/square.h"

namespace VEK {
namespace {

using testing::ElementsAre;
using Log = std::vector<std::string>;

/// Writes down all that the kernel asks of it.
struct Witness : KAPI_CUSTOM_ENTITY::attrib_def {
    Witness(Log& events, std::string own_name) : log(events), name(std::move(own_name)) {}

    bool note(const std::string& event) const {
        log.push_back(name + " " + event);
        return true;
    }
    const char* type_name() const override { return "witness"; }
    // Deletes itself, so a Witness whose ownership passes to the kernel must come from new. It
    // logs first, because its name is gone after the delete.
    void destroy() override {
        note("destroy");
        delete this;
    }
    // The copy keeps the value and writes to the same log, but its name gains an apostrophe, so a
    // backup of "a" logs as "a'".
    entity_def* copy_for_backup() const override {
        auto* backup = new Witness(*this);
        backup->name += "'";
        return backup;
    }
    bool roll_notify(const KAPI_CUSTOM_ENTITY::roll_notify_context& context) const override {
        return note("roll " + std::to_string(static_cast<int>(context.get_type())));
    }
    bool lose_owner(const lose_owner_context&) const override { return note("lose"); }
    bool merge_owner(const merge_owner_context& context) const override {
        return note(context.owner_deleted ? "doomed" : "survives");
    }
    bool split_owner(const split_owner_context&) const override { return false; }

    Log& log;
    std::string name;
    int value = 0;
};

struct Increment : KAPI_CUSTOM_ENTITY::edit_attrib_def {
    using edit_attrib_def::edit_attrib_def;
    bool edit(const KAPI_CUSTOM_ENTITY::attrib_def_context& context) override {
        ++static_cast<Witness*>(context.get_def_for_update())->value;
        return true;
    }
};

/// The log must outlive the streams.
struct Logged {
    Log log;
};

// Logged comes first among the bases, so the log is destroyed last, after the fixture has cleared
// its streams and the definitions have logged their end.
class Attribs : protected Logged, public StreamTest {
protected:
    ATTRIB_CUSTOM* witness(ENTITY* owner, const char* name) {
        ATTRIB_CUSTOM* attrib = nullptr;
        EXPECT_TRUE(KAPI_CUSTOM_ENTITY::add_attrib(owner, new Witness(log, name), attrib).ok());
        return attrib;
    }
    Log events() { return std::exchange(log, {}); }
};

TEST_F(Attribs, ADefinitionLivesAsLongAsHistoryCanBringItBack) {
    witness(square.lower, "a");
    DELTA_STATE* marked = stream->set_mark();
    witness(square.upper, "b");
    fire_merge(square.upper, square.lower);
    EXPECT_THAT(events(), ElementsAre("b survives", "a doomed", "a lose"));

    stream->abort();
    // "a" was there at the mark and comes back. "b" was added after it, so no state can bring it
    // back and its definition is destroyed.
    EXPECT_THAT(events(), testing::UnorderedElementsAre("a roll 2", "b roll 0", "b destroy"));
    stream->roll_to(built);
    stream->roll_to(marked);
    stream->clear();
    EXPECT_THAT(events(), ElementsAre("a roll 0", "a roll 2", "a roll 0", "a destroy"));
}

TEST_F(Attribs, OnlyEditsAreBackedUpAndOnceADelta) {
    ATTRIB_CUSTOM* attrib = witness(square.lower, "a");
    const auto def = [&] { return static_cast<Witness*>(attrib->get_def()); };
    const Witness* original = def();
    DELTA_STATE* marked = stream->set_mark();
    ASSERT_TRUE(KAPI_ATTRIB::move_attrib(attrib, square.upper).ok());
    stream->abort();
    EXPECT_EQ(def(), original);
    EXPECT_EQ(attrib->owner(), square.lower);
    events();

    Increment increment(attrib);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(edit_attrib(increment).ok());
    // Two edits in one delta leave the original object in place, so what serves as the backup is a
    // copy.
    EXPECT_EQ(def(), original);
    EXPECT_THAT(events(), ElementsAre());
    ASSERT_TRUE(trial_call([&] { check_outcome(edit_attrib(increment)); }).ok());
    // The trial raises the value from 2 to 3 and is taken back; the roll below then undoes both
    // kept edits at once.
    EXPECT_EQ(def()->value, 2);
    stream->roll_to(marked);
    EXPECT_EQ(def()->value, 0);
}

TEST_F(Attribs, RefusalsLeaveEverythingWithTheCaller) {
    // Lives on the stack, so destroy() on it would be fatal; the empty log at the end shows that
    // the refused call never made it.
    Witness kept(log, "kept");
    ATTRIB_CUSTOM* attrib = nullptr;
    kill_tree(square.upper);
    EXPECT_FALSE(KAPI_CUSTOM_ENTITY::add_attrib(square.upper, &kept, attrib).ok());
    EXPECT_EQ(attrib, nullptr);
    witness(square.lower, "a");
    EXPECT_FALSE(api_call([&] { fire_split(square.lower, create<FACE>()); }).ok());
    EXPECT_THAT(events(), ElementsAre());
}

std::vector<int> values_on(const ENTITY* owner) {
    std::vector<int> values;
    for (const auto* attrib : find_attribs<ATTRIB_GEN_NAME>(owner))
        values.push_back(std::get<int>(attrib->value()));
    return values;
}

TEST_F(Attribs, NamedAttributesMergeByTheirAction) {
    const struct {
        ga_merge_action action;
        // What is left on the lower face, which survives with 1, when both faces carry the
        // attribute and when only the doomed upper one does, with 2.
        std::vector<int> of_both, of_doomed_alone;
    } cases[] = {
        {ga_merge_action::kLose, {}, {}},         {ga_merge_action::kKeepSurvivors, {1}, {}},
        {ga_merge_action::kKeepDoomed, {2}, {2}}, {ga_merge_action::kKeepOne, {1}, {2}},
        {ga_merge_action::kKeepAll, {1, 2}, {2}},
    };
    for (const auto& [action, of_both, of_doomed_alone] : cases) {
        for (const bool on_both : {true, false}) {
            if (on_both) attach<ATTRIB_GEN_NAME>(square.lower, "n", 1, NamedActions{.merge = action});
            attach<ATTRIB_GEN_NAME>(square.upper, "n", 2, NamedActions{.merge = action});
            fire_merge(square.lower, square.upper);
            EXPECT_EQ(values_on(square.lower), on_both ? of_both : of_doomed_alone)
                << static_cast<int>(action);
            stream->abort();
        }
    }
}

TEST_F(Attribs, ATransformReachesASharedVertexOnce) {
    const auto* point = attach<ATTRIB_GEN_NAME>(square.corners[0], "p", position(),
                                                NamedActions{.transform = ga_trans_action::kApply});
    fire_transform(square.body, translate_transf({1, 2, 3}));
    // Corner 0 belongs to both triangles; a second application would give (2, 4, 6).
    EXPECT_EQ(std::get<position>(point->value()), position(1, 2, 3));
}

}  // namespace
}  // namespace VEK
