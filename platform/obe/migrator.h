#pragma once

#include <string_view>

#include "platform/obe/memory.h"

/// What a migrator keeps about one segment, from before its records load until it has been migrated.
class ObeSegmentMigrationContext : public ObeSegmented {
public:
    explicit ObeSegmentMigrationContext(ObeSegment* segment) : segment_(segment) {}
    ObeSegmentMigrationContext(const ObeSegmentMigrationContext&) = delete;
    ObeSegmentMigrationContext& operator=(const ObeSegmentMigrationContext&) = delete;
    virtual ~ObeSegmentMigrationContext() = default;

    ObeSegment* Segment() const { return segment_; }

private:
    ObeSegment* segment_;
};

/// Repairs whole segments of old documents. A host schedules it by name when it loads one.
class ObeSegmentMigrator {
public:
    /// Registers the migrator for as long as it lives; `name` must live as long.
    explicit ObeSegmentMigrator(std::wstring_view name);
    ObeSegmentMigrator(const ObeSegmentMigrator&) = delete;
    ObeSegmentMigrator& operator=(const ObeSegmentMigrator&) = delete;
    virtual ~ObeSegmentMigrator();

    /// Null when no migrator has that name.
    static ObeSegmentMigrator* Find(std::wstring_view name);

    /// Called when all objects of the load have been restored.
    virtual void Migrate(ObeSegmentMigrationContext* context) = 0;
    /// A new context, which the framework deletes.
    virtual ObeSegmentMigrationContext* AllocateContext(ObeSegment* segment);
    /// A context that the migrator keeps itself for that segment, used instead of a new one, which the
    /// framework does not delete; null (the default) when it keeps none.
    virtual ObeSegmentMigrationContext* SpecialContext(ObeSegment* segment);

private:
    std::wstring_view name_;
};

namespace Obe {

/// The context of a migrator that is scheduled for a segment which is being loaded; otherwise null.
ObeSegmentMigrationContext* SegmentMigrationContext(const ObeSegment* segment,
                                                    const ObeSegmentMigrator& migrator);

}  // namespace Obe
