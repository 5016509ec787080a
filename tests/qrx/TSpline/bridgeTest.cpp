/*
 * Joins two parts of a T-spline surface with rows of new faces, either between two facing faces or
 * between two open borders. Each test puts both parts in one surface, builds a body from it, and
 * addresses faces, edges and vertices as handles of that body plus an id. Refused calls and
 * previews are tried first and must leave the element counts unchanged, since the real bridge then
 * runs on the same surface. The counts afterwards prove the number of rows.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"
#include "qrx/TSpline/bridge.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"

namespace {

using namespace TSWrapper;

using Host = test::TSplineHost;

const GqGePlane kWorld;

struct Counts {
    std::uint32_t vertices, edges, faces;
    friend bool operator==(const Counts&, const Counts&) = default;
};

// The last argument picks the kind of element: 3 for vertices, 0 for edges, 1 for faces. The lock
// is held while all three are read, so they belong to the same state.
Counts counts(const tspline::Surface& s) {
    const tspline::ChainLock read(s.instance);
    return {tsplines_TSplineSurface_count(read.surface(), 3),
            tsplines_TSplineSurface_count(read.surface(), 0),
            tsplines_TSplineSurface_count(read.surface(), 1)};
}

// The face of one box that faces the other: its middle nearest to x = 0 on the side of `sign`.
std::uint32_t facing(const tspline::Surface& s, double sign) {
    const tspline::ChainLock read(s.instance);
    // Stays as the result when no face lies on the asked side; callers must check for it before
    // using the id.
    std::uint32_t best = 0xFFFFFFFF;
    double nearest = HUGE_VAL;
    for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(read.surface(), 1); ++f) {
        double c[3];
        // Ids for which no point can be had are passed over. The strict comparison keeps the first
        // of equally near faces.
        if (tsplines_CFnExtract_getFacePoint3d(read.surface(), f, 0.5, 0.5, c) && c[0] * sign > 0 &&
            std::abs(c[0]) < nearest)
            nearest = std::abs(c[0]), best = f;
    }
    return best;
}

class Bridges : public testing::Test {
protected:
    ~Bridges() override {
        CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
    }
    /// Two boxes of side 2, centred at x = -3 and x = 3, in one surface of one body.
    std::pair<tspline::Surface*, QRxBODY> twoBoxes() {
        // After combining, only the first surface is used: it holds both boxes, and the body is
        // built from it.
        tspline::Surface *a = nullptr, *b = nullptr;
        EXPECT_TRUE(CreateBoxPrimitive(&doc, kWorld, {-4, -1, -1}, {-2, 1, 1}, a, nullptr, 1, 1, 1, false,
                                       false, false)
                        .ok());
        EXPECT_TRUE(
            CreateBoxPrimitive(&doc, kWorld, {2, -1, -1}, {4, 1, 1}, b, a, 1, 1, 1, false, false, false)
                .ok());
        EXPECT_TRUE(CombineTSpline(&doc, a, b).ok());
        QRxTSpline build(own, QRxBODY(), 0, nullptr);
        EXPECT_TRUE(build.BuildBody(a, true).IsOk());
        return {a, build.GetOutputBody()};
    }

    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

TEST_F(Bridges, TheFacingFacesOfTwoBoxesJoinInThreeRows) {
    doc.Transact([&] {
        auto [s, body] = twoBoxes();
        // Each box has 8 vertices, 12 edges and 6 faces.
        ASSERT_EQ(counts(*s), (Counts{16, 24, 12}));
        const std::uint32_t left = facing(*s, -1), right = facing(*s, 1);
        ASSERT_NE(left, 0xFFFFFFFFu);
        ASSERT_NE(right, 0xFFFFFFFFu);
        QRxTSpline op(own, body, 0, nullptr);
        const std::vector<TSxENTITY> one{TSxENTITY(TSxFACE(body, left))},
            two{TSxENTITY(TSxFACE(body, right))};
        // Left empty, these handles ask for no particular alignment; the bridge may fill them with
        // the one it chose.
        TSxVERTEX v1, v2;
        TSxEDGE e1, e2;

        // Refusals first: too many rotations, faces against edges.
        EXPECT_EQ(tsx::BridgeEntities(one, two, 3, 3.0, v1, e1, v2, e2, op, false).Line(), 573u);
        TSplineIdArray edgesOfRight;
        GetFaceEdges(body, right, edgesOfRight);
        std::vector<TSxENTITY> rimEdges;
        for (const EdgeId e : edgesOfRight) rimEdges.push_back(TSxENTITY(TSxEDGE(body, e.id)));
        const HuxResult mixed = tsx::BridgeEntities(one, rimEdges, 3, 0, v1, e1, v2, e2, op, false);
        EXPECT_EQ(mixed.Code(), 0xE0120252u);
        EXPECT_EQ(mixed.Line(), 662u);
        // A refused call must not write to the handles, or the next call would take them as an
        // asked alignment.
        EXPECT_TRUE(v1.GetBody().IsNULL());

        // A preview aligns and changes nothing.
        ASSERT_TRUE(tsx::BridgeEntities(one, two, 3, 0, v1, e1, v2, e2, op, true).IsOk());
        EXPECT_EQ(counts(*s), (Counts{16, 24, 12}));
        for (const TSxENTITY& h : {TSxENTITY(v1), TSxENTITY(e1), TSxENTITY(v2), TSxENTITY(e2)}) {
            EXPECT_TRUE(h.GetBody() == body);
            EXPECT_NE(h.GetId(), 0xFFFFFFFFu);
        }

        // The handles now hold the alignment the preview chose, and go in again as the one to use.
        ASSERT_TRUE(tsx::BridgeEntities(one, two, 3, 0, v1, e1, v2, e2, op, false).IsOk());
        // Three rows around four sides replace the two joined faces: 12 - 2 + 3 * 4 = 22 faces.
        // Two inner rings add 8 vertices, giving 24, and the edges grow by 8 around the rings and
        // 12 across the rows, giving 44.
        EXPECT_EQ(counts(*s), (Counts{24, 44, 22}));
        EXPECT_EQ(GetLumpCount(s), 1u);
        // Taken only after the bridge has finished editing, for the queries that follow.
        const tspline::ChainLock read(s->instance);
        EXPECT_TRUE(tsplines_FnTopology_isWaterTight(read.surface()));
        EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
    });
}

TEST_F(Bridges, TwoBordersJoinEdgeForEdgeOrNotAtAll) {
    doc.Transact([&] {
        // Two strips one above the other: y in [0, 1] and [3, 4].
        tspline::Surface *a = nullptr, *b = nullptr;
        ASSERT_TRUE(
            CreatePlanePrimitive(&doc, kWorld, {0, 0, 0}, {2, 1, 0}, a, nullptr, 2, 1, false, false).ok());
        ASSERT_TRUE(CreatePlanePrimitive(&doc, kWorld, {0, 3, 0}, {2, 4, 0}, b, a, 2, 1, false, false).ok());
        ASSERT_TRUE(CombineTSpline(&doc, a, b).ok());
        QRxTSpline build(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(build.BuildBody(a, true).IsOk());
        const QRxBODY body = build.GetOutputBody();
        QRxTSpline op(own, body, 0, nullptr);
        // Collects the edges with both ends at the given y, so edges running across a strip are
        // left out. The lock ends with the lambda.
        auto borderAt = [&](double y) {
            std::vector<TSxENTITY> out;
            const tspline::ChainLock read(a->instance);
            for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface(), 0); ++e) {
                std::uint32_t ends[2], count = 0;
                if (!tsplines_Edge_exists(read.surface(), e)) continue;
                tsplines_getEdgeVerts(read.surface(), e, ends, 2, &count);
                bool on = count == 2;
                for (std::uint32_t k = 0; k < count; ++k) {
                    tsplines_Point p{};
                    tsplines_Grip_point3d(read.surface(),
                                          tsplines_FnGrip_getCentralGripI(read.surface(), ends[k]), &p);
                    // The grip point is homogeneous, so y has to be divided by its weight before
                    // comparing.
                    on = on && std::abs(p.y / p.w - y) < 1e-9;
                }
                if (on) out.push_back(TSxENTITY(TSxEDGE(body, e)));
            }
            return out;
        };
        const auto lower = borderAt(1), upper = borderAt(3);
        ASSERT_EQ(lower.size(), 2u);
        ASSERT_EQ(upper.size(), 2u);
        TSxVERTEX v1, v2;
        TSxEDGE e1, e2;
        // Rims of different lengths; an asked vertex off the rim.
        EXPECT_EQ(tsx::BridgeEntities(lower, {upper.front()}, 2, 0, v1, e1, v2, e2, op, false).Line(), 655u);
        TSxVERTEX off(body, 0);
        TSxEDGE any(body, lower.front().GetId());
        TSxVERTEX offToo(body, 1);
        {
            const tspline::ChainLock read(a->instance);
            std::uint32_t ends[2], count = 0;
            tsplines_getEdgeVerts(read.surface(), upper.front().GetId(), ends, 2, &count);
            // Replaces the provisional vertex 1 with a real end of the upper edge, so that only
            // the first asked vertex is off its rim.
            offToo = TSxVERTEX(body, ends[0]);
        }
        TSxEDGE anyToo(body, upper.front().GetId());
        const HuxResult asked = tsx::BridgeEntities(lower, upper, 2, 0, off, any, offToo, anyToo, op, false);
        EXPECT_EQ(asked.Line(), 649u);
        // Both refusals left the two strips alone: 6 vertices, 7 edges and 2 faces each.
        EXPECT_EQ(counts(*a), (Counts{12, 14, 4}));

        ASSERT_TRUE(tsx::BridgeEntities(lower, upper, 2, 0, v1, e1, v2, e2, op, false).IsOk());
        // Two rows over two border edges add 4 faces. The one new line between the borders has 3
        // vertices and 2 edges, and 3 * 2 = 6 edges run across, so 12 + 3 = 15 vertices and 14 + 8
        // = 22 edges.
        EXPECT_EQ(counts(*a), (Counts{15, 22, 8}));
        EXPECT_EQ(GetLumpCount(a), 1u);
        const tspline::ChainLock read(a->instance);
        EXPECT_TRUE(tsplines_FnVerify_isValid(read.surface()));
    });
}

}  // namespace
