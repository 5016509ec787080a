/*
 * Checks how a run-off surface hands its bounding box to the kernel object and when its compute
 * runs the annotations. A small subclass exposes the kernel's box for comparison, and a recording
 * tag manager shows which calls were made. Coedges must be set before compute, which otherwise
 * fails and leaves the annotations alone.
 */
#include "platform/vek/api/ruledSheets.h"
#include "qrx/Shape/runoffSurface.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

constexpr std::uint32_t kNoCoedges = 0xE01201E6;

/// Shows the kernel's object.
class RunOff : public QRxRunOffSurface {
public:
    using QRxRunOffSurface::QRxRunOffSurface;
    // The cast is not checked at run time, so the kernel object must be a KAPI_RUNOFF. The tests
    // compare the reference while the temporary surface still lives.
    const VEK::box& Box() const { return static_cast<const KAPI_RUNOFF*>(GetKapiObj())->get_mold_box(); }
};

using RunOffSurface = ModelTest;

TEST_F(RunOffSurface, TakesTheBoxAndRunsTheAnnotationsOnceItHasCoedges) {
    BBox empty;
    // The minimum x of 1 exceeds the maximum of 0. Such an inverted box becomes a single point at
    // the origin.
    empty.minimum = {1, 0, 0};
    empty.maximum = {0, 5, 5};
    EXPECT_EQ(RunOff(&empty, nullptr).Box(), VEK::box(VEK::position()));
    BBox mould;
    mould.minimum = {-1, -2, -3};
    mould.maximum = {4, 5, 6};
    EXPECT_EQ(RunOff(&mould, nullptr).Box(), VEK::box(VEK::position(-1, -2, -3), VEK::position(4, 5, 6)));

    RecordingTagManager tags(QRxTagManager::kAnnotationAgent);
    ASSERT_EQ(tags.GetAnnoInterfaceType(), 2);
    RunOff runoff(&mould, &tags);
    EXPECT_TRUE(FailedWith(runoff.compute(), kNoCoedges, 52));
    const QRxBODY plate = DrilledPlate();
    const QRxCOEDGE coedge = qrx::coedges_of(plate).front();
    ASSERT_OK(runoff.set_coedge_set({coedge, coedge}));
    // An empty set replaces the earlier one, so the next compute fails as if no coedge had ever
    // been set.
    ASSERT_OK(runoff.set_coedge_set({}));
    EXPECT_TRUE(FailedWith(runoff.compute(), kNoCoedges, 52));
    EXPECT_TRUE(tags.calls.empty());
    ASSERT_OK(runoff.set_coedge_set({coedge}));
    ASSERT_OK(runoff.compute());
    EXPECT_EQ(std::ranges::count(tags.calls, "Entities"), 1);
}

}  // namespace
}  // namespace test
