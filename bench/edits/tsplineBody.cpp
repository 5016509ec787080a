// The kernel body of a free-form surface is built face for face on its patches, with no sewing: against the
// engine making the same patches into faces and sewing them, as a plain user of the engine would.

#include "platform/vek/api/tsplineBody.h"

#include <cmath>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <Geom_BezierSurface.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/tspline/lock.h"
#include "qrx/TSpline/moves.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/tsplineOperation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"

namespace bench {
namespace {

// Times making a kernel body from a T-spline surface, and dragging one vertex of such a surface
// with and without making its body again. The reference throughout is Open CASCADE turning the
// surface's Bezier patches into faces and sewing them; the patches are read out before its clock
// starts. Our bodies are built inside an edit of a small block part and deleted before that edit
// ends. The surfaces are plain pointers, which the code that asked for them deletes.
constexpr std::uint32_t kCount = 16;

tspline::Surface* torus(ObeDatabase* database, double x = 0) {
    tspline::Surface* made = nullptr;
    TSWrapper::CreateTorusPrimitive(database, GqGePlane(), {x, 0, 0}, 1, 5, made, nullptr, kCount, kCount,
                                    false, false, false);
    return made;
}

/// Every patch of the surface as an engine surface.
std::vector<Handle(Geom_BezierSurface)> patches(const tspline::Surface& surface) {
    // The read lock is held until the function returns, since every call below reads through it.
    // Face numbers may have gaps, hence the test for existence, and a face may give more than one
    // patch.
    std::vector<Handle(Geom_BezierSurface)> all;
    const tspline::ChainLock read(surface.instance);
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(read.surface()); ++face) {
        if (!tsplines_TSplineSurface_exists(read.surface(), face, 1)) continue;
        for (std::uint32_t p = 0; p < tsplines_CFnExtract_patchCount(read.surface(), face); ++p) {
            double range[4], points[64];
            tsplines_CFnExtract_patch(read.surface(), face, p, range, points);
            TColgp_Array2OfPnt poles(1, 4, 1, 4);
            TColStd_Array2OfReal weights(1, 4, 1, 4);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) {
                    // A patch is 4 x 4 control points of four numbers each, stored row by row. Row
                    // 1, column 2 starts at 4 * (1 * 4 + 2) = 24 and becomes pole (3, 2), so
                    // columns run along the engine's U and rows along V.
                    const double* h = points + 4 * (r * 4 + c);
                    // The coordinates come multiplied by the weight. The engine wants plain points
                    // with the weights apart, so they are divided here; passing them undivided
                    // would move each pole whose weight is not 1.
                    poles(c + 1, r + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
                    weights(c + 1, r + 1) = h[3];
                }
            all.push_back(new Geom_BezierSurface(poles, weights));
        }
    }
    return all;
}

double sewn(const std::vector<Handle(Geom_BezierSurface)>& all) {
    return best_of(3, [&] {
        return milliseconds([&] {
            // A new sewing for each trial, so that no trial starts with faces already added.
            // Making the faces is on the clock together with the sewing.
            BRepBuilderAPI_Sewing sewing(1e-6);
            for (const Handle(Geom_BezierSurface) & patch : all)
                sewing.Add(BRepBuilderAPI_MakeFace(patch, 1e-7));
            sewing.Perform();
        });
    });
}

/// One body of a new torus in a transaction of the part, `checked` as the host's builds are. Each is of a
/// torus of its own in a place of its own, made just before, so that nothing of an earlier build can be kept.
double built(Part& part, bool checked) {
    // Static, so the places run on from one call to the next: three trials use x = 20, 40 and 60,
    // and the next call starts at 80.
    static double place = 0;
    return best_of(3, [&] {
        double time = 0;
        tspline::Surface* surface = torus(&part, place += 20);
        part.Edit([&] {
            // Set for the whole edit, because the bare builder below is not handed a partition,
            // while QRxTSpline is.
            const QRxSetActivePartition scope(part.partition);
            HuxResult result;
            if (checked) {
                QRxTSpline operation(part.partition, QRxBODY(), 0, nullptr);
                time = milliseconds([&] { result = operation.BuildBody(surface, true); });
                // Deleted within the same edit and off the clock, so bodies do not pile up in the
                // part from trial to trial.
                if (result.IsOk()) qrx::delete_entity(operation.GetOutputBody());
                return result;
            }
            VEK::KAPI_BODY_FROM_T_SPLINE builder;
            builder.set_t_spline_surface(surface).ignore();
            // Level 0 is what sets this branch apart from the checked one. The statuses of the
            // builder's calls are dropped; whether a body came back decides the result of the
            // edit.
            builder.set_check_level(0).ignore();
            VEK::BODY* body = nullptr;
            time = milliseconds([&] { builder.build_body(body).ignore(); });
            if (body) qrx::delete_entity(xqrx::MakeCurrency(body));
            return body ? HuxResult() : HuxResult(1);
        });
        delete surface;
        return time;
    });
}

const Row kChecked("the body of a 16 x 16 torus, checked", "ms", 1, [] {
    Part part(block(1, 1, 1));
    tspline::Surface* surface = torus(&part);
    // This torus serves only the reference: built makes surfaces of its own. With a limit of 1,
    // our checked build may take no longer than the engine's sewing.
    const Comparison made{built(part, true), sewn(patches(*surface))};
    delete surface;
    return made;
});

const Row kBare("the same without the test for crossing faces", "ms", 1, [] {
    Part part(block(1, 1, 1));
    tspline::Surface* surface = torus(&part);
    const Comparison made{built(part, false), sewn(patches(*surface))};
    delete surface;
    return made;
});

/// One drag of a vertex in the middle of a 32 x 32-face plane, the edit finished, and the body made again.
/// The plane has its body before, as in the host.
double dragged(Part& part, tspline::Surface* surface, bool withBody) {
    // Done once and off the clock, so that the first timed drag already counts as a rebuild and
    // not as the first build of this surface.
    if (withBody)
        part.Edit([&] {
            const QRxSetActivePartition scope(part.partition);
            QRxTSpline operation(part.partition, QRxBODY(), 0, nullptr);
            const HuxResult result = operation.BuildBody(surface, true);
            if (result.IsOk()) qrx::delete_entity(operation.GetOutputBody());
            return result;
        });
    std::uint32_t middle = 0;
    {
        // The block ends the read lock before the first edit of the surface. The vertex is found
        // by its place, (16, 16), after dividing by the weight, so nothing depends on how vertices
        // are numbered.
        const tspline::ChainLock read(surface->instance);
        for (std::uint32_t v = 0; v < tsplines_TSplineSurface_topoEnd(read.surface(), 3); ++v) {
            tsplines_Point p{};
            if (tsplines_Vert_exists(read.surface(), v) &&
                tsplines_CFnExtract_getSurfPoint3d(read.surface(), v, &p) &&
                std::abs(p.x / p.w - 16) < 1e-9 && std::abs(p.y / p.w - 16) < 1e-9)
                middle = v;
        }
    }
    double lift = 0;
    return best_of(3, [&] {
        double time = 0;
        part.Edit([&] {
            const QRxSetActivePartition scope(part.partition);
            QRxTSpline operation(part.partition, QRxBODY(), 0, nullptr);
            HuxResult result;
            // The three trials move by 0.1, 0.2 and 0.3, so no trial repeats the request of the
            // one before.
            lift += 0.1;
            time = milliseconds([&] {
                GqArray<TSWrapper::VertexId> one;
                one.append(middle);
                // The body is built only if the move succeeded; a failed move becomes the result
                // of the edit. Both steps are on the clock.
                if (!TSWrapper::UpdateVertexPosition(&part, surface, one,
                                                     GqGeMatrix3d::translation({0, 0, lift}))
                         .ok())
                    result = HuxResult(1);
                else if (withBody)
                    result = operation.BuildBody(surface, true);
            });
            if (result.IsOk() && withBody) qrx::delete_entity(operation.GetOutputBody());
            return result;
        });
        return time;
    });
}

tspline::Surface* plane32(Part& part) {
    tspline::Surface* surface = nullptr;
    // 32 faces over a length of 32 make unit squares with corners at whole coordinates, which is
    // what lets dragged find a vertex at (16, 16).
    TSWrapper::CreatePlanePrimitive(&part, GqGePlane(), {0, 0, 0}, {32, 32, 0}, surface, nullptr, 32, 32,
                                    false, false);
    return surface;
}

const Row kDragEdit("the drag alone: the edit and its finish", "ms", 1, [] {
    Part part(block(1, 1, 1));
    tspline::Surface* surface = plane32(part);
    // Braces evaluate from left to right, so the drags are over before the patches are read, and
    // the reference sews the surface in its dragged form.
    const Comparison made{dragged(part, surface, false), sewn(patches(*surface))};
    delete surface;
    return made;
});

const Row kDrag("a drag of one vertex of a 32 x 32 plane and its body, checked", "ms", 1, [] {
    Part part(block(1, 1, 1));
    tspline::Surface* surface = plane32(part);
    const Comparison made{dragged(part, surface, true), sewn(patches(*surface))};
    delete surface;
    return made;
});

}  // namespace
}  // namespace bench
