#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

/// Finds the point of an entity that lies farthest in a direction: on a vertex, on an edge, or inside a face
/// that bulges. The entity must not change while this lives.
class Extremes {
public:
    /// The entity is placed by its body's pending transform and then by `placement`. It must be bounded.
    /// Fails with `error::kBadArgument` or `error::kUnsupported`.
    explicit Extremes(const ENTITY* entity, const transf& placement = {});
    /// A bounded surface, which need not outlive this.
    explicit Extremes(const surface& support);
    Extremes(Extremes&&) noexcept;
    ~Extremes();

    /// Whether the entity has no points, as an empty body has not.
    bool empty() const;
    /// Of equally far points, a vertex comes before one of an edge, and that before one of a face.
    /// Fails with `error::kBadArgument`.
    position farthest(const vector& direction) const;
    /// The tight box.
    box bound() const;

private:
    class Bulge;

    transf placement_;
    std::vector<position> corners_;
    std::vector<std::pair<std::shared_ptr<const curve>, interval>> curves_;
    std::vector<std::unique_ptr<Bulge>> bulges_;
};

}  // namespace VEK::ops
