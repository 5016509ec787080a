#include <unistd.h>

#include <filesystem>
#include <functional>
#include <numbers>

#include "platform/bendkit/marks.h"
#include "platform/gqge/curve3d.h"
#include "platform/gqge/extension/values.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/Shape/contourRoll.h"
#include "qrx/Shape/deformation.h"
#include "qrx/Shape/refold.h"
#include "qrx/Shape/unfold.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/surfaceEquations.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"
#include "tests/support/model/sheetShapes.h"

namespace test {
namespace {

using std::numbers::pi;
using Unfolds = ModelTest;

constexpr double kBracketVolume = 2800 + 80 * pi;
constexpr double kFlatLength = 30 + 1.94 * pi + 40;

TEST_F(Unfolds, ToolkitResultsMapToOneCodeEach) {
    const struct {
        int number;
        std::uint32_t code;
        std::uint32_t line;
    } cases[] = {{0, 0, 0},
                 {49, 0xE0120199, 193},
                 {63, 0xE01201A0, 222},
                 {51, 0xA01201AB, 228},
                 {57, 0xE01201A3, 244},
                 {81, 0xE012024E, 269},
                 {33, 0xE015032E, 272},
                 {99, 0xE0120147, 274}};
    for (const auto& c : cases) {
        const HuxResult result = qrx::unfold_result_from_smresult(BK::SMRESULT(c.number));
        EXPECT_EQ(result.Code(), c.code) << c.number;
        EXPECT_EQ(result.Line(), c.line) << c.number;
    }
    EXPECT_EQ(qrx::to_degrees(pi), 180);
}

TEST_F(Unfolds, AContourRunsRoundItsCoedges) {
    const QRxBODY block = Block({0, 0, 0}, {1, 1, 1});
    const ObeVector<QRxCOEDGE> all = qrx::coedges_of(FaceAt(block, {0.5, 0.5, 1}));
    ASSERT_GE(all.size(), 4u);
    const ObeVector<QRxCOEDGE> three(all.begin(), all.begin() + 3);
    QRxContour contour(three);
    EXPECT_EQ(contour.coedge(), three[0]);
    EXPECT_EQ(contour.next(), three[1]);
    EXPECT_EQ(contour.next(), three[2]);
    EXPECT_TRUE(contour.next().IsNULL());
    EXPECT_EQ(contour.previous(), three[2]);
    EXPECT_EQ(contour.next(three[2]), three[0]);
    EXPECT_EQ(contour.previous(three[0]), three[2]);
    EXPECT_TRUE(contour.next(all[3]).IsNULL());
    contour.coedge();
    EXPECT_TRUE(contour.previous().IsNULL());
}

TEST_F(Unfolds, LayABracketFlat) {
    const QRxBODY bracket = Bracket();
    ASSERT_TRUE(is_solid_of(bracket, kBracketVolume));
    const ObeVector<QRxFACE> faces = qrx::faces_of(bracket);
    ASSERT_EQ(faces.size(), 10u);

    const QRxFACE upright = FaceAt(bracket, {33, 10, 30});
    qrx::set_position_tracking(upright, {7, GqGeMatrix3d::translation({33, 10, 30})});

    QRxUnfold unfold;
    unfold.set_body(bracket);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.44));
    ASSERT_OK(unfold.compute());

    const QRxEDGE marked = EdgeAt(bracket, {0, 10, 2});
    ASSERT_TRUE(BK::set_lofted_flange_notch_attrib(xqrx::GetPointer(QRxENTITY(marked)), true));
    ASSERT_TRUE(
        BK::set_VarickCorner_attrib(xqrx::GetPointer(QRxENTITY(marked)), BK::ReliefType::kNone, 1, 0, false));
    for (const bool varick : {false, true}) {
        ObeVector<QRxEDGE> edges;
        EXPECT_OK(varick ? unfold.getVarickEdges(edges) : unfold.GetLoftedFlangeNotchEdges(edges));
        EXPECT_EQ(edges, ObeVector<QRxEDGE>{marked});
    }

    std::vector<qrx::QRxTrackRequest> tracks;
    qrx::get_tracked_nettransforms(upright, tracks);
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0].first, 7);
    const GqGePoint3d tracked = tracks[0].second * GqGePoint3d(33, 10, 30);
    EXPECT_NEAR(tracked.distanceTo({61.094690, 10, 2}), 0, 1e-6);
    const GqGeVector3d upwards = tracks[0].second * GqGeVector3d(0, 0, 1);
    EXPECT_NEAR((upwards - GqGeVector3d(1, 0, 0)).length(), 0, 1e-9);

    EXPECT_TRUE(is_solid_of(bracket, 2800 + 77.6 * pi));
    EXPECT_NEAR(bounds(bracket).low().x(), 0, 1e-6);
    EXPECT_NEAR(bounds(bracket).high().x(), kFlatLength, 1e-6);
    EXPECT_NEAR(bounds(bracket).high().z(), 2, 1e-6);
    EXPECT_NEAR(kFlatLength, 76.094690, 1e-6);
    EXPECT_EQ(qrx::faces_of(bracket), faces);
    EXPECT_EQ(unfold.get_body(), bracket);

    std::vector<QRxBend> bends;
    EXPECT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_NEAR(bends[0].angle, pi / 2, 1e-9);
    EXPECT_NEAR(bends[0].radius, 3, 1e-9);
    for (const QRxFACE& face : bends[0].frontFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));
    for (const QRxFACE& face : bends[0].backFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));

    std::vector<GqGePlane> junctions;
    unfold.get_junction_planes(junctions);
    ASSERT_EQ(junctions.size(), 2u);
    for (const auto& [plane, x] :
         {std::pair{junctions[0], 30.0}, std::pair{junctions[1], kFlatLength - 40}}) {
        EXPECT_NEAR(plane.pointOnPlane().x, x, 1e-6);
        EXPECT_NEAR(std::abs(plane.normal().x), 1, 1e-9);
    }

    for (const bool front : {true, false}) {
        ObeVector<QRxEDGE> lines;
        if (front)
            unfold.get_bend_centerlines_front(lines);
        else
            unfold.get_bend_centerlines_back(lines);
        ASSERT_EQ(lines.size(), 1u) << front;
        EXPECT_NEAR(length(lines[0]), 20, 1e-9);
        EXPECT_NEAR(bounds(lines[0]).low().x(), 30 + 1.94 * pi / 2, 1e-6);
        EXPECT_NEAR(bounds(lines[0]).high().x(), 30 + 1.94 * pi / 2, 1e-6);
    }
}

/// The direction at `degrees` into the bracket's bend, from its start.
GqGeVector3d into_bend(double degrees) {
    const double angle = degrees * pi / 180;
    return {std::sin(angle), 0, -std::cos(angle)};
}

/// The material between the planes through the bend's axis at 30 and 60 degrees, over y 8..12.
QRxBODY Window() {
    QRxBODY wedge = Parallelogram({30, 8, 5}, into_bend(30) * 10, into_bend(60) * 10, Sided::kSingle);
    EXPECT_OK(qrx::sweep_profile_vec(wedge, {0, 4, 0}, 0));
    return wedge;
}

/// A radial hole of radius 1.5 through the bend at 45 degrees, y = 10.
QRxBODY RadialHole() { return Cylinder({30, 10, 5}, GqGePoint3d(30, 10, 5) + into_bend(45) * 8, 1.5); }

HuxResult unfold_bracket(const QRxBODY& body) {
    QRxUnfold unfold;
    unfold.set_body(body);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(body, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.44));
    return unfold.compute();
}

/// Folds the flat bracket back by its inner bend face and that face's edge at x = 30.
HuxResult refold_bracket(QRxBODY& body, const ObeRef<QRxPartition>& partition) {
    const QRxFACE bend = FaceAt(body, {30 + 1.94 * pi / 4, 2, 2});
    const QRxEDGE start = EdgeAt(body, {30, 2, 2});
    QRxRefold refold(partition, body, std::vector<RefoldInfo>{{bend, start, 0}}, nullptr);
    return refold.compute();
}

double cylinder_radius(const QRxFACE& face) {
    GqGePoint3d centre;
    GqGeVector3d axis;
    double radius = 0;
    qrx::get_def_cylinder(qrx::get_surface_equation(face), centre, axis, radius);
    return radius;
}

TEST_F(Unfolds, AnAnalysisFindsTheBendsAndChangesNothing) {
    const QRxBODY bracket = Bracket();
    QRxUnfold unfold;
    unfold.set_body(bracket);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    ASSERT_OK(unfold.analyze());
    std::vector<QRxBend> bends;
    EXPECT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_NEAR(bends[0].radius, 3, 1e-9);
    EXPECT_TRUE(unfold.IsBend(2));
    EXPECT_TRUE(unfold.IsPlate(1));
    EXPECT_FALSE(unfold.IsPlate(9));
    EXPECT_TRUE(is_solid_of(bracket, kBracketVolume));
    EXPECT_TRUE(qrx::is_CylindricalFace(bends[0].frontFaces[0]));
}

TEST_F(Unfolds, FoldAFlatBracketBackByItsBendFace) {
    const struct {
        const char* name;
        QRxBODY body;
        double folded;
        double flat;
        double tolerance;
    } cases[] = {
        {"plain", Bracket(), kBracketVolume, 2800 + 77.6 * pi, 1e-6},
        {"window", Subtracted(Bracket(), Window()), kBracketVolume - 16 * pi / 3, 3027.535084, 1e-6},
        {"radial hole", Subtracted(Bracket(), RadialHole()), 3036.907247, 3029.483997, 1e-4},
    };
    for (const auto& c : cases) {
        QRxBODY body = c.body;
        ASSERT_TRUE(is_solid_of(body, c.folded, c.tolerance)) << c.name;
        const ObeVector<QRxFACE> faces = qrx::faces_of(body);
        // On the hole, where there is one.
        const GqGePoint3d onHole = GqGePoint3d(30, 8.5, 5) + into_bend(45) * 4;
        const bool holed = std::string_view(c.name) == "radial hole";
        const QRxFACE hole = holed ? FaceAt(body, onHole) : QRxFACE();
        ASSERT_OK(unfold_bracket(body)) << c.name;
        EXPECT_TRUE(is_solid_of(body, c.flat, c.tolerance)) << c.name;
        EXPECT_NEAR(bounds(body).high().z(), 2, 1e-6) << c.name;
        if (holed) {
            // The hole's wall keeps its parameters, fitted; its outline stretches with each layer.
            EXPECT_NEAR(bounds(hole).low().x(), 31.015782, 1e-4);
            EXPECT_NEAR(bounds(hole).high().x(), 35.078908, 1e-4);
            EXPECT_NEAR(bounds(hole).low().y(), 8.5, 1e-4);
            EXPECT_NEAR(bounds(hole).high().y(), 11.5, 1e-4);
        } else if (std::string_view(c.name) == "window") {
            const QRxFACE wall = FaceAt(body, {33, 8, 1});
            EXPECT_NEAR(bounds(wall).low().x(), 32.031563, 1e-6);
            EXPECT_NEAR(bounds(wall).high().x(), 34.063126, 1e-6);
            for (const QRxFACE& face : qrx::faces_of(body)) EXPECT_TRUE(qrx::is_PlanarFace(face));
        }
        ASSERT_OK(refold_bracket(body, partition)) << c.name;
        EXPECT_TRUE(is_solid_of(body, c.folded, c.tolerance)) << c.name;
        EXPECT_EQ(qrx::faces_of(body), faces) << c.name;
        EXPECT_NEAR(cylinder_radius(FaceAt(body, {30 + 3 * std::sqrt(0.5), 2, 5 - 3 * std::sqrt(0.5)})), 3,
                    1e-9)
            << c.name;
        EXPECT_NEAR(cylinder_radius(FaceAt(body, {30 + 5 * std::sqrt(0.5), 2, 5 - 5 * std::sqrt(0.5)})), 5,
                    1e-9)
            << c.name;
        if (holed) {
            EXPECT_TRUE(qrx::is_CylindricalFace(hole));
            EXPECT_NEAR(cylinder_radius(hole), 1.5, 1e-9);
        }
    }
}

/// A closed square tube, 20 wide outside, 1 thick and 20 long, its corners bent round at inner radius 2.
QRxBODY SquareTube() {
    const auto rounded = [](double half, double radius) {
        const double straight = half - radius;
        QRxBODY body = United(Block({-half, -straight, 0}, {half, straight, 20}),
                              Block({-straight, -half, 0}, {straight, half, 20}));
        for (const double x : {-straight, straight}) {
            for (const double y : {-straight, straight})
                body = United(body, Cylinder({x, y, 0}, {x, y, 20}, radius));
        }
        return body;
    };
    return Subtracted(rounded(10, 3), rounded(9, 2));
}

TEST_F(Unfolds, AFlatPatternKeepsItsBendsThroughAFile) {
    const std::string path = testing::TempDir() + "qrx-flat-" + std::to_string(getpid());
    enum class Hole { kNone, kDrilledFlat, kRadial };
    for (const Hole hole : {Hole::kNone, Hole::kDrilledFlat, Hole::kRadial}) {
        QRxBODY flat = hole == Hole::kRadial ? Subtracted(Bracket(), RadialHole()) : Bracket();
        ASSERT_OK(unfold_bracket(flat));
        const double middle = 30 + 1.94 * pi / 2;
        if (hole == Hole::kDrilledFlat)
            flat = Subtracted(flat, Cylinder({middle, 10, -1}, {middle, 10, 3}, 1.5));
        ASSERT_OK(qrx::save(flat, path.c_str(), /*text=*/hole == Hole::kRadial, 1));
        QRxBODY loaded;
        ASSERT_OK(qrx::load(loaded, partition, path.c_str(), /*text=*/hole == Hole::kRadial, false));
        ASSERT_OK(refold_bracket(loaded, partition));
        switch (hole) {
            case Hole::kNone:
                EXPECT_TRUE(is_solid_of(loaded, kBracketVolume));
                EXPECT_EQ(counts(loaded).faces, 10);
                break;
            case Hole::kDrilledFlat:
                EXPECT_TRUE(is_solid_of(loaded, kBracketVolume - 4.5 * pi * 4 / 3.88, 1e-4));
                break;
            case Hole::kRadial: {
                // The wall's fold record came through the file: it folds back into the very cylinder.
                EXPECT_TRUE(is_solid_of(loaded, 3036.907247, 1e-4));
                const QRxFACE wall = FaceAt(loaded, GqGePoint3d(30, 8.5, 5) + into_bend(45) * 4);
                EXPECT_TRUE(qrx::is_CylindricalFace(wall));
                GqGePoint3d centre;
                GqGeVector3d axis;
                double radius = 0;
                qrx::get_def_cylinder(qrx::get_surface_equation(wall), centre, axis, radius);
                EXPECT_NEAR(radius, 1.5, 1e-12);
                // The drill's own cylinder, root and all: a refitted wall would be recognised elsewhere.
                EXPECT_NEAR(centre.distanceTo({30, 10, 5}), 0, 1e-9);
                break;
            }
        }
        EXPECT_TRUE(bounds(loaded).low() == VEK::position(0, 0, 0));
        EXPECT_TRUE(is_equal(bounds(loaded).high(), VEK::position(35, 20, 45)));
    }
    std::filesystem::remove(path);
}

/// A prism of the parallelogram from `corner` along `first` and `second`, 12 along y.
QRxBODY Slab(const GqGePoint3d& corner, const GqGeVector3d& first, const GqGeVector3d& second) {
    QRxBODY slab = Parallelogram(corner, first, second, Sided::kSingle);
    EXPECT_OK(qrx::sweep_profile_vec(slab, {0, 12, 0}, 0));
    return slab;
}

/// Each bend folded back by its first front face, from its edge on the side of the first leg, which stays.
std::vector<RefoldInfo> FromFirstLeg(const std::vector<QRxBend>& bends) {
    std::vector<RefoldInfo> infos;
    for (const QRxBend& bend : bends) {
        ObeVector<QRxEDGE> edges;
        qrx::get_all_edges(bend.frontFaces.front(), edges);
        QRxEDGE staying = edges.front();
        for (const QRxEDGE& edge : edges) {
            if (bounds(edge).high().x() < bounds(staying).high().x() - 1e-9) staying = edge;
        }
        infos.push_back({bend.frontFaces.front(), staying, 0});
    }
    return infos;
}

/// Thickness 1.5, width 12, three legs of 20: a quarter turn up at inner radius 2, then 60 degrees back at
/// inner radius 4, and a hole of radius 2 through the last leg.
struct ZSection {
    static constexpr double kThickness = 1.5;
    const GqGePoint3d second{18, 0, 23.5};
    const GqGeVector3d across{std::cos(pi / 3), 0, std::sin(pi / 3)};
    const GqGeVector3d along{-std::sin(pi / 3), 0, std::cos(pi / 3)};

    QRxBODY body() const {
        const GqGePoint3d first(20, 0, 3.5);
        const auto ring = [](const GqGePoint3d& axis, double inner) {
            const GqGePoint3d end = axis + GqGeVector3d(0, 12, 0);
            return Subtracted(Cylinder(axis, end, inner + kThickness), Cylinder(axis, end, inner));
        };
        QRxBODY z = Block({0, 0, 0}, {20, 12, kThickness});
        z = United(z, Intersected(ring(first, 2), Block({20, 0, 0}, {23.5, 12, 3.5})));
        z = United(z, Block({22, 0, 3.5}, {23.5, 12, 23.5}));
        z = United(z, Intersected(ring(second, 4), Slab(second, GqGeVector3d(10, 0, 0), across * 10)));
        z = United(z, Slab(second + across * 4, across * kThickness, along * 20));
        const GqGePoint3d hole = second + across * 4.75 + along * 10 + GqGeVector3d(0, 6, 0);
        return Subtracted(z, Cylinder(hole - across * 2, hole + across * 2, 2));
    }
    QRxFACE first_bend(const QRxBODY& z) const {
        return FaceAt(z, {20 + 2 * std::sqrt(0.5), 6, 3.5 - 2 * std::sqrt(0.5)});
    }
    QRxFACE hole(const QRxBODY& z) const {
        return FaceAt(z, second + across * 4.75 + along * 8 + GqGeVector3d(0, 6, 0));
    }
};

TEST_F(Unfolds, EachBendStretchesByItsOwnMethod) {
    const ZSection section;
    const QRxBODY z = section.body();
    ASSERT_TRUE(is_solid_of(z, 1080 + 24.75 * pi + 28.5 * pi - 6 * pi));
    const QRxFACE hole = section.hole(z);
    QRxUnfold unfold;
    unfold.set_body(z);
    unfold.set_thickness(ZSection::kThickness);
    unfold.set_alignment(FaceAt(z, {10, 6, 1.5}), {10, 6, 1.5}, {0, 0, 1});
    EXPECT_OK(unfold.add_local_deformation({section.first_bend(z)}, new ConstantK(0.3)));
    ASSERT_OK(unfold.compute());
    const double length = 60 + (2 + 0.3 * 1.5) * pi / 2 + (4 + 0.5 * 1.5) * pi / 3;
    EXPECT_NEAR(length, 68.822639, 1e-6);
    EXPECT_TRUE(is_solid_of(z, (12 * length - 4 * pi) * 1.5));
    EXPECT_NEAR(bounds(z).high().x() - bounds(z).low().x(), length, 1e-6);
    EXPECT_NEAR(bounds(z).high().z() - bounds(z).low().z(), 1.5, 1e-6);
    EXPECT_TRUE(qrx::is_CylindricalFace(hole));
    std::vector<QRxBend> bends;
    EXPECT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 2u);
    EXPECT_NEAR(bends[0].radius, 2, 1e-9);
    EXPECT_NEAR(bends[1].radius, 4, 1e-9);
    EXPECT_NEAR(bends[1].angle, pi / 3, 1e-9);
}

TEST_F(Unfolds, AHoleAcrossTheDeeperOfTwoBendsFoldsBackIntoItsOwnCylinder) {
    // Radial, through the second bend at 30 degrees: laid flat with the first bend after it, which moves its
    // fold record too.
    const ZSection section;
    const GqGeVector3d radial(std::cos(pi / 6), 0, std::sin(pi / 6));
    const GqGePoint3d root = section.second + GqGeVector3d(0, 6, 0) + radial * 3;
    const QRxBODY z = Subtracted(section.body(), Cylinder(root, root + radial * 3.5, 1));
    const double folded = volume(z);
    const QRxFACE hole = FaceAt(z, root + radial * 1.75 + GqGeVector3d(0, 1, 0));
    QRxUnfold unfold;
    unfold.set_body(z);
    unfold.set_thickness(ZSection::kThickness);
    unfold.set_alignment(FaceAt(z, {10, 6, 1.5}), {10, 6, 1.5}, {0, 0, 1});
    EXPECT_OK(unfold.add_local_deformation({section.first_bend(z)}, new ConstantK(0.3)));
    ASSERT_OK(unfold.compute());
    EXPECT_FALSE(qrx::is_CylindricalFace(hole));
    std::vector<QRxBend> bends;
    ASSERT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 2u);
    const std::vector<RefoldInfo> infos = FromFirstLeg(bends);
    QRxBODY body = z;
    QRxRefold refold(partition, body, infos, nullptr);
    ASSERT_OK(refold.compute());
    EXPECT_TRUE(is_solid_of(z, folded, 1e-4));
    GqGePoint3d centre;
    GqGeVector3d axis;
    double radius = 0;
    ASSERT_TRUE(qrx::is_CylindricalFace(hole));
    qrx::get_def_cylinder(qrx::get_surface_equation(hole), centre, axis, radius);
    EXPECT_NEAR(radius, 1, 1e-12);
    EXPECT_NEAR(centre.distanceTo(root), 0, 1e-9);
}

/// An L of 40 less [20,40]^2, thickness 1, with a flange up its two inner edges over 26..40: inner radius 1,
/// leg 15.
QRxBODY FlangedL() {
    QRxBODY l = Subtracted(Block({0, 0, 0}, {40, 40, 1}), Block({20, 20, -1}, {41, 41, 2}));
    const auto ring = [](const GqGePoint3d& from, const GqGePoint3d& to) {
        return Subtracted(Cylinder(from, to, 2), Cylinder(from, to, 1));
    };
    l = United(l, Intersected(ring({20, 26, 2}, {20, 40, 2}), Block({20, 26, 0}, {22, 40, 2})));
    l = United(l, Block({21, 26, 2}, {22, 40, 17}));
    l = United(l, Intersected(ring({26, 20, 2}, {40, 20, 2}), Block({26, 20, 0}, {40, 22, 2})));
    return United(l, Block({26, 21, 2}, {40, 22, 17}));
}

TEST_F(Unfolds, PlatesThatOverlapWhenFlatAreAWarning) {
    {
        // The SDK path raises the same warning from its own line.
        const QRxBODY l = FlangedL();
        RecordingTagManager sdk(QRxTagManager::kSDKTracking);
        QRxUnfold unfold(&sdk);
        unfold.set_body(l);
        unfold.set_thickness(1);
        unfold.set_alignment(FaceAt(l, {10, 10, 1}), {10, 10, 1}, {0, 0, 1});
        const HuxResult result = unfold.compute();
        EXPECT_EQ(result.Code(), 0xA01201ACu);
        EXPECT_EQ(result.Line(), 731u);
    }
    const QRxBODY l = FlangedL();
    QRxUnfold unfold;
    unfold.set_body(l);
    unfold.set_thickness(1);
    unfold.set_alignment(FaceAt(l, {10, 10, 1}), {10, 10, 1}, {0, 0, 1});
    const HuxResult result = unfold.compute();
    EXPECT_TRUE(result.IsWarning());
    EXPECT_EQ(result.Code(), 0xA01201ACu);
    EXPECT_EQ(result.Line(), 657u);
    std::vector<GqGeCurve3d*> curves;
    unfold.get_interfering_geom(curves);
    ASSERT_FALSE(curves.empty());
    VEK::box overlap;
    for (GqGeCurve3d* curve : curves) {
        overlap |= GqGe::to_kernel(curve->startPoint());
        overlap |= GqGe::to_kernel(curve->endPoint());
        delete curve;
    }
    EXPECT_NEAR(overlap.high().x() - overlap.low().x(), 11.356194, 1e-6);
    EXPECT_NEAR(overlap.high().y() - overlap.low().y(), 11.356194, 1e-6);
}

TEST_F(Unfolds, AFaceIsTakenToBeItsSimplification) {
    const QRxBODY bracket = Bracket();
    const QRxFACE top = FaceAt(bracket, {10, 10, 2});
    // The top of a block turned a little about x: no opposite for the plate's top any more.
    const QRxBODY tilted = Block({0, 0, 0}, {1, 1, 1});
    ASSERT_OK(qrx::transform_body(GqGeMatrix3d::rotation(0.1, {1, 0, 0}), tilted));
    qrx::set_simplification_data(top, tilted, GqGeMatrix3d(), GqGeMatrix3d());
    qrx::set_simplification_data(top, QRxBODY(), GqGeMatrix3d(), GqGeMatrix3d());
    {
        QRxUnfold unfold;
        unfold.set_body(bracket);
        unfold.set_thickness(2);
        unfold.set_alignment(top, {10, 10, 2}, {0, 0, 1});
        EXPECT_TRUE(FailedWith(unfold.compute(), 0xE012019A, 198));
        EXPECT_TRUE(is_solid_of(bracket, kBracketVolume));
    }
    {
        // The simplification is saved with its face.
        const std::string path = testing::TempDir() + "qrx-simplified-" + std::to_string(getpid());
        ASSERT_OK(qrx::save(bracket, path.c_str(), /*text=*/true, 1));
        QRxBODY loaded;
        ASSERT_OK(qrx::load(loaded, partition, path.c_str(), /*text=*/true, false));
        std::filesystem::remove(path);
        QRxUnfold unfold;
        unfold.set_body(loaded);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(loaded, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        EXPECT_TRUE(FailedWith(unfold.compute(), 0xE012019A, 198));
    }
    qrx::remove_simplification_data(bracket);
    EXPECT_OK(unfold_bracket(bracket));
}

TEST_F(Unfolds, TheAlignmentFaceIsChosenWithTheRollsLaidOutAndTheBodyStays) {
    const QRxBODY bracket = Bracket();
    const QRxFACE inner = FaceAt(bracket, {30 + 3 * std::sqrt(0.5), 10, 5 - 3 * std::sqrt(0.5)});
    const QRxFACE outer = FaceAt(bracket, {30 + 5 * std::sqrt(0.5), 10, 5 - 5 * std::sqrt(0.5)});
    const qrx::RollId roll = "bend";
    ASSERT_OK(qrx::tag_contour_roll_data(FaceAt(bracket, {10, 10, 2}), qrx::kStartFace, roll, 3.88, pi / 2));
    ASSERT_OK(qrx::tag_contour_roll_data(FaceAt(bracket, {33, 10, 20}), qrx::kEndFace, roll, 3.88, pi / 2));
    ASSERT_OK(qrx::tag_contour_roll_data(inner, qrx::kLateralFace, roll, 3.88, pi / 2));
    ASSERT_OK(qrx::tag_contour_roll_data(outer, qrx::kLateralFace, roll, 3.88, pi / 2));
    // The upright's faces are the largest with an opposite, folded or flat.
    const QRxFACE chosen = QRxUnfold::get_align_face(bracket, 2, {});
    EXPECT_TRUE(chosen == FaceAt(bracket, {33, 10, 20}) || chosen == FaceAt(bracket, {35, 10, 20}));
    EXPECT_EQ(QRxUnfold::get_align_face(bracket, 2, {FaceAt(bracket, {10, 10, 0})}),
              FaceAt(bracket, {10, 10, 0}));
    EXPECT_TRUE(is_solid_of(bracket, kBracketVolume));
    EXPECT_TRUE(qrx::is_CylindricalFace(inner));
    EXPECT_TRUE(QRxUnfold::get_align_face(bracket, 3, {}).IsNULL());
}

TEST_F(Unfolds, ASharpEdgeBetweenPlatesIsAZeroRadiusJunctionFoundFromVersion71) {
    // Before version 71 a sharp edge is no junction, and the body cannot be laid flat.
    for (const long version : {70L, -1L}) {
        const bool zero = version == -1;
        const QRxBODY l = United(Block({0, 0, 0}, {30, 20, 2}), Block({28, 0, 2}, {30, 20, 30}));
        QRxUnfold unfold(nullptr, version);
        unfold.set_body(l);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(l, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        ASSERT_OK(unfold.analyze()) << version;
        ObeVector<QRxEDGE> edges;
        unfold.get_zero_bend_edges(edges);
        ASSERT_EQ(edges.size(), zero ? 2u : 0u) << version;
        if (zero) {
            EXPECT_EQ(edges[0], EdgeAt(l, {28, 10, 2}));
            EXPECT_EQ(edges[1], EdgeAt(l, {30, 10, 0}));
        }
        std::vector<GqGePlane> planes;
        std::vector<unsigned long long> ids;
        unfold.get_virtual_junction_planes(planes, ids);
        ASSERT_EQ(planes.size(), zero ? 2u : 0u) << version;
        if (zero) {
            EXPECT_EQ(ids, (std::vector<unsigned long long>{1, 2}));
            EXPECT_NEAR(planes[0].pointOnPlane().x, 28, 1e-9);
            EXPECT_NEAR(planes[0].normal().x, 1, 1e-9);
        }
        EXPECT_TRUE(is_solid_of(l, 1200 + 1120));
        if (!zero) {
            EXPECT_TRUE(FailedWith(unfold.compute(), 0xE0120199, 193));
            EXPECT_TRUE(is_solid_of(l, 1200 + 1120));
            EXPECT_TRUE(unfold.get_error_reports().empty());
        }
    }
}

TEST_F(Unfolds, AZeroRadiusJunctionLiesFlatWithTheAllowanceOfItsLayer) {
    // Legs measured on the inner side of each turn, plus k x thickness x angle for each: the L's legs are
    // 28 and 28; the Z's 28, 26 and 28, its second turn inside on the back.
    const struct {
        const char* name;
        double k;
        bool z;
        double legs;
    } cases[] = {
        {"L, default k", 0, false, 56}, {"L, k 0.44", 0.44, false, 56}, {"Z, default k", 0, true, 82}};
    for (const auto& c : cases) {
        QRxBODY body = United(Block({0, 0, 0}, {30, 20, 2}), Block({28, 0, 2}, {30, 20, 30}));
        if (c.z) body = United(body, Block({30, 0, 28}, {58, 20, 30}));
        const ObeVector<QRxFACE> faces = qrx::faces_of(body);
        const double folded = volume(body);
        const QRxFACE upright = FaceAt(body, {28, 10, 20});
        qrx::set_position_tracking(upright, {3, GqGeMatrix3d::translation({29, 10, 20})});
        QRxUnfold unfold;
        unfold.set_body(body);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(body, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        if (c.k > 0) unfold.set_default_deformation_method(new ConstantK(c.k));
        ASSERT_OK(unfold.compute()) << c.name;

        const double k = c.k > 0 ? c.k : 0.5;
        const int turns = c.z ? 2 : 1;
        const double allowance = k * 2 * pi / 2;
        const double length = c.legs + turns * allowance;
        EXPECT_TRUE(is_solid_of(body, 40 * length)) << c.name;
        EXPECT_NEAR(bounds(body).low().x(), 0, 1e-6) << c.name;
        EXPECT_NEAR(bounds(body).high().x(), length, 1e-6) << c.name;
        EXPECT_NEAR(bounds(body).low().z(), 0, 1e-6) << c.name;
        EXPECT_NEAR(bounds(body).high().z(), 2, 1e-6) << c.name;
        // Every face is still there, and each turn adds its two strip faces.
        const ObeVector<QRxFACE> after = qrx::faces_of(body);
        EXPECT_EQ(after.size(), faces.size() + 2 * turns) << c.name;
        for (const QRxFACE& face : faces) EXPECT_NE(std::ranges::find(after, face), after.end()) << c.name;
        for (const QRxFACE& face : after) EXPECT_TRUE(qrx::is_PlanarFace(face));

        // The upright's frame went with it: 18 past the first strip, at half the thickness.
        std::vector<qrx::QRxTrackRequest> tracks;
        qrx::get_tracked_nettransforms(upright, tracks);
        ASSERT_EQ(tracks.size(), 1u);
        const GqGePoint3d tracked = tracks[0].second * GqGePoint3d(29, 10, 20);
        EXPECT_NEAR(tracked.distanceTo({28 + allowance + 18, 10, 1}), 0, 1e-6) << c.name;

        // The strips are bends of no radius to the host: their edges are zero-radius edges, marked, and
        // their faces carry flat-bend records.
        ObeVector<QRxEDGE> edges;
        unfold.get_zero_bend_edges(edges);
        ASSERT_EQ(edges.size(), 4u * turns) << c.name;
        unfold.TagZeroBends();
        for (const QRxEDGE& edge : edges) {
            EXPECT_NE(qrx::find_attrib_def<QRxUFZeroRadiusEdgeAttribDef>(edge), nullptr) << c.name;
            EXPECT_TRUE(BK::get_fp_extent_attrib(xqrx::GetPointer(QRxENTITY(edge)))) << c.name;
        }
        const QRxFACE strip = FaceAt(body, {28 + allowance / 2, 10, 2});
        EXPECT_EQ(std::ranges::find(faces, strip), faces.end()) << c.name;
        EXPECT_TRUE(BK::get_fp_front_face_attrib(xqrx::GetPointer(QRxENTITY(strip)))) << c.name;
        EXPECT_TRUE(VEK::find_flat_bend_record(xqrx::GetPointer(QRxENTITY(strip))).has_value()) << c.name;
        std::vector<GqGePlane> planes;
        std::vector<unsigned long long> ids;
        unfold.get_virtual_junction_planes(planes, ids);
        ASSERT_EQ(planes.size(), turns + 1u) << c.name;
        EXPECT_NEAR(planes[0].pointOnPlane().x, 28, 1e-9) << c.name;
        EXPECT_NEAR(std::abs(planes[0].normal().x), 1, 1e-9) << c.name;
        if (c.z) {
            EXPECT_NEAR(planes[2].pointOnPlane().x, 28 + allowance + 26, 1e-9) << c.name;
        }
        EXPECT_TRUE(unfold.get_error_reports().empty()) << c.name;
        // Folded back by their strips from the edges on the side that stays, the turns are sharp again and
        // marked so; the strips are gone and every other face is back where it was.
        std::vector<RefoldInfo> infos{{strip, EdgeAt(body, {28, 10, 2}), 0}};
        if (c.z) {
            const double second = 28 + allowance + 26;
            infos.push_back(
                {FaceAt(body, {second + allowance / 2, 10, 2}), EdgeAt(body, {second, 10, 2}), 0});
        }
        QRxRefold refold(partition, body, infos, nullptr);
        ASSERT_OK(refold.compute()) << c.name;
        EXPECT_TRUE(is_solid_of(body, folded)) << c.name;
        EXPECT_TRUE(is_equal(bounds(body).high(), VEK::position(c.z ? 58 : 30, 20, 30))) << c.name;
        EXPECT_TRUE(is_equal(bounds(body).low(), VEK::position(0, 0, 0))) << c.name;
        const ObeVector<QRxFACE> refolded = qrx::faces_of(body);
        EXPECT_EQ(refolded.size(), faces.size()) << c.name;
        for (const QRxFACE& face : faces)
            EXPECT_NE(std::ranges::find(refolded, face), refolded.end()) << c.name;
        const QRxEDGE inner = EdgeAt(body, {28, 10, 2});
        EXPECT_NE(qrx::find_attrib_def<QRxUFZeroRadiusEdgeAttribDef>(inner), nullptr) << c.name;
        EXPECT_EQ(qrx::faces_of(inner).size(), 2u) << c.name;
    }
}

TEST_F(Unfolds, ARoundBendAndAJunctionOfNoRadiusBeyondItLieFlatWithTheirHoles) {
    // The bracket's upright turns sharp into a flange along z = 45 on top, inside on its back: legs 30,
    // 38 (x = 35 from z = 5 to 43) and 25 (z = 43 from x = 35 to 60), the round bend's layer of radius 4 and
    // the sharp one's allowance 0.5 x 2 x pi/2; a hole of radius 2 in the first leg and in the flange.
    QRxBODY body = United(Bracket(), Block({35, 0, 43}, {60, 20, 45}));
    body = Subtracted(body, Cylinder({10, 10, -1}, {10, 10, 3}, 2));
    body = Subtracted(body, Cylinder({50, 10, 42}, {50, 10, 46}, 2));
    const QRxFACE flange_hole = FaceAt(body, {52, 10, 44});
    const double folded = volume(body);
    const std::size_t faces = qrx::faces_of(body).size();
    QRxUnfold unfold;
    unfold.set_body(body);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(body, {5, 5, 2}), {5, 5, 2}, {0, 0, 1});
    ASSERT_OK(unfold.compute());
    const double length = 30 + 2 * pi + 38 + pi / 2 + 25;
    EXPECT_TRUE(is_solid_of(body, 40 * length - 16 * pi));
    EXPECT_NEAR(bounds(body).high().x(), length, 1e-6);
    EXPECT_NEAR(bounds(body).high().z(), 2, 1e-6);
    // The flange's hole went with it, 10 short of its end.
    ASSERT_TRUE(qrx::is_CylindricalFace(flange_hole));
    EXPECT_NEAR(bounds(flange_hole).low().x(), length - 10 - 2, 1e-6);
    EXPECT_NEAR(bounds(flange_hole).high().x(), length - 10 + 2, 1e-6);
    // Both fold back in one refold: the round bend by its face from x = 30, the strip from the upright.
    const double strip_start = 30 + 2 * pi + 38;
    QRxRefold refold(partition, body,
                     std::vector<RefoldInfo>{{FaceAt(body, {30 + pi, 10, 2}), EdgeAt(body, {30, 10, 2}), 0},
                                             {FaceAt(body, {strip_start + pi / 4, 10, 2}),
                                              EdgeAt(body, {strip_start, 10, 2}), 0}},
                     nullptr);
    ASSERT_OK(refold.compute());
    EXPECT_TRUE(is_solid_of(body, folded));
    EXPECT_TRUE(is_equal(bounds(body).high(), VEK::position(60, 20, 45)));
    EXPECT_NEAR(bounds(flange_hole).low().x(), 48, 1e-6);
    EXPECT_EQ(qrx::faces_of(body).size(), faces);
}

TEST_F(Unfolds, AZeroRadiusJunctionAtAnyAngleLiesFlatOrFailsWithNothingChanged) {
    // A leg turned up by 60 degrees from the inner edge at x = 10: inner legs 10 and 20, allowance k t pi/3.
    const GqGeVector3d along(std::cos(pi / 3), 0, std::sin(pi / 3));
    const GqGeVector3d outwards(std::sin(pi / 3), 0, -std::cos(pi / 3));
    const double past = 1 / std::sin(pi / 3);  // the inner edge lies this far up the leg from its lower end
    const GqGePoint3d outer = GqGePoint3d(10, 0, 2) + outwards * 2 - along * past;
    QRxBODY turned =
        United(Block({0, 0, 0}, {outer.x, 12, 2}), Slab(outer, outwards * -2, along * (20 + past)));
    const double folded = volume(turned);
    const VEK::position high = bounds(turned).high();
    ASSERT_TRUE(is_solid_of(turned, folded));
    ASSERT_EQ(qrx::faces_of(turned).size(), 8u);
    {
        QRxUnfold unfold;
        unfold.set_body(turned);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(turned, {5, 6, 2}), {5, 6, 2}, {0, 0, 1});
        unfold.set_default_deformation_method(new ConstantK(0.3));
        ASSERT_OK(unfold.compute());
        const double length = 30 + 0.3 * 2 * pi / 3;
        EXPECT_TRUE(is_solid_of(turned, 24 * length));
        EXPECT_NEAR(bounds(turned).high().x(), length, 1e-6);
        EXPECT_NEAR(bounds(turned).high().z(), 2, 1e-6);
        EXPECT_EQ(qrx::faces_of(turned).size(), 10u);
        // And back, by its strip from the edge on the plate that stays.
        const double allowance = 0.3 * 2 * pi / 3;
        QRxRefold refold(partition, turned,
                         std::vector<RefoldInfo>{
                             {FaceAt(turned, {10 + allowance / 2, 6, 2}), EdgeAt(turned, {10, 6, 2}), 0}},
                         nullptr);
        ASSERT_OK(refold.compute());
        EXPECT_TRUE(is_solid_of(turned, folded));
        EXPECT_EQ(qrx::faces_of(turned).size(), 8u);
        EXPECT_TRUE(is_equal(bounds(turned).high(), high));
    }
    // A wall along part of the plate's edge: the turn's section on the plate's side runs on past the wall,
    // so the two sides of the turn differ.
    {
        const QRxBODY walled = United(Block({0, 0, 0}, {30, 20, 2}), Block({0, 0, 2}, {20, 2, 10}));
        const double before = volume(walled);
        QRxUnfold unfold;
        unfold.set_body(walled);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(walled, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        EXPECT_TRUE(FailedWith(unfold.compute(), 0xE0120199, 193));
        EXPECT_TRUE(is_solid_of(walled, before));
    }
    // At k 0 the layer that keeps its length is the inner edge itself: no strip to lay.
    {
        const QRxBODY l = United(Block({0, 0, 0}, {30, 20, 2}), Block({28, 0, 2}, {30, 20, 30}));
        QRxUnfold unfold;
        unfold.set_body(l);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(l, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        unfold.set_default_deformation_method(new ConstantK(0));
        EXPECT_TRUE(FailedWith(unfold.compute(), 0xE0120199, 193));
        EXPECT_TRUE(is_solid_of(l, 1200 + 1120));
    }
    // A hole through the turn leaves no even section to lay flat.
    const QRxBODY holed = Subtracted(United(Block({0, 0, 0}, {30, 20, 2}), Block({28, 0, 2}, {30, 20, 30})),
                                     Cylinder({26, 10, 4}, {32, 10, -2}, 0.5));
    const double volume_before = volume(holed);
    const ObeVector<QRxFACE> faces = qrx::faces_of(holed);
    QRxUnfold unfold;
    unfold.set_body(holed);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(holed, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    EXPECT_TRUE(FailedWith(unfold.compute(), 0xE0120199, 193));
    EXPECT_TRUE(is_solid_of(holed, volume_before));
    EXPECT_EQ(qrx::faces_of(holed), faces);
    // The notes still name the sharp edges, which the hole cut in two on each side.
    ObeVector<QRxEDGE> edges;
    unfold.get_zero_bend_edges(edges);
    EXPECT_EQ(edges.size(), 4u);
}

TEST_F(Unfolds, PunchesAreTakenOutOfTheSheetOrReported) {
    // A boss stands on the long leg: punch 7. Punch 9 names the leg's end face, which nothing can close over.
    const QRxBODY body = United(Bracket(), Block({10, 5, 2}, {20, 15, 4}));
    const QRxFACE top = FaceAt(body, {5, 10, 2});
    const QRxFACE end = FaceAt(body, {0, 10, 1});
    QRxUnfold unfold;
    unfold.set_body(body);
    unfold.set_thickness(2);
    unfold.set_alignment(top, {5, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.44));
    for (const GqGePoint3d& at : {GqGePoint3d(15, 10, 4), GqGePoint3d(10, 10, 3), GqGePoint3d(20, 10, 3),
                                  GqGePoint3d(15, 5, 3), GqGePoint3d(15, 15, 3)})
        unfold.set_punch_face_remove_hint(FaceAt(body, at), 7);
    unfold.set_punch_face_remove_hint(end, 9);
    // A hint whose low half reads negative is no hint.
    unfold.set_punch_face_remove_hint(FaceAt(body, {35, 10, 20}), 0x80000000ull);

    // An analysis takes the boss out and puts it back: its report names the face that stays.
    const double with_boss = volume(body);
    ASSERT_OK(unfold.analyze());
    EXPECT_TRUE(is_solid_of(body, with_boss));
    {
        ObeVector<QRxFACE> all, front, back;
        unfold.get_new_punch_faces(7, all, front, back);
        EXPECT_EQ(front, ObeVector<QRxFACE>{top});
    }
    EXPECT_TRUE(FailedWith(unfold.compute(), 0xA01201AE, 670));
    EXPECT_TRUE(is_solid_of(body, 2800 + 77.6 * pi));
    EXPECT_EQ(qrx::faces_of(body).size(), 10u);
    ObeVector<QRxFACE> all, front, back;
    unfold.get_new_punch_faces(7, all, front, back);
    EXPECT_EQ(front, ObeVector<QRxFACE>{top});
    EXPECT_TRUE(back.empty());
    EXPECT_EQ(all, front);
    unfold.get_new_punch_faces(9, all, front, back);
    EXPECT_EQ(all.size(), 1u);

    ObeVector<QRxENTITY> faces;
    bool flag = true;
    EXPECT_TRUE(FailedWith(unfold.get_punch_error_report(faces, flag), 0xA01201AE, 883));
    EXPECT_EQ(faces, ObeVector<QRxENTITY>{end});
    EXPECT_FALSE(flag);
    flag = true;
    EXPECT_OK(unfold.get_punch_error_report(faces, flag));
    EXPECT_TRUE(flag);
}

/// A prism of the parallelogram from `corner` along `first` and `second`, swept along `third`.
QRxBODY Prism(const GqGePoint3d& corner, const GqGeVector3d& first, const GqGeVector3d& second,
              const GqGeVector3d& third) {
    QRxBODY prism = Parallelogram(corner, first, second, Sided::kSingle);
    EXPECT_OK(qrx::sweep_profile_vec(prism, third, 0));
    return prism;
}

TEST_F(Unfolds, AConeBendDevelopsIntoASector) {
    // Thickness 2. The inner cone has its apex at V = (30, 0, 2) and a half angle of 30 degrees, its axis
    // rising along a in the yz plane, so that its lowest ruling runs along y on the top of the plate
    // z in [0, 2], x in [0, 30]. The sheet lies between the planes square to a at 10 and 30 from V. It
    // turns a quarter about a, and leaves as a plate 20 wide tangent to the cone along the ruling g there.
    const double t = 2;
    const double alpha = pi / 6;
    const double c = std::cos(alpha), s = std::sin(alpha);
    const GqGePoint3d apex(30, 0, 2);
    const GqGeVector3d x(1, 0, 0), y(0, 1, 0), a(0, c, s), b(0, -s, c);
    const GqGeVector3d g = a * c + x * s;
    const double near = 10, far = 30, width = 20;
    // Aligned on the inner side, and on the outer: the same flat pattern, laid from either side.
    for (const double side : {2.0, 0.0}) {
        const QRxBODY ring = Subtracted(Cone(apex + a * near, apex + a * far, near * std::tan(alpha) + t / c,
                                             far * std::tan(alpha) + t / c),
                                        Cone(apex + a * (near - 1), apex + a * (far + 1),
                                             (near - 1) * std::tan(alpha), (far + 1) * std::tan(alpha)));
        const QRxBODY quarter =
            Intersected(ring, Prism(apex + a * (near - 5), x * 25, b * -25, a * (far - near + 10)));
        const QRxBODY first = Prism(apex + y * (near / c), x * -30, y * ((far - near) / c), b * (-t / c));
        const QRxBODY second = Prism(apex + g * (near / c), g * ((far - near) / c), b * width, x * (t / c));
        QRxBODY body = United(United(first, quarter), second);
        const double folded = volume(body);
        const VEK::box bounds_before = bounds(body);
        ASSERT_TRUE(is_solid_of(body, folded));

        QRxUnfold unfold;
        unfold.set_body(body);
        unfold.set_thickness(t);
        unfold.set_alignment(FaceAt(body, {10, 15, side}), {10, 15, side}, {0, 0, side > 1 ? 1.0 : -1.0});
        unfold.set_default_deformation_method(new ConstantK(0.5));
        ASSERT_OK(unfold.compute());

        // The layer 1 below the inner side develops about its own apex Vn = V - a / sin 30, which lies in the
        // plate's layer z = 1, through pi/2 x sin 30 = pi/4. The leaving plate's layer point at l along g
        // from Vn and m along b comes to Vn + l (y cos 45 + x sin 45) + m (x cos 45 - y sin 45).
        const GqGePoint3d layer_apex = apex - a * (1 / s);
        EXPECT_NEAR(layer_apex.z, 1, 1e-12);
        const double turn = pi / 2 * s;
        const GqGeVector3d along = y * std::cos(turn) + x * std::sin(turn);
        const GqGeVector3d onwards = x * std::cos(turn) - y * std::sin(turn);
        const GqGeVector3d up(0, 0, 1);
        // The leaving plate's far face runs along x, so its back edge lies t tan 30 farther along g.
        std::vector<GqGePoint3d> corners;
        for (const double from : {near, far}) {
            const double l = from / c + 1 / std::tan(alpha);
            corners.push_back(layer_apex + along * l + onwards * width + up);
            corners.push_back(layer_apex + along * (l + t * std::tan(alpha)) + onwards * width - up);
        }
        const std::vector<VEK::VERTEX*> vertices = VEK::vertices_of(xqrx::GetPointer(body));
        for (const GqGePoint3d& corner : corners) {
            double nearest = 1e9;
            for (const VEK::VERTEX* vertex : vertices)
                nearest = std::min(
                    nearest, VEK::distance(vertex->coords(), VEK::position(corner.x, corner.y, corner.z)));
            EXPECT_LT(nearest, 1e-4) << corner.x << " " << corner.y << " " << corner.z;
        }
        EXPECT_NEAR(bounds(body).low().z(), 0, 1e-4);
        EXPECT_NEAR(bounds(body).high().z(), 2, 1e-4);
        std::vector<QRxBend> bends;
        EXPECT_OK(unfold.get_Bends(bends));
        ASSERT_EQ(bends.size(), 1u);
        EXPECT_NEAR(bends[0].angle, pi / 2, 1e-9);
        // The sides square to a lie t tan 30 farther along the rulings on the outer face than on the inner.
        const double shift = side > 1 ? 0 : t * std::tan(alpha);
        // Square to the sheet under the front junction's middle: the ruling there lies 20 / cos 30 from V.
        EXPECT_NEAR(bends[0].radius, (20 / c + shift) * s / c, 1e-6);
        for (const QRxFACE& face : bends[0].frontFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));
        for (const QRxFACE& face : bends[0].backFaces) EXPECT_TRUE(qrx::is_PlanarFace(face));
        // The front face develops into the sector of its layer points, between the rulings' lengths from Vn.
        ASSERT_EQ(bends[0].frontFaces.size(), 1u);
        const double inner = near / c + 1 / std::tan(alpha) + shift,
                     outer = far / c + 1 / std::tan(alpha) + shift;
        EXPECT_NEAR(area(bends[0].frontFaces[0]), turn / 2 * (outer * outer - inner * inner), 1e-3);
        EXPECT_TRUE(is_solid_of(body, volume(body)));
        // Its centre line runs along the ruling that halves the sector, across the face.
        ObeVector<QRxEDGE> lines;
        unfold.get_bend_centerlines_front(lines);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(length(lines[0]), (far - near) / c, 1e-4);
        const GqGeVector3d halving = y * std::cos(turn / 2) + x * std::sin(turn / 2);
        const VEK::box box = bounds(lines[0]);
        const GqGePoint3d start = layer_apex + up + halving * inner;
        EXPECT_NEAR(box.low().x(), start.x, 1e-4);
        EXPECT_NEAR(box.high().x(), start.x + halving.x * (far - near) / c, 1e-4);
        // Folded back by its record from the edge on the first plate, the sector is the cones again.
        const QRxFACE inner_face = bends[0].frontFaces[0];
        QRxRefold refold(
            partition, body,
            std::vector<RefoldInfo>{{inner_face, EdgeAt(body, {30, (near + far) / 2 / c, side}), 0}},
            nullptr);
        ASSERT_OK(refold.compute());
        EXPECT_TRUE(is_solid_of(body, folded, 1e-4));
        ASSERT_TRUE(qrx::is_ConicalFace(inner_face));
        GqGePoint3d centre;
        GqGeVector3d axis;
        double radius = 0, half_angle = 0;
        bool expanding = false;
        qrx::get_def_cone(qrx::get_surface_equation(inner_face), centre, axis, radius, half_angle, expanding);
        EXPECT_NEAR(half_angle, alpha, 1e-9);
        EXPECT_NEAR(std::abs(axis.dotProduct(a)), 1, 1e-9);
        EXPECT_NEAR((centre - apex).crossProduct(a).length(), 0, 1e-6);
        EXPECT_NEAR(bounds(body).high().x(), bounds_before.high().x(), 1e-4);
        EXPECT_NEAR(bounds(body).high().z(), bounds_before.high().z(), 1e-4);
    }
}

TEST_F(Unfolds, AHoleAcrossTwoBendsThatMeetLiesFlatAndFoldsBack) {
    // Two quarter turns of inner radius 3 that meet at x in [33, 35], z = 5, the second turning back, and a
    // hole of radius 1 along x through where they meet, so that its wall lies in both zones.
    const auto ring = [](double x, const GqGePoint3d& low, const GqGePoint3d& high) {
        return Intersected(Subtracted(Cylinder({x, 0, 5}, {x, 20, 5}, 5), Cylinder({x, 0, 5}, {x, 20, 5}, 3)),
                           Block(low, high));
    };
    QRxBODY body = United(Block({0, 0, 0}, {30, 20, 2}), ring(30, {30, 0, 0}, {35, 20, 5}));
    body = United(United(body, ring(38, {33, 0, 5}, {38, 20, 10})), Block({38, 0, 8}, {60, 20, 10}));
    body = Subtracted(body, Cylinder({31, 10, 5}, {37, 10, 5}, 1));
    const double folded = volume(body);
    ASSERT_TRUE(is_solid_of(body, folded));

    QRxUnfold unfold;
    unfold.set_body(body);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(body, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    ASSERT_OK(unfold.compute());
    // Each half of the hole keeps the measure of its turn and depth, times the layer's radius 4: per turn
    // 4 x the integral over radii 3..5 and turns 0..pi/2 of the chord 2 sqrt(1 - (radius cos turn)^2).
    double chords = 0;
    constexpr int kSteps = 2000;
    for (int i = 0; i < kSteps; ++i) {
        const double radius = 3 + 2 * (i + 0.5) / kSteps;
        for (int j = 0; j < kSteps; ++j) {
            const double across = radius * std::cos(pi / 2 * (j + 0.5) / kSteps);
            if (across < 1) chords += 2 * std::sqrt(1 - across * across);
        }
    }
    chords *= (2.0 / kSteps) * (pi / 2 / kSteps);
    const double length = 30 + 2 * 4 * pi / 2 + 22;
    EXPECT_TRUE(is_solid_of(body, 40 * length - 2 * 4 * chords, 1e-4));
    EXPECT_NEAR(bounds(body).high().x(), length, 1e-6);
    EXPECT_NEAR(bounds(body).low().z(), 0, 1e-6);
    EXPECT_NEAR(bounds(body).high().z(), 2, 1e-6);

    std::vector<QRxBend> bends;
    ASSERT_OK(unfold.get_Bends(bends));
    ASSERT_EQ(bends.size(), 2u);
    const std::vector<RefoldInfo> infos = FromFirstLeg(bends);
    QRxRefold refold(partition, body, infos, nullptr);
    ASSERT_OK(refold.compute());
    EXPECT_TRUE(is_solid_of(body, folded, 1e-4));
    EXPECT_NEAR(bounds(body).high().z(), 10, 1e-4);
    EXPECT_NEAR(bounds(body).high().x(), 60, 1e-4);
}

/// The bracket unfolded with an option set on its unfold first.
QRxBODY UnfoldedBracket(const std::function<void(QRxUnfold&, const QRxBODY&)>& option,
                        HuxResult* result = nullptr, long version = -1) {
    const QRxBODY bracket = Bracket();
    QRxUnfold unfold(nullptr, version);
    unfold.set_body(bracket);
    unfold.set_thickness(2);
    unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
    unfold.set_default_deformation_method(new ConstantK(0.44));
    option(unfold, bracket);
    const HuxResult computed = unfold.compute();
    if (result) *result = computed;
    EXPECT_OK(computed);
    return unfold.get_body();
}

const GqGePoint3d kInnerBend{30 + 3 * std::sqrt(0.5), 10, 5 - 3 * std::sqrt(0.5)};
const GqGePoint3d kOuterBend{30 + 5 * std::sqrt(0.5), 10, 5 - 5 * std::sqrt(0.5)};

TEST_F(Unfolds, ARigidBendStaysFoldedUnlessItIsAlsoDeformable) {
    for (const bool deformable : {false, true}) {
        QRxFACE inner, top;
        const QRxBODY body = UnfoldedBracket([&](QRxUnfold& unfold, const QRxBODY& bracket) {
            inner = FaceAt(bracket, kInnerBend);
            top = FaceAt(bracket, {10, 10, 2});
            unfold.MarkRigid(std::vector<QRxFACE>{inner});
            if (deformable) unfold.MarkDeformable(std::vector<QRxFACE>{inner, top});
        });
        EXPECT_EQ(qrx::is_CylindricalFace(inner), !deformable);
        EXPECT_TRUE(is_solid_of(body, deformable ? 2800 + 77.6 * pi : kBracketVolume)) << deformable;
        EXPECT_NEAR(bounds(body).high().x(), deformable ? kFlatLength : 35, 1e-6) << deformable;
        // A face the host makes deformable carries the flat pattern's mark as a bend face does.
        EXPECT_EQ(BK::get_fp_deformable_attrib(xqrx::GetPointer(QRxENTITY(top))), deformable);
    }
}

TEST_F(Unfolds, OptionsOfTheFlatPattern) {
    {
        // With the flat-pattern option a copy lies flat and the body stays folded.
        QRxBODY original;
        const QRxBODY flat = UnfoldedBracket([&](QRxUnfold& unfold, const QRxBODY& bracket) {
            original = bracket;
            unfold.HackGetKapiObj()->set_flat_pattern_option(true);
        });
        EXPECT_NE(flat, original);
        EXPECT_TRUE(is_solid_of(original, kBracketVolume));
        EXPECT_TRUE(qrx::is_CylindricalFace(FaceAt(original, kInnerBend)));
        EXPECT_TRUE(is_solid_of(flat, 2800 + 77.6 * pi));
        EXPECT_NEAR(bounds(flat).high().x(), kFlatLength, 1e-6);
    }
    {
        // An unset thickness is measured at the alignment face.
        const QRxBODY flat =
            UnfoldedBracket([](QRxUnfold& unfold, const QRxBODY&) { unfold.set_thickness(0); });
        EXPECT_NEAR(bounds(flat).high().x(), kFlatLength, 1e-6);
        BK::Unfold plain;
        const QRxBODY bracket = Bracket();
        plain.set_body(xqrx::GetPointer(bracket));
        EXPECT_EQ(plain.compute(), BK::SMRESULT(BK::SMRESULT::kUnfoldFailed));
        delete plain.get_KAPI();
    }
    {
        // Junction reports and their marks leave out the edges of excluded faces.
        for (const bool excluded : {false, true}) {
            const QRxBODY bracket = Bracket();
            QRxUnfold unfold;
            unfold.set_body(bracket);
            unfold.set_thickness(2);
            unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
            if (excluded) unfold.set_excluded_faces_for_junctions({FaceAt(bracket, {10, 10, 0})});
            ASSERT_OK(unfold.compute());
            ObeVector<QRxEDGE> extents;
            EXPECT_OK(unfold.getBendExtents(extents));
            EXPECT_EQ(extents.size(), excluded ? 3u : 4u);
        }
    }
    {
        // Plates that overlap are not looked for with the bypass option.
        const QRxBODY l = FlangedL();
        QRxUnfold unfold;
        unfold.set_body(l);
        unfold.set_thickness(1);
        unfold.set_alignment(FaceAt(l, {10, 10, 1}), {10, 10, 1}, {0, 0, 1});
        unfold.set_bypass_option();
        EXPECT_OK(unfold.compute());
        std::vector<GqGeCurve3d*> curves;
        unfold.get_interfering_geom(curves);
        EXPECT_TRUE(curves.empty());
    }
}

TEST_F(Unfolds, BendFacesMadeForARefoldOutliveTheJunctionMarks) {
    for (const bool forRefold : {false, true}) {
        QRxBODY bracket = Bracket();
        QRxUnfold unfold;
        unfold.set_body(bracket);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(bracket, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        unfold.set_default_deformation_method(new ConstantK(0.44));
        unfold.set_for_refold(forRefold);
        ASSERT_OK(unfold.compute());
        unfold.UnTagUnfoldedJunctions();
        qrx::regularise_entity(xqrx::GetPointer(QRxENTITY(bracket)), false);
        // Else the flat bend faces merge with their plates, front and back.
        EXPECT_EQ(counts(bracket).faces, forRefold ? 10 : 6) << forRefold;
        if (forRefold) {
            ASSERT_OK(refold_bracket(bracket, partition));
            EXPECT_TRUE(is_solid_of(bracket, kBracketVolume));
        }
    }
}

TEST_F(Unfolds, OldAndNonManifoldSheets) {
    // Sheets of documents before version 34 pair their sides to the fitting tolerance.
    for (const long version : {33L, 34L}) {
        const QRxBODY plate = Block({0, 0, 0}, {30, 20, 2.0004});
        QRxUnfold unfold(nullptr, version);
        unfold.set_body(plate);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(plate, {10, 10, 2.0004}), {10, 10, 2}, {0, 0, 1});
        const HuxResult result = unfold.compute();
        if (version == 33)
            EXPECT_OK(result);
        else
            EXPECT_TRUE(FailedWith(result, 0xE012019A, 198));
    }
    // Two plates that share an edge: unfolded as any other body unless non-manifold bodies are refused.
    enum class Handling { kDefault, kNonManifold, kManifoldOnly, kPartial };
    for (const Handling handling :
         {Handling::kDefault, Handling::kNonManifold, Handling::kManifoldOnly, Handling::kPartial}) {
        const QRxBODY plates = United(Block({0, 0, 0}, {30, 20, 2}), Block({30, 20, 0}, {60, 40, 2}));
        ASSERT_EQ(counts(plates).lumps, 1);
        QRxUnfold unfold;
        unfold.set_body(plates);
        unfold.set_thickness(2);
        unfold.set_alignment(FaceAt(plates, {10, 10, 2}), {10, 10, 2}, {0, 0, 1});
        if (handling == Handling::kNonManifold) unfold.set_nonmanifold_unfold(true);
        if (handling == Handling::kManifoldOnly) unfold.set_nonmanifold_unfold(false);
        if (handling == Handling::kPartial) unfold.set_partial_unfold(true);
        const HuxResult result = unfold.compute();
        if (handling == Handling::kDefault || handling == Handling::kNonManifold)
            EXPECT_OK(result);
        else
            EXPECT_TRUE(FailedWith(result, 0xE0120199, 193));
        EXPECT_TRUE(is_solid_of(plates, 2400));
    }
}

TEST_F(Unfolds, ACycleOfBendsFailsWithItsReport) {
    const QRxBODY tube = SquareTube();
    // Four walls of 14 by 1, four quarter rings between radii 2 and 3.
    ASSERT_TRUE(is_solid_of(tube, 20 * (4 * 14 + 5 * pi / 4 * 4)));
    QRxUnfold unfold;
    unfold.set_body(tube);
    unfold.set_thickness(1);
    unfold.set_alignment(FaceAt(tube, {0, 10, 10}), {0, 10, 10}, {0, 1, 0});
    const double before = volume(tube);
    EXPECT_TRUE(FailedWith(unfold.compute(), 0xE01201A3, 244));
    EXPECT_TRUE(is_solid_of(tube, before));
    const std::vector<QRxUnfold::ErrorReport> reports = unfold.get_error_reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(FailedWith(reports[0].result, 0xE01201A3, 788));
    EXPECT_EQ(reports[0].entities.size(), 8u);
}

TEST_F(Unfolds, ABendThatClosesACycleLeavesOnePieceWhenItsZoneIsTakenOut) {
    {
        const QRxBODY bracket = Bracket();
        QRxRefoldBendPart part(bracket, nullptr);
        std::vector<QRxBODY> pieces;
        EXPECT_TRUE(part.get_bend_cycle_bodies(FaceAt(bracket, kInnerBend), EdgeAt(bracket, {30, 10, 2}),
                                               EdgeAt(bracket, {33, 10, 5}), pieces, /*withZone=*/true));
        ASSERT_EQ(pieces.size(), 3u);
        for (const QRxBODY& piece : pieces) EXPECT_TRUE(is_solid_of(piece, volume(piece)));
        EXPECT_NEAR(volume(pieces[0]) + volume(pieces[1]), 2800, 1e-6);
        EXPECT_NEAR(std::max(volume(pieces[0]), volume(pieces[1])), 1600, 1e-6);
        EXPECT_NEAR(volume(pieces[2]), 80 * pi, 1e-6);
        EXPECT_TRUE(is_solid_of(bracket, kBracketVolume));
    }
    const QRxBODY tube = SquareTube();
    const QRxFACE corner = FaceAt(tube, {7 + 2 * std::sqrt(0.5), 7 + 2 * std::sqrt(0.5), 10});
    std::vector<QRxBODY> pieces;
    QRxRefold refold(partition, const_cast<QRxBODY&>(tube), std::vector<RefoldInfo>{}, nullptr);
    EXPECT_FALSE(refold.get_bend_cycle_bodies(corner, EdgeAt(tube, {9, 7, 10}), EdgeAt(tube, {7, 9, 10}),
                                              pieces, false));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(is_solid_of(pieces[0], volume(tube) - 20 * 5 * pi / 4));
    // The unfold names the cycle through a face again after its failed computation.
    QRxUnfold unfold;
    unfold.set_body(tube);
    unfold.set_thickness(1);
    unfold.set_alignment(FaceAt(tube, {0, 10, 10}), {0, 10, 10}, {0, 1, 0});
    EXPECT_FALSE(unfold.compute().IsOk());
    for (const bool through : {true, false}) {
        QRxFACE face = through ? corner : FaceAt(tube, {0, 9.5, 0});
        QRxEDGE none;
        std::vector<std::vector<QRxFACE>> cycles;
        unfold.get_bend_cycles(face, none, none, cycles);
        // An end of the tube is on neither side of the sheet.
        ASSERT_EQ(cycles.size(), through ? 1u : 0u) << through;
        if (through) {
            EXPECT_EQ(cycles[0].size(), 8u);
        }
    }
}

TEST_F(Unfolds, ARefoldThatCrossesItselfFailsWhenAsked) {
    for (const bool detect : {true, false}) {
        const QRxBODY plate = Block({0, 0, 0}, {100, 10, 1});
        QRxRefoldBendPart part(plate, nullptr);
        part.set_detect_selfint(detect);
        part.set_bend(VEK::x_axis, 3, VEK::position(50, 5, 1), VEK::z_axis, 3 * pi / 2, 0, nullptr);
        if (detect) {
            EXPECT_TRUE(FailedWith(part.compute(), 0xE0120209, 224));
            EXPECT_TRUE(is_solid_of(plate, 1000));
            EXPECT_EQ(counts(plate).faces, 6);
        } else {
            EXPECT_OK(part.compute());
        }
    }
    EXPECT_TRUE(QRxRefoldBendPart(Block({0, 0, 0}, {1, 1, 1}), nullptr).get_detect_selfint());
}

}  // namespace
}  // namespace test
