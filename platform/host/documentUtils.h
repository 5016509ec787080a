#pragma once

#include <cstdint>

#include "platform/host/interface.h"

class ObeSegment;
namespace VEK {
class BODY;
}

extern const HuxGUID HuxGuidForEKxWorkGeomUtil;
extern const HuxGUID HuxGuidForEKxDesignUnit;
extern const HuxGUID HuxGuidForEKxTranscriptMgrUtil;

/// How the host wants bodies found again when it replays its work geometry.
class EKxWorkGeomUtil : public EKxIdentified<HuxGuidForEKxWorkGeomUtil> {
public:
    ~EKxWorkGeomUtil() override;

    /// Take the first entity found, whatever body it lies on.
    virtual bool AcceptFirst() const = 0;
    /// Of several entities that match equally, keep the first.
    virtual bool KeepFirst() const = 0;
    /// The body that the host keeps under a node id; null when it keeps none.
    virtual VEK::BODY* BodyOfNode(std::uint32_t nodeId) const = 0;
};

/// The part of a document that a design unit is. It is an interface of the document.
class EKxDesignUnit : public EKxIdentified<HuxGuidForEKxDesignUnit, EKxInterface> {
public:
    ~EKxDesignUnit() override;

    /// The segment that holds the unit's bodies; may be null.
    virtual ObeSegment* Segment() const = 0;
};

/// The host's record of the commands it replays.
class EKxTranscriptMgrUtil : public EKxIdentified<HuxGuidForEKxTranscriptMgrUtil> {
public:
    ~EKxTranscriptMgrUtil() override;

    /// Whether a transcript is being replayed now.
    virtual bool IsReplaying() const = 0;
};
