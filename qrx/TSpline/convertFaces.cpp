/*
 * Converts kernel faces into one free-form surface. Each face goes to a converter chosen by its
 * shape: whole cylinders, spheres and tori are rebuilt as primitives, while parts of them and
 * other shapes are refitted as a NURBS surface first. Every converter adds its piece to a surface
 * shared by the whole call, which the first piece starts. The finished surface is then merged into
 * the operation's input surface, becomes a new body, or serves a preview.
 */
#include "qrx/TSpline/convertFaces.h"

#include <memory>

#include "platform/gqge/extension/equations.h"
#include "platform/gqge/plane.h"
#include "platform/hux/messages.h"
#include "platform/obe/ref.h"
#include "platform/tspline/nurbs.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/refitFace.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/errorMap.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/surfaceVersions.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"

namespace TSWrapper {
namespace {

constexpr const char* kSource = "ConvertToTSpline";

HuxResult raised(std::uint32_t code, std::uint32_t line) { return HuxResult(HuxError{kSource, code, line}); }

GqGePoint3d point(const VEK::position& p) { return {p.x(), p.y(), p.z()}; }
GqGeVector3d direction(const VEK::vector& v) { return {v.x(), v.y(), v.z()}; }

/// Puts a piece into the call's new surface; a failed piece is deleted.
HuxResult combine(ObeDatabase* database, const VEK::outcome& made, tspline::Surface* piece,
                  tspline::Surface*& target) {
    if (!made.ok()) {
        if (piece) DeleteTSpline(piece);
        return qrx::result_from_tspline_outcome(made);
    }
    // The first piece becomes the target itself, so the caller's null pointer now names the
    // surface; later pieces are merged into it.
    if (!target) {
        target = piece;
        return {};
    }
    return qrx::result_from_tspline_outcome(CombineTSpline(database, target, piece));
}

// Gives null when the face has no kernel face, no geometry, or an equation of another type, so one
// test in the caller covers all of these.
template <class Equation>
const Equation* equation_of(const QRxFACE& face) {
    const VEK::FACE* kernel = xqrx::GetPointer(face);
    return kernel && kernel->geometry() ? kernel->geometry()->equation().as<Equation>() : nullptr;
}

/// For a part of a primitive: the refit, where it works.
bool refitted(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform, int firstCount,
              int secondCount, double uTolerance, double vTolerance, const tspline::Surface* versionSurface,
              tspline::Surface*& made) {
    HuxResultMessageParent messages;
    if (ConvertFaceByRefit(database, face, transform, firstCount, secondCount, uTolerance, vTolerance,
                           versionSurface, made)
            .IsOk())
        return true;
    // The messages of a failed refit are dropped, because the caller goes on to build a primitive
    // and may still succeed.
    messages.AbortMessages();
    return false;
}

}  // namespace

bool ToTSplineNurbsSurface3d(const GqGeNurbSurface& nurbs, tspline::NurbsSurface& out) {
    const bool periodicU = nurbs.isPeriodicInU(), periodicV = nurbs.isPeriodicInV();
    // The library counts by order, which is the degree plus one: a cubic has order 4.
    const auto orderU = static_cast<std::uint32_t>(nurbs.degreeInU() + 1);
    const auto orderV = static_cast<std::uint32_t>(nurbs.degreeInV() + 1);
    const bool rational = nurbs.isRationalInU() || nurbs.isRationalInV();
    const int nu = nurbs.numControlPointsInU(), nv = nurbs.numControlPointsInV();
    GqGePoint3dArray points;
    GqGeDoubleArray weights;
    GqGeKnotVector uKnots, vKnots;
    nurbs.getControlPoints(points);
    nurbs.getWeights(weights);
    nurbs.getUKnots(uKnots);
    nurbs.getVKnots(vKnots);
    // The library's net runs u fastest; the geometry library's point (i, j) is at i * nV + j.
    std::vector<tsplines_Point> net;
    // If the counts do not fit the net stays empty, and the validity test at the end decides the
    // answer.
    if (points.length() == nu * nv && (!rational || weights.length() == nu * nv))
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                // With nu = 4 and nv = 3 the point i = 1, j = 2 is read at 5 and lands at 9 in the
                // library's net.
                const int k = i * nv + j;
                const double w = rational ? weights[k] : 1.0;
                const GqGePoint3d& p = points[k];
                // The library's points are homogeneous, so the coordinates are multiplied by the
                // weight: (1, 2, 3) with weight 2 is stored as (2, 4, 6, 2).
                net.push_back({p.x * w, p.y * w, p.z * w, w});
            }
    // Both directions are created as not periodic, even where the source is periodic; the loop
    // below changes that afterwards.
    tspline::NurbsSurface3d::create(
        out, tspline::ownedContainer(std::move(net)), tspline::ownedContainer(ToTSplineKnots(uKnots)),
        tspline::ownedContainer(ToTSplineKnots(vKnots)), orderU, orderV, false, false);
    // A periodic direction: the value as the geometry library holds it (its last rows repeat its first),
    // turned into one period.
    for (const auto& [periodic, direction] : {std::pair{periodicU, 0}, std::pair{periodicV, 1}}) {
        if (!periodic || tsplines_NurbsSurface3d_empty(out.get())) continue;
        tspline::NurbsSurface fresh(tsplines_copyNurbsSurface3d(out.get()));
        if (!tsplines_NurbsSurface3d_makePeriodic(fresh.get(), direction)) fresh = tspline::NurbsSurface();
        out = std::move(fresh);
    }
    return tsplines_NurbsSurface3d_isValid(out.get());
}

// Approximates the face's surface, limited to the face's own parameter range, by a spline and
// rebuilds that as a geometry-library surface. Null at the first step that fails. The face's
// boundary is not carried over, only the range it spans.
std::unique_ptr<GqGeNurbSurface> ToGqGeNurbSurface(const QRxFACE& face) {
    const VEK::FACE* kernel = xqrx::GetPointer(face);
    if (!kernel || !kernel->geometry()) return nullptr;
    // Limiting works on a copy, so the surface the face itself uses keeps its range.
    std::unique_ptr<VEK::surface> copy = kernel->geometry()->equation().make_copy();
    VEK::par_box range;
    if (!VEK::KAPI_QUERY::param_range(kernel, range).ok()) return nullptr;
    copy->limit(range);
    std::optional<VEK::bs3_surface> approximation;
    double fitTolerance = 0;
    if (!VEK::KAPI_APPROX_SURFACE(*copy).get_approx(approximation, fitTolerance).ok() || !approximation)
        return nullptr;
    const VEK::bs3_surface& spline = *approximation;
    auto properties = [&](bool closed, bool periodic) {
        return (closed ? GqGe::kClosed : 0) | (periodic ? GqGe::kPeriodic : 0) |
               (spline.rational() ? GqGe::kRational : 0);
    };
    std::vector<GqGePoint3d> points;
    // Both sides run v fastest, so the points go over in order without the reindexing that the
    // free-form library needs.
    for (const VEK::position& p : spline.control_points()) points.push_back(point(p));
    std::vector<double> u, v;
    // The knots are copied in full; the outermost ones are dropped later by ToTSplineKnots.
    for (int i = 0; i < spline.num_knots_u(); ++i) u.push_back(spline.knot_u(i));
    for (int i = 0; i < spline.num_knots_v(); ++i) v.push_back(spline.knot_v(i));
    auto made = std::make_unique<GqGeNurbSurface>(
        spline.degree_u(), spline.degree_v(), properties(spline.closed_u(), spline.periodic_u()),
        properties(spline.closed_v(), spline.periodic_v()), spline.count_u(), spline.count_v(), points.data(),
        spline.rational() ? spline.weights().data() : nullptr,
        GqGeKnotVector(static_cast<int>(u.size()), u.data()),
        GqGeKnotVector(static_cast<int>(v.size()), v.data()));
    return made->isEmpty() ? nullptr : std::move(made);
}

bool ToTSplineNurbsSurface3d(const QRxFACE& face, tspline::NurbsSurface& out) {
    const std::unique_ptr<GqGeNurbSurface> nurbs = ToGqGeNurbSurface(face);
    // When the face yields no spline, the target value is left untouched.
    return nurbs && ToTSplineNurbsSurface3d(*nurbs, out);
}

// Builds a new surface from the spline and gives it to the caller, who owns it. The output is null
// on every failure.
VEK::outcome CreateFromNurbsSurface(ObeDatabase* database, const GqGeNurbSurface& nurbs,
                                    const tspline::Surface* versionSource, tspline::Surface*& out) {
    out = nullptr;
    tspline::NurbsSurface library;
    if (!ToTSplineNurbsSurface3d(nurbs, library)) return VEK::outcome(VEK::error::kFailed);
    auto made = std::make_unique<tspline::Surface>();
    // Remembers the instance of the still empty surface as the state before the edit, for
    // FinishEdit.
    const tspline::Surface original{made->instance};
    // The source may be null: the preview conversion passes none down to here.
    const tspline::VersionTag version = GetSurfaceVersion(versionSource);
    const tspline::Outcome built =
        tspline::FnNurbs::constructTSpline(library, *GetDefaultChainGroup(), made.get(), &version);
    // FinishEdit comes first in the test so that it runs for a failed build too. On failure the
    // unique pointer deletes the surface object.
    if (!FinishEdit(database, made.get(), &original, built.isSuccess()) || !built.isSuccess())
        return VEK::outcome(VEK::error::kFailed);
    out = made.release();
    return {};
}

HuxResult ConvertCylindricalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                                 int firstCount, int secondCount, double uTolerance, double vTolerance,
                                 const tspline::Surface* versionSurface, tspline::Surface*& made) {
    // Whole: bounded by full circles. An arc's curve is closed too, so the edge itself must close.
    bool whole = false;
    for (const QRxEDGE& edge : qrx::edges_of(face)) {
        const VEK::EDGE* kernel = xqrx::GetPointer(edge);
        // One closed circular edge is enough to count the face as whole. The start and end test
        // tells a full circle from an arc.
        whole |=
            qrx::is_CircularEdge(edge) && qrx::is_ClosedCurveEdge(edge) && kernel->start() == kernel->end();
    }
    // A partial cylinder is refitted first; if that fails, the code below builds the full cylinder
    // over the face's height range instead.
    if (!whole && refitted(database, face, transform, firstCount, secondCount, uTolerance, vTolerance,
                           versionSurface, made))
        return {};
    // The primitive needs at least 3 faces around and 1 along the axis. The counts are checked
    // only here, so a successful refit is not bound by them.
    if (firstCount < 3 || secondCount < 1) return raised(0xE0120262, 218);
    // The kernel describes a cylinder as a cone, so a real cone has to be turned away by the
    // cylinder test. The range must be bounded, since it supplies the height.
    const VEK::cone* side = equation_of<VEK::cone>(face);
    VEK::par_box range;
    if (!side || !side->cylinder() || !VEK::KAPI_QUERY::param_range(xqrx::GetPointer(face), range).ok() ||
        !range.u_range().bounded())
        return raised(0xE012025C, 60);
    // On a cylinder u is the height along the axis from the centre.
    GqGePoint3d base = point(side->centre() + side->axis() * range.u_range().low());
    const double height = range.u_range().length();
    GqGeVector3d axis = direction(side->axis());
    // Only base and axis are transformed. Radius and height are passed on as the kernel holds
    // them, so the transform is expected not to scale.
    base.transformBy(transform);
    axis.transformBy(transform);
    // The plane gives only the direction and lies at the origin; the position travels separately
    // in the base point.
    const GqGePlane plane(GqGePoint3d(), axis.normal());
    tspline::Surface* piece = nullptr;
    const VEK::outcome built =
        CreateCylinderPrimitive(database, plane, base, side->base_radius(), height, piece, versionSurface,
                                static_cast<std::uint32_t>(firstCount),
                                static_cast<std::uint32_t>(secondCount), false, false, false, false);
    return combine(database, built, piece, made);
}

HuxResult ConvertSphericalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                               int firstCount, int secondCount, double uTolerance, double vTolerance,
                               const tspline::Surface* versionSurface, tspline::Surface*& made) {
    if (face.IsNULL() || qrx::get_body(face).IsNULL()) return raised(0xE0120263, 91);
    // A whole sphere has no edges, so a face with any edge counts as a part and is refitted first,
    // with the full sphere as fallback.
    if (!qrx::edges_of(face).empty() && refitted(database, face, transform, firstCount, secondCount,
                                                 uTolerance, vTolerance, versionSurface, made))
        return {};
    if (firstCount < 3 || secondCount < 2) return raised(0xE0120262, 108);
    const VEK::sphere* ball = equation_of<VEK::sphere>(face);
    if (!ball) return raised(0xE012025C, 60);
    // The plane already sits at the transformed centre, so the primitive gets a default point as
    // its own centre. The radius is not transformed.
    GqGePlane plane(point(ball->centre()), direction(ball->axis()));
    plane.transformBy(transform);
    tspline::Surface* piece = nullptr;
    const VEK::outcome built = CreateSpherePrimitive(
        database, plane, GqGePoint3d(), ball->radius(), piece, versionSurface,
        static_cast<std::uint32_t>(firstCount), static_cast<std::uint32_t>(secondCount), false, false, false);
    return combine(database, built, piece, made);
}

HuxResult ConvertToroidalFace(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                              int firstCount, int secondCount, double uTolerance, double vTolerance,
                              const tspline::Surface* versionSurface, tspline::Surface*& made) {
    if (!qrx::edges_of(face).empty() && refitted(database, face, transform, firstCount, secondCount,
                                                 uTolerance, vTolerance, versionSurface, made))
        return {};
    // A torus closes in both directions, and both counts must be at least 3.
    if (firstCount < 3 || secondCount < 3) return raised(0xE0120262, 153);
    const VEK::torus* ring = equation_of<VEK::torus>(face);
    if (!ring) return raised(0xE012025C, 60);
    GqGePlane plane(point(ring->centre()), direction(ring->axis()));
    plane.transformBy(transform);
    tspline::Surface* piece = nullptr;
    // The minor radius goes before the major one; both are doubles, so a swap would compile.
    const VEK::outcome built = CreateTorusPrimitive(
        database, plane, GqGePoint3d(), ring->minor_radius(), ring->major_radius(), piece, versionSurface,
        static_cast<std::uint32_t>(firstCount), static_cast<std::uint32_t>(secondCount), false, false, false);
    return combine(database, built, piece, made);
}

// Fits a spline to the face, transforms it and builds a piece from it. It is the converter for
// shapes without a primitive and the first attempt for parts of primitives.
HuxResult ConvertFaceByRefit(ObeDatabase* database, const QRxFACE& face, const GqGeMatrix3d& transform,
                             int firstCount, int secondCount, double uTolerance, double vTolerance,
                             const tspline::Surface* versionSurface, tspline::Surface*& made) {
    if (face.IsNULL()) return raised(0xE012025C, 41);
    VEK::KAPI_REFIT_FACE refit(xqrx::GetPointer(face));
    // A positive tolerance takes precedence over the count, separately in each direction.
    // Otherwise count spans need count + 1 knots: 4 gives 5.
    const VEK::outcome inU =
        uTolerance > 0 ? refit.set_tolerance_u(uTolerance) : refit.set_knot_count_u(firstCount + 1);
    const VEK::outcome inV =
        vTolerance > 0 ? refit.set_tolerance_v(vTolerance) : refit.set_knot_count_v(secondCount + 1);
    std::optional<VEK::bs3_surface> fitted;
    if (!inU.ok() || !inV.ok() || !refit.get_bs3_surface(fitted).ok() || !fitted)
        return raised(0xE012025C, 60);
    const std::unique_ptr<VEK::spline> kernel = VEK::spline::make(*fitted);
    std::unique_ptr<GqGeSurface> native = kernel ? GqGe::nativeSurface(*kernel) : nullptr;
    // The cast gives null both when there is no native surface and when it is of another kind, so
    // one test covers both.
    auto* nurbs = dynamic_cast<GqGeNurbSurface*>(native.get());
    if (!nurbs) return raised(0xE012025C, 60);
    // Here the whole surface is transformed, control points included, unlike the primitives, whose
    // sizes stay as they are.
    nurbs->transformBy(transform);
    tspline::Surface* piece = nullptr;
    const VEK::outcome built = CreateFromNurbsSurface(database, *nurbs, versionSurface, piece);
    return combine(database, built, piece, made);
}

}  // namespace TSWrapper

namespace tsx {
namespace {

/// Every face into one new surface; a failure deletes what was made.
HuxResult convert(ObeDatabase* database, const std::vector<QRxFACE>& faces,
                  const std::vector<GqGeMatrix3d>& transforms, int firstCount, int secondCount,
                  double uTolerance, double vTolerance, const tspline::Surface* versionSurface,
                  tspline::Surface*& made) {
    // Must be null before the first face, because combine reads null as "no piece yet".
    made = nullptr;
    // Transforms pair with faces by index, so the two lists must be equally long.
    if (faces.empty() || faces.size() != transforms.size())
        return HuxResult(HuxError{"ConvertToTSpline", 0xE0120262, 0});
    for (std::size_t k = 0; k < faces.size(); ++k) {
        // All four converters share one signature, which lets a single call serve them. Planes,
        // cones and other shapes end up at the refit.
        const auto converter = qrx::is_CylindricalFace(faces[k]) ? TSWrapper::ConvertCylindricalFace
                               : qrx::is_SphericalFace(faces[k]) ? TSWrapper::ConvertSphericalFace
                               : qrx::is_ToroidalFace(faces[k])  ? TSWrapper::ConvertToroidalFace
                                                                 : TSWrapper::ConvertFaceByRefit;
        const HuxResult result = converter(database, faces[k], transforms[k], firstCount, secondCount,
                                           uTolerance, vTolerance, versionSurface, made);
        if (!result.IsOk()) {
            // If the third face fails, the surface holding the first two is deleted too, so the
            // caller gets either everything or nothing.
            TSWrapper::DeleteTSpline(made);
            made = nullptr;
            return result;
        }
    }
    return {};
}

}  // namespace

HuxResult ConvertFaces(const std::vector<QRxFACE>& faces, const std::vector<GqGeMatrix3d>& transforms,
                       int firstCount, int secondCount, double uTolerance, double vTolerance,
                       QRxTSpline& operation) {
    const QRxSetActivePartition scope(operation.GetPartition());
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    tspline::Surface* target =
        operation.GetInputBody().IsNULL() ? nullptr : TSWrapper::GetTSplineSurface(operation.GetInputBody());
    // The faces are gathered in a surface of their own first, so a face that fails leaves the
    // input surface as it was.
    tspline::Surface* made = nullptr;
    const HuxResult converted =
        convert(database, faces, transforms, firstCount, secondCount, uTolerance, vTolerance, target, made);
    if (!converted.IsOk()) return converted;
    if (target) {
        const VEK::outcome combined = TSWrapper::CombineTSpline(database, target, made);
        if (!combined.ok()) {
            // The new surface still belongs to this function when the merge fails, so it is
            // deleted here.
            TSWrapper::DeleteTSpline(made);
            return qrx::result_from_tspline_outcome(combined);
        }
        return operation.BuildBody(target, true);
    }
    // A surface that was not merged into an existing one needs its own chain, created before the
    // body is built from it.
    TSxTransactionObserver::CreateChain(database, made);
    return operation.BuildBody(made, true);
}

HuxResult ConvertFacesToSurface(ObeDatabase* database, const std::vector<QRxFACE>& faces,
                                const std::vector<GqGeMatrix3d>& transforms, int firstCount, int secondCount,
                                double uTolerance, double vTolerance, QRxBODY& previewBody) {
    tspline::Surface* made = nullptr;
    const HuxResult converted =
        convert(database, faces, transforms, firstCount, secondCount, uTolerance, vTolerance, nullptr, made);
    if (!converted.IsOk()) return converted;
    // The preview takes the surface without creating a chain or building a body through an
    // operation. The caller's body is assigned only on success.
    previewBody = TSWrapper::MakePreviewPseudoBody(made);
    return {};
}

}  // namespace tsx
