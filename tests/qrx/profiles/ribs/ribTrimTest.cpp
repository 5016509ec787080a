#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/options.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/ribProfile.h"
#include "qrx/profiles/ribTrim.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/profiles/split.h"
#include "tests/qrx/profiles/ribs/ell.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using qrx::EImprintDirectionEnum;
using qrx::ETerminationType;

class RibTrim : public test::ModelTest {};

/// The triangle's prism from z = -1 to 1.
QRxBODY prism(const std::vector<GqGePoint3d>& corners) {
    std::vector<GqGePoint3d> loop = corners;
    loop.push_back(corners.front());
    QRxBODY body = test::Polyline(loop);
    EXPECT_OK(qrx::cover_coplanar_wires(body));
    EXPECT_OK(qrx::sweep_profile_vec(body, {0, 0, 2}, 0));
    return body;
}

/// The rib of a hypotenuse: an assembly prism over (-1,c) (c,-1) (-1,-1) whose edges along its short sides
/// are of the second kind, and the profile along its long bottom edge, of the first kind.
struct Rib {
    explicit Rib(double c = 15, bool markProfile = true) : c(c) {
        const double mid = (c - 1) / 2;
        for (const GqGePoint3d& at : {GqGePoint3d(mid, -1, -1), GqGePoint3d(-1, mid, -1),
                                      GqGePoint3d(mid, -1, 1), GqGePoint3d(-1, mid, 1)})
            qrx::CreateFaceTypeAttribute(test::EdgeAt(assembly, at), false);
        if (markProfile) qrx::CreateFaceTypeAttribute(test::EdgeAt(profile, {mid, mid, -1}), true);
        profiles.push_back(profile);
    }

    const double c;
    QRxBODY assembly = prism({{-1, c, -1}, {c, -1, -1}, {-1, -1, -1}});
    QRxBODY profile = test::Polyline({{-1, c, -1}, {c, -1, -1}});
    ObeVector<QRxBODY> profiles;
};

constexpr GqGeVector3d kUp{0, 0, 2};

HuxResult extruded(Rib& rib, QRxBODY& part, double draft = 0, qrx::Bool_type type = qrx::kUnion) {
    return qrx::trim_tool_body_for_extrusion(rib.assembly, part, rib.profiles, ETerminationType::kOneSide,
                                             kUp, nullptr, draft, false, type);
}

/// Whether any of the cell's faces, their edges or their vertices passes `marked`.
template <class Marked>
bool cell_has(CELL* cell, Marked marked) {
    ENTITY_LIST faces;
    qrx::get_cell_faces(cell, faces);
    for (ENTITY* face : faces) {
        VEK::vek_array<EDGE*> edges;
        KAPI_QUERY::get_edges(face, edges);
        VEK::vek_array<VERTEX*> vertices;
        KAPI_QUERY::get_vertices(face, vertices);
        if (marked(face) || std::ranges::any_of(edges, marked) || std::ranges::any_of(vertices, marked))
            return true;
    }
    return false;
}

bool has_named(const ENTITY* entity, const char* name) { return VEK::find_named_attrib(entity, name); }

TEST_F(RibTrim, MarksOfTheAssemblyReachTheCellsThroughStageOne) {
    // The assembly of a prism, a wire on its long bottom edge that stops half way, and a sheet on its long
    // side; then stage one with the L. The inner cell is the triangle (2,2) (12,2) (2,12) between the arms.
    QRxBODY part = test::Ell();
    QRxBODY assembly = prism({{-1, 15, -1}, {15, -1, -1}, {-1, -1, -1}});
    const QRxBODY wire = test::Polyline({{-1, 15, -1}, {7, 7, -1}});
    qrx::CreateFaceTypeAttribute(test::EdgeAt(wire, {3, 11, -1}), true);
    constexpr VEK::NamedActions kActions{VEK::ga_split_action::kCopy, VEK::ga_merge_action::kKeepAll,
                                         VEK::ga_trans_action::kIgnore, VEK::ga_copy_action::kCopy};
    VEK::vek_array<VERTEX*> ends;
    KAPI_QUERY::get_vertices(xqrx::GetPointer(wire), ends);
    VERTEX* end = *std::ranges::find_if(ends, [](const VERTEX* v) { return v->coords().x() > 6; });
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(end, "INTERSECTION", std::int32_t{1}, kActions).ok());
    QRxBODY sheet = test::Polyline({{-1, 15, -1}, {15, -1, -1}});
    ASSERT_OK(qrx::sweep_profile_vec(sheet, kUp, 0));
    ENTITY_LIST sheetFaces;
    ASSERT_TRUE(KAPI_QUERY::get_faces(xqrx::GetPointer(sheet), sheetFaces).ok());
    ASSERT_EQ(sheetFaces.count(), 1);
    ASSERT_TRUE(
        KAPI_GENERIC_NAMED_ATTRIB::add(sheetFaces[0], "OPEN_PROFILE", std::int32_t{0}, kActions).ok());
    {
        const VEK::OptionScope allFreeEdges(VEK::KAPI_LEGACY::all_free_edges_option, 1);
        KAPI_BOOLEAN boolean;
        ASSERT_TRUE(boolean
                        .do_full_boolean(xqrx::GetPointer(wire), xqrx::GetPointer(assembly),
                                         BOOL_TYPE::kNonRegularUnion)
                        .ok());
        ASSERT_TRUE(boolean
                        .do_full_boolean(xqrx::GetPointer(sheet), xqrx::GetPointer(assembly),
                                         BOOL_TYPE::kNonRegularUnion)
                        .ok());
    }
    QRxCellGraph cells;
    ASSERT_OK(qrx::selective_boolean_stage1(part, assembly, cells));

    CELL* inner = nullptr;
    for (CELL* cell : cells.vertices()) {
        ENTITY_LIST faces;
        qrx::get_cell_faces(cell, faces);
        const bool beside_arms = std::ranges::all_of(faces, [](ENTITY* face) {
            const VEK::box box = test::bounds(xqrx::MakeCurrency(face));
            return box.low().x() > 1.5 && box.low().y() > 1.5;
        });
        if (beside_arms) inner = cell;
    }
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(cells.get_vertex_kind(inner, QRxCellGraph::kInTool), 0);
    EXPECT_EQ(cells.get_vertex_kind(inner, QRxCellGraph::kInBlank), 0);
    EXPECT_TRUE(cell_has(inner, [](const ENTITY* entity) {
        const auto kind = qrx::find_attrib<QRxFaceKindAttribDef>(const_cast<ENTITY*>(entity));
        return kind.second && kind.second->kind == 1 && VEK::entity_cast<EDGE>(entity);
    }));
    EXPECT_TRUE(cell_has(inner, [](const ENTITY* entity) {
        return VEK::entity_cast<FACE>(entity) && has_named(entity, "OPEN_PROFILE");
    }));
    EXPECT_TRUE(cell_has(inner, [](const ENTITY* entity) {
        return VEK::entity_cast<VERTEX>(entity) && has_named(entity, "INTERSECTION");
    }));
}

TEST_F(RibTrim, ExtrudedRibKeepsTheCellsBetweenItsProfileAndThePart) {
    // The rib fills the corner of the L up to the hypotenuse: the triangle (0,0) (14,0) (0,14), 2 high.
    QRxBODY part = test::Ell();
    Rib rib;
    ASSERT_OK(extruded(rib, part));
    EXPECT_TRUE(test::is_solid_of(part, 98 * 2));
    EXPECT_EQ(rib.assembly, part);
    EXPECT_TRUE(rib.profiles.front().IsNULL());
    // A draft just short of a right angle is accepted. The tilted sheet only splits cells that are all kept.
    QRxBODY again = test::Ell();
    Rib steep;
    ASSERT_OK(extruded(steep, again, qrx::kSteepestExtrusionDraft));
    EXPECT_TRUE(test::is_solid_of(again, 98 * 2));
}

TEST_F(RibTrim, TerminationsSweepOneSideOrHalfEachWay) {
    // The profile 1 below the prism, its long bottom edge of the first kind. Swept up by 2 its sheet covers
    // the lower half of the prism's long side; from 1 below to 1 above the profile, it only reaches that
    // edge, and no cell lies at the tool's faces. A termination of 1 sweeps as one side does.
    struct Case {
        ETerminationType termination;
        std::uint32_t code;
        double volume;
    };
    for (const Case& test :
         {Case{ETerminationType::kOneSide, 0, 196}, Case{ETerminationType::kOneSideToo, 0, 196},
          Case{ETerminationType::kBothSides, 0xE01200FE, 760}}) {
        QRxBODY part = test::Ell();
        Rib rib(15, false);
        qrx::CreateFaceTypeAttribute(test::EdgeAt(rib.assembly, {7, 7, -1}), true);
        rib.profile = test::Polyline({{-1, 15, -2}, {15, -1, -2}});
        rib.profiles = {rib.profile};
        const HuxResult result = qrx::trim_tool_body_for_extrusion(
            rib.assembly, part, rib.profiles, test.termination, kUp, nullptr, 0, false, qrx::kUnion);
        EXPECT_EQ(result.Code(), test.code);
        EXPECT_EQ(result.Line(), test.code ? 1178u : 0u);
        EXPECT_TRUE(test::is_solid_of(part, test.volume));
    }
}

TEST_F(RibTrim, TheBooleanKindAsksForMaterialOutsideOrInsideThePart) {
    // A rib across the corner of the L, (0,0) (0.5,0) (0,0.5), lies wholly inside the part.
    struct Case {
        qrx::Bool_type type;
        double c;
        std::uint32_t code;
        double volume;
    };
    for (const Case& test :
         {Case{qrx::kUnion, 1.5, 0xA0120178, 760}, Case{qrx::kSubtraction, 1.5, 0, 0.25},
          Case{qrx::kIntersection, 15, 0, 196}, Case{qrx::kNonRegularUnion, 15, 0xA0120178, 760}}) {
        SCOPED_TRACE(testing::Message() << test.type << " " << test.c);
        QRxBODY part = test::Ell();
        Rib rib(test.c);
        const HuxResult result = extruded(rib, part, 0, test.type);
        EXPECT_EQ(result.Code(), test.code);
        EXPECT_EQ(result.Line(), test.code ? 1945u : 0u);
        EXPECT_TRUE(test::is_solid_of(part, test.volume));
        EXPECT_EQ(rib.assembly, part);
    }
}

TEST_F(RibTrim, CellsAtAnOpenEndWhoseRayMissesThePartAreRefused) {
    // A second profile inside the triangle between the arms: its end at (7,7) looks away from the L, so with
    // marked ends that cell is refused and only the L's corner is kept, which a rib that adds material may
    // not be.
    struct Case {
        bool markEnds;
        qrx::Bool_type type;
        std::uint32_t code;
        double volume;
    };
    for (const Case& test : {Case{false, qrx::kUnion, 0, 196}, Case{true, qrx::kSubtraction, 0, 96},
                             Case{true, qrx::kUnion, 0xA0120178, 760}}) {
        QRxBODY part = test::Ell();
        Rib rib;
        rib.profiles.push_back(test::Polyline({{6, 6, -1}, {7, 7, -1}}));
        EXPECT_EQ(
            qrx::trim_tool_body_for_extrusion(rib.assembly, part, rib.profiles, ETerminationType::kOneSide,
                                              kUp, nullptr, 0, test.markEnds, test.type)
                .Code(),
            test.code);
        EXPECT_TRUE(test::is_solid_of(part, test.volume));
    }
}

TEST_F(RibTrim, TwoSidedExtrusionSweepsBothWays) {
    // The profile half way up the prism's long side, swept up and down by 1.
    QRxBODY part = test::Ell();
    Rib rib(15, false);
    rib.profile = test::Polyline({{-1, 15, 0}, {15, -1, 0}});
    qrx::CreateFaceTypeAttribute(test::EdgeAt(rib.profile, {7, 7, 0}), true);
    rib.profiles = {rib.profile};
    ASSERT_OK(qrx::trim_tool_body_for_asymmetric_extrusion(rib.assembly, part, rib.profiles, {0, 0, 1},
                                                           {0, 0, -1}, nullptr, 0, 0, false, qrx::kUnion));
    EXPECT_TRUE(test::is_solid_of(part, 196));

    QRxBODY again = test::Ell();
    Rib steep;
    EXPECT_TRUE(test::FailedWith(
        qrx::trim_tool_body_for_asymmetric_extrusion(steep.assembly, again, steep.profiles, kUp, -kUp,
                                                     nullptr, 0, std::numbers::pi / 2, false, qrx::kUnion),
        0xE0120101, 1532));
    EXPECT_TRUE(test::is_solid_of(again, 760));
}

/// A revolved rib: the arc r 5 about the z axis through the block [0,10] x [-3.5,high] x [-1,1] cuts off the
/// cell r < 5, of which the part [0,1] x [-5,5] x [-5,5] shares the strip x < 1. The vertical profile at
/// (5,0) is of the first kind, the far edge x = 10 of the second.
struct RevolvedRib {
    explicit RevolvedRib(double high) : assembly(test::Block({0, -3.5, -1}, {10, high, 1})) {
        qrx::CreateFaceTypeAttribute(test::EdgeAt(profile, {5, 0, 0}), true);
        qrx::CreateFaceTypeAttribute(test::EdgeAt(assembly, {10, 0, -1}), false);
        qrx::CreateFaceTypeAttribute(test::EdgeAt(assembly, {10, 0, 1}), false);
        profiles.push_back(profile);
    }

    QRxBODY part = test::Block({0, -5, -5}, {1, 5, 5});
    QRxBODY assembly;
    QRxBODY profile = test::Polyline({{5, 0, -1}, {5, 0, 1}});
    ObeVector<QRxBODY> profiles;
};

TEST_F(RibTrim, RevolvedRibsSpanTheirAnglesAboutTheAxis) {
    constexpr double kDegree = std::numbers::pi / 180;
    const GqGePoint3d origin;
    const GqGeVector3d axis(0, 0, 1);
    // The area of the disc r 5 between y = a and y = b, right of the axis.
    const auto slab = [](double a, double b) {
        const auto f = [](double y) { return y / 2 * std::sqrt(25 - y * y) + 12.5 * std::asin(y / 5); };
        return f(b) - f(a);
    };
    {
        // Both sides of 100 degrees: from -50 to 50, across both sides of the block.
        RevolvedRib rib(3.5);
        ASSERT_OK(qrx::trim_tool_body_for_revolve(rib.assembly, rib.part, rib.profiles,
                                                  ETerminationType::kBothSides, EImprintDirectionEnum::kSwept,
                                                  origin, axis, 100 * kDegree, false, qrx::kUnion));
        EXPECT_TRUE(test::is_solid_of(rib.part, 2 * (slab(-3.5, 3.5) - 7)));
    }
    {
        // One side: from 0 to 100 the arc leaves the cell open below the axis.
        RevolvedRib rib(3.5);
        EXPECT_TRUE(test::FailedWith(
            qrx::trim_tool_body_for_revolve(rib.assembly, rib.part, rib.profiles, ETerminationType::kOneSide,
                                            EImprintDirectionEnum::kSwept, origin, axis, 100 * kDegree, false,
                                            qrx::kUnion),
            0xE01200FE, 1178));
        EXPECT_TRUE(test::is_solid_of(rib.part, 100));
    }
    // From -50 to 30 reaches both sides of the block [0,10] x [-3.5,2]; from -30 to 50 does not.
    for (const bool firstAngleFirst : {true, false}) {
        RevolvedRib rib(2);
        const HuxResult result = qrx::trim_tool_body_for_asymmetric_revolve(
            rib.assembly, rib.part, rib.profiles, origin, axis, 50 * kDegree, 30 * kDegree, firstAngleFirst,
            false, qrx::kUnion);
        if (firstAngleFirst) {
            ASSERT_OK(result);
            EXPECT_TRUE(test::is_solid_of(rib.part, 2 * (slab(-3.5, 2) - 5.5)));
        } else {
            EXPECT_TRUE(test::FailedWith(result, 0xE01200FE, 1178));
        }
    }
}

TEST_F(RibTrim, HolesInThePartStayOpenUnlessTheProfileCrossesThem) {
    // Holes of radius 0.5 through both arms: the rib leaves those inside the corner open, and fills the half
    // of the one at (13,1) that the hypotenuse cuts off on its side.
    QRxBODY part = test::Ell();
    for (const GqGePoint3d& at : {GqGePoint3d(5, 1, 0), GqGePoint3d(1, 5, 0), GqGePoint3d(13, 1, 0)})
        part = test::Subtracted(part,
                                test::Cylinder(at - GqGeVector3d(0, 0, 6), at + GqGeVector3d(0, 0, 6), 0.5));
    Rib rib;
    ASSERT_OK(extruded(rib, part));
    EXPECT_TRUE(test::is_solid_of(part, 196 - std::numbers::pi));
}

TEST_F(RibTrim, ACurvedPartBoundsTheRib) {
    // The block [3,8] x [-1,1] x [-1,1] against a cylinder of radius 5 about the z axis; the rib runs from
    // the cylinder out to the profile at x = 8.
    const auto f = [](double y) { return y / 2 * std::sqrt(25 - y * y) + 12.5 * std::asin(y / 5); };
    const double inside = f(1) - f(-1) - 6;
    for (const bool withPart : {false, true}) {
        QRxBODY part = test::Cylinder({0, 0, -5}, {0, 0, 5}, 5);
        QRxBODY assembly = test::Block({3, -1, -1}, {8, 1, 1});
        const QRxBODY profile = test::Polyline({{8, -1, -1}, {8, 1, -1}});
        qrx::CreateFaceTypeAttribute(test::EdgeAt(profile, {8, 0, -1}), true);
        ObeVector<QRxBODY> profiles{profile};
        if (withPart) {
            ASSERT_OK(qrx::trim_tool_body(assembly, part, profiles, ETerminationType::kOneSide,
                                          EImprintDirectionEnum::kSwept, kUp, nullptr, 0, false, 0, {},
                                          false));
            EXPECT_TRUE(test::is_solid_of(part, 250 * std::numbers::pi + 2 * (10 - inside)));
        } else {
            ASSERT_OK(qrx::trim_tool_body_for_extrusion(assembly, part, profiles, ETerminationType::kOneSide,
                                                        kUp, nullptr, 0, false, qrx::kUnion));
            EXPECT_TRUE(test::is_solid_of(part, 2 * (10 - inside)));
        }
    }
}

TEST_F(RibTrim, GeneralTrimKeepsThePartWithTheRib) {
    QRxBODY part = test::Ell();
    Rib rib;
    ASSERT_OK(qrx::trim_tool_body(rib.assembly, part, rib.profiles, ETerminationType::kOneSide,
                                  EImprintDirectionEnum::kSwept, kUp, nullptr, 0, false, 0, {}, false));
    EXPECT_TRUE(test::is_solid_of(part, 760 + 100));
    EXPECT_TRUE(rib.assembly.IsNULL());
}

TEST_F(RibTrim, RibsThatCannotBeChosenFailAndChangeNothing) {
    {
        QRxBODY part = test::Ell();
        Rib unmarked(15, false);
        EXPECT_TRUE(test::FailedWith(extruded(unmarked, part), 0xE01200FE, 1115));
        EXPECT_TRUE(test::is_solid_of(part, 760));
        EXPECT_EQ(unmarked.assembly, part);
        ASSERT_TRUE(unmarked.profiles.front().IsNotNULL());
        EXPECT_NEAR(test::length(unmarked.profile), 16 * std::sqrt(2.0), 1e-9);
    }
    {
        QRxBODY part = test::Ell();
        Rib steep;
        const QRxBODY assembly = steep.assembly;
        EXPECT_TRUE(test::FailedWith(extruded(steep, part, std::numbers::pi / 2), 0xE0120101, 1311));
        EXPECT_TRUE(test::is_solid_of(part, 760));
        EXPECT_TRUE(test::is_solid_of(assembly, 16 * 16));
    }
    {
        QRxBODY part = test::Ell();
        Rib none;
        none.profiles.clear();
        EXPECT_TRUE(test::FailedWith(extruded(none, part), 0xE0120144, 551));
        EXPECT_TRUE(test::is_solid_of(part, 760));
        EXPECT_EQ(none.assembly, part);
    }
    {
        // Wholly inside the part: no cell of the tool lies outside it.
        QRxBODY part = test::Ell();
        Rib inside(15, false);
        inside.assembly = prism({{0.5, 1.5, -1}, {1.5, 0.5, -1}, {0.5, 0.5, -1}});
        inside.profile = test::Polyline({{0.5, 1.5, -1}, {1.5, 0.5, -1}});
        qrx::CreateFaceTypeAttribute(test::EdgeAt(inside.profile, {1, 1, -1}), true);
        inside.profiles = {inside.profile};
        EXPECT_TRUE(test::FailedWith(extruded(inside, part), 0xE0120144, 1874));
        EXPECT_TRUE(test::is_solid_of(part, 760));
    }
}

TEST_F(RibTrim, SecondKindMarksOnVerticesCountWhenAsked) {
    // The second kind marks only the prism's corner at (-1,-1,-1). Counted, it keeps the strip outside the L
    // out of the rib; not counted, the strip joins it: 2 x 30 more.
    for (const double vertexSwitch : {-1.0, 0.0}) {
        QRxBODY part = test::Ell();
        QRxBODY assembly = prism({{-1, 15, -1}, {15, -1, -1}, {-1, -1, -1}});
        VEK::vek_array<VERTEX*> corners;
        KAPI_QUERY::get_vertices(xqrx::GetPointer(assembly), corners);
        for (VERTEX* corner : corners) {
            if (corner->coords().x() < -0.5 && corner->coords().y() < -0.5 && corner->coords().z() < 0)
                qrx::CreateFaceTypeAttribute(xqrx::MakeCurrency(corner), false);
        }
        const QRxBODY profile = test::Polyline({{-1, 15, -1}, {15, -1, -1}});
        qrx::CreateFaceTypeAttribute(test::EdgeAt(profile, {7, 7, -1}), true);
        ObeVector<QRxBODY> profiles{profile};
        ASSERT_OK(qrx::trim_tool_body(assembly, part, profiles, ETerminationType::kOneSide,
                                      EImprintDirectionEnum::kSwept, kUp, nullptr, 0, false, vertexSwitch, {},
                                      false));
        EXPECT_TRUE(test::is_solid_of(part, vertexSwitch < 0 ? 860 : 920));
    }
}

TEST_F(RibTrim, GeneralTrimOfAPlanarRibPiercedAtPoints) {
    // The rib is the strip 2 wide about the profile half way up the prism's long side, pierced twice; it
    // dangles in the cells, which are chosen by its faces, and goes with the part's own cells.
    QRxBODY part = test::Ell();
    Rib rib(15, false);
    rib.profile = test::Polyline({{-1, 15, 0}, {15, -1, 0}});
    qrx::CreateFaceTypeAttribute(test::EdgeAt(rib.profile, {7, 7, 0}), true);
    rib.profiles = {rib.profile};
    const GqGePlane level;
    ASSERT_OK(qrx::trim_tool_body(rib.assembly, part, rib.profiles, ETerminationType::kBothSides,
                                  EImprintDirectionEnum::kPlanar, {0, 0, 1}, &level, 2, false, 0,
                                  {{9.5, 4, 0}, {4, 9.5, 0}}, false));
    EXPECT_TRUE(test::is_solid_of(part, 760 + 100));
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(xqrx::GetPointer(part), edges);
    for (EDGE* edge : edges) {
        EXPECT_TRUE(qrx::find_all_attribs<QRxUFTemporaryNoMergeAttribDef>(edge).empty());
        EXPECT_FALSE(qrx::is_no_merge_entity(xqrx::MakeCurrency(edge)));
    }
    // Without the part's own cells.
    QRxBODY alone = test::Ell();
    Rib bare;
    ASSERT_OK(qrx::trim_tool_body(bare.assembly, alone, bare.profiles, ETerminationType::kOneSide,
                                  EImprintDirectionEnum::kSwept, kUp, nullptr, 0, false, 0, {}, true));
    EXPECT_TRUE(test::is_solid_of(alone, 196));
}

}  // namespace
