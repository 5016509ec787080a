/*
 * Checks how the kinds of attribute behave when the model under them changes. Marks are put on the
 * top face or front edge of a cube, which is then slotted, united with a neighbour, copied, moved
 * or reloaded, and the marks are counted or read again. Since each kind has its own policy for
 * split, merge, copy and save, many expectations are rows of counts or fields. The last tests
 * cover the quality check and the repair of a torus loop, which also work through the kernel's
 * real operations.
 */
#include <numbers>
#include <numeric>

#include "platform/gqge/matrix3d.h"
#include "qrx/attributes/accessors.h"
#include "qrx/attributes/bendKinds.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/attributes/entityQuality.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/attributes/legacyKinds.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/attributes/toolkitMarks.h"
#include "qrx/attributes/transformKinds.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "tests/qrx/attributes/markedCube.h"
#include "tests/support/kernel/checker.h"

namespace {

using qrx::entity_of;
using testing::ElementsAre;

class Kinds : public test::MarkedCube {
protected:
    /// How many attributes of the kind are on: the two pieces of a split top, a merged top of which only the
    /// tool's half had one, one of which both halves had one, a copied top, and a reloaded one.
    template <class Kind>
    std::vector<std::size_t> Fates() {
        std::vector<std::size_t> fates;
        // A mark is set first so that each trial can be rolled back to the same unmarked cube.
        // Without that, marks and slots of one trial would add up in the next.
        DELTA_STATE* start = (History().set_mark(), History().current_state());
        const auto marked = [](const QRxBODY& body) {
            // The comma returns the body after marking it, which lets the calls below be nested.
            return qrx::add_attrib<Kind>(entity_of(Tops(body)[0])), body;
        };
        // Adds up the marks on all top faces, so a split top with one mark on each piece counts 2,
        // and then undoes the trial.
        const auto note = [&](const QRxBODY& body) {
            const std::vector<std::size_t> counts = Counts<Kind>(Tops(body));
            fates.push_back(std::accumulate(counts.begin(), counts.end(), std::size_t{0}));
            History().roll_to(start);
        };
        marked(cube);
        Slot();
        note(cube);
        // The second argument is the body that remains. Here the mark comes from the tool, which
        // is used up by the union.
        Unite(marked(Neighbour()), cube);
        note(cube);
        Unite(marked(Neighbour()), marked(cube));
        note(cube);
        note(Copy(marked(cube)));
        note(Reloaded(marked(cube)));
        return fates;
    }
};

TEST_F(Kinds, EachPolicyHoldsThroughRealOperations) {
    // Read a row as split, merged from the tool, merged from both, copied, reloaded. The first
    // kind goes to both pieces and merges two marks into one; the second differs in keeping both
    // marks after a merge. A 0 at the end means that the kind is not saved.
    EXPECT_THAT(Fates<QRxTrackFaceAttribDef>(), ElementsAre(2, 1, 1, 1, 1));
    EXPECT_THAT(Fates<QRxMBxASideAttribDef>(), ElementsAre(2, 1, 2, 1, 1));
    EXPECT_THAT(Fates<QRxFaceKindAttribDef>(), ElementsAre(2, 1, 2, 1, 0));
    EXPECT_THAT(Fates<QRxEmbossOriginalFaceAttribDef>(), ElementsAre(2, 1, 1, 0, 0));
    EXPECT_THAT(Fates<QRxEntityQualityAttribDef>(), ElementsAre(1, 0, 1, 1, 1));
    EXPECT_THAT(Fates<QRxCutBodyIDAttribDef>(), ElementsAre(2, 0, 1, 1, 0));
    EXPECT_THAT(Fates<QRxDecalAttribDef>(), ElementsAre(2, 1, 2, 1, 1));
    EXPECT_THAT(Fates<QRxSplitEdgeAttribDef>(), ElementsAre(1, 0, 1, 1, 0));
    EXPECT_THAT(Fates<QRxMBxContourRollAttribDef>(), ElementsAre(2, 1, 1, 1, 1));
    EXPECT_THAT(Fates<QRxUFRobustPositionTrackAttribDef>(), ElementsAre(2, 1, 1, 1, 1));
    qrx::disallow_copy_analysis_attrib(true);
    EXPECT_THAT(Fates<QRxCEEntityAnalysisAttribDef>(), ElementsAre(1, 0, 1, 0, 0));
    // The switch is global, so it is set back for the tests that follow. The expectation above
    // does not leave the function when it fails, so this line is still reached.
    qrx::disallow_copy_analysis_attrib(false);
}

TEST_F(Kinds, EdgeMarksAreOnEachPieceOnceHoweverOftenItIsCopied) {
    const QRxEDGE edge = TopFrontEdges(cube).at(0);
    qrx::set_roll_extent(edge);
    qrx::set_bend_attrib(edge, 9);
    qrx::set_cutxBend_attrib(edge, 3, 4);
    // A second set on the same edge changes nothing: 3 and 4 are read back below.
    qrx::set_cutxBend_attrib(edge, 5, 6);
    qrx::set_corner_attrib(edge, BK::ReliefType::kNone, 0.5, 2);
    Slot();
    const ObeVector<QRxEDGE> pieces = TopFrontEdges(Copy(Copy(Copy(cube))));
    ASSERT_EQ(pieces.size(), 2U);
    for (const QRxEDGE& piece : pieces) {
        // The slot takes 2 out of the edge of 10 and leaves two pieces of 4.
        EXPECT_NEAR(test::length(entity_of(piece)), 4, 1e-9);
        // One each for roll extent, bend, cutxBend and corner. Three copies in a row must not pile
        // up more.
        EXPECT_EQ(entity_of(piece)->attribs().size(), 4U);
        int first = 0, second = 0;
        EXPECT_TRUE(qrx::is_roll_extent(piece) && qrx::get_cutxBend_attrib_data(piece, first, second) &&
                    qrx::has_corner_repl_attribs(piece));
        EXPECT_EQ(std::tuple(qrx::get_bend_attrib_data(piece), first, second), std::tuple(9, 3, 4));
    }
}

TEST_F(Kinds, StoredFieldsComeBackAndTheOthersDoNot) {
    const QRxLineStyleData style = [] {
        QRxLineStyleData dashed;
        dashed.dashes = {0.5, 0.25};
        dashed.scaleByWeight = true;
        dashed.capStyle = 3;
        return dashed;
    }();
    const auto first_coedge = [](const QRxFACE& face) {
        return xqrx::MakeCurrency(VEK::coedges_of(entity_of(face))[0]);
    };
    qrx::set_bendextent_progenitor_tagid_attrib(TopFrontEdges(cube)[0], {1});
    // Replaces the list set just before. The values include a negative one and one too large for
    // 16 bits.
    qrx::set_bendextent_progenitor_tagid_attrib(TopFrontEdges(cube)[0], {3, -1, 70000});
    qrx::set_bendextentplane_attrib(first_coedge(top), true, 5, 2.5);
    qrx::set_graphics_info_color(top, true, 0.1, 0.2, 0.3, 1);
    // Colour and line type are set one after the other and both read back, so the second call must
    // not wipe out the first.
    qrx::set_graphics_info_LineType(top, true, false, true, style);
    // The character lies outside the 16-bit range and takes two units where wchar_t is 16 bits
    // wide, so the text must come through the file in full.
    qrx::set_unfoldinfo_attrib(top, true, L"k\U0001F600", L"table");
    // Bit 40 is lost if the plate number passes through 32 bits.
    qrx::set_flat_pattern_back_face(top, false, 1ULL << 40);
    qrx::set_bend_attrib(top, 9);
    qrx::set_cutxBend_attrib(top, 3, 4);
    qrx::set_face_track_attrib(top, 6);

    const QRxBODY loaded = Reloaded(cube);
    const QRxFACE face = Tops(loaded).at(0);
    ObeVector<std::int32_t> ids;
    qrx::get_bendextent_progenitor_tagids(TopFrontEdges(loaded)[0], ids);
    EXPECT_THAT(ids, ElementsAre(3, -1, 70000));
    std::array<bool, 3> flags{};
    std::array<double, 4> values{};
    std::uint32_t number = 0;
    EXPECT_TRUE(qrx::get_bendextentplane_attrib_data(first_coedge(face), flags[0], number, values[0]));
    EXPECT_EQ(std::tuple(flags[0], number, values[0]), std::tuple(true, 5U, 2.5));
    EXPECT_TRUE(qrx::get_graphics_info_color(face, flags[0], values[0], values[1], values[2], values[3]) &&
                flags[0]);
    EXPECT_THAT(values, ElementsAre(0.1, 0.2, 0.3, 1));
    QRxLineStyleData loadedStyle;
    EXPECT_TRUE(qrx::get_graphics_info_LineType(face, flags[0], flags[1], flags[2], loadedStyle));
    // The middle flag differs from its neighbours, which shows up a mix-up with either of them.
    EXPECT_THAT(flags, ElementsAre(true, false, true));
    EXPECT_EQ(loadedStyle, style);
    std::wstring first, second;
    EXPECT_TRUE(qrx::get_unfoldinfo_attrib_data(face, flags[0], first, second) && flags[0]);
    EXPECT_EQ(first + second, L"k\U0001F600table");
    ObeVector<QRxFACE> plate;
    qrx::get_flat_pattern_plate_faces(loaded, 1ULL << 40, true, plate);
    EXPECT_THAT(plate, ElementsAre(face));

    int tag = -1;
    // Three fates of a value that is not stored: the bend number reads as 0, the cutxBend mark is
    // absent, and the face track is still there but its tag has fallen back to 0.
    EXPECT_EQ(qrx::get_bend_attrib_data(face), 0);
    EXPECT_FALSE(qrx::get_cutxBend_attrib_data(face, tag, tag));
    EXPECT_TRUE(qrx::get_trackface_attrib_data(face, tag));
    EXPECT_EQ(tag, 0);
}

TEST_F(Kinds, GenericAttributesFollowTheirActions) {
    // Too wide for an int; cut to 32 bits it would read as 5.
    constexpr long long kWide = (1LL << 40) + 5;
    ASSERT_OK(qrx::CreateGenericCharAttribute(top, "n", "text"));
    ASSERT_OK(qrx::CreateGenericIntAttribute(top, "n", 42));
    // Same name as the text and the narrow number. The three live side by side, told apart by
    // type, and the second integer does not replace the first.
    ASSERT_OK(qrx::CreateGenericIntAttribute(top, "n", kWide));
    ASSERT_OK(qrx::AddStellanShareAttribute(cube, L"shared"));
    Slot();
    const QRxBODY loaded = Reloaded(Copy(cube));
    std::vector<std::string> texts;
    for (const QRxFACE& face : Tops(loaded)) {
        int narrow = 0;
        long long wide = 0;
        EXPECT_TRUE(qrx::GetGenericIntAttributeValue(face, "n", narrow) &&
                    qrx::GetGenericIntAttributeValue(face, "n", wide));
        EXPECT_EQ(std::pair(narrow, wide), std::pair(42, kWide));
        if (const char* text = nullptr; qrx::GetGenericCharAttributeValue(face, "n", text))
            texts.emplace_back(text);
    }
    // After the slot both pieces have the numbers, but the text stays on one of them, so it is
    // collected once.
    EXPECT_THAT(texts, ElementsAre("text"));

    qrx::stripGenericAttributes(loaded);
    std::wstring shared;
    EXPECT_FALSE(qrx::get_generic_info_attrib(Tops(loaded)[0], "n"));
    // The share mark is no generic attribute in the eyes of the strip and remains on the body.
    EXPECT_TRUE(qrx::HasStellanShareAttribute(loaded, shared));
    EXPECT_EQ(shared, L"shared");
}

TEST_F(Kinds, MergedPlatesDoNotDependOnWhichSurvives) {
    // The same two marked bodies are united in both roles, and the expected result does not change
    // with the survivor.
    for (const bool rigidSurvives : {true, false}) {
        const QRxBODY rigid = Copy(cube), soft = Neighbour();
        for (const auto& [body, isRigid, plate, sheet] :
             {std::tuple{rigid, true, 7U, 1}, {soft, false, 3U, 2}}) {
            qrx::add_attrib<QRxLegacyUFFaceTypeAttribDef>(entity_of(Tops(body)[0]), 1, isRigid, plate);
            qrx::add_attrib<QRxTrackSheetAttribDef>(entity_of(Tops(body)[0]), sheet);
            // Each top carries three marks with differing values, so that every one of them has
            // something to merge.
            qrx::set_flat_pattern_front_face(Tops(body)[0], true, plate);
        }
        const QRxBODY blank = rigidSurvives ? rigid : soft;
        Unite(rigidSurvives ? soft : rigid, blank);
        const QRxFACE merged = Tops(blank).at(0);
        const auto* type = qrx::find_attrib_def<QRxLegacyUFFaceTypeAttribDef>(merged);
        // The rigid side wins with its plate 7, while the sheet tags 1 and 2 combine to 3 and both
        // plate numbers stay listed.
        EXPECT_TRUE(type && type->rigid && type->plateId == 7);
        EXPECT_EQ(qrx::find_attrib_def<QRxTrackSheetAttribDef>(merged)->sheetTag, 3);
        EXPECT_THAT(BK::get_fp_Plate_ID_attribs(entity_of(merged)), testing::UnorderedElementsAre(3, 7));
    }
}

TEST_F(Kinds, TracksGatherTransformsAndSurviveTheStripOfOrdinaryKinds) {
    using PositionTrack = QRxUFPositionTrackAttribDef;
    qrx::add_attrib<QRxMBxTransfAttribDef>(entity_of(top));
    qrx::edit_attrib<PositionTrack>(qrx::add_attrib<PositionTrack>(entity_of(top)).first,
                                    [](PositionTrack* track) {
                                        // Gives the track a start of its own, so its result
                                        // differs from the plain net transform by this shift.
                                        track->set_initial_position(VEK::translate_transf({1, 0, 0}));
                                    });
    MBx::set_norelief_face(top);
    qrx::set_render_attrib(top);
    // Set after the marks are on, so the abort below takes back the two transforms and leaves the
    // attributes.
    History().set_mark();
    ASSERT_OK(qrx::transform_body(GqGeMatrix3d::translation({1, 2, 3}), cube));
    ASSERT_OK(qrx::transform_body(GqGeMatrix3d::rotation(std::numbers::pi / 2, {0, 0, 1}), cube));
    qrx::strip_qr_attribs(cube);

    EXPECT_FALSE(qrx::has_render_attrib(top));
    EXPECT_TRUE(MBx::is_norelief_face(top));
    // Looks the attribute up at each call, since a pointer kept across the abort might not be the
    // current one.
    const auto net = [&] { return qrx::find_attrib_def<QRxMBxTransfAttribDef>(top)->netTransform; };
    // The origin goes to (1, 2, 3) and a quarter turn about z takes that to (-2, 1, 3). The track
    // starts at (1, 0, 0), so it passes (2, 2, 3) and ends at (-2, 2, 3). Turning before shifting
    // would give (1, 2, 3).
    EXPECT_TRUE(is_equal(VEK::position() * net(), VEK::position(-2, 1, 3)));
    EXPECT_TRUE(is_equal(VEK::position() * qrx::find_attrib_def<PositionTrack>(top)->get_current_position(),
                         VEK::position(-2, 2, 3)));
    History().abort();
    EXPECT_TRUE(net().is_identity());
}

TEST_F(Kinds, AStripStaysBelowItsEntity) {
    const QRxEDGE edge = TopFrontEdges(cube)[0];
    for (const QRxENTITY entity : {QRxENTITY(cube), QRxENTITY(top), QRxENTITY(edge)})
        qrx::set_bend_attrib(entity, 1);
    // Starting from the face, the strip reaches the face and its edge, but not the body above
    // them.
    qrx::strip_all_bend_group_ID_attribs(top);
    EXPECT_THAT(Counts<QRxBendGroupIDAttribDef>(ObeVector<QRxENTITY>{cube, top, edge}), ElementsAre(1, 0, 0));
}

TEST_F(Kinds, QualityIsJudgedByThisCheckAloneAndRemembered) {
    const QRxBODY torus = qrx::make_solid_torus({0, 0, 0}, 5, 1, partition);
    // The list already holds an entry. It must neither count as a problem of the torus nor be
    // removed.
    ObeVector<QRxENTITY> problems{cube};
    bool checked = false, good = false;
    qrx::check_entity_quality(torus, problems, checked, good);
    EXPECT_TRUE(checked && good);
    EXPECT_THAT(problems, ElementsAre(cube));
    // Asks for the remembered verdict without a new check. The mark that holds it goes with the
    // strip below, after which the torus counts as unchecked.
    qrx::is_entity_quality_attrib_set(torus, checked, good);
    EXPECT_TRUE(checked && good);
    qrx::strip_qr_attribs(torus);
    qrx::is_entity_quality_attrib_set(torus, checked, good);
    EXPECT_FALSE(checked);
}

TEST_F(Kinds, ABackwardLoopOnATorusIsTurnedRound) {
    const QRxBODY half = qrx::make_solid_torus({0, 0, 0}, 5, 1, partition);
    bool changed = false;
    // The block keeps the half with x > 0. A full torus has volume 2 kPi^2 * 5 * 1, so 5 kPi^2 is
    // left.
    ASSERT_OK(qrx::intersect(Block({0, -9, -9}, {9, 9, 9}), half, changed));
    const auto faces = VEK::faces_of(entity_of(half));
    // The cut leaves the tube face with a loop at either end, while the flat ends have one each,
    // so the most loops pick out the tube.
    const FACE* tube =
        *std::ranges::max_element(faces, {}, [](const FACE* face) { return face->loops().size(); });
    // Turning one loop and not the other makes the two boundaries of the tube disagree about which
    // side is inside.
    for (COEDGE* coedge : tube->loops()[0]->coedges()) coedge->set_reversed(!coedge->reversed());

    // A null body is skipped and the answer is false, as nothing was turned.
    EXPECT_FALSE(qrx::FixTorusLoopOrientation({QRxBODY()}, 1e-6));
    EXPECT_TRUE(qrx::FixTorusLoopOrientation({half}, 1e-6));
    EXPECT_TRUE(test::is_solid_of(entity_of(half), 5 * std::numbers::pi * std::numbers::pi));
}

}  // namespace
