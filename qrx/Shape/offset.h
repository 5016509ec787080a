#pragma once

#include "qrx/Shape/shape.h"
#include "qrx/construction/offsets.h"

/// `qrx::offset_faces` or `qrx::offset_sheet`, whose arguments these are, under a tag manager.
class QRxOffset : public QRxShape {
public:
    /// Offsets groups of faces. `distance` only goes to the tag manager, and `usedThicken` is only read.
    QRxOffset(double distance, const qrx::OffsetFaceGroups& faceGroups, bool attached, bool positiveSense,
              double tolerance, qrx::ApproxOffType approxType, qrx::OffsetCompType compType, bool lopFlag,
              bool& usedThicken, QRxTagManager* tagManager, bool useBox);
    /// Offsets a whole sheet.
    QRxOffset(double distance, bool attached, bool positiveSense, bool retainLoops, double tolerance,
              qrx::ApproxOffType approxType, qrx::OffsetCompType compType, bool lopFlag, bool& usedThicken,
              QRxTagManager* tagManager, bool useBox);
    explicit QRxOffset(QRxTagManager* tagManager = nullptr);
    ~QRxOffset() override;

    /// The faces are those of `body`; the whole sheet is `sheet`.
    HuxResult compute(const QRxBODY& sheet, QRxBODY& body, QRxBODY& result);

    double GetMinApproximatedDeviation() const { return minDeviation_; }

private:
    void processAnnotations(const QRxBODY& result) const;

    qrx::OffsetFaceGroups faceGroups_;
    bool attached_ = false;
    bool positiveSense_ = false;
    bool lopFlag_ = false;
    bool usedThicken_ = false;
    double distance_ = 0;
    bool retainLoops_ = false;
    bool wholeSheet_ = false;
    double tolerance_ = 10.0;
    qrx::ApproxOffType approxType_ = qrx::kApproxExact;
    qrx::OffsetCompType compType_ = qrx::kKernelTolerance;
    double maxDeviation_ = 0;
    double minDeviation_ = 0;
    bool useBox_ = true;
};
