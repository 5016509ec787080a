#pragma once

#include "platform/obe/ref.h"

class QRxPartition;

/// Makes the geometry library allocate in the segment of the object that it works for, and work on an entity
/// with that entity's partition active. Calls are counted; the last `ObeGeTerminate` puts the former hooks
/// back, and an unmatched one does nothing.
void ObeGeInitialize();
void ObeGeTerminate();

/// Raises `Flag` while it lives. These markers do not nest: the first to end lowers it.
template <bool& Flag>
class [[nodiscard]] QRxFlagMarker {
public:
    QRxFlagMarker() { Flag = true; }
    QRxFlagMarker(const QRxFlagMarker&) = delete;
    QRxFlagMarker& operator=(const QRxFlagMarker&) = delete;
    ~QRxFlagMarker() { Flag = false; }
};

/// Geometry is allocated in the untransacted transient segment.
class QRxObeTransientSegmentForGqGe {
public:
    static bool UseTransientSegment() { return c_bUseTransientSegment; }

private:
    static bool c_bUseTransientSegment;
    QRxFlagMarker<c_bUseTransientSegment> marker_;
};

// These choose the partition for geometry work. Of several that are alive, the one that is first here
// decides.

class QRxObeUseScratchPartition {
public:
    static bool UseScratchPartition() { return c_bUseScratchPartition; }

private:
    static bool c_bUseScratchPartition;
    QRxFlagMarker<c_bUseScratchPartition> marker_;
};

class QRxObeUseScratchPartitionManualClear {
public:
    static bool UseScratchPartitionManualClear() { return c_bUseScratchPartitionManualClear; }

private:
    static bool c_bUseScratchPartitionManualClear;
    QRxFlagMarker<c_bUseScratchPartitionManualClear> marker_;
};

/// These markers nest.
class [[nodiscard]] QRxObeUseSpecifiedPartition {
public:
    explicit QRxObeUseSpecifiedPartition(ObeRef<QRxPartition> partition);
    QRxObeUseSpecifiedPartition(const QRxObeUseSpecifiedPartition&) = delete;
    QRxObeUseSpecifiedPartition& operator=(const QRxObeUseSpecifiedPartition&) = delete;
    ~QRxObeUseSpecifiedPartition();

    static bool UseSpecifiedPartition() { return c_bUseSpecifiedPartition; }
    static ObeRef<QRxPartition> GetSpecifiedPartition() { return c_rSpecifiedPartition; }

private:
    static bool c_bUseSpecifiedPartition;
    static ObeRef<QRxPartition> c_rSpecifiedPartition;

    bool saved_flag_;
    ObeRef<QRxPartition> saved_partition_;
};
