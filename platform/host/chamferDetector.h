#pragma once

#include "platform/host/interface.h"

class QRxFACE;

extern const HuxGUID HuxGuidForEKxChamferDetectorUtil;

/// Tells which faces the host's chamfer features have made.
class EKxChamferDetectorUtil : public EKxIdentified<HuxGuidForEKxChamferDetectorUtil> {
public:
    enum Kind : int { kOneDistance = 0, kTwoDistances = 1, kDistanceAndAngle = 2 };

    ~EKxChamferDetectorUtil() override;

    /// False for any other face. `isCorner` is set for the face where several chamfers meet.
    virtual bool IsChamferFace(const QRxFACE& face, int& kind, double& distance, bool& isCorner) = 0;
};
