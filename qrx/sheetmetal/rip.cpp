/*
 * Computes a rip line with the kernel's bend-straight operation and hands it out as a curve or an
 * edge; a separate function sweeps a wire along face normals into a sheet. `GetCurve` and
 * `GetEdge` both start from `computeLine`, which stores its kernel object in the `QRxShape` base
 * and replaces it on each successful set-up.
 */
#include "qrx/sheetmetal/rip.h"

#include "platform/obe/segment.h"
#include "platform/vek/api/bendStraight.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/constAccess.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

using qrx::to_kernel;
using xqrx::GetPointer;

namespace {

enum RipForm : std::int32_t { kFromPointAlongDirection = 0, kBetweenPoints = 1 };

}  // namespace

// `m_form` records which constructor ran and so whether `computeLine` reads `m_end` or
// `m_direction`; the other one keeps its default value.
QRxRip::QRxRip(const QRxFACE& face, const GqGePoint3d& start, const GqGePoint3d& end)
    : m_face(face), m_start(start), m_end(end), m_form(kBetweenPoints) {}

QRxRip::QRxRip(const QRxFACE& face, const GqGePoint3d& start, const GqGeVector3d& direction)
    : m_face(face), m_start(start), m_direction(direction), m_form(kFromPointAlongDirection) {}

QRxRip::~QRxRip() {
    delete GetKapiObj();
    // The base destructor runs after this one and must not find a pointer to the deleted object.
    SetKapiObj(nullptr);
}

VEK::curve* QRxRip::computeLine() {
    if (m_face.IsNULL()) return nullptr;
    const VEK::FACE* face = GetPointer(m_face);
    const QRxSetActivePartition scope(face);
    const VEK::surface* equation = VEK::FACE_const_xs(face).geometry();
    if (!equation) return nullptr;
    // The host's points are in model space, where the body's transform puts the face.
    std::unique_ptr<VEK::surface> support = equation->make_copy();
    *support *= VEK::transform_of(face);
    const VEK::position start = to_kernel(m_start);
    KAPI_BEND_STRAIGHT* line = nullptr;
    if (m_form == kBetweenPoints) {
        const VEK::position end = to_kernel(m_end);
        // The parameters are taken on the transformed copy, the same surface that is passed along,
        // so they agree with the model-space points.
        line = new KAPI_BEND_STRAIGHT(start, support->param(start), end, support->param(end), *support);
    } else {
        const VEK::vector along = to_kernel(m_direction);
        // A zero vector has no direction to normalise, so a default unit vector is passed in its
        // place.
        line = new KAPI_BEND_STRAIGHT(start, support->param(start), *support,
                                      along.len() > 0 ? VEK::normalise(along) : VEK::unit_vector());
        // With no second point, the face supplies the boundary at which the line ends.
        line->set_face(face);
    }
    // The object of an earlier call goes only now, so a call that returned early above leaves it
    // in place.
    delete GetKapiObj();
    SetKapiObj(line);
    return line->compute().ok() ? line->get_curve() : nullptr;
}

std::unique_ptr<GqGeCurve3d> QRxRip::GetCurve(bool native) {
    const std::unique_ptr<VEK::curve> line(computeLine());
    if (!line) return nullptr;
    // The computed line ends at the rip's ends. Only this method lifts those bounds; `GetEdge`
    // needs them for its vertices.
    line->unlimit();
    ObeSegment* segment = Obe::TransientSegment(Obe::eUntransacted);
    if (native) return qrx::make_curve3d_from_curve(line.get(), segment);
    return qrx::make_external_curve3d_from_curve(line.get(), segment);
}

QRxEDGE QRxRip::GetEdge() {
    const std::unique_ptr<VEK::curve> line(computeLine());
    if (!line) return {};
    VEK::EDGE* edge = nullptr;
    if (!KAPI_CONSTRUCT::edge_from_curve(line.get(), edge, {}, VEK::illegal_geometry::kAccept).ok())
        return {};
    return xqrx::MakeCurrency(edge);
}

namespace qrx {

HuxResult sweep_surf_normal_profile_wire_to_single_sided_sheet(const QRxENTITY& profile, const QRxBODY& body,
                                                               std::vector<QRxFACE> faces) {
    const QRxSetActivePartition scope(profile);
    SweepOptions options;
    if (is_valid_draft_angle(0)) options.set_draft_angle(0);
    options.set_solid(false);
    options.set_double_sided(false);
    ENTITY_LIST list;
    for (const QRxFACE& face : faces) list.add(GetPointer(static_cast<const QRxENTITY&>(face)));
    BODY* swept = nullptr;
    VEK::outcome done = KAPI_LEGACY::surface_normal_sweep(
        GetPointer(profile), GetPointer(static_cast<const QRxENTITY&>(body)), list, options, swept);
    // The sweep works in place, so it is the profile that gets cleaned, and only after a sweep
    // that succeeded. This outcome replaces the sweep's: a failed clean-up fails the whole call.
    if (done.ok()) done = KAPI_CLEAN_TOPOLOGY::clean(GetPointer(profile));
    return result_from_sweep_outcome(done, kPathSweep);
}

}  // namespace qrx
