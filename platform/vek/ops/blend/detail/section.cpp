/*
 * Finds a blend's cross-section in the plane normal to an edge, and derives the profile curve and
 * the tests on it from the result. solve_section starts with the hub on the edge and lets Newton's
 * method move either the hub, where a ball is rolled, or the contacts, one after the other. Both
 * ways build their steps from linear conditions, three of which step_meeting intersects. The
 * methods of Section only read the hub and contacts, so they need a solved section. nested_ball
 * uses the same conditions with a third surface in place of the plane.
 */
#include "platform/vek/ops/blend/detail/section.h"

#include <algorithm>
#include <cmath>

#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_BezierCurve.hxx>
#include <gp_Mat.hxx>

#include "platform/vek/math/constants.h"

namespace VEK::ops::blend {
namespace {

// Running out of steps counts as failure.
constexpr int kMaxSteps = 40;
constexpr double kSettled = 1e-9;
// For unit normals the determinant is the volume they span, which nears zero as they come to lie
// in one plane.
constexpr double kSingular = 1e-7;

/// A linear condition on a step: its component along `normal` is `distance`.
struct Condition {
    gp_XYZ normal;
    double distance;
};

// Solves the three conditions as a linear system with the normals as rows. Normals along x, y and
// z with distances 1, 2 and 3 give the step (1, 2, 3).
std::optional<gp_Vec> step_meeting(const Condition& a, const Condition& b, const Condition& c) {
    gp_Mat rows;
    rows.SetRows(a.normal, b.normal, c.normal);
    // Written as a negation so that a determinant that is not a number is refused too.
    if (!(std::abs(rows.Determinant()) > kSingular)) return {};
    return gp_Vec(gp_XYZ(a.distance, b.distance, c.distance).Multiplied(rows.Inverted()));
}

// Keeps a step in the section plane, or brings a point back to it: a point 3 in front of the plane
// gets the distance -3.
Condition onto_plane(const gp_Ax1& frame, const gp_Pnt& point) {
    return {frame.Direction().XYZ(), gp_Vec(point, frame.Location()).Dot(frame.Direction())};
}

/// The ball of a convex blend rolls inside the material.
gp_Dir towards_ball(const Foot& contact, bool convex) { return convex ? -contact.normal : contact.normal; }

// Treats the surface as its tangent plane at the contact. With radius 5 and a centre 4 above that
// plane, the step has to rise by 1.
Condition at_distance(const Foot& contact, bool convex, const gp_Pnt& centre, double radius) {
    const gp_Dir up = towards_ball(contact, convex);
    return {up.XYZ(), radius - gp_Vec(contact.point, centre).Dot(up)};
}

// Subtracts two conditions so that the unknown radius of a full round drops out. With heights 4
// over `a` and 6 over `b` the distance is -4 + 6 = 2: the step must gain 2 more height over `a`
// than over `b`.
Condition equally_far(const Foot& a, const Foot& b, bool convex, const gp_Pnt& centre) {
    const Condition from_a = at_distance(a, convex, centre, 0.0);
    const Condition from_b = at_distance(b, convex, centre, 0.0);
    return {from_a.normal - from_b.normal, from_a.distance - from_b.distance};
}

// Brings the contacts up to date with the hub, which must happen after every move, as the
// conditions read both.
void touch(Section& section, bool use_brinks) {
    for (std::size_t i = 0; i < section.supports.size(); ++i) {
        const Support& support = section.supports[i];
        Foot& contact = section.contacts[i];
        if (use_brinks && !support.brink.IsNull()) {
            contact.point = foot_on_curve(support.brink, section.hub);
            // On a brink the ball rests on a curve, so the normal is taken from the spoke to the
            // hub, with the sign that towards_ball undoes. A hub on the brink itself gives no
            // direction, and the former normal stays.
            const gp_Vec up(contact.point, section.hub);
            if (up.Magnitude() > resabs) contact.normal = section.rule.convex ? -up : up;
        } else {
            contact = support.surface->foot(section.hub, contact.uv);
        }
    }
}

/// Where the supports leave a knife edge or a crack tangentially, their normals are opposite there and
/// Newton's method has no step. The ball rests where they have drawn apart far enough: its centre moves off
/// one support, away from the edge, until it is far enough from the other, in steps that grow by a quarter.
/// Along a support that curves away from the other, the ball may be reached only from that other.
bool leave_cusp(Section& section, const gp_Ax1& frame) {
    // At most 32 places are tried in each direction: 1.25^31 / 16 is about 63.1, still below 64.
    constexpr double kFirst = 1.0 / 16;
    constexpr double kGrowth = 1.25;
    constexpr double kFarthest = 64;
    const bool convex = section.rule.convex;
    const double size = std::max(section.rule.sizes[0], section.rule.sizes[1]);
    for (const int from : {0, 1}) {
        const int to = 1 - from;
        const Support& base = section.supports[from];
        // Lies in the section plane and is tangent to the base. Which way leads into the face is
        // not known, hence both senses below.
        const gp_Vec across = gp_Vec(section.contacts[from].normal).Crossed(frame.Direction());
        for (const double sense : {1.0, -1.0}) {
            for (double along = kFirst * size; along < kFarthest * size; along *= kGrowth) {
                const Foot foot = base.surface->foot(frame.Location().Translated(across * (sense * along)));
                // Past the border of the face there is nothing to rest on, so this direction is
                // given up.
                if (!base.surface->holds(foot)) break;
                const gp_Pnt centre =
                    foot.point.Translated(gp_Vec(towards_ball(foot, convex)) * section.rule.sizes[from]);
                const Foot other = section.supports[to].surface->foot(centre);
                // Still too close to the other support, so walk on. The first centre that is far
                // enough may overshoot a little, which settle_ball corrects.
                if (gp_Vec(other.point, centre).Dot(towards_ball(other, convex)) < section.rule.sizes[to])
                    continue;
                // The section is changed only on success.
                section.contacts[from] = foot;
                section.contacts[to] = other;
                section.hub = centre;
                return true;
            }
        }
    }
    return false;
}

/// Newton's method on the distances from the centre to the supports, whose gradients are the normals.
bool settle_ball(Section& section, const gp_Ax1& frame, bool use_brinks) {
    const bool convex = section.rule.convex;
    // A full round compares either side with the middle support and never reads the sizes. With
    // two supports each side has its own radius.
    const auto condition = [&](int side) {
        const Foot& contact = section.contacts[side];
        return section.contacts.size() > 2
                   ? equally_far(contact, section.contacts[2], convex, section.hub)
                   : at_distance(contact, convex, section.hub, section.rule.sizes[side]);
    };
    // The first step needs contacts that belong to the starting hub.
    touch(section, use_brinks);
    for (int i = 0; i < kMaxSteps; ++i) {
        const auto step = step_meeting(condition(0), condition(1), onto_plane(frame, section.hub));
        if (!step) return false;
        section.hub.Translate(*step);
        touch(section, use_brinks);
        if (step->Magnitude() < kSettled) {
            // A small step alone does not prove a ball: the spoke must also follow the normal on
            // the proper side, which fails where the nearest point is merely on a border. The
            // length is tested first because a gp_Dir cannot be made from a null vector.
            return std::ranges::all_of(section.contacts, [&](const Foot& contact) {
                const gp_Vec up(contact.point, section.hub);
                return !contact.folded && up.Magnitude() > resabs &&
                       gp_Dir(up).IsEqual(towards_ball(contact, convex), resfit);
            });
        }
    }
    return false;
}

/// Moves the contact to where the circle about the edge meets its surface.
bool settle_chamfer(Section& section, const gp_Ax1& frame, int side) {
    Foot& contact = section.contacts[side];
    const double width = section.rule.sizes[side];
    const gp_Vec leftwards = gp_Vec(contact.normal).Crossed(frame.Direction()).Normalized();
    // A first guess on the tangent plane, at the full width from the edge; the loop then follows
    // the curvature of the surface.
    gp_Pnt point = section.hub.Translated(leftwards * (side == 0 ? width : -width));
    for (int i = 0; i < kMaxSteps; ++i) {
        contact = section.supports[side].surface->foot(point, contact.uv);
        const gp_Vec spoke(section.hub, point);
        // The three conditions are the tangent plane, the section plane and the circle about the
        // hub, linearised along the spoke. With width 2 and a spoke of 1.9 the point must move 0.1
        // outwards. Convexity is irrelevant here, as a plane at distance 0 is the same from both
        // sides.
        const auto step = step_meeting(at_distance(contact, false, point, 0.0), onto_plane(frame, point),
                                       {spoke.Normalized().XYZ(), width - spoke.Magnitude()});
        if (!step) return false;
        if (step->Magnitude() < kSettled) return true;
        point.Translate(*step);
    }
    return false;
}

// For the other profiles the hub stays on the edge and the sizes are measured from there.
bool has_ball(BlendProfile profile) {
    return profile == BlendProfile::Round || profile == BlendProfile::CurvatureContinuous;
}

/// Where the tangents meet of an arc about `hub` from `a` to `b`.
gp_Pnt shoulder(const gp_Pnt& hub, const gp_Pnt& a, const gp_Pnt& b) {
    // Solves for the point whose projections on the two spokes are their lengths. At radius 1 and
    // a right angle this is the corner of the unit square. Parallel spokes would divide by zero.
    const gp_Dir to_a(gp_Vec(hub, a));
    const gp_Dir to_b(gp_Vec(hub, b));
    const double cosine = to_a.Dot(to_b);
    const double ra = hub.Distance(a);
    const double rb = hub.Distance(b);
    return hub.Translated((gp_Vec(to_a) * (ra - cosine * rb) + gp_Vec(to_b) * (rb - cosine * ra)) /
                          (1 - cosine * cosine));
}

void add_arc(Profile& profile, const gp_Pnt& hub, const gp_Pnt& to) {
    // Continues from the last pole, so the profile must already have one. A middle weight of the
    // cosine of half the angle, 0.7071 for a quarter turn, makes the conic a true circle if both
    // spokes are equally long.
    const gp_Pnt from = profile.poles.back();
    profile.poles.insert(profile.poles.end(), {shoulder(hub, from, to), to});
    profile.weights.insert(profile.weights.end(),
                           {std::cos(gp_Vec(hub, from).Angle(gp_Vec(hub, to)) / 2), 1.0});
}

/// A quintic whose first three poles at either end give it the tangent and the curvature of the support.
Profile curvature_continuous(const Section& section) {
    constexpr int kDegree = 5;
    constexpr double kPoleSpacing = 0.32;  // Of the way to the shoulder: close to the round's own shape.
    const gp_Pnt apex = shoulder(section.hub, section.contacts[0].point, section.contacts[1].point);
    Profile profile{std::vector<gp_Pnt>(kDegree + 1), std::vector<double>(kDegree + 1, 1.0), kDegree};
    for (const int side : {0, 1}) {
        const Foot& contact = section.contacts[side];
        const Support& support = section.supports[side];
        const gp_Vec step = gp_Vec(contact.point, apex) * kPoleSpacing;
        const gp_Vec bend = support.brink.IsNull() ? support.surface->bend(contact, step) : gp_Vec();
        // The third pole sets the second derivative. For degree 5 a curvature vector `bend` needs
        // 5/4 of the squared step: a step of 0.4 and a bend of 1 give 0.2. On a brink the bend is
        // zero.
        const gp_Vec offsets[] = {
            {}, step, step * 2 + bend * (step.SquareMagnitude() * kDegree / (kDegree - 1))};
        for (int i = 0; i < 3; ++i)
            profile.poles[side == 0 ? i : kDegree - i] = contact.point.Translated(offsets[i]);
    }
    return profile;
}

}  // namespace

Handle(Geom_Curve) Profile::bezier() const {
    // The arrays wrap the vectors' memory without copying it; the curve makes its own copy.
    const int count = int(poles.size());
    return new Geom_BezierCurve(TColgp_Array1OfPnt(poles[0], 1, count),
                                TColStd_Array1OfReal(weights[0], 1, count));
}

Profile Section::profile() const {
    if (rule.profile == BlendProfile::Chamfer) return {{contacts[0].point, contacts[1].point}, {1.0, 1.0}, 1};
    if (rule.profile == BlendProfile::CurvatureContinuous) return curvature_continuous(*this);
    // Contacts are stored left, right, middle, so the middle one is visited before the right. One
    // arc has 3 poles, two arcs have 5 and make 2 spans.
    Profile arcs{{contacts[0].point}, {1.0}, 2};
    if (contacts.size() > 2) add_arc(arcs, hub, contacts[2].point);
    add_arc(arcs, hub, contacts[1].point);
    return arcs;
}

Handle(Geom_Curve) Section::curve() const {
    const gp_Pnt& left = contacts[0].point;
    const gp_Pnt& right = contacts[1].point;
    if (rule.profile == BlendProfile::Chamfer) return GC_MakeSegment(left, right).Value().get();
    // Unequal sizes make a conic that is no circle. A full round has equal sizes unless they were
    // set, and goes on to the arc.
    if (rule.profile == BlendProfile::CurvatureContinuous || rule.sizes[0] != rule.sizes[1]) {
        return profile().bezier();
    }
    return GC_MakeArcOfCircle(left, crest(), right).Value().get();
}

gp_Pnt Section::crest() const {
    return contacts.size() > 2 ? contacts[2].point : profile().bezier()->Value(0.5);
}

// A rolled convex blend bulges from its hub towards the air, a concave one has the air on the
// hub's side, and without a ball both are reversed. The spoke of a chamfer is not square to it
// when its sizes differ, so the normal of the chord is used and the spoke only picks its sign.
gp_Dir Section::outward() const {
    const gp_Dir from_hub(gp_Vec(hub, crest()));
    if (rule.profile != BlendProfile::Chamfer)
        return has_ball(rule.profile) == rule.convex ? from_hub : -from_hub;
    const gp_Dir across = plane_normal().Crossed(gp_Vec(contacts[0].point, contacts[1].point));
    return (across.Dot(from_hub) < 0) == rule.convex ? across : -across;
}

gp_Dir Section::plane_normal() const { return gp_Vec(hub, contacts[0].point).Crossed(gp_Vec(hub, crest())); }

double Section::reach() const {
    const gp_Pnt middle = crest();
    // Without a ball the hub is the corner of the wedge and counts; the centre of a ball lies
    // outside the wedge.
    double reach = has_ball(rule.profile) ? 0.0 : middle.Distance(hub);
    for (const gp_Pnt& pole : profile().poles) reach = std::max(reach, middle.Distance(pole));
    return reach;
}

bool Section::covers(const gp_Pnt& point) const {
    constexpr double kMargin = 1.1;
    constexpr double kCurvedMargin = 1.5;  // Curved faces meet further out than their tangents do.
    if (!has_ball(rule.profile))
        return hub.Distance(point) < kMargin * std::max(rule.sizes[0], rule.sizes[1]);
    const gp_Pnt middle = crest();
    // A point at the hub has no direction to measure an angle by.
    if (middle.Distance(point) > kCurvedMargin * reach() || hub.Distance(point) < resabs) return false;
    const gp_Vec axis(hub, middle);
    const double spread =
        std::max(axis.Angle(gp_Vec(hub, contacts[0].point)), axis.Angle(gp_Vec(hub, contacts[1].point)));
    // Contacts at 45 degrees from the axis admit points up to 49.5 degrees. The distance test
    // above is needed as well, since this cone has no end.
    return axis.Angle(gp_Vec(hub, point)) < kMargin * spread;
}

std::optional<Section> solve_section(const Supports& supports, const SectionRule& rule, const gp_Ax1& frame) {
    Section section{rule, supports, {}, frame.Location()};
    // A full round is exempt because its sizes are not used.
    if (std::min(rule.sizes[0], rule.sizes[1]) < resabs && supports.size() == 2) return {};
    // The test for a cusp and settle_chamfer both read these normals before any step is made.
    for (const Support& support : supports) section.contacts.push_back(support.surface->foot(section.hub));

    const bool has_brink = std::ranges::any_of(supports, [](const Support& s) { return !s.brink.IsNull(); });
    if (has_ball(rule.profile) && supports.size() == 2 &&
        section.contacts[0].normal.IsOpposite(section.contacts[1].normal, kSmoothAngle) &&
        !leave_cusp(section, frame))
        return {};
    // Brinks come second: the pass on the surfaces alone supplies a hub near enough to start from.
    const bool solved =
        has_ball(rule.profile)
            ? settle_ball(section, frame, false) && (!has_brink || settle_ball(section, frame, true))
            : settle_chamfer(section, frame, 0) && settle_chamfer(section, frame, 1);
    if (!solved) return {};
    // Spokes on one line leave the section plane undefined and would break shoulder and
    // plane_normal. The last contact is the right one of two, or the middle one of three, which is
    // the next along the profile.
    const gp_Vec to_left(section.hub, section.contacts[0].point);
    const gp_Vec to_next(section.hub, section.contacts.back().point);
    if (to_left.IsParallel(to_next, resfit)) return {};
    return section;
}

// Solves for the first three surfaces; further ones are only checked at the end. Heights are
// signed, so a centre at the radius on the wrong side is off by twice the radius.
std::optional<gp_Pnt> nested_ball(std::span<const Surface* const> surfaces, double radius, bool convex,
                                  const gp_Pnt& seed) {
    gp_Pnt centre = seed;
    const auto condition = [&](const Surface* surface) {
        return at_distance(surface->foot(centre), convex, centre, radius);
    };
    for (int i = 0; i < kMaxSteps; ++i) {
        const auto step =
            step_meeting(condition(surfaces[0]), condition(surfaces[1]), condition(surfaces[2]));
        if (!step) break;
        centre.Translate(*step);
        if (step->Magnitude() > kSettled) continue;
        // Measured afresh at the final centre, so a surface beyond the third that the ball misses
        // yields none.
        const auto touches = [&](const Surface* s) { return std::abs(condition(s).distance) < resabs / 10; };
        if (std::ranges::all_of(surfaces, touches)) return centre;
        break;
    }
    return {};
}

}  // namespace VEK::ops::blend
