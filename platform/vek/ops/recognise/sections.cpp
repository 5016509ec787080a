#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

// A sweep of any section of lines and arcs along a path of lines and arcs that runs parallel to the plane
// face it opens in. The path is read off the rim, as the line half-way between its sides; the section is cut
// from the faces square to the path; and the reading is made only where every face lies on what that section
// sweeps along that path, with the ends that the rim shows: flat, or the section turned half round the end.
namespace VEK::ops::recognise::detail {
namespace {

/// How far across a rim edge a point is taken to tell on which side of it the sweep lies.
constexpr double kStep = 1e-4;
/// Where along the first piece of the path the section is cut: away from its middle, where a split of a
/// symmetric face might lie.
constexpr double kCutAt = 0.382;

/// A point of the section's plane: x across the path, y from the face into the sweep.
struct Flat {
    double x = 0, y = 0;
};

double gap(const Flat& a, const Flat& b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// A straight piece of the section, or an arc that turns `turn` (anticlockwise positive) from `from`.
struct SectionPiece {
    Flat start, end;
    std::optional<Flat> centre;
    double radius = 0, from = 0, turn = 0;

    Flat at(double fraction) const {
        if (!centre) return {start.x + (end.x - start.x) * fraction, start.y + (end.y - start.y) * fraction};
        const double angle = from + turn * fraction;
        return {centre->x + radius * std::cos(angle), centre->y + radius * std::sin(angle)};
    }
    SectionPiece reversed() const {
        SectionPiece piece = *this;
        std::swap(piece.start, piece.end);
        if (centre) {
            piece.from = from + turn;
            piece.turn = -turn;
        }
        return piece;
    }
    double distance_to(const Flat& p) const {
        if (!centre) {
            const double dx = end.x - start.x, dy = end.y - start.y;
            const double along =
                std::clamp(((p.x - start.x) * dx + (p.y - start.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            return gap(p, at(along));
        }
        double angle = std::atan2(p.y - centre->y, p.x - centre->x) - from;
        // The turn from the start to the point, in the arc's own sense.
        angle = std::remainder(angle * (turn < 0 ? -1 : 1) - M_PI, 2 * M_PI) + M_PI;
        if (angle <= std::abs(turn)) return std::abs(gap(p, *centre) - radius);
        return std::min(gap(p, start), gap(p, end));
    }
};

using Chain = std::vector<SectionPiece>;

double distance_to(const Chain& chain, const Flat& p) {
    double least = HUGE_VAL;
    for (const SectionPiece& piece : chain) least = std::min(least, piece.distance_to(p));
    return least;
}

std::vector<Flat> points_along(const Chain& chain, int each = 16) {
    std::vector<Flat> points;
    for (const SectionPiece& piece : chain) {
        for (int i = 0; i < each; ++i) points.push_back(piece.at(i / double(each)));
    }
    points.push_back(chain.back().end);
    return points;
}

/// The area that the chain encloses, closed straight from its end to its start.
double area_of(const Chain& chain) {
    double twice = 0;
    for (const SectionPiece& piece : chain) {
        if (!piece.centre) {
            twice += piece.start.x * piece.end.y - piece.end.x * piece.start.y;
            continue;
        }
        const Flat& c = *piece.centre;
        const double r = piece.radius, a = piece.from, b = piece.from + piece.turn;
        twice += c.x * r * (std::sin(b) - std::sin(a)) - c.y * r * (std::cos(b) - std::cos(a)) +
                 r * r * piece.turn;
    }
    twice += chain.back().end.x * chain.front().start.y - chain.front().start.x * chain.back().end.y;
    return std::abs(twice) / 2;
}

/// Whether the point lies in the closed section or on its boundary.
bool within(const Chain& chain, const Flat& p) {
    const Flat& first = chain.front().start;
    const Flat& last = chain.back().end;
    const SectionPiece closing{.start = last, .end = first};
    if (distance_to(chain, p) < kSamePlace || closing.distance_to(p) < kSamePlace) return true;
    std::vector<Flat> ring = points_along(chain, 64);
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
            p.x < ring[j].x + (p.y - ring[j].y) * (ring[i].x - ring[j].x) / (ring[i].y - ring[j].y))
            inside = !inside;
    }
    return inside;
}

/// The turn of an arc of the path from its start to its end about its normal; a whole turn where they meet.
double turn_of(const PathPiece& piece) {
    if (distance(piece.start, piece.end) < kSamePlace) return 2 * M_PI;
    const vector from = piece.start - *piece.centre, to = piece.end - *piece.centre;
    const double turn = std::atan2(dot(cross(from, to), piece.normal), dot(from, to));
    return turn < 0 ? turn + 2 * M_PI : turn;
}

vector turned(const vector& v, const unit_vector& axis, double angle) {
    return v * std::cos(angle) + cross(axis, v) * std::sin(angle);
}

position point_of(const PathPiece& piece, double fraction) {
    if (!piece.centre) return piece.start + (piece.end - piece.start) * fraction;
    return *piece.centre + turned(piece.start - *piece.centre, piece.normal, turn_of(piece) * fraction);
}

unit_vector tangent_of(const PathPiece& piece, double fraction) {
    if (!piece.centre) return normalise(piece.end - piece.start);
    return normalise(cross(piece.normal, point_of(piece, fraction) - *piece.centre));
}

/// An edge of the rim, with the side of it where the sweep lies: across a line, or towards a circle's
/// centre.
struct RimEdge {
    const EDGE* edge = nullptr;
    position start, end, middle;
    const ellipse* circle = nullptr;
    unit_vector side;
    bool towards_centre = false;
    bool used = false;
};

/// The side of the point where `face` is not, stepping along `across` either way; none where it is on
/// both or neither.
std::optional<double> open_side(const FACE* face, const position& point, const vector& across) {
    const point_containment ahead = containment_of(point + across * kStep, face);
    const point_containment behind = containment_of(point - across * kStep, face);
    if (ahead == point_containment::kOutside && behind == point_containment::kInside) return 1.0;
    if (ahead == point_containment::kInside && behind == point_containment::kOutside) return -1.0;
    return std::nullopt;
}

std::optional<std::vector<RimEdge>> rim_of(const Depression& depression, const unit_vector& inwards,
                                           const position& on_host) {
    std::vector<const LOOP*> loops{depression.rim};
    loops.insert(loops.end(), depression.islands.begin(), depression.islands.end());
    std::vector<RimEdge> rim;
    for (const LOOP* loop : loops) {
        for (const COEDGE* coedge : loop->coedges()) {
            const EDGE* edge = coedge->edge();
            if (!edge->equation()) return std::nullopt;
            const std::vector<position> points = samples_of(edge, 3);
            RimEdge piece{.edge = edge,
                          .start = edge->start()->coords(),
                          .end = edge->end()->coords(),
                          .middle = points[1]};
            for (const position& p : samples_of(edge)) {
                if (std::abs(dot(p - on_host, inwards)) > kSamePlace) return std::nullopt;
            }
            if (edge->equation()->as<straight>()) {
                const vector across = cross(inwards, piece.end - piece.start);
                const std::optional<double> side = open_side(loop->face(), piece.middle, normalise(across));
                if (!side) return std::nullopt;
                piece.side = normalise(across * *side);
            } else if (const ellipse* circle = edge->equation()->as<ellipse>();
                       circle && circle->circular() && biparallel(circle->normal(), inwards, kParallel)) {
                piece.circle = circle;
                const std::optional<double> side =
                    open_side(loop->face(), piece.middle, normalise(circle->centre() - piece.middle));
                if (!side) return std::nullopt;
                piece.towards_centre = *side > 0;
            } else {
                return std::nullopt;
            }
            rim.push_back(piece);
        }
    }
    return rim;
}

/// Where the path stops: the middle of a flat end's rim edge, or the centre of a half circle that the
/// section turned round.
struct PathEnd {
    position at;
    bool round = false;
    bool taken = false;
};

struct Path {
    std::vector<PathPiece> pieces;
    double half_width = 0;
    std::vector<PathEnd> ends;
};

interval extent_along(const RimEdge& edge, const vector& along) {
    return interval(dot(edge.start.as_vector(), along), dot(edge.end.as_vector(), along));
}

bool facing(const RimEdge& a, const RimEdge& b) {
    const vector along = a.end - a.start;
    if (&a == &b || a.circle || b.circle || !biparallel(b.end - b.start, along, kParallel) ||
        dot(b.side, a.side) > -1 + kParallel || dot(b.middle - a.middle, a.side) < kSamePlace)
        return false;
    const interval stretch = extent_along(a, normalise(along)), other = extent_along(b, normalise(along));
    return std::abs(other.low() - stretch.low()) < kSamePlace &&
           std::abs(other.high() - stretch.high()) < kSamePlace;
}

/// Whether `inner` runs round the same centre over the same turn as `outer`, inside it.
bool concentric(const RimEdge& outer, const RimEdge& inner) {
    if (!outer.circle || !inner.circle || !outer.towards_centre || inner.towards_centre) return false;
    const position centre = outer.circle->centre();
    if (distance(inner.circle->centre(), centre) > kSamePlace ||
        inner.circle->major_axis().len() > outer.circle->major_axis().len() - kSamePlace)
        return false;
    const auto heading = [&](const position& p) { return normalise(p - centre); };
    const auto alike = [](const unit_vector& u, const unit_vector& v) { return dot(u, v) > 1 - 1e-12; };
    const unit_vector a0 = heading(outer.start), a1 = heading(outer.end);
    const unit_vector b0 = heading(inner.start), b1 = heading(inner.end);
    const bool ends = (alike(a0, b0) && alike(a1, b1)) || (alike(a0, b1) && alike(a1, b0));
    return ends &&
           (distance(outer.start, outer.end) < kSamePlace) == (distance(inner.start, inner.end) < kSamePlace);
}

double gap_of(const RimEdge& a, const RimEdge& b) {
    if (a.circle) return a.circle->major_axis().len() - b.circle->major_axis().len();
    return dot(b.middle - a.middle, a.side);
}

/// The half widths that a path could have: half the gap between any two sides of the rim that face each
/// other, least first.
std::vector<double> halves_of(const std::vector<RimEdge>& rim) {
    std::vector<double> halves;
    for (const RimEdge& a : rim) {
        for (const RimEdge& b : rim) {
            if (!facing(a, b) && !concentric(a, b)) continue;
            const double half = gap_of(a, b) / 2;
            if (std::ranges::none_of(halves, [&](double h) { return std::abs(h - half) < kSamePlace; }))
                halves.push_back(half);
        }
    }
    std::ranges::sort(halves);
    return halves;
}

/// The path half-way between the sides of the rim that lie `half` apart from it: each straight piece between
/// two lines that face each other over the same stretch, each bend between two arcs about one centre over
/// the same turn.
std::optional<Path> path_of(std::vector<RimEdge> rim, double half) {
    Path path{.half_width = half};
    std::vector<PathPiece> pieces;
    const auto mate_of = [&](RimEdge& a, const auto& pairs) {
        RimEdge* mate = nullptr;
        for (RimEdge& b : rim) {
            if (!b.used && pairs(a, b) && std::abs(gap_of(a, b) / 2 - half) < kSamePlace &&
                (!mate || gap_of(a, b) < gap_of(a, *mate)))
                mate = &b;
        }
        return mate;
    };
    for (RimEdge& a : rim) {
        if (a.used) continue;
        if (RimEdge* mate = mate_of(a, facing)) {
            a.used = mate->used = true;
            const vector middle = a.side * half;
            pieces.push_back({.start = a.start + middle, .end = a.end + middle});
            continue;
        }
        RimEdge* inner = mate_of(a, concentric);
        if (!inner) continue;
        a.used = inner->used = true;
        const position centre = a.circle->centre();
        const double radius = a.circle->major_axis().len() - half;
        const auto heading = [&](const position& p) { return normalise(p - centre); };
        const position start = centre + heading(a.start) * radius;
        if (distance(a.start, a.end) < kSamePlace) {
            pieces.push_back({.start = start, .end = start, .centre = centre, .normal = a.circle->normal()});
            continue;
        }
        const position through = centre + heading(a.middle) * radius;
        pieces.push_back({.start = start,
                          .end = centre + heading(a.end) * radius,
                          .centre = centre,
                          .normal = normalise(cross(start - centre, through - centre))});
    }
    // What is left closes the path's ends: a line across it, or a half circle round it.
    for (RimEdge& edge : rim) {
        if (edge.used) continue;
        if (!edge.circle) {
            path.ends.push_back({.at = edge.start + (edge.end - edge.start) * 0.5});
        } else if (edge.towards_centre && std::abs(edge.circle->major_axis().len() - half) < kSamePlace &&
                   dot(normalise(edge.start - edge.circle->centre()),
                       normalise(edge.end - edge.circle->centre())) < -1 + kParallel) {
            path.ends.push_back({.at = edge.circle->centre(), .round = true});
        } else {
            return std::nullopt;
        }
    }
    std::optional<std::vector<PathPiece>> chain = chained(std::move(pieces));
    if (!chain) return std::nullopt;
    path.pieces = std::move(*chain);
    const bool closed = distance(path.pieces.front().start, path.pieces.back().end) < kSamePlace;
    if (closed) return path.ends.empty() ? std::optional(std::move(path)) : std::nullopt;
    if (path.ends.size() != 2) return std::nullopt;
    for (const position& end : {path.pieces.front().start, path.pieces.back().end}) {
        const auto there = std::ranges::find_if(
            path.ends, [&](const PathEnd& e) { return !e.taken && distance(e.at, end) < kSamePlace; });
        if (there == path.ends.end()) return std::nullopt;
        there->taken = true;
    }
    // The first end is the path's start.
    if (distance(path.ends.front().at, path.pieces.front().start) > kSamePlace)
        std::swap(path.ends.front(), path.ends.back());
    return path;
}

/// The section's plane square to the path at one point, with x across the path and y along `inwards`.
struct Frame {
    position origin;
    unit_vector tangent, across, inwards;

    Frame(const position& at, const unit_vector& along, const unit_vector& down)
        : origin(at), tangent(along), across(normalise(cross(down, along))), inwards(down) {}
    Flat flat(const position& p) const { return {dot(p - origin, across), dot(p - origin, inwards)}; }
    position solid(const Flat& p) const { return origin + across * p.x + inwards * p.y; }
};

/// Where the face's edges cross the frame's plane, on the side of `centre` that the frame lies on where it is
/// given.
std::vector<position> crossings_of(const FACE* face, const Frame& frame,
                                   const std::optional<position>& centre) {
    std::vector<position> points;
    const auto level = [&](const position& p) { return dot(p - frame.origin, frame.tangent); };
    const auto near_side = [&](const position& p) {
        return !centre || dot(p - *centre, frame.origin - *centre) > 0;
    };
    for (const EDGE* edge : edges_of(face)) {
        const curve* equation = edge->equation();
        if (!equation) continue;
        const interval range = edge->curve_range();
        constexpr int kSamples = 64;
        for (int i = 0; i < kSamples; ++i) {
            double a = range.interpolate(i / double(kSamples)),
                   b = range.interpolate((i + 1) / double(kSamples));
            double fa = level(equation->evaluate(a));
            const double fb = level(equation->evaluate(b));
            if ((fa < 0) == (fb < 0) && fb != 0) continue;
            if (fb == 0 && i + 1 < kSamples) continue;  // Taken at the start of the next sample.
            for (int step = 0; step < 80 && b - a > 1e-15 * (1 + std::abs(a)); ++step) {
                const double m = (a + b) / 2, fm = level(equation->evaluate(m));
                if ((fm < 0) == (fa < 0)) {
                    a = m;
                    fa = fm;
                } else {
                    b = m;
                }
            }
            const position p = equation->evaluate((a + b) / 2);
            if (std::abs(level(p)) > kSamePlace || !near_side(p)) continue;
            if (std::ranges::none_of(points, [&](const position& q) { return distance(p, q) < kSamePlace; }))
                points.push_back(p);
        }
    }
    return points;
}

/// The circles in which the frame's plane cuts a face's surface, where it is cut in circles.
std::vector<std::pair<position, double>> circles_of(const surface& equation, const Frame& frame) {
    const auto off = [&](const position& p) { return dot(p - frame.origin, frame.tangent); };
    if (const cone* wall = equation.as<cone>()) {
        if (wall->cylinder() && wall->circular() && biparallel(wall->axis(), frame.tangent, kParallel))
            return {{wall->centre() - frame.tangent * off(wall->centre()), wall->base_radius()}};
    } else if (const torus* ring = equation.as<torus>()) {
        const vector out = frame.origin - ring->centre();
        const vector radial = out - ring->normal() * dot(out, ring->normal());
        if (std::abs(dot(ring->normal(), frame.tangent)) < kParallel &&
            std::abs(off(ring->centre())) < kSamePlace && radial.len() > kSamePlace)
            return {{ring->centre() + normalise(radial) * ring->major_radius(), ring->minor_radius()}};
    } else if (const sphere* ball = equation.as<sphere>()) {
        const double d = off(ball->centre());
        if (std::abs(d) < ball->radius())
            return {{ball->centre() - frame.tangent * d, std::sqrt(ball->radius() * ball->radius() - d * d)}};
    }
    return {};
}

bool on_face(const FACE* face, const position& p) {
    return face->equation()->test_point_tol(p, kSamePlace) &&
           containment_of(p, face) == point_containment::kInside;
}

/// The pieces in which the frame's plane cuts the face: between two of its crossings, along a line or a
/// circle of the cut, where the middle lies on the face and no other crossing lies between.
std::vector<SectionPiece> cut_of(const FACE* face, const Frame& frame,
                                 const std::optional<position>& centre) {
    const std::vector<position> points = crossings_of(face, frame, centre);
    const auto circles = circles_of(*face->equation(), frame);
    std::vector<SectionPiece> pieces;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            const Flat a = frame.flat(points[i]), b = frame.flat(points[j]);
            const SectionPiece line{.start = a, .end = b};
            const auto clear = [&](const SectionPiece& piece) {
                for (std::size_t k = 0; k < points.size(); ++k) {
                    const Flat p = frame.flat(points[k]);
                    if (k != i && k != j && piece.distance_to(p) < kSamePlace) return false;
                }
                return true;
            };
            if (on_face(face, frame.solid(line.at(0.5))) && clear(line)) {
                pieces.push_back(line);
                continue;
            }
            for (const auto& [middle, radius] : circles) {
                const Flat c = frame.flat(middle);
                if (std::abs(gap(a, c) - radius) > kSamePlace || std::abs(gap(b, c) - radius) > kSamePlace)
                    continue;
                const double from = std::atan2(a.y - c.y, a.x - c.x);
                const double to = std::atan2(b.y - c.y, b.x - c.x);
                const double short_turn = std::remainder(to - from, 2 * M_PI);
                for (const double turn : {short_turn, short_turn - std::copysign(2 * M_PI, short_turn)}) {
                    const SectionPiece arc{
                        .start = a, .end = b, .centre = c, .radius = radius, .from = from, .turn = turn};
                    if (on_face(face, frame.solid(arc.at(0.5))) && clear(arc)) pieces.push_back(arc);
                }
            }
        }
    }
    return pieces;
}

/// The section from one side of the rim to the other, in the frame's plane.
std::optional<Chain> section_of(const Depression& depression, const Frame& frame, double half_width,
                                const std::optional<position>& centre) {
    std::vector<SectionPiece> pieces;
    for (const FACE* face : depression.faces)
        std::ranges::copy(cut_of(face, frame, centre), std::back_inserter(pieces));
    Chain chain;
    Flat here{-half_width, 0};
    const Flat last{half_width, 0};
    std::vector<bool> used(pieces.size(), false);
    while (gap(here, last) > kSamePlace) {
        std::optional<std::size_t> next;
        bool forwards = true;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (used[k]) continue;
            const bool from_start = gap(pieces[k].start, here) < kSamePlace;
            const bool from_end = gap(pieces[k].end, here) < kSamePlace;
            if (!from_start && !from_end) continue;
            if (next) return std::nullopt;  // The cut branches.
            next = k;
            forwards = from_start;
        }
        if (!next) return std::nullopt;
        used[*next] = true;
        chain.push_back(forwards ? pieces[*next] : pieces[*next].reversed());
        here = chain.back().end;
    }
    if (chain.empty()) return std::nullopt;
    return chain;
}

/// Where a point lies to the path's piece: how far along and whether within it, and where in its section.
struct Place {
    bool within = false;
    Flat flat;
};

Place place_of(const position& p, const PathPiece& piece, const unit_vector& inwards) {
    const auto level = [&](const vector& v) { return v - inwards * dot(v, inwards); };
    const vector from = level(p - piece.start);
    if (!piece.centre) {
        const vector run = piece.end - piece.start;
        const double along = dot(from, run) / run.len();
        const Frame frame(piece.start + normalise(run) * along, normalise(run), inwards);
        return {.within = along > -kSamePlace && along < run.len() + kSamePlace, .flat = frame.flat(p)};
    }
    const vector radial = level(p - *piece.centre);
    if (radial.len() < kSamePlace) return {};
    const vector start = piece.start - *piece.centre;
    double angle = std::atan2(dot(cross(start, radial), piece.normal), dot(start, radial));
    if (angle < 0) angle += 2 * M_PI;
    const double whole = turn_of(piece), radius = start.len();
    const bool within = angle <= whole + kSamePlace / radius || angle >= 2 * M_PI - kSamePlace / radius;
    const position foot = *piece.centre + normalise(radial) * radius;
    const Frame frame(foot, normalise(cross(piece.normal, radial)), inwards);
    return {.within = within, .flat = frame.flat(p)};
}

/// The reading along one path; none where a face lies off what its section sweeps.
std::optional<Feature> swept_along(const Depression& depression, const unit_vector& inwards, Path* path) {
    // The section where the first piece is cut, on the side of a bend's centre where the path lies.
    const PathPiece& first = path->pieces.front();
    const Frame cut(point_of(first, kCutAt), tangent_of(first, kCutAt), inwards);
    std::optional<Chain> section = section_of(depression, cut, path->half_width, first.centre);
    if (!section) return std::nullopt;
    const std::vector<Flat> outline = points_along(*section);
    // The sweep must not fold over itself round a bend, and the section must be even where it turns round an
    // end.
    for (const PathPiece& piece : path->pieces) {
        if (!piece.centre) continue;
        const double radius = distance(piece.start, *piece.centre);
        const Frame frame(piece.start, tangent_of(piece, 0), inwards);
        const double side = dot(frame.across, *piece.centre - piece.start) > 0 ? 1 : -1;
        for (const Flat& p : outline) {
            if (side * p.x > radius - kSamePlace) return std::nullopt;
        }
    }
    const bool round_ends = std::ranges::any_of(path->ends, &PathEnd::round);
    if (round_ends && std::ranges::any_of(outline, [&](const Flat& p) {
            return distance_to(*section, {-p.x, p.y}) > kSamePlace;
        }))
        return std::nullopt;

    // Every face lies on what the section sweeps: along a piece of the path, or round or across an end.
    const auto on_sweep = [&](const position& p) {
        for (const PathPiece& piece : path->pieces) {
            const Place place = place_of(p, piece, inwards);
            if (place.within && distance_to(*section, place.flat) < kSamePlace) return true;
        }
        for (std::size_t k = 0; k < path->ends.size(); ++k) {
            const PathEnd& end = path->ends[k];
            const PathPiece& piece = k == 0 ? path->pieces.front() : path->pieces.back();
            const unit_vector along = tangent_of(piece, k == 0 ? 0 : 1);
            const Frame frame(end.at, along, inwards);
            const double beyond = dot(p - end.at, along) * (k == 0 ? -1 : 1);
            const Flat flat = frame.flat(p);
            if (end.round && beyond > -kSamePlace) {
                const double out = std::hypot(flat.x, beyond);
                if (distance_to(*section, {out, flat.y}) < kSamePlace) return true;
            } else if (!end.round && std::abs(beyond) < kSamePlace && within(*section, flat)) {
                return true;
            }
        }
        return false;
    };
    for (const FACE* face : depression.faces) {
        const std::optional<std::vector<position>> points = points_on(face);
        if (!points || !std::ranges::all_of(*points, on_sweep)) return std::nullopt;
    }

    // The section where the path starts.
    const Frame start(first.start, tangent_of(first, 0), inwards);
    Feature sweep{.kind = Kind::kSweep, .change = depression.change, .faces = depression.faces};
    sweep.area = area_of(*section);
    for (const SectionPiece& piece : *section) {
        PathPiece solid{.start = start.solid(piece.start), .end = start.solid(piece.end)};
        if (piece.centre) {
            solid.centre = start.solid(*piece.centre);
            solid.normal = piece.turn > 0 ? start.tangent : unit_vector(-start.tangent);
        }
        sweep.meridian.push_back(solid);
    }
    sweep.meridian.push_back({.start = sweep.meridian.back().end, .end = sweep.meridian.front().start});
    sweep.spine = std::move(path->pieces);
    return sweep;
}

}  // namespace

std::optional<Feature> swept_section_of(const Depression& depression, const unit_vector& inwards) {
    const surface* host = depression.host->equation();
    if (!host || !host->as<plane>() || depression.change == Change::kEither) return std::nullopt;
    for (const FACE* face : depression.faces) {
        if (!face->equation() || face->equation()->as<spline>()) return std::nullopt;
    }
    const std::optional<std::vector<RimEdge>> rim =
        rim_of(depression, inwards, host->as<plane>()->root_point());
    if (!rim) return std::nullopt;
    // A box that stands upright to one floor along a straight path is read as that extrusion alone.
    const bool upright = extrusion_of(depression).has_value();
    for (const double half : halves_of(*rim)) {
        std::optional<Path> path = path_of(*rim, half);
        if (!path || (upright && path->pieces.size() == 1 && !path->pieces.front().centre)) continue;
        if (std::optional<Feature> sweep = swept_along(depression, inwards, &*path)) return sweep;
    }
    return std::nullopt;
}

}  // namespace VEK::ops::recognise::detail
