#pragma once

#include "platform/obe/allocator.h"
#include "platform/obe/migrator.h"

class QRxBrepFeature;

/// Gives a segment a new, empty component of brep features as its root and a new identity.
class QRxBrepSegPseudoPartMigrator final : public ObeSegmentMigrator {
public:
    QRxBrepSegPseudoPartMigrator();

    void Migrate(ObeSegmentMigrationContext* context) override;
};

/// The features of a segment whose records were stored at the version before the feature types of release 24.
class QRxFixCmRdBrepFeaturesMigrationContext final : public ObeSegmentMigrationContext {
public:
    explicit QRxFixCmRdBrepFeaturesMigrationContext(ObeSegment* segment)
        : ObeSegmentMigrationContext(segment) {}

    /// In reading order; the segment owns them.
    ObeVector<QRxBrepFeature*> features;
};

/// Gives those features the types of release 24 through the host's feature-type utility, unless the segment's
/// component says that this was done ("R24FeatureTypesMigrated"). It never sets that mark itself.
class QRxFixCmRdBrepFeaturesMigrator final : public ObeSegmentMigrator {
public:
    QRxFixCmRdBrepFeaturesMigrator();

    void Migrate(ObeSegmentMigrationContext* context) override;
    ObeSegmentMigrationContext* AllocateContext(ObeSegment* segment) override;
};

namespace qrx {

/// The process's feature-type migrator.
const QRxFixCmRdBrepFeaturesMigrator& FeatureTypesMigrator();

/// The kind of version information that says which release wrote a document's features.
inline constexpr std::uint32_t kFeatureVersionKind = 3;

}  // namespace qrx
