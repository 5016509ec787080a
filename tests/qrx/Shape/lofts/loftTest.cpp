/*
 * Lofts solids and sheets through wire sections and compares volumes, face counts, normals and
 * bounds with values worked out by hand. Many tests hand their sections to Through, set flags, map
 * points or end conditions, and run Compute, which passes the fixture's state to the loft and
 * leaves the result in body. Others build lofts from wires directly; an area loft there needs
 * create_kapi_object before path parameters can be assigned. State carries over between runs
 * within a test, so the order of these steps matters.
 */
#include "platform/vek/geometry/surface.h"
#include "qrx/Shape/areaLoft.h"
#include "qrx/queries/curveEquations.h"
#include "tests/qrx/Shape/lofts/outlines.h"
#include "tests/support/model/recordingTagManager.h"

namespace test {
namespace {

using Chains = std::unique_ptr<QRxLoftConnectedCoedges[]>;

// Makes one chain for each wire, in the same order, from the coedges that All finds in it. A test
// that wants a single edge of a body, with the face behind it, overwrites the chain afterwards
// with set.
Chains ChainsOf(const ObeVector<QRxBODY>& wires) {
    Chains chains(QRxLoft::MakeLoftConnectedCoedges(static_cast<int>(wires.size())));
    for (std::size_t i = 0; i < wires.size(); ++i) chains[i].set(All<QRxCOEDGE>(wires[i]));
    return chains;
}

QRxBODY Ring(double radius, double z) { return Circle({0, 0, z}, kUp, radius); }

// Holds the inputs of one loft and its result. Through resets the sections and the mapping but not
// closed, solid and merge, which keep their values until a test changes them.
class Loft : public ModelTest {
protected:
    // A new array replaces the old one, so angles, tangency and caps set on earlier sections are
    // gone. Such settings, and map points, must come after this call.
    void Through(const ObeVector<QRxBODY>& wires) {
        sections = ChainsOf(wires);
        count = static_cast<int>(wires.size());
        mapping.clear();
    }
    // The same chains are passed as guides and as centre line, and the flag tells the loft which
    // they are. They are built here from plain wires, so a guide that needs settings of its own
    // cannot come this way.
    HuxResult Compute(const ObeVector<QRxBODY>& guides = {}, bool centreLine = false) {
        const Chains rails = ChainsOf(guides);
        return loft.compute(count, sections.get(), static_cast<int>(guides.size()), rails.get(), centreLine,
                            rails.get(), closed, solid, merge, false, false, mapping, body);
    }

    QRxLoft loft;
    Chains sections;
    int count = 0;
    bool closed = false, solid = true, merge = false;
    QRxLoft::MapPoints mapping;
    QRxBODY body;
};

TEST_F(Loft, JoinsSectionsWithoutTwist) {
    // The frustum has 20π/3 · (100 + 50 + 25) = 3500π/3, and its second circle runs the other way
    // round, so directions must be matched. The single point at z = 9 tops a cone of 16π · 9/3.
    // Between the oblong frames the section at t is (20 - 10t)(10 + 10t), whose mean 650/3 times
    // 12 gives 2600. The three equal frames yield four sides and two caps, not a set of sides for
    // each span.
    const struct {
        ObeVector<QRxBODY> wires;
        double volume;
        int faces;
    } cases[] = {
        {{Ring(10, 0), Circle({0, 0, 20}, -kUp, 5)}, 3500 * kPi / 3, 3},
        {{Polyline({{0, 0, 9}}), Ring(4, 0)}, 48 * kPi, 2},
        {{Frame(20, 10, 0), Frame(10, 20, 12)}, 2600, 6},
        {{Frame(4, 4, 0), Frame(4, 4, 1), Frame(4, 4, 5)}, 80, 6},
        // A third of the height times the two areas and their mixed area.
        {{Frame(10, 10, 0), Ring(5, 6)}, 2 * (100 + 25 * kPi + 200 * std::sqrt(2) / kPi), 6},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.volume);
        Through(each.wires);
        ASSERT_OK(Compute());
        EXPECT_TRUE(is_solid_of(body, each.volume));
        EXPECT_EQ(counts(body).faces, each.faces);
    }
}

TEST_F(Loft, ChainsScrambledCoedgesAndNamesItsFaces) {
    const QRxBODY square = Frame(20, 20, 0);
    Through({square, Polyline({{0, 0, 15}})});
    const auto sides = All<QRxCOEDGE>(square);
    // The sides come out of order, so the loft has to string them end to end itself. The pyramid
    // has 400 · 15/3 = 2000.
    sections[0].set({sides[2], sides[0], sides[3], sides[1]});
    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    loft.SetTagManager(&tags);
    ASSERT_OK(Compute());
    EXPECT_TRUE(is_solid_of(body, 2000));
    // This edge lies between one side of the pyramid and its base, and both faces must be traced
    // back to it.
    EXPECT_EQ(tags.FacesFrom(EdgeAt(square, {10, 0, 0})).size(), 2u);
}

TEST_F(Loft, FollowsItsMapping) {
    Through({Frame(10, 10, 0), Frame(10, 10, 12)});
    // Sends a corner to the next one round, a quarter turn. The section at t then has the area 100
    // · ((1 - t)² + t²), whose mean is 200/3, and over a height of 12 that makes 800 instead of
    // 1200.
    mapping = {{{5, 5, 0}, {-5, 5, 12}}};
    ASSERT_OK(Compute());
    EXPECT_TRUE(is_solid_of(body, 800));
    GqArray<GqGePoint3d> points;
    ASSERT_TRUE(loft.get_wire_vertices(1, points));
    ASSERT_EQ(points.length(), 4);
    // The vertices of the second wire start at the corner that the mapping chose.
    EXPECT_EQ(points[0], GqGePoint3d(-5, 5, 12));
    // Wires count from 0, so with two sections index 2 is out of range.
    EXPECT_FALSE(loft.get_wire_vertices(2, points));
}

TEST_F(Loft, TurnsWithItsCentreLine) {
    Through({Circle({20, 0, 0}, {0, 1, 0}, 2), Circle({0, 20, 0}, {1, 0, 0}, 2)});
    // A disc of 4π swept along a quarter circle of radius 20, which is 10π long, has 40π². The
    // closed run below goes round the full 40π.
    ASSERT_OK(Compute({Arc({}, VEK::z_axis, {20, 0, 0}, kPi / 2)}, true));
    EXPECT_TRUE(is_solid_of(body, 40 * kPi * kPi));
    closed = true;
    ASSERT_OK(Compute({Ring(20, 0)}, true));
    EXPECT_TRUE(is_solid_of(body, 160 * kPi * kPi));
}

TEST_F(Loft, ClosesOnItself) {
    // The second and third circles have normals against the direction of travel round the ring, so
    // the loft must turn them to match.
    Through({Circle({20, 0, 0}, {0, 1, 0}, 2), Circle({0, 20, 0}, {1, 0, 0}, 2),
             Circle({-20, 0, 0}, {0, 1, 0}, 2), Circle({0, -20, 0}, {1, 0, 0}, 2)});
    closed = true;
    ASSERT_OK(Compute());
    // Without a centre line the path is merely interpolated through four sections, so it is close
    // to a torus but not equal to it, hence the tolerance of 5 per cent. A closed loft has no
    // caps, which leaves the one tube face.
    EXPECT_TRUE(is_solid_of(body, 160 * kPi * kPi, 0.05));
    EXPECT_EQ(counts(body).faces, 1);
}

TEST_F(Loft, PassesThroughItsGuides) {
    // Each arc bulges from radius 5 to 7, so that the middle section is close to an ellipse.
    const double angle = 2 * std::asin(10.0 / 26);
    Through({Ring(5, 0), Ring(5, 20)});
    // The radius is √(24² + 10²) = 26, so the first arc leaves (5, 0, 0), reaches x = -19 + 26 = 7
    // halfway up and ends at (5, 0, 20). The second mirrors it but runs downwards, from the last
    // section to the first. Neither pushes the loft out along y, where it stays at 5.
    ASSERT_OK(Compute({Arc({-19, 0, 10}, -VEK::y_axis, {24, 0, -10}, angle),
                       Arc({19, 0, 10}, -VEK::y_axis, {-24, 0, 10}, angle)}));
    EXPECT_TRUE(is_sound(body));
    EXPECT_NEAR(bounds(body).high().x(), 7, 1e-5);
    EXPECT_NEAR(bounds(body).low().x(), -7, 1e-5);
    EXPECT_NEAR(bounds(body).high().y(), 5, 1e-5);
}

TEST_F(Loft, LeavesItsEndsAsAsked) {
    solid = false;
    Through({Frame(10, 10, 0), Frame(4, 4, 10)});
    sections[0].set_angular_direction_control(kPi / 2 + 0.3, kUp, 1);
    ASSERT_OK(Compute());
    EXPECT_TRUE(is_sound(body));
    // The wall leans 0.3 from the vertical where it starts. A straight wall between the frames
    // would give 3/√109 = 0.287 in place of sin 0.3 = 0.296, so the tolerance tells the two apart.
    // The sign is dropped since the surface may face either way.
    EXPECT_NEAR(std::abs(NormalAt(FaceAt(body, {5, 3, 0}), {5, 3, 0}).z()), std::sin(0.3), 1e-6);

    Through({Ring(5, 0), Polyline({{0, 0, 8}})});
    // A plain ring has no face to continue, so the rim of a tube of the same radius takes its
    // place. The tube is straight along its axis, and the dome must therefore start with no
    // curvature in that direction.
    sections[0].set(CoedgesAt(Tube({0, 0, -5}, {}, 5), {5, 0, 0}));
    sections[1].set_is_point_section(true);
    for (const int end : {0, 1}) {
        sections[end].set_cross_tg(1);
        sections[end].set_required_continuity(2);
    }
    ASSERT_OK(Compute());
    EXPECT_TRUE(is_sound(body));
    const QRxFACE dome = All<QRxFACE>(body).at(0);
    EXPECT_NEAR(NormalAt(dome, {3, 4, 0}).z(), 0, 1e-6);
    // With mere tangency the normal would have turned a hundred times as far.
    EXPECT_NEAR(NormalAt(dome, {3, 4, 0.01}).z(), 0, 2e-5);
    EXPECT_NEAR(std::abs(NormalAt(dome, {0.01, 0, 8}).z()), 1, 1e-4);
}

TEST_F(Loft, ContinuesTheFaceAtAGuide) {
    solid = false;
    const QRxBODY wall = Parallelogram({0, 0, 0}, {0, 10, 0}, {0, 0, -3});
    Through({Arc({5, 0, 0}, VEK::y_axis, {-5, 0, 0}, kPi / 2),
             Arc({5, 10, 0}, VEK::y_axis, {-5, 0, 0}, kPi / 2)});
    // The second guide runs from the far section back to the near one, rising to z = -7 + 13 = 6
    // between them. The first entry holds the whole wall for now and is narrowed to its upper edge
    // below.
    const Chains guides = ChainsOf({wall, Arc({5, 5, -7}, VEK::x_axis, {0, 5, 12}, 2 * std::asin(5.0 / 13))});
    guides[0].set(CoedgesAt(wall, {0, 5, 0}));
    guides[0].set_cross_tg(1);
    guides[0].set_required_continuity(1);
    // Called directly because Compute would build new guides without the tangency just set. The
    // wall lies in the plane x = 0, so the normal at the guide must point along x.
    ASSERT_OK(loft.compute(2, sections.get(), 2, guides.get(), false, nullptr, false, false, false, false,
                           false, mapping, body));
    EXPECT_TRUE(is_sound(body));
    EXPECT_NEAR(std::abs(NormalAt(All<QRxFACE>(body).at(0), {0, 5, 0}).x()), 1, 1e-9);
}

TEST_F(Loft, ClosesWithAGivenCap) {
    Through({Ring(5, 0), Ring(5, 10)});
    sections[1].set_angular_direction_control(kPi / 2, kUp, 1);
    const QRxBODY point = Cone({0, 0, 10}, {0, 0, 13}, 5, 0);
    // Just the slanted side of the cone is wanted as the cap, without its base, which would close
    // off the cylinder from inside. The volume is 250π for the cylinder and 25π · 3/3 for the
    // cone.
    FACE* side = xqrx::GetPointer(FaceAt(point, {2.5, 0, 11.5}));
    BODY* cap = nullptr;
    ASSERT_TRUE(KAPI_CONSTRUCT::sheet_from_faces({&side, 1}, cap).ok());
    sections[1].set_endcap(xqrx::MakeCurrency(cap));
    ASSERT_OK(Compute());
    EXPECT_TRUE(is_solid_of(body, 275 * kPi));
}

TEST_F(Loft, MergesTangentCurvesOnRequest) {
    solid = false;
    // The first section has two collinear edges and the second a single one drawn the other way.
    // The area is 4 · 2 = 8 whether or not the two faces are merged.
    Through({Polyline({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}}), Polyline({{4, 0, 2}, {0, 0, 2}})});
    for (const int faces : {2, 1}) {
        merge = faces == 1;
        // Clears any map points so that both runs start from the same input.
        mapping.clear();
        ASSERT_OK(Compute());
        EXPECT_TRUE(IsSheetOf(body, 8));
        EXPECT_EQ(counts(body).faces, faces);
    }
}

TEST_F(Loft, RefusesWhatCannotBeLofted) {
    // Through has not run, so there are no sections. The failure must empty the result handle,
    // while the cube it referred to lives on through the other one.
    const QRxBODY held = body = Cube();
    EXPECT_TRUE(FailedWith(Compute(), 0xE0120115));
    EXPECT_TRUE(body.IsNULL());
    EXPECT_TRUE(is_solid_of(held, 1000));

    // A closed section cannot be joined to an open one.
    Through({Ring(5, 0), Polyline({{0, 0, 5}, {3, 0, 5}})});
    EXPECT_TRUE(FailedWith(Compute(), 0xE0120114));
    Through({Frame(10, 10, 0), Frame(10, 10, 12)});
    // The guide starts on a corner of the first frame but ends at (9, 9), off the second, whose
    // corner is at (5, 5).
    EXPECT_TRUE(FailedWith(Compute({Polyline({{5, 5, 0}, {9, 9, 12}})}), 0xE0120116));
    // The centre of the frame is not on its outline, so it cannot serve as a map point.
    mapping = {{{5, 5, 0}, {0, 0, 12}}};
    EXPECT_TRUE(FailedWith(Compute(), 0xE012017C));
    // Half a turn sends every point to its opposite, so the walls would all cross on the axis
    // halfway up.
    mapping = {{{5, 5, 0}, {-5, -5, 12}}};
    EXPECT_TRUE(FailedWith(Compute(), 0xE0120113));
}

TEST_F(Loft, WireLoftIsPreparedAndBuilt) {
    const ObeVector<QRxBODY> wires{Frame(20, 10, 0), Frame(10, 20, 12)};
    Through(wires);
    QRxLoft old(2, sections.get(), wires, true, true, true, false, true, true, false, true, 20);
    RecordingTagManager tags(QRxTagManager::kOldAnnotations);
    old.SetTagManager(&tags);
    EXPECT_OK(old.align_wires_sli());
    ASSERT_OK(old.compute(QRxWireBreakUpData(false, true, 2, 0, {}, false, false, nullptr), body));
    EXPECT_TRUE(is_solid_of(body, 2600));
    // The list covers the alignment and the computation together. The failing run further down
    // must still end with Off, though it fetches nothing in between.
    EXPECT_THAT(tags.calls,
                testing::ElementsAre("On", "Get", "Annotations", "Off", "On", "Get", "Annotations", "Off"));
    EXPECT_NEAR(length(old.get_wire(1)), 60, 1e-9);
    EXPECT_TRUE(old.get_wire(2).IsNULL());

    QRxWireBreakUpData astray(false, true, 2, 2, {}, false, false, nullptr);
    astray.PushMapPoint(true, {99, 0, 0});
    tags.calls.clear();
    EXPECT_TRUE(FailedWith(old.compute(astray, body), 0xE012017C));
    EXPECT_THAT(tags.calls, testing::ElementsAre("On", "Off"));
    EXPECT_TRUE(FailedWith(loft.build_loft_body(body), 0xE0120115));
}

TEST_F(Loft, AreaLoftMeetsItsAreas) {
    const ObeVector<QRxBODY> wires{Ring(5, 0), Ring(5, 20)};
    Through(wires);
    QRxAreaLoft swollen(2, sections.get(), wires, true, true, true, false, true, true, false, true, 30);
    QRxLoftPathParameter middle, end;
    // Refused until create_kapi_object has been called.
    EXPECT_TRUE(FailedWith(swollen.assign_path_parameter(1, &end), 0xE0120115));
    swollen.create_kapi_object();
    ASSERT_OK(swollen.assign_path_parameter(1, &end));
    ASSERT_OK(swollen.assign_path_parameter(GqGePoint3d(0, 0, 10), &middle));
    EXPECT_TRUE(end.IsSectionPoint() && !middle.IsSectionPoint());
    double found = 0;
    ASSERT_OK(swollen.get_area(&middle, true, found));
    EXPECT_NEAR(found, 25 * kPi, 1e-3);

    EXPECT_TRUE(FailedWith(swollen.set_area(&middle, -1), 0xE01201E3));
    ASSERT_OK(swollen.set_area(&middle, 150));
    ObeVector<QRxcurve> preview;
    ASSERT_OK(swollen.get_preview_curves(&middle, preview));
    EXPECT_EQ(preview.size(), 1u);
    ASSERT_OK(swollen.build_body(nullptr, body));
    EXPECT_TRUE(is_sound(body));
    // The middle section grows from 25π to 150, a radius of √(150/π) = 6.91, while the end face
    // keeps its 25π.
    EXPECT_NEAR(bounds(body).high().x(), std::sqrt(150 / kPi), 1e-4);
    EXPECT_NEAR(area(FaceAt(body, {0, 0, 20})), 25 * kPi, 1e-5);

    QRxcurve whole;
    ASSERT_OK(swollen.construct_composite_curve(All<QRxCOEDGE>(Frame(2, 2, 0)), whole));
    EXPECT_NEAR(qrx::length(whole, 0, 1), 8, 1e-6);
    // The composite curve belongs to the caller.
    qrx::delete_curve(whole);
}

TEST_F(Loft, WireLoftsTakePointsAndCentreLines) {
    ObeVector<QRxBODY> wires{Frame(20, 20, 0), Polyline({{0, 0, 15}})};
    Through(wires);
    QRxLoft pyramid(2, sections.get(), wires, true, true, true, false, true, true, false, true, 30);
    ASSERT_OK(pyramid.compute(QRxWireBreakUpData(false, true, 2, 0, {}, false, false, nullptr), body));
    EXPECT_TRUE(is_solid_of(body, 2000));

    wires = {Circle({20, 0, 0}, {0, 1, 0}, 2), Circle({-20, 0, 0}, {0, 1, 0}, 2)};
    Through(wires);
    const Chains path = ChainsOf({Arc({}, VEK::z_axis, {20, 0, 0}, kPi)});
    QRxAreaLoft bend(2, sections.get(), wires, true, true, true, false, true, true, false, true, 30);
    bend.create_kapi_object();
    ASSERT_OK(bend.add_cl_curve_sli(path.get()));
    QRxLoftPathParameter middle;
    // The point lies on the centre line, halfway round the bend, and not on the straight line
    // between the sections. It can be placed there because the path was added first.
    ASSERT_OK(bend.assign_path_parameter(GqGePoint3d(0, 20, 0), &middle));
    ASSERT_OK(bend.set_area(&middle, 9 * kPi));
    // With neither end to be met, the whole bend takes on the one area.
    for (const int section : {0, 1}) ASSERT_OK(bend.body_meets_section(section, false));
    ASSERT_OK(bend.build_body(nullptr, body));
    // An area of 9π along a half circle of length 20π, although the sections themselves have just
    // 4π.
    EXPECT_TRUE(is_solid_of(body, 180 * kPi * kPi, 1e-5));
}

TEST_F(Loft, FindsTheFaceThatEdgesBorder) {
    const QRxBODY cube = Cube();
    const QRxFACE top = FaceAt(cube, {5, 5, 10});
    ObeVector<QRxCOEDGE> coedges, partners;
    QRxFACE face;
    ASSERT_TRUE(QRxLoft::evaluate_edgeSet_for_tangency(All<QRxEDGE>(top), coedges, face));
    EXPECT_EQ(face, top);
    EXPECT_THAT(coedges, testing::UnorderedElementsAreArray(All<QRxCOEDGE>(top)));
    // One edge borders the bottom and the front, the other the top and the back, so they share no
    // face.
    EXPECT_FALSE(QRxLoft::evaluate_edgeSet_for_tangency({EdgeAt(cube, {5, 0, 0}), EdgeAt(cube, {5, 10, 10})},
                                                        coedges, face));
    EXPECT_TRUE(QRxLoft::get_partner_coedges(All<QRxLOOP>(top).at(0), partners));
    ASSERT_OK(QRxLoft::build_adjacent_face_body(partition, All<QRxEDGE>(top), {top}, body));
    // The top is left out, which leaves the four sides of 100 each.
    EXPECT_TRUE(IsSheetOf(body, 400));
}

}  // namespace
}  // namespace test
