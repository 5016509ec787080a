/*
 * Builds solid bodies from T-spline surfaces and checks their volume, soundness and failures. A
 * surface may hold several separate components: BuildBody keeps one of them, while
 * BuildBodyComponents makes a body for each. The tests create box surfaces in a document
 * transaction, combine some of them, and hand the result to a QRxTSpline operation. Creased boxes
 * have exact volumes, which shows which component a body came from.
 */
#include <memory>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/lock.h"
#include "platform/vek/api/tsplineBody.h"
#include "platform/vek/model/topology.h"
#include "qrx/TSpline/creases.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"
#include "tests/support/kernel/checker.h"

namespace {

using namespace TSWrapper;

using Host = test::TSplineHost;

const GqGePlane kWorld;

double volume(const QRxBODY& body) { return test::volume(xqrx::GetPointer(body)); }

class BodyBuild : public testing::Test {
protected:
    // Runs before the members are destroyed, so the cached surfaces and the transactions are
    // cleared while the document and host still exist.
    ~BodyBuild() override {
        CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
    }

    /// A box whose every edge on the box's edges is creased: the box itself.
    tspline::Surface* creased_box(double x0, double side, double yz0 = 0) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(CreateBoxPrimitive(&doc, kWorld, {x0, yz0, yz0}, {x0 + side, yz0 + side, yz0 + side}, out,
                                       nullptr, 1, 1, 1, false, false, false)
                        .ok());
        GqArray<EdgeId> edges;
        {
            // The inner block releases the read lock before the edges are creased. Ids up to the
            // end may have gaps, hence the test that each edge exists.
            const tspline::ChainLock read(out->instance);
            for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface()); ++e)
                if (tsplines_Edge_exists(read.surface(), e)) edges.append(e);
        }
        EXPECT_TRUE(CreaseEdges(&doc, *out, edges, true));
        return out;
    }

    // The order of these members matters: the partition is made from the document and the scope
    // from the partition, and destruction runs in reverse.
    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

TEST_F(BodyBuild, KeepsTheFirstComponentOrMakesABodyOfEach) {
    doc.Transact([&] {
        tspline::Surface* box = nullptr;
        ASSERT_TRUE(
            CreateBoxPrimitive(&doc, kWorld, {0, 0, 0}, {4, 3, 2}, box, nullptr, 3, 2, 1, false, false, false)
                .ok());
        QRxTSpline fresh(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(fresh.BuildBody(box, true).IsOk());
        ASSERT_TRUE(fresh.GetOutputBody().IsNotNULL());
        EXPECT_EQ(fresh.GetTSFB_KAPI(), nullptr);
        // Without creases the surface is rounded inside its 4 * 3 * 2 = 24 box and fills only
        // about 0.72 of it.
        EXPECT_NEAR(volume(fresh.GetOutputBody()), 24 * 0.720435, 1e-4 * 24 * 0.720435);
        EXPECT_EQ(GetTSplineSurface(fresh.GetOutputBody()), box);

        tspline::Surface* two = creased_box(0, 2);
        tspline::Surface* four = creased_box(5, 4);
        ASSERT_TRUE(CombineTSpline(&doc, two, four).ok());
        QRxTSpline first(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(first.BuildBody(two, true).IsOk());
        // The surface now holds a box of volume 8 and one of 64, and the single body is the first
        // of them.
        EXPECT_NEAR(volume(first.GetOutputBody()), 8, 8e-6);

        std::vector<QRxBODY> made, given;
        std::map<QRxBODY, QRxBODY> pairs;
        QRxTSpline split(own, first.GetOutputBody(), 0, nullptr);
        ASSERT_TRUE(split.BuildBodyComponents(&doc, two, made, given, pairs).IsOk());
        ASSERT_EQ(made.size(), 2U);
        // The bodies do not come in the order in which the boxes were combined: the 64 box is
        // first here.
        EXPECT_NEAR(volume(made[0]), 64, 64e-6);
        EXPECT_NEAR(volume(made[1]), 8, 8e-6);
        for (const QRxBODY& body : {fresh.GetOutputBody(), first.GetOutputBody(), made[0], made[1]})
            EXPECT_TRUE(test::is_sound(xqrx::GetPointer(body)));
    });
}

TEST_F(BodyBuild, ComponentsBuiltApartAreTestedTogetherWhenTheyMakeOneBody) {
    doc.Transact([&] {
        // Two boxes that cross: each is sound alone.
        tspline::Surface* two = creased_box(0, 2);
        // This box spans 1 to 3 in x and 0.5 to 2.5 in y and z, so it overlaps the first one,
        // which spans 0 to 2 each way.
        tspline::Surface* other = creased_box(1, 2, 0.5);
        ASSERT_TRUE(CombineTSpline(&doc, two, other).ok());
        std::vector<QRxBODY> made, given;
        std::map<QRxBODY, QRxBODY> pairs;
        QRxTSpline apart(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(apart.BuildBodyComponents(&doc, two, made, given, pairs).IsOk());
        ASSERT_EQ(made.size(), 2U);
        // Again, now that the split has settled the surface's numbering: this build's faces are kept.
        QRxTSpline again(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(again.BuildBody(two, true).IsOk());

        // Calls the kernel builder directly, so both components go into one body. Their crossing
        // then makes the build fail, and the output pointer stays null.
        VEK::KAPI_BODY_FROM_T_SPLINE together;
        ASSERT_TRUE(together.set_t_spline_surface(two).ok());
        VEK::BODY* body = nullptr;
        EXPECT_EQ(together.build_body(body).error_number(), 44052);
        EXPECT_EQ(body, nullptr);
    });
}

TEST_F(BodyBuild, ASurfaceThatCannotBeBuiltGivesAFailureAndNoBody) {
    doc.Transact([&] {
        QRxTSpline none(own, QRxBODY(), 0, nullptr);
        EXPECT_FALSE(none.BuildBody(nullptr, true).IsOk());
        EXPECT_TRUE(none.GetOutputBody().IsNULL());
    });
}

}  // namespace
