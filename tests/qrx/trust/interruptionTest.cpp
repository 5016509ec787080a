/*
 * Cuts a boolean short in two ways, by a signal raised inside the engine and by a time limit, and
 * expects a given failure code each time. The first test plants a surface in the body that raises
 * SIGSEGV while armed, then disarms it and repeats the same call on the same bodies. The second
 * compares counts taken before and after the stopped call.
 */
#include <sanitizer/lsan_interface.h>
#include <signal.h>

#include <chrono>

#include <BRep_TFace.hxx>
#include <Geom_Plane.hxx>
#include <gmock/gmock.h>
#include <gp_Pln.hxx>

#include "platform/host/sessionInterfaces.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/session/interrupts.h"
#include "tests/support/host/installed.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

using Interruption = ModelTest;

/// A plane that faults when the engine evaluates it, while it is armed.
class FaultyPlane : public Geom_Plane {
public:
    using Geom_Plane::Geom_Plane;

    void D1(double u, double v, gp_Pnt& point, gp_Vec& du, gp_Vec& dv) const override {
        // `raise` returns only after a handler has run, so a handler that returned would let the
        // evaluation go on below.
        if (armed) raise(SIGSEGV);
        Geom_Plane::D1(u, v, point, du, dv);
    }
    void Bounds(double& u0, double& u1, double& v0, double& v1) const override {
        if (armed) raise(SIGSEGV);
        Geom_Plane::Bounds(u0, u1, v0, v1);
    }

    bool armed = true;
};

struct Analytics : Installed<EKxKVTUtil> {
    Analytics() : Installed(HuxGuidForEKxKVTUtil) {}
    void ReportSignal(int number) override { signal = number; }
    void ReportSecurityIssue(std::int32_t, bool) override {}
    bool IsTSplineAnalyticsEnabled() const override { return false; }

    int signal = 0;
};

TEST_F(Interruption, AFaultInTheEngineFailsOneOperationAndLeavesTheHostItsOwn) {
#ifdef __SANITIZE_ADDRESS__
    // A fault skips the release of whatever the engine held.
    const __lsan::ScopedDisabler leaks_allowed;
#endif
    const QRxBODY body = Cube(), tool = Sphere({10, 10, 10}, 3);
    const TopoDS_Face top = VEK::engine::pieces_of(xqrx::GetPointer(FaceAt(body, {5, 5, 10}))).front();
    // The surface is swapped inside the shared `TShape`, so the body meets the new one without
    // being rebuilt. The face must be planar, as `DownCast` gives a null handle for another kind
    // of surface.
    BRep_TFace& face = static_cast<BRep_TFace&>(*top.TShape());
    const Handle(FaultyPlane) plane = new FaultyPlane(Handle(Geom_Plane)::DownCast(face.Surface())->Pln());
    face.Surface(plane);

    Analytics analytics;
    EXPECT_TRUE(FailedWith(qrx::boolean(tool, body, qrx::kSubtraction), 0xE0120147));
    EXPECT_EQ(analytics.signal, SIGSEGV);

    // Must come before the body is measured or cut again, since either may evaluate the face.
    plane->armed = false;
    EXPECT_TRUE(is_solid_of(body, 1000));
    EXPECT_TRUE(Succeeded(qrx::boolean(tool, body, qrx::kSubtraction)));
    // Outside an operation the signal must still end the process. The statement runs in a child
    // process, so this one lives on.
    EXPECT_DEATH(raise(SIGSEGV), "");
}

TEST_F(Interruption, ATimeOutStopsALongBooleanSoonAndChangesNothing) {
    const QRxBODY body = Torus({0, 0, 0}, 40, 6), rings = Torus({40, 0, 1}, 6, 0.4);
    // One ring from above and 59 from here make the 60 lumps counted at the end. The last stands
    // at 5.9 radians, short of a full turn of about 6.28.
    for (int k = 1; k < 60; ++k) {
        const double angle = 0.1 * k;
        ASSERT_TRUE(Succeeded(qrx::combine_bodies(
            Torus({40 * std::cos(angle), 40 * std::sin(angle), k % 5 - 2.0}, 6, 0.4), rings)));
    }
    const Counts before = counts(body);

    const auto start = std::chrono::steady_clock::now();
    {
        const qrx::vek_timer_interrupt_enabler time_out(true, 50, true, false, false);
        EXPECT_TRUE(FailedWith(qrx::boolean(rings, body, qrx::kSubtraction), 0xE015032E));
        EXPECT_TRUE(qrx::vek_timed_out());
    }
    std::printf("stopped after %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    EXPECT_EQ(counts(body), before);
    EXPECT_EQ(counts(rings).lumps, 60);
}

}  // namespace
}  // namespace test
