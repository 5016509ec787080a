/*
 * Repeats tool bodies or face sets over a plate and runs grouped instance booleans, checking what
 * is left of the plate by volume. A pattern needs its tools, its layout and, for bodies, a blank
 * and boolean type before it is computed; a naming callback then records which occurrence made
 * which copy. Instance booleans gather the added instances into groups, run them and report to an
 * application object. Tool bodies keep their shape throughout, so their volumes are checked as
 * well.
 */
#include <numbers>

#include "platform/gqge/plane.h"
#include "platform/vek/api/patterns.h"
#include "qrx/Shape/instanceBoolean.h"
#include "qrx/Shape/pattern.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;
using testing::ElementsAre;

constexpr double kPi = std::numbers::pi;
// A hole of radius 3 through the plate's thickness of 10 removes 9 pi x 10.
constexpr double kPlate = 60000, kHole = 90 * kPi;
const GqGeVector3d kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

QRxBODY Plate() { return Block(100, 60, 10); }
// Sticks out by 1 above and below the plate, so its ends never coincide with the plate's faces.
// Its own volume is 9 pi x 12 = 108 pi.
QRxBODY Pin(double x = 10, double y = 10) { return Cylinder({x, y, -1}, {x, y, 11}, 3); }

struct Naming : QRxPatternNaming {
    void NameBodyOccurrence(const VEK::pattern_entity* entities, int) override {
        occurrences.push_back(entities->occurrence);
    }
    void NameFaceOccurrence(const VEK::pattern_entity* entities, int count) override {
        // The occurrence number is read from the first entity only; the loop then records the
        // pairs for the whole span.
        NameBodyOccurrence(entities, count);
        for (const VEK::pattern_entity& entity : std::span(entities, count))
            copies.emplace(entity.original, entity.copy);
    }

    std::vector<int> occurrences;
    // One original can have a copy in several occurrences, hence a multimap.
    std::multimap<ENTITY*, ENTITY*> copies;
};

using Patterns = ModelTest;

TEST_F(Patterns, RepeatsABodyAtEveryOccurrenceThatIsNotSuppressed) {
    const QRxBODY plate = Plate(), pin = Pin();
    Naming naming;
    QRxPatternBody pattern;
    EXPECT_FALSE(pattern.set_tool_bodies({}, 0));
    ASSERT_TRUE(pattern.set_blank(plate) && pattern.set_tool_bodies({pin}, 0) &&
                pattern.set_boolean_type(qrx::kSubtraction));
    pattern.set_circular_pattern({}, kZ, 3, 1.0);
    // Replaces the circular layout set just before: the last layout given is the one computed.
    pattern.set_linear_pattern(4, kX * 20, 3, kY * 15);
    // Numbering runs along x first, so 5 is column 1 of row 1, at (10 + 20, 10 + 15). The plate's
    // top must still be whole there, and 12 - 1 = 11 holes are cut.
    pattern.set_suppressed_occurrences({5});
    pattern.set_naming_callback(static_cast<QRxPatternNaming*>(&naming));
    ASSERT_OK(pattern.compute());
    EXPECT_TRUE(is_solid_of(plate, kPlate - 11 * kHole));
    EXPECT_TRUE(is_solid_of(pin, 108 * kPi));
    EXPECT_TRUE(FaceAt(plate, {30, 25, 10}).IsNotNULL());
    EXPECT_THAT(naming.occurrences, ElementsAre(0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11));
    bool modified = false;
    EXPECT_TRUE(pattern.get_blank_modified(modified) && modified);
}

TEST_F(Patterns, EachKindPutsItsLastOccurrenceInItsPlace) {
    // Spacings are gaps between neighbours, so the last pin moves 10 + 25 = 35, whatever the
    // direction's length. Listed angles count from the first one, so the second pin turns by pi.
    const double spacings[] = {10, 25}, angles[] = {0.5, 0.5 + kPi};
    const GqGeMatrix3d places[] = {{}, GqGeMatrix3d::translation({7, 9, 0})};
    // The pin starts at (40, 30). The intersection leaves just the pieces of plate inside the
    // pins; these never overlap, so the volume is the count times one hole. The triangular layout
    // shifts its second row by half a step and holds one pin fewer there, which gives 3 and a last
    // place of (45, 40).
    const struct {
        std::function<void(QRxPattern&)> set;
        int count;
        GqGePoint3d last;
    } cases[] = {
        {[&](QRxPattern& p) { p.set_linear_pattern(3, kX * 2, spacings, 1, kY, nullptr); }, 3, {75, 30, 5}},
        {[](QRxPattern& p) {
             // The angle is the step between neighbours: two steps of a quarter turn bring the pin
             // to the opposite side.
             p.set_circular_pattern({50, 30, 0}, kZ, 3, kPi / 2);
         },
         3,
         {60, 30, 5}},
        {[](QRxPattern& p) {
             // A full turn is divided by the count instead, as a step of 2 pi would put all four
             // pins in one place. Three quarter turns end at (50, 40).
             p.set_circular_pattern({50, 30, 0}, kZ, 4, 2 * kPi);
         },
         4,
         {50, 40, 5}},
        {[&](QRxPattern& p) {
             p.set_circular_pattern({55, 30, 0}, kZ, 2, angles);
         },
         2,
         {70, 30, 5}},
        {[](QRxPattern& p) { p.set_triangular_pattern(2, kX * 10, 2, kY * 10, true); }, 3, {45, 40, 5}},
        {[&](QRxPattern& p) { p.set_general_pattern(2, places); }, 2, {47, 39, 5}},
        {[](QRxPattern& p) {
             p.set_mirror_pattern_legacy(GqGePlane({60, 0, 0}, kX));
         },
         2,
         {80, 30, 5}},
        {[](QRxPattern& p) {
             p.set_linear_pattern(2, kX * 10, 1, {});
             // Turns the step along x into one along y, so the second pin lands at (40, 40).
             p.set_pattern_transform(GqGeMatrix3d::rotation(kPi / 2, kZ));
         },
         2,
         {40, 40, 5}},
    };
    for (const auto& row : cases) {
        const QRxBODY plate = Plate();
        QRxPatternBody pattern;
        pattern.set_blank(plate);
        pattern.set_tool_bodies({Pin(40, 30)}, 0);
        pattern.set_boolean_type(qrx::kIntersection);
        row.set(pattern);
        ASSERT_OK(pattern.compute());
        EXPECT_TRUE(is_solid_of(plate, row.count * kHole));
        // The pin's radius is 3, so this point lies on the wall of the last piece.
        EXPECT_TRUE(FaceAt(plate, row.last + kX * 3).IsNotNULL());
    }
}

TEST_F(Patterns, RepeatsFeaturesByTheirFacesAndListsThoseThatMiss) {
    const struct {
        const char* name;
        QRxBODY body;
        std::vector<GqGePoint3d> on;
        // Signed volume that one occurrence adds to the plate: 4 x 4 x 2 = 32 for the boss, -4 x 5
        // x 4 = -80 for the notch.
        double change;
    } cases[] = {
        {"hole", Subtracted(Plate(), Pin()), {{13, 10, 5}}, -kHole},
        {"boss",
         United(Plate(), Block({8, 8, 10}, {12, 12, 12})),
         {{8, 10, 11}, {12, 10, 11}, {10, 8, 11}, {10, 12, 11}, {10, 10, 12}},
         32},
        {"notch",
         Subtracted(Plate(), Block({8, 0, 6}, {12, 5, 10})),
         {{8, 2, 8}, {12, 2, 8}, {10, 5, 8}, {10, 2, 6}},
         -80},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        ObeVector<QRxFACE> faces;
        for (const GqGePoint3d& point : row.on) faces.push_back(FaceAt(row.body, point));
        Naming naming;
        QRxPatternFaceSet pattern;
        ASSERT_TRUE(pattern.set_tool_faces(faces, 0));
        EXPECT_TRUE(pattern.check_pattern_faces());
        // From x = 10 the occurrences fall at 50, 90 and 130. The last is off the plate of length
        // 100, so it is listed as failed while the others still go through.
        pattern.set_linear_pattern(4, kX * 40, 1, {});
        pattern.set_naming_callback(static_cast<QRxPatternNaming*>(&naming));
        ASSERT_OK(pattern.compute());
        EXPECT_TRUE(is_solid_of(row.body, kPlate + 3 * row.change));
        std::vector<std::uint32_t> failed;
        pattern.get_failed_occurrences(failed);
        EXPECT_THAT(failed, ElementsAre(3));
        // Equal keys keep their insertion order, so this is the first copy recorded for the face,
        // one step of 40 away.
        const auto named = naming.copies.lower_bound(xqrx::GetPointer(QRxENTITY(faces[0])));
        ASSERT_NE(named, naming.copies.end());
        EXPECT_EQ(xqrx::MakeCurrency(named->second), FaceAt(row.body, row.on[0] + kX * 40));
    }
}

struct Application : QRxInstanceBooleanApplicationInterface {
    void InstanceGathered(unsigned, void* data) override { gathered.push_back(data); }
    void BeforeGroupBoolean(void*, QRxBODY&) override {}
    void BeginBoolean(QRxBODY&) override {}
    void GroupResults(std::vector<qrx::InstanceBoolean_OutputPkt>& results) override {
        groups.push_back(results);
    }

    std::vector<void*> gathered;
    std::vector<std::vector<qrx::InstanceBoolean_OutputPkt>> groups;
};

/// Leaves its calls behind when it is destroyed.
struct OwnedTagManager : RecordingTagManager {
    explicit OwnedTagManager(std::vector<std::vector<std::string>>& ends)
        : RecordingTagManager(2), ends(ends) {}
    // Recording here shows both that the manager was destroyed and which calls it had received by
    // then.
    ~OwnedTagManager() override { ends.push_back(calls); }

    std::vector<std::vector<std::string>>& ends;
};

using InstanceBooleans = ModelTest;

TEST_F(InstanceBooleans, RunsEachGroupOnceAndOwnsTheTagManagers) {
    QRxBODY plate = Plate(), pin = Pin(), bar = Block({0, 0, -1}, {8, 8, 11});
    Application application;
    std::vector<std::vector<std::string>> ends;
    // Only the addresses matter, as tags to recognise each instance by; the values are never read.
    int data[3];
    {
        // The inner block ends this object's life before the assertions, so the managers it owns
        // have already written to the list, which must outlive them.
        QRxInstanceBoolean boolean(&application);
        EXPECT_FALSE(boolean.ComputeBoolean(partition, plate, qrx::kSubtraction, false, false, true));
        GqGeMatrix3d places[] = {
            {}, GqGeMatrix3d::translation({40, 20, 0}), GqGeMatrix3d::translation({70, 0, 0})};
        boolean.AddInstance(7, pin, false, places[0], {}, &data[0], new OwnedTagManager(ends));
        boolean.AddInstance(3, bar, false, places[1], {FaceAt(bar, {0, 4, 5})}, &data[1],
                            new OwnedTagManager(ends));
        boolean.AddInstance(7, pin, false, places[2], {}, &data[2], new OwnedTagManager(ends));
        EXPECT_EQ(boolean.BuildInstances(), 2u);
        // Both instances of group 7 come before group 3, although the bar was added between them.
        EXPECT_THAT(application.gathered, ElementsAre(&data[0], &data[2], &data[1]));
        ASSERT_TRUE(boolean.ComputeBoolean(partition, plate, qrx::kSubtraction, false, false, true));
    }
    // Two pin holes and the bar's 8 x 8 x 10 = 640.
    EXPECT_TRUE(is_solid_of(plate, kPlate - 2 * kHole - 640));
    EXPECT_TRUE(is_solid_of(pin, 108 * kPi));
    ASSERT_THAT(application.groups, ElementsAre(testing::SizeIs(2), testing::SizeIs(1)));
    EXPECT_EQ(application.groups[0][1].instanceNumber, 2u);
    EXPECT_EQ(application.groups[0][1].applicationData, &data[2]);
    EXPECT_EQ(application.groups[1][0].facesLeft, 1);
    EXPECT_THAT(
        ends, ElementsAre(ElementsAre("Reset", "Entities"), ElementsAre("Reset", "Entities"), ElementsAre()));
}

TEST_F(InstanceBooleans, OnlyTheCopyOfAToolLosesItsCutId) {
    struct : Application {
        // Runs on the copy just before the boolean, the one moment when the missing attribute can
        // be seen.
        void BeforeGroupBoolean(void*, QRxBODY& copy) override {
            marked.push_back(qrx::find_attrib_def<QRxCutBodyIDAttribDef>(copy) != nullptr);
        }
        std::vector<bool> marked;
    } application;
    QRxBODY plate = Plate(), pin = Pin();
    qrx::add_attrib<QRxCutBodyIDAttribDef>(qrx::entity_of(pin), 1);
    QRxInstanceBoolean boolean(&application);
    GqGeMatrix3d place;
    boolean.AddInstance(1, pin, false, place, {}, nullptr, nullptr);
    ASSERT_TRUE(boolean.ComputeBoolean(partition, plate, qrx::kSubtraction, false, false, true));
    EXPECT_THAT(application.marked, ElementsAre(false));
    EXPECT_TRUE(qrx::find_attrib_def<QRxCutBodyIDAttribDef>(pin));
}

TEST_F(InstanceBooleans, AKernelFailureIsFalseAndGivesNoResults) {
    QRxBODY plate = Plate();
    // The plate is its own tool here, which the boolean cannot carry out; the target must come
    // back unchanged.
    qrx::InstanceBoolean_InputPkt group{
        .body = plate, .instanceNumbers = {1}, .transforms = {{}}, .applicationData = {nullptr}};
    std::vector<qrx::InstanceBoolean_OutputPkt> results;
    EXPECT_FALSE(qrx::compute_instance_boolean(partition, group, plate, qrx::kSubtraction, false, false,
                                               results, true));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(is_solid_of(plate, kPlate));
}

}  // namespace
