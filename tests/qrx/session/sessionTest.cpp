/*
 * Checks the life of a modeler session and the settings that hold within it: start and stop
 * counting, stored preferences, fault reports, error texts, kernel versions and interrupts. Tests
 * that end a process run it as a child and judge it by its exit code. Version and interrupt
 * settings are scope objects, so the tests open nested blocks and look at the state inside and
 * after each. Their order of declaration matters, because a later scope acts on what an earlier
 * one left.
 */
#include <cfenv>
#include <thread>

#include "platform/host/sessionInterfaces.h"
#include "platform/hux/facility.h"
#include "platform/hux/textCommand.h"
#include "platform/hux/util.h"
#include "platform/vek/api/debug.h"
#include "platform/vek/api/modeler.h"
#include "qrx/session/interrupts.h"
#include "qrx/session/modeler.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/preferences.h"
#include "tests/support/host/installed.h"
#include "tests/support/model/modelTest.h"

namespace {

using namespace qrx;
using namespace std::chrono_literals;

TEST(Session, CountsItsStartsAndIgnoresAnUnmatchedStop) {
    // A stop without a start must not upset the count, or the two starts below would not balance
    // the two stops.
    stop_modeler();
    // Sets an unusual rounding mode to show that starting the session puts it back to nearest.
    std::fesetround(FE_UPWARD);
    start_modeler(true);
    start_modeler(true);
    const ObeRef<QRxPartition> scratch = QRxActivePartition::Get();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    stop_modeler();
    EXPECT_TRUE(KAPI_MODELER::is_started());
    stop_modeler();
    EXPECT_FALSE(KAPI_MODELER::is_started());

    // After a full stop, a new start makes the same scratch partition active again, so the
    // reference taken in the first session still compares equal.
    start_modeler(true);
    EXPECT_EQ(QRxActivePartition::Get(), scratch);
    stop_modeler();
}

TEST(Session, LeavesAKernelRunningThatItDidNotStart) {
    // Starts the kernel directly, before the session does, so the session's stop has to leave it
    // running. The lambda ends its process through _Exit, which skips exit handlers and
    // destructors, so the code reflects the state right after the stop.
    const auto run = [] {
        KAPI_MODELER::init();
        KAPI_MODELER::start();
        start_modeler(true);
        stop_modeler();
        std::_Exit(KAPI_MODELER::is_started() ? 0 : 1);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST(Preferences, AreWrittenWhenTheProcessExits) {
    const auto exit_with = [](std::int32_t value) {
        QRxUtil::GetPreferences()->GetZoduPreferences().SetDoBotherware(value);
        // std::exit runs the exit handlers, where the writing takes place; _Exit would skip them.
        std::exit(0);
    };
    // In this style the child runs the test binary again up to the death test, instead of
    // continuing from a fork, so it computes the changed value itself from the same stored
    // preferences.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::int32_t changed = QRxUtil::GetPreferences()->GetZoduPreferences().GetDoBotherware() + 4;
    EXPECT_EXIT(exit_with(changed), testing::ExitedWithCode(0), "");

    HuxScopedKey system;
    ASSERT_OK(HuxUtil::GetSystemKey(HKEY_CURRENT_USER, system.Receive()));
    // The parent's own preferences never saw the change, so the value is read from the registry
    // into a fresh object.
    QRxPreferences stored;
    stored.ReadPreferences(system);
    EXPECT_EQ(stored.GetZoduPreferences().GetDoBotherware(), changed);
}

using RunningSession = test::ModelTest;

TEST_F(RunningSession, ReportsAKernelFaultToTheHost) {
    struct Analytics : test::Installed<EKxKVTUtil> {
        Analytics() : Installed(HuxGuidForEKxKVTUtil) {}
        void ReportSignal(int number) override { signal = number; }
        void ReportSecurityIssue(std::int32_t, bool) override {}
        bool IsTSplineAnalyticsEnabled() const override { return false; }
        // Stays 0 until the kernel's signal is passed on, so the value read at the end proves that
        // the host was told.
        int signal = 0;
    } analytics;

    EXPECT_EQ(HuxTextCommand::Find(L"EnableVEKDumpOnFault")->Execute(L"anything"),
              L"VEK dump on fault enabled.");
    // The dump goes to the error stream, so capturing starts just before the signal. The dump is
    // switched off again afterwards to keep it from affecting later tests.
    testing::internal::CaptureStderr();
    VEK::report_signal(11);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("report_signal"));
    KAPI_DEBUG::set_fatal_dump(false);
    EXPECT_EQ(analytics.signal, 11);
}

TEST(KernelErrorTexts, AreCopiedOnlyWhenTheyFit) {
    const std::wstring text = L"Access violation";
    // The text has 16 characters, so the capacities are 0, 16 and 17. Only 17 leaves room for the
    // terminator; with less, the buffer stays as it was, and the length is returned in each case.
    for (const std::size_t capacity : {std::size_t{0}, text.size(), text.size() + 1}) {
        wchar_t buffer[32] = L"untouched";
        EXPECT_EQ(HuxFacility::Find(20)->GetMessageText(VEK::error::kAccessViolation, buffer, capacity),
                  text.size());
        EXPECT_EQ(buffer, capacity > text.size() ? text : L"untouched");
    }
}

using Version = std::pair<int, int>;

Version KernelVersion() {
    Version version;
    QRxCurrentModelerVersion::GetCurrentAlgorithmVersion(version.first, version.second);
    return version;
}

TEST(ModelerVersion, StandsForAKernelVersion) {
    // Versions 0 and 7 both give 208; from 8 to 22 the kernel's major number is 201 higher, so 19
    // gives 220. Minor numbers follow no single rule, which is why 22.1 and 22.3 each have a row.
    // Version 232 stands for itself.
    const std::pair<QRxModelerVersion, Version> cases[] = {
        {{0}, {208, 0}},  {{7}, {208, 0}},      {{8}, {209, 0}},     {{19}, {220, 0}},     {{20}, {221, 1}},
        {{21}, {222, 2}}, {{22, 3}, {223, 22}}, {{22, 1}, {223, 0}}, {{232, 5}, {232, 5}},
    };
    for (const auto& [version, kernel] : cases) {
        const QRxSetModelerVersion scope(version);
        EXPECT_EQ(KernelVersion(), kernel);
    }
}

TEST(ModelerVersion, TheFirstScopeWinsUnlessItIsOverridden) {
    {
        // 18 + 201 = 219, and the minor 9 does not reach the kernel. This scope came first, so the
        // one for 21 inside it has no effect.
        const QRxSetModelerVersion outer({18, 9});
        {
            const QRxSetModelerVersion ignored({21, 0});
            // 219.0 already meets a minimum of 218.5, so nothing changes. A minimum of 220.0 does
            // raise the version, and the exact request for 210.1 can also lower it.
            const QRxEnsureMinimumVEKVersion met(218, 5);
            EXPECT_EQ(KernelVersion(), Version(219, 0));
            const QRxEnsureMinimumVEKVersion raised(220, 0);
            EXPECT_EQ(KernelVersion(), Version(220, 0));
            const QRxEnsureVEKVersion lowered(210, 1);
            EXPECT_EQ(KernelVersion(), Version(210, 1));
        }
        {
            // A null version brings back the current one, 232.0, for this block even though the
            // outer scope is still open.
            const QRxOverrideSetModelerVersion current(nullptr);
            EXPECT_EQ(KernelVersion(), Version(232, 0));
        }
        EXPECT_EQ(KernelVersion(), Version(219, 0));
        EXPECT_EQ(QRxSetModelerVersionBase::ModelerVersion(), QRxModelerVersion(18, 9));
        EXPECT_TRUE(QRxSetModelerVersionBase::IsModelerVersionSet());
    }
    EXPECT_EQ(KernelVersion(), Version(232, 0));
    EXPECT_FALSE(QRxSetModelerVersionBase::IsModelerVersionSet());
}

// Records whether the session is listening, so that a test can see when polling starts and stops,
// and lets the test press the button at a chosen moment.
struct CancelButton : QRxIUserInterrupter {
    void Start() override { listening = true; }
    void Stop() override { listening = false; }
    bool IsInterrupted() override { return pressed; }

    bool listening = false;
    bool pressed = false;
};

TEST(Interrupts, TheUserCancelsExceptInsideADisabler) {
    CancelButton button;
    {
        const vek_timer_interrupt_enabler enabler(true, 0, false, false, /*userInterruptible=*/true);
        EXPECT_FALSE(VEK::interrupt_requested());
        button.pressed = true;
        {
            // The press is held back while the disabler lives, and listening stops as well. Both
            // return when it ends, so the earlier press then counts.
            const vek_interrupt_disabler disabler;
            EXPECT_FALSE(VEK::interrupt_requested() || button.listening);
        }
        EXPECT_TRUE(button.listening && VEK::interrupt_requested());
        EXPECT_TRUE(enabler.IsUserInterrupted() && !enabler.IsTimeout());
    }
    EXPECT_FALSE(is_interruptable() || button.listening);
}

TEST(Interrupts, AnInnerTimeOutEndsWithItsScope) {
    const vek_timer_interrupt_enabler without_timeout(true, 0, false, false, true);
    {
        const vek_timer_interrupt_enabler inner(true, /*timeoutMs=*/1, /*restartTimer=*/true, false, true);
        // Sleeps well past the limit of 1 ms, so the request below comes from the time-out and not
        // from the user.
        std::this_thread::sleep_for(5ms);
        EXPECT_TRUE(VEK::interrupt_requested());
        EXPECT_TRUE(inner.IsTimeout() && !vek_user_interrupted());
    }
    // The outer scope has no time limit but keeps interrupts possible, so the expired inner timer
    // must leave no request behind.
    EXPECT_TRUE(is_interruptable());
    EXPECT_FALSE(VEK::interrupt_requested());
}

}  // namespace
