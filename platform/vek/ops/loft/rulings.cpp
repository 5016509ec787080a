/*
 * Finds the direction in which a ruled surface leaves a chain of stretches. Each stretch keeps a
 * lean for either end, which by default leaves the wanted direction as it is, and blends the two
 * in between. The constructor pins a common mitre wherever neighbours disagree at a joint, and a
 * later `pin` replaces the leans there.
 */
#include "platform/vek/ops/loft/rulings.h"

#include <cmath>

#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"

namespace VEK::ops::loft {
namespace {

/// Directions, and planes, that are closer than this angle are one.
constexpr double kSameDirection = 1e-5;
/// The cosine below which a mitre would run away.
constexpr double kSharpestMitre = 0.02;

}  // namespace

Rulings::Rulings(std::vector<Stretch> stretches, bool closed, Wanted wanted, int error)
    : stretches_(std::move(stretches)),
      closed_(closed),
      wanted_(std::move(wanted)),
      error_(error),
      leans_(stretches_.size()) {
    const std::size_t count = stretches_.size();
    // Joint 0 of a closed chain lies between the last stretch and the first; in an open chain
    // nothing comes before it.
    for (std::size_t joint = closed ? 0 : 1; joint < count; ++joint) {
        const Place before = stretches_[(joint + count - 1) % count].place(1);
        const Place after = stretches_[joint].place(0);
        if ((wanted_(before) - wanted_(after)).Magnitude() > resnor) pin(joint, mitre(before, after));
    }
}

gp_Vec Rulings::mitre(const Place& before, const Place& after) const {
    const gp_Vec first = wanted_(before), second = wanted_(after);
    const gp_Vec mean = (first + second) / 2;
    // The outer cross product runs along the line in which the two tangent planes meet. Where the
    // planes coincide it vanishes, and the mean takes its place.
    gp_Vec line = before.tangent().Crossed(first).Crossed(after.tangent().Crossed(second));
    if (line.Magnitude() < kSameDirection || (first - second).Magnitude() < kSameDirection) line = mean;
    require(std::abs(line.Dot(mean)) > kSharpestMitre * line.Magnitude(), error_);
    // Flat neighbours that want (1, 0) and (0, 1) have the mean (0.5, 0.5) and get (1, 1), which
    // lies 1 away from both edges. The division also turns the line to the wanted side.
    return line / line.Dot(mean);
}

Rulings::Lean Rulings::lean_of(const Place& place, const gp_Vec& ruling) const {
    const gp_Vec tangent = place.tangent(), wanted = wanted_(place);
    const gp_Vec normal = tangent.Crossed(wanted);
    const double square = normal.SquareMagnitude();
    require(square > resabs && std::abs(ruling.Dot(normal)) < resfit * ruling.Magnitude(), error_);
    // Solves ruling = along * tangent + away * wanted, which needs the ruling to lie in the plane
    // of the two.
    const Lean lean{ruling.Crossed(wanted).Dot(normal) / square,
                    tangent.Crossed(ruling).Dot(normal) / square};
    require(lean.away > 0, error_);
    return lean;
}

void Rulings::pin(std::size_t joint, const gp_Vec& ruling) {
    const std::size_t count = stretches_.size();
    if (closed_ || joint > 0) {
        const std::size_t before = (joint + count - 1) % count;
        leans_[before][1] = lean_of(stretches_[before].place(1), ruling);
    }
    if (closed_ || joint < count)
        leans_[joint % count][0] = lean_of(stretches_[joint % count].place(0), ruling);
}

gp_Vec Rulings::operator()(std::size_t stretch, double at) const {
    const Place place = stretches_[stretch].place(at);
    const auto& [first, last] = leans_[stretch];
    return place.tangent() * std::lerp(first.along, last.along, at) +
           wanted_(place) * std::lerp(first.away, last.away, at);
}

}  // namespace VEK::ops::loft
