/*
 * Checks how a drawn profile wire is turned into closed profiles: finding its free ends, chaining
 * its edges, boxing the section of a part by a plane, extending the ends to that box, closing
 * along it, trimming, offsetting and matching against the part's contour. The small helpers come
 * first, then the calls built on them, so a failure near the top often explains those below.
 * Expected areas and lengths are worked out by hand from simple shapes, and many cases run once in
 * a level plane and once in one turned by 30 degrees, to catch a mix-up of model and plane
 * coordinates. Failures are told apart by the code and line of the result, so those numbers are
 * part of what is pinned here. Several calls delete or replace their input body, and the tests
 * check which of these happens.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/profiles/contourMatching.h"
#include "qrx/profiles/detail/ribProfile.h"
#include "qrx/profiles/ribProfile.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "tests/qrx/profiles/ribs/ell.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace qrx::ribprofile;
using qrx::to_gqge;
using xqrx::GetPointer;

class RibProfile : public test::ModelTest {};

// The pointer comes from a temporary handle, so the tests rely on the body staying in the model
// after that handle is gone.
BODY* wire_of(const std::vector<GqGePoint3d>& points) { return GetPointer(test::Polyline(points)); }

// Tests index the result in drawing order, for example taking the third side of a square as
// element 2, so they depend on the query returning the edges in that order.
VEK::vek_array<EDGE*> edges_of_wire(const BODY* wire) {
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(wire, edges);
    return edges;
}

VEK::position point_of(const VERTEX* vertex) {
    VEK::position point;
    KAPI_QUERY::get_point(vertex, point);
    return point;
}

/// The area that the closed wire bounds, measured on a cover of a copy of it.
double enclosed_area(BODY* wire) {
    BODY* copy = nullptr;
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only be used in functions that
    // return void. After a failure here the helper therefore goes on.
    EXPECT_TRUE(KAPI_CONSTRUCT::wire_from_edges(edges_of_wire(wire), copy, true).ok());
    ENTITY_LIST faces;
    EXPECT_TRUE(KAPI_LEGACY::cover_wires(copy, nullptr, faces).ok());
    EXPECT_TRUE(test::is_sound(copy));
    return test::area(copy);
}

// The defaulted comparison lets one check cover the four answers together, so a setter that
// disturbs another bit is noticed.
struct Bits {
    bool inside, outside, flipped, unknown;
    bool operator==(const Bits&) const = default;
};

Bits bits_of(const QRxBODY& body) {
    return {qrx::IsProfileTypeMatchInside(body), qrx::IsProfileTypeMatchOutside(body),
            qrx::IsProfileTypeFlipped(body), qrx::IsProfileTypeUnknown(body)};
}

TEST_F(RibProfile, ProfileTypeBitsOnlyAccumulate) {
    const QRxBODY bare = test::Polyline({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(bits_of(bare), (Bits{false, false, false, false}));
    // The body has no attribute yet, so the setter has to create one. The count of two further
    // down relies on that.
    qrx::SetProfileTypeFlipped(bare);
    EXPECT_EQ(bits_of(bare), (Bits{false, false, true, false}));
    // A second attribute is not the one read or set.
    qrx::create_profile_type_attrib(bare);
    EXPECT_EQ(qrx::find_all_attribs<QRxProfileTypeAttribDef>(qrx::entity_of(bare)).size(), 2u);
    EXPECT_EQ(bits_of(bare), (Bits{false, false, true, false}));
    // Setting inside and then outside leaves both on, along with the earlier flipped bit: a setter
    // adds its bit and clears none, so a body cannot be changed from one match to the other by
    // setting the new one.
    qrx::SetProfileTypeMatchInside(bare);
    qrx::SetProfileTypeMatchOutside(bare);
    EXPECT_EQ(bits_of(bare), (Bits{true, true, true, false}));
    // Index 1 is the attribute that was added later. Its bits staying 0 shows that the setters
    // wrote to the first one found.
    EXPECT_EQ(qrx::find_all_attribs<QRxProfileTypeAttribDef>(qrx::entity_of(bare))[1].second->typeBits, 0u);

    const QRxBODY fresh = test::Polyline({{0, 0, 0}, {0, 10, 0}});
    qrx::create_profile_type_attrib(fresh);
    // An attribute with no bits set reads as unknown, while a body with no attribute reads false
    // for all four, so unknown does not mean that the attribute is absent.
    EXPECT_EQ(bits_of(fresh), (Bits{false, false, false, true}));
    // Other kinds are skipped.
    const QRxBODY other = test::Polyline({{0, 0, 0}, {0, 0, 10}});
    qrx::add_attrib<QRxFaceKindAttribDef>(qrx::entity_of(other), 1);
    EXPECT_EQ(bits_of(other), (Bits{false, false, false, false}));
    // Nothing happens to a null body.
    qrx::SetProfileTypeFlipped(QRxBODY());
    EXPECT_FALSE(qrx::IsProfileTypeFlipped(QRxBODY()));
}

TEST_F(RibProfile, FaceKindAttribsAreFoundAndStripped) {
    BODY* wire = wire_of({{0, 0, 0}, {10, 0, 0}});
    qrx::CreateFaceTypeAttribute(xqrx::MakeCurrency(wire), true);
    // Placed between the two face kinds so that the search has to step over an attribute of
    // another type instead of stopping at it.
    qrx::add_attrib<QRxProfileTypeAttribDef>(wire, 2u);
    qrx::CreateFaceTypeAttribute(xqrx::MakeCurrency(wire), false);
    const auto kinds = qrx::find_all_attribs<QRxFaceKindAttribDef>(wire);
    ASSERT_EQ(kinds.size(), 2u);
    // True was stored as kind 1 and false as kind 2, and the attributes come back in the order in
    // which they were added.
    EXPECT_EQ(find_face_kind_attrib_def(kinds[0].first)->kind, 1);
    EXPECT_EQ(find_face_kind_attrib_def(kinds[1].first)->kind, 2);
    // An attribute of another type gives null, so the lookup can be called on whatever attribute a
    // walk reaches.
    EXPECT_EQ(find_face_kind_attrib_def(qrx::find_attrib<QRxProfileTypeAttribDef>(wire).first), nullptr);
    remove_face_kind_attribs(wire);
    EXPECT_TRUE(qrx::find_all_attribs<QRxFaceKindAttribDef>(wire).empty());
    EXPECT_NE(qrx::find_attrib<QRxProfileTypeAttribDef>(wire).first, nullptr);
}

TEST_F(RibProfile, FreeEndsOfWires) {
    std::vector<VERTEX*> ends;
    BODY* open = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // The ends come in wire order, start before end. The extension of a profile reports its start
    // and end points separately, so this order matters to it.
    ASSERT_EQ(find_wire_free_ends(ends, edges_of_wire(open)), 2);
    EXPECT_EQ(to_gqge(point_of(ends[0])), GqGePoint3d(0, 0, 0));
    EXPECT_EQ(to_gqge(point_of(ends[1])), GqGePoint3d(10, 10, 0));

    EXPECT_EQ(find_wire_free_ends(ends, edges_of_wire(wire_of({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 0, 0}}))),
              0);
    // One closed edge starts and ends at the same vertex, which must not count as two free ends.
    EXPECT_EQ(find_wire_free_ends(ends, edges_of_wire(GetPointer(test::Circle({}, {0, 0, 1}, 5)))), 0);
    // The list held two vertices from the open wire before these calls, so its being empty also
    // shows that old contents are dropped.
    EXPECT_TRUE(ends.empty());

    // A T: three edge ends meet at (5, 0).
    EDGE* edges[3] = {};
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({0, 0, 0}, {5, 0, 0}, edges[0]).ok());
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({5, 0, 0}, {10, 0, 0}, edges[1]).ok());
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({5, 0, 0}, {5, 5, 0}, edges[2]).ok());
    BODY* tee = nullptr;
    ASSERT_TRUE(KAPI_LEGACY::make_branched_wire(edges, qrx::get_resabs(), false, tee).ok());
    ends.clear();
    // For a branched wire the number is not a count of loose tips. The T has tips at (0, 0), (10,
    // 0) and (5, 5), yet the one vertex reported is the junction, so the result can be read as
    // open ends only when the wire does not branch.
    ASSERT_EQ(find_wire_free_ends(ends, edges_of_wire(tee)), 1);
    EXPECT_EQ(to_gqge(point_of(ends[0])), GqGePoint3d(5, 0, 0));
}

TEST_F(RibProfile, ChainsFromAVertex) {
    BODY* square = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    const VEK::vek_array<EDGE*> loop = edges_of_wire(square);
    std::vector<EDGE*> all(loop.begin(), loop.end()), chain;
    // The start of the third side is (10, 10). The second and third sides meet there, while the
    // first, from (0, 0) to (10, 0), does not touch it.
    VERTEX* corner = loop[2]->start();
    // The given first edge settles the direction round the loop. The chain must then hold all four
    // edges, beginning with that one.
    EXPECT_TRUE(chain_edges_from_vertex(all, chain, corner, loop[2]));
    EXPECT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain.front(), loop[2]);
    // Without a first edge both edges at the corner lead on.
    chain.clear();
    // Two ways lead on and neither is preferred, so the call refuses instead of picking one by the
    // order of the list.
    EXPECT_FALSE(chain_edges_from_vertex(all, chain, corner, nullptr));
    chain.clear();
    EXPECT_FALSE(chain_edges_from_vertex(all, chain, nullptr, nullptr));
    EXPECT_FALSE(chain_edges_from_vertex(all, chain, corner, loop[0]));  // not at the start vertex

    // The loop closes before the extra edge is used.
    BODY* other = wire_of({{20, 0, 0}, {30, 0, 0}});
    // Success means that every edge given was used. The fifth edge is out of reach of the square,
    // so the call fails and leaves no partial chain behind.
    std::vector<EDGE*> more = all;
    more.push_back(edges_of_wire(other)[0]);
    chain.clear();
    EXPECT_FALSE(chain_edges_from_vertex(more, chain, corner, loop[2]));
    EXPECT_TRUE(chain.empty());

    // An open chain from its far end, in order.
    BODY* open = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const VEK::vek_array<EDGE*> path = edges_of_wire(open);
    // The edges are offered last to first, yet the chain must come out in path order, so
    // connectivity and not list order decides. No first edge is needed, since a single edge
    // touches the starting vertex.
    std::vector<EDGE*> reversed(path.rbegin(), path.rend());
    chain.clear();
    ASSERT_TRUE(chain_edges_from_vertex(reversed, chain, path[0]->start(), nullptr));
    EXPECT_EQ(chain, std::vector<EDGE*>(path.begin(), path.end()));
}

TEST_F(RibProfile, PointsAndBoxSides) {
    // The tolerance is inclusive: at 0, identical points are equal and a gap of 1e-12 is already
    // too much.
    EXPECT_TRUE(points_equal_within({1, 2, 3}, {1, 2, 3}, 0));
    EXPECT_FALSE(points_equal_within({1, 2, 3}, {1, 2, 3 + 1e-12}, 0));
    // The straight distance is compared, not each coordinate: here it is about 0.85, within 1,
    // while for (0.8, 0.8) it is about 1.13.
    EXPECT_TRUE(points_equal_within({0, 0, 0}, {0.6, 0.6, 0}, 1));
    EXPECT_FALSE(points_equal_within({0, 0, 0}, {0.8, 0.8, 0}, 1));  // each within, the distance not

    const VEK::box box({0, 0, 0}, {10, 20, 0});
    struct Case {
        VEK::position point;
        int side;
    };
    // Sides are numbered 0 for low x, 1 for high y, 2 for high x and 3 for the rest. At a corner
    // the lower number wins, so (0, 20) is on 0 and (10, 0) on 2. A point inside the box, such as
    // (5, 5), also gives 3, so a 3 alone does not prove that the point lies on the low y side.
    for (const Case& c : {Case{{0, 20, 0}, 0}, Case{{0, 5, 0}, 0}, Case{{4, 20, 0}, 1}, Case{{10, 0, 0}, 2},
                          Case{{5, 0, 0}, 3}, Case{{5, 5, 0}, 3}}) {
        EXPECT_EQ(classify_point_on_box_side(c.point, box), c.side) << c.point.x() << " " << c.point.y();
    }

    VEK::box scaled({2, 4, -1}, {6, 8, 3});
    scale_box_about_centre(scaled, 2.0);
    EXPECT_EQ(scaled, VEK::box({0, 2, -2}, {8, 10, 6}));

    BODY* wire = wire_of({{0, 5, 0}, {5, 5, 0}});
    const VEK::vek_array<EDGE*> edges = edges_of_wire(wire);
    // The start (0, 5) lies on the side x = 0 and so falls outside once the box is shrunk, while
    // (5, 5) stays inside. The box has no height in z, and that must not rule the point out.
    EXPECT_FALSE(is_vertex_inside_shrunk_box(box, edges[0]->start()));
    EXPECT_TRUE(is_vertex_inside_shrunk_box(box, edges[0]->end()));
    EXPECT_TRUE(has_single_wire(wire, true));
    EXPECT_FALSE(has_single_wire(nullptr, false));
    // A solid holds no wire, and null is answered with false, so callers need no check of their
    // own before asking.
    EXPECT_FALSE(has_single_wire(GetPointer(test::Cube()), false));
}

TEST_F(RibProfile, WireBodiesFromEdges) {
    BODY* source = wire_of({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    const VEK::vek_array<EDGE*> edges = edges_of_wire(source);
    BODY* out = nullptr;
    ASSERT_FALSE(wire_body_from_kernel_edges({edges.begin(), edges.end()}, out, true).IsError());
    ASSERT_NE(out, nullptr);
    // The result is a new body with edges of its own, of total length 10 + 10, while the source
    // keeps the edges it had.
    EXPECT_NE(out, source);
    EXPECT_NEAR(test::length(out), 20, 1e-9);
    EXPECT_EQ(edges_of_wire(source), edges);  // copied, not consumed

    BODY* kept = nullptr;
    const HuxResult empty = wire_body_from_kernel_edges({}, kept, true);
    // No edges is an error and not an empty body. Other failures in these tests share this code,
    // so the line is what identifies the step that gave up.
    EXPECT_EQ(empty.Code(), 0xE0120145u);
    EXPECT_EQ(empty.Line(), 677u);
    EXPECT_EQ(kept, nullptr);

    // Two separate runs of edges become one body of two wires.
    ENTITY_LIST loose;
    // The first two edges meet at (5, 0) and form one wire. The third starts at x = 20, touches
    // neither and becomes the second wire, for a total length of 5 + 5 + 5.
    for (const auto& [a, b] : {std::pair{VEK::position(0, 0, 0), VEK::position(5, 0, 0)},
                               std::pair{VEK::position(5, 0, 0), VEK::position(5, 5, 0)},
                               std::pair{VEK::position(20, 0, 0), VEK::position(25, 0, 0)}}) {
        EDGE* edge = nullptr;
        ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge(a, b, edge).ok());
        loose.add(edge);
    }
    BODY* joined = nullptr;
    ASSERT_FALSE(unbranched_wire_body_from_edge_list(loose, joined, true).IsError());
    ASSERT_NE(joined, nullptr);
    VEK::vek_array<WIRE*> wires;
    KAPI_QUERY::get_wires(joined, wires);
    EXPECT_EQ(wires.size(), 2u);
    EXPECT_NEAR(test::length(joined), 15, 1e-9);
    EXPECT_TRUE(test::is_sound(joined));
}

/// Block [0,10]x[0,20]x[0,30] cut at z = 5 by the plane of axes x and y.
TEST_F(RibProfile, SliceBoxInThePlanesFrame) {
    QRxBODY block = test::Block(10, 20, 30);
    QRxBODY profile = test::Polyline({{2, 5, 5}, {8, 5, 5}});
    // The origin is at z = 5, and the expected boxes are in the plane's frame, so the section at
    // height 5 is expected at z = 0.
    const GqGePlane level({0, 0, 5}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    struct Case {
        const char* name;
        GqGePlane plane;
        bool addWholeBox;
        GqGePoint3d minimum, maximum;
    };
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    // Turned 30 degrees about x through (1, 2, 3): the plane crosses the block from y = 0 to y = 20, at local
    // y = (y - 2) / cos 30; the whole box reaches further, to its corners (0, 0) and (20, 30) in y and z.
    const GqGePlane turned({1, 2, 3}, {1, 0, 0}, {0, c, s});
    // For the turned plane, x runs from 0 - 1 to 10 - 1. The plane leaves the block through its y
    // sides and not its top: at y = 20 its height is 3 + 18 tan 30, about 13.4, which is below 30,
    // and at y = 0 it is about 1.8. The whole box instead projects the corners, where local y is
    // (y - 2) cos 30 + (z - 3) sin 30. For (20, 30) that is 18 cos 30 + 27 sin 30, about 29.1,
    // against 18 / cos 30, about 20.8, for the section.
    for (const Case& test :
         {Case{"level", level, false, {0, 0, 0}, {10, 20, 0}},
          Case{"level, whole box", level, true, {0, 0, 0}, {10, 20, 0}},
          Case{"turned", turned, false, {-1, -2 / c, 0}, {9, 18 / c, 0}},
          Case{"turned, whole box", turned, true, {-1, -2 * c - 3 * s, 0}, {9, 18 * c + 27 * s, 0}}}) {
        SCOPED_TRACE(test.name);
        bool made = false, whole = false;
        BBox box;
        ASSERT_FALSE(qrx::calculatePlanarSliceBox(&test.plane, profile, block, test.addWholeBox, false, made,
                                                  whole, box)
                         .IsError());
        EXPECT_TRUE(made);
        EXPECT_EQ(whole, test.addWholeBox);
        EXPECT_NEAR((box.minimum - test.minimum).length(), 0, 1e-6) << box.minimum.x << " " << box.minimum.y;
        EXPECT_NEAR((box.maximum - test.maximum).length(), 0, 1e-6) << box.maximum.x << " " << box.maximum.y;
    }
    // Slicing must leave the part as it was, 10 x 20 x 30.
    EXPECT_TRUE(test::is_solid_of(block, 6000));
}

TEST_F(RibProfile, SliceBoxOfAPlaneThatMisses) {
    QRxBODY plate = test::DrilledPlate();
    QRxBODY profile = test::Polyline({{0, 0, 50}, {1, 0, 50}});
    const GqGePlane above({0, 0, 50}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    bool made = false, whole = false;
    BBox box;
    // The plane z = 50 passes above the plate, so there is no section, and with no whole box to
    // fall back on the call fails with an empty box.
    EXPECT_TRUE(
        qrx::calculatePlanarSliceBox(&above, profile, plate, false, false, made, whole, box).IsError());
    EXPECT_FALSE(made);
    EXPECT_TRUE(box.isEmpty());

    // Here the missing section is an error even though the whole box was added. Both flags are
    // already set by then, so a caller must test the result and cannot rely on the flags.
    const HuxResult strict =
        qrx::calculatePlanarSliceBox(&above, profile, plate, true, true, made, whole, box);
    EXPECT_EQ(strict.Code(), 0xE0120145u);
    EXPECT_EQ(strict.Line(), 1266u);
    EXPECT_TRUE(made && whole);

    // The whole box alone, projected.
    ASSERT_FALSE(
        qrx::calculatePlanarSliceBox(&above, profile, plate, true, false, made, whole, box).IsError());
    // The 40 x 30 outline of the plate is projected into the frame of the plane, which flattens it
    // to z = 0 although the plate lies well below.
    EXPECT_EQ(box.minimum, GqGePoint3d(0, 0, 0));
    EXPECT_EQ(box.maximum, GqGePoint3d(40, 30, 0));

    // Nothing to do.
    BBox untouched;
    // One variable serves both flags, so a write to either would show. Without a plane or without
    // a part the call succeeds and writes nothing, which means that success alone does not promise
    // a box.
    bool nothing = false;
    EXPECT_FALSE(
        qrx::calculatePlanarSliceBox(nullptr, profile, plate, true, true, nothing, nothing, untouched)
            .IsError());
    QRxBODY none;
    EXPECT_FALSE(qrx::calculatePlanarSliceBox(&above, profile, none, true, true, nothing, nothing, untouched)
                     .IsError());
    EXPECT_FALSE(nothing);
    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_TRUE(test::is_solid_of(plate, 40 * 30 * 10 - std::numbers::pi * 25 * 10));
}

/// Profiles drawn in the frame of a box (0, 0)-(10, 20), extended to it and closed along it.
TEST_F(RibProfile, ExtendAndCloseAlongTheBox) {
    BBox box;
    box.minimum = {0, 0, 0};
    box.maximum = {10, 20, 0};
    struct Case {
        const char* name;
        std::vector<GqGePoint3d> profile;
        bool closeForward;
        double area;
        // Where the two ends landed on the box. Both lists stay empty when no end had to be moved.
        std::vector<GqGePoint3d> starts, ends;
        // Counts the two ends of the profile plus the corners of the box passed on the way round.
        std::size_t closingPoints;
    };
    // Runs out to the line y = 5 across a box of 10 x 20. Drawn from left to right, it closes
    // forward over the top, 10 x 15 = 150, and backward below, 10 x 5 = 50. Each way passes two
    // corners, so there are four closing points.
    const std::vector<GqGePoint3d> across = {{2, 5, 0}, {8, 5, 0}};
    // The slope is 1/2, so the line meets x = 0 at y = 1.5 and x = 10 at y = 6.5. The area below
    // is 10 x (1.5 + 6.5) / 2 = 40, which leaves 160 of the 200 above.
    const std::vector<GqGePoint3d> slanted = {{3, 3, 0}, {5, 4, 0}};
    // A triangle of base 6 and height 5, area 15. Closing backward takes the long way round past
    // all four corners, hence six points and an area of 200 - 15 = 185.
    const std::vector<GqGePoint3d> vee = {{2, 0, 0}, {5, 5, 0}, {8, 0, 0}};
    for (const Case& test : {
             Case{"across, forward", across, true, 150, {{0, 5, 0}}, {{10, 5, 0}}, 4},
             Case{"across, backward", across, false, 50, {{0, 5, 0}}, {{10, 5, 0}}, 4},
             Case{"slanted, forward", slanted, true, 160, {{0, 1.5, 0}}, {{10, 6.5, 0}}, 4},
             Case{"slanted, backward", slanted, false, 40, {{0, 1.5, 0}}, {{10, 6.5, 0}}, 4},
             // Both ends already on side 3: nothing to extend, and the closing runs along that side only.
             Case{"vee, forward", vee, true, 15, {}, {}, 2},
             Case{"vee, backward", vee, false, 185, {}, {}, 6},
         }) {
        SCOPED_TRACE(test.name);
        BODY* wire = wire_of(test.profile);
        BODY* out = nullptr;
        ENTITY_LIST closed;
        PointList starts, ends, closing;
        ASSERT_FALSE(extend_profile_to_box(wire, &box, out, &closed, &starts, &ends, &closing, false,
                                           test.closeForward)
                         .IsError());
        ASSERT_NE(out, nullptr);
        // When no end has to move, the very body passed in is handed back instead of a copy, so a
        // caller must not delete the input without comparing the two.
        EXPECT_EQ(out == wire, test.starts.empty());
        EXPECT_EQ(std::vector<GqGePoint3d>(starts.begin(), starts.end()), test.starts);
        EXPECT_EQ(std::vector<GqGePoint3d>(ends.begin(), ends.end()), test.ends);
        EXPECT_EQ(closing.size(), test.closingPoints);
        // The closed profile is a body of its own, delivered through the list: it has no free
        // ends, while the extended one still has two.
        ASSERT_EQ(closed.count(), 1);
        auto* profile = static_cast<BODY*>(closed[0]);
        std::vector<VERTEX*> free;
        EXPECT_EQ(find_wire_free_ends(free, edges_of_wire(profile)), 0);
        EXPECT_TRUE(test::is_sound(profile));
        EXPECT_NEAR(enclosed_area(profile), test.area, 1e-6 * test.area);
        // The extended profile itself is open, and runs from side to side.
        EXPECT_EQ(find_wire_free_ends(free, edges_of_wire(out)), 2);
    }
}

TEST_F(RibProfile, ExtendWithoutClosingAndFailures) {
    BBox box;
    box.minimum = {0, 0, 0};
    box.maximum = {10, 20, 0};
    // One end inside: only it is extended, and it is the second free end.
    BODY* wire = wire_of({{0, 5, 0}, {4, 5, 0}, {4, 8, 0}});
    BODY* out = nullptr;
    PointList starts, ends;
    ASSERT_FALSE(
        extend_profile_to_box(wire, &box, out, nullptr, &starts, &ends, nullptr, false, true).IsError());
    EXPECT_TRUE(starts.empty());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], GqGePoint3d(4, 20, 0));
    EXPECT_NEAR(test::length(out), 4 + 15, 1e-9);

    // A doubled box (-5, -10)-(15, 30).
    BODY* doubled = nullptr;
    ends.clear();
    // Lists that are not wanted may be null. Both ends move, from 5 to -5 and from 8 to 15, so the
    // length is 20, although only the end list is asked for.
    ASSERT_FALSE(extend_profile_to_box(wire_of({{5, 5, 0}, {8, 5, 0}}), &box, doubled, nullptr, nullptr,
                                       &ends, nullptr, true, true)
                     .IsError());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], GqGePoint3d(15, 5, 0));
    EXPECT_NEAR(test::length(doubled), 20, 1e-9);

    // A closed profile cannot be extended: it is deleted.
    const QRxBODY square = test::Polyline({{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 2, 0}});
    BODY* failed = GetPointer(square);
    const HuxResult result =
        extend_profile_to_box(failed, &box, failed, nullptr, nullptr, nullptr, nullptr, false, true);
    EXPECT_EQ(result.Code(), 0xE0120145u);
    EXPECT_EQ(result.Line(), 1124u);
    EXPECT_EQ(failed, nullptr);
    // The handle still refers to the deleted body, which can be asked whether it is alive. The
    // tests use this to tell a deletion from a mere change of handle.
    EXPECT_TRUE(!GetPointer(square)->alive());
}

/// The largest distance of a vertex of the body from the plane.
double off_plane(const QRxBODY& body, const GqGePlane& plane) {
    VEK::vek_array<VERTEX*> vertices;
    KAPI_QUERY::get_vertices(GetPointer(body), vertices);
    // Only vertices are measured, so a curved edge that leaves the plane between its ends would
    // not show. The area and length checks beside it cover the curves.
    double farthest = 0;
    for (const VERTEX* vertex : vertices)
        farthest = std::max(farthest, std::abs(plane.signedDistanceTo(to_gqge(point_of(vertex)))));
    return farthest;
}

/// A circle of radius 5 about the plane's origin, cut by the axis at x = 3 along y of the plane's frame.
TEST_F(RibProfile, TrimToAnAxis) {
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    // The axis passes 3 from the centre of a circle of radius 5, so the half angle is acos(3 / 5)
    // and the half chord 4. The sector 25 acos(0.6) less the triangle 3 x 4 gives about 11.18 for
    // the small part.
    const double segment = 25 * std::acos(0.6) - 12;
    // The arc, 2 x 5 x acos(0.6), plus the chord of 8 that closes it, about 17.27 in all.
    const double segmentLength = 10 * std::acos(0.6) + 8;
    struct Case {
        const char* name;
        GqGePlane plane;
        // The axis crosses x at the first value. The second places the side points and so chooses
        // the part that is kept: 4 lies beyond the axis and keeps the small segment, 0 keeps the
        // large one.
        double axisX, sideX;
        // Scales the direction vector of the axis. Values from 1e-3 to 1e3 must give the same
        // trim, so the call may not read the length of the vector as the length of the axis.
        double axisLength;
        // With both side points on the axis they cannot choose a part, so the direction does: -1
        // points back to the centre and keeps the large one.
        double sideDirection;  // along x of the frame, for side points on the axis
        double area, length;
    };
    const GqGePlane level;
    const GqGePlane turned({1, 2, 3}, {1, 0, 0}, {0, c, s});
    for (const Case& test : {
             Case{"level", level, 3, 4, 1, 0, segment, segmentLength},
             Case{"level, other side", level, 3, 0, 1, 0, 25 * std::numbers::pi - segment,
                  10 * std::numbers::pi - 10 * std::acos(0.6) + 8},
             Case{"turned, short axis direction", turned, 3, 4, 1e-3, 0, segment, segmentLength},
             Case{"turned, long axis direction", turned, 3, 4, 1e3, 0, segment, segmentLength},
             Case{"side points on the axis", turned, 3, 3, 1, -1, 25 * std::numbers::pi - segment,
                  10 * std::numbers::pi - 10 * std::acos(0.6) + 8},
         }) {
        SCOPED_TRACE(test.name);
        GqGePoint3d origin;
        GqGeVector3d xAxis, yAxis;
        test.plane.getCoordSystem(origin, xAxis, yAxis);
        QRxBODY profile = test::Circle(origin, test.plane.normal(), 5);
        const GqGePoint3d side = origin + xAxis * test.sideX;
        QRxBODY trimmed;
        ASSERT_FALSE(qrx::trim_profile_to_axis(profile, &test.plane, side, side + yAxis,
                                               xAxis * test.sideDirection, GqGeVector3d(),
                                               origin + xAxis * test.axisX, yAxis * test.axisLength, trimmed)
                         .IsError());
        ASSERT_TRUE(trimmed.IsNotNULL());
        // The trim returns a new body and leaves the input whole, so the caller owns two bodies
        // afterwards.
        EXPECT_NE(trimmed, profile);
        EXPECT_NEAR(test::length(trimmed), test.length, 1e-6 * test.length);
        EXPECT_NEAR(enclosed_area(GetPointer(trimmed)), test.area, 1e-6 * test.area);
        EXPECT_LT(off_plane(trimmed, test.plane), 1e-6);
        EXPECT_NEAR(test::length(profile), 10 * std::numbers::pi, 1e-9);  // untouched
    }
}

TEST_F(RibProfile, TrimToAnAxisThatMissesOrWithoutPlane) {
    const GqGePlane level;
    QRxBODY profile = test::Circle({}, {0, 0, 1}, 5);
    QRxBODY trimmed;
    // The axis at x = 6 clears the circle of radius 5. The side points lie beyond it, where there
    // is no circle, yet the profile is not trimmed away: the same body is returned, so here the
    // output is the input and not a copy.
    ASSERT_FALSE(qrx::trim_profile_to_axis(profile, &level, {7, 0, 0}, {7, 1, 0}, {}, {}, {6, 0, 0},
                                           {0, 1, 0}, trimmed)
                     .IsError());
    EXPECT_EQ(trimmed, profile);

    QRxBODY untouched;
    const HuxResult failed = qrx::trim_profile_to_axis(profile, nullptr, {4, 0, 0}, {4, 1, 0}, {}, {},
                                                       {3, 0, 0}, {0, 1, 0}, untouched);
    // Without a plane the call fails and leaves the output handle null.
    EXPECT_EQ(failed.Code(), 0xE012017Bu);
    EXPECT_EQ(failed.Line(), 0u);
    EXPECT_TRUE(untouched.IsNULL());
}

/// A segment drawn at (2, 5)-(8, 5) of the plane's frame, on the block [0,10]x[0,20]x[0,30] cut by the plane.
TEST_F(RibProfile, ToNextTerminatingProfiles) {
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    struct Case {
        const char* name;
        GqGePlane plane;
        bool closeForward;
        double area;
    };
    const GqGePlane level({0, 0, 5}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    const GqGePlane turned({1, 2, 3}, {1, 0, 0}, {0, c, s});
    // The section is 10 wide. In the level plane y = 5 divides 20 into 15 and 5. In the turned
    // plane the section runs from -2 / cos 30 to 18 / cos 30, so the parts are about 15.8 and 7.3
    // high, giving areas of about 158 and 73.
    for (const Case& test :
         {Case{"level, forward", level, true, 150}, Case{"level, backward", level, false, 50},
          Case{"turned, forward", turned, true, 10 * (18 / c - 5)},
          Case{"turned, backward", turned, false, 10 * (5 + 2 / c)}}) {
        SCOPED_TRACE(test.name);
        QRxBODY block = test::Block(10, 20, 30);
        GqGePoint3d origin;
        GqGeVector3d xAxis, yAxis;
        test.plane.getCoordSystem(origin, xAxis, yAxis);
        const QRxBODY input =
            test::Polyline({origin + xAxis * 2 + yAxis * 5, origin + xAxis * 8 + yAxis * 5});
        // The call replaces this handle's body, so the first handle is kept in order to see that
        // the drawn body was deleted.
        QRxBODY profile = input;
        PointList starts, ends, closing;
        ASSERT_FALSE(qrx::create_to_next_terminating_profile(&test.plane, profile, block, test.closeForward,
                                                             false, BBox(), starts, ends, closing, BBox(),
                                                             false, true)
                         .IsError());
        ASSERT_TRUE(profile.IsNotNULL());
        EXPECT_FALSE(GetPointer(input)->alive());
        EXPECT_EQ(starts.size(), 1u);
        EXPECT_EQ(ends.size(), 1u);
        EXPECT_TRUE(test::is_sound(profile));
        EXPECT_LT(off_plane(profile, test.plane), 1e-6);
        EXPECT_NEAR(enclosed_area(GetPointer(profile)), test.area, 1e-6 * test.area);
        // The part is only read: its section must not cut into it.
        EXPECT_TRUE(test::is_solid_of(block, 6000));
    }
}

TEST_F(RibProfile, ToNextAcrossADrilledPlate) {
    // The plate is 40 x 30; the doubled box runs from (-20, -15) to (60, 45).
    QRxBODY plate = test::DrilledPlate();
    const GqGePlane middle({0, 0, 5}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    // Without doubling, the line y = 5 closes over 40 x (30 - 5) = 1000. With doubling, it runs 80
    // wide and up to y = 45, giving 80 x 40 = 3200. The hole takes nothing off, because the
    // closing follows the box and not the contour of the section.
    for (const auto& [doubled, area] : {std::pair{false, 40.0 * 25}, std::pair{true, 80.0 * 40}}) {
        QRxBODY profile = test::Polyline({{10, 5, 5}, {30, 5, 5}});
        PointList starts, ends, closing;
        ASSERT_FALSE(qrx::create_to_next_terminating_profile(&middle, profile, plate, true, false, BBox(),
                                                             starts, ends, closing, BBox(), false, !doubled)
                         .IsError());
        EXPECT_NEAR(enclosed_area(GetPointer(profile)), area, 1e-6 * area);
    }
    // A given box, and one computed before, in the plane's frame.
    BBox given;
    // This box is used as it stands, although the last argument is false, which doubled the
    // plate's own box above. Closing backward from y = 5 leaves 20 x 5 = 100.
    given.minimum = {0, 0, 0};
    given.maximum = {20, 10, 0};
    QRxBODY profile = test::Polyline({{10, 5, 5}, {15, 5, 5}});
    PointList starts, ends, closing;
    ASSERT_FALSE(qrx::create_to_next_terminating_profile(&middle, profile, plate, false, true, given, starts,
                                                         ends, closing, given, true, false)
                     .IsError());
    EXPECT_NEAR(enclosed_area(GetPointer(profile)), 20 * 5, 1e-6 * 100);

    // A closed profile cannot be extended: it is deleted and the handle is null.
    QRxBODY loop = test::Polyline({{10, 5, 5}, {15, 5, 5}, {15, 8, 5}, {10, 5, 5}});
    // Taken before the call, because the handle will be null afterwards and could no longer be
    // asked about the body.
    BODY* doomed = GetPointer(loop);
    const HuxResult failed = qrx::create_to_next_terminating_profile(
        &middle, loop, plate, true, false, BBox(), starts, ends, closing, BBox(), false, true);
    EXPECT_EQ(failed.Code(), 0xE0120145u);
    EXPECT_EQ(failed.Line(), 1124u);
    EXPECT_TRUE(loop.IsNULL());
    EXPECT_FALSE(doomed->alive());

    // No plane: nothing changes.
    QRxBODY kept = test::Polyline({{10, 5, 5}, {15, 5, 5}});
    const QRxBODY before = kept;
    const HuxResult planeless = qrx::create_to_next_terminating_profile(
        nullptr, kept, plate, true, false, BBox(), starts, ends, closing, BBox(), false, true);
    EXPECT_EQ(planeless.Code(), 0xE0120145u);
    EXPECT_EQ(planeless.Line(), 0u);
    // This failure leaves the profile alive and in its handle, unlike the one above, so a caller
    // cannot assume that an error has consumed the profile.
    EXPECT_EQ(kept, before);
    EXPECT_NEAR(test::length(kept), 5, 1e-9);
    EXPECT_TRUE(test::is_solid_of(plate, 40 * 30 * 10 - std::numbers::pi * 25 * 10));
}

TEST_F(RibProfile, WhichPointAWalkMeetsFirst) {
    const QRxBODY wire = test::Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    struct Case {
        // The walk starts at the vertex nearest to the third point and sets out for the one
        // nearest to the fourth. From (0, 0) it comes up the second edge and meets y = 3 before y
        // = 7, and from (10, 10) it comes down and meets y = 7 first.
        GqGePoint3d a, b, from, towards;
        std::uint32_t line;  // 0 for success
        bool aFirst;
    };
    for (const Case& test : {
             Case{{10, 3, 0}, {10, 7, 0}, {0, 0, 0}, {10, 0, 0}, 0, true},
             Case{{10, 3, 0}, {10, 7, 0}, {10, 10, 0}, {10, 0, 0}, 0, false},
             Case{{10, 7, 0}, {10, 3, 0}, {0, 0, 0}, {10, 0, 0}, 0, false},
             // On the first edge of the walk, by that edge's own direction.
             Case{{3, 0, 0}, {7, 0, 0}, {10, 0, 0}, {0, 0, 0}, 0, false},
             Case{{10, 3, 0}, {10, 3, 0}, {0, 0, 0}, {10, 0, 0}, 1892, false},
             Case{{3, 0, 0}, {10, 7, 0}, {0, 0, 0}, {10, 0, 0}, 1908, false},
             Case{{10, 3, 0}, {10, 50, 0}, {0, 0, 0}, {10, 0, 0}, 1908, false},
             // The nearest vertices share no edge.
             Case{{10, 3, 0}, {10, 7, 0}, {0, 0, 0}, {10, 10, 0}, 1934, false},
         }) {
        // Starts as the opposite of the expected answer, so a call that succeeds without writing
        // it fails the check.
        bool aFirst = !test.aFirst;
        const HuxResult result =
            qrx::disambiguate_two_points_on_traversals(test.a, test.b, wire, test.from, test.towards, aFirst);
        SCOPED_TRACE(test.line);
        if (test.line == 0) {
            ASSERT_FALSE(result.IsError());
            EXPECT_EQ(aFirst, test.aFirst);
        } else {
            EXPECT_EQ(result.Code(), 0xE012017Bu);
            // 1892 stands for two points that coincide, 1908 for points that do not lie on one
            // common edge, be it that they are on different edges or off the wire, and 1934 for a
            // walk that cannot be started or continued.
            EXPECT_EQ(result.Line(), test.line);
        }
    }
    // A walk into a T junction.
    EDGE* edges[3] = {};
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({0, 0, 0}, {5, 0, 0}, edges[0]).ok());
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({5, 0, 0}, {10, 0, 0}, edges[1]).ok());
    ASSERT_TRUE(KAPI_CONSTRUCT::straight_edge({5, 0, 0}, {5, 5, 0}, edges[2]).ok());
    BODY* tee = nullptr;
    ASSERT_TRUE(KAPI_LEGACY::make_branched_wire(edges, qrx::get_resabs(), false, tee).ok());
    bool aFirst = false;
    // Both points lie beyond the junction at (5, 0), where two edges lead on. The walk cannot
    // choose between them and fails instead of trying both.
    const HuxResult branch = qrx::disambiguate_two_points_on_traversals(
        {8, 0, 0}, {9, 0, 0}, xqrx::MakeCurrency(tee), {0, 0, 0}, {5, 0, 0}, aFirst);
    EXPECT_EQ(branch.Line(), 1934u);
}

TEST_F(RibProfile, ClosestPointOfAnEdge) {
    const QRxBODY circle = test::Circle({0, 0, 0}, {0, 0, 1}, 5);
    GqGePoint3d closest;
    // The point is 7 above the plane of the circle, and its foot (3, 4) is at distance 5 from the
    // centre, so the foot is itself the answer.
    ASSERT_FALSE(qrx::find_cls_pton_edge({3, 4, 7}, test::EdgeAt(circle, {5, 0, 0}), closest).IsError());
    EXPECT_NEAR((closest - GqGePoint3d(3, 4, 0)).length(), 0, 1e-9);
    GqGePoint3d kept(1, 2, 3);
    // A null edge is an error that leaves the output point as it was.
    EXPECT_TRUE(qrx::find_cls_pton_edge({3, 4, 7}, QRxEDGE(), kept).IsError());
    EXPECT_EQ(kept, GqGePoint3d(1, 2, 3));
}

/// A wire of the arc of radius 10 about the plane's origin from its x axis to its y axis.
QRxBODY quarter_arc(const GqGePlane& plane, double radius) {
    GqGePoint3d origin;
    GqGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    EDGE* arc = nullptr;
    // The radius is the length of the major axis vector and the ratio of 1 makes the ellipse a
    // circle. The parameters 0 to pi / 2 then sweep from the plane's x axis to its y axis.
    EXPECT_TRUE(KAPI_LEGACY::make_ellipse_edge(qrx::to_kernel(origin), qrx::to_kernel_unit(plane.normal()),
                                               qrx::to_kernel(xAxis * radius), 1, 0, std::numbers::pi / 2,
                                               arc)
                    .ok());
    BODY* wire = nullptr;
    EXPECT_TRUE(KAPI_CONSTRUCT::wire_from_edges({&arc, 1}, wire).ok());
    return xqrx::MakeCurrency(wire);
}

// Keeps what one call left behind: its result, the profile handle as the call changed it, and the
// bodies it delivered.
struct OffsetRun {
    HuxResult result;
    QRxBODY profile;
    ObeVector<QRxBODY> bodies;
};

// The profile is taken by value, so the caller's handle stays on the drawn body and can show
// whether it was deleted, while the run holds the replacement. The point lists are not checked by
// these tests and are dropped.
OffsetRun offset_profile(const GqGePlane* plane, QRxBODY profile, QRxBODY part, double thickness,
                         bool symmetric, bool flip, bool extendToBox) {
    OffsetRun run;
    PointList first, second, starts, ends;
    run.result =
        qrx::create_offset_profile(plane, extendToBox, thickness, symmetric, flip, false, BBox(), profile,
                                   run.bodies, part, first, second, starts, ends, BBox(), false);
    run.profile = profile;
    return run;
}

TEST_F(RibProfile, OffsetProfilesInATurnedPlane) {
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    const GqGePlane turned({1, 2, 3}, {1, 0, 0}, {0, c, s});
    // With and without a part the result must be the same, since nothing is extended to a box
    // here.
    for (const bool withPart : {true, false}) {
        SCOPED_TRACE(withPart);
        const QRxBODY part = withPart ? test::Block({-20, -20, -20}, {20, 20, 20}) : QRxBODY();
        const QRxBODY input = quarter_arc(turned, 10);
        const OffsetRun run = offset_profile(&turned, input, part, 2, true, false, false);
        ASSERT_FALSE(run.result.IsError());
        ASSERT_EQ(run.bodies.size(), 1u);
        EXPECT_EQ(run.bodies[0], run.profile);
        EXPECT_FALSE(GetPointer(input)->alive());
        EXPECT_TRUE(test::is_sound(run.profile));
        // The thickness is the full width: 2 about radius 10 gives arcs of radius 9 and 11. Their
        // lengths sum to 10 pi, the two end caps add 2 each, and the area is pi / 4 x (121 - 81) =
        // 10 pi.
        EXPECT_NEAR(test::length(run.profile), 10 * std::numbers::pi + 4, 1e-6 * 36);
        EXPECT_NEAR(enclosed_area(GetPointer(run.profile)), 10 * std::numbers::pi, 1e-6 * 32);
        EXPECT_LT(off_plane(run.profile, turned), 1e-6);
        std::vector<VERTEX*> ends;
        EXPECT_EQ(find_wire_free_ends(ends, edges_of_wire(GetPointer(run.profile))), 0);
    }

    // A one-sided offset of a closed profile: a copy of it and its offset, in the model.
    GqGePoint3d origin;
    GqGeVector3d xAxis, yAxis;
    turned.getCoordSystem(origin, xAxis, yAxis);
    const QRxBODY block = test::Block({-20, -20, -20}, {20, 20, 20});
    // An offset of 1 from radius 5 goes outwards to 6, or inwards to 4 when flipped.
    for (const auto& [flip, radius] : {std::pair{false, 6.0}, std::pair{true, 4.0}}) {
        const OffsetRun run =
            offset_profile(&turned, test::Circle(origin, turned.normal(), 5), block, 1, false, flip, false);
        ASSERT_FALSE(run.result.IsError());
        ASSERT_EQ(run.bodies.size(), 2u);
        EXPECT_NEAR(test::length(run.bodies[0]), 10 * std::numbers::pi, 1e-6);
        EXPECT_NEAR(test::length(run.bodies[1]), 2 * std::numbers::pi * radius, 1e-6);
        // The profile handle ends on the offset and not on the copy of the drawn circle, which
        // comes first in the list.
        EXPECT_EQ(run.bodies[1], run.profile);
        EXPECT_LT(off_plane(run.bodies[1], turned), 1e-6);
        EXPECT_NEAR(test::bounds(run.bodies[1]).mid().x(), origin.x, 1e-6);
    }

    const QRxBODY kept = quarter_arc(turned, 10);
    const OffsetRun zero = offset_profile(&turned, kept, block, 0, false, false, false);
    EXPECT_EQ(zero.result.Code(), 0xE0120145u);
    EXPECT_EQ(zero.result.Line(), 1617u);
    // A thickness of 0 is refused, but the drawn arc survives: the handle is unchanged and the arc
    // still reaches x = 1 + 10.
    EXPECT_EQ(zero.profile, kept);
    EXPECT_LT(off_plane(kept, turned), 1e-9);  // back where it was
    EXPECT_NEAR(test::bounds(kept).high().x(), 11, 1e-6);

    const OffsetRun planeless = offset_profile(nullptr, kept, block, 2, false, false, false);
    EXPECT_EQ(planeless.result.Line(), 0u);
    EXPECT_TRUE(planeless.result.IsError());
    EXPECT_TRUE(test::is_solid_of(block, 64000));
}

TEST_F(RibProfile, OffsetProfilesRunOutToTheBox) {
    // The block 10 x 20 x 30 cut at z = 5; its doubled box runs from (-5, -10) to (15, 30).
    const GqGePlane level({0, 0, 5}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    for (const bool symmetric : {false, true}) {
        SCOPED_TRACE(symmetric);
        const QRxBODY block = test::Block(10, 20, 30);
        const OffsetRun run =
            offset_profile(&level, test::Polyline({{2, 5, 5}, {8, 5, 5}}), block, 2, symmetric, false, true);
        ASSERT_FALSE(run.result.IsError());
        ASSERT_EQ(run.bodies.size(), 1u);
        EXPECT_TRUE(test::is_sound(run.profile));
        // The line at y = 5 runs out to the doubled box, from -5 to 15, so the strip is 20 long
        // and 2 thick. One-sided, it covers y from 3 to 5. Symmetric, it covers 4 to 6 with the
        // same area.
        EXPECT_NEAR(enclosed_area(GetPointer(run.profile)), 20 * 2, 1e-6 * 40);
        const VEK::box bounds = test::bounds(run.profile);
        EXPECT_NEAR(bounds.x_range().low(), -5, 1e-9);
        EXPECT_NEAR(bounds.x_range().high(), 15, 1e-9);
        // Towards tangent x normal, -y here.
        EXPECT_NEAR(bounds.y_range().low(), symmetric ? 4 : 3, 1e-9);
        EXPECT_NEAR(bounds.z_range().high(), 5, 1e-9);
    }
}

TEST_F(RibProfile, PlainOffsetsAndApproximateCircles) {
    const QRxBODY rectangle = test::Polyline({{0, 0, 0}, {6, 0, 0}, {6, 8, 0}, {0, 8, 0}, {0, 0, 0}});
    QRxBODY circle;
    ASSERT_FALSE(qrx::create_approx_offset_circle(rectangle, 1, circle).IsError());
    // The 6 x 8 rectangle has a diagonal of 10, so its enclosing circle has radius 5, and the
    // offset of 1 makes it 6.
    EXPECT_NEAR(test::length(circle), 2 * std::numbers::pi * 6, 1e-6);
    EXPECT_TRUE(test::is_sound(circle));
    QRxBODY none;
    // An open wire is refused and the output handle stays null.
    EXPECT_EQ(qrx::create_approx_offset_circle(test::Polyline({{0, 0, 0}, {6, 0, 0}}), 1, none).Line(),
              1430u);
    EXPECT_TRUE(none.IsNULL());

    QRxBODY offset;
    ASSERT_FALSE(qrx::offset_planar_wire(rectangle, GqGeVector3d::kZAxis, 1, offset, partition).IsError());
    // Each side moves out by 1, so 6 x 8 becomes 8 x 10. Rounded corners would give a shorter
    // length than 36.
    EXPECT_NEAR(test::length(offset), 2 * (8 + 10), 1e-6);  // outwards, corners extended
    EXPECT_EQ(qrx::offset_planar_wire(test::Cube(), GqGeVector3d::kZAxis, 1, none, partition).Line(), 803u);
}

struct Match {
    double area;
    bool flipped;
    // Sorting by area gives the matches a fixed order, so the tests do not depend on the order in
    // which the builder delivers them.
    bool operator<(const Match& other) const { return area < other.area; }
};

// Also checks that each output carries exactly one of the inside and outside marks, the one the
// builder was asked for. The number of outputs is left to the caller, since an empty list passes
// these checks.
std::vector<Match> matched(const ObeVector<QRxBODY>& outputs, bool inside) {
    std::vector<Match> found;
    for (const QRxBODY& output : outputs) {
        EXPECT_EQ(qrx::IsProfileTypeMatchInside(output), inside);
        EXPECT_EQ(qrx::IsProfileTypeMatchOutside(output), !inside);
        found.push_back({enclosed_area(GetPointer(output)), qrx::IsProfileTypeFlipped(output)});
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(RibProfile, ContourMatchedProfiles) {
    QRxBODY part = test::Ell();
    ASSERT_TRUE(test::is_solid_of(part, 760));
    const GqGePlane level;
    // The segment lies on x + y = 14, in the notch between the two arms. Extended, it meets the
    // arms at (2, 12) and (12, 2) and cuts off a triangle with legs of 10, area 50. That triangle
    // is outside the material, hence the outside match.
    QRxBODY drawn = test::Polyline({{5, 9, 0}, {9, 5, 0}});
    {
        ContourMatchingProfileBuilder builder(&level, drawn, part, false);
        ASSERT_FALSE(builder.ProcessAllStagesWithNoTagging().IsError());
        const std::vector<Match> found = matched(builder.GetOutputProfileBodies(), false);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].area, 50, 50e-6);
        EXPECT_FALSE(found[0].flipped);
    }
    // The builder works on copies: the drawn segment keeps its length of sqrt(16 + 16), and the
    // part keeps its volume.
    EXPECT_NEAR(test::length(drawn), std::sqrt(32.0), 1e-9);
    EXPECT_TRUE(test::is_solid_of(part, 760));

    QRxBODY loop = test::Polyline({{5, 9, 0}, {9, 5, 0}, {9, 9, 0}, {5, 9, 0}});
    ContourMatchingProfileBuilder closed(&level, loop, part, false);
    // A closed profile has no ends to extend to the contour, so the builder refuses it.
    const HuxResult refused = closed.ProcessAllStagesWithNoTagging();
    EXPECT_EQ(refused.Code(), 0xE0120179u);
    EXPECT_EQ(refused.Line(), 2118u);
}

TEST_F(RibProfile, ContourMatchedInsideADrilledPlate) {
    // Across the plate's middle, left of its hole: the two regions of the section on either side.
    QRxBODY plate = test::DrilledPlate();
    const GqGePlane middle({0, 0, 5}, GqGeVector3d::kXAxis, GqGeVector3d::kYAxis);
    // Drawn upwards at x = 5 and extended to the full height of 30, the line divides the 40 x 30
    // section into 5 x 30 = 150 on its left and 35 x 30 = 1050 on its right.
    QRxBODY drawn = test::Polyline({{5, 10, 5}, {5, 20, 5}});
    ContourMatchingProfileBuilder builder(&middle, drawn, plate, true);
    ASSERT_FALSE(builder.ProcessAllStagesWithNoTagging().IsError());
    const std::vector<Match> found = matched(builder.GetOutputProfileBodies(), true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].area, 150, 150e-6);
    EXPECT_TRUE(found[0].flipped);  // to the left of the drawn direction
    // Only the contour that the extended ends meet bounds the regions: the hole's circle is not among it.
    EXPECT_NEAR(found[1].area, 35 * 30, 1050e-6);
    EXPECT_FALSE(found[1].flipped);

    // A profile that the trim removes whole leaves nothing to extend.
    QRxBODY outside = test::Polyline({{50, 10, 5}, {50, 20, 5}});
    ContourMatchingProfileBuilder empty(&middle, outside, plate, true);
    const HuxResult nothing = empty.ProcessAllStagesWithNoTagging();
    // The same code as for a closed profile, so only the line tells the two refusals apart.
    EXPECT_EQ(nothing.Code(), 0xE0120179u);
    EXPECT_EQ(nothing.Line(), 2259u);
    EXPECT_TRUE(test::is_solid_of(plate, 40 * 30 * 10 - std::numbers::pi * 25 * 10));
}

}  // namespace
