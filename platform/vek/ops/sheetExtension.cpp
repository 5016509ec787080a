/*
 * Pushes chosen free boundary edges of a sheet outwards along their faces' own surfaces by a given
 * distance. Spline surfaces are lengthened first, then both ends of each moving edge are planned
 * on the old boundary before any vertex or edge changes. A corner where all edges agree on one
 * target moves there and drags its neighbours along; otherwise the moving edge gets a new vertex
 * and a side edge back to the old one. Curves are fitted to the new paths last, and the sheet's
 * area must have grown.
 */
#include "platform/vek/ops/sheetExtension.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/builder.h"
#include "platform/vek/ops/functionFit.h"
#include "platform/vek/ops/local/orientedSurface.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/stitch.h"

namespace VEK::ops {
namespace {

/// How many times the distance a corner may move. A neighbour that meets the new edge farther off is left
/// behind.
constexpr double kLongestCornerMove = 6;

using Path = std::function<position(double)>;

/// The end of the geodesic that leaves `uv` in a tangent direction.
position geodesic_end(const surface& support, par_pos uv, const vector& direction, double length) {
    // The geodesic is integrated in parameter space as a second-order equation, with fourth-order
    // Runge-Kutta steps that carry position and speed together.
    constexpr int kSteps = 48;
    // Parameter acceleration that cancels the tangential part of the path's second derivative.
    // What is left of the curvature points along the normal, which is what makes the path a
    // geodesic.
    const auto bend = [&](const par_pos& at, const par_vec& speed) {
        const vector second = support.derivative(at, 2, 0) * (speed.du * speed.du) +
                              support.derivative(at, 1, 1) * (2 * speed.du * speed.dv) +
                              support.derivative(at, 0, 2) * (speed.dv * speed.dv);
        return -support.param_direction(at, second);
    };
    par_vec speed = support.param_direction(uv, direction);
    // On a plane the acceleration is zero, so a single step is already exact.
    const int steps = support.as<plane>() ? 1 : kSteps;
    const double h = length / steps;
    for (int step = 0; step < steps; ++step) {
        const par_vec a1 = bend(uv, speed);
        const par_vec a2 = bend(uv + speed * (h / 2), speed + a1 * (h / 2));
        const par_vec a3 = bend(uv + (speed + a1 * (h / 2)) * (h / 2), speed + a2 * (h / 2));
        const par_vec a4 = bend(uv + (speed + a2 * (h / 2)) * h, speed + a3 * h);
        uv = uv + (speed + (a1 + a2 + a3) * (h / 6)) * h;
        speed = speed + (a1 + 2 * a2 + 2 * a3 + a4) * (h / 6);
    }
    // Outside splines and surfaces periodic in u, a path that ends beyond the u range has run off
    // the surface, so it fails rather than giving a point that is not on it.
    require(support.as<spline>() || support.periodic_u() || support.param_range(par_axis::u).contains(uv.u),
            kCannotExtend);
    return support.point_perp(support.evaluate(uv), uv).point;
}

/// A coedge as a function of its own parameter, which goes on beyond its ends and stays on its face's
/// surface.
class Boundary {
public:
    // A coedge parameter t maps to curve parameter `sense_` * t. Two reversals cancel: where
    // coedge and edge are both reversed t is used as it is, where only one is, t = 2 reads the
    // curve at -2. The shared equations are held here, so the boundary keeps describing the old
    // shape after the edge gets a new curve.
    explicit Boundary(const COEDGE* coedge)
        : path_(coedge->edge()->geometry()->shared_equation()),
          support_(coedge->face()->geometry()->shared_equation()),
          sense_(coedge->reversed() == coedge->edge()->reversed() ? 1 : -1),
          side_(coedge->face()->reversed() ? -1 : 1),
          range_(coedge->param_range()) {}

    const interval& range() const { return range_; }

    position point(double t) const {
        const position on_curve = path_->evaluate(sense_ * t);
        // An intcurve evaluated past its range need not stay on the surface, so the point is
        // dropped back onto it. Other curve types are used directly, beyond their ends too.
        const bool strays = path_->get_type() == curve_type::intcurve && !range_.contains(t);
        return strays ? support_->point_perp(on_curve).point : on_curve;
    }

    /// The point at a distance from the one at `t`, away from the face.
    position beside(double t, double distance) const {
        const par_pos uv = support_->param(path_->evaluate(sense_ * t));
        // Tangent along the coedge crossed with the face's outward normal points away from the
        // face. With the coedge along +x and the normal along +z this gives -y, while the face
        // lies on the +y side.
        const vector outwards =
            cross(path_->derivative(sense_ * t) * sense_, support_->evaluate_normal(uv) * side_);
        return geodesic_end(*support_, uv, normalise(outwards), distance);
    }

private:
    std::shared_ptr<const curve> path_;
    std::shared_ptr<const surface> support_;
    double sense_;
    double side_;
    interval range_;
};

/// Where two paths cross near the given parameters, by Newton's method; none where they are tangent or miss.
std::optional<std::pair<double, double>> crossing(const Path& a, double s, const Path& b, double t) {
    // Both paths get evaluated outside their nominal ranges, by the difference step and by the
    // Newton moves, so they must be defined beyond their ends.
    constexpr int kMaxSteps = 30;
    constexpr double kStep = 1e-5;
    for (int step = 0; step < kMaxSteps; ++step) {
        const vector gap = b(t) - a(s);
        if (gap.is_zero(resabs / 1000)) return std::pair(s, t);
        const vector da = (a(s + kStep) - a(s - kStep)) / (2 * kStep);
        const vector db = (b(t + kStep) - b(t - kStep)) / (2 * kStep);
        const vector normal = cross(da, db);
        // The tangents are compared by the sine of their angle, whatever their lengths;
        // near-parallel ones would send the step far away.
        if (normal.len() < resfit * da.len() * db.len()) return {};
        // Solves gap = ds * da - dt * db in the plane of both tangents. For a(s) = (s, 0, 0) and
        // b(t) = (3, t - 2, 0) from s = t = 0, the gap is (3, -2, 0), giving ds = 3 and dt = 2,
        // which meets at (3, 0, 0) in one step.
        s += dot(cross(gap, db), normal) / normal.len_sq();
        t += dot(cross(gap, da), normal) / normal.len_sq();
    }
    // When the steps run out, a gap within the ordinary point tolerance is still accepted, though
    // the loop aims for a tighter one.
    return is_equal(a(s), b(t)) ? std::optional(std::pair(s, t)) : std::nullopt;
}

/// Gives an edge the curve of a path from `from` to `to`, which runs as the edge does.
void lay_along(EDGE* edge, const Path& path, double from, double to) {
    // The curve is fitted before the edge is touched, so a failed fit leaves the edge as it was.
    engine::CurveSpan span = engine::guarded(
        [&] {
            const FittedCurve fitted =
                fit_curve([&](double share) { return engine::to_engine(path(std::lerp(from, to, share))); });
            return engine::to_equation(fitted.curve, fitted.first, fitted.last);
        },
        kCannotExtend);
    engine::HandEdit edit;
    edge->set_geometry(create<CURVE>(std::move(span.equation)));
    edge->set_curve_range(span.range);
    // The fitted curve starts at `from`, the edge's start, so curve and edge agree in direction.
    // Callers must therefore pass the ends in the edge's order, not the coedge's.
    edge->set_reversed(false);
    edit.reshape(edge);
    edit.regeometry(edge);
    edit.finish();
}

// Must run before any `Boundary` of the face is built, since that keeps the surface it finds. The
// length asked for is three times the distance, 6 for a distance of 2; surfaces other than splines
// are left alone.
void continue_surface(FACE* face, double distance) {
    const spline* free = face->equation()->as<spline>();
    if (!free) return;
    face->set_geometry(create<SURFACE>(engine::guarded([&] {
        const Handle(Geom_Surface) geometry = engine::to_engine(*free);
        return engine::to_equation(local::extended({geometry}, kLongestCornerMove * distance / 2).geometry);
    })));
}

/// One end of a coedge whose edge moves.
struct End {
    COEDGE* coedge;
    // Taken before anything moves, so it still gives the old boundary when the new curves are
    // laid.
    Boundary boundary;
    bool is_head;
    /// Of the coedge; the new end lies beside it.
    double param;
    position target;
    /// From the old vertex at 0 to the target at 1; the old neighbour's own curve where `follows_neighbour`.
    Path side;
    // Set only where the neighbour itself stays and the offset crosses its curve; two moving
    // neighbours meet at their offsets' crossing instead.
    bool follows_neighbour = false;
    // In the neighbour coedge's own parameter, and possibly outside its present range.
    double neighbour_param = 0;

    COEDGE* neighbour() const { return is_head ? coedge->next() : coedge->previous(); }
    VERTEX* vertex() const { return is_head ? coedge->end() : coedge->start(); }
};

// Works in one pass through `run`: plan every end, settle each corner, close the detached ends,
// then lay the curves. The plans depend on the unedited topology, so the steps cannot be
// interleaved.
class Extender {
public:
    Extender(std::span<EDGE* const> edges, double distance, SideEdges sides)
        : distance_(distance), sides_(sides) {
        moving_.add_all(edges);
    }

    /// Returns whether new side edges may have come to lie along others.
    bool run();

private:
    Path offset_of(const COEDGE* coedge) const {
        // The boundary is copied into the closure, so the path stays valid and unchanged while the
        // edge is reshaped.
        return [boundary = Boundary(coedge), distance = distance_](double t) {
            return boundary.beside(t, distance);
        };
    }
    End plan(COEDGE* coedge, bool is_head) const;
    bool can_move(const VERTEX* vertex, const std::vector<const End*>& ends) const;
    void close_side(const End& end);
    void stretch_neighbours(const std::vector<const End*>& ends);

    ENTITY_LIST moving_;
    double distance_;
    SideEdges sides_;
    /// The edges that follow a moved vertex, as they were and with the coedge range that they are to have.
    struct Stretch {
        COEDGE* coedge;
        Boundary boundary;
        double from;
        double to;
    };
    // Holds one entry per edge, so an edge followed at both of its ends is laid once, with both
    // limits updated.
    std::vector<Stretch> stretches_;
};

End Extender::plan(COEDGE* coedge, bool is_head) const {
    const Boundary own(coedge);
    const double t = is_head ? own.range().high() : own.range().low();
    // The fallback plan: the end moves straight out from its old vertex, and the side edge traces
    // the geodesic between them.
    End end{coedge, own, is_head, t, own.beside(t, distance_), [own, t, distance = distance_](double share) {
                return own.beside(t, share * distance);
            }};
    const COEDGE* neighbour = end.neighbour();
    // A closed edge is its own neighbour, and an edge without a curve offers nothing to follow.
    if (neighbour == coedge || !neighbour->edge()->equation()) return end;

    const Boundary next(neighbour);
    const bool moves_too = moving_.contains(neighbour->edge());
    // With `kNew` a staying neighbour is not followed, but two moving neighbours are still brought
    // to a common corner.
    if (!moves_too && sides_ == SideEdges::kNew) return end;
    const Path path = moves_too ? offset_of(neighbour) : Path([next](double s) { return next.point(s); });
    // The neighbour's parameter at the shared vertex: the next coedge starts there, the previous
    // one ends there.
    const double s = is_head ? next.range().low() : next.range().high();
    const auto found = crossing(offset_of(coedge), t, path, s);
    // Sharp corners throw the crossing far out. On a plane, a straight staying neighbour at 90
    // degrees moves the corner by the distance itself, at 30 degrees by twice it; below about 9.6
    // degrees the limit of six is passed and the fallback plan stands.
    if (!found || distance(path(found->second), end.vertex()->coords()) > kLongestCornerMove * distance_)
        return end;

    const double reached = found->second;
    end.param = found->first;
    end.target = path(reached);
    end.follows_neighbour = !moves_too;
    end.neighbour_param = reached;
    if (!moves_too)
        end.side = [path, s, reached](double share) { return path(std::lerp(s, reached, share)); };
    return end;
}

/// Whether every edge at a vertex either moves or can follow it to one place.
bool Extender::can_move(const VERTEX* vertex, const std::vector<const End*>& ends) const {
    const auto agrees = [&](const End* end) {
        return is_equal(end->target, ends.front()->target, 10 * resabs);
    };
    const auto goes_along = [&](const COEDGE* coedge) {
        return moving_.contains(coedge->edge()) || std::ranges::any_of(ends, [&](const End* end) {
                   return end->follows_neighbour && end->neighbour() == coedge;
               });
    };
    // Each coedge of an edge at the corner has to be accounted for, not just each edge. An inner
    // edge between two faces follows only if the moving edges on both faces run into it; extending
    // one face alone detaches the corner.
    return std::ranges::all_of(ends, agrees) && std::ranges::all_of(vertex->edges(), [&](const EDGE* edge) {
               return std::ranges::all_of(edge->coedges(), goes_along);
           });
}

void Extender::stretch_neighbours(const std::vector<const End*>& ends) {
    for (const End* end : ends) {
        if (!end->follows_neighbour) continue;
        COEDGE* coedge = end->neighbour();
        auto known =
            std::ranges::find(stretches_, coedge->edge(), [](const Stretch& s) { return s.coedge->edge(); });
        // Starts from the full current range, so the end that is not followed keeps its place.
        if (known == stretches_.end()) {
            const interval range = coedge->param_range();
            known = stretches_.insert(known, {coedge, Boundary(coedge), range.low(), range.high()});
        }
        // A head end moves the start of the next coedge, a tail end the end of the previous one.
        // If the entry was made from the opposite coedge, limits swap and change sign: for an
        // entry of [0, 5], a head end reaching -6 on the other coedge sets `to` to 6.
        const bool alike = known->coedge->reversed() == coedge->reversed();
        (end->is_head == alike ? known->from : known->to) =
            alike ? end->neighbour_param : -end->neighbour_param;
    }
}

/// Gives the moving edge a vertex of its own, and joins that to the old one.
void Extender::close_side(const End& end) {
    VERTEX* old = end.vertex();
    VERTEX* tip = free_vertex(end.target);
    EDGE* moved = end.coedge->edge();
    // The coedge's head is the edge's end only when the coedge runs with its edge.
    end.is_head != end.coedge->reversed() ? moved->set_end(tip) : moved->set_start(tip);

    EDGE* side = create<EDGE>();
    side->set_vertices(old, tip);
    lay_along(side, end.side, 0, 1);
    LOOP* loop = end.coedge->loop();
    std::vector<COEDGE*> ring = loop->coedges();
    // The side edge runs from the old vertex to the tip. At a head it goes in after the coedge and
    // is traversed backwards, tip to old vertex; at a tail it goes in before and is traversed
    // forwards. Either way the loop stays closed.
    ring.insert(std::ranges::find(ring, end.coedge) + end.is_head, coedge_on(side, end.is_head));
    loop->set_coedges(ring);
}

bool Extender::run() {
    std::vector<End> ends;
    std::vector<Path> offsets;
    ENTITY_LIST corners;
    for (ENTITY* edge : moving_) {
        COEDGE* coedge = static_cast<EDGE*>(edge)->coedge();
        offsets.push_back(offset_of(coedge));
        // Tail first, then head, so edge i owns `ends[2 * i]` and `ends[2 * i + 1]`; the laying of
        // the offsets below relies on this.
        for (const bool is_head : {false, true})
            corners.add(ends.emplace_back(plan(coedge, is_head)).vertex());
    }

    std::vector<const End*> detached;
    for (ENTITY* corner : corners) {
        std::vector<const End*> here;
        // Pointers into `ends` are taken only now that it has stopped growing.
        for (const End& end : ends) {
            if (end.vertex() == corner) here.push_back(&end);
        }
        auto* vertex = static_cast<VERTEX*>(corner);
        if (!can_move(vertex, here)) {
            require(sides_ != SideEdges::kFollow, kSideCannotFollow);
            detached.insert(detached.end(), here.begin(), here.end());
            continue;
        }
        stretch_neighbours(here);
        engine::HandEdit edit;
        vertex->set_coords(here.front()->target);
        edit.reshape(vertex);
        edit.finish();
    }
    // Left until all corners are settled, because it changes the vertices and the coedge order
    // that `End::vertex` and `End::neighbour` read.
    for (const End* end : detached) close_side(*end);

    const auto lay = [](const COEDGE* coedge, const Path& path, double from, double to) {
        // Limits that meet or cross mean that the trimmed edge has shrunk to nothing or turned
        // over, as when the corners at both ends move past each other.
        require(from < to, kCannotExtend);
        coedge->reversed() ? lay_along(coedge->edge(), path, to, from)
                           : lay_along(coedge->edge(), path, from, to);
    };
    for (const Stretch& stretch : stretches_) {
        lay(
            stretch.coedge, [&](double t) { return stretch.boundary.point(t); }, stretch.from, stretch.to);
    }
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const End& tail = ends[2 * i];
        const Boundary before = tail.boundary;
        // Beyond its centre of curvature an offset runs backwards.
        const double t = before.range().mid(), dt = before.range().length() * resfit;
        // The offset is compared with the old boundary at mid-range. The rim of a round hole of
        // radius 5 extended inwards by 6 passes the centre and comes out running the other way, so
        // it fails here.
        require(dot(offsets[i](t + dt) - offsets[i](t), before.point(t + dt) - before.point(t)) > 0,
                kCannotExtend);
        lay(tail.coedge, offsets[i], tail.param, ends[2 * i + 1].param);
    }
    return !detached.empty();
}

}  // namespace

// Extends the edges in place. Each must be a free boundary of a face, with a curve and exactly one
// coedge, and all must belong to one body.
void extend_edges(std::span<EDGE* const> edges, double distance, const ExtendOptions& options) {
    require(!edges.empty() && std::isfinite(distance) && distance >= resabs);
    std::ranges::for_each(edges, require_alive);
    BODY* body = body_of(edges.front());
    ENTITY_LIST faces;
    for (const EDGE* edge : edges) {
        require(body && body_of(edge) == body && edge->equation() && edge->coedges().size() == 1 &&
                edge->coedge()->face());
        faces.add(edge->coedge()->face());
    }
    const StreamScope scope(body);
    const auto area = [&] {
        return engine::guarded([&] { return engine::area_of(engine::shape_of(body)); });
    };
    const double before = area();

    // Comes first so that the offsets can run on past the old borders of spline faces.
    for (ENTITY* face : faces) continue_surface(static_cast<FACE*>(face), distance);
    const bool has_new_sides = Extender(edges, distance, options.sides).run();
    finish_body(body, /*fit_tolerances=*/true, /*orient=*/false);
    // Where a corner shared by several faces was detached, their new side edges may coincide;
    // stitching joins them. With a single face or no new sides the step is skipped.
    if (options.merge_vertices && has_new_sides && faces.size() > 1) stitch(body);
    // A last check on the whole result: an extension that folds back or overlaps so that the area
    // does not grow is refused.
    require(area() > before, kCannotExtend);
}

}  // namespace VEK::ops
