/*
 * Checks that history streams bring back exactly the model they recorded, through rolls, aborts,
 * nested calls, brackets and merges of states or of whole streams. Most tests take a picture() of
 * one or both streams, change the model, go back and compare the text. They start from the
 * fixture's square, recorded in the state `built`, and use the second stream where entities or
 * calls cross from one stream to another.
 */
#include <random>

#include "platform/vek/api/history.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/safePointer.h"
#include "tests/platform/vek/model/square.h"

namespace VEK {
namespace {

using testing::ElementsAre;
using History = StreamTest;

/// Makes, changes or deletes something.
void edit_at_random(HISTORY_STREAM* stream, std::mt19937& random) {
    const std::vector<ENTITY*> live = stream->live_entities();
    // A square makes 23 entities (4 vertices, 5 edges, 6 coedges, 2 loops, 2 faces, shell, lump,
    // body and surface), so one is enough to pass 20 again. It also keeps `live` from being empty
    // at the modulo below.
    if (live.size() < 20) {
        const Square another;
        return;
    }
    ENTITY* entity = live[random() % live.size()];
    if (auto* edge = entity_cast<EDGE>(entity)) {
        edge->set_tolerance(static_cast<double>(random() % 100));
    } else if (entity->kind() <= EntityKind::kFace) {
        kill_tree(entity);
    } else {
        attach<ATTRIB_GEN_NAME>(entity, "mark");
    }
}

TEST_F(History, EveryStateOfTheTreeComesBackThroughBracketsAndMerges) {
    // The fixed seed makes a failing run repeat itself.
    std::mt19937 random(7);
    std::map<std::int32_t, std::string> pictures{{0, ""}, {built->id(), picture(stream)}};
    const auto any_state = [&] { return stream->states()[random() % stream->states().size()]; };
    const auto roll_somewhere = [&] {
        DELTA_STATE* target = any_state();
        stream->roll_to(target);
        // States without a recorded picture are skipped; operator[] would enter an empty one for
        // them and fail the comparison.
        if (pictures.contains(target->id())) {
            ASSERT_EQ(picture(stream), pictures[target->id()]);
        }
    };
    // Of twelve choices six edit, two mark, one rolls and the rest merge or open a bracket.
    // Merging is tried only at depth 0; deeper down choice 9 opens a bracket too, and at depth 3
    // the last three choices do nothing, which ends the recursion.
    const std::function<void(int)> work = [&](int depth) {
        const auto choice = random() % 12;
        if (choice < 6) {
            edit_at_random(stream, random);
        } else if (choice < 8) {
            // set_mark() gives null when nothing has changed since the last mark, and then there
            // is no new state to picture.
            if (const DELTA_STATE* state = stream->set_mark()) pictures[state->id()] = picture(stream);
        } else if (choice == 8) {
            roll_somewhere();
        } else if (choice == 9 && depth == 0) {
            DELTA_STATE* last = any_state();
            // The state is picked at random, so a refusal to merge is no failure.
            KAPI_HISTORY::merge_delta_states(last->parent(), last).ignore();
        } else if (depth < 3) {
            const std::string before = picture(stream);
            Bracket bracket;
            for (int i = 0; i < 3; ++i) work(depth + 1);
            if (random() % 2 == 0) return bracket.keep();
            bracket.undo();
            ASSERT_EQ(picture(stream), before);
        }
    };
    // An ASSERT leaves only the lambda it stands in, so the loop itself must ask whether one has
    // failed.
    for (int step = 0; step < 600 && !HasFailure(); ++step) work(0);
}

TEST_F(History, AFailedCallChangesNothingInAnyStream) {
    const Square tool = square_in(other);
    // Changed before the call but not marked: the failed call must go back to 0.5, not to the last
    // mark.
    square.diagonal->set_tolerance(0.5);
    const std::string before = picture(stream) + picture(other);
    const outcome result = api_call([&] {
        // The inner call succeeds by itself, yet its change must go when the outer one throws.
        EXPECT_TRUE(api_call([&] { square.diagonal->set_tolerance(1); }).ok());
        square.shell->set_faces({tool.lower, tool.upper});
        kill_tree(tool.body);
        throw std::runtime_error("out of the blue");
    });
    EXPECT_EQ(result.error_number(), error::kFailed);
    EXPECT_EQ(picture(stream) + picture(other), before);
}

TEST_F(History, ACallOfOneSealedStreamChangesNoEntityOfAnother) {
    const Square theirs = square_in(other);
    other->set_mark();
    const struct {
        const char* name;
        std::function<void()> work;
    } changes[] = {
        {"change", [&] { theirs.diagonal->set_tolerance(1); }},
        {"delete", [&] { kill_tree(theirs.body); }},
        {"make", [&] { square_in(other); }},
        {"link",
         [&] {
             square.shell->set_faces({square.lower, square.upper, theirs.lower});
         }},
    };
    // The open round has to come first, since nothing here unseals a stream.
    for (const bool sealed : {false, true}) {
        if (sealed) {
            stream->seal();
            other->seal();
        }
        for (const auto& [name, work] : changes) {
            SCOPED_TRACE(name);
            const std::string before = picture(stream) + picture(other);
            EXPECT_EQ(api_call(work).error_number(), sealed ? error::kOtherStream : 0);
            if (sealed) {
                EXPECT_EQ(picture(stream) + picture(other), before);
            }
            // Both streams go back to their marks, so each change meets the same two squares.
            stream->abort();
            other->abort();
            // A call that runs in a stream that is not sealed may change any.
            HISTORY_STREAM* third = HISTORY_STREAM::create();
            {
                const StreamScope elsewhere(third);
                EXPECT_TRUE(api_call([&] { theirs.upper->set_geometry(nullptr); }).ok());
            }
            third->clear();
            other->abort();
        }
    }
    DELTA_STATE* state = nullptr;
    EXPECT_TRUE(KAPI_HISTORY::merge(other, state).ok());
    EXPECT_EQ(theirs.body->stream(), stream);
}

TEST_F(History, OnlyOperationsAreInterrupted) {
    struct Always : interrupt_callback {
        bool interrupt() override { return true; }
    } always;
    install_interrupt_callback(&always);
    EXPECT_EQ(api_call([] {}).error_number(), error::kInterrupted);
    EXPECT_TRUE(brief_call([] {}).ok());
    EXPECT_TRUE(KAPI_LEGACY::abort_delta_state(stream).ok());
}

TEST_F(History, TemporariesTagsAndTrialsLeaveTheStreamAtItsMark) {
    kill_tree(Square().body);
    stream->tag_of(*square.lower);
    EXPECT_TRUE(trial_call([&] { kill_tree(square.body); }).ok());
    // A square made and killed again, a tag and a trial add up to no change, so there is nothing
    // to mark.
    EXPECT_TRUE(stream->at_mark());
    EXPECT_EQ(stream->set_mark(), nullptr);
}

TEST_F(History, RollsCountStatesAndTagsFollowTheirEntities) {
    const std::int32_t tag = stream->tag_of(*square.lower);
    kill_tree(square.lower);
    DELTA_STATE* cut = stream->set_mark();
    EXPECT_EQ(stream->find_tag(tag), nullptr);
    EXPECT_EQ(stream->roll_to(built), 1);
    EXPECT_EQ(stream->find_tag(tag), square.lower);

    EXPECT_NE(stream->tag_of(*create<FACE>()), tag);
    EXPECT_GT(stream->set_mark()->id(), cut->id());
    // `cut` lies on another branch now: one state back to `built` and one forward make 2.
    EXPECT_EQ(stream->roll_to(cut), 2);
    int crossed = 0;
    EXPECT_FALSE(KAPI_HISTORY::roll_to_mark(stream, nullptr, crossed).ok());
    EXPECT_FALSE(KAPI_HISTORY::roll_to_mark(other, built, crossed).ok());
}

TEST_F(History, AnEntityThatChangedStreamsRollsInEitherOrderAndOutlivesItsOldStream) {
    const Square tool = square_in(other);
    DELTA_STATE* tool_built = other->set_mark();
    const std::string apart = picture(stream) + picture(other);
    square.shell->set_faces({square.lower, square.upper, tool.lower, tool.upper});
    kill_tree(tool.body);
    EXPECT_THAT(other->live_entities(), ElementsAre());
    const std::array moves{std::pair{built, stream->set_mark()}, std::pair{tool_built, other->set_mark()}};
    const std::string joined = picture(stream);

    // Each stream rolls on its own, so between the two rolls a moved face is recorded in one
    // stream as gone over and in the other as not; both orders must end in the same pictures.
    for (const auto& order : {moves, std::array{moves[1], moves[0]}}) {
        for (const auto& [before, after] : order) before->stream()->roll_to(before);
        EXPECT_EQ(picture(stream) + picture(other), apart);
        for (const auto& [before, after] : order) after->stream()->roll_to(after);
        EXPECT_EQ(picture(stream) + picture(other), joined);
    }
    other->clear();
    EXPECT_EQ(picture(stream), joined);
    EXPECT_EQ(tool.corners[3]->coords(), position(3, 0, 0));
}

TEST_F(History, MergingAStreamKeepsPointers) {
    const Square tool = square_in(other);
    DELTA_STATE* state = nullptr;
    ASSERT_TRUE(KAPI_HISTORY::merge(other, state).ok());
    other->clear();
    vek_array<ENTITY*> unowned;
    ASSERT_TRUE(KAPI_HISTORY::get_active_entities(stream, true, unowned).ok());
    EXPECT_THAT(unowned, ElementsAre(square.body, tool.body));
    EXPECT_EQ(tool.lower->geometry(), tool.plane);
}

TEST_F(History, ModifiedFacesAreTheNetChange) {
    FACE* fresh = create<FACE>();
    // Made before the mark and killed after it, so between `built` and now it nets to nothing and
    // appears in none of the lists.
    FACE* passing = create<FACE>();
    stream->set_mark();
    kill(passing);
    kill_tree(square.lower);

    KAPI_MODIFIED_ENTITIES modified(built);
    modified.set_face_request(true, true, true).ignore();
    vek_array<FACE*> created, changed, deleted;
    ASSERT_TRUE(modified.compute().ok() && modified.get_created_faces(created).ok() &&
                modified.get_changed_faces(changed).ok() && modified.get_deleted_faces(deleted).ok());
    EXPECT_THAT(created, ElementsAre(fresh));
    EXPECT_THAT(changed, ElementsAre(square.upper));
    EXPECT_THAT(deleted, ElementsAre(square.lower));
}

TEST_F(History, StalePointersAreSafeToAsk) {
    const safe_entity_ptr face(square.lower);
    EXPECT_EQ(face.ptr(), square.lower);
    stream->roll_to(stream->root_state());
    EXPECT_EQ(face.get_status(), safe_entity_ptr::kDeleted);
    // Clearing ends the stream for good: the pointer's status changes from deleted to gone, a
    // second clear is refused and no default stream is left. The fixture's destructor therefore
    // asks alive() first.
    ASSERT_TRUE(KAPI_HISTORY::clear(stream).ok());
    EXPECT_EQ(face.get_status(), safe_entity_ptr::kStreamGone);
    EXPECT_EQ(KAPI_HISTORY::clear(stream).error_number(), error::kBadStream);
    EXPECT_EQ(KAPI_HISTORY::set_default(stream).error_number(), error::kBadStream);
    EXPECT_EQ(HISTORY_STREAM::get_default(), nullptr);
}

}  // namespace
}  // namespace VEK
