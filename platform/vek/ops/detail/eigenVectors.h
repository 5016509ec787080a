/*
 * Copies the three components between `vector` and Eigen's column vector, in either direction.
 */
#pragma once

#include <Eigen/Core>

#include "platform/vek/math/vector.h"

namespace VEK::ops {

inline Eigen::Vector3d to_eigen(const vector& v) { return {v.x(), v.y(), v.z()}; }
inline vector from_eigen(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace VEK::ops
