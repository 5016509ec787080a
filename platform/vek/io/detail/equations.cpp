/*
 * Turns curves, surfaces and pcurves into encoder fields and back. Each put hands an address to a
 * shared table together with a callback that writes the definition, and each take asks the
 * matching table for the object with a callback that reads one. The calls name no fields, so the
 * reader must ask for values in exactly the order in which the writer puts them, and a change on
 * one side needs the same change on the other.
 */
#include "platform/vek/io/detail/equations.h"

#include <numbers>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/detail/splineData.h"

namespace VEK::io {
namespace {

constexpr double kSquareSlack = 1e-6;

// `a` has length 1, so the test bounds the cosine of the angle between the two, whatever the
// length of `b`: for a length of 10 the product must stay below 0.00001. The comparison is strict,
// so a `b` of length 0, such as an ellipse's empty major axis, fails as well.
void expect_square(const unit_vector& a, const vector& b) {
    expect(std::abs(dot(a, b)) < kSquareSlack * b.len());
}

template <class Range>
void put_limits(Encoder& out, const std::optional<Range>& limits) {
    out.put(limits.has_value());
    if (limits) out.put(*limits);
}

template <class Range, class Equation>
std::unique_ptr<Equation> with_limits(Decoder& in, std::unique_ptr<Equation> equation) {
    if (in.get<bool>()) equation->limit(in.get<Range>());
    return equation;
}

}  // namespace

void EquationWriter::put(const curve* equation) {
    curves_.put(out_, equation, [&] {
        define(*equation);
        put_limits(out_, equation->limits());
    });
}

void EquationWriter::put(const surface* equation) {
    surfaces_.put(out_, equation, [&] {
        define(*equation);
        put_limits(out_, equation->limits());
    });
}

void EquationWriter::put(const pcurve* equation) {
    pcurves_.put(out_, equation, [&] {
        // The spline goes out in its lifted form, a bs3_curve, and so through the same table as
        // the splines of intcurves.
        put(equation->bs2().lifted());
        put(&equation->surf());
        out_.put(equation->reversed(), equation->offset());
    });
}

// The key is the data behind the wrapper, not the wrapper, so two bs3_curve objects over the same
// data count as one definition.
void EquationWriter::put(const bs3_curve& definition) {
    bsplines_.put(out_, &definition.data(),
                  [&] { geometry_.put(Handle(Geom_Curve)(definition.data().geometry)); });
}

void EquationWriter::define(const curve& equation) {
    out_.put(equation.get_type());
    if (const auto* line = equation.as<straight>()) {
        out_.put(line->root_point(), line->direction(), line->param_scale());
    } else if (const auto* conic = equation.as<ellipse>()) {
        out_.put(conic->centre(), conic->normal(), conic->major_axis(), conic->radius_ratio());
    } else if (const auto* free_form = equation.as<intcurve>()) {
        put(free_form->bs3());
        out_.put(free_form->reversed());
    }
}

void EquationWriter::define(const surface& equation) {
    out_.put(equation.get_type());
    // What cone, sphere and torus have in common goes first, because define_axial reads it before
    // it looks at the type. The chain below starts with a new `if`, so these surfaces pass through
    // both.
    if (const auto* axial = dynamic_cast<const axial_surface*>(&equation))
        out_.put(axial->centre(), axial->axis(), axial->origin_direction(), axial->hollow());

    if (const auto* flat = equation.as<plane>()) {
        out_.put(flat->root_point(), flat->normal(), flat->u_axis(), flat->left_handed_uv());
    } else if (const auto* conical = equation.as<cone>()) {
        out_.put(conical->base_radius(), conical->radius_ratio(), conical->half_angle());
    } else if (const auto* ball = equation.as<sphere>()) {
        out_.put(ball->radius());
    } else if (const auto* ring = equation.as<torus>()) {
        // The sign tells a lemon from the other tori: minor radius 5 and major radius 3 become 5
        // and -3, which the reader accepts because -3 > -5.
        out_.put(ring->minor_radius(), ring->lemon() ? -ring->major_radius() : ring->major_radius());
    } else if (const auto* free_form = equation.as<spline>()) {
        splines_.put(out_, &free_form->data(), [&] {
            geometry_.put(free_form->data().geometry());
            out_.put(free_form->data().range());
        });
        // The direction belongs to the surface and not to the shared data, so two surfaces can use
        // one definition and face opposite ways.
        out_.put(free_form->reversed());
    }
}

void EquationReader::take(std::shared_ptr<const curve>& equation) {
    equation = curves_.get(in_, [this] { return with_limits<interval>(in_, define_curve()); });
}

void EquationReader::take(std::shared_ptr<const surface>& equation) {
    equation = surfaces_.get(in_, [this] { return with_limits<par_box>(in_, define_surface()); });
}

void EquationReader::take(std::shared_ptr<const pcurve>& equation) {
    equation = pcurves_.get(in_, [this] {
        const bs2_curve definition(get_bspline());
        std::shared_ptr<const surface> support;
        take(support);
        const auto restored = std::make_shared<pcurve>(definition, *support, in_.get<bool>());
        restored->shift(in_.get<par_vec>());
        return restored;
    });
}

bs3_curve EquationReader::get_bspline() {
    return *bsplines_.get(in_, [this] {
        // DownCast yields a null handle for a curve of another class, so the next line turns away
        // geometry that is not a B-spline.
        const auto geometry = Handle(Geom_BSplineCurve)::DownCast(geometry_.get_curve());
        expect(!geometry.IsNull());
        return detail::wrap(geometry);
    });
}

std::unique_ptr<curve> EquationReader::define_curve() {
    switch (in_.get_up_to(curve_type::intcurve)) {
        case curve_type::straight: {
            // Reads that build one object stand in separate statements or in one get_all, since
            // C++ leaves the order of function arguments open.
            const auto [root, direction] = in_.get_all<position, unit_vector>();
            return std::make_unique<straight>(root, direction, in_.get_positive());
        }
        case curve_type::ellipse: {
            const auto [centre, normal, major_axis] = in_.get_all<position, unit_vector, vector>();
            expect_square(normal, major_axis);
            return std::make_unique<ellipse>(centre, normal, major_axis, in_.get_positive());
        }
        case curve_type::intcurve: {
            const bs3_curve definition = get_bspline();
            return std::make_unique<intcurve>(definition, in_.get<bool>());
        }
    }
    fail(error::kFile);
}

std::unique_ptr<surface> EquationReader::define_surface() {
    const surface_type type = in_.get_up_to(surface_type::spline);
    if (type == surface_type::plane) {
        const auto [root, normal, u_axis, left_handed] =
            in_.get_all<position, unit_vector, unit_vector, bool>();
        expect_square(normal, u_axis);
        return std::make_unique<plane>(root, normal, u_axis, left_handed);
    }
    if (type == surface_type::spline) {
        const auto data = splines_.get(in_, [this] { return define_spline_data(); });
        return std::make_unique<spline>(data, in_.get<bool>());
    }
    return define_axial(type);
}

std::unique_ptr<surface> EquationReader::define_axial(surface_type type) {
    const auto [centre, axis, origin, hollow] = in_.get_all<position, unit_vector, unit_vector, bool>();
    expect_square(axis, origin);
    // After the common part, the first number is a positive radius for all three types: the base
    // radius of a cone, the radius of a sphere, the minor radius of a torus.
    const double radius = in_.get_positive();
    if (type == surface_type::sphere) return std::make_unique<sphere>(centre, radius, axis, origin, hollow);
    if (type == surface_type::torus) {
        const auto major_radius = in_.get<double>();
        expect(major_radius > -radius);
        return std::make_unique<torus>(centre, axis, major_radius, radius, origin, hollow);
    }
    const auto [ratio, half_angle] = in_.get_all<double, double>();
    // A half angle of exactly a right angle is refused, and NaN in either value fails the test
    // too.
    expect(ratio > 0 && std::abs(half_angle) < std::numbers::pi / 2);
    return std::make_unique<cone>(centre, axis, origin, radius, ratio, half_angle, hollow);
}

std::shared_ptr<const detail::SplineData> EquationReader::define_spline_data() {
    const Handle(Geom_Surface) geometry = geometry_.get_surface();
    const auto range = in_.get<par_box>();
    expect(range.bounded());
    expect_within_reach(range, *geometry);
    return std::make_shared<detail::SplineData>(geometry, range);
}

}  // namespace VEK::io
