#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace test {

/// Calls `produce` here, and `check` with its bytes in a fresh process, whose failures fail this test.
/// That process runs the current test from its start, so make this call the test's only step.
void CheckInAnotherProcess(const std::function<std::vector<std::byte>()>& produce,
                           const std::function<void(const std::vector<std::byte>&)>& check);

}  // namespace test
