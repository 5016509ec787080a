/*
 * Fills the list of places when a pattern is constructed, after which the base class only reads
 * it. Constructors report bad input by leaving the list empty, so callers see a count of 0. Places
 * are relative to a common start, since `get_transf` combines two of them.
 */
#include "platform/vek/api/patternKinds.h"

#include <numbers>

namespace VEK {

// Appends `count - 1` further copies of the present row. With a row of 2 and a count of 3, places
// 0 and 1 yield 2 and 3, which yield 4 and 5. Bad input clears the list, and later directions then
// have nothing to repeat, so one bad direction empties the whole grid.
template <class Step>
void kapi_linear_pattern::repeat(int count, bool has_steps, Step step) {
    const std::size_t row = places_.size();
    if (count < 1 || (count > 1 && !has_steps) || row * count > kMostOccurrences) return places_.clear();
    for (int i = 0; i + 1 < count; ++i) {
        for (std::size_t k = 0; k < row; ++k)
            places_.push_back(places_[i * row + k] * translate_transf(step(i)));
    }
}

kapi_linear_pattern::kapi_linear_pattern(int count1, const vector* step1, int count2, const vector* step2,
                                         int count3, const vector* step3) {
    places_.resize(1);
    const auto along = [&](int count, const vector* step) {
        // Dereferenced only when there is a step to take, so a null step is fine with a count of
        // 1.
        repeat(count, step, [&](int) { return *step; });
    };
    along(count1, step1);
    along(count2, step2);
    along(count3, step3);
}

kapi_linear_pattern::kapi_linear_pattern(int count1, const unit_vector* direction1, const double* spacings1,
                                         int count2, const unit_vector* direction2, const double* spacings2,
                                         int count3, const unit_vector* direction3, const double* spacings3) {
    places_.resize(1);
    const auto along = [&](int count, const unit_vector* direction, const double* spacings) {
        repeat(count, direction && spacings, [&](int i) { return *direction * spacings[i]; });
    };
    along(count1, direction1, spacings1);
    along(count2, direction2, spacings2);
    along(count3, direction3, spacings3);
}

kapi_elliptical_pattern::kapi_elliptical_pattern(const position& centre, const unit_vector& axis, int count,
                                                 double angle) {
    if (axis.is_zero() || count > kMostOccurrences) return;
    // Four occurrences over a full turn lie 90 degrees apart, as the last must not fall on the
    // first. With 30 degrees they lie at 0, 30, 60 and 90. The sign of the turn does not matter.
    const bool full_turn = is_equal(std::abs(angle), 2 * std::numbers::pi);
    for (int i = 0; i < count; ++i)
        places_.push_back(rotate_transf(angle * i / (full_turn ? count : 1), axis, centre));
}

kapi_elliptical_pattern::kapi_elliptical_pattern(const position& centre, const unit_vector& axis, int count,
                                                 const double* angles) {
    if (axis.is_zero() || !angles) return;
    for (int i = 0; i < count; ++i) places_.push_back(rotate_transf(angles[i], axis, centre));
}

kapi_triangular_pattern::kapi_triangular_pattern(int columns, const vector* column_step, int rows,
                                                 const vector* row_step, bool trimmed) {
    // Dividing keeps the size check from overflowing, and `columns` is known to be positive by
    // then.
    if (!column_step || !row_step || columns < 1 || rows > kMostOccurrences / columns) return;
    for (int row = 0; row < rows; ++row) {
        const bool shifted = row % 2 == 1;
        // Three columns and two rows give offsets 0, 1, 2 and then 0.5, 1.5 when trimmed;
        // untrimmed, the second row also has 2.5.
        for (int column = 0; column < columns - (shifted && trimmed ? 1 : 0); ++column) {
            places_.push_back(
                translate_transf(*column_step * (column + (shifted ? 0.5 : 0)) + *row_step * row));
        }
    }
}

kapi_general_pattern::kapi_general_pattern(int count, const transf* places) {
    // The transforms are copied, so the caller's array may go away afterwards.
    if (places && count > 0) places_.assign(places, places + count);
}

KAPI_LEGACY::kapi_mirror_pattern_legacy::kapi_mirror_pattern_legacy(const position& point,
                                                                    const vector& normal) {
    if (!normal.is_zero(resnor)) places_ = {transf(), reflect_transf(normal, point)};
}

}  // namespace VEK
