/*
 * Builds a loft surface as columns of points evaluated on demand at (column, u, v). The
 * constructor does the preparation in a fixed order: it reads sections and guides, orients and
 * matches the sections, sets knots along the loft, spreads the guides across it, then prepares the
 * two ends. Evaluation is layered: `interpolated` blends matched section points and end slopes,
 * `guided` shifts the result onto the guides, and `point` adds corrections that match neighbouring
 * faces in tangent or curvature. The preparing steps call these same layers, so each step relies
 * on the members that earlier steps have filled.
 */
#include "platform/vek/ops/loft/skin.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>

#include <gp_Quaternion.hxx>

#include "platform/vek/engine/conversion.h"

namespace VEK::ops::loft {
namespace {

using Kind = LoftEnd::Kind;

/// The cosine below which a direction says nothing about which side of a section is meant.
constexpr double kSideways = 1e-3;

/// The first two derivatives of a curve at its start.
struct Jet {
    // Both derivatives are taken by the curve's own parameter. Callers often pass a distance from
    // an end, so at end 1 the velocity has the opposite sign to the derivative in v, while the
    // acceleration is the same.
    gp_Vec velocity;
    gp_Vec acceleration;
};

/// Exact for a cubic.
Jet jet_of(const CurveFunction& curve) {
    constexpr double kStep = 1e-3;
    const gp_Pnt start = curve(0);
    // All samples lie at or after the start, at 0, 0.001, 0.002 and 0.003, so a curve that is
    // defined only inside the unit range is not asked for points beyond its end.
    const gp_Vec a(start, curve(kStep)), b(start, curve(2 * kStep)), c(start, curve(3 * kStep));
    return {(a * 18 - b * 9 + c * 2) / (6 * kStep), (b * 4 - a * 5 - c) / (kStep * kStep)};
}

/// Functions that vanish with two derivatives at 1. At 0 only the first, or the second, derivative is 1.
double slope_hump(double x) { return x * (1 + 3 * x) * std::pow(1 - x, 3); }
// The half makes the second derivative at 0 equal to 1. At x = 0.5 the value is 0.25 * 0.125 / 2 =
// 0.015625.
double bend_hump(double x) { return x * x * std::pow(1 - x, 3) / 2; }

/// The parameter `distance` inside an end of the unit range.
double from_end(int end, double distance) { return end == 0 ? distance : 1 - distance; }

double cosine(const gp_Vec& a, const gp_Vec& b) {
    // The floor under the divisor makes a zero vector give a cosine of 0, which callers read as
    // sideways, instead of a NaN that would slip through their comparisons.
    return a.Dot(b) / std::max(a.Magnitude() * b.Magnitude(), resmch);
}

/// The point of `section` that `guide` passes through.
gp_Pnt foot_of(const Strand& guide, const Strand& section) {
    constexpr int kSamples = 32;
    constexpr int kMostSteps = 200;
    const auto onto = [](const Strand& strand, const gp_Pnt& point) {
        return strand.point(strand.nearest(point));
    };
    // Starts are ordered by how far the guide's sample lies from the section, so the likeliest
    // crossing is tried first. A multimap keeps samples that are equally far away.
    std::multimap<double, gp_Pnt> starts;
    for (int i = 0; i <= kSamples; ++i) {
        const gp_Pnt sample = guide.point(1.0 * i / kSamples);
        const gp_Pnt foot = onto(section, sample);
        starts.emplace(foot.Distance(sample), foot);
    }
    for (auto [distance, foot] : starts) {
        // A crossing should have a sample near it, so starts further off than two sample spacings
        // are given up. For a guide of length 64 the spacing is 2 and the limit 4. As the starts
        // are sorted, the first one beyond the limit ends the search.
        if (distance > guide.length() / kSamples * 2) break;
        for (int step = 0; step < kMostSteps; ++step) {
            // Projects to and fro between guide and section until the foot stops moving. This can
            // settle where the two merely come close, so the gap that remains is tested afterwards
            // before the foot is accepted.
            const gp_Pnt before = std::exchange(foot, onto(section, onto(guide, foot)));
            if (before.Distance(foot) < resnor) break;
        }
        if (foot.Distance(onto(guide, foot)) < resfit) return foot;
    }
    fail(error::kGuideMissesSection);
}

/// The turn that takes the normal of a section to that of the one before, which lies `chord` behind.
gp_Trsf turn_between(const gp_Vec& normal, const gp_Vec& before, const gp_Vec& chord) {
    gp_Trsf turn;
    // Opposite normals leave the axis of the shortest rotation undetermined. In that case a half
    // turn is made about the direction square to both normal and chord, which ties the result to
    // the path of the loft.
    turn.SetRotation(cosine(normal, before) < resabs - 1
                         ? gp_Quaternion(normal.Crossed(chord), std::numbers::pi)
                         : gp_Quaternion(normal, before));
    return turn;
}

}  // namespace

Skin::Skin(const LoftDefinition& definition) : definition_(definition) {
    // A closed loft has no ends, so their conditions are dropped here. Later code can then test
    // the kind of an end without asking whether the loft is closed.
    if (definition_.closed) definition_.ends = {};
    read_sections();
    read_guides();

    std::vector<std::vector<gp_Pnt>> ties;
    for (const std::vector<position>& mapping : definition_.mappings) {
        require(mapping.size() == sections_.size(), error::kBadMapping);
        ties.emplace_back();
        for (const position& point : mapping) ties.back().push_back(engine::to_engine(point));
    }
    // The feet are passed as ties beside the user's mappings, because a guide can act only at a
    // joint between columns: `spread_guides` later looks up the joint nearest to them.
    for (const Guide& guide : guides_) ties.push_back(guide.feet);
    // Orientation has to come before matching, since it may reverse sections and so change which
    // points correspond. The feet of the guides are points in space and are not affected by a
    // reversal.
    const std::vector<gp_Trsf> upright = orient_sections();
    matching_ = match(sections_, upright, ties, definition_.merge_curves);

    // Needed even if a spine supplies the knots, because this call also sets `length_`, by which
    // `reach` scales the departures at the ends.
    const std::vector<double> chords = chord_knots();
    along_.emplace(
        spine_ ? spine_->knots() : chords, definition_.closed,
        std::array{definition_.ends[0].kind != Kind::kFree, definition_.ends[1].kind != Kind::kFree});
    spread_guides();
    // Both ends must be prepared before any bends are. `prepare_bends` evaluates `interpolated`,
    // which takes the slopes at both ends and therefore needs the rulings or the normal of the
    // other end too.
    for (const int end : {0, 1}) prepare_end(end);
    for (const int end : {0, 1}) prepare_bends(end);
    check_guide_faces();
}

void Skin::read_sections() {
    const bool has_spine = !definition_.centre_line.empty();
    // Two sections that are closed into a ring would run there and back along the same chord, so
    // without a centre line three are needed. Otherwise two are enough.
    require(definition_.sections.size() >= (definition_.closed && !has_spine ? 3 : 2), error::kFailed);
    for (const LoftDefinition::Chain& chain : definition_.sections) {
        centres_.push_back(sections_.emplace_back(chain).centre());
    }
    // The first section that is not a point decides whether the sections are closed, and all
    // others that are not points must agree. A loft of points alone is refused.
    const auto curve = std::ranges::find_if_not(sections_, &Strand::is_point);
    require(curve != sections_.end(), error::kBadLoftSections);
    closed_sections_ = curve->closed();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        // A point is accepted only as the first or last section of an open loft.
        const bool at_end = !definition_.closed && (i == section_at(0) || i == section_at(1));
        require(sections_[i].is_point() ? at_end : sections_[i].closed() == closed_sections_,
                error::kBadLoftSections);
    }

    // The default transformation is the identity, so without a centre line the sections are
    // interpolated directly in space.
    into_frame_.resize(sections_.size());
    if (!has_spine) return;
    spine_.emplace(
        Course(Strand(definition_.centre_line), centres_, definition_.closed, error::kBadCentreLine));
    const std::vector<double> knots = spine_->knots();
    for (std::size_t i = 0; i < sections_.size(); ++i) into_frame_[i] = spine_->frame(knots[i]).Inverted();
}

void Skin::read_guides() {
    for (const LoftDefinition::Chain& chain : definition_.guides) {
        const Strand strand(chain);
        std::vector<gp_Pnt> feet;
        for (const Strand& section : sections_) feet.push_back(foot_of(strand, section));
        guides_.push_back({Course(strand, feet, definition_.closed, error::kBadGuide), feet});
    }
}

/// Roughly the direction in which the loft passes through a closed section.
gp_Vec Skin::travel(std::size_t section) const {
    // With a spine the answer is the z axis of its frame, turned back into space. This early
    // return also keeps `travel` and `tilt_axis` from calling each other forever: `tilt_axis`
    // calls back only if there is a spine, and the code below is reached only if there is none.
    if (spine_) return gp_Vec(0, 0, 1).Transformed(into_frame_[section].Inverted());
    const std::size_t count = sections_.size();
    std::vector<gp_Vec> guesses;
    for (const Guide& guide : guides_) {
        const double station = guide.course.stations[section];
        guesses.push_back(guide.course.strand.place(station, station).tangent());
    }
    for (const int end : {0, 1}) {
        const LoftEnd& asked = definition_.ends[end];
        if (section != section_at(end)) continue;
        // The guesses must point along rising v. At the last section a direction into the loft
        // runs against that, so it is flipped, and a reversed smooth end flips it once more: end 1
        // with `reversed` set gives +1.
        const double sign = (end == 1) != (asked.kind == Kind::kSmooth && asked.reversed) ? -1 : 1;
        if (asked.kind == Kind::kSmooth) guesses.push_back(sections_[section].place(0, 1).outward() * sign);
        if (asked.kind == Kind::kTilted) guesses.push_back(tilt_axis(end) * sign);
    }
    const bool first = section == 0 && !definition_.closed,
               last = section + 1 == count && !definition_.closed;
    // The chord runs from the section before to the one after. At an open end the section itself
    // stands in for the missing neighbour. In a closed loft the indices wrap: of four sections,
    // section 0 gets the chord from centre 3 to centre 1.
    guesses.emplace_back(centres_[first ? section : (section + count - 1) % count],
                         centres_[last ? section : (section + 1) % count]);
    const gp_Vec normal = sections_[section].area_vector();
    // The guesses are in order of preference. One that lies almost within the plane of the section
    // cannot tell its two sides apart and is passed over.
    for (const gp_Vec& guess : guesses)
        if (std::abs(cosine(guess, normal)) > kSideways) return guess;
    // If no guess helps, the area vector of an end section decides. The boolean serves as the
    // index of the end: a point at the front has no area, so the last section is taken instead.
    return sections_[section_at(sections_.front().is_point())].area_vector();
}

/// Makes closed sections run counter-clockwise about the loft. Returns what undoes the loft's own turning.
std::vector<gp_Trsf> Skin::orient_sections() {
    std::vector<gp_Trsf> upright = into_frame_;
    if (!closed_sections_) return upright;
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i].is_point()) continue;
        // Sections are handled in rising order, so when the turn to the previous section is
        // computed below, that section already has its final direction.
        if (sections_[i].area_vector().Dot(travel(i)) < 0) sections_[i].reverse();
        if (spine_ || i == 0 || sections_[i - 1].is_point()) continue;
        // The right factor is applied first: section i is turned to face like section i - 1, and
        // then takes all the turns gathered so far. After a point the chain starts again from the
        // identity.
        upright[i] = upright[i - 1] * turn_between(sections_[i].area_vector(), sections_[i - 1].area_vector(),
                                                   gp_Vec(centres_[i - 1], centres_[i]));
    }
    return upright;
}

std::vector<double> Skin::chord_knots() {
    constexpr std::array kProbes{0.125, 0.375, 0.625, 0.875};
    std::vector<double> knots{0};
    // A closed loft gets one more chord, from the last section back to the first, and so one more
    // knot than it has sections.
    for (std::size_t i = 1; i < sections_.size() + definition_.closed; ++i) {
        double sum = 0;
        for (std::size_t column = 0; column < columns(); ++column) {
            for (const double u : kProbes)
                sum += matching_[i - 1][column].point(u).Distance(
                    matching_[i % sections_.size()][column].point(u));
        }
        const double chord = sum / (kProbes.size() * columns());
        // Every chord must have some length, so that the knots rise strictly. Mean chords of 2 and
        // 6 give `length_` 8 and the knots 0, 0.25 and 1.
        require(chord > resabs, error::kBadLoftSections);
        knots.push_back(length_ += chord);
    }
    for (double& knot : knots) knot /= length_;
    return knots;
}

gp_Pnt Skin::joint_point(std::size_t section, std::size_t joint) const {
    // The joint after the last column has no column that starts there, so it is read as the end of
    // the last one.
    return joint < columns() ? matching_[section][joint].point(0) : matching_[section].back().point(1);
}

std::size_t Skin::joint_at(std::span<const gp_Pnt> points) const {
    // Open sections have one joint more than columns. Round closed sections the end of the last
    // column is the first joint again, and is not counted twice.
    std::vector<double> distances(columns() + !closed_sections_);
    for (std::size_t joint = 0; joint < distances.size(); ++joint) {
        for (std::size_t i = 0; i < points.size(); ++i)
            distances[joint] += points[i].Distance(joint_point(i, joint));
    }
    return std::ranges::min_element(distances) - distances.begin();
}

void Skin::spread_guides() {
    if (guides_.empty()) return;
    // Calling `knots()` needs `along_`, which the constructor therefore sets first.
    pace_.emplace(knots(), definition_.closed);
    column_starts_ = {0};
    for (std::size_t column = 0; column < columns(); ++column) {
        double width = 0;
        // The widths are summed over the sections without dividing by their number, as only
        // proportions matter later. A column that takes a quarter of each of three sections is
        // 0.75 wide.
        for (const auto& row : matching_) width += row[column].to - row[column].from;
        column_starts_.push_back(column_starts_.back() + width);
    }

    const double round = column_starts_.back();
    std::map<double, const Guide*> knots;
    for (Guide& guide : guides_) {
        guide.joint = joint_at(guide.feet);
        // Two guides on the same joint would pull one place to two targets, so they are refused.
        require(knots.emplace(column_starts_[guide.joint], &guide).second, error::kBadGuide);
    }
    if (closed_sections_) {
        const double first = knots.begin()->first;
        // A knot with no guide holds the loft still there. A lone guide on closed sections gets
        // one on the opposite side, and then itself again one round later: at 0.5 with a round of
        // 3, the knots are 0.5, 2 and 3.5.
        if (knots.size() == 1) knots.emplace(first + round / 2, nullptr);
        knots.emplace(first + round, knots.begin()->second);
    } else {
        // `emplace` leaves an existing entry alone, so a guide that runs along an edge keeps its
        // knot, and an edge without a guide is held still.
        knots.emplace(0, nullptr);
        knots.emplace(round, nullptr);
    }
    std::vector<double> places;
    for (const auto& [place, guide] : knots) {
        places.push_back(place);
        // These pointers refer to elements of `guides_`, which must not grow or be reordered from
        // here on.
        knot_guides_.push_back(guide);
    }
    across_.emplace(places, closed_sections_);
    // Guides at the corners of a polygon are to leave its sides straight.
    spread_linearly_ = std::ranges::all_of(sections_, [](const Strand& section) {
        return section.is_point() || !section.corners(/*kinks_only=*/true).empty();
    });
}

/// The direction of a tilt of zero: into the loft, unless that lies beside the section.
gp_Vec Skin::tilt_axis(int end) const {
    const std::size_t section = section_at(end);
    gp_Vec inwards(centres_[section], centres_[end == 0 ? 1 : section - 1]);
    if (spine_) inwards = travel(section) * (end == 0 ? 1 : -1);
    gp_Vec axis = engine::to_engine(definition_.ends[end].direction);
    // The axis is the direction asked for, or else the normal of the section, or else the way
    // inwards if the section has no area, as at a point.
    if (axis.Magnitude() < resabs) axis = sections_[section].area_vector();
    if (axis.Magnitude() < resabs) axis = inwards;
    // The axis is flipped only when it clearly points out of the loft. One that lies about square
    // to the way inwards keeps the side it was given.
    return axis.Normalized() * (cosine(axis, inwards) < -kSideways ? -1 : 1);
}

double Skin::reach(int end) const {
    const double weight = definition_.ends[end].weight;
    require(std::isfinite(weight));
    // A weight of zero or less counts as 1. With a length of 40, a weight of 1.5 reaches 60.
    return length_ * (weight > 0 ? weight : 1);
}

double Skin::reach(int end, std::size_t column, double u) const {
    const Departure& departure = departures_[end];
    if (departure.log_weights.empty()) return reach(end);
    if (!departure.weight_along) return length_ * std::exp(departure.log_weights.front());
    const std::vector<double>& knots = departure.weight_along->knots();
    const Stretch& stretch = matching_[section_at(end)][column];
    double at = std::lerp(stretch.from, stretch.to, u);
    // Closed sections wrap the place into the one turn that starts at the first knot: with that
    // knot at 0.3, a place of 0.1 becomes 1.1. On open sections the outermost weights hold on to
    // the edges.
    at = closed_sections_ ? at - std::floor(at - knots.front()) : std::clamp(at, knots.front(), knots.back());
    return length_ * std::exp(departure.weight_along->value(departure.log_weights, at));
}

/// The logarithms of the weights run along the section as a cubic spline, so that the weight changes smoothly
/// and stays positive. Weights that hold at almost the same place are one, their geometric mean.
void Skin::prepare_weights(int end) {
    const std::vector<LoftEnd::LocalWeight>& asked = definition_.ends[end].local_weights;
    if (asked.empty()) return;
    const Strand& section = sections_[section_at(end)];
    std::map<double, std::vector<double>> by_place;
    for (const auto& [point, weight] : asked) {
        require(point.is_finite() && std::isfinite(weight) && weight > 0);
        by_place[section.nearest(engine::to_engine(point))].push_back(std::log(weight));
    }

    const double apart = resfit / section.length();
    std::vector<double> knots;
    std::vector<std::vector<double>> logs;
    for (const auto& [place, each] : by_place) {
        // Places are compared with the first of their group, so a row of close places cannot grow
        // into one long group. With `apart` 0.01, the places 0.100 and 0.108 join, and 0.116
        // starts a new group.
        if (knots.empty() || place - knots.back() > apart) {
            knots.push_back(place);
            logs.emplace_back();
        }
        logs.back().insert(logs.back().end(), each.begin(), each.end());
    }
    // The first and last groups may also meet across the start of a closed section. With `apart`
    // 0.01, the places 0.001 and 0.998 are 0.003 apart and become one.
    if (closed_sections_ && knots.size() > 1 && knots.front() + 1 - knots.back() <= apart) {
        logs.front().insert(logs.front().end(), logs.back().begin(), logs.back().end());
        knots.pop_back();
        logs.pop_back();
    }

    Departure& departure = departures_[end];
    for (const std::vector<double>& each : logs)
        departure.log_weights.push_back(std::accumulate(each.begin(), each.end(), 0.0) / each.size());
    const auto [least, most] = std::ranges::minmax(departure.log_weights);
    // Equal weights, or a single one, need no spline. `reach` then finds one logarithm and no
    // `weight_along`, and uses it for the whole section.
    if (most - least < resmch) {
        departure.log_weights.resize(1);
        return;
    }
    if (closed_sections_) knots.push_back(knots.front() + 1);
    departure.weight_along.emplace(knots, closed_sections_, std::array{true, true});
}

void Skin::prepare_end(int end) {
    const LoftEnd& asked = definition_.ends[end];
    if (asked.kind == Kind::kFree) return;
    const std::size_t section = section_at(end);
    // The tangent condition for points and a section that is a point require each other. The other
    // kinds need a curve along which to leave.
    require(sections_[section].is_point() == (asked.kind == Kind::kPointTangent), error::kBadLoftBoundary);
    Departure& departure = departures_[end];
    // The weights come before the guides are pinned below, because the pinned direction is divided
    // by `reach`, which reads them.
    if (asked.kind != Kind::kPointTangent) prepare_weights(end);

    if (asked.kind == Kind::kPointTangent) {
        departure.normal = tilt_axis(end);
    } else if (asked.kind == Kind::kSmooth) {
        const double sign = asked.reversed ? -1 : 1;
        departure.rulings.emplace(
            matching_[section], closed_sections_,
            [sign](const Place& place) { return place.outward() * sign; }, error::kBadLoftBoundary);
    } else {
        require(std::isfinite(asked.angle));
        const gp_Vec axis = tilt_axis(end);
        // The cross product with the axis changes side when the axis runs against the section's
        // area vector, as it does at the far end of a straight loft. Negating the angle makes up
        // for that, so a positive angle leans outwards on closed sections at both ends.
        const double angle = sections_[section].area_vector().Dot(axis) < 0 ? -asked.angle : asked.angle;
        departure.rulings.emplace(
            matching_[section], closed_sections_,
            [axis, angle](const Place& place) {
                return axis * std::cos(angle) + place.tangent().Crossed(axis).Normalized() * std::sin(angle);
            },
            error::kBadLoftBoundary);
    }

    // The loft leaves along each guide, so that the guide's pull does not tip its tangent planes.
    for (const Guide& guide : guides_) {
        const gp_Vec velocity = jet_of([&](double distance) {
                                    return guide.course.strand.point(station(guide, from_end(end, distance)));
                                }).velocity;
        const bool at_chain_end = guide.joint == columns();
        // `take_off` multiplies a ruling by `reach`, so the guide's velocity is divided by it here
        // and comes out unchanged. At a point there are no rulings to adjust, and the guide must
        // already lie in the tangent plane.
        if (departure.rulings)
            departure.rulings->pin(guide.joint,
                                   velocity / reach(end, guide.joint - at_chain_end, at_chain_end ? 1 : 0));
        else
            require(std::abs(cosine(velocity, *departure.normal)) < resfit, error::kBadLoftBoundary);
    }
}

/// The velocity with which the loft leaves an end section.
gp_Vec Skin::take_off(int end, std::size_t column, double u) const {
    const Departure& departure = departures_[end];
    if (departure.rulings) return (*departure.rulings)(column, u) * reach(end, column, u);

    // Twice the spoke is the slope of a parabola that arrives parallel to the normal.
    const std::size_t section = section_at(end), neighbour = end == 0 ? 1 : section - 1;
    // The neighbour's point is carried over by way of the two frames, so the spoke is measured as
    // if the centre line were straight and its bends do not tilt it.
    const gp_Pnt rim = matching_[neighbour][column].point(u).Transformed(into_frame_[neighbour]);
    const gp_Vec spoke(centres_[section], rim.Transformed(into_frame_[section].Inverted()));
    const gp_Vec normal(*departure.normal);
    const double span = std::abs(knots()[neighbour] - knots()[section]);
    // Dividing `reach` by `length_` leaves the weight. With a spoke of 3 within the plane, a span
    // of 0.5 and weight 1, the velocity is 3 * 2 / 0.5 = 12.
    return (spoke - normal * spoke.Dot(normal)) * (2 * reach(end) / length_ / span);
}

/// The derivative in v at an end, within its frame.
gp_XYZ Skin::slope(int end, std::size_t column, double u) const {
    const std::size_t section = section_at(end);
    gp_Vec velocity = take_off(end, column, u);
    if (spine_) {
        const gp_Pnt local = matching_[section][column].point(u).Transformed(into_frame_[section]);
        // A point that rests in the moving frame already has a velocity in space. It is taken off
        // here because `interpolated` applies the frame after the spline, and would otherwise
        // count it twice.
        velocity -= jet_of([&](double distance) {
                        return local.Transformed(spine_->frame(from_end(end, distance)));
                    }).velocity;
    }
    // `take_off` is measured away from the end. At the last section that is towards falling v, so
    // the sign changes.
    return velocity.Transformed(into_frame_[section]).XYZ() * (end == 0 ? 1 : -1);
}

gp_Pnt Skin::interpolated(std::size_t column, double u, double v) const {
    const std::vector<double> weights = along_->weights(v);
    gp_XYZ sum;
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sum += matching_[i][column].point(u).Transformed(into_frame_[i]).XYZ() * weights[i];
    for (const int end : {0, 1}) {
        // The weights of the end slopes follow those of the sections. A free end has no departure
        // prepared, so `slope` must not be called for it.
        if (definition_.ends[end].kind != Kind::kFree)
            sum += slope(end, column, u) * weights[sections_.size() + end];
    }
    return spine_ ? gp_Pnt(sum).Transformed(spine_->frame(v)) : gp_Pnt(sum);
}

gp_Pnt Skin::centre(double v) const {
    const std::vector<double> weights = along_->weights(v);
    gp_XYZ sum;
    for (std::size_t i = 0; i < sections_.size(); ++i)
        sum += centres_[i].Transformed(into_frame_[i]).XYZ() * weights[i];
    for (const int end : {0, 1}) {
        // Ends without rulings add no slope to the centre curve, which includes ends that are
        // points.
        if (!departures_[end].rulings) continue;
        for (std::size_t column = 0; column < columns(); ++column) {
            const Stretch& stretch = matching_[section_at(end)][column];
            // Takes the mean of the slope along the section by four samples in each column,
            // weighted with the column's share: in a stretch 0.2 wide each sample counts 0.05.
            for (const double u : {0.125, 0.375, 0.625, 0.875})
                sum += slope(end, column, u) *
                       (weights[sections_.size() + end] * (stretch.to - stretch.from) / 4);
        }
    }
    return spine_ ? gp_Pnt(sum).Transformed(spine_->frame(v)) : gp_Pnt(sum);
}

/// By how much the second derivative in v falls short, along the normal, of that of the face at an end.
double Skin::missing_bend(int end, std::size_t column, double u) const {
    const Place place = matching_[section_at(end)][column].place(u);
    const Jet jet = jet_of([&](double distance) { return interpolated(column, u, from_end(end, distance)); });
    return place.bend(jet.velocity) - jet.acceleration.Dot(place.normal());
}

void Skin::prepare_bends(int end) {
    const LoftEnd& asked = definition_.ends[end];
    if (asked.kind != Kind::kSmooth || asked.continuity != Continuity::kCurvature) return;
    // The bends are measured on the loft before guides act, so curvature at an end cannot be
    // combined with guides.
    require(guides_.empty(), error::kUnsupported);
    std::vector<gp_Vec>& bends = departures_[end].corner_bends;
    bends.resize(columns() + 1);
    const std::vector<Stretch>& row = matching_[section_at(end)];
    for (std::size_t after = closed_sections_ ? 0 : 1; after < columns(); ++after) {
        // For closed sections the first round pairs column 0 with the last column, and the
        // assignment below then fills both the first and the last entry with the same bend.
        const std::size_t before = (after + columns() - 1) % columns();
        const gp_Vec first = row[before].place(1).normal(), second = row[after].place(0).normal();
        const gp_Vec edge = first.Crossed(second);
        // Where the two normals nearly agree, the system below has no stable solution. The shared
        // bend stays zero, and `bend` then works along the normal alone.
        if (edge.Magnitude() < resfit) continue;
        // Solves for the vector, square to the edge, whose components along the two normals are
        // the two missing bends. With normals along x and y and missing bends of 2 and 3, it is
        // (2, 3, 0).
        bends[after] = bends[before + 1] = (second.Crossed(edge) * missing_bend(end, before, 1) +
                                            edge.Crossed(first) * missing_bend(end, after, 0)) /
                                           edge.SquareMagnitude();
    }
}

/// What is added to the second derivative in v at an end. Two columns agree on it where they meet.
gp_Vec Skin::bend(int end, std::size_t column, double u) const {
    const std::vector<gp_Vec>& corners = departures_[end].corner_bends;
    const gp_Vec shared = corners[column] * (1 - u) + corners[column + 1] * u;
    const gp_Vec normal = matching_[section_at(end)][column].place(u).normal();
    // The shared part is corrected along the normal so that this component is exactly the missing
    // bend. At a solved corner the correction is zero, which is why both columns get the same
    // vector there.
    return shared + normal * (missing_bend(end, column, u) - shared.Dot(normal));
}

double Skin::station(const Guide& guide, double v) const {
    // Less v itself, the stations of a closed guide repeat.
    const double drift = definition_.closed ? 1 : 0;
    std::vector<double> stations(sections_.size());
    // In a closed loft a station of 0.6 at knot 0.5 is stored as 0.1. What is left is periodic and
    // can be interpolated by a closed spline, and v is added again at the end.
    for (std::size_t i = 0; i < stations.size(); ++i)
        stations[i] = guide.course.stations[i] - drift * knots()[i];
    return pace_->value(stations, v) + drift * v;
}

/// From the unguided loft to the guide.
gp_Vec Skin::pull(const Guide& guide, double v) const {
    const gp_Pnt unguided =
        guide.joint < columns() ? interpolated(guide.joint, 0, v) : interpolated(columns() - 1, 1, v);
    return {unguided, guide.course.strand.point(station(guide, v))};
}

/// One for each of `knot_guides_`.
std::vector<double> Skin::guide_weights(std::size_t column, double u) const {
    const std::vector<double>& knots = across_->knots();
    double at = std::lerp(column_starts_[column], column_starts_[column + 1], u);
    // With closed sections the knots start at the first guide, not at 0, so places before it are
    // moved on by one round. With open sections the first knot is 0 and this does nothing.
    if (at < knots.front()) at += column_starts_.back();
    std::vector<double> weights(knots.size());
    if (spread_linearly_) {
        // The search leaves out the first and last knots, so `next` has a neighbour on each side
        // of the place even at the very edges. With knots 0, 1 and 3, a place of 2.5 gives weights
        // of 0.25 and 0.75 to the last two.
        const std::size_t next = std::upper_bound(knots.begin() + 1, knots.end() - 1, at) - knots.begin();
        weights[next] = (at - knots[next - 1]) / (knots[next] - knots[next - 1]);
        weights[next - 1] = 1 - weights[next];
    } else {
        // A closed spline has one weight fewer than knots, as its last knot repeats the first. The
        // weight left over stays zero, so that the first guide is not counted twice.
        std::copy_n(across_->weights(at).begin(), knots.size() - closed_sections_, weights.begin());
    }
    return weights;
}

gp_Pnt Skin::guided(std::size_t column, double u, double v) const {
    gp_Pnt result = interpolated(column, u, v);
    if (guides_.empty()) return result;
    const std::vector<double> weights = guide_weights(column, u);
    // Knots without a guide take their share of the weight but pull nothing, and so the effect of
    // a guide fades towards them.
    for (std::size_t i = 0; i < weights.size(); ++i)
        if (knot_guides_[i] && weights[i] != 0) result.Translate(pull(*knot_guides_[i], v) * weights[i]);
    return result;
}

/// What makes the column beside the first or the last guide continue that guide's face.
gp_Vec Skin::side_blend(int side, std::size_t column, double u, double v) const {
    const Continuity wanted = definition_.guide_continuity[side];
    // A single guide is both the first and the last, so side 1 is skipped to keep its correction
    // from being added twice.
    if (guides_.empty() || wanted == Continuity::kPosition || (side == 1 && guides_.size() == 1)) return {};
    const Guide& guide = outer_guide(side);
    const int end = guide.joint == 0 ? 0 : 1;
    if (column != end * (columns() - 1)) return {};

    const double at = station(guide, v);
    const Place place = guide.course.strand.place(at, 0.5);
    const gp_Vec normal = place.normal();
    // Measures `guided` and not `point`, since `point` calls this method and the two would never
    // end.
    const Jet jet = jet_of([&](double distance) { return guided(column, from_end(end, distance), v); });
    const double tip = jet.velocity.Dot(normal);
    // Cancels the part of the slope across the guide that leaves the plane tangent to its face.
    // The hump dies out with two derivatives at the far edge of the column, so the next column is
    // not disturbed.
    double lift = -tip * slope_hump(from_end(end, u));
    if (wanted == Continuity::kCurvature) {
        // The bend is asked for the velocity that remains once the tip is removed, as that is how
        // the corrected surface crosses the guide.
        lift += (place.bend(jet.velocity - normal * tip) - jet.acceleration.Dot(normal)) *
                bend_hump(from_end(end, u));
    }
    return normal * lift;
}

/// A guide's face can only be continued at the edge of a sheet, and where the sections continue it too.
void Skin::check_guide_faces() const {
    for (const int side : {0, 1}) {
        if (guides_.empty() || definition_.guide_continuity[side] == Continuity::kPosition) continue;
        const std::size_t joint = outer_guide(side).joint;
        require(!closed_sections_ && (joint == 0 || joint == columns()), error::kBadLoftBoundary);
        for (const double v : knots()) {
            // At a section the blend must be next to nothing, or it would push the surface off the
            // section. So each section has to meet the guide's face smoothly by itself.
            require(side_blend(side, std::min(joint, columns() - 1), 0.5, v).Magnitude() < resfit / 10,
                    error::kBadLoftBoundary);
        }
    }
}

gp_Pnt Skin::point(std::size_t column, double u, double v) const {
    gp_Pnt result = guided(column, u, v);
    // Here `end` counts two different things: the side of the sheet in u for `side_blend`, and the
    // end of the loft in v for the bend.
    for (const int end : {0, 1}) {
        result.Translate(side_blend(end, column, u, v));
        const double span = end == 0 ? knots()[1] : 1 - knots()[knots().size() - 2];
        const double depth = from_end(end, v) / span;
        // The bend acts only between the end and the section next to it, and fades out there with
        // two derivatives. The square of the span undoes the scaling of `depth`: with a span of
        // 0.25, the factor 0.0625 cancels the 16 that differentiating twice brings in.
        if (!departures_[end].corner_bends.empty() && depth < 1)
            result.Translate(bend(end, column, u) * (span * span * bend_hump(depth)));
    }
    return result;
}

Quilt Skin::quilt() const {
    Quilt quilt{
        .breaks = along_->breaks(), .closed_in_u = closed_sections_, .closed_in_v = definition_.closed};
    const auto append = [](auto& list, const auto& more) {
        list.insert(list.end(), more.begin(), more.end());
    };
    if (spine_) append(quilt.breaks, spine_->breaks());
    for (const Guide& guide : guides_) {
        const Stretch used{&guide.course.strand, guide.course.stations.front(), guide.course.stations.back()};
        for (const Break& each : used.breaks()) {
            double v = 0.5;
            // Finds by bisection the v at which the guide reaches the break, from 0.5 in steps of
            // 0.25, 0.125 and so on. This relies on the station rising with v.
            for (double step = 0.25; step > resmch; step /= 2)
                v += station(guide, v) < std::lerp(used.from, used.to, each.at) ? step : -step;
            quilt.breaks.push_back({v, each.continuity});
        }
    }
    for (std::size_t column = 0; column < columns(); ++column) {
        Panel panel{[this, column](double u, double v) { return point(column, u, v); }};
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const Breaks breaks = matching_[i][column].breaks();
            // Rulings are made from the tangents of the section, so the surface beside such an end
            // is one derivative less smooth at the section's breaks than the section is.
            const bool ruled = (i == section_at(0) && departures_[0].rulings) ||
                               (i == section_at(1) && departures_[1].rulings);
            append(panel.breaks, ruled ? differentiated(breaks) : breaks);
            append(panel.sources, matching_[i][column].sources());
        }
        for (const double knot : across_ ? across_->knots() : std::vector<double>()) {
            const double start = column_starts_[column], width = column_starts_[column + 1] - start;
            // Turns a knot into the column's own u, after bringing it back into the first round: a
            // knot at 2 in a column that starts at 1 and is 2 wide lies at 0.5. Linear spreading
            // leaves a kink there, the spline keeps two derivatives.
            panel.breaks.push_back(
                {(std::fmod(knot, column_starts_.back()) - start) / width, spread_linearly_ ? 0 : 2});
        }
        quilt.panels.push_back(std::move(panel));
    }
    return quilt;
}

std::vector<std::vector<position>> Skin::mappings() const {
    std::vector<std::vector<position>> result = definition_.mappings;
    std::vector<bool> listed(columns() + !closed_sections_);
    for (const std::vector<position>& mapping : result) {
        std::vector<gp_Pnt> points;
        for (const position& point : mapping) points.push_back(engine::to_engine(point));
        // Each given mapping claims the joint nearest to it over all sections. The joints left
        // unclaimed are then added from the matching, so every joint is covered.
        listed[joint_at(points)] = true;
    }
    for (std::size_t joint = 0; joint < listed.size(); ++joint) {
        if (listed[joint]) continue;
        result.emplace_back();
        for (std::size_t i = 0; i < sections_.size(); ++i)
            result.back().push_back(engine::from_engine(joint_point(i, joint)));
    }
    return result;
}

}  // namespace VEK::ops::loft
