#pragma once

#include <memory>
#include <vector>

#include "qrx/diagnostics/diagnosis.h"

/// The base of the diagnoses of a body that could not be built from a T-spline surface. They do not own the
/// bodies that they show.
class QRxTSplineDiagnosis : public HuxDiagnosis {
public:
    using HuxDiagnosis::HuxDiagnosis;
    OBE_DECLARE_META(QRxTSplineDiagnosis);

    HuxResult GetResult() const override = 0;
    /// Finds the bodies of a loaded diagnosis in `partition`.
    virtual void Activate(ObeRef<QRxPartition> partition);
    virtual bool IsActive() const { return true; }
};

class QRxTSplineCurveDiagnosis : public QRxResultDiagnosis<QRxTSplineDiagnosis> {
public:
    QRxTSplineCurveDiagnosis() = default;
    explicit QRxTSplineCurveDiagnosis(const ObeStream* stream) : QRxResultDiagnosis(stream) {}
    /// Takes over the curve.
    explicit QRxTSplineCurveDiagnosis(GqGeCurve3d* curve) : curve_(curve) {}
    /// Both take the curve alone, and not the result.
    QRxTSplineCurveDiagnosis(const QRxTSplineCurveDiagnosis& other)
        : QRxResultDiagnosis(), curve_(other.curve_) {}
    QRxTSplineCurveDiagnosis& operator=(const QRxTSplineCurveDiagnosis& other);
    ~QRxTSplineCurveDiagnosis() override;
    OBE_DECLARE_META(QRxTSplineCurveDiagnosis);

    /// A copy, or null.
    std::unique_ptr<GqGeCurve3d> GetCurve() const;
    Probe GetProbe() const override { return s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxTSplineCurveDiagnosis* target, ObeCloneCommander* commander) const;

private:
    static Probe s_pProbe;

    QRxOwnedCurve curve_;
};

class QRxTSplineFaceDiagnosis : public QRxResultDiagnosis<QRxTSplineDiagnosis> {
public:
    QRxTSplineFaceDiagnosis() = default;
    explicit QRxTSplineFaceDiagnosis(const ObeStream* stream) : QRxResultDiagnosis(stream) {}
    /// `body` is a sheet of the face.
    explicit QRxTSplineFaceDiagnosis(const QRxBODY& body) : face_(body) {}
    QRxTSplineFaceDiagnosis(const QRxTSplineFaceDiagnosis&) = default;
    QRxTSplineFaceDiagnosis& operator=(const QRxTSplineFaceDiagnosis&) = default;
    ~QRxTSplineFaceDiagnosis() override;
    OBE_DECLARE_META(QRxTSplineFaceDiagnosis);

    bool HasRichErrors() const override { return face_.GetBody().IsNotNULL(); }
    void Activate(ObeRef<QRxPartition> partition) override { face_.Activate(partition); }
    bool IsActive() const override { return face_.IsActive(); }
    /// A copy of the sheet in the scratch partition; null where there is none.
    void MakeTransientBody(QRxBODY& body) const;
    Probe GetProbe() const override { return s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(QRxTSplineFaceDiagnosis* target, ObeCloneCommander* commander) const;

private:
    static Probe s_pProbe;

    QRxErrorFaceInfo face_;
};

/// A self-intersection. Copies share the records of its entities.
class QRxTSplineIntersectionDiagnosis : public QRxResultDiagnosis<QRxTSplineDiagnosis> {
public:
    QRxTSplineIntersectionDiagnosis() = default;
    explicit QRxTSplineIntersectionDiagnosis(const ObeStream* stream) : QRxResultDiagnosis(stream) {}
    explicit QRxTSplineIntersectionDiagnosis(const QRxErrorIntersectionInfo& intersection)
        : intersection_(intersection) {}
    QRxTSplineIntersectionDiagnosis(const QRxTSplineIntersectionDiagnosis&) = default;
    QRxTSplineIntersectionDiagnosis& operator=(const QRxTSplineIntersectionDiagnosis&) = default;
    ~QRxTSplineIntersectionDiagnosis() override;
    OBE_DECLARE_META(QRxTSplineIntersectionDiagnosis);

    void Activate(ObeRef<QRxPartition> partition) override;
    bool IsActive() const override;
    /// A new body in the scratch partition, of copies of the intersecting faces.
    void MakeTransientBody(QRxBODY& body) const;

    // These append. The curves of the intersection are copies, which the caller owns; those of the
    // intersectors are lent.
    void GetIntersectionEdges(ObeVector<GqGeCurve3d*>& curves) const;
    void GetIntersectionPoints(std::vector<GqGePoint3d>& points) const;
    void GetIntersectorEdges(ObeVector<GqGeCurve3d*>& curves) const;
    void GetIntersectorPoints(std::vector<GqGePoint3d>& points) const;

    Probe GetProbe() const override { return s_pProbe; }
    static void SetProbe(Probe probe) { s_pProbe = probe; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    HuxResult Clone(QRxTSplineIntersectionDiagnosis* target, ObeCloneCommander* commander) const;

private:
    static Probe s_pProbe;

    QRxErrorIntersectionInfo intersection_;
};
