// Laying a strip of 40 bends and 200 holes flat and folding it back, against the engine copying the same
// shape by a transform and checking the copy: a map that keeps the topology should cost about that.

#include <cstdlib>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "platform/vek/engine/gather.h"
#include "qrx/Shape/refold.h"
#include "qrx/Shape/unfold.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"

namespace bench {
namespace {

constexpr int kTrials = 5;
constexpr double kLimit = 4;
constexpr int kBends = 40;
constexpr int kHolesPerPlate = 5;
constexpr double kPlate = 20;
constexpr double kWidth = 20;
constexpr double kThickness = 1;
constexpr double kInnerRadius = 2;
constexpr double kQuarter = 1.5707963267948966;
/// The zone's length flat, on the inner face, which the folding keeps.
constexpr double kZone = kInnerRadius * kQuarter;

/// Where plate `i` begins, flat.
double plate_start(int i) { return i * (kPlate + kZone); }

/// A flat strip of 41 plates, five holes in each of the first 40, folded up and down in turn into a
/// staircase.
void make_strip(Part& part) {
    for (int plate = 0; plate < kBends; ++plate) {
        for (int hole = 0; hole < kHolesPerPlate; ++hole)
            part.Drill(plate_start(plate) + 3 + 3.5 * hole, kWidth / 2, 1, kThickness);
    }
    part.Edit([&] {
        QRxRefoldBendPart fold(part.body, nullptr);
        for (int bend = 0; bend < kBends; ++bend) {
            // Up about the top face, then down about the bottom one.
            const bool up = bend % 2 == 0;
            fold.set_bend(VEK::x_axis, kInnerRadius,
                          VEK::position(plate_start(bend) + kPlate, 0, up ? kThickness : 0),
                          up ? VEK::z_axis : -VEK::z_axis, kQuarter, 0, nullptr);
        }
        return fold.compute();
    });
}

/// Lays the strip flat; with `infos`, appends each bend's front face and its edge on the side of the first
/// plate, by which the bend folds back.
HuxResult unfold(const QRxBODY& strip, std::vector<RefoldInfo>* infos = nullptr) {
    QRxUnfold unfold;
    unfold.set_body(strip);
    unfold.set_thickness(kThickness);
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(strip, faces);
    for (const QRxFACE& face : faces) {
        if (qrx::get_centroid_box(face).distanceTo({kPlate / 2, kWidth / 2, kThickness}) < 1e-6)
            unfold.set_alignment(face, {1, 1, kThickness}, {0, 0, 1});
    }
    const HuxResult result = unfold.compute();
    std::vector<QRxBend> bends;
    if (infos && result.IsOk()) unfold.get_Bends(bends);
    for (const QRxBend& bend : bends) {
        const QRxFACE face = bend.frontFaces.front();
        ObeVector<QRxEDGE> edges;
        qrx::get_all_edges(face, edges);
        QRxEDGE nearest;
        double least = 0;
        for (const QRxEDGE& edge : edges) {
            const double x = qrx::get_centroid_box(edge).x;
            if (nearest.IsNULL() || x < least - 1e-6) {
                nearest = edge;
                least = x;
            }
        }
        infos->push_back({face, nearest, 0});
    }
    return result;
}

/// The engine's copy of the body by a transform, with its validity check or bare.
double engine_copy(const QRxBODY& body, bool checked) {
    const TopoDS_Shape shape = VEK::engine::shape_of(xqrx::GetPointer(QRxENTITY(body)));
    return best_of(kTrials, [&] {
        return milliseconds([&] {
            const TopoDS_Shape copy = BRepBuilderAPI_Transform(shape, gp_Trsf(), /*Copy=*/true).Shape();
            if (checked && !BRepCheck_Analyzer(copy).IsValid()) std::abort();
        });
    });
}

Comparison against_copy(double ours, const QRxBODY& body) {
    return {ours, engine_copy(body, true), engine_copy(body, false)};
}

const Row kUnfold("unfold of a strip of 40 bends and 200 holes", "ms", kLimit, [] {
    Part part(block(plate_start(kBends) + kPlate, kWidth, kThickness));
    make_strip(part);
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] { part.Edit([&] { return unfold(part.body); }); });
        ObeTxnMgr::Undo();
        return cost;
    });
    return against_copy(ours, part.body);
});

const Row kRefold("refold of it", "ms", kLimit, [] {
    Part part(block(plate_start(kBends) + kPlate, kWidth, kThickness));
    make_strip(part);
    std::vector<RefoldInfo> infos;
    part.Edit([&] { return unfold(part.body, &infos); });
    if (infos.size() != kBends) std::abort();
    const double ours = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            part.Edit([&] {
                QRxRefold refold(part.partition, part.body, infos, nullptr);
                return refold.compute();
            });
        });
        ObeTxnMgr::Undo();
        return cost;
    });
    return against_copy(ours, part.body);
});

}  // namespace
}  // namespace bench
