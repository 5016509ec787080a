/*
 * Builds the small bodies that the engine's tests work on and gives each test a history stream to
 * work in. The primitives come from OpenCASCADE and go through engine::make_body; those of
 * revolution take an angle for their seam, so that a test can show that its result does not depend
 * on where the seam lies.
 */
#pragma once

#include <numbers>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include "platform/vek/engine/commit.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/walk.h"
#include "tests/support/kernel/checker.h"

namespace VEK::test {

using namespace ::test;

inline constexpr double kPi = std::numbers::pi;

/// A frame whose x axis, and with it the engine's seam, is turned by `seam` about `axis`.
inline gp_Ax2 frame(const gp_Pnt& origin, const gp_Dir& axis, double seam) {
    // The turn is about the frame's own axis through its own origin, so the solid stays where it
    // is and only the start of its parametrisation moves.
    return gp_Ax2(origin, axis).Rotated(gp_Ax1(origin, axis), seam);
}

inline BODY* block(const gp_Pnt& low, const gp_Pnt& high) {
    return engine::make_body(BRepPrimAPI_MakeBox(low, high).Shape());
}
inline BODY* cube() { return block({0, 0, 0}, {10, 10, 10}); }
inline BODY* cylinder(const gp_Pnt& base, double radius, double height, double seam = 0,
                      const gp_Dir& axis = {0, 0, 1}) {
    return engine::make_body(BRepPrimAPI_MakeCylinder(frame(base, axis, seam), radius, height).Shape());
}
inline BODY* cone(const gp_Pnt& base, double radius, double height, double seam = 0) {
    // The top radius of 0 makes a full cone with its apex at base + height.
    return engine::make_body(BRepPrimAPI_MakeCone(frame(base, {0, 0, 1}, seam), radius, 0, height).Shape());
}
inline BODY* sphere(const gp_Pnt& centre, double radius, double seam = 0) {
    return engine::make_body(BRepPrimAPI_MakeSphere(frame(centre, {0, 0, 1}, seam), radius).Shape());
}
inline BODY* torus(double major, double minor, double seam = 0) {
    return engine::make_body(BRepPrimAPI_MakeTorus(frame({0, 0, 0}, {0, 0, 1}, seam), major, minor).Shape());
}
// The side is 2 * half long: a half of 2 gives an area of 16. The sides decide whether the sheet
// is double-sided or bounds a region.
inline BODY* square(const gp_Pnt& centre, const gp_Dir& normal, double half,
                    Sides sides = Sides::kDoubleOutside) {
    return engine::make_body(
        BRepBuilderAPI_MakeFace(gp_Pln(centre, normal), -half, half, -half, half).Shape(), {},
        {.sheet_sides = sides});
}
inline BODY* segment(const gp_Pnt& from, const gp_Pnt& to) {
    return engine::make_body(BRepBuilderAPI_MakeEdge(from, to).Shape());
}

/// Each test has a stream of its own.
class KernelTest : public testing::Test {
protected:
    // The body of the destructor runs before the members go, so the stream is cleared while
    // `scope` is still in force.
    ~KernelTest() override { stream->clear(); }
    HISTORY_STREAM* stream = HISTORY_STREAM::create();
    // Must stay below `stream`: members are initialised in the order of declaration, and the scope
    // needs the stream.
    StreamScope scope{stream};
};

}  // namespace VEK::test
