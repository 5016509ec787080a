#pragma once

#include "platform/host/interface.h"

class ObeSegment;

extern const HuxGUID HuxGuidForEKxBody;

/// Tells where a document keeps its bodies. It lies in that document's interface set.
class EKxBody : public EKxIdentified<HuxGuidForEKxBody, EKxInterface> {
public:
    ~EKxBody() override;

    /// The segment whose entity container holds the document's bodies; may be null.
    virtual ObeSegment* BodySegment() const = 0;
    /// The same for the document's second set of bodies, where it has one.
    virtual ObeSegment* AlternateBodySegment() const = 0;
};
