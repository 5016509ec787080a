// The smooth faceting of a free-form body against the engine's mesher of the same patches, sewn into one
// shape, each to the same measured deviation: the largest distance from a triangle's centroid to its patch.

#include <algorithm>
#include <vector>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BezierSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/tspline/lock.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"

namespace bench {
namespace {

// Compares the time of our faceting of a T-spline torus with that of Open CASCADE's mesher at
// equal quality. Our facets are timed first and their deviation from the exact patches is
// measured; the engine's deflection is then searched until its mesh of the sewn patches does as
// well, and only that setting is timed. The surface reaches our faceting through the cache, under
// the body of a small block, so it has to stay there until our side has been timed and measured.
constexpr double kTolerance = 1e-3;

/// The one patch of each face, in face order.
std::vector<Handle(Geom_BezierSurface)> patchesOf(const tspline::Surface& surface) {
    std::vector<Handle(Geom_BezierSurface)> all;
    const tspline::ChainLock read(surface.instance);
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(read.surface(), 1); ++face) {
        if (!tsplines_TSplineSurface_exists(read.surface(), face, 1)) continue;
        // One patch for each face is what lets ourDeviation use a position in this list as the
        // face number too. A face split into several patches would shift all that follow, so it
        // aborts.
        if (tsplines_CFnExtract_patchCount(read.surface(), face) != 1) std::abort();
        double range[4], points[64];
        tsplines_CFnExtract_patch(read.surface(), face, 0, range, points);
        TColgp_Array2OfPnt poles(1, 4, 1, 4);
        TColStd_Array2OfReal weights(1, 4, 1, 4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Sixteen control points of four numbers, row by row: row 2, column 1 starts at 4
                // * (2 * 4 + 1) = 36 and becomes pole (2, 3). The first three numbers carry the
                // weight as a factor and are divided by it.
                const double* h = points + 4 * (r * 4 + c);
                poles(c + 1, r + 1) = gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
                weights(c + 1, r + 1) = h[3];
            }
        all.push_back(new Geom_BezierSurface(poles, weights));
    }
    return all;
}

double distanceTo(const Handle(Geom_BezierSurface) & patch, const gp_Pnt& point) {
    GeomAPI_ProjectPointOnSurf projection(point, patch);
    // Where no perpendicular foot is found on the patch the distance counts as 0, so such a point
    // cannot raise the maximum. engineDeviation passes over such triangles to the same effect.
    return projection.NbPoints() > 0 ? projection.LowerDistance() : 0.0;
}

/// The largest distance of a centroid of our triangles from its face's patch.
double ourDeviation(const QRxBODY& body, const std::vector<Handle(Geom_BezierSurface)>& patches) {
    double worst = 0;
    for (std::size_t f = 0; f < patches.size(); ++f) {
        std::vector<GqGePoint3d> points;
        std::vector<GqGeVector3d> normals;
        std::vector<int> indices;
        // Faceted face by face, so that each triangle can be measured against its own patch, at
        // the same tolerance as the timed run over the whole body.
        if (!TSxFACE(body, static_cast<std::uint32_t>(f))
                 .facet_face(false, kTolerance, points, normals, indices))
            std::abort();
        // Three indices make a triangle. Adding 2 on the left, rather than subtracting it from the
        // unsigned size, keeps the test right for an empty list.
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
            // The centroid as a corner plus a third of each of the two sides that leave it: (0,
            // 0), (3, 0) and (0, 3) give (1, 1).
            const GqGePoint3d c = points[indices[k]] + (points[indices[k + 1]] - points[indices[k]]) / 3 +
                                  (points[indices[k + 2]] - points[indices[k]]) / 3;
            const double d = distanceTo(patches[f], gp_Pnt(c.x, c.y, c.z));
            worst = std::max(worst, d);
        }
    }
    return worst;
}

/// The same for the engine's mesh of the shape, whose faces are the patches in order.
double engineDeviation(const TopoDS_Shape& meshed) {
    double worst = 0;
    for (TopExp_Explorer faces(meshed, TopAbs_FACE); faces.More(); faces.Next()) {
        const TopoDS_Face& face = TopoDS::Face(faces.Current());
        TopLoc_Location location;
        const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        // A face the mesher left without triangles would otherwise count as perfect and let too
        // coarse a deflection pass.
        if (mesh.IsNull()) std::abort();
        for (int t = 1; t <= mesh->NbTriangles(); ++t) {
            int a, b, c;
            mesh->Triangle(t).Get(a, b, c);
            const gp_XYZ centroid = (mesh->Node(a).XYZ() + mesh->Node(b).XYZ() + mesh->Node(c).XYZ()) / 3;
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(centroid), surface);
            if (projection.NbPoints() > 0) worst = std::max(worst, projection.LowerDistance());
        }
    }
    return worst;
}

TopoDS_Shape sewn(const std::vector<Handle(Geom_BezierSurface)>& patches) {
    // Sewing joins neighbouring patches along common edges, so the engine meshes one connected
    // shape and not loose faces. This is preparation and is not timed.
    BRepBuilderAPI_Sewing sewing(1e-6);
    for (const Handle(Geom_BezierSurface) & patch : patches) sewing.Add(BRepBuilderAPI_MakeFace(patch, 1e-7));
    sewing.Perform();
    return sewing.SewedShape();
}

const Row kSmoothFacets("faceting a 16 x 16 free-form torus to 0.001, at the same deviation", "ms", 2, [] {
    tspline::Surface* surface = nullptr;
    TSWrapper::CreateTorusPrimitive(nullptr, GqGePlane(), {0, 0, 0}, 1, 5, surface, nullptr, 16, 16, false,
                                    false, false);
    Part part(block(1, 1, 1));
    const QRxBODY body = part.body;
    // Ties the surface to the block's body, through which TSxBODY and TSxFACE are then asked for
    // facets.
    TSWrapper::SetTSplineInCache(body, surface);
    const std::vector<Handle(Geom_BezierSurface)> patches = patchesOf(*surface);
    const double ours = best_of(3, [&] {
        return milliseconds([&] {
            std::vector<GqGePoint3d> points;
            std::vector<GqGeVector3d> normals;
            std::vector<int> indices;
            if (!TSxBODY(body).facet_body(false, kTolerance, points, normals, indices)) std::abort();
        });
    });
    // The engine's deflection that reaches our deviation and no less, by halving or doubling.
    const double target = ourDeviation(body, patches);
    const TopoDS_Shape shape = sewn(patches);
    auto deviationAt = [&](double deflection) {
        // The mesher stores its triangles in the shape it is given and may keep ones that are
        // already good enough. A copy for each attempt makes every deflection start from a bare
        // shape.
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape).Shape();
        // The angular limit of 1.5 radians, about 86 degrees, is wide, which leaves the linear
        // deflection to decide how fine the mesh is.
        BRepMesh_IncrementalMesh(copy, deflection, /*isRelative=*/false, 1.5);
        return engineDeviation(copy);
    };
    double deflection = kTolerance;
    // Halves from 0.001 until the engine is as close as we are, in at most 8 steps. If 0.001 and
    // 0.0005 are too coarse and 0.00025 is not, it stops there.
    for (int step = 0; step < 8 && deviationAt(deflection) > target; ++step) deflection /= 2;
    // Then doubles while the next coarser value still meets the target, so that the engine is not
    // charged for a finer mesh than it needs. If 0.002 and 0.004 pass and 0.008 fails, 0.004 is
    // timed.
    for (int step = 0; step < 8 && deviationAt(2 * deflection) <= target; ++step) deflection *= 2;
    const double engines = best_of(3, [&] {
        // Copied before the clock starts, so only the meshing counts.
        const TopoDS_Shape copy = BRepBuilderAPI_Copy(shape).Shape();
        return milliseconds([&] { BRepMesh_IncrementalMesh(copy, deflection, /*isRelative=*/false, 1.5); });
    });
    TSWrapper::ClearTSplineSurfaceCache(body, true);
    return Comparison{ours, engines};
});

}  // namespace
}  // namespace bench
