/*
 * Checks the way from kernel faces and NURBS geometry to spline surfaces and bodies, and the
 * library's NURBS values by themselves. Tests on the fixture work inside a document transaction:
 * they build a shape or a NURBS surface, convert it, and then measure the output body or the
 * surface that the store holds for it. Results are compared with known areas, with counts that
 * follow from divisions or knots, and with the source geometry evaluated again. Refusals are
 * checked by their code and by outputs that stay null. Surfaces entered in the fixture's set are
 * deleted after the store and the transactions are done.
 */
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/tspline/flatMatch.h"
#include "platform/tspline/lock.h"
#include "platform/vek/api/query.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/TSpline/convertFaces.h"
#include "qrx/TSpline/match.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"
#include "tests/support/kernel/checker.h"
#include "tests/support/model/shapes.h"

namespace {

using Host = test::TSplineHost;

/// The length of the closed cubic through 8 limit points on the unit circle.
constexpr double kL8 = 6.279381;

// Gives the first face, in the body's own order, that the predicate accepts, or a null handle when
// none does. A box has several planar faces, so which of them comes back depends on that order.
QRxFACE face_where(const QRxBODY& body, bool (*kind)(const QRxENTITY&)) {
    for (const QRxFACE& face : qrx::faces_of(body))
        if (kind(face)) return face;
    return {};
}

// Shared setting of the conversion tests. Members are built top down and destroyed bottom up once
// the destructor's body has run, so the host and the document outlive the partition and the scope
// that makes it active.
class Convert : public testing::Test {
protected:
    // The order matters. Closing the store leaves the surfaces that undo chains edit to their
    // holders, clearing the transactions drops those chains, and then the surfaces themselves can
    // go.
    ~Convert() override {
        TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
        for (tspline::Surface* surface : edited) delete surface;
    }

    // A set, so that a surface entered twice is deleted once.
    std::set<tspline::Surface*> edited;
    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

TEST_F(Convert, AWholeCylinderBecomesItsPrimitiveAndAPartIsRefitted) {
    doc.Transact([&] {
        // An axis of length 1, slanted and away from the origin: the dot product below is then a
        // distance along the cylinder, and a conversion that lost the position or direction would
        // show.
        const GqGeVector3d axis = GqGeVector3d(1, 1, 0).normal();
        const GqGePoint3d base(1, 2, 3);
        const QRxBODY rod = test::Cylinder(base, base + axis * 5, 2);
        const QRxFACE side = face_where(rod, qrx::is_CylindricalFace);
        ASSERT_TRUE(side.IsNotNULL());

        QRxTSpline whole(own, QRxBODY(), 0, nullptr);
        // Eight divisions around and one along, with one transform for the one face.
        ASSERT_TRUE(tsx::ConvertFaces({side}, {GqGeMatrix3d()}, 8, 1, 0, 0, whole).IsOk());
        const QRxBODY sheet = whole.GetOutputBody();
        ASSERT_TRUE(sheet.IsNotNULL());
        tspline::Surface* surface = TSWrapper::GetTSplineSurface(sheet);
        edited.insert(surface);
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(sheet)));
        // The section is the closed cubic scaled by the radius, so the area is 2 * 5 * kL8 =
        // 62.794, a little under the true cylinder's 20π = 62.832.
        EXPECT_NEAR(test::area(xqrx::GetPointer(sheet)), 10 * kL8, 1e-6 * 10 * kL8);
        {
            const tspline::ChainLock read(surface->instance);
            int atBase = 0, atTop = 0;
            // The bound is one past the highest id, not a count, so ids without a vertex or a
            // limit point are passed over.
            for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface()); ++v) {
                tsplines_Point p{};
                if (!tsplines_Vert_exists(read.surface(), v) ||
                    !tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p))
                    continue;
                const GqGeVector3d off = GqGePoint3d(p.x, p.y, p.z) - base;
                const double along = off.dotProduct(axis);
                // Taking away the part along the axis leaves the radial offset, whose length has
                // to be the radius, 2.
                EXPECT_NEAR((off - axis * along).length(), 2, 1e-9);
                atBase += std::abs(along) < 1e-9;
                atTop += std::abs(along - 5) < 1e-9;
            }
            EXPECT_EQ(atBase, 8);
            EXPECT_EQ(atTop, 8);
        }

        QRxTSpline few(own, QRxBODY(), 0, nullptr);
        // With 2 divisions around in place of 8 the call is refused and the operation has no
        // output body.
        const HuxResult refused = tsx::ConvertFaces({side}, {GqGeMatrix3d()}, 2, 1, 0, 0, few);
        EXPECT_EQ(refused.Code(), 0xE0120262U);
        EXPECT_TRUE(few.GetOutputBody().IsNULL());

        const QRxFACE ball = face_where(test::Sphere({0, 0, 0}, 1), qrx::is_SphericalFace);
        QRxTSpline flat(own, QRxBODY(), 0, nullptr);
        EXPECT_EQ(tsx::ConvertFaces({ball}, {GqGeMatrix3d()}, 8, 1, 0, 0, flat).Code(), 0xE0120262U);

        // The block covers the quadrant of positive x and y over the cylinder's full height, which
        // leaves a quarter turn of radius 3 and height 4.
        const QRxBODY quarter =
            test::Intersected(test::Cylinder({0, 0, 0}, {0, 0, 4}, 3), test::Block({0, 0, -1}, {10, 10, 5}));
        const QRxFACE part = face_where(quarter, qrx::is_CylindricalFace);
        ASSERT_TRUE(part.IsNotNULL());
        // Its NURBS form keeps within the fitting tolerance.
        const std::unique_ptr<GqGeNurbSurface> nurbs = TSWrapper::ToGqGeNurbSurface(part);
        ASSERT_TRUE(nurbs);
        GqGeInterval du, dv;
        nurbs->getEnvelope(du, dv);
        // Nine samples each way, both ends of the envelope included. The cylinder's axis is the z
        // axis, so hypot(x, y) is the distance from it.
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                const GqGePoint3d p = nurbs
                                          ->evaluate({du.lowerBound() + du.length() * i / 8,
                                                      dv.lowerBound() + dv.length() * j / 8})
                                          .point;
                EXPECT_NEAR(std::hypot(p.x, p.y), 3, 1e-3);
            }
        tspline::NurbsSurface library;
        EXPECT_TRUE(TSWrapper::ToTSplineNurbsSurface3d(part, library));
        EXPECT_NE(library.get(), 0U);
        EXPECT_FALSE(TSWrapper::ToGqGeNurbSurface(QRxFACE()));

        QRxTSpline refit(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(tsx::ConvertFaces({part}, {GqGeMatrix3d()}, 4, 4, 0, 0, refit).IsOk());
        const QRxBODY patch = refit.GetOutputBody();
        edited.insert(TSWrapper::GetTSplineSurface(patch));
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(patch)));
        // A quarter of the circumference times the height: (2π * 3 / 4) * 4 = 6π. The refit
        // approximates the face, hence a tolerance of a thousandth.
        EXPECT_NEAR(test::area(xqrx::GetPointer(patch)), 6 * std::numbers::pi, 1e-3 * 6 * std::numbers::pi);
        const tspline::ChainLock read(TSWrapper::GetTSplineSurface(patch)->instance);
        // Four by four faces have 5 * 5 = 25 vertices, 2 * 5 * 4 = 40 edges and 16 faces; the
        // kinds 3, 0 and 1 select these in turn.
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 25U);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 40U);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 16U);
    });
}

TEST_F(Convert, NoFacesOrUnequalTransformsMakeNothing) {
    doc.Transact([&] {
        const QRxFACE side = face_where(test::Cylinder({0, 0, 0}, {0, 0, 1}, 1), qrx::is_CylindricalFace);
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        // Equal lengths are not enough: two empty lists agree and are still refused.
        EXPECT_EQ(tsx::ConvertFaces({}, {}, 8, 1, 0, 0, operation).Code(), 0xE0120262U);
        EXPECT_EQ(tsx::ConvertFaces({side}, {}, 8, 1, 0, 0, operation).Code(), 0xE0120262U);
        EXPECT_TRUE(operation.GetOutputBody().IsNULL());
        QRxBODY preview;
        // Two faces against one transform, this time through the preview call, which has to leave
        // its output body null.
        EXPECT_FALSE(
            tsx::ConvertFacesToSurface(&doc, {side, side}, {GqGeMatrix3d()}, 8, 1, 0, 0, preview).IsOk());
        EXPECT_TRUE(preview.IsNULL());
        QRxTSpline refit(own, QRxBODY(), 0, nullptr);
        const QRxFACE top = face_where(test::Block(1, 1, 1), qrx::is_PlanarFace);
        EXPECT_EQ(tsx::ConvertFaces({top}, {GqGeMatrix3d()}, 0, 3, 0, 0, refit).Code(), 0xE012025CU);
    });
}

// Each piece between neighbouring distinct knots has to become one face on the same geometry. A
// clamped rational surface, a periodic one and an unclamped one pass; a periodic one with a broken
// wrap and a quadratic one are refused.
TEST_F(Convert, ABicubicNurbsBecomesFacesOnItsOwnPatches) {
    doc.Transact([&] {
        std::vector<GqGePoint3d> poles;
        std::vector<double> weights(30, 1.0);
        // Six rows of five poles with the second index running fastest, so pole (i, j) sits at i *
        // 5 + j.
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 5; ++j)
                poles.emplace_back(i * 0.8 + 0.1 * j, j * 1.1 + 0.05 * i * i, std::sin(i + 2.0 * j));
        // Pole (2, 2), index 12, gets weight 2. With equal weights the surface would be polynomial
        // and the weights would go untested.
        weights[2 * 5 + 2] = 2;
        // Poles + degree + 1 knots: 6 + 4 = 10 and 5 + 4 = 9. The spans are 0-1, 1-3, 3-4 in u and
        // 0-2, 2-5 in v, so 3 * 2 = 6 faces; uneven steps would expose an assumption of uniform
        // knots.
        const double u[]{0, 0, 0, 0, 1, 3, 4, 4, 4, 4}, v[]{0, 0, 0, 0, 2, 5, 5, 5, 5};
        const GqGeNurbSurface nurbs(3, 3, GqGe::kOpen | GqGe::kRational, GqGe::kOpen | GqGe::kRational, 6, 5,
                                    poles.data(), weights.data(), GqGeKnotVector(10, u),
                                    GqGeKnotVector(9, v));
        tspline::Surface* out = nullptr;
        ASSERT_TRUE(TSWrapper::CreateFromNurbsSurface(&doc, nurbs, nullptr, out).ok());
        ASSERT_NE(out, nullptr);
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(operation.BuildBody(out, true).IsOk());
        VEK::BODY* body = xqrx::GetPointer(operation.GetOutputBody());
        EXPECT_TRUE(test::is_sound(body));
        ASSERT_EQ(VEK::faces_of(body).size(), 6U);
        for (VEK::FACE* face : VEK::faces_of(body)) {
            VEK::par_box range;
            ASSERT_TRUE(VEK::KAPI_QUERY::param_range(face, range).ok());
            // Inside this loop the name is the face's surface and hides the fixture's partition.
            const VEK::surface& own = face->geometry()->equation();
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) {
                    const VEK::position p =
                        own.evaluate({range.u_range().low() + range.u_range().length() * i / 9,
                                      range.v_range().low() + range.v_range().length() * j / 9});
                    const GqGePoint3d at(p.x(), p.y(), p.z());
                    // Projecting the point onto the source and evaluating there measures the
                    // distance between the two without assuming that they share a parametrisation.
                    const GqGePoint3d on = nurbs.evaluate(nurbs.paramOf(at)).point;
                    EXPECT_LT(on.distanceTo(at), 1e-9);
                }
        }

        // Periodic in u, as the geometry library holds it: nine poles of which the last three repeat the
        // first three, uneven knot steps that repeat with them. It closes into a tube of six by two faces.
        std::vector<GqGePoint3d> ring;
        // Rows 6, 7 and 8 use i % 6 and so equal rows 0, 1 and 2 exactly, as the wrap demands.
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 5; ++j) {
                const double a = std::numbers::pi / 3 * (i % 6), r = 2 + 0.3 * (i % 2) + 0.1 * j;
                ring.emplace_back(r * std::cos(a), r * std::sin(a), 1.2 * j + 0.2 * (i % 3));
            }
        // The steps add up to 8.5, the period: knot k + 6 is knot k plus 8.5. Of the 9 + 3 + 1 =
        // 13 knots the domain runs from the fourth, 4, to the tenth, 12.5, which is six spans.
        std::vector<double> steps{1, 2, 1, 1.5, 2, 1}, uk{0};
        for (int k = 0; k < 12; ++k) uk.push_back(uk.back() + steps[static_cast<std::size_t>(k % 6)]);
        const double vk[]{0, 0, 0, 0, 2, 3, 3, 3, 3};
        const GqGeNurbSurface tube(3, 3, GqGe::kClosed | GqGe::kPeriodic, GqGe::kOpen, 9, 5, ring.data(),
                                   nullptr, GqGeKnotVector(13, uk.data()), GqGeKnotVector(9, vk));
        tspline::Surface* closed = nullptr;
        ASSERT_TRUE(TSWrapper::CreateFromNurbsSurface(&doc, tube, nullptr, closed).ok());
        QRxTSpline show(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(show.BuildBody(closed, true).IsOk());
        VEK::BODY* sheet = xqrx::GetPointer(show.GetOutputBody());
        EXPECT_TRUE(test::is_sound(sheet));
        ASSERT_EQ(VEK::faces_of(sheet).size(), 12U);
        // Each face lies on the tube: its points are the tube's at the knots of the face's own span.
        double worst = 0;
        for (VEK::FACE* face : VEK::faces_of(sheet)) {
            VEK::par_box range;
            ASSERT_TRUE(VEK::KAPI_QUERY::param_range(face, range).ok());
            const VEK::surface& own = face->geometry()->equation();
            for (int i = 0; i < 5; ++i)
                for (int j = 0; j < 5; ++j) {
                    const VEK::position p =
                        own.evaluate({range.u_range().low() + range.u_range().length() * i / 4,
                                      range.v_range().low() + range.v_range().length() * j / 4});
                    const GqGePoint3d at(p.x(), p.y(), p.z());
                    worst = std::max(worst, tube.evaluate(tube.paramOf(at)).point.distanceTo(at));
                }
        }
        EXPECT_LT(worst, 1e-9);
        // Open ends that are not clamped: the surface over its domain, clamped by knot insertion.
        std::vector<GqGePoint3d> net;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) net.emplace_back(i, j, std::cos(i + 0.5 * j));
        // Nine simple knots for five poles of degree 3 give the domain 3 to 5, two spans each way,
        // hence four faces below.
        const double even[]{0, 1, 2, 3, 4, 5, 6, 7, 8};
        const GqGeNurbSurface loose(3, 3, GqGe::kOpen, GqGe::kOpen, 5, 5, net.data(), nullptr,
                                    GqGeKnotVector(9, even), GqGeKnotVector(9, even));
        tspline::Surface* unclamped = nullptr;
        ASSERT_TRUE(TSWrapper::CreateFromNurbsSurface(&doc, loose, nullptr, unclamped).ok());
        QRxTSpline patch(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(patch.BuildBody(unclamped, true).IsOk());
        ASSERT_EQ(VEK::faces_of(xqrx::GetPointer(patch.GetOutputBody())).size(), 4U);
        for (VEK::FACE* face : VEK::faces_of(xqrx::GetPointer(patch.GetOutputBody()))) {
            VEK::par_box range;
            ASSERT_TRUE(VEK::KAPI_QUERY::param_range(face, range).ok());
            const VEK::position p = face->geometry()->equation().evaluate(
                {range.u_range().low() + 0.3 * range.u_range().length(),
                 range.v_range().low() + 0.6 * range.v_range().length()});
            const GqGePoint3d at(p.x(), p.y(), p.z());
            EXPECT_LT(loose.evaluate(loose.paramOf(at)).point.distanceTo(at), 1e-9);
        }
        // One that does not wrap round (its last rows do not repeat its first) is refused.
        std::vector<GqGePoint3d> open = ring;
        // The last pole is (8, 4), which has to repeat (2, 4). Raising it breaks the wrap at one
        // pole while the knots still repeat.
        open.back().z += 0.5;
        const GqGeNurbSurface torn(3, 3, GqGe::kClosed | GqGe::kPeriodic, GqGe::kOpen, 9, 5, open.data(),
                                   nullptr, GqGeKnotVector(13, uk.data()), GqGeKnotVector(9, vk));
        tspline::Surface* refused = nullptr;
        EXPECT_EQ(TSWrapper::CreateFromNurbsSurface(&doc, torn, nullptr, refused).error_number(), 58000);
        EXPECT_EQ(refused, nullptr);

        std::vector<GqGePoint3d> flat(9);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) flat[i * 3 + j] = GqGePoint3d(i, j, 0);
        const double k[]{0, 0, 0, 1, 1, 1};
        // Nine poles with 3 + 2 + 1 = 6 knots each way are consistent for degree 2, so it is the
        // degree that the conversion turns down.
        const GqGeNurbSurface quadratic(2, 2, GqGe::kOpen, GqGe::kOpen, 3, 3, flat.data(), nullptr,
                                        GqGeKnotVector(6, k), GqGeKnotVector(6, k));
        tspline::Surface* none = nullptr;
        EXPECT_EQ(TSWrapper::CreateFromNurbsSurface(&doc, quadratic, nullptr, none).error_number(), 58000);
        EXPECT_EQ(none, nullptr);
    });
}

// Works without host or document. The handles belong to the test, which destroys each one by hand,
// refused ones included.
TEST(LibraryValues, CurvesAndSurfacesComeFromTheClassicFormAndRefuseWhatDoesNotFit) {
    // A rational cubic span: the middle points of weight 0.5 are premultiplied.
    std::vector<tsplines_Point> points{{0, 0, 0, 1}, {0.5, 0, 0, 0.5}, {1, 0.5, 0, 0.5}, {1, 1, 0, 1}};
    const tspline::Container<tsplines_Point> container(points);
    const double knots[]{0, 0, 0, 2, 2, 2};
    // The classic form has points + order - 2 knots, here 4 + 4 - 2 = 6: the outermost knot at
    // each end is left out.
    const tsplines_NurbsCurve3d cubic = tsplines_NurbsCurve3d_create(container.get(), knots, 6, 4, false);
    ASSERT_TRUE(tsplines_NurbsCurve3d_isValid(cubic));
    tsplines_Point mid{};
    // Parameter 1 is the middle of the domain 0 to 2. There x = 0.5 * 3/8 + 1 * 3/8 + 1 * 1/8 =
    // 0.6875 and w = 0.625, so x / w = 1.1.
    ASSERT_TRUE(tsplines_NurbsCurve3d_eval(cubic, 1, &mid, 0, nullptr));
    // Bernstein weights 1/8, 3/8, 3/8, 1/8 on the homogeneous points.
    EXPECT_NEAR(mid.w, 0.625, 1e-12);
    EXPECT_NEAR(mid.x / mid.w, 1.1, 1e-12);
    EXPECT_NEAR(mid.y / mid.w, 0.5, 1e-12);
    tsplines_destroyNurbsCurve3d(cubic);
    // Four points need 5 knots at order 3 and 6 at order 4, so each pair is off by one.
    for (const auto& [count, order] : {std::pair{6U, 3U}, std::pair{5U, 4U}}) {
        const tsplines_NurbsCurve3d refused =
            tsplines_NurbsCurve3d_create(container.get(), knots, count, order, false);
        EXPECT_TRUE(tsplines_NurbsCurve3d_empty(refused)) << count << " " << order;
        tsplines_destroyNurbsCurve3d(refused);
    }

    // A periodic curve stays periodic; one that closes only because its ends meet does not become so.
    GqGePoint3dArray loop;
    // Nine poles at steps of 60 degrees: the last three come round to the first three, up to
    // rounding.
    for (int i = 0; i < 9; ++i)
        loop.append(GqGePoint3d(std::cos(i * std::numbers::pi / 3), std::sin(i * std::numbers::pi / 3), 0));
    std::vector<double> even(13);
    for (int k = 0; k < 13; ++k) even[static_cast<std::size_t>(k)] = k;
    const tsplines_NurbsCurve3d periodic =
        TSWrapper::ToTSplineNurbsCurve3d(GqGeNurbCurve3d(3, GqGeKnotVector(13, even.data()), loop, true));
    EXPECT_TRUE(tsplines_NurbsCurve3d_isPeriodic(periodic));
    tsplines_destroyNurbsCurve3d(periodic);
    GqGePoint3dArray ends;
    for (const GqGePoint3d& p :
         {GqGePoint3d(0, 0, 0), GqGePoint3d(1, 0, 0), GqGePoint3d(1, 1, 0), GqGePoint3d(0, 0, 0)})
        ends.append(p);
    const double clamped[]{0, 0, 0, 0, 1, 1, 1, 1};
    const tsplines_NurbsCurve3d closed =
        TSWrapper::ToTSplineNurbsCurve3d(GqGeNurbCurve3d(3, GqGeKnotVector(8, clamped), ends));
    EXPECT_FALSE(tsplines_NurbsCurve3d_empty(closed));
    EXPECT_FALSE(tsplines_NurbsCurve3d_isPeriodic(closed));
    tsplines_destroyNurbsCurve3d(closed);

    // A parameter curve: degree 2 over three points, the classic knots (0, 0, 1, 1).
    std::vector<tsplines_Point2> uv{{0, 0, 1}, {1, 2, 1}, {2, 0, 1}};
    const tspline::Container<tsplines_Point2> plane(uv);
    const double quadratic[]{0, 0, 1, 1};
    const tsplines_NurbsCurve2d trace = tsplines_NurbsCurve2d_create(plane.get(), quadratic, 4, 3, false);
    EXPECT_TRUE(tsplines_NurbsCurve2d_isValid(trace));
    tsplines_NurbsCurve2d_reverse(trace);
    EXPECT_TRUE(tsplines_NurbsCurve2d_isValid(trace));
    tsplines_destroyNurbsCurve2d(trace);
    // Three points of order 3 need four knots; told of three, the library gives an invalid curve.
    const tsplines_NurbsCurve2d shortOne = tsplines_NurbsCurve2d_create(plane.get(), quadratic, 3, 3, false);
    EXPECT_FALSE(tsplines_NurbsCurve2d_isValid(shortOne));
    tsplines_destroyNurbsCurve2d(shortOne);

    // A copy of a NURBS value evaluates alike and lives on its own.
    const double k[]{0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), double((i * j) % 3)});
    // Unlike the curve calls this one takes the full vectors, 4 + 3 + 1 = 8 knots each way. The
    // poles are flat x, y, z triples.
    const tsplines_NurbsSurface3d nurbs =
        tsplines_createNurbsSurface3d(k, 8, k, 8, 4, 4, poles.data(), nullptr, false, false);
    ASSERT_TRUE(tsplines_NurbsSurface3d_isValid(nurbs));
    const tsplines_NurbsSurface3d copy = tsplines_copyNurbsSurface3d(nurbs);
    double a[3], b[3];
    ASSERT_TRUE(tsplines_NurbsSurface3d_evaluate(nurbs, 0.3, 0.7, a));
    // The original goes before the copy is evaluated, so a copy that leaned on its data would fail
    // here.
    tsplines_destroyNurbsSurface3d(nurbs);
    ASSERT_TRUE(tsplines_NurbsSurface3d_isValid(copy));
    ASSERT_TRUE(tsplines_NurbsSurface3d_evaluate(copy, 0.3, 0.7, b));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(a[c], b[c]);
    tsplines_destroyNurbsSurface3d(copy);
    EXPECT_FALSE(tsplines_NurbsSurface3d_isValid(nurbs));
    EXPECT_EQ(tsplines_copyNurbsSurface3d(nurbs), 0U);
}

TEST_F(Convert, AnEdgesParameterCurveNeedsTheEdgeOnTheFace) {
    doc.Transact([&] {
        const QRxBODY block = test::Block({0, 0, 0}, {2, 3, 4});
        const QRxBODY rod = test::Cylinder({5, 0, 0}, {5, 0, 3}, 1);
        const ObeVector<QRxEDGE> edges = qrx::edges_of(block);
        ASSERT_FALSE(edges.empty());
        const VEK::EDGE* edge = xqrx::GetPointer(edges.front());
        int made = 0;
        for (const QRxFACE& face : qrx::faces_of(block)) {
            // Worked out from the edge's coedges, independently of the conversion, to say which of
            // the block's faces should succeed.
            bool onFace = false;
            for (const VEK::COEDGE* c : edge->coedges())
                onFace = onFace || c->loop()->face() == xqrx::GetPointer(face);
            // Starts at 0 so that a face without the edge can be seen to leave no valid curve, and
            // so that the clean-up below can tell whether there is one to destroy.
            tsplines_NurbsCurve2d curve = 0;
            EXPECT_EQ(TSWrapper::ToTSplineNurbsCurve2d(face, edges.front(), curve), onFace);
            EXPECT_EQ(tsplines_NurbsCurve2d_isValid(curve), onFace);
            made += onFace;
            if (curve) tsplines_destroyNurbsCurve2d(curve);
        }
        // Both faces of the edge: one with the coedge along the edge, one against it.
        EXPECT_EQ(made, 2);
        tsplines_NurbsCurve2d curve = 0;
        EXPECT_FALSE(
            TSWrapper::ToTSplineNurbsCurve2d(face_where(rod, qrx::is_CylindricalFace), edges.front(), curve));
        EXPECT_EQ(curve, 0U);
    });
}

}  // namespace
