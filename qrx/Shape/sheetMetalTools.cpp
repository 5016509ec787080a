#include "qrx/Shape/sheetMetalTools.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"

using GqGe::to_kernel;

namespace {

/// Runs a sweep inside the operation's annotation scope, and hands what it made to the tag manager.
template <class Sweep>
HuxResult annotated(QRxShape* operation, QRxTagManager* tagManager, Sweep sweep) {
    QRxAnnoScopeCtrl scope(operation, tagManager);
    const HuxResult result = sweep();
    if (result.IsOk() && tagManager) {
        tagManager->ProcessAnnotatedEntities(*operation);
        scope.CleanUpAnno().ignore();
    }
    return result;
}

}  // namespace

QRxBendBody::QRxBendBody(QRxTagManager* tagManager, const QRxBODY& profile, const GqGeVector3d& axisDirection,
                         const GqGePoint3d& axisPoint, double angle)
    : QRxShape(tagManager),
      angle_(angle),
      axisDirection_(axisDirection),
      axisPoint_(axisPoint),
      profile_(profile) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kSweepAgent);
}

QRxBendBody::~QRxBendBody() = default;

HuxResult QRxBendBody::CreateToolBody() {
    return annotated(this, GetTagManager(), [&] {
        return qrx::sweep_profile_axis(profile_, axisPoint_, axisDirection_, angle_, 0.0, 0, false);
    });
}

QRxBendRelief::QRxBendRelief(QRxTagManager* tagManager, const QRxBODY& profile, const GqGeVector3d& direction,
                             double distance)
    : QRxShape(tagManager), distance_(distance), direction_(direction), profile_(profile) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kSweepAgent);
}

QRxBendRelief::~QRxBendRelief() = default;

HuxResult QRxBendRelief::CreateToolBody() {
    return annotated(this, GetTagManager(),
                     [&] { return qrx::sweep_profile_vec(profile_, direction_ * distance_, 0.0); });
}

QRxBendTrimExtension::QRxBendTrimExtension(QRxTagManager* tagManager, const QRxBODY& profile,
                                           const GqGeVector3d& direction, double distance)
    : QRxShape(tagManager), distance_(distance), direction_(direction), profile_(profile) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kSweepAgent);
}

QRxBendTrimExtension::~QRxBendTrimExtension() = default;

HuxResult QRxBendTrimExtension::CreateToolBody() {
    return annotated(this, GetTagManager(),
                     [&] { return qrx::sweep_profile_vec(profile_, direction_ * distance_, 0.0); });
}

QRxCFlangeBendBody::QRxCFlangeBendBody(QRxTagManager* tagManager, const QRxBODY& profile, const QRxBODY& path)
    : QRxShape(tagManager), profile_(profile), path_(path) {}

QRxCFlangeBendBody::~QRxCFlangeBendBody() = default;

HuxResult QRxCFlangeBendBody::CreateToolBody() { return qrx::sweep_profile_wire(profile_, path_, 0.0); }

void qrx::make_planar_face_body(const GqGePlane& plane, double width, double height, QRxBODY& body,
                                ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition inPartition(partition);
    VEK::FACE* face = nullptr;
    const outcome made = KAPI_CONSTRUCT::planar_face(to_kernel(plane.pointOnPlane()), width, height,
                                                     to_kernel(plane.normal()), face);
    body = QRxBODY();
    if (!made.ok() || !face) return;
    if (!make_body_from_faces({xqrx::MakeCurrency(face)}, body, partition).IsOk() || body.IsNULL()) return;
    make_body_2d(body);
}

void qrx::make_branching_wires(const std::vector<QRxEDGE>& edges, QRxBODY& body) {
    if (edges.empty()) return;
    const QRxSetActivePartition inPartition(edges.front());
    std::vector<VEK::EDGE*> copies;
    for (const QRxEDGE& edge : edges) {
        VEK::EDGE* copy = nullptr;
        KAPI_LEGACY::make_edge_for_wire(static_cast<VEK::EDGE*>(xqrx::GetPointer(edge)), copy).ignore();
        if (copy) copies.push_back(copy);
    }
    VEK::BODY* made = nullptr;
    if (copies.size() == edges.size()) {
        KAPI_LEGACY::make_branched_wire(copies, get_resabs(), false, made).ignore();
    }
    body = made ? xqrx::MakeCurrency(made) : QRxBODY();
}
