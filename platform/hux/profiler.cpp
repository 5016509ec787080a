#include "platform/hux/profiler.h"

#include <vector>

#include "platform/os/clock.h"

namespace {
std::vector<const HuxTimerMonitor*> published_monitors;
}

void HuxProfiler::Start() {
    ++start_count_;
    if (depth_++ == 0) started_at_ = QueryPerformanceCounter();
}

void HuxProfiler::Stop() {
    if (depth_ > 0 && --depth_ == 0) total_counts_ += QueryPerformanceCounter() - started_at_;
}

double HuxProfiler::Seconds() const {
    return static_cast<double>(total_counts_) / static_cast<double>(QueryPerformanceFrequency());
}

HuxTimerMonitor::HuxTimerMonitor(Kind kind, std::wstring_view name, bool published)
    : HuxProfiler(name), kind_(kind) {
    if (published) published_monitors.push_back(this);
}

HuxTimerMonitor::~HuxTimerMonitor() { std::erase(published_monitors, this); }

const HuxTimerMonitor* HuxTimerMonitor::Find(Kind kind, std::wstring_view name) {
    for (const HuxTimerMonitor* monitor : published_monitors)
        if (monitor->kind_ == kind && monitor->Name() == name) return monitor;
    return nullptr;
}
