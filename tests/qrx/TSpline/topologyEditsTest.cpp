/*
 * Exercises edits of T-spline surfaces through bodies in a transaction: extruding, inserting
 * points and edges, unwelding and welding, thickening, deleting, subdividing and mirrored edits.
 * The helpers above the fixture read a body's surface under a read lock and reduce it to numbers:
 * topology counts, control points, points on the surface, areas and integrals. The tests pick
 * edges and vertices by the position of their control points, run an edit, and compare those
 * numbers with ones worked out by hand. The fixture owns the host, the document, the active
 * partition and the surfaces the bodies refer to, and takes them down in a fixed order.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/flatEdits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/lock.h"
#include "platform/vek/model/topology.h"
#include "qrx/TSpline/creases.h"
#include "qrx/TSpline/exports.h"
#include "qrx/TSpline/moveExports.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyEdits.h"
#include "qrx/TSpline/topologyQueries.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"
#include "tests/support/kernel/checker.h"

namespace {

using Host = test::TSplineHost;

// Primitives are laid out on this default plane, so the corners passed to them are also the
// coordinates of the control points. Comparisons such as p[1] == 0 in the tests rely on that.
const GqGePlane kWorld;
using Point = std::array<double, 3>;
using Counts = std::array<std::size_t, 3>;

// Returns vertices, edges and faces, in that order. The 4 by 4 plane that many tests start from
// gives {25, 40, 16}: 5 x 5 vertices, 4 edges on each of 5 rows and 5 columns, and 4 x 4 faces.
Counts counts(const QRxBODY& body) {
    std::vector<TSxVERTEX> v;
    std::vector<TSxEDGE> e;
    std::vector<TSxFACE> f;
    const TSxBODY b(body);
    b.get_all_vertices(v), b.get_all_edges(e), b.get_all_faces(f);
    return {v.size(), e.size(), f.size()};
}

// The control point is homogeneous, so it is divided by its weight to get a position. No lock is
// taken here: the surface handle comes from a read lock, which the caller has to keep for the
// length of the call.
Point central(tsplines_TSplineSurface s, std::uint32_t vertex) {
    tsplines_Point p{};
    tsplines_Grip_point3d(s, tsplines_FnGrip_getCentralGripI(s, vertex), &p);
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

/// The edges whose two ends' control points satisfy `on`, ascending.
std::vector<TSxEDGE> edgesWhere(const QRxBODY& body, const std::function<bool(const Point&)>& on) {
    // The lock stays until the function returns, since the handle and each id read through it
    // belong to the instance that is locked.
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    const tsplines_TSplineSurface s = read.surface();
    std::vector<TSxEDGE> out;
    // Ids run up to an end, not to a count. Edits can leave gaps among them, so each id is asked
    // for its existence before it is used.
    for (std::uint32_t e = 0; e < tsplines_TSplineSurface_topoEnd(s, 0); ++e) {
        std::uint32_t ends[2], count = 0;
        if (!tsplines_Edge_exists(s, e) || !tsplines_getEdgeVerts(s, e, ends, 2, &count) || count != 2)
            continue;
        // The test is on control points, not on points of the surface, and both ends have to pass.
        // With onX(2) on the 4 by 4 plane, the four edges along x = 2 are taken, while those
        // crossing that line have just one end on it and drop out.
        if (on(central(s, ends[0])) && on(central(s, ends[1]))) out.emplace_back(body, e);
    }
    return out;
}

// Selects by control point like edgesWhere, in ascending order of id. Vertices that coincide, as
// after an unweld or an extrusion at no width, are all returned, so a caller may get two where it
// sees one position.
std::vector<TSxVERTEX> verticesWhere(const QRxBODY& body, const std::function<bool(const Point&)>& on) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    const tsplines_TSplineSurface s = read.surface();
    std::vector<TSxVERTEX> out;
    for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(s, 3); ++v)
        if (tsplines_Vert_exists(s, v) && on(central(s, v))) out.emplace_back(body, v);
    return out;
}

// Keyed by vertex id so that one vertex can be followed through an edit. These are points on the
// surface itself, which control points do not show: inserting a knot line moves grips and yet has
// to leave these where they were.
std::map<std::uint32_t, Point> limits(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    std::map<std::uint32_t, Point> out;
    for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface(), 3); ++v) {
        tsplines_Point p{};
        if (tsplines_Vert_exists(read.surface(), v) &&
            tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p))
            out[v] = {p.x / p.w, p.y / p.w, p.z / p.w};
    }
    return out;
}

// Gives the largest change of a single coordinate, not a distance. A vertex lost by the edit
// answers 1e300, which fails every tolerance used here; a vertex that exists only afterwards is
// ignored, so an insertion can be compared with the state before it.
double largestMove(const std::map<std::uint32_t, Point>& before,
                   const std::map<std::uint32_t, Point>& after) {
    double worst = 0;
    for (const auto& [v, p] : before) {
        const auto it = after.find(v);
        if (it == after.end()) return 1e300;
        for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(p[k] - it->second[k]));
    }
    return worst;
}

// Measured on the surface's patches, independently of the body built from them, so that the two
// can be compared.
double area(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    return tsplines_CFnExtract_area(read.surface());
}

// Also taken from the patches. The number is meaningful as an enclosed volume just where the
// surface is closed, which ThickenABump checks before using it.
double volume(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    return tsplines_CFnExtract_volume(read.surface());
}

/// The integral of z over the xy-plane of the patches: sum of z (Xu x Xv).z by Gauss quadrature.
double integralOfZ(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    const tsplines_TSplineSurface s = read.surface();
    // Three-point Gauss nodes and weights on [0, 1] rather than [-1, 1]: the nodes are 0.5 and 0.5
    // plus or minus half the root of 0.6, and the weights add up to 1. The rule is exact up to
    // degree 5 in each direction. On the bump x and y run linearly and z is cubic, so no
    // quadrature error enters there.
    static constexpr double kX[3]{0.11270166537925831, 0.5, 0.88729833462074169};
    static constexpr double kW[3]{5.0 / 18, 8.0 / 18, 5.0 / 18};
    // The cubic Bernstein polynomials and their derivatives on [0, 1]. At t = 0.5 the values are
    // 1/8, 3/8, 3/8, 1/8, with sum 1, and the derivatives are -3/4, -3/4, 3/4, 3/4, with sum 0.
    auto bern = [](int i, double t, bool derivative) {
        const double u = 1 - t;
        if (!derivative)
            return i == 0 ? u * u * u : i == 1 ? 3 * t * u * u : i == 2 ? 3 * t * t * u : t * t * t;
        return i == 0   ? -3 * u * u
               : i == 1 ? 3 * u * u - 6 * t * u
               : i == 2 ? 6 * t * u - 3 * t * t
                        : 3 * t * t;
    };
    double total = 0;
    for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(s, 1); ++f) {
        if (!tsplines_Face_exists(s, f)) continue;
        for (std::uint32_t k = 0; k < tsplines_CFnExtract_patchCount(s, f); ++k) {
            // A patch is 4 x 4 homogeneous points of four numbers, 64 in all. The range is not
            // needed for the integral: derivatives and quadrature both run over the patch's unit
            // square, so the patch's length in parameters cancels.
            double range[4], q[64];
            tsplines_CFnExtract_patch(s, f, k, range, q);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    std::array<double, 4> h{}, hu{}, hv{};
                    for (int r = 0; r < 4; ++r)
                        for (int c = 0; c < 4; ++c)
                            for (int d = 0; d < 4; ++d) {
                                // Columns run with the first parameter and rows with the second;
                                // the last of the four numbers is the weight. The homogeneous
                                // point and its two derivatives are summed first, and the division
                                // follows below.
                                const double x = q[(r * 4 + c) * 4 + d];
                                h[d] += bern(c, kX[i], false) * bern(r, kX[j], false) * x;
                                hu[d] += bern(c, kX[i], true) * bern(r, kX[j], false) * x;
                                hv[d] += bern(c, kX[i], false) * bern(r, kX[j], true) * x;
                            }
                    auto cart = [&](int d) { return h[d] / h[3]; };
                    // The quotient rule: with x = h / w, the derivative is (h' - x w') / w.
                    // Differentiating the numerators alone would be wrong wherever the weight
                    // varies over the patch.
                    auto du = [&](int d) { return (hu[d] - cart(d) * hu[3]) / h[3]; };
                    auto dv = [&](int d) { return (hv[d] - cart(d) * hv[3]) / h[3]; };
                    // The last factor is the z component of the cross product of the two
                    // derivatives, the signed area in the xy-plane. A patch turned the other way
                    // would count negative.
                    total += kW[i] * kW[j] * cart(2) * (du(0) * dv(1) - du(1) * dv(0));
                }
        }
    }
    return total;
}

// Uses a tolerance, unlike the tests that compare with ==, so it also finds columns whose
// coordinates carry rounding.
auto onX(double x) {
    return [x](const Point& p) { return std::abs(p[0] - x) < 1e-9; };
}

// Gives each test a host, a document and an active partition, and helpers that build and edit
// bodies there. Every surface handed to hold is deleted by the fixture, so a test must not delete
// it too.
class TopologyEdits : public testing::Test {
protected:
    // Surfaces that undo chains edit stay with their holders when documents close: these go after the chains.
    ~TopologyEdits() override {
        // This runs while the document and partition members still exist, since members are
        // destroyed after the destructor's body. The order matters: clear the cached current
        // T-splines, then the transactions with their undo chains, and only then delete the
        // surfaces those chains refer to.
        TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
        for (tspline::Surface* surface : held) delete surface;
    }
    // Registers the body's surface for deletion and passes the body through, so it can wrap a
    // call. The same surface may be handed in more than once.
    QRxBODY hold(const QRxBODY& body) {
        held.insert(tsx::GetTSplineSurface(body));
        return body;
    }

    // By default the faces are unit squares, which puts the control points on whole numbers and
    // lets the tests select them exactly. A mirrored plane is symmetric across the middle of its x
    // range, x = 2 for the default width.
    QRxBODY plane(double x1 = 4, double y1 = 4, unsigned nu = 4, unsigned nv = 4, bool mirror = false) {
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        EXPECT_TRUE(
            tsx::CreatePlanePrimitive(kWorld, {0, 0, 0}, {x1, y1, 0}, nu, nv, mirror, false, operation)
                .IsOk());
        return hold(operation.GetOutputBody());
    }
    // Lifts only the middle control point, by 0.9. The surface there rises less: each direction
    // contributes the uniform cubic weight 2/3, so the point at (2, 2) reaches 0.9 x 4/9 = 0.4.
    QRxBODY bump() {
        const QRxBODY body = plane();
        const auto centre = verticesWhere(body, [](const Point& p) { return p[0] == 2 && p[1] == 2; });
        EXPECT_TRUE(tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(body), centre,
                                              GqGeMatrix3d::translation({0, 0, 0.9}))
                        .IsOk());
        return body;
    }
    /// The body built from the surface as it stands: sound, and the patches.
    void expectSoundBody(const QRxBODY& body) {
        // The ASSERT below leaves just this helper, not the test that called it. A caller
        // therefore goes on after a failed build, and the trace scopes set around the calls tell
        // which step it was.
        QRxTSpline build(own, body, 0, nullptr);
        const HuxResult r = tsx::CreateBodyFromTSplineSurface(build);
        ASSERT_TRUE(r.IsOk()) << std::hex << r.Code();
        const QRxBODY made = hold(build.GetOutputBody());
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(made)));
        // Compares the area the kernel finds with that of the patches, relative to the size, so
        // the same bound serves small and large shapes.
        EXPECT_NEAR(test::area(xqrx::GetPointer(made)), area(body), 1e-6 * area(body));
    }
    /// Runs an export on an operation of the body; answers its result, the body then being the output.
    template <class Export>
    HuxResult onBody(QRxBODY& body, Export&& work) {
        QRxTSpline op(own, body, 0, nullptr);
        const HuxResult result = work(op);
        // The body is replaced only after a success that produced one. After a refused edit the
        // caller still has the body it passed in, and can check that its counts and points are as
        // they were.
        if (result.IsOk() && op.GetOutputBody().IsNotNULL()) body = op.GetOutputBody();
        return result;
    }

    // A set, because one surface can be held repeatedly, for instance through a body and another
    // built from it, and must be deleted once.
    std::set<tspline::Surface*> held;
    Host host;
    test::Document doc;
    // Declared after the document that makes it and before the scope that activates it. Members
    // are destroyed in reverse, so the partition stops being active before its reference goes, and
    // the reference goes before the document.
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

TEST_F(TopologyEdits, ExtrudeFacesAndEdges) {
    // The edits are made inside a transaction of the document. An ASSERT in this lambda returns
    // from the lambda, so the rest of the test's work is skipped and Transact gets control back.
    doc.Transact([&] {
        QRxTSpline made(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1, false, false, false, made)
                .IsOk());
        const QRxBODY box = hold(made.GetOutputBody());
        std::uint32_t top = 0xFFFFFFFF;
        {
            const tspline::ChainLock read(tsx::GetTSplineSurface(box)->instance);
            for (std::uint32_t f = 0; f < tsplines_TSplineSurface_topoEnd(read.surface(), 1); ++f) {
                TSplineIdArray vs;
                TSWrapper::GetFaceVertices(box, f, vs);
                // The face sought is the one with all four corners above z = 0.5. The box runs
                // from -1 to 1 with a single span, so a side face has two corners at -1 and fails.
                bool up = vs.length() == 4;
                for (int k = 0; k < vs.length(); ++k) up = up && central(read.surface(), vs[k])[2] > 0.5;
                if (up) top = f;
            }
        }
        ASSERT_TRUE(tsx::ExtrudeFaces(&doc, {TSxFACE(box, top)}, box).IsOk());
        // The box has 8 vertices, 12 edges and 6 faces. Extruding one face adds 4 vertices, 4
        // edges round the new cap with 4 joining it to the old corners, and 4 side faces.
        EXPECT_EQ(counts(box), (Counts{12, 20, 10}));
        EXPECT_TRUE(tsx::IsWaterTight(tsx::GetTSplineSurface(box)));
        TSplineIdArray capVertices;
        // The id of the extruded face now names the cap, so its corners are the new vertices. They
        // start at no distance from the old ones, at z = 1, and the move by 2 below takes them to
        // 3.
        TSWrapper::GetFaceVertices(box, top, capVertices);
        std::vector<TSxVERTEX> cap;
        for (int k = 0; k < capVertices.length(); ++k) cap.emplace_back(box, capVertices[k]);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(box), cap,
                                              GqGeMatrix3d::translation({0, 0, 2}))
                        .IsOk());
        double highest = -1e300;
        {
            // verticesWhere takes a read lock of its own while this one is held, so the lock has
            // to allow nested reading by one thread.
            const tspline::ChainLock read(tsx::GetTSplineSurface(box)->instance);
            for (const TSxVERTEX& v : verticesWhere(box, [](const Point&) { return true; }))
                highest = std::max(highest, central(read.surface(), v.GetId())[2]);
        }
        EXPECT_DOUBLE_EQ(highest, 3);

        const QRxBODY square = plane();
        std::vector<TSxEDGE> made4;
        const auto bottom = edgesWhere(square, [](const Point& p) { return p[1] == 0; });
        ASSERT_TRUE(tsx::ExtrudeEdges(&doc, bottom, square, made4).IsOk());
        // Four border edges add 5 vertices, 4 edges along the new border with 5 across the row,
        // and 4 faces to {25, 40, 16}.
        EXPECT_EQ(counts(square), (Counts{30, 49, 20}));
        ASSERT_EQ(made4.size(), 4u);
        // Neighbouring edges share an end; the set leaves 5 vertices from the 8 ends, each to be
        // moved once.
        std::set<std::uint32_t> moved;
        for (const TSxEDGE& e : made4) {
            ASSERT_NE(e.GetId(), 0xFFFFFFFF);
            std::uint32_t a = 0, b = 0;
            ASSERT_TRUE(TSWrapper::GetEdgeVertices(square, e.GetId(), a, b));
            moved.insert(a), moved.insert(b);
        }
        std::vector<TSxVERTEX> row;
        for (const std::uint32_t v : moved) row.emplace_back(square, v);
        ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(square), row,
                                              GqGeMatrix3d::translation({0, -1, 0}))
                        .IsOk());
        // The row is pulled out by 1 along a border 4 long, so the flat area grows from 16 to 16 +
        // 4 = 20.
        EXPECT_NEAR(area(square), 20, 20e-9);

        // The list starts with an entry in it, so that the check after the refusal shows it was
        // emptied and not merely left alone. The edge passed is an inner one with a face on both
        // sides, which cannot be extruded as a border.
        std::vector<TSxEDGE> none{TSxEDGE(square, 99)};
        const auto inner = edgesWhere(square, onX(2));
        EXPECT_EQ(tsx::ExtrudeEdges(&doc, {inner.front()}, square, none).Code(), 0xE0120147u);
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(counts(square), (Counts{30, 49, 20}));
    });
}

// The command extrudes border edges, the edit is finished, and then it drags the new row out. The row is made
// at no width, its ends corners of three faces where the border turns inward, and along its new border the
// surface has no derivative across the row: on curved surfaces the finish had taken that for a fold and
// refused every such extrusion. Now it finishes, with reflections (the images' row extruded with it) and
// without, beside a corner of the surface and amid a border, and both the row at no width and the row dragged
// out make a sound body that is the patches. At no width the body had failed its check for crossings after
// a minute and a half and more.
TEST_F(TopologyEdits, BorderEdgesOfCurvedSurfacesExtrudeAndThenDragOut) {
    doc.Transact([&] {
        auto cylinder = [&](unsigned around, unsigned along, bool mirrored) {
            QRxTSpline made(own, QRxBODY(), 0, nullptr);
            EXPECT_TRUE(tsx::CreateCylinderPrimitive(kWorld, {0, 0, 0}, 1, 3, around, along, mirrored, false,
                                                     false, false, made)
                            .IsOk());
            return hold(made.GetOutputBody());
        };
        // The plane's grips lifted to z = bend (x - 2)^2.
        auto bent = [&](double bend) {
            // The columns are lifted one at a time and only in z, so onX still finds each later
            // column. With bend = 0.05 the columns at x = 0 to 4 rise by 0.2, 0.05, 0, 0.05 and
            // 0.2.
            const QRxBODY body = plane();
            for (int x = 0; x <= 4; ++x)
                EXPECT_TRUE(
                    tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(body), verticesWhere(body, onX(x)),
                                              GqGeMatrix3d::translation({0, 0, bend * (x - 2) * (x - 2)}))
                        .IsOk());
            return body;
        };
        // Takes the half of the bottom ring with x not negative: with 4 spans around, that is two
        // edges. The small negative bound keeps points whose x should be 0 but came out of a sine
        // or cosine with a rounding error.
        auto bottom = [](const Point& p) { return std::abs(p[2]) < 1e-9 && p[0] > -1e-9; };
        struct Case {
            const char* name;
            QRxBODY body;
            std::function<bool(const Point&)> row;
            std::size_t made;  // new border edges
            GqGeVector3d out;  // the drag
        };
        // The number made depends on whether the images are already in the row. On the mirrored
        // cylinder the two edges have their images elsewhere, giving 4. On the mirrored plane the
        // edges from x = 1 to 2 and from 2 to 3 are each other's image, giving 2.
        const Case cases[] = {
            {"cylinder 4 x 1, two edges", cylinder(4, 1, false), bottom, 2, {0, 0, -1}},
            {"cylinder 4 x 2, two edges", cylinder(4, 2, false), bottom, 2, {0, 0, -1}},
            {"cylinder 8 x 2, mirrored, two edges and their images",
             cylinder(8, 2, true),
             [](const Point& p) { return std::abs(p[2]) < 1e-9 && p[0] > -1e-9 && p[1] > -1e-9; },
             4,
             {0, 0, -0.5}},
            {"plane bent a little, one edge amid a border",
             bent(0.05),
             [](const Point& p) { return p[1] == 0 && p[0] >= 1 && p[0] <= 2; },
             1,
             {0, -1, 0}},
            {"plane bent more, a row of three from a corner",
             bent(0.5),
             [](const Point& p) { return p[1] == 0 && p[0] <= 3; },
             3,
             {0, -1, 0.5}},
            {"plane mirrored, a row across the mirror",
             plane(4, 4, 4, 4, true),
             [](const Point& p) { return p[1] == 0 && p[0] >= 1 && p[0] <= 3; },
             2,
             {0, -0.5, 0.3}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto row = edgesWhere(c.body, c.row);
            std::vector<TSxEDGE> made;
            ASSERT_TRUE(tsx::ExtrudeEdges(&doc, row, c.body, made).IsOk());
            ASSERT_EQ(made.size(), c.made);
            {
                SCOPED_TRACE("at no width");
                expectSoundBody(c.body);
            }
            // Taken after the extrusion: the row has no width yet, so the area gained later comes
            // from the drag alone.
            const double before = area(c.body);
            std::set<std::uint32_t> ends;
            for (const TSxEDGE& e : made) {
                std::uint32_t a = 0, b = 0;
                ASSERT_TRUE(TSWrapper::GetEdgeVertices(c.body, e.GetId(), a, b));
                ends.insert(a), ends.insert(b);
            }
            std::vector<TSxVERTEX> moved;
            for (const std::uint32_t v : ends) moved.emplace_back(c.body, v);
            ASSERT_TRUE(tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(c.body), moved,
                                                  GqGeMatrix3d::translation(c.out))
                            .IsOk());
            expectSoundBody(c.body);
            // The dragged row adds to the surface.
            EXPECT_GT(area(c.body), before + 0.5) << before;
        }
    });
}

// A border edge that ends where the border turns inward (the top of a notch, an edge round a hole of one
// face, a notch's side) extruded: at no width such a row folds through itself, on a plane too, and the finish
// had refused it, so the command could not drag it out. Such a row now stands out along the surface's normal
// by a tenth of its edge, its image's row as its mirror image; where the surface bends enough for the row to
// finish at no width (the side of a cylinder's notch, an edge from a box's corner) it is made at no width as
// before. Its body is sound, and so is the row dragged on along the normal.
TEST_F(TopologyEdits, BorderEdgesWhereTheBorderTurnsInwardExtrudeAndThenDragOut) {
    doc.Transact([&] {
        // The average of the face's control points, which for these unit faces is the middle:
        // (1.5, 0.5) for the second face of the bottom row.
        auto centreOf = [&](const QRxBODY& body, std::uint32_t f) {
            TSplineIdArray vs;
            TSWrapper::GetFaceVertices(body, f, vs);
            const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
            Point c{0, 0, 0};
            for (int k = 0; k < vs.length(); ++k)
                for (int i = 0; i < 3; ++i) c[i] += central(read.surface(), vs[k])[i] / vs.length();
            return c;
        };
        // The body less the first face whose centre `gone` takes (and its images).
        auto less = [&](QRxBODY body, const std::function<bool(const Point&)>& gone) {
            std::vector<TSxFACE> faces;
            // The search stops at the first face taken or at the first id without a face, so it
            // needs a body whose ids are still without gaps. Only that one face is passed on; on a
            // mirrored body the deletion takes the image with it.
            for (std::uint32_t f = 0; faces.empty() && TSWrapper::FaceExists(body, f); ++f)
                if (gone(centreOf(body, f))) faces.emplace_back(body, f);
            EXPECT_EQ(faces.size(), 1u);
            EXPECT_TRUE(onBody(body, [&](QRxTSpline& op) {
                            return tsx::DeleteTopology(faces, {}, {}, op, false);
                        }).IsOk());
            return body;
        };
        auto made = [&](auto build) {
            QRxTSpline op(own, QRxBODY(), 0, nullptr);
            EXPECT_TRUE(build(op).IsOk());
            return hold(op.GetOutputBody());
        };
        auto box = [&] {
            return made([](QRxTSpline& op) {
                return tsx::CreateBoxPrimitive(kWorld, {0, 0, 0}, {2, 2, 2}, 2, 2, 2, false, false, false,
                                               op);
            });
        };
        auto cylinder = [&] {
            return made([](QRxTSpline& op) {
                return tsx::CreateCylinderPrimitive(kWorld, {0, 0, 0}, 1, 2, 8, 2, false, false, false, false,
                                                    op);
            });
        };
        // Border edges with `inward` ends where the border turns inward (border vertices of three faces).
        auto borderEdges = [&](const QRxBODY& body, int inward, const std::function<bool(const Point&)>& on) {
            std::vector<TSxEDGE> out;
            for (const TSxEDGE& e : edgesWhere(body, on)) {
                TSplineIdArray faces;
                TSWrapper::GetEdgeFaces(body, e.GetId(), faces);
                // An edge with exactly one face lies on a border; inner edges have two.
                if (faces.length() != 1) continue;
                std::uint32_t ends[2]{};
                TSWrapper::GetEdgeVertices(body, e.GetId(), ends[0], ends[1]);
                int count = 0;
                for (const std::uint32_t v : ends) {
                    TSplineIdArray around;
                    TSWrapper::GetVertexFaces(body, v, around);
                    // Inside a regular grid four faces meet at a vertex, so three on a border mean
                    // that one is gone and the border turns inward. In the 3 by 3 plane less a
                    // bottom face, the notch's upper corners have three faces and its lower ends
                    // one. Its top edge therefore counts 2 and each side 1.
                    count += around.length() >= 3;
                }
                if (count == inward) out.push_back(e);
            }
            return out;
        };
        auto anywhere = [](const Point&) { return true; };
        auto at = [](double x, double y) {
            return [x, y](const Point& c) { return std::abs(c[0] - x) < 1e-9 && std::abs(c[1] - y) < 1e-9; };
        };
        struct Case {
            const char* name;
            QRxBODY body;
            std::vector<TSxEDGE> row;
            std::size_t made;
            double lift;    // how far the new vertices stand out, as a share of the edge
            bool mirrored;  // across x = 2
        };
        // Each row on a surface of its own.
        auto notchedCylinder = [&] { return less(cylinder(), [](const Point& c) { return c[2] < 1; }); };
        auto holedBox = [&] { return less(box(), [](const Point&) { return true; }); };
        const QRxBODY holedPlane = less(plane(3, 3, 3, 3), at(1.5, 1.5));
        const QRxBODY notchedPlane = less(plane(3, 3, 3, 3), at(1.5, 0.5));
        const QRxBODY mirrored = less(plane(4, 4, 4, 4, true), at(1.5, 0.5));
        // Bent to z = 0.05 (x - 2)^2, its columns x = 3 and 4 as the images of 1 and 0.
        QRxBODY bentMirrored = plane(4, 4, 4, 4, true);
        // Only the left columns are moved, x = 0 by 0.2 and x = 1 by 0.05; the symmetry carries
        // the move to the right ones.
        for (const int x : {0, 1})
            EXPECT_TRUE(tsx::UpdateVertexPosition(&doc, tsx::GetTSplineSurface(bentMirrored),
                                                  verticesWhere(bentMirrored, onX(x)),
                                                  GqGeMatrix3d::translation({0, 0, 0.05 * (x - 2) * (x - 2)}))
                            .IsOk());
        bentMirrored = less(bentMirrored, at(1.5, 0.5));
        // In the mirrored planes two neighbouring faces are gone, so the notch spans x = 1 to 3.
        // Its top is two edges meeting at (2, 1), a vertex of just two faces, and each edge has
        // one inward end. The sides would count 1 as well, which is why y has to be 1 at both
        // ends.
        const auto notchTop = [](const Point& p) { return p[1] == 1; };
        // Two bodies of each kind, because an extrusion changes the surface it is given and would
        // spoil the second case's row.
        const QRxBODY cylinderTop = notchedCylinder(), cylinderSide = notchedCylinder(), boxHole = holedBox(),
                      boxCorner = holedBox();
        const Case cases[] = {
            {"cylinder 8 x 2 less a face, the notch's top", cylinderTop,
             borderEdges(cylinderTop, 2, anywhere), 1, 0.1, false},
            {"cylinder 8 x 2 less a face, the notch's side", cylinderSide,
             borderEdges(cylinderSide, 1, anywhere), 1, 0, false},
            {"box less its first face, an edge round the hole", boxHole, borderEdges(boxHole, 2, anywhere), 1,
             0.1, false},
            {"box less its first face, an edge from the box's corner round the hole", boxCorner,
             borderEdges(boxCorner, 1, anywhere), 1, 0, false},
            {"plane less its middle face, an edge of the hole", holedPlane,
             borderEdges(holedPlane, 2, anywhere), 1, 0.1, false},
            {"plane less a face of its bottom row, the notch's side", notchedPlane,
             borderEdges(notchedPlane, 1, anywhere), 1, 0.1, false},
            {"plane mirrored, less a face and its image, the notch's top and its image", mirrored,
             borderEdges(mirrored, 1, notchTop), 2, 0.1, true},
            {"plane bent and mirrored, less a face and its image, the notch's top and its image",
             bentMirrored, borderEdges(bentMirrored, 1, notchTop), 2, 0.1, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_FALSE(c.row.empty());
            // Several edges may match, for example two sides of a notch; a single one is extruded
            // so that its ends are known.
            const std::vector<TSxEDGE> row{c.row.front()};
            // The outward normal of the row's face, its corners turning counter-clockwise seen from outside.
            TSplineIdArray faces, vs;
            TSWrapper::GetEdgeFaces(c.body, row.front().GetId(), faces);
            TSWrapper::GetFaceVertices(c.body, faces[0], vs);
            std::array<double, 3> normal{0, 0, 0};
            double length = 0;
            std::map<std::uint32_t, Point> before;
            {
                const tspline::ChainLock read(tsx::GetTSplineSurface(c.body)->instance);
                for (int k = 0; k < vs.length(); ++k) {
                    const Point a = central(read.surface(), vs[k]),
                                b = central(read.surface(), vs[(k + 1) % vs.length()]);
                    // Newell's sum over the face's sides, which also works when the corners are
                    // not in one plane. For the unit square (0,0), (1,0), (1,1), (0,1) the z terms
                    // are 0, 0, (1 - 0)(1 + 1) = 2 and 0. The result points up and its length is
                    // twice the area, hence the division by norm before use.
                    for (int i = 0; i < 3; ++i)
                        normal[i] += (a[(i + 1) % 3] - b[(i + 1) % 3]) * (a[(i + 2) % 3] + b[(i + 2) % 3]);
                }
                std::uint32_t a = 0, b = 0;
                TSWrapper::GetEdgeVertices(c.body, row.front().GetId(), a, b);
                const Point pa = central(read.surface(), a), pb = central(read.surface(), b);
                length = std::hypot(pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]);
                // All control points before the edit, by id. They serve both to tell new vertices
                // from old ones and to measure how far a new one stands from its source.
                for (const TSxVERTEX& v : verticesWhere(c.body, anywhere))
                    before[v.GetId()] = central(read.surface(), v.GetId());
            }
            const double norm = std::hypot(normal[0], normal[1], normal[2]);
            std::vector<TSxEDGE> newEdges;
            // A refused extrusion is recorded and the loop goes on, so the remaining cases still
            // run. The ASSERTs further down end the whole test instead.
            if (const HuxResult r = tsx::ExtrudeEdges(&doc, row, c.body, newEdges); !r.IsOk()) {
                ADD_FAILURE() << "extrusion " << std::hex << r.Code();
                continue;
            }
            ASSERT_EQ(newEdges.size(), c.made);
            std::set<std::uint32_t> ends;
            for (const TSxEDGE& e : newEdges) {
                std::uint32_t a = 0, b = 0;
                ASSERT_TRUE(TSWrapper::GetEdgeVertices(c.body, e.GetId(), a, b));
                ends.insert(a), ends.insert(b);
            }
            {
                // Each new vertex stands out from the old vertex nearest it as the case says.
                const tspline::ChainLock read(tsx::GetTSplineSurface(c.body)->instance);
                for (const std::uint32_t v : ends) {
                    ASSERT_FALSE(before.count(v));
                    const Point p = central(read.surface(), v);
                    double nearest = 1e300;
                    // Nothing tells which old vertex a new one came from, but the nearest is it:
                    // the lift is a tenth of the edge and the other control points are much
                    // farther off. On the unit planes that is 0.1 against about 1.
                    for (const auto& [w, q] : before)
                        nearest = std::min(nearest, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
                    // At no width the new control points have to be exact copies, so there is no
                    // tolerance; a lifted one is computed and gets 1e-12.
                    if (c.lift == 0)
                        EXPECT_EQ(nearest, 0) << "vertex " << v;
                    else
                        EXPECT_NEAR(nearest, c.lift * length, 1e-12) << "vertex " << v;
                    // Its mirror image is a new vertex too.
                    if (!c.mirrored) continue;
                    double image = 1e300;
                    for (const std::uint32_t w : ends) {
                        const Point q = central(read.surface(), w);
                        // The image of x across x = 2 is 4 - x, so 4 - p[0] - q[0] vanishes for a
                        // pair. Of the new vertices at x = 1, 2 and 3 the outer two are each
                        // other's image and the middle one is its own.
                        image = std::min(image, std::hypot(4 - p[0] - q[0], p[1] - q[1], p[2] - q[2]));
                    }
                    EXPECT_LT(image, 1e-12) << "vertex " << v;
                }
            }
            {
                SCOPED_TRACE("as extruded");
                expectSoundBody(c.body);
            }
            const double was = area(c.body);
            std::vector<TSxVERTEX> moved;
            for (const std::uint32_t v : ends) moved.emplace_back(c.body, v);
            // Drags by half a unit along the unit normal. Pulling the row within the face's own
            // plane could fold it over its neighbours at an inward corner; going along the normal
            // takes it away from them.
            ASSERT_TRUE(tsx::UpdateVertexPosition(
                            &doc, tsx::GetTSplineSurface(c.body), moved,
                            GqGeMatrix3d::translation(
                                {0.5 * normal[0] / norm, 0.5 * normal[1] / norm, 0.5 * normal[2] / norm}))
                            .IsOk());
            expectSoundBody(c.body);
            // A straight strip would add 0.5 x length. The bound asks for 0.2 x length, since the
            // smooth surface does not follow its control points exactly.
            EXPECT_GT(area(c.body), was + 0.2 * length) << was;
        }
    });
}

// Checks inserted points by the surface's own points and an integral, not by grips. Where the
// surface can be kept, both have to agree with the state before; where it cannot, the edit has to
// be refused and leave everything as it was.
TEST_F(TopologyEdits, InsertPointsKeepTheSurfaceWhereAsked) {
    doc.Transact([&] {
        QRxBODY body = bump();
        const auto before = limits(body);
        // The one edge from (2, 2) to (3, 2), beside the lifted grip, so that a change of shape
        // would show at once. The point goes to its middle.
        const auto edge =
            edgesWhere(body, [](const Point& p) { return p[1] == 2 && p[0] >= 2 && p[0] <= 3; });
        ASSERT_EQ(edge.size(), 1u);
        ASSERT_TRUE(onBody(body, [&](QRxTSpline& op) {
                        return tsx::InsertPointExact({{TSxENTITY(edge.front()), 0.5}}, {}, op);
                    }).IsOk());
        const auto after = limits(body);
        EXPECT_LT(largestMove(before, after), 1e-12);
        // The point alone would keep the surface only with a grip of no weight: its knot line runs across the
        // plane, a vertex on each of the five rows.
        ASSERT_EQ(after.size(), before.size() + 5);
        // Looks for the vertex that was not there before and lies in the row y = 2. The other four
        // new ones lie in the rows y = 0, 1, 3 and 4.
        const auto added = std::find_if(after.begin(), after.end(), [&](const auto& entry) {
            return !before.count(entry.first) && std::abs(entry.second[1] - 2) < 1e-9;
        });
        ASSERT_NE(added, after.end());
        EXPECT_NEAR(added->second[0], 2.5, 1e-12);
        // The uniform cubic weight of the grip at x = 2 is 23/48 half a span away, and 2/3 in its
        // own row: 0.9 x 23/48 x 2/3 = 0.2875.
        EXPECT_NEAR(added->second[2], 0.9 * (23.0 / 48) * (2.0 / 3), 1e-12);
        // A uniform cubic basis function with unit spacing has integral 1 in each direction, and
        // the middle grip's reaches exactly over the 4 by 4 plane. The volume under the bump is
        // thus 0.9, before and after the insertion.
        EXPECT_NEAR(integralOfZ(body), 0.9, 1e-9);

        // Beside the cube's stars a knot line cannot keep the patches: the insertion fails and changes
        // nothing.
        QRxTSpline made(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {-1, -1, -1}, {1, 1, 1}, 2, 2, 2, false, false, false, made)
                .IsOk());
        QRxBODY cube = hold(made.GetOutputBody());
        const auto cubeLimits = limits(cube);
        const auto cubeEdge = edgesWhere(cube, [](const Point& p) { return p[2] > 0.5 && p[1] > 0.5; });
        ASSERT_FALSE(cubeEdge.empty());
        EXPECT_EQ(onBody(cube,
                         [&](QRxTSpline& op) {
                             return tsx::InsertPointExact({{TSxENTITY(cubeEdge.front()), 0.3}}, {}, op);
                         })
                      .Code(),
                  0xE0120147u);
        // Compared with ==, without tolerance: a refused edit must leave the very same numbers,
        // not a recomputed surface that is close.
        EXPECT_EQ(limits(cube), cubeLimits);
        // So does a cut there, across the top face from x = 0 to x = 1.
        auto topSide = [&](double y) {
            return edgesWhere(cube, [y](const Point& p) { return p[2] > 0.5 && p[1] == y && p[0] >= 0; });
        };
        const auto near = topSide(0), far = topSide(1);
        // One edge from each call: from (0, 0) to (1, 0) and from (0, 1) to (1, 1) on the top.
        // They are opposite sides of one face, which the cut is to join.
        ASSERT_EQ(near.size() + far.size(), 2u);
        EXPECT_EQ(onBody(cube,
                         [&](QRxTSpline& op) {
                             return tsx::InsertPointSimple(
                                 {{TSxENTITY(near.front()), 0.5}, {TSxENTITY(far.front()), 0.5}}, op);
                         })
                      .Code(),
                  0xE0120147u);
        EXPECT_EQ(limits(cube), cubeLimits);

        // A cut across a face beside the border keeps the surface: its line runs on to the borders.
        QRxBODY flat = bump();
        const auto flatLimits = limits(flat);
        const auto low = edgesWhere(flat, [](const Point& p) { return p[1] == 1 && p[0] >= 1 && p[0] <= 2; });
        const auto high =
            edgesWhere(flat, [](const Point& p) { return p[1] == 2 && p[0] >= 1 && p[0] <= 2; });
        ASSERT_TRUE(onBody(flat, [&](QRxTSpline& op) {
                        return tsx::InsertPointSimple(
                            {{TSxENTITY(low.front()), 0.5}, {TSxENTITY(high.front()), 0.5}}, op);
                    }).IsOk());
        // The line at x = 1.5 crosses the whole plane: 5 row edges are split, giving 5 vertices
        // and 5 more edges, and 4 new edges run between them, dividing 4 faces.
        EXPECT_EQ(counts(flat), (Counts{30, 49, 20}));
        EXPECT_LT(largestMove(flatLimits, limits(flat)), 1e-12);

        // No point on an edge: nothing to do.
        const Counts was = counts(flat);
        EXPECT_TRUE(onBody(flat, [&](QRxTSpline& op) { return tsx::InsertPointExact({}, {}, op); }).IsOk());
        EXPECT_EQ(counts(flat), was);
    });
}

TEST_F(TopologyEdits, InsertAnEdgeRingWithItsPreview) {
    doc.Transact([&] {
        QRxBODY body = plane();
        const auto loop = edgesWhere(body, onX(2));
        ASSERT_EQ(loop.size(), 4u);
        const auto before = limits(body);
        // Keeps a reference to the instance in use, so that the check below can tell whether the
        // preview put another in its place.
        const tspline::InstanceRef was = tsx::GetTSplineSurface(body)->instance;
        // A curve of a point far away is put in beforehand. If the preview appended instead of
        // replacing, its x of 9 would turn up in the set of values below.
        std::vector<std::vector<GqGePoint3d>> curves{{GqGePoint3d(9, 9, 9)}};
        tsx::InsertEdgePreviewCurves(curves, true, loop, tsx::GetTSplineSurface(body), true, false, 0.25, 8);
        EXPECT_EQ(tsx::GetTSplineSurface(body)->instance, was);
        ASSERT_FALSE(curves.empty());
        // The x values are rounded to units of 1e-9, so points equal up to rounding fall together.
        // The edges beside the loop are 1 long, and a quarter of that to both sides gives 1.75 and
        // 2.25.
        std::set<long long> xs;
        for (const auto& curve : curves) {
            // A count of 8 divides the curve into 8 steps, so there are 9 points with both ends.
            EXPECT_EQ(curve.size(), 9u);
            for (const GqGePoint3d& p : curve) xs.insert(std::llround(p.x * 1e9));
        }
        EXPECT_EQ(xs, (std::set<long long>{1'750'000'000, 2'250'000'000}));
        std::vector<std::vector<GqGePoint3d>> lines;
        // Here the new edge is wanted on one side and as one joined line. The sign of the share
        // picks the side: -0.25 lands at x = 2.25.
        tsx::InsertEdgePreviewCurves(lines, false, loop, tsx::GetTSplineSurface(body), false, false, -0.25,
                                     8);
        ASSERT_EQ(lines.size(), 1u);
        for (const GqGePoint3d& p : lines.front()) EXPECT_NEAR(p.x, 2.25, 1e-12);

        // A count of samples whose buffer cannot be had gives empty curves, not a wrapped count.
        tsx::InsertEdgePreviewCurves(curves, true, loop, tsx::GetTSplineSurface(body), true, false, 0.25,
                                     0xFFFFFFFF);
        ASSERT_FALSE(curves.empty());
        for (const auto& curve : curves) EXPECT_TRUE(curve.empty());

        // A share of 1.0 would put the new edges onto the neighbouring columns, leaving faces of
        // no width, so it is refused and the counts stay.
        EXPECT_EQ(
            onBody(body, [&](QRxTSpline& op) { return tsx::InsertEdge(loop, true, true, 1.0, op); }).Code(),
            0xE0120147u);
        EXPECT_EQ(counts(body), (Counts{25, 40, 16}));
        ASSERT_TRUE(
            onBody(body, [&](QRxTSpline& op) { return tsx::InsertEdge(loop, true, true, 0.25, op); }).IsOk());
        // Two new columns, each with 5 vertices, 5 split row edges with 4 new ones, and 4 faces:
        // 25 + 10, 40 + 18 and 16 + 8.
        EXPECT_EQ(counts(body), (Counts{35, 58, 24}));
        EXPECT_LT(largestMove(before, limits(body)), 1e-12);
    });
}

TEST_F(TopologyEdits, UnweldThenMergeOrWeldBack) {
    doc.Transact([&] {
        // Each block below gets a new plane cut along x = 2, because a weld or merge changes the
        // body it works on.
        auto cut = [&] {
            QRxBODY body = plane();
            EXPECT_TRUE(onBody(body, [&](QRxTSpline& op) {
                            return tsx::UnWeldEdges(op, edgesWhere(body, onX(2)));
                        }).IsOk());
            return body;
        };
        {
            const QRxBODY body = cut();
            // The cut doubles the 5 vertices and 4 edges on x = 2 and leaves the faces alone. It
            // runs from border to border, so two separate pieces result.
            EXPECT_EQ(counts(body), (Counts{30, 44, 16}));
            EXPECT_EQ(TSWrapper::GetLumpCount(tsx::GetTSplineSurface(body)), 2u);
        }
        // The two borders on x = 2, each ordered by y.
        auto borders = [](const QRxBODY& body) {
            // Edges on the two sides coincide, so position cannot tell them apart. The single face
            // of each can: its middle is at x = 1.5 or 2.5.
            std::array<std::vector<TSxEDGE>, 2> sides;
            for (const TSxEDGE& e : edgesWhere(body, onX(2))) {
                TSplineIdArray faces;
                TSWrapper::GetEdgeFaces(body, e.GetId(), faces);
                const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
                TSplineIdArray vs;
                TSWrapper::GetFaceVertices(body, faces[0], vs);
                double x = 0;
                for (int k = 0; k < vs.length(); ++k) x += central(read.surface(), vs[k])[0] / vs.length();
                sides[x < 2 ? 0 : 1].push_back(e);
            }
            // Sorted by the lower end's y, so that entries with the same index in the two lists
            // lie on each other when they are passed to the merge.
            for (auto& side : sides)
                std::sort(side.begin(), side.end(), [&](const TSxEDGE& a, const TSxEDGE& b) {
                    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
                    auto low = [&](const TSxEDGE& e) {
                        std::uint32_t p = 0, q = 0;
                        TSWrapper::GetEdgeVertices(body, e.GetId(), p, q);
                        return std::min(central(read.surface(), p)[1], central(read.surface(), q)[1]);
                    };
                    return low(a) < low(b);
                });
            return sides;
        };
        // The library receives the flags swapped: the export's second creases the seam.
        for (const bool creaseFlag : {false, true}) {
            QRxBODY body = cut();
            const auto sides = borders(body);
            ASSERT_EQ(sides[0].size(), 4u);
            ASSERT_TRUE(onBody(body, [&](QRxTSpline& op) {
                            return tsx::MergeEdges(sides[0], sides[1], op, !creaseFlag, creaseFlag);
                        }).IsOk());
            EXPECT_EQ(counts(body), (Counts{25, 40, 16}));
            for (const TSxEDGE& e : edgesWhere(body, onX(2)))
                EXPECT_EQ(TSWrapper::IsCreased(body, e.GetId()), creaseFlag);
        }
        {
            const QRxBODY body = cut();
            ASSERT_TRUE(tsx::WeldVertices(&doc, tsx::kWeldCoincident, body, verticesWhere(body, onX(2)), 1e-3)
                            .IsOk());
            EXPECT_EQ(counts(body), (Counts{25, 40, 16}));
        }
        {
            const QRxBODY body = cut();
            // Groups the vertices on x = 2 by row: each y from 0 to 4 gets the two that coincide
            // there.
            std::map<long long, std::vector<TSxVERTEX>> byY;
            {
                const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
                for (const TSxVERTEX& v : verticesWhere(body, onX(2)))
                    byY[std::llround(central(read.surface(), v.GetId())[1])].push_back(v);
            }
            std::vector<TSxVERTEX> pairs;
            // The weld reads the list two by two, so the partners must be adjacent. The map runs
            // upward from y = 0, so each pair after the first is next to a row already joined.
            for (const auto& [y, two] : byY) pairs.insert(pairs.end(), two.begin(), two.end());
            ASSERT_EQ(pairs.size(), 10u);
            // A vertex welded away is named by the one it went to: the last pair is that vertex with itself.
            pairs.push_back(pairs[1]), pairs.push_back(pairs[0]);
            ASSERT_TRUE(tsx::WeldVertices(&doc, tsx::kWeldPairsMidway, body, pairs, 0).IsOk());
            EXPECT_EQ(counts(body), (Counts{25, 40, 16}));

            // A pair that cannot be welded (two ends of one edge) takes the pairs welded before it back too.
            const QRxBODY back = cut();
            std::vector<TSxVERTEX> failing;
            {
                const tspline::ChainLock read(tsx::GetTSplineSurface(back)->instance);
                std::map<long long, std::vector<TSxVERTEX>> rows;
                for (const TSxVERTEX& v : verticesWhere(back, onX(2)))
                    rows[std::llround(central(read.surface(), v.GetId())[1])].push_back(v);
                // The first pair, the two vertices at y = 0, can be welded; the second, at y = 1
                // and y = 2, cannot. Had the first been kept, the count of vertices would be 29
                // and not 30.
                failing = {rows[0][0], rows[0][1], rows[1][0], rows[2][0]};
            }
            EXPECT_EQ(tsx::WeldVertices(&doc, tsx::kWeldPairsToSecond, back, failing, 0).Code(), 0xE0120147u);
            EXPECT_EQ(counts(back), (Counts{30, 44, 16}));

            // The two vertices at (2, 2) coincide too, but welded alone they would join the pieces
            // at one inner point with the rows on both sides still open. That is refused.
            const QRxBODY other = cut();
            std::vector<TSxVERTEX> middle;
            for (const TSxVERTEX& v :
                 verticesWhere(other, [](const Point& p) { return p[0] == 2 && p[1] == 2; }))
                middle.push_back(v);
            ASSERT_EQ(middle.size(), 2u);
            EXPECT_EQ(tsx::WeldVertices(&doc, tsx::kWeldPairsToSecond, other, middle, 0).Code(), 0xE0120147u);
            EXPECT_EQ(counts(other), (Counts{30, 44, 16}));
        }
    });
}

// Calls the lower layer with no surface. A request that has work to do fails, but one that asks
// for nothing, such as empty lists or a division into 1 by 1, succeeds even so. That shows
// nothing-to-do is decided before the surface is looked at.
TEST_F(TopologyEdits, WithoutASurfaceTheEditsFailAndThePreviewIsEmpty) {
    doc.Transact([&] {
        TSplineIdArray one;
        one.append(0);
        EXPECT_FALSE(TSWrapper::InsertPointSimple(&doc, nullptr, {{0.5, true, 0}}, false).ok());
        EXPECT_FALSE(TSWrapper::InsertPointExact(&doc, nullptr, {0}, {0}, 0.5).ok());
        EXPECT_TRUE(TSWrapper::InsertPointExact(&doc, nullptr, {}, {}, 0.5).ok());
        EXPECT_FALSE(TSWrapper::InsertEdge(&doc, one, nullptr, true, false, 0).ok());
        EXPECT_FALSE(TSWrapper::MakeUniform(&doc, nullptr).ok());
        EXPECT_FALSE(TSWrapper::SubdivideFaces(&doc, one, nullptr, false, 2, 2).ok());
        EXPECT_TRUE(TSWrapper::SubdivideFaces(&doc, one, nullptr, false, 1, 1).ok());
        EXPECT_FALSE(TSWrapper::Thicken(&doc, 0, 1, 0, GqGeVector3d(), nullptr).ok());
        // Starts with one curve in it, so that being empty afterwards shows the preview cleared
        // it.
        GqArray<GqArray<GqGePoint3d>> result;
        result.append(GqArray<GqGePoint3d>());
        TSWrapper::InsertEdgePreviewCurves(result, true, one, nullptr, true, false, 0.5, 4);
        EXPECT_TRUE(result.isEmpty());
    });
}

TEST_F(TopologyEdits, ThickenABump) {
    doc.Transact([&] {
        QRxBODY body = bump();
        ASSERT_TRUE(onBody(body, [&](QRxTSpline& op) {
                        return tsx::Thicken(0, 2, 1, GqGeVector3d(0, 0, 5), op);
                    }).IsOk());
        // The sheet is doubled, and a wall is set on each of the 16 border edges: 2 x 25 vertices,
        // 2 x 40 + 16 edges, 2 x 16 + 16 faces.
        EXPECT_EQ(counts(body), (Counts{50, 96, 48}));
        EXPECT_TRUE(tsx::IsWaterTight(tsx::GetTSplineSurface(body)));
        // The direction (0, 0, 5) counts only as a direction: the offset is 2 along z. Shifting a
        // sheet along z sweeps its plan area times the distance whatever the bump's shape, 16 x 2
        // = 32; using the vector's length would give 160.
        EXPECT_NEAR(volume(body), 32, 32e-9);

        QRxBODY flat = plane();
        // No thickness means no change, reported as success.
        EXPECT_TRUE(
            onBody(flat, [&](QRxTSpline& op) { return tsx::Thicken(0, 0, 0, GqGeVector3d(), op); }).IsOk());
        EXPECT_EQ(counts(flat), (Counts{25, 40, 16}));

        // A sphere is closed, its poles being borders that shrink to a point: asked for no rim, it is
        // thickened as a closed surface, and faces outward.
        tspline::Surface* ball = nullptr;
        ASSERT_TRUE(TSWrapper::CreateSpherePrimitive(&doc, kWorld, {0, 0, 0}, 2, ball, nullptr, 6, 4, false,
                                                     false, false)
                        .ok());
        held.insert(ball);
        EXPECT_TRUE(tsx::IsWaterTight(ball));
        auto patchVolume = [&] {
            const tspline::ChainLock read(ball->instance);
            return tsplines_CFnExtract_volume(read.surface());
        };
        const double solid = patchVolume();
        ASSERT_TRUE(TSWrapper::Thicken(&doc, 2, 0.5, 0, GqGeVector3d(), ball).ok());
        EXPECT_TRUE(tsx::IsWaterTight(ball));
        // For exact spheres of radius 2 and 2.5 the shell holds (15.625 - 8) / 8, about 0.95 of
        // the solid; a shell going inward to 1.5 would hold about 0.58. Half the solid is
        // therefore a bound that a proper shell clears and a negative volume does not.
        EXPECT_GT(patchVolume(), 0.5 * solid);
    });
}

TEST_F(TopologyEdits, DeleteSubdivideAndMakeUniform) {
    doc.Transact([&] {
        QRxBODY body = plane();
        std::vector<TSxFACE> column;
        {
            const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
            // A new 4 by 4 plane has the face ids 0 to 15 without gaps, so they can be counted
            // through directly. The column wanted has its middles at x = 1.5.
            for (std::uint32_t f = 0; f < 16; ++f) {
                TSplineIdArray vs;
                TSWrapper::GetFaceVertices(body, f, vs);
                double x = 0;
                for (int k = 0; k < vs.length(); ++k) x += central(read.surface(), vs[k])[0] / vs.length();
                if (x > 1 && x < 2) column.emplace_back(body, f);
            }
        }
        ASSERT_EQ(column.size(), 4u);
        ASSERT_TRUE(onBody(body, [&](QRxTSpline& op) {
                        return tsx::DeleteTopology(column, {}, {}, op, false);
                    }).IsOk());
        // The 4 faces go, with the 5 row edges between x = 1 and 2 that had no other face. Every
        // vertex is still used by the columns beside the gap, so all 25 stay.
        EXPECT_EQ(counts(body), (Counts{25, 35, 12}));
        EXPECT_EQ(TSWrapper::GetLumpCount(tsx::GetTSplineSurface(body)), 2u);
        // The faces that remain keep their ids; the others are not renumbered to close the gap.
        for (std::uint32_t f = 0; f < 16; ++f)
            EXPECT_EQ(
                TSWrapper::FaceExists(body, f),
                std::none_of(column.begin(), column.end(), [f](const TSxFACE& c) { return c.GetId() == f; }));

        QRxBODY square = plane();
        const auto low =
            edgesWhere(square, [](const Point& p) { return p[1] == 1 && p[0] >= 1 && p[0] <= 2; });
        TSplineIdArray faces;
        TSWrapper::GetEdgeFaces(square, low.front().GetId(), faces);
        // The edge on y = 1 has a face on either side. The one whose middle lies above it is
        // chosen, a face with no side on the plane's border.
        std::uint32_t inner = faces[0];
        for (int k = 0; k < faces.length(); ++k) {
            TSplineIdArray vs;
            TSWrapper::GetFaceVertices(square, faces[k], vs);
            const tspline::ChainLock read(tsx::GetTSplineSurface(square)->instance);
            double y = 0;
            for (int i = 0; i < vs.length(); ++i) y += central(read.surface(), vs[i])[1] / vs.length();
            if (y > 1) inner = faces[k];
        }
        // Division into 1 by 1, or with a zero in one direction, leaves nothing to do: it
        // succeeds, and the surface keeps the same instance instead of getting an equal copy.
        for (const auto& spans : {std::array<int, 2>{1, 1}, std::array<int, 2>{0, 3}}) {
            const tspline::InstanceRef was = tsx::GetTSplineSurface(square)->instance;
            EXPECT_TRUE(onBody(square, [&](QRxTSpline& op) {
                            return tsx::SubdivideFaces({TSxFACE(square, inner)}, false, spans[0], spans[1],
                                                       op);
                        }).IsOk());
            EXPECT_EQ(tsx::GetTSplineSurface(square)->instance, was);
        }
        ASSERT_TRUE(onBody(square, [&](QRxTSpline& op) {
                        return tsx::SubdivideFaces({TSxFACE(square, inner)}, false, 2, 2, op);
                    }).IsOk());
        // One face becomes four: a vertex in its middle and one on each side make 5, the split
        // sides and the inner cross add 4 + 4 edges, and there are 3 more faces. The neighbours
        // are not divided. Making the surface uniform afterwards changes no topology.
        EXPECT_EQ(counts(square), (Counts{30, 48, 19}));
        ASSERT_TRUE(onBody(square, [&](QRxTSpline& op) { return tsx::MakeUniform(op); }).IsOk());
        EXPECT_EQ(counts(square), (Counts{30, 48, 19}));
    });
}

TEST_F(TopologyEdits, EditsFollowTheMirror) {
    doc.Transact([&] {
        QRxBODY body = plane(4, 2, 4, 2, true);
        ASSERT_TRUE(TSWrapper::HasSymmetry(body));
        {
            QRxTSpline op(own, body, 0, nullptr);
            // The edges on x = 2 are their own images, so cutting there separates the two halves.
            // At x = 1 the images at x = 3 can be cut along with them. Asking does not cut, as the
            // unchanged counts show.
            EXPECT_TRUE(tsx::WillUnWeldDestroySymmetry(op, edgesWhere(body, onX(2))));
            EXPECT_FALSE(tsx::WillUnWeldDestroySymmetry(op, edgesWhere(body, onX(1))));
            EXPECT_EQ(counts(body), (Counts{15, 22, 8}));
        }
        std::uint32_t corner = 0xFFFFFFFF;
        {
            const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
            for (std::uint32_t f = 0; f < 8; ++f) {
                TSplineIdArray vs;
                TSWrapper::GetFaceVertices(body, f, vs);
                bool in = true;
                for (int k = 0; k < vs.length(); ++k) {
                    const Point p = central(read.surface(), vs[k]);
                    in = in && p[0] <= 1 && p[1] <= 1;
                }
                if (in) corner = f;
            }
        }
        ASSERT_TRUE(onBody(body, [&](QRxTSpline& op) {
                        return tsx::DeleteTopology({TSxFACE(body, corner)}, {}, {}, op, false);
                    }).IsOk());
        // One corner face is named and its image goes too. Each takes the corner vertex and two
        // border edges that no other face uses: 15 - 2, 22 - 4 and 8 - 2.
        EXPECT_EQ(counts(body), (Counts{13, 18, 6}));
        // The border turns inward where the faces went: the body is made, flat and agreeing with the patches.
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(body)));
        EXPECT_NEAR(test::area(xqrx::GetPointer(body)), area(body), 1e-3);
        // The plane had no height, so a z other than 0 would mean that the deletion moved the
        // surface while it rebuilt it.
        for (const auto& [v, p] : limits(body)) EXPECT_NEAR(p[2], 0, 1e-12);
    });
}

}  // namespace
