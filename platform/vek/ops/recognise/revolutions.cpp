#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/classification.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"

namespace VEK::ops::recognise::detail {
namespace {

/// The half plane of the section: a radius r along `across` and a height h along the axis.
struct HalfPlane {
    axis_line axis;
    vector across;

    position at(double r, double h) const { return axis.root + axis.direction * h + across * r; }
    double height_of(const position& p) const { return dot(p - axis.root, axis.direction); }
    /// Turning from `across` towards the axis' direction.
    unit_vector turn() const { return normalise(cross(across, axis.direction)); }
};

/// A face's part of the half section, and its share of the section's area: the integral of r (n . e_r) over
/// it, with n the face's normal and e_r the way out from the axis. Summed round the section it is the area,
/// whatever the sense; the flat faces square to the axis, and the axis itself, add nothing.
struct Piece {
    PathPiece path;
    double moment = 0;
};

double sign_of(double value) { return value < 0 ? -1 : 1; }

/// A cone or a plane: straight from one circle to the other, or to the axis.
std::optional<Piece> straight_piece(const FACE* face, const HalfPlane& half,
                                    std::vector<AxialCircle> circles) {
    const bool flat = face->equation()->as<plane>() != nullptr;
    if (flat) {
        if (std::ranges::any_of(circles, [&](const AxialCircle& c) {
                return std::abs(c.height - circles[0].height) > kSamePlace;
            }))
            return std::nullopt;
        if (circles.size() == 1) circles.push_back({circles[0].height, 0});
    }
    if (circles.size() != 2) return std::nullopt;
    const AxialCircle& a = circles[0];
    const AxialCircle& b = circles[1];
    Piece piece{.path = {.start = half.at(a.radius, a.height), .end = half.at(b.radius, b.height)}};
    if (!flat) {
        const position at = samples_of(edges_of(face).front(), 3)[1];
        const vector radial = (at - half.axis.root) - half.axis.direction * half.height_of(at);
        piece.moment = sign_of(dot(normal_of(face, at), radial)) * (a.radius + b.radius) / 2 *
                       std::abs(b.height - a.height);
    }
    return piece;
}

/// Whether the face's material lies inside the surface round `centre`, seen at a point of its boundary.
double outwards_of(const FACE* face, const std::function<position(const position&)>& centre) {
    const position at = samples_of(edges_of(face).front(), 3)[1];
    return sign_of(dot(normal_of(face, at), at - centre(at)));
}

/// A zone or cap of a ball centred on the axis.
std::optional<Piece> ball_piece(const FACE* face, const sphere& ball, const HalfPlane& half,
                                const std::vector<AxialCircle>& circles) {
    const double radius = ball.radius();
    const double middle = half.height_of(ball.centre());
    const auto angle = [&](double height) {
        return std::asin(std::clamp((height - middle) / radius, -1.0, 1.0));
    };
    std::vector<double> angles;
    for (const AxialCircle& circle : circles) angles.push_back(angle(circle.height));
    if (angles.size() == 1) {
        // A cap reaches the pole that it holds.
        const bool top = containment_of(half.at(0, middle + radius), face) != point_containment::kOutside;
        angles.push_back(top ? M_PI / 2 : -M_PI / 2);
    }
    if (angles.size() != 2 || std::abs(angles[0] - angles[1]) < kParallel) return std::nullopt;
    std::ranges::sort(angles);
    // The integral of r dh along the meridian, from the lower end to the upper.
    const auto integral = [&](double a) {
        const double h = radius * std::sin(a), r = radius * std::cos(a);
        return (h * r + radius * radius * a) / 2;
    };
    const double sense = outwards_of(face, [&](const position&) { return ball.centre(); });
    return Piece{
        .path = {.start = half.at(radius * std::cos(angles[0]), middle + radius * std::sin(angles[0])),
                 .end = half.at(radius * std::cos(angles[1]), middle + radius * std::sin(angles[1])),
                 .centre = half.at(0, middle),
                 .normal = half.turn()},
        .moment = sense * (integral(angles[1]) - integral(angles[0]))};
}

/// A band of a ring about the axis, between two circles.
std::optional<Piece> ring_piece(const FACE* face, const torus& ring, const HalfPlane& half,
                                const std::vector<AxialCircle>& circles) {
    if (ring.lemon() || circles.size() != 2) return std::nullopt;
    const double major = ring.major_radius(), minor = ring.minor_radius();
    const double middle = half.height_of(ring.centre());
    std::array<double, 2> angles{};
    for (std::size_t i = 0; i < 2; ++i)
        angles[i] = std::atan2(circles[i].height - middle, circles[i].radius - major);
    double turn = std::remainder(angles[1] - angles[0], 2 * M_PI);
    if (turn < 0) turn += 2 * M_PI;
    if (turn < kParallel) return std::nullopt;
    // The band runs one way or the other round the tube from the first circle: the way that holds the face.
    const auto on_tube = [&](double a) {
        return half.at(major + minor * std::cos(a), middle + minor * std::sin(a));
    };
    if (containment_of(on_tube(angles[0] + turn / 2), face) != point_containment::kInside) {
        std::swap(angles[0], angles[1]);
        turn = 2 * M_PI - turn;
    }
    const double from = angles[0], to = angles[0] + turn;
    // The integral of r cos(a) ds round the tube's circle.
    const auto integral = [&](double a) {
        return minor * (major * std::sin(a) + minor * (a / 2 + std::sin(2 * a) / 4));
    };
    const double sense = outwards_of(face, [&](const position& p) {
        const vector radial = (p - half.axis.root) - half.axis.direction * half.height_of(p);
        return half.axis.root + half.axis.direction * middle + normalise(radial) * major;
    });
    return Piece{.path = {.start = on_tube(from),
                          .end = on_tube(to),
                          .centre = half.at(major, middle),
                          .normal = half.turn()},
                 .moment = sense * (integral(to) - integral(from))};
}

/// Closes the chain of the faces' pieces: straight across where both ends lie at one height, else by way of
/// the axis.
void close(std::vector<PathPiece>& chain, const HalfPlane& half) {
    const position start = chain.front().start, end = chain.back().end;
    if (distance(start, end) < kSamePlace) return;
    const double from = half.height_of(end), to = half.height_of(start);
    if (std::abs(from - to) < kSamePlace) {
        chain.push_back({.start = end, .end = start});
        return;
    }
    const position corners[] = {end, half.at(0, from), half.at(0, to), start};
    for (std::size_t i = 1; i < std::size(corners); ++i) {
        if (distance(corners[i - 1], corners[i]) > kSamePlace)
            chain.push_back({.start = corners[i - 1], .end = corners[i]});
    }
}

}  // namespace

std::optional<Feature> revolution_of(const Depression& depression) {
    // Every face about one axis, and circles about it where it opens: planes, cones, balls centred on it and
    // rings about it give its half section exactly.
    std::optional<axis_line> axis;
    const auto about = [&](const axis_line& own) {
        if (axis && !same_axis(*axis, own)) return false;
        axis = own;
        return true;
    };
    for (const FACE* face : depression.faces) {
        const surface* equation = face->equation();
        if (const cone* wall = equation->as<cone>(); wall && wall->circular()) {
            if (!about(*wall->is_revolved())) return std::nullopt;
        } else if (const torus* ring = equation->as<torus>()) {
            if (!about(*ring->is_revolved())) return std::nullopt;
        } else if (!equation->as<plane>() && !equation->as<sphere>()) {
            return std::nullopt;
        }
    }
    if (!axis) {
        // Balls alone give no axis of their own: the rim's circle does.
        const EDGE* edge = depression.rim->start()->edge();
        const ellipse* circle = edge->equation() ? edge->equation()->as<ellipse>() : nullptr;
        if (!circle || !circle->circular()) return std::nullopt;
        axis = axis_line{circle->centre(), circle->normal()};
    }
    const HalfPlane half{*axis, any_perpendicular(axis->direction)};
    std::vector<Piece> pieces;
    for (const FACE* face : depression.faces) {
        std::vector<AxialCircle> circles;
        for (const EDGE* edge : edges_of(face)) {
            const std::optional<AxialCircle> circle = circle_about(edge, *axis);
            if (!circle && edge->equation()) return std::nullopt;
            circles.push_back(circle ? *circle : AxialCircle{half.height_of(edge->start()->coords()), 0});
        }
        const surface* equation = face->equation();
        std::optional<Piece> piece;
        if (const sphere* ball = equation->as<sphere>()) {
            const position centre = ball->centre();
            if (cross(centre - axis->root, axis->direction).len() > kSamePlace) return std::nullopt;
            piece = ball_piece(face, *ball, half, circles);
        } else if (const torus* ring = equation->as<torus>()) {
            piece = ring_piece(face, *ring, half, circles);
        } else {
            piece = straight_piece(face, half, circles);
        }
        if (!piece) return std::nullopt;
        pieces.push_back(*piece);
    }
    for (const COEDGE* coedge : depression.rim->coedges()) {
        if (!circle_about(coedge->edge(), *axis)) return std::nullopt;
    }
    std::vector<PathPiece> paths;
    double area = 0;
    for (const Piece& piece : pieces) {
        paths.push_back(piece.path);
        area += piece.moment;
    }
    std::optional<std::vector<PathPiece>> chain = chained(std::move(paths));
    if (!chain) return std::nullopt;
    close(*chain, half);

    const auto rim = circle_about(depression.rim->start()->edge(), *axis);
    Feature revolution{.kind = Kind::kRevolution, .change = depression.change, .faces = depression.faces};
    revolution.axis = axis_line{axis->root + axis->direction * rim->height, axis->direction};
    revolution.area = std::abs(area);
    for (const COEDGE* coedge : depression.rim->coedges()) revolution.section.push_back(coedge->edge());
    revolution.path = {revolution.axis->root, revolution.axis->root + axis->direction};
    revolution.meridian = std::move(*chain);
    return revolution;
}

}  // namespace VEK::ops::recognise::detail
