/*
 * Exercises the tspline layer on small flat surfaces: how outcome codes merge, how an edit puts a
 * new instance in place of the old one, how contexts nest and hold other threads back, and how
 * item lists and the saved text behave. Most tests build a Surface with plane(), keep an
 * InstanceRef to its state beforehand, and pass editSurface a context and a callback that does the
 * work. They then compare instances and outcome codes. Reading goes through a ChainLock, whose
 * surface() feeds the tsplines_ query functions.
 */
#include <cmath>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/tspline/build.h"
#include "platform/tspline/drivers.h"
#include "platform/tspline/edits.h"

namespace tspline {
namespace {

const tsplines_Plane kWorld{{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0};

// Builds a flat square from (0, 0) to (4, 4) with n spans each way, so n * n faces and (n + 1) *
// (n + 1) vertices. A failed build is reported but does not stop the caller, which still gets s
// back.
Surface plane(std::uint32_t n) {
    Surface s;
    tsplines_PlaneBlock block{kWorld, {0, 0, 1}, {4, 4, 1}, n, n, false, false};
    EXPECT_EQ(FnBuild::buildPlaneSym(block, *defaultChainGroup(), &s, nullptr).code, 1);
    return s;
}

TEST(Outcomes, MergeAsTheLibraryDoes) {
    // Both orders are listed where the codes differ, since the merge must not depend on which
    // operation ran first. A failure beats a success (23 and 14 give 14), 1 beats 3 because one
    // part did change something, and two different failures (14 and 25) collapse to 16, while
    // equal codes stay as they are.
    struct Case {
        std::uint8_t total, part, merged;
    } const cases[] = {{23, 14, 14}, {14, 23, 14}, {3, 3, 3},    {1, 3, 1},    {3, 1, 1},
                       {1, 14, 14},  {14, 1, 14},  {14, 25, 16}, {74, 74, 74}, {23, 23, 23}};
    for (const Case& c : cases) {
        std::uint8_t total = c.total;
        tsplines_Outcome_addPartialOutcome(&total, c.part);
        // The casts matter for the message: a std::uint8_t would be streamed as a character.
        EXPECT_EQ(total, c.merged) << int(c.total) << " + " << int(c.part);
    }
    for (const std::uint8_t success : {1, 3, 23}) EXPECT_TRUE(tsplines_Outcome_isSuccess(success));
    for (const std::uint8_t failure : {0, 6, 14, 16, 27, 74})
        EXPECT_FALSE(tsplines_Outcome_isSuccess(failure));
}

TEST(Manipulation, AnEditMovesTheSurfaceOnAndLeavesTheOldInstanceAsItWas) {
    Surface surface = plane(4);
    const InstanceRef before = surface.instance;
    const std::uint32_t edges[]{0, 1, 2};
    // The callback's result tells the driver whether the operation succeeded. It is shared by
    // three edits below, so that the same request meets a fresh, an already creased and a missing
    // surface.
    auto crease = [&](tsplines_SurfManip op, const ChainLock&) {
        return tsplines_FnCrease_setEdges(op, edges, 3, true);
    };
    const Outcome first = editSurface(surface, ManipContext(), {}, crease);
    EXPECT_EQ(first.code, 1);
    // The outcome carries the instance the edit started from, while the Surface itself now refers
    // to the new one.
    EXPECT_EQ(first.instance, before);
    ASSERT_FALSE(surface.instance == before);
    {
        // Old and new instance are locked side by side, which shows that the edit worked on a
        // copy. Edge 1 is among the creased edges 0 to 2, yet the old instance still reports it
        // smooth. Both locks end with the block, before the next edit.
        const ChainLock oldRead(before), newRead(surface.instance);
        EXPECT_FALSE(tsplines_Edge_isCrease(oldRead.surface(), 1));
        EXPECT_TRUE(tsplines_Edge_isCrease(newRead.surface(), 1));
    }
    // The same crease again changes nothing: code 3 and the surface stays.
    const InstanceRef after = surface.instance;
    const Outcome again = editSurface(surface, ManipContext(), {}, crease);
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(surface.instance == after);
    // A failing operation changes nothing and its code comes back.
    const std::uint32_t missing[]{999};
    // A 4 x 4 plane has 2 * 4 * 5 = 40 edges, so index 999 names none and the callback fails.
    const Outcome refused =
        editSurface(surface, ManipContext(), {}, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnCrease_setEdges(op, missing, 1, true);
        });
    EXPECT_EQ(refused.code, 16);
    EXPECT_TRUE(surface.instance == after);
    // A surface that is gone: 74.
    Surface gone;
    // A default Surface refers to no instance, so there is nothing to run the callback on.
    EXPECT_EQ(editSurface(gone, ManipContext(), {}, crease).code, 74);
}

TEST(Manipulation, ReferencesOfAnotherSurfaceAreRefused) {
    Surface a = plane(1), b = plane(1);
    // The context refers to b while the edit below is of a.
    ManipContext context = ManipContext::forSurface(&b);
    const Outcome o =
        editSurface(a, std::move(context), {}, [](tsplines_SurfManip, const ChainLock&) { return true; });
    // The callback does nothing but return true, so the refusal has to come from matching the
    // context's references against the surface being edited.
    EXPECT_EQ(o.code, 29);
    // Without references, validation has nothing to release.
    ManipContext empty;
    // This call reports its failure by throwing an Outcome, so reaching the line after it is the
    // error.
    try {
        empty.releaseReaders();
        ADD_FAILURE();
    } catch (const Outcome& e) {
        EXPECT_EQ(e.code, 40);
    }
}

TEST(Manipulation, ContextsNestOnOneThreadAndSerialiseOthers) {
    int inside = 0;
    {
        // Three contexts live on this thread at once, the third a copy of the second. Creating
        // them must not block the thread that already holds the lock, and each has to be cleared
        // before the lock is free for another thread.
        ManipContext outer;
        ManipContext inner;
        ManipContext copy(inner);
        std::thread other([&] {
            ManipContext waits;
            inside = 2;
        });
        inside = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(inside, 1);
        copy.clear();
        inner.clear();
        outer.clear();
        // The other thread gets the lock only when all three have ended.
        other.detach();
    }
    // Polls for at most 200 * 5 ms, about one second, so that a lock that is never released fails
    // the test instead of hanging it.
    for (int i = 0; i < 200 && inside != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(inside, 2);
}

TEST(Surfaces, ACopyStartsAChainAndAVanishedOneIsNull) {
    Surface surface = plane(2);
    const InstanceRef copy = copySurface(surface);
    ASSERT_TRUE(copy.exists());
    // The copy is a different instance with equal content: identity is compared here, content on
    // the next line.
    EXPECT_FALSE(copy == surface.instance);
    EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(copy.get(), surface.instance.get()));
    // The number stands for no instance in the chain group, so copying must give a null reference.
    const Surface vanished{InstanceRef::adopt(0xDEAD)};
    EXPECT_FALSE(copySurface(vanished));
}

TEST(Items, GroupsPutGoneInstancesLastInTheirOrder) {
    Surface a = plane(1), b = plane(1);
    // An item is an instance, an index and a kind. The indices differ throughout, so the order
    // after grouping can be read from them alone.
    std::vector<TopoItem> items{{InstanceRef{}, 7, 3},
                                {b.instance, 1, 0},
                                {a.instance, 2, 0},
                                {InstanceRef{}, 8, 3},
                                {b.instance, 3, 1}};
    const TopoItemGroups groups(items.data(), items.size(), true);
    std::vector<std::uint32_t> seen;
    for (auto c = groups.begin(); !c.atEnd(); ++c.position) seen.push_back(c.item().index);
    // The item of a (2) comes first though it was listed third, then those of b (1, 3) and of the
    // gone instances (7, 8), each pair in the order given.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{2, 1, 3, 7, 8}));
    // Walking by live groups never reaches the items of gone instances.
    int groupsSeen = 0;
    for (auto c = groups.begin(); !c.atEnd(); c = TopoItemGroups::nextLiveGroup(c)) ++groupsSeen;
    EXPECT_EQ(groupsSeen, 2);
    // Seeking vertices in a group of edges stops at its end, and the index container holds none.
    const auto first = groups.begin();
    // The first group holds just a's edge at position 0, so a search for kind 3 runs to position
    // 1, the end of that group, and not on into b's items.
    EXPECT_EQ(seekKind3(first).position, 1u);
    const Container<std::uint32_t> none(indexContainerOfKind3(first));
    EXPECT_TRUE(none.vector().empty());
    const TopoItemGroups empty(nullptr, 0, true);
    EXPECT_TRUE(empty.begin().atEnd());
}

TEST(Items, GrowingContainersFillAsTheirKindSays) {
    const TopoItemGroups none(nullptr, 0, false);
    // A container made by the library marks new slots as unset indices, 0xFFFFFFFF, whereas one
    // wrapped round the caller's vector, as below, fills them with 0 and resizes that very vector.
    const Container<std::uint32_t> owned(indexContainerOfKind0(none.begin()));
    tsplines_Container_resize(owned.get(), 3);
    EXPECT_EQ(owned.vector(), (std::vector<std::uint32_t>(3, 0xFFFFFFFF)));
    std::vector<std::uint32_t> plain;
    const Container<std::uint32_t> lent(plain);
    tsplines_Container_resize(lent.get(), 2);
    EXPECT_EQ(plain, (std::vector<std::uint32_t>(2, 0)));
    SurfacePos p;
    p.t = 1;
    p.index = 4;
    // With t and index alone the position is incomplete and maps to no item; once s is set too, it
    // names item 4 of kind 1, a face.
    EXPECT_EQ(SurfacePos::toTopoItem(p), (std::pair<std::uint32_t, std::uint32_t>{kNoIndex, kNoIndex}));
    p.s = 0.5;
    EXPECT_EQ(SurfacePos::toTopoItem(p), (std::pair<std::uint32_t, std::uint32_t>{4, 1}));
}

TEST(Items, TopologyReferencesFollowTheEdit) {
    Surface surface = plane(2);
    std::vector<TopoItem> items{{surface.instance, 0, 0}, {surface.instance, 1, 1}};
    // The container wraps the items vector rather than copying it, so the reference made from it
    // can rewrite the caller's items when the edit moves the surface on.
    const Container<TopoItem> adaptor(items);
    ManipContext context;
    context.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
    const std::uint32_t edge[]{0};
    const Outcome o =
        editSurface(surface, std::move(context), {}, [&](tsplines_SurfManip op, const ChainLock&) {
            return tsplines_FnCrease_setEdges(op, edge, 1, true);
        });
    EXPECT_EQ(o.code, 1);
    // Both items were made with the instance before the edit and must now name the new one, with
    // their indices kept.
    EXPECT_TRUE(items[0].instance == surface.instance);
    EXPECT_TRUE(items[1].instance == surface.instance);
    EXPECT_EQ(items[1].index, 1u);
}

TEST(Queries, ListsOfALockSpillOverTheirInlineSlots) {
    Surface surface = plane(8);
    const ChainLock read(surface.instance);
    const IndexList border = read.borderVertices();
    // Four sides of 8 spans share their corners, giving 4 * 8 = 32 border vertices.
    EXPECT_EQ(border.size(), 32u);
    EXPECT_EQ(read.vertexEdges(0).size(), 2u);
    // Rows have 9 vertices, so vertex 10 is the second of the second row, an inner one with four
    // faces round it; vertex 0 is a corner with two edges.
    EXPECT_EQ(read.vertexFaces(10).size(), 4u);
    EXPECT_TRUE(read.vertexEdges(9999).empty());
    IndexList moved = std::move(const_cast<IndexList&>(border));
    EXPECT_EQ(moved.size(), 32u);
}

TEST(Files, ASavedSurfaceLoadsBitForBitAndAShortOneMakesNothing) {
    Surface surface = plane(3);
    std::string text;
    ASSERT_TRUE(tsplines_writeSurface(
        surface.instance.get(),
        [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); }, &text));
    const InstanceRef loaded = InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
    ASSERT_TRUE(loaded.exists());
    EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(loaded.get(), surface.instance.get()));
    // Cuts in the middle, just before the end and inside the first few bytes must each give 0, not
    // a partly read surface.
    for (const std::size_t cut : {text.size() / 2, text.size() - 5, std::size_t{10}})
        EXPECT_EQ(tsplines_readSurface(text.data(), cut), 0u) << cut;
    std::string withNul = text;
    // The length is passed separately, so the reader sees the text beyond the NUL and has to
    // reject the byte itself.
    withNul[20] = '\0';
    EXPECT_EQ(tsplines_readSurface(withNul.data(), withNul.size()), 0u);
    // A star smoothness that is no number leaves the setting as it was, and the text loads.
    const ChainLock read(surface.instance);
    // A valid value goes in first, so that the two bad ones after it have a setting they could
    // spoil.
    tsplines_CFnExtract_forceStarSmoothness(read.surface(), 0.25);
    for (const double bad : {std::nan(""), HUGE_VAL})
        tsplines_CFnExtract_forceStarSmoothness(read.surface(), bad);
    EXPECT_EQ(tsplines_TSplineSurface_getStarSmoothness(read.surface()), 0.25);
    std::string forced;
    ASSERT_TRUE(tsplines_writeSurface(
        surface.instance.get(),
        [](void* c, const char* b, std::size_t n) { static_cast<std::string*>(c)->append(b, n); }, &forced));
    EXPECT_TRUE(InstanceRef::adopt(tsplines_readSurface(forced.data(), forced.size())).exists());
}

}  // namespace
}  // namespace tspline
