#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/vek/ops/loft/strand.h"

namespace VEK::ops::loft {

/// The directions in which a surface leaves a chain of stretches. Where two stretches want different ones at
/// their corner they share the mitre, and each leans towards it within its own tangent planes.
class Rulings {
public:
    using Wanted = std::function<gp_Vec(const Place&)>;

    /// `wanted` gives unit vectors. Fails with `error` at a corner that has no mitre.
    Rulings(std::vector<Stretch> stretches, bool closed, Wanted wanted, int error);

    /// Takes `ruling` where the stretch of that index starts; the index after the last is the chain's end.
    /// Fails unless it lies in the tangent planes there.
    void pin(std::size_t joint, const gp_Vec& ruling);

    gp_Vec operator()(std::size_t stretch, double at) const;

private:
    /// A ruling, as multiples of the tangent and of the wanted direction.
    struct Lean {
        double along = 0;
        double away = 1;
    };

    gp_Vec mitre(const Place& before, const Place& after) const;
    Lean lean_of(const Place& place, const gp_Vec& ruling) const;

    std::vector<Stretch> stretches_;
    bool closed_;
    Wanted wanted_;
    int error_;
    std::vector<std::array<Lean, 2>> leans_;
};

}  // namespace VEK::ops::loft
