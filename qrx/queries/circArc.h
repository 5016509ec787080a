#pragma once

#include "platform/vek/math/transf.h"

namespace qrx {

/// A circular arc in the kernel's values. Its angles run from `reference`, anticlockwise about `normal`.
class CircArc3d {
public:
    CircArc3d() = default;
    CircArc3d(const VEK::position& centre, const VEK::unit_vector& normal, const VEK::unit_vector& reference,
              double radius, double start, double end)
        : centre_(centre),
          normal_(normal),
          reference_(reference),
          radius_(radius),
          start_(start),
          end_(end) {}

    void set(const VEK::position& centre, const VEK::unit_vector& normal, const VEK::unit_vector& reference,
             double radius, double start, double end) {
        *this = {centre, normal, reference, radius, start, end};
    }

    const VEK::position& center() const { return centre_; }
    const VEK::unit_vector& normal() const { return normal_; }
    const VEK::unit_vector& referenceVector() const { return reference_; }
    double radius() const { return radius_; }
    double startAngle() const { return start_; }
    double endAngle() const { return end_; }

    /// Turns the two directions. The centre stays where it is.
    void transformBy(const VEK::transf& transform);

    /// Within the kernel's tolerances.
    bool operator==(const CircArc3d& other) const;

private:
    VEK::position centre_;
    VEK::unit_vector normal_ = VEK::z_axis;
    VEK::unit_vector reference_ = VEK::x_axis;
    double radius_ = 0;
    double start_ = 0;
    double end_ = 0;
};

}  // namespace qrx
