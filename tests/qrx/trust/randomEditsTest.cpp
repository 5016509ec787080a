// Random sequences of what a host does to a part. QRX_TRUST_SEEDS="first count" runs other seeds than the
// usual few.

#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>

#include <gmock/gmock.h>

#include "platform/hux/messages.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/Shape/extrude.h"
#include "qrx/Shape/revolve.h"
#include "qrx/Shape/shell.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

constexpr int kStepsPerSeed = 25;
/// Places and sizes are multiples of this, so that faces come flush, tangent and coaxial.
constexpr double kGrid = 2.5;
constexpr Soundness kSoundness{.tolerance = 1e-3};

/// All that a host can tell one state of a body by.
struct Snapshot {
    std::vector<QRxENTITY> entities;
    std::vector<std::int32_t> tags;
    std::vector<std::int32_t> marks;
    double volume = 0;

    /// The volume may round differently.
    bool operator==(const Snapshot& other) const {
        return entities == other.entities && tags == other.tags && marks == other.marks &&
               std::abs(volume - other.volume) <= 1e-9 * volume;
    }
    friend void PrintTo(const Snapshot& snapshot, std::ostream* out) {
        *out << "volume " << snapshot.volume << ", tags " << testing::PrintToString(snapshot.tags)
             << ", marks " << testing::PrintToString(snapshot.marks);
    }
};

class RandomPart {
public:
    explicit RandomPart(unsigned seed) : random_(seed) {
        document_->Transact([&] {
            partition_ = document_->Make<QRxTransactablePartition>(
                /*persistent=*/true, /*saveActiveEntsOnly=*/false, /*allowChildTxns=*/true,
                /*allowPerSegmentRoll=*/false,
                /*allowUndoDelete=*/true, nullptr, /*addToPartitionRegister=*/true, /*addToSegmentMap=*/true,
                /*withHistoryStream=*/true);
        });
        document_->Transact([&] {
            const QRxSetActivePartition active(partition_);
            wrapper_ = document_->Make<ObeZoduEntityWrapper>(Cube(), 1, Wbx::eSolidBody, Wbx::eResultBody);
        });
        states_ = {Observe()};
    }

    void Step() {
        const int choice = Pick(20);
        if (choice < 2) return UndoSome();
        if (choice < 4) return RedoSome();
        if (choice < 5) return Reload();

        const bool aborts = choice < 7;
        states_.resize(now_ + 1);
        ObeTxnScope transaction(document_.get());
        const bool succeeded = Edit();
        ++(succeeded ? edits : refusals);
        ASSERT_TRUE(is_sound(Body(), kSoundness));
        if (!succeeded) {
            ASSERT_EQ(Observe(), states_[now_]) << "a failed edit changed the body";
        }
        if (aborts || !succeeded || counts(Body()).faces == 0) return;
        ASSERT_TRUE(transaction.End().IsOk());
        states_.push_back(Observe());
        ++now_;
    }

    void Check() {
        HuxMessages::Take();
        ASSERT_EQ(Observe(), states_[now_]);
    }

    static inline int edits = 0;
    static inline int refusals = 0;

private:
    int Pick(int count) { return static_cast<int>(random_() % count); }
    double Size() { return kGrid * (1 + Pick(4)); }
    QRxBODY Body() const { return wrapper_->GetEntity(); }

    template <class Handle>
    Handle PickOne(void (*collect)(const QRxENTITY&, ObeVector<Handle>&)) {
        ObeVector<Handle> all;
        collect(Body(), all);
        return all.empty() ? Handle() : all[random_() % all.size()];
    }

    Snapshot Observe() const {
        Snapshot snapshot;
        ObeVector<QRxFACE> faces;
        ObeVector<QRxEDGE> edges;
        qrx::get_all_faces(Body(), faces);
        qrx::get_all_edges(Body(), edges);
        snapshot.entities.assign(faces.begin(), faces.end());
        snapshot.entities.insert(snapshot.entities.end(), edges.begin(), edges.end());
        for (const QRxENTITY& entity : snapshot.entities)
            snapshot.tags.push_back(QRxEntityTag(partition_, entity).GetTagId());
        for (const QRxFACE& face : faces)
            qrx::GetGenericIntAttributeValue(face, "mark", snapshot.marks.emplace_back());
        snapshot.volume = volume(Body());
        return snapshot;
    }

    void UndoSome() {
        for (int count = 1 + Pick(3); count > 0 && now_ > 0; --count, --now_) Undo();
    }

    void RedoSome() {
        for (int count = 1 + Pick(3); count > 0 && now_ + 1 < states_.size(); --count, ++now_) Redo();
    }

    void Reload() {
        const Bytes saved = document_->Save();
        document_.reset();
        document_ = std::make_unique<Document>(saved);
        partition_ = document_->All<QRxTransactablePartition>().at(0);
        wrapper_ = document_->All<ObeZoduEntityWrapper>().at(0);
        ASSERT_TRUE(is_sound(Body(), kSoundness));

        // All but the pointers comes back.
        Snapshot expected = states_[now_];
        expected.entities = Observe().entities;
        states_ = {expected};
        now_ = 0;
    }

    bool Edit() {
        const QRxSetActivePartition active(partition_);
        const int choice = Pick(10);
        // Each draw is a statement of its own, as the order in which arguments are worked out is open.
        if (choice < 6) {
            const qrx::Bool_type kind = Pick(5) < 3 ? qrx::kSubtraction : qrx::kUnion;
            return Combine(Tool(), kind);
        }
        if (choice < 7) {
            const int value = 1 + Pick(100);
            return qrx::CreateGenericIntAttribute(PickOne(qrx::get_all_faces), "mark", value).IsOk();
        }
        if (choice < 9) {
            QRxBODY body = Body();
            QRxEdgeFillet fillet(body, partition_, nullptr);
            const double radius = kGrid / (1 + Pick(4));
            fillet.SetConstBlends({PickOne(qrx::get_all_edges)}, radius, false, false);
            return fillet.Compute().IsOk();
        }
        const double before = volume(Body());
        QRxShell shell(kGrid / (2 + Pick(4)), 0, qrx::kOffsetInside, nullptr, 0, qrx::kApproxExact,
                       qrx::kKernelTolerance, false, nullptr, 0);
        if (!shell.compute({PickOne(qrx::get_all_faces)}, {}, Body()).IsOk()) return false;
        EXPECT_LT(volume(Body()), before);
        return true;
    }

    QRxBODY Tool() {
        const GqGePoint3d at{kGrid * Pick(5), kGrid * Pick(5), kGrid * Pick(5)};
        const GqGeVector3d axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const int k = Pick(3);
        const GqGeVector3d along = axes[k], across = axes[(k + 1) % 3];
        const double length = Size(), radius = Size() / 2;
        switch (Pick(9)) {
            case 0:
                return Sphere(at, radius);
            case 1:
                return Cone(at, at + along * length, radius, Pick(2) * kGrid / 2);
            case 2: {
                QRxBODY profile = Polyline({at, at + across * length, at + axes[(k + 2) % 3] * radius, at});
                EXPECT_TRUE(Succeeded(
                    QRxExtrude(partition_, profile, along * length, 0, nullptr, false, 3).compute()));
                return profile;
            }
            case 3: {
                QRxBODY profile = Disk(at + across * (2 * kGrid), axes[(k + 2) % 3], kGrid / 2);
                const double angle = std::numbers::pi / 2 * (1 + Pick(4));
                EXPECT_TRUE(
                    Succeeded(QRxRevolve(profile, at, along, partition_, angle, 0, false, false, nullptr, 3)
                                  .compute()));
                return profile;
            }
            case 4:
            case 5:
                return Block(at, at + GqGeVector3d{length, 2 * radius, Size()});
            default:
                return Cylinder(at, at + along * length, radius);
        }
    }

    QRxBODY CopyOf(const QRxBODY& body) const {
        QRxBODY copy;
        EXPECT_TRUE(Succeeded(qrx::copy_body(body, copy, partition_, true, true)));
        return copy;
    }

    /// What a subtraction takes and what a union adds are both measured by the intersection.
    bool Combine(const QRxBODY& tool, qrx::Bool_type kind) {
        const double before = volume(Body()), own = volume(tool);
        const QRxBODY common = CopyOf(Body());
        const bool is_measured = qrx::boolean(CopyOf(tool), common, qrx::kIntersection).IsOk();
        const double shared = volume(common);
        qrx::delete_entity(common);
        if (!qrx::boolean(tool, Body(), kind).IsOk()) return false;
        if (is_measured) {
            EXPECT_NEAR(volume(Body()) + shared, kind == qrx::kUnion ? before + own : before,
                        1e-6 * (before + own));
        }
        return true;
    }

    std::mt19937 random_;
    std::unique_ptr<Document> document_ = std::make_unique<Document>();
    ObeRef<QRxTransactablePartition> partition_;
    ObeRef<ObeZoduEntityWrapper> wrapper_;
    /// Those that undo and redo can reach.
    std::vector<Snapshot> states_;
    std::size_t now_ = 0;
};

using RandomEdits = ModelTest;

/// Seeds that once found a fault, each run as far as the step after it.
struct KeptSeed {
    unsigned seed;
    int steps;

    friend void PrintTo(const KeptSeed& kept, std::ostream* out) {
        *out << "seed " << kept.seed << ", " << kept.steps << " steps";
    }
};
constexpr KeptSeed kKeptSeeds[] = {
    {796, 21},   // a subtraction left an edge off the surface of its face
    {1680, 9},   // a torus face bounded by a curve of 500 spans measured a thousandth short
    {1158, 22},  // an intersection kept a face of the part that lay mostly outside the tool, which it crosses
    {298, 16},   // an intersection with a cone came out larger than the cone
    {1309, 12},  // a union in the document came out short of the sum less the intersection
    {11316, 20},  // a subtraction near a loose vertex of a shell brought in a vertex looser than the limit
    {17155, 21},  // a face of a result was taken for the right way round by the area its loops enclose
    {5256, 24},   // the engine's fillet ran for ever round a rim that a tangent edge leaves
    {8100, 14},   // the check of a failed engine fillet measured a face a million turns wide for ever
    {1584, 24},   // a shell's cell repair fused an extended spline face lying along a plane for minutes
    {11150, 13},  // shells were refused beside a sliver lump too thin to hollow, which stays whole
    {1489, 24},   // subtractions were refused where a tool met a pole of a void that touches a face there
    {31350, 19},  // a subtraction lost the tip of a cone that the engine left whole inside a ball it leaves
    {24017, 19},  // five booleans at such a pole were refused
    {11285, 10},  // the engine's fillet added to a rim for ever where a drum touches a block along a line
    {3680, 19},   // a blend's cap across a seam came out a sliver, whose fuse with the part never ended
    {10390, 12},  // a round's check intersected it for ever with a face on the torus it touches elsewhere
    {6398,
     18},  // a subtraction's check walked for ever along a round's contact with a ring beyond both faces
    {12129,
     25},  // a fillet's check walked for ever along the new round's contact with a ring beyond both faces
    {41058, 10},  // a fillet's new edge was given a tolerance below its gap within a span of its spline
    {11216, 25},  // a shell's cell repair fused the offsets of a round and the ring it rolled on for minutes
    {62079, 22},  // a blend's cap grown across a round's contact with a ring ran on along the ring for ever
    {61080, 22},  // fillets of a knife edge, where a groove runs tangent into a side, were refused
    {72709,
     18},  // an intersection lost a ring's end that lay in a boss, which the ring left along a touching loop
    {74463, 11},  // the engine's round of a ball's rim on a ring that it touches inside never ended
    {77038, 24},  // a shell's cell repair fused the offsets of a round and the bore it met, which another
                  // face of the bore overlaps, for ever
    {77469, 24},  // the engine's fillet of a pocket's corner that ends at a groove it crosses never ended
};

/// Runs a seed for its number of steps, stopping at its first failure; gives the edits made and refused.
std::pair<int, int> RunSeed(unsigned seed, int steps) {
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    const int failures = result.total_part_count();
    const int edits = RandomPart::edits, refusals = RandomPart::refusals;
    RandomPart part(seed);
    for (int step = 0; step < steps && result.total_part_count() == failures; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
        part.Step();
        part.Check();
    }
    return {RandomPart::edits - edits, RandomPart::refusals - refusals};
}

TEST_F(RandomEdits, KeepThePartSoundAndComeBackExactly) {
    unsigned first = 0, count = 4;
    if (const char* range = std::getenv("QRX_TRUST_SEEDS")) std::sscanf(range, "%u %u", &first, &count);
    int edits = 0, refusals = 0;
    for (unsigned seed = first; seed < first + count; ++seed) {
        const auto [made, refused] = RunSeed(seed, kStepsPerSeed);
        edits += made;
        refusals += refused;
    }
    std::printf("%u steps: %d edits made, %d refused\n", count * kStepsPerSeed, edits, refusals);
    EXPECT_GT(edits, 2 * refusals);
}

/// Each kept seed is a test of its own, so that the runs of the suite can share them out.
class KeptSeeds : public ModelTest, public testing::WithParamInterface<KeptSeed> {};

TEST_P(KeptSeeds, KeepThePartSoundAndComeBackExactly) {
    const auto [made, refused] = RunSeed(GetParam().seed, GetParam().steps);
    EXPECT_GT(made, 2 * refused);
}

INSTANTIATE_TEST_SUITE_P(RandomEdits, KeptSeeds, testing::ValuesIn(kKeptSeeds),
                         [](const testing::TestParamInfo<KeptSeed>& info) {
                             return std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace test
