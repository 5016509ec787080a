/*
 * Turns the geometry library's curves and surfaces into kernel equations, free edges, free faces
 * and curve entities, and moves kernel geometry by the library's matrices. Input is first
 * converted to a kernel equation, and the functions that create or move entities make a partition
 * active for the length of the call. Where a kernel outcome is ignored during creation, failure
 * shows as a handle that is still null.
 */
#include "qrx/construction/kernelGeometry.h"

#include "platform/gqge/curve2d.h"
#include "platform/gqge/extension/equations.h"
#include "platform/gqge/extension/external.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/makeCurve.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/geometryEntities.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

// Stands for both ways to end up without an entity: no equation could be made, or its creation
// failed.
constexpr HuxError kNoCurveEntity{"make", 0xE01200CB, 772};

// Takes over the equation and writes `handle` in every case, so after a failure it is null and
// does not keep an earlier value.
template <class Handle>
HuxResult make_curve_entity(std::unique_ptr<VEK::curve> equation, Handle& handle,
                            ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    CURVE* entity = nullptr;
    // The outcome can be ignored because `entity` stays null unless the creation succeeds, and the
    // return value is decided by that pointer.
    if (equation) VEK::brief_call([&] { entity = VEK::create<CURVE>(std::move(equation)); }).ignore();
    handle = MakeCurrency(entity);
    return entity ? HuxResult() : kNoCurveEntity;
}

std::unique_ptr<VEK::surface> make_spline_surface(const GqGeNurbSurface& surface) {
    return GqGe::kernelSurface(surface);
}

/// Takes (u, v, 0) to the plane's point.
GqGeMatrix3d placement_of(const VEK::plane& plane) {
    // With the root at (1, 2, 3) and the axes along x, y and z, the point (4, 5, 0) goes to (5, 7,
    // 3).
    return GqGeMatrix3d().setCoordSystem(to_gqge(plane.root_point()), to_gqge(plane.u_axis()),
                                         to_gqge(plane.v_axis()), to_gqge(plane.normal()));
}

}  // namespace

QRxcurve make_curve(const GqGeCurve3d* curve) {
    return curve ? MakeCurrency(GqGe::kernelCurve(*curve).release()) : QRxcurve();
}

QRxEDGE make_edge(const GqGeCurve3d* curve, ObeRef<QRxPartition> partition) {
    if (!curve) return {};
    const QRxSetActivePartition scope(partition);
    EDGE* edge = nullptr;
    // The temporary equation lives until the end of this statement, so its pointer is valid for
    // the whole call and it is freed right after.
    KAPI_CONSTRUCT::edge_from_curve(GqGe::kernelCurve(*curve).get(), edge, {}, VEK::illegal_geometry::kAccept)
        .ignore();
    return MakeCurrency(edge);
}

QRxFACE make_face(const QRxsurface& surface, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    FACE* face = nullptr;
    KAPI_CONSTRUCT::face_from_surface(GetPointer(surface), face, {}, VEK::illegal_geometry::kAccept).ignore();
    return MakeCurrency(face);
}

QRxFACE make_face(const GqGeExternalSurface* surface, ObeRef<QRxPartition> partition) {
    // The handle does not own the surface. The temporary that does lasts until the end of the full
    // expression, which includes the nested `make_face`; keeping the handle in a variable for a
    // later statement would leave it dangling. The NURB overload relies on the same lifetime.
    return surface ? make_face(MakeCurrency(GqGe::kernelSurface(*surface).get()), partition) : QRxFACE();
}

QRxFACE make_face(const GqGeNurbSurface* surface, ObeRef<QRxPartition> partition) {
    return surface ? make_face(MakeCurrency(make_spline_surface(*surface).get()), partition) : QRxFACE();
}

HuxResult make_line(const GqGePoint3d& point, const GqGeVector3d& direction, QRxSTRAIGHT& line,
                    ObeRef<QRxPartition> partition) {
    // The direction is brought to unit length, so (0, 0, 2) and (0, 0, 1) give the same line.
    return make_curve_entity(VEK::straight::make(to_kernel(point), to_kernel_unit(direction)), line,
                             partition);
}

HuxResult make_circle(const GqGePoint3d& centre, const GqGeVector3d& normal, const GqGeVector3d& majorAxis,
                      QRxELLIPSE& circle, ObeRef<QRxPartition> partition) {
    // Only the normal is made a unit vector. The major axis keeps its length because that is the
    // radius: (5, 0, 0) gives a circle of radius 5.
    return make_curve_entity(
        VEK::ellipse::make(to_kernel(centre), to_kernel_unit(normal), to_kernel(majorAxis)), circle,
        partition);
}

// A plane is handled apart from other surfaces: there the curve is only placed in space and keeps
// its type, while elsewhere the kernel has to compute the image from a spline.
std::unique_ptr<GqGeCurve3d> KAPI_MAKE_CURVE_FROM_2DPARAM(const QRxsurface& surface, const GqGeCurve2d& curve,
                                                          ObeSegment* segment) {
    const VEK::surface* support = GetPointer(surface);
    if (!support || !segment || !curve.interval().isBounded()) return nullptr;
    if (const auto* plane = support->as<VEK::plane>()) {
        // The curve is lifted to z = 0 and copied into the segment first, so the placement changes
        // the copy and not the caller's curve.
        std::unique_ptr<GqGeCurve3d> image = curve.lifted().copy(segment);
        image->transformBy(placement_of(*plane));
        return image;
    }
    // Going through a NURB curve makes the kernel equation an intcurve whatever the input was, a
    // segment or an arc included. The cast below depends on that, since it takes the spline from
    // the intcurve to build the parameter curve.
    const std::unique_ptr<VEK::curve> trace = GqGe::kernelCurve(GqGeNurbCurve3d(curve.lifted()));
    std::unique_ptr<VEK::curve> image;
    if (!trace ||
        !KAPI_MAKE_CURVE::param_curve(*support, VEK::bs2_curve(trace->as<VEK::intcurve>()->bs3()), image)
             .ok())
        return nullptr;
    return GqGe::nativeCurve(*image, segment);
}

void apply_transform(QRxENTITY entity, const GqGeMatrix3d& matrix) {
    // The partition comes from the entity itself, so the caller need not make one active.
    const QRxSetActivePartition scope(entity);
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(GetPointer(entity), make_transf(matrix),
                                              VEK::transform_check::kTrusted)
        .ignore();
}

// Calls do not add up: a move by 5 and then one by 3 leave the body moved by 3, whereas
// `apply_transform` would move it by 8.
void set_transform(QRxBODY body, const GqGeMatrix3d& matrix) {
    const QRxSetActivePartition scope(body);
    KAPI_EUCLIDEAN_TRANSFORM::set_transform(GetPointer(body), make_transf(matrix),
                                            VEK::transform_check::kTrusted)
        .ignore();
}

void transform_curve(const QRxcurve& curve, const GqGeMatrix3d& matrix) {
    // Changes the equation in place, so every handle to the same curve sees the move. A null
    // handle is ignored.
    if (curve.IsNotNULL()) *GetPointer(curve) *= make_transf(matrix);
}

}  // namespace qrx
