#pragma once

#include "qrx/Shape/shape.h"

class GqGeCurve3d;

/// Adds the straight lines that show a cosmetic weld to a wire body.
class QRxCosmeticHitLines : public QRxShape {
public:
    enum EHitLineType : std::int32_t {};

    /// `first` is the wire body. The lines depend on none of the other arguments.
    QRxCosmeticHitLines(const QRxBODY& first, const QRxBODY& second, double, double, double, bool,
                        EHitLineType type, QRxTagManager* tagManager);
    ~QRxCosmeticHitLines() override = default;

    void GetAnnotatedEntities(unsigned int, ObeVector<QRxENTITY>&) const override {}
    void GetProgenitors(const QRxENTITY&, std::vector<void*>&) const override {}

    /// A line between the ends of each curve that is not null. Goes on after a failure, and returns the
    /// first.
    HuxResult compute(const ObeVector<GqGeCurve3d*>& curves);

private:
    HuxResult AddLine(const GqGeCurve3d& curve);

    QRxBODY lines_;
};
