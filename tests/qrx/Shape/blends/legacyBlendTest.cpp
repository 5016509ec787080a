/*
 * Exercises QRxBlend, where sizes are first stored as attributes on the edges by static setters
 * and a later compute reads them from there. Make and SetPoints shorten these two steps. Helpers
 * that look for corners, sort chains and convert chamfer distances are checked on the same box,
 * partly after its upright edge has been rounded to give a smooth chain.
 */
#include "platform/vek/model/topology.h"
#include "qrx/Shape/blend.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/modelerVersion.h"
#include "tests/qrx/Shape/blends/blendFixture.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

using testing::ElementsAre;
using xqrx::GetPointer;
constexpr double k = kSpandrel;

class LegacyBlend : public BlendTest {
protected:
    // Passes no sizes, so the edges must carry blend attributes already.
    static HuxResult Make(const ObeVector<QRxEDGE>& edges, bool fillet = true) {
        return QRxBlend().compute({edges.begin(), edges.end()}, false, fillet);
    }

    // Gives `radii[i]` at the place `fractions[i]` along the edge `on[i]`, so these three lists
    // run in step.
    static HuxResult SetPoints(const ObeVector<QRxEDGE>& edges, const ObeVector<double>& fractions,
                               const ObeVector<QRxEDGE>& on, const ObeVector<double>& radii,
                               bool positions = false) {
        return QRxBlend::set_var_blends(edges, positions, int(radii.size()), fractions, {true}, on, radii, {},
                                        {}, false, 0, 0, 0, 0, false, false, 0, 0);
    }

    /// Rounds the upright edge, and returns the smooth chain that this leaves round the top, from the front.
    ObeVector<QRxEDGE> TopChain() {
        // The arc is centred at (8, 8), so its middle lies 8 / sqrt(2) = sqrt(32) from there in
        // both x and y.
        EXPECT_OK(Round(box, {upright}, 8));
        return {front, EdgeAt(box, {8 - std::sqrt(32), 8 - std::sqrt(32), 20}), left};
    }
};

TEST_F(LegacyBlend, AttributesDescribeTheBlendsThatComputeMakes) {
    ASSERT_OK(QRxBlend::set_const_rounds({front}, 5, false, false));
    EXPECT_TRUE(qrxVEK::is_const_round_blend(GetPointer(front)));
    EXPECT_FALSE(qrxVEK::is_var_blend(GetPointer(front)));
    EXPECT_EQ(qrxVEK::get_const_round_radius(GetPointer(front)), 5);
    QRxBODY preview;
    qrx::blend_quick_preview({front}, false, preview);
    EXPECT_EQ(counts(preview).faces, 1);

    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    QRxBODY first;
    QRxBODY second;
    ASSERT_OK(QRxBlend(&tags).compute({front}, box, first, second, false, true));
    EXPECT_TRUE(is_solid_of(box, 24000 - 1000 * k));
    EXPECT_THAT(tags.calls, ElementsAre("On", "Get", "Annotations", "Off"));
    EXPECT_EQ(tags.FacesFrom(front).size(), 1u);
}

TEST_F(LegacyBlend, AttributesStackAndAreRemovedOneByOne) {
    ASSERT_OK(QRxBlend::set_const_rounds({front, left}, 5, false, true));
    // Put on top of the round that `front` already has; both stay until they are cleaned.
    ASSERT_OK(QRxBlend::set_const_chamfers({front}, 2, 3));
    EXPECT_TRUE(qrxVEK::is_const_g2_blend(GetPointer(front)));
    ObeVector<QRxENTITY> graph;
    // The search starts from `left` and reaches `front` through the corner they share.
    ASSERT_OK(QRxBlend::blend_graph(left, graph, true));
    EXPECT_THAT(graph, ElementsAre(left, front));

    // One call takes off one attribute: the round goes and the chamfer stays.
    qrx::clean_blend_attribs({front});
    EXPECT_FALSE(qrxVEK::is_const_g2_blend(GetPointer(front)));
    EXPECT_TRUE(qrxVEK::is_const_chamfer_blend(GetPointer(front)));
    const QRxEDGE first = QRxBlend::get_next_edge_for_blend(box, {});
    // The walk starts from the body and goes on from the previous edge, with or without the body
    // given. It ends with a null edge.
    const QRxEDGE second = QRxBlend::get_next_edge_for_blend({}, first);
    EXPECT_THAT((std::array{first, second}), testing::UnorderedElementsAre(front, left));
    EXPECT_TRUE(QRxBlend::get_next_edge_for_blend(box, second).IsNULL());
    EXPECT_TRUE(FailedWith(Make({}), 0xE0120147));
}

TEST_F(LegacyBlend, AFailureKeepsTheAttributesAndShowsTheirSections) {
    ASSERT_OK(QRxBlend::set_const_rounds({front}, 50, false, false));
    const HuxResult result = Make({front});
    EXPECT_TRUE(FailedWith(result, 0xE01200E6));
    EXPECT_TRUE(qrxVEK::is_const_round_blend(GetPointer(front)));
    const auto* diagnosis = DiagnosisOf<QRxDiagBlendEdgesFailed>(result);
    ASSERT_TRUE(diagnosis);
    EXPECT_EQ(diagnosis->GetEdgeInfos().at(0).previews.at(2).radius, 50);

    // The attribute outlived the failure, so a new radius replaces it. Radius 25 exceeds the
    // wall's height of 20 and uses up that face.
    ASSERT_OK(QRxBlend::set_const_rounds({front}, 25, false, false));
    // Kept in a variable, unlike in Make, because the warning is read from the object afterwards.
    QRxBlend wide;
    ASSERT_OK(wide.compute({front}, false, true));
    EXPECT_EQ(wide.GetFilletWarning(), QRxBlend::kFacesConsumed);
}

TEST_F(LegacyBlend, FindsAndMarksCorners) {
    const ObeVector<QRxEDGE> corner{front, left, upright};
    ObeVector<QRxVERTEX> vertices;
    QRxBlend::find_common_vertices({front, left}, vertices);
    // Adds to the same list; a single entry afterwards shows that the corner isn't listed twice.
    QRxBlend::find_common_vertices(corner, vertices);
    ASSERT_EQ(vertices.size(), 1u);
    int count = 0;
    // Counts the edges from the given index that meet in one vertex. The repeated `front` isn't
    // counted, and from index 2 there is only one edge left, too few for a corner.
    EXPECT_EQ(QRxBlend::get_common_vertex({front, left, upright, front}, 0, count), vertices[0]);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(QRxBlend::get_common_vertex(corner, 2, count).IsNULL());

    ASSERT_OK(QRxBlend::set_const_rounds(corner, 3, false, false));
    ASSERT_OK(QRxBlend::mark_common_vertices(corner, QRxBlend::kRollingBallCorner));
    // One setback for three edges is refused; there has to be one per edge.
    EXPECT_FALSE(QRxBlend::mark_setbacks(corner, {6}));
    ASSERT_TRUE(QRxBlend::mark_setbacks(corner, {9, 6, 6}));
    ASSERT_OK(Make(corner));
    // The first setback, 9, belongs to `front`, so its round is 40 - 9 = 31 long.
    EXPECT_NEAR(area(FaceAt(box, {20, 3 - std::sqrt(4.5), 17 + std::sqrt(4.5)})), 31 * 1.5 * kPi, 1e-4);
}

TEST_F(LegacyBlend, SortsChains) {
    const ObeVector<QRxEDGE> chain = TopChain();
    ObeVector<QRxEDGE> sorted;
    ASSERT_TRUE(QRxBlend::sort_blend_seq({chain[0], chain[2], chain[1]}, sorted));
    EXPECT_EQ(sorted[1], chain[1]);
    // Without the arc the two straight edges don't touch, so there is no chain to sort.
    EXPECT_FALSE(QRxBlend::sort_blend_seq({chain[0], chain[2]}, sorted));

    for (const bool fromFront : {true, false}) {
        const QRxEDGE first = fromFront ? front : left;
        const GqGePoint3d ends[] = {{0, 30, 20}, {40, 0, 20}};
        QRxBlend::ForwardFlags forward;
        GqGePoint3d end;
        bool failed = true;
        // Starts from one edge and its outer end and must gather the rest of the chain, ending at
        // the other outer end. `ends[1]` is the end of `front` and `ends[0]` that of `left`.
        EXPECT_OK(QRxBlend::sort_vrf_edges({first}, {}, ends[fromFront], {first}, false, true, sorted,
                                           forward, end, failed));
        EXPECT_FALSE(failed);
        EXPECT_THAT(sorted, ElementsAre(first, chain[1], fromFront ? left : front));
        EXPECT_TRUE(end.isEqualTo(ends[!fromFront]));
        // The start point isn't on the chain. The returned status is still good, so only `failed`
        // tells.
        EXPECT_OK(QRxBlend::sort_vrf_edges({first}, {}, {1, 1, 1}, {first}, false, true, sorted, forward, end,
                                           failed));
        EXPECT_TRUE(failed);
    }
    EXPECT_NE(QRxBlend::test_if_face_on_left(FaceAt(box, {20, 15, 20}), {front}),
              QRxBlend::test_if_face_on_left(FaceAt(box, {20, 0, 10}), {front}));
}

TEST_F(LegacyBlend, VariesTheRadiusAlongAChain) {
    const ObeVector<QRxEDGE> chain = TopChain();
    // The fraction along `edge` at which `point` lies, 0 for its start and 1 for its end, since
    // the edges may run either way.
    const auto endAt = [](const QRxEDGE& edge, const GqGePoint3d& point) {
        return qrx::get_position(qrx::get_start_vertex(edge)).isEqualTo(point) ? 0.0 : 1.0;
    };
    const double atFront = endAt(front, {40, 0, 20});
    // One radius isn't enough for a varying blend.
    EXPECT_TRUE(FailedWith(SetPoints(chain, {atFront}, {front}, {2}), 0xE0120147));
    ASSERT_OK(SetPoints(chain, {atFront, endAt(left, {0, 30, 20})}, {front, left}, {2, 4}));
    std::array<double, 2> radii;
    qrxVEK::get_variable_radius_end_radii(GetPointer(front), radii[0], radii[1]);
    EXPECT_NEAR(radii[int(atFront)], 2, 1e-6);
    // The chain is 32 + 4 * pi + 22 long. The radius grows by 2 over all of it, so after the 32 of
    // `front` it is 2 + 2 * 32 / (54 + 4 * pi), about 2.96.
    EXPECT_NEAR(radii[1 - int(atFront)], 2 + 64 / (54 + 4 * kPi), 1e-6);
    // The whole chain is rounded though only one of its edges is given: the end walls below lose a
    // corner of radius 2 and of radius 4.
    ASSERT_OK(Make({front}));
    EXPECT_TRUE(is_sound(box));
    EXPECT_NEAR(area(FaceAt(box, {40, 15, 10})), 600 - 4 * k, 0.01);
    EXPECT_NEAR(area(FaceAt(box, {20, 30, 10})), 800 - 16 * k, 0.02);
}

TEST_F(LegacyBlend, VariesTheRadiusRoundARing) {
    for (const int release : {9, 20}) {
        const qrx::QRxSetModelerVersion version(release);
        QRxBODY drum = Cylinder({0, 0, 0}, {0, 0, 20}, 10);
        const QRxEDGE rim = EdgeAt(drum, {0, 10, 20});
        // Fractions 0 and 1 are the same point of the closed rim, so they carry the same radius.
        ASSERT_OK(SetPoints({rim}, {0, 1, 0.5}, {rim, rim, rim}, {1, 1, 3}));
        ASSERT_OK(Make({rim}));
        // Between 1 and 3 the mean of r * r is 13 / 3. The factor 0.95 allows for the centroid
        // lying inside the rim: weighted by r * r the radius averages about 2.3, and 2.3 * 0.223
        // is about 0.5 of the 10.
        EXPECT_TRUE(is_solid_of(drum, 2000 * kPi - 20 * kPi * k * 13 / 3 * 0.95, 3e-4));
    }
}

TEST_F(LegacyBlend, TurnsDistancesIntoRadii) {
    const QRxEDGE back = EdgeAt(box, {20, 30, 20});
    const QRxEDGE under = EdgeAt(box, {20, 0, 0});
    ASSERT_OK(QRxBlend::set_var_blends({front}, 2, 2, 2, 2));
    ASSERT_OK(QRxBlend::set_var_blends_new({back}, 2, 2, 4, 4));
    ASSERT_OK(SetPoints({under}, {0, 1, 0.5}, {under, under, under}, {9, 9, 3}, /*positions=*/true));
    ASSERT_OK(Make({front, back, under}));
    // The squared radii are 4 for distances 2 and 2, 2 * 4 = 8 for distances 2 and 4, and 9 for
    // the last edge, which ends up with a constant radius of 3.
    EXPECT_TRUE(is_solid_of(box, 24000 - 40 * k * (4 + 8 + 9)));
}

TEST_F(LegacyBlend, FindsTheOtherDistanceOfAChamfer) {
    double other = 0;
    ASSERT_OK(
        QRxBlend::get_distance_from_angle(box, FaceAt(box, {20, 15, 20}), front, kPi / 6, 6, other, false));
    // The other leg of the triangle is 6 * tan(30 degrees) = 6 / sqrt(3).
    EXPECT_NEAR(other, 6 / std::sqrt(3), 1e-6);
    ASSERT_OK(
        QRxBlend::get_distance_from_angle(box, FaceAt(box, {20, 15, 0}), front, kPi / 6, 6, other, false));
    // The bottom doesn't border on `front`. The call still succeeds, but sets the distance to 0.
    EXPECT_EQ(other, 0);
    const QRxBODY drum = Cylinder({0, 0, 0}, {0, 0, 20}, 10);
    ASSERT_OK(QRxBlend::get_distance_from_angle(drum, FaceAt(drum, {0, 10, 5}), EdgeAt(drum, {0, 10, 20}),
                                                kPi / 4, 2, other, true));
    EXPECT_NEAR(other, 2, 1e-6);
}

}  // namespace
}  // namespace test
