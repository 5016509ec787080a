/*
 * Maps points, vectors and curves between a flat pattern and the plane, cylinder or cone that it
 * is rolled onto. The factory picks the kind of map from the surface and calls init(), which
 * settles the mirroring and builds the unrolling; without that, the conversions return errors. The
 * public conversions translate types and call their Imp counterparts, which read the shared
 * unrolling and which the cylinder and the cone adapt for whole turns. Curves go another way,
 * through a wrapper that is built on first use.
 */
#include "qrx/sheetmetal/flatMap.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/vek/api/wrap.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/session/conversions.h"

namespace qrx {
namespace {

using VEK::par_pos;
using VEK::par_vec;

constexpr HuxError bad_surface(std::uint32_t line) { return {"FlatMap", 0xE0120167, line}; }

constexpr HuxError kNoSurface = bad_surface(163);
constexpr HuxError kEllipticalCone{"FlatMap", 0xE0120168, 199};
constexpr HuxError kNotDevelopable{"FlatMap", 0xE0120168, 226};
constexpr HuxError kNoPlane = bad_surface(606);
constexpr HuxError kNotPlanar = bad_surface(617);
constexpr HuxError kNoCylinder = bad_surface(929);
constexpr HuxError kNoCone = bad_surface(1140);

// As a threshold this forgives only rounding noise, about 2.2e-16: a cone with a sine of 1e-10 is
// still treated as a cone, not as a cylinder.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kTurn = 2 * std::numbers::pi;
constexpr int kFirstVersionWrappingHollowsInside = 74;

/// `value`, less the whole periods that part it from `near`.
double within_a_period(double value, double near, double period) {
    // The result is less than a period from `near`, though not always the closest choice. With a
    // period of 6.283 and `near` at 0, 7 becomes 0.717, and 6 stays 6 although -0.283 would be
    // closer.
    return std::abs(value - near) < period ? value : near + std::fmod(value - near, period);
}

par_vec to_kernel(const GqGeVector2d& v) { return {v.x, v.y}; }

}  // namespace

HuxResult QRxCreateFlatMap(QRxsurface surface, bool mirrored, const GqGePoint2d& surfaceAnchor,
                           const GqGeVector2d& surfaceDirection, const GqGeMatrix3d& placement,
                           const GqGePoint2d& flatAnchor, const GqGeVector2d& flatDirection, double, double,
                           QRxFlatMap*& map, ObeRef<QRxPartition> /*partition*/, bool keepSense) {
    map = nullptr;
    const VEK::surface* support = xqrx::GetPointer(surface);
    if (!support) return kNoSurface;
    const QRxFlatMapImp::Inputs inputs{surface,
                                       mirrored,
                                       {to_kernel(surfaceAnchor), VEK::par_dir(to_kernel(surfaceDirection))},
                                       make_transf(placement),
                                       {to_kernel(flatAnchor), VEK::par_dir(to_kernel(flatDirection))}};
    if (support->is_planar()) {
        map = new QRxPlaneFlatMap(inputs);
    } else if (const VEK::cone* cone = support->as<VEK::cone>(); !cone) {
        return kNotDevelopable;
    } else if (cone->radius_ratio() - 1 > kEpsilon) {
        return kEllipticalCone;
    } else if (cone->sine_angle() < kEpsilon) {
        map = new QRxCylFlatMap(inputs);
    } else {
        map = new QRxConeFlatMap(inputs);
    }
    // The caller already holds the new object here and owns it even if init() fails.
    return map->init(keepSense);
}

QRxFlatMapImp::QRxFlatMapImp(const Inputs& inputs) : inputs_(inputs), mirrored_(inputs.mirrored) {}

QRxFlatMapImp::~QRxFlatMapImp() = default;

const VEK::cone* QRxFlatMapImp::cone() const {
    return inputs_.surface.IsNULL() ? nullptr : xqrx::GetPointer(inputs_.surface)->as<VEK::cone>();
}

void QRxFlatMapImp::align(bool keepSense) {
    // On booleans, != flips the flag: for a hollow cone with `keepSense` false, mirrored input
    // becomes unmirrored and the reverse. A plane has no cone and keeps the input. The unrolling
    // below takes the settled flag, so this comes first.
    mirrored_ = inputs_.mirrored != (!keepSense && cone() && cone()->hollow());
    unrolling_ =
        VEK::unrolling::of(*xqrx::GetPointer(inputs_.surface), inputs_.onSurface, inputs_.inFlat, mirrored_);
}

VEK::curve* QRxFlatMapImp::wrapCurve(const VEK::curve& flatCurve, int version) {
    // The wrapper is kept after the first successful set-up, so `version` counts only until then.
    // A failed set-up is dropped again, and the next call makes a fresh attempt.
    if (!wrap_ && unrolling_) {
        const VEK::unit_vector x = VEK::x_axis * inputs_.placement;
        VEK::plane flat(VEK::position() * inputs_.placement,
                        normalise(cross(x, VEK::y_axis * inputs_.placement)), x);
        // From version 74 on, hollowness counts against the mirroring. For a hollow cone with
        // `mirrored_` true, version 74 leaves the plane alone and version 73 negates it.
        if (mirrored_ != (cone() && cone()->hollow() && version >= kFirstVersionWrappingHollowsInside))
            flat.negate();
        wrap_ = std::make_unique<KAPI_WRAP>();
        const outcome ready =
            wrap_->set(flat, *xqrx::GetPointer(inputs_.surface), inputs_.inFlat.point,
                       inputs_.inFlat.direction, inputs_.onSurface.point, inputs_.onSurface.direction);
        if (!ready.ok()) wrap_.reset();
    }
    std::unique_ptr<VEK::curve> wrapped;
    if (wrap_) wrap_->compute_curve(flatCurve, wrapped).ignore();
    // The caller owns the curve. It is null if there is no unrolling or the wrapper could not be
    // set up.
    return wrapped.release();
}

HuxResult QRxFlatMapImp::flatToParam(const GqGePoint2d& flat, GqGePoint2d& param,
                                     const GqGePoint2d* nearParam) {
    const par_pos near = nearParam ? to_kernel(*nearParam) : par_pos();
    par_pos found;
    const HuxResult result = flatToParamImp(to_kernel(flat), found, nearParam ? &near : nullptr);
    // Written even on failure, then with the default position, so callers must look at the result
    // first. The other three conversions overwrite their outputs in the same way.
    param = to_gqge(found);
    return result;
}

HuxResult QRxFlatMapImp::flatVectorToParam(const GqGePoint2d& atParam, const GqGeVector2d& flatVector,
                                           GqGeVector2d& paramVector) {
    par_vec found;
    const HuxResult result = flatVectorToParamImp(to_kernel(atParam), to_kernel(flatVector), found);
    paramVector = {found.du, found.dv};
    return result;
}

HuxResult QRxFlatMapImp::paramToFlat(const GqGePoint2d& param, GqGePoint2d& flat,
                                     const GqGePoint2d* nearFlat) {
    const par_pos near = nearFlat ? to_kernel(*nearFlat) : par_pos();
    par_pos found;
    const HuxResult result = paramToFlatImp(to_kernel(param), found, nearFlat ? &near : nullptr);
    flat = to_gqge(found);
    return result;
}

HuxResult QRxFlatMapImp::paramVectorToFlat(const GqGePoint2d& atParam, const GqGeVector2d& paramVector,
                                           GqGeVector2d& flatVector) {
    par_vec found;
    const HuxResult result = paramVectorToFlatImp(to_kernel(atParam), to_kernel(paramVector), found);
    flatVector = {found.du, found.dv};
    return result;
}

HuxResult QRxFlatMapImp::flatToParamImp(par_pos flat, par_pos& param, const par_pos* nearParam) {
    if (!unrolling_) return errors().flatToParam;
    param = unrolling_->param_point(flat);
    // Here v is the angle round the axis, so whole turns may be added freely. A v of 0.1 with a
    // near value of 12.6 becomes 6.383, one turn on. A plane has no such period.
    if (nearParam && !isPlanar()) param.v = within_a_period(param.v, nearParam->v, kTurn);
    return {};
}

HuxResult QRxFlatMapImp::flatVectorToParamImp(par_pos atParam, par_vec flatVector, par_vec& paramVector) {
    if (!unrolling_) return errors().flatVectorToParam;
    paramVector = unrolling_->param_vector(atParam, flatVector);
    return {};
}

HuxResult QRxFlatMapImp::paramToFlatImp(par_pos param, par_pos& flat, const par_pos* /*nearFlat*/) {
    if (!unrolling_) return errors().paramToFlat;
    flat = unrolling_->flat_point(param);
    return {};
}

HuxResult QRxFlatMapImp::paramVectorToFlatImp(par_pos atParam, par_vec paramVector, par_vec& flatVector) {
    if (!unrolling_) return errors().paramVectorToFlat;
    flatVector = unrolling_->flat_vector(atParam, paramVector);
    return {};
}

void QRxFlatMapImp::getPlacement(GqGeMatrix3d& matrix) { matrix = make_matrix3d(inputs_.placement); }

void QRxFlatMapImp::getInversePlacement(GqGeMatrix3d& matrix) {
    matrix = make_matrix3d(inputs_.placement.inverse());
}

HuxResult QRxPlaneFlatMap::init(bool keepSense) {
    const VEK::surface* support = xqrx::GetPointer(inputs_.surface);
    if (!support) return kNoPlane;
    const std::optional<VEK::plane_frame> plane = support->is_planar();
    if (!plane) return kNotPlanar;
    align(keepSense);

    const auto& [uv, step] = inputs_.onSurface;
    // Turns the anchor's direction in parameters into one in space by the chain rule: each partial
    // derivative times its share of the step.
    const VEK::unit_vector x(support->derivative(uv, 1, 0) * step.du +
                             support->derivative(uv, 0, 1) * step.dv);
    // Negating the normal turns the y axis of the frame round: with the normal along z and x along
    // the x axis, y points along -y when mirrored. This needs the flag that align() has just
    // settled.
    const VEK::transf anchor = coordinate_transf(
        support->evaluate(uv), x, normalise(cross(mirrored_ ? -plane->normal : plane->normal, x)));
    const auto& [point, direction] = inputs_.inFlat;
    const VEK::transf flat = VEK::coordinate_transf({point.u, point.v, 0}, {direction.du, direction.dv, 0},
                                                    {-direction.dv, direction.du, 0});
    // Transforms apply from left to right, as points stand on the left. A point at the flat
    // anchor, set in space by the placement, goes back to the flat, then to the origin of the
    // anchor frame, then to the anchor on the surface.
    placementToSurface_ = inputs_.placement.inverse() * flat.inverse() * anchor;
    return {};
}

void QRxPlaneFlatMap::getPlacementToSurface(GqGeMatrix3d& matrix) {
    matrix = make_matrix3d(placementToSurface_);
}

void QRxPlaneFlatMap::getSurfaceToPlacement(GqGeMatrix3d& matrix) {
    matrix = make_matrix3d(placementToSurface_.inverse());
}

const QRxFlatMapImp::Errors& QRxPlaneFlatMap::errors() const {
    static constexpr Errors kErrors{kNotPlanar, kNotPlanar, kNotPlanar, kNotPlanar};
    return kErrors;
}

HuxResult QRxCylFlatMap::init(bool keepSense) {
    if (!cone()) return kNoCylinder;
    align(keepSense);
    return {};
}

HuxResult QRxCylFlatMap::paramToFlatImp(par_pos param, par_pos& flat, const par_pos* nearFlat) {
    HUX_RETURN_UNLESS_OK(QRxFlatMapImp::paramToFlatImp(param, flat, nearFlat));
    // cone() is not null here, since the base call succeeds only after align(), which init()
    // reaches only with a cone. A turn round the cylinder is a shift by its circumference: with a
    // radius of 2, a u of 15 near 0 becomes 2.434.
    if (nearFlat) flat.u = within_a_period(flat.u, nearFlat->u, cone()->base_radius() * kTurn);
    return {};
}

const QRxFlatMapImp::Errors& QRxCylFlatMap::errors() const {
    static constexpr Errors kErrors{bad_surface(970), bad_surface(1009), bad_surface(1041),
                                    bad_surface(1084)};
    return kErrors;
}

HuxResult QRxConeFlatMap::init(bool keepSense) {
    if (!cone()) return kNoCone;
    align(keepSense);
    return {};
}

HuxResult QRxConeFlatMap::paramToFlatImp(par_pos param, par_pos& flat, const par_pos* nearFlat) {
    // A cone unrolls to a sector round its apex, so a turn shows there as a rotation and not as a
    // shift of u. The angle is therefore brought within a turn of the near point's before the
    // mapping, not after it.
    if (nearFlat && unrolling_)
        param.v = within_a_period(param.v, unrolling_->param_point(*nearFlat).v, kTurn);
    return QRxFlatMapImp::paramToFlatImp(param, flat, nearFlat);
}

const QRxFlatMapImp::Errors& QRxConeFlatMap::errors() const {
    static constexpr Errors kErrors{bad_surface(1358), bad_surface(1394), bad_surface(1423), kNoCone};
    return kErrors;
}

}  // namespace qrx
