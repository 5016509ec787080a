// An emboss preview of a disc over a plate of 20 x 20 x 1 with 400 holes, against the engine's common part of
// the swept disc with the same plate.

#include <cstdlib>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/profiles/embossPreviews.h"
#include "qrx/session/activePartition.h"

namespace bench {
namespace {

constexpr int kSide = 20;
constexpr double kRadius = 0.3;
constexpr double kDisc = 3;
constexpr int kTrials = 5;
constexpr double kLimit = 4;

/// A circle of the disc's radius over the middle of the plate, at z = 2.
QRxBODY disc_wire(ObeRef<QRxPartition> partition) {
    // The two kernel calls below take no partition, so this scope has to be open before them.
    const QRxSetActivePartition scope(partition);
    const VEK::plane support({10, 10, 2}, VEK::z_axis);
    EDGE* edge = nullptr;
    KAPI_LEGACY::make_ellipse_edge(support.root_point(), support.normal(), support.u_axis() * kDisc, 1, 0, 0,
                                   edge);
    BODY* body = nullptr;
    KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, body);
    return xqrx::MakeCurrency(body);
}

TopoDS_Shape engine_plate() {
    TopoDS_Compound holes;
    BRep_Builder builder;
    builder.MakeCompound(holes);
    for (int hole = 0; hole < kSide * kSide; ++hole) {
        // Hole 21 stands at (1.5, 1.5). The tool runs from z = -1 to 2, past both faces of the
        // plate, so no cap of it is coplanar with a face.
        const gp_Pnt place(hole % kSide + 0.5, hole / kSide + 0.5, -1);
        builder.Add(holes, BRepPrimAPI_MakeCylinder(gp_Ax2(place, gp::DZ()), kRadius, 3).Shape());
    }
    // The tools do not touch one another, so one cut can take them as a single compound.
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(kSide, kSide, 1).Shape(), holes).Shape();
}

const Row kEmbossPreview("an emboss preview over 400 holes", "ms", kLimit, [] {
    Part part(block(kSide, kSide, 1), /*saveActiveOnly=*/true);
    for (int hole = 0; hole < kSide * kSide; ++hole)
        part.Drill(hole % kSide + 0.5, hole / kSide + 0.5, kRadius, 1);
    // The engine's cylinder below gets this length, so that it ends at z = 2, the height of the
    // wire. It is worked out once, outside both timings.
    const double reach = qrx::EvaluateExtrudeDist({disc_wire(part.partition)}, part.body);
    const TopoDS_Shape plate = engine_plate();
    const auto [ours, theirs] = best_of_each(
        kTrials,
        [&] {
            QRxBODY preview;
            // Set from inside the edit, so that neither making the wire nor ending the transaction
            // counts.
            double cost = 0;
            part.Edit([&] {
                const QRxBODY wire = disc_wire(part.partition);
                cost = milliseconds([&] {
                    qrx::emboss_preview_util(part.body, {wire}, {}, {0, 0, -1}, 0.5, true, part.partition,
                                             preview);
                });
                return HuxResult();
            });
            if (preview.IsNULL()) std::abort();
            // Takes back the wire and the preview, so that the next trial meets the same part.
            ObeTxnMgr::Undo();
            return cost;
        },
        [&] {
            return milliseconds([&] {
                const TopoDS_Shape swept =
                    BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 10, 2 - reach), gp::DZ()), kDisc, reach)
                        .Shape();
                // The plate is made beforehand, but the swept cylinder is part of the engine's
                // time.
                BRepAlgoAPI_Common common(swept, plate);
                if (common.HasErrors()) std::abort();
            });
        });
    // `bare` stays 0, as no validity check is in the reference, and the table then leaves its last
    // two columns out.
    return Comparison{ours, theirs};
});

}  // namespace
}  // namespace bench
