/*
 * Records where a shell-like operation failed: a curve for each named edge that has one, and a
 * position that counts only while its flag is set. Both constructors collect curves through
 * AddCurveOf. Save and Load must keep one order: base, curve count, curves, position, flag,
 * result.
 */
#include "qrx/diagnostics/shellDiagnosis.h"

#include "platform/gqge/data.h"
#include "platform/gqge/extension/curveData.h"
#include "platform/obe/data.h"
#include "qrx/diagnostics/detail/failedEdges.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxDiagShellFailed, QRxDiagnosis, 1, 0xE88, "CD69AB7ED3111637600004B36C74FCB0")

HuxDiagnosis::Probe QRxDiagShellFailed::s_pProbe = nullptr;

QRxDiagShellFailed::QRxDiagShellFailed(ObeVector<QRxENTITY> edges, GqGePoint3d position, bool positionValid)
    : position_(position), positionValid_(positionValid) {
    for (const QRxENTITY& edge : edges) AddCurveOf(edge);
}

QRxDiagShellFailed::QRxDiagShellFailed(const QRxoutcome& failure) {
    const qrx::detail::FailureSite site(failure);
    position_ = site.position;
    positionValid_ = site.positionValid;
    for (const QRxEDGE& edge : site.edges) AddCurveOf(edge);
}

// Unhighlight runs here because curves_ and this class's overrides no longer exist once the base
// destructor starts.
QRxDiagShellFailed::~QRxDiagShellFailed() { Unhighlight(); }

// An edge without a curve adds nothing, so three edges may leave two curves.
void QRxDiagShellFailed::AddCurveOf(const QRxEDGE& edge) {
    if (GqGeCurve3d* curve = qrx::detail::curve_for_diagnosis(edge)) curves_.push_back(curve);
}

void QRxDiagShellFailed::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream.WriteCount(curves_.size());
    for (const GqGeCurve3d* curve : curves_) SaveGqGeCurve3dObject(curve, stream);
    stream << position_ << positionValid_ << code_;
}

void QRxDiagShellFailed::Load(ObeStream& stream) {
    stream.LoadBase();
    for (std::uint32_t left = stream.ReadCount(); left > 0; --left) {
        // The loaded curves are placed in the segment that holds this diagnosis.
        curves_.push_back(LoadGqGeCurve3dObject(stream, Obe::SegmentOf(this)));
    }
    stream >> position_ >> positionValid_ >> code_;
}

HuxResult QRxDiagShellFailed::Clone(QRxDiagShellFailed* target, ObeCloneCommander* commander) const {
    for (const GqGeCurve3d* curve : curves_) {
        // Unlike the copy constructor, a clone gets curves of its own; null entries are dropped.
        if (curve) target->curves_.push_back(CloneGqGeCurve3dObject(curve, commander));
    }
    target->position_ = position_;
    target->positionValid_ = positionValid_;
    target->code_ = code_;
    return commander->CloneBase();
}
