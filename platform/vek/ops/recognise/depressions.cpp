#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/convexity.h"
#include "platform/vek/ops/curves/pointFit.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

namespace VEK::ops::recognise::detail {
namespace {

bool holds(const std::vector<FACE*>& faces, const FACE* face) { return std::ranges::count(faces, face) > 0; }

/// Grows the depression beyond `rim` of `host`. It stops at the inner loops of other faces, where it opens
/// again, and does not go through its own faces' inner loops, beyond which lie features of their own, unless
/// `across_floors`. Null where it reaches the host other than through the host's inner loops.
std::optional<Depression> grown_from(FACE* host, LOOP* rim, bool across_floors = false) {
    Depression depression{.host = host, .rim = rim};
    for (const COEDGE* coedge : rim->coedges()) {
        for (FACE* face : faces_across(coedge->edge(), host)) {
            if (!holds(depression.faces, face)) depression.faces.push_back(face);
        }
    }
    for (std::size_t i = 0; i < depression.faces.size(); ++i) {
        FACE* face = depression.faces[i];
        const auto loops = face->loops();
        std::vector<bool> inner;
        for (const LOOP* loop : loops) inner.push_back(is_inner(loop));
        // A face whose loops are all holes has no outer boundary: it runs round a closed surface, as a tube
        // that dives under the host does, and its loops bound it, not features of their own.
        const bool runs_round = std::ranges::all_of(inner, std::identity{});
        for (std::size_t l = 0; l < inner.size(); ++l) {
            LOOP* loop = loops[l];
            const bool own_inner = inner[l] && !runs_round;
            for (const COEDGE* coedge : loop->coedges()) {
                for (FACE* other : faces_across(coedge->edge(), face)) {
                    if (holds(depression.faces, other)) continue;
                    LOOP* across = loop_holding(other, coedge->edge());
                    if (other == host) {
                        if (across == rim) continue;
                        if (!is_inner(across)) return std::nullopt;
                    }
                    if (other == host || is_inner(across)) {
                        if (std::ranges::count(depression.other_openings, across) == 0)
                            depression.other_openings.push_back(across);
                        continue;
                    }
                    if (own_inner && !across_floors) continue;
                    // A face on the host's surface across the depression is an island of the host, as inside
                    // a ring groove: the depression opens round it too.
                    if (same_surface(other, host)) {
                        if (std::ranges::count(depression.islands, across) == 0)
                            depression.islands.push_back(across);
                        continue;
                    }
                    depression.faces.push_back(other);
                }
            }
        }
    }
    if (depression.faces.empty()) return std::nullopt;
    const bool convex = all_edges(rim, edge_convexity::kConvex);
    const bool concave = all_edges(rim, edge_convexity::kConcave);
    depression.change = convex ? Change::kRemoves : concave ? Change::kAdds : Change::kEither;
    return depression;
}

Feature reading(Kind kind, const Depression& depression) {
    return {.kind = kind, .change = depression.change, .faces = depression.faces};
}

const plane* plane_of(const FACE* face) {
    const surface* equation = face->equation();
    return equation ? equation->as<plane>() : nullptr;
}

/// The direction from the host's plane into the depression: into the material for a pocket, out of it for a
/// boss.
std::optional<unit_vector> depth_direction(const Depression& depression) {
    const plane* host = plane_of(depression.host);
    if (!host || depression.change == Change::kEither) return std::nullopt;
    const unit_vector out = normal_of(depression.host, host->root_point());
    return depression.change == Change::kRemoves ? unit_vector(-out) : out;
}

/// The planar faces square to `direction`, each with its distance along it from the host.
std::vector<std::pair<FACE*, double>> caps_of(const Depression& depression, const unit_vector& direction) {
    const plane* host = plane_of(depression.host);
    std::vector<std::pair<FACE*, double>> caps;
    for (FACE* face : depression.faces) {
        const plane* flat = plane_of(face);
        if (flat && biparallel(flat->normal(), direction, kParallel))
            caps.emplace_back(face, dot(flat->root_point() - host->root_point(), direction));
    }
    return caps;
}

/// Whether the face runs along `direction`: a plane that holds it, or a cylinder about it.
bool is_wall_along(const FACE* face, const unit_vector& direction) {
    const surface* equation = face->equation();
    if (const plane* flat = equation->as<plane>())
        return std::abs(dot(flat->normal(), direction)) < kParallel;
    if (const cone* wall = equation->as<cone>())
        return wall->cylinder() && biparallel(wall->axis(), direction, kParallel);
    return false;
}

position centroid_of(const LOOP* loop) {
    vector sum;
    int count = 0;
    for (const COEDGE* coedge : loop->coedges()) {
        for (const position& point : samples_of(coedge->edge(), 9)) {
            sum += point.as_vector();
            ++count;
        }
    }
    return position(sum / count);
}

std::vector<EDGE*> edges_in(const LOOP* loop) {
    std::vector<EDGE*> edges;
    for (const COEDGE* coedge : loop->coedges()) edges.push_back(coedge->edge());
    return edges;
}

}  // namespace

std::vector<Depression> find_depressions(BODY* body) {
    std::vector<Depression> depressions;
    for (FACE* host : faces_of(body)) {
        if (host->double_sided()) continue;
        const surface* equation = host->equation();
        const bool ball = equation && equation->as<sphere>() && host->loops().size() == 1;
        for (LOOP* loop : host->loops()) {
            if (!ball && !is_inner(loop)) continue;
            std::optional<Depression> found = grown_from(host, loop);
            if (!found) continue;
            found->whole_boundary = ball;
            // A groove round an island flush with the host, whose floor holds the island in an inner loop, is
            // also the whole ring beyond that floor.
            std::optional<Depression> ring;
            if (!ball && std::ranges::any_of(found->faces, [](const FACE* face) {
                    return std::ranges::any_of(face->loops(), is_inner);
                })) {
                ring = grown_from(host, loop, /*across_floors=*/true);
                if (ring && (ring->islands.size() <= found->islands.size() ||
                             ring->other_openings.size() != found->other_openings.size()))
                    ring.reset();
                if (ring) ring->across_floors = true;
            }
            for (std::optional<Depression>* kept : {&found, &ring}) {
                if (!*kept) continue;
                // A tunnel is found from each of its openings: keep it once.
                const auto same = [&](const Depression& other) {
                    return other.across_floors == (*kept)->across_floors &&
                           std::ranges::is_permutation(other.faces, (*kept)->faces);
                };
                if (std::ranges::none_of(depressions, same)) depressions.push_back(std::move(**kept));
            }
        }
    }
    return depressions;
}

namespace {

/// A pocket or boss in a curved face: its floor or top is a flat face apart from the rim that lies furthest
/// from it along a direction that the face it opens in faces away from (a pocket) or towards (a boss) all
/// round the rim, and every face lies between that and the rim. Its depth is the tallest of its walls: from
/// the rim's highest point to its floor, or from the lowest to its top.
std::optional<Feature> curved_pocket_of(const Depression& depression) {
    if (depression.change == Change::kEither) return std::nullopt;
    if (depression.whole_boundary && depression.change != Change::kRemoves) return std::nullopt;
    const double sense = depression.change == Change::kRemoves ? -1 : 1;
    std::vector<std::pair<position, unit_vector>> rim;
    for (const COEDGE* coedge : depression.rim->coedges()) {
        for (const position& point : samples_of(coedge->edge()))
            rim.emplace_back(point, normal_of(depression.host, point));
    }
    std::vector<position> inside;
    for (const FACE* face : depression.faces) {
        for (const EDGE* edge : edges_of(face))
            std::ranges::copy(samples_of(edge), std::back_inserter(inside));
    }
    if (depression.whole_boundary) {
        const sphere* ball = depression.host->equation()->as<sphere>();
        const auto within = [&](const position& p) {
            return distance(p, ball->centre()) < ball->radius() + kSamePlace;
        };
        if (!std::ranges::all_of(inside, within)) return std::nullopt;
    }
    std::optional<Feature> best;
    for (FACE* face : depression.faces) {
        const plane* flat = plane_of(face);
        // A flat face that reaches the rim is a step that runs out of the face, not a floor.
        const auto on_rim = [&](const COEDGE* coedge) {
            return std::ranges::count(faces_across(coedge->edge(), depression.host), face) > 0;
        };
        if (!flat || std::ranges::any_of(depression.rim->coedges(), on_rim)) continue;
        // A floor faces out of the pocket, into the material's way; a top faces out along the boss.
        const unit_vector direction(normal_of(face, flat->root_point()) * (sense < 0 ? -1 : 1));
        if (std::ranges::any_of(
                rim, [&](const auto& at) { return sense * dot(at.second, direction) < kParallel; }))
            continue;
        const auto level = [&](const position& p) { return dot(p.as_vector(), direction); };
        const double cap = level(flat->root_point());
        double opening = HUGE_VAL;
        for (const COEDGE* coedge : depression.rim->coedges())
            opening = std::min(opening, least_along(coedge->edge(), direction));
        const double depth = cap - opening;
        const bool between = std::ranges::all_of(inside, [&](const position& p) {
            return level(p) <= cap + kSamePlace && level(p) >= opening - kSamePlace;
        });
        if (!between || depth < kSamePlace || (best && *best->depth >= depth)) continue;
        best = reading(Kind::kPocketProtrusion, depression);
        best->depth = depth;
        best->direction = direction;
    }
    return best;
}

}  // namespace

std::optional<Feature> pocket_of(const Depression& depression) {
    if (!depression.other_openings.empty()) return std::nullopt;
    if (!plane_of(depression.host)) return curved_pocket_of(depression);
    const std::optional<unit_vector> direction = depth_direction(depression);
    if (!direction) return std::nullopt;
    const auto caps = caps_of(depression, *direction);
    const auto deepest = std::ranges::max_element(caps, {}, &std::pair<FACE*, double>::second);
    if (deepest == caps.end() || deepest->second < kSamePlace) return std::nullopt;
    Feature pocket = reading(Kind::kPocketProtrusion, depression);
    pocket.depth = deepest->second;
    pocket.direction = *direction;
    return pocket;
}

namespace {

/// A pocket or boss in a curved face whose walls all run along its direction to one floor or top: swept from
/// the outline of that floor or top, as far as its tallest wall.
std::optional<Feature> curved_extrusion_of(const Depression& depression) {
    const std::optional<Feature> pocket = curved_pocket_of(depression);
    if (!pocket || depression.whole_boundary) return std::nullopt;
    const unit_vector direction = *pocket->direction;
    const FACE* cap = nullptr;
    for (const FACE* face : depression.faces) {
        const plane* flat = plane_of(face);
        if (flat && biparallel(flat->normal(), direction, kParallel) && !cap) {
            cap = face;
        } else if (!is_wall_along(face, direction)) {
            return std::nullopt;
        }
    }
    if (!cap) return std::nullopt;
    const auto loops = cap->loops();
    const auto outline = std::ranges::find_if(loops, [](const LOOP* loop) { return !is_inner(loop); });
    if (outline == loops.end()) return std::nullopt;
    Feature extrusion = reading(Kind::kExtrusion, depression);
    extrusion.direction = direction;
    extrusion.length = *pocket->depth;
    extrusion.area = enclosed_area(*outline, direction);
    extrusion.section = edges_in(*outline);
    const position end = centroid_of(*outline);
    extrusion.path = {end - direction * *pocket->depth, end};
    return extrusion;
}

}  // namespace

std::optional<Feature> extrusion_of(const Depression& depression) {
    if (!plane_of(depression.host)) return curved_extrusion_of(depression);
    const std::optional<unit_vector> direction = depth_direction(depression);
    if (!direction) return std::nullopt;
    const auto caps = caps_of(depression, *direction);
    std::optional<double> length;
    if (depression.other_openings.empty()) {
        // One floor or top, all at one level, and walls along the direction between it and the rim.
        for (const auto& [cap, depth] : caps) {
            if (length && std::abs(*length - depth) > kSamePlace) return std::nullopt;
            length = depth;
        }
    } else if (depression.other_openings.size() == 1 && caps.empty()) {
        // Through: it opens again in a plane square to the direction.
        FACE* other = depression.other_openings.front()->face();
        const plane* far = plane_of(other);
        if (!far || !biparallel(far->normal(), *direction, kParallel)) return std::nullopt;
        length = dot(far->root_point() - plane_of(depression.host)->root_point(), *direction);
    }
    if (!length || *length < kSamePlace) return std::nullopt;
    for (FACE* face : depression.faces) {
        const bool cap = std::ranges::any_of(caps, [&](const auto& c) { return c.first == face; });
        if (!cap && !is_wall_along(face, *direction)) return std::nullopt;
    }
    Feature extrusion = reading(Kind::kExtrusion, depression);
    extrusion.direction = *direction;
    extrusion.length = *length;
    extrusion.area = enclosed_area(depression.rim, *direction);
    for (const LOOP* island : depression.islands) *extrusion.area -= enclosed_area(island, *direction);
    extrusion.section = edges_in(depression.rim);
    const position start = centroid_of(depression.rim);
    extrusion.path = {start, start + *direction * *length};
    return extrusion;
}

std::optional<Feature> tunnel_of(const Depression& depression) {
    if (depression.other_openings.empty() || depression.change != Change::kRemoves) return std::nullopt;
    return reading(Kind::kTunnel, depression);
}

std::optional<Feature> slot_of(const Depression& depression) {
    // Two flat walls that face each other across the width, closed at each end by a half cylinder of half
    // that width, or by nothing where the slot runs out.
    const std::optional<unit_vector> direction = depth_direction(depression);
    if (!direction || depression.change != Change::kRemoves || depression.other_openings.size() > 1)
        return std::nullopt;
    std::vector<const FACE*> flats, ends;
    const auto caps = caps_of(depression, *direction);
    for (const FACE* face : depression.faces) {
        if (std::ranges::any_of(caps, [&](const auto& c) { return c.first == face; })) continue;
        if (!is_wall_along(face, *direction)) return std::nullopt;
        (face->equation()->as<plane>() ? flats : ends).push_back(face);
    }
    if (flats.size() != 2 || ends.size() != 2) return std::nullopt;
    const plane* a = plane_of(flats[0]);
    const plane* b = plane_of(flats[1]);
    if (!biparallel(a->normal(), b->normal(), kParallel)) return std::nullopt;
    const double width = std::abs(dot(b->root_point() - a->root_point(), a->normal()));
    for (const FACE* end : ends) {
        if (std::abs(end->equation()->as<cone>()->base_radius() - width / 2) > kSamePlace)
            return std::nullopt;
    }
    const cone* first = ends[0]->equation()->as<cone>();
    const cone* second = ends[1]->equation()->as<cone>();
    const vector along = second->centre() - first->centre();
    const vector run = along - *direction * dot(along, *direction);
    double height = 0;
    if (!caps.empty()) {
        height = caps.front().second;
    } else {
        const plane* far = plane_of(depression.other_openings.front()->face());
        if (!far) return std::nullopt;
        height = dot(far->root_point() - plane_of(depression.host)->root_point(), *direction);
    }
    Feature slot = reading(Kind::kCam, depression);
    slot.subtype = caps.empty() ? CamSubtype::kThroughSlot : CamSubtype::kBlindSlot;
    slot.location = centroid_of(depression.rim);
    slot.steps.push_back(
        {.direction = *direction, .length = run.len() + width, .width = width, .height = height});
    return slot;
}

Feature generic_of(const Depression& depression) { return reading(Kind::kGeneric, depression); }

}  // namespace VEK::ops::recognise::detail

namespace VEK::ops::recognise::detail {
namespace {

/// The least arc about `axis` through `root` that holds all the points, as its two end angles, with the
/// frame that they are measured in.
struct Turn {
    vector x, y;
    double from = 0, to = 0;
};

std::optional<Turn> turn_holding(const std::vector<position>& points, const position& root,
                                 const unit_vector& axis) {
    Turn turn;
    const vector first = points.front() - root;
    turn.x = normalise(first - axis * dot(first, axis));
    turn.y = cross(axis, turn.x);
    std::vector<double> angles;
    for (const position& point : points) {
        const vector radial = point - root;
        angles.push_back(std::atan2(dot(radial, turn.y), dot(radial, turn.x)));
    }
    std::ranges::sort(angles);
    // The arc leaves out the widest gap between neighbouring angles.
    std::size_t gap = angles.size() - 1;
    double widest = angles.front() + 2 * M_PI - angles.back();
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] > widest) {
            widest = angles[i + 1] - angles[i];
            gap = i;
        }
    }
    if (widest < 1e-3) return std::nullopt;
    turn.from = angles[(gap + 1) % angles.size()];
    turn.to = angles[gap];
    if (turn.to < turn.from) turn.to += 2 * M_PI;
    return turn;
}

std::vector<position> boundary_points(const FACE* face) {
    std::vector<position> points;
    for (const EDGE* edge : edges_of(face)) {
        for (const position& point : samples_of(edge, 33)) points.push_back(point);
    }
    return points;
}

/// The piece of the path that a tube face runs along, and the tube's radius; a ball gives no piece.
std::optional<std::pair<std::optional<PathPiece>, double>> spine_of(const FACE* face) {
    const surface* equation = face->equation();
    const std::vector<position> points = boundary_points(face);
    if (const cone* tube = equation->as<cone>(); tube && tube->cylinder() && tube->circular()) {
        interval along;
        for (const position& point : points) along |= dot(point - tube->centre(), tube->axis());
        return std::pair{PathPiece{.start = tube->centre() + tube->axis() * along.low(),
                                   .end = tube->centre() + tube->axis() * along.high()},
                         tube->base_radius()};
    }
    if (const torus* ring = equation->as<torus>(); ring && !ring->lemon()) {
        // A ring bounded by whole circles alone goes all the way round.
        const bool whole =
            std::ranges::all_of(edges_of(face), [](const EDGE* e) { return e->start() == e->end(); });
        std::optional<Turn> turn = turn_holding(points, ring->centre(), ring->normal());
        if (whole && turn) {
            turn->from = 0;
            turn->to = 2 * M_PI;
        }
        if (!turn) return std::nullopt;
        const auto on_circle = [&](double angle) {
            return ring->centre() +
                   (turn->x * std::cos(angle) + turn->y * std::sin(angle)) * ring->major_radius();
        };
        return std::pair{PathPiece{.start = on_circle(turn->from),
                                   .end = on_circle(turn->to),
                                   .centre = ring->centre(),
                                   .normal = ring->normal()},
                         ring->minor_radius()};
    }
    if (const sphere* ball = equation->as<sphere>())
        return std::pair{std::optional<PathPiece>(), ball->radius()};
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<PathPiece>> chained(std::vector<PathPiece> pieces) {
    if (pieces.empty()) return std::nullopt;
    std::vector<PathPiece> path{pieces.front()};
    pieces.erase(pieces.begin());
    const auto reversed = [](PathPiece piece) {
        std::swap(piece.start, piece.end);
        piece.normal = unit_vector(-piece.normal);
        return piece;
    };
    while (!pieces.empty()) {
        bool joined = false;
        for (auto it = pieces.begin(); it != pieces.end() && !joined; ++it) {
            for (const PathPiece& candidate : {*it, reversed(*it)}) {
                if (distance(candidate.start, path.back().end) < kSamePlace) {
                    path.push_back(candidate);
                    joined = true;
                } else if (distance(candidate.end, path.front().start) < kSamePlace) {
                    path.insert(path.begin(), candidate);
                    joined = true;
                }
                if (joined) break;
            }
            if (joined) pieces.erase(it);
        }
        if (!joined) return std::nullopt;
    }
    return path;
}

namespace {

/// A groove that a V-shaped cutter leaves along a path parallel to the face it opens in: two flat flanks
/// along each straight run, meeting at the path, two cones about the turn's axis round each bend, meeting
/// along it, and the cutter's own cone where the path ends. All slope alike, at the cutter's half angle.
std::optional<Feature> v_groove_of(const Depression& depression, const unit_vector& inwards) {
    const position on_host = plane_of(depression.host)->root_point();
    std::optional<double> slope;  // The sine of the half angle.
    const auto same_slope = [&](double sine) {
        if (sine < kParallel || sine > 1 - kParallel || (slope && std::abs(*slope - sine) > kParallel))
            return false;
        slope = sine;
        return true;
    };
    std::vector<position> ends;  // The apexes of the cutter's cones.
    for (const FACE* face : depression.faces) {
        const surface* equation = face->equation();
        if (const plane* flank = equation->as<plane>()) {
            if (!same_slope(std::abs(dot(flank->normal(), inwards)))) return std::nullopt;
        } else if (const cone* turn = equation->as<cone>(); turn && turn->circular() && !turn->cylinder() &&
                                                            biparallel(turn->axis(), inwards, kParallel)) {
            if (!same_slope(std::sin(std::abs(turn->half_angle())))) return std::nullopt;
            // A vertex on its axis is its apex.
            const axis_line axis = *turn->is_revolved();
            for (const EDGE* edge : edges_of(face)) {
                for (const VERTEX* vertex : {edge->start(), edge->end()}) {
                    const position p = vertex->coords();
                    const bool on_axis = cross(p - axis.root, axis.direction).len() < kSamePlace;
                    const bool known = std::ranges::any_of(
                        ends, [&](const position& e) { return distance(e, p) < kSamePlace; });
                    if (on_axis && !known) ends.push_back(p);
                }
            }
        } else {
            return std::nullopt;
        }
    }
    if (!slope) return std::nullopt;
    // The path runs along the sharp concave edges between the faces, straight between flanks and round
    // between the cones of a bend.
    std::vector<PathPiece> pieces;
    std::vector<const EDGE*> seen;
    for (const FACE* face : depression.faces) {
        for (const EDGE* edge : edges_of(face)) {
            if (std::ranges::count(seen, edge)) continue;
            seen.push_back(edge);
            const std::vector<FACE*> across = faces_across(edge, face);
            if (across.size() != 1 || !holds(depression.faces, across.front()) || !edge->equation()) continue;
            const bool flanks = face->equation()->as<plane>() && across.front()->equation()->as<plane>();
            const bool cones = face->equation()->as<cone>() && across.front()->equation()->as<cone>();
            if (!flanks && !cones) continue;
            if (convexity_of(edge) != edge_convexity::kConcave) return std::nullopt;
            const position start = edge->start()->coords(), end = edge->end()->coords();
            if (flanks) {
                pieces.push_back({.start = start, .end = end});
                continue;
            }
            const ellipse* circle = edge->equation()->as<ellipse>();
            if (!circle || !circle->circular()) return std::nullopt;
            const std::vector<position> points = samples_of(edge, 3);
            // Round the way that the edge runs.
            const unit_vector normal =
                distance(start, end) < kSamePlace
                    ? circle->normal()
                    : normalise(cross(points[1] - circle->centre(), points[2] - circle->centre()));
            pieces.push_back({.start = start, .end = end, .centre = circle->centre(), .normal = normal});
        }
    }
    std::optional<std::vector<PathPiece>> path = chained(pieces);
    if (!path) return std::nullopt;
    const double depth = dot(path->front().start - on_host, inwards);
    for (const PathPiece& piece : *path) {
        for (const position& point : {piece.start, piece.end}) {
            if (std::abs(dot(point - on_host, inwards) - depth) > kSamePlace) return std::nullopt;
        }
    }
    // An open path ends at the apex of a cutter's cone at each end; a closed one has none.
    const bool closed = distance(path->front().start, path->back().end) < kSamePlace;
    const auto apex_at = [&](const position& p) {
        return std::ranges::any_of(ends, [&](const position& e) { return distance(e, p) < kSamePlace; });
    };
    if (closed ? !ends.empty()
               : !(apex_at(path->front().start) && apex_at(path->back().end)) || ends.size() != 2)
        return std::nullopt;
    if (depth < kSamePlace) return std::nullopt;

    const double spread = depth * std::tan(std::asin(*slope));
    const PathPiece& first = path->front();
    const unit_vector tangent =
        normalise(first.centre ? cross(first.normal, first.start - *first.centre) : first.end - first.start);
    const vector across = cross(tangent, inwards);
    const position apex = first.start, top = apex - inwards * depth;
    const position a = top + across * spread, b = top - across * spread;
    Feature sweep = reading(Kind::kSweep, depression);
    sweep.area = depth * spread;
    sweep.spine = std::move(*path);
    sweep.meridian = {{.start = apex, .end = a}, {.start = a, .end = b}, {.start = b, .end = apex}};
    return sweep;
}

/// The arc about `centre` from `start` to `end` by way of `through`, less than a whole turn.
PathPiece arc_through(const position& centre, const position& start, const position& through,
                      const position& end) {
    return {.start = start,
            .end = end,
            .centre = centre,
            .normal = normalise(cross(start - centre, through - centre))};
}

/// The horizontal distance from `point` to the piece, seen along `up`.
double distance_across(const position& point, const PathPiece& piece, const unit_vector& up) {
    const auto flat = [&](const vector& v) { return v - up * dot(v, up); };
    const vector from = flat(point - piece.start);
    if (!piece.centre) {
        const vector run = flat(piece.end - piece.start);
        const double along = std::clamp(dot(from, run) / dot(run, run), 0.0, 1.0);
        return (from - run * along).len();
    }
    const vector radial = flat(point - *piece.centre), start = flat(piece.start - *piece.centre);
    const vector end = flat(piece.end - *piece.centre);
    const auto turn_to = [&](const vector& v) {
        const double angle = std::atan2(dot(cross(start, v), piece.normal), dot(start, v));
        return angle < 0 ? angle + 2 * M_PI : angle;
    };
    const double whole = distance(piece.start, piece.end) < kSamePlace ? 2 * M_PI : turn_to(end);
    if (turn_to(radial) <= whole) return std::abs(radial.len() - start.len());
    return std::min(distance(point, piece.start), distance(point, piece.end));
}

/// A channel that a flat-ended cutter leaves along a path parallel to the face it opens in: a flat floor, two
/// upright walls facing each other along each straight run, two about the turn's axis round each bend, and
/// half the cutter's round where the path ends. Every wall lies half the width from the path.
std::optional<Feature> channel_of(const Depression& depression, const unit_vector& inwards) {
    if (depression.change != Change::kRemoves) return std::nullopt;
    const position on_host = plane_of(depression.host)->root_point();
    const auto depth_of = [&](const position& p) { return dot(p - on_host, inwards); };
    std::optional<double> floor;
    std::vector<const FACE*> flats, rounds;
    for (const FACE* face : depression.faces) {
        const plane* flat = plane_of(face);
        if (flat && biparallel(flat->normal(), inwards, kParallel)) {
            const double depth = depth_of(flat->root_point());
            if (floor && std::abs(*floor - depth) > kSamePlace) return std::nullopt;
            floor = depth;
        } else if (is_wall_along(face, inwards)) {
            (flat ? flats : rounds).push_back(face);
        } else {
            return std::nullopt;
        }
    }
    if (!floor || *floor < kSamePlace) return std::nullopt;
    const auto level = [&](const position& p) { return p - inwards * depth_of(p); };
    const auto extent = [&](const FACE* face, const vector& along) {
        interval range;
        for (const EDGE* edge : edges_of(face)) {
            for (const position& p : samples_of(edge, 3)) range |= dot(p.as_vector(), along);
        }
        return range;
    };
    // Each straight run lies between two flat walls facing each other.
    std::optional<double> half_width;
    const auto same_half = [&](double half) {
        if (half < kSamePlace || (half_width && std::abs(*half_width - half) > kSamePlace)) return false;
        half_width = half;
        return true;
    };
    std::vector<PathPiece> pieces;
    std::vector<const FACE*> paired;
    for (const FACE* a : flats) {
        if (std::ranges::count(paired, a)) continue;
        const plane* p = plane_of(a);
        // The nearest wall that it faces, and that faces it.
        const unit_vector out = normal_of(a, p->root_point());
        const auto gap_to = [&](const FACE* b) {
            return dot(plane_of(b)->root_point() - p->root_point(), out);
        };
        const auto faces_it = [&](const FACE* b) {
            const plane* q = plane_of(b);
            return b != a && !std::ranges::count(paired, b) &&
                   biparallel(p->normal(), q->normal(), kParallel) &&
                   dot(out, normal_of(b, q->root_point())) < 0 && gap_to(b) > kSamePlace;
        };
        const FACE* const* mate = nullptr;
        for (const FACE* const& b : flats) {
            if (faces_it(b) && (!mate || gap_to(b) < gap_to(*mate))) mate = &b;
        }
        if (!mate) return std::nullopt;
        paired.insert(paired.end(), {a, *mate});
        const plane* q = plane_of(*mate);
        const double gap = dot(q->root_point() - p->root_point(), p->normal());
        if (!same_half(std::abs(gap) / 2)) return std::nullopt;
        const vector along = normalise(cross(p->normal(), inwards));
        const interval run = extent(a, along);
        const position middle = level(p->root_point() + p->normal() * (gap / 2));
        const position foot = middle + along * (run.low() - dot(middle.as_vector(), along));
        pieces.push_back({.start = foot, .end = foot + along * run.length()});
    }
    // Each bend between two round walls about one axis, each end inside one.
    std::vector<position> ends;
    std::vector<const FACE*> used;
    for (const FACE* a : rounds) {
        if (std::ranges::count(used, a)) continue;
        const cone* wall = a->equation()->as<cone>();
        const axis_line axis = *wall->is_revolved();
        const auto mate = std::ranges::find_if(rounds, [&](const FACE* b) {
            return b != a && !std::ranges::count(used, b) &&
                   same_axis(*b->equation()->as<cone>()->is_revolved(), axis);
        });
        const position centre = level(axis.root);
        if (mate == rounds.end()) {
            if (!same_half(wall->base_radius())) return std::nullopt;
            used.push_back(a);
            ends.push_back(centre);
            continue;
        }
        used.insert(used.end(), {a, *mate});
        const double inner = std::min(wall->base_radius(), (*mate)->equation()->as<cone>()->base_radius());
        const double outer = std::max(wall->base_radius(), (*mate)->equation()->as<cone>()->base_radius());
        if (!same_half((outer - inner) / 2)) return std::nullopt;
        const double radius = (outer + inner) / 2;
        // The bend's ends are where its outer wall's ends lie, brought in to the path.
        const FACE* outside = wall->base_radius() > inner + kSamePlace ? a : *mate;
        std::vector<position> corners;
        for (const EDGE* edge : edges_of(outside)) {
            if (edge->equation() && edge->equation()->as<ellipse>()) continue;
            for (const VERTEX* vertex : {edge->start(), edge->end()}) {
                const position p = level(vertex->coords());
                const position on_path = centre + normalise(p - centre) * radius;
                if (std::ranges::none_of(
                        corners, [&](const position& c) { return distance(c, on_path) < kSamePlace; }))
                    corners.push_back(on_path);
            }
        }
        const std::vector<EDGE*> edges = edges_of(outside);
        const auto arc = std::ranges::find_if(
            edges, [](const EDGE* e) { return e->equation() && e->equation()->as<ellipse>(); });
        if (corners.size() != 2 || arc == edges.end()) return std::nullopt;
        const position through = centre + normalise(level(samples_of(*arc, 3)[1]) - centre) * radius;
        pieces.push_back(arc_through(centre, corners[0], through, corners[1]));
    }
    std::optional<std::vector<PathPiece>> path = chained(pieces);
    if (!path) return std::nullopt;
    const bool closed = distance(path->front().start, path->back().end) < kSamePlace;
    const auto end_at = [&](const position& p) {
        return std::ranges::any_of(ends, [&](const position& e) { return distance(e, p) < kSamePlace; });
    };
    if (closed ? !ends.empty()
               : ends.size() != 2 || !end_at(path->front().start) || !end_at(path->back().end))
        return std::nullopt;
    // Every wall lies half the width from the path, and the floor no further.
    const auto nearest = [&](const position& p) {
        double least = HUGE_VAL;
        for (const PathPiece& piece : *path) least = std::min(least, distance_across(p, piece, inwards));
        return least;
    };
    for (const FACE* face : depression.faces) {
        const bool wall = std::ranges::count(flats, face) || std::ranges::count(rounds, face);
        for (const EDGE* edge : edges_of(face)) {
            for (const position& p : samples_of(edge)) {
                const double across = nearest(p);
                if (wall ? std::abs(across - *half_width) > kSamePlace : across > *half_width + kSamePlace)
                    return std::nullopt;
            }
        }
    }
    const PathPiece& first = path->front();
    const unit_vector tangent =
        normalise(first.centre ? cross(first.normal, first.start - *first.centre) : first.end - first.start);
    const vector side = cross(tangent, inwards) * *half_width;
    const position a = first.start + side, b = first.start - side;
    const vector down = inwards * *floor;
    Feature sweep = reading(Kind::kSweep, depression);
    sweep.area = 2 * *half_width * *floor;
    sweep.spine = std::move(*path);
    sweep.meridian = {{.start = a, .end = a + down},
                      {.start = a + down, .end = b + down},
                      {.start = b + down, .end = b},
                      {.start = b, .end = a}};
    return sweep;
}

}  // namespace

namespace {

/// The path of a tube of one radius, and that radius. With `flat_ends`, plane faces are left out, for the
/// caller to check as the tube's ends.
std::optional<std::pair<std::vector<PathPiece>, double>> tube_path_of(const Depression& depression,
                                                                      bool flat_ends = false) {
    std::vector<PathPiece> pieces;
    std::optional<double> radius;
    for (const FACE* face : depression.faces) {
        if (flat_ends && face->equation()->as<plane>()) continue;
        const auto spine = spine_of(face);
        if (!spine || (radius && std::abs(*radius - spine->second) > kSamePlace)) return std::nullopt;
        radius = spine->second;
        if (spine->first) pieces.push_back(*spine->first);
    }
    std::optional<std::vector<PathPiece>> path = chained(pieces);
    if (!path) return std::nullopt;
    return std::pair{std::move(*path), *radius};
}

/// A tube of one radius in a shaft's round face, along the shaft or round it at one distance from its axis.
std::optional<Feature> tube_in_shaft_of(const Depression& depression) {
    const surface* equation = depression.host->equation();
    const cone* shaft = equation ? equation->as<cone>() : nullptr;
    if (!shaft || !shaft->cylinder() || !shaft->circular() || depression.change != Change::kRemoves ||
        !depression.other_openings.empty())
        return std::nullopt;
    const axis_line axis = *shaft->is_revolved();
    const double big = shaft->base_radius();
    const auto foot_of = [&](const position& p) {
        return axis.root + axis.direction * dot(p - axis.root, axis.direction);
    };
    const position on_rim = depression.rim->start()->start()->coords();
    // The material lies inside the shaft.
    if (dot(normal_of(depression.host, on_rim), on_rim - foot_of(on_rim)) <= 0) return std::nullopt;
    auto tube = tube_path_of(depression);
    if (!tube) return std::nullopt;
    auto& [path, r] = *tube;
    const double centre = distance(path.front().start, foot_of(path.front().start));
    const bool along = !path.front().centre;
    for (const PathPiece& piece : path) {
        for (const position& point : {piece.start, piece.end}) {
            if (std::abs(distance(point, foot_of(point)) - centre) > kSamePlace) return std::nullopt;
        }
        if (piece.centre.has_value() == along) return std::nullopt;
        if (along ? !biparallel(normalise(piece.end - piece.start), axis.direction, kParallel)
                  : !biparallel(piece.normal, axis.direction, kParallel) ||
                        distance(*piece.centre, foot_of(*piece.centre)) > kSamePlace)
            return std::nullopt;
    }
    const double depth = big - centre;  // Of the tube's centre below the shaft's face.
    if (centre < kSamePlace || depth <= -r || depth >= r) return std::nullopt;

    const position start = path.front().start, foot = foot_of(start);
    const vector out = normalise(start - foot);
    Feature sweep = reading(Kind::kSweep, depression);
    if (along) {
        // Square to the shaft, the section is the lens where the tube's circle and the shaft's overlap.
        const double x = (centre * centre + big * big - r * r) / (2 * centre);
        const double y = std::sqrt(std::max(big * big - x * x, 0.0));
        const vector side = cross(axis.direction, out);
        const position a = foot + out * x + side * y, b = foot + out * x - side * y;
        sweep.area = r * r * std::acos((centre * centre + r * r - big * big) / (2 * centre * r)) +
                     big * big * std::acos(x / big) - centre * y;
        sweep.meridian = {arc_through(start, a, start - out * r, b),
                          arc_through(foot, b, foot + out * big, a)};
    } else {
        // In a plane through the axis, the shaft's face is a line at the depth of the tube's centre.
        const double half_chord = std::sqrt(r * r - depth * depth);
        const position a = start + out * depth + axis.direction * half_chord;
        const position b = start + out * depth - axis.direction * half_chord;
        sweep.area = M_PI * r * r - (r * r * std::acos(depth / r) - depth * half_chord);
        sweep.meridian = {arc_through(start, a, start - out * r, b), {.start = b, .end = a}};
    }
    sweep.spine = std::move(path);
    return sweep;
}

/// A tube of one radius along a path at one depth below a plane face: what lies beyond the face of the
/// circle round the path.
std::optional<Feature> tube_of(const Depression& depression, const unit_vector& inwards) {
    const position on_host = plane_of(depression.host)->root_point();
    auto tube = tube_path_of(depression);
    if (!tube) return std::nullopt;
    std::optional<std::vector<PathPiece>> path = std::move(tube->first);
    const std::optional<double> radius = tube->second;
    // The path lies at one depth, so that every section is the same.
    const double depth = dot(path->front().start - on_host, inwards);
    for (const PathPiece& piece : *path) {
        for (const position& point : {piece.start, piece.end}) {
            if (std::abs(dot(point - on_host, inwards) - depth) > kSamePlace) return std::nullopt;
        }
        if (piece.centre && !biparallel(piece.normal, inwards, kParallel)) return std::nullopt;
    }
    const double r = *radius;
    if (std::abs(depth) >= r) return std::nullopt;
    const PathPiece& first = path->front();
    const vector tangent =
        first.centre ? cross(first.normal, first.start - *first.centre) : first.end - first.start;
    Feature sweep = reading(Kind::kSweep, depression);
    // What lies beyond the face of the circle round the path: all of it but the cap on the near side.
    const double half_chord = std::sqrt(r * r - depth * depth);
    sweep.area = M_PI * r * r - (r * r * std::acos(depth / r) - depth * half_chord);
    sweep.spine = std::move(*path);
    sweep.tube = TubeSection{.centre = first.start,
                             .tangent = normalise(tangent),
                             .radius = r,
                             .inwards = inwards,
                             .depth = depth};
    return sweep;
}

/// The distance from the point to the piece of a path, in space.
double distance_to(const position& point, const PathPiece& piece) {
    if (!piece.centre) {
        const vector run = piece.end - piece.start;
        const double along = std::clamp(dot(point - piece.start, run) / dot(run, run), 0.0, 1.0);
        return distance(point, piece.start + run * along);
    }
    const vector from = point - *piece.centre;
    const double height = dot(from, piece.normal);
    const vector radial = from - piece.normal * height, start = piece.start - *piece.centre;
    const double radius = start.len();
    const double ends = std::min(distance(point, piece.start), distance(point, piece.end));
    if (radial.len() < kSamePlace) return std::hypot(radius, height);
    const auto turn_to = [&](const vector& v) {
        const double angle = std::atan2(dot(cross(start, v), piece.normal), dot(start, v));
        return angle < 0 ? angle + 2 * M_PI : angle;
    };
    const double whole =
        distance(piece.start, piece.end) < kSamePlace ? 2 * M_PI : turn_to(piece.end - *piece.centre);
    if (turn_to(radial) > whole) return ends;
    return std::hypot(radial.len() - radius, height);
}

/// A tube of one radius along a path whose depth below the face changes, each end of an open path in a ball
/// of that radius or flat across it. Its section is the whole circle: what the circle sweeps beyond the face
/// is air.
std::optional<Feature> diving_tube_of(const Depression& depression, const unit_vector& inwards) {
    if (depression.change != Change::kRemoves) return std::nullopt;
    auto tube = tube_path_of(depression, /*flat_ends=*/true);
    if (!tube) return std::nullopt;
    auto& [path, r] = *tube;
    std::vector<position> balls;
    std::vector<const plane*> flats;
    for (const FACE* face : depression.faces) {
        if (const sphere* ball = face->equation()->as<sphere>()) balls.push_back(ball->centre());
        if (const plane* flat = face->equation()->as<plane>()) flats.push_back(flat);
    }
    const PathPiece &first = path.front(), &last = path.back();
    const auto tangent_at = [](const PathPiece& piece, const position& p) {
        return normalise(piece.centre ? cross(piece.normal, p - *piece.centre) : piece.end - piece.start);
    };
    // Each end of an open path lies in one ball, or in one plane square to the path there.
    const auto ball_at = [&](const position& p) {
        return std::ranges::count_if(balls, [&](const position& b) { return distance(b, p) < kSamePlace; });
    };
    const auto flat_at = [&](const position& p, const unit_vector& along) {
        return std::ranges::count_if(flats, [&](const plane* flat) {
            return biparallel(flat->normal(), along, kParallel) &&
                   std::abs(dot(p - flat->root_point(), flat->normal())) < kSamePlace;
        });
    };
    struct End {
        position at;
        unit_vector out;  ///< Along the path, out of the tube.
    };
    std::vector<End> ends{{first.start, unit_vector(-tangent_at(first, first.start))},
                          {last.end, tangent_at(last, last.end)}};
    const bool closed = distance(first.start, last.end) < kSamePlace;
    if (closed) {
        if (!balls.empty() || !flats.empty()) return std::nullopt;
        ends.clear();
    }
    std::vector<End> flat_ends;
    for (const End& end : ends) {
        const auto in_ball = ball_at(end.at), on_flat = flat_at(end.at, end.out);
        if (in_ball + on_flat != 1) return std::nullopt;
        if (on_flat) flat_ends.push_back(end);
    }
    if (balls.size() + flats.size() != ends.size()) return std::nullopt;
    // A bend no tighter than the tube, so that the tube does not fold over itself.
    for (const PathPiece& piece : path) {
        if (piece.centre && distance(piece.start, *piece.centre) < r + kSamePlace) return std::nullopt;
    }
    // Every face lies on the tube round the path, on a ball at its ends, or on a flat end within the tube.
    const auto on_tube = [&](const position& p) {
        double least = HUGE_VAL;
        for (const PathPiece& piece : path) least = std::min(least, distance_to(p, piece));
        for (const position& ball : balls) least = std::min(least, distance(p, ball));
        if (std::abs(least - r) < kSamePlace) return true;
        return std::ranges::any_of(flat_ends, [&](const End& end) {
            return std::abs(dot(p - end.at, end.out)) < kSamePlace && distance(p, end.at) < r + kSamePlace;
        });
    };
    for (const FACE* face : depression.faces) {
        const std::optional<std::vector<position>> points = points_on(face);
        if (!points || !std::ranges::all_of(*points, on_tube)) return std::nullopt;
    }
    const unit_vector tangent = tangent_at(first, first.start);
    vector across = cross(tangent, inwards);
    if (across.len() < kParallel)
        across = cross(tangent, std::abs(tangent.x()) < 0.9 ? vector(1, 0, 0) : vector(0, 1, 0));
    const position on_circle = first.start + normalise(across) * r;
    Feature sweep = reading(Kind::kSweep, depression);
    sweep.area = M_PI * r * r;
    sweep.meridian = {{.start = on_circle, .end = on_circle, .centre = first.start, .normal = tangent}};
    sweep.spine = std::move(path);
    return sweep;
}

/// The centres of a tube's sections along it, through a grid over the whole surface of one of its faces,
/// which is the tube's: the mean of the centres of the points of each row across the tube, taking as rows the
/// direction in which they move least.
std::vector<position> centres_along(const FACE* face, double radius) {
    const auto centres_of = [&](bool u_along, int along, int round, double& spread) {
        const auto grid = grid_on(face, u_along ? along : round, u_along ? round : along, false);
        std::vector<position> centres;
        spread = grid.empty() ? HUGE_VAL : 0;
        for (int i = 0; !grid.empty() && i <= along; ++i) {
            std::vector<position> row;
            for (int j = 0; j <= round; ++j) {
                const std::optional<Node>& p = u_along ? grid[i][j] : grid[j][i];
                if (p) row.push_back(p->at + p->out * radius);
            }
            if (row.empty()) continue;
            vector sum;
            for (const position& c : row) sum += c.as_vector();
            const position mean(sum / double(row.size()));
            for (const position& c : row) spread = std::max(spread, distance(c, mean));
            centres.push_back(mean);
        }
        return centres;
    };
    double u_spread = 0, v_spread = 0;
    centres_of(true, 6, 6, u_spread);
    centres_of(false, 6, 6, v_spread);
    double spread = 0;
    std::vector<position> centres = centres_of(u_spread < v_spread, 96, 4, spread);
    return spread < kSamePlace ? centres : std::vector<position>{};
}

/// A tube of one radius along a path that is no chain of lines and arcs, its faces of spline surfaces, ended
/// flat or in a ball of that radius at each end. The path is fitted through the centres of the tube's
/// sections, and every face lies on the tube round that fit or on its ends.
std::optional<Feature> spline_tube_of(const Depression& depression, const unit_vector& inwards) {
    if (depression.change != Change::kRemoves) return std::nullopt;
    struct End {
        position at;
        /// Out of the tube along its path, where the circle in which the tube meets its end shows it.
        std::optional<unit_vector> out;
        bool flat = false;
    };
    std::vector<End> ends;
    std::vector<const FACE*> tubes;
    std::optional<double> radius;
    const auto same_radius = [&](double r) {
        if (r < kSamePlace || (radius && std::abs(*radius - r) > kSamePlace)) return false;
        radius = r;
        return true;
    };
    for (const FACE* face : depression.faces) {
        const surface* equation = face->equation();
        if (equation->as<spline>()) {
            tubes.push_back(face);
        } else if (const sphere* ball = equation->as<sphere>()) {
            if (!same_radius(ball->radius())) return std::nullopt;
            // The tube meets its ball in a great circle square to the path.
            End end{.at = ball->centre()};
            for (const EDGE* edge : edges_of(face)) {
                const ellipse* circle = edge->equation() ? edge->equation()->as<ellipse>() : nullptr;
                if (circle && circle->circular() && distance(circle->centre(), ball->centre()) < kSamePlace &&
                    std::abs(circle->major_axis().len() - ball->radius()) < kSamePlace) {
                    // Out of the tube is where the ball lies beyond the circle.
                    position inner;
                    if (!brief_call([&] { inner = inner_point_of(face); }).ok()) return std::nullopt;
                    end.out = circle->normal();
                    if (dot(inner - ball->centre(), *end.out) < 0) end.out = unit_vector(-*end.out);
                }
            }
            ends.push_back(end);
        } else if (const plane* flat = equation->as<plane>()) {
            // A flat end holds the circle of the tube's end.
            const std::vector<EDGE*> edges = edges_of(face);
            const auto round = std::ranges::find_if(edges, [](const EDGE* e) {
                const ellipse* circle = e->equation() ? e->equation()->as<ellipse>() : nullptr;
                return circle && circle->circular();
            });
            if (round == edges.end()) return std::nullopt;
            const ellipse* circle = (*round)->equation()->as<ellipse>();
            if (!same_radius(circle->major_axis().len()) ||
                !biparallel(circle->normal(), flat->normal(), kParallel))
                return std::nullopt;
            // It faces into the tube, away from the end.
            ends.push_back({.at = circle->centre(),
                            .out = unit_vector(-normal_of(face, circle->centre())),
                            .flat = true});
        } else {
            return std::nullopt;
        }
    }
    if (tubes.empty() || ends.size() != 2 || !radius) return std::nullopt;
    const double r = *radius;
    // The centres of the sections, ordered from one end to the other.
    if (tubes.size() != 1) return std::nullopt;
    std::vector<position> centres = centres_along(tubes.front(), r);
    if (centres.size() < 2) return std::nullopt;
    if (distance(centres.front(), ends[0].at) > distance(centres.back(), ends[0].at))
        std::ranges::reverse(centres);
    // The surface may run on beyond the ends: only the centres between them.
    const auto nearest = [&](const position& end) {
        return std::ranges::min_element(centres, {}, [&](const position& c) { return distance(c, end); });
    };
    const auto first = nearest(ends[0].at), last = nearest(ends[1].at);
    if (first >= last) return std::nullopt;
    PointFit fit{.tolerance = kSamePlace / 10};
    fit.points.push_back(ends[0].at);
    for (auto c = first + 1; c < last; ++c) {
        if (distance(*c, fit.points.back()) > r / 16 && distance(*c, ends[1].at) > r / 16)
            fit.points.push_back(*c);
    }
    fit.points.push_back(ends[1].at);
    // The centres run on from one to the next, never back.
    for (std::size_t i = 2; i < fit.points.size(); ++i) {
        if (dot(fit.points[i] - fit.points[i - 1], fit.points[i - 1] - fit.points[i - 2]) <= 0)
            return std::nullopt;
    }
    if (ends[0].out) fit.start_direction = unit_vector(-*ends[0].out);
    if (ends[1].out) fit.end_direction = *ends[1].out;
    std::unique_ptr<curve> path;
    if (!brief_call([&] { path = intcurve::make(fit_points(fit)); }).ok() || !path) return std::nullopt;
    const interval range = path->param_range();

    // Every face lies on the tube round the path, on a flat end across it, or on a ball beyond it.
    const auto on_tube = [&](const position& p) {
        const double t = path->param(p);
        if (std::abs(distance(p, path->evaluate(t)) - r) < kOnSpline && t > range.low() && t < range.high())
            return true;
        for (const End& end : ends) {
            const double off = distance(p, end.at);
            if (end.flat ? std::abs(dot(p - end.at, *end.out)) < kSamePlace && off < r + kOnSpline
                         : std::abs(off - r) < kSamePlace)
                return true;
        }
        return false;
    };
    for (const FACE* face : depression.faces) {
        const std::optional<std::vector<position>> points = points_on(face);
        if (!points || !std::ranges::all_of(*points, on_tube)) return std::nullopt;
    }
    const position start = path->evaluate(range.low());
    const unit_vector tangent = path->evaluate_tangent(range.low());
    vector across = cross(tangent, inwards);
    if (across.len() < kParallel) return std::nullopt;
    Feature sweep = reading(Kind::kSweep, depression);
    // Where the path keeps one depth below the face, the section is what lies beyond the face, as for a tube
    // along lines and arcs; elsewhere it is the whole circle.
    const position on_host = plane_of(depression.host)->root_point();
    const double depth = dot(start - on_host, inwards);
    const bool level = std::ranges::all_of(fit.points, [&](const position& c) {
        return std::abs(dot(c - on_host, inwards) - depth) < kOnSpline;
    });
    if (level && std::abs(depth) < r) {
        const double half_chord = std::sqrt(r * r - depth * depth);
        sweep.area = M_PI * r * r - (r * r * std::acos(depth / r) - depth * half_chord);
        sweep.tube =
            TubeSection{.centre = start, .tangent = tangent, .radius = r, .inwards = inwards, .depth = depth};
    } else {
        const position on_circle = start + normalise(across) * r;
        sweep.area = M_PI * r * r;
        sweep.meridian = {{.start = on_circle, .end = on_circle, .centre = start, .normal = tangent}};
    }
    sweep.spine_curve = std::move(path);
    return sweep;
}

}  // namespace

std::optional<Feature> sweep_of(const Depression& depression) {
    const std::optional<unit_vector> inwards = depth_direction(depression);
    if (!inwards) {
        if (std::optional<Feature> tube = tube_in_shaft_of(depression)) return tube;
        return depression.other_openings.empty() ? swept_section_of(depression) : std::nullopt;
    }
    if (!depression.other_openings.empty()) return std::nullopt;
    for (const auto reader : {v_groove_of, channel_of, tube_of}) {
        if (std::optional<Feature> sweep = reader(depression, *inwards)) return sweep;
    }
    if (std::optional<Feature> sweep = swept_section_of(depression)) return sweep;
    if (std::optional<Feature> sweep = diving_tube_of(depression, *inwards)) return sweep;
    return spline_tube_of(depression, *inwards);
}

}  // namespace VEK::ops::recognise::detail
