// Finding features and taking them off, and a mould split, against the engine's own operations with its
// validity check.

#include <cstdlib>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "qrx/Shape/mold.h"
#include "qrx/analysis/FeatureRecognition/featureRecognizer.h"
#include "qrx/construction/bodyUtilities.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/navigation.h"

namespace bench {
namespace {

constexpr int kTrials = 10;
/// The engine's defeaturing of the plate takes some 30 s.
constexpr int kEngineTrials = 1;
// Holes per row and also the number of rows: 10 x 10 at a pitch of 20 fill the plate of 200 x 200.
constexpr int kRows = 10;
constexpr double kRadius = 2;

// Hole 37 is in column 7 of row 3, at (150, 70). The outermost centres lie 10 from the plate's
// edges.
gp_Pnt hole_at(int i) { return {10 + 20.0 * (i % kRows), 10 + 20.0 * (i / kRows), -1}; }

// Narrows the recognizer to one kind of feature and then accepts whatever it proposes, so no hole
// is left out by a rule of the bench.
class AllHoles : public QRxEKxFeatureValidator {
public:
    AllHoles() { SetFeatureInfo(QRxFeatureRecognition::kRadialHole, false); }
    bool IsValid(QRxFeatureRecognition::QRxFeature*) override { return true; }
};

/// Times `work` on a fresh copy of the engine's shape for each trial.
template <class Work>
double engine_time(int trials, const TopoDS_Shape& shape, bool checked, Work work) {
    // The check runs inside the clock when `checked` is set, so its cost belongs to that time.
    // Without it, && stops before the analyzer, and only a null result ends the program.
    return best_of(trials, [&] {
        return milliseconds([&] {
            const TopoDS_Shape made = work(shape);
            if (made.IsNull() || (checked && !BRepCheck_Analyzer(made).IsValid())) std::abort();
        });
    });
}

const Row kHoles("finding 100 holes of a plate and taking them off", "ms", 1.5, [] {
    // Runs inside the transaction of Part's constructor, so the plate and its 100 cuts are one
    // step of the history, which the undo in the trials leaves alone.
    Part part([](ObeRef<QRxPartition> partition) {
        const QRxBODY plate = qrx::make_solid_block({0, 0, 0}, {200, 200, 10}, partition);
        for (int i = 0; i < kRows * kRows; ++i) {
            const gp_Pnt at = hole_at(i);
            // The first argument is the tool and the second is the body that keeps the result,
            // which is why `plate` is returned after the loop. The tool passes both faces of the
            // plate by 1.
            qrx::boolean(qrx::make_solid_cylinder_cone({at.X(), at.Y(), -1}, {at.X(), at.Y(), 11}, kRadius,
                                                       kRadius, kRadius, nullptr, partition),
                         plate, qrx::kSubtraction);
        }
        return plate;
    });
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            // The whole transaction is timed, its end included. The recognizer's result goes back
            // to Edit, which ends the program on a failure, so a failed run never yields a time.
            part.Edit([&] {
                AllHoles holes;
                QRxFeatureRecognizer recognizer(part.body);
                return recognizer.Compute(&holes, true);
            });
        });
        // Brings the holes back. Without it the second trial would search a plate that has none
        // left, and best_of would pick that time.
        ObeTxnMgr::Undo();
        return cost;
    });

    TopoDS_Shape plate = BRepPrimAPI_MakeBox(200, 200, 10).Shape();
    // Cut one by one, before any clock starts. The tool runs from z = -1 to 11, as ours does.
    for (int i = 0; i < kRows * kRows; ++i)
        plate = BRepAlgoAPI_Cut(plate,
                                BRepPrimAPI_MakeCylinder(gp_Ax2(hole_at(i), gp::DZ()), kRadius, 12).Shape());
    const auto defeature = [](const TopoDS_Shape& shape) {
        BRepAlgoAPI_Defeaturing remover;
        remover.SetShape(shape);
        for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next()) {
            BRepAdaptor_Surface surface(TopoDS::Face(face.Current()));
            // The box has planar faces only, so a cylindrical face can only be the wall of a hole.
            if (surface.GetType() == GeomAbs_Cylinder) remover.AddFaceToRemove(face.Current());
        }
        remover.Build();
        return remover.Shape();
    };
    // The limit applies to the first reference, with the check; the second becomes `bare`.
    return Comparison{ours, engine_time(kEngineTrials, plate, true, defeature),
                      engine_time(kEngineTrials, plate, false, defeature)};
});

const Row kMould("a mould split round a dome", "ms", 2, [] {
    Part part([](ObeRef<QRxPartition> partition) {
        return qrx::make_solid_block({-20, -20, -10}, {20, 20, 10}, partition);
    });
    // Made once in a transaction of their own, so the undo after each trial takes back the mould
    // and leaves these for the next one.
    QRxBODY dome, runoff;
    part.Edit([&] {
        const QRxBODY ball = qrx::make_solid_sphere({0, 0, 0}, 8, part.partition);
        dome = qrx::make_solid_block({-9, -9, 0}, {9, 9, 9}, part.partition);
        // The box starts at z = 0 and reaches 9, beyond the ball's radius of 8, so the
        // intersection is cut by the box at z = 0 only. The half ball ends up in `dome`, the
        // second argument.
        HUX_RETURN_UNLESS_OK(qrx::boolean(ball, dome, qrx::kIntersection));
        HUX_RETURN_UNLESS_OK(
            qrx::make_bounding_face(part.partition, {20, -20, 0}, {-20, 20, 0}, {-20, -20, 0}, runoff));
        // The disc has the ball's radius, so the opening it leaves in the runoff face follows the
        // rim of the dome.
        const QRxBODY hole =
            qrx::get_body(qrx::make_planar_disk({0, 0, 0}, {0, 0, 1}, 8, part.partition, true));
        return qrx::boolean(hole, runoff, qrx::kSubtraction);
    });
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            part.Edit([&] {
                QRxMold mould(dome, 1, {runoff}, 0, {}, 0, {}, part.body, {0, 0, 1}, 1e-3, 62, part.partition,
                              nullptr);
                qrx::MoldAnalysisResult result;
                return mould.compute(result);
            });
        });
        ObeTxnMgr::Undo();
        return cost;
    });

    const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-20, -20, -10), gp_Pnt(20, 20, 10)).Shape();
    // The two angles are latitudes, from the equator to the pole, which gives the upper half of
    // the ball.
    const TopoDS_Shape hemisphere = BRepPrimAPI_MakeSphere(8, 0, M_PI / 2).Shape();
    const gp_Pln floor(gp::Origin(), gp::DZ());
    const TopoDS_Wire rim =
        BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp::Origin(), gp::DZ()), 8)).Edge());
    BRepBuilderAPI_MakeFace sheet(floor, -20, 20, -20, 20);
    // The rim is reversed because a wire that bounds a hole has to run against the outer boundary
    // of its face.
    sheet.Add(TopoDS::Wire(rim.Reversed()));
    const TopoDS_Shape parting = sheet.Shape();
    const auto split = [&](const TopoDS_Shape& shape) {
        // Taking the dome out of the block is part of the timed work. What remains is then split
        // by the sheet, whose opening fits the dome's rim.
        const TopoDS_Shape cut = BRepAlgoAPI_Cut(shape, hemisphere).Shape();
        BRepAlgoAPI_Splitter splitter;
        TopTools_ListOfShape arguments, tools;
        arguments.Append(cut);
        // A splitter returns only pieces of its arguments; the sheet, as a tool, divides them
        // without being in the result.
        tools.Append(parting);
        splitter.SetArguments(arguments);
        splitter.SetTools(tools);
        splitter.Build();
        return splitter.Shape();
    };
    return Comparison{ours, engine_time(kTrials, block, true, split),
                      engine_time(kTrials, block, false, split)};
});

}  // namespace
}  // namespace bench
