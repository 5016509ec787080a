#pragma once

#include "qrx/Shape/shape.h"
#include "qrx/construction/offsetErrorMaps.h"
#include "qrx/construction/offsetSettings.h"

namespace VEK {
class KAPI_DISTANCE_FIELD_SHELL;
class KAPI_SHELL;
}  // namespace VEK

/// Hollows a solid in place, and leaves openings where its open faces were. Only the sizes of thicknesses
/// count.
class QRxShell : public QRxShape {
public:
    /// Whether faces may be added where the walls of tangent faces do not meet. Other values are
    /// `kVentsWhereNeeded`.
    enum EAdd_vents : std::int32_t { kNoVents = 0, kVentsWhereNeeded = 1, kVentsAlways = 2 };

    /// `faceThicknesses` has an entry for each offset face of `compute`, and must live until then.
    QRxShell(double innerThickness, double outerThickness, qrx::OffsetType kind, double* faceThicknesses,
             double approximationPercentage, qrx::ApproxOffType approximationKind,
             qrx::OffsetCompType compensationKind, bool localOperationFlag, QRxTagManager* tagManager,
             std::int32_t reserved);
    explicit QRxShell(QRxTagManager* tagManager = nullptr);
    ~QRxShell() override;

    EAdd_vents GetAddVentsType() const { return vents_; }
    void SetAddVentsType(EAdd_vents vents) { vents_ = vents; }

    /// `offsetFaces` get their own thicknesses. A failure of the offset has a `QRxDiagShellFailed`.
    HuxResult compute(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>& offsetFaces,
                      const QRxBODY& body);

    /// Written by each computation that is allowed to approximate.
    double GetMaxApproximatedDeviation() const { return maxDeviation_; }
    double GetMinApproximatedDeviation() const { return minDeviation_; }

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    HuxResult computeUsingOldInterface(const ObeVector<QRxFACE>& openFaces,
                                       const ObeVector<QRxFACE>& offsetFaces, const QRxBODY& body);
    HuxResult computeUsingSDKInterface(const ObeVector<QRxFACE>& openFaces,
                                       const ObeVector<QRxFACE>& offsetFaces, const QRxBODY& body);
    HuxResult computeCommon(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>& offsetFaces,
                            const QRxBODY& body);
    void setThicknesses(const ObeVector<QRxFACE>& offsetFaces);

    double innerThickness_;
    double outerThickness_;
    qrx::OffsetType kind_;
    double* faceThicknesses_;
    bool localOperationFlag_;
    double approximationPercentage_;
    qrx::ApproxOffType approximationKind_;
    qrx::OffsetCompType compensationKind_;
    double maxDeviation_ = 0;
    double minDeviation_ = 0;
    EAdd_vents vents_ = kVentsWhereNeeded;
    std::unique_ptr<VEK::KAPI_SHELL> shell_;
};

/// A shell with one thickness for all its walls. Only SDK tracking annotates it.
class QRxDistanceFieldShell : public QRxShape {
public:
    /// `faceThicknesses`, `flag` and `reserved` mean nothing to this shell.
    QRxDistanceFieldShell(QRxBODY body, double innerThickness, double outerThickness, qrx::OffsetType kind,
                          double* faceThicknesses, bool flag, QRxTagManager* tagManager,
                          std::int32_t reserved);
    QRxDistanceFieldShell(QRxBODY body, QRxTagManager* tagManager);
    ~QRxDistanceFieldShell() override;

    /// `body` is that of the constructor; `offsetFaces` are not used.
    HuxResult compute(const ObeVector<QRxFACE>& openFaces, const ObeVector<QRxFACE>& offsetFaces,
                      const QRxBODY& body);

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    HuxResult computeUsingSDKInterface(const ObeVector<QRxFACE>& openFaces);
    HuxResult computeCommon(const ObeVector<QRxFACE>& openFaces);

    double innerThickness_;
    double outerThickness_;
    qrx::OffsetType kind_;
    std::unique_ptr<VEK::KAPI_DISTANCE_FIELD_SHELL> shell_;
};
