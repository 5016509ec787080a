/*
 * Edits bodies by booleans, transforms, imprints, cells, copies and direct changes of the
 * topology, and checks that the entities, their counts and the volume come out as worked out by
 * hand. Many tests go on to undo the edit, by a roll of the stream or by regularise, and expect
 * the earlier state. The last two raise real signals to check how the guards treat a fault, and so
 * they save and compare the handlers of the process.
 */
#include <signal.h>

#include <functional>

#include <gmock/gmock.h>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/cells.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/transform.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using BodyEdit = KernelTest;

// The tool runs from z = -1 to 11, past both ends of the cube, so no faces coincide. This leaves 7
// faces, 14 edges and 10 vertices, and a volume of 1000 - 2 * 2 * 10 * kPi.
BODY* drilled_cube() {
    BODY* body = cube();
    ops::boolean(body, cylinder({5, 5, -1}, 2, 12), ops::BooleanKind::Subtract);
    return body;
}

// The closure test keeps its verdicts for the shell's version: an edit of the shell or of anything below it
// that the test reads must be seen, and a roll must bring back what held before.
TEST_F(BodyEdit, AShellIsClosedExactlyWhileItsFacesCloseUp) {
    BODY* body = drilled_cube();
    // The shell is looked up again at each use, since a boolean or a roll in between may change
    // which one the body has.
    const auto shell = [&] { return body->lumps().front()->shells().front(); };
    // Asks twice, so that a verdict kept by the first call has to hold for the second as well.
    const auto closed = [&] { return engine::is_closed(shell()) && engine::is_closed(shell()); };
    ASSERT_TRUE(closed());
    const auto any_coedge = [&] { return shell()->faces().front()->loops().front()->start(); };
    const struct {
        const char* name;
        std::function<void()> edit;
    } kEdits[] = {
        {"a face made a sheet", [&] { shell()->faces().front()->set_sides(Sides::kDoubleOutside); }},
        {"a coedge turned", [&] { any_coedge()->set_reversed(!any_coedge()->reversed()); }},
        {"an edge without one of its coedges",
         [&] {
             EDGE* edge = any_coedge()->edge();
             // With one coedge left, the edge no longer joins two faces.
             edge->set_coedges({edge->coedges().front()});
         }},
        // Its coedges stay in the rings of edges that the hole's wall still uses once.
        {"a hole's loop emptied",
         [&] {
             for (FACE* face : shell()->faces()) {
                 // The return ends the edit at the first face with a hole, so FAIL is reached only
                 // if there is none.
                 if (face->loops().size() > 1) return face->loops().back()->set_coedges({});
             }
             FAIL() << "no face with a hole";
         }},
    };
    for (const auto& [name, edit] : kEdits) {
        SCOPED_TRACE(name);
        // The mark puts the edit in a state of its own, which abort then takes back without
        // touching the drilled cube.
        stream->set_mark();
        edit();
        EXPECT_FALSE(closed());
        stream->abort();
        EXPECT_TRUE(closed());
    }

    // The commit keeps what it can show of the shell that it writes; it must be so.
    DELTA_STATE* start = stream->current_state();
    for (const double x : {2.0, 8.0}) {
        ops::boolean(body, cylinder({x, 2, -1}, 1, 12), ops::BooleanKind::Subtract);
        // The shell's answer, which the commit may have supplied, must agree with one worked out
        // from the engine's shape.
        EXPECT_EQ(closed(), engine::is_closed(engine::shape_of(body))) << x;
    }
    const DELTA_STATE* drilled = stream->set_mark();
    shell()->faces().front()->set_sides(Sides::kDoubleInside);
    stream->set_mark();
    EXPECT_FALSE(closed()) << "an edit after the cuts";
    // Goes back past the edit of the sides but keeps both cuts; the roll to `start` below drops
    // the cuts too.
    stream->roll_to(const_cast<DELTA_STATE*>(drilled));
    EXPECT_TRUE(closed()) << "a roll back";
    stream->roll_to(start);
    EXPECT_TRUE(closed()) << "a roll to before the cuts";
    // Six sides and the wall of the first hole.
    EXPECT_EQ(shell()->faces().size(), 7U);
}

// A shell put together by hand from two blocks apart is parted by the first edit, which must not take it for
// one connected set as it would a shell that grouping made.
TEST_F(BodyEdit, AShellOfPartsApartIsRegroupedByTheNextEdit) {
    BODY* body = cube();
    SHELL* shell = body->lumps().front()->shells().front();
    std::vector<FACE*> faces = shell->faces();
    for (FACE* face : faces_of(block({20, 0, 0}, {30, 10, 10}))) faces.push_back(face);
    // The shell now has twelve faces in two sets that share no edge.
    shell->set_faces(faces);
    ops::boolean(body, cylinder({5, 5, -1}, 2, 12), ops::BooleanKind::Subtract);
    ASSERT_EQ(body->lumps().size(), 2U);
    for (const LUMP* lump : body->lumps()) EXPECT_EQ(lump->shells().size(), 1U);
    // Drilled cube plus untouched block: 7 + 6 faces, 14 + 12 edges, 10 + 8 vertices, in two
    // lumps.
    EXPECT_EQ(counts(body), (Counts{13, 26, 18, 2}));
    EXPECT_TRUE(is_sound(body));

    // Once grouped, the next cut may take the shortcut, and each part stays as it was.
    ops::boolean(body, cylinder({25, 5, -1}, 2, 12), ops::BooleanKind::Subtract);
    EXPECT_EQ(body->lumps().size(), 2U);
    EXPECT_EQ(counts(body), (Counts{14, 28, 20, 2}));
}

TEST_F(BodyEdit, TransformedBodiesKeepTheirFacesAndCanBeCutAgain) {
    const transf maps[] = {rotate_transf(0.7, {1, 2, 3}) * translate_transf({1, 2, 3}),
                           reflect_transf({1, 1, 0}), scale_transf(2), scale_transf(1, 2, 3),
                           scale_transf(-1, 2, 1)};
    for (const transf& map : maps) {
        SCOPED_TRACE(&map - maps);
        // A reflection has a negative determinant, as has scale_transf(-1, 2, 1) with -2, so the
        // size of it is what scales the volume.
        const double scale = std::abs(map.linear().determinant());
        BODY* body = ops::copy(drilled_cube());
        const std::vector<FACE*> faces = faces_of(body);
        ops::transform(body, map);
        // The transform works on the body in place: the same FACE objects remain, in the same
        // order.
        EXPECT_EQ(faces_of(body), faces);
        EXPECT_TRUE(is_sound(body));
        EXPECT_NEAR(volume(body) / scale, 1000 - 40 * kPi, 1);

        BODY* tool = block({-1, -1, 5}, {11, 11, 11});
        // The tool is laid out in the cube's old coordinates and carries the map as its transform,
        // so it takes off the upper half whatever the map is. Half a drilled cube has the same
        // counts as a whole one.
        tool->set_transform(map);
        ops::boolean(body, tool, ops::BooleanKind::Subtract);
        EXPECT_EQ(counts(body), (Counts{7, 14, 10}));
        EXPECT_TRUE(is_sound(body));
    }
}

TEST_F(BodyEdit, ImprintsSplitFacesAndRegulariseJoinsThemAgain) {
    const struct {
        const char* name;
        BODY* body;
        BODY* tool;
        Counts counts;
        std::size_t marks;
    } cases[] = {
        {"plane through the seam", cylinder({}, 3, 5), square({}, {0, 1, 0}, 20), {6, 8, 4}, 4},
        {"ring", cylinder({}, 3, 5), square({0, 0, 2}, {0, 0, 1}, 20), {4, 3, 3}, 1},
        {"slit", cube(), segment({2, 2, 10}, {5, 5, 10}), {6, 13, 10}, 1},
        {"sleeve", cylinder({}, 3, 5), cylinder({0, 0, 1}, 3, 2, 1), {5, 4, 4}, 2},
    };
    for (const auto& [name, body, tool, expected, marks] : cases) {
        SCOPED_TRACE(name);
        const Counts before = counts(body);
        EXPECT_EQ(ops::imprint(body, engine::shape_of(tool)).size(), marks);
        EXPECT_EQ(counts(body), expected);
        EXPECT_TRUE(is_sound(body));
        ops::regularise(body);
        EXPECT_EQ(counts(body), before);
        EXPECT_TRUE(is_sound(body));
    }

    BODY* body = cube();
    ops::imprint(body, engine::shape_of(square({5, 5, 5}, {1, 0, 0}, 20)),
                 {.faces = {faces_of(body).back()}});
    // Only the one face is split: one face more, one new edge and two old edges cut in two, hence
    // 12 + 3, and two more vertices.
    EXPECT_EQ(counts(body), (Counts{7, 15, 10}));
    EXPECT_TRUE(is_sound(body));

    BODY *lower = cube(), *upper = block({5, 5, 10}, {15, 15, 20});
    const ops::Overlaps overlaps = ops::imprint_each_other(lower, upper);
    // The blocks meet in a square of 5 by 5 at z = 10, which both then have as a face with four
    // edges.
    EXPECT_EQ(overlaps.faces.size(), 1);
    EXPECT_EQ(overlaps.edges.size(), 4);
    EXPECT_EQ(counts(lower), counts(upper));
}

TEST_F(BodyEdit, CellsKnowWhichBodyTheyLieIn) {
    using Row = std::vector<bool>;
    // In a row the first flag stands for the blank and the second for the tool, as in the array
    // given to stage one.
    const Row blank{true, false}, tool{false, true}, both{true, true};
    const struct {
        const char* name;
        BODY* tool;
        ops::CellMembership membership;
        double kept_volume;
    } cases[] = {
        {"pin", cylinder({5, 5, -5}, 2, 20), {blank, tool, both, tool}, 80 * kPi},
        {"core", sphere({5, 5, 5}, 3), {blank, both}, 36 * kPi},
        {"hull", block({-1, -1, -1}, {11, 11, 11}), {tool, both}, 1728},
        {"neighbour", block({10, 0, 0}, {12, 10, 10}), {blank, tool}, 200},
        {"knife", square({4, 5, 5}, {1, 0, 0}, 20), {blank, blank, tool}, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        BODY* body = cube();
        const ops::CellMembership membership = ops::selective_stage_one(std::array{body, expected.tool});
        ASSERT_EQ(membership, expected.membership);
        EXPECT_TRUE(is_sound(body));

        std::vector<CELL*> kept;
        for (std::size_t cell = 0; cell < membership.size(); ++cell) {
            // Pairs the rows with the cells by position, so cells_of must list them in the order
            // in which stage one reported them.
            if (membership[cell][1]) kept.push_back(cells_of(body)[cell]);
        }
        // Copies before stage two, which leaves the body without cells.
        EXPECT_NEAR(volume(ops::copy_cells(kept)), expected.kept_volume, 1e-6);
        ops::selective_stage_two(body, kept);
        EXPECT_NEAR(volume(body), expected.kept_volume, 1e-6);
        EXPECT_TRUE(is_sound(body));
        EXPECT_FALSE(has_cells(body));
        for (const FACE* face : faces_of(body)) EXPECT_TRUE(face->attribs().empty());
    }
}

// Work near a zone can take a copy without the holes that stay clear of it. Each case compares the copy with
// the body built without those holes.
TEST_F(BodyEdit, ACopyForWorkNearAZoneFillsOnlyTheHolesThatStayClearOfIt) {
    // Powers of two, so that a set of features is one int: kNearHole | kFarHole is 3.
    enum Feature { kNearHole = 1, kFarHole = 2, kBlindHole = 4, kRod = 8 };
    const auto part = [](int features) {
        BODY* body = cube();
        const auto cut = [&](BODY* tool) { ops::boolean(body, tool, ops::BooleanKind::Subtract); };
        if (features & kNearHole) cut(cylinder({2, 5, -1}, 1, 12));
        if (features & kFarHole) cut(cylinder({8, 2, -1}, 1, 12));
        // The blind hole has its floor at z = 6 and leaves through the top.
        if (features & kBlindHole) cut(cylinder({8, 8, 6}, 1, 5));
        // Inside the far hole, apart from its wall.
        if (features & kRod) ops::boolean(body, cylinder({8, 2, -1}, 0.3, 12), ops::BooleanKind::Unite);
        return body;
    };
    // Ends at x = 4. The near hole spans x from 1 to 3 and meets it; the far and the blind hole
    // begin at x = 7.
    const box left({-1, -1, -1}, {4, 11, 11});
    const struct {
        const char* name;
        int features;
        box zone;
        int kept;
    } cases[] = {
        {"far holes, through and blind", kNearHole | kFarHole | kBlindHole, left, kNearHole},
        {"a zone that meets them all", kNearHole | kFarHole | kBlindHole, box({-1, -1, -1}, {9, 11, 11}),
         kNearHole | kFarHole | kBlindHole},
        {"a hole's wall that reaches the zone", kNearHole | kFarHole, box({-1, -1, -1}, {7, 11, 11}),
         kNearHole | kFarHole},
        {"a rod in a far hole", kNearHole | kFarHole | kBlindHole | kRod, left, kNearHole | kFarHole | kRod},
        {"no zone", kNearHole | kFarHole, box(), kNearHole | kFarHole},
    };
    for (const auto& [name, features, zone, kept] : cases) {
        SCOPED_TRACE(name);
        BODY* body = part(features);
        const std::vector<FACE*> faces = faces_of(body);
        ops::Copies copies;
        BODY* copy = ops::copy_near(body, zone, {.map = &copies});
        EXPECT_TRUE(is_solid_of(copy, volume(part(kept))));
        EXPECT_EQ(counts(copy), counts(part(kept)));
        // The body that was copied must keep all its own holes.
        EXPECT_TRUE(is_solid_of(body, volume(part(features))));
        // Each face that stays is the copy of one of the body's, in the body's order.
        std::vector<FACE*> images;
        for (FACE* face : faces) {
            // Faces of filled holes have no entry in the map and are passed over.
            if (copies.contains(face)) images.push_back(static_cast<FACE*>(copies.at(face)));
        }
        EXPECT_EQ(images, faces_of(copy));
    }

    // Cells would lose their faces: such a body is copied whole.
    BODY* body = part(kNearHole | kFarHole);
    ops::selective_stage_one(std::array{body, block({-1, -1, 4}, {11, 11, 6})});
    BODY* copy = ops::copy_near(body, left);
    EXPECT_EQ(counts(copy), counts(body));
    EXPECT_EQ(cells_of(copy).size(), cells_of(body).size());
}

TEST_F(BodyEdit, AFaultInsideTheGuardFailsTheCallAndNothingElse) {
    // Static, because the callback is a plain function pointer and its lambda can capture nothing.
    static int reported = 0;
    install_signal_callback([](int signal) { reported = signal; });
    struct sigaction before {
    }, after{};
    // With no new action given, the call only reads the handler in force.
    sigaction(SIGSEGV, nullptr, &before);

    BODY* body = cube();
    const outcome result = api_call([&] {
        // The cut is complete before the fault comes, so the volume of 1000 below shows that the
        // failed call has been undone as a whole.
        ops::boolean(body, sphere({}, 5), ops::BooleanKind::Subtract);
        engine::guarded([] { raise(SIGSEGV); });
    });
    install_signal_callback(nullptr);
    sigaction(SIGSEGV, nullptr, &after);

    EXPECT_STREQ(find_err_mess(result.error_number()), "Access violation");
    EXPECT_EQ(reported, SIGSEGV);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_NEAR(volume(body), 1000, 1e-9);
    // Another boolean after the fault shows that the kernel can still be used.
    EXPECT_NEAR(volume(drilled_cube()), 1000 - 40 * kPi, 1e-6);
}

TEST_F(BodyEdit, ASpanOfGuardsKeepsTheirHandlerAndLeavesFaultsBetweenThemToTheHost) {
    static int host_saw = 0;
    install_signal_callback([](int) {});
    struct sigaction host {
    }, before{}, during{}, after{};
    host.sa_sigaction = [](int signal, siginfo_t*, void*) { host_saw = signal; };
    host.sa_flags = SA_SIGINFO;
    sigaction(SIGSEGV, &host, &before);
    int inside = -1;
    {
        const engine::GuardSpan span;
        // The guard catches this one, and attempt reports it by returning false. The host's
        // handler must not have run, so `inside` stays 0.
        EXPECT_FALSE(engine::attempt([] { raise(SIGSEGV); }));
        inside = host_saw;
        sigaction(SIGSEGV, nullptr, &during);
        // No guard is open here though the span still has its handler installed, so the signal has
        // to be passed on to the host.
        raise(SIGSEGV);
    }
    sigaction(SIGSEGV, nullptr, &after);
    // Gives back the handler that the process had before the test.
    sigaction(SIGSEGV, &before, nullptr);
    install_signal_callback(nullptr);

    EXPECT_EQ(inside, 0);
    EXPECT_NE(during.sa_sigaction, host.sa_sigaction);
    EXPECT_EQ(host_saw, SIGSEGV);
    EXPECT_EQ(after.sa_sigaction, host.sa_sigaction);
}

}  // namespace
}  // namespace VEK::test
