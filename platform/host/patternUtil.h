#pragma once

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
};
