// A die-formed lofted flange from a square to a circle, against the engine's ruled loft of the same wires.

#include "qrx/Shape/loftedFlange.h"

#include <cstdlib>
#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "platform/vek/api/construct.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"

namespace bench {
namespace {

constexpr int kTrials = 20;
constexpr double kLimit = 3;
// The square has a side of 40 and lies at z = 0; the circle, of radius 15, lies above its middle
// at z = 30.
constexpr double kHalfSide = 20;
constexpr double kRadius = 15;
constexpr double kHeight = 30;

QRxBODY circle_in(ObeRef<QRxPartition> partition) {
    // Neither kernel call below is given a partition, so the active one has to be set first.
    const QRxSetActivePartition inPartition(partition);
    VEK::EDGE* edge = nullptr;
    // The length of the axis vector gives the radius, and the ratio of 1 makes the ellipse a
    // circle.
    KAPI_LEGACY::make_ellipse_edge(VEK::position(0, 0, kHeight), VEK::z_axis, VEK::vector(kRadius, 0, 0), 1,
                                   0, 0, edge)
        .ignore();
    VEK::BODY* body = nullptr;
    KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, body).ignore();
    // The outcomes of both calls are ignored above, so the body, null until the second call sets
    // it, is the one test that they worked.
    if (!body) std::abort();
    return xqrx::MakeCurrency(body);
}

TopoDS_Wire engine_square() {
    // The last argument closes the polygon, so four corners are enough here.
    BRepBuilderAPI_MakePolygon square(gp_Pnt(-kHalfSide, -kHalfSide, 0), gp_Pnt(kHalfSide, -kHalfSide, 0),
                                      gp_Pnt(kHalfSide, kHalfSide, 0), gp_Pnt(-kHalfSide, kHalfSide, 0),
                                      true);
    return square.Wire();
}

TopoDS_Wire engine_circle() {
    // The x direction puts the circle's start at (15, 0, 30), on the same axis that our circle is
    // given.
    const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, kHeight), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), kRadius);
    return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle).Edge()).Wire();
}

const Row kLoftedFlange("a lofted flange from a square to a circle", "ms", kLimit, [] {
    // The part's body is a wire here, not a solid; the flange is built from it.
    Part part([](ObeRef<QRxPartition> partition) {
        QRxBODY square;
        // The first corner is repeated as the fifth point to close the square.
        qrx::build_wire({{-kHalfSide, -kHalfSide, 0},
                         {kHalfSide, -kHalfSide, 0},
                         {kHalfSide, kHalfSide, 0},
                         {-kHalfSide, kHalfSide, 0},
                         {-kHalfSide, -kHalfSide, 0}},
                        square, partition);
        return square;
    });
    QRxBODY circle;
    // A transaction of its own, before the trials: each undo below then takes back one flange and
    // leaves the circle in place.
    part.Edit([&] {
        circle = circle_in(part.partition);
        return HuxResult();
    });
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            part.Edit([&] {
                QRxLoftedFlange flange(part.partition, qrx::get_wire(part.body), qrx::get_wire(circle), 0,
                                       false, nullptr);
                // A failure here goes to Edit, which ends the program, so compute runs only on a
                // flange whose form was accepted.
                if (const HuxResult defined = flange.SetDieForm(); !defined.IsOk()) return defined;
                QRxBODY sheet;
                return flange.compute(sheet);
            });
        });
        // Removes the sheet, so that the part does not grow from one trial to the next.
        ObeTxnMgr::Undo();
        return cost;
    });
    const TopoDS_Wire lower = engine_square(), upper = engine_circle();
    // The wires are made once, outside the clock, while the loft is built anew in each trial. With
    // `check` the analyzer's time counts as well.
    const auto engine_loft = [&](bool check) {
        return best_of(kTrials, [&] {
            return milliseconds([&] {
                BRepOffsetAPI_ThruSections loft(/*isSolid=*/false, /*ruled=*/true);
                loft.AddWire(lower);
                loft.AddWire(upper);
                loft.Build();
                if (!loft.IsDone()) std::abort();
                if (check && !BRepCheck_Analyzer(loft.Shape()).IsValid()) std::abort();
            });
        });
    };
    return Comparison{ours, engine_loft(true), engine_loft(false)};
});

}  // namespace
}  // namespace bench
