// One operation on a small part, against the engine's with its validity check.

#include <cstdlib>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepOffsetAPI_MakeThickSolid.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopExp.hxx>
#include <TopoDS.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/Shape/extrude.h"
#include "qrx/Shape/shell.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/collection.h"

namespace bench {
namespace {

// Times four edits of a small part against Open CASCADE doing the same work at the same
// dimensions. Each row hands compare a way to make our part, our edit, a maker of the engine's
// input and the engine's operation. Our part is made once and the edit of each trial is undone,
// while the engine starts from a new input each time. A null engine shape, or an invalid one in
// the checked run, aborts the program, so no time is reported for it.
constexpr int kTrials = 40;
// Against the engine with its check: a subtraction and an extrusion at most 1.2 times, fillets and a
// shell 1.5.
constexpr double kTightLimit = 1.2;
constexpr double kLimit = 1.5;
constexpr std::uint32_t kSdkInterface = 3;

/// `theirs` gets a fresh input for each trial, since the engine may write into it. The reference is the
/// engine's operation with its validity check, as a careful user would run it; the bare figure is without.
/// The three run in turns.
template <class Ours, class Input, class Theirs>
Comparison compare(const Part::Make& make, Ours ours, Input input, Theirs theirs) {
    Part part(make);
    const auto engine = [&](bool checked) {
        auto given = input();
        // BRepPrimAPI_MakeBox builds its shape on demand, so without this call the first
        // box.Shape() inside `theirs` would put the making of the input on the clock.
        given.Build();
        return milliseconds([&] {
            const TopoDS_Shape made = theirs(given);
            // The analyzer runs inside the timed block, so its cost is part of the checked figure;
            // the bare run stops at the null test.
            if (made.IsNull() || (checked && !BRepCheck_Analyzer(made).IsValid())) std::abort();
        });
    };
    const auto [own, checked, bare] = best_of_each(
        kTrials,
        [&] {
            const double cost = milliseconds([&] { ours(part); });
            // Undone after the clock has stopped: the next trial meets the part as it was made,
            // and the undo is not counted.
            ObeTxnMgr::Undo();
            return cost;
        },
        [&] { return engine(true); }, [&] { return engine(false); });
    return {own, checked, bare};
}

BRepPrimAPI_MakeBox engine_block() { return {40, 30, 20}; }

const Row kSubtraction("one subtraction", "ms", kTightLimit, [] {
    return compare(
        block(40, 30, 20), [](Part& part) { part.Drill(20, 15, 5, 20); }, engine_block,
        [](BRepPrimAPI_MakeBox& box) {
            // The cylinder starts at z = -1 and is 22 high, so it ends at 21 and sticks out by 1
            // at both ends of the box, which is 20 high. Neither cap then lies in a face of the
            // box.
            return BRepAlgoAPI_Cut(box.Shape(),
                                   BRepPrimAPI_MakeCylinder(gp_Ax2({20, 15, -1}, gp::DZ()), 5, 22).Shape())
                .Shape();
        });
});

const Row kExtrusion("one extrusion", "ms", kTightLimit, [] {
    const ObeVector<GqGePoint3d> corners{{0, 0, 0},   {40, 0, 0}, {40, 10, 0}, {10, 10, 0},
                                         {10, 30, 0}, {0, 30, 0}, {0, 0, 0}};
    const auto profile = [&](ObeRef<QRxPartition> partition) {
        QRxBODY sheet;
        qrx::build_wire(corners, sheet, partition);
        qrx::cover_coplanar_wires(sheet);
        return sheet;
    };
    const auto engine_profile = [&] {
        BRepBuilderAPI_MakePolygon polygon;
        // Skips corner 0, which equals corner 6: the polygon gets six points, from (40, 0) round
        // to (0, 0), and Close adds the edge between those two.
        for (std::size_t i = 1; i < corners.size(); ++i) polygon.Add(gp_Pnt(corners[i].x, corners[i].y, 0));
        polygon.Close();
        return BRepBuilderAPI_MakeFace(polygon.Wire());
    };
    const auto extrude = [](Part& part) {
        part.Edit([&] {
            return QRxExtrude(part.partition, part.body, {0, 0, 20}, 0, nullptr, false, kSdkInterface)
                .compute();
        });
    };
    return compare(profile, extrude, engine_profile, [](BRepBuilderAPI_MakeFace& face) {
        return BRepPrimAPI_MakePrism(face.Shape(), gp_Vec(0, 0, 20)).Shape();
    });
});

const Row kFillets("12 fillets", "ms", kLimit, [] {
    const auto fillet = [](Part& part) {
        part.Edit([&] {
            ObeVector<QRxEDGE> edges;
            qrx::get_all_edges(part.body, edges);
            QRxEdgeFillet operation(part.body, part.partition, nullptr);
            // One call per edge, each with radius 3, all gathered before the single Compute.
            for (const QRxEDGE& edge : edges) operation.SetConstBlends({edge}, 3, false, false);
            return operation.Compute();
        });
    };
    return compare(block(40, 30, 20), fillet, engine_block, [](BRepPrimAPI_MakeBox& box) {
        TopTools_IndexedMapOfShape edges;
        // The map keeps an edge shared by two faces once, so the box gives 12 entries and not 24.
        // Its indices start at 1.
        TopExp::MapShapes(box.Shape(), TopAbs_EDGE, edges);
        BRepFilletAPI_MakeFillet operation(box.Shape());
        for (int i = 1; i <= edges.Extent(); ++i) operation.Add(3, TopoDS::Edge(edges(i)));
        return operation.Shape();
    });
});

const Row kShell("one shell", "ms", kLimit, [] {
    const auto shell = [](Part& part) {
        part.Edit([&] {
            ObeVector<QRxFACE> faces;
            qrx::get_all_faces(part.body, faces);
            QRxShell operation(2, 0, qrx::kOffsetInside, nullptr, 0, qrx::kApproxExact, qrx::kKernelTolerance,
                               false, nullptr, 0);
            return operation.compute({faces.back()}, {}, part.body);
        });
    };
    return compare(block(40, 30, 20), shell, engine_block, [](BRepPrimAPI_MakeBox& box) {
        TopTools_ListOfShape open;
        open.Append(box.TopFace());
        BRepOffsetAPI_MakeThickSolid operation;
        // The negative offset puts the wall, 2 thick, inside the box: the cavity is 36 x 26 x 18
        // and open at the top.
        operation.MakeThickSolidByJoin(box.Shape(), open, -2, 1e-6);
        return operation.Shape();
    });
});

}  // namespace
}  // namespace bench
