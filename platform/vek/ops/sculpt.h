#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"
#include "platform/vek/model/sculptLimits.h"

namespace VEK::ops {

/// The closed regions into which some limits and a solid blank divide space. The chosen ones are those that a
/// limit bounds and that lie on the right side of all their limits: outside the blank for a fill, and inside
/// it for a drain. The limits stay as they are.
class Sculpture {
public:
    /// `blank` may be null. Things within `fuzz` of each other meet.
    /// Fails with `error::kBadArgument` or `error::kUnsupported`.
    Sculpture(BODY* blank, std::vector<SculptLimit> limits, double fuzz);
    ~Sculpture();

    void set_side(const BODY* limit, LimitSide side);

    bool changes_something(bool fill) const;
    /// A new solid of the chosen regions.
    /// Fails with `error::kFillChangedNothing` or `error::kInvalidResult`.
    BODY* volume(bool fill) const;
    /// A new sheet of the parts of the limits that bound them, facing out of them.
    /// Fails with `error::kFillChangedNothing` or `error::kInvalidResult`.
    BODY* skin(bool fill) const;
    /// Adds the regions to the blank or takes them from it, and returns it; `volume` without a blank. Fails
    /// where the blank has changed since the regions were found.
    /// Fails with `error::kBadArgument`, `error::kBadState`, `error::kFillChangedNothing`,
    /// `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported` or `error::kWrongEntityType`.
    BODY* apply(bool fill) const;

private:
    struct Regions;

    std::vector<bool> chosen(bool fill) const;
    std::vector<const ENTITY*> limit_bodies() const;

    BODY* blank_;
    std::vector<SculptLimit> limits_;
    std::unique_ptr<Regions> regions_;
};

}  // namespace VEK::ops
