#include "qrx/records/migrators.h"

#include "platform/host/featureUtils.h"
#include "platform/obe/auxData.h"
#include "platform/obe/database.h"
#include "platform/obe/metaType.h"
#include "qrx/records/featureTree.h"

namespace {

constexpr std::string_view kTypesMigratedKey = "R24FeatureTypesMigrated";
constexpr std::int32_t kRelease24 = 24;

const QRxBrepSegPseudoPartMigrator pseudo_part_migrator;
const QRxFixCmRdBrepFeaturesMigrator feature_types_migrator;

}  // namespace

QRxBrepSegPseudoPartMigrator::QRxBrepSegPseudoPartMigrator()
    : ObeSegmentMigrator(L"QRxBrepSegPseudoPartMigrator") {}

void QRxBrepSegPseudoPartMigrator::Migrate(ObeSegmentMigrationContext* context) {
    ObeSegment* segment = context ? context->Segment() : nullptr;
    if (!segment) return;
    auto* component = new (ObeMeta<QRxBrepComponent>::Get(), segment) QRxBrepComponent;
    HuxGUID guid;
    guid.Randomize();
    segment->SetGuid(guid);
    segment->SetRoot(Obe::eFeatureComponentRoot, component);
}

QRxFixCmRdBrepFeaturesMigrator::QRxFixCmRdBrepFeaturesMigrator()
    : ObeSegmentMigrator(L"QRxFixCmRdBrepFeaturesMigrator") {}

ObeSegmentMigrationContext* QRxFixCmRdBrepFeaturesMigrator::AllocateContext(ObeSegment* segment) {
    return new (segment) QRxFixCmRdBrepFeaturesMigrationContext(segment);
}

void QRxFixCmRdBrepFeaturesMigrator::Migrate(ObeSegmentMigrationContext* context) {
    auto* features = dynamic_cast<QRxFixCmRdBrepFeaturesMigrationContext*>(context);
    if (!features || !features->Segment()) return;
    const ObeSegment& segment = *features->Segment();
    const ObeRef<ObeIDed> root = segment.Root(Obe::eFeatureComponentRoot);
    const ObeIDed* component = root.Get();
    if (!component || !ObeMeta<QRxBrepComponent>::Get()->IsMetaBaseOf(component->GetMeta())) return;

    const ObeDatabase* database = segment.Database();
    const bool older_than_24 =
        database && database->VersionInfo(qrx::kFeatureVersionKind).MajorRelease() < kRelease24;
    bool migrated = false;
    if (const ObeAuxData* aux = component->GetObAuxData()) aux->GetValue(kTypesMigratedKey, migrated);
    if (migrated) return;
    // Without the host's table the stored types stay as they are.
    const EKxFeatExtLibUtil* types = EKxFind<EKxFeatExtLibUtil>();
    if (!types) return;
    for (QRxBrepFeature* feature : features->features)
        if (feature)
            feature->SetFeatureType(types->RemapRelease24FeatureType(feature->FeatureType(), older_than_24));
}

const QRxFixCmRdBrepFeaturesMigrator& qrx::FeatureTypesMigrator() { return feature_types_migrator; }
