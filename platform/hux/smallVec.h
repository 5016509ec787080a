#pragma once

#include <vector>

/// The host's list for the few items that most calls pass.
template <class T>
using HuxOptimalSmallVec = std::vector<T>;
