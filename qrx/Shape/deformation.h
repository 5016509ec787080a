#pragma once

#include <cstdint>
#include <memory>

#include "platform/bendkit/unfold.h"
#include "qrx/session/handles.h"

class QRxBendDeformationMethod;

/// How the host's bend faces stretch: their k-factor. One object answers the toolkit and, through an adapter
/// that it owns, the kernel's unfolder. An unfold that is given it owns it from then on.
class QRxDeformation : public BK::Deformation {
public:
    QRxDeformation();
    ~QRxDeformation() override;

    bool operator==(const BK::Deformation& other) const override = 0;
    using BK::Deformation::operator!=;
    virtual bool operator!=(const QRxDeformation& other) const { return !(*this == other); }
    /// The share of the thickness, from the inner side, of the layer that keeps its length. `id` is the
    /// bend's; a non-zero `error` says that the method failed for this face.
    virtual double k_factor(const QRxFACE& face, int id, std::uint32_t& error) = 0;

private:
    double k_factor_ruled(VEK::FACE* face, int id, std::uint32_t& error) override;

    std::unique_ptr<QRxBendDeformationMethod> adapter_;
};
