#include "qrx/Shape/deformation.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/unfold.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/intersections.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

/// The kernel's view of a host method.
class QRxBendDeformationMethod final : public VEK::bend_deformation_method {
public:
    explicit QRxBendDeformationMethod(QRxDeformation* owner) : owner_(owner) {}

    int method_kind() const override { return owner_->method_kind(); }
    double k_factor(VEK::FACE* face, int id, std::uint32_t& error) override {
        return owner_->k_factor(xqrx::MakeCurrency(face), id, error);
    }
    /// A kernel method that is no host method is another method.
    bool is_equal(const bend_deformation_method& other) const override {
        const auto* host = dynamic_cast<const QRxBendDeformationMethod*>(&other);
        return host && *owner_ == *host->owner_;
    }

private:
    QRxDeformation* owner_;
};

QRxDeformation::QRxDeformation() : adapter_(std::make_unique<QRxBendDeformationMethod>(this)) {
    set_kernel_method(adapter_.get());
}

QRxDeformation::~QRxDeformation() = default;

double QRxDeformation::k_factor_ruled(VEK::FACE* face, int id, std::uint32_t& error) {
    return k_factor(xqrx::MakeCurrency(face), id, error);
}

namespace qrx {
namespace {

using RobustId = std::basic_string<char, std::char_traits<char>, HuxStringAllocator<char>>;

template <class Kind>
void add_track(QRxENTITY entity, const VEK::transf& initial, std::optional<int> cookie, Kind* kind) {
    const QRxSetActivePartition partition(entity);
    ATTRIB_CUSTOM* attrib = add_attrib_def(xqrx::GetPointer(entity), kind);
    if (!attrib) return;
    const QRxSetActivePartition attribPartition(static_cast<VEK::ENTITY*>(attrib));
    edit_attrib<Kind>(attrib, [&](Kind* track) {
        track->set_initial_position(initial);
        if (cookie) track->set_cookie(*cookie);
    });
}

}  // namespace

void set_position_tracking(QRxENTITY entity, const QRxTrackRequest& request) {
    add_track(entity, make_transf(request.second), request.first, new QRxUFPositionTrackAttribDef());
}

void remove_position_tracking(QRxENTITY entity, int cookie) {
    const QRxSetActivePartition partition(entity);
    for (const auto& [attrib, track] :
         find_all_attribs<QRxUFPositionTrackAttribDef>(xqrx::GetPointer(entity))) {
        if (track->get_cookie() == cookie) remove_vek_attrib(attrib);
    }
}

void get_tracked_nettransforms(QRxENTITY entity, std::vector<QRxTrackRequest>& tracks) {
    for (const auto& [attrib, track] :
         find_all_attribs<QRxUFPositionTrackAttribDef>(xqrx::GetPointer(entity)))
        tracks.emplace_back(track->get_cookie(), make_matrix3d(track->get_net_transform()));
}

void set_transpose_position_tracking(QRxENTITY entity, unsigned long transposeId,
                                     const QRxTrackRequest& request) {
    add_track(entity, make_transf(request.second), request.first,
              new QRxUFTransposePositionTrackAttribDef(static_cast<std::uint32_t>(transposeId)));
}

void remove_transpose_position_tracking(QRxENTITY entity, unsigned long transposeId, int cookie) {
    const QRxSetActivePartition partition(entity);
    for (const auto& [attrib, track] :
         find_all_attribs<QRxUFTransposePositionTrackAttribDef>(xqrx::GetPointer(entity))) {
        if (track->get_cookie() == cookie && track->sketchNodeId == static_cast<std::uint32_t>(transposeId)) {
            remove_vek_attrib(attrib);
            return;
        }
    }
}

void get_transpose_tracked_nettransforms(QRxENTITY entity, unsigned long transposeId,
                                         std::vector<QRxTrackRequest>& tracks) {
    const QRxSetActivePartition partition(entity);
    for (const auto& [attrib, track] :
         find_all_attribs<QRxUFTransposePositionTrackAttribDef>(xqrx::GetPointer(entity))) {
        if (track->sketchNodeId != static_cast<std::uint32_t>(transposeId)) continue;
        tracks.emplace_back(track->get_cookie(), make_matrix3d(track->get_net_transform()));
        return;
    }
}

void set_robust_position_tracking(const QRxENTITY& entity, const GqGeMatrix3d& matrix,
                                  const RobustId& robustId) {
    add_track(entity, make_transf(matrix), std::nullopt,
              new QRxUFRobustPositionTrackAttribDef(std::string(robustId.c_str())));
}

bool get_robust_tracked_nettransforms(QRxFACE face, const RobustId& robustId, GqGeMatrix3d& initial,
                                      GqGeMatrix3d& net) {
    const QRxSetActivePartition partition(face);
    for (const auto& [attrib, track] :
         find_all_attribs<QRxUFRobustPositionTrackAttribDef>(xqrx::GetPointer(QRxENTITY(face)))) {
        if (track->robustId != std::string_view(robustId.data(), robustId.size())) continue;
        VEK::position point;
        VEK::unit_vector x = VEK::x_axis, y = VEK::y_axis;
        track->get_current_position(point, x, y);
        const PointBodyContainment where =
            point_body_containment(GqGe::to_gqge(point), QRxBODY(QRxENTITY(face)));
        if (where != PointBodyContainment::kInside && where != PointBodyContainment::kOnBoundary) continue;
        initial = make_matrix3d(track->get_initial_position());
        net = make_matrix3d(track->get_net_transform());
        return true;
    }
    initial = GqGeMatrix3d();
    net = GqGeMatrix3d();
    return false;
}

void reset_robust_tracked_transforms(const QRxBODY& body) {
    const QRxSetActivePartition partition(body);
    for (const QRxFACE& face : faces_of(body)) {
        for (const auto& [attrib, track] :
             find_all_attribs<QRxUFRobustPositionTrackAttribDef>(xqrx::GetPointer(QRxENTITY(face)))) {
            VEK::position point;
            VEK::unit_vector x = VEK::x_axis, y = VEK::y_axis;
            track->get_current_position(point, x, y);
            edit_attrib<QRxUFRobustPositionTrackAttribDef>(attrib,
                                                           [&](QRxUFRobustPositionTrackAttribDef* edited) {
                                                               edited->set_initial_position(point, x, y);
                                                           });
        }
    }
}

}  // namespace qrx

namespace qrx {
namespace {

GqGePoint3d origin_of(const GqGeMatrix3d& frame) {
    GqGePoint3d origin;
    GqGeVector3d x, y, z;
    frame.getCoordSystem(origin, x, y, z);
    return origin;
}

}  // namespace

void set_simplification_data(const QRxFACE& face, const QRxBODY& body, const GqGeMatrix3d& a,
                             const GqGeMatrix3d& b) {
    const QRxSetActivePartition partition(face);
    const ObeVector<QRxFACE> faces = faces_of(body);
    if (faces.empty()) return;
    const VEK::SURFACE* surface = KAPI_LEGACY::SURFACE_xs::from_face(xqrx::GetPointer(faces.front()));
    const VEK::surface* own = xqrx::GetPointer(face)->equation();
    if (!surface || !own) return;
    const VEK::par_pos onFace = own->param(GqGe::to_kernel(origin_of(a)));
    const VEK::par_pos onSurface = surface->equation().param(GqGe::to_kernel(origin_of(b)));
    KAPI_LEGACY::add_unfold_simplification_surface(xqrx::GetPointer(face), surface, make_transf(a),
                                                   make_transf(b), onSurface, onFace)
        .ignore();
}

void set_rim_face_simplification_data(const QRxFACE& face) {
    const QRxSetActivePartition partition(face);
    VEK::FACE* kernel = xqrx::GetPointer(face);
    VEK::SURFACE* own = KAPI_LEGACY::SURFACE_xs::from_face(kernel);
    if (!own) return;
    const ObeVector<QRxCOEDGE> coedges = coedges_of(face);
    if (coedges.empty()) return;
    const VEK::COEDGE* first = xqrx::GetPointer(coedges.front());
    const VEK::position at = qrxVEK::coedge_mid_position(first);
    const VEK::unit_vector normal = kernel->equation()->point_normal(at);
    const VEK::unit_vector along = qrxVEK::coedge_mid_direction(first);
    const VEK::transf frame = VEK::coordinate_transf(at, along, VEK::normalise(VEK::cross(normal, along)));
    const VEK::par_pos onFace = kernel->equation()->param(at);
    if (KAPI_LEGACY::face_has_unfold_simplification_surface(kernel)) return;
    KAPI_LEGACY::add_unfold_simplification_surface(kernel, kernel->geometry(), frame, frame, onFace, onFace)
        .ignore();
}

void remove_simplification_data(const QRxENTITY& entity) {
    const QRxSetActivePartition partition(entity);
    KAPI_LEGACY::remove_unfold_simplification_surface(xqrx::GetPointer(entity)).ignore();
}

}  // namespace qrx
