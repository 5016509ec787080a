#pragma once

#include <cstdint>

#include "platform/host/interface.h"

class ObeSegment;
namespace VEK {
class BODY;
}

extern const HuxGUID HuxGuidForEKxTSplineUtil;

/// The host's side of free-form modelling.
class EKxTSplineUtil : public EKxIdentified<HuxGuidForEKxTSplineUtil> {
public:
    ~EKxTSplineUtil() override;

    /// The segment in whose partition the faces that explain a failed build are to be kept, or null.
    /// `context` is what the host passed to the build.
    virtual ObeSegment* GetErrorSegment(void* context) const = 0;

    /// The free-form body that the host keeps for a segment while it replays; null where it has none.
    virtual VEK::BODY* GetBodyOfSegment(const ObeSegment* segment) const;

    /// Told after each step of an undo, redo or abort that moved a free-form surface.
    virtual void OnTSplineDataChanged();

    /// The host's behaviour version of free-form surfaces; each part stays 0 unless the host sets it.
    virtual void GetTSplineVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& patch) const;
};
