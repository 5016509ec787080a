#include <gtest/gtest.h>

#include "qrx/TSpline/primitives.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/session/deletion.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace TSWrapper;

class BodyEntries : public test::ModelTest {};

tspline::Surface* cube() {
    tspline::Surface* out = nullptr;
    EXPECT_TRUE(CreateBoxPrimitive(nullptr, GqGePlane(), {0, 0, 0}, {1, 1, 1}, out, nullptr, 1, 1, 1, false,
                                   false, false)
                    .ok());
    return out;
}

TEST_F(BodyEntries, AnEntryLapsesWithItsBodyAndAClearedBodyKeepsOrFreesItsSurface) {
    const QRxBODY body = test::Block(2, 3, 4);
    // A body whose first face carries no T-spline data has no surface, and leaves no entry.
    EXPECT_EQ(GetTSplineSurface(body), nullptr);
    EXPECT_FALSE(InitializeTSplineSurface(body));
    tspline::Surface* surface = cube();
    SetTSplineInCache(body, surface);
    EXPECT_EQ(GetTSplineSurface(body), surface);
    // Cleared without deleting: the surface stays usable.
    ClearTSplineSurfaceCache(body, false);
    EXPECT_EQ(GetTSplineSurface(body), nullptr);
    EXPECT_TRUE(surface->instance.exists());
    // Shared by two bodies; deleting through one takes the other's entry too.
    const QRxBODY other = test::Block(1, 1, 1);
    SetTSplineInCache(body, surface);
    SetTSplineInCache(other, surface);
    ClearTSplineSurfaceCache(body, true);
    EXPECT_EQ(GetTSplineSurface(other), nullptr);
    // A deleted body's entry is not found any more, even where its address is given to another entity.
    tspline::Surface* again = cube();
    SetTSplineInCache(other, again);
    ASSERT_TRUE(qrx::delete_entity(other).IsOk());
    EXPECT_EQ(GetTSplineSurface(other), nullptr);
    // The store still owns it, for the host to bring the body back.
    ClearTSplineSurfaceCache(other, true);
}

}  // namespace
