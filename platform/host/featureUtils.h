#pragma once

#include <cstdint>
#include <string>

#include "platform/host/featureId.h"
#include "platform/host/interface.h"
#include "platform/hux/smallVec.h"

class ObeVMeta;

extern const HuxGUID HuxGuidForEKxFeatExtLibUtil;
extern const HuxGUID HuxGuidForEKxDerivedPartUtil;
extern const HuxGUID HuxGuidForEKxPunchFactory;

/// The host's codes of feature types, which the library stores without reading them.
class EKxFeatExtLibUtil : public EKxIdentified<HuxGuidForEKxFeatExtLibUtil> {
public:
    ~EKxFeatExtLibUtil() override;

    /// The type of a node that is not there.
    virtual std::uint16_t DefaultFeatureType() const = 0;
    virtual std::wstring FeatureTypeName(std::uint16_t type) const = 0;
    /// Today's code for a code that records of an old version stored.
    virtual std::uint16_t ConvertVersion0FeatureType(std::uint8_t type) const = 0;
    virtual std::uint16_t ConvertVersion1FeatureType(std::uint16_t type) const = 0;
    virtual std::uint16_t ConvertVersion2FeatureType(std::uint16_t type) const = 0;
    virtual std::uint16_t ConvertVersion3FeatureType(std::uint16_t type) const = 0;
    /// The code that release 24 gave to a code of a document that was written before the codes of release 24
    /// were settled; `olderThan24` says whether the document is of an earlier release.
    virtual std::uint16_t RemapRelease24FeatureType(std::uint16_t type, bool olderThan24) const = 0;
};

/// The host's rules for parts made from other parts.
class EKxDerivedPartUtil : public EKxIdentified<HuxGuidForEKxDerivedPartUtil> {
public:
    ~EKxDerivedPartUtil() override;

    /// Whether clearing a component may remove its node of a derived component.
    virtual bool CanRemoveDerivedComponent(const ObeVMeta& node) const = 0;
};

/// Builds the identifiers by which the host finds a punch again.
class EKxPunchFactory : public EKxIdentified<HuxGuidForEKxPunchFactory> {
public:
    ~EKxPunchFactory() override;

    virtual std::string GenerateRobustPunchId(const HuxOptimalSmallVec<NMxFeatureId>& ids) const = 0;
};
