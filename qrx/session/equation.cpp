#include "qrx/session/equation.h"

#include "platform/vek/geometry/equation.h"

QRxequation::QRxequation() = default;

QRxequation::QRxequation(const VEK::equation* formula)
    : formula_(formula ? std::make_unique<VEK::equation>(*formula) : nullptr) {}

QRxequation& QRxequation::operator=(const QRxequation& other) {
    if (this != &other) formula_ = std::move(QRxequation(other).formula_);
    return *this;
}

QRxequation::~QRxequation() = default;
