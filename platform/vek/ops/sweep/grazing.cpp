/*
 * Finds where a moving tool's surface slides along its own velocity at one moment, cuts the tool
 * there and sorts the pieces into front and rear. For each face, `ContourTracer` follows the zero
 * line of the advance that `VelocityField` gives over a `FaceGrid`. `Cutters` turns these contours
 * into curves and splits the tool with them, after which the `Grazing` constructor classifies
 * every piece by sampled points. The points it keeps as probes let `holds_along` test whether the
 * same division lasts for a whole leg.
 */
#include "platform/vek/ops/sweep/grazing.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gce_MakeCirc.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/split.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/sweep/errors.h"

namespace VEK::ops::sweep {
namespace {

/// The cosine between normal and velocity below which a surface slides along itself.
constexpr double kSliding = 1e-6;
/// How far an interpolated grazing curve may lie off its face.
constexpr double kCurveSlack = resfit / 10;

/// The velocities of the tool's points, in its own space.
class VelocityField {
public:
    // Asks the leg for poses up to 0.002 on either side of `at`, so at 0 and 1 the leg must answer
    // slightly beyond its ends.
    VelocityField(const Leg& leg, double at) {
        constexpr double kStep = 1e-3;
        const auto difference = [&](double step, double weight) {
            const Pose ahead = leg.pose(at + step), behind = leg.pose(at - step);
            spin_ += (ahead.linear - behind.linear) * weight;
            drift_ += (ahead.shift - behind.shift) * weight;
        };
        // Two central differences, whose errors of second order cancel.
        difference(kStep, 8 / (12 * kStep));
        // For a value that grows by 1 per unit, the differences are 0.002 and 0.004, and (8 *
        // 0.002 - 0.004) / 0.012 gives 1.
        difference(2 * kStep, -1 / (12 * kStep));
        // The transpose undoes a rotation. Turning the velocity back lets it be compared with
        // normals taken from the tool where it was modelled.
        const gp_Mat back = leg.pose(at).linear.Transposed();
        spin_ = back * spin_;
        drift_ = back * drift_;
    }

    // The cosine between a unit normal and the velocity: positive where the surface moves
    // outwards, zero where it grazes. The floor under the speed keeps a point almost at rest from
    // dividing by zero and makes it count as grazing.
    double advance(const gp_Pnt& point, const gp_Vec& normal) const {
        const gp_Vec velocity = spin_ * point.XYZ() + drift_;
        return normal.Dot(velocity) / std::max(velocity.Magnitude(), resfit);
    }

private:
    // Both start as zero by their default constructors, which the sums in the constructor build
    // on.
    gp_Mat spin_;
    gp_XYZ drift_;
};

// The normal has unit length, except where the surface is degenerate and gives none; there the
// advance comes out near zero.
struct SurfacePoint {
    gp_Pnt2d uv;
    gp_Pnt point;
    gp_Vec normal;
};

/// A face's parameter rectangle, whose grid keeps off its rim and off the simple fractions, where grazing
/// curves like to lie.
class FaceGrid {
public:
    FaceGrid(const TopoDS_Face& face, int cells) : surface_(face), cells_(cells) {
        surface_.Bounds(u0_, u1_, v0_, v1_);
    }

    int nodes() const { return (cells_ + 1) * (cells_ + 1); }
    SurfacePoint at(const gp_Pnt2d& uv) const {
        SurfacePoint result{uv};
        // `BRepGProp_Face` takes the face's orientation into account, so the normal points out of
        // a well-oriented solid.
        surface_.Normal(uv.X(), uv.Y(), result.point, result.normal);
        if (result.normal.Magnitude() > gp::Resolution()) result.normal.Normalize();
        return result;
    }
    // Nodes are numbered row by row. With 48 cells a row holds 49 nodes, so index 50 is column 1
    // of row 1.
    SurfacePoint node(int index) const {
        return at({std::lerp(u0_, u1_, fraction(index % (cells_ + 1), 0.137)),
                   std::lerp(v0_, v1_, fraction(index / (cells_ + 1), 0.291))});
    }

private:
    // With 48 cells, step 24 and a jitter of 0.137 the result is about 0.503, just off the middle.
    // The jitter stays below 1, so the steps keep their order.
    double fraction(int step, double jitter) const {
        constexpr double kRim = 1e-8;
        return step == 0 ? kRim : step == cells_ ? 1 - kRim : (step + jitter) / cells_;
    }

    BRepGProp_Face surface_;
    int cells_;
    double u0_, u1_, v0_, v1_;
};

/// Marching squares on the advance of one face.
class ContourTracer {
public:
    ContourTracer(const TopoDS_Face& face, const VelocityField& field) : grid_(face, kCells), field_(field) {
        for (int i = 0; i < grid_.nodes(); ++i) advances_.push_back(advance(grid_.node(i)));
        const auto [least, most] = std::minmax_element(advances_.begin(), advances_.end());
        // Without a clear advance both ways there is no contour to trace. This also keeps a face
        // that slides along itself from yielding contours out of rounding noise.
        if (*least > -kSliding || *most < kSliding) return;
        for (int row = 0; row < kCells; ++row) {
            for (int column = 0; column < kCells; ++column) join_in_cell(row * (kCells + 1) + column);
        }
    }

    // Uses up the links between crossed sides, so a second call returns nothing. A walk begins at
    // whichever side is left and grows both ways. On a closed contour the first walk returns to
    // its start, which makes the first and last points equal; `spline_through` recognises closure
    // by that.
    std::vector<std::vector<SurfacePoint>> contours() {
        std::vector<std::vector<SurfacePoint>> result;
        while (!neighbours_.empty()) {
            std::deque<Side> sides{neighbours_.begin()->first};
            while (const auto next = step_from(sides.back())) sides.push_back(*next);
            while (const auto previous = step_from(sides.front())) sides.push_front(*previous);
            std::vector<SurfacePoint>& points = result.emplace_back();
            for (const Side& side : sides) points.push_back(zero_on(side));
        }
        return result;
    }

private:
    static constexpr int kCells = 48;
    /// A side of a cell, by its two nodes.
    using Side = std::pair<int, int>;

    double advance(const SurfacePoint& at) const { return field_.advance(at.point, at.normal); }

    void join_in_cell(int corner) {
        const int above = corner + kCells + 1;
        // Each side names its lower node first, so two cells that share a side build the same key.
        // The right side of one cell is the left side of the next, and that is how contours pass
        // between cells.
        std::vector<Side> crossed{
            {corner, corner + 1}, {corner + 1, above + 1}, {above, above + 1}, {corner, above}};
        std::erase_if(crossed,
                      [&](Side side) { return (advances_[side.first] > 0) == (advances_[side.second] > 0); });
        // Signs change an even number of times round a cell, so 0, 2 or 4 sides remain. `i ^ 1`
        // pairs 0 with 1 and 2 with 3, and every link is stored in both directions.
        for (std::size_t i = 0; i < crossed.size(); ++i) neighbours_.emplace(crossed[i], crossed[i ^ 1]);
    }

    std::optional<Side> step_from(const Side& side) {
        const auto found = neighbours_.find(side);
        if (found == neighbours_.end()) return std::nullopt;
        const Side next = found->second;
        neighbours_.erase(found);
        // A side may have two links, one for each cell it borders, so the one that leads back is
        // searched for. It must exist, as both directions are added and removed together.
        auto back = neighbours_.lower_bound(next);
        while (back->second != side) ++back;
        neighbours_.erase(back);
        return next;
    }

    SurfacePoint zero_on(const Side& side) const {
        constexpr int kHalvings = 36;
        SurfacePoint from = grid_.node(side.first), to = grid_.node(side.second);
        // Bisects in parameters. `from` keeps the sign of the first node and `to` the other, so
        // the zero stays between them while 36 halvings shrink the gap by a factor of about 7e10.
        for (int i = 0; i < kHalvings; ++i) {
            const SurfacePoint middle = grid_.at((from.uv.XY() + to.uv.XY()) / 2);
            ((advance(middle) > 0) == (advances_[side.first] > 0) ? from : to) = middle;
        }
        return from;
    }

    FaceGrid grid_;
    // Held by reference, so the field must outlive the tracer.
    const VelocityField& field_;
    std::vector<double> advances_;
    std::multimap<Side, Side> neighbours_;
};

bool all_on(const Handle(Geom_Curve) & curve, const std::vector<gp_Pnt>& points) {
    return std::all_of(points.begin(), points.end(), [&](const gp_Pnt& point) {
        const GeomAPI_ProjectPointOnCurve foot(point, curve);
        // A point with no perpendicular foot on the curve counts as off it.
        return foot.NbPoints() > 0 && foot.LowerDistance() < resabs;
    });
}

/// A line or a circle through all the points, which reaches beyond them.
Handle(Geom_Curve) simple_curve_through(const std::vector<gp_Pnt>& points) {
    const gp_Vec chord(points.front(), points.back());
    // A closed contour has no chord and can only be a circle.
    if (chord.Magnitude() > resabs) {
        const Handle(Geom_Curve) line = new Geom_Line(points.front(), chord);
        if (all_on(line, points))
            return new Geom_TrimmedCurve(line, -chord.Magnitude(), 2 * chord.Magnitude());
    }
    // The last point is left out of the three because on a closed contour it repeats the first.
    // Points in a row define no circle, and the result is then null.
    const gce_MakeCirc circle(points[0], points[points.size() / 3], points[2 * points.size() / 3]);
    if (!circle.IsDone()) return {};
    const Handle(Geom_Curve) curve = new Geom_Circle(circle.Value());
    return all_on(curve, points) ? curve : Handle(Geom_Curve)();
}

/// The runs of three or more points between those at which the polyline turns sharply.
std::vector<std::vector<gp_Pnt>> cut_at_corners(const std::vector<gp_Pnt>& points) {
    constexpr double kSharp = 0.35;
    // Tested before looking for corners, since a circle with few points turns sharply at each: 12
    // points turn by about 0.52, above the limit of 0.35 radians.
    if (simple_curve_through(points)) return {points};
    std::vector<std::vector<gp_Pnt>> arms(1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const bool inner = i > 0 && i + 1 < points.size();
        if (inner && gp_Vec(points[i - 1], points[i]).Angle(gp_Vec(points[i], points[i + 1])) > kSharp) {
            // The corner point itself is dropped, as it may lie on neither curve. Two corners in
            // succession leave an empty arm, which the size filter removes.
            arms.emplace_back();
        } else {
            arms.back().push_back(points[i]);
        }
    }
    std::erase_if(arms, [](const std::vector<gp_Pnt>& arm) { return arm.size() < 3; });
    return arms;
}

Handle(Geom_Curve) spline_through(const std::vector<gp_Pnt>& points) {
    const bool closed = points.front().Distance(points.back()) < resabs;
    // A periodic interpolation closes itself and must not be given the first point twice.
    const Handle(TColgp_HArray1OfPnt) array =
        new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()) - (closed ? 1 : 0));
    std::copy_n(points.begin(), array->Length(), array->ChangeArray1().begin());
    GeomAPI_Interpolate spline(array, closed, Precision::Confusion());
    spline.Perform();
    return spline.Curve().get();
}

/// The edges that cut a tool along its grazing curves.
struct Cutters {
    std::vector<Handle(Geom_Curve)> curves;
    // Holds while every contour so far consists of lines and circles. A single spline clears it,
    // and `cut` then allows for the slack of an interpolated curve.
    bool exact = true;

    void add(const std::vector<SurfacePoint>& contour) {
        std::vector<gp_Pnt> points;
        for (const SurfacePoint& on : contour) {
            // A contour that passes close to a grid node crosses several sides at nearly one spot.
            // Such near duplicates would give random turning angles.
            if (points.empty() || points.back().Distance(on.point) > kCurveSlack) points.push_back(on.point);
        }
        if (points.size() < 3) return;
        // Where two grazing curves cross, a contour changes from one to the other.
        const std::vector<std::vector<gp_Pnt>> arms = cut_at_corners(points);
        // `all_of` holds for an empty list, hence the separate test that some arm is left.
        const bool simple = !arms.empty() && std::ranges::all_of(arms, [](const auto& arm) {
            return !simple_curve_through(arm).IsNull();
        });
        exact = exact && simple;
        // One arm that is neither line nor circle sends the whole contour, corners included, into
        // a single spline.
        if (!simple) return curves.push_back(spline_through(points));
        for (const std::vector<gp_Pnt>& arm : arms) {
            const auto covers = [&](const Handle(Geom_Curve) & curve) { return all_on(curve, arm); };
            // An arm may lie on a curve that is already there, as when a full circle found on one
            // face runs on over the next. Adding it again would cut twice along the same curve.
            if (std::ranges::none_of(curves, covers)) curves.push_back(simple_curve_through(arm));
        }
    }

    engine::Result cut(const TopoDS_Shape& tool) const {
        // The tool then comes back whole and without provenance, so users of the result must take
        // a shape with no origins as its own origin.
        if (curves.empty()) return {tool};
        std::vector<TopoDS_Shape> edges;
        for (const Handle(Geom_Curve) & curve : curves)
            edges.push_back(BRepBuilderAPI_MakeEdge(curve).Edge());
        const engine::Split split(std::array{tool}, edges, error::kGrazingCurvesChange,
                                  {.fuzz = exact ? 0 : kCurveSlack});

        engine::Result result{split.shape(), split.provenance()};
        for (const TopoDS_Face& face : engine::faces_in(tool)) {
            engine::ShapeSet old;
            for (const TopoDS_Edge& edge : engine::edges_in(face)) {
                for (const TopoDS_Shape& image : result.provenance.images(edge)) old.insert(image);
            }
            for (const TopoDS_Edge& edge :
                 engine::edges_in(engine::compound_of(result.provenance.images(face)))) {
                // An edge of the pieces that stems from no edge of the face was made by the cut.
                // Recording the face as its origin lets a grazing curve be traced to the face it
                // crosses.
                if (!old.contains(edge)) result.provenance.add_generated(face, edge);
            }
        }
        return result;
    }
};

// Keeps the grid nodes within the trimmed face or on its boundary, out of 169. A very narrow face
// may yield none.
std::vector<SurfacePoint> points_inside(const TopoDS_Face& face) {
    constexpr int kCells = 12;
    const FaceGrid grid(face, kCells);
    const BRepTopAdaptor_FClass2d classifier(face, Precision::PConfusion());
    std::vector<SurfacePoint> points;
    for (int i = 0; i < grid.nodes(); ++i) {
        const SurfacePoint node = grid.node(i);
        if (classifier.Perform(node.uv) != TopAbs_OUT) points.push_back(node);
    }
    return points;
}

}  // namespace

Grazing::Grazing(const TopoDS_Shape& tool, const Leg& leg, double at) {
    const VelocityField field(leg, at);
    Cutters cutters;
    for (const TopoDS_Face& face : engine::faces_in(tool)) {
        const BRepTopAdaptor_FClass2d classifier(face, Precision::PConfusion());
        for (const std::vector<SurfacePoint>& contour : ContourTracer(face, field).contours()) {
            const std::size_t before = probes_.size();
            for (const SurfacePoint& on : contour) {
                // The contour was traced over the whole parameter rectangle, so parts of it may
                // lie outside the trimmed face. Those give no probes, and a contour wholly outside
                // makes no cut.
                if (classifier.Perform(on.uv) == TopAbs_IN)
                    probes_.push_back({on.point, on.normal, Facing::Grazing});
            }
            if (probes_.size() > before) cutters.add(contour);
        }
    }
    split = cutters.cut(tool);

    for (const TopoDS_Face& face : engine::faces_in(split.shape)) {
        const std::vector<SurfacePoint> points = points_inside(face);
        // Both start at zero, so a face that goes one way leaves the other extreme at zero and
        // passes the test below.
        double least = 0, most = 0;
        for (const SurfacePoint& on : points) {
            least = std::min(least, field.advance(on.point, on.normal));
            most = std::max(most, field.advance(on.point, on.normal));
        }
        // A face that goes both ways has escaped its cut.
        require(std::min(most, -least) < resfit, error::kGrazingCurvesChange);
        // A face that merely slides counts as rear, such as a prism's wall when the prism moves
        // along its axis. So does a face without sample points.
        const bool ahead = most > kSliding && most > -least;
        (ahead ? front : rear).push_back(face);
        for (const SurfacePoint& on : points)
            probes_.push_back({on.point, on.normal, ahead ? Facing::Front : Facing::Rear});
    }
}

// Tests the probes at 14 evenly spaced moments, both ends included. They can be reused because the
// field is expressed in the tool's own space, where points and normals stay put.
bool Grazing::holds_along(const Leg& leg) const {
    constexpr int kMoments = 13;
    constexpr double kSlack = 100 * kSliding;
    for (int i = 0; i <= kMoments; ++i) {
        const VelocityField field(leg, 1.0 * i / kMoments);
        // With no front faces, nothing is expected to advance.
        bool moves_on = front.empty();
        for (const Probe& probe : probes_) {
            const double advance = field.advance(probe.point, probe.normal);
            // A grazing probe is subject to both tests and must stay near zero, while front and
            // rear probes may each stray to one side only.
            if (probe.facing != Facing::Front && advance > kSlack) return false;
            if (probe.facing != Facing::Rear && advance < -kSlack) return false;
            moves_on = moves_on || advance > kSlack;
        }
        // Front faces that have all come to slide no longer sweep any volume, even though no probe
        // has changed sides.
        if (!moves_on) return false;
    }
    return true;
}

}  // namespace VEK::ops::sweep
