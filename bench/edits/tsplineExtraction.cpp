// An edit of a free-form surface extracts every face when it ends (its smart grips follow the patches), and
// finishing it reads them all: against the engine's conversion of the same B-spline into Bezier patches, and
// the finishing again on the unchanged surface, which the instance's cache answers.

#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "bench/edits/comparison.h"
#include "platform/tspline/drivers.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/primitives.h"

namespace bench {
namespace {

constexpr int kFaces = 64;

tspline::Surface* plane() {
    tspline::Surface* made = nullptr;
    TSWrapper::CreatePlanePrimitive(nullptr, GqGePlane(), {0, 0, 0}, {kFaces, kFaces, 0}, made, nullptr,
                                    kFaces, kFaces, false, false);
    return made;
}

// Moves one grip and finishes the edit.
void edit(tspline::Surface& surface, double height) {
    const tspline::Surface original{surface.instance};
    const double h[4]{10.5, 20.5, height, 1};
    tspline::editSurface(
        surface, tspline::ManipContext(), {}, [&](tsplines_SurfManip op, const tspline::ChainLock& lock) {
            return tsplines_FnGrip_setPoint(op, tsplines_Vert_centralGrip(lock.surface(), 700), h);
        });
    TSWrapper::FinishEdit(nullptr, &surface, &original, true);
}

/// The engine's conversion of the B-spline with the same poles into Bezier patches, as a trial to time.
std::function<double()> engine_conversion() {
    const int n = kFaces + 3;
    TColgp_Array2OfPnt poles(1, n, 1, n);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) poles(i, j) = gp_Pnt(i, j, 0);
    TColStd_Array1OfReal knots(1, kFaces + 1);
    TColStd_Array1OfInteger multiplicities(1, kFaces + 1);
    for (int i = 1; i <= kFaces + 1; ++i) {
        knots(i) = i - 1;
        multiplicities(i) = i == 1 || i == kFaces + 1 ? 4 : 1;
    }
    const Handle(Geom_BSplineSurface) surface =
        new Geom_BSplineSurface(poles, knots, knots, multiplicities, multiplicities, 3, 3);
    return [surface] {
        return milliseconds([&] { GeomConvert_BSplineSurfaceToBezierSurface convert(surface); });
    };
}

const Row kFirst("an edit of a 64 x 64 plane and its finish", "ms", 3, [] {
    tspline::Surface* surface = plane();
    int step = 0;
    const auto [ours, theirs] = best_of_each(
        9, [&] { return milliseconds([&] { edit(*surface, 0.1 * ++step); }); }, engine_conversion());
    delete surface;
    return Comparison{ours, theirs};
});

const Row kAgain("its finish again, unchanged", "ms", 0.1, [] {
    tspline::Surface* surface = plane();
    const double first = milliseconds([&] { edit(*surface, 0.3); });
    const tspline::Surface original{surface->instance};
    const double again = best_of(
        5, [&] { return milliseconds([&] { TSWrapper::FinishEdit(nullptr, surface, &original, true); }); });
    delete surface;
    return Comparison{again, first};
});

}  // namespace
}  // namespace bench
