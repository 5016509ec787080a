/*
 * Checks diagnoses, the records that describe why a modeling operation failed. They are built
 * directly or from the errors of a failed kernel operation; many are then cloned into a document,
 * saved as bytes and read back before their contents are compared. A reopened diagnosis that holds
 * bodies is passive until it is activated with the partition of its document. The fixture keeps
 * that document alive, because the diagnosis it returns belongs to it.
 */
#include <numbers>

#include "platform/gqge/line3d.h"
#include "platform/host/tsplineUtil.h"
#include "platform/host/unitUtil.h"
#include "platform/hux/exception.h"
#include "platform/hux/messages.h"
#include "platform/obe/data.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/blend.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "qrx/diagnostics/equationCurveDiagnosis.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/diagnostics/shellDiagnosis.h"
#include "qrx/diagnostics/tsplineDiagnoses.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/scratchPartitions.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/host/installed.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

/// The host's object that keeps a diagnosis in a document.
class Keeper : public ObeIDed {
public:
    OBE_DECLARE_META(Keeper);

    // The base record comes first and the pointer after it, and `Load` reads in the same order;
    // changing one without the other would break the round trip.
    void Save(ObeStream& stream) const {
        stream.SaveBase();
        stream << kept;
    }
    void Load(ObeStream& stream) {
        stream.LoadBase();
        stream >> kept;
    }
    void FixPtrs(ObeMetaContext& context) {
        context.FixBasePtrs();
        ObeFixPtrsData(&kept, context);
    }

    HuxDiagnosis* kept = nullptr;
};
OBE_DEFINE_META(Keeper, ObeIDed, HuxGUID("00000000000000000000000000000001"),
                HuxGUID("000000000000000000000000000000D1"), 0, 0)

namespace test {
namespace {

using xqrx::GetPointer;

class Diagnoses : public ModelTest {
protected:
    /// Clones `diagnosis` into a document, and saves that.
    static Bytes Saved(const HuxDiagnosis& diagnosis, const std::vector<RecordFormat>& formats = {}) {
        // The clone is made inside a transaction, in a document that has been given a partition
        // first. The document ends with this call, and its bytes are what survives.
        Document document;
        document.Transact([&] {
            document.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr, true, true,
                                                    true);
            ObeCloneCommander commander(document.Segment());
            document.Make<Keeper>()->kept = commander.ClonePtr(&diagnosis);
            EXPECT_OK(commander.Finish());
        });
        return document.Save(formats);
    }

    template <class Diagnosis>
    Diagnosis& Reopened(const Diagnosis& diagnosis, const std::vector<RecordFormat>& formats = {}) {
        // Replacing `opened` destroys the document before it, so a reference from an earlier call
        // dangles after the next one. The cast throws if the stored type differs.
        opened = std::make_unique<Document>(Saved(diagnosis, formats));
        return dynamic_cast<Diagnosis&>(*opened->All<Keeper>().at(0)->kept);
    }

    ObeRef<QRxPartition> OpenedPartition() const { return opened->All<QRxPartition>().at(0); }

    // Declared before `edge`, which is looked up on it during initialisation.
    QRxBODY cube = Cube();
    QRxEDGE edge = EdgeAt(cube, {5, 0, 10});
    std::unique_ptr<Document> opened;
};

TEST_F(Diagnoses, BodiesComeBackPassiveUntilActivated) {
    QRxDiagBlendEdgesFailed original({Cube(), edge, Sphere({30, 0, 0}, 3)}, {edge}, {1, 2, 3}, true);
    original.SetResult(HuxResult(0xE01200E6));
    QRxDiagBlendEdgesFailed& loaded = Reopened(original);
    EXPECT_EQ(loaded.GetDocument(), opened.get());
    EXPECT_EQ(loaded.GetResult(), 0xE01200E6);
    EXPECT_EQ(loaded.GetPosition(), GqGePoint3d(1, 2, 3));
    EXPECT_TRUE(loaded.GetEdgeInfos().at(0).curve.Get()->isOn({3, 0, 10}));
    // An empty partition leaves the diagnosis passive; the one from the reopened document
    // activates it.
    loaded.Activate({});
    EXPECT_FALSE(loaded.IsActive());
    loaded.Activate(OpenedPartition());
    EXPECT_TRUE(loaded.IsActive());
    QRxBODY shown;
    loaded.MakeTransientBody(shown);
    // The bodies come back as a cube of 1000 and a sphere of 4/3 · π · 27 = 36π; the edge adds no
    // volume.
    EXPECT_TRUE(is_solid_of(shown, 1000 + 36 * std::numbers::pi));
}

TEST_F(Diagnoses, EachCopyOwnsItsBodiesAndSurvivesTheirPartition) {
    // Held in an optional so that it can be destroyed before its copy. The diagnosis owns the cube
    // it was given, so the cube dies with it, while the copy still has a body of its own.
    std::optional<QRxDiagBlendEdgesFailed> original(std::in_place, ObeVector<QRxENTITY>{cube},
                                                    ObeVector<QRxENTITY>(), GqGePoint3d(), false);
    const QRxDiagBlendEdgesFailed copy = *original;
    original.reset();
    EXPECT_FALSE(GetPointer(cube)->alive());
    EXPECT_TRUE(is_solid_of(copy.GetErrorFaces().at(0).GetBody(), 1000));

    // Clearing the scratch partition takes the copy's bodies away. It must then yield an empty
    // body, and still be fit to save, rather than fail.
    QRxScratchPartition::GetScratchPartition()->Clear();
    QRxBODY shown;
    copy.MakeTransientBody(shown);
    EXPECT_EQ(counts(shown).faces, 0);
    EXPECT_FALSE(Reopened(copy).IsActive());
}

TEST_F(Diagnoses, ChamferSectionsLieOnTheFaces) {
    ASSERT_OK(QRxBlend::set_const_chamfers({edge}, 2, 3));
    const QRxDiagChamferEdgesFailed original({edge}, ObeVector<QRxENTITY>());
    // Stores the record in format 0, so the sections are checked after reading that form.
    const auto older = AsVersion<QRxDiagChamferEdgesFailed>(0, &QRxDiagChamferEdgesFailed::Save);
    const auto& sections = Reopened(original, {older}).GetEdgeInfos().at(0).previews;
    ASSERT_EQ(sections.size(), 3u);
    for (const QRxChamferPreviewDisplayInfo& section : sections) {
        EXPECT_NEAR(section.firstPoint.distanceTo({section.firstPoint.x, 0, 10}), 2, 1e-6);
        // Setbacks of 2 and 3 on perpendicular faces put the two points √(4 + 9) = √13 apart. The
        // first two sections are at the ends of the edge and the third at its middle.
        EXPECT_NEAR(section.firstPoint.distanceTo(section.secondPoint), std::sqrt(13), 1e-6);
    }
    EXPECT_NEAR(std::abs(sections[0].firstPoint.x - sections[1].firstPoint.x), 10, 1e-6);
    EXPECT_NEAR(sections[2].firstPoint.x, 5, 1e-6);
    EXPECT_TRUE(QRxDiagChamferEdgesFailed({edge}, QRxoutcome(outcome(12095))).GetEdgeInfos().empty());
}

TEST_F(Diagnoses, FilletSectionsKeepClearOfFailedNeighbours) {
    const QRxEDGE next = EdgeAt(cube, {0, 5, 10});
    ASSERT_OK(QRxBlend::set_const_rounds({edge}, 3, false, false));
    ASSERT_OK(QRxBlend::set_const_rounds({next}, 1, false, false));
    const QRxDiagBlendEdgesFailed diagnosis({edge, cube, next}, QRxoutcome());
    ASSERT_EQ(diagnosis.GetEdgeInfos().size(), 2u);
    for (const QRxFilletEdgeInfo& info : diagnosis.GetEdgeInfos()) {
        std::vector<double> distances;
        for (const auto& section : info.previews)
            distances.push_back(std::round(section.position.distanceTo({0, 0, 10})));
        // Distances are from (0, 0, 10), the corner that the two edges share. The far end is 10
        // away and the middle 5; at the near end both edges stop at 3, the larger of the radii 3
        // and 1.
        EXPECT_THAT(distances, testing::UnorderedElementsAre(3, 5, 10));
    }
    const QRxFilletPreviewDisplayInfo& middle = diagnosis.GetEdgeInfos()[0].previews[2];
    // One side points along the top face, +y, and the other down the front face, -z.
    EXPECT_TRUE((middle.firstSide + middle.secondSide).isEqualTo({0, 1, -1}));
}

TEST_F(Diagnoses, TheOthersAreStoredWhole) {
    const QRxDiagShellFailed& shell = Reopened(QRxDiagShellFailed({edge, edge}, {4, 5, 6}, true));
    EXPECT_EQ(shell.GetCurves().size(), 2u);
    EXPECT_EQ(shell.GetPosition(), GqGePoint3d(4, 5, 6));

    using Equation = QRxDiagEquationCurveFailed;
    const Equation& equation = Reopened(Equation(new GqGeLineSeg3d({0, 0, 0}, GqGePoint3d(1, 0, 0)),
                                                 Equation::kSelfIntersecting, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(equation.GetErrorType(), Equation::kSelfIntersecting);
    // The two indices come first among the six numbers and the ranges after them, so the second
    // place has index 2 and starts at 5.
    EXPECT_EQ(equation.GetPlaces()[1].index, 2);
    EXPECT_EQ(equation.GetPlaces()[1].lower, 5);
    EXPECT_TRUE(equation.GetCurve()->isOn({0.5, 0, 0}));
}

TEST_F(Diagnoses, ARecordThatPromisesMoreThanItHoldsIsRefused) {
    // Writes the base and a count of 1000 with no items behind it. Reading has to end in an
    // exception rather than in a half-filled diagnosis.
    const auto hollow = AsVersion<QRxDiagShellFailed>(1, [](const QRxDiagShellFailed&, ObeStream& stream) {
        stream.SaveBase();
        stream.WriteCount(1000);
    });
    EXPECT_THROW(Document(Saved(QRxDiagShellFailed(), {hollow})), HuxException);
}

/// A kernel operation that has failed as the test says.
struct Failed : KAPI_RICH_ERROR_INTERFACE {
    template <class Error>
    void Add(const Error& error) {
        add_rich_error([&] { return std::make_unique<Error>(error); });
    }
};

struct Millimetres : Installed<EKxUnitUtil> {
    Millimetres() : Installed(HuxGuidForEKxUnitUtil) {}
    std::wstring FormatValue(const DVKxRep*, EUnitKind, double value, std::uint32_t) const override {
        return std::to_wstring(int(value)) + L" mm";
    }
};

TEST_F(Diagnoses, OffsetErrorsBecomeShellDiagnoses) {
    const outcome failure(VEK::error::kOffsetCollapses);
    const HuxResult plain = qrx::result_from_offset_rich_errors(nullptr, failure, qrx::kShellErrors);
    Failed operation;
    const qrx::RichErrorScope scope(operation);
    operation.Add(KAPI_OFFSET_RICH_ERROR(nullptr, KAPI_OFFSET_RICH_ERROR::kClash));
    // A clash without an entity gives nothing to show, so the result is the same as without an
    // operation.
    EXPECT_EQ(qrx::result_from_offset_rich_errors(&operation, failure, qrx::kShellErrors), plain);

    operation.Add(
        KAPI_OFFSET_RICH_ERROR(GetPointer(FaceAt(cube, {5, 5, 10})), KAPI_OFFSET_RICH_ERROR::kFaceFailed));
    HuxResult result = qrx::result_from_offset_rich_errors(&operation, failure, qrx::kShellErrors);
    const auto& face = dynamic_cast<QRxDiagShellFailed&>(*HuxDiagnosis::Of(result).at(0));
    // The square face is shown by its four edges; the error carried no position.
    EXPECT_EQ(face.GetCurves().size(), 4u);
    EXPECT_FALSE(face.IsPositionValid());

    operation.Add(
        KAPI_OFFSET_RICH_ERROR(GetPointer(edge), KAPI_OFFSET_RICH_ERROR::kCurvatureTooHigh, {1, 2, 3}, 4));
    // With the curvature error added, the list gives the plain shell result again. Read as thicken
    // errors below, the same list yields a message with the value 4 and the place (1, 2, 3).
    EXPECT_EQ(qrx::result_from_offset_rich_errors(&operation, failure, qrx::kShellErrors), plain);
    const Millimetres units;
    result = qrx::result_from_offset_rich_errors(&operation, failure, qrx::kThickenErrors);
    EXPECT_TRUE(FailedWith(result, 0xE0120246, 154));
    EXPECT_THAT(HuxMessages::Find(result)->arguments, testing::ElementsAre(L"4 mm"));
    EXPECT_EQ(HuxDiagnosis::Of(result).at(0)->GetPosition(), GqGePoint3d(1, 2, 3));
}

TEST_F(Diagnoses, ALargestSizeChangesTheResultOfABlend) {
    VEK::KAPI_EDGE_BLEND_VERTEX_RICH_ERROR error;
    error.kind = VEK::KAPI_EDGE_BLEND_RICH_ERROR::kTooLarge;
    error.distance = {{GetPointer(cube)}, {}, 2.0};
    error.highlighted_vertex = {GetPointer(qrx::get_start_vertex(edge))};
    Failed operation;
    const qrx::RichErrorScope scope(operation);
    operation.Add(error);
    const outcome failure(VEK::error::kBlendTooLarge);
    EXPECT_TRUE(FailedWith(qrx::result_from_blend_rich_errors(&operation, failure, qrx::kChamferErrors),
                           0xE01200F0, 273));
    const HuxResult result = qrx::result_from_blend_rich_errors(&operation, failure, qrx::kEdgeFilletErrors);
    EXPECT_TRUE(FailedWith(result, 0xE01200EE, 277));
    const auto& diagnosis = dynamic_cast<QRxDiagBlendEdgesFailed&>(*HuxDiagnosis::Of(result).at(0));
    // The error names the whole cube, so its twelve edges are listed, not just the one at the
    // highlighted vertex.
    EXPECT_EQ(diagnosis.GetEdgeInfos().size(), 12u);
    EXPECT_EQ(diagnosis.GetPosition(), qrx::get_position(qrx::get_start_vertex(edge)));
}

TEST_F(Diagnoses, ASelfIntersectionIsStoredWithItsEntities) {
    struct Host : Installed<EKxTSplineUtil> {
        Host() : Installed(HuxGuidForEKxTSplineUtil) {}
        ObeSegment* GetErrorSegment(void* context) const override {
            // The context is the segment itself, passed as `void*`. The test hands over a
            // transient segment below, so this cast gets back what went in.
            return static_cast<ObeSegment*>(context);
        }
    } host;
    VEK::KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR error;
    error.first = GetPointer(edge);
    error.second = GetPointer(FaceAt(cube, {5, 5, 10}));
    // A mix of kinds: the edge is expected among the curves and the vertex among the points. The
    // vertex is the edge's start, so the first curve must run through the first point.
    error.intersections = {GetPointer(edge), GetPointer(cube), GetPointer(qrx::get_start_vertex(edge))};
    Failed operation;
    const qrx::RichErrorScope scope(operation);
    operation.Add(error);
    const HuxResult result = qrx::result_from_tspline_rich_errors(
        &operation, Obe::TransientSegment(Obe::eUntransacted), outcome(44052));
    EXPECT_TRUE(FailedWith(result, 0xE012025F, 601));
    EXPECT_TRUE(
        FailedWith(qrx::result_from_tspline_rich_errors(nullptr, nullptr, outcome(44052)), 0xE012025A, 62));

    auto& loaded = Reopened(dynamic_cast<QRxTSplineIntersectionDiagnosis&>(*HuxDiagnosis::Of(result).at(0)));
    ObeVector<GqGeCurve3d*> curves;
    std::vector<GqGePoint3d> points;
    loaded.GetIntersectorEdges(curves);
    loaded.GetIntersectionPoints(points);
    EXPECT_TRUE(curves.at(0)->isOn(points.at(0)));
    EXPECT_FALSE(loaded.IsActive());
    loaded.Activate(OpenedPartition());
    QRxBODY shown;
    loaded.MakeTransientBody(shown);
    // The face named as the second entity is 10 x 10.
    EXPECT_NEAR(area(qrx::faces_of(shown).at(0)), 100, 1e-9);
}

}  // namespace
}  // namespace test
