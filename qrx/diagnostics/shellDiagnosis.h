#pragma once

#include "qrx/diagnostics/diagnosis.h"
#include "qrx/session/outcome.h"

/// Where a shell, thicken, offset or tweak failed. The curves belong to their segment, and copies share them.
class QRxDiagShellFailed : public QRxResultDiagnosis<QRxDiagnosis> {
public:
    QRxDiagShellFailed() = default;
    explicit QRxDiagShellFailed(const ObeStream* stream) : QRxResultDiagnosis(stream) {}
    QRxDiagShellFailed(ObeVector<QRxENTITY> edges, GqGePoint3d position, bool positionValid);
    /// For the edges and the position that `failure` names.
    explicit QRxDiagShellFailed(const QRxoutcome& failure);
    QRxDiagShellFailed(const QRxDiagShellFailed&) = default;
    /// Assigns, so that storage is only taken over within one segment.
    QRxDiagShellFailed(QRxDiagShellFailed&& other) : QRxDiagShellFailed() { *this = std::move(other); }
    QRxDiagShellFailed& operator=(const QRxDiagShellFailed&) = default;
    QRxDiagShellFailed& operator=(QRxDiagShellFailed&&) = default;
    ~QRxDiagShellFailed() override;
    OBE_DECLARE_META(QRxDiagShellFailed);

    /// One for each edge that has a curve.
    const ObeVector<GqGeCurve3d*>& GetCurves() const { return curves_; }
    bool IsPositionValid() const override { return positionValid_; }
    GqGePoint3d GetPosition() const override { return position_; }
    bool CanRecover() const override { return true; }
    Probe GetProbe() const override { return curves_.empty() && !positionValid_ ? nullptr : s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    /// The older version has the same fields.
    void LoadMigrate(ObeStream& stream) { Load(stream); }
    HuxResult Clone(QRxDiagShellFailed* target, ObeCloneCommander* commander) const;

private:
    void AddCurveOf(const QRxEDGE& edge);

    static Probe s_pProbe;

    ObeVector<GqGeCurve3d*> curves_;
    GqGePoint3d position_;
    bool positionValid_ = false;
};
