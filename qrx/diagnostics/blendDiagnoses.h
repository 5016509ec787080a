#pragma once

#include "qrx/diagnostics/diagnosis.h"
#include "qrx/session/outcome.h"

/// What the diagnoses of fillets and of chamfers share: a record for each failed edge that has a curve.
template <class EdgeInfo>
class QRxFailedEdgesDiagnosis : public QRxResultDiagnosis<QRxDiagnosis> {
public:
    using QRxResultDiagnosis::QRxResultDiagnosis;

    bool CanRecover() const override { return true; }
    const ObeVector<EdgeInfo>& GetEdgeInfos() const { return edges_; }

protected:
    void SaveFields(ObeStream& stream) const;
    void LoadFields(ObeStream& stream);
    void FixFields(ObeMetaContext& context);
    HuxResult CloneFields(QRxFailedEdgesDiagnosis* target, ObeCloneCommander* commander) const;

    ObeVector<EdgeInfo> edges_;
    GqGePoint3d position_;
    bool positionValid_ = false;
};

/// Edges that could not be filleted.
class QRxDiagBlendEdgesFailed : public QRxFailedEdgesDiagnosis<QRxFilletEdgeInfo> {
public:
    QRxDiagBlendEdgesFailed() = default;
    explicit QRxDiagBlendEdgesFailed(const ObeStream* stream) : QRxFailedEdgesDiagnosis(stream) {}
    /// Takes over the bodies. The edges get no cross-sections.
    QRxDiagBlendEdgesFailed(const ObeVector<QRxENTITY>& bodies, const ObeVector<QRxENTITY>& edges,
                            GqGePoint3d position, bool positionValid);
    /// For the edges that `failure` names, or else those among `entities`, with cross-sections of the blends
    /// that their attributes describe.
    QRxDiagBlendEdgesFailed(const ObeVector<QRxENTITY>& entities, const QRxoutcome& failure);
    QRxDiagBlendEdgesFailed(const QRxDiagBlendEdgesFailed&) = default;
    QRxDiagBlendEdgesFailed& operator=(const QRxDiagBlendEdgesFailed&) = default;
    ~QRxDiagBlendEdgesFailed() override;
    OBE_DECLARE_META(QRxDiagBlendEdgesFailed);

    bool IsPositionValid() const override { return positionValid_; }
    GqGePoint3d GetPosition() const override { return position_; }
    Probe GetProbe() const override { return edges_.empty() ? nullptr : s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const { SaveFields(stream); }
    void Load(ObeStream& stream) { LoadFields(stream); }
    void FixPtrs(ObeMetaContext& context) { FixFields(context); }
    /// The older version has the same fields.
    void LoadMigrate(ObeStream& stream) { LoadFields(stream); }
    void FixPtrsMigrate(ObeMetaContext& context) { FixFields(context); }
    HuxResult Clone(QRxDiagBlendEdgesFailed* target, ObeCloneCommander* commander) const {
        return CloneFields(target, commander);
    }

private:
    static Probe s_pProbe;
};

/// Edges that could not be chamfered. The position is stored, and not shown.
class QRxDiagChamferEdgesFailed : public QRxFailedEdgesDiagnosis<QRxChamferEdgeInfo> {
public:
    QRxDiagChamferEdgesFailed() = default;
    explicit QRxDiagChamferEdgesFailed(const ObeStream* stream) : QRxFailedEdgesDiagnosis(stream) {}
    /// For the edges among `entities`; with cross-sections unless there are `others`.
    QRxDiagChamferEdgesFailed(const ObeVector<QRxENTITY>& entities, const ObeVector<QRxENTITY>& others);
    /// For the edges that `failure` names; for those among `entities` only if it is a success.
    QRxDiagChamferEdgesFailed(const ObeVector<QRxENTITY>& entities, const QRxoutcome& failure);
    QRxDiagChamferEdgesFailed(const QRxDiagChamferEdgesFailed&) = default;
    /// Assigns, so that storage is only taken over within one segment.
    QRxDiagChamferEdgesFailed(QRxDiagChamferEdgesFailed&& other) : QRxDiagChamferEdgesFailed() {
        *this = std::move(other);
    }
    QRxDiagChamferEdgesFailed& operator=(const QRxDiagChamferEdgesFailed&) = default;
    QRxDiagChamferEdgesFailed& operator=(QRxDiagChamferEdgesFailed&&) = default;
    ~QRxDiagChamferEdgesFailed() override;
    OBE_DECLARE_META(QRxDiagChamferEdgesFailed);

    /// Replaces the edges. Their cross-sections are those of the chamfers that their attributes describe.
    void SetEdges(const ObeVector<QRxEDGE>& edges, bool noPreview);

    Probe GetProbe() const override { return edges_.empty() ? nullptr : s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const { SaveFields(stream); }
    void Load(ObeStream& stream) { LoadFields(stream); }
    void FixPtrs(ObeMetaContext& context) { FixFields(context); }
    /// The older version has the same fields.
    void LoadMigrate(ObeStream& stream) { LoadFields(stream); }
    void FixPtrsMigrate(ObeMetaContext& context) { FixFields(context); }
    HuxResult Clone(QRxDiagChamferEdgesFailed* target, ObeCloneCommander* commander) const {
        return CloneFields(target, commander);
    }

private:
    static Probe s_pProbe;
};
