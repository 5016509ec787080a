#pragma once

#include "qrx/Shape/shape.h"
#include "qrx/construction/offsetErrorMaps.h"
#include "qrx/construction/offsetSettings.h"
#include "qrx/session/scratchPartitions.h"

namespace VEK {
class KAPI_THICKEN;
}

/// Makes a solid of a sheet, in the sheet's own body.
class QRxThicken : public QRxShape {
public:
    /// With `bothSides` each side gets half the thickness; otherwise it follows the normals where `direction`
    /// is set. With a `richErrorPartition`, which stays the caller's to clear, a failure gets a diagnosis
    /// where `richErrorDiagnosis` is set, and else names its faces in `GetErrorProgenitorFaces`.
    QRxThicken(double thickness, bool bothSides, bool direction, double approximationPercentage,
               qrx::ApproxOffType approximationKind, qrx::OffsetCompType compensationKind,
               bool localOperationFlag, QRxTagManager* tagManager,
               ObeRef<QRxScratchPartitionBase> richErrorPartition, bool richErrorDiagnosis);
    explicit QRxThicken(QRxTagManager* tagManager = nullptr);
    ~QRxThicken() override;

    /// A bend that is too tight for the thickness is then a failure.
    void SetSheetmetal(bool sheetMetal) { sheetMetal_ = sheetMetal; }

    /// `thickness` takes the place of the constructor's.
    HuxResult compute(double thickness, const QRxBODY& sheetBody);

    /// Written by each computation that is allowed to approximate.
    double GetMaxApproximatedDeviation() const { return maxDeviation_; }
    double GetMinApproximatedDeviation() const { return minDeviation_; }
    const ObeVector<QRxFACE>& GetErrorProgenitorFaces() const { return errorFaces_; }

    /// Both do nothing without a tag manager.
    void startAnnotationForCompute();
    void cleanUpAnnotation(ObeRef<QRxPartition> partition);

private:
    HuxResult thicken(const QRxBODY& sheetBody);
    void collectErrorFaces();
    void finishAnnotations(const HuxResult& result, const QRxBODY& sheetBody) const;

    double thickness_;
    bool bothSides_;
    bool direction_;
    bool localOperationFlag_;
    double approximationPercentage_;
    qrx::ApproxOffType approximationKind_;
    qrx::OffsetCompType compensationKind_;
    double maxDeviation_ = 0;
    double minDeviation_ = 0;
    bool sheetMetal_ = false;
    ObeRef<QRxScratchPartitionBase> richErrorPartition_;
    ObeVector<QRxFACE> errorFaces_;
    bool richErrorDiagnosis_;
    std::unique_ptr<VEK::KAPI_THICKEN> thicken_;
};
