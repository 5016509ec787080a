#include "qrx/session/interrupts.h"

#include <cstdint>
#include <utility>

#include "platform/os/clock.h"
#include "platform/vek/api/modeler.h"

namespace qrx {

namespace {

/// A time-out up to this, in whichever unit it is held, is none.
constexpr double kNoTimeout = 1e-6;
constexpr double kMillisecondsPerSecond = 1000;

QRxIUserInterrupter* current_interrupter = nullptr;
QRxUserInterrupt default_interrupter;

std::uint32_t legacy_name_scopes = 0;

class interrupt_VEK : public VEK::interrupt_callback {
public:
    enum class Cause { kNone, kTimeout, kUser };

    ~interrupt_VEK() override { tell(&QRxIUserInterrupter::Stop); }

    bool interrupt() override {
        if (timeout_seconds > kNoTimeout && elapsed_seconds() > timeout_seconds) {
            cause = Cause::kTimeout;
            tell(&QRxIUserInterrupter::Stop);
            return true;
        }
        if (user_interruptible && current_interrupter && current_interrupter->IsInterrupted()) {
            cause = Cause::kUser;
            return true;
        }
        return false;
    }

    bool install(bool for_user) {
        user_interruptible = for_user;
        cause = Cause::kNone;
        const bool installed = KAPI_MODELER::set_interrupt_callback(this).ok();
        tell(for_user ? &QRxIUserInterrupter::Start : &QRxIUserInterrupter::Stop);
        return installed;
    }

    void remove() {
        KAPI_MODELER::set_interrupt_callback(nullptr);
        timeout_seconds = 0;
        tell(&QRxIUserInterrupter::Stop);
    }

    void restart_timer() { start_ = QueryPerformanceCounter(); }

    double timeout_seconds = 0;
    Cause cause = Cause::kNone;
    bool user_interruptible = true;

private:
    static void tell(void (QRxIUserInterrupter::*event)()) {
        if (current_interrupter) (current_interrupter->*event)();
    }

    double elapsed_seconds() const {
        return static_cast<double>(QueryPerformanceCounter() - start_) / frequency_;
    }

    std::int64_t start_ = 0;
    double frequency_ = static_cast<double>(QueryPerformanceFrequency());
} callback;

}  // namespace

QRxIUserInterrupter::QRxIUserInterrupter() : previous_(std::exchange(current_interrupter, this)) {}

QRxIUserInterrupter::~QRxIUserInterrupter() {
    // One that ends out of turn leaves the chain, so that it never becomes current again.
    for (QRxIUserInterrupter** link = &current_interrupter; *link; link = &(*link)->previous_) {
        if (*link != this) continue;
        *link = previous_;
        break;
    }
}

bool set_vek_interrupt(bool enable, double timeoutMs, bool restartTimer, bool userInterruptible) {
    if (!enable) {
        callback.remove();
        return true;
    }
    const bool installed = callback.install(userInterruptible);
    if (!(timeoutMs > kNoTimeout)) return installed;
    if (restartTimer) callback.restart_timer();
    callback.timeout_seconds = timeoutMs / kMillisecondsPerSecond;
    return true;
}

bool set_vek_timer_interrupt(bool enable, double timeoutMs, bool restartTimer) {
    return set_vek_interrupt(enable, timeoutMs, restartTimer, /*userInterruptible=*/false);
}

bool get_interrupt() { return callback.interrupt(); }

bool vek_timed_out() { return callback.cause == interrupt_VEK::Cause::kTimeout; }

bool vek_user_interrupted() { return callback.cause == interrupt_VEK::Cause::kUser; }

bool is_interruptable() {
    VEK::interrupt_callback* installed = nullptr;
    return KAPI_MODELER::get_interrupt_callback(installed).ok() && installed;
}

vek_interrupt_settings vek_interrupt_settings::current() {
    return {callback.timeout_seconds, is_interruptable(), callback.user_interruptible};
}

void vek_interrupt_settings::restore() const {
    if (!installed) return callback.remove();
    callback.install(user_interruptible);
    callback.timeout_seconds = timeout_seconds;
}

vek_interrupt_disabler::vek_interrupt_disabler() : saved_(vek_interrupt_settings::current()) {
    callback.remove();
}

vek_interrupt_disabler::~vek_interrupt_disabler() {
    if (saved_.installed) saved_.restore();
}

vek_timer_interrupt_enabler::vek_timer_interrupt_enabler(bool enable, double timeoutMs, bool restartTimer,
                                                         bool, bool userInterruptible)
    : saved_(vek_interrupt_settings::current()),
      installed_(set_vek_interrupt(enable, timeoutMs, restartTimer, userInterruptible) && enable),
      restores_(userInterruptible) {}

vek_timer_interrupt_enabler::~vek_timer_interrupt_enabler() {
    if (restores_)
        saved_.restore();
    else if (installed_)
        callback.remove();
}

vek_legacy_attri_name_enabler::vek_legacy_attri_name_enabler(bool on) : on_(on) { legacy_name_scopes += on_; }

vek_legacy_attri_name_enabler::~vek_legacy_attri_name_enabler() { legacy_name_scopes -= on_; }

bool is_legacy_attribute_name_enabled() { return legacy_name_scopes != 0; }

}  // namespace qrx
