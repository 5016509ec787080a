// A fillet weld round a block on a plate, against the engine making the same four prisms and fusing them.

#include <cstdlib>

#include <BOPAlgo_Builder.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "qrx/Shape/filletWeld.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"

namespace bench {
namespace {

constexpr int kTrials = 20;
constexpr double kLimit = 3;
constexpr double kLeg = 5;

/// The face whose box has its middle at the point.
QRxFACE face_through(const QRxBODY& body, double x, double y, double z) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    for (const QRxFACE& face : faces) {
        if (qrx::get_centroid_box(face).distanceTo({x, y, z}) < 1e-9) return face;
    }
    std::abort();
}

/// The engine's prism of the weld's triangle along one side of the block, from `start` along `along`, with
/// its toe on the plate `out` of the block.
TopoDS_Shape prism(const gp_Pnt& start, const gp_Vec& along, const gp_Vec& out) {
    BRepBuilderAPI_MakePolygon triangle(start, start.Translated(out * kLeg),
                                        start.Translated(gp_Vec(0, 0, kLeg)), true);
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Shape(), along).Shape();
}

const Row kFilletWeld("a fillet weld round a block", "ms", kLimit, [] {
    Part part([](ObeRef<QRxPartition> partition) {
        return qrx::make_solid_block({-20, -20, 0}, {60, 60, 10}, partition);
    });
    QRxBODY block;
    part.Edit([&] {
        block = qrx::make_solid_block({0, 0, 10}, {40, 40, 30}, part.partition);
        return HuxResult();
    });
    QRxFilletWeldData data;
    data.set_leg_length(kLeg, true);
    data.set_leg_length(kLeg, false);
    data.set_faces(ObeVector<QRxFACE>{face_through(part.body, 20, 20, 10)}, true);
    data.set_faces(ObeVector<QRxFACE>{face_through(block, 20, 0, 20), face_through(block, 40, 20, 20),
                                      face_through(block, 20, 40, 20), face_through(block, 0, 20, 20)},
                   false);
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            part.Edit([&] {
                QRxFilletWeld weld(part.partition, nullptr);
                weld.set_weld_data(&data);
                return weld.compute();
            });
        });
        ObeTxnMgr::Undo();
        return cost;
    });
    const double theirs = best_of(kTrials, [] {
        return milliseconds([] {
            BOPAlgo_Builder fuse;
            fuse.AddArgument(prism({0, 0, 10}, {40, 0, 0}, {0, -1, 0}));
            fuse.AddArgument(prism({40, 0, 10}, {0, 40, 0}, {1, 0, 0}));
            fuse.AddArgument(prism({40, 40, 10}, {-40, 0, 0}, {0, 1, 0}));
            fuse.AddArgument(prism({0, 40, 10}, {0, -40, 0}, {-1, 0, 0}));
            fuse.Perform();
            if (fuse.HasErrors()) std::abort();
        });
    });
    return Comparison{ours, theirs};
});

}  // namespace
}  // namespace bench
