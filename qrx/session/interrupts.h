#pragma once

// An interrupted kernel call fails and changes nothing. All state here is process-wide.
namespace qrx {

/// The host's way to cancel an operation. The newest interrupter is the one that is asked, so they must be
/// destroyed in the reverse order of their construction.
class QRxIUserInterrupter {
public:
    /// User interruption is being switched on.
    virtual void Start() = 0;
    /// It is being switched off, or the time has run out.
    virtual void Stop() = 0;
    /// Polled often.
    virtual bool IsInterrupted() = 0;
    virtual ~QRxIUserInterrupter();

    QRxIUserInterrupter(const QRxIUserInterrupter&) = delete;
    QRxIUserInterrupter& operator=(const QRxIUserInterrupter&) = delete;

protected:
    QRxIUserInterrupter();

private:
    QRxIUserInterrupter* previous_;
};

/// The interrupter that never interrupts.
class QRxUserInterrupt : public QRxIUserInterrupter {
public:
    void Start() override {}
    void Stop() override {}
    bool IsInterrupted() override { return false; }
};

/// Installs or removes the kernel's interrupt callback. A `timeoutMs` of 0 leaves the time-out as it is;
/// without `restartTimer` it counts from the last restart.
bool set_vek_interrupt(bool enable, double timeoutMs, bool restartTimer, bool userInterruptible);
/// The same, without user interruption.
bool set_vek_timer_interrupt(bool enable, double timeoutMs, bool restartTimer);

/// Polls as the kernel does.
bool get_interrupt();
/// Why the last poll interrupted; forgotten when the callback is next installed.
bool vek_timed_out();
bool vek_user_interrupted();
/// Whether the kernel has a callback.
bool is_interruptable();

/// What a scope puts back when it ends.
struct vek_interrupt_settings {
    static vek_interrupt_settings current();
    void restore() const;

    double timeout_seconds;
    bool installed;
    bool user_interruptible;
};

/// Nothing is interrupted while it lives. The time-out's clock keeps running.
class [[nodiscard]] vek_interrupt_disabler {
public:
    vek_interrupt_disabler();
    vek_interrupt_disabler(const vek_interrupt_disabler&) = delete;
    vek_interrupt_disabler& operator=(const vek_interrupt_disabler&) = delete;
    ~vek_interrupt_disabler();

private:
    vek_interrupt_settings saved_;
};

/// Calls `set_vek_interrupt`. When it ends, a `userInterruptible` scope puts back what it found, and any
/// other removes the callback that it installed.
class [[nodiscard]] vek_timer_interrupt_enabler {
public:
    vek_timer_interrupt_enabler(bool enable, double timeoutMs, bool restartTimer, bool /*unused*/,
                                bool userInterruptible);
    vek_timer_interrupt_enabler(const vek_timer_interrupt_enabler&) = delete;
    vek_timer_interrupt_enabler& operator=(const vek_timer_interrupt_enabler&) = delete;
    ~vek_timer_interrupt_enabler();

    /// False unless this scope installed the callback.
    bool IsTimeout() const { return installed_ && vek_timed_out(); }
    bool IsUserInterrupted() const { return installed_ && vek_user_interrupted(); }

private:
    vek_interrupt_settings saved_;
    bool installed_;
    bool restores_;
};

/// While one that is `on` lives, attribute definitions report their legacy save names.
class [[nodiscard]] vek_legacy_attri_name_enabler {
public:
    explicit vek_legacy_attri_name_enabler(bool on);
    vek_legacy_attri_name_enabler(const vek_legacy_attri_name_enabler&) = delete;
    vek_legacy_attri_name_enabler& operator=(const vek_legacy_attri_name_enabler&) = delete;
    ~vek_legacy_attri_name_enabler();

private:
    bool on_;
};

bool is_legacy_attribute_name_enabled();

}  // namespace qrx
