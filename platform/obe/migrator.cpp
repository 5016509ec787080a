#include "platform/obe/migrator.h"

#include "platform/obe/detail/migration.h"

namespace {

/// Never destroyed: migrators are statics, and leave it in their destructors.
std::vector<ObeSegmentMigrator*>& Migrators() {
    static auto* const migrators = new std::vector<ObeSegmentMigrator*>;
    return *migrators;
}

constinit std::vector<const Obe::detail::Migration*> scheduled;

}  // namespace

ObeSegmentMigrator::ObeSegmentMigrator(std::wstring_view name) : name_(name) { Migrators().push_back(this); }

ObeSegmentMigrator::~ObeSegmentMigrator() { std::erase(Migrators(), this); }

ObeSegmentMigrator* ObeSegmentMigrator::Find(std::wstring_view name) {
    const auto found = std::ranges::find(Migrators(), name, &ObeSegmentMigrator::name_);
    return found == Migrators().end() ? nullptr : *found;
}

ObeSegmentMigrationContext* ObeSegmentMigrator::AllocateContext(ObeSegment* segment) {
    return new ObeSegmentMigrationContext(segment);
}

ObeSegmentMigrationContext* ObeSegmentMigrator::SpecialContext(ObeSegment*) { return nullptr; }

namespace Obe {

ObeSegmentMigrationContext* SegmentMigrationContext(const ObeSegment* segment,
                                                    const ObeSegmentMigrator& migrator) {
    for (const detail::Migration* migration : scheduled)
        if (ObeSegmentMigrationContext* context = migration->ContextFor(segment, migrator)) return context;
    return nullptr;
}

detail::Migration::Migration(ObeSegmentMigrator& migrator, ObeSegment* segment)
    : migrator_(migrator), context_(migrator.SpecialContext(segment)) {
    if (!context_) {
        owned_.reset(migrator.AllocateContext(segment));
        context_ = owned_.get();
    }
    scheduled.push_back(this);
}

detail::Migration::~Migration() { std::erase(scheduled, this); }

ObeSegmentMigrationContext* detail::Migration::ContextFor(const ObeSegment* segment,
                                                          const ObeSegmentMigrator& migrator) const {
    return &migrator == &migrator_ && context_ && context_->Segment() == segment ? context_ : nullptr;
}

}  // namespace Obe
