#include "qrx/Shape/deformation.h"

#include "platform/vek/api/unfold.h"

/// The kernel's view of a host method.
class QRxBendDeformationMethod final : public VEK::bend_deformation_method {
public:
    explicit QRxBendDeformationMethod(QRxDeformation* owner) : owner_(owner) {}

    int method_kind() const override { return owner_->method_kind(); }
    double k_factor(VEK::FACE* face, int id, std::uint32_t& error) override {
        return owner_->k_factor(xqrx::MakeCurrency(face), id, error);
    }
    /// A kernel method that is no host method is another method.
    bool is_equal(const bend_deformation_method& other) const override {
        const auto* host = dynamic_cast<const QRxBendDeformationMethod*>(&other);
        return host && *owner_ == *host->owner_;
    }

private:
    QRxDeformation* owner_;
};

QRxDeformation::QRxDeformation() : adapter_(std::make_unique<QRxBendDeformationMethod>(this)) {
    set_kernel_method(adapter_.get());
}

QRxDeformation::~QRxDeformation() = default;

double QRxDeformation::k_factor_ruled(VEK::FACE* face, int id, std::uint32_t& error) {
    return k_factor(xqrx::MakeCurrency(face), id, error);
}
