#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/loopClass.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

namespace VEK::ops::recognise::detail {
namespace {

/// The axis of a circular cone or cylinder whose face has its material outside: the wall of a hole.
std::optional<axis_line> bore_axis(const FACE* face) {
    const surface* equation = face->equation();
    const cone* wall = equation ? equation->as<cone>() : nullptr;
    if (!wall || !wall->circular() || face->double_sided()) return std::nullopt;
    const axis_line axis = *wall->is_revolved();
    for (const EDGE* edge : edges_of(face)) {
        for (const position& point : samples_of(edge, 3)) {
            const vector radial =
                (point - axis.root) - axis.direction * dot(point - axis.root, axis.direction);
            // An apex lies on the axis and tells nothing.
            if (radial.len() > kSamePlace && dot(normal_of(face, point), radial) >= 0) return std::nullopt;
        }
    }
    return axis;
}

/// A face of the hole about `axis`: a wall, or a flat ring or floor square to it bounded by circles about it.
bool in_stack(const FACE* face, const axis_line& axis) {
    if (const std::optional<axis_line> own = bore_axis(face)) return same_axis(*own, axis);
    const surface* equation = face->equation();
    const plane* flat = equation ? equation->as<plane>() : nullptr;
    if (!flat || face->double_sided() || cross(flat->normal(), axis.direction).len() > kParallel)
        return false;
    return std::ranges::all_of(edges_of(face),
                               [&](const EDGE* edge) { return circle_about(edge, axis).has_value(); });
}

/// The axis pointing along its largest component, so that a hole's two ends are told apart alike everywhere.
unit_vector canonical(const unit_vector& direction) {
    std::size_t largest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (std::abs(direction[i]) > std::abs(direction[largest]) + kParallel) largest = i;
    }
    return direction[largest] < 0 ? unit_vector(-direction) : direction;
}

/// The range along the axis of a face's edges.
interval heights_of(const FACE* face, const axis_line& axis) {
    interval heights;
    for (const EDGE* edge : edges_of(face)) {
        if (const auto circle = circle_about(edge, axis)) {
            heights |= circle->height;
            continue;
        }
        for (const position& point : samples_of(edge, 17)) heights |= dot(point - axis.root, axis.direction);
    }
    return heights;
}

/// Where the axis passes through the face's surface, as a height along it; none where it does not meet it.
std::optional<double> axis_meets(const FACE* face, const axis_line& axis, double start) {
    double height = start;
    for (int step = 0; step < 100; ++step) {
        const position on_axis = axis.root + axis.direction * height;
        const position on_face = face->equation()->point_perp(on_axis).point;
        if (distance(on_axis, on_face) < kSamePlace) return height;
        height = dot(on_face - axis.root, axis.direction);
    }
    return std::nullopt;
}

/// Where a hole meets the rest of the body: round circles about its axis, or along a curve round its wall
/// where it opens into a curved face.
struct Opening {
    double height;
    double radius;
    const LOOP* rim = nullptr;  ///< The wall's loop along a curved opening.
    /// The bore of another hole, or of a hollow like one, that this one runs into there; null where it opens
    /// onto anything else.
    const FACE* into = nullptr;
};

/// Whether a loop of a hole's wall runs once round the wall, as an end of the hole does.
bool runs_round(const LOOP* loop) {
    const loop_class kind = classify(loop);
    return kind == loop_class::kRoundU || kind == loop_class::kRoundV;
}

/// The openings of a stack of faces about `axis`; none where it does not open as a hole does, at sharp
/// convex edges. Another hole that crosses a wall's side, or overlaps it, leaves a loop on it that does not
/// run round it, which is no opening: `is_hole_wall` says which faces are walls of other holes.
std::optional<std::vector<Opening>> openings_of(const std::vector<FACE*>& stack, const axis_line& axis,
                                                const std::function<bool(const FACE*)>& is_hole_wall) {
    std::vector<Opening> openings;
    for (const FACE* face : stack) {
        for (const EDGE* edge : edges_of(face)) {
            const std::vector<FACE*> across = faces_across(edge, face);
            const auto outside = std::ranges::find_if(
                across, [&](FACE* other) { return std::ranges::count(stack, other) == 0; });
            if (outside == across.end()) continue;
            if (convexity_of(edge) != edge_convexity::kConvex) return std::nullopt;
            if (const std::optional<AxialCircle> circle = circle_about(edge, axis)) {
                const bool known = std::ranges::any_of(openings, [&](const Opening& o) {
                    return !o.rim && std::abs(o.height - circle->height) < kSamePlace;
                });
                if (!known) openings.push_back({circle->height, circle->radius});
                continue;
            }
            const cone* wall = face->equation()->as<cone>();
            if (!wall || !wall->cylinder() || !edge->equation()) return std::nullopt;
            const LOOP* rim = loop_holding(face, edge);
            if (!runs_round(rim)) {
                if (!is_hole_wall(*outside)) return std::nullopt;
                continue;
            }
            // It runs into a bore, of a hole or not, rather than out of the body, where any face round it is
            // one.
            const FACE* into = nullptr;
            for (const COEDGE* coedge : rim->coedges()) {
                for (const FACE* other : faces_across(coedge->edge(), face)) {
                    const std::optional<axis_line> bore = bore_axis(other);
                    if (!into && bore && !same_axis(*bore, axis)) into = other;
                }
            }
            if (std::ranges::any_of(openings, [&](const Opening& o) { return o.rim == rim; })) continue;
            const position near = samples_of(edge, 3)[1];
            const std::optional<double> height =
                axis_meets(*outside, axis, dot(near - axis.root, axis.direction));
            if (!height) return std::nullopt;
            openings.push_back({*height, wall->base_radius(), rim, into});
        }
    }
    // A hole that runs on through another one enters and leaves it: neither is an opening of its own.
    std::vector<Opening> kept;
    for (const Opening& opening : openings) {
        const bool passes = opening.into && std::ranges::count_if(openings, [&](const Opening& o) {
                                                return o.into == opening.into;
                                            }) > 1;
        if (!passes) kept.push_back(opening);
    }
    return kept;
}

std::optional<Feature> hole_of(const std::vector<FACE*>& stack, const axis_line& found,
                               const std::function<bool(const FACE*)>& is_hole_wall) {
    const axis_line axis{found.root, canonical(found.direction)};
    const std::optional<std::vector<Opening>> all_openings = openings_of(stack, axis, is_hole_wall);
    if (!all_openings) return std::nullopt;
    const std::vector<Opening>& openings = *all_openings;
    if (openings.empty() || openings.size() > 2) return std::nullopt;

    // The top is where it opens from outside rather than into another bore, then the wider opening, and of
    // two alike the one further along the axis.
    const Opening& top = *std::ranges::max_element(openings, [](const Opening& a, const Opening& b) {
        if ((a.into == nullptr) != (b.into == nullptr)) return a.into != nullptr;
        return std::abs(a.radius - b.radius) > kSamePlace ? a.radius < b.radius : a.height < b.height;
    });
    interval all;
    for (const FACE* face : stack) all |= heights_of(face, axis);
    const double inwards = std::abs(all.high() - top.height) > std::abs(all.low() - top.height) ? 1 : -1;
    const auto depth_of = [&](double height) { return (height - top.height) * inwards; };

    Feature hole{.kind = Kind::kRadialHole, .change = Change::kRemoves, .faces = stack};
    HoleMeasures& measures = hole.hole;
    measures.direction = unit_vector(axis.direction * inwards);
    measures.top = axis.root + axis.direction * top.height;
    measures.through = openings.size() == 2;

    struct Wall {
        const FACE* face;
        const cone* surface;
        double from, to;
        double widest;
    };
    std::vector<Wall> walls;
    for (const FACE* face : stack) {
        const cone* wall = face->equation()->as<cone>();
        if (!wall) continue;
        const interval heights = heights_of(face, axis);
        const double a = depth_of(heights.low()), b = depth_of(heights.high());
        double widest = wall->cylinder() ? wall->base_radius() : 0;
        for (const EDGE* edge : edges_of(face)) {
            if (const auto circle = circle_about(edge, axis)) widest = std::max(widest, circle->radius);
        }
        // The pieces of a wall on either side of a hole that crosses it are one step.
        const auto piece =
            std::ranges::find_if(walls, [&](const Wall& w) { return same_surface(w.face, face); });
        if (piece != walls.end()) {
            piece->from = std::min({piece->from, a, b});
            piece->to = std::max({piece->to, a, b});
            piece->widest = std::max(piece->widest, widest);
            continue;
        }
        walls.push_back({face, wall, std::min(a, b), std::max(a, b), widest});
    }
    std::ranges::sort(walls, {}, &Wall::from);
    for (const Wall& wall : walls) {
        const double angle = wall.surface->cylinder() ? 0.0 : 2 * std::abs(wall.surface->half_angle());
        measures.steps.push_back({wall.widest, wall.to - wall.from, angle});
    }
    const auto bore = std::ranges::find_if(walls.rbegin(), walls.rend(),
                                           [](const Wall& wall) { return wall.surface->cylinder(); });
    if (bore == walls.rend()) return std::nullopt;
    double area = 0;
    for (const HoleStep& step : measures.steps)
        area += (2 * step.radius - step.length * std::tan(step.angle / 2)) / 2 * step.length;
    hole.area = area;
    hole.axis = axis_line{measures.top, measures.direction};
    measures.bore_radius = bore->surface->base_radius();
    // Through, it is as deep as its openings lie apart on its axis; a wall that ends in another hole's may
    // reach beyond that at its sides.
    const auto far = std::ranges::find_if(openings, [&](const Opening& o) { return &o != &top; });
    measures.depth = far != openings.end() ? std::abs(far->height - top.height) : bore->to;
    hole.path = {measures.top, measures.top + measures.direction * measures.depth};
    if (!measures.through && !walls.empty() && !walls.back().surface->cylinder() &&
        walls.back().from >= bore->to - kSamePlace)
        measures.tip_angle = 2 * std::abs(walls.back().surface->half_angle());
    if (walls.size() > 1 && &walls.front() != &*bore) {
        const HoleStep& first = measures.steps.front();
        if (first.radius > measures.bore_radius + kSamePlace) {
            measures.rim_radius = first.radius;
            measures.rim_depth = first.length;
            measures.rim_angle = first.angle;
        }
    }
    return hole;
}

}  // namespace

std::vector<Feature> find_holes(BODY* body) {
    // The coaxial stacks of faces that may be holes, each grown from a bore.
    struct Stack {
        std::vector<FACE*> faces;
        axis_line axis;
    };
    std::vector<Stack> stacks;
    std::vector<FACE*> taken;
    const std::vector<FACE*> order = faces_of(body);
    for (FACE* face : order) {
        if (std::ranges::count(taken, face)) continue;
        const std::optional<axis_line> axis = bore_axis(face);
        if (!axis || !face->equation()->as<cone>()->cylinder()) continue;
        std::vector<FACE*> stack{face};
        for (std::size_t i = 0; i < stack.size(); ++i) {
            for (EDGE* edge : edges_of(stack[i])) {
                for (FACE* other : faces_across(edge, stack[i])) {
                    if (std::ranges::count(stack, other) == 0 && in_stack(other, *axis))
                        stack.push_back(other);
                }
            }
        }
        taken.insert(taken.end(), stack.begin(), stack.end());
        stacks.push_back({std::move(stack), *axis});
    }
    const auto stack_holding = [&](const FACE* face) {
        return std::ranges::find_if(stacks,
                                    [&](const Stack& s) { return std::ranges::count(s.faces, face); });
    };

    // A hole that runs right through another one is in two pieces, one on each side, coaxial and on one
    // surface: they are one hole.
    for (std::size_t i = 0; i < stacks.size(); ++i) {
        const auto other_bore = [&](const FACE* face) {
            const std::optional<axis_line> axis = bore_axis(face);
            return axis && !same_axis(*axis, stacks[i].axis);
        };
        const auto entered = [&](const Stack& stack) {
            std::vector<const FACE*> faces;
            const auto openings = openings_of(stack.faces, stack.axis, other_bore);
            for (const Opening& opening : openings.value_or(std::vector<Opening>{}))
                if (opening.into) faces.push_back(opening.into);
            return faces;
        };
        for (std::size_t j = i + 1; j < stacks.size(); ++j) {
            if (!same_axis(stacks[i].axis, stacks[j].axis)) continue;
            const auto same_wall = [&](const FACE* a) {
                return std::ranges::any_of(stacks[j].faces, [&](const FACE* b) {
                    return a->equation()->as<cone>() && same_surface(a, b);
                });
            };
            if (std::ranges::none_of(stacks[i].faces, same_wall)) continue;
            const std::vector<const FACE*> mine = entered(stacks[i]), theirs = entered(stacks[j]);
            const bool shared = std::ranges::any_of(mine, [&](const FACE* into) {
                return std::ranges::any_of(theirs, [&](const FACE* other) {
                    return other == into || (stack_holding(into) != stacks.end() &&
                                             stack_holding(into) == stack_holding(other));
                });
            });
            if (!shared) continue;
            stacks[i].faces.insert(stacks[i].faces.end(), stacks[j].faces.begin(), stacks[j].faces.end());
            stacks.erase(stacks.begin() + std::ptrdiff_t(j));
            j = i;
        }
    }
    for (Stack& stack : stacks)
        std::ranges::sort(stack.faces, {},
                          [&](FACE* f) { return std::ranges::find(order, f) - order.begin(); });

    // Holes that cross or overlap one another each need the other to be a hole: keep those whose
    // neighbours are holes too, until none is dropped.
    std::vector<bool> is_hole(stacks.size(), true);
    std::vector<std::optional<Feature>> holes(stacks.size());
    const auto other_hole = [&](std::size_t i) {
        return [&, i](const FACE* face) {
            const auto holding = stack_holding(face);
            return holding != stacks.end() && is_hole[std::size_t(holding - stacks.begin())] &&
                   !same_axis(holding->axis, stacks[i].axis);
        };
    };
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (std::size_t i = 0; i < stacks.size(); ++i) {
            if (!is_hole[i]) continue;
            holes[i] = hole_of(stacks[i].faces, stacks[i].axis, other_hole(i));
            if (!holes[i]) dropped = true;
            is_hole[i] = holes[i].has_value();
        }
    }
    std::vector<Feature> found;
    for (std::optional<Feature>& hole : holes) {
        if (hole) found.push_back(std::move(*hole));
    }
    return found;
}

Feature cam_of(const Feature& hole) {
    Feature cam{.kind = Kind::kCam, .change = hole.change, .faces = hole.faces};
    const HoleMeasures& measures = hole.hole;
    cam.location = measures.top;
    const bool countersunk = measures.rim_radius > 0 && measures.rim_angle > 0;
    const bool counterbored = measures.rim_radius > 0 && measures.rim_angle == 0;
    cam.subtype = countersunk        ? CamSubtype::kCountersunkHole
                  : counterbored     ? CamSubtype::kCounterboredHole
                  : measures.through ? CamSubtype::kThroughHole
                                     : CamSubtype::kBlindHole;
    for (const HoleStep& step : measures.steps) {
        cam.steps.push_back({.direction = measures.direction,
                             .length = step.length,
                             .radius = step.radius,
                             .angle = step.angle});
    }
    cam.hole = measures;
    return cam;
}

}  // namespace VEK::ops::recognise::detail
