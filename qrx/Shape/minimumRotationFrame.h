#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class GqGeCurve3d;
class PLxLoop;
class PLxLoop3;
class QRxScratchPartitionBase;

/// Frames that follow a path and turn about its tangent as little as can be.
///
/// It is a stack of records, of which every member acts on the top one; with an empty stack they do nothing
/// and answer false. There is one stack for the process, without a lock.
class QRxMinimumRotationFrameSingleton {
public:
    static QRxMinimumRotationFrameSingleton* GetMinimumRotationFrameSingleton();

    void PushMinimumRotationFrame();
    void PopMinimumRotationFrame();
    bool IsMinimumRotationFrameSingletonActive() const { return !records_.empty(); }
    bool IsMinimumRotationFrameInitialized() const;
    /// Whether distances count from the path's end. Only an initialised record takes it.
    void SetFlip(bool flip);

    /// Sets the path, and the frame at `startDistance` as the start frame. Each curve is bounded and starts
    /// where the one before ends; they stay the caller's, and must outlive the record. A failure leaves the
    /// record uninitialised. Up to `version` 2299 a frame's axes are not made square again.
    void InitializeMinimumRotationFrame(const ObeVector<GqGeCurve3d*>& curves, bool flip,
                                        double startDistance, std::int32_t version);
    /// The same along a coedge, or along the curves that the host's pattern utility gives for a loop.
    void InitializeMinimumRotationFrame(const QRxCOEDGE& coedge, ObeSegment* segment, bool flip,
                                        double startDistance, std::int32_t version);
    void InitializeMinimumRotationFrame(ObeRef<PLxLoop3> loop, ObeSegment* segment, bool flip,
                                        double startDistance, std::int32_t version);
    void InitializeMinimumRotationFrame(ObeRef<PLxLoop> loop, ObeSegment* segment, bool flip,
                                        double startDistance, std::int32_t version);

    /// The motion from the start frame to that at `distance`. A closed path wraps round, and an open one goes
    /// on straight. `transform` stays as it is for an uninitialised record, or a distance that is not finite.
    void EvaluateMinimumRotationFrame(double distance, GqGeMatrix3d& transform) const;

    /// Appends `profile` as the frame carries it from the curve's start, or with `flip` from its end, to each
    /// parameter, and stops at one outside the curve. `across` must be square to `profile`. True where
    /// `orientations` then holds `count` vectors.
    bool GetProfileOrientationAtParam(GqGeCurve3d* curve, const GqGeVector3d& profile,
                                      const GqGeVector3d& across, std::int32_t count, double* params,
                                      bool flip, ObeRef<QRxScratchPartitionBase> partition,
                                      ObeVector<GqGeVector3d>& orientations);

    /// The way that `point` goes as the frame follows `path`; for a point on the path, the rest of it.
    /// `offset` becomes new curves that the caller owns. Curves of `path` that run against it are reversed in
    /// place.
    bool GetOffsetPath(const ObeVector<GqGeCurve3d*>& path, const GqGePoint3d& point, bool flip,
                       ObeRef<QRxScratchPartitionBase> partition, ObeVector<GqGeCurve3d*>& offset);

private:
    struct Record;

    template <class Loop>
    void InitializeFromLoop(ObeRef<Loop> loop, ObeSegment* segment, bool flip, double startDistance,
                            std::int32_t version);

    static QRxMinimumRotationFrameSingleton* m_pMinimumRotationFrameSingleton;

    std::vector<Record*> records_;
};

/// Keeps a record on the stack while it lives.
class [[nodiscard]] QRxMinimumRotationFrameStackController {
public:
    QRxMinimumRotationFrameStackController();
    QRxMinimumRotationFrameStackController(const QRxMinimumRotationFrameStackController&) = delete;
    QRxMinimumRotationFrameStackController& operator=(const QRxMinimumRotationFrameStackController&) {
        return *this;
    }
    ~QRxMinimumRotationFrameStackController();
};
