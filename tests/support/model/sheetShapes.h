#pragma once

#include <cstdint>

#include "qrx/Shape/deformation.h"
#include "qrx/session/handles.h"

namespace test {

/// The xz profile (0,0)-(30,0), arc r 5 about (30,5), (35,5)-(35,45)-(33,45)-(33,5), arc r 3, (30,2)-(0,2),
/// 20 along y: a sheet of thickness 2 bent up a quarter turn, 2800 + 80 pi.
QRxBODY Bracket();

/// A host's deformation method of one k-factor everywhere.
class ConstantK final : public QRxDeformation {
public:
    explicit ConstantK(double k) : k_(k) {}
    bool operator==(const BK::Deformation& other) const override { return &other == this; }
    int method_kind() const override { return 1; }
    double k_factor(const QRxFACE&, int, std::uint32_t& error) override {
        error = 0;
        return k_;
    }

private:
    double k_;
};

}  // namespace test
