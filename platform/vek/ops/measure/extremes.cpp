/*
 * Finds the farthest point in a direction by offering candidates to a `Summit`, which keeps the
 * highest. The constructors sort what can hold such a point into vertices, curved edges and
 * bulging faces, all in the entity's own coordinates. `farthest` turns the direction into those
 * coordinates, offers the three groups in that order and places the winner. `bound` asks it for
 * both ends of the three axes.
 */
#include "platform/vek/ops/measure/extremes.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <IntTools_FClass2d.hxx>
#include <boost/math/tools/toms748_solve.hpp>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/spans.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/numerics.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

using VEK::detail::kTurn;
using VEK::detail::subdivided;

constexpr int kSamplesPerSpan = 3;
constexpr int kLeastSamples = 16;
// Limits the root finder on edges as well as Newton's method on faces.
constexpr int kMaxSteps = 50;

/// The farthest point so far.
class Summit {
public:
    explicit Summit(const unit_vector& up) : up_(up) {}

    const unit_vector& up() const { return up_; }
    const position& point() const { return point_; }
    // A point must win by more than `resmch`, so of equal points the first one offered stays. A
    // positive `allowance` asks instead whether something up to that much higher than `point`
    // could win.
    bool is_topped_by(const position& point, double allowance = 0) const {
        return !found_ || dot(point - point_, up_) + allowance > resmch;
    }
    void offer(const position& point) {
        if (is_topped_by(point)) point_ = point;
        found_ = true;
    }

private:
    unit_vector up_;
    position point_;
    bool found_ = false;
};

// Offers the local maxima within `range` only; its ends have to come in as corners.
void climb(const curve& path, const interval& range, Summit& summit) {
    if (const auto* arc = path.as<ellipse>()) {
        // The height along an ellipse is M cos t + m sin t, with M and m the axes' shares of `up`,
        // and peaks at atan2(m, M). If `up` runs along the minor axis, M is 0 and the top is a
        // quarter turn. A top that no whole turn brings into the range is dropped.
        double top = std::atan2(dot(arc->minor_axis(), summit.up()), dot(arc->major_axis(), summit.up()));
        if (range.map_into_interval(top, kTurn)) summit.offer(arc->evaluate(range.clamp(top)));
        return;
    }
    const auto slope = [&](double t) { return dot(path.derivative(t), summit.up()); };
    const std::vector<double> samples = subdivided(path.breaks(range), kSamplesPerSpan, kLeastSamples);
    double before = slope(samples.front());
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double after = slope(samples[i]);
        // Only a slope that goes from positive to zero or below encloses a maximum; the opposite
        // change is a minimum.
        if (before > 0 && after <= 0) {
            // The solver overwrites this with the steps it used, so each bracket needs a fresh
            // count.
            std::uintmax_t steps = kMaxSteps;
            const auto bracket =
                boost::math::tools::toms748_solve(slope, samples[i - 1], samples[i], before, after,
                                                  boost::math::tools::eps_tolerance<double>(), steps);
            summit.offer(path.evaluate(bracket.first));
        }
        before = after;
    }
}

}  // namespace

/// An engine face that is curved both ways, and so can reach beyond its edges.
class Extremes::Bulge {
public:
    // Spheres and tori are solved directly from the normal and get no grid. For other surfaces the
    // grid is sampled once and serves every later direction. It is stored by rows of equal u, so
    // point (i, j) is at i * vs_.size() + j.
    explicit Bulge(const TopoDS_Face& face) : face_(face), surface_(face) {
        if (surface_.GetType() == GeomAbs_Sphere || surface_.GetType() == GeomAbs_Torus) return;
        us_ = subdivided(engine::u_spans(surface_), kSamplesPerSpan, kLeastSamples);
        vs_ = subdivided(engine::v_spans(surface_), kSamplesPerSpan, kLeastSamples);
        for (const double u : us_) {
            for (const double v : vs_) grid_.push_back(point_at({u, v}));
        }
    }

    void climb(Summit& summit) {
        const gp_Vec up = engine::to_engine(summit.up());
        if (surface_.GetType() == GeomAbs_Sphere)
            return offer_normal(surface_.Sphere().Position(), up, summit);
        if (surface_.GetType() == GeomAbs_Torus) return offer_normal(surface_.Torus().Position(), up, summit);
        // Each ascent that succeeds raises the summit, which lets `is_promising` turn down more of
        // the later grid points.
        for (std::size_t i = 0; i < us_.size(); ++i) {
            for (std::size_t j = 0; j < vs_.size(); ++j) {
                if (is_promising(i, j, summit)) offer(ascend({us_[i], vs_[j]}, up), summit);
            }
        }
    }

private:
    position point_at(const gp_Pnt2d& uv) const {
        return engine::from_engine(surface_.Value(uv.X(), uv.Y()));
    }

    // The height is tested first, as it is cheaper than classifying against the face's boundary.
    // The classifier is built only when a point passes, and then kept. Points on the boundary
    // count as inside.
    void offer(const gp_Pnt2d& uv, Summit& summit) {
        if (!summit.is_topped_by(point_at(uv))) return;
        if (!classifier_) classifier_.emplace(face_, Precision::PConfusion());
        if (classifier_->Perform(uv) != TopAbs_OUT) summit.offer(point_at(uv));
    }

    /// On a sphere or torus, the normal has the longitude and latitude of the parameters.
    void offer_normal(const gp_Ax3& frame, const gp_Vec& up, Summit& summit) {
        const double x = up.Dot(frame.XDirection());
        const double y = up.Dot(frame.YDirection());
        const double latitude = std::atan2(up.Dot(frame.Direction()), std::hypot(x, y));
        // Angles are moved by whole turns to lie nearest the middle of the face's range. With u
        // from 0 to a full turn, a longitude of minus a quarter turn becomes three quarters.
        const double middle_u = (surface_.FirstUParameter() + surface_.LastUParameter()) / 2;
        const double middle_v = (surface_.FirstVParameter() + surface_.LastVParameter()) / 2;
        // With `up` along the axis every longitude is equally high and atan2 would return noise,
        // so the middle of the range is taken.
        const double longitude = std::hypot(x, y) < resmch ? middle_u : std::atan2(y, x);
        const auto offer_angles = [&](double u, double v) {
            offer({VEK::detail::nearest_turn(u, middle_u, kTurn),
                   VEK::detail::nearest_turn(v, middle_v, kTurn)},
                  summit);
        };
        // On a torus, half a turn of longitude reverses the radial part of the normal, and taking
        // the latitude from half a turn reverses it again. Both pairs of angles therefore have
        // `up` as their normal.
        offer_angles(longitude, latitude);
        // The inner part of a tube that crosses its axis bulges on the far side.
        if (surface_.GetType() == GeomAbs_Torus) offer_angles(longitude + kTurn / 2, kTurn / 2 - latitude);
    }

    /// Whether a grid point is the highest of its neighbours, and near enough to the summit to top it.
    bool is_promising(std::size_t i, std::size_t j, const Summit& summit) const {
        // `reach` is the largest drop to a neighbour and stands for how much the surface may still
        // rise between grid points. With `here` at height 5 and neighbours at 4.7 and 4.9 it is
        // 0.3, so the ascent is tried only while the summit is below about 5.3.
        const position& here = grid_[i * vs_.size() + j];
        double reach = 0;
        // The index is unsigned, so the first row and column must not subtract 1.
        for (std::size_t a = i > 0 ? i - 1 : 0; a <= i + 1 && a < us_.size(); ++a) {
            for (std::size_t b = j > 0 ? j - 1 : 0; b <= j + 1 && b < vs_.size(); ++b) {
                const double rise = dot(grid_[a * vs_.size() + b] - here, summit.up());
                // Neighbours level within `resmch` do not rule each other out, or a flat top would
                // have no starting point.
                if (rise > resmch) return false;
                reach = std::max(reach, -rise);
            }
        }
        return summit.is_topped_by(here, reach);
    }

    /// Newton's method, damped until each step gains height, which also carries it along ridges.
    gp_Pnt2d ascend(gp_Pnt2d uv, const gp_Vec& up) const {
        // Small damping gives nearly a pure Newton step, large damping a short step up the slope.
        // It falls tenfold after a gain and grows tenfold after a failure, and failures use up
        // steps too.
        double damping = 1e-6;
        for (int step = 0; step < kMaxSteps; ++step) {
            gp_Pnt point;
            gp_Vec du, dv, duu, dvv, duv;
            surface_.D2(uv.X(), uv.Y(), point, du, dv, duu, dvv, duv);
            // First derivatives are included so that the weight does not vanish where the second
            // derivatives do.
            const double weight =
                damping * (duu.Magnitude() + dvv.Magnitude() + du.Magnitude() + dv.Magnitude());
            // a, b and c form the negated second derivatives of the height, with the weight on the
            // diagonal. The move solves this 2 by 2 system for the slope by Cramer's rule.
            const double a = weight - duu.Dot(up);
            const double b = -duv.Dot(up);
            const double c = weight - dvv.Dot(up);
            // Only a positive definite matrix gives a move that points uphill. Near a saddle or a
            // valley the damping has to grow first.
            if (a > 0 && a * c > b * b) {
                const gp_Vec2d move =
                    gp_Vec2d(c * du.Dot(up) - b * dv.Dot(up), a * dv.Dot(up) - b * du.Dot(up)) /
                    (a * c - b * b);
                // Steps stop at the border of the parameter range. Once held there without gain,
                // the search ends by the next test.
                const gp_Pnt2d next(std::clamp(uv.X() + move.X(), us_.front(), us_.back()),
                                    std::clamp(uv.Y() + move.Y(), vs_.front(), vs_.back()));
                const double gain = gp_Vec(point, surface_.Value(next.X(), next.Y())).Dot(up);
                if (std::abs(gain) < resmch * resfit) return next;
                if (gain > 0) {
                    uv = next;
                    damping /= 10;
                    continue;
                }
            }
            damping *= 10;
        }
        return uv;
    }

    TopoDS_Face face_;
    BRepAdaptor_Surface surface_;
    std::optional<IntTools_FClass2d> classifier_;
    std::vector<double> us_;
    std::vector<double> vs_;
    std::vector<position> grid_;
};

Extremes::Extremes(const ENTITY* entity, const transf& placement) {
    require_alive(entity);
    // The entity's own transform comes first; `matching.cpp` relies on this order to cancel it.
    placement_ = transform_of(entity) * placement;
    for (const ENTITY* part : entity_and_below(entity)) {
        if (const auto* vertex = entity_cast<VERTEX>(part)) corners_.push_back(vertex->coords());
        if (const auto* edge = entity_cast<EDGE>(part); edge && edge->equation()) {
            require(edge->curve_range().bounded());
            // The farthest point of a straight edge is one of its ends, which are vertices
            // already.
            if (!edge->equation()->as<straight>())
                curves_.emplace_back(edge->geometry()->shared_equation(), edge->curve_range());
        }
        if (const auto* face = entity_cast<FACE>(part); face && face->equation()) {
            // Depends on the order of `surface_type`: those up to `cone` are straight in some
            // direction, so their farthest points lie on the edges. Without loops such a face
            // would have no bound.
            if (face->equation()->get_type() <= surface_type::cone) {
                require(!face->loops().empty());
                continue;
            }
            for (const TopoDS_Face& piece : engine::pieces_of(face)) {
                bulges_.push_back(engine::guarded([&] { return std::make_unique<Bulge>(piece); }));
            }
        }
    }
}

Extremes::Extremes(const surface& support) {
    const par_box range = support.param_range();
    // The low corner adds (low u, low v) and (low u, high v), the high corner the other two. Each
    // also adds the two sides that meet in it.
    for (const par_pos& corner : {range.low(), range.high()}) {
        corners_.push_back(support.evaluate(corner));
        corners_.push_back(
            support.evaluate({corner.u, corner == range.low() ? range.high().v : range.low().v}));
        if (auto side = support.u_param_line(corner.v))
            curves_.emplace_back(std::move(side), range.u_range());
        if (auto side = support.v_param_line(corner.u))
            curves_.emplace_back(std::move(side), range.v_range());
    }
    if (support.get_type() <= surface_type::cone) return;
    engine::guarded([&] {
        const Handle(Geom_Surface) geometry = engine::to_engine(support);
        // The engine's surface may be parametrised differently, so the range is converted before
        // the face is cut from it.
        const par_box used = engine::ParameterMap(support, geometry).to_engine(range);
        bulges_.push_back(std::make_unique<Bulge>(BRepBuilderAPI_MakeFace(
            geometry, used.low().u, used.high().u, used.low().v, used.high().v, Precision::Confusion())));
    });
}

// Defaulted here because `Bulge` is incomplete in the header, where its `unique_ptr` could not be
// destroyed.
Extremes::Extremes(Extremes&&) noexcept = default;
Extremes::~Extremes() = default;

bool Extremes::empty() const { return corners_.empty() && curves_.empty() && bulges_.empty(); }

position Extremes::farthest(const vector& direction) const {
    // With row vectors, the height of p * L along d equals that of p along d times L transposed.
    // Using the transpose rather than the inverse keeps the order of heights right under scaling
    // too.
    Summit summit(normalise(direction * placement_.linear().transpose()));
    // Checked after normalising, so a zero or non-finite direction is caught here.
    require(!empty() && !summit.up().is_zero() && summit.up().is_finite());
    // The order decides ties, since `Summit` keeps the earlier point. It also saves work, as a
    // high vertex or edge spares most ascents.
    for (const position& corner : corners_) summit.offer(corner);
    for (const auto& [path, range] : curves_) climb(*path, range, summit);
    if (!bulges_.empty()) {
        engine::guarded([&] {
            for (const auto& bulge : bulges_) bulge->climb(summit);
        });
    }
    return summit.point() * placement_;
}

box Extremes::bound() const {
    box result;
    // `farthest` would fail here, so an empty entity gets the default box.
    if (empty()) return result;
    for (const unit_vector& axis : {x_axis, y_axis, z_axis}) result |= box(farthest(-axis), farthest(axis));
    return result;
}

}  // namespace VEK::ops
