#pragma once

#include <vector>

namespace VEK {

/// The array in which the kernel hands out lists.
template <class T>
using vek_array = std::vector<T>;

}  // namespace VEK
