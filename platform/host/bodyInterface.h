#pragma once

#include <vector>

#include "platform/host/interface.h"
#include "platform/obe/ref.h"

class ObeSegment;
class ObeZoduEntityWrapper;

extern const HuxGUID HuxGuidForEKxBody;

/// Tells where a document keeps its bodies. It lies in that document's interface set.
class EKxBody : public EKxIdentified<HuxGuidForEKxBody, EKxInterface> {
public:
    ~EKxBody() override;

    /// The segment whose entity container holds the document's bodies; may be null.
    virtual ObeSegment* BodySegment() const = 0;
    /// The same for the document's second set of bodies, where it has one.
    virtual ObeSegment* AlternateBodySegment() const = 0;

    using Wrappers = std::vector<ObeRef<ObeZoduEntityWrapper>>;
    /// The wrappers of the kernel bodies that the document keeps for `segment`, and those of its free-form
    /// bodies. A document that lists none answers empty lists.
    virtual Wrappers EntityWrappers(const ObeSegment* segment) const;
    virtual Wrappers TSplineWrappers(const ObeSegment* segment) const;
};
