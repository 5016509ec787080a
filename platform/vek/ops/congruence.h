#pragma once

#include <memory>
#include <optional>

#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// What is needed of a body to tell whether another is a moved copy of it. It refers to the body, which must
/// stay as it is.
class BodyFigure {
public:
    /// Fails with `error::kBadArgument` or `error::kFaceWithoutSurface`.
    explicit BodyFigure(const BODY* body);
    BodyFigure(BodyFigure&&) noexcept;
    ~BodyFigure();

    /// A rigid motion that lays each face and edge of this body onto one of `other`, within `tolerance`.
    /// Where the body is symmetric it is the one that turns least, and a reflection only when nothing else
    /// will do.
    std::optional<transf> motion_onto(const BodyFigure& other, double tolerance, bool allow_reflection) const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

}  // namespace VEK::ops
