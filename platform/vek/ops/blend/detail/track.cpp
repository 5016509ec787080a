/*
 * Follows a blend along its guide and divides the way into stretches, each on one set of supports.
 * The constructor solves sections at intervals, lets the ball move to tangent faces or on to an
 * edge, and bisects for the places where the supports change. It then cuts stretches at kinks of
 * the size laws and may join the two ends of a closed way. The probes leave milestones, by which
 * points are later matched to distances. Call `trim` before `run_out`, since it sets the end
 * stretch back to the limit.
 */
#include "platform/vek/ops/blend/detail/track.h"

#include <algorithm>
#include <cmath>

#include <Precision.hxx>
#include <TopExp.hxx>

#include "platform/vek/math/bisection.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::ops::blend {
namespace {

constexpr int kFewestProbes = 8;
constexpr int kMostProbes = 96;
/// A change of support this close to a vertex of the guide lies at it.
constexpr double kSnap = 1e-4;
/// In reaches: enough to get through an end face that is some 15 degrees off the edge's own direction.
constexpr double kRunOut = 4.0;

bool are_alike(const Supports& a, const Supports& b) {
    return std::ranges::equal(a, b, [](const Support& x, const Support& y) { return x.is_like(y); });
}

bool is_held(const Section& section, std::size_t side) {
    return section.supports[side].surface->holds(section.contacts[side]);
}

bool touches(const TopoDS_Edge& edge, const std::vector<TopoDS_Edge>& chain) {
    return std::ranges::any_of(chain, [&](const TopoDS_Edge& link) {
        TopoDS_Vertex common;
        return TopExp::CommonVertex(edge, link, common);
    });
}

}  // namespace

// `m_closed` reads `m_guide` and `m_plan`, so they must stay declared before it. A closed guide of
// length 100 that is blended from 0 to 60 counts as open. Joining comes last because it can move
// the start of the first stretch below 0.
Track::Track(const Terrain& terrain, Guide guide, TrackPlan plan)
    : m_terrain(&terrain),
      m_guide(std::move(guide)),
      m_plan(std::move(plan)),
      m_closed(m_guide.is_closed() && m_plan.to - m_plan.from > m_guide.length() - resabs) {
    require(m_plan.to - m_plan.from > resabs, error::kBadBlendSize);
    survey();
    split_at_kinks();
    if (m_closed) join_ends();
}

std::optional<Section> Track::try_section(const Supports& supports, double distance) const {
    double fraction = distance / m_guide.length();
    // Distances past the seam wrap for the size laws only: on a length of 100, -5 has the fraction
    // 0.95. Exactly 0 and 1 stay as they are, and the guide gets the distance unwrapped.
    if (m_closed && (fraction < 0 || fraction > 1)) fraction -= std::floor(fraction);
    const SectionRule rule{
        m_plan.profile, m_plan.convex, {m_plan.sizes[0].at(fraction), m_plan.sizes[1].at(fraction)}};
    return solve_section(supports, rule, m_guide.at(distance));
}

bool Track::move_to_tangent_face(const Section& section, std::size_t side, Supports& supports) const {
    const gp_Pnt& contact = section.contacts[side].point;
    double nearest = section.reach();
    bool moved = false;
    for (const TopoDS_Face& face : section.supports[side].surface->tangent_faces(*m_terrain)) {
        if (!m_plan.confined_to.empty() && !m_plan.confined_to.contains(face)) continue;
        Supports trial = section.supports;
        trial[side] = {&m_terrain->surface(face)};
        const Foot foot = trial[side].surface->foot(contact);
        const bool faces_alike = foot.normal.Dot(section.contacts[side].normal) > 0;
        if (faces_alike && foot.point.Distance(contact) < nearest && trial[side].surface->holds(foot)) {
            nearest = foot.point.Distance(contact);
            supports[side] = trial[side];
            moved = true;
        }
    }
    return moved;
}

/// The edge over which the contact has left its face, unless that is one on which the blend ends.
TopoDS_Edge Track::brink_under(const Section& section, std::size_t side) const {
    TopoDS_Edge brink;
    double nearest = Precision::Infinite();
    for (const TopoDS_Edge& edge : engine::edges_in(section.supports[side].surface->face())) {
        // Smooth edges are left out, as `move_to_tangent_face` deals with the faces across them.
        if (!m_terrain->is_sharp(edge)) continue;
        // The ends of a face are as near as its side to a contact that is abreast of them.
        const double distance =
            distance_to(edge, section.contacts[side].point) + (touches(edge, m_plan.edges) ? resfit : 0);
        if (distance < nearest) {
            nearest = distance;
            brink = edge;
        }
    }
    return brink.IsNull() || touches(brink, m_plan.edges) ? TopoDS_Edge() : brink;
}

/// The section on whichever faces hold it. Where none does, it rests on the surface of the face that it left.
Section Track::probe(double distance) {
    constexpr int kMostMoves = 3;
    // Takes the last seat that starts at or before `distance`: with seats from 0, 10 and 25, 12
    // gets the one from 10. The first also serves smaller distances. There must be at least one
    // seat, and they must be in order.
    const auto seat = std::ranges::upper_bound(m_plan.seats.begin() + 1, m_plan.seats.end(), distance, {},
                                               &TrackPlan::Seat::from) -
                      1;
    Supports supports;
    for (const TopoDS_Face& face : seat->faces) supports.push_back({&m_terrain->surface(face)});

    std::optional<Section> section = try_section(supports, distance);
    // Moving one side shifts both contacts, so the section is solved anew after each round. After
    // the last round it stands even if a face does not hold it.
    for (int move = 0; section && move < kMostMoves; ++move) {
        bool moved = false;
        for (std::size_t side = 0; side < supports.size(); ++side) {
            if (!is_held(*section, side)) moved |= move_to_tangent_face(*section, side, supports);
        }
        if (!moved) break;
        section = try_section(supports, distance);
    }
    require(section.has_value(), error::kNoRollingBall);

    // A brink is sought only while the other side still rests on its face. The loop then ends,
    // because the new section is not the one that these tests were made on.
    for (std::size_t side = 0; m_plan.roll_on_edges && side < supports.size(); ++side) {
        if (is_held(*section, side) || !is_held(*section, 1 - side)) continue;
        supports[side].brink = brink_under(*section, side);
        section = try_section(supports, distance);
        require(section.has_value(), error::kNoRollingBall);
        break;
    }
    for (const Support& support : section->supports) {
        if (std::ranges::find(m_faces, support.surface->face()) == m_faces.end())
            m_faces.push_back(support.surface->face());
    }
    return *section;
}

/// The first distance in the interval at which the blend has left `supports`.
double Track::change_between(double before, double after, const Supports& supports) {
    const auto is_on_supports = [&](double distance) {
        return are_alike(probe(distance).supports, supports);
    };
    // Takes the end of the final bracket that is already off `supports`, so that `survey` gets
    // past the change.
    return bisect_to_width({before, after}, Precision::Confusion() / 10, is_on_supports).failing;
}

void Track::survey() {
    std::vector<double> joints{m_plan.from};
    for (const double joint : m_guide.joints()) {
        if (joint > m_plan.from + kSnap && joint < m_plan.to - kSnap) joints.push_back(joint);
    }
    joints.push_back(m_plan.to);

    bool rests_somewhere = false;
    const auto visit = [&](double distance) {
        const Section section = probe(distance);
        rests_somewhere |= is_held(section, 0) || is_held(section, 1);
        m_reach = std::max(m_reach, section.reach());
        if (m_stretches.empty()) m_stretches.push_back({m_plan.from, m_plan.to, section.supports});
        double known = m_milestones.empty() ? distance : m_milestones.back().distance;
        // Several changes may lie between two probes. Each turn finds the next one and opens a
        // stretch with what the ball rests on just after it.
        while (!are_alike(m_stretches.back().supports, section.supports)) {
            known = change_between(known, distance, m_stretches.back().supports);
            const auto joint =
                std::ranges::find_if(joints, [&](double j) { return std::abs(j - known) < 2 * kSnap; });
            const double change = joint == joints.end() ? known : *joint;
            // Just at a vertex the two sides need not have changed together.
            known = std::min(distance, std::max(known, change + kSnap));
            m_stretches.back().to = change;
            m_stretches.push_back({change, m_plan.to, probe(known).supports});
        }
        m_milestones.push_back({distance, m_guide.at(distance).Location()});
    };
    for (std::size_t leg = 0; leg + 1 < joints.size(); ++leg) {
        const double from = joints[leg] + kSnap;
        const double to = std::max(from, joints[leg + 1] - kSnap);
        // Has to come first: it sets `m_reach`, which is 0 until the first visit and is a divisor
        // below.
        visit(from);
        // Two probes per reach, within limits: with a reach of 2, a leg of 30.5 gets 30 and a leg
        // of 3 gets the minimum of 8.
        const int count = int(std::clamp<double>(2 * (to - from) / m_reach, kFewestProbes, kMostProbes));
        for (int i = 1; i <= count; ++i) visit(std::lerp(from, to, double(i) / count));
    }
    require(rests_somewhere, error::kBlendTooLarge);
    // Two changes that snap to one joint leave an empty stretch between them: at a joint at 10, it
    // runs from 10 to 10.
    std::erase_if(m_stretches, [](const Stretch& stretch) { return stretch.to - stretch.from < resabs; });
}

void Track::split_at_kinks() {
    for (const SizeLaw& law : m_plan.sizes) {
        for (const double fraction : law.kinks()) {
            const double kink = fraction * m_guide.length();
            // A kink at 0.25 of a guide of length 80 splits a stretch from 0 to 50 at 20, and both
            // parts keep its supports. One within `kSnap` of a stretch's end makes no split.
            const auto stretch = std::ranges::find_if(
                m_stretches, [&](const Stretch& s) { return kink > s.from + kSnap && kink < s.to - kSnap; });
            if (stretch == m_stretches.end()) continue;
            Stretch before = *stretch;
            before.to = stretch->from = kink;
            m_stretches.insert(stretch, before);
        }
    }
}

/// The start of a closed guide is no reason for an edge across the blend.
void Track::join_ends() {
    for (const SizeLaw& law : m_plan.sizes) {
        require(std::abs(law.at(0.0) - law.at(1.0)) < resabs, error::kBadBlendSize);
        if (!law.is_constant()) return;
    }
    if (m_stretches.size() > 1 && are_alike(m_stretches.front().supports, m_stretches.back().supports)) {
        // On a length of 100, stretches 0 to 30, 30 to 70 and 70 to 100 become -30 to 30 and 30 to
        // 70.
        m_stretches.front().from = m_stretches.back().from - m_guide.length();
        m_stretches.pop_back();
    }
}

// `trim` lets the ends pass each other by less than `resabs`, so the length may be slightly
// negative here.
bool Track::is_spent() const { return m_plan.to - m_plan.from < resabs; }

void Track::trim(bool start, double distance) {
    (start ? m_plan.from : m_plan.to) = distance;
    require(m_plan.to - m_plan.from > -resabs, error::kBlendTooLarge);
    // One stretch is kept whatever happens, to carry the new limit. Trimming the start to 12 drops
    // a stretch from 0 to 10 and makes the next, from 10 to 40, start at 12.
    while (m_stretches.size() > 1 && m_stretches.front().to < m_plan.from + kSnap)
        m_stretches.erase(m_stretches.begin());
    while (m_stretches.size() > 1 && m_stretches.back().from > m_plan.to - kSnap) m_stretches.pop_back();
    (start ? m_stretches.front().from : m_stretches.back().to) = distance;
}

void Track::run_out(bool start) {
    constexpr int kChecks = 4;
    constexpr double kShortest = 0.02;
    Stretch& stretch = start ? m_stretches.front() : m_stretches.back();
    const double sign = start ? -1.0 : 1.0;
    const double least_reach = section(stretch, limit(start)).reach() / 4;
    // The supports stay the same beyond the limit, where they may diverge or close up. So the
    // sections along the extension must exist, with a reach between a quarter of that at the limit
    // and twice the largest.
    const auto fits = [&](double length) {
        for (int i = 1; i <= kChecks; ++i) {
            const auto beyond = try_section(stretch.supports, limit(start) + sign * length * i / kChecks);
            if (!beyond || beyond->reach() < least_reach || beyond->reach() > 2 * m_reach) return false;
        }
        return true;
    };
    // Given enough room, a reach of 5 is tried with lengths 20, 10, 5 and so on; at 0.1 or less
    // there is no run-out.
    double length = std::min(kRunOut * m_reach, m_guide.room_beyond(start));
    while (length > kShortest * m_reach && !fits(length)) length /= 2;
    if (length <= kShortest * m_reach) return;
    const double end = limit(start) + sign * length;
    (start ? stretch.from : stretch.to) = end;
    // Gives `distance_of` a start near points beside the run-out. Milestones may be out of order
    // from here on, which matters only to `survey`.
    m_milestones.push_back({end, m_guide.at(end).Location()});
}

const Track::Stretch& Track::stretch_at(double distance) const {
    // After `join_ends` the first stretch also covers the end of the guide, which lies past the
    // last stretch.
    if (m_closed && distance > m_stretches.back().to) return m_stretches.front();
    return *(
        std::ranges::upper_bound(m_stretches.begin() + 1, m_stretches.end(), distance, {}, &Stretch::from) -
        1);
}

Section Track::section(double distance) const { return section(stretch_at(distance), distance); }

Section Track::section(const Stretch& stretch, double distance) const {
    std::optional<Section> found = try_section(stretch.supports, distance);
    require(found.has_value(), error::kNoRollingBall);
    return std::move(*found);
}

double Track::distance_of(const gp_Pnt& point) const {
    const auto nearest = std::ranges::min_element(
        m_milestones, {}, [&](const Milestone& m) { return m.point.SquareDistance(point); });
    return m_guide.abreast_of(point, nearest->distance);
}

bool Track::is_abreast(const gp_Pnt& point) const {
    if (m_closed) return true;
    const double distance = distance_of(point);
    return distance > m_plan.from && distance < m_plan.to;
}

bool Track::covers(const gp_Pnt& point) const {
    const double distance = distance_of(point);
    // Unlike `is_abreast`, this goes by the ends of the stretches, which include run-outs.
    if (!m_closed &&
        (distance < m_stretches.front().from - kSnap || distance > m_stretches.back().to + kSnap)) {
        return false;
    }
    const auto there = try_section(stretch_at(distance).supports, distance);
    return there && there->covers(point);
}

}  // namespace VEK::ops::blend
