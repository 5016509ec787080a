#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// A named stopwatch. Starts nest: time counts from the outermost start to its stop.
class HuxProfiler {
public:
    explicit HuxProfiler(std::wstring_view name) : name_(name) {}

    void Start();
    /// Does nothing when it is not running.
    void Stop();

    const std::wstring& Name() const { return name_; }
    bool IsRunning() const { return depth_ > 0; }
    /// Nested starts included.
    std::uint64_t StartCount() const { return start_count_; }
    /// Of the runs that have ended.
    double Seconds() const;

private:
    std::wstring name_;
    int depth_ = 0;
    std::uint64_t start_count_ = 0;
    std::int64_t started_at_ = 0;
    std::int64_t total_counts_ = 0;
};

/// A stopwatch for one heading of the host's performance information.
class HuxTimerMonitor : public HuxProfiler {
public:
    enum class Kind { kModelling = 2 };

    /// The host can find a `published` monitor, as long as it lives.
    HuxTimerMonitor(Kind kind, std::wstring_view name, bool published);
    HuxTimerMonitor(const HuxTimerMonitor&) = delete;
    HuxTimerMonitor& operator=(const HuxTimerMonitor&) = delete;
    ~HuxTimerMonitor();

    /// Null when there is none.
    static const HuxTimerMonitor* Find(Kind kind, std::wstring_view name);

private:
    Kind kind_;
};
