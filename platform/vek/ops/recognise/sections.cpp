#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/curves/pointFit.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

// A sweep of any section of lines and arcs along a path that keeps to the face it opens in: a path of lines
// and arcs in a plane or a circular cylinder or cone, or a path fitted through the middle of a rim whose
// sides are no lines or circles, in a plane. The path is read off the rim, as the line half-way between its
// two sides; the section is cut from the faces square to the path, and closed across the face; and the
// reading is made only where every face lies on what that section sweeps along that path, with each end flat
// across it or the section turned half round it.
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

/// The section's plane square to the path at one point, with x across the path and y into the sweep.
struct Frame {
    position origin;
    unit_vector tangent, across, inwards;

    Frame(const position& at, const unit_vector& along, const unit_vector& down)
        : origin(at), tangent(along), across(normalise(cross(down, along))), inwards(down) {}
    Flat flat(const position& p) const { return {dot(p - origin, across), dot(p - origin, inwards)}; }
    position solid(const Flat& p) const { return origin + across * p.x + inwards * p.y; }
};

/// A straight piece of the section, an arc that turns `turn` (anticlockwise positive) from `from`, or a piece
/// of another curve that lies in the plane of `frame`, from one end of its `range` or the other.
struct SectionPiece {
    Flat start, end;
    std::optional<Flat> centre;
    double radius = 0, from = 0, turn = 0;
    std::shared_ptr<const curve> free_curve;
    interval range;
    bool backwards = false;
    std::optional<Frame> frame;

    Flat at(double fraction) const {
        if (free_curve)
            return frame->flat(free_curve->evaluate(range.interpolate(backwards ? 1 - fraction : fraction)));
        if (!centre) return {start.x + (end.x - start.x) * fraction, start.y + (end.y - start.y) * fraction};
        const double angle = from + turn * fraction;
        return {centre->x + radius * std::cos(angle), centre->y + radius * std::sin(angle)};
    }
    SectionPiece reversed() const {
        SectionPiece piece = *this;
        std::swap(piece.start, piece.end);
        piece.backwards = !backwards;
        if (centre) {
            piece.from = from + turn;
            piece.turn = -turn;
        }
        return piece;
    }
    double distance_to(const Flat& p) const {
        if (free_curve) {
            const position q = frame->solid(p);
            const double t = std::clamp(free_curve->param(q), range.low(), range.high());
            return std::min({distance(q, free_curve->evaluate(t)), gap(p, start), gap(p, end)});
        }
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

/// Whether the point lies in the closed section or within `tolerance` of its boundary.
bool within(const Chain& chain, const Flat& p, double tolerance) {
    const Flat& first = chain.front().start;
    const Flat& last = chain.back().end;
    const SectionPiece closing{.start = last, .end = first};
    if (distance_to(chain, p) < tolerance || closing.distance_to(p) < tolerance) return true;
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

/// The vector turned about `axis` by `angle`.
vector turned(const vector& v, const unit_vector& axis, double angle) {
    const double along = dot(v, axis);
    return (v - axis * along) * std::cos(angle) + cross(axis, v) * std::sin(angle) + axis * along;
}

position point_of(const PathPiece& piece, double fraction) {
    if (!piece.centre) return piece.start + (piece.end - piece.start) * fraction;
    return *piece.centre + turned(piece.start - *piece.centre, piece.normal, turn_of(piece) * fraction);
}

unit_vector tangent_of(const PathPiece& piece, double fraction) {
    if (!piece.centre) return normalise(piece.end - piece.start);
    return normalise(cross(piece.normal, point_of(piece, fraction) - *piece.centre));
}

/// The face that the sweep opens in, and the way from it into the sweep.
struct Host {
    const FACE* face = nullptr;
    /// 1 where the sweep lies in the material, behind the face; -1 where it stands out of it.
    double sense = 1;

    unit_vector inwards_at(const position& p) const { return unit_vector(normal_of(face, p) * -sense); }
};

/// An edge of the rim, with the way across it, along the face it bounds, to where the sweep lies. Only lines
/// and circles have that way; other edges end the sweep.
struct RimEdge {
    const EDGE* edge = nullptr;
    /// The face of the loop that holds it: the host, or an island of it.
    const FACE* face = nullptr;
    position start, end, middle;
    const straight* line = nullptr;
    const ellipse* circle = nullptr;
    unit_vector side;
};

/// The way across the edge from `point` along `face` to where `face` is not; none where it is on both sides
/// or neither.
std::optional<unit_vector> open_side(const FACE* face, const position& point, const unit_vector& along) {
    const surface& equation = *face->equation();
    const unit_vector across = normalise(cross(normal_of(face, point), along));
    const auto step = [&](double sign) {
        const position p = point + across * (sign * kStep);
        return containment_of(equation.evaluate(equation.param(p)), face);
    };
    const point_containment ahead = step(1), behind = step(-1);
    if (ahead == point_containment::kOutside && behind == point_containment::kInside) return across;
    if (ahead == point_containment::kInside && behind == point_containment::kOutside)
        return unit_vector(-across);
    return std::nullopt;
}

std::optional<std::vector<RimEdge>> rim_of(const Depression& depression) {
    std::vector<const LOOP*> loops{depression.rim};
    loops.insert(loops.end(), depression.islands.begin(), depression.islands.end());
    std::vector<RimEdge> rim;
    for (const LOOP* loop : loops) {
        for (const COEDGE* coedge : loop->coedges()) {
            const EDGE* edge = coedge->edge();
            if (!edge->equation()) return std::nullopt;
            const std::vector<position> points = samples_of(edge, 5);
            RimEdge piece{.edge = edge,
                          .face = loop->face(),
                          .start = edge->start()->coords(),
                          .end = edge->end()->coords(),
                          .middle = points[2]};
            const ellipse* circle = edge->equation()->as<ellipse>();
            if (circle && circle->circular()) {
                piece.circle = circle;
            } else if (const straight* line = edge->equation()->as<straight>()) {
                piece.line = line;
            }
            if (piece.line || piece.circle) {
                const std::optional<unit_vector> side =
                    open_side(loop->face(), piece.middle, normalise(points[3] - points[1]));
                if (!side) return std::nullopt;
                piece.side = *side;
            }
            rim.push_back(piece);
        }
    }
    return rim;
}

/// The point of `b` that lies across the sweep from the middle of `a`.
position across_from(const RimEdge& a, const RimEdge& b) {
    if (a.line) {
        const unit_vector along = b.line->direction();
        return b.start + along * dot(a.middle - b.start, along);
    }
    const vector out = a.middle - a.circle->centre();
    return b.circle->centre() + normalise(out) * b.circle->major_axis().len();
}

/// Whether the two edges are the two sides of one piece of the path, facing each other across it: parallel
/// lines over the same stretch, or circles about one axis over the same turn.
bool facing(const RimEdge& a, const RimEdge& b) {
    if (&a == &b || (!a.line && !a.circle) || !a.line != !b.line || !a.circle != !b.circle) return false;
    if (a.line) {
        const unit_vector along = a.line->direction();
        if (!biparallel(b.line->direction(), along, kParallel)) return false;
        const interval one(dot(a.start.as_vector(), along), dot(a.end.as_vector(), along));
        const interval other(dot(b.start.as_vector(), along), dot(b.end.as_vector(), along));
        if (std::abs(one.low() - other.low()) > kSamePlace ||
            std::abs(one.high() - other.high()) > kSamePlace)
            return false;
    } else {
        const unit_vector axis = a.circle->normal();
        const vector apart = b.circle->centre() - a.circle->centre();
        if (!biparallel(b.circle->normal(), axis, kParallel) || cross(apart, axis).len() > kSamePlace)
            return false;
        const auto heading = [](const RimEdge& e, const position& p) {
            return normalise(p - e.circle->centre());
        };
        const auto alike = [](const unit_vector& u, const unit_vector& v) { return dot(u, v) > 1 - 1e-12; };
        const unit_vector a0 = heading(a, a.start), a1 = heading(a, a.end);
        const unit_vector b0 = heading(b, b.start), b1 = heading(b, b.end);
        const bool whole = distance(a.start, a.end) < kSamePlace;
        if (whole != (distance(b.start, b.end) < kSamePlace)) return false;
        if (!whole && !(alike(a0, b0) && alike(a1, b1)) && !(alike(a0, b1) && alike(a1, b0))) return false;
        if (!alike(heading(a, a.middle), heading(b, b.middle))) return false;
    }
    const position there = across_from(a, b);
    return dot(there - a.middle, a.side) > kSamePlace && dot(a.middle - there, b.side) > kSamePlace;
}

double gap_of(const RimEdge& a, const RimEdge& b) { return distance(a.middle, across_from(a, b)); }

/// The widths that a path could have: the gap between any two sides of the rim that face each other, least
/// first.
std::vector<double> widths_of(const std::vector<RimEdge>& rim) {
    std::vector<double> widths;
    for (const RimEdge& a : rim) {
        for (const RimEdge& b : rim) {
            if (!facing(a, b)) continue;
            const double width = gap_of(a, b);
            if (std::ranges::none_of(widths, [&](double w) { return std::abs(w - width) < kSamePlace; }))
                widths.push_back(width);
        }
    }
    std::ranges::sort(widths);
    return widths;
}

/// The path half-way between the sides of the rim that lie `width` apart, and which way the sweep lies from
/// it at the start of each piece.
struct Path {
    std::vector<PathPiece> pieces;
    std::vector<unit_vector> downs;
    /// Where the path is no chain of lines and arcs, the curve fitted through the middles of the rim, in
    /// place of the pieces; the way into the sweep is then the one down, the same all along.
    std::shared_ptr<const curve> fitted;
    double width = 0;
    bool closed = false;
    /// How near to what the section sweeps a point must lie: a fitted path is known only to its fit.
    double tolerance = kSamePlace;

    std::size_t count() const { return fitted ? 1 : pieces.size(); }
};

/// Sets the way into the sweep, square to the path, at the start of each piece, carried along it from the
/// start; false where the path starts square to the face.
bool carry_downs(Path& path, const Host& host) {
    const unit_vector first = tangent_of(path.pieces.front(), 0);
    const vector in = host.inwards_at(path.pieces.front().start);
    vector down = in - first * dot(in, first);
    if (down.len() < kParallel) return false;
    path.downs.clear();
    for (const PathPiece& piece : path.pieces) {
        path.downs.push_back(normalise(down));
        if (piece.centre) down = turned(down, piece.normal, turn_of(piece));
    }
    return true;
}

std::optional<Path> path_of(std::vector<RimEdge> rim, double width, const Host& host) {
    std::vector<bool> used(rim.size(), false);
    std::vector<PathPiece> pieces;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        if (used[i]) continue;
        const RimEdge& a = rim[i];
        std::optional<std::size_t> mate;
        for (std::size_t j = 0; j < rim.size(); ++j) {
            if (!used[j] && facing(a, rim[j]) && std::abs(gap_of(a, rim[j]) - width) < kSamePlace &&
                (!mate || gap_of(a, rim[j]) < gap_of(a, rim[*mate])))
                mate = j;
        }
        if (!mate) continue;
        used[i] = used[*mate] = true;
        const RimEdge& b = rim[*mate];
        if (a.line) {
            const vector middle = (across_from(a, b) - a.middle) * 0.5;
            pieces.push_back({.start = a.start + middle, .end = a.end + middle});
            continue;
        }
        const position centre = a.circle->centre() + (b.circle->centre() - a.circle->centre()) * 0.5;
        const double radius = (a.circle->major_axis().len() + b.circle->major_axis().len()) / 2;
        const auto on_path = [&](const position& p) {
            return centre + normalise(p - a.circle->centre()) * radius;
        };
        const position start = on_path(a.start);
        if (distance(a.start, a.end) < kSamePlace) {
            pieces.push_back({.start = start, .end = start, .centre = centre, .normal = a.circle->normal()});
            continue;
        }
        pieces.push_back({.start = start,
                          .end = on_path(a.end),
                          .centre = centre,
                          .normal = normalise(cross(start - centre, on_path(a.middle) - centre))});
    }
    std::optional<std::vector<PathPiece>> chain = chained(std::move(pieces));
    if (!chain) return std::nullopt;
    Path path{.pieces = std::move(*chain), .width = width};
    path.closed = distance(path.pieces.front().start, path.pieces.back().end) < kSamePlace;
    // A closed path leaves nothing of the rim to end it.
    if (path.closed && std::ranges::count(used, false) > 0) return std::nullopt;
    if (!carry_downs(path, host)) return std::nullopt;
    return path;
}

/// The path half-way between the two sides of the rim that are no lines or circles, in a flat face: fitted
/// through the middles between them, as a sweep along a path that is no chain of lines and arcs leaves them.
/// None where they do not lie one width apart all along, each square across to the other, with the sweep
/// between them.
std::optional<Path> fitted_path_of(const std::vector<RimEdge>& rim, const Host& host) {
    const surface* equation = host.face->equation();
    if (!equation->as<plane>()) return std::nullopt;
    std::vector<const RimEdge*> sides;
    for (const RimEdge& edge : rim) {
        if (!edge.line && !edge.circle) sides.push_back(&edge);
    }
    if (sides.size() != 2) return std::nullopt;
    const RimEdge &a = *sides[0], &b = *sides[1];
    // A path that closes on itself is not read.
    if (a.edge->start() == a.edge->end() || b.edge->start() == b.edge->end()) return std::nullopt;
    const curve &one = *a.edge->equation(), &other = *b.edge->equation();
    const interval along = a.edge->curve_range(), facing = b.edge->curve_range();
    constexpr int kSamples = 96;
    PointFit fit{.tolerance = kSamePlace / 10};
    std::optional<double> width;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = along.interpolate(i / double(kSamples));
        const position p = one.evaluate(t);
        const position q = other.evaluate(std::clamp(other.param(p), facing.low(), facing.high()));
        const unit_vector tangent = one.evaluate_tangent(t);
        const double gap = distance(p, q);
        if (gap < kSamePlace || (width && std::abs(gap - *width) > kOnSpline) ||
            std::abs(dot(q - p, tangent)) > kOnSpline)
            return std::nullopt;
        width = width.value_or(gap);
        // The sweep lies between the sides, each open towards the other.
        if (i == kSamples / 2) {
            const std::optional<unit_vector> out = open_side(a.face, p, tangent);
            const std::optional<unit_vector> in =
                open_side(b.face, q, other.evaluate_tangent(other.param(q)));
            if (!out || !in || dot(q - p, *out) <= 0 || dot(p - q, *in) <= 0) return std::nullopt;
        }
        fit.points.push_back(p + (q - p) * 0.5);
        if (i == 0) fit.start_direction = tangent;
        if (i == kSamples) fit.end_direction = tangent;
    }
    // The middles run on from one to the next, never back.
    for (std::size_t i = 2; i < fit.points.size(); ++i) {
        if (dot(fit.points[i] - fit.points[i - 1], fit.points[i - 1] - fit.points[i - 2]) <= 0)
            return std::nullopt;
    }
    std::unique_ptr<curve> fitted;
    if (!brief_call([&] { fitted = intcurve::make(fit_points(fit)); }).ok() || !fitted) return std::nullopt;
    const position start = fitted->evaluate(fitted->param_range().low());
    const unit_vector tangent = fitted->evaluate_tangent(fitted->param_range().low());
    const vector in = host.inwards_at(start);
    const vector down = in - tangent * dot(in, tangent);
    if (down.len() < kParallel) return std::nullopt;
    return Path{
        .downs = {normalise(down)}, .fitted = std::move(fitted), .width = *width, .tolerance = kOnSpline};
}

/// The frame at the parameter `t` of a fitted path.
Frame frame_on(const Path& path, double t) {
    const unit_vector along = path.fitted->evaluate_tangent(t);
    const unit_vector& down = path.downs.front();
    return Frame(path.fitted->evaluate(t), along, normalise(down - along * dot(down, along)));
}

/// The frame at a fraction of the path's `k`th piece, or of the fitted path.
Frame frame_at(const Path& path, std::size_t k, double fraction) {
    if (path.fitted) return frame_on(path, path.fitted->param_range().interpolate(fraction));
    const PathPiece& piece = path.pieces[k];
    const unit_vector down = piece.centre
                                 ? normalise(turned(path.downs[k], piece.normal, turn_of(piece) * fraction))
                                 : path.downs[k];
    return Frame(point_of(piece, fraction), tangent_of(piece, fraction), down);
}

/// Where the edge crosses the frame's plane, on the side of `centre` that the frame lies on where it is
/// given.
std::vector<position> crossings_of(const EDGE* edge, const Frame& frame,
                                   const std::optional<position>& centre) {
    std::vector<position> points;
    const curve* equation = edge->equation();
    if (!equation) return points;
    const auto level = [&](const position& p) { return dot(p - frame.origin, frame.tangent); };
    const auto near_side = [&](const position& p) {
        return !centre || dot(p - *centre, frame.origin - *centre) > 0;
    };
    const interval range = edge->curve_range();
    constexpr int kSamples = 64;
    for (int i = 0; i < kSamples; ++i) {
        double a = range.interpolate(i / double(kSamples)), b = range.interpolate((i + 1) / double(kSamples));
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
    return points;
}

std::vector<position> crossings_of(const FACE* face, const Frame& frame,
                                   const std::optional<position>& centre) {
    std::vector<position> points;
    for (const EDGE* edge : edges_of(face)) {
        for (const position& p : crossings_of(edge, frame, centre)) {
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

/// The section from one side of the rim to the other, in the frame's plane, closed across the host.
std::optional<Chain> section_of(const Depression& depression, const Host& host, const Frame& frame,
                                const Flat& first, const Flat& last, const std::optional<position>& centre) {
    std::vector<SectionPiece> pieces;
    for (const FACE* face : depression.faces)
        std::ranges::copy(cut_of(face, frame, centre), std::back_inserter(pieces));
    Chain chain;
    Flat here = first;
    std::vector<bool> used(pieces.size(), false);
    while (chain.empty() || gap(here, last) > kSamePlace) {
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
    // Across the host, where the sweep took it away: straight, or round the host's own circle.
    const SectionPiece straight_across{.start = last, .end = first};
    const auto gone = [&](const SectionPiece& piece) {
        const position middle = frame.solid(piece.at(0.5));
        return host.face->equation()->test_point_tol(middle, kSamePlace) &&
               containment_of(middle, host.face) == point_containment::kOutside;
    };
    if (gone(straight_across)) {
        chain.push_back(straight_across);
        return chain;
    }
    for (const auto& [middle, radius] : circles_of(*host.face->equation(), frame)) {
        const Flat c = frame.flat(middle);
        if (std::abs(gap(last, c) - radius) > kSamePlace || std::abs(gap(first, c) - radius) > kSamePlace)
            continue;
        const double from = std::atan2(last.y - c.y, last.x - c.x);
        const double short_turn = std::remainder(std::atan2(first.y - c.y, first.x - c.x) - from, 2 * M_PI);
        for (const double turn : {short_turn, short_turn - std::copysign(2 * M_PI, short_turn)}) {
            const SectionPiece arc{
                .start = last, .end = first, .centre = c, .radius = radius, .from = from, .turn = turn};
            if (gone(arc)) {
                chain.push_back(arc);
                return chain;
            }
        }
    }
    return std::nullopt;
}

/// The piece of the section along an edge of a flat end, in the end's frame, as the coedge runs.
std::optional<SectionPiece> piece_of(const COEDGE* coedge, const Frame& frame) {
    const EDGE* edge = coedge->edge();
    const curve* equation = edge->equation();
    if (!equation) return std::nullopt;
    const position from = coedge->start()->coords(), to = coedge->end()->coords();
    if (distance(from, to) < kSamePlace) return std::nullopt;
    SectionPiece piece{.start = frame.flat(from), .end = frame.flat(to)};
    if (equation->as<straight>()) return piece;
    const interval range = edge->curve_range();
    if (const ellipse* circle = equation->as<ellipse>(); circle && circle->circular()) {
        const Flat c = frame.flat(circle->centre()), middle = frame.flat(samples_of(edge, 3)[1]);
        const auto angle = [&](const Flat& p) { return std::atan2(p.y - c.y, p.x - c.x); };
        piece.centre = c;
        piece.radius = circle->major_axis().len();
        piece.from = angle(piece.start);
        // The turn from start to end that passes the edge's middle.
        const double to_end = std::remainder(angle(piece.end) - piece.from, 2 * M_PI);
        const double to_middle = std::remainder(angle(middle) - piece.from, 2 * M_PI);
        const bool between =
            to_end > 0 ? to_middle > 0 && to_middle < to_end : to_middle < 0 && to_middle > to_end;
        piece.turn = between ? to_end : to_end - std::copysign(2 * M_PI, to_end);
        return piece;
    }
    piece.free_curve = equation->make_copy();
    piece.range = range;
    piece.backwards =
        distance(from, equation->evaluate(range.low())) > distance(from, equation->evaluate(range.high()));
    piece.frame = frame;
    return piece;
}

/// The section read off a flat end across the path at the frame, and that end's boundary: its edges in
/// order, closed by the one that it shares with the face the sweep opens in. A section with pieces that are
/// no lines or arcs is read so, where a cut across the path would not give them exactly.
std::optional<std::pair<Chain, const LOOP*>> end_section_of(const Depression& depression,
                                                            const Frame& start) {
    for (const FACE* face : depression.faces) {
        const plane* flat = face->equation()->as<plane>();
        if (!flat || !biparallel(flat->normal(), start.tangent, kParallel) ||
            std::abs(dot(flat->root_point() - start.origin, start.tangent)) > kSamePlace ||
            face->loops().size() != 1)
            continue;
        const LOOP* loop = face->loops().front();
        std::vector<const COEDGE*> coedges(loop->coedges().begin(), loop->coedges().end());
        const auto on_host = [&](const COEDGE* coedge) {
            return std::ranges::count(faces_across(coedge->edge(), face), depression.host) > 0;
        };
        const auto closing = std::ranges::find_if(coedges, on_host);
        if (std::ranges::count_if(coedges, on_host) != 1) return std::nullopt;
        std::rotate(coedges.begin(), closing + 1, coedges.end());
        Chain chain;
        for (const COEDGE* coedge : coedges) {
            std::optional<SectionPiece> piece = piece_of(coedge, start);
            if (!piece) return std::nullopt;
            chain.push_back(std::move(*piece));
        }
        return std::pair{std::move(chain), loop};
    }
    return std::nullopt;
}

/// Where a point lies to the path's `k`th piece: whether within it, and where in its section.
struct Place {
    bool within = false;
    Flat flat;
};

Place place_of(const position& p, const Path& path, std::size_t k) {
    if (path.fitted) {
        // Square across the path from its nearest point; beyond an end, not within it.
        const interval range = path.fitted->param_range();
        const double t = path.fitted->param(p);
        const Frame frame = frame_on(path, t);
        return {.within = t >= range.low() && t <= range.high() &&
                          std::abs(dot(p - frame.origin, frame.tangent)) < path.tolerance,
                .flat = frame.flat(p)};
    }
    const PathPiece& piece = path.pieces[k];
    if (!piece.centre) {
        const vector run = piece.end - piece.start;
        const double along = dot(p - piece.start, run) / run.len();
        const Frame frame(piece.start + normalise(run) * along, normalise(run), path.downs[k]);
        return {.within = along > -kSamePlace && along < run.len() + kSamePlace, .flat = frame.flat(p)};
    }
    const vector from = p - *piece.centre;
    const vector radial = from - piece.normal * dot(from, piece.normal);
    if (radial.len() < kSamePlace) return {};
    const vector start = piece.start - *piece.centre;
    double angle = std::atan2(dot(cross(start, radial), piece.normal), dot(start, radial));
    if (angle < 0) angle += 2 * M_PI;
    const double whole = turn_of(piece), radius = start.len();
    const bool within = angle <= whole + kSamePlace / radius || angle >= 2 * M_PI - kSamePlace / radius;
    const Frame frame = frame_at(path, k, std::min(angle, whole) / whole);
    const Frame there(*piece.centre + turned(start, piece.normal, angle), frame.tangent, frame.inwards);
    return {.within = within, .flat = there.flat(p)};
}

/// The reading along one path; none where a face lies off what its section sweeps.
std::optional<Feature> swept_along(const Depression& depression, const Host& host,
                                   const std::vector<RimEdge>& rim, const Path& path) {
    // Spline faces along a path of lines and arcs sweep a section with pieces that are no lines or arcs: it
    // is read off a flat end where the path starts. Such faces are fitted within the kernel's fit tolerance.
    const bool curved = !path.fitted && std::ranges::any_of(depression.faces, [](const FACE* face) {
        return face->equation()->as<spline>() != nullptr;
    });
    const double tolerance = curved ? kOnSpline : path.tolerance;
    std::optional<Chain> section;
    const LOOP* end_loop = nullptr;
    if (curved) {
        auto read = end_section_of(depression, frame_at(path, 0, 0));
        if (!read) return std::nullopt;
        section = std::move(read->first);
        end_loop = read->second;
    } else {
        // The section where the first piece is cut, on the side of a bend's axis where the path lies; it runs
        // between the two points of the rim half the width away.
        const std::optional<position> bend = path.fitted ? std::nullopt : path.pieces.front().centre;
        const Frame cut = frame_at(path, 0, kCutAt);
        std::vector<Flat> sides;
        for (const RimEdge& edge : rim) {
            for (const position& p : crossings_of(edge.edge, cut, bend)) {
                if (std::abs(distance(p, cut.origin) - path.width / 2) < tolerance)
                    sides.push_back(cut.flat(p));
            }
        }
        if (sides.size() != 2) return std::nullopt;
        if (sides[0].x > sides[1].x) std::swap(sides[0], sides[1]);
        section = section_of(depression, host, cut, sides[0], sides[1], bend);
        if (!section) return std::nullopt;
    }
    const Chain open(section->begin(), section->end() - 1);
    // Round an end the cutter's sides run on beyond the rim to where a curved face meets them.
    Chain reach = open;
    const auto run_on = [&](const SectionPiece& piece) {
        SectionPiece more = piece;
        more.start = piece.end;
        more.free_curve.reset();
        if (!piece.centre) {
            const double dx = piece.end.x - piece.start.x, dy = piece.end.y - piece.start.y;
            const double scale = path.width / std::hypot(dx, dy);
            more.end = {piece.end.x + dx * scale, piece.end.y + dy * scale};
        } else {
            more.from = piece.from + piece.turn;
            more.turn = std::copysign(std::min(path.width / piece.radius, M_PI / 2), piece.turn);
            more.end = more.at(1);
        }
        return more;
    };
    reach.push_back(run_on(open.back()));
    reach.push_back(run_on(open.front().reversed()));
    const std::vector<Flat> outline = points_along(*section);
    // The sweep must not fold over itself round a bend: no point of the section reaches the bend's centre.
    if (path.fitted) {
        constexpr int kSamples = 64;
        const interval range = path.fitted->param_range();
        for (int i = 0; i <= kSamples; ++i) {
            const double t = range.interpolate(i / double(kSamples));
            const vector curvature = path.fitted->evaluate_curvature(t);
            const Frame frame = frame_on(path, t);
            for (const Flat& p : outline) {
                if (dot(frame.solid(p) - frame.origin, curvature) > 1 - kSamePlace) return std::nullopt;
            }
        }
    }
    for (std::size_t k = 0; k < path.pieces.size(); ++k) {
        const PathPiece& piece = path.pieces[k];
        if (!piece.centre) continue;
        const Frame frame = frame_at(path, k, 0);
        const unit_vector out = normalise(piece.start - *piece.centre);
        const double radius = distance(piece.start, *piece.centre);
        for (const Flat& p : outline) {
            if (dot(frame.solid(p) - piece.start, out) < kSamePlace - radius) return std::nullopt;
        }
    }
    const bool even = std::ranges::all_of(outline, [&](const Flat& p) {
        return distance_to(*section, {-p.x, p.y}) < tolerance;
    });

    // Every face lies on what the section sweeps along a piece of the path; what lies beyond an end lies all
    // on a flat end across it, or all on the section turned half round it where the section is even.
    const auto on_pieces = [&](const position& p) {
        for (std::size_t k = 0; k < path.count(); ++k) {
            const Place place = place_of(p, path, k);
            if (place.within && distance_to(open, place.flat) < tolerance) return true;
        }
        return false;
    };
    struct End {
        Frame frame;
        double outwards;
        bool flat = true, round = true;
    };
    std::vector<End> ends;
    if (!path.closed) {
        ends.push_back({frame_at(path, 0, 0), -1});
        ends.push_back({frame_at(path, path.count() - 1, 1), 1});
    }
    for (const FACE* face : depression.faces) {
        const std::optional<std::vector<position>> points = points_on(face);
        if (!points) return std::nullopt;
        for (const position& p : *points) {
            if (on_pieces(p)) continue;
            if (ends.empty()) return std::nullopt;
            End& end =
                distance(p, ends[0].frame.origin) < distance(p, ends[1].frame.origin) ? ends[0] : ends[1];
            const double beyond = dot(p - end.frame.origin, end.frame.tangent) * end.outwards;
            const Flat flat = end.frame.flat(p);
            end.flat = end.flat && std::abs(beyond) < tolerance && within(*section, flat, tolerance);
            end.round = end.round && !curved && even && beyond > -tolerance &&
                        distance_to(reach, {std::hypot(flat.x, beyond), flat.y}) < tolerance;
            if (!end.flat && !end.round) return std::nullopt;
        }
    }

    // The section where the path starts.
    const Frame start = frame_at(path, 0, 0);
    Feature sweep{.kind = Kind::kSweep, .change = depression.change, .faces = depression.faces};
    sweep.area = end_loop ? enclosed_area(end_loop, start.tangent) : area_of(*section);
    for (const SectionPiece& piece : *section) {
        PathPiece solid{.start = start.solid(piece.start), .end = start.solid(piece.end)};
        if (piece.free_curve) {
            std::unique_ptr<curve> limited = piece.free_curve->make_copy();
            limited->limit(piece.range);
            solid.free_curve = std::move(limited);
        }
        if (piece.centre) {
            solid.centre = start.solid(*piece.centre);
            solid.normal = piece.turn > 0 ? start.tangent : unit_vector(-start.tangent);
        }
        sweep.meridian.push_back(solid);
    }
    sweep.spine = path.pieces;
    sweep.spine_curve = path.fitted;
    return sweep;
}

}  // namespace

std::optional<Feature> swept_section_of(const Depression& depression) {
    const surface* equation = depression.host->equation();
    if (!equation || depression.change == Change::kEither) return std::nullopt;
    const cone* wall = equation->as<cone>();
    if (!equation->as<plane>() && !(wall && wall->circular())) return std::nullopt;
    bool splined = false;
    for (const FACE* face : depression.faces) {
        if (!face->equation()) return std::nullopt;
        splined = splined || face->equation()->as<spline>();
    }
    const Host host{.face = depression.host, .sense = depression.change == Change::kRemoves ? 1.0 : -1.0};
    const std::optional<std::vector<RimEdge>> rim = rim_of(depression);
    if (!rim) return std::nullopt;
    // Spline faces sweep along a path that is no chain of lines and arcs, or sweep a section of other curves.
    if (splined) {
        if (const std::optional<Path> path = fitted_path_of(*rim, host))
            return swept_along(depression, host, *rim, *path);
    }
    // A box that stands upright to one floor along a straight path is read as that extrusion alone.
    const bool upright = extrusion_of(depression).has_value();
    for (const double width : widths_of(*rim)) {
        std::optional<Path> path = path_of(*rim, width, host);
        if (!path || (upright && path->pieces.size() == 1 && !path->pieces.front().centre)) continue;
        if (std::optional<Feature> sweep = swept_along(depression, host, *rim, *path)) return sweep;
    }
    return std::nullopt;
}

}  // namespace VEK::ops::recognise::detail
