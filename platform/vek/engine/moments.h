#pragma once

#include <array>

#include "platform/vek/math/vector.h"

namespace VEK::engine {

/// The integrals of 1, x_i and x_i x_j over a volume, a surface or a curve.
struct Moments {
    double size = 0;
    vector first;
    /// Row i holds x_i x, x_i y and x_i z.
    std::array<vector, 3> second;
    /// An estimate of the error of `size`.
    double error = 0;

    /// Adds a point of the given weight.
    void add(const vector& point, double weight) {
        size += weight;
        first += point * weight;
        for (std::size_t i = 0; i < 3; ++i) second[i] += point * (point[i] * weight);
    }
    void add(const Moments& other, double factor = 1) {
        size += other.size * factor;
        first += other.first * factor;
        for (std::size_t i = 0; i < 3; ++i) second[i] += other.second[i] * factor;
        error += other.error * std::abs(factor);
    }
    /// The moments of the same figure moved by `offset`.
    Moments moved(const vector& offset) const {
        Moments result = *this;
        result.add(offset, size);
        result.size = size;
        for (std::size_t i = 0; i < 3; ++i) result.second[i] += first * offset[i] + offset * first[i];
        return result;
    }

    /// The origin for a figure without size.
    position centre() const { return size == 0 ? position() : position(first / size); }
    double relative_error() const { return size == 0 ? 0 : error / std::abs(size); }
};

}  // namespace VEK::engine
