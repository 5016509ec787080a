#pragma once

#include <cstdint>

#include "platform/host/interface.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"

class GqGeCurve3d;
/// The host's loops of sketch curves, in a plane and in space. The library only passes them on.
class PLxLoop;
class PLxLoop3;

extern const HuxGUID HuxGuidForEKxPatternUtil;

/// What the host knows of its patterns and their paths.
class EKxPatternUtil : public EKxIdentified<HuxGuidForEKxPatternUtil> {
public:
    ~EKxPatternUtil() override;

    /// Both append new curves in `segment`, in the order of the loop, which the caller owns.
    virtual void GetLoopCurves(ObeRef<PLxLoop3> loop, ObeSegment* segment,
                               ObeVector<GqGeCurve3d*>& curves) const = 0;
    virtual void GetLoopCurves(ObeRef<PLxLoop> loop, ObeSegment* segment,
                               ObeVector<GqGeCurve3d*>& curves) const = 0;

    /// Whether a feature type of the host's is that of a pattern of the kind. A host that keeps no patterns
    /// among its features says no.
    virtual bool IsMirrorPatternType(std::uint16_t featureType) const;
    virtual bool IsPolarPatternType(std::uint16_t featureType) const;
    virtual bool IsRectangularPatternType(std::uint16_t featureType) const;
    virtual bool IsSketchDrivenPatternType(std::uint16_t featureType) const;
};
