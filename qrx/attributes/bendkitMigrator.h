#pragma once

#include "platform/obe/migrator.h"

/// Turns the legacy sheet-metal attributes of an old segment into the toolkit's marks. Of each legacy kind,
/// only an entity's oldest attribute is turned.
class QRxBendkitMigrator : public ObeSegmentMigrator {
public:
    QRxBendkitMigrator();

    void Migrate(ObeSegmentMigrationContext* context) override;
};
