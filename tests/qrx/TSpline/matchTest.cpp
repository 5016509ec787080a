/*
 * Pulls the borders of small T-spline surfaces onto target curves or a target face with
 * tsx::MatchEdges, then measures the resulting geometry as well as the result code. Each test
 * works inside one document transaction: it builds a surface and its body, picks edges by the
 * positions of their control points, and runs the match through a QRxTSpline operation on that
 * body. The match edits the surface in place, so results are read through the pointer held before
 * the call. Expected distances follow from circles and planes worked out from the inputs.
 */
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gqge/arc3d.h"
#include "platform/host/tsplineUtil.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/model/topology.h"
#include "qrx/TSpline/match.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"

namespace {

using namespace TSWrapper;

using Host = test::TSplineHost;

// Default-constructed; the tests count on it being the plane z = 0, because they find borders by
// world coordinates.
const GqGePlane kWorld;
using Point = std::array<double, 3>;

// Grip points are homogeneous, so x, y and z are divided by the weight w before positions are
// compared. The result is a control point, which need not lie on the surface.
Point central(const tspline::ChainLock& read, std::uint32_t vertex) {
    tsplines_Point p{};
    tsplines_Grip_point3d(read.surface(), tsplines_FnGrip_getCentralGripI(read.surface(), vertex), &p);
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// The edges both of whose ends' control points satisfy `on`.
template <class On>
std::vector<TSxEDGE> edgesWhere(const tspline::Surface& s, const QRxBODY& body, On&& on) {
    // One lock covers the whole scan, and central() reads through it instead of taking its own.
    const tspline::ChainLock read(s.instance);
    std::vector<TSxEDGE> out;
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(read.surface(), 0); ++e) {
        // topoEnd bounds the ids but is not a count: an id below it may have no edge, so each one
        // is tested before use.
        if (!tsplines_Edge_exists(read.surface(), e)) continue;
        std::uint32_t ends[2];
        std::uint32_t count = 0;
        tsplines_getEdgeVerts(read.surface(), e, ends, 2, &count);
        if (count == 2 && on(central(read, ends[0])) && on(central(read, ends[1])))
            out.push_back(TSxEDGE(body, e));
    }
    return out;
}

// Points along an edge of the surface.
std::vector<Point> alongEdge(const tspline::Surface& s, std::uint32_t edge, int count) {
    // Samples at equal parameter steps with both ends included, so a count of 40 asks for 41
    // points. A parameter that fails to evaluate is left out, so a caller that needs full coverage
    // has to check the size.
    const tspline::ChainLock read(s.instance);
    const tsplines_NurbsCurve3d curve =
        tsplines_CFnExtract_getEdgeNurbsCurve3d(read.surface(), edge, 0, 0xFFFFFFFF, 0xFFFFFFFF);
    std::vector<Point> out;
    const double a = tsplines_NurbsCurve3d_getDomainMin(curve), b = tsplines_NurbsCurve3d_getDomainMax(curve);
    for (int k = 0; k <= count; ++k) {
        tsplines_Point p{};
        if (tsplines_NurbsCurve3d_eval(curve, a + (b - a) * k / count, &p, 0, nullptr))
            out.push_back({p.x / p.w, p.y / p.w, p.z / p.w});
    }
    // The extracted curve must be destroyed here by hand; an early return added above would have
    // to do the same.
    tsplines_destroyNurbsCurve3d(curve);
    return out;
}

// Members stand in order of dependence: host, document, the partition made from the document, and
// the scope that activates it. C++ destroys them in reverse, so the scope ends first and the host
// outlives the document.
class Match : public testing::Test {
protected:
    ~Match() override {
        // A destructor's body runs before its members are destroyed, so the document and partition
        // still exist while the stored surfaces and then the transactions are dropped.
        CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
    }
    /// A plane surface and its body; the body's store frees the surface when the document closes.
    std::pair<tspline::Surface*, QRxBODY> plane(double x1, double y1, std::uint32_t nu, std::uint32_t nv) {
        tspline::Surface* out = nullptr;
        EXPECT_TRUE(
            CreatePlanePrimitive(&doc, kWorld, {0, 0, 0}, {x1, y1, 0}, out, nullptr, nu, nv, false, false)
                .ok());
        // The operation starts from a null body, so the body comes from BuildBody. Tests then open
        // a second operation on that body for the match.
        QRxTSpline build(own, QRxBODY(), 0, nullptr);
        EXPECT_TRUE(build.BuildBody(out, true).IsOk());
        return {out, build.GetOutputBody()};
    }

    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

TEST_F(Match, ABorderPulledOntoAnArcLiesOnItAndIsTagged) {
    doc.Transact([&] {
        auto [s, body] = plane(6, 3, 6, 3);
        QRxTSpline op(own, body, 0, nullptr);
        const auto border = edgesWhere(*s, body, [](const Point& p) { return std::abs(p[1]) < 1e-9; });
        ASSERT_EQ(border.size(), 6u);
        GqArray<GqGeNurbCurve3d> curves;
        // The circle through these three points has centre (3, 4) and radius 5: sqrt(9 + 16) from
        // (0, 0), and 4 + 1 from (3, -1). The distance checks below use these numbers.
        curves.append(GqGeNurbCurve3d(GqGeCircArc3d({0, 0, 0}, {3, -1, 0}, {6, 0, 0})));
        HuxGUID tag;
        tag.Randomize();
        double reached = -1;
        int level = -2;
        ASSERT_TRUE(
            tsx::MatchEdges(border, curves, {}, {}, op, 1e-3, reached, 0, level, 1, false, tag).IsOk());
        EXPECT_LE(reached, 1e-3);
        // Zero-filled, so the loop below can run over the full capacity and skip whatever the name
        // leaves unused.
        wchar_t wide[HuxGUID::kNameCapacity]{};
        tag.GetName(wide);
        std::string name;
        for (const wchar_t c : wide)
            if (c) name.push_back(static_cast<char>(c));
        // The match files the border under a set named by the tag's text. Six entries show that
        // the border kept its six edges.
        TSplineIdArray tagged;
        ASSERT_TRUE(GetEdgesFromSet(s, name.c_str(), tagged));
        ASSERT_EQ(tagged.length(), 6);
        double length = 0;
        for (const EdgeId e : tagged) {
            const auto points = alongEdge(*s, e.id, 40);
            ASSERT_EQ(points.size(), 41u);
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_NEAR(std::hypot(points[k][0] - 3, points[k][1] - 4, points[k][2]), 5, 1e-3);
                if (k > 0)
                    length += std::hypot(points[k][0] - points[k - 1][0], points[k][1] - points[k - 1][1],
                                         points[k][2] - points[k - 1][2]);
            }
        }
        // Half the chord is 3 on a radius of 5, so the arc spans 2 * asin(0.6) and measures 10 *
        // asin(0.6), about 6.435. This catches a border that lies on the circle but covers only
        // part of the arc.
        EXPECT_NEAR(length, 10 * std::asin(0.6), 0.01);

        // No curves; edges that are not on the border.
        const HuxResult none =
            tsx::MatchEdges(border, {}, {}, {}, op, 1e-3, reached, 0, level, 1, false, HuxGUID());
        EXPECT_EQ(none.Code(), 0xE0120256u);
        EXPECT_EQ(none.Line(), 738u);
        const auto inner = edgesWhere(*s, body, [](const Point& p) { return std::abs(p[1] - 1) < 1e-9; });
        ASSERT_FALSE(inner.empty());
        // The validity query must leave this very instance in place. After the refused match the
        // test asks only that both instances hold the same surface.
        const tspline::InstanceRef was = s->instance;
        EXPECT_FALSE(tsx::AreEdgesValidForMatch(&doc, inner));
        EXPECT_TRUE(tsx::AreEdgesValidForMatch(&doc, border));
        EXPECT_TRUE(s->instance == was);
        const HuxResult refused =
            tsx::MatchEdges(inner, curves, {}, {}, op, 1e-3, reached, 0, level, 1, false, tag);
        // Edges off the border give another code and line than missing curves do, so the two
        // refusals can be told apart.
        EXPECT_EQ(refused.Code(), 0xE0120257u);
        EXPECT_EQ(refused.Line(), 741u);
        EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(s->instance.get(), was.get()));
        // The failed match leaves the surface as it was, the set of the first match included.
        TSplineIdArray still;
        EXPECT_TRUE(GetEdgesFromSet(s, name.c_str(), still));
        EXPECT_EQ(still.length(), 6);
    });
}

TEST_F(Match, KnotsAreInsertedWhereTheBordersSpansCannotFollow) {
    doc.Transact([&] {
        // One face gives the border a single span, too stiff to follow the arc at 1e-5, so the
        // match has to add edges.
        auto [s, body] = plane(6, 3, 1, 1);
        QRxTSpline op(own, body, 0, nullptr);
        const auto border = edgesWhere(*s, body, [](const Point& p) { return std::abs(p[1]) < 1e-9; });
        ASSERT_EQ(border.size(), 1u);
        GqArray<GqGeNurbCurve3d> curves;
        curves.append(GqGeNurbCurve3d(GqGeCircArc3d({0, 0, 0}, {3, -1, 0}, {6, 0, 0})));
        double reached = -1;
        int level = -2;
        // Beyond what eight knots can reach: refused, nothing changed.
        const tspline::InstanceRef was = s->instance;
        EXPECT_EQ(
            tsx::MatchEdges(border, curves, {}, {}, op, 1e-13, reached, 0, level, 1, false, HuxGUID()).Code(),
            0xE0120257u);
        EXPECT_TRUE(tsplines_ChainGroup_isSameSurface(s->instance.get(), was.get()));
        ASSERT_TRUE(
            tsx::MatchEdges(border, curves, {}, {}, op, 1e-5, reached, 0, level, 1, false, HuxGUID()).IsOk());
        EXPECT_LE(reached, 1e-5);
        // No abs here: the arc runs below y = 0 between its ends, so the pulled control points
        // have negative y. The edges are looked up again because the border now has more of them
        // than the list passed in.
        const auto split = edgesWhere(*s, body, [](const Point& p) { return p[1] < 1e-9; });
        EXPECT_GT(split.size(), 1u);
        for (const TSxEDGE& e : split)
            for (const Point& p : alongEdge(*s, e.GetId(), 20))
                EXPECT_NEAR(std::hypot(p[0] - 3, p[1] - 4, p[2]), 5, 1e-5);
    });
}

TEST_F(Match, AClosedRimIsPulledOntoAClosedCurve) {
    doc.Transact([&] {
        tspline::Surface* tube = nullptr;
        // Eight faces around give a closed rim of eight edges at z = 0. The cylinder is made with
        // 1 and the target circle has radius 1.5, so the whole rim has to move outwards.
        ASSERT_TRUE(CreateCylinderPrimitive(&doc, kWorld, {0, 0, 0}, 1, 2, tube, nullptr, 8, 2, false, false,
                                            false, false)
                        .ok());
        QRxTSpline build(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(build.BuildBody(tube, true).IsOk());
        const QRxBODY body = build.GetOutputBody();
        QRxTSpline op(own, body, 0, nullptr);
        const auto rim = edgesWhere(*tube, body, [](const Point& p) { return std::abs(p[2]) < 1e-9; });
        ASSERT_EQ(rim.size(), 8u);
        GqArray<GqGeNurbCurve3d> curves;
        curves.append(GqGeNurbCurve3d(GqGeCircArc3d({0, 0, 0}, GqGeVector3d::kZAxis, 1.5)));
        double reached = -1;
        int level = -2;
        ASSERT_TRUE(
            tsx::MatchEdges(rim, curves, {}, {}, op, 1e-3, reached, 0, level, 1, false, HuxGUID()).IsOk());
        EXPECT_LE(reached, 1e-3);
        // The edges collected before the match are used again, so their ids must still name the
        // rim afterwards.
        for (const TSxEDGE& e : rim)
            for (const Point& p : alongEdge(*tube, e.GetId(), 10)) {
                EXPECT_NEAR(std::hypot(p[0], p[1]), 1.5, 1e-3);
                EXPECT_NEAR(p[2], 0, 1e-3);
            }
    });
}

TEST_F(Match, ABorderMeetsATiltedFaceWithTangentContinuity) {
    doc.Transact([&] {
        auto [s, body] = plane(4, 4, 4, 4);
        QRxTSpline op(own, body, 0, nullptr);
        const auto border = edgesWhere(*s, body, [](const Point& p) { return std::abs(p[0] - 4) < 1e-9; });
        ASSERT_EQ(border.size(), 4u);
        // A block whose top, turned about the line x = 5, z = 0, lies in z = x - 5 for x >= 5.
        QRxBODY block = qrx::make_solid_block({5, 0, -1}, {7, 4, 0}, own);
        ASSERT_TRUE(block.IsNotNULL());
        ASSERT_TRUE(
            qrx::transform_body(GqGeMatrix3d::rotation(-M_PI / 4, GqGeVector3d::kYAxis, {5, 0, 0}), block)
                .IsOk());
        // The searches below read positions and normals straight from the kernel's edges and
        // faces, so the rotation has to be in that geometry first.
        ASSERT_TRUE(VEK::KAPI_EUCLIDEAN_TRANSFORM::apply_transform(xqrx::GetPointer(block)).ok());
        ObeVector<QRxEDGE> edges;
        qrx::get_all_edges(block, edges);
        QRxEDGE hinge;
        for (const QRxEDGE& e : edges) {
            const VEK::EDGE* k = xqrx::GetPointer(e);
            const VEK::position a = qrxVEK::edge_start_position(k), b = qrxVEK::edge_end_position(k);
            // Only the edge on the rotation axis stays at x = 5, z = 0. The block's lower edge,
            // which began at x = 5, z = -1, turns to about x = 5.707, z = -0.707.
            if (std::abs(a.x() - 5) < 1e-9 && std::abs(b.x() - 5) < 1e-9 && std::abs(a.z()) < 1e-9 &&
                std::abs(b.z()) < 1e-9)
                hinge = e;
        }
        ASSERT_TRUE(hinge.IsNotNULL());
        ObeVector<QRxFACE> faces;
        qrx::get_all_faces(block, faces);
        QRxFACE top;
        for (const QRxFACE& f : faces) {
            const VEK::unit_vector n = qrxVEK::face_normal(xqrx::GetPointer(f), VEK::position(5.5, 2, 0.5));
            // Turning (0, 0, 1) by -45 degrees about y gives (-sqrt(0.5), 0, sqrt(0.5)). The
            // bottom face has the opposite normal, so the signs matter.
            if (std::abs(n.x() + std::sqrt(0.5)) < 1e-9 && std::abs(n.z() - std::sqrt(0.5)) < 1e-9) top = f;
        }
        ASSERT_TRUE(top.IsNotNULL());
        // Targets are paired with border edges, so the one hinge and the one face are repeated
        // four times.
        const std::vector<QRxEDGE> targetEdges(4, hinge);
        const std::vector<QRxFACE> targetFaces(4, top);
        GqArray<GqGeNurbCurve3d> curves;
        // This curve carries no geometry; the hinge and the top face supply the target.
        curves.append(GqGeNurbCurve3d());
        double reached = -1;
        // Starts at -2, so the check for 1 passes only if the match wrote the level.
        int level = -2;
        ASSERT_TRUE(tsx::MatchEdges(border, curves, targetEdges, targetFaces, op, 1e-3, reached, 1, level, 1,
                                    false, HuxGUID())
                        .IsOk());
        EXPECT_EQ(level, 1);
        EXPECT_LE(reached, 1e-3);
        // Normals along the border, by differences of the surface along and across it.
        const tspline::ChainLock read(s->instance);
        for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(read.surface(), 1); ++f) {
            double c[3];
            // A coarse filter that keeps the faces next to the moved border; corners not at x = 5
            // are dropped further down.
            if (!tsplines_CFnExtract_getFacePoint3d(read.surface(), f, 0.5, 0.5, c) || c[0] < 3.5) continue;
            for (const double u : {0.0, 1.0})
                for (const double v : {0.0, 1.0}) {
                    double p[3], q[3], r[3];
                    ASSERT_TRUE(tsplines_CFnExtract_getFacePoint3d(read.surface(), f, u, v, p));
                    if (std::abs(p[0] - 5) > 1e-6) continue;
                    // Steps point into the face, for example from u = 1 to 1 - 1e-5, so the
                    // samples stay within the 0 to 1 range.
                    const double du = u == 0 ? 1e-5 : -1e-5, dv = v == 0 ? 1e-5 : -1e-5;
                    tsplines_CFnExtract_getFacePoint3d(read.surface(), f, u + du, v, q);
                    tsplines_CFnExtract_getFacePoint3d(read.surface(), f, u, v + dv, r);
                    const Point a{q[0] - p[0], q[1] - p[1], q[2] - p[2]},
                        b{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                    Point n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
                    const double len = std::hypot(n[0], n[1], n[2]);
                    // The plane z = x - 5 has the normal (-1, 0, 1) / sqrt(2), so this is the
                    // cosine of the angle between the normals. A deviation of 1e-3 allows about
                    // 2.6 degrees, and abs ignores which way u and v turn.
                    EXPECT_NEAR(std::abs(-n[0] + n[2]) / len / std::sqrt(2.0), 1, 1e-3);
                }
        }
    });
}

}  // namespace
