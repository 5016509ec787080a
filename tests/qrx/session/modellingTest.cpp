/*
 * Checks that modelling survives three disturbances: a restart of the kernel, a scope whose work
 * is thrown away, and a time limit. Each test compares volumes before and after.
 */
#include <numbers>
#include <thread>

#include "qrx/queries/collection.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/interrupts.h"
#include "qrx/session/modeler.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using namespace test;
using namespace std::chrono_literals;
using std::numbers::pi;

using Modelling = ModelTest;

TEST_F(Modelling, GoesOnAfterTheKernelWasStoppedAndStarted) {
    const QRxBODY before = Sphere({}, 3);
    qrx::stop_modeler();
    qrx::start_modeler(true);
    EXPECT_TRUE(is_solid_of(before, 36 * pi));
    EXPECT_TRUE(is_solid_of(Sphere({}, 3), 36 * pi));
}

TEST_F(Modelling, InsideANoOpLeavesNothingBehind) {
    const QRxBODY cube = Cube();
    const QRxSafeENTITY tool = QRxENTITY(Cylinder({5, 5, -1}, {5, 5, 11}, 2));
    const ObeVector<QRxFACE> faces = qrx::faces_of(cube);
    DELTA_STATE* mark = nullptr;
    KAPI_HISTORY::set_mark(mark);
    {
        const QRxNOP nop;
        // The cut removes 4 * 10 * pi and uses up the tool. Leaving the scope brings the tool
        // back, along with the very same faces of the cube.
        EXPECT_TRUE(is_solid_of(Subtracted(cube, tool.GetEntity()), 1000 - 40 * pi));
        EXPECT_EQ(tool.get_entity_status(), qrx::EntityStatus::kDeleted);
    }
    EXPECT_TRUE(is_solid_of(cube, 1000));
    EXPECT_EQ(qrx::faces_of(cube), faces);
    EXPECT_TRUE(tool.IsNotNULL() && partition->IsAtMark());
}

TEST_F(Modelling, FailsAndChangesNothingOnceTheTimeIsUp) {
    const QRxBODY block = Block(10, 20, 30), drill = Cylinder({5, 10, -1}, {5, 10, 31}, 3);
    {
        const qrx::vek_timer_interrupt_enabler enabler(true, /*timeoutMs=*/1, /*restartTimer=*/true, false,
                                                       false);
        // Far longer than the limit of 1 ms, so the time is up before the subtraction starts.
        std::this_thread::sleep_for(20ms);
        bool changed = false;
        EXPECT_TRUE(qrx::subtract(drill, block, changed).IsError());
        EXPECT_TRUE(qrx::vek_timed_out());
    }
    EXPECT_TRUE(is_solid_of(block, 6000));
    // The same two bodies are used again, which shows that the failed attempt consumed neither.
    EXPECT_TRUE(is_solid_of(Subtracted(block, drill), 6000 - 270 * pi));
}

}  // namespace
