// Three tori R 100, r 20 on one centre, their axes along z, y and x, united as (z + y) + x, against the
// engine's two fuses of the same; again with the third turned a degree about z.

#include <cmath>
#include <cstdlib>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Ax2.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/gqge/matrix3d.h"
#include "platform/obe/transaction.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"

namespace bench {
namespace {

// Times the union of three crossing tori, ours against Open CASCADE's. The part holds the torus
// about z; each trial adds the other two to its partition, turns them into place, unites them into
// the part's body one after the other and is then undone. The engine gets tori with the same axes
// directly, and fuses them in the same order, once with a validity check and once without.
constexpr int kTrials = 5;
constexpr double kLimit = 2;
constexpr double kMajor = 100, kMinor = 20;
constexpr double kQuarter = 1.5707963267948966;

Comparison compare(double turn) {
    const auto torus = [](ObeRef<QRxPartition> partition) {
        return qrx::make_solid_torus({0, 0, 0}, kMajor, kMinor, partition);
    };
    Part part(torus);
    const double own = best_of(kTrials, [&] {
        const double cost = milliseconds([&] {
            part.Edit([&] {
                const QRxBODY y = torus(part.partition), x = torus(part.partition);
                // A quarter turn about x takes the axis (0, 0, 1) to (0, -1, 0), which is why the
                // engine's second torus is given that axis and not (0, 1, 0).
                qrx::transform_body(GqGeMatrix3d::rotation(kQuarter, {1, 0, 0}), y);
                qrx::transform_body(GqGeMatrix3d::rotation(kQuarter, {0, 1, 0}), x);
                // Has to follow the quarter turn: a torus still about z would look the same after
                // it. The axis goes from (1, 0, 0) to (cos turn, sin turn, 0), as in the engine's
                // third torus.
                qrx::transform_body(GqGeMatrix3d::rotation(turn, {0, 0, 1}), x);
                if (const HuxResult united = qrx::boolean(y, part.body, qrx::kUnion); !united.IsOk())
                    return united;
                return qrx::boolean(x, part.body, qrx::kUnion);
            });
        });
        ObeTxnMgr::Undo();
        return cost;
    });
    const auto engine = [&](bool checked) {
        return best_of(kTrials, [&] {
            // The engine's tori are made anew for each trial and before its clock starts; only the
            // two fuses and the check are timed.
            const TopoDS_Shape z =
                BRepPrimAPI_MakeTorus(gp_Ax2({0, 0, 0}, {0, 0, 1}), kMajor, kMinor).Shape();
            const TopoDS_Shape y =
                BRepPrimAPI_MakeTorus(gp_Ax2({0, 0, 0}, {0, -1, 0}), kMajor, kMinor).Shape();
            const TopoDS_Shape x =
                BRepPrimAPI_MakeTorus(gp_Ax2({0, 0, 0}, {std::cos(turn), std::sin(turn), 0}), kMajor, kMinor)
                    .Shape();
            return milliseconds([&] {
                const TopoDS_Shape made = BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(z, y).Shape(), x).Shape();
                if (made.IsNull() || (checked && !BRepCheck_Analyzer(made).IsValid())) std::abort();
            });
        });
    };
    return {own, engine(true), engine(false)};
}

const Row kTori("three tori united", "ms", kLimit, [] { return compare(0); });
// A quarter turn over 90 is one degree, about 0.01745 radians. The third axis is then no longer
// square to the second, though still square to the first.
const Row kTurned("three tori united, one turned", "ms", kLimit, [] { return compare(kQuarter / 90); });

}  // namespace
}  // namespace bench
