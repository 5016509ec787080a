/*
 * Builds solid bodies whose holes, pockets, blends, grooves and bosses have known sizes, runs a
 * feature recognizer over them, and checks the kinds it finds, what they measure and what the body
 * becomes once they are taken off. Builder functions cut or join tools on a 40 by 30 by 10 block
 * or on a shaft; a Validator names the kinds asked for and picks which of the found features
 * count. Compute then searches and, when told to, removes the accepted features from the very body
 * the test still holds, so tests compare that body's volume afterwards. Expected numbers are
 * worked out by hand from the builders' coordinates, so a change to a builder must be carried into
 * the tests that use it.
 */
#include <functional>
#include <numbers>
#include <set>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/vek/api/featureRecognition.h"
#include "platform/vek/api/transform.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/analysis/FeatureRecognition/featureRecognizer.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/curveFromPolyline.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using namespace QRxFeatureRecognition;
using std::numbers::pi;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The result code Compute is expected to fail with when the body or the validator is null;
// FailsOrChangesNothingWithoutInputs compares against it.
constexpr std::uint32_t kBadInput = 0xE0120155;

/// Accepts every feature that `accepts` does, and all without it.
class Validator : public QRxEKxFeatureValidator {
public:
    // Takes the kinds as a bit mask, so a test can write kFillet | kChamfer. Zero registers
    // nothing, and a validator without entries makes the recognizer find nothing, as one of the
    // table cases below shows.
    explicit Validator(std::uint32_t types, std::function<bool(QRxFeature*)> accepts = {})
        : accepts_(std::move(accepts)) {
        // Walks the twelve bits from 1 up to 0x800 and registers each kind whose bit is set, so
        // the mask 0xFFF asks for all of them. A new kind with a higher bit would be left out
        // until this limit is raised.
        for (std::uint32_t bit = 1; bit <= 0x800; bit <<= 1) {
            if (types & bit) SetFeatureInfo(EFeatureType(bit), false);
        }
    }
    // The empty check comes first because calling an empty std::function throws. Several tests
    // pass a predicate that counts its calls to pick the k-th feature, so they need Compute to ask
    // once for each feature, in the order the features are listed.
    bool IsValid(QRxFeature* feature) override { return !accepts_ || accepts_(feature); }

private:
    // Often a lambda that holds locals of the test by reference; those locals must outlive each
    // Compute call made with this validator.
    std::function<bool(QRxFeature*)> accepts_;
};

// The common base: one corner at the origin, the top face at z = 10, volume 40 * 30 * 10 = 12000.
// That volume is what most removal checks expect to get back.
QRxBODY B() { return Block(40, 30, 10); }

// Bores downwards from z = 10 whatever body is given, and ignores at.z, so it suits only bodies
// whose top lies at z = 10. A depth of 6 gives a tool from z = 4 to z = 11.
QRxBODY Drilled(QRxBODY body, const GqGePoint3d& at, double radius, double depth) {
    // The tool runs 1 past the top so that its end cap doesn't coincide with the face it cuts
    // through; the other tools here overshoot for the same reason.
    return Subtracted(body, Cylinder({at.x, at.y, 10 - depth}, {at.x, at.y, 11}, radius));
}

/// Through holes r 2 at (8, 8) and, counterbored r 4 depth 3, at (32, 22); a blind hole r 3 depth 6 at (20,
/// 15).
QRxBODY DrilledBlock() {
    // Takes off 170 pi in all, a number the removal tests rely on: 4 * 10 = 40 pi for the through
    // hole, 16 * 3 + 4 * 7 = 76 pi for the counterbored one, and 9 * 6 = 54 pi for the blind one.
    QRxBODY body = Subtracted(B(), Cylinder({8, 8, -1}, {8, 8, 11}, 2));
    body = Drilled(body, {32, 22, 0}, 4, 3);
    // The bore shares the counterbore's axis, so only the 7 below the counterbore's floor at z = 7
    // is newly cut.
    body = Subtracted(body, Cylinder({32, 22, -1}, {32, 22, 11}, 2));
    return Drilled(body, {20, 15, 0}, 3, 6);
}

// Rounds or bevels the one edge that passes through the point `on`. The edge is looked up on the
// body as it is now, so when calls are chained the point must still lie on the edge after the
// earlier blends.
QRxBODY Blended(QRxBODY body, const GqGePoint3d& on, double size, bool chamfer) {
    ObeRef<QRxPartition> none;
    QRxEdgeFillet fillet(body, none, nullptr);
    // A chamfer is given the same setback on both faces, so `size` means a radius for a fillet and
    // a setback for a chamfer.
    if (chamfer)
        fillet.SetChamfers({EdgeAt(body, on)}, size, size, 0, 0);
    else
        fillet.SetConstBlends({EdgeAt(body, on)}, size, false, false);
    // EXPECT rather than ASSERT, since a function that returns a value can't use the ASSERT
    // macros, which return nothing.
    EXPECT_OK(fillet.Compute());
    return body;
}

/// A fillet r 3 on the upright edge at (0, 0) and a chamfer 2 by 2 on the one at (40, 30).
QRxBODY RoundedBlock() { return Blended(Blended(B(), {0, 0, 5}, 3, false), {40, 30, 5}, 2, true); }

/// A pocket [5, 15] x [5, 11] 4 deep and a boss r 3, 5 high, at (30, 20).
QRxBODY PocketAndBoss() {
    // The boss's tool starts at z = 5, inside the block, so that the two solids overlap instead of
    // merely touching at the top face. The volume becomes 12000 - 10 * 6 * 4 + 9 * 5 pi = 12000 -
    // 240 + 45 pi.
    return United(Subtracted(B(), Block({5, 5, 6}, {15, 11, 11})), Cylinder({30, 20, 5}, {30, 20, 15}, 3));
}

/// A pocket whose floor edges are rounded r 1, and a second lump with a blind hole.
QRxBODY RoundedPocketAndLump() {
    QRxBODY body = Subtracted(B(), Block({5, 5, 6}, {15, 11, 11}));
    // Each point is the middle of one floor edge. Rounding an edge shortens its neighbours at
    // their ends only, so the middles stay on edges and the four blends can be made one after
    // another.
    for (const GqGePoint3d& at : {GqGePoint3d{10, 5, 6}, {10, 11, 6}, {5, 8, 6}, {15, 8, 6}})
        body = Blended(body, at, 1, false);
    // The second block starts at x = 50, clear of the first, which ends at x = 40, so the union
    // keeps two separate lumps in one body. Its hole is r 2 and reaches from z = 10 down to z = 6.
    return United(body, Drilled(Block({50, 0, 0}, {60, 10, 10}), {55, 5, 0}, 2, 4));
}

/// A boss whose top rim is rounded r 1: a blend along a circle.
QRxBODY RoundedBoss() { return Blended(PocketAndBoss(), {33, 20, 15}, 1, false); }

/// A shaft r 10 along x, drilled across through at x = 10 and blind, 7 deep from its top, at x = 30.
QRxBODY DrilledShaft() {
    // The cross hole passes through the axis of the shaft, so along its own axis it is 20 long,
    // from z = 10 to z = -10, though its rim on the round face isn't flat.
    const QRxBODY shaft =
        Subtracted(Cylinder({0, 0, 0}, {40, 0, 0}, 10), Cylinder({10, 0, -11}, {10, 0, 11}, 3));
    // The tool's floor at z = 3 lies 7 under the shaft's highest line at z = 10, which is the
    // depth the tests expect.
    return Subtracted(shaft, Cylinder({30, 0, 3}, {30, 0, 11}, 2));
}

/// A countersunk through hole r 2 whose 90-degree countersink reaches r 4 at (8, 8), and a blind hole r 3
/// with a drill point of 90 degrees, 6 deep, at (20, 15).
QRxBODY CountersunkBlock() {
    QRxBODY body = Subtracted(B(), Cylinder({8, 8, -1}, {8, 8, 11}, 2));
    // The cone widens from r 2 at z = 8 to r 5 at z = 11, 1 outwards for 1 up. It therefore
    // crosses the top at r 4, 2 above its start, with an opening angle of 2 * 45 = 90 degrees.
    body = Subtracted(body, Cone({8, 8, 8}, {8, 8, 11}, 2, 5));
    body = Drilled(body, {20, 15, 0}, 3, 6);
    // The drill point narrows from r 3 on the hole's floor at z = 4 to nothing at z = 1. The
    // measured depth of 6 leaves this tip out.
    return Subtracted(body, Cone({20, 15, 1}, {20, 15, 4}, 0, 3));
}

/// A keyway 4 wide and 3 deep from (10, 15) to (30, 15), with round ends.
QRxBODY SlottedBlock() {
    // The box is 20 long between the centres of the round ends; the two cylinders r 2 add 2 at
    // each end, so the slot measures 24 overall.
    QRxBODY body = Subtracted(B(), Block({10, 13, 7}, {30, 17, 11}));
    body = Subtracted(body, Cylinder({10, 15, 7}, {10, 15, 11}, 2));
    return Subtracted(body, Cylinder({30, 15, 7}, {30, 15, 11}, 2));
}

/// B as two halves whose faces stay apart where they meet, with a pocket [15, 25] x [5, 11] 4 deep across
/// that line, and a hole r 2 at (10, 20).
QRxBODY SplitBlock(bool features = true) {
    // With `features` false only the two united halves are returned, which lets a test see that
    // the seam at x = 20 alone is not taken for a feature.
    const QRxBODY body = Block({0, 0, 0}, {20, 30, 10});
    bool changed = false;
    // Without merging, the coplanar faces on either side of x = 20 stay separate: five outer faces
    // on each half, ten in all, where a merged block has six.
    EXPECT_OK(qrx::unite(Block({20, 0, 0}, {40, 30, 10}), body, changed, false, false, /*noMerge=*/true));
    if (!features) return body;
    EXPECT_OK(qrx::subtract(Block({15, 5, 6}, {25, 11, 11}), body, changed, false, false, true));
    // Cuts the hole as two half cylinders, x from 8 to 10 and from 10 to 12, again without
    // merging. Its wall is thus two faces on one cylinder that meet at x = 10, and the recognizer
    // has to read them as one hole.
    for (const double x : {8.0, 10.0}) {
        const QRxBODY half =
            Intersected(Cylinder({10, 20, -1}, {10, 20, 11}, 2), Block({x, 17, -2}, {x + 2, 23, 12}));
        EXPECT_OK(qrx::subtract(half, body, changed, false, false, true));
    }
    return body;
}

/// A groove that a ball r 2, centred in the top face, leaves along (10, 15) to (30, 15); and with `bent`, an
/// L-shaped one 1 deep from (5, 5) to (15, 5), round a quarter turn of radius 5 about (15, 10), up to (20,
/// 20).
QRxBODY GroovedBlock(bool bent) {
    if (!bent) {
        // The axis lies in the top face itself, so just the lower half of the tube cuts: the
        // section is a half disc of area 2 pi.
        QRxBODY tool = Cylinder({10, 15, 10}, {30, 15, 10}, 2);
        tool = United(United(tool, Sphere({10, 15, 10}, 2)), Sphere({30, 15, 10}, 2));
        return Subtracted(B(), tool);
    }
    QRxBODY tool = Cylinder({5, 5, 9}, {15, 5, 9}, 2);
    // Keeps the quarter of the torus with x >= 15 and y <= 10, whose centre line runs from (15, 5)
    // to (20, 10). Those are the ends of the two straight cylinders, and the radius is the same,
    // so the three pieces join smoothly.
    tool = United(tool, Intersected(Torus({15, 10, 9}, 5, 2), Block({15, 0, 0}, {25, 10, 20})));
    // The centre line runs at z = 9, 1 below the face, so more than half of the tube's circle
    // cuts. The section is the disc less the segment that stands above the face.
    tool = United(tool, Cylinder({20, 10, 9}, {20, 20, 9}, 2));
    tool = United(United(tool, Sphere({5, 5, 9}, 2)), Sphere({20, 20, 9}, 2));
    return Subtracted(B(), tool);
}

/// A groove 3 deep between r 3 and r 6 round (20, 15), whose island is flush with the top.
QRxBODY RingGroove() {
    // Takes out a full disc r 6 and puts the island back, from z = 5 inside the block up to z = 10
    // exactly, so that its top merges with the block's. What is gone is (36 - 9) * 3 = 81 pi.
    return United(Subtracted(B(), Cylinder({20, 15, 7}, {20, 15, 11}, 6)),
                  Cylinder({20, 15, 5}, {20, 15, 10}, 3));
}

// Keeps the order of the list, since the tests compare kinds in sequence and not as a set. The
// kinds are held as plain numbers so that they compare directly with the filter masks.
std::vector<std::uint32_t> TypesOf(const std::vector<QRxFeature*>& features) {
    std::vector<std::uint32_t> types;
    for (const QRxFeature* feature : features) types.push_back(feature->GetType());
    return types;
}

/// What the one sweep found on a body asked for sweeps alone measures.
struct SweepReading {
    // The section's area, the length of the path and the length round the section, each taken
    // after the removal if one was asked for.
    double area = 0, path = 0, profile = 0;
    EChangeType change = kEitherChange;
    // Whether the section body passes the soundness check; lengths and areas alone wouldn't show a
    // section whose edges fail to join.
    bool sound = false;
};

/// With `remove`, the sweep is taken off, and read after that: what it measures is its own, not the body's.
std::optional<SweepReading> ReadSweep(QRxFeatureRecognizer& recognizer, bool remove = false) {
    // Searches for sweeps alone, so that kinds which would be preferred for the same faces don't
    // hide one. Yields nothing if Compute fails, if other than exactly one sweep is found or if a
    // measure can't be had.
    Validator sweeps(kSweep);
    if (!recognizer.Compute(&sweeps, remove).IsOk() || recognizer.GetRecognizedFeatures().size() != 1)
        return std::nullopt;
    const auto* sweep = dynamic_cast<QRxSweepFeature*>(recognizer.GetRecognizedFeatures()[0]);
    if (remove && !sweep->HasBeenRemoved()) return std::nullopt;
    SweepReading reading;
    QRxBODY profile, path;
    // Each getter reports by its return value whether it could fill its argument; one refusal is
    // enough to give up the whole reading, so no half-filled reading reaches a test.
    if (!sweep || !sweep->GetProfileArea(reading.area) || !sweep->GetProfile(profile) ||
        !sweep->GetPath(path))
        return std::nullopt;
    // The path comes back as a body of edges and the section as a bounded one; their summed edge
    // lengths are the path's length and the section's perimeter.
    reading.path = length(path);
    reading.profile = length(profile);
    reading.change = sweep->GetChange();
    reading.sound = is_sound(profile);
    return reading;
}

/// The one sweep found on `body`, asked for sweeps alone, takes material away and measures as given, its
/// profile sound; taking it off leaves `whole`.
void ExpectSweep(const QRxBODY& body, double area, double path, double profile, double whole) {
    // Works on a handle to the caller's body, so the removal inside ReadSweep shows in `body` and
    // the last check can measure it.
    QRxFeatureRecognizer recognizer(body);
    const std::optional<SweepReading> sweep = ReadSweep(recognizer, /*remove=*/true);
    // Stops here if no sweep was read, since the lines below dereference it. In a helper this
    // leaves only the helper, and the calling test goes on.
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->change, kRemovesMaterial);
    EXPECT_NEAR(sweep->area, area, 1e-9);
    EXPECT_NEAR(sweep->path, path, 1e-9);
    EXPECT_NEAR(sweep->profile, profile, 1e-9);
    EXPECT_TRUE(sweep->sound);
    EXPECT_TRUE(is_solid_of(body, whole));
}

using FeatureRecognizer = ModelTest;

// Checks kinds only, with no measures: for each body and mask the list of kinds must match in
// number and order. Where several kinds fit the same faces, just the preferred one is listed, so
// adding a bit to a mask can replace an entry and not merely add one.
TEST_F(FeatureRecognizer, FindsEachKindOnDrilledRoundedAndPocketedBodies) {
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        std::uint32_t filter;
        std::vector<std::uint32_t> types;
    } cases[] = {
        {"plain block", B, 0xFFF, {}},
        {"a validator without entries", DrilledBlock, 0, {}},
        {"ball",
         [] {
             return Sphere({0, 0, 0}, 5);
         },
         0xFFF,
         {}},
        {"ring",
         [] {
             return Torus({0, 0, 0}, 5, 1);
         },
         0xFFF,
         {}},
        {"cone",
         [] {
             return Cone({0, 0, 0}, {0, 0, 5}, 3, 1);
         },
         0xFFF,
         {}},
        {"a void is no feature", HollowCube, 0xFFF, {}},
        {"sheet", [] { return Rectangle(10, 10); }, 0xFFF, {}},
        {"block split in two", [] { return SplitBlock(false); }, 0xFFF, {}},
        {"pocket across a split", [] { return SplitBlock(); }, kPocketProtrusion, {kPocketProtrusion}},
        {"fillet and chamfer", RoundedBlock, kFillet | kChamfer, {kFillet, kChamfer}},
        {"chamfers only", RoundedBlock, kChamfer, {kChamfer}},
        {"no hole is a fillet", DrilledBlock, kFillet | kChamfer, {}},
        {"holes", DrilledBlock, kRadialHole, {kRadialHole, kRadialHole, kRadialHole}},
        {"machining holes", DrilledBlock, kCAMRequest, {kCAM, kCAM, kCAM}},
        {"a hole is no pocket",
         DrilledBlock,
         kRadialHole | kPocketProtrusion,
         {kRadialHole, kRadialHole, kRadialHole}},
        {"pockets", PocketAndBoss, kPocketProtrusion, {kPocketProtrusion}},
        {"protrusions", PocketAndBoss, kProtrusionRequest, {kPocketProtrusion}},
        {"both",
         PocketAndBoss,
         kPocketProtrusion | kProtrusionRequest,
         {kPocketProtrusion, kPocketProtrusion}},
        {"extrusions that cut", PocketAndBoss, kExtrusion, {kExtrusion}},
        {"a pocket before its extrusion", PocketAndBoss, kPocketProtrusion | kExtrusion, {kPocketProtrusion}},
        {"through holes are tunnels", DrilledBlock, kTunnel, {kTunnel, kTunnel}},
        {"rounded floor", RoundedPocketAndLump, kFillet, {kFillet, kFillet, kFillet, kFillet}},
        {"rounded pocket", RoundedPocketAndLump, kPocketProtrusion, {kPocketProtrusion, kPocketProtrusion}},
        {"second lump", RoundedPocketAndLump, kRadialHole, {kRadialHole}},
        {"round a boss", RoundedBoss, kFillet, {kFillet}},
        {"a cone round a boss",
         [] {
             // The same boss and rim as in RoundedBoss but bevelled, which makes the blend a cone
             // instead of a ring; (33, 20, 15) lies on the rim because the boss is r 3 about (30,
             // 20).
             return Blended(PocketAndBoss(), {33, 20, 15}, 1, true);
         },
         kFillet | kChamfer,
         {kChamfer}},
        {"a rounded boss is still a boss", RoundedBoss, kProtrusionRequest, {kPocketProtrusion}},
        {"into a shaft", DrilledShaft, kRadialHole, {kRadialHole, kRadialHole}},
        {"countersunk", CountersunkBlock, kRadialHole, {kRadialHole, kRadialHole}},
        {"a countersink is a chamfer", CountersunkBlock, kChamfer, {kChamfer}},
        {"slot", SlottedBlock, kCAMRequest, {kCAM}},
        {"a slot is a pocket", SlottedBlock, kPocketProtrusion, {kPocketProtrusion}},
        {"revolutions", DrilledBlock, kRevolution, {kRevolution, kRevolution, kRevolution, kRevolution}},
        {"generic", PocketAndBoss, kGeneric, {kGeneric}},
        {"straight groove", [] { return GroovedBlock(false); }, kSweep | kGeneric, {kSweep}},
        {"bent groove", [] { return GroovedBlock(true); }, kSweep, {kSweep}},
        {"a pocket in a shaft",
         [] {
             // The pocket is 6 wide, and at y = 3 the shaft's face still stands at sqrt(91), about
             // 9.54, above the floor at z = 6. So it has walls on all four sides.
             return Subtracted(Cylinder({0, 0, 0}, {40, 0, 0}, 10), Block({15, -3, 6}, {25, 3, 11}));
         },
         0xFFF,
         {kPocketProtrusion}},
        {"a flat along a shaft is no pocket",
         [] {
             // The cut reaches across the full width of the shaft: at z = 8 the shaft is only 6 to
             // either side. The floor runs out through the round face on both sides and walls
             // stand only at x = 15 and x = 25, so nothing encloses it.
             return Subtracted(Cylinder({0, 0, 0}, {40, 0, 0}, 10), Block({15, -11, 8}, {25, 11, 11}));
         },
         kPocketProtrusion | kProtrusionRequest,
         {}},
        {"a ball cut in steps has no pocket",
         [] {
             // Levels the ball at z = 6 and then, for x < 0, at z = 4. The result is a step open
             // to the outside, with one wall and no surrounding rim.
             return Subtracted(Subtracted(Sphere({0, 0, 0}, 10), Block({-11, -11, 6}, {11, 11, 11})),
                               Block({-11, -11, 4}, {0, 11, 11}));
         },
         0xFFF,
         {}},
        {"a capped rod has no pocket",
         [] {
             // The ball r 13 meets the rod r 5 at z = 12, as 5, 12 and 13 make a right triangle.
             // The rod gets a domed end that rises to z = 13.
             return Intersected(Cylinder({0, 0, 0}, {0, 0, 14}, 5), Sphere({0, 0, 0}, 13));
         },
         0xFFF,
         {}},
        {"of two holes of one radius that cross, touching at points, one is found",
         [] {
             // Both bores are r 2 and their axes cross at (20, 15, 5), so the curves where the
             // walls meet touch each other at two points. This case fixes the outcome for that
             // layout at one hole.
             return Subtracted(Subtracted(B(), Cylinder({20, 15, -1}, {20, 15, 11}, 2)),
                               Cylinder({-1, 15, 5}, {41, 15, 5}, 2));
         },
         kRadialHole,
         {kRadialHole}},
        {"a rectangular pocket is no sweep", PocketAndBoss, kSweep, {}},
        {"either change",
         PocketAndBoss,
         kGeneric | kExtrusion | kPocketProtrusion | kProtrusionRequest,
         {kPocketProtrusion, kPocketProtrusion}},
    };
    // Builds each body only when its turn comes, and the trace names the case, since a mismatch
    // would otherwise show nothing but two lists of numbers.
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        Validator validator(given.filter);
        QRxFeatureRecognizer recognizer(given.body());
        ASSERT_OK(recognizer.Compute(&validator, false));
        // Compares the whole list at once, so a surplus feature fails the case just as a missing
        // one does.
        EXPECT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAreArray(given.types));
    }
}

TEST_F(FeatureRecognizer, TakesFacesSplitOnOneSurfaceAsOne) {
    // Guards the fixture itself: had the halves merged into six faces, the rest of the test would
    // pass without exercising split faces at all.
    EXPECT_EQ(qrx::faces_of(SplitBlock(false)).size(), 10u);
    const QRxBODY split = SplitBlock();
    Validator pockets(kPocketProtrusion | kRadialHole);
    QRxFeatureRecognizer recognizer(split);
    ASSERT_OK(recognizer.Compute(&pockets, false));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 2u);
    // Asks the same recognizer again, now with removal. The block must be whole again, which also
    // needs both halves of the hole's wall and both parts of the pocket to go together.
    ASSERT_OK(recognizer.Compute(&pockets, true));
    EXPECT_TRUE(is_solid_of(split, 12000));
}

// Reads the same three holes in three ways: as radial holes with their measures, as machining
// features, and straight from the kernel. The order found is the same each time and the expected
// lists lean on it.
TEST_F(FeatureRecognizer, MeasuresHoles) {
    Validator validator(kRadialHole);
    QRxFeatureRecognizer recognizer(DrilledBlock());
    ASSERT_OK(recognizer.Compute(&validator, false));
    const auto& holes = recognizer.GetRecognizedFeatures();
    ASSERT_EQ(holes.size(), 3u);
    // In the order found. The counterbored hole has a depth of 10, counted from the top face
    // through the counterbore, although the narrow bore starts only at z = 7; its wide part is
    // given apart as rim radius 4 and rim depth 3.
    const struct {
        double bore, depth, rim, rimDepth;
        GqGePoint3d top;
    } expected[] = {{2, 10, 0, 0, {8, 8, 10}}, {2, 10, 4, 3, {32, 22, 10}}, {3, 6, 0, 0, {20, 15, 10}}};
    for (std::size_t i = 0; i < holes.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* hole = dynamic_cast<QRxRadialHoleFeature*>(holes[i]);
        ASSERT_TRUE(hole);
        EXPECT_NEAR(hole->InnerCylinderRadius(), expected[i].bore, 1e-9);
        EXPECT_NEAR(hole->InnerCylinderDepth(), expected[i].depth, 1e-9);
        // Zero stands for a hole without a cone at its bottom; the rim angle below is likewise
        // zero where there is no countersink. The cases with real cones are in the next test.
        EXPECT_EQ(hole->HoleBaseAngle(), 0);
        EXPECT_NEAR(hole->HoleRimRadius(), expected[i].rim, 1e-9);
        EXPECT_NEAR(hole->HoleRimDepth(), expected[i].rimDepth, 1e-9);
        EXPECT_EQ(hole->HoleRimAngle(), 0);
        EXPECT_TRUE(hole->HoleTopPoint().isEqualTo(expected[i].top));
        // The direction points from the top into the material, so it is -z for a hole drilled from
        // above.
        EXPECT_TRUE(hole->HoleDirection().isEqualTo({0, 0, -1}));
        EXPECT_EQ(hole->GetChange(), kRemovesMaterial);
    }

    Validator cam(kCAMRequest);
    ASSERT_OK(recognizer.Compute(&cam, false));
    std::vector<int> kinds;
    for (QRxFeature* feature : recognizer.GetRecognizedFeatures()) {
        const auto* machining = dynamic_cast<QRxCAMFeature*>(feature);
        ASSERT_TRUE(machining && machining->IsHole() && !machining->IsSlot());
        double radius = 0;
        EXPECT_TRUE(machining->GetRadius(radius, 0));
        // Tells the holes apart by their first radius, which for the counterbored one is the wide
        // 4 and not the bore's 2. So 4 becomes 3, 3 becomes 2 and 2 becomes 1, the numbers the
        // kernel uses for its subtypes further down.
        kinds.push_back(radius == 4 ? 3 : radius == 3 ? 2 : 1);
    }
    EXPECT_THAT(kinds, ElementsAre(1, 3, 2));

    // The kernel's records name the subtypes: through, counterbored, blind.
    KAPI_FEATURE_RECOGNIZER kernel(xqrx::GetPointer(recognizer.GetBody()));
    KAPI_FEATURE_RECOGNITION::feature_recognition_filter machining;
    // Turns on one kind alone. The cast of each record further down is unchecked and depends on
    // that: a record of another kind would be read as the wrong class.
    machining.set_recognize_cam_features(true);
    ASSERT_TRUE(kernel.set_recognition_filter(machining).ok());
    VEK::vek_array<KAPI_FEATURE_RECOGNITION::FEATURE*> found;
    ASSERT_TRUE(kernel.find_features(found).ok());
    std::vector<int> subtypes;
    for (const auto* record : found)
        subtypes.push_back(static_cast<const KAPI_FEATURE_RECOGNITION::FEATURE_CAM*>(record)->get_subtype());
    // The same numbers as `kinds` above, so the host's radii and the kernel's subtypes are shown
    // to describe the same holes in the same order.
    EXPECT_THAT(subtypes, ElementsAre(1, 3, 2));
}

TEST_F(FeatureRecognizer, MeasuresHolesInCurvedFacesAndWithCones) {
    // `index` picks the hole on its body. Across the shaft r 10 the depth is the full 20 along the
    // hole's axis. The countersink has rim radius 4, depth 2 and angle pi / 2; the drill point
    // shows as a tip angle of pi / 2 while the depth stays 6.
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        std::size_t index;
        double bore, depth, tip, rim, rimDepth, rimAngle;
        GqGePoint3d top;
    } cases[] = {
        {"across a shaft", DrilledShaft, 0, 3, 20, 0, 0, 0, 0, {10, 0, 10}},
        {"into a shaft", DrilledShaft, 1, 2, 7, 0, 0, 0, 0, {30, 0, 10}},
        {"countersunk", CountersunkBlock, 0, 2, 10, 0, 4, 2, pi / 2, {8, 8, 10}},
        {"drill point", CountersunkBlock, 1, 3, 6, pi / 2, 0, 0, 0, {20, 15, 10}},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = given.body();
        Validator holes(kRadialHole | kCAMRequest);
        QRxFeatureRecognizer recognizer(body);
        // With the mode on, a hole asked for in both ways would be listed under one kind only.
        // Switched off, each hole appears as a radial hole and as a machining feature, and the two
        // readings can be compared.
        recognizer.SetArroMode(false);
        ASSERT_OK(recognizer.Compute(&holes, false));
        std::vector<QRxRadialHoleFeature*> radial;
        std::vector<QRxCAMFeature*> machining;
        for (QRxFeature* feature : recognizer.GetRecognizedFeatures()) {
            // Sorts the mixed list by class. Within each class the order of finding is kept, so
            // the same index means the same hole in both lists, provided they are equally long,
            // which is asserted next.
            if (auto* hole = dynamic_cast<QRxRadialHoleFeature*>(feature)) radial.push_back(hole);
            if (auto* cam = dynamic_cast<QRxCAMFeature*>(feature)) machining.push_back(cam);
        }
        ASSERT_GT(radial.size(), given.index);
        ASSERT_EQ(machining.size(), radial.size());
        const QRxRadialHoleFeature* hole = radial[given.index];
        EXPECT_NEAR(hole->InnerCylinderRadius(), given.bore, 1e-9);
        EXPECT_NEAR(hole->InnerCylinderDepth(), given.depth, 1e-6);
        EXPECT_NEAR(hole->HoleBaseAngle(), given.tip, 1e-9);
        EXPECT_NEAR(hole->HoleRimRadius(), given.rim, 1e-9);
        EXPECT_NEAR(hole->HoleRimDepth(), given.rimDepth, 1e-9);
        EXPECT_NEAR(hole->HoleRimAngle(), given.rimAngle, 1e-9);
        // The point is printed by hand because isEqualTo answers only yes or no.
        EXPECT_TRUE(hole->HoleTopPoint().isEqualTo(given.top))
            << hole->HoleTopPoint().x << " " << hole->HoleTopPoint().y << " " << hole->HoleTopPoint().z;
        EXPECT_TRUE(hole->HoleDirection().isEqualTo({0, 0, -1})) << hole->HoleDirection().z;
        double radius = 0;
        EXPECT_TRUE(machining[given.index]->GetRadius(radius, 0) && machining[given.index]->IsHole());
        GqGePoint3d location;
        EXPECT_TRUE(machining[given.index]->GetLocation(location) && location.isEqualTo(given.top));
    }
}

// For each set of crossing tools, finds all holes, then removes each one alone from a copy, and at
// last removes all of them from another copy. Each result is compared by volume with a body built
// without those tools.
TEST_F(FeatureRecognizer, FindsAndRemovesHolesThatCrossOrOverlapOneAnother) {
    // Each hole is a tool cut from a base; without one of them, the body is the base less the others.
    using Make = std::function<QRxBODY()>;
    // The upright bore r 5 is wider than the cross bore r 2 and stands on the same centre, so the
    // cross bore's wall is interrupted in its middle and lies in two separate pieces.
    const Make upright = [] { return Cylinder({20, 15, -1}, {20, 15, 11}, 5); };
    const Make across = [] { return Cylinder({-1, 15, 5}, {41, 15, 5}, 2); };
    // Comes in from the side y = 0 and stops on the cross bore's axis at y = 15, inside the void
    // that bore leaves. Its own wall ends where it breaks into the cross bore, at y = 15 - 2 = 13,
    // hence the expected depth of 13.
    const Make tee = [] { return Cylinder({30, -1, 5}, {30, 15, 5}, 1.5); };
    // The centres are 6 apart and the radii add up to 8, so the two bores overlap along their
    // whole height and neither wall is a complete cylinder.
    const Make beside = [] { return Cylinder({26, 15, -1}, {26, 15, 11}, 3); };
    // Spans y from 16.5 to 20.5 while the upright bore's wall reaches y = 20, so this bore passes
    // partly through the void and partly through solid material beside it.
    const Make offset = [] { return Cylinder({-1, 18.5, 5}, {41, 18.5, 5}, 2); };
    const Make shaft = [] { return Cylinder({0, 0, 0}, {40, 0, 0}, 10); };
    const Make down = [] { return Cylinder({10, 0, -11}, {10, 0, 11}, 3); };
    const Make sideways = [] { return Cylinder({10, -11, 0}, {10, 11, 0}, 2); };
    const Make blind = [] { return Cylinder({30, 0, 3}, {30, 0, 11}, 2); };
    // What one hole should measure, listed in the order found, which here is also the order of
    // `tools`; the removal loop uses one index for both.
    struct Hole {
        double bore, depth;
        GqGePoint3d top;
        /// Where another hole ends in this one, its own wall runs on without it.
        std::optional<Make> without;
    };
    const struct {
        const char* name;
        Make base;
        std::vector<Make> tools;
        std::vector<Hole> holes;
    } cases[] = {
        {"one through the other", B, {upright, across}, {{5, 10, {20, 15, 10}}, {2, 40, {40, 15, 5}}}},
        {"and one that ends in it",
         B,
         {upright, across, tee},
         {{5, 10, {20, 15, 10}},
          {2,
           40,
           {40, 15, 5},
           [=] {
               // Once the cross bore is filled, nothing stops the small one at y = 13 any more,
               // and it runs on through the far side at y = 30. So the expected body has a through
               // hole, not a blind one.
               return Subtracted(Subtracted(B(), upright()), Cylinder({30, -1, 5}, {30, 31, 5}, 1.5));
           }},
          {1.5, 13, {30, 0, 5}}}},
        {"side by side", B, {upright, beside}, {{5, 10, {20, 15, 10}}, {3, 10, {26, 15, 10}}}},
        {"through its side", B, {upright, offset}, {{5, 10, {20, 15, 10}}, {2, 40, {40, 18.5, 5}}}},
        {"across a shaft",
         shaft,
         {down, sideways, blind},
         {{3, 20, {10, 0, 10}}, {2, 20, {10, 10, 0}}, {2, 7, {30, 0, 10}}}},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        // Cuts the base with all tools but one. The index is compared with an optional, which is
        // never equal to a number while it is empty, so passing nullopt leaves out no tool.
        const auto made = [&](std::optional<std::size_t> skip) {
            QRxBODY body = given.base();
            for (std::size_t i = 0; i < given.tools.size(); ++i) {
                if (i != skip) body = Subtracted(body, given.tools[i]());
            }
            return body;
        };
        // Each removal takes a copy of one body: making it again costs more than the removal.
        const QRxBODY whole = made(std::nullopt);
        // Removal changes the body it is given, so each one needs a copy of its own; `whole`
        // itself is only searched.
        const auto copied = [&] {
            QRxBODY copy;
            EXPECT_OK(qrx::copy_body(whole, copy, QRxActivePartition::Get()));
            return copy;
        };
        QRxFeatureRecognizer recognizer(whole);
        Validator holes(kRadialHole);
        ASSERT_OK(recognizer.Compute(&holes, false));
        const auto& found = recognizer.GetRecognizedFeatures();
        ASSERT_EQ(found.size(), given.holes.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            SCOPED_TRACE(k);
            const auto* hole = dynamic_cast<QRxRadialHoleFeature*>(found[k]);
            ASSERT_TRUE(hole);
            EXPECT_NEAR(hole->InnerCylinderRadius(), given.holes[k].bore, 1e-9);
            // Depths get a wider tolerance than radii here. They depend on where walls end on
            // curved or interrupted rims, while a radius is read from the surface.
            EXPECT_NEAR(hole->InnerCylinderDepth(), given.holes[k].depth, 1e-6);
            EXPECT_TRUE(hole->HoleTopPoint().isEqualTo(given.holes[k].top));

            // Taking off one hole leaves the others as they were.
            const QRxBODY body = copied();
            std::size_t seen = 0;
            // Accepts only the k-th feature it is asked about and still counts every call. The
            // copy is expected to list its features in the same order as `whole`.
            Validator one(kRadialHole, [&](QRxFeature*) { return seen++ == k; });
            QRxFeatureRecognizer remover(body);
            ASSERT_OK(remover.Compute(&one, true));
            // Uses the specially given body where another hole ended in this one, and otherwise
            // the base cut by all the other tools.
            const QRxBODY without = given.holes[k].without ? (*given.holes[k].without)() : made(k);
            EXPECT_TRUE(is_solid_of(body, volume(without)));
        }
        // The same validator as for the first search, which accepts everything, so all holes go in
        // one call and the bare base must remain.
        const QRxBODY body = copied();
        QRxFeatureRecognizer remover(body);
        ASSERT_OK(remover.Compute(&holes, true));
        EXPECT_TRUE(is_solid_of(body, volume(given.base())));
    }

    // A hole runs through a hollow that is no hole, as a ball-ended one, just as through a hole.
    const auto ball_ended = [] {
        // The cylinder ends at z = 4 and the ball of the same radius rounds it off down to z = 1.
        // A hollow of this shape isn't listed as a radial hole.
        return Subtracted(Subtracted(B(), Cylinder({20, 15, 4}, {20, 15, 11}, 3)), Sphere({20, 15, 4}, 3));
    };
    // The cross bore covers z from 3 to 7, so it breaks into both the cylindrical part and the
    // ball.
    const QRxBODY body = Subtracted(ball_ended(), across());
    Validator holes(kRadialHole);
    QRxFeatureRecognizer recognizer(body);
    ASSERT_OK(recognizer.Compute(&holes, false));
    // Only the cross bore counts, and it measures the full 40 as if the hollow weren't there.
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 1u);
    const auto* hole = dynamic_cast<QRxRadialHoleFeature*>(recognizer.GetRecognizedFeatures()[0]);
    EXPECT_NEAR(hole->InnerCylinderRadius(), 2, 1e-9);
    EXPECT_NEAR(hole->InnerCylinderDepth(), 40, 1e-6);
    EXPECT_TRUE(hole->HoleTopPoint().isEqualTo({40, 15, 5}));
    ASSERT_OK(recognizer.Compute(&holes, true));
    EXPECT_TRUE(is_solid_of(body, volume(ball_ended())));
}

// The same scheme as for holes, with pockets and bosses whose rims lie on a shaft, a ball or a
// cone. Refilling has to restore the curved face, so the volumes are those of bodies built without
// the feature.
TEST_F(FeatureRecognizer, FindsAndRemovesPocketsAndBossesInCurvedFaces) {
    using Make = std::function<QRxBODY()>;
    const Make shaft = [] { return Cylinder({0, 0, 0}, {40, 0, 0}, 10); };
    const Make ball = [] { return Sphere({0, 0, 0}, 10); };
    const Make pocket = [] { return Block({15, -3, 6}, {25, 3, 11}); };
    // Starts at z = 3 and ends at z = 7, just above the pocket's floor at z = 6: a hole 3 deep in
    // the floor that never touches the shaft's round face.
    const Make drilled = [] { return Cylinder({20, 0, 3}, {20, 0, 7}, 1); };
    const struct {
        const char* name;
        Make body;
        std::vector<std::uint32_t> types;
        // The greatest height of the walls, which on a curved face isn't the same all round. The
        // boss meets the shaft lowest at y = 2, at sqrt(100 - 4), so it is 14 - sqrt(96) high. The
        // ball pocket's rim is highest at the middle of a side, at sqrt(100 - 9). Entries for
        // kinds other than pockets aren't looked at.
        std::vector<double> depths;
        /// The body without each feature in turn, and without all.
        std::vector<Make> without;
        Make bare;
    } cases[] = {
        {"a pocket in a shaft",
         [=] { return Subtracted(shaft(), pocket()); },
         {kPocketProtrusion},
         {4},
         {shaft},
         shaft},
        {"a boss on a shaft",
         [=] {
             return United(shaft(), Cylinder({30, 0, 5}, {30, 0, 14}, 2));
         },
         {kPocketProtrusion},
         {14 - std::sqrt(96.0)},
         {shaft},
         shaft},
        {"a pocket in a ball",
         [=] {
             return Subtracted(ball(), Block({-3, -3, 6}, {3, 3, 11}));
         },
         {kPocketProtrusion},
         {std::sqrt(91.0) - 6},
         {ball},
         ball},
        {"a pocket in a cone",
         [] {
             // This pocket opens sideways, with its floor in the plane x = 6. The cone is r 10 - 8
             // / 4 = 8 at z = 8, the wide end of the pocket, so the depth is 8 - 6 = 2.
             return Subtracted(Cone({0, 0, 0}, {0, 0, 20}, 10, 5), Block({6, -2, 8}, {11, 2, 12}));
         },
         {kPocketProtrusion},
         {2},
         {[] {
             return Cone({0, 0, 0}, {0, 0, 20}, 10, 5);
         }},
         [] {
             return Cone({0, 0, 0}, {0, 0, 20}, 10, 5);
         }},
        {"a drilled pocket in a shaft",
         [=] { return Subtracted(Subtracted(shaft(), pocket()), drilled()); },
         {kRadialHole, kPocketProtrusion},
         {0, 4},
         // Without the pocket, the hole in its floor reaches up to the shaft's face.
         {[=] { return Subtracted(shaft(), pocket()); },
          [=] {
              // Reaches past z = 10, unlike `drilled`: when the pocket is filled, the hole isn't
              // closed over but extended up to the round face.
              return Subtracted(shaft(), Cylinder({20, 0, 3}, {20, 0, 11}, 1));
          }},
         shaft},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        Validator all(kPocketProtrusion | kProtrusionRequest | kRadialHole);
        QRxFeatureRecognizer recognizer(given.body());
        ASSERT_OK(recognizer.Compute(&all, false));
        const auto& found = recognizer.GetRecognizedFeatures();
        ASSERT_THAT(TypesOf(found), ElementsAreArray(given.types));
        for (std::size_t k = 0; k < found.size(); ++k) {
            SCOPED_TRACE(k);
            double depth = 0;
            // Holes in the list fail the cast and skip the depth check.
            if (auto* pocketed = dynamic_cast<QRxPocketProtrusionFeature*>(found[k])) {
                EXPECT_TRUE(pocketed->GetDepth(depth));
                EXPECT_NEAR(depth, given.depths[k], 1e-9);
            }
            // Built afresh for each feature, as the removal below alters it.
            const QRxBODY body = given.body();
            std::size_t seen = 0;
            Validator one(kPocketProtrusion | kProtrusionRequest | kRadialHole,
                          [&](QRxFeature*) { return seen++ == k; });
            QRxFeatureRecognizer remover(body);
            ASSERT_OK(remover.Compute(&one, true));
            EXPECT_TRUE(is_solid_of(body, volume(given.without[k]())));
        }
        const QRxBODY body = given.body();
        QRxFeatureRecognizer remover(body);
        ASSERT_OK(remover.Compute(&all, true));
        EXPECT_TRUE(is_solid_of(body, volume(given.bare())));
    }

    // Its walls run straight down to its floor: it is an extrusion of the floor's outline too.
    Validator extrusions(kExtrusion);
    // The same pocket read as an extrusion: area 10 * 6 = 60, perimeter 2 * (10 + 6) = 32, length
    // 10 - 6 = 4 from the shaft's highest line to the floor, and the direction into the body.
    QRxFeatureRecognizer recognizer(Subtracted(shaft(), pocket()));
    ASSERT_OK(recognizer.Compute(&extrusions, false));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 1u);
    const auto* extrusion = dynamic_cast<QRxExtrusionFeature*>(recognizer.GetRecognizedFeatures()[0]);
    double area = 0, length = 0;
    GqGeVector3d direction;
    QRxBODY profile, path;
    ASSERT_TRUE(extrusion && extrusion->GetProfileArea(area) && extrusion->GetLength(length) &&
                extrusion->GetDirection(direction) && extrusion->GetProfile(profile) &&
                extrusion->GetPath(path));
    EXPECT_NEAR(area, 60, 1e-9);
    EXPECT_NEAR(length, 4, 1e-9);
    EXPECT_TRUE(direction.isEqualTo({0, 0, -1}));
    // Qualified because the local variable `length` hides the measuring function of that name.
    EXPECT_NEAR(test::length(profile), 32, 1e-9);
    EXPECT_NEAR(test::length(path), 4, 1e-9);
}

// Each expected area is that of the half section between the axis and the wall, the one that is
// turned about the axis. After the measures the revolution is taken off alone and the full block
// must come back.
TEST_F(FeatureRecognizer, FindsAndRemovesRevolutionsWithBallsAndRings) {
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        std::uint32_t filter;
        std::vector<std::uint32_t> types;
        double area;
    } cases[] = {
        {
            "a ball-ended hole",
            [] {
                // The half section is a 3 by 6 rectangle above z = 4 and a quarter disc r 3 below
                // it: 18 + 9 pi / 4.
                return Subtracted(Subtracted(B(), Cylinder({20, 15, 4}, {20, 15, 11}, 3)),
                                  Sphere({20, 15, 4}, 3));
            },
            kRevolution | kRadialHole,
            {kRevolution},
            18 + 9 * pi / 4,
        },
        {
            "a dimple",
            [] {
                return Subtracted(B(), Sphere({20, 15, 10}, 3));
            },
            kRevolution | kSweep,
            {kRevolution},
            9 * pi / 4,
        },
        {
            "a hole with a rounded floor",
            [] {
                // The rounding fills the corner between wall and floor by 1 - pi / 4, so the 3 by
                // 6 section shrinks to 18 - (1 - pi / 4) = 17 + pi / 4.
                return Blended(Drilled(B(), {20, 15, 0}, 3, 6), {23, 15, 4}, 1, false);
            },
            kRevolution,
            {kRevolution},
            17 + pi / 4,
        },
        {
            "a hole with a rounded rim",
            [] {
                // Here the rounding widens the hole at its rim, so the 3 by 10 section grows by 1
                // - pi / 4 to 31 - pi / 4. The fillet is listed too, ahead of the revolution.
                return Blended(Subtracted(B(), Cylinder({20, 15, -1}, {20, 15, 11}, 3)), {23, 15, 10}, 1,
                               false);
            },
            kRevolution | kFillet,
            {kFillet, kRevolution},
            31 - pi / 4,
        },
        {
            "a ring groove before a sweep",
            [] {
                // The half section doesn't reach the axis: it is the lower half of a circle r 2
                // whose centre is 6 away, with area 2 pi. A full turn fits both a revolution and a
                // sweep, and the revolution is preferred.
                return Subtracted(B(), Torus({20, 15, 10}, 6, 2));
            },
            kRevolution | kSweep,
            {kRevolution},
            2 * pi,
        },
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = given.body();
        Validator found(given.filter);
        QRxFeatureRecognizer recognizer(body);
        ASSERT_OK(recognizer.Compute(&found, false));
        ASSERT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAreArray(given.types));
        // The last entry, because in the case with the rounded rim a fillet comes first.
        const auto* revolution =
            dynamic_cast<QRxRevolutionFeature*>(recognizer.GetRecognizedFeatures().back());
        double area = 0;
        GqGePoint3d root;
        GqGeVector3d axis;
        QRxBODY profile;
        ASSERT_TRUE(revolution && revolution->GetProfileArea(area) && revolution->GetAxis(root, axis) &&
                    revolution->GetProfile(profile));
        EXPECT_NEAR(area, given.area, 1e-9);
        EXPECT_TRUE(axis.isParallelTo({0, 0, 1}));
        EXPECT_TRUE(is_sound(profile));
        EXPECT_EQ(revolution->GetChange(), kRemovesMaterial);

        // Asks for revolutions alone and still expects 12000, so in the case with the rounded rim
        // the blend must go together with the hole.
        Validator revolutions(kRevolution);
        ASSERT_OK(recognizer.Compute(&revolutions, true));
        EXPECT_TRUE(is_solid_of(body, 12000));
    }
}

// Turning by 90 degrees about x takes (x, y, z) to (x, -z, y). The blind hole's top (20, 15, 10)
// goes to (20, -10, 15) and, shifted by 100, to (120, -10, 15), and its direction -z becomes +y.
TEST_F(FeatureRecognizer, MeasuresAMovedBodyWhereItLies) {
    const QRxBODY drilled = DrilledBlock();
    // The product acts from right to left: first the turn about the origin, then the shift. The
    // other way round the shift would still be harmless along x, but not in general.
    ASSERT_OK(qrx::transform_body(
        GqGeMatrix3d::translation({100, 0, 0}) * GqGeMatrix3d::rotation(pi / 2, {1, 0, 0}), drilled));
    Validator holes(kRadialHole);
    QRxFeatureRecognizer recognizer(drilled);
    ASSERT_OK(recognizer.Compute(&holes, false));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 3u);
    const auto* blind = dynamic_cast<QRxRadialHoleFeature*>(recognizer.GetRecognizedFeatures()[2]);
    EXPECT_NEAR(blind->InnerCylinderDepth(), 6, 1e-9);
    EXPECT_TRUE(blind->HoleTopPoint().isEqualTo({120, -10, 15}));
    EXPECT_TRUE(blind->HoleDirection().isEqualTo({0, 1, 0}));
}

TEST_F(FeatureRecognizer, MeasuresBlendsPocketsAndExtrusions) {
    Validator blends(kFillet | kChamfer);
    QRxFeatureRecognizer rounded(RoundedBlock());
    ASSERT_OK(rounded.Compute(&blends, false));
    const auto* fillet = dynamic_cast<QRxBlendFeature*>(rounded.GetRecognizedFeatures().at(0));
    double least = 0, greatest = 0;
    // A fillet of constant radius gives the same least and greatest value. For the chamfer further
    // down the same getter returns its setback.
    ASSERT_TRUE(fillet && fillet->GetRadiusRange(least, greatest) && !fillet->IsChamfer());
    EXPECT_NEAR(least, 3, 1e-6);
    EXPECT_NEAR(greatest, 3, 1e-6);
    const auto* chamfer = dynamic_cast<QRxBlendFeature*>(rounded.GetRecognizedFeatures().at(1));
    ASSERT_TRUE(chamfer && chamfer->IsChamfer() && chamfer->GetRadiusRange(least, greatest));
    EXPECT_NEAR(least, 2, 1e-9);
    EXPECT_NEAR(greatest, 2, 1e-9);

    QRxFeatureRecognizer pocketed(PocketAndBoss());
    Validator both(kPocketProtrusion | kProtrusionRequest);
    ASSERT_OK(pocketed.Compute(&both, false));
    std::vector<double> depths;
    for (QRxFeature* feature : pocketed.GetRecognizedFeatures()) {
        double depth = 0;
        EXPECT_TRUE(dynamic_cast<QRxPocketProtrusionFeature*>(feature)->GetDepth(depth));
        depths.push_back(depth);
    }
    // The pocket is 4 deep and the boss 5 high; the pocket comes first in the list.
    EXPECT_THAT(depths, ElementsAre(testing::DoubleNear(4, 1e-9), testing::DoubleNear(5, 1e-9)));

    Validator extrusions(kExtrusion);
    ASSERT_OK(pocketed.Compute(&extrusions, false));
    ASSERT_EQ(pocketed.GetRecognizedFeatures().size(), 1u);
    // Just one feature, since the boss adds material and kExtrusion lists only what cuts. The
    // pocket gives 60 by 4, like the one in the shaft.
    const auto* extrusion = dynamic_cast<QRxExtrusionFeature*>(pocketed.GetRecognizedFeatures()[0]);
    double area = 0, length = 0;
    GqGeVector3d direction;
    ASSERT_TRUE(extrusion && extrusion->GetProfileArea(area) && extrusion->GetLength(length) &&
                extrusion->GetDirection(direction));
    EXPECT_NEAR(area, 60, 1e-9);
    EXPECT_NEAR(length, 4, 1e-9);
    EXPECT_TRUE(direction.isEqualTo({0, 0, -1}));
    QRxBODY profile, path;
    ASSERT_TRUE(extrusion->GetProfile(profile) && extrusion->GetPath(path));
    EXPECT_NEAR(test::length(profile), 32, 1e-9);
    EXPECT_NEAR(test::length(path), 4, 1e-9);
}

TEST_F(FeatureRecognizer, RemovesValidFeaturesFromTheSameBody) {
    const QRxBODY drilled = DrilledBlock();
    ASSERT_TRUE(is_solid_of(drilled, 12000 - 170 * pi));
    // Accepts the holes with bore radius 2, the plain and the counterbored one, and rejects the
    // blind one r 3. What stays missing afterwards is the blind hole's 54 pi.
    Validator narrow(kRadialHole, [](QRxFeature* f) {
        return dynamic_cast<QRxRadialHoleFeature*>(f)->InnerCylinderRadius() < 2.5;
    });
    QRxFeatureRecognizer recognizer(drilled);
    ASSERT_OK(recognizer.Compute(&narrow, true));
    EXPECT_TRUE(is_solid_of(drilled, 12000 - 54 * pi));
    const auto& holes = recognizer.GetRecognizedFeatures();
    // The list still holds all three, rejected and removed ones included; HasBeenRemoved tells
    // them apart.
    ASSERT_EQ(holes.size(), 3u);
    EXPECT_TRUE(holes[0]->HasBeenRemoved() && holes[1]->HasBeenRemoved() && !holes[2]->HasBeenRemoved());
    ObeVector<QRxFACE> faces;
    // A removed feature has no faces left to give, and it adds none whichever partition argument
    // is passed.
    holes[0]->GetFeatureFaces(faces, partition);
    holes[0]->GetFeatureFaces(faces, {});
    EXPECT_TRUE(faces.empty());
    holes[2]->GetFeatureFaces(faces, {});
    // The blind hole is still there with its wall and its floor.
    EXPECT_EQ(faces.size(), 2u);

    // The rounded block has 6 + 2 = 8 faces. Taking off the fillet leaves 7 and a volume short by
    // the chamfer's 20; taking off both leaves the plain six-sided block.
    const struct {
        const char* name;
        std::uint32_t filter;
        double volume;
        int faces;
    } blends[] = {{"the fillet", kFillet, 11980, 7}, {"both", kFillet | kChamfer, 12000, 6}};
    for (const auto& given : blends) {
        SCOPED_TRACE(given.name);
        const QRxBODY rounded = RoundedBlock();
        // The fillet r 3 takes (9 - 9 pi / 4) * 10 = 90 * (1 - pi / 4) from the upright edge, and
        // the chamfer a triangle 2 * 2 / 2 along 10, which is 20.
        ASSERT_TRUE(is_solid_of(rounded, 12000 - 90 * (1 - pi / 4) - 20));
        Validator all(given.filter);
        QRxFeatureRecognizer blended(rounded);
        ASSERT_OK(blended.Compute(&all, true));
        EXPECT_TRUE(is_solid_of(rounded, given.volume));
        EXPECT_EQ(qrx::faces_of(rounded).size(), std::size_t(given.faces));
    }

    const QRxBODY pocketed = PocketAndBoss();
    ASSERT_TRUE(is_solid_of(pocketed, 12000 - 240 + 45 * pi));
    Validator both(kPocketProtrusion | kProtrusionRequest);
    QRxFeatureRecognizer keeper(pocketed);
    // The face at this point is the boss's top. Preserving it keeps the boss although the
    // validator accepts it, so only the pocket is filled and 45 pi stays on top of 12000.
    keeper.AddPreserveFaces({FaceAt(pocketed, {30, 20, 15})});
    ASSERT_OK(keeper.Compute(&both, true));
    EXPECT_TRUE(is_solid_of(pocketed, 12000 + 45 * pi));
}

TEST_F(FeatureRecognizer, MeasuresSlotsAndRevolutions) {
    QRxFeatureRecognizer slotted(SlottedBlock());
    Validator cam(kCAMRequest);
    ASSERT_OK(slotted.Compute(&cam, false));
    const auto* slot = dynamic_cast<QRxCAMFeature*>(slotted.GetRecognizedFeatures().at(0));
    ASSERT_TRUE(slot && slot->IsSlot() && !slot->IsHole());
    double width = 0, length = 0, height = 0, radius = 0;
    ASSERT_TRUE(slot->GetWidth(width, 0) && slot->GetLength(length, 0) && slot->GetHeight(height, 0));
    // A slot has a width, a length and a height but no radius, and only one stage: index 1 finds
    // nothing.
    EXPECT_FALSE(slot->GetRadius(radius, 0) || slot->GetWidth(width, 1));
    EXPECT_NEAR(width, 4, 1e-9);
    // The overall length with both round ends, 20 + 2 + 2, not the distance between their centres.
    EXPECT_NEAR(length, 24, 1e-9);
    EXPECT_NEAR(height, 3, 1e-9);

    QRxFeatureRecognizer drilled(DrilledBlock());
    Validator revolutions(kRevolution);
    ASSERT_OK(drilled.Compute(&revolutions, false));
    // A half section is radius times height: 2 * 10 = 20, 4 * 3 = 12, 2 * 7 = 14 and 3 * 6 = 18.
    // The counterbored hole gives two revolutions, and its lower bore counts only the 7 below the
    // counterbore.
    std::vector<double> areas;
    for (QRxFeature* feature : drilled.GetRecognizedFeatures()) {
        const auto* revolution = dynamic_cast<QRxRevolutionFeature*>(feature);
        double area = 0;
        GqGePoint3d root;
        GqGeVector3d axis;
        ASSERT_TRUE(revolution && revolution->GetProfileArea(area) && revolution->GetAxis(root, axis));
        EXPECT_TRUE(axis.isParallelTo({0, 0, 1}));
        areas.push_back(area);
    }
    // The through hole, the counterbore and the bore below it, and the blind hole.
    EXPECT_THAT(areas, ElementsAre(testing::DoubleNear(20, 1e-9), testing::DoubleNear(12, 1e-9),
                                   testing::DoubleNear(14, 1e-9), testing::DoubleNear(18, 1e-9)));
}

TEST_F(FeatureRecognizer, ClosesTheBodyByExtendingWhatStoodOnARemovedFeature) {
    // Without the boss below it, the boss on top reaches down to the block.
    const QRxBODY stacked = United(PocketAndBoss(), Cylinder({30, 20, 14}, {30, 20, 18}, 1));
    // Picks the lower boss by its height of 5; the upper one shows only 3, from z = 15 to z = 18.
    Validator lower(kProtrusionRequest, [](QRxFeature* feature) {
        double depth = 0;
        return dynamic_cast<QRxPocketProtrusionFeature*>(feature)->GetDepth(depth) &&
               std::abs(depth - 5) < 1e-9;
    });
    QRxFeatureRecognizer recognizer(stacked);
    ASSERT_OK(recognizer.Compute(&lower, true));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 2u);
    // The upper boss, r 1, now stands on the block itself and is 18 - 10 = 8 high, hence 8 pi. The
    // pocket's 240 stays missing because the filter doesn't ask for pockets.
    EXPECT_TRUE(is_solid_of(stacked, 12000 - 240 + 8 * pi));
    EXPECT_TRUE(recognizer.GetRecognizedFeatures()[0]->HasBeenRemoved());
    EXPECT_FALSE(recognizer.GetRecognizedFeatures()[1]->HasBeenRemoved());
}

TEST_F(FeatureRecognizer, MeasuresSweptGrooves) {
    const struct {
        const char* name;
        // Empty for the groove that runs all round, which is cut by a torus and not made by
        // GroovedBlock.
        std::optional<bool> bent;
        // The bent tube's axis is 1 below the face, so the segment 4 * acos(1 / 2) - sqrt(3) of
        // its circle r 2 cuts nothing and is subtracted from 4 pi. Its path is two runs of 10 and
        // a quarter turn of radius 5: 20 + 2.5 pi.
        double area, path;
    } cases[] = {
        {"straight, centred in the face", false, 2 * pi, 20},
        {"bent, 1 deep", true, 4 * pi - (4 * std::acos(0.5) - std::sqrt(3.0)), 20 + 2.5 * pi},
        {"all round an island", std::nullopt, 2 * pi, 12 * pi},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        QRxFeatureRecognizer recognizer(given.bent ? GroovedBlock(*given.bent)
                                                   : Subtracted(B(), Torus({20, 15, 10}, 6, 2)));
        const std::optional<SweepReading> sweep = ReadSweep(recognizer);
        ASSERT_TRUE(sweep);
        EXPECT_NEAR(sweep->area, given.area, 1e-9);
        EXPECT_NEAR(sweep->path, given.path, 1e-9);
        EXPECT_TRUE(sweep->sound);
        EXPECT_EQ(sweep->change, kRemovesMaterial);
    }
}

enum class VPath { kStraight, kRound, kBent };

/// The groove of a V-shaped cutter of 90 degrees whose tip runs 2 deep: from (10, 15) to (30, 15); all the
/// way round (20, 15) at a radius of 6; or from (5, 5) to (15, 5), round a quarter turn of radius 5 about
/// (15, 10), up to (20, 20).
QRxBODY VGrooved(VPath path) {
    // A straight run is a square bar turned on its edge, a bend a ring between two cones.
    const auto run = [](const GqGePoint3d& from, const GqGePoint3d& to) {
        // A run must be parallel to x or y; any other pair of points would be treated as one along
        // y. The z given in the points isn't used.
        const bool along_x = from.y == to.y;
        // The bar keeps the run's own coordinates lengthwise and is centred on zero across it, so
        // that the turn happens about its centre line and the shift only has to move it sideways
        // and up.
        QRxBODY bar = along_x ? Block({from.x, -3, -3}, {to.x, 3, 3}) : Block({-3, from.y, -3}, {3, to.y, 3});
        // Turned on its edge, the 6 by 6 bar reaches half its diagonal, 3 * sqrt(2), below its
        // centre line. Raising it by 8 plus that puts the lower edge at z = 8, 2 under the face.
        const GqGeVector3d shift{along_x ? 0 : from.x, along_x ? from.y : 0, 8 + 3 * std::sqrt(2.0)};
        const GqGeVector3d turn = along_x ? GqGeVector3d{1, 0, 0} : GqGeVector3d{0, 1, 0};
        EXPECT_OK(qrx::transform_body(GqGeMatrix3d::translation(shift) * GqGeMatrix3d::rotation(pi / 4, turn),
                                      bar));
        return bar;
    };
    // Both cones have the radius `radius` at z = 8 and change by 3 over the next 3 in height, one
    // outwards and one inwards. What lies between them is a V of 90 degrees with its tip on that
    // circle.
    const auto ring = [](const GqGePoint3d& centre, double radius) {
        return Subtracted(Cone({centre.x, centre.y, 8}, {centre.x, centre.y, 11}, radius, radius + 3),
                          Cone({centre.x, centre.y, 8}, {centre.x, centre.y, 11}, radius, radius - 3));
    };
    // The cutter standing still: r 0 at z = 8 and r 3 at z = 11, the same 45-degree flanks as the
    // runs, so it closes a run's end without a step.
    const auto tip = [](const GqGePoint3d& at) { return Cone({at.x, at.y, 8}, {at.x, at.y, 11}, 0, 3); };
    QRxBODY tool;
    switch (path) {
        case VPath::kStraight:
            tool = United(United(run({10, 15, 0}, {30, 15, 0}), tip({10, 15, 0})), tip({30, 15, 0}));
            break;
        case VPath::kRound:
            tool = ring({20, 15, 0}, 6);
            break;
        case VPath::kBent:
            // Only the quarter of the ring that joins the two runs is kept, from (15, 5) to (20,
            // 10).
            tool = United(run({5, 5, 0}, {15, 5, 0}),
                          Intersected(ring({15, 10, 0}, 5), Block({15, 0, 0}, {25, 10, 20})));
            tool =
                United(United(United(tool, run({20, 10, 0}, {20, 20, 0})), tip({5, 5, 0})), tip({20, 20, 0}));
            break;
    }
    return Subtracted(B(), tool);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesTheGroovesOfAVShapedCutter) {
    const struct {
        const char* name;
        VPath path;
        // The section is a triangle 4 wide and 2 deep, area 4. Straight: 4 * 20 = 80, plus a half
        // cone at each end, together 4 * 2 * pi / 3. All round: 4 * 12 pi by Pappus. The bent one
        // is left unchecked.
        std::optional<double> volume;
        double length;
        /// The one reading of every kind: a revolution goes before a sweep.
        std::uint32_t ranked;
    } cases[] = {
        {"straight", VPath::kStraight, 12000 - 80 - 8 * pi / 3, 20, kSweep},
        {"all round", VPath::kRound, 12000 - 48 * pi, 12 * pi, kRevolution},
        {"bent", VPath::kBent, std::nullopt, 20 + 2.5 * pi, kSweep},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY grooved = VGrooved(given.path);
        if (given.volume) {
            ASSERT_TRUE(is_solid_of(grooved, *given.volume));
        }
        Validator all(0xFFF);
        QRxFeatureRecognizer recognizer(grooved);
        ASSERT_OK(recognizer.Compute(&all, false));
        EXPECT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAre(given.ranked));
        // Asking for sweeps alone gets one even from the round groove, which the search for all
        // kinds reports as a revolution.
        const std::optional<SweepReading> sweep = ReadSweep(recognizer, /*remove=*/true);
        ASSERT_TRUE(sweep);
        EXPECT_NEAR(sweep->area, 4, 1e-9);
        EXPECT_NEAR(sweep->path, given.length, 1e-9);
        // The rim is 4 wide and each flank is 2 * sqrt(2) long.
        EXPECT_NEAR(sweep->profile, 4 + 4 * std::sqrt(2.0), 1e-9);
        EXPECT_TRUE(is_solid_of(grooved, 12000));
    }
}

// The section and the path come back as bodies of their own; this checks that they are given where
// the body now lies, not where it was built.
TEST_F(FeatureRecognizer, GivesTheSectionAndPathOfAMovedBodyWhereItLies) {
    const QRxBODY grooved = VGrooved(VPath::kBent);
    const GqGeMatrix3d moved =
        GqGeMatrix3d::translation({100, 0, 0}) * GqGeMatrix3d::rotation(pi / 3, {1, 1, 0});
    ASSERT_OK(qrx::transform_body(moved, grooved));
    Validator sweeps(kSweep);
    QRxFeatureRecognizer recognizer(grooved);
    ASSERT_OK(recognizer.Compute(&sweeps, false));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 1u);
    const auto* sweep = dynamic_cast<QRxSweepFeature*>(recognizer.GetRecognizedFeatures()[0]);
    QRxBODY profile, path;
    ASSERT_TRUE(sweep && sweep->GetProfile(profile) && sweep->GetPath(path));
    EXPECT_NEAR(length(profile), 4 + 4 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(length(path), 20 + 2.5 * pi, 1e-9);
    // The path's corners are where the cutter's tip turned, moved with the body.
    const GqGePoint3d corners[] = {{5, 5, 8}, {15, 5, 8}, {20, 10, 8}, {20, 20, 8}};
    // Two straight runs and one arc make three edges and four vertices.
    ASSERT_EQ(qrx::vertices_of(path).size(), 4u);
    for (const QRxVERTEX& vertex : qrx::vertices_of(path)) {
        // The bounding box of a vertex is a single point, so its low corner is the vertex itself.
        const VEK::position at = bounds(vertex).low();
        EXPECT_TRUE(std::ranges::any_of(corners, [&](const GqGePoint3d& corner) {
            return (moved * corner).isEqualTo({at.x(), at.y(), at.z()});
        }));
    }
}

/// A channel 4 wide and 3 deep that a flat-ended cutter leaves from (5, 5) to (15, 5), round a quarter turn
/// of radius 5 about (15, 10), up to (20, 20).
QRxBODY Channelled() {
    // Floor at z = 7 and tools up to z = 11. The straight runs are x from 5 to 15 and y from 10 to
    // 20, each 4 wide about the path.
    QRxBODY tool = United(Block({5, 3, 7}, {15, 7, 11}), Block({18, 10, 7}, {22, 20, 11}));
    const QRxBODY bend =
        Subtracted(Cylinder({15, 10, 7}, {15, 10, 11}, 7), Cylinder({15, 10, 6}, {15, 10, 12}, 3));
    // The bend is the region between r 3 and r 7 about (15, 10), which is the path's radius of 5
    // with 2 to either side, cut down to the quarter between the runs.
    tool = United(tool, Intersected(bend, Block({15, 0, 6}, {25, 10, 12})));
    tool = United(United(tool, Cylinder({5, 5, 7}, {5, 5, 11}, 2)), Cylinder({20, 20, 7}, {20, 20, 11}, 2));
    return Subtracted(B(), tool);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesTheChannelsOfAFlatEndedCutter) {
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        double path;
        /// The one reading of every kind but blends: a slot, then a pocket, go before a sweep.
        std::uint32_t ranked;
    } cases[] = {
        {"straight", SlottedBlock, 20, kCAM},
        {"bent", Channelled, 20 + 2.5 * pi, kPocketProtrusion},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = given.body();
        // Every kind except blends, so the check on the preferred reading can expect a single
        // entry for each body.
        Validator all(0xFFF & ~(kFillet | kChamfer));
        QRxFeatureRecognizer recognizer(body);
        ASSERT_OK(recognizer.Compute(&all, false));
        EXPECT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAre(given.ranked));
        const std::optional<SweepReading> sweep = ReadSweep(recognizer, /*remove=*/true);
        ASSERT_TRUE(sweep);
        // The section is a 4 by 3 rectangle, area 12 and perimeter 14. The round ends are the
        // cutter's own shape and add nothing to the path, which runs between their centres.
        EXPECT_NEAR(sweep->area, 12, 1e-9);
        EXPECT_NEAR(sweep->path, given.path, 1e-9);
        EXPECT_NEAR(sweep->profile, 14, 1e-9);
        EXPECT_TRUE(is_solid_of(body, 12000));
    }
}

/// The half-space on the side of the plane through `at` that `inwards` points to, as a large block turned
/// about x or y.
QRxBODY HalfSpace(const GqGePoint3d& at, double angle, const GqGeVector3d& about) {
    // The half-space starts as x >= 0 or y >= 0 and is turned about `about` through the origin,
    // then moved to `at`. It is only a block 60 deep and 120 across, so it serves for bodies about
    // the size of B and no more.
    QRxBODY half = about.x != 0 ? Block({-60, 0, -60}, {60, 60, 60}) : Block({0, -60, -60}, {60, 60, 60});
    EXPECT_OK(qrx::transform_body(
        GqGeMatrix3d::translation(at.asVector()) * GqGeMatrix3d::rotation(angle, about), half));
    return half;
}

/// A slot 6 wide and 3 deep that a bull-nosed cutter, its corners rounded r 1, leaves from (10, 15) to (30,
/// 15).
QRxBODY BullNosed() {
    // The upper box is the full width of 6 above z = 8, the lower one the flat floor, 4 wide. The
    // two long cylinders r 1 fill the rounded corners between them.
    QRxBODY tool = United(Block({10, 12, 8}, {30, 18, 11}), Block({10, 13, 7}, {30, 17, 8}));
    tool = United(United(tool, Cylinder({10, 13, 8}, {30, 13, 8}, 1)), Cylinder({10, 17, 8}, {30, 17, 8}, 1));
    for (const double x : {10.0, 30.0}) {
        // Each end is the cutter standing still: a disc r 3 above z = 8, a disc r 2 below it and a
        // ring of radius 2 and tube 1 for the rounded edge.
        QRxBODY end = United(Cylinder({x, 15, 8}, {x, 15, 11}, 3), Cylinder({x, 15, 7}, {x, 15, 8}, 2));
        tool = United(United(tool, end), Torus({x, 15, 8}, 2, 1));
    }
    return Subtracted(B(), tool);
}

/// A dovetail 4 wide at the top and 6 at its floor 3 deep, from x = 10 to 30 about y = 15, with flat ends;
/// with `slanted`, its end at x = 30 leans over it by 1 in 3.
QRxBODY Dovetailed(bool slanted = false) {
    const double slope = std::atan(1 / 3.0);
    // Tilting by -slope keeps y >= 12 + (z - 7) / 3, so the wall starts at 12 on the floor and is
    // at 13 at the top. The next half-space mirrors it from 18 to 17, giving 6 at the floor and 4
    // at the top.
    QRxBODY tool = Intersected(Block({10, 10, 7}, {30, 20, 11}), HalfSpace({0, 12, 7}, -slope, {1, 0, 0}));
    tool = Intersected(tool, HalfSpace({0, 18, 7}, slope - pi, {1, 0, 0}));
    // Keeps x <= 30 - (z - 7) / 3, so the end wall reaches x = 30 at the floor and overhangs it to
    // x = 29 at the top.
    if (slanted) tool = Intersected(tool, HalfSpace({30, 0, 7}, pi - slope, {0, 1, 0}));
    return Subtracted(B(), tool);
}

/// A groove with one upright side and one at 45 degrees, 4 wide at the top and 1 at its floor 3 deep, with
/// flat ends: from (5, 5) to (15, 5), round a quarter turn of radius 5 about (15, 10), up to (20, 20), its
/// upright side outside the turn.
QRxBODY Bevelled() {
    // The half-space keeps y <= 4 + (z - 7): the floor is y from 3 to 4 and the rim y from 3 to 7,
    // with the upright side at y = 3.
    QRxBODY first = Intersected(Block({5, 3, 7}, {15, 8, 11}), HalfSpace({0, 4, 7}, pi - pi / 4, {1, 0, 0}));
    // The same section in the turn. The upright wall is at r 7, and the cone goes from r 6 at the
    // floor to r 3 at the face, so the floor is again 1 wide and the rim 4.
    QRxBODY bend = Subtracted(Cylinder({15, 10, 7}, {15, 10, 11}, 7), Cone({15, 10, 7}, {15, 10, 11}, 6, 2));
    bend = Intersected(bend, Block({15, 0, 6}, {25, 10, 12}));
    QRxBODY second = Intersected(Block({17, 10, 7}, {22, 20, 11}), HalfSpace({21, 0, 7}, -pi / 4, {0, 1, 0}));
    return Subtracted(B(), United(United(first, bend), second));
}

/// A rib on top of B that a dovetail's section makes, 6 wide at its foot and 4 at its top 3 high, from x = 10
/// to 30 about y = 15, with flat ends.
QRxBODY Ribbed() {
    const double slope = std::atan(1 / 3.0);
    // The dovetail's two half-spaces raised to z = 10, which makes the wide side the foot: 6 at
    // the block and 4 at the rib's top. The section is (6 + 4) / 2 * 3 = 15.
    QRxBODY rib = Intersected(Block({10, 10, 10}, {30, 20, 13}), HalfSpace({0, 12, 10}, -slope, {1, 0, 0}));
    rib = Intersected(rib, HalfSpace({0, 18, 10}, slope - pi, {1, 0, 0}));
    return United(B(), rib);
}

/// A groove all round (20, 15) between an upright wall r 8 outside and a cone at 45 degrees inside that meets
/// it 3 deep and the top at r 5, round an island flush with the top.
QRxBODY SawnRing() {
    return Subtracted(
        B(), Subtracted(Cylinder({20, 15, 7}, {20, 15, 11}, 8), Cone({20, 15, 7}, {20, 15, 11}, 8, 4)));
}

/// A groove 3 deep between r 3 and r 9 round (20, 15), round an island flush with the top: with its floor's
/// edges rounded r 1; or as a dovetail, its walls leaning out 1 in 3 to r 2 and r 10 at its floor.
QRxBODY FlooredRing(bool dovetail) {
    if (dovetail) {
        // The outer cone is r 10 at the floor and, narrowing 1 in 3, r 9 at the face 3 higher; the
        // inner one goes from r 2 to r 3. So the section is 8 wide at the floor and 6 at the top,
        // area 21.
        return Subtracted(B(), Subtracted(Cone({20, 15, 7}, {20, 15, 11}, 10, 10 - 4 / 3.0),
                                          Cone({20, 15, 7}, {20, 15, 11}, 2, 2 + 4 / 3.0)));
    }
    const QRxBODY body = Subtracted(
        B(), Subtracted(Cylinder({20, 15, 7}, {20, 15, 11}, 9), Cylinder({20, 15, 6}, {20, 15, 12}, 3)));
    // The two points lie on the floor's outer circle r 9 and its inner circle r 3 about (20, 15).
    return Blended(Blended(body, {29, 15, 7}, 1, false), {23, 15, 7}, 1, false);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesSweepsOfOtherSections) {
    // A full turn of the cutter's half section, as two half turns make one: 9 * 2 pi + 4 pi for
    // the two discs, and pi * pi + 2 pi / 3 for the quarter round turned at radius 2. Together 68
    // pi / 3 + pi * pi.
    const double ends = 68 * pi / 3 + pi * pi;  // The cutter's round turned half round each end.
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        // The path follows the middle of the rim. For the sawn ring that is (8 + 5) / 2 = 6.5, so
        // 13 pi, although the section's centroid lies elsewhere. Rounded corners take 2 * (1 - pi
        // / 4) from the 6 by 3 section, giving 16 + pi / 2.
        double volume, area, path, profile;
    } cases[] = {
        {"bull-nosed", BullNosed, 12000 - 20 * (16 + pi / 2) - ends, 16 + pi / 2, 20, 14 + pi},
        {"dovetail", [] { return Dovetailed(); }, 12000 - 300, 15, 20, 10 + 2 * std::sqrt(10.0)},
        {"bevelled, bent", Bevelled, 12000 - 150 - 21 * pi, 7.5, 20 + 2.5 * pi, 8 + 3 * std::sqrt(2.0)},
        {"sawn, all round an island", SawnRing, 12000 - 63 * pi, 4.5, 13 * pi, 6 + 3 * std::sqrt(2.0)},
        // By Pappus: the rounded corners of the ring's section take off alike either side of its middle.
        {"bull-nosed, round an island across its floor", [] { return FlooredRing(false); },
         12000 - 2 * pi * (96 + 3 * pi), 16 + pi / 2, 12 * pi, 14 + pi},
        {"dovetail, round an island across its floor", [] { return FlooredRing(true); }, 12000 - 252 * pi, 21,
         12 * pi, 14 + 2 * std::sqrt(10.0)},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = given.body();
        // Confirms the builder before anything is recognized, so that a wrong fixture isn't
        // mistaken for a wrong reading.
        ASSERT_TRUE(is_solid_of(body, given.volume));
        ExpectSweep(body, given.area, given.path, given.profile, 12000);
    }
}

/// A ball r 2 that runs from (10, 15, 9) down to (30, 15, 7); or along y = 15 at z = 9 from x = 5 to 20, then
/// a quarter turn of radius 5 about the line along y through (20, 15, 4) down under the face, to (25, 15, 4).
/// Without `balls`, a flat-ended cutter of that radius, standing along the path.
QRxBODY Dived(bool turning, bool balls = true) {
    // Adds balls at both path ends or leaves the tube as cut, which here means flat ends square to
    // the path.
    const auto ended = [&](QRxBODY tool, const GqGePoint3d& start, const GqGePoint3d& end) {
        return balls ? United(United(tool, Sphere(start, 2)), Sphere(end, 2)) : tool;
    };
    if (!turning)
        return Subtracted(B(), ended(Cylinder({10, 15, 9}, {30, 15, 7}, 2), {10, 15, 9}, {30, 15, 7}));
    // Made about the origin so that the turn about x only tips it upright; the shift then puts its
    // centre at (20, 15, 4).
    QRxBODY ring = Torus({0, 0, 0}, 5, 2);
    EXPECT_OK(qrx::transform_body(
        GqGeMatrix3d::translation({20, 15, 4}) * GqGeMatrix3d::rotation(pi / 2, {1, 0, 0}), ring));
    // Of the ring only x >= 20 and z >= 4 is kept: it starts level at (20, 15, 9) where the
    // straight tube ends, and finishes pointing down at (25, 15, 4), under the face.
    const QRxBODY tool =
        United(Cylinder({5, 15, 9}, {20, 15, 9}, 2), Intersected(ring, Block({20, 10, 4}, {30, 20, 12})));
    return Subtracted(B(), ended(tool, {5, 15, 9}, {25, 15, 4}));
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesTubesWhosePathChangesDepth) {
    // Where the depth changes, the section is the tube's whole circle.
    const struct {
        const char* name;
        bool turning, balls;
        // The slope falls 2 over 20, so its path is sqrt(400 + 4). The other is 15 straight and a
        // quarter turn of radius 5.
        double path;
    } cases[] = {
        {"sloping", false, true, std::sqrt(404.0)},
        {"turning down under the face", true, true, 15 + 2.5 * pi},
        {"sloping, ended flat", false, false, std::sqrt(404.0)},
        {"turning down under the face, ended flat", true, false, 15 + 2.5 * pi},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        // Area and perimeter agree by chance of the radius: for r 2, pi * 4 and 2 * pi * 2 are
        // both 4 pi.
        ExpectSweep(Dived(given.turning, given.balls), 4 * pi, given.path, 4 * pi, 12000);
    }
}

/// A shaft r 10 along x with a groove in its round face: a V-shaped cutter's of 90 degrees whose tip runs 2
/// deep along the top from x = 10 to 30; a flat-ended cutter's 4 wide and 3 deep round the shaft at x = 20,
/// from 45 degrees one side of the top to 45 the other; or the V-shaped cutter's along that turn. Each cutter
/// stands square to the face. Or a cone from r 10 at x = 0 to r 6 at x = 40, with a channel between x = 18
/// and 22 down to r 5 over that turn, its ends flat.
enum class ShaftGroove { kAlongV, kRoundChannel, kRoundV, kRoundCone };

QRxBODY GroovedShaft(ShaftGroove groove) {
    const QRxBODY shaft = Cylinder({0, 0, 0}, {40, 0, 0}, 10);
    if (groove == ShaftGroove::kAlongV) {
        // The same bar on its edge as in VGrooved, with the tip line at z = 8, 2 below the shaft's
        // highest line.
        QRxBODY bar = Block({10, -3, -3}, {30, 3, 3});
        EXPECT_OK(qrx::transform_body(GqGeMatrix3d::translation({0, 0, 8 + 3 * std::sqrt(2.0)}) *
                                          GqGeMatrix3d::rotation(pi / 4, {1, 0, 0}),
                                      bar));
        const QRxBODY tool = United(bar, Cone({10, 0, 8}, {10, 0, 11}, 0, 3));
        return Subtracted(shaft, United(tool, Cone({30, 0, 8}, {30, 0, 11}, 0, 3)));
    }
    // The two half-spaces keep z >= y and z >= -y, the quarter of the shaft within 45 degrees of
    // the top.
    const QRxBODY wedge =
        Intersected(HalfSpace({0, 0, 0}, 3 * pi / 4, {1, 0, 0}), HalfSpace({0, 0, 0}, pi / 4, {1, 0, 0}));
    if (groove == ShaftGroove::kRoundCone) {
        // Cut by a floor of constant r 5 in a face that tapers, so the walls at x = 18 and x = 22
        // differ in height.
        const QRxBODY ring =
            Subtracted(Cylinder({18, 0, 0}, {22, 0, 0}, 11), Cylinder({17, 0, 0}, {23, 0, 0}, 5));
        return Subtracted(Cone({0, 0, 0}, {40, 0, 0}, 10, 6), Intersected(ring, wedge));
    }
    const bool v = groove == ShaftGroove::kRoundV;
    // The V ring is what remains of a disc r 11 outside two cones that meet at r 8 in the plane x
    // = 20. The channel ring is simply r 7 to r 11 between x = 18 and x = 22.
    QRxBODY ring =
        v ? Subtracted(Cylinder({17, 0, 0}, {23, 0, 0}, 11),
                       United(Cone({17, 0, 0}, {20, 0, 0}, 11, 8), Cone({20, 0, 0}, {23, 0, 0}, 8, 11)))
          : Subtracted(Cylinder({18, 0, 0}, {22, 0, 0}, 11), Cylinder({17, 0, 0}, {23, 0, 0}, 7));
    QRxBODY tool = Intersected(ring, wedge);
    for (const double side : {-1.0, 1.0}) {
        // The unit direction at 45 degrees to one side of the top. The end tools stand along it,
        // so the cutter is square to the round face at each end of the turn.
        const GqGeVector3d out{0, side * std::sqrt(0.5), std::sqrt(0.5)};
        const GqGePoint3d centre{20, 0, 0};
        tool = United(tool, v ? Cone(centre + out * 8, centre + out * 11, 0, 3)
                              : Cylinder(centre + out * 7, centre + out * 11, 2));
    }
    return Subtracted(shaft, tool);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesGroovesInRoundFaces) {
    // Along the top, the V's flanks leave the face y0 either side, and the section is closed by the face's
    // arc.
    const double y0 = std::sqrt(34.0) - 4, half = std::asin(y0 / 10);
    // y0 solves y * y + (8 + y) * (8 + y) = 100, where the flank z = 8 + y meets the shaft; it is
    // about 1.83. The section is the triangle y0 * y0 and the circular segment above its chord.
    // Turns are measured along the face: a quarter of r 10 is 5 pi, and of the cone's r 8 at x =
    // 20, 4 pi.
    const struct {
        const char* name;
        ShaftGroove groove;
        double area, path, profile;
    } cases[] = {
        {"a V along a shaft", ShaftGroove::kAlongV, y0 * y0 + 50 * (2 * half - std::sin(2 * half)), 20,
         2 * std::sqrt(2.0) * y0 + 20 * half},
        {"a channel round a shaft", ShaftGroove::kRoundChannel, 12, 5 * pi, 14},
        {"a V round a shaft", ShaftGroove::kRoundV, 4, 5 * pi, 4 + 4 * std::sqrt(2.0)},
        // Its walls stand 3.2 and 2.8 from the floor to the cone.
        {"a channel round a cone", ShaftGroove::kRoundCone, 12, 4 * pi, 10 + std::sqrt(16.16)},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        // Filling the groove must restore the cone, pi * 40 / 3 * (100 + 60 + 36) = 7840 pi / 3,
        // or else the plain shaft, 100 * 40 pi.
        ExpectSweep(GroovedShaft(given.groove), given.area, given.path, given.profile,
                    given.groove == ShaftGroove::kRoundCone ? 7840 * pi / 3 : 4000 * pi);
    }
}

/// A tube r 2 whose centre runs along a spline through points of a wave from (5, 15) to (35, 15), 4 to either
/// side, 1 deep, ended flat or in balls.
struct Wave {
    // The fields have defaults so that a test names just the deviation it is about; the plain wave
    // is an empty pair of braces.
    bool balls = false;
    /// It widens along the path.
    double draft = 0;
    /// It sinks that much more by its end, as the square of the way along, and runs on under the face from
    /// half way.
    double dive = 0;
    /// Of the ball at the end from the path's end.
    GqGeVector3d ball_off;
};

/// A spline through points of a wave from (5, 15) to (35, 15), 4 to either side, at `z`, sinking `dive` more
/// by its end as the square of the way along; and a wire body of it.
std::unique_ptr<GqGeCurve3d> WaveCurve(double z, double dive, QRxBODY& wire) {
    GqGePoint3dArray points;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        // One full sine period over 30 in x. With a dive of 4 from z = 9, the centre is at z = 8
        // half way along, where the top of a tube r 2 just touches the face at z = 10, and at z =
        // 5 by the end.
        points.append({5 + 30 * t, 15 + 4 * std::sin(2 * pi * t), z - dive * t * t});
    }
    qrx::QRxCurveFromPolyline fitter;
    EXPECT_TRUE(fitter.create(GqGePolyline3d(points), nullptr, nullptr));
    fitter.setFitGeomType(qrx::QRxCurveFromPolyline::kSpline);
    EXPECT_TRUE(fitter.compute(nullptr));
    std::unique_ptr<GqGeCurve3d> curve = fitter.makeCurve(nullptr);
    // Gives the wire for the sweep and hands the curve itself to the caller, who still needs its
    // ends, tangent and length.
    EXPECT_OK(qrx::make_wire_from_crvs({curve.get()}, wire, {}));
    return curve;
}

/// `length` is that of the spline.
QRxBODY Waved(const Wave& wave, double* length = nullptr) {
    QRxBODY path;
    const std::unique_ptr<GqGeCurve3d> curve = WaveCurve(9, wave.dive, path);
    const GqGePoint3d start = curve->startPoint(), end = curve->endPoint();
    // Filled in only on request, as the expected length is that of the fitted spline and can't be
    // written down by hand.
    if (length) *length = curve->length();
    // A disc r 2 set square to the path at its start; the sweep then turns this flat body into the
    // tube in place.
    QRxBODY tube = Disk(start, curve->tangentAt(curve->interval().lowerBound()), 2);
    EXPECT_OK(qrx::sweep_profile_wire(tube, path, wave.draft));
    // The offset applies to the ball at the end only. With an offset of zero it closes the tube
    // exactly; otherwise it sits beside the path.
    if (wave.balls) tube = United(United(tube, Sphere(start, 2)), Sphere(end + wave.ball_off, 2));
    return Subtracted(B(), tube);
}

enum class WaveCutter { kV, kChannel };

/// What a cutter swept square to the wave leaves, ended flat: a V of 90 degrees whose tip runs 2 deep, or a
/// channel 4 wide and 3 deep; with a `draft`, it widens along the path. `length` is that of the spline.
QRxBODY WaveCut(WaveCutter cutter, double draft = 0, double* length = nullptr) {
    QRxBODY path;
    const bool v = cutter == WaveCutter::kV;
    // The wave runs at the height of the V's tip or of the channel's floor, 2 or 3 under the face.
    const std::unique_ptr<GqGeCurve3d> curve = WaveCurve(v ? 8 : 7, 0, path);
    if (length) *length = curve->length();
    const GqGePoint3d start = curve->startPoint();
    const GqGeVector3d up{0, 0, 1};
    // Horizontal and square to the path at its start, so the section stands upright there.
    const GqGeVector3d across = up.crossProduct(curve->tangentAt(curve->interval().lowerBound())).normal();
    // A square turned on its corner at the tip, or a rectangle up from the floor to above the face.
    QRxBODY section = v ? Parallelogram(start, (across + up) * 3, (up - across) * 3)
                        : Parallelogram(start - across * 2, across * 4, up * 4);
    // Lifts the flat section into a solid along the wave; it rises above the face throughout, so
    // the groove is open at the top all the way.
    EXPECT_OK(qrx::sweep_profile_wire(section, path, draft));
    return Subtracted(B(), section);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesSweepsAlongSplines) {
    // A tube's section is the part of its circle beyond the face, 1 below it; where the depth changes, the
    // whole circle.
    const double area = 4 * pi - (4 * std::acos(0.5) - std::sqrt(3.0));
    // The chord in the face, 2 * sqrt(4 - 1), and the arc of the tube's circle below it, 2 * (2 pi
    // - 2 * acos(1 / 2)).
    const double rim = 2 * std::sqrt(3.0) + 4 * (pi - std::acos(0.5));
    const struct {
        const char* name;
        std::function<QRxBODY(double*)> body;
        double area, profile;
        /// Of the section and of the path: a tube's path is fitted through the centres of its sections,
        /// within the fit tolerance; another section is cut square to a path fitted through the middles of
        /// the rim.
        double section, path;
    } cases[] = {
        {"a tube, flat ends", [](double* along) { return Waved({}, along); }, area, rim, 1e-9, 1e-4},
        {"a tube, balls", [](double* along) { return Waved({.balls = true}, along); }, area, rim, 1e-9, 1e-4},
        {"a tube, flat ends, running on under the face",
         [](double* along) { return Waved({.dive = 4}, along); }, 4 * pi, 4 * pi, 1e-9, 1e-4},
        {"a tube, balls, running on under the face",
         [](double* along) { return Waved({.balls = true, .dive = 4}, along); }, 4 * pi, 4 * pi, 1e-9, 1e-4},
        {"a V", [](double* along) { return WaveCut(WaveCutter::kV, 0, along); }, 4, 4 + 4 * std::sqrt(2.0),
         1e-6, 1e-6},
        {"a channel", [](double* along) { return WaveCut(WaveCutter::kChannel, 0, along); }, 12, 14, 1e-6,
         1e-6},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        double along = 0;
        // Fills `along` as it builds the body, so this line has to come before the path is
        // compared.
        const QRxBODY body = given.body(&along);
        QRxFeatureRecognizer recognizer(body);
        const std::optional<SweepReading> sweep = ReadSweep(recognizer, /*remove=*/true);
        ASSERT_TRUE(sweep);
        EXPECT_EQ(sweep->change, kRemovesMaterial);
        EXPECT_NEAR(sweep->area, given.area, given.section);
        EXPECT_NEAR(sweep->profile, given.profile, given.section);
        EXPECT_NEAR(sweep->path, along, given.path);
        EXPECT_TRUE(sweep->sound);
        EXPECT_TRUE(is_solid_of(body, 12000));
    }
}

enum class SplinePath { kStraight, kBent, kLeaning };

/// A groove 6 wide whose section is a spline through (across, z) = (-3, 11), (-2, 9), (0, 7.5), (2, 9), (3,
/// 11), closed straight across above the face, ended flat: along y = 15 from x = 10 to 30; bent, from (5, 15)
/// to (15, 15), a quarter turn of radius 8 about (15, 23) and on to (23, 28); or leaning, from x = 10 to 30
/// along (20, 2, 0), its ends across x.
QRxBODY SplineGroove(SplinePath path) {
    // The bent path starts at x = 5 and the other two at x = 10; the section is drawn in the plane
    // across x at that place.
    const double x = path == SplinePath::kBent ? 5 : 10;
    GqGePoint3dArray points;
    for (const auto& [across, z] : {std::pair{-3.0, 11.0}, {-2.0, 9.0}, {0.0, 7.5}, {2.0, 9.0}, {3.0, 11.0}})
        points.append({x, 15 + across, z});
    qrx::QRxCurveFromPolyline fitter;
    EXPECT_TRUE(fitter.create(GqGePolyline3d(points), nullptr, nullptr));
    fitter.setFitGeomType(qrx::QRxCurveFromPolyline::kSpline);
    EXPECT_TRUE(fitter.compute(nullptr));
    const std::unique_ptr<GqGeCurve3d> curve = fitter.makeCurve(nullptr);
    // Closes the spline from its last point back to its first at z = 11, above the face, so this
    // line cuts nothing and leaves no edge in the groove.
    GqGeLineSeg3d top(GqGePoint3d{x, 18, 11}, GqGePoint3d{x, 12, 11});
    QRxBODY section;
    EXPECT_OK(qrx::make_wire_from_crvs({curve.get(), &top}, section, {}));
    // The closed wire is only an outline; it has to become a face before a sweep can make a solid
    // of it.
    EXPECT_OK(qrx::cover_coplanar_wires(section));
    if (path != SplinePath::kBent) {
        // The leaning groove moves the section by (20, 2, 0) without turning it, so its ends stay
        // across x and aren't square to the path.
        EXPECT_OK(qrx::sweep_profile_vec(section, {20, path == SplinePath::kLeaning ? 2.0 : 0.0, 0}, 0));
        return Subtracted(B(), section);
    }
    GqGeLineSeg3d in(GqGePoint3d{5, 15, 10}, GqGePoint3d{15, 15, 10});
    // The middle point lies on the arc of radius 8 about (15, 23) at 45 degrees, since 8 *
    // sqrt(0.5) = 4 * sqrt(2). Length of the whole path: 10 + 4 pi + 5.
    GqGeCircArc3d turn({15, 15, 10}, {15 + 4 * std::sqrt(2.0), 23 - 4 * std::sqrt(2.0), 10}, {23, 23, 10});
    GqGeLineSeg3d out(GqGePoint3d{23, 23, 10}, GqGePoint3d{23, 28, 10});
    QRxBODY wire;
    EXPECT_OK(qrx::make_wire_from_crvs({&in, &turn, &out}, wire, {}));
    EXPECT_OK(qrx::sweep_profile_wire(section, wire, 0));
    return Subtracted(B(), section);
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesSweepsOfSplineSections) {
    const struct {
        const char* name;
        SplinePath path;
        double length;
    } cases[] = {
        {"straight", SplinePath::kStraight, 20},
        {"bent", SplinePath::kBent, 15 + 4 * pi},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = SplineGroove(given.path);
        // The section is even about the path, so that round the turn too it takes off its area along the
        // path.
        const double removed = 12000 - volume(body);
        // `removed` has to be measured before this, while the groove is still there. Afterwards it
        // stands in for an area that has no simple formula: area times path must give the same
        // volume.
        QRxFeatureRecognizer recognizer(body);
        const std::optional<SweepReading> sweep = ReadSweep(recognizer, /*remove=*/true);
        ASSERT_TRUE(sweep);
        EXPECT_EQ(sweep->change, kRemovesMaterial);
        EXPECT_NEAR(sweep->path, given.length, 1e-9);
        EXPECT_NEAR(sweep->area * sweep->path, removed, 1e-6 * removed);
        EXPECT_TRUE(sweep->sound);
        EXPECT_TRUE(is_solid_of(body, 12000));
    }

    // In a body placed by a transform that it keeps apart from its geometry, the section's spline lies where
    // the body does, joined to the rest of the section.
    const QRxBODY straight = SplineGroove(SplinePath::kStraight), moved = SplineGroove(SplinePath::kStraight);
    // Places the body by a transform kept beside its geometry instead of moving the geometry as
    // transform_body does. A reader that takes curves straight from the geometry would give them
    // in the old place.
    ASSERT_TRUE(VEK::KAPI_EUCLIDEAN_TRANSFORM::set_transform(
                    static_cast<VEK::BODY*>(xqrx::GetPointer(moved)),
                    VEK::translate_transf({100, 0, 0}) * VEK::rotate_transf(pi / 3, {1, 1, 0}))
                    .ok());
    QRxFeatureRecognizer here(straight), there(moved);
    const std::optional<SweepReading> unmoved = ReadSweep(here), read = ReadSweep(there);
    ASSERT_TRUE(unmoved && read);
    EXPECT_NEAR(read->profile, unmoved->profile, 1e-9);
    EXPECT_NEAR(read->area, unmoved->area, 1e-9);
    EXPECT_TRUE(read->sound);
    QRxBODY profile;
    ASSERT_TRUE(dynamic_cast<QRxSweepFeature*>(there.GetRecognizedFeatures()[0])->GetProfile(profile));
    const VEK::box box = bounds(profile);
    // Fails if part of the section stayed behind: a spline left about 100 away from the lines that
    // close it would stretch the box far beyond 8.
    EXPECT_LT((box.high() - box.low()).len(), 8);
}

TEST_F(FeatureRecognizer, ReadsASweepThatAddsMaterialForTheKernelsFilterAlone) {
    // The host asks only for sweeps that take material away.
    const QRxBODY ribbed = Ribbed();
    QRxFeatureRecognizer recognizer(ribbed);
    EXPECT_FALSE(ReadSweep(recognizer));
    using KAPI_FEATURE_RECOGNITION::change_type;
    KAPI_FEATURE_RECOGNIZER kernel(xqrx::GetPointer(ribbed));
    KAPI_FEATURE_RECOGNITION::feature_recognition_filter sweeps;
    // Asks for sweeps that add material, a choice the host's Validator has no bit for; without it
    // the rib isn't reported.
    sweeps.set_recognize_sweeps(true, change_type::kAddsMaterial);
    ASSERT_TRUE(kernel.set_recognition_filter(sweeps).ok());
    VEK::vek_array<KAPI_FEATURE_RECOGNITION::FEATURE*> found;
    ASSERT_TRUE(kernel.find_features(found).ok());
    ASSERT_EQ(found.size(), 1u);
    const auto* rib = dynamic_cast<const KAPI_FEATURE_RECOGNITION::FEATURE_SWEEP*>(found[0]);
    double area = 0;
    ASSERT_TRUE(rib && rib->get_profile_area(area));
    EXPECT_EQ(rib->get_change_type(), change_type::kAddsMaterial);
    EXPECT_NEAR(area, 15, 1e-9);
    // The records found can be handed back for removal by count and pointer; taking off the rib
    // leaves the plain block.
    ASSERT_TRUE(kernel.remove_features(1, found.data()).ok());
    EXPECT_TRUE(is_solid_of(ribbed, 12000));
}

// Each body is close to a sweep that other tests do recognize, with one face changed so that it no
// longer fits. The search has to succeed and come back empty.
TEST_F(FeatureRecognizer, ReadsNoSweepWhereAFaceLiesOffIt) {
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
    } cases[] = {
        {"an end that leans", [] { return Dovetailed(true); }},
        {"a ball that ends a sloping tube off its path",
         [] {
             const QRxBODY tool = United(Cylinder({10, 15, 9}, {30, 15, 7}, 2), Sphere({10, 15, 9}, 2));
             // The tube ends at x = 30 but its ball sits at x = 30.5, so the ball doesn't continue
             // the tube's wall.
             return Subtracted(B(), United(tool, Sphere({30.5, 15, 7}, 2)));
         }},
        {"a V along a shaft that ends in a narrower cutter",
         [] {
             QRxBODY bar = Block({10, -3, -3}, {30, 3, 3});
             EXPECT_OK(qrx::transform_body(GqGeMatrix3d::translation({0, 0, 8 + 3 * std::sqrt(2.0)}) *
                                               GqGeMatrix3d::rotation(pi / 4, {1, 0, 0}),
                                           bar));
             const QRxBODY tool = United(bar, Cone({10, 0, 8}, {10, 0, 11}, 0, 3));
             // This cone is r 1.5 at z = 11 where the V needs r 3, so its flanks are steeper than
             // the groove's.
             return Subtracted(Cylinder({0, 0, 0}, {40, 0, 0}, 10),
                               United(tool, Cone({30, 0, 8}, {30, 0, 11}, 0, 1.5)));
         }},
        {"a sloping tube whose flat end stands upright",
         [] {
             // The tube is made longer than needed and cut off at x = 30 by an upright plane,
             // which isn't square to its sloping path.
             return Subtracted(
                 B(), Intersected(Cylinder({10, 15, 9}, {31, 15, 7}, 2), Block({0, 0, 0}, {30, 30, 11})));
         }},
        {"a tube along a spline that widens", [] { return Waved({.draft = -0.02}); }},
        {"a tube along a spline that runs on under the face into a ball off its path",
         [] {
             return Waved({.balls = true, .dive = 4, .ball_off = {0, 0.2, 0}});
         }},
        {"a V along a spline that widens", [] { return WaveCut(WaveCutter::kV, -0.02); }},
        {"a channel along a spline with a step across its floor",
         [] {
             // Puts a bar back across the middle of the channel up to z = 8, 1 above its floor.
             return United(WaveCut(WaveCutter::kChannel), Block({19.5, 10, 6}, {20.5, 20, 8}));
         }},
        {"a groove of a spline section whose ends lean", [] { return SplineGroove(SplinePath::kLeaning); }},
        {"a groove of a spline section undercut beyond its end",
         [] {
             // Digs from x = 28 to x = 31, thus through the end wall at x = 30 and below the
             // groove's lowest line.
             return Subtracted(SplineGroove(SplinePath::kStraight), Block({28, 13, 6}, {31, 17, 9.5}));
         }},
        {"a ring round an island whose floor is drilled",
         [] {
             return Subtracted(FlooredRing(true), Cylinder({26, 15, 5}, {26, 15, 8}, 0.5));
         }},
        {"a dovetail whose floor steps",
         [] {
             // Deepens the floor from z = 7 to z = 6 over the middle of the groove, so the walls
             // and the floor aren't the same along the path.
             return Subtracted(Dovetailed(), Block({15, 11, 6}, {25, 19, 8}));
         }},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        Validator sweeps(kSweep);
        QRxFeatureRecognizer recognizer(given.body());
        ASSERT_OK(recognizer.Compute(&sweeps, false));
        EXPECT_TRUE(recognizer.GetRecognizedFeatures().empty());
    }
}

TEST_F(FeatureRecognizer, RemovesAGrooveAndAHoleInItsFlankEachWithoutTheOther) {
    const auto made = [] {
        // The hole stands 1.2 off the tip line, on a flank at z = 8 + 1.2 = 9.2, and its r 0.5
        // keeps it clear of the tip and the rim. Hence its depth of 9.2 and its top at that
        // height.
        return Subtracted(VGrooved(VPath::kStraight), Cylinder({20, 16.2, -1}, {20, 16.2, 11}, 0.5));
    };
    const struct {
        const char* name;
        std::uint32_t filter;
        /// Without the groove, the hole reaches up to the top.
        double volume;
    } cases[] = {
        {"the hole", kRadialHole, volume(VGrooved(VPath::kStraight))},
        {"the groove", kSweep, 12000 - 2.5 * pi},
        {"both", kRadialHole | kSweep, 12000},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        const QRxBODY body = made();
        Validator all(kRadialHole | kSweep);
        QRxFeatureRecognizer recognizer(body);
        ASSERT_OK(recognizer.Compute(&all, false));
        ASSERT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAre(kRadialHole, kSweep));
        const auto* hole = dynamic_cast<QRxRadialHoleFeature*>(recognizer.GetRecognizedFeatures()[0]);
        EXPECT_NEAR(hole->InnerCylinderDepth(), 9.2, 1e-6);
        EXPECT_TRUE(hole->HoleTopPoint().isEqualTo({20, 16.2, 9.2}));
        // Both features are found first with a validator that wants both; this second one decides
        // which of them the removal touches.
        Validator chosen(given.filter);
        ASSERT_OK(recognizer.Compute(&chosen, true));
        EXPECT_TRUE(is_solid_of(body, given.volume));
    }
}

TEST_F(FeatureRecognizer, MeasuresAndRemovesTubesSweptInAShaft) {
    const auto shaft = [] { return Cylinder({0, 0, 0}, {40, 0, 0}, 10); };
    const auto along = [&] {
        QRxBODY tool = United(Cylinder({10, 0, 9}, {30, 0, 9}, 2), Sphere({10, 0, 9}, 2));
        return Subtracted(shaft(), United(tool, Sphere({30, 0, 9}, 2)));
    };
    const auto round = [&] {
        // A ring of radius 9 about the shaft's axis, turned from the xy plane into the plane x =
        // 20. The upper half is kept, so the path is half a circle, 9 pi, between the balls at y =
        // -9 and y = 9.
        QRxBODY ring = Torus({0, 0, 0}, 9, 2);
        EXPECT_OK(qrx::transform_body(
            GqGeMatrix3d::translation({20, 0, 0}) * GqGeMatrix3d::rotation(pi / 2, {0, 1, 0}), ring));
        QRxBODY tool = Intersected(ring, Block({15, -12, 0}, {25, 12, 12}));
        tool = United(United(tool, Sphere({20, -9, 0}, 2)), Sphere({20, 9, 0}, 2));
        return Subtracted(shaft(), tool);
    };
    // The lens of the tube's circle r 2 and the shaft's r 10, their centres 9 apart, is a segment of each
    // beyond their common chord, half of which is y long.
    const double y = std::sqrt(100 - std::pow((81 + 100 - 4) / 18.0, 2));
    // The chord lies (81 + 100 - 4) / 18, about 9.83, from the shaft's axis, beyond the tube's
    // centre at 9. So the tube's arc inside the shaft is more than half a turn, which is why its
    // angle is taken as pi less the arcsine.
    const double tube = 2 * (pi - std::asin(y / 2)), face = 2 * std::asin(y / 10);
    // Each term is a circular segment, r * r * (angle - sin(angle)) / 2, for r 2 and r 10.
    const double lens = 4 * (tube - std::sin(tube)) / 2 + 100 * (face - std::sin(face)) / 2;
    const struct {
        const char* name;
        std::function<QRxBODY()> body;
        // For the half turn the shaft's face is 1 beyond the tube's centre line all the way, so
        // area and perimeter are those of the bent groove in a flat face.
        double area, path, profile;
    } cases[] = {
        {"along it", along, lens, 20, 2 * tube + 10 * face},
        {"half way round it", round, 4 * pi - (4 * std::acos(0.5) - std::sqrt(3.0)), 9 * pi,
         2 * std::sqrt(3.0) + 4 * (pi - std::acos(0.5))},
    };
    for (const auto& given : cases) {
        SCOPED_TRACE(given.name);
        ExpectSweep(given.body(), given.area, given.path, given.profile, 4000 * pi);
    }
}

// The groove has no reading as one feature here: it counts as a pocket r 6 and a boss r 3 standing
// on its floor, both 3 high. Removing the two together has to close the face over the whole area.
TEST_F(FeatureRecognizer, ReadsAGrooveRoundAFlushIslandAsAPocketAndABoss) {
    const QRxBODY grooved = RingGroove();
    ASSERT_TRUE(is_solid_of(grooved, 12000 - 81 * pi));
    QRxFeatureRecognizer recognizer(grooved);
    Validator readings(kPocketProtrusion | kProtrusionRequest);
    ASSERT_OK(recognizer.Compute(&readings, false));
    ASSERT_THAT(TypesOf(recognizer.GetRecognizedFeatures()),
                ElementsAre(kPocketProtrusion, kPocketProtrusion));
    std::vector<double> depths;
    for (QRxFeature* feature : recognizer.GetRecognizedFeatures()) {
        double depth = 0;
        EXPECT_TRUE(dynamic_cast<QRxPocketProtrusionFeature*>(feature)->GetDepth(depth));
        depths.push_back(depth);
    }
    // The boss is as high as the pocket is deep, since the island is flush with the top.
    EXPECT_THAT(depths, ElementsAre(testing::DoubleNear(3, 1e-9), testing::DoubleNear(3, 1e-9)));
    EXPECT_EQ(recognizer.GetRecognizedFeatures()[0]->GetChange(), kRemovesMaterial);
    EXPECT_EQ(recognizer.GetRecognizedFeatures()[1]->GetChange(), kAddsMaterial);
    ASSERT_OK(recognizer.Compute(&readings, true));
    EXPECT_TRUE(is_solid_of(grooved, 12000));
}

TEST_F(FeatureRecognizer, FailsAndChangesNothingWhereNothingWouldChange) {
    // Taking off what is gone already would leave the body as it is.
    const QRxBODY drilled = DrilledBlock();
    KAPI_FEATURE_RECOGNIZER kernel(xqrx::GetPointer(drilled));
    KAPI_FEATURE_RECOGNITION::feature_recognition_filter holes;
    holes.set_recognize_radial_holes(true);
    ASSERT_TRUE(kernel.set_recognition_filter(holes).ok());
    VEK::vek_array<KAPI_FEATURE_RECOGNITION::FEATURE*> found;
    ASSERT_TRUE(kernel.find_features(found).ok());
    ASSERT_EQ(found.size(), 3u);
    // Takes off the first record, the plain through hole, so 170 pi - 40 pi = 130 pi stays
    // missing.
    ASSERT_TRUE(kernel.remove_features(1, found.data()).ok());
    EXPECT_TRUE(is_solid_of(drilled, 12000 - 130 * pi));
    // Repeating the call with a record that has been used up must fail, and so must a call with no
    // records; the volume check afterwards shows that neither touched the body.
    EXPECT_FALSE(kernel.remove_features(1, found.data()).ok());
    EXPECT_FALSE(kernel.remove_features(0, found.data()).ok());
    EXPECT_TRUE(is_solid_of(drilled, 12000 - 130 * pi));
}

TEST_F(FeatureRecognizer, GivesEveryReadingWithoutArro) {
    // A hole through a plate is a hole, a machining hole, a tunnel, an extrusion, a revolution and generic.
    const std::vector<std::uint32_t> readings = {kRadialHole, kCAM,        kTunnel,
                                                 kExtrusion,  kRevolution, kGeneric};
    const std::function<QRxBODY()> bodies[] = {
        DrilledPlate, [] {
            // The same through hole in a round body, whose outer wall is itself a cylinder and
            // mustn't add readings of its own.
            return Subtracted(Cylinder({0, 0, 0}, {0, 0, 10}, 10), Cylinder({0, 0, -1}, {0, 0, 11}, 5));
        }};
    for (const auto& make : bodies) {
        Validator all(0xFFF);
        QRxFeatureRecognizer recognizer(make());
        // With the mode on only the preferred reading of the hole's faces would be listed; off,
        // all six appear, in this fixed order.
        recognizer.SetArroMode(false);
        ASSERT_OK(recognizer.Compute(&all, false));
        EXPECT_THAT(TypesOf(recognizer.GetRecognizedFeatures()), ElementsAreArray(readings));
    }
}

TEST_F(FeatureRecognizer, FailsOrChangesNothingWithoutInputs) {
    Validator all(kRadialHole);
    QRxFeatureRecognizer none{QRxBODY()};
    // A null body and, below, a null validator are refused with the same result.
    EXPECT_TRUE(FailedWith(none.Compute(&all, false), kBadInput, 169));
    QRxFeatureRecognizer noValidator(B());
    EXPECT_TRUE(FailedWith(noValidator.Compute(nullptr, false), kBadInput, 169));

    const QRxBODY drilled = DrilledBlock();
    Validator nothing(kRadialHole, [](QRxFeature*) { return false; });
    QRxFeatureRecognizer recognizer(drilled);
    // Rejecting everything isn't a failure: the call succeeds, the body keeps its volume, the
    // three holes stay listed and none of them counts as valid.
    ASSERT_OK(recognizer.Compute(&nothing, true));
    EXPECT_TRUE(is_solid_of(drilled, 12000 - 170 * pi));
    EXPECT_EQ(recognizer.GetRecognizedFeatures().size(), 3u);
    std::vector<QRxFeature*> valid;
    recognizer.GetValidFeatures(valid);
    EXPECT_TRUE(valid.empty());
}

TEST_F(FeatureRecognizer, KeepsTheFeaturesOfASeedFaceForOneSearch) {
    const QRxBODY drilled = DrilledBlock();
    QRxFeatureRecognizer recognizer(drilled);
    // The point lies on the blind hole's wall: 3 from its centre (20, 15) and between its floor at
    // z = 4 and the top. Of the three holes only this one may then be found.
    QRxFACE seed = FaceAt(drilled, {20, 18, 7});
    recognizer.SetSeedFace(seed);
    Validator holes(kRadialHole);
    ASSERT_OK(recognizer.Compute(&holes, false));
    ASSERT_EQ(recognizer.GetRecognizedFeatures().size(), 1u);
    EXPECT_NEAR(
        dynamic_cast<QRxRadialHoleFeature*>(recognizer.GetRecognizedFeatures()[0])->InnerCylinderRadius(), 3,
        1e-9);
}

TEST_F(FeatureRecognizer, CopiesShareTheirFeatures) {
    Validator holes(kRadialHole);
    std::vector<QRxFeature*> kept;
    std::optional<QRxFeatureRecognizer> copy;
    {
        QRxFeatureRecognizer original(DrilledBlock());
        ASSERT_OK(original.Compute(&holes, false));
        // The copy is made inside the scope and used after the original is gone, so the features
        // must stay alive through the copy alone.
        copy.emplace(original);
    }
    copy->GetValidFeatures(kept);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[2]->GetType(), kRadialHole);

    Validator a(kFillet | kChamfer), b(0);
    a.SetFeatureInfo(kFillet, 1, 2, true);
    // `b` starts without entries and gets the same two kinds in the other order and with other
    // numbers, and still counts as equal. So the comparison looks at which kinds are asked for and
    // not at their settings.
    b.SetFeatureInfo(kChamfer, 5, 6, false);
    b.SetFeatureInfo(kFillet, 7, 8, false);
    EXPECT_TRUE(a.HasSameFilters(&b));
    EXPECT_FALSE(a.HasSameFilters(nullptr));
}

}  // namespace
}  // namespace test
namespace test {
namespace {

// A broad check without expected sizes: it holds for any feature on any of the bodies, so a new
// builder can be added to the list as it is.
TEST_F(FeatureRecognizer, TakesOffEveryReadingWholeOrNotAtAll) {
    // Each reading of every kind, taken off alone: the body is sound after, and has gained material where the
    // feature removed it and lost it where the feature added it; or the call fails and the body is as it was.
    const std::function<QRxBODY()> bodies[] = {
        DrilledBlock,
        RoundedBlock,
        PocketAndBoss,
        RoundedPocketAndLump,
        RoundedBoss,
        DrilledShaft,
        CountersunkBlock,
        SlottedBlock,
        [] { return GroovedBlock(true); },
        RingGroove,
        [] { return VGrooved(VPath::kBent); },
        Channelled,
        BullNosed,
        [] { return Dovetailed(); },
        Bevelled,
        SawnRing,
        [] { return FlooredRing(false); },
        [] { return FlooredRing(true); },
        Ribbed,
        [] { return Dived(false); },
        [] { return Dived(true); },
        [] { return Dived(true, false); },
        [] { return GroovedShaft(ShaftGroove::kAlongV); },
        [] { return GroovedShaft(ShaftGroove::kRoundChannel); },
        [] { return GroovedShaft(ShaftGroove::kRoundV); },
        [] { return GroovedShaft(ShaftGroove::kRoundCone); },
        [] { return Waved({}); },
        [] { return Waved({.balls = true, .dive = 4}); },
        [] { return WaveCut(WaveCutter::kV); },
        [] { return WaveCut(WaveCutter::kChannel); },
        [] { return SplineGroove(SplinePath::kStraight); },
        [] { return SplineGroove(SplinePath::kBent); },
        [] {
            return Subtracted(Subtracted(B(), Cylinder({20, 15, -1}, {20, 15, 11}, 2)),
                              Cylinder({-1, 15, 5}, {41, 15, 5}, 2));
        },
        [] {
            return Subtracted(Subtracted(B(), Cylinder({20, 15, -1}, {20, 15, 11}, 5)),
                              Cylinder({-1, 15, 5}, {41, 15, 5}, 2));
        },
        [] {
            const QRxBODY shaft = Cylinder({0, 0, 0}, {40, 0, 0}, 10);
            return Subtracted(Subtracted(shaft, Block({15, -3, 6}, {25, 3, 11})),
                              Cylinder({20, 0, 3}, {20, 0, 7}, 1));
        },
        [] {
            // Three voids in one: a cross bore, a smaller one that ends in it, and a ball-ended
            // hollow that both it and the cross bore's middle run into.
            const QRxBODY tee = Subtracted(Subtracted(B(), Cylinder({-1, 15, 5}, {41, 15, 5}, 2)),
                                           Cylinder({30, -1, 5}, {30, 15, 5}, 1.5));
            return Subtracted(Subtracted(tee, Cylinder({20, 15, 4}, {20, 15, 11}, 3)),
                              Sphere({20, 15, 4}, 3));
        },
        [] {
            QRxBODY tool = United(Cylinder({10, 0, 9}, {30, 0, 9}, 2), Sphere({10, 0, 9}, 2));
            return Subtracted(Cylinder({0, 0, 0}, {40, 0, 0}, 10), United(tool, Sphere({30, 0, 9}, 2)));
        },
    };
    for (std::size_t b = 0; b < std::size(bodies); ++b) {
        // Each reading comes off a copy of one body: making the body again costs more than finding them.
        const QRxBODY made = bodies[b]();
        Validator all(0xFFF);
        QRxFeatureRecognizer recognizer(made);
        // Off, so that the same faces are listed under each kind that fits them and each of those
        // readings gets its turn.
        recognizer.SetArroMode(false);
        ASSERT_OK(recognizer.Compute(&all, false));
        const std::size_t count = recognizer.GetRecognizedFeatures().size();
        // Readings of the same faces come off alike: each set once.
        std::vector<std::set<const void*>> taken;
        for (std::size_t k = 0; k < count; ++k) {
            ObeVector<QRxFACE> faces;
            recognizer.GetRecognizedFeatures()[k]->GetFeatureFaces(faces, {});
            std::set<const void*> own;
            // Faces are told apart by address. That works because they all belong to `made`, which
            // is only searched and never changed.
            for (const QRxFACE& face : faces) own.insert(xqrx::GetPointer(face));
            // Skips before copying, to spare the work. The index k still counts skipped readings,
            // so it keeps matching the order in which the validator is asked.
            if (std::ranges::count(taken, own)) continue;
            taken.push_back(own);
            QRxBODY body;
            ASSERT_OK(qrx::copy_body(made, body, QRxActivePartition::Get()));
            const double before = volume(body);
            std::size_t seen = 0;
            EChangeType change = kEitherChange;
            std::uint32_t type = 0;
            // Counts every call, accepts the k-th, and notes its kind and change on the way, since
            // the check below must know whether the volume should grow or shrink. The copy has to
            // list its features in the same order as `made`.
            Validator one(0xFFF, [&](QRxFeature* feature) {
                if (seen++ != k) return false;
                change = feature->GetChange();
                type = feature->GetType();
                return true;
            });
            QRxFeatureRecognizer remover(body);
            remover.SetArroMode(false);
            const HuxResult result = remover.Compute(&one, true);
            // Set after the call because `type` is known only once the validator has been asked.
            SCOPED_TRACE(testing::Message() << "body " << b << " feature " << k << " type " << type);
            if (!result.IsOk()) {
                // A refused removal is allowed, but it mustn't leave a half-changed body; the
                // tolerance is relative to the volume.
                EXPECT_NEAR(volume(body), before, 1e-9 * before);
                continue;
            }
            EXPECT_TRUE(is_sound(body));
            const double after = volume(body);
            // A feature that reports neither change is checked for soundness alone. The margin of
            // 1e-6 demands a real change and not just rounding.
            if (change == kRemovesMaterial) {
                EXPECT_GT(after, before + 1e-6);
            } else if (change == kAddsMaterial) {
                EXPECT_LT(after, before - 1e-6);
            }
        }
    }
}

}  // namespace
}  // namespace test
