#include "platform/vek/ops/devLoft.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Elips.hxx>

#include "platform/vek/api/planarity.h"
#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/engineGeometry.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/functionFit.h"

namespace VEK::ops {
namespace {

using engine::to_direction;
using engine::to_engine;
using std::numbers::pi;

/// Tangent directions closer than this are one, and so are places on the map of tangents.
constexpr double kSameTurn = 1e-7;

struct Frame {
    unit_vector normal;
    unit_vector e1;
    unit_vector e2;
};

double angle_of(const Frame& frame, const vector& v) {
    return std::atan2(dot(v, frame.e2), dot(v, frame.e1));
}

/// One coedge of a profile, in the direction in which the profile is followed.
struct Stroke {
    COEDGE* coedge;
    bool arc = false;
    position start;
    position end;
    unit_vector leaving;
    unit_vector arriving;
    position centre;
    double radius = 0;
    /// The angle of the start about the centre, and the signed turn about the frame's normal.
    double phi = 0;
    double sweep = 0;
    /// Of a chord of a press-braked arc, or a straight side beside such chords: the region of the matched
    /// profiles that it lies in.
    int region = -1;
};

Stroke reversed(const Stroke& stroke) {
    Stroke back = stroke;
    std::swap(back.start, back.end);
    back.leaving = -stroke.arriving;
    back.arriving = -stroke.leaving;
    back.phi = stroke.phi + stroke.sweep;
    back.sweep = -stroke.sweep;
    return back;
}

Stroke read_stroke(COEDGE* coedge, const Frame& frame) {
    const EDGE* edge = coedge->edge();
    require(edge && edge->equation(), kDevLoftBadProfile);
    const interval range = coedge->param_range();
    Stroke stroke{coedge};
    stroke.start = coedge->start()->coords();
    stroke.end = coedge->end()->coords();
    stroke.leaving = tangent_at(coedge, range.low());
    stroke.arriving = tangent_at(coedge, range.high());
    if (edge->equation()->get_type() == curve_type::straight) return stroke;
    const auto* round = edge->equation()->as<ellipse>();
    require(round && round->circular() && biparallel(round->normal(), frame.normal, 1e-9),
            kDevLoftBadProfile);
    stroke.arc = true;
    stroke.centre = round->centre();
    stroke.radius = round->major_axis().len();
    const double sense = dot(cross(stroke.start - stroke.centre, stroke.leaving), frame.normal) > 0 ? 1 : -1;
    stroke.phi = angle_of(frame, stroke.start - stroke.centre);
    double turn = sense * (angle_of(frame, stroke.end - stroke.centre) - stroke.phi);
    while (turn <= kSameTurn) turn += 2 * pi;
    while (turn > 2 * pi + kSameTurn) turn -= 2 * pi;
    stroke.sweep = sense * turn;
    return stroke;
}

/// The coedges of a wire from one end to the other, or round from its first.
std::vector<COEDGE*> chain_of(const WIRE* wire, bool& closed) {
    const auto all = wire->coedges();
    const std::size_t count = all.size();
    require(count > 0, kDevLoftBadProfile);
    closed = wire->is_closed();
    COEDGE* first = wire->coedge();
    if (!closed) {
        for (COEDGE* coedge : all) {
            if (coedge->previous() == coedge || !coedge->previous()) first = coedge;
        }
    }
    std::vector<COEDGE*> chain{first};
    for (COEDGE* next = first->next(); next && next != first && next != chain.back(); next = next->next()) {
        require(chain.size() < count, kDevLoftBadProfile);
        chain.push_back(next);
    }
    // A branched wire is no profile.
    require(chain.size() == count, kDevLoftBadProfile);
    return chain;
}

enum class Kind { segment, arc, corner };

/// A piece of the map from tangent directions to a profile: a straight edge at one direction, an arc over a
/// range of them, or a corner that turns through a range at one point. `psi` runs with the profile's turn.
struct Event {
    Kind kind;
    double from;
    double to;
    COEDGE* coedge;
    /// Smooth stretches and corners of a profile each have their own.
    int span;
    position a;
    position b;
    position centre;
    double radius = 0;
    /// At `from`; it runs with `psi` times the profile's sense.
    double phi = 0;
};

struct Track {
    std::vector<Event> events;
    double sense = 1;
    bool closed = false;
    bool straight = true;
    double start = 0;
    double end = 0;
    Frame frame;

    position point(const Event& event, double psi) const {
        if (event.kind == Kind::corner) return event.a;
        if (event.kind == Kind::segment) return psi <= event.from ? event.a : event.b;
        const double phi = event.phi + sense * (psi - event.from);
        return event.centre + (frame.e1 * std::cos(phi) + frame.e2 * std::sin(phi)) * event.radius;
    }
};

/// What one profile gives a face: a point, a straight piece, or an arc between two tangent directions.
struct Part {
    const Event* event;
    double from;
    double to;
    bool point() const {
        return event->kind == Kind::corner || (event->kind == Kind::arc && to - from < kSameTurn);
    }
};

struct Cell {
    Part first;
    Part second;
};

/// The point part of a track at `psi`, while `next` is the index of its next event.
Part point_at(const Track& track, std::size_t next, double psi) {
    if (next < track.events.size() && track.events[next].kind != Kind::segment &&
        track.events[next].from <= psi + kSameTurn) {
        return {&track.events[next], psi, psi};
    }
    require(next > 0, kDevLoftMismatch);
    return {&track.events[next - 1], track.events[next - 1].to, track.events[next - 1].to};
}

std::vector<Cell> cells_of(const Track& first, const Track& second) {
    std::vector<Cell> cells;
    std::size_t i = 0, j = 0;
    double psi = first.start;
    const auto at = [&](const Track& track, std::size_t k) {
        return k < track.events.size() && track.events[k].kind == Kind::segment &&
               std::abs(track.events[k].from - psi) < 1e-6;
    };
    while (i < first.events.size() || j < second.events.size()) {
        const bool lineA = at(first, i), lineB = at(second, j);
        if (lineA || lineB) {
            cells.push_back({lineA ? Part{&first.events[i], psi, psi} : point_at(first, i, psi),
                             lineB ? Part{&second.events[j], psi, psi} : point_at(second, j, psi)});
            i += lineA;
            j += lineB;
            continue;
        }
        require(i < first.events.size() && j < second.events.size(), kDevLoftMismatch);
        const Event& a = first.events[i];
        const Event& b = second.events[j];
        require(a.from <= psi + 1e-6 && b.from <= psi + 1e-6, kDevLoftMismatch);
        const double end = std::min(a.to, b.to);
        if (end > psi + kSameTurn) cells.push_back({{&a, psi, end}, {&b, psi, end}});
        psi = std::max(psi, end);
        if (a.to <= end + kSameTurn) ++i;
        if (b.to <= end + kSameTurn) ++j;
    }
    return cells;
}

Frame frame_of(const unit_vector& normal) {
    const unit_vector e1 = any_perpendicular(normal);
    return {normal, e1, normalise(cross(normal, e1))};
}

/// The profiles' planes. Fails with `kDevLoftBadProfile` where a profile lies in no plane, or the profiles
/// have different pending transforms.
DevLoftProfiles planes_of(const DevLoftRequest& request) {
    require(request.first && request.second, error::kNullInput);
    // The sheet is made in the profiles' own space, and takes their pending transform.
    require(transform_of(request.first) == transform_of(request.second), kDevLoftBadProfile);
    DevLoftProfiles profiles;
    require(KAPI_LEGACY::get_wire_plane(request.first, profiles.first_point, profiles.first_normal) &&
                KAPI_LEGACY::get_wire_plane(request.second, profiles.second_point, profiles.second_normal),
            kDevLoftBadProfile);
    return profiles;
}

// ---- Faces.

/// A flat face through the points, with repeats left out; none where fewer than three remain.
std::optional<TopoDS_Face> flat_face(std::vector<position> points) {
    std::vector<position> distinct;
    for (const position& point : points) {
        if (distinct.empty() || distance(distinct.back(), point) > resabs) distinct.push_back(point);
    }
    if (distinct.size() > 1 && distance(distinct.front(), distinct.back()) <= resabs) distinct.pop_back();
    if (distinct.size() < 3) return {};
    BRepBuilderAPI_MakePolygon polygon;
    for (const position& point : distinct) polygon.Add(to_engine(point));
    polygon.Close();
    BRepBuilderAPI_MakeFace face(polygon.Wire(), /*OnlyPlane=*/true);
    require(face.IsDone(), kDevLoftUnsound);
    return face.Face();
}

/// The circle of an arc part, or of the arc opposite a point, with the point's place as its centre.
struct Ring {
    position centre;
    double radius;
};

/// The face ruled across, at degree one, between two rows of poles that share the knots and weights of
/// `spline`, each row given by the index of `spline`'s pole.
TopoDS_Face ruled_rows(const Handle(Geom_BSplineCurve) & spline, const std::function<gp_Pnt(int)>& first,
                       const std::function<gp_Pnt(int)>& second) {
    const int count = spline->NbPoles();
    TColgp_Array2OfPnt poles(1, count, 1, 2);
    TColStd_Array2OfReal weights(1, count, 1, 2);
    for (int i = 1; i <= count; ++i) {
        poles(i, 1) = first(i);
        poles(i, 2) = second(i);
        weights(i, 1) = weights(i, 2) = spline->Weight(i);
    }
    TColStd_Array1OfReal knots(1, spline->NbKnots());
    TColStd_Array1OfInteger multiplicities(1, spline->NbKnots());
    spline->Knots(knots);
    spline->Multiplicities(multiplicities);
    TColStd_Array1OfReal across(1, 2);
    across(1) = 0;
    across(2) = 1;
    TColStd_Array1OfInteger ends(1, 2);
    ends(1) = ends(2) = 2;
    Handle(Geom_BSplineSurface) support =
        new Geom_BSplineSurface(poles, weights, knots, across, multiplicities, ends, spline->Degree(), 1);
    BRepBuilderAPI_MakeFace face(support, resabs);
    require(face.IsDone(), kDevLoftUnsound);
    return face.Face();
}

/// The ruled face between two rings over one range of angles: exact, as a cone where the rings are coaxial
/// and as a rational spline of degree one across otherwise.
TopoDS_Face ruled_face(const Ring& a, const Ring& b, double phiFrom, double phiTo, const Frame& frame) {
    const double low = std::min(phiFrom, phiTo), high = std::max(phiFrom, phiTo);
    const vector across = b.centre - a.centre;
    const double height = dot(across, frame.normal);
    const bool coaxial = (across - frame.normal * height).len() <= resabs;
    if (coaxial && (a.radius > resabs || b.radius > resabs)) {
        const double side = height < 0 ? -1 : 1;
        // Measured from `e1` towards `e2` about the normal; a frame that runs down turns the other way.
        const double u1 = side * low, u2 = side * high;
        const gp_Ax3 axes(to_engine(a.centre), to_direction(frame.normal * side), to_direction(frame.e1));
        Handle(Geom_Surface) support;
        double slant = std::abs(height);
        if (std::abs(b.radius - a.radius) <= resabs) {
            support = new Geom_CylindricalSurface(axes, a.radius);
        } else if (a.radius > resabs) {
            const double halfAngle = std::atan((b.radius - a.radius) / std::abs(height));
            support = new Geom_ConicalSurface(axes, halfAngle, a.radius);
            slant = std::abs(height) / std::cos(halfAngle);
        } else {
            // Apex on the first profile: the cone runs from the second's circle back to it.
            const gp_Ax3 down(to_engine(b.centre), to_direction(frame.normal * -side),
                              to_direction(frame.e1));
            const double halfAngle = std::atan(b.radius / std::abs(height));
            support = new Geom_ConicalSurface(down, -halfAngle, b.radius);
            slant = std::abs(height) / std::cos(halfAngle);
            BRepBuilderAPI_MakeFace face(support, std::min(-side * high, -side * low),
                                         std::max(-side * high, -side * low), 0, slant, resabs);
            require(face.IsDone(), kDevLoftUnsound);
            return face.Face();
        }
        BRepBuilderAPI_MakeFace face(support, std::min(u1, u2), std::max(u1, u2), 0, slant, resabs);
        require(face.IsDone(), kDevLoftUnsound);
        return face.Face();
    }
    // Both rings share their angles, so the same weights make each an exact arc.
    const gp_Ax2 plane(to_engine(a.centre), to_direction(frame.normal), to_direction(frame.e1));
    const double radius = std::max({a.radius, b.radius, 1.0});
    Handle(Geom_Circle) circle = new Geom_Circle(plane, radius);
    Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(circle, low, high);
    Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(arc, Convert_TgtThetaOver2);
    const auto scaled = [&](const Ring& ring) {
        return [&, ring](int i) {
            return to_engine(ring.centre)
                .Translated(gp_Vec(to_engine(a.centre), spline->Pole(i)) * (ring.radius / radius));
        };
    };
    return ruled_rows(spline, scaled(a), scaled(b));
}

int facet_count(const DevLoftControl& control, double turn, double radius) {
    if (control.count > 0) return control.count;
    double each = turn;
    if (control.mode == 0) {
        each = control.value >= radius ? turn : 2 * std::acos(1 - control.value / radius);
    } else if (control.mode == 1) {
        each = control.value * pi / 180;
    } else {
        each = control.value >= 2 * radius ? turn : 2 * std::asin(control.value / (2 * radius));
    }
    return std::max(1, static_cast<int>(std::ceil(turn / each - 1e-9)));
}

void check_control(const DevLoftControl& control) {
    require(control.mode >= 0 && control.mode <= 2 && control.radius >= 0 && std::isfinite(control.radius),
            kDevLoftBadControl);
    require(control.count > 0 || (control.value > 0 && std::isfinite(control.value)), kDevLoftBadControl);
}

struct Built {
    TopoDS_Face face;
    int region;
    /// Negative for a flat face, 0 for a die-formed one, and the radius of a bend between facets.
    double value;
};

/// A flat face in the order of the rulings: `a` on the first profile's plane, `b` on the second's, the ruling
/// it starts on first. A side without length repeats its point.
struct Flat {
    position a0, a1, b1, b0;
    int region;
    unit_vector normal;
};

/// One piece of the sheet in the order of the rulings: flat, or curved and finished.
struct Piece {
    std::optional<Flat> flat;
    std::optional<Built> curved;
};

unit_vector normal_of(const Flat& flat) {
    const vector across = cross(flat.a1 - flat.b0, flat.b1 - flat.a0);
    return across.len() > resabs * resabs ? normalise(across) : unit_vector();
}

std::optional<Flat> flat_of(const position& a0, const position& a1, const position& b1, const position& b0,
                            int region) {
    Flat flat{a0, a1, b1, b0, region};
    flat.normal = normal_of(flat);
    if (flat.normal.len() < 0.5) return {};
    return flat;
}

position centroid_of(const Flat& flat) {
    return position((flat.a0.x() + flat.a1.x() + flat.b1.x() + flat.b0.x()) / 4,
                    (flat.a0.y() + flat.a1.y() + flat.b1.y() + flat.b0.y()) / 4,
                    (flat.a0.z() + flat.a1.z() + flat.b1.z() + flat.b0.z()) / 4);
}

/// Where the line through `point` along `along` meets the plane through `on` square to `up`.
position onto_plane(const position& point, const unit_vector& along, const position& on,
                    const unit_vector& up) {
    return point - along * (dot(point - on, up) / dot(along, up));
}

bool same_way(const position& from, const position& to, const position& was_from, const position& was_to) {
    const vector was = was_to - was_from;
    return was.len() <= resabs || dot(to - from, was) > 0;
}

/// The section of the cylinder about `axis` along `along` by the plane through `on` square to `up`.
gp_Elips section_of(const position& axis, const unit_vector& along, double radius, const position& on,
                    const unit_vector& up) {
    const position centre = onto_plane(axis, along, on, up);
    // Square to the plane the section is a circle, and any axis serves.
    const vector square = cross(along, up);
    const unit_vector major = square.len() < 1e-9 ? any_perpendicular(up) : normalise(cross(up, square));
    return gp_Elips(gp_Ax2(to_engine(centre), to_direction(up), to_direction(major)),
                    radius / std::abs(dot(along, up)), radius);
}

/// The arc of `section` from `from` to `to` that passes by `by`.
Handle(Geom_TrimmedCurve)
    arc_by(const gp_Elips& section, const position& from, const position& to, const position& by) {
    double low = ElCLib::Parameter(section, to_engine(from));
    double high = ElCLib::Parameter(section, to_engine(to));
    if (high < low) std::swap(low, high);
    const gp_Pnt through = ElCLib::Value((low + high) / 2, section);
    const gp_Pnt other = ElCLib::Value((low + high) / 2 + pi, section);
    if (through.Distance(to_engine(by)) > other.Distance(to_engine(by))) {
        std::swap(low, high);
        high += 2 * pi;
    }
    return new Geom_TrimmedCurve(new Geom_Ellipse(section), low, high);
}

/// The bend of `radius` between two flat faces that share a ruling: a cylinder tangent to both, between the
/// lines where it touches them, to which the faces are cut back. The ruling runs from the plane through `a`
/// square to `upA` to that through `b` square to `upB`. None where they do not turn.
std::optional<TopoDS_Face> bend_between(Flat& left, Flat& right, double radius, const unit_vector& upA,
                                        const unit_vector& upB) {
    const double turn = angle_between(left.normal, right.normal);
    if (turn < 1e-9 || radius <= resabs) return {};
    const position a = left.a1, b = left.b1;
    const unit_vector along = normalise(b - a);
    const auto into = [&](const Flat& flat) {
        const unit_vector across = normalise(cross(flat.normal, along));
        return dot(across, centroid_of(flat) - a) >= 0 ? across : unit_vector(-across);
    };
    const double setback = radius * std::tan(turn / 2);
    const vector towardsLeft = into(left) * setback, towardsRight = into(right) * setback;
    const position leftA = onto_plane(a + towardsLeft, along, a, upA),
                   leftB = onto_plane(b + towardsLeft, along, b, upB);
    const position rightA = onto_plane(a + towardsRight, along, a, upA);
    const position rightB = onto_plane(b + towardsRight, along, b, upB);
    const Flat oldLeft = left, oldRight = right;
    left.a1 = leftA;
    left.b1 = leftB;
    right.a0 = rightA;
    right.b0 = rightB;
    // A bend wider than the faces leaves them inside out.
    require(same_way(left.a0, left.a1, oldLeft.a0, oldLeft.a1) &&
                same_way(left.b0, left.b1, oldLeft.b0, oldLeft.b1) &&
                same_way(right.a0, right.a1, oldRight.a0, oldRight.a1) &&
                same_way(right.b0, right.b1, oldRight.b0, oldRight.b1) &&
                dot(normal_of(left), left.normal) > 0 && dot(normal_of(right), right.normal) > 0,
            kDevLoftBendRadius);
    // The axis lies `radius` off each face, on the side to which the other turns.
    const double side = dot(centroid_of(oldRight) - a, left.normal) >= 0 ? 1 : -1;
    const position axis = a + towardsLeft + left.normal * (side * radius);
    const Handle(Geom_TrimmedCurve) arcA = arc_by(section_of(axis, along, radius, a, upA), leftA, rightA, a);
    if (biparallel(upA, upB, 1e-12)) {
        BRepPrimAPI_MakePrism prism(BRepBuilderAPI_MakeEdge(arcA).Edge(),
                                    gp_Vec(to_engine(leftA), to_engine(leftB)));
        require(prism.IsDone(), kDevLoftBendRadius);
        TopExp_Explorer faces(prism.Shape(), TopAbs_FACE);
        require(faces.More(), kDevLoftBendRadius);
        return TopoDS::Face(faces.Current());
    }
    // Between planes that are not parallel the cylinder ends in a section of each.
    const Handle(Geom_TrimmedCurve) arcB = arc_by(section_of(axis, along, radius, b, upB), leftB, rightB, b);
    const TopoDS_Edge endA = BRepBuilderAPI_MakeEdge(arcA).Edge(),
                      endB = BRepBuilderAPI_MakeEdge(arcB).Edge();
    TopoDS_Vertex a0, a1, b0, b1;
    TopExp::Vertices(endA, a0, a1);
    TopExp::Vertices(endB, b0, b1);
    // Each end of the one section goes with the end of the other on the same line along the axis.
    const bool crossed =
        BRep_Tool::Pnt(a0).Distance(BRep_Tool::Pnt(b0)) > BRep_Tool::Pnt(a0).Distance(BRep_Tool::Pnt(b1));
    if (crossed) std::swap(b0, b1);
    BRepBuilderAPI_MakeWire wire;
    wire.Add(endA);
    wire.Add(BRepBuilderAPI_MakeEdge(a1, b1).Edge());
    wire.Add(crossed ? endB : TopoDS::Edge(endB.Reversed()));
    wire.Add(BRepBuilderAPI_MakeEdge(b0, a0).Edge());
    require(wire.IsDone(), kDevLoftBendRadius);
    // Its seam lies opposite the bend.
    const vector middle = (leftA - axis) + (rightA - axis);
    Handle(Geom_CylindricalSurface) support =
        new Geom_CylindricalSurface(gp_Ax3(to_engine(axis), to_direction(along),
                                           to_direction(normalise(along * dot(middle, along) - middle))),
                                    radius);
    // The wire bounds the bend one way round; the other way it would bound the rest of the cylinder.
    for (const TopoDS_Wire& bound : {wire.Wire(), TopoDS::Wire(wire.Wire().Reversed())}) {
        BRepBuilderAPI_MakeFace face(support, bound, true);
        if (!face.IsDone()) continue;
        ShapeFix_Face fix(face.Face());
        fix.Perform();
        if (BRepCheck_Analyzer(fix.Face()).IsValid()) return fix.Face();
    }
    fail(kDevLoftBendRadius);
}

/// Bends the flat pieces that meet at an angle along a ruling they share, by the control's radius, each
/// region's, or the radii given for its bends in order; `upA` and `upB` are the normals of the profiles'
/// planes. `creases` holds the pieces that a corner of each profile meets along the ruling before them, where
/// the sheet turns sharply; beside a curved piece no cylinder fits there, and such a crease with a radius
/// fails with `kDevLoftBendRadius`. The bends, with the region of the face before each.
std::vector<Built> bend_flats(std::vector<Piece>& pieces, bool closed, const DevLoftRequest& request,
                              const unit_vector& upA, const unit_vector& upB,
                              const std::set<std::size_t>& creases = {}) {
    std::map<int, int> bendsSoFar;
    const auto radius_for = [&](int region, bool counted = true) {
        const auto found = request.region_controls.find(region);
        double radius = (found == request.region_controls.end() ? request.control : found->second).radius;
        const int index = counted ? bendsSoFar[region]++ : bendsSoFar[region];
        if (const auto given = request.bend_radii.find(region);
            given != request.bend_radii.end() && index < static_cast<int>(given->second.size())) {
            radius = given->second[static_cast<std::size_t>(index)];
        }
        return radius;
    };
    std::vector<Built> bends;
    const std::size_t count = pieces.size();
    const std::size_t pairs = closed ? count : (count > 0 ? count - 1 : 0);
    for (std::size_t k = 0; k < pairs; ++k) {
        Piece& left = pieces[k];
        Piece& right = pieces[(k + 1) % count];
        if (&left == &right) continue;
        if (!left.flat || !right.flat) {
            const int region = left.flat ? left.flat->region : left.curved->region;
            require(!creases.contains((k + 1) % count) || radius_for(region, false) <= resabs,
                    kDevLoftBendRadius);
            continue;
        }
        if (VEK::distance(left.flat->a1, right.flat->a0) > 1e-6 ||
            VEK::distance(left.flat->b1, right.flat->b0) > 1e-6)
            continue;
        if (angle_between(left.flat->normal, right.flat->normal) < 1e-9) continue;
        const double radius = radius_for(left.flat->region);
        require(radius >= 0, kDevLoftBadControl);
        if (auto bend = bend_between(*left.flat, *right.flat, radius, upA, upB))
            bends.push_back({*bend, left.flat->region, radius});
    }
    return bends;
}

// ---- Regions.

double fraction_on(const COEDGE* coedge, const position& point) {
    const EDGE* edge = coedge->edge();
    const interval range = edge->param_range();
    if (range.length() <= 0) return 0;
    double t = nearest_param(edge, point);
    if (edge->start() == edge->end() && t < range.low()) t += range.length();
    return std::clamp((t - range.low()) / range.length(), 0.0, 1.0);
}

/// Adds the part's piece of the profile that `path` follows, which gives the points of its events.
template <class Path>
void add_piece(DevLoftSpan& span, const Path& track, const Part& part) {
    COEDGE* coedge = part.event->coedge;
    const bool segment = part.event->kind == Kind::segment;
    const position from = segment ? part.event->a : track.point(*part.event, part.from);
    const position to = segment ? part.event->b : track.point(*part.event, part.to);
    double start = fraction_on(coedge, from);
    double end = fraction_on(coedge, to);
    // The seam of a closed edge is at either end of its range: the way the profile runs along the edge there
    // tells which.
    const EDGE* edge = coedge->edge();
    if (part.event->kind == Kind::arc && !part.point() && edge->start() == edge->end()) {
        const double middle = (part.from + part.to) / 2, step = (part.to - part.from) / 4;
        const vector ahead =
            track.point(*part.event, middle + step) - track.point(*part.event, middle - step);
        const bool rising =
            dot(ahead, tangent_at(edge, nearest_param(edge, track.point(*part.event, middle)))) > 0;
        const auto at_seam = [](double f) { return f < 1e-9 || f > 1 - 1e-9; };
        if (at_seam(start)) start = rising ? 0 : 1;
        if (at_seam(end)) end = rising ? 1 : 0;
    }
    if (!span.pieces.empty() && span.pieces.back().coedge == coedge &&
        std::abs(span.pieces.back().end - start) < 1e-9) {
        span.pieces.back().end = end;
        return;
    }
    span.pieces.push_back({coedge, start, end});
}

/// The face's edge that lies in the plane, or else its vertex there.
ENTITY* entity_on(const FACE* face, const position& point, const unit_vector& normal) {
    const auto in_plane = [&](const position& at) { return std::abs(dot(at - point, normal)) <= 1e-6; };
    VERTEX* corner = nullptr;
    for (const LOOP* loop : face->loops()) {
        for (COEDGE* coedge : loop->coedges()) {
            EDGE* edge = coedge->edge();
            const position middle =
                edge->equation() ? point_at(edge, edge->param_range().mid()) : edge->start()->coords();
            if (edge->equation() && in_plane(edge->start()->coords()) && in_plane(edge->end()->coords()) &&
                in_plane(middle)) {
                return edge;
            }
            // Each vertex of the loop starts one of its coedges, whichever way their edges run.
            if (!corner && in_plane(coedge->start()->coords())) corner = coedge->start();
        }
    }
    return corner;
}

/// The edge along which a closed sheet is cut open: the ruling, used twice, from the first profile's plane to
/// the second's that starts nearest `start`; null where there is none.
TopoDS_Edge cut_ruling(const TopoDS_Shape& sheet, const DevLoftProfiles& profiles, const position& start) {
    const auto on = [](const gp_Pnt& point, const position& root, const unit_vector& normal) {
        return std::abs(dot(engine::from_engine(point) - root, normal)) <= 1e-6;
    };
    TopTools_IndexedDataMapOfShapeListOfShape users;
    TopExp::MapShapesAndAncestors(sheet, TopAbs_EDGE, TopAbs_FACE, users);
    TopoDS_Edge best;
    double nearest = std::numeric_limits<double>::max();
    for (int i = 1; i <= users.Extent(); ++i) {
        const TopoDS_Edge& edge = TopoDS::Edge(users.FindKey(i));
        const TopTools_ListOfShape& faces = users.FindFromIndex(i);
        const bool twice = faces.Extent() == 2 ||
                           (faces.Extent() == 1 && BRep_Tool::IsClosed(edge, TopoDS::Face(faces.First())));
        if (!twice || BRep_Tool::Degenerated(edge)) continue;
        TopoDS_Vertex first, last;
        TopExp::Vertices(edge, first, last);
        if (first.IsNull() || last.IsNull()) continue;
        gp_Pnt a = BRep_Tool::Pnt(first), b = BRep_Tool::Pnt(last);
        if (!on(a, profiles.first_point, profiles.first_normal)) std::swap(a, b);
        if (!on(a, profiles.first_point, profiles.first_normal) ||
            !on(b, profiles.second_point, profiles.second_normal))
            continue;
        if (const double away = VEK::distance(engine::from_engine(a), start); away < nearest) {
            nearest = away;
            best = edge;
        }
    }
    return best;
}

/// The sheet cut open along `ruling`: one of its two uses takes an edge of its own, `side`, with the same
/// vertices. `faces` follow the face that changes.
TopoDS_Shape cut_open(const TopoDS_Shape& sheet, const TopoDS_Edge& ruling, TopoDS_Edge& side,
                      std::vector<TopoDS_Shape>& faces) {
    TopTools_IndexedDataMapOfShapeListOfShape users;
    TopExp::MapShapesAndAncestors(sheet, TopAbs_EDGE, TopAbs_FACE, users);
    const TopTools_ListOfShape& around = users.FindFromKey(ruling);
    const TopoDS_Face face = TopoDS::Face(around.Last());
    const bool seam = around.Extent() == 1;
    BRep_Builder builder;
    double first = 0, last = 0;
    const Handle(Geom_Curve) path = BRep_Tool::Curve(ruling, first, last);
    require(!path.IsNull(), kDevLoftUnsound);
    builder.MakeEdge(side, path, BRep_Tool::Tolerance(ruling));
    for (TopoDS_Iterator vertex(ruling, false, false); vertex.More(); vertex.Next())
        builder.Add(side, vertex.Value());
    builder.Range(side, first, last);
    // The use of the ruling in `face` that `side` takes: its reversed one where it is the face's seam. Uses
    // are found by their place in the face's wires, and their sense within the face.
    const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
    int wireAt = -1, edgeAt = -1, w = 0;
    TopoDS_Edge used;
    for (TopoDS_Iterator wire(forward, false, true); wire.More() && used.IsNull(); wire.Next(), ++w) {
        int e = 0;
        for (TopoDS_Iterator edge(wire.Value(), true, true); edge.More(); edge.Next(), ++e) {
            if (edge.Value().IsSame(ruling) && (!seam || edge.Value().Orientation() == TopAbs_REVERSED)) {
                used = TopoDS::Edge(edge.Value());
                wireAt = w;
                edgeAt = e;
                break;
            }
        }
    }
    require(!used.IsNull(), kDevLoftUnsound);
    double low = 0, high = 0;
    const Handle(Geom2d_Curve) own = BRep_Tool::CurveOnSurface(used, forward, low, high);
    require(!own.IsNull(), kDevLoftUnsound);
    builder.UpdateEdge(side, own, forward, BRep_Tool::Tolerance(ruling));
    if (seam) {
        double l = 0, h = 0;
        const Handle(Geom2d_Curve) kept =
            BRep_Tool::CurveOnSurface(TopoDS::Edge(used.Reversed()), forward, l, h);
        require(!kept.IsNull(), kDevLoftUnsound);
        builder.UpdateEdge(ruling, kept, forward, BRep_Tool::Tolerance(ruling));
    }
    // The face again, with `side` in that use.
    TopoDS_Face cut = TopoDS::Face(forward.EmptyCopied());
    w = 0;
    for (TopoDS_Iterator wire(forward, false, true); wire.More(); wire.Next(), ++w) {
        TopoDS_Wire rebuilt;
        builder.MakeWire(rebuilt);
        int e = 0;
        for (TopoDS_Iterator edge(wire.Value(), false, true); edge.More(); edge.Next(), ++e) {
            const bool swap = w == wireAt && e == edgeAt;
            builder.Add(rebuilt, swap ? side.Oriented(edge.Value().Orientation()) : edge.Value());
        }
        rebuilt.Orientation(wire.Value().Orientation());
        builder.Add(cut, rebuilt);
    }
    cut.Orientation(face.Orientation());
    BRepTools_ReShape reshape;
    reshape.Replace(face, cut);
    for (TopoDS_Shape& known : faces) {
        if (known.IsSame(face)) known = cut.Oriented(known.Orientation());
    }
    return reshape.Apply(sheet);
}

// ---- Profiles matched key for key.

/// A flat face between two polygons: its corners in order, first the first polygon's, and its spans.
struct SkewFlat {
    std::vector<position> points;
    DevLoftPiece first, second;
};

/// A profile of one whole circle, followed from its coedge's start in the coedge's direction.
struct Ring3 {
    COEDGE* coedge = nullptr;
    position centre;
    vector e1, e2;
    double radius = 0;

    position point(double s) const { return centre + (e1 * std::cos(s) + e2 * std::sin(s)) * radius; }
    vector tangent(double s) const { return e2 * std::cos(s) - e1 * std::sin(s); }
};

std::optional<Ring3> ring3_of(const WIRE* wire) {
    bool closed = false;
    const std::vector<COEDGE*> chain = chain_of(wire, closed);
    if (!closed || chain.size() != 1) return std::nullopt;
    COEDGE* coedge = chain.front();
    const EDGE* edge = coedge->edge();
    const auto* round = edge && edge->equation() ? edge->equation()->as<ellipse>() : nullptr;
    if (!round || !round->circular()) return std::nullopt;
    Ring3 ring{coedge, round->centre(), {}, {}, round->major_axis().len()};
    ring.e1 = normalise(coedge->start()->coords() - ring.centre);
    ring.e2 = tangent_at(coedge, coedge->param_range().low());
    return ring;
}

/// The line where the profiles' planes meet. A plane that touches the sheet along a ruling meets each
/// profile's plane in the tangent line at the ruling's end there, so both tangent lines meet this line at one
/// point. Each tangent line is keyed by that point, as the angle of its homogeneous coordinates along the
/// line, which runs one way along a profile that turns one way and keeps to one side of the line; rulings
/// join points of the profiles whose keys are equal, or half a turn apart. Where the planes are parallel the
/// line lies at infinity, and a tangent line meets it at its direction: it is keyed by its angle in the first
/// profile's frame, which both profiles share, and the keys of a ruling's ends are equal.
struct Hinge {
    position origin;
    unit_vector along;
    bool parallel = false;
};

/// Keeps `key` at or past `from`, less than a turn on.
double advance(double from, double key) {
    double step = std::fmod(key - from, 2 * pi);
    if (step < 0) step += 2 * pi;
    if (step > 2 * pi - kSameTurn) step -= 2 * pi;
    return from + std::max(step, 0.0);
}

/// Keeps `key` at or before `from`, less than a turn back.
double retreat(double from, double key) { return -advance(-from, -key); }

/// A profile of straight and circular strokes, keyed by its tangents. Its track runs in progress,
/// which counts the change of key the same way whichever way the keys run: they run back where the profile
/// turns against its main way, and two profiles match where they do so together.
struct SkewChain {
    std::vector<Stroke> strokes;
    bool closed = false;
    Frame frame;
    Hinge hinge;
    /// In the profile's plane, square to the hinge, towards the profile.
    unit_vector side;
    /// The way the keys run as the profile is followed in its main way.
    double sense = 1;
    Track track;
    /// For each event of the track: its stroke, and for an arc its share of the stroke's sweep.
    struct Along {
        std::size_t stroke = 0;
        double f0 = 0, f1 = 1;
        /// The key at the event's start, and the way keys run along it: 1 or -1, and 0 on a straight side.
        double key = 0;
        double way = 0;
        /// Of an arc: the keys of even samples of the whole stroke.
        std::vector<double> keys;
        /// Of a side or a corner: in the profile's plane, towards the side to which it turns.
        vector inside;
    };
    std::vector<Along> along;
    /// The progress once round a closed profile.
    double round = 0;

    double raw(const position& p, const vector& t) const {
        if (hinge.parallel) return sense * angle_of(frame, t);
        const vector r = p - hinge.origin;
        const double u = dot(r, hinge.along), v = dot(r, side), tu = dot(t, hinge.along), tv = dot(t, side);
        return sense * std::atan2(tv, u * tv - v * tu);
    }
    static double angle(const Stroke& stroke, double f) { return stroke.phi + stroke.sweep * f; }
    position arc_point(const Stroke& stroke, double f) const {
        const double phi = angle(stroke, f);
        return stroke.centre + (frame.e1 * std::cos(phi) + frame.e2 * std::sin(phi)) * stroke.radius;
    }
    vector arc_tangent(const Stroke& stroke, double f) const {
        const double phi = angle(stroke, f);
        return (frame.e2 * std::cos(phi) - frame.e1 * std::sin(phi)) * (stroke.sweep > 0 ? 1.0 : -1.0);
    }
    const Along& of(const Event& event) const {
        return along[static_cast<std::size_t>(&event - track.events.data())];
    }
    /// The key at `f` along an arc event's stroke.
    double key_at(const Along& at, double f) const {
        const Stroke& stroke = strokes[at.stroke];
        const std::size_t n = at.keys.size() - 1;
        const std::size_t j = std::min(static_cast<std::size_t>(f * static_cast<double>(n)), n - 1);
        const double key = raw(arc_point(stroke, f), arc_tangent(stroke, f));
        return at.way > 0 ? advance(at.keys[j], key) : retreat(at.keys[j], key);
    }
    double key(const Event& event, double progress) const {
        const Along& at = of(event);
        return at.key + at.way * (std::clamp(progress, event.from, event.to) - event.from);
    }
    /// The share of its stroke's sweep at which an arc event has come to `progress`.
    double f_at(const Event& event, double progress) const {
        const Along& at = of(event);
        if (progress <= event.from) return at.f0;
        if (progress >= event.to) return at.f1;
        // In parallel planes the key is the tangent's direction, which turns evenly along an arc.
        if (hinge.parallel)
            return at.f0 + (at.f1 - at.f0) * (progress - event.from) / (event.to - event.from);
        const double target = key(event, progress);
        double lo = at.f0, hi = at.f1;
        for (int i = 0; i < 60; ++i) {
            const double mid = (lo + hi) / 2;
            (at.way * (key_at(at, mid) - target) < 0 ? lo : hi) = mid;
        }
        return (lo + hi) / 2;
    }
    position point(const Event& event, double progress) const {
        if (event.kind != Kind::arc) return track.point(event, progress);
        return arc_point(strokes[of(event).stroke], f_at(event, progress));
    }
    vector inside(const Event& event, double progress) const {
        if (event.kind != Kind::arc) return of(event).inside;
        const Stroke& stroke = strokes[of(event).stroke];
        return stroke.centre - arc_point(stroke, f_at(event, progress));
    }
    void shift_keys(double by) {
        for (Along& at : along) {
            at.key += by;
            for (double& key : at.keys) key += by;
        }
    }
    void shift_progress(double by) {
        for (Event& event : track.events) {
            event.from += by;
            event.to += by;
        }
        track.start += by;
        track.end += by;
    }
};

/// Reads a profile for a loft matched key for key. Fails with `kDevLoftPlanes` where it
/// reaches the hinge, or a closed one does not go round once.
SkewChain skew_chain_of(std::vector<Stroke> strokes, bool closed, const Frame& frame, const Hinge& hinge) {
    SkewChain chain{std::move(strokes), closed, frame, hinge};
    const std::vector<Stroke>& all = chain.strokes;
    chain.side = normalise(cross(frame.normal, hinge.along));
    vector sum;
    int count = 0;
    const auto sample = [&](const position& at) {
        sum = sum + (at - position());
        ++count;
    };
    for (const Stroke& stroke : all) {
        sample(stroke.start);
        if (stroke.arc) {
            for (int k = 1; k < 16; ++k) sample(chain.arc_point(stroke, k / 16.0));
        }
        sample(stroke.end);
    }
    const position middle = position() + sum / static_cast<double>(count);
    if (dot(middle - hinge.origin, chain.side) < 0) chain.side = -chain.side;
    // One side of the hinge only.
    for (const Stroke& stroke : hinge.parallel ? std::vector<Stroke>() : all) {
        require(dot(stroke.start - hinge.origin, chain.side) > resabs &&
                    dot(stroke.end - hinge.origin, chain.side) > resabs,
                kDevLoftPlanes);
        if (stroke.arc) {
            for (int k = 1; k < 64; ++k)
                require(dot(chain.arc_point(stroke, k / 64.0) - hinge.origin, chain.side) > resabs,
                        kDevLoftPlanes);
        }
    }
    const auto corner_turn = [&](std::size_t k) {
        const Stroke& before = all[k > 0 ? k - 1 : all.size() - 1];
        return k > 0 || closed ? signed_angle(before.arriving, all[k].leaving, frame.normal) : 0.0;
    };
    // The bends in order: the turn at each corner and along each arc.
    std::vector<std::pair<std::size_t, double>> bends;
    double total = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        for (const double turn : {corner_turn(k), all[k].arc ? all[k].sweep : 0.0}) {
            total += turn;
            if (std::abs(turn) > kSameTurn) bends.push_back({k, turn});
        }
    }
    // The main way is the way it turns on the whole; the keys run forwards along it, which a small turn at
    // the first bend that way tells.
    double way = std::abs(total) > kSameTurn ? (total > 0 ? 1 : -1) : 0;
    for (const auto& [k, turn] : bends) {
        if (way == 0) way = turn > 0 ? 1 : -1;
        if (turn * way < 0) continue;
        const bool arc = all[k].arc && turn == all[k].sweep;
        const vector before =
            arc ? vector(all[k].leaving) : vector(all[k > 0 ? k - 1 : all.size() - 1].arriving);
        const double small = 1e-4 * way;
        const vector turned = before * std::cos(small) + cross(frame.normal, before) * std::sin(small);
        const double change =
            std::remainder(chain.raw(all[k].start, turned) - chain.raw(all[k].start, before), 2 * pi);
        chain.sense = change > 0 ? 1 : -1;
        break;
    }
    if (way == 0) way = 1;
    // Towards the side to which a straight side turns: that of the bend after it, or else before it.
    const auto side_inside = [&](std::size_t k) {
        double turn = bends.empty() ? 0 : (closed ? bends.front().second : bends.back().second);
        const auto next = std::ranges::find_if(bends, [&](const auto& bend) { return bend.first > k; });
        if (next != bends.end()) turn = next->second;
        return turn == 0 ? vector() : cross(frame.normal, all[k].leaving) * (turn > 0 ? 1.0 : -1.0);
    };
    const auto step = [](double from, double key, double dir) {
        return dir > 0 ? advance(from, key) : retreat(from, key);
    };
    Track& track = chain.track;
    track.closed = closed;
    track.frame = frame;
    double key = chain.raw(all.front().start, all.front().leaving);
    if (closed && std::abs(corner_turn(0)) > kSameTurn)
        key = chain.raw(all.front().start, all.back().arriving);
    const double first = key;
    double progress = key;
    track.start = progress;
    int span = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Stroke& stroke = all[k];
        if (const double turn = corner_turn(k); std::abs(turn) > kSameTurn) {
            const double dir = (turn > 0 ? 1 : -1) * way;
            const double next = step(key, chain.raw(stroke.start, stroke.leaving), dir);
            require(std::abs(next - key) > kSameTurn, kDevLoftPlanes);
            const Stroke& before = all[k > 0 ? k - 1 : all.size() - 1];
            track.events.push_back({Kind::corner, progress, progress + std::abs(next - key), stroke.coedge,
                                    ++span, stroke.start});
            chain.along.push_back({k, 0, 1, key, dir, {}, stroke.leaving - before.arriving});
            progress += std::abs(next - key);
            key = next;
            ++span;
        }
        require(std::abs(std::remainder(chain.raw(stroke.start, stroke.leaving) - key, 2 * pi)) < 1e-6,
                kDevLoftPlanes);
        if (!stroke.arc) {
            track.events.push_back(
                {Kind::segment, progress, progress, stroke.coedge, span, stroke.start, stroke.end});
            chain.along.push_back({k, 0, 1, key, 0, {}, side_inside(k)});
            continue;
        }
        track.straight = false;
        constexpr int kSamples = 64;
        const double dir = (stroke.sweep > 0 ? 1 : -1) * way;
        SkewChain::Along at{k, 0, 1, key, dir, {key}};
        for (int j = 1; j <= kSamples; ++j) {
            const double f = static_cast<double>(j) / kSamples;
            at.keys.push_back(step(at.keys.back(),
                                   chain.raw(chain.arc_point(stroke, f), chain.arc_tangent(stroke, f)), dir));
        }
        const double moved = std::abs(at.keys.back() - key);
        require(moved > kSameTurn, kDevLoftPlanes);
        track.events.push_back({Kind::arc, progress, progress + moved, stroke.coedge, span, stroke.start,
                                stroke.end, stroke.centre, stroke.radius, stroke.phi});
        progress += moved;
        key = at.keys.back();
        chain.along.push_back(std::move(at));
    }
    track.end = progress;
    chain.round = progress - track.start;
    if (closed) require(std::abs(key - first - 2 * pi) < 1e-6, kDevLoftPlanes);
    // A closed profile that starts inside a smooth stretch ends in the same stretch.
    if (closed && std::abs(corner_turn(0)) <= kSameTurn) {
        for (Event& event : track.events) {
            if (event.span == span) event.span = 0;
        }
    }
    return chain;
}

/// Starts a closed chain at progress `start`, splitting the event there. A straight side right at the start
/// goes last where `sides_last`, as where the chain it is matched to starts at a corner and has its side of
/// that key at its end.
void start_at(SkewChain& chain, double start, bool sides_last) {
    Track& track = chain.track;
    chain.shift_progress(-chain.round *
                         std::ceil((track.start - start) / chain.round - kSameTurn / chain.round));
    std::vector<Event> ahead, behind;
    std::vector<SkewChain::Along> alongAhead, alongBehind;
    for (std::size_t k = 0; k < track.events.size(); ++k) {
        const Event& event = track.events[k];
        const SkewChain::Along& at = chain.along[k];
        if (event.to < start - kSameTurn ||
            (event.kind == Kind::segment && event.from < start + (sides_last ? kSameTurn : -kSameTurn))) {
            behind.push_back(event);
            alongBehind.push_back(at);
        } else if (event.from < start - kSameTurn) {
            Event first = event, second = event;
            SkewChain::Along firstAt = at, secondAt = at;
            first.to = second.from = start;
            secondAt.key = chain.key(event, start);
            if (event.kind == Kind::arc) {
                const double f = chain.f_at(event, start);
                firstAt.f1 = secondAt.f0 = f;
                first.b = second.a = chain.arc_point(chain.strokes[at.stroke], f);
            }
            behind.push_back(first);
            alongBehind.push_back(firstAt);
            ahead.push_back(second);
            alongAhead.push_back(secondAt);
        } else {
            ahead.push_back(event);
            alongAhead.push_back(at);
        }
    }
    for (std::size_t k = 0; k < behind.size(); ++k) {
        behind[k].from += chain.round;
        behind[k].to += chain.round;
        alongBehind[k].key += 2 * pi;
        for (double& key : alongBehind[k].keys) key += 2 * pi;
        ahead.push_back(behind[k]);
        alongAhead.push_back(alongBehind[k]);
    }
    track.events = std::move(ahead);
    chain.along = std::move(alongAhead);
    track.start = start;
    track.end = start + chain.round;
}

/// Two chains of lines and arcs in planes that are not parallel, matched key for key.
struct SkewRoad {
    SkewChain first;
    SkewChain second;
    bool same_sense = true;
    /// Of a road of chords: the road of the profiles that they were cut from, whose regions are theirs.
    std::shared_ptr<const SkewRoad> uncut;
};

/// The cells of a matched road, with their regions. Fails with `kDevLoftPlanes` where the ends of a ruling
/// have tangent lines that do not meet the hinge at one point, where the profiles turn to opposite sides of
/// the plane along a ruling (the sheet would fold there), or where a ruling's ends move to opposite sides of
/// it.
std::vector<Cell> road_cells(const SkewRoad& road, std::vector<int>& regions) {
    const SkewChain& A = road.first;
    const SkewChain& B = road.second;
    const std::vector<Cell> cells = cells_of(A.track, B.track);
    require(!cells.empty(), kDevLoftMismatch);
    const auto moving = [](const SkewChain& chain, const Part& part,
                           double progress) -> std::optional<vector> {
        const Event& event = *part.event;
        // A side of no length, as holds the end tangent of a faceted arc, moves nothing.
        if (event.kind == Kind::segment && distance(event.a, event.b) > resabs) return event.b - event.a;
        if (event.kind != Kind::arc || part.point()) return std::nullopt;
        return chain.arc_tangent(chain.strokes[chain.of(event).stroke], chain.f_at(event, progress));
    };
    regions.clear();
    int region = -1;
    std::pair<int, int> first{-1, -1}, last{-1, -1};
    for (const Cell& cell : cells) {
        // A corner against a corner is one ruling and no face, and starts no region: the regions on either
        // side of it hold both corners.
        if (cell.first.point() && cell.second.point()) {
            regions.push_back(-1);
        } else {
            const std::pair key{cell.first.event->span, cell.second.event->span};
            if (key != last) ++region;
            if (region == 0) first = key;
            last = key;
            regions.push_back(region);
        }
        for (const double at : {cell.first.from, cell.first.to}) {
            require(std::abs(A.key(*cell.first.event, at) - B.key(*cell.second.event, at)) < 1e-6,
                    kDevLoftPlanes);
        }
        for (int k = 0; k <= 4; ++k) {
            const double at = cell.first.from + (cell.first.to - cell.first.from) * (k + 0.5) / 5;
            const position p = A.point(*cell.first.event, at), q = B.point(*cell.second.event, at);
            const vector ruling = q - p;
            const std::optional<vector> ta = moving(A, cell.first, at), tb = moving(B, cell.second, at);
            if (!ta && !tb) break;
            if (ta && tb && cell.first.event->kind == Kind::arc && cell.second.event->kind == Kind::arc)
                require(dot(cross(ruling, *ta), cross(ruling, *tb)) > 0, kDevLoftPlanes);
            const vector across = cross(ruling, ta ? *ta : *tb);
            const vector inA = A.inside(*cell.first.event, at), inB = B.inside(*cell.second.event, at);
            const double sideA = dot(across, inA), sideB = dot(across, inB);
            if (std::abs(sideA) > 1e-9 * across.len() * inA.len() &&
                std::abs(sideB) > 1e-9 * across.len() * inB.len())
                require(sideA * sideB > 0, kDevLoftPlanes);
            if (cell.first.to - cell.first.from < kSameTurn) break;
        }
    }
    // Round closed profiles, the stretches where the first starts are one region, wherever that is.
    if (A.closed && region > 0 && last == first) {
        for (int& each : regions) {
            if (each == region) each = 0;
        }
    }
    // Where one cell gives way to the next, the ends of the ruling between them move on to the same side of
    // it, as the cells on either side move them.
    for (std::size_t k = 0; k + 1 < cells.size(); ++k) {
        const Cell& before = cells[k];
        const Cell& after = cells[k + 1];
        const double at = after.first.from;
        const vector ruling = B.point(*after.second.event, at) - A.point(*after.first.event, at);
        std::optional<vector> va = moving(A, after.first, at), vb = moving(B, after.second, at);
        if (!va) va = moving(A, before.first, at);
        if (!vb) vb = moving(B, before.second, at);
        if (va && vb) require(dot(cross(ruling, *va), cross(ruling, *vb)) > 0, kDevLoftPlanes);
    }
    return cells;
}

/// The number of regions that `road_cells` gave its cells.
int region_count(const std::vector<int>& regions) {
    return regions.empty() ? 0 : std::max(0, *std::ranges::max_element(regions) + 1);
}

/// Between closed profiles, where the region of the first cells goes on in the last ones, starts the cells
/// with those last ones, so that the cells of each region follow one another.
void start_with_region(std::vector<Cell>& cells, std::vector<int>& regions, bool closed) {
    const auto opening = std::ranges::find_if(regions, [](int region) { return region >= 0; });
    if (!closed || opening == regions.end()) return;
    std::size_t from = regions.size();
    while (from > 0 && (regions[from - 1] == *opening || regions[from - 1] < 0)) --from;
    if (from == 0 || std::ranges::find(regions.begin() + static_cast<std::ptrdiff_t>(from), regions.end(),
                                       *opening) == regions.end())
        return;
    std::rotate(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(from), cells.end());
    std::rotate(regions.begin(), regions.begin() + static_cast<std::ptrdiff_t>(from), regions.end());
}

/// The strokes of one chain of a matched road, each arc cut into the chords of its facets: first where the
/// regions of the cells along it change, so that each piece lies in one region, then each piece into as many
/// facets as its region's control asks for its own turn and radius. Chords and straight sides keep the region
/// that they lie in.
std::vector<Stroke> faceted_strokes(const SkewChain& chain, bool first, const std::vector<Cell>& cells,
                                    const std::vector<int>& regions, const DevLoftRequest& request) {
    struct Stretch {
        double f = 0;
        int region = 0;
    };
    std::vector<std::vector<Stretch>> stretches(chain.strokes.size());
    std::vector<int> sideRegions(chain.strokes.size(), -1);
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Part& part = first ? cells[k].first : cells[k].second;
        const std::size_t stroke = chain.of(*part.event).stroke;
        if (part.event->kind == Kind::segment && sideRegions[stroke] < 0) sideRegions[stroke] = regions[k];
        if (part.event->kind == Kind::arc && !part.point())
            stretches[stroke].push_back({chain.f_at(*part.event, part.from), regions[k]});
    }
    std::vector<Stroke> cut;
    for (std::size_t s = 0; s < chain.strokes.size(); ++s) {
        const Stroke& stroke = chain.strokes[s];
        if (!stroke.arc) {
            cut.push_back(stroke);
            cut.back().region = sideRegions[s];
            continue;
        }
        // Runs of one region along the stroke, each from where it starts to where the next does.
        std::vector<Stretch> along = stretches[s];
        require(!along.empty(), kDevLoftUnsound);
        std::ranges::sort(along, {}, &Stretch::f);
        std::vector<std::pair<Stretch, double>> runs;
        for (const Stretch& stretch : along) {
            if (runs.empty() || runs.back().first.region != stretch.region) {
                if (!runs.empty()) runs.back().second = stretch.f;
                runs.push_back({stretch, 1});
            }
        }
        runs.front().first.f = 0;
        // A whole circle whose seam lies inside a run goes on across it.
        bool wrapped = false;
        if (runs.size() > 1 && std::abs(std::abs(stroke.sweep) - 2 * pi) < 1e-9 &&
            runs.front().first.region == runs.back().first.region) {
            runs.back().second = 1 + runs.front().second;
            runs.erase(runs.begin());
            wrapped = true;
        }
        // Each run ends where the next begins, and the last at the stroke's end, or across the seam where the
        // first begins.
        const auto begins = [&](std::size_t r) {
            return r == 0 && !wrapped ? stroke.start : chain.arc_point(stroke, runs[r].first.f);
        };
        for (std::size_t r = 0; r < runs.size(); ++r) {
            const auto& [run, end] = runs[r];
            const auto found = request.region_controls.find(run.region);
            const DevLoftControl& control =
                found == request.region_controls.end() ? request.control : found->second;
            const int count = facet_count(control, std::abs(stroke.sweep) * (end - run.f), stroke.radius);
            const position last = r + 1 < runs.size() ? begins(r + 1) : wrapped ? begins(0) : stroke.end;
            position from = begins(r);
            for (int k = 1; k <= count; ++k) {
                const position to =
                    k == count ? last : chain.arc_point(stroke, run.f + (end - run.f) * k / count);
                Stroke chord{stroke.coedge, false, from, to};
                chord.leaving = chord.arriving = normalise(to - from);
                chord.region = run.region;
                cut.push_back(chord);
                from = to;
            }
        }
    }
    // An open profile keeps the tangents at its ends, which its first and last chords turn away from: a side
    // of no length, in no region, holds each, so that the sheet still ends on the rulings where the profiles
    // end.
    if (!chain.closed && chain.strokes.front().arc) {
        Stroke end{cut.front().coedge, false, cut.front().start, cut.front().start};
        end.leaving = end.arriving = chain.strokes.front().leaving;
        cut.insert(cut.begin(), end);
    }
    if (!chain.closed && chain.strokes.back().arc) {
        Stroke end{cut.back().coedge, false, cut.back().end, cut.back().end};
        end.leaving = end.arriving = chain.strokes.back().arriving;
        cut.push_back(end);
    }
    return cut;
}

/// Two chains of strokes, both open or both closed, matched key for key.
SkewRoad matched_road(const std::vector<Stroke>& strokesA, const std::vector<Stroke>& strokesB, bool closed,
                      const Frame& frameA, const Frame& frameB, const Hinge& hinge) {
    const bool parallel = hinge.parallel;
    const bool closedA = closed, closedB = closed;
    // Tangent lines through one point of the hinge have keys half a turn apart; parallel tangents that point
    // opposite ways would join profiles lying on opposite sides of the plane along the ruling, so in parallel
    // planes keys match only whole turns apart.
    const double period = parallel ? 2 * pi : pi;
    SkewRoad road{skew_chain_of(strokesA, closedA, frameA, hinge),
                  skew_chain_of(strokesB, closedB, frameB, hinge)};
    // The second is followed the other way where its keys, so matched, would run back; in parallel planes,
    // also where an open one starts facing the other way.
    const auto starts_apart = [&](const SkewRoad& tried) {
        return parallel && !closedA &&
               std::abs(std::remainder(tried.second.along.front().key - tried.first.along.front().key,
                                       period)) > 1e-6;
    };
    if (road.first.sense != road.second.sense || starts_apart(road)) {
        std::vector<Stroke> back;
        for (auto it = strokesB.rbegin(); it != strokesB.rend(); ++it) back.push_back(reversed(*it));
        road.second = skew_chain_of(back, closedB, frameB, hinge);
        road.same_sense = false;
    }
    require(road.first.sense == road.second.sense, kDevLoftPlanes);
    require(!starts_apart(road), kDevLoftMismatch);
    SkewChain& A = road.first;
    SkewChain& B = road.second;
    const double target = A.along.front().key;
    if (!closedA) {
        B.shift_progress(A.track.start - B.track.start);
        B.shift_keys(period * std::round((target - B.along.front().key) / period));
        require(std::abs(B.track.end - A.track.end) < 1e-6, kDevLoftMismatch);
        std::vector<int> regions;
        road_cells(road, regions);
        return road;
    }
    // Closed, the second starts where its key is the first's at its start, or a period from it: of those
    // places, one must match.
    require(std::abs(B.round - A.round) < 1e-6, kDevLoftPlanes);
    std::vector<double> starts;
    for (const Event& event : B.track.events) {
        const SkewChain::Along& at = B.of(event);
        if (at.way == 0) {
            if (std::abs(std::remainder(at.key - target, period)) < 1e-6) starts.push_back(event.from);
            continue;
        }
        const double low = std::min(at.key, at.key + at.way * (event.to - event.from));
        const double high = std::max(at.key, at.key + at.way * (event.to - event.from));
        for (double key = target + period * std::ceil((low - target) / period - 1e-9); key <= high + 1e-9;
             key += period)
            starts.push_back(event.from + at.way * (key - at.key));
    }
    std::ranges::sort(starts);
    const auto repeated = std::ranges::unique(starts, [](double a, double b) { return b - a < 1e-9; });
    starts.erase(repeated.begin(), repeated.end());
    std::optional<SkewRoad> found;
    for (const double start : starts) {
        SkewRoad tried = road;
        SkewChain& second = tried.second;
        const auto event = std::ranges::find_if(second.track.events, [&](const Event& e) {
            return e.from <= start + 1e-9 && start <= e.to + 1e-9;
        });
        if (event == second.track.events.end()) continue;
        second.shift_keys(period * std::round((target - second.key(*event, start)) / period));
        second.shift_progress(A.track.start - start);
        start_at(second, A.track.start, A.track.events.front().kind == Kind::corner);
        try {
            std::vector<int> regions;
            road_cells(tried, regions);
        } catch (const Failure&) {
            continue;
        }
        require(!found, kDevLoftPlanes);
        found = std::move(tried);
    }
    require(found.has_value(), kDevLoftPlanes);
    return std::move(*found);
}

/// Matches two profiles of straight and circular strokes, key for key: in planes that are not parallel by
/// where their tangent lines meet the line common to both planes, in parallel planes by their tangents'
/// directions. Press braked in planes that are not parallel, the road is that of the chords of the arcs'
/// facets, and the road that they were cut from numbers its regions.
SkewRoad skew_road_of(const DevLoftRequest& request, const DevLoftProfiles& profiles) {
    const vector n1 = profiles.first_normal, n2 = profiles.second_normal;
    const bool parallel = biparallel(profiles.first_normal, profiles.second_normal, 1e-9);
    const Frame frameA = frame_of(profiles.first_normal);
    // In parallel planes both profiles are read in the first's frame, so that their angles agree.
    const Frame frameB = parallel ? frameA : frame_of(profiles.second_normal);
    Hinge hinge{profiles.first_point, frameA.e1, true};
    if (!parallel) {
        // The point of both planes in the plane of their normals.
        const double h1 = dot(profiles.first_point - position(), n1),
                     h2 = dot(profiles.second_point - position(), n2);
        const double c = dot(n1, n2), det = 1 - c * c;
        hinge = {position() + n1 * ((h1 - h2 * c) / det) + n2 * ((h2 - h1 * c) / det),
                 normalise(cross(n1, n2))};
    }
    bool closedA = false, closedB = false;
    std::vector<Stroke> strokesA, strokesB;
    for (COEDGE* coedge : chain_of(request.first, closedA)) strokesA.push_back(read_stroke(coedge, frameA));
    for (COEDGE* coedge : chain_of(request.second, closedB)) strokesB.push_back(read_stroke(coedge, frameB));
    require(closedA == closedB, kDevLoftMismatch);
    SkewRoad road = matched_road(strokesA, strokesB, closedA, frameA, frameB, hinge);
    if (!request.press_brake || parallel) return road;
    // In parallel planes arcs are matched first and faceted by their regions' controls, since chords of equal
    // turn on both profiles are parallel and bound flat faces. In planes that are not parallel two chords lie
    // in one plane only where their lines meet the hinge at one point, which chords at equal keys seldom do:
    // the arcs are cut first, each where the regions of the matched profiles change and then by its region's
    // control, and the chords are matched, each giving a flat face with a corner of the other profile.
    std::vector<int> regions;
    const std::vector<Cell> cells = road_cells(road, regions);
    SkewRoad cut = matched_road(faceted_strokes(road.first, true, cells, regions, request),
                                faceted_strokes(road.second, false, cells, regions, request), closedA, frameA,
                                frameB, hinge);
    cut.same_sense = road.same_sense;
    cut.uncut = std::make_shared<const SkewRoad>(std::move(road));
    return cut;
}

/// A loft between planes that are not parallel: between a convex polygon and a circle or another convex
/// polygon, round their hull; between other chains, key for key.
struct SkewLoft {
    DevLoftProfiles profiles;
    /// The circle of a polygon and a circle.
    Ring3 second;

    /// For a polygon and a circle, `second` is the circle, whichever profile it is. Each side of the polygon
    /// lies in one plane with the circle's point at its contact angle, a flat triangle; each corner fans a
    /// cone over the arc from the contact of the side before it to that of the side after.
    std::vector<COEDGE*> sides;
    std::vector<position> corners;
    std::vector<double> contacts;
    /// The circle's angles run this way round as the polygon is followed.
    double sense = 1;
    bool polygon_first = true;
    /// Between two polygons: the flat faces round their hull, in order along the first.
    std::vector<SkewFlat> flats;
    /// Between other chains of lines and arcs.
    std::optional<SkewRoad> road;
};

/// A closed convex polygon of straight sides in the plane square to `normal`. Fails with `kDevLoftPlanes`
/// where the wire is none.
struct Polygon {
    std::vector<COEDGE*> sides;
    std::vector<position> corners;
    position middle;
    /// Where each side, from its corner to the next, and each corner lie on the profile.
    std::vector<DevLoftPiece> side_pieces;
    std::vector<DevLoftPiece> corner_pieces;
};

Polygon polygon_of(const WIRE* wire, const unit_vector& normal) {
    bool closed = false;
    const std::vector<COEDGE*> chain = chain_of(wire, closed);
    require(closed && chain.size() >= 3, kDevLoftPlanes);
    Polygon polygon;
    vector sum;
    for (COEDGE* coedge : chain) {
        const EDGE* edge = coedge->edge();
        require(edge && edge->equation() && edge->equation()->get_type() == curve_type::straight,
                kDevLoftPlanes);
        polygon.sides.push_back(coedge);
        polygon.corners.push_back(coedge->start()->coords());
        // As fractions of the edge, which the coedge may run against.
        const double from = fraction_on(coedge, coedge->start()->coords());
        polygon.side_pieces.push_back({coedge, from, fraction_on(coedge, coedge->end()->coords())});
        polygon.corner_pieces.push_back({coedge, from, from});
        sum = sum + (coedge->start()->coords() - position());
    }
    const std::size_t count = chain.size();
    polygon.middle = position() + sum / static_cast<double>(count);
    // Convex: it turns one way at every corner, once round in all.
    double turned = 0, way = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const vector in = polygon.corners[(i + 1) % count] - polygon.corners[i];
        const vector out = polygon.corners[(i + 2) % count] - polygon.corners[(i + 1) % count];
        const double turn = std::atan2(dot(cross(in, out), normal), dot(in, out));
        require(std::abs(turn) > kSameTurn && (way == 0 || turn * way > 0), kDevLoftPlanes);
        way = turn;
        turned += turn;
    }
    require(std::abs(std::abs(turned) - 2 * pi) < 1e-6, kDevLoftPlanes);
    return polygon;
}

/// The rulings between a closed convex polygon of straight sides and a circle, in planes that are not
/// parallel. Fails with `kDevLoftPlanes` where the polygon is none, or where the contacts do not go once
/// round the circle, one way.
void fan_of(const WIRE* wire, const Ring3& ring, bool polygonFirst, SkewLoft& loft) {
    const Polygon polygon =
        polygon_of(wire, polygonFirst ? loft.profiles.first_normal : loft.profiles.second_normal);
    loft.second = ring;
    loft.polygon_first = polygonFirst;
    loft.sides = polygon.sides;
    loft.corners = polygon.corners;
    const position middle = polygon.middle;
    const std::size_t count = polygon.sides.size();
    constexpr int kSamples = 720;
    for (std::size_t i = 0; i < count; ++i) {
        const position p = loft.corners[i];
        const vector along = loft.corners[(i + 1) % count] - p;
        const auto g = [&](double t) { return dot(cross(along, ring.tangent(t)), ring.point(t) - p); };
        std::vector<double> roots;
        for (int k = 0; k < kSamples; ++k) {
            double lo = 2 * pi * k / kSamples, hi = 2 * pi * (k + 1) / kSamples;
            if ((g(lo) > 0) == (g(hi) > 0)) continue;
            for (int n = 0; n < 80; ++n) {
                const double mid = (lo + hi) / 2;
                ((g(lo) > 0) == (g(mid) > 0) ? lo : hi) = mid;
            }
            const double t = (lo + hi) / 2;
            // The plane round the hull has the polygon and the circle on one side.
            const vector across = cross(along, ring.point(t) - p);
            if (dot(across, middle - p) * dot(across, ring.centre - p) > 0) roots.push_back(t);
        }
        require(roots.size() == 1, kDevLoftPlanes);
        loft.contacts.push_back(roots.front());
    }
    loft.sense = dot(loft.corners[1] - loft.corners[0], ring.tangent(loft.contacts[0])) > 0 ? 1 : -1;
    double turn = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const vector along = loft.corners[(i + 1) % count] - loft.corners[i];
        require(loft.sense * dot(along, ring.tangent(loft.contacts[i])) > 0, kDevLoftPlanes);
        double step = std::fmod(loft.sense * (loft.contacts[(i + 1) % count] - loft.contacts[i]), 2 * pi);
        if (step < 0) step += 2 * pi;
        turn += step;
    }
    require(std::abs(turn - 2 * pi) < 1e-6, kDevLoftPlanes);
    loft.profiles.same_sense = loft.sense > 0;
    // A side and a corner each, but for corners over no arc.
    loft.profiles.region_count = static_cast<int>(count);
    for (std::size_t i = 0; i < count; ++i) {
        double step = std::fmod(loft.sense * (loft.contacts[(i + 1) % count] - loft.contacts[i]), 2 * pi);
        if (step < 0) step += 2 * pi;
        loft.profiles.region_count += step > 1e-9;
    }
}

/// The flat faces round the hull of two convex polygons in planes that are not parallel: each side of the
/// first lies in one plane with the corner of the second, or its side, that the plane round the hull through
/// it touches; each corner of the first lies in one plane with the sides of the second between those.
/// Fails with `kDevLoftPlanes` where the contacts do not go once round the second, one way.
void flats_of(const Polygon& p, const Polygon& q, SkewLoft& loft) {
    const std::size_t n = p.corners.size(), m = q.corners.size();
    loft.corners = p.corners;
    // For each side of the first, the second's corners in its plane round the hull: one, or two in a row.
    std::vector<std::vector<std::size_t>> contacts(n);
    for (std::size_t i = 0; i < n; ++i) {
        const position a = p.corners[i];
        const vector along = p.corners[(i + 1) % n] - a;
        vector out = cross(along, loft.profiles.first_normal);
        if (dot(out, p.middle - a) > 0) out = -out;
        vector up = loft.profiles.first_normal;
        if (dot(up, q.middle - a) < 0) up = -up;
        std::vector<double> angles;
        for (const position& corner : q.corners)
            angles.push_back(std::atan2(dot(corner - a, up), dot(corner - a, normalise(out))));
        const double least = *std::ranges::min_element(angles);
        require(least > 1e-9, kDevLoftPlanes);
        for (std::size_t j = 0; j < m; ++j) {
            if (angles[j] - least < 1e-9) contacts[i].push_back(j);
        }
        require(contacts[i].size() == 1 ||
                    (contacts[i].size() == 2 && ((contacts[i][0] + 1) % m == contacts[i][1] ||
                                                 (contacts[i][1] + 1) % m == contacts[i][0])),
                kDevLoftPlanes);
    }
    // Which way round the second runs: the way that the first does, as their areas face.
    const auto area = [](const Polygon& polygon) {
        vector sum;
        for (std::size_t k = 0; k < polygon.corners.size(); ++k) {
            sum = sum + cross(polygon.corners[k] - polygon.middle,
                              polygon.corners[(k + 1) % polygon.corners.size()] - polygon.middle);
        }
        return sum;
    };
    const double facing = dot(area(p), area(q));
    require(std::abs(facing) > 1e-9 * area(p).len() * area(q).len(), kDevLoftPlanes);
    const int sense = facing > 0 ? 1 : -1;
    const auto step = [&](std::size_t j) { return (j + m + static_cast<std::size_t>(sense + m)) % m; };
    // The first and the last contact of each side, in that order.
    std::vector<std::pair<std::size_t, std::size_t>> ends(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::vector<std::size_t>& at = contacts[i];
        ends[i] = {at.front(), at.back()};
        if (at.size() == 2 && step(at.front()) != at.back()) ends[i] = {at.back(), at.front()};
    }
    // The second's side from corner j to the next one along.
    const auto q_side = [&](std::size_t j) -> DevLoftPiece {
        if (sense > 0) return q.side_pieces[j];
        const DevLoftPiece& back = q.side_pieces[step(j)];
        return {back.coedge, back.end, back.start};
    };
    std::size_t walked = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t next = (i + 1) % n;
        const auto [first, last] = ends[i];
        SkewFlat side{
            {p.corners[i], p.corners[next], q.corners[last], q.corners[first]}, p.side_pieces[i], {}};
        side.second = first == last ? q.corner_pieces[first] : q_side(first);
        walked += first != last;
        loft.flats.push_back(side);
        for (std::size_t j = last; j != ends[next].first; j = step(j)) {
            require(walked++ < m, kDevLoftPlanes);
            loft.flats.push_back(
                {{p.corners[next], q.corners[step(j)], q.corners[j]}, p.corner_pieces[next], q_side(j)});
        }
    }
    require(walked == m, kDevLoftPlanes);
    loft.profiles.same_sense = sense > 0;
    loft.profiles.region_count = static_cast<int>(loft.flats.size());
}

std::optional<SkewLoft> whole_skew_loft(const DevLoftRequest& request, SkewLoft loft);

/// None where the planes are parallel. Fails with `kDevLoftPlanes` where they are not and no rulings join the
/// profiles as a sound developable sheet.
std::optional<SkewLoft> skew_loft_of(const DevLoftRequest& request) {
    SkewLoft loft;
    DevLoftProfiles& profiles = loft.profiles;
    profiles = planes_of(request);
    if (biparallel(profiles.first_normal, profiles.second_normal, 1e-9)) return std::nullopt;
    // A convex polygon has a road of its own to a circle or to another convex polygon; other chains of lines
    // and arcs, two circles too, are matched key for key.
    try {
        if (std::optional<SkewLoft> whole = whole_skew_loft(request, loft)) return whole;
    } catch (const Failure& failure) {
        if (failure.error_number() != kDevLoftPlanes) throw;
    }
    loft.road = skew_road_of(request, profiles);
    std::vector<int> regions;
    road_cells(loft.road->uncut ? *loft.road->uncut : *loft.road, regions);
    profiles.same_sense = loft.road->same_sense;
    profiles.region_count = region_count(regions);
    return loft;
}

/// The loft between a convex polygon and a circle or another convex polygon; none between two circles.
std::optional<SkewLoft> whole_skew_loft(const DevLoftRequest& request, SkewLoft loft) {
    DevLoftProfiles& profiles = loft.profiles;
    const std::optional<Ring3> a = ring3_of(request.first), b = ring3_of(request.second);
    // Flat faces that meet along a ruling, as between polygons or facets, are bent the way of other chains.
    if (request.press_brake || (!a && !b)) {
        const auto found = request.region_controls.find(0);
        require((found == request.region_controls.end() ? request.control : found->second).radius == 0,
                kDevLoftPlanes);
        for (const auto& [region, other] : request.region_controls)
            require(other.radius == 0, kDevLoftPlanes);
        for (const auto& [region, radii] : request.bend_radii)
            require(std::ranges::all_of(radii, [](double radius) { return radius == 0; }), kDevLoftPlanes);
    }
    // Press braked, the regions are those of the die-formed sheet, whose arcs are cut into facets there.
    if (!a && !b) {
        flats_of(polygon_of(request.first, profiles.first_normal),
                 polygon_of(request.second, profiles.second_normal), loft);
        return loft;
    }
    if (!a || !b) {
        fan_of(a ? request.second : request.first, a ? *a : *b, !a, loft);
        return loft;
    }
    // Two circles go the way of other chains.
    return std::nullopt;
}

/// The ruled spline between fits of two functions over [0, 1], whose equal parameters are rulings.
TopoDS_Face ruled_fit(const std::function<gp_Pnt(double)>& first,
                      const std::function<gp_Pnt(double)>& second) {
    Handle(Geom_BSplineCurve) a = Handle(Geom_BSplineCurve)::DownCast(fit_spline_curve(first));
    Handle(Geom_BSplineCurve) b = Handle(Geom_BSplineCurve)::DownCast(fit_spline_curve(second));
    require(!a.IsNull() && !b.IsNull() && a->Degree() == b->Degree(), kDevLoftUnsound);
    // The same knots on both, so that their poles pair off into rulings.
    const auto take_knots = [](const Handle(Geom_BSplineCurve) & to, const Handle(Geom_BSplineCurve) & from) {
        TColStd_Array1OfReal knots(1, from->NbKnots());
        TColStd_Array1OfInteger multiplicities(1, from->NbKnots());
        from->Knots(knots);
        from->Multiplicities(multiplicities);
        to->InsertKnots(knots, multiplicities, 1e-12, /*Add=*/false);
    };
    take_knots(a, b);
    take_knots(b, a);
    // The rows share the first fit's weights, so both fits must be polynomial.
    require(a->NbPoles() == b->NbPoles() && !a->IsRational() && !b->IsRational(), kDevLoftUnsound);
    return ruled_rows(
        a, [&](int i) { return a->Pole(i); }, [&](int i) { return b->Pole(i); });
}

}  // namespace

namespace {

void check_controls(const DevLoftRequest& request) {
    if (request.press_brake) {
        check_control(request.control);
        for (const auto& [region, control] : request.region_controls) check_control(control);
    }
    for (const auto& [region, radii] : request.bend_radii) {
        for (const double radius : radii) require(radius >= 0 && std::isfinite(radius), kDevLoftBadControl);
    }
}

/// The cone that a corner fans over an arc of the circle, from angle `from` on by `turn`, which is positive.
TopoDS_Face fan_face(const position& apex, const Ring3& ring, double from, double turn, double sense) {
    const double low = sense > 0 ? from : from - turn, high = low + turn;
    const gp_Ax2 axes(to_engine(ring.centre), to_direction(cross(ring.e1, ring.e2)), to_direction(ring.e1));
    Handle(Geom_TrimmedCurve) arc = new Geom_TrimmedCurve(new Geom_Circle(axes, ring.radius), low, high);
    Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(arc, Convert_TgtThetaOver2);
    return ruled_rows(
        spline, [&](int) { return to_engine(apex); }, [&](int i) { return spline->Pole(i); });
}

/// A face of a skew loft: the index of its region, and its value.
struct SkewPiece {
    TopoDS_Face face;
    int region = 0;
    double value = -1;
};

/// The pieces of a skew loft, and the spans of its regions.
struct SkewPieces {
    std::vector<SkewPiece> faces;
    std::vector<DevLoftRegion> regions;

    void add(TopoDS_Face face, DevLoftPiece first, DevLoftPiece second, double value) {
        DevLoftRegion region;
        region.first.pieces.push_back(first);
        region.second.pieces.push_back(second);
        faces.push_back({std::move(face), static_cast<int>(regions.size()), value});
        regions.push_back(region);
    }
    /// Another face of the last region.
    void add(TopoDS_Face face, double value) {
        faces.push_back({std::move(face), static_cast<int>(regions.size()) - 1, value});
    }
};

/// The sheet of the pieces, whole checked not to cross itself, and between closed profiles cut open along the
/// ruling that starts nearest `start`; each face is listed in its region, in order. `swap` exchanges the
/// spans of each region.
BODY* skew_sheet(const DevLoftRequest& request, const DevLoftProfiles& profiles, const SkewPieces& made,
                 const std::optional<position>& start, bool swap, std::vector<DevLoftRegion>& regions,
                 bool search = true) {
    TopoDS_Edge cut, side;
    std::vector<TopoDS_Shape> faces;
    const TopoDS_Shape sheet = engine::guarded(
        [&] {
            BRepBuilderAPI_Sewing sewing(resabs);
            for (const SkewPiece& piece : made.faces) sewing.Add(piece.face);
            sewing.Perform();
            const TopoDS_Shape sewn = sewing.SewedShape();
            // Whole, the sheet must not cross itself; cut, its two sides lie on each other. Where it cannot
            // cross itself, the check of the cut sheet below is enough.
            if (search) engine::check(sewn, kDevLoftUnsound, {.no_self_intersection = true});
            for (const SkewPiece& piece : made.faces) {
                const TopoDS_Shape modified = sewing.Modified(piece.face);
                faces.push_back(modified.IsNull() ? TopoDS_Shape(piece.face) : modified);
            }
            if (!start) return sewn;
            cut = cut_ruling(sewn, profiles, *start);
            require(!cut.IsNull(), kDevLoftUnsound);
            return cut_open(sewn, cut, side, faces);
        },
        kDevLoftUnsound);
    engine::check(sheet, kDevLoftUnsound);
    BODY* body = create<BODY>();
    const engine::EntityIndex index =
        engine::commit(body, sheet, {},
                       {.references = {request.first, request.second}, .sheet_sides = Sides::kDoubleOutside});
    if (const transf placed = transform_of(request.first); !placed.is_identity()) body->set_transform(placed);

    regions = made.regions;
    if (swap) {
        for (DevLoftRegion& region : regions) std::swap(region.first, region.second);
    }
    for (std::size_t k = 0; k < made.faces.size(); ++k) {
        DevLoftFace record{index.face(faces[k]), nullptr, nullptr, {nullptr, nullptr}, made.faces[k].value};
        if (record.face) {
            record.first = entity_on(record.face, profiles.first_point, profiles.first_normal);
            record.second = entity_on(record.face, profiles.second_point, profiles.second_normal);
            std::size_t slot = 0;
            for (const TopoDS_Edge& edge : {cut, side}) {
                if (EDGE* notch = index.edge(edge); notch && std::ranges::count(edges_of(record.face), notch))
                    record.notches[slot++] = notch;
            }
        }
        DevLoftRegion& region = regions[static_cast<std::size_t>(made.faces[k].region)];
        // Faces that the commit joined are listed once.
        if (std::ranges::none_of(region.faces,
                                 [&](const DevLoftFace& known) { return known.face == record.face; }))
            region.faces.push_back(record);
    }
    return body;
}

/// The sheet of triangles and fans between a polygon and a circle, with a region for each side and each
/// corner. Press braked, each fan is the flat triangles between its corner and the chords of its arc's
/// facets, as many as its region's control asks.
BODY* skew_fan_loft(const DevLoftRequest& request, const SkewLoft& loft,
                    std::vector<DevLoftRegion>& regions) {
    const std::size_t count = loft.sides.size();
    const Ring3& ring = loft.second;
    COEDGE* round = ring.coedge;
    const auto at = [&](double t) { return fraction_on(round, ring.point(t)); };
    const SkewPieces made = engine::guarded(
        [&] {
            SkewPieces pieces;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t next = (i + 1) % count;
                const double contact = loft.contacts[i];
                auto flat = flat_face({loft.corners[i], loft.corners[next], ring.point(contact)});
                require(flat.has_value(), kDevLoftUnsound);
                pieces.add(*flat,
                           {loft.sides[i], fraction_on(loft.sides[i], loft.corners[i]),
                            fraction_on(loft.sides[i], loft.corners[next])},
                           {round, at(contact), at(contact)}, -1);
                double turn = std::fmod(loft.sense * (loft.contacts[next] - contact), 2 * pi);
                if (turn < 0) turn += 2 * pi;
                if (turn <= 1e-9) continue;
                const double leaving = fraction_on(loft.sides[next], loft.corners[next]);
                const DevLoftPiece corner{loft.sides[next], leaving, leaving},
                    arc{round, at(contact), at(contact + loft.sense * turn)};
                if (!request.press_brake) {
                    pieces.add(fan_face(loft.corners[next], ring, contact, turn, loft.sense), corner, arc, 0);
                    continue;
                }
                const auto found = request.region_controls.find(static_cast<int>(pieces.regions.size()));
                const DevLoftControl& control =
                    found == request.region_controls.end() ? request.control : found->second;
                const int facets = facet_count(control, turn, ring.radius);
                const auto on_arc = [&](int k) {
                    return ring.point(k == facets ? loft.contacts[next]
                                                  : contact + loft.sense * turn * k / facets);
                };
                const auto chord = [&](int k) {
                    return flat_face({loft.corners[next], on_arc(k), on_arc(k + 1)});
                };
                for (int k = 0; k < facets; ++k) {
                    auto face = chord(k);
                    require(face.has_value(), kDevLoftUnsound);
                    if (k == 0) {
                        pieces.add(*face, corner, arc, -1);
                    } else {
                        pieces.add(*face, -1);
                    }
                }
            }
            // Press braked, the circle's spans lie on its facets.
            for (DevLoftRegion& region : pieces.regions) region.second.faceted = request.press_brake;
            return pieces;
        },
        kDevLoftUnsound);
    const position start = loft.polygon_first ? loft.corners.front() : ring.point(0);
    return skew_sheet(request, loft.profiles, made, start, !loft.polygon_first, regions);
}

/// The flat sheet between two polygons, with a region for each face.
BODY* skew_polygon_loft(const DevLoftRequest& request, const SkewLoft& loft,
                        std::vector<DevLoftRegion>& regions) {
    const SkewPieces made = engine::guarded(
        [&] {
            SkewPieces pieces;
            for (const SkewFlat& flat : loft.flats) {
                auto face = flat_face(flat.points);
                require(face.has_value(), kDevLoftUnsound);
                pieces.add(*face, flat.first, flat.second, -1);
            }
            return pieces;
        },
        kDevLoftUnsound);
    return skew_sheet(request, loft.profiles, made, loft.corners.front(), false, regions);
}

/// The sheet between two chains of lines and arcs: flat where either side of a cell is straight, a cone that
/// a corner fans over an arc, and a fitted ruled spline between two arcs.
BODY* skew_road_loft(const DevLoftRequest& request, const SkewLoft& loft,
                     std::vector<DevLoftRegion>& regions) {
    const SkewChain& A = loft.road->first;
    const SkewChain& B = loft.road->second;
    std::vector<int> cellRegions;
    std::vector<Cell> cells = road_cells(*loft.road, cellRegions);
    const SkewRoad* uncut = loft.road->uncut.get();
    if (uncut) {
        // A road of chords: each face lies in the region of its chord, or of the straight side it holds.
        const auto region_of = [](const SkewChain& chain, const Part& part) {
            return part.event->kind == Kind::segment ? chain.strokes[chain.of(*part.event).stroke].region
                                                     : -1;
        };
        for (std::size_t k = 0; k < cells.size(); ++k) {
            const int first = region_of(A, cells[k].first);
            cellRegions[k] = first >= 0 ? first : region_of(B, cells[k].second);
        }
    }
    start_with_region(cells, cellRegions, A.closed);
    // A span lists the pieces of its profile along its region's cells, and is faceted where they lie on arcs.
    const auto add_spans = [&](DevLoftRegion& spans, const SkewRoad& road, const Cell& cell) {
        add_piece(spans.first, road.first, cell.first);
        add_piece(spans.second, road.second, cell.second);
        spans.first.faceted =
            spans.first.faceted || (request.press_brake && cell.first.event->kind == Kind::arc);
        spans.second.faceted =
            spans.second.faceted || (request.press_brake && cell.second.event->kind == Kind::arc);
    };
    const SkewPieces made = engine::guarded(
        [&] {
            SkewPieces pieces;
            pieces.regions.assign(static_cast<std::size_t>(loft.profiles.region_count), {});
            // The spans, from the road that numbers the regions.
            std::vector<int> spanRegions = cellRegions;
            std::vector<Cell> matched = cells;
            if (uncut) {
                matched = road_cells(*uncut, spanRegions);
                start_with_region(matched, spanRegions, A.closed);
            }
            for (std::size_t k = 0; k < matched.size(); ++k) {
                if (spanRegions[k] >= 0)
                    add_spans(pieces.regions.at(static_cast<std::size_t>(spanRegions[k])),
                              uncut ? *uncut : *loft.road, matched[k]);
            }
            // In the order of the rulings, so that flat faces that meet at an angle can be bent.
            std::vector<Piece> ordered;
            std::set<std::size_t> creases;
            for (std::size_t k = 0; k < cells.size(); ++k) {
                const Cell& cell = cells[k];
                const int region = cellRegions[k];
                const Event& ea = *cell.first.event;
                const Event& eb = *cell.second.event;
                const double from = cell.first.from;
                const std::size_t first = k;
                if (ea.kind == Kind::segment || eb.kind == Kind::segment) {
                    const position a0 = ea.kind == Kind::segment ? ea.a : A.point(ea, from);
                    const position a1 = ea.kind == Kind::segment ? ea.b : a0;
                    const position b0 = eb.kind == Kind::segment ? eb.a : B.point(eb, from);
                    const position b1 = eb.kind == Kind::segment ? eb.b : b0;
                    if (auto flat = flat_of(a0, a1, b1, b0, region)) {
                        // Only the sides of no length at a faceted profile's ends lie in no region, and they
                        // face a point.
                        require(region >= 0, kDevLoftUnsound);
                        ordered.push_back({flat, {}});
                    }
                    continue;
                }
                const bool pointA = cell.first.point(), pointB = cell.second.point();
                if (pointA && pointB) {
                    creases.insert(ordered.size());
                    continue;
                }
                // Only a road of profiles whose arcs are whole has curved cells.
                // A curved face goes on over the cells after it that lie on the same strokes, as where the
                // other profile was started.
                double to = cell.first.to;
                const auto stroke_of = [](const SkewChain& chain, const Part& part) {
                    return part.event->kind == Kind::arc && !part.point()
                               ? static_cast<std::ptrdiff_t>(chain.of(*part.event).stroke)
                               : -1 - (part.event - chain.track.events.data());
                };
                // Not across the start of closed profiles, where progress goes back by a turn.
                while (k + 1 < cells.size() && cellRegions[k + 1] == region &&
                       std::abs(cells[k + 1].first.from - to) < kSameTurn &&
                       cells[k + 1].first.event->kind != Kind::segment &&
                       cells[k + 1].second.event->kind != Kind::segment &&
                       stroke_of(A, cells[k + 1].first) == stroke_of(A, cell.first) &&
                       stroke_of(B, cells[k + 1].second) == stroke_of(B, cell.second)) {
                    ++k;
                    to = cells[k].first.to;
                }
                const Event& la = *cells[k].first.event;
                const Event& lb = *cells[k].second.event;
                // Each of the cells' events on its own stretch of progress.
                std::vector<std::pair<const Event*, const Event*>> events;
                std::vector<double> ends;
                for (std::size_t j = first; j <= k; ++j) {
                    events.push_back({cells[j].first.event, cells[j].second.event});
                    ends.push_back(cells[j].first.to);
                }
                const auto event_at = [&](double at) {
                    std::size_t j = 0;
                    while (j + 1 < ends.size() && at > ends[j]) ++j;
                    return events[j];
                };
                if (request.press_brake) {
                    // Only in parallel planes, where progress is the tangent's turn: facets of equal turn on
                    // both profiles have parallel chords, and lie flat between them.
                    const auto found = request.region_controls.find(region);
                    const DevLoftControl& control =
                        found == request.region_controls.end() ? request.control : found->second;
                    double radius = 0;
                    for (const auto& [a, b] : events) radius = std::max({radius, a->radius, b->radius});
                    const int count = facet_count(control, to - from, radius);
                    for (int f = 0; f < count; ++f) {
                        const double p0 = from + (to - from) * f / count;
                        const double p1 = from + (to - from) * (f + 1) / count;
                        const auto [a0, b0] = event_at(p0);
                        const auto [a1, b1] = event_at(p1);
                        if (auto flat = flat_of(A.point(*a0, p0), A.point(*a1, p1), B.point(*b1, p1),
                                                B.point(*b0, p0), region))
                            ordered.push_back({flat, {}});
                    }
                    continue;
                }
                if (pointA || pointB) {
                    const SkewChain& round = pointA ? B : A;
                    const Event& arc = pointA ? eb : ea;
                    const Stroke& stroke = round.strokes[round.of(arc).stroke];
                    const double f0 = round.f_at(arc, from), f1 = round.f_at(pointA ? lb : la, to);
                    const Ring3 ring{arc.coedge, stroke.centre, round.frame.e1, round.frame.e2,
                                     stroke.radius};
                    ordered.push_back(
                        {{},
                         Built{fan_face(pointA ? A.point(ea, from) : B.point(eb, from), ring,
                                        SkewChain::angle(stroke, f0), std::abs(stroke.sweep) * (f1 - f0),
                                        stroke.sweep > 0 ? 1 : -1),
                               region, 0}});
                    continue;
                }
                const SkewChain::Along& arcA = A.of(ea);
                const Stroke& strokeA = A.strokes[arcA.stroke];
                const double f0 = A.f_at(ea, from), f1 = A.f_at(la, to);
                if (A.hinge.parallel) {
                    // Points of parallel tangents lie at one angle about the arcs' centres, which rules them
                    // exactly.
                    const Stroke& strokeB = B.strokes[B.of(eb).stroke];
                    ordered.push_back(
                        {{},
                         Built{ruled_face({strokeA.centre, strokeA.radius}, {strokeB.centre, strokeB.radius},
                                          SkewChain::angle(strokeA, f0), SkewChain::angle(strokeA, f1),
                                          A.frame),
                               region, 0}});
                    continue;
                }
                // The rulings are taken at even angles along the first profile's arc, which keeps its fit
                // plain.
                const auto progress = [&](double f) {
                    return std::clamp(ea.from + arcA.way * (A.key_at(arcA, f) - arcA.key), from, to);
                };
                const auto second = [&](double u) {
                    const double at = progress(f0 + (f1 - f0) * u);
                    return to_engine(B.point(*event_at(at).second, at));
                };
                ordered.push_back(
                    {{},
                     Built{ruled_fit(
                               [&](double u) { return to_engine(A.arc_point(strokeA, f0 + (f1 - f0) * u)); },
                               second),
                           region, 0}});
            }
            // A crease after the last piece is the one before the first.
            if (creases.contains(ordered.size())) creases.insert(0);
            const std::vector<Built> bends = bend_flats(
                ordered, A.closed, request, loft.profiles.first_normal, loft.profiles.second_normal, creases);
            for (const Piece& piece : ordered) {
                if (piece.curved) {
                    pieces.faces.push_back({piece.curved->face, piece.curved->region, piece.curved->value});
                } else if (auto face =
                               flat_face({piece.flat->a0, piece.flat->a1, piece.flat->b1, piece.flat->b0})) {
                    pieces.faces.push_back({*face, piece.flat->region, -1});
                }
            }
            for (const Built& bend : bends) pieces.faces.push_back({bend.face, bend.region, bend.value});
            return pieces;
        },
        kDevLoftUnsound);
    // Whether the sheet cannot cross itself, so that the costly search for crossings can be spared. The
    // profiles' planes are parallel, and the points of one ruling share their tangent direction, which turns
    // one way only as the rulings go. So the sheet's section by any plane between the profiles is a curve
    // whose tangent turns one way only through the same angle: a convex closed curve where the profiles are
    // closed (they turn once round), and a curve that runs one way along the bisector of its directions where
    // they turn by at most a half turn. Either is simple, as are the polygons of facets inscribed in it and
    // those polygons with their corners rounded inside, and sections at different heights do not meet. Open
    // profiles that turn further, or profiles that turn back, can run into themselves, and are searched.
    const auto embedded = [](const SkewChain& chain) {
        return chain.hinge.parallel &&
               std::ranges::all_of(chain.along, [](const SkewChain::Along& at) { return at.way >= 0; }) &&
               (chain.closed || chain.track.end - chain.track.start <= pi + kSameTurn);
    };
    const bool search = !A.hinge.parallel || (made.faces.size() > 1 && !(embedded(A) && embedded(B)));
    return skew_sheet(request, loft.profiles, made,
                      A.closed ? std::optional<position>(A.strokes.front().start) : std::nullopt, false,
                      regions, search);
}

BODY* skew_dev_loft(const DevLoftRequest& request, const SkewLoft& loft,
                    std::vector<DevLoftRegion>& regions) {
    if (loft.road) return skew_road_loft(request, loft, regions);
    if (!loft.flats.empty()) return skew_polygon_loft(request, loft, regions);
    return skew_fan_loft(request, loft, regions);
}

}  // namespace

namespace {

/// Profiles in parallel planes, matched key for key by their tangents' directions. Fails with
/// `kDevLoftPlanes` where the planes are one, and with `kDevLoftInflection` where one turns back where the
/// other does not.
SkewLoft parallel_loft(const DevLoftRequest& request) {
    SkewLoft loft;
    DevLoftProfiles& profiles = loft.profiles;
    profiles = planes_of(request);
    require(std::abs(dot(profiles.second_point - profiles.first_point, profiles.first_normal)) > resabs,
            kDevLoftPlanes);
    std::vector<int> regions;
    try {
        loft.road = skew_road_of(request, profiles);
        road_cells(*loft.road, regions);
    } catch (const Failure& failure) {
        if (failure.error_number() == kDevLoftPlanes) fail(kDevLoftInflection);
        throw;
    }
    profiles.same_sense = loft.road->same_sense;
    profiles.region_count = region_count(regions);
    return loft;
}

}  // namespace

DevLoftProfiles check_dev_loft(const DevLoftRequest& request) {
    if (const std::optional<SkewLoft> skew = skew_loft_of(request)) {
        check_controls(request);
        return skew->profiles;
    }
    const SkewLoft loft = parallel_loft(request);
    check_controls(request);
    return loft.profiles;
}

BODY* dev_loft(const DevLoftRequest& request, std::vector<DevLoftRegion>& regions) {
    if (const std::optional<SkewLoft> skew = skew_loft_of(request)) {
        check_controls(request);
        return skew_dev_loft(request, *skew, regions);
    }
    const SkewLoft loft = parallel_loft(request);
    check_controls(request);
    return skew_road_loft(request, loft, regions);
}

}  // namespace VEK::ops
