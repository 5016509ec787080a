#pragma once

#include <vector>

namespace VEK::ops {

/// The radius of a round or the width of a chamfer, along the chain of edges that it replaces.
class SizeLaw {
public:
    struct Station {
        double fraction;  ///< Of the chain's length.
        double size;
    };
    enum class Transition {
        Linear,  ///< Straight from station to station.
        Spline,  ///< Smooth through the stations.
        Eased,   ///< Smooth through the stations, and level at the first and the last.
    };

    SizeLaw(double size = 0.0) : m_stations{{0.0, size}}, m_bends{0.0} {}
    /// The stations come in any order. Fails if there is none, or if two at one place differ.
    /// Fails with `error::kBadArgument`.
    SizeLaw(std::vector<Station> stations, Transition transition);

    /// Short of the first station and past the last, the size is level, except that a law that reaches an end
    /// of the chain goes on beyond it as it arrived.
    double at(double fraction) const;

    bool is_constant() const { return m_stations.size() == 1; }
    /// Whether every station has a finite size that the kernel can resolve.
    bool is_positive() const;
    /// The fractions inside the chain at which the law is not smooth.
    std::vector<double> kinks() const;

private:
    void fit_bends();
    double slope_at_end(bool first) const;

    std::vector<Station> m_stations;
    std::vector<double> m_bends;  ///< The second derivative at each station.
    Transition m_transition = Transition::Linear;
};

}  // namespace VEK::ops
