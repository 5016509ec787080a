#pragma once

#include <memory>

#include "platform/obe/migrator.h"

namespace Obe::detail {

/// One migrator, scheduled for one segment. `Obe::SegmentMigrationContext` finds it for as long as it lives.
class Migration {
public:
    Migration(ObeSegmentMigrator& migrator, ObeSegment* segment);
    Migration(const Migration&) = delete;
    Migration& operator=(const Migration&) = delete;
    ~Migration();

    void Run() { migrator_.Migrate(context_); }

    /// Null unless it is the migration of that segment by that migrator.
    ObeSegmentMigrationContext* ContextFor(const ObeSegment* segment,
                                           const ObeSegmentMigrator& migrator) const;

private:
    ObeSegmentMigrator& migrator_;
    std::unique_ptr<ObeSegmentMigrationContext> owned_;  // Null for the migrator's own special context.
    ObeSegmentMigrationContext* context_;
};

}  // namespace Obe::detail
