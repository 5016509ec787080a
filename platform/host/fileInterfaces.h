#pragma once

#include <string>

#include "platform/host/interface.h"
#include "platform/obe/ref.h"

class QRxPartition;

extern const HuxGUID HuxGuidForEKxGqIOxUtilities;
extern const HuxGUID HuxGuidForEKxRemoveVEKDataFromGraphicsSegmentUtil;

/// The host's reader of drawing files.
class EKxGqIOxUtilities : public EKxIdentified<HuxGuidForEKxGqIOxUtilities> {
public:
    ~EKxGqIOxUtilities() override;

    /// Writes the bodies of a drawing into a kernel text file; false on failure.
    virtual bool ConvertBodies(const std::wstring& drawingPath, const std::wstring& kernelFilePath) = 0;
};

/// Old documents kept kernel data in their graphics segments too.
class EKxRemoveVEKDataFromGraphicsSegmentUtil
    : public EKxIdentified<HuxGuidForEKxRemoveVEKDataFromGraphicsSegmentUtil> {
public:
    ~EKxRemoveVEKDataFromGraphicsSegmentUtil() override;

    /// Called for each partition of such a document, once it is restored.
    virtual void RemoveVEKData(ObeSegment* segment, ObeRef<QRxPartition> partition) = 0;
};
