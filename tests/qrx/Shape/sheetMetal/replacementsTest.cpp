/*
 * Checks the replacements that recut corner reliefs, bend reliefs, transitions and flange notches
 * on a sheet-metal body laid flat. Apart from the check of version options, a test builds a folded
 * tray or a notched plate, flattens it in place with a QRxUnfold, looks up edges by their position
 * on the flat body and marks them with BK attributes. It then runs compute from one edge and
 * measures the same body again: its volume, faces and soundness, and where the new edges lie. The
 * order matters, because the tray's corner edges reach the tested positions only after unfolding,
 * and the marks must be there before compute.
 */
#include <numbers>

#include "platform/bendkit/marks.h"
#include "platform/gqge/curve3d.h"
#include "qrx/Shape/deformation.h"
#include "qrx/Shape/geomReplacements.h"
#include "qrx/Shape/unfold.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"
#include "tests/support/model/sheetShapes.h"

namespace test {
namespace {

using std::numbers::pi;
using Replacements = ModelTest;

/// The base [0,40]^2, 1 thick, with flanges 10 high bent up at inner radius 1 along x = 40 and y = 40, which
/// leave their corner open.
QRxBODY Tray() {
    // A bend is a quarter of a tube about an axis at z = 2, with radius 2 outside and 1 inside.
    // The block keeps x from 40 to 42 and z from 0 to 2, so the quarter meets the base at x = 40
    // over z 0 to 1, and the wall's foot at z = 2 over x 41 to 42. The inner cylinder runs 1 past
    // both ends so that the cut leaves no skin there.
    const QRxBODY alongY =
        Intersected(Subtracted(Cylinder({40, 0, 2}, {40, 40, 2}, 2), Cylinder({40, -1, 2}, {40, 41, 2}, 1)),
                    Block({40, 0, 0}, {42, 40, 2}));
    const QRxBODY alongX =
        Intersected(Subtracted(Cylinder({0, 40, 2}, {40, 40, 2}, 2), Cylinder({-1, 40, 2}, {41, 40, 2}, 1)),
                    Block({0, 40, 0}, {40, 42, 2}));
    // The base shares a whole face with each bend, and each bend with its wall, so the unions join
    // them into one solid.
    QRxBODY tray = Block({0, 0, 0}, {40, 40, 1});
    for (const QRxBODY& part :
         {alongY, alongX, Block({41, 0, 2}, {42, 40, 12}), Block({0, 41, 2}, {40, 42, 12})}) {
        tray = United(tray, part);
    }
    return tray;
}

/// Lays the body flat on the face at `top`, with k 0.5.
void Unfold(QRxUnfold& unfold, const QRxBODY& body, const GqGePoint3d& top) {
    // The body is flattened in place, so the caller's handle shows the flat shape afterwards.
    // Inner radius 1, thickness 1 and k 0.5 put the neutral line at radius 1 + 0.5 * 1 = 1.5, so a
    // right-angle bend unrolls to 1.5 * pi / 2, about 2.356.
    unfold.set_body(body);
    unfold.set_thickness(1);
    // The face is found by the same point it is aligned to, facing +z, so the base keeps its place
    // with its top at z = 1 and the flanges unroll around it.
    unfold.set_alignment(FaceAt(body, top), top, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.5));
    ASSERT_OK(unfold.compute());
}

// Returns nothing because ASSERT_TRUE needs a void function. A mark that fails ends this helper,
// not the test that called it.
void Mark(const std::vector<QRxEDGE>& edges, bool (*mark)(ENTITY*)) {
    for (const QRxEDGE& edge : edges) ASSERT_TRUE(mark(xqrx::GetPointer(QRxENTITY(edge))));
}

TEST_F(Replacements, ACornerReliefIsCutAboutTheCrossingOfTheCentreLines) {
    const QRxBODY tray = Tray();
    QRxUnfold unfold;
    Unfold(unfold, tray, {20, 20, 1});
    // Measured after Unfold, since the cuts below are compared with the flat body and not with the
    // folded one.
    const double flat = volume(tray);
    // A bend's centre line lies half its unrolled length past its start: 2.356 / 2 = 1.178 beyond
    // 40. The two bends are alike, so their lines cross at (middle, middle), which is in the open
    // corner and outside the material.
    const double middle = 40 + 1.5 * pi / 4;
    ASSERT_NEAR(middle, 41.178097, 1e-6);

    // These are the end edges of the two bends on the top face, one along y = 40 and the other
    // along x = 40, facing each other across the open corner.
    const std::vector<QRxEDGE> corner{EdgeAt(tray, {middle, 40, 1}), EdgeAt(tray, {40, middle, 1})};
    for (const QRxEDGE& edge : corner) {
        ASSERT_TRUE(BK::set_Corner_attrib(xqrx::GetPointer(QRxENTITY(edge)), BK::ReliefType::kNone, 0, 0));
    }

    // An edge without the corner mark is refused, and the refusal must leave the body and the edge
    // list as they were, so that the real cut below starts from the untouched flat shape.
    QRxCornerReliefReplace unmarked(BK::CornerReliefReplace::kRound, BK::CornerReliefReplace::kCentred,
                                    &unfold, 39, nullptr);
    ObeVector<QRxEDGE> edges;
    EXPECT_TRUE(FailedWith(unmarked.compute(EdgeAt(tray, {0, 20, 1}), 4, edges), 0xA01201AB, 483));
    EXPECT_NEAR(volume(tray), flat, 1e-9);
    EXPECT_TRUE(edges.empty());

    QRxCornerReliefReplace round(BK::CornerReliefReplace::kRound, BK::CornerReliefReplace::kCentred, &unfold,
                                 39, nullptr);
    // The size 4 is the circle's diameter, so the new edges must end 2 from the crossing of the
    // centre lines.
    ASSERT_OK(round.compute(corner[0], 4, edges));
    ASSERT_FALSE(edges.empty());
    for (const QRxEDGE& edge : edges) {
        for (const GqGePoint3d& at :
             {qrx::get_position(qrx::get_start_vertex(edge)), qrx::get_position(qrx::get_end_vertex(edge))}) {
            EXPECT_NEAR(at.distanceTo({middle, middle, 1}), 2, 1e-6);
            EXPECT_NEAR(at.z, 1, 1e-9);
        }
    }
    EXPECT_TRUE(is_sound(tray));
    // The circle's centre is 1.178 outside each bend's end edge, so with radius 2 it takes a
    // segment of about 1.86 from either side. Even with their small overlap at (40, 40) counted
    // once, the loss is well over 1 at thickness 1.
    EXPECT_LT(volume(tray), flat - 1);
    // The unfold keeps its own list of the replacing edges, which must match the list from compute
    // in length and order. The Varick tests below have no other source for them.
    std::vector<EDGE*> replaced;
    unfold.get_replacement_edges(replaced);
    ASSERT_EQ(replaced.size(), edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) EXPECT_EQ(xqrx::MakeCurrency(replaced[k]), edges[k]);
}

/// Made without an unfold, each replacement and the Varick corner's start warn at their own lines and change
/// nothing, on edges that carry their marks.
TEST_F(Replacements, WithoutAnUnfoldEachWarnsAndChangesNothing) {
    const QRxBODY tray = Tray();
    QRxUnfold unfold;
    Unfold(unfold, tray, {20, 20, 1});
    const double flat = volume(tray);
    const double middle = 40 + 1.5 * pi / 4;
    const QRxEDGE edge = EdgeAt(tray, {middle, 40, 1});
    ENTITY* marked = xqrx::GetPointer(QRxENTITY(edge));
    // One edge gets the corner, Varick, notch and bend-relief marks, so the replacements for those
    // four cannot be failing here for lack of a mark.
    ASSERT_TRUE(BK::set_Corner_attrib(marked, BK::ReliefType::kNone, 0, 0));
    ASSERT_TRUE(BK::set_VarickCorner_attrib(marked, BK::ReliefType::kNone, 0, 0, false));
    ASSERT_TRUE(BK::set_lofted_flange_notch_attrib(marked, false));
    ASSERT_TRUE(BK::set_bendrelief_type_attrib(marked, BK::BendReliefEdgeType{2}));
    ObeVector<QRxEDGE> edges;
    bool flag = false;
    QRxBendReliefRemove remove(nullptr, nullptr);
    QRxBendTransitionReplace transition(BK::BendTransitionReplace::kStraight, nullptr, nullptr);
    QRxCornerReliefReplace corner(BK::CornerReliefReplace::kRound, BK::CornerReliefReplace::kCentred, nullptr,
                                  39, nullptr);
    QRxVarickCornerReliefReplace varick(BK::VarickCornerReliefReplace::kRound, nullptr, 48, nullptr);
    QRxLoftedFlangeNotchReplace notch(nullptr);
    // The initialiser runs the calls from top to bottom before any result is checked. Four of them
    // are handed the same list, so the one test for emptiness below covers them together.
    const std::pair<HuxResult, std::uint32_t> results[] = {
        {remove.compute(edge, edges), 642},
        {transition.compute(edge, 1, edges), 568},
        {corner.compute(edge, 4, edges), 483},
        {QRxVarickCornerReliefReplace::Initialize(nullptr, edge, flag, edges), 102},
        {varick.compute(edge, 3, flag), 116},
        {notch.compute(edge), 687},
    };
    // The six share one error code, so the line number is what tells them apart, and it is printed
    // when a check fails.
    for (const auto& [result, line] : results) EXPECT_TRUE(FailedWith(result, 0xA01201AB, line)) << line;
    EXPECT_TRUE(edges.empty());
    EXPECT_NEAR(volume(tray), flat, 1e-9);
    EXPECT_TRUE(is_sound(tray));
}

/// The corner relief's new front edges all lie `radius` from `centre`.
void ExpectOnCircle(const ObeVector<QRxEDGE>& edges, const GqGePoint3d& centre, double radius) {
    // An empty list would pass the loop without a single check, so it is refused first. The loop
    // measures the ends of the edges and not the curve between them.
    ASSERT_FALSE(edges.empty());
    for (const QRxEDGE& edge : edges) {
        for (const QRxVERTEX& end : {qrx::get_start_vertex(edge), qrx::get_end_vertex(edge)}) {
            EXPECT_NEAR(qrx::get_position(end).distanceTo(centre), radius, 1e-6);
        }
    }
}

TEST_F(Replacements, VarickAndLegacyCornersAreCutWhereTheirOptionsSay) {
    const double middle = 40 + 1.5 * pi / 4;
    for (const bool varick : {false, true}) {
        const QRxBODY tray = Tray();
        QRxUnfold unfold;
        Unfold(unfold, tray, {20, 20, 1});
        const std::vector<QRxEDGE> corner{EdgeAt(tray, {middle, 40, 1}), EdgeAt(tray, {40, middle, 1})};
        for (const QRxEDGE& edge : corner) {
            ENTITY* marked = xqrx::GetPointer(QRxENTITY(edge));
            // The mark has to suit the class that will read it: a Varick corner and a plain corner
            // carry different attributes.
            ASSERT_TRUE(varick ? BK::set_VarickCorner_attrib(marked, BK::ReliefType::kNone, 0, 0, false)
                               : BK::set_Corner_attrib(marked, BK::ReliefType::kNone, 0, 0));
        }
        if (varick) {
            bool crossing = false;
            ObeVector<QRxEDGE> chain;
            // Begun from the second edge, Initialize must set the flag and gather a chain of two
            // edges. The cut that follows begins from the first, so either edge serves as a start.
            ASSERT_OK(QRxVarickCornerReliefReplace::Initialize(&unfold, corner[1], crossing, chain));
            EXPECT_TRUE(crossing);
            EXPECT_EQ(chain.size(), 2u);
            QRxVarickCornerReliefReplace replace(BK::VarickCornerReliefReplace::kRound, &unfold, 48, nullptr);
            bool cut = false;
            ASSERT_OK(replace.compute(corner[0], 3, cut));
            EXPECT_TRUE(cut);
            std::vector<EDGE*> made;
            // This compute says only whether it cut, so the new edges are fetched from the unfold.
            unfold.get_replacement_edges(made);
            ObeVector<QRxEDGE> edges;
            for (EDGE* edge : made) edges.push_back(xqrx::MakeCurrency(edge));
            // Width 3 gives radius 1.5. The crossing is 1.178 * sqrt(2) = 1.666 from (40, 40), so
            // the circle stops short of the base's corner and bites into the two sides to a depth
            // of 1.5 - 1.178 = 0.322.
            ExpectOnCircle(edges, {middle, middle, 1}, 1.5);
        } else {
            // A document older than version 35 centres the relief on the corner of its chain.
            QRxCornerReliefReplace replace(BK::CornerReliefReplace::kRound, BK::CornerReliefReplace::kCentred,
                                           &unfold, 34, nullptr);
            ObeVector<QRxEDGE> edges;
            ASSERT_OK(replace.compute(corner[0], 3, edges));
            // About (40, 40) the same radius takes three quarters of its circle from the material;
            // the fourth quarter falls in the open corner.
            ExpectOnCircle(edges, {40, 40, 1}, 1.5);
        }
        EXPECT_TRUE(is_sound(tray)) << varick;
    }
}

TEST_F(Replacements, SquareCornerReliefsFollowTheCentreLines) {
    const double middle = 40 + 1.5 * pi / 4;
    for (const bool rounded : {false, true}) {
        const QRxBODY tray = Tray();
        QRxUnfold unfold;
        Unfold(unfold, tray, {20, 20, 1});
        const std::vector<QRxEDGE> corner{EdgeAt(tray, {middle, 40, 1}), EdgeAt(tray, {40, middle, 1})};
        ObeVector<QRxEDGE> edges;
        if (rounded) {
            for (const QRxEDGE& edge : corner) {
                ASSERT_TRUE(BK::set_VarickCorner_attrib(xqrx::GetPointer(QRxENTITY(edge)),
                                                        BK::ReliefType::kNone, 0, 0, false));
            }
            // Before version 48 a Varick square has its corners rounded to a quarter of its side.
            QRxVarickCornerReliefReplace replace(BK::VarickCornerReliefReplace::kSquare, &unfold, 47,
                                                 nullptr);
            bool cut = false;
            ASSERT_OK(replace.compute(corner[0], 4, cut));
            std::vector<EDGE*> made;
            unfold.get_replacement_edges(made);
            for (EDGE* edge : made) edges.push_back(xqrx::MakeCurrency(edge));
        } else {
            for (const QRxEDGE& edge : corner) {
                ASSERT_TRUE(
                    BK::set_Corner_attrib(xqrx::GetPointer(QRxENTITY(edge)), BK::ReliefType::kNone, 0, 0));
            }
            QRxCornerReliefReplace replace(BK::CornerReliefReplace::kSquare,
                                           BK::CornerReliefReplace::kCentred, &unfold, 39, nullptr);
            ASSERT_OK(replace.compute(corner[0], 4, edges));
        }
        ASSERT_FALSE(edges.empty());
        bool arcs = false;
        for (const QRxEDGE& edge : edges) {
            const GqGePoint3d at = qrx::edge_mid_position(edge);
            // A side of 4 puts the square's sides 2 from the crossing in x or in y. Rounded by 4 /
            // 4 = 1, a corner's arc runs from offsets (2, 1) to (1, 2), so its midpoint is at 1 +
            // sqrt(2) / 2 = 1.707 in both: off the sides, but past 1.
            const double dx = std::abs(at.x - middle), dy = std::abs(at.y - middle);
            const bool onSide = std::abs(dx - 2) < 1e-6 || std::abs(dy - 2) < 1e-6;
            arcs = arcs || !onSide;
            EXPECT_TRUE(onSide || (rounded && dx > 1 && dy > 1)) << rounded;
        }
        // The loop alone would also accept a Varick square with sharp corners. This asks for at
        // least one arc when rounded and none when not.
        EXPECT_EQ(arcs, rounded);
        EXPECT_TRUE(is_sound(tray)) << rounded;
    }
}

TEST_F(Replacements, LegacyOptionsFollowTheDocumentsVersion) {
    // The versions stand on both sides of each switch: the skipped centre ends at 35, the modeled
    // centre at 38 and the vent faces at 39. The options are read without running compute, so a
    // null unfold will do.
    const struct {
        std::int32_t version;
        bool skip;
        bool modeled;
        bool vent;
    } corners[] = {
        {34, true, true, true}, {35, false, true, true}, {38, false, false, true}, {39, false, false, false}};
    for (const auto& c : corners) {
        QRxCornerReliefReplace replace(BK::CornerReliefReplace::kSquare, BK::CornerReliefReplace::kCentred,
                                       nullptr, c.version, nullptr);
        EXPECT_EQ(replace.get_legacy_skip_centre(), c.skip) << c.version;
        EXPECT_EQ(replace.get_legacy_modeled_centre(), c.modeled) << c.version;
        EXPECT_EQ(replace.get_legacy_vent_faces(), c.vent) << c.version;
    }
    // The blend ends at 48, with 47 as the last version tested that has it. The ignored bend sense
    // is on at 39 and off at 47, which leaves the exact switch between them untested.
    const struct {
        std::int32_t version;
        bool ignoreSense;
        bool blend;
    } varicks[] = {{39, true, true}, {47, false, true}, {48, false, false}};
    for (const auto& v : varicks) {
        QRxVarickCornerReliefReplace replace(BK::VarickCornerReliefReplace::kSquare, nullptr, v.version,
                                             nullptr);
        EXPECT_EQ(replace.get_legacy_ignore_bend_sense(), v.ignoreSense) << v.version;
        EXPECT_EQ(replace.get_legacy_use_blend(), v.blend) << v.version;
        EXPECT_EQ(replace.UsesBlend(), v.blend) << v.version;
    }
    {
        // The flag is static and is raised for as long as the scope object lives, so the inner
        // braces are needed to see it drop again.
        const InVarickGeometryReplacement scope;
        EXPECT_TRUE(InVarickGeometryReplacement::m_bInVarickReplacement);
    }
    EXPECT_FALSE(InVarickGeometryReplacement::m_bInVarickReplacement);
}

/// A plate 40 x 20, 1 thick, with a notch 4 wide and 3 deep into its far side.
QRxBODY NotchedPlate() { return Subtracted(Block({0, 0, 0}, {40, 20, 1}), Block({10, 17, -1}, {14, 21, 2})); }

TEST_F(Replacements, NotchesAreFilledToTheirChords) {
    const QRxBODY plate = NotchedPlate();
    QRxUnfold unfold;
    Unfold(unfold, plate, {5, 5, 1});
    // The plate is 40 * 20 * 1 = 800 less the notch's 4 * 3 * 1 = 12. A full repair must bring
    // back 800 and the six faces of a plain block.
    ASSERT_TRUE(is_solid_of(plate, 788));
    const std::vector<QRxEDGE> notch{EdgeAt(plate, {10, 18, 1}), EdgeAt(plate, {12, 17, 1}),
                                     EdgeAt(plate, {14, 18, 1})};
    Mark(notch, [](ENTITY* edge) { return BK::set_lofted_flange_notch_attrib(edge, false); });

    QRxLoftedFlangeNotchReplace replace(&unfold);
    // Compute gets the middle one of the three marked edges and still has to fill the whole notch,
    // so it must find the chain on both sides of its start.
    ASSERT_OK(replace.compute(notch[1]));
    EXPECT_TRUE(is_solid_of(plate, 800));
    EXPECT_EQ(counts(plate).faces, 6);

    QRxLoftedFlangeNotchReplace without(nullptr);
    EXPECT_TRUE(FailedWith(without.compute(notch[1]), 0xA01201AB, 687));
    // After a failure for want of an unfold there are no curves to show, yet asking for them
    // succeeds and gives an empty list.
    std::vector<GqGeCurve3d*> curves;
    EXPECT_TRUE(without.get_error_geom(curves));
    EXPECT_TRUE(curves.empty());

    // A bend relief is removed the same way: its chord, one line with the plate's side on either hand, is on
    // the new front edge.
    const QRxBODY relieved = NotchedPlate();
    QRxUnfold flat;
    Unfold(flat, relieved, {5, 5, 1});
    const std::vector<QRxEDGE> relief{EdgeAt(relieved, {10, 18, 1}), EdgeAt(relieved, {12, 17, 1}),
                                      EdgeAt(relieved, {14, 18, 1})};
    Mark(relief,
         [](ENTITY* edge) { return BK::set_bendrelief_type_attrib(edge, BK::BendReliefEdgeType{2}); });
    QRxBendReliefRemove remove(&flat, nullptr);
    ObeVector<QRxEDGE> edges;
    // This chain is entered at one of its ends, unlike the notch above.
    ASSERT_OK(remove.compute(relief[0], edges));
    EXPECT_TRUE(is_solid_of(relieved, 800));
    EXPECT_EQ(counts(relieved).faces, 6);
    ASSERT_EQ(edges.size(), 1u);
    const GqGePoint3d a = qrx::get_position(qrx::get_start_vertex(edges[0]));
    const GqGePoint3d b = qrx::get_position(qrx::get_end_vertex(edges[0]));
    for (const GqGePoint3d& end : {a, b}) {
        EXPECT_NEAR(end.y, 20, 1e-9);
        EXPECT_NEAR(end.z, 1, 1e-9);
    }
    // The bounds accept an edge that is just the chord from 10 to 14 as well as a longer one
    // merged with the plate's side.
    EXPECT_LE(std::min(a.x, b.x), 10 + 1e-9);
    EXPECT_GE(std::max(a.x, b.x), 14 - 1e-9);
}

TEST_F(Replacements, ARelievedNotchWhoseChordCrossesThePlateFails) {
    // The notch's chain runs round a tongue of the plate: its chord would cut through the tongue.
    const QRxBODY plate = Subtracted(NotchedPlate(), Block({20, 17, -1}, {24, 21, 2}));
    QRxUnfold unfold;
    Unfold(unfold, plate, {5, 5, 1});
    const double before = volume(plate);
    // The chain climbs out of the first notch, crosses the tongue's end at y = 20 and goes down
    // into the second, stopping at (24, 17). Its chord from (10, 20) is at y = 19.14 where x = 14
    // and at y = 17.86 where x = 20, inside the tongue all the way. The second notch's far wall is
    // left unmarked, so the chain does not return to y = 20.
    const std::vector<QRxEDGE> chain{EdgeAt(plate, {10, 18, 1}), EdgeAt(plate, {12, 17, 1}),
                                     EdgeAt(plate, {14, 18, 1}), EdgeAt(plate, {17, 20, 1}),
                                     EdgeAt(plate, {20, 18, 1}), EdgeAt(plate, {22, 17, 1})};
    Mark(chain, [](ENTITY* edge) { return BK::set_bendrelief_type_attrib(edge, BK::BendReliefEdgeType{2}); });
    QRxBendReliefRemove remove(&unfold, nullptr);
    ObeVector<QRxEDGE> edges;
    EXPECT_TRUE(FailedWith(remove.compute(chain[0], edges), 0xA01201AB, 642));
    EXPECT_NEAR(volume(plate), before, 1e-9);
    std::vector<GqGeCurve3d*> old, tried;
    // The failure can be shown to a user: one old curve for each edge of the chain, and the one
    // chord that was tried.
    ASSERT_TRUE(remove.get_error_geom(old, tried));
    EXPECT_EQ(old.size(), chain.size());
    ASSERT_EQ(tried.size(), 1u);
    // The curves handed out belong to the caller, which has to delete both lists.
    for (GqGeCurve3d* curve : old) delete curve;
    for (GqGeCurve3d* curve : tried) delete curve;
}

TEST_F(Replacements, ATransitionBecomesALineOrAnArc) {
    for (const bool arc : {false, true}) {
        const QRxBODY plate = NotchedPlate();
        QRxUnfold unfold;
        Unfold(unfold, plate, {5, 5, 1});
        const std::vector<QRxEDGE> notch{EdgeAt(plate, {10, 18, 1}), EdgeAt(plate, {12, 17, 1}),
                                         EdgeAt(plate, {14, 18, 1})};
        for (const QRxEDGE& edge : notch) {
            ASSERT_TRUE(
                BK::set_SmoothBend_attrib(xqrx::GetPointer(QRxENTITY(edge)), BK::BendTransitionType{1}, 2));
        }
        QRxBendTransitionReplace replace(
            arc ? BK::BendTransitionReplace::kArc : BK::BendTransitionReplace::kStraight, &unfold, nullptr);
        ObeVector<QRxEDGE> edges;
        // The radius is passed for both kinds, but the straight one must still fill the notch up
        // to 800.
        ASSERT_OK(replace.compute(notch[0], 2.5, edges)) << arc;
        ASSERT_EQ(edges.size(), 1u);
        // An arc of radius 2.5 over the chord of 4 bulges 1 into the notch, and leaves its segment open.
        const double segment = 2.5 * 2.5 * std::acos(1.5 / 2.5) - 1.5 * 2;
        // Half the chord is 2, so the arc's centre is sqrt(2.5^2 - 2^2) = 1.5 from it. The segment
        // is 6.25 * acos(0.6) - 3, about 2.796, which leaves a volume near 797.204.
        EXPECT_TRUE(is_solid_of(plate, arc ? 800 - segment : 800)) << arc;
    }
}

}  // namespace
}  // namespace test
