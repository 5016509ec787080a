#pragma once

#include <utility>

namespace qrx {

/// Gives a process-wide setting a value, and puts the former one back when it ends.
template <class T>
class ValueScope {
public:
    ValueScope(T& setting, T value) : setting_(setting), former_(std::exchange(setting, value)) {}
    ValueScope(const ValueScope&) = delete;
    ValueScope& operator=(const ValueScope&) = delete;
    ~ValueScope() { setting_ = former_; }

private:
    T& setting_;
    T former_;
};

}  // namespace qrx
