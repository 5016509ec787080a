/*
 * Exercises the operations that make, join, crease, copy, split and save spline surfaces, along
 * with the handles and conversions they use. An operation object is built on a partition and an
 * optional body; a call fills it, and its output body leads through the store to the surface,
 * which is read under a lock. Bodies are checked by soundness, volume and area, surfaces by their
 * counts of vertices, edges and faces. The later tests nest transactions and operations, abort
 * them and roll them back and forth, comparing either a corner's limit point or the identity of
 * the surface's instance. Surfaces with undo chains are noted in the fixture and deleted last.
 */
#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/host/tsplineUtil.h"
#include "platform/os/paths.h"
#include "platform/tspline/lock.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/copyFaces.h"
#include "qrx/TSpline/createFace.h"
#include "qrx/TSpline/exports.h"
#include "qrx/TSpline/surfaceData.h"
#include "qrx/TSpline/surfaceFile.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/TSpline/host.h"
#include "tests/support/host/document.h"
#include "tests/support/kernel/checker.h"

namespace {

using Host = test::TSplineHost;

// The frame of the primitives. Corners given in it are compared with control points as they stand,
// so box_edges depends on it adding no offset or turn.
const GqGePlane kWorld;

double volume(const QRxBODY& body) { return test::volume(xqrx::GetPointer(body)); }
double area(const QRxBODY& body) { return test::area(xqrx::GetPointer(body)); }

/// The edges of the body's surface that run along an edge of the box [low, high]: both ends' control points
/// share two of the box's sides.
std::vector<TSxEDGE> box_edges(const QRxBODY& body, const std::array<double, 3>& low,
                               const std::array<double, 3>& high) {
    // Held until the function returns, since the vertex and face queries below all read the same
    // surface.
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    const tsplines_TSplineSurface s = read.surface();
    // Gives for each axis 1 on the low side, 2 on the high side and 0 between them. Grip points
    // are homogeneous, so they are divided by their weight first. In the box 0 to 2, the point (0,
    // 1, 2) gives {1, 0, 2}.
    auto sides = [&](std::uint32_t vertex) {
        double h[4];
        tsplines_Grip_getPoint(s, tsplines_Vert_centralGrip(s, vertex), h);
        std::array<int, 3> side{};
        for (int k = 0; k < 3; ++k)
            side[k] = std::abs(h[k] / h[3] - low[k]) < 1e-9    ? 1
                      : std::abs(h[k] / h[3] - high[k]) < 1e-9 ? 2
                                                               : 0;
        return side;
    };
    // Two neighbouring faces both report the edge between them; the set keeps it once and puts the
    // ids in ascending order.
    std::set<std::uint32_t> ids;
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(s); ++face) {
        tsplines_FaceSide links[64];
        // Goes in as the room in the array and is then read as the number of sides found. It is
        // set anew for each face because the call may change it.
        std::uint32_t count = 64;
        if (!tsplines_Face_sides(s, face, links, &count)) continue;
        for (std::uint32_t k = 0; k < count; ++k) {
            // A link names its tail vertex; its other end is the tail of the next link, and the
            // last link wraps round to the first.
            const auto a = sides(links[k].tail), b = sides(links[(k + 1) % count].tail);
            int shared = 0;
            // Zero means on neither side and must not count as agreement. An edge along x at low y
            // and low z shares two sides and is taken; one crossing the middle of a box face
            // shares just that face's side and is left out.
            for (int axis = 0; axis < 3; ++axis) shared += a[axis] != 0 && a[axis] == b[axis];
            if (shared >= 2) ids.insert(links[k].edge);
        }
    }
    std::vector<TSxEDGE> edges;
    for (const std::uint32_t id : ids) edges.emplace_back(body, id);
    return edges;
}

// Shared setting of the tests that need a document. The member order puts the partition after the
// document that makes it and the active scope after the partition, so they are torn down in
// reverse. Tests call hold for bodies whose surface has an undo chain.
class Exports : public testing::Test {
protected:
    // Surfaces that undo chains edit stay with their holders when documents close: these go after the chains.
    ~Exports() override {
        TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose();
        ObeTxnMgr::ClearTxns();
        for (tspline::Surface* surface : edited) delete surface;
    }

    /// The body's surface, which an undo chain edits.
    void hold(const QRxBODY& body) { edited.insert(tsx::GetTSplineSurface(body)); }

    /// A new body of a box, its edges creased where the box has edges.
    QRxBODY creased_box(double x0, double side) {
        // Runs within the caller's transaction. EXPECT is used because the function returns a
        // value, which a fatal ASSERT does not allow.
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        EXPECT_TRUE(tsx::CreateBoxPrimitive(kWorld, {x0, 0, 0}, {x0 + side, side, side}, 1, 1, 1, false,
                                            false, false, operation)
                        .IsOk());
        const QRxBODY body = operation.GetOutputBody();
        // Entered before the creasing, so the surface is noted for deletion even if a later step
        // fails.
        hold(body);
        EXPECT_TRUE(
            tsx::CreaseEdges(&doc, body, box_edges(body, {x0, 0, 0}, {x0 + side, side, side}), true).IsOk());
        return body;
    }

    /// A new body of the box (±1) with one face a side, made in a transaction of its own.
    QRxBODY unit_box() {
        // Declared outside the lambda so that it outlives the transaction. As the box is made in a
        // transaction of its own, undoing a later one takes back that later edit and leaves the
        // box.
        QRxBODY body;
        doc.Transact([&] {
            QRxTSpline make(own, QRxBODY(), 0, nullptr);
            EXPECT_TRUE(
                tsx::CreateBoxPrimitive(kWorld, {-1, -1, -1}, {1, 1, 1}, 1, 1, 1, false, false, false, make)
                    .IsOk());
            body = make.GetOutputBody();
            hold(body);
        });
        return body;
    }

    std::set<tspline::Surface*> edited;
    Host host;
    test::Document doc;
    const ObeRef<QRxPartition> own{
        doc.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true, true)};
    const QRxSetActivePartition scope{own};
};

// First the smooth box, then the same box creased, whose volume and area must be those of the
// plain solid, and last a capped cylinder and a torus.
TEST_F(Exports, APrimitiveMakesItsBodyAndCreasesMakeTheBoxItself) {
    doc.Transact([&] {
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {0, 0, 0}, {4, 3, 2}, 3, 2, 1, false, false, false, operation)
                .IsOk());
        const QRxBODY box = operation.GetOutputBody();
        ASSERT_TRUE(box.IsNotNULL());
        hold(box);
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(box)));
        // The smooth surface rounds off inside its control box of 4 * 3 * 2 = 24 and fills
        // 0.720435 of it, about 17.29.
        EXPECT_NEAR(volume(box), 24 * 0.720435, 1e-4 * 24 * 0.720435);
        EXPECT_NE(tsx::GetUndoChain(box), nullptr);

        const std::vector<TSxEDGE> edges = box_edges(box, {0, 0, 0}, {4, 3, 2});
        // A box has four edges along each axis, divided here into 3, 2 and 1 pieces: 4 * (3 + 2 +
        // 1) = 24.
        ASSERT_EQ(edges.size(), 24U);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, true).IsOk());
        // Creasing edits the surface; the body that is measured next is built from that surface by
        // a further operation on the same body.
        QRxTSpline rebuild(own, box, 0, nullptr);
        ASSERT_TRUE(tsx::CreateBodyFromTSplineSurface(rebuild).IsOk());
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(rebuild.GetOutputBody())));
        EXPECT_NEAR(volume(rebuild.GetOutputBody()), 24, 24e-6);
        // The sides add up to 2 * (4 * 3 + 4 * 2 + 3 * 2) = 52.
        EXPECT_NEAR(area(rebuild.GetOutputBody()), 52, 52e-6);

        // Capped ends are n-gons: n faces each.
        QRxTSpline can(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateCylinderPrimitive(kWorld, {0, 0, 0}, 2, 5, 8, 2, false, false, false, true, can)
                .IsOk());
        hold(can.GetOutputBody());
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(can.GetOutputBody())));
        // Eight faces around by two up make 16 for the wall, and each of the two caps adds 8: 32
        // in all.
        EXPECT_EQ(test::counts(xqrx::GetPointer(can.GetOutputBody())).faces, 8 * 2 + 2 * 8);
        {
            const tspline::ChainLock read(tsx::GetTSplineSurface(can.GetOutputBody())->instance);
            // The library's own volume of the patches serves as reference, so this checks that the
            // body follows the surface rather than an ideal cylinder.
            const double patches = tsplines_CFnExtract_volume(read.surface());
            EXPECT_NEAR(volume(can.GetOutputBody()), patches, 1e-6 * patches);
            EXPECT_NEAR(area(can.GetOutputBody()), tsplines_CFnExtract_area(read.surface()), 1e-6 * patches);
        }

        QRxTSpline ring(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateTorusPrimitive(kWorld, {0, 0, 0}, 1, 5, 8, 8, false, false, false, ring).IsOk());
        hold(ring.GetOutputBody());
        // Slightly below the true torus of radii 1 and 5, which has 2π² * 5 = 98.696, as the
        // spline only approximates the circles.
        EXPECT_NEAR(volume(ring.GetOutputBody()), 98.45522, 1e-6 * 98.45522);
    });
}

// One surface may hold several separate components. The body shows the first, here the creased box
// of side 2, while the second, of side 4, is reached by its creases and by splitting.
TEST_F(Exports, ABodyOfTwoBoxesShowsTheFirstAndSplitsIntoBoth) {
    doc.Transact([&] {
        const QRxBODY small = creased_box(0, 2);
        // Built on an existing body, so the new box joins that body's surface instead of starting
        // one of its own.
        QRxTSpline add(own, small, 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {5, 0, 0}, {9, 4, 4}, 1, 1, 1, false, false, false, add).IsOk());
        const QRxBODY both = add.GetOutputBody();
        EXPECT_NEAR(volume(both), 8, 8e-6);  // the first component: the creased box
        // The corners passed to box_edges pick out the second box; the first reaches only to x = 2
        // and matches none of them twice at both ends of an edge.
        ASSERT_TRUE(tsx::CreaseEdges(&doc, both, box_edges(both, {5, 0, 0}, {9, 4, 4}), true).IsOk());

        QRxTSpline show(own, both, 0, nullptr);
        ASSERT_TRUE(tsx::CreateBodyFromTSplineSurface(show).IsOk());
        EXPECT_NEAR(volume(show.GetOutputBody()), 8, 8e-6);

        std::vector<QRxBODY> bodies, second;
        std::map<QRxBODY, QRxBODY> map;
        ASSERT_TRUE(tsx::SplitBody(&doc, show.GetOutputBody(), bodies, second, 0, nullptr, own, map).IsOk());
        ASSERT_EQ(bodies.size(), 2U);
        // The larger box comes first: 4 cubed is 64 and 2 cubed is 8, the reverse of the order in
        // which they were added.
        EXPECT_NEAR(volume(bodies[0]), 64, 64e-6);
        EXPECT_NEAR(volume(bodies[1]), 8, 8e-6);
        // Each part is a solid of its own, so its faces have material on one side and may not be
        // marked double-sided.
        for (const QRxBODY& body : bodies) {
            EXPECT_TRUE(test::is_sound(xqrx::GetPointer(body)));
            for (const VEK::FACE* face : VEK::faces_of(xqrx::GetPointer(body)))
                EXPECT_FALSE(face->double_sided());
        }

        // The saved text makes a body of its first component again, a unit of the text being 0.1 cm.
        TSWrapper::SaveSurface(tsx::GetTSplineSurface(both), L"C:/Temp/tsplineTwoBoxes.txt");
        std::ifstream in(os::native_path("C:/Temp/tsplineTwoBoxes.txt"));
        std::stringstream saved;
        saved << in.rdbuf();
        const std::string text = saved.str();
        ASSERT_FALSE(text.empty());
        const QRxBODY tenth = tsx::CreateBodyFromTSplineData(&doc, text.c_str(), 0.1, own);
        ASSERT_TRUE(tenth.IsNotNULL());
        // Lengths shrink to a tenth and volumes to a thousandth: (8 + 64) * 0.001 = 0.072.
        EXPECT_NEAR(volume(tenth), 0.072, 0.072e-6);
        // A negative unit yields a null body, and so do text cut off halfway and a null text
        // pointer below.
        EXPECT_TRUE(tsx::CreateBodyFromTSplineData(&doc, text.c_str(), -1, own).IsNULL());
        const std::string half = text.substr(0, text.size() / 2);
        EXPECT_TRUE(tsx::CreateBodyFromTSplineData(&doc, half.c_str(), 0.1, own).IsNULL());
        EXPECT_TRUE(tsx::CreateBodyFromTSplineData(&doc, nullptr, 0.1, own).IsNULL());
    });
}

// Fixes what callers may expect with nothing to work on: combining and rebuilding report failure,
// while creasing and splitting a null body succeed and do nothing.
TEST_F(Exports, WithoutABodyOrSurfaceTheFramesGiveTheirNeutralAnswers) {
    doc.Transact([&] {
        QRxTSpline none(own, QRxBODY(), 0, nullptr);
        const HuxResult combined = tsx::CombineTSpline(nullptr, none, false);
        EXPECT_EQ(combined.Code(), 0xE0120254U);
        EXPECT_FALSE(tsx::CreateBodyFromTSplineSurface(none).IsOk());
        EXPECT_TRUE(tsx::CreaseEdges(&doc, QRxBODY(), {}, true).IsOk());
        std::vector<QRxBODY> bodies, second;
        std::map<QRxBODY, QRxBODY> map;
        EXPECT_TRUE(tsx::SplitBody(&doc, QRxBODY(), bodies, second, 0, nullptr, own, map).IsOk());
        EXPECT_TRUE(bodies.empty());
        EXPECT_EQ(tsx::GetUndoChain(QRxBODY()), nullptr);

        tspline::Surface* surface = nullptr;
        QRxBODY preview;
        // Divisions of 2 and 2 are refused and the surface pointer stays null; 8 and 4 then pass
        // with the same variables.
        EXPECT_FALSE(tsx::CreateSpherePrimitiveSurface(&doc, kWorld, {0, 0, 0}, 1, 2, 2, false, false, false,
                                                       surface, preview)
                         .IsOk());
        EXPECT_EQ(surface, nullptr);
        ASSERT_TRUE(tsx::CreateSpherePrimitiveSurface(&doc, kWorld, {0, 0, 0}, 1, 8, 4, false, false, false,
                                                      surface, preview)
                        .IsOk());
        EXPECT_TRUE(TSxBODYExchange::IsPseudoBody(preview));
        EXPECT_EQ(tsx::GetTSplineSurface(preview), surface);
    });
}

// Copies one selection into a surface of its own and into another body, then checks what becomes
// of a mirror symmetry when part of a pair is copied.
TEST_F(Exports, CopiedFacesMakeANewSurfaceAndLeaveTheSourceAsItWas) {
    doc.Transact([&] {
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {0, 0, 0}, {4, 3, 2}, 3, 2, 1, false, false, false, operation)
                .IsOk());
        const QRxBODY box = operation.GetOutputBody();
        hold(box);
        tspline::Surface* source = tsx::GetTSplineSurface(box);
        // Keeps hold of the instance to compare with later. An edit would give the surface another
        // instance, so equality after the copy shows that the source was not edited.
        const tspline::InstanceRef before = source->instance;
        std::vector<TSxFACE> top;
        {
            const tspline::ChainLock read(source->instance);
            for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(read.surface()); ++face) {
                double p[3];
                // Samples the middle of each face. The box is 2 high, so a height above 1.5 picks
                // the top faces, 3 * 2 = 6 of them; ids without a face fail the query and are
                // passed over.
                if (tsplines_CFnExtract_getFacePoint3d(read.surface(), face, 0.5, 0.5, p) && p[2] > 1.5)
                    top.emplace_back(box, face);
            }
        }
        ASSERT_EQ(top.size(), 6U);
        top.push_back(top.front());  // twice counts once

        tspline::Surface* copy = nullptr;
        ASSERT_TRUE(tsx::CopyFacesToNewSurface(&doc, top, source, copy));
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(source->instance == before);
        {
            const tspline::ChainLock read(copy->instance);
            // Three by two faces on their own have 4 * 3 = 12 vertices, 3 * 3 + 2 * 4 = 17 edges
            // and 6 faces.
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 12U);
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 17U);
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 6U);
            // In a new surface the copied faces are numbered from 0 without gaps.
            for (std::uint32_t face = 0; face < 6; ++face)
                EXPECT_TRUE(tsplines_TSplineSurface_exists(read.surface(), face, 1));
        }

        // Into another body: the new faces are that body's, after its own.
        const QRxBODY other = creased_box(10, 1);
        std::vector<TSxFACE> made;
        QRxTSpline into(own, other, 0, nullptr);
        // The repeated face in the selection again counts once, so six handles come back for seven
        // entries.
        ASSERT_TRUE(tsx::CopyFaces(top, box, into, made, false).IsOk());
        ASSERT_EQ(made.size(), 6U);
        const tspline::ChainLock read(tsx::GetTSplineSurface(other)->instance);
        EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 6U + 6U);
        std::set<std::uint32_t> ids;
        for (const TSxFACE& face : made) {
            EXPECT_EQ(face.GetBody(), other);
            EXPECT_TRUE(tsplines_TSplineSurface_exists(read.surface(), face.GetId(), 1));
            EXPECT_GE(face.GetId(), 6U);  // after the body's own six
            ids.insert(face.GetId());
        }
        // Collecting the ids in a set shows that no two handles name the same face.
        EXPECT_EQ(ids.size(), 6U);

        // A box mirrored across its u mid-plane: half a pair of faces gives the reflection up, whole pairs
        // keep it.
        QRxTSpline mirrored(own, QRxBODY(), 0, nullptr);
        // Two divisions along x with the first symmetry flag set put the mirror plane at x = 1,
        // with a face on each side of it.
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {0, 0, 0}, {2, 2, 2}, 2, 1, 1, true, false, false, mirrored)
                .IsOk());
        const QRxBODY pairs = mirrored.GetOutputBody();
        hold(pairs);
        tspline::Surface* halves = tsx::GetTSplineSurface(pairs);
        std::vector<TSxFACE> left, both;
        {
            const tspline::ChainLock box2(halves->instance);
            ASSERT_EQ(tsplines_CFnSymmetry_reflectionCount(box2.surface()), 1U);
            // The front: the two faces that reach furthest towards -y, one each side of x = 1.
            std::vector<std::array<double, 4>> centres;
            for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(box2.surface()); ++face) {
                double p[3];
                // The id travels with the centre as a double, which holds a 32-bit integer
                // exactly, so the cast back below loses nothing.
                if (tsplines_CFnExtract_getFacePoint3d(box2.surface(), face, 0.5, 0.5, p))
                    centres.push_back({double(face), p[0], p[1], p[2]});
            }
            // Found first because the smooth surface pulls in from its control box, so the front
            // is not at y = 0 and has to be read off the centres.
            double front = 1e9;
            for (const auto& c : centres) front = std::min(front, c[2]);
            for (const auto& c : centres) {
                if (c[2] > front + 1e-9) continue;
                both.emplace_back(pairs, static_cast<std::uint32_t>(c[0]));
                if (c[1] < 1) left.emplace_back(pairs, static_cast<std::uint32_t>(c[0]));
            }
        }
        ASSERT_EQ(both.size(), 2U);
        ASSERT_EQ(left.size(), 1U);
        // The left face alone has lost its partner and expects no reflection; the pair expects
        // one.
        for (const auto& [selection, reflections] : {std::pair{&left, 0U}, std::pair{&both, 1U}}) {
            tspline::Surface* part = nullptr;
            ASSERT_TRUE(tsx::CopyFacesToNewSurface(&doc, *selection, halves, part));
            const tspline::ChainLock read2(part->instance);
            EXPECT_EQ(tsplines_TSplineSurface_count(read2.surface(), 1), selection->size());
            EXPECT_EQ(tsplines_CFnSymmetry_reflectionCount(read2.surface()), reflections);
            TSWrapper::DeleteTSpline(part);
        }

        tspline::Surface* none = nullptr;
        // Without a source surface the copy reports failure.
        EXPECT_FALSE(tsx::CopyFacesToNewSurface(&doc, top, nullptr, none));
        delete none;
        TSWrapper::DeleteTSpline(copy);
    });
}

// Handles are values made of a body, an id and a type. This pins how the three parts enter into
// equality, order and hashing.
TEST(Handles, CompareOrderAndHashByTheirIds) {
    // The addresses point at nothing, which is enough because handles are compared by their
    // values; anything here that read the body would crash.
    const QRxBODY a = xqrx::MakeCurrency(reinterpret_cast<VEK::BODY*>(0x1000));
    const QRxBODY b = xqrx::MakeCurrency(reinterpret_cast<VEK::BODY*>(0x2000));
    const TSxENTITY none;
    EXPECT_TRUE(none.IsNULL());
    EXPECT_EQ(none.GetEntityType(), tsx::kNoEntity);
    EXPECT_FALSE(none.is_BODY() || none.is_EDGE() || none.is_FACE() || none.is_VERTEX());

    const TSxENTITY whole{TSxBODY(a)};
    // A handle for the whole body carries the id 0.
    EXPECT_EQ(whole.GetId(), 0U);
    EXPECT_TRUE(whole.is_BODY());
    EXPECT_EQ(whole, TSxENTITY(TSxBODY(a)));

    const TSxENTITY edge{TSxEDGE(a, 5)}, face{TSxFACE(a, 5)};
    // The same body and id with another type is another entity, and an edge sorts before a face.
    EXPECT_FALSE(edge == face);
    EXPECT_TRUE(edge < face);
    // Converting to an edge handle keeps the body and the id and changes the type.
    EXPECT_EQ(TSxEDGE(face), TSxEDGE(a, 5));
    // The id decides first: 7 comes before 8 although the second body has the higher address. With
    // equal ids the body decides.
    EXPECT_TRUE(TSxEDGE(b, 7) < TSxEDGE(a, 8));
    EXPECT_TRUE(TSxEDGE(a, 7) < TSxEDGE(b, 7));
    // A null body makes the handle null whatever its id.
    EXPECT_TRUE(TSxEDGE(QRxBODY(), 3).IsNULL());
    EXPECT_TRUE(TSxEDGE(a, 3).get_face().IsNULL());

    // One bucket and numbers of buckets that are not powers of two are included; the result has to
    // stay below the number of buckets for large ids as well.
    for (const unsigned int buckets : {1U, 2U, 7U, 1000U}) {
        EXPECT_EQ(TSxENTITY::Hash(TSxENTITY(a, 0, tsx::kEdgeEntity), buckets), 0U);
        for (const unsigned int id : {1U, 5U, 123456U, 0xFFFFFFFEU}) {
            EXPECT_LT(TSxENTITY::Hash(TSxENTITY(a, id, tsx::kFaceEntity), buckets), buckets);
            // The body and the type do not enter into the hash, so entities with equal ids share a
            // bucket and equality has to tell them apart.
            EXPECT_EQ(TSxENTITY::Hash(TSxENTITY(a, id, tsx::kFaceEntity), buckets),
                      TSxENTITY::Hash(TSxENTITY(b, id, tsx::kVertexEntity), buckets));
        }
    }
    EXPECT_EQ(TSxENTITY::Hash(TSxENTITY(a, 5, tsx::kFaceEntity), 1), 0U);
}

}  // namespace

namespace {

TEST(Conversions, PointsPlanesMatricesAndKnotsGoToTheLibrarysForm) {
    const tspline::Point3 p = TSWrapper::ToTSplinePoint({1, 2, 3});
    EXPECT_EQ(p, (tspline::Point3{1, 2, 3, 1}));
    // A point with a weight is divided by it: (2, 4, 6, 2) becomes (1, 2, 3).
    const GqGePoint3d back = TSWrapper::ToGqGePoint3d({2, 4, 6, 2});
    EXPECT_EQ(back.x, 1);
    EXPECT_EQ(back.z, 3);
    EXPECT_EQ(TSWrapper::ToGqGePoint3d({2, 4, 6, 0}).y, 4);  // a direction as it stands

    // The axes come in with lengths 2 and 3 and go out with length 1. The normal is their cross
    // product, y times z, which is x. The origin has weight 1 as a point, the axes weight 0 as
    // directions.
    const tspline::Plane frame = TSWrapper::ToTSplinePlane(GqGePlane({0, 0, 5}, {0, 2, 0}, {0, 0, 3}));
    EXPECT_NEAR(frame.u.y, 1, 1e-15);
    EXPECT_NEAR(frame.v.z, 1, 1e-15);
    EXPECT_NEAR(frame.normal.x, 1, 1e-15);
    EXPECT_EQ(frame.origin.w, 1);
    EXPECT_EQ(frame.u.w, 0);

    GqGeMatrix3d m;
    m(0, 3) = 7;
    m(2, 1) = -2;
    const auto entries = TSWrapper::ToTSplineMatrix(m);
    // Rows are laid end to end: entry (0, 3) goes to 0 * 4 + 3 = 3 and entry (2, 1) to 2 * 4 + 1 =
    // 9. The rest stays the identity, so entry 15 is 1.
    EXPECT_EQ(entries[3], 7);
    EXPECT_EQ(entries[9], -2);
    EXPECT_EQ(entries[15], 1);

    const double k[]{0, 0, 0, 0, 1, 2, 2, 2, 2};
    // The library leaves out the first and last knot, so nine become seven. With just two knots
    // nothing is left and the result is empty.
    EXPECT_EQ(TSWrapper::ToTSplineKnots(GqGeKnotVector(9, k)), (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
    EXPECT_TRUE(TSWrapper::ToTSplineKnots(GqGeKnotVector(2, k)).empty());
}

TEST_F(Exports, FourPointsMakeTheirBilinearFaceAndTooFewMakeNothing) {
    doc.Transact([&] {
        // The four corners do not lie in one plane, so the face has to be curved between its
        // straight sides.
        std::vector<GqGePoint3d> saddle{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}};
        QRxTSpline operation(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(tsx::CreateFace(operation, saddle).IsOk());
        const QRxBODY face = operation.GetOutputBody();
        ASSERT_TRUE(face.IsNotNULL());
        hold(face);
        EXPECT_TRUE(test::is_sound(xqrx::GetPointer(face)));
        EXPECT_NE(tsx::GetUndoChain(face), nullptr);
        // z = xy over the unit square.
        EXPECT_NEAR(area(face), 1.280789, 1e-6 * 1.280789);
        {
            const tspline::ChainLock read(tsx::GetTSplineSurface(face)->instance);
            // A single four-sided face: four vertices, four edges, one face.
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 3), 4U);
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 0), 4U);
            EXPECT_EQ(tsplines_TSplineSurface_count(read.surface(), 1), 1U);
        }

        const std::vector<std::vector<GqGePoint3d>> refused{
            {}, {{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
        for (std::vector<GqGePoint3d> points : refused) {
            QRxTSpline none(own, QRxBODY(), 0, nullptr);
            // Refused are an empty list, two points, and four points of which two neighbours
            // coincide.
            EXPECT_EQ(tsx::CreateFace(none, points).Code(), 0xE0120147U) << points.size();
            EXPECT_TRUE(none.GetOutputBody().IsNULL());
            tspline::Surface* surface = nullptr;
            QRxBODY preview;
            EXPECT_FALSE(tsx::CreateFaceSurface(&doc, points, surface, preview).IsOk());
            EXPECT_EQ(surface, nullptr);
        }

        // The store holds a preview surface under its pseudo-body and frees it when a later preview replaces
        // it or documents close; a caller done with it earlier deletes it through the store, which then
        // forgets it, so that nothing frees it twice (the sanitizer sees to that).
        tspline::Surface* surface = nullptr;
        QRxBODY preview;
        ASSERT_TRUE(tsx::CreateFaceSurface(&doc, saddle, surface, preview).IsOk());
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(TSWrapper::GetTSplineSurface(preview), surface);
        TSWrapper::DeleteTSpline(surface);
        EXPECT_EQ(TSWrapper::GetTSplineSurface(preview), nullptr);
        // A surface handed in is neither joined nor shown: the new one stands alone.
        tspline::Surface* bodySurface = tsx::GetTSplineSurface(face);
        // The pointer goes in holding the body's surface and comes back holding the new one, so
        // the body's surface has to be looked up again to show that it is unchanged.
        tspline::Surface* shown = bodySurface;
        ASSERT_TRUE(tsx::CreateFaceSurface(&doc, saddle, shown, preview).IsOk());
        EXPECT_NE(shown, bodySurface);
        EXPECT_EQ(TSWrapper::GetTSplineSurface(preview), shown);
        EXPECT_EQ(tsx::GetTSplineSurface(face), bodySurface);
        EXPECT_NEAR(area(face), 1.280789, 1e-6 * 1.280789);
        tspline::Surface* later = nullptr;
        // The same preview is filled a second time. The store then answers with the later surface,
        // and the pointer from before must no longer be used.
        ASSERT_TRUE(tsx::CreateFaceSurface(&doc, saddle, later, preview).IsOk());
        EXPECT_EQ(TSWrapper::GetTSplineSurface(preview), later);
    });
}

/// V/E/F of the body's surface.
std::array<std::uint32_t, 3> counts(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    // The library's kinds are 3 for vertices, 0 for edges and 1 for faces, so the array is not in
    // the order of the kinds.
    return {tsplines_TSplineSurface_count(read.surface(), 3),
            tsplines_TSplineSurface_count(read.surface(), 0),
            tsplines_TSplineSurface_count(read.surface(), 1)};
}

TEST_F(Exports, ThreeOrMorePointsMakeOneFlatFaceOfTheirPolygon) {
    struct Case {
        std::vector<GqGePoint3d> points;
        double area;
    };
    // Flat polygons: the face is the polygon, n vertices and edges.
    const std::vector<Case> cases{
        {{{0, 0, 0}, {3, 0, 0}, {0, 2, 0}}, 3},
        {{{0, 0, 1}, {2, 0, 1}, {3, 1, 1}, {2, 2, 1}, {0, 2, 1}}, 5},
        {{{0, 0, 0}, {2, 0, 0}, {3, 1.5, 0}, {2, 3, 0}, {0, 3, 0}, {-1, 1.5, 0}}, 9},
    };
    for (const Case& c : cases) {
        // Each polygon has a transaction of its own, so every case starts from an operation
        // without a body.
        doc.Transact([&] {
            std::vector<GqGePoint3d> points = c.points;
            const auto n = static_cast<std::uint32_t>(points.size());
            QRxTSpline make(own, QRxBODY(), 0, nullptr);
            ASSERT_TRUE(tsx::CreateFace(make, points).IsOk()) << n;
            const QRxBODY face = make.GetOutputBody();
            hold(face);
            EXPECT_TRUE(test::is_sound(xqrx::GetPointer(face))) << n;
            EXPECT_EQ(counts(face), (std::array<std::uint32_t, 3>{n, n, 1}));
            // The areas follow from the outlines. The triangle is 3 * 2 / 2 = 3, the pentagon a 2
            // by 2 square with a tip of 1, and the hexagon a 2 by 3 rectangle with two tips of
            // 1.5.
            EXPECT_NEAR(area(face), c.area, 1e-6 * c.area) << n;
        });
    }
}

// Adds a second face to a 2 by 2 square at varying distance and checks whether the two share an
// edge, then what refusal, abort, undo and redo leave behind.
TEST_F(Exports, AFaceOnABodyWeldsWhereItTouchesAndIsAPieceWhereItDoesNot) {
    const std::vector<GqGePoint3d> square{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    struct Case {
        const char* name;
        std::vector<GqGePoint3d> points;
        std::array<std::uint32_t, 3> counts;
        double area;  // of the body, which shows the first piece
    };
    // Sharing an edge saves two vertices and one edge: 4 + 4 - 2 = 6, 4 + 4 - 1 = 7, and the body
    // has both squares' area, 8. Apart, the counts simply add up to 8 and 8, and the body shows
    // the first square alone, area 4. A gap of 0.0004 still welds and one of 0.002 does not.
    const std::vector<Case> cases{
        {"beside", {{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}}, {6, 7, 2}, 8},
        // Against the square's orientation: the new face is turned over to fit.
        {"beside, reversed", {{2, 2, 0}, {4, 2, 0}, {4, 0, 0}, {2, 0, 0}}, {6, 7, 2}, 8},
        {"within the tolerance", {{2.0004, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2.0004, 0}}, {6, 7, 2}, 8},
        {"apart", {{5, 0, 0}, {7, 0, 0}, {7, 2, 0}, {5, 2, 0}}, {8, 8, 2}, 4},
        {"a triangle apart", {{5, 0, 0}, {7, 0, 0}, {6, 2, 0}}, {7, 7, 2}, 4},
        {"just beyond the tolerance", {{2.002, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2.002, 2, 0}}, {8, 8, 2}, 4},
    };
    for (const Case& c : cases) {
        doc.Transact([&] {
            std::vector<GqGePoint3d> first = square;
            QRxTSpline make(own, QRxBODY(), 0, nullptr);
            ASSERT_TRUE(tsx::CreateFace(make, first).IsOk()) << c.name;
            const QRxBODY body = make.GetOutputBody();
            hold(body);
            // Where vertex 2 lies before the join, to compare with the same id afterwards.
            tsplines_Point corner{};
            {
                const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
                ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), 2, &corner));
            }
            std::vector<GqGePoint3d> points = c.points;
            QRxTSpline onto(own, body, 0, nullptr);
            ASSERT_TRUE(tsx::CreateFace(onto, points).IsOk()) << c.name;
            const QRxBODY joined = onto.GetOutputBody();
            ASSERT_TRUE(joined.IsNotNULL()) << c.name;
            // The set takes care of the case where the joined body has the same surface as before:
            // it is then still deleted once.
            hold(joined);
            EXPECT_TRUE(test::is_sound(xqrx::GetPointer(joined))) << c.name;
            EXPECT_EQ(counts(joined), c.counts) << c.name;
            EXPECT_NEAR(area(joined), c.area, 1e-6 * c.area) << c.name;
            // The square's own ids stay: its vertex 2 is where it was.
            const tspline::ChainLock read(tsx::GetTSplineSurface(joined)->instance);
            tsplines_Point still{};
            // Welding must move the new face to the old one, not the other way round, so in the
            // case with a small gap the square's corner still stays put.
            ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), 2, &still)) << c.name;
            EXPECT_NEAR(still.x, corner.x, 1e-12) << c.name;
            EXPECT_NEAR(still.y, corner.y, 1e-12) << c.name;
        });
    }

    // Lives outside the lambdas because the transactions that follow all work on this one body.
    QRxBODY body;
    doc.Transact([&] {
        std::vector<GqGePoint3d> first = square;
        QRxTSpline make(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(tsx::CreateFace(make, first).IsOk());
        body = make.GetOutputBody();
        hold(body);
        // Meeting at one corner would leave the faces joined at a lone vertex: refused, the body as it was.
        std::vector<GqGePoint3d> corner{{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}};
        QRxTSpline onto(own, body, 0, nullptr);
        EXPECT_EQ(tsx::CreateFace(onto, corner).Code(), 0xE0120147U);
        // The refused call has to leave the surface untouched, with the square's 4 vertices, 4
        // edges and 1 face.
        EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{4, 4, 1}));
        EXPECT_NEAR(area(body), 4, 1e-9);
        // Too few points make no face and leave the surface alone.
        std::vector<GqGePoint3d> two{{2, 0, 0}, {4, 0, 0}};
        QRxTSpline again(own, body, 0, nullptr);
        EXPECT_EQ(tsx::CreateFace(again, two).Code(), 0xE0120147U);
        EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{4, 4, 1}));
    });
    // A triangle beside it is an n-gon with a neighbour: a flat sheet of two faces; the host's abort of the
    // transaction puts the surface back.
    doc.TransactAndAbort([&] {
        std::vector<GqGePoint3d> triangle{{2, 0, 0}, {4, 1, 0}, {2, 2, 0}};
        QRxTSpline beside(own, body, 0, nullptr);
        ASSERT_TRUE(tsx::CreateFace(beside, triangle).IsOk());
        // The triangle shares one side with the square: 4 + 3 - 2 = 5 vertices, 4 + 3 - 1 = 6
        // edges, 2 faces.
        EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{5, 6, 2}));
    });
    EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{4, 4, 1}));
    // A join is one undoable step of the body's surface.
    doc.Transact([&] {
        std::vector<GqGePoint3d> beside{{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}};
        QRxTSpline join(own, body, 0, nullptr);
        ASSERT_TRUE(tsx::CreateFace(join, beside).IsOk());
    });
    EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{6, 7, 2}));
    // One undo has to take back the whole join and nothing of the square, which was made in an
    // earlier transaction.
    test::Undo();
    EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{4, 4, 1}));
    test::Redo();
    EXPECT_EQ(counts(body), (std::array<std::uint32_t, 3>{6, 7, 2}));
}

}  // namespace

namespace {

// Writes a body to a document, closes the store and opens the saved bytes as a second document.
// The surface found there must match the first in its counts and in each vertex's limit point.
TEST_F(Exports, ATorusBodySavedAndReopenedAfterTheStoreClosedHasItsSurfaceBack) {
    QRxBODY ring;
    // Taken down as plain numbers, since the surface itself is not there to ask once the store has
    // closed.
    std::vector<std::array<double, 3>> limits;
    doc.Transact([&] {
        QRxTSpline make(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateTorusPrimitive(kWorld, {0, 0, 0}, 1, 5, 8, 8, false, false, false, make).IsOk());
        ring = make.GetOutputBody();
        hold(ring);
        const tspline::ChainLock read(tsx::GetTSplineSurface(ring)->instance);
        // Each id up to the end must have a limit point here, so a position in the list is also
        // the vertex's id, which the comparison after loading relies on.
        for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface(), 3); ++v) {
            tsplines_Point p{};
            ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p));
            limits.push_back({p.x / p.w, p.y / p.w, p.z / p.w});
        }
        // The body is saved by way of this entity, which is set as a root of the document's
        // segment and found again by its type after opening.
        auto* wrapper = doc.Make<ObeZoduEntityWrapper>(ring, 1U, Wbx::eSolidBody, Wbx::eResultBody);
        doc.Segment()->SetRoot(Obe::eEntityContainerRoot, wrapper);
    });
    const test::Bytes saved = doc.Save();
    // Comes between saving and opening, so the surface found for the loaded body cannot be one
    // left over in the store.
    TSWrapper::CacheCurrentTSpline::DeleteTSplinesOnClose();
    const test::Document opened(saved);
    const QRxBODY back = opened.All<ObeZoduEntityWrapper>().at(0)->GetEntity();
    ASSERT_TRUE(back.IsNotNULL());
    tspline::Surface* surface = tsx::GetTSplineSurface(back);
    ASSERT_NE(surface, nullptr);
    // Eight by eight faces closed both ways: 64 vertices, 2 * 64 = 128 edges and 64 faces.
    EXPECT_EQ(counts(back), (std::array<std::uint32_t, 3>{64, 128, 64}));
    const tspline::ChainLock read(surface->instance);
    ASSERT_EQ(tsplines_TSplineSurface_topoEnd(read.surface(), 3), limits.size());
    for (std::uint32_t v = 0; v < limits.size(); ++v) {
        tsplines_Point p{};
        ASSERT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p));
        const std::array<double, 3> now{p.x / p.w, p.y / p.w, p.z / p.w};
        for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(now[k], limits[v][k], 1e-12) << v;
    }
}

}  // namespace

namespace {

// The limit of the box's first vertex: ±0.5 smooth, ±1 with every box edge creased.
double corner(const QRxBODY& body) {
    const tspline::ChainLock read(tsx::GetTSplineSurface(body)->instance);
    tsplines_Point p{};
    EXPECT_TRUE(tsplines_CFnExtract_getSurfPoint3d(read.surface(), 0, &p));
    // The box is symmetric about the origin, so the size of one coordinate is enough and its sign
    // does not matter.
    return std::abs(p.x / p.w);
}

// Tries an abort with the edit still open, an abort around an inner transaction that had ended
// normally, and an aborted sibling after a good one. Then the outer transaction is undone and
// redone as a whole.
TEST_F(Exports, AnEditInANestedTransactionGoesWithItsAbortAndWithTheUndoOfTheOuterOne) {
    const QRxBODY box = unit_box();
    const std::vector<TSxEDGE> edges = box_edges(box, {-1, -1, -1}, {1, 1, 1});
    // The operation object ends with each call, so by the time the surrounding transaction closes,
    // its edit is finished.
    auto crease = [&](bool on) {
        QRxTSpline edit(own, box, 0, nullptr);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, on).IsOk());
    };
    doc.Transact([&] {
        // Aborted with its edit pending, and after its edit ended: the surface is as before either way.
        ObeTxnMgr::BeginTxn(&doc);
        {
            // Still alive when the transaction is aborted below: the abort has to cope with an
            // open edit, and the object's destructor runs after it.
            const QRxTSpline pending(own, box, 0, nullptr);
            ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, true).IsOk());
            EXPECT_NEAR(corner(box), 1, 1e-12);
            ASSERT_FALSE(ObeTxnMgr::AbortTxn().IsError());
        }
        EXPECT_NEAR(corner(box), 0.5, 1e-12);
        doc.TransactAndAbort([&] {
            // The inner transaction ends normally, yet its edit has to go when the one around it
            // is aborted.
            doc.Transact([&] { crease(true); });
            EXPECT_NEAR(corner(box), 1, 1e-12);
        });
        EXPECT_NEAR(corner(box), 0.5, 1e-12);
        // A sibling's edit stays when a later sibling is aborted.
        doc.Transact([&] { crease(true); });
        // Aborts a transaction that did nothing; the edit of the sibling before it must survive.
        doc.TransactAndAbort([] {});
        EXPECT_NEAR(corner(box), 1, 1e-12);
    });
    // What remains of the outer transaction is the one creasing that was kept, so undo smooths the
    // corner to 0.5 and redo sharpens it to 1.
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(corner(box), 0.5, 1e-12);
    ASSERT_FALSE(ObeTxnMgr::Redo().IsError());
    EXPECT_NEAR(corner(box), 1, 1e-12);
}

TEST_F(Exports, AnEditAbortedInANestedTransactionStaysAbortedWhenTheOuterOneIsRedone) {
    const QRxBODY box = unit_box();
    const std::vector<TSxEDGE> edges = box_edges(box, {-1, -1, -1}, {1, 1, 1});
    // Optional because the reference is first available inside the transaction, while it is needed
    // after it.
    std::optional<tspline::InstanceRef> kept;
    doc.Transact([&] {
        doc.Transact([&] {
            const QRxTSpline edit(own, box, 0, nullptr);
            // Creases a single edge, so this state can be told from the aborted one, in which all
            // the edges are creased.
            ASSERT_TRUE(tsx::CreaseEdges(&doc, box, {edges[0]}, true).IsOk());
        });
        kept = tsx::GetTSplineSurface(box)->instance;
        doc.TransactAndAbort([&] {
            const QRxTSpline edit(own, box, 0, nullptr);
            ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, true).IsOk());
            EXPECT_NEAR(corner(box), 1, 1e-12);
        });
    });
    // Compares instances, not shapes: after the abort the surface has to be back at the very
    // instance it had before.
    ASSERT_TRUE(tsx::GetTSplineSurface(box)->instance == *kept);
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(corner(box), 0.5, 1e-12);
    ASSERT_FALSE(ObeTxnMgr::Redo().IsError());
    // Redo has to lead to the state after the first edit, not to the aborted one that came later
    // in time.
    EXPECT_TRUE(tsx::GetTSplineSurface(box)->instance == *kept);
}

}  // namespace

namespace {

TEST_F(Exports, AnOperationBegunOutsideAnAbortedTransactionLosesOnlyWhatWasEditedInIt) {
    const QRxBODY box = unit_box();
    const std::vector<TSxEDGE> edges = box_edges(box, {-1, -1, -1}, {1, 1, 1});
    std::optional<tspline::InstanceRef> last;
    doc.Transact([&] {
        // Begun before the nested transaction and still open after it, so its edit spans the
        // abort.
        const QRxTSpline operation(own, box, 0, nullptr);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, true).IsOk());
        // A nested step, aborted after it edited the surface twice and once more in a child of its own.
        doc.TransactAndAbort([&] {
            ASSERT_TRUE(tsx::CreaseEdges(&doc, box, {edges[0]}, false).IsOk());
            doc.Transact([&] { ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, false).IsOk()); });
            // All creases are off at this point, those removed directly in the nested step as well
            // as those removed in its child.
            EXPECT_NEAR(corner(box), 0.5, 1e-12);
        });
        // The creasing done before the nested step belongs to the outer transaction and is back
        // after the abort.
        EXPECT_NEAR(corner(box), 1, 1e-12);
        // The operation goes on; what it does next is part of its edit.
        const tspline::InstanceRef afterAbort = tsx::GetTSplineSurface(box)->instance;
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, {edges[1]}, false).IsOk());
        last = tsx::GetTSplineSurface(box)->instance;
        // A further edit gives the surface another instance, which shows that the operation still
        // takes edits after the abort.
        EXPECT_FALSE(*last == afterAbort);
    });
    ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
    EXPECT_NEAR(corner(box), 0.5, 1e-12);
    ASSERT_FALSE(ObeTxnMgr::Redo().IsError());
    // Undo and redo treat the operation as one step, so redo lands on its last state, with the
    // later edit included.
    EXPECT_TRUE(tsx::GetTSplineSurface(box)->instance == *last);
}

}  // namespace

namespace {

// Opens a second operation for a new box while the first is still editing its own, and checks that
// edits before and after it stay together as one step.
TEST_F(Exports, APrimitiveMadeDuringAnOperationLeavesThatOperationsEditToUndo) {
    const QRxBODY box = unit_box();
    const std::vector<TSxEDGE> edges = box_edges(box, {-1, -1, -1}, {1, 1, 1});
    const tspline::InstanceRef before = tsx::GetTSplineSurface(box)->instance;
    doc.Transact([&] {
        const QRxTSpline operation(own, box, 0, nullptr);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, true).IsOk());
        QRxTSpline make(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(
            tsx::CreateBoxPrimitive(kWorld, {3, -1, -1}, {5, 1, 1}, 1, 1, 1, false, false, false, make)
                .IsOk());
        hold(make.GetOutputBody());
        // Made after the other box, and still has to count as part of the operation opened first.
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, {edges[1]}, false).IsOk());
    });
    const tspline::InstanceRef done = tsx::GetTSplineSurface(box)->instance;
    doc.Transact([&] {
        const QRxTSpline operation(own, box, 0, nullptr);
        // A second step, taking off all the creases, so that there are two to walk back through.
        ASSERT_TRUE(tsx::CreaseEdges(&doc, box, edges, false).IsOk());
    });
    // Each operation is one step back.
    for (const tspline::InstanceRef* expected : {&done, &before}) {
        ASSERT_FALSE(ObeTxnMgr::Undo().IsError());
        // The first undo returns to the end of the first operation, the second to the smooth box
        // from before it.
        EXPECT_TRUE(tsx::GetTSplineSurface(box)->instance == *expected);
    }
    ASSERT_FALSE(ObeTxnMgr::Redo().IsError());
    EXPECT_TRUE(tsx::GetTSplineSurface(box)->instance == done);
}

}  // namespace

namespace {

TEST_F(Exports, AnOperationInsideAnotherOnASecondSurfaceIsUndoneAndAbortedWithIt) {
    const QRxBODY a = unit_box(), b = unit_box();
    const std::vector<TSxEDGE> ea = box_edges(a, {-1, -1, -1}, {1, 1, 1}),
                               eb = box_edges(b, {-1, -1, -1}, {1, 1, 1});
    auto both = [&] {
        // The inner operation is declared later and so ends first; both are open while the second
        // surface is edited.
        const QRxTSpline outer(own, a, 0, nullptr);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, a, ea, true).IsOk());
        const QRxTSpline inner(own, b, 0, nullptr);
        ASSERT_TRUE(tsx::CreaseEdges(&doc, b, eb, true).IsOk());
    };
    // The same pair of edits is aborted first and then carried out, so the second run also shows
    // that the abort left both surfaces fit for editing.
    doc.TransactAndAbort(both);
    EXPECT_NEAR(corner(a), 0.5, 1e-12);
    EXPECT_NEAR(corner(b), 0.5, 1e-12);
    doc.Transact(both);
    // Pairs each step with the corner it should give on both boxes: 0.5 after the undo, 1 after
    // the redo.
    for (const auto& [roll, expected] :
         {std::pair{&ObeTxnMgr::Undo, 0.5}, std::pair{&ObeTxnMgr::Redo, 1.0}}) {
        ASSERT_FALSE(roll().IsError());
        EXPECT_NEAR(corner(a), expected, 1e-12);
        EXPECT_NEAR(corner(b), expected, 1e-12);
    }
}

}  // namespace

namespace {

TEST_F(Exports, APrimitiveThatCannotJoinTheBodysSurfaceFailsAndIsFreedOnce) {
    doc.Transact([&] {
        QRxTSpline first(own, QRxBODY(), 0, nullptr);
        ASSERT_TRUE(tsx::CreateBoxPrimitive(kWorld, {0, 0, 0}, {1, 1, 1}, 1, 1, 1, false, false, false, first)
                        .IsOk());
        const QRxBODY body = first.GetOutputBody();
        // Has to come before the swap below: it notes the box's first surface, which the store no
        // longer holds afterwards. Called later, it would note the empty one, which the store
        // frees itself.
        hold(body);
        // A body whose face data could not be read into a surface of ours has a surface without an instance.
        // The store frees it at the close.
        tspline::Surface* empty = new tspline::Surface;
        tsx::SetTSplineInCache(body, empty);
        QRxTSpline add(own, body, 0, nullptr);
        // With no instance to join, the primitive fails instead of replacing the body's surface.
        EXPECT_FALSE(
            tsx::CreateBoxPrimitive(kWorld, {3, 0, 0}, {4, 1, 1}, 1, 1, 1, false, false, false, add).IsOk());
        // The empty surface is still there to be read and still has no instance, so the failed
        // call neither freed nor filled it.
        EXPECT_FALSE(empty->instance.exists());
    });
}

}  // namespace
