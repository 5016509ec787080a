/*
 * Changes fillet radii through one long-lived kernel operation, and answers questions about single
 * fillet faces with short-lived ones. prepare gathers the radius functions of the chosen fillets
 * into radii_, compute writes new radii into them, and commit applies the result and resets the
 * object. annotation_ doubles as the mark that preparation succeeded, so clearing it makes compute
 * and commit refuse to run.
 */
#include "qrx/Shape/reblendFace.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/api/query.h"
#include "platform/vek/api/reblend.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

namespace {

using Mode = KAPI_REBLEND::propagate_mode;

constexpr HuxError kNotPrepared{"Shape/ReblendFace", 0xE0120186, 0};
constexpr HuxError kReblendFailed{"Shape/ReblendFace", 0xE0120187, 0};
// Compared with the final radius, not with the change that was asked for.
constexpr double kSmallestRadius = 1000 * VEK::resabs;

/// The radius functions of the fillet that `face` belongs to; none if it is no fillet.
std::vector<blend_radius_function*> radii_at(KAPI_REBLEND& reblend, FACE* face) {
    std::vector<blend_radius_function*> radii;
    blend_face_network* network = nullptr;
    // The network is read only after both calls succeed; otherwise the list stays empty.
    if (reblend.add_seed_face(face).ok() && reblend.propagate_blend_graph(network, Mode::kSequences).ok()) {
        network->all_radius_functions(radii);
    }
    return radii;
}

// True for an empty list as well, so callers that need a fillet must test for that themselves.
bool all_constant(const std::vector<blend_radius_function*>& radii) {
    return std::ranges::all_of(radii, &blend_radius_function::is_const_radius);
}

}  // namespace

// The base class gets plain pointers to the kernel operation, while reblend_ keeps the ownership.
QRxReblendFace::QRxReblendFace(QRxTagManager* tagManager)
    : QRxShape(tagManager), reblend_(std::make_unique<KAPI_REBLEND>()) {
    SetKapiObj(reblend_.get());
    SetAnnoAgent(reblend_.get(), kReblendAgent);
}

// Both steps need the kernel operation alive, which it is, because members are destroyed only
// after this body has run.
QRxReblendFace::~QRxReblendFace() {
    clear();
    DestroyAnnoAgent();
}

HuxResult QRxReblendFace::set_faces(const ObeVector<QRxFACE>& faces) {
    faces_ = faces;
    return {};
}

void QRxReblendFace::set_value(double value, EValueType type) {
    value_ = value;
    valueType_ = type;
}

void QRxReblendFace::clear() {
    annotation_.reset();
    radii_.clear();
    reblend_->cancel().ignore();
}

// Drops the preparation along with reporting the error, so ready() is false until prepare succeeds
// again.
HuxResult QRxReblendFace::abandon(const HuxError& error) {
    clear();
    return error;
}

// Any earlier preparation is dropped first, so calling this twice starts afresh and does not add
// to old seeds.
HuxResult QRxReblendFace::prepare() {
    if (faces_.empty()) return abandon(kNotPrepared);
    const QRxSetActivePartition scope(faces_);
    clear();
    annotation_ = std::make_unique<QRxAnnoScopeCtrl>(this, GetTagManager());
    for (const QRxFACE& face : faces_) reblend_->add_seed_face(xqrx::GetPointer(face)).ignore();
    blend_face_network* network = nullptr;
    // This mode also reaches fillets joined through vertex blends, so radii_ can cover more than
    // the chosen faces.
    if (!reblend_->propagate_blend_graph(network, Mode::kAcrossVertexBlends).ok())
        return abandon(kReblendFailed);
    network->all_radius_functions(radii_);
    return reblend_->prepare().ok() ? HuxResult() : abandon(kReblendFailed);
}

HuxResult QRxReblendFace::compute() {
    if (!ready()) return abandon(kNotPrepared);
    const QRxSetActivePartition scope(faces_);
    for (blend_radius_function* function : radii_) {
        if (!function->is_const_radius()) return abandon(kReblendFailed);
        // A change works on the size of the radius without its sign: a stored -2 with a change of
        // 0.5 gives 2.5. As that is written back, a second compute gives 3.
        const double radius =
            valueType_ == kRadiusChange ? std::abs(function->const_radius()) + value_ : value_;
        // Written as a negation so that a NaN fails too. It returns without abandon, which keeps
        // the preparation for another try with a different value.
        if (!(radius >= kSmallestRadius)) return kReblendFailed;
        function->set_const_radius(radius);
    }
    return reblend_->compute().ok() ? HuxResult() : abandon(kReblendFailed);
}

HuxResult QRxReblendFace::commit() {
    if (!ready()) return abandon(kNotPrepared);
    const QRxSetActivePartition scope(faces_);
    if (!reblend_->commit().ok()) return abandon(kReblendFailed);
    // Must come before clear, which ends the annotation scope.
    HandOverAnnotatedEntities();
    clear();
    return {};
}

namespace qrx {

bool IsReblendFace(const QRxFACE& face) {
    const QRxSetActivePartition scope(face);
    return KAPI_REBLEND::is_blend_pick_face_no_cache(xqrx::GetPointer(face));
}

// The face data is asked for only if radius functions were found, and both outputs are written
// after the last test.
bool IsReblendFaceForRadius(const QRxFACE& face, double& radius, EReblend_Convexity& convexity) {
    const QRxSetActivePartition scope(face);
    KAPI_REBLEND reblend;
    const std::vector<blend_radius_function*> radii = radii_at(reblend, xqrx::GetPointer(face));
    const blend_face* data = radii.empty() ? nullptr : reblend.get_blend_face_data(xqrx::GetPointer(face));
    if (!data || !all_constant(radii)) return false;
    radius = radii.front()->const_radius();
    convexity = EReblend_Convexity(data->convexity());
    return true;
}

// A face that is no fillet has no radius functions; the empty list counts as constant, so the
// answer is false.
bool IsReblendFaceForVariableRadius(const QRxFACE& face) {
    const QRxSetActivePartition scope(face);
    KAPI_REBLEND reblend;
    return !all_constant(radii_at(reblend, xqrx::GetPointer(face)));
}

// Finds the surface parameters of the point, keeps the one along the fillet and moves the other to
// both ends of the face's range. With the cross direction along u, a u range of 0 to 1.5 and the
// point at v = 4, the ends are the surface points at (0, 4) and (1.5, 4).
bool CalculateReblendFaceCuttingIntersectionPoints(const QRxFACE& face, const GqGePoint3d& point,
                                                   GqGePoint3d& first, GqGePoint3d& second) {
    const QRxSetActivePartition scope(face);
    FACE* blend = xqrx::GetPointer(face);
    KAPI_REBLEND reblend;
    const blend_face* data = reblend.get_blend_face_data(blend);
    VEK::par_box range;
    if (!data || data->cross_direction() == blend_face::kNoDirection ||
        !KAPI_QUERY::param_range(blend, range).ok())
        return false;

    const VEK::surface& surface = *blend->equation();
    const VEK::par_pos at = surface.param(to_kernel(point));
    const bool alongU = data->cross_direction() == blend_face::kAlongU;
    const auto across = [&](double t) {
        return to_gqge(surface.evaluate(alongU ? VEK::par_pos{t, at.v} : VEK::par_pos{at.u, t}));
    };
    const VEK::interval cross = alongU ? range.u_range() : range.v_range();
    first = across(cross.low());
    second = across(cross.high());
    return true;
}

}  // namespace qrx
