#include "qrx/Shape/shell.h"

#include "platform/vek/api/offsets.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/detail/approximation.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/session/activePartition.h"

namespace {

constexpr const char* kSource = "Shape/shell";
constexpr HuxError kNoFaceThicknesses{kSource, 0xE0120155, 210};
constexpr HuxError kSecondBody{kSource, 0xE0120175, 420};

bool goes_inside(qrx::OffsetType kind) { return kind == qrx::kOffsetInside || kind == qrx::kOffsetBothSides; }
bool goes_outside(qrx::OffsetType kind) {
    return kind == qrx::kOffsetOutside || kind == qrx::kOffsetBothSides;
}

VEK::vent_face_type vent_type(QRxShell::EAdd_vents vents) {
    if (vents == QRxShell::kNoVents) return VEK::vent_face_type::kNever;
    return vents == QRxShell::kVentsAlways ? VEK::vent_face_type::kAlways : VEK::vent_face_type::kWhereNeeded;
}

}  // namespace

QRxShell::QRxShell(double innerThickness, double outerThickness, qrx::OffsetType kind,
                   double* faceThicknesses, double approximationPercentage,
                   qrx::ApproxOffType approximationKind, qrx::OffsetCompType compensationKind,
                   bool localOperationFlag, QRxTagManager* tagManager, std::int32_t)
    : QRxShape(tagManager),
      innerThickness_(innerThickness),
      outerThickness_(outerThickness),
      kind_(kind),
      faceThicknesses_(faceThicknesses),
      localOperationFlag_(localOperationFlag),
      approximationPercentage_(approximationPercentage),
      approximationKind_(approximationKind),
      compensationKind_(compensationKind),
      shell_(std::make_unique<KAPI_SHELL>()) {
    SetKapiObj(shell_.get());
}

QRxShell::QRxShell(QRxTagManager* tagManager)
    : QRxShell(0, 0, qrx::kOffsetInside, nullptr, /*approximationPercentage=*/10.0, qrx::kApproxExact,
               qrx::kKernelTolerance, false, tagManager, 0) {}

QRxShell::~QRxShell() = default;

HuxResult QRxShell::compute(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>& offsetFaces,
                            const QRxBODY& body) {
    const QRxSetActivePartition partition(body);
    return TakesSDKPath(QRxTagManager::kSDKTracking) ? computeUsingSDKInterface(openFaces, offsetFaces, body)
                                                     : computeUsingOldInterface(openFaces, offsetFaces, body);
}

HuxResult QRxShell::computeUsingOldInterface(const ObeVector<QRxFACE>& openFaces,
                                             const ObeVector<QRxFACE>& offsetFaces, const QRxBODY& body) {
    if (UsesInterface(QRxTagManager::kOldAnnotations)) GetTagManager()->AnnotationsOn(0);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    const HuxResult result = computeCommon(openFaces, offsetFaces, body);
    FinishOldAnnotationsOfBody(result, body);
    return result;
}

HuxResult QRxShell::computeUsingSDKInterface(const ObeVector<QRxFACE>& openFaces,
                                             const ObeVector<QRxFACE>& offsetFaces, const QRxBODY& body) {
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    const HuxResult result = computeCommon(openFaces, offsetFaces, body);
    if (result.IsOk()) HandOverAnnotatedEntities();
    return result;
}

HuxResult QRxShell::computeCommon(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>& offsetFaces,
                                  const QRxBODY& body) {
    if (!offsetFaces.empty() && !faceThicknesses_) return kNoFaceThicknesses;
    shell_->set_body(xqrx::GetPointer(body)).ignore();
    for (const QRxFACE& face : openFaces) shell_->add_open_face(xqrx::GetPointer(face)).ignore();
    setThicknesses(offsetFaces);
    shell_->set_lop_options(qrx::detail::lop_options_for(localOperationFlag_)).ignore();
    shell_->set_vent_face_type(vent_type(vents_)).ignore();

    const qrx::RichErrorScope richErrors(*shell_);
    const outcome done = shell_->compute();
    if (approximationKind_ != qrx::kApproxExact) {
        maxDeviation_ = shell_->get_max_achieved_error();
        minDeviation_ = shell_->get_min_achieved_error();
    }
    return done.ok() ? HuxResult()
                     : qrx::result_from_offset_rich_errors(shell_.get(), done, qrx::kShellErrors);
}

void QRxShell::setThicknesses(const ObeVector<QRxFACE>& offsetFaces) {
    if (goes_inside(kind_)) shell_->set_default_in_offset(-std::abs(innerThickness_)).ignore();
    if (goes_outside(kind_)) shell_->set_default_out_offset(std::abs(outerThickness_)).ignore();

    const double thickness = goes_outside(kind_) ? outerThickness_ : goes_inside(kind_) ? innerThickness_ : 0;
    const auto errors =
        qrx::detail::offset_errors(thickness, approximationPercentage_, approximationKind_, compensationKind_)
            .swapped();
    shell_->set_error(errors.first, errors.second).ignore();

    for (std::size_t i = 0; i < offsetFaces.size(); ++i) {
        FACE* const face = xqrx::GetPointer(offsetFaces[i]);
        if (kind_ != qrx::kOffsetOutside)
            shell_->set_face_in_data(face, -std::abs(faceThicknesses_[i])).ignore();
        if (kind_ != qrx::kOffsetInside)
            shell_->set_face_out_data(face, std::abs(faceThicknesses_[i])).ignore();
    }
}

void QRxShell::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}
void QRxShell::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}

QRxDistanceFieldShell::QRxDistanceFieldShell(QRxBODY body, double innerThickness, double outerThickness,
                                             qrx::OffsetType kind, double*, bool, QRxTagManager* tagManager,
                                             std::int32_t)
    : QRxShape(tagManager),
      innerThickness_(innerThickness),
      outerThickness_(outerThickness),
      kind_(kind),
      shell_(std::make_unique<KAPI_DISTANCE_FIELD_SHELL>(xqrx::GetPointer(body))) {
    SetKapiObj(shell_.get());
}

QRxDistanceFieldShell::QRxDistanceFieldShell(QRxBODY body, QRxTagManager* tagManager)
    : QRxDistanceFieldShell(body, 0, 0, qrx::kOffsetInside, nullptr, false, tagManager, 0) {}

QRxDistanceFieldShell::~QRxDistanceFieldShell() = default;

HuxResult QRxDistanceFieldShell::compute(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>&,
                                         const QRxBODY& body) {
    const QRxSetActivePartition partition(body);
    return TakesSDKPath(QRxTagManager::kSDKTracking) ? computeUsingSDKInterface(openFaces)
                                                     : computeCommon(openFaces);
}

HuxResult QRxDistanceFieldShell::computeUsingSDKInterface(const ObeVector<QRxFACE>& openFaces) {
    const QRxAnnoScopeCtrl_SDK annotation(this, GetTagManager());
    const HuxResult result = computeCommon(openFaces);
    if (result.IsOk()) HandOverAnnotatedEntities();
    return result;
}

HuxResult QRxDistanceFieldShell::computeCommon(const ObeVector<QRxFACE>& openFaces) {
    for (const QRxFACE& face : openFaces) shell_->add_open_face(xqrx::GetPointer(face)).ignore();
    if (goes_inside(kind_)) shell_->set_in_offset(-std::abs(innerThickness_)).ignore();
    if (goes_outside(kind_)) shell_->set_out_offset(std::abs(outerThickness_)).ignore();
    BODY* other = nullptr;
    const outcome done = shell_->compute(other);
    return other ? HuxResult(kSecondBody) : qrx::result_from_outcome(done);
}

void QRxDistanceFieldShell::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}
void QRxDistanceFieldShell::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
