#pragma once

#include <cstdint>

#include "platform/host/tsplineUtil.h"
#include "tests/support/host/installed.h"

class ObeSegment;

namespace test {

/// The host's free-form utility as the free-form tests need it: no error segment, data changes unheard, and
/// the library version 4.0.2.
struct TSplineHost : Installed<EKxTSplineUtil> {
    TSplineHost() : Installed(HuxGuidForEKxTSplineUtil) {}
    ObeSegment* GetErrorSegment(void*) const override { return nullptr; }
    void OnTSplineDataChanged() override {}
    void GetTSplineVersion(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c) const override {
        a = 4, b = 0, c = 2;
    }
};

}  // namespace test
