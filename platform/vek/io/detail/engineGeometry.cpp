/*
 * Writes the engine's curves, surfaces and placements to an encoder as a kind number and its
 * values, and builds them again from a decoder. A shared object passes through a table that holds
 * its definition at the first use and a number after that, and a definition that rests on another
 * curve or surface goes back through the same table. The reader takes values in exactly the order
 * in which the writer puts them, so a change to one side needs the same change on the other.
 * Values are checked as they are read, mostly before an engine constructor sees them.
 */
#include "platform/vek/io/detail/engineGeometry.h"

#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_BezierCurve.hxx>
#include <Geom2d_Circle.hxx>
#include <Geom2d_Ellipse.hxx>
#include <Geom2d_Hyperbola.hxx>
#include <Geom2d_Line.hxx>
#include <Geom2d_OffsetCurve.hxx>
#include <Geom2d_Parabola.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Parabola.hxx>
#include <Geom_Plane.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>

namespace VEK::io {
namespace {

// The numbers go into the data, so the order is part of the format. The reader accepts 0 up to
// kOffset; a kind added after it must also become the bound there, and one inserted in the middle
// would change what existing data means.
enum class CurveKind {
    kLine,
    kCircle,
    kEllipse,
    kParabola,
    kHyperbola,
    kBezier,
    kBSpline,
    kTrimmed,
    kOffset
};

// Stored as numbers in the same way as the curve kinds, with kOffset as the reader's upper bound.
enum class SurfaceKind {
    kPlane,
    kCylinder,
    kCone,
    kSphere,
    kTorus,
    kExtrusion,
    kRevolution,
    kBezier,
    kBSpline,
    kTrimmed,
    kOffset,
};

// Bounds the degree that is read for a B-spline. A Bezier has one pole more than its degree, so it
// may have 26 poles in a direction.
constexpr int kMaxDegree = 25;
// The largest exponent of an elementary placement, of either sign. The writer holds to it too, so
// that it produces no location that the reader would refuse.
constexpr int kMaxPower = 1000;
// The most elementary placements that one location may chain.
constexpr int kMaxPlacements = 64;
// How many periods a parameter may lie from the start of its curve or surface. For a period of 2
// pi that is a distance of about 62,832.
constexpr double kMaxTurns = 1e4;
// The error allowed in the length of a direction, in a right angle and in a determinant. Its
// square, 1e-12, is the bound that a placement's scale must exceed.
constexpr double kFrameSlack = 1e-6;

/// The engine's curve classes in space and in a parameter plane.
struct InSpace {
    using Curve = Geom_Curve;
    using Line = Geom_Line;
    using Circle = Geom_Circle;
    using Ellipse = Geom_Ellipse;
    using Parabola = Geom_Parabola;
    using Hyperbola = Geom_Hyperbola;
    using Bezier = Geom_BezierCurve;
    using BSpline = Geom_BSplineCurve;
    using Trimmed = Geom_TrimmedCurve;
    using Offset = Geom_OffsetCurve;
    using Point = gp_Pnt;
    using Axis = gp_Ax1;
    using Frame = gp_Ax2;
};

// Has the same names as InSpace, so that one template can handle both. The frames differ: gp_Ax22d
// has an X and a Y direction but no main one, which the frame functions find out at compile time.
struct InPlane {
    using Curve = Geom2d_Curve;
    using Line = Geom2d_Line;
    using Circle = Geom2d_Circle;
    using Ellipse = Geom2d_Ellipse;
    using Parabola = Geom2d_Parabola;
    using Hyperbola = Geom2d_Hyperbola;
    using Bezier = Geom2d_BezierCurve;
    using BSpline = Geom2d_BSplineCurve;
    using Trimmed = Geom2d_TrimmedCurve;
    using Offset = Geom2d_OffsetCurve;
    using Point = gp_Pnt2d;
    using Axis = gp_Ax2d;
    using Frame = gp_Ax22d;
};

template <class Kind>
const Kind* as(const Standard_Transient& geometry) {
    // Null for an object of another class, which lets the writers try one class after another.
    return dynamic_cast<const Kind*>(&geometry);
}

void put_value(Encoder& out, const gp_XYZ& xyz) { out.put(xyz.X(), xyz.Y(), xyz.Z()); }
void put_value(Encoder& out, const gp_Pnt& point) { put_value(out, point.XYZ()); }
void put_value(Encoder& out, const gp_Dir& direction) { put_value(out, direction.XYZ()); }
void put_value(Encoder& out, const gp_Pnt2d& point) { out.put(point.X(), point.Y()); }
void put_value(Encoder& out, const gp_Dir2d& direction) { out.put(direction.X(), direction.Y()); }

/// An axis or a frame: its origin, and those of the three directions that it has.
template <class Frame>
void put_frame(Encoder& out, const Frame& frame) {
    // What the type offers decides what is written: an axis gives its origin and one direction, a
    // gp_Ax22d its origin with X and Y, and a gp_Ax2 or gp_Ax3 its origin and three directions,
    // twelve numbers in all. Y is written although it nearly follows from the others, because
    // computing it again could change its last bits and would lose the handedness of a gp_Ax3.
    put_value(out, frame.Location());
    if constexpr (requires { frame.Direction(); }) put_value(out, frame.Direction());
    if constexpr (requires { frame.XDirection(); }) {
        put_value(out, frame.XDirection());
        put_value(out, frame.YDirection());
    }
}

/// The engine's constructors and setters normalise, which moves the last bits. So the reader writes checked
/// values straight into the members that the getters of its own, mutable objects refer to.
template <class T>
T& writable(const T& member) {
    // Allowed only where the object itself is not const and the getter returns a reference to the
    // member. With a getter that returns by value, the write would go to a temporary and be lost
    // without an error.
    return const_cast<T&>(member);
}

// Braces evaluate their items from left to right, so X, Y and Z are read in the order in which
// they were written.
void take(Decoder& in, gp_XYZ& xyz) { xyz = {in.get<double>(), in.get<double>(), in.get<double>()}; }
void take(Decoder& in, gp_Pnt& point) { take(in, point.ChangeCoord()); }
void take(Decoder& in, gp_Pnt2d& point) { point = {in.get<double>(), in.get<double>()}; }

// Stores the components as read and then checks the length instead of normalising. (0.6, 0.8, 0)
// has length 1 and passes, (1, 1, 0) has about 1.414 and fails.
void take(Decoder& in, gp_Dir& direction) {
    take(in, writable(direction.XYZ()));
    expect(std::abs(direction.XYZ().Modulus() - 1) < kFrameSlack);
}

void take(Decoder& in, gp_Dir2d& direction) {
    writable(direction.XY()) = {in.get<double>(), in.get<double>()};
    expect(std::abs(direction.XY().Modulus() - 1) < kFrameSlack);
}

// For the types with an overload of take above; it lets a value be read inside an expression.
template <class T>
T get_value(Decoder& in) {
    T value;
    take(in, value);
    return value;
}

// Reads the members in the order of put_frame, with the same compile-time tests, so the two must
// change together.
template <class Frame>
Frame get_frame(Decoder& in) {
    Frame frame;
    take(in, writable(frame.Location()));
    if constexpr (requires { frame.Direction(); }) take(in, writable(frame.Direction()));
    if constexpr (requires { frame.XDirection(); }) {
        take(in, writable(frame.XDirection()));
        take(in, writable(frame.YDirection()));
        // Unit lengths are checked by take; here X and Y must also be at a right angle, so that
        // their product is near 0.
        expect(std::abs(frame.XDirection().Dot(frame.YDirection())) < kFrameSlack);
        // The third direction must lie along the cross product of X and Y. The triple product is
        // then 1, or -1 for a left-handed frame, and the absolute value lets both through.
        if constexpr (requires { frame.Direction(); })
            expect(std::abs(frame.Direction().DotCross(frame.XDirection(), frame.YDirection())) >
                   1 - kFrameSlack);
    }
    // Nothing was normalised on the way, so the frame holds the very doubles that were read.
    return frame;
}

// Fourteen values: the form, the scale, nine matrix entries by rows and three of the translation.
// HVectorialPart leaves the scale out, so matrix and scale are kept apart as the engine stores
// them.
void put_placement(Encoder& out, const gp_Trsf& map) {
    out.put(map.Form(), map.ScaleFactor());
    for (int row = 1; row <= 3; ++row) put_value(out, map.HVectorialPart().Row(row));
    put_value(out, map.TranslationPart());
}

gp_Trsf get_placement(Decoder& in) {
    const gp_TrsfForm form = in.get_up_to(gp_Other);
    const auto scale = in.get<double>();
    // A scale of zero could not be inverted, which a negative power in a location asks for. The
    // sign is free, since a mirroring placement can have a negative scale.
    expect(std::abs(scale) > kFrameSlack * kFrameSlack);
    gp_Trsf map;
    map.SetScaleFactor(scale);
    for (int row = 1; row <= 3; ++row) writable(map.HVectorialPart()).SetRow(row, get_value<gp_XYZ>(in));
    // Without the scale the matrix has a determinant of 1 or, if it flips, -1. One that doubled
    // all three axes would have 8 and fail.
    expect(std::abs(std::abs(map.HVectorialPart().Determinant()) - 1) < kFrameSlack);
    take(in, writable(map.TranslationPart()));
    // Must come after SetScaleFactor, which may itself change the form; set earlier, the stored
    // form could be lost.
    map.SetForm(form);
    return map;
}

/// One direction of a B-spline.
struct Knots {
    int degree;
    bool periodic;
    // Distinct knots, counted from 1. The multiplicity of a knot is at the same index of the other
    // array.
    TColStd_Array1OfReal values;
    TColStd_Array1OfInteger multiplicities;
};

// Value and multiplicity alternate, after a single count for both. A cubic with one span gives
// degree 3, not periodic, 2 knots, then 0 4 and 1 4.
void put_knots(Encoder& out, int degree, bool periodic, const TColStd_Array1OfReal& values,
               const TColStd_Array1OfInteger& multiplicities) {
    out.put(degree, periodic, values.Size());
    for (int i = values.Lower(); i <= values.Upper(); ++i) out.put(values(i), multiplicities(i));
}

/// The count of an engine array, which cannot be empty.
int get_size(Decoder& in, int at_least) {
    // get_count refuses a count above the number of bytes left, so a short payload cannot ask for
    // a huge array. The engine indexes with int, hence the second bound.
    const std::size_t count = in.get_count();
    expect(std::cmp_greater_equal(count, at_least) && std::in_range<int>(count));
    return static_cast<int>(count);
}

/// The engine's constructors check that the knots rise, and that they fit the poles.
Knots get_knots(Decoder& in) {
    const auto degree = static_cast<int>(in.get_between(1, kMaxDegree));
    const auto periodic = in.get<bool>();
    // A B-spline needs a knot at both ends, so fewer than two are refused.
    const int count = get_size(in, 2);
    Knots knots{degree, periodic, {1, count}, {1, count}};
    for (int i = 1; i <= count; ++i) {
        knots.values(i) = in.get<double>();
        // A knot repeats at most degree + 1 times, for a cubic 4 times.
        knots.multiplicities(i) = static_cast<int>(in.get_between(1, degree + 1));
    }
    return knots;
}

// A weight follows its pole, and only for a rational curve; get_poles depends on the flag that
// comes before them.
template <class Spline>
void put_poles(Encoder& out, const Spline& curve) {
    const bool rational = curve.IsRational();
    out.put(curve.NbPoles(), rational);
    for (int i = 1; i <= curve.NbPoles(); ++i) {
        put_value(out, curve.Pole(i));
        if (rational) out.put(curve.Weight(i));
    }
}

template <class Spline>
void put_net(Encoder& out, const Spline& surface) {
    // Being rational in one direction is enough to need the weights of the whole net.
    const bool rational = surface.IsURational() || surface.IsVRational();
    // The product repeats what the two sides say, but it lets the reader compare the size of the
    // whole net with the bytes left. A net of 3 by 4 begins with 3, 4, 12.
    out.put(surface.NbUPoles(), surface.NbVPoles(), surface.NbUPoles() * surface.NbVPoles(), rational);
    for (int i = 1; i <= surface.NbUPoles(); ++i) {
        for (int j = 1; j <= surface.NbVPoles(); ++j) {
            put_value(out, surface.Pole(i, j));
            if (rational) out.put(surface.Weight(i, j));
        }
    }
}

/// The engine takes equal weights for none.
template <class Point>
std::pair<NCollection_Array1<Point>, TColStd_Array1OfReal> get_poles(Decoder& in) {
    const int count = get_size(in, 2);
    const auto rational = in.get<bool>();
    std::pair poles{NCollection_Array1<Point>(1, count), TColStd_Array1OfReal(1, count)};
    for (int i = 1; i <= count; ++i) {
        take(in, poles.first(i));
        // A weight of zero or below is refused, as a rational curve divides by a sum of weights.
        poles.second(i) = rational ? in.get_positive() : 1;
    }
    return poles;
}

std::pair<TColgp_Array2OfPnt, TColStd_Array2OfReal> get_net(Decoder& in) {
    const int rows = get_size(in, 2);
    const int columns = get_size(in, 2);
    // Each side alone may pass while the net is far too large: with 1000 bytes left, 900 and 900
    // are both accepted, but their product of 810,000 is not. The third count has to equal the
    // product, which is computed in 64 bits because it may not fit an int. Only after this are the
    // arrays allocated.
    expect(get_size(in, 4) == std::int64_t{rows} * columns);
    const auto rational = in.get<bool>();
    std::pair net{TColgp_Array2OfPnt(1, rows, 1, columns), TColStd_Array2OfReal(1, rows, 1, columns)};
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            take(in, net.first(i, j));
            net.second(i, j) = rational ? in.get_positive() : 1;
        }
    }
    return net;
}

// The net, the U knots and the V knots are read into locals first, since the arguments of a call
// in parentheses have no fixed order.
Handle(Geom_Surface) get_bspline_surface(Decoder& in) {
    const auto [poles, weights] = get_net(in);
    const Knots u = get_knots(in);
    const Knots v = get_knots(in);
    return new Geom_BSplineSurface(poles, weights, u.values, v.values, u.multiplicities, v.multiplicities,
                                   u.degree, v.degree, u.periodic, v.periodic);
}

/// A direction that is not trimmed stays periodic, so it must be told from one trimmed to a whole turn.
bool is_trimmed(bool periodic, double first, double last, double basis_first, double basis_last,
                bool basis_periodic) {
    // The comparison is exact on purpose: a direction left untrimmed takes its bounds from the
    // basis, so they are the same doubles.
    return periodic != basis_periodic || first != basis_first || last != basis_last;
}

// Follows the basis in the data, because the reader needs the basis to check these bounds.
void put_trim(Encoder& out, const Geom_RectangularTrimmedSurface& surface) {
    const Handle(Geom_Surface) basis = surface.BasisSurface();
    double u0, u1, v0, v1, basis_u0, basis_u1, basis_v0, basis_v1;
    surface.Bounds(u0, u1, v0, v1);
    basis->Bounds(basis_u0, basis_u1, basis_v0, basis_v1);
    out.put(u0, u1, v0, v1,
            is_trimmed(surface.IsUPeriodic(), u0, u1, basis_u0, basis_u1, basis->IsUPeriodic()),
            is_trimmed(surface.IsVPeriodic(), v0, v1, basis_v0, basis_v1, basis->IsVPeriodic()));
}

Handle(Geom_Surface) get_trimmed(Decoder& in, const Handle(Geom_Surface) & basis) {
    const auto [u0, u1, v0, v1, in_u, in_v] = in.get_all<double, double, double, double, bool, bool>();
    // Both ranges must rise; an empty or reversed one is refused here.
    expect(u0 < u1 && v0 < v1);
    expect_within_reach({interval(u0, u1), interval(v0, v1)}, *basis);
    // Equal flags mean that both directions are trimmed, or neither is. In the second case the
    // bounds are those of the basis, and passing all four gives the same range.
    if (in_u == in_v) return new Geom_RectangularTrimmedSurface(basis, u0, u1, v0, v1);
    // Only the trimmed direction is passed on, so the other keeps the bounds and the period of the
    // basis. For a cylinder cut in V from 0 to 5, in_u is false and the arguments are 0, 5 and
    // false.
    return new Geom_RectangularTrimmedSurface(basis, in_u ? u0 : v0, in_u ? u1 : v1, in_u);
}

}  // namespace

// With start 0 and period 1, a parameter of 10,000 passes and 10,001 fails, and likewise on the
// negative side.
void expect_within_reach(double parameter, double start, double period) {
    expect(std::abs(parameter - start) <= kMaxTurns * period);
}

// Tests the low and the high corner, which bound what lies between. A direction without a period
// is not limited here, and a torus is tested in both.
void expect_within_reach(const par_box& range, const Geom_Surface& surface) {
    double u0, u1, v0, v1;
    surface.Bounds(u0, u1, v0, v1);
    for (const par_pos& corner : {range.low(), range.high()}) {
        if (surface.IsUPeriodic()) expect_within_reach(corner.u, u0, surface.UPeriod());
        if (surface.IsVPeriodic()) expect_within_reach(corner.v, v0, surface.VPeriod());
    }
}

// Gives the shape code the same form for vertex points and the corners of boxes.
void put_point(Encoder& out, const gp_Pnt& point) { put_value(out, point); }

gp_Pnt get_point(Decoder& in) { return get_value<gp_Pnt>(in); }

// Finds the class of the curve by trying each in turn. A trimmed or offset curve writes its basis
// through put, so a basis that several curves share is defined once. The basis is numbered before
// the curve around it: for a trimmed circle in an empty table the circle becomes 2 and the trimmed
// curve 3.
template <class Space>
void EngineGeometryWriter::define_curve(const typename Space::Curve& curve) {
    // The kind, the frame and then the sizes, in the order of the constructor's arguments. A line
    // has no sizes, so the last call writes nothing.
    const auto conic = [&](CurveKind kind, const auto& geometry, auto... sizes) {
        out_.put(kind);
        put_frame(out_, geometry.Position());
        out_.put(sizes...);
    };
    if (const auto* line = as<typename Space::Line>(curve)) {
        conic(CurveKind::kLine, *line);
    } else if (const auto* circle = as<typename Space::Circle>(curve)) {
        conic(CurveKind::kCircle, *circle, circle->Radius());
    } else if (const auto* ellipse = as<typename Space::Ellipse>(curve)) {
        conic(CurveKind::kEllipse, *ellipse, ellipse->MajorRadius(), ellipse->MinorRadius());
    } else if (const auto* parabola = as<typename Space::Parabola>(curve)) {
        conic(CurveKind::kParabola, *parabola, parabola->Focal());
    } else if (const auto* hyperbola = as<typename Space::Hyperbola>(curve)) {
        conic(CurveKind::kHyperbola, *hyperbola, hyperbola->MajorRadius(), hyperbola->MinorRadius());
    } else if (const auto* bezier = as<typename Space::Bezier>(curve)) {
        out_.put(CurveKind::kBezier);
        put_poles(out_, *bezier);
    } else if (const auto* spline = as<typename Space::BSpline>(curve)) {
        out_.put(CurveKind::kBSpline);
        put_poles(out_, *spline);
        put_knots(out_, spline->Degree(), spline->IsPeriodic(), spline->Knots(), spline->Multiplicities());
    } else if (const auto* trimmed = as<typename Space::Trimmed>(curve)) {
        out_.put(CurveKind::kTrimmed);
        put(trimmed->BasisCurve());
        out_.put(trimmed->FirstParameter(), trimmed->LastParameter());
    } else if (const auto* offset = as<typename Space::Offset>(curve)) {
        out_.put(CurveKind::kOffset);
        put(offset->BasisCurve());
        out_.put(offset->Offset());
        // Only an offset in space stores a direction; in a plane the distance and its sign are
        // enough.
        if constexpr (std::is_same_v<Space, InSpace>) put_value(out_, offset->Direction());
    } else {
        // A class without a kind number stops the writing, since no reader could rebuild it.
        fail(error::kUnsupported);
    }
}

// get_basis reads the curve underneath from the table that suits Space. Constructors that read
// several values use braces, which keep the order from left to right; parentheses would allow a
// compiler to read them in another order.
template <class Space, class GetBasis>
Handle(typename Space::Curve) EngineGeometryReader::define_curve(GetBasis get_basis) {
    constexpr bool kSameSense = true;
    // The ends stay as stored; adjusting them to the period could move them by a turn and change
    // their last bits.
    constexpr bool kAdjustToPeriod = false;
    // Skips the engine's test of the basis for a corner, so that an offset curve which existed
    // when written can be built again.
    constexpr bool kAnyContinuity = true;
    const auto frame = [&] { return get_frame<typename Space::Frame>(in_); };
    switch (in_.get_up_to(CurveKind::kOffset)) {
        case CurveKind::kLine:
            return new typename Space::Line(get_frame<typename Space::Axis>(in_));
        case CurveKind::kCircle:
            return new typename Space::Circle{frame(), in_.get_not_negative()};
        case CurveKind::kEllipse:
            return new typename Space::Ellipse{frame(), in_.get_not_negative(), in_.get_not_negative()};
        case CurveKind::kParabola:
            return new typename Space::Parabola{frame(), in_.get_not_negative()};
        case CurveKind::kHyperbola:
            return new typename Space::Hyperbola{frame(), in_.get_not_negative(), in_.get_not_negative()};
        case CurveKind::kBezier: {
            const auto [poles, weights] = get_poles<typename Space::Point>(in_);
            // A Bezier has no knots to limit its degree, so the number of poles is limited
            // instead.
            expect(poles.Size() <= kMaxDegree + 1);
            return new typename Space::Bezier(poles, weights);
        }
        case CurveKind::kBSpline: {
            const auto [poles, weights] = get_poles<typename Space::Point>(in_);
            const Knots knots = get_knots(in_);
            return new typename Space::BSpline(poles, weights, knots.values, knots.multiplicities,
                                               knots.degree, knots.periodic);
        }
        case CurveKind::kTrimmed: {
            const auto basis = get_basis();
            const auto [first, last] = in_.get_all<double, double>();
            // The period is that of the basis. A basis without one, such as a line, allows ends at
            // any distance.
            for (const double end : {first, last}) expect_within_reach(end, basis);
            return new typename Space::Trimmed(basis, first, last, kSameSense, kAdjustToPeriod);
        }
        case CurveKind::kOffset:
            if constexpr (std::is_same_v<Space, InSpace>) {
                return new Geom_OffsetCurve{get_basis(), in_.get<double>(), get_value<gp_Dir>(in_),
                                            kAnyContinuity};
            } else {
                return new Geom2d_OffsetCurve{get_basis(), in_.get<double>(), kAnyContinuity};
            }
    }
    // get_up_to refuses numbers beyond the last kind and each case returns, so this closes the
    // function for the compiler.
    fail(error::kFile);
}

// Works like define_curve, by trying the classes in turn. Curves below an extrusion or a
// revolution go into the same table as other curves in space, so one that an edge also uses is not
// written twice.
void EngineGeometryWriter::define(const Geom_Surface& surface) {
    const auto elementary = [&](SurfaceKind kind, const Geom_ElementarySurface& geometry, auto... sizes) {
        out_.put(kind);
        put_frame(out_, geometry.Position());
        out_.put(sizes...);
    };
    if (const auto* plane = as<Geom_Plane>(surface)) {
        elementary(SurfaceKind::kPlane, *plane);
    } else if (const auto* cylinder = as<Geom_CylindricalSurface>(surface)) {
        elementary(SurfaceKind::kCylinder, *cylinder, cylinder->Radius());
    } else if (const auto* cone = as<Geom_ConicalSurface>(surface)) {
        elementary(SurfaceKind::kCone, *cone, cone->SemiAngle(), cone->RefRadius());
    } else if (const auto* sphere = as<Geom_SphericalSurface>(surface)) {
        elementary(SurfaceKind::kSphere, *sphere, sphere->Radius());
    } else if (const auto* torus = as<Geom_ToroidalSurface>(surface)) {
        elementary(SurfaceKind::kTorus, *torus, torus->MajorRadius(), torus->MinorRadius());
    } else if (const auto* extrusion = as<Geom_SurfaceOfLinearExtrusion>(surface)) {
        out_.put(SurfaceKind::kExtrusion);
        put(extrusion->BasisCurve());
        put_value(out_, extrusion->Direction());
    } else if (const auto* revolution = as<Geom_SurfaceOfRevolution>(surface)) {
        out_.put(SurfaceKind::kRevolution);
        put(revolution->BasisCurve());
        put_frame(out_, revolution->Axis());
    } else if (const auto* bezier = as<Geom_BezierSurface>(surface)) {
        out_.put(SurfaceKind::kBezier);
        put_net(out_, *bezier);
    } else if (const auto* spline = as<Geom_BSplineSurface>(surface)) {
        out_.put(SurfaceKind::kBSpline);
        put_net(out_, *spline);
        // U before V, which get_bspline_surface relies on.
        put_knots(out_, spline->UDegree(), spline->IsUPeriodic(), spline->UKnots(),
                  spline->UMultiplicities());
        put_knots(out_, spline->VDegree(), spline->IsVPeriodic(), spline->VKnots(),
                  spline->VMultiplicities());
    } else if (const auto* trimmed = as<Geom_RectangularTrimmedSurface>(surface)) {
        out_.put(SurfaceKind::kTrimmed);
        put(trimmed->BasisSurface());
        put_trim(out_, *trimmed);
    } else if (const auto* offset = as<Geom_OffsetSurface>(surface)) {
        out_.put(SurfaceKind::kOffset);
        put(offset->BasisSurface());
        out_.put(offset->Offset());
    } else {
        fail(error::kUnsupported);
    }
}

Handle(Geom_Surface) EngineGeometryReader::define_surface() {
    constexpr bool kAnyContinuity = true;
    // Surfaces use gp_Ax3, which can be left-handed, where the conics in space use gp_Ax2.
    const auto frame = [&] { return get_frame<gp_Ax3>(in_); };
    switch (in_.get_up_to(SurfaceKind::kOffset)) {
        case SurfaceKind::kPlane:
            return new Geom_Plane(frame());
        case SurfaceKind::kCylinder:
            return new Geom_CylindricalSurface{frame(), in_.get_not_negative()};
        case SurfaceKind::kCone:
            // The half angle may be negative, so only the radius is held to zero or more.
            return new Geom_ConicalSurface{frame(), in_.get<double>(), in_.get_not_negative()};
        case SurfaceKind::kSphere:
            return new Geom_SphericalSurface{frame(), in_.get_not_negative()};
        case SurfaceKind::kTorus:
            return new Geom_ToroidalSurface{frame(), in_.get_not_negative(), in_.get_not_negative()};
        case SurfaceKind::kExtrusion:
            return new Geom_SurfaceOfLinearExtrusion{get_curve(), get_value<gp_Dir>(in_)};
        case SurfaceKind::kRevolution:
            return new Geom_SurfaceOfRevolution{get_curve(), get_frame<gp_Ax1>(in_)};
        case SurfaceKind::kBezier: {
            const auto [poles, weights] = get_net(in_);
            // Both sides of the net are limited, as each has a degree of its own.
            expect(std::max(poles.NbRows(), poles.NbColumns()) <= kMaxDegree + 1);
            return new Geom_BezierSurface(poles, weights);
        }
        case SurfaceKind::kBSpline:
            return get_bspline_surface(in_);
        case SurfaceKind::kTrimmed:
            // The basis is read as an argument, so it is complete before get_trimmed reads the
            // bounds that follow it.
            return get_trimmed(in_, get_surface());
        case SurfaceKind::kOffset:
            return new Geom_OffsetSurface{get_surface(), in_.get<double>(), kAnyContinuity};
    }
    fail(error::kFile);
}

// The address is the key: two equal but separate curves are both defined and come back separate.
// For a null handle the table writes its mark and does not call the lambda, so the dereference is
// not reached.
void EngineGeometryWriter::put(const Handle(Geom_Curve) & curve) {
    curves_.put(out_, curve.get(), [&] { define_curve<InSpace>(*curve); });
}

void EngineGeometryWriter::put(const Handle(Geom2d_Curve) & curve) {
    plane_curves_.put(out_, curve.get(), [&] { define_curve<InPlane>(*curve); });
}

void EngineGeometryWriter::put(const Handle(Geom_Surface) & surface) {
    surfaces_.put(out_, surface.get(), [&] { define(*surface); });
}

/// The engine compares locations by the identities of their elementary placements, so these are kept apart.
void EngineGeometryWriter::put(const TopLoc_Location& location) {
    int length = 0;
    // Follows the chain from its first placement to the identity at its end, writing the power and
    // then the placement.
    for (const TopLoc_Location* rest = &location; !rest->IsIdentity(); rest = &rest->NextLocation()) {
        expect(++length <= kMaxPlacements && std::abs(rest->FirstPower()) <= kMaxPower);
        out_.put(rest->FirstPower());
        placements_.put(out_, rest->FirstDatum().get(),
                        [&] { put_placement(out_, rest->FirstDatum()->Trsf()); });
    }
    // No link of the chain has the power 0, so it can mark the end. The identity is this single 0.
    out_.put(0);
}

// Only the outermost curve may be null here; the basis of a trimmed or offset curve is read with
// get_curve, which refuses null.
Handle(Geom_Curve) EngineGeometryReader::get_curve_or_null() {
    return curves_.get_or_null(in_, [this] { return define_curve<InSpace>([this] { return get_curve(); }); });
}

Handle(Geom_Curve) EngineGeometryReader::get_curve() {
    Handle(Geom_Curve) curve = get_curve_or_null();
    expect(!curve.IsNull());
    return curve;
}

// Plane curves have a table and numbers of their own, as in the writer. Mixing them with curves in
// space would shift the numbers on one side.
Handle(Geom2d_Curve) EngineGeometryReader::get_plane_curve() {
    return plane_curves_.get(in_,
                             [this] { return define_curve<InPlane>([this] { return get_plane_curve(); }); });
}

Handle(Geom_Surface) EngineGeometryReader::get_surface() {
    return surfaces_.get(in_, [this] { return define_surface(); });
}

TopLoc_Location EngineGeometryReader::get_location() {
    TopLoc_Location location;
    // The condition reads the power, and 0 ends the loop.
    for (int length = 0; const auto power = static_cast<int>(in_.get_between(-kMaxPower, kMaxPower));) {
        expect(++length <= kMaxPlacements);
        const auto placement =
            placements_.get(in_, [this] { return new TopLoc_Datum3D(get_placement(in_)); });
        // The first placement written is the rightmost factor, so each later one is multiplied on
        // from the left. A with power 1, then B with power -2, gives B^-2 * A, whose chain starts
        // with A again. The other order would reverse the chain and so give another location.
        location = TopLoc_Location(placement).Powered(power) * location;
    }
    return location;
}

}  // namespace VEK::io
