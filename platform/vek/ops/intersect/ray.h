#pragma once

#include <span>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK::ops {

struct Ray {
    position start;
    unit_vector direction;
    /// Edges and vertices within this distance are hit; never less than `resabs`.
    double radius = 0;
};

struct RayHit {
    ENTITY* entity;
    /// From the start of the ray.
    double distance;
};

/// The faces, edges and vertices of `targets` that `ray` meets, nearest first and one for each crossing: a
/// vertex stands for its edges and an edge for its faces. A ray that starts on a face meets it at 0.
/// Fails with `error::kBadArgument`, `error::kFailed` or `error::kUnsupported`.
std::vector<RayHit> fire_ray(const Ray& ray, std::span<ENTITY* const> targets);

}  // namespace VEK::ops
