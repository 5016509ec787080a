#pragma once

#include <vector>

#include "platform/vek/math/transf.h"

namespace VEK {

/// Where the occurrences of a pattern lie. One that was given bad numbers has none.
class kapi_pattern {
public:
    virtual ~kapi_pattern() = default;

    virtual int count() const { return static_cast<int>(places_.size()); }
    /// What takes occurrence `from` to occurrence `to`.
    virtual transf get_transf(int from, int to) const { return places_.at(from).inverse() * places_.at(to); }

protected:
    /// More occurrences than this are taken for a mistake.
    static constexpr int kMostOccurrences = 1'000'000;

    std::vector<transf> places_;
};

/// A grid of up to three directions, numbered fastest along the first. A direction with a count of 1 needs no
/// data.
class kapi_linear_pattern final : public kapi_pattern {
public:
    kapi_linear_pattern(int count1, const vector* step1, int count2, const vector* step2, int count3,
                        const vector* step3);
    /// Each array has the `count - 1` distances from one occurrence to the next.
    kapi_linear_pattern(int count1, const unit_vector* direction1, const double* spacings1, int count2,
                        const unit_vector* direction2, const double* spacings2, int count3,
                        const unit_vector* direction3, const double* spacings3);

private:
    /// Repeats all that there is at each step from the one before.
    template <class Step>
    void repeat(int count, bool has_steps, Step step);
};

/// Turns about an axis.
class kapi_elliptical_pattern final : public kapi_pattern {
public:
    /// `angle` lies between neighbours; a full turn spreads them evenly over the circle.
    kapi_elliptical_pattern(const position& centre, const unit_vector& axis, int count, double angle);
    /// An angle for each occurrence, from any common start.
    kapi_elliptical_pattern(const position& centre, const unit_vector& axis, int count, const double* angles);
};

/// Rows, of which every second one is shifted by half a step along the row, and with `trimmed` is one
/// shorter.
class kapi_triangular_pattern final : public kapi_pattern {
public:
    kapi_triangular_pattern(int columns, const vector* column_step, int rows, const vector* row_step,
                            bool trimmed);
};

class kapi_general_pattern final : public kapi_pattern {
public:
    kapi_general_pattern(int count, const transf* places);
};

namespace KAPI_LEGACY {

/// The seed and its mirror image.
class kapi_mirror_pattern_legacy final : public kapi_pattern {
public:
    kapi_mirror_pattern_legacy(const position& point, const vector& normal);
};

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::kapi_elliptical_pattern;
using VEK::kapi_general_pattern;
using VEK::kapi_linear_pattern;
using VEK::kapi_pattern;
using VEK::kapi_triangular_pattern;
