#pragma once

#include <memory>

namespace VEK {
class equation;
}

/// Owns a kernel formula, or is null. Each copy has its own, so a handle equals only itself, unless both are
/// null.
class QRxequation {
public:
    QRxequation();
    /// Copies the formula, which may be null.
    explicit QRxequation(const VEK::equation* formula);
    QRxequation(const QRxequation& other) : QRxequation(other.Get()) {}
    QRxequation& operator=(const QRxequation& other);
    ~QRxequation();

    bool IsNULL() const { return formula_ == nullptr; }
    bool IsNotNULL() const { return formula_ != nullptr; }
    const VEK::equation* Get() const { return formula_.get(); }

    bool operator==(const QRxequation&) const = default;

private:
    std::unique_ptr<const VEK::equation> formula_;
};
