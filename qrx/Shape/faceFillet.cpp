/*
 * Wraps two kernel blends, one between two sets of faces and one that replaces faces by a full
 * round. Callers describe the supports with help points, which are translated to kernel help
 * points and stored in the blend object that the shape owns. Compute and the previews then work
 * from that stored state, so the data must be set before them. Both shapes share one compute
 * routine and differ in the blend object and the kind of error they pass to it.
 */
#include "qrx/Shape/faceFillet.h"

#include "platform/vek/api/entBlend.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace {

using Direction = KAPI_ENT_BLEND::direction;

KAPI_ENT_BLEND::helppoint to_kernel(const QRxFaceHelpPoint& help) {
    QRxFACE face;
    GqGePoint3d point;
    GqGePoint2d parameters;
    bool flag = false;
    help.GetData(face, point, parameters, flag);
    return {xqrx::GetPointer(face), qrx::to_kernel(point), {parameters.x, parameters.y}, flag};
}

// Keeps the caller's order, which matters because the first point of a support also says where the
// fillet is wanted.
std::vector<KAPI_ENT_BLEND::helppoint> to_kernel(const ObeVector<QRxFaceHelpPoint>& support) {
    std::vector<KAPI_ENT_BLEND::helppoint> points;
    for (const QRxFaceHelpPoint& help : support) points.push_back(to_kernel(help));
    return points;
}

// Shared by both fillets. The annotation scope and the rich error scope are both open before the
// blend runs. On failure the detailed errors are read from the blend object, and the return value
// is built before either scope closes. Without a tag manager a success simply skips the processing
// of annotated entities.
HuxResult compute(QRxShape& operation, KAPI_ENT_BLEND& blend, QRxTagManager* tagManager,
                  qrx::EBlendErrorKind kind) {
    const QRxAnnoScopeCtrl annotation(&operation, tagManager);
    const qrx::RichErrorScope richErrors(blend);
    const outcome result = blend.compute();
    if (!result.ok()) return qrx::result_from_blend_rich_errors(&blend, result, kind);
    if (tagManager) tagManager->ProcessAnnotatedEntities(operation);
    return {};
}

// The member pointer chooses which kind of preview is made. The caller's body is replaced whenever
// the kernel made one, even if the outcome is a failure, and is left as it was when none was made.
HuxResult preview(const KAPI_ENT_BLEND& blend, outcome (KAPI_ENT_BLEND::*make)(BODY*&) const, QRxBODY& body) {
    BODY* made = nullptr;
    const outcome result = (blend.*make)(made);
    if (made) body = xqrx::MakeCurrency(made);
    return qrx::result_from_outcome(result);
}

}  // namespace

QRxFaceHelpPoint::~QRxFaceHelpPoint() = default;

void QRxFaceHelpPoint::GetData(QRxFACE& face, GqGePoint3d& point, GqGePoint2d& parameterPoint,
                               bool& flag) const {
    face = face_;
    point = point_;
    parameterPoint = parameterPoint_;
    flag = flag_;
}

// The base class receives plain pointers to the blend, while blend_ keeps the ownership. The blend
// therefore has to exist before the constructor's body runs.
QRxFaceFillet::QRxFaceFillet(QRxBODY& body, ObeRef<QRxPartition> partition)
    : partition_(partition), blend_(std::make_unique<KAPI_ENT_ENT_BLEND>(xqrx::GetPointer(body))) {
    SetKapiObj(blend_.get());
    SetAnnoAgent(blend_.get(), kBlendAgent);
}

// The agent was set up on the blend, so it is destroyed here, before the member blend_ goes.
QRxFaceFillet::~QRxFaceFillet() { DestroyAnnoAgent(); }

void QRxFaceFillet::SetData(const ObeVector<QRxFaceHelpPoint>& first,
                            const ObeVector<QRxFaceHelpPoint>& second, EBlendDirection firstDirection,
                            EBlendDirection secondDirection, double radius) const {
    // The casts carry the numbers across unchanged, so the values of EBlendDirection must stay
    // equal to those of the kernel's direction type. The same holds for ESupportSide in
    // AddHelpPoint.
    blend_
        ->set_data(to_kernel(first), to_kernel(second), radius, Direction(firstDirection),
                   Direction(secondDirection))
        .ignore();
}

// Adds to a support that is already described, and unlike SetData tells the caller whether the
// kernel accepted the point.
bool QRxFaceFillet::AddHelpPoint(const QRxFaceHelpPoint& point, ESupportSide side) const {
    return blend_->add_helppoint(to_kernel(point), KAPI_ENT_BLEND::support(side)).ok();
}

void QRxFaceFillet::Reset() const { blend_->reset().ignore(); }

double QRxFaceFillet::Radius() const { return blend_->radius(); }

bool QRxFaceFillet::UpdateRadius(double radius) const {
    blend_->update_radius(radius);
    return true;
}

bool QRxFaceFillet::PreserveAllFeatures() const { return blend_->preserve_all_features(); }

void QRxFaceFillet::SetPreserveAllFeatures(bool preserve) { blend_->set_preserve_all_features(preserve); }

bool QRxFaceFillet::RollOnTangentFaces() const { return blend_->rollon_tangent_faces(); }

void QRxFaceFillet::SetRollOnTangentFaces(bool rollOn) const { blend_->set_rollon_tangent_faces(rollOn); }

HuxResult QRxFaceFillet::Preview(QRxBODY& body) const {
    const QRxSetActivePartition scope(partition_);
    return preview(*blend_, &KAPI_ENT_BLEND::preview, body);
}

HuxResult QRxFaceFillet::PreviewFull(QRxBODY& body) const {
    const QRxSetActivePartition scope(partition_);
    return preview(*blend_, &KAPI_ENT_BLEND::preview_full, body);
}

HuxResult QRxFaceFillet::Compute(QRxTagManager* tagManager) {
    const QRxSetActivePartition scope(partition_);
    return compute(*this, *blend_, tagManager, qrx::kFaceFilletErrors);
}

QRxFullRoundFillet::QRxFullRoundFillet(QRxBODY& body, ObeRef<QRxPartition> partition)
    : partition_(partition), blend_(std::make_unique<KAPI_FULLROUND_BLEND>(xqrx::GetPointer(body))) {
    SetKapiObj(blend_.get());
    SetAnnoAgent(blend_.get(), kBlendAgent);
}

QRxFullRoundFillet::~QRxFullRoundFillet() { DestroyAnnoAgent(); }

// There is no radius to give: the round has to touch all three supports, and that settles its
// size.
void QRxFullRoundFillet::SetData(const ObeVector<QRxFaceHelpPoint>& first,
                                 const ObeVector<QRxFaceHelpPoint>& second,
                                 const ObeVector<QRxFaceHelpPoint>& third, EBlendDirection firstDirection,
                                 EBlendDirection secondDirection, EBlendDirection thirdDirection) const {
    blend_
        ->set_data(to_kernel(first), to_kernel(second), to_kernel(third), Direction(firstDirection),
                   Direction(secondDirection), Direction(thirdDirection))
        .ignore();
}

HuxResult QRxFullRoundFillet::Compute(QRxTagManager* tagManager) {
    const QRxSetActivePartition scope(partition_);
    return compute(*this, *blend_, tagManager, qrx::kFullRoundErrors);
}
