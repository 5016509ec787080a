#include "platform/vek/engine/faceIntegral.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <queue>
#include <ranges>
#include <vector>

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <boost/math/quadrature/gauss_kronrod.hpp>

#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/engine/spans.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/outcome.h"

namespace VEK::engine {
namespace {

using Kronrod = boost::math::quadrature::gauss_kronrod<double, 15>;
using EmbeddedGauss = boost::math::quadrature::gauss<double, 7>;
/// The points of `EmbeddedGauss` over a span, both halves.
constexpr std::size_t kShortPoints = 7;

/// Splits of arcs within a span; those of arcs of whole spans are bounded by the spans.
constexpr int kMaxRefinements = 300;
/// A boundary curve of more spans starts as this many arcs of whole spans each, which the refinement splits
/// at their middle knots where they need it: an intersection curve of a hundred spans or more is smooth
/// across most of its knots.
constexpr std::size_t kFirstArcs = 4;
/// A surface of more spans than this is so flat over each that the short rule serves, unless its normal turns
/// by more than `kPlainTurn` from one point of the rule to the next: a span whose normals turn so sharply, or
/// pass through nought, as where the surface folds, takes the long rule and its halving.
constexpr std::size_t kFewSpans = 12;
constexpr double kPlainTurn = 0.5;
/// How far, as a share of its span's value, the embedded rule of a stretch of a strip may miss the long
/// rule's before the stretch is halved; how deep, and how often in a span, the halving goes.
constexpr double kStripAgreement = 1e-12;
constexpr int kStripDepth = 24;
constexpr int kStripSplits = 64;

/// A gap between curve ends that is shorter costs less than rounding.
constexpr double kNegligibleGap = 1e-10;

enum class Density { kArea, kCone };

/// The widest part of a turn over which the long rule integrates a strip of a surface of revolution exactly.
constexpr double kWidestTurn = std::numbers::pi / 2;
/// What a parameter that should be a whole number of quarter turns may be more.
constexpr double kTurnRounding = 1e-9;
/// A face of a surface of revolution whose boundary spans more turns than this about the axis has parameter
/// curves that wander off, as some of the engine's failed results have, millions of turns wide; measuring it
/// would take that many strips at each point of its boundary.
constexpr double kMostTurns = 16;

/// Where a strip along u changes rule. Along u, a cylinder, cone, sphere or torus turns about its axis, and
/// every integrand is a polynomial of degree four in the sine and cosine of u: the long rule takes it to
/// rounding over a quarter turn, and the surface's own spans would only cost more points.
std::vector<double> strip_breaks(const Adaptor3d_Surface& surface) {
    switch (surface.GetType()) {
        case GeomAbs_Cylinder:
        case GeomAbs_Cone:
        case GeomAbs_Sphere:
        case GeomAbs_Torus: {
            const double first = surface.FirstUParameter(), last = surface.LastUParameter();
            require(last - first <= kMostTurns * 2 * std::numbers::pi, error::kFailed);
            const int parts = static_cast<int>(std::ceil((last - first) / kWidestTurn - kTurnRounding));
            return VEK::detail::subdivided({first, last}, std::max(parts, 1));
        }
        default:
            return u_spans(surface);
    }
}

/// Calls `visit(parameter, weight, index)` for each node of a symmetric rule over [from, to].
template <class Rule, class Visit>
void for_each_node(double from, double to, Visit visit) {
    const double middle = (from + to) / 2;
    const double half = (to - from) / 2;
    for (std::size_t i = 0; i < Rule::abscissa().size(); ++i) {
        const double offset = half * Rule::abscissa()[i];
        visit(middle + offset, half * Rule::weights()[i], i);
        if (Rule::abscissa()[i] != 0) visit(middle - offset, half * Rule::weights()[i], i);
    }
}

/// Green's theorem: the integral over a face is that of a strip along u, taken round the boundary by v.
class FaceIntegral {
public:
    FaceIntegral(const TopoDS_Face& face, const position& origin, Density density)
        : face_(TopoDS::Face(face.Oriented(TopAbs_FORWARD))),
          surface_(face_),
          origin_(origin),
          density_(density) {
        require(is_bounded(surface_));
        breaks_ = strip_breaks(surface_);
        for (TopExp_Explorer edges(face_, TopAbs_EDGE); edges.More(); edges.Next()) {
            if (edges.Current().Orientation() <= TopAbs_REVERSED) {
                const BRepAdaptor_Curve2d& curve =
                    edge_curves_.emplace_back(TopoDS::Edge(edges.Current()), face_);
                boundary_.push_back({&curve, is_reversed(curve.Edge()) ? -1.0 : 1.0});
            }
        }
        close_gaps();
    }
    FaceIntegral(const FaceIntegral&) = delete;
    FaceIntegral& operator=(const FaceIntegral&) = delete;

    Moments compute(double accuracy) const {
        std::priority_queue<Arc> arcs;
        double error = 0;
        double magnitude = 0;
        const auto push = [&](const Arc& arc) {
            error += arc.error;
            arcs.push(arc);
            return arc.magnitude;
        };
        for (const Piece& piece : boundary_) {
            const std::size_t count = piece.breaks.size() - 1;
            const std::size_t arcs_of_piece = std::min(count, kFirstArcs);
            for (std::size_t i = 0; i < arcs_of_piece; ++i)
                magnitude +=
                    push(spans_along(piece, i * count / arcs_of_piece, (i + 1) * count / arcs_of_piece));
        }
        for (int splits = 0; splits < kMaxRefinements && error > accuracy * magnitude;) {
            const Arc worst = arcs.top();
            arcs.pop();
            error -= worst.error;
            if (worst.last_break - worst.first_break > 1) {
                const std::size_t middle = (worst.first_break + worst.last_break) / 2;
                push(spans_along(*worst.piece, worst.first_break, middle));
                push(spans_along(*worst.piece, middle, worst.last_break));
            } else {
                ++splits;
                push(along(*worst.piece, worst.from, (worst.from + worst.to) / 2));
                push(along(*worst.piece, (worst.from + worst.to) / 2, worst.to));
            }
        }
        Moments total;
        for (; !arcs.empty(); arcs.pop()) total.add(arcs.top().moments, arcs.top().piece->sign);
        return total;
    }

private:
    /// A stretch of the boundary in the parameter plane, and the way that it runs along its curve.
    struct Piece {
        Piece(const Adaptor2d_Curve2d* curve, double sign)
            : curve(curve), sign(sign), breaks(spans(*curve)) {}

        const Adaptor2d_Curve2d* curve;
        double sign;
        std::vector<double> breaks;
    };

    /// `polar`, the integral of the squared distance by area, is positive and as hard to integrate as any
    /// moment, so it steers the refinement.
    struct Strip {
        Moments moments;
        double polar = 0;
    };

    struct Arc {
        const Piece* piece;
        double from;
        double to;
        /// For an arc of whole spans, the indices of its ends in its piece's breaks; an arc within a span has
        /// none.
        std::size_t first_break = 0;
        std::size_t last_break = 0;
        Moments moments;
        /// The integral of `Strip::polar`.
        double polar = 0;
        double magnitude = 0;
        double error = 0;

        bool operator<(const Arc& other) const { return error < other.error; }
    };

    Strip strip_to(const gp_Pnt2d& end) const {
        struct Sample {
            double polar;
            gp_Vec normal;
        };
        Strip strip;
        const auto add = [&](Strip& into, double u, double weight) {
            gp_Pnt at;
            gp_Vec du, dv;
            surface_.D1(u, end.Y(), at, du, dv);
            const gp_Vec n = du.Crossed(dv);
            const vector normal(n.X(), n.Y(), n.Z());
            const vector point = position(at.X(), at.Y(), at.Z()) - origin_;
            into.moments.add(point,
                             weight * (density_ == Density::kArea ? normal.len() : dot(point, normal)));
            const double polar = normal.len() * point.len_sq();
            into.polar += weight * polar;
            return Sample{polar, n};
        };
        const auto span_to = [&](std::size_t i) {
            return i + 1 == breaks_.size() ? end.X() : std::min(breaks_[i], end.X());
        };
        std::size_t spans = 0;
        while (spans + 1 < breaks_.size() && breaks_[spans] < end.X()) ++spans;
        // On a plane every integrand is a polynomial of low degree along u.
        if (surface_.GetType() == GeomAbs_Plane) {
            for (std::size_t i = 1; i <= spans; ++i)
                for_each_node<EmbeddedGauss>(
                    breaks_[i - 1], span_to(i),
                    [&](double u, double weight, std::size_t) { add(strip, u, weight); });
            return strip;
        }
        if (breaks_.size() <= kFewSpans) {
            for (std::size_t i = 1; i <= spans; ++i) by_halves(breaks_[i - 1], span_to(i), add, strip);
            return strip;
        }
        // The short rule, span by span, watching the normal from each point to the next along the strip; a
        // sharp turn marks the spans on either side of it for the long rule.
        std::vector<Strip> parts(spans + 1);
        std::vector<bool> sharp(spans + 1, false);
        gp_Vec previous;
        std::size_t previous_span = 0;
        for (std::size_t i = 1; i <= spans; ++i) {
            std::array<std::pair<double, gp_Vec>, kShortPoints> nodes;
            std::size_t count = 0;
            for_each_node<EmbeddedGauss>(breaks_[i - 1], span_to(i),
                                         [&](double u, double weight, std::size_t) {
                                             nodes[count++] = {u, add(parts[i], u, weight).normal};
                                         });
            std::sort(nodes.begin(), nodes.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& [u, normal] : nodes) {
                if (previous_span > 0 && !turns_little(previous, normal))
                    sharp[previous_span] = sharp[i] = true;
                previous = normal;
                previous_span = i;
            }
        }
        for (std::size_t i = 1; i <= spans; ++i) {
            if (sharp[i]) {
                by_halves(breaks_[i - 1], span_to(i), add, strip);
            } else {
                strip.moments.add(parts[i].moments);
                strip.polar += parts[i].polar;
            }
        }
        return strip;
    }

    /// Whether the normal turns by less than `kPlainTurn` from `from` to `to`; not where either is nought.
    static bool turns_little(const gp_Vec& from, const gp_Vec& to) {
        static const double least = std::cos(kPlainTurn) * std::cos(kPlainTurn);
        const double along = from.Dot(to);
        return along > 0 && along * along > least * from.SquareMagnitude() * to.SquareMagnitude();
    }

    /// The long rule over [from, to], a span of a strip or its end, added into `strip` by `add`, split in
    /// halves where its embedded rule misses it by more than a share of the whole span: inside a span the
    /// integrand is smooth only where the surface does not fold, and where its normal passes through nought a
    /// fold's kink costs the long rule as much as a few parts in ten thousand. Only the stretch that holds
    /// the kink goes on being split.
    template <class Add>
    static void by_halves(double from, double to, const Add& add, Strip& strip) {
        double allowed = 0;
        int splits = 0;
        const auto stretch = [&](const auto& self, double a, double b, int depth) -> void {
            Strip part;
            double coarse = 0;
            for_each_node<Kronrod>(a, b, [&](double u, double weight, std::size_t node) {
                const double polar = add(part, u, weight).polar;
                if (node % 2 == 0) coarse += EmbeddedGauss::weights()[node / 2] * (b - a) / 2 * polar;
            });
            if (depth == 0) allowed = kStripAgreement * std::abs(part.polar);
            if (depth < kStripDepth && splits < kStripSplits && std::abs(part.polar - coarse) > allowed) {
                ++splits;
                self(self, a, (a + b) / 2, depth + 1);
                self(self, (a + b) / 2, b, depth + 1);
                return;
            }
            strip.moments.add(part.moments);
            strip.polar += part.polar;
        };
        stretch(stretch, from, to, 0);
    }

    /// Over many spans, the two rules of an arc can agree by chance while both miss what the spans hold: an
    /// intersection curve of 500 spans lost a thousandth of its face that way. So such an arc is measured
    /// again in two halves, which give its value, and how far the whole missed them bounds its error.
    Arc spans_along(const Piece& piece, std::size_t first_break, std::size_t last_break) const {
        Arc arc = along(piece, piece.breaks[first_break], piece.breaks[last_break]);
        arc.first_break = first_break;
        arc.last_break = last_break;
        if (last_break - first_break > 1) {
            const double middle = piece.breaks[(first_break + last_break) / 2];
            const Arc halves[] = {along(piece, arc.from, middle), along(piece, middle, arc.to)};
            Moments sum;
            double polar = 0, error = 0;
            for (const Arc& half : halves) {
                sum.add(half.moments);
                polar += half.polar;
                error += half.error;
            }
            arc.error = std::max(error, std::abs(arc.polar - polar));
            sum.error = std::max(sum.error, std::abs(arc.moments.size - sum.size));
            arc.moments = sum;
            arc.polar = polar;
        }
        return arc;
    }

    Arc along(const Piece& piece, double from, double to) const {
        const Adaptor2d_Curve2d& curve = *piece.curve;
        Arc arc{&piece, from, to};
        double size_gap = 0;
        double polar_gap = 0;
        for_each_node<Kronrod>(from, to, [&](double t, double weight, std::size_t node) {
            gp_Pnt2d uv;
            gp_Vec2d tangent;
            curve.D1(t, uv, tangent);
            if (tangent.Y() == 0) return;
            const Strip strip = strip_to(uv);
            const double coarse = node % 2 == 0 ? EmbeddedGauss::weights()[node / 2] * (to - from) / 2 : 0;
            arc.moments.add(strip.moments, weight * tangent.Y());
            arc.polar += strip.polar * weight * tangent.Y();
            arc.magnitude += std::abs(strip.polar * weight * tangent.Y());
            size_gap += strip.moments.size * (weight - coarse) * tangent.Y();
            polar_gap += strip.polar * (weight - coarse) * tangent.Y();
        });
        arc.moments.error = std::abs(size_gap);
        arc.error = std::abs(polar_gap);
        return arc;
    }

    /// Green's theorem holds for loops that close in the parameter plane, but an edge's curves may end away
    /// from its vertex, within the vertex's tolerance: the engine's intersection curves miss by 1e-4. The gap
    /// is short, yet what it lacks along v is a whole strip of the face, so the face would gain or lose a
    /// sliver as long as itself, and the pieces of a split face would no longer add up. A straight step
    /// closes each gap, and the face then differs from its true self by a speck at the vertex.
    void close_gaps() {
        struct End {
            gp_Pnt2d point;
            const TopoDS_Vertex vertex;
        };
        ShapeMap<std::vector<gp_Pnt2d>> starts_at;
        std::vector<End> ends;
        for (const Piece& piece : boundary_) {
            const auto& curve = static_cast<const BRepAdaptor_Curve2d&>(*piece.curve);
            const bool reversed = piece.sign < 0;
            const gp_Pnt2d first = curve.Value(curve.FirstParameter()),
                           last = curve.Value(curve.LastParameter());
            const TopoDS_Vertex start = TopExp::FirstVertex(curve.Edge(), /*CumOri=*/true),
                                end = TopExp::LastVertex(curve.Edge(), /*CumOri=*/true);
            if (start.IsNull() || end.IsNull()) return;
            starts_at[start].push_back(reversed ? last : first);
            ends.push_back({reversed ? first : last, end});
        }
        for (const End& end : ends) {
            const std::vector<gp_Pnt2d>& starts = starts_at[end.vertex];
            const auto nearest = std::ranges::min_element(
                starts, {}, [&](const gp_Pnt2d& start) { return start.SquareDistance(end.point); });
            if (nearest != starts.end() && is_short_on_surface(end.point, *nearest, end.vertex)) {
                const gp_Vec2d step(end.point, *nearest);
                const Handle(Geom2d_Line) line = new Geom2d_Line(end.point, gp_Dir2d(step));
                gap_curves_.emplace_back(line, 0, step.Magnitude());
            }
        }
        for (const Geom2dAdaptor_Curve& gap : gap_curves_) boundary_.push_back({&gap, 1});
    }

    /// Whether the step from `from` to `to` is worth taking, and stays near the vertex, unlike one across a
    /// period.
    bool is_short_on_surface(const gp_Pnt2d& from, const gp_Pnt2d& to, const TopoDS_Vertex& vertex) const {
        const gp_Pnt at = BRep_Tool::Pnt(vertex);
        if (surface_.Value(from.X(), from.Y()).Distance(surface_.Value(to.X(), to.Y())) <= kNegligibleGap)
            return false;
        const double reach = 2 * BRep_Tool::Tolerance(vertex) + resabs;
        return std::ranges::all_of(std::array{0.0, 0.5, 1.0}, [&](double share) {
            const gp_XY uv = from.XY() + (to.XY() - from.XY()) * share;
            return surface_.Value(uv.X(), uv.Y()).Distance(at) <= reach;
        });
    }

    TopoDS_Face face_;
    BRepAdaptor_Surface surface_;
    position origin_;
    Density density_;
    std::vector<double> breaks_;
    /// Deques, so that the pieces' pointers into them stay valid.
    std::deque<BRepAdaptor_Curve2d> edge_curves_;
    std::deque<Geom2dAdaptor_Curve> gap_curves_;
    std::vector<Piece> boundary_;
};

/// Where boundary curves that meet at a vertex may end apart, in the parameters, for the boundary to count as
/// closed. A gap adds or takes a strip along it, which the error bound allows for.
constexpr double kClosedGap = 1e-9;
/// Relative, of the integral of the magnitude round the boundary: rounding and the surface integral's own
/// error, which a sign must stand clear of.
constexpr double kRoundingShare = 1e-9;
/// Relative, of the same magnitude: where the integration of a piece of the boundary stops refining.
constexpr double kClosedFormTolerance = 1e-10;
/// Within this, a scale of a face's place is none.
constexpr double kUnscaled = 1e-12;
/// Relative, of the integral of the magnitude round the boundary: what a cone's volume in closed form may
/// miss, as the surface integral of the check may.
constexpr double kClosedFormAccuracy = 1e-8;

/// The stretch of an elementary surface in the engine's parameters, which depends on v alone, and its
/// integral along v from 0.
class Stretch {
public:
    static std::optional<Stretch> of(const BRepAdaptor_Surface& surface) {
        switch (surface.GetType()) {
            case GeomAbs_Plane:
                return Stretch(Kind::kFlat, 1, 0);
            case GeomAbs_Cylinder:
                return Stretch(Kind::kFlat, surface.Cylinder().Radius(), 0);
            case GeomAbs_Cone:
                return Stretch(Kind::kCone, surface.Cone().RefRadius(), std::sin(surface.Cone().SemiAngle()));
            case GeomAbs_Sphere:
                return Stretch(Kind::kSphere, surface.Sphere().Radius(), 0);
            case GeomAbs_Torus:
                if (surface.Torus().MajorRadius() <= surface.Torus().MinorRadius()) return std::nullopt;
                return Stretch(Kind::kTorus, surface.Torus().MajorRadius(), surface.Torus().MinorRadius());
            default:
                return std::nullopt;
        }
    }

    double at(double v) const {
        switch (kind_) {
            case Kind::kFlat:
                return a_;
            case Kind::kCone:
                return std::abs(a_ + v * b_);
            case Kind::kSphere:
                return a_ * a_ * std::abs(std::cos(v));
            case Kind::kTorus:
                return b_ * (a_ + b_ * std::cos(v));
        }
        return 0;
    }

    double integral_to(double v) const {
        switch (kind_) {
            case Kind::kFlat:
                return a_ * v;
            case Kind::kCone: {
                const double radius = a_ + v * b_;
                return radius * std::abs(radius) / (2 * b_);
            }
            case Kind::kSphere: {
                // Over each half turn about a pole |cos| gains 2.
                const double turns = std::round(v / std::numbers::pi);
                return a_ * a_ * (2 * turns + std::sin(v - turns * std::numbers::pi));
            }
            case Kind::kTorus:
                return b_ * (a_ * v + b_ * std::sin(v));
        }
        return 0;
    }

private:
    enum class Kind { kFlat, kCone, kSphere, kTorus };

    Stretch(Kind kind, double a, double b) : kind_(kind), a_(a), b_(b) {}

    Kind kind_;
    double a_;
    double b_;
};

/// An integral round the boundary of a face, and what it may have missed.
struct BoundaryIntegral {
    double value = 0;
    double error = 0;
    /// The integral of the magnitude of the integrand.
    double magnitude = 0;
};

/// What the integrand gives at a point of the boundary: its value, and a bound on what a missing step there
/// costs per unit of its length.
struct BoundaryValue {
    double value;
    double reach;
};

/// The integral of `integrand(uv, tangent)` round the boundary of the forward face `forward`, in its
/// parameters. Nothing for a face whose place scales it, for internal edges, for a curve that gives no
/// number, and for a boundary whose curves leave a gap where they meet.
template <class Integrand>
std::optional<BoundaryIntegral> round_boundary(const TopoDS_Face& forward, Integrand integrand) {
    if (std::abs(std::abs(forward.Location().Transformation().ScaleFactor()) - 1) > kUnscaled)
        return std::nullopt;
    struct End {
        gp_Pnt2d point;
        TopoDS_Vertex vertex;
    };
    ShapeMap<std::vector<gp_Pnt2d>> starts_at;
    std::vector<End> ends;
    BoundaryIntegral total;
    double farthest = 0;
    bool finite = true;
    // A face without edges is unbounded.
    if (!TopExp_Explorer(forward, TopAbs_EDGE).More()) return std::nullopt;
    for (TopExp_Explorer edges(forward, TopAbs_EDGE); edges.More(); edges.Next()) {
        const TopoDS_Edge& use = TopoDS::Edge(edges.Current());
        if (use.Orientation() > TopAbs_REVERSED) return std::nullopt;
        const BRepAdaptor_Curve2d trace(use, forward);
        const double sign = is_reversed(use) ? -1.0 : 1.0;
        const auto along = [&](double t) {
            gp_Pnt2d uv;
            gp_Vec2d tangent;
            trace.D1(t, uv, tangent);
            const BoundaryValue at = integrand(uv, tangent);
            // A curve that gives no number leaves the integral to the surface.
            if (!std::isfinite(at.value)) {
                finite = false;
                return 0.0;
            }
            farthest = std::max(farthest, at.reach);
            return sign * at.value;
        };
        const std::vector<double> breaks = spans(trace);
        for (std::size_t i = 1; i < breaks.size(); ++i) {
            double missed = 0, size = 0;
            total.value += Kronrod::integrate(along, breaks[i - 1], breaks[i], /*max_depth=*/4,
                                              kClosedFormTolerance, &missed, &size);
            total.error += missed;
            total.magnitude += size;
        }
        const TopoDS_Vertex start = TopExp::FirstVertex(use, /*CumOri=*/true),
                            end = TopExp::LastVertex(use, /*CumOri=*/true);
        if (start.IsNull() || end.IsNull()) return std::nullopt;
        const gp_Pnt2d first = trace.Value(trace.FirstParameter()), last = trace.Value(trace.LastParameter());
        starts_at[start].push_back(sign > 0 ? first : last);
        ends.push_back({sign > 0 ? last : first, end});
    }
    for (const End& end : ends) {
        const std::vector<gp_Pnt2d>& starts = starts_at[end.vertex];
        if (starts.empty()) return std::nullopt;
        const double gap = std::ranges::min(
            starts | std::views::transform([&](const gp_Pnt2d& start) { return start.Distance(end.point); }));
        if (gap > kClosedGap) return std::nullopt;
        total.error += 2 * gap * farthest;
    }
    total.error += kRoundingShare * total.magnitude;
    if (!finite) return std::nullopt;
    return total;
}

}  // namespace

std::optional<double> area_in_closed_form(const TopoDS_Face& face) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const BRepAdaptor_Surface surface(forward, /*R=*/false);
    const std::optional<Stretch> stretch = Stretch::of(surface);
    if (!stretch) return std::nullopt;
    // Green's theorem: the area is the integral of -F(v) du round the boundary, F being that of the stretch.
    // A missing step, along u or along v from wherever the strips start, misses at most its length by the
    // reach.
    const std::optional<BoundaryIntegral> area =
        round_boundary(forward, [&](const gp_Pnt2d& uv, const gp_Vec2d& tangent) {
            const double strip = stretch->integral_to(uv.Y());
            return BoundaryValue{-strip * tangent.X(),
                                 std::max(std::abs(uv.X()) * stretch->at(uv.Y()), std::abs(strip))};
        });
    if (!area || !(std::abs(area->value) > area->error)) return std::nullopt;
    return area->value;
}

std::optional<double> cone_volume_in_closed_form(const TopoDS_Face& face, const position& apex) {
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    const BRepAdaptor_Surface surface(forward, /*R=*/false);
    if (!is_elementary(surface.GetType())) return std::nullopt;
    const gp_XYZ from(apex.x(), apex.y(), apex.z());
    // The density of the cone, (S - apex) . (S_u x S_v), is a + b cos u + c sin u at each v on these
    // surfaces, u being the turn about the axis, and on a plane a constant. So its integral along u is
    // G = a u + b sin u - c cos u, and by Green's theorem the integral over the face is that of G dv round
    // the boundary.
    const auto density = [&](double u, double v) {
        gp_Pnt at;
        gp_Vec du, dv;
        surface.D1(u, v, at, du, dv);
        return (at.XYZ() - from).Dot(du.Crossed(dv).XYZ());
    };
    struct Terms {
        double a, b, c;
    };
    const auto terms_at = [&](double v) {
        const double ahead = density(0, v), across = density(std::numbers::pi / 2, v),
                     behind = density(std::numbers::pi, v);
        const double a = (ahead + behind) / 2;
        return Terms{a, (ahead - behind) / 2, across - a};
    };
    // On a plane and a cylinder the density does not change along v.
    const GeomAbs_SurfaceType type = surface.GetType();
    const std::optional<Terms> throughout =
        type == GeomAbs_Plane || type == GeomAbs_Cylinder ? std::optional(terms_at(0)) : std::nullopt;
    // A missing step costs at most its length by the largest G along it.
    const std::optional<BoundaryIntegral> cone =
        round_boundary(forward, [&](const gp_Pnt2d& uv, const gp_Vec2d& tangent) {
            const auto [a, b, c] = throughout ? *throughout : terms_at(uv.Y());
            const double u = uv.X();
            const double g = a * u + b * std::sin(u) - c * std::cos(u);
            return BoundaryValue{g * tangent.Y(), std::abs(a * u) + std::abs(b) + std::abs(c)};
        });
    // As the surface integral would: to a relative accuracy of the magnitude.
    if (!cone || cone->error > kClosedFormAccuracy * cone->magnitude) return std::nullopt;
    return (face.Orientation() == TopAbs_REVERSED ? -cone->value : cone->value) / 3;
}

Moments area_moments(const TopoDS_Face& face, const position& origin, double accuracy) {
    return FaceIntegral(face, origin, Density::kArea).compute(accuracy);
}

Moments cone_moments(const TopoDS_Face& face, const position& apex, double accuracy) {
    Moments cone;
    cone.add(FaceIntegral(face, apex, Density::kCone).compute(accuracy),
             face.Orientation() == TopAbs_REVERSED ? -1 : 1);
    // A moment of degree k grows with the power k + 2 of the way from the apex.
    cone.size /= 3;
    cone.error /= 3;
    cone.first /= 4;
    for (vector& row : cone.second) row /= 5;
    return cone;
}

}  // namespace VEK::engine
