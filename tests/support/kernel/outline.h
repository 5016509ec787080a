#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Wire bodies and sheets for profiles and paths, in the default stream. A kernel failure is thrown.
namespace test {

///     Outline({0, 0, 0}).line({5, 0, 0}).arc({7, 2, 0}, {5, 4, 0}).closed()
class Outline {
public:
    explicit Outline(const VEK::position& start) : points_{start} {}

    Outline& line(const VEK::position& to);
    Outline& arc(const VEK::position& via, const VEK::position& to);
    /// A cubic B-spline with even knots, and these control points after the current one: three or more.
    Outline& spline(std::initializer_list<VEK::position> controls);

    BODY* open() const;
    /// With a line back to the start, unless the outline is there already.
    BODY* closed();

private:
    std::vector<VEK::position> points_;
    std::vector<std::shared_ptr<const VEK::curve>> curves_;
};

BODY* polyline(std::initializer_list<VEK::position> points);
BODY* polygon(std::initializer_list<VEK::position> points);
/// About `normal`, counter-clockwise.
BODY* circle(const VEK::position& centre, const VEK::vector& normal, double radius);
/// Covers closed wires that lie in one plane; inner ones make holes. The first body becomes the sheet.
BODY* covered(std::initializer_list<ENTITY*> wires);

}  // namespace test
