/*
 * Keeps a stack of records for carrying a profile along a path with as little turning as possible,
 * and answers from the top one. A record is pushed empty, is filled by an
 * `InitializeMinimumRotationFrame` overload, of which the others build on the one that takes
 * curves, and then serves `EvaluateMinimumRotationFrame`. `GetProfileOrientationAtParam` and
 * `GetOffsetPath` work on curves passed to them and need just a pushed record, whose flip they
 * overwrite. The controller ties a push and its pop to a scope.
 */
#include "qrx/Shape/minimumRotationFrame.h"

#include <cmath>

#include "platform/host/patternUtil.h"
#include "platform/hux/messages.h"
#include "qrx/Shape/detail/framedPath.h"
#include "qrx/Shape/detail/offsetPath.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/scratchPartitions.h"

struct QRxMinimumRotationFrameSingleton::Record {
    /// The curves of the path that were made for the record.
    std::vector<std::unique_ptr<GqGeCurve3d>> owned;
    /// Null until the record is initialised.
    std::unique_ptr<qrx::FramedPath> path;
    // The frame that motions are measured from, taken once, at the start distance.
    qrx::PathFrame start;
    bool flip = false;
    // Until an initialisation sets it, -1 falls among the versions up to 2299, whose frames are
    // not made square again.
    std::int32_t version = -1;
};

QRxMinimumRotationFrameSingleton* QRxMinimumRotationFrameSingleton::m_pMinimumRotationFrameSingleton =
    nullptr;

QRxMinimumRotationFrameSingleton* QRxMinimumRotationFrameSingleton::GetMinimumRotationFrameSingleton() {
    // Outside the transacted segments, so that an undo cannot bring back a record that was popped.
    static QRxMinimumRotationFrameSingleton stack;
    return m_pMinimumRotationFrameSingleton = &stack;
}

// The stack owns the record, and each push needs its own pop, which deletes it.
void QRxMinimumRotationFrameSingleton::PushMinimumRotationFrame() { records_.push_back(new Record); }

void QRxMinimumRotationFrameSingleton::PopMinimumRotationFrame() {
    if (records_.empty()) return;
    delete records_.back();
    records_.pop_back();
}

bool QRxMinimumRotationFrameSingleton::IsMinimumRotationFrameInitialized() const {
    return !records_.empty() && records_.back()->path;
}

void QRxMinimumRotationFrameSingleton::SetFlip(bool flip) {
    // The start frame is not taken again, so the change shows in later evaluations but not in
    // where they are measured from.
    if (IsMinimumRotationFrameInitialized()) records_.back()->flip = flip;
}

void QRxMinimumRotationFrameSingleton::InitializeMinimumRotationFrame(const ObeVector<GqGeCurve3d*>& curves,
                                                                      bool flip, double startDistance,
                                                                      std::int32_t version) {
    if (records_.empty()) return;
    // The whole record is replaced, so the curves and path of an earlier initialisation go even
    // where the new one fails. The overloads below therefore add their curves to `owned` after
    // this call: added before it, they would be deleted here.
    Record& record = *records_.back() = {.flip = flip, .version = version};
    if (!std::isfinite(startDistance)) return;
    record.path = qrx::FramedPath::along(curves, QRxScratchPartition::GetScratchPartition(), version);
    if (record.path) record.start = record.path->frameAt(startDistance, flip);
}

void QRxMinimumRotationFrameSingleton::InitializeMinimumRotationFrame(const QRxCOEDGE& coedge,
                                                                      ObeSegment* segment, bool flip,
                                                                      double startDistance,
                                                                      std::int32_t version) {
    if (records_.empty()) return;
    std::unique_ptr<GqGeCurve3d> curve =
        qrx::make_curve3d(qrx::get_edge(coedge), segment, /*native=*/true, /*unbounded=*/false);
    // Makes distances run the way of the coedge rather than that of its edge.
    if (curve && qrx::is_ReverseCoedge(coedge)) curve->reverseParam();
    InitializeMinimumRotationFrame({curve.get()}, flip, startDistance, version);
    // The path may go on using the curve, so it lives until the record is popped or initialised
    // again.
    records_.back()->owned.push_back(std::move(curve));
}

template <class Loop>
void QRxMinimumRotationFrameSingleton::InitializeFromLoop(ObeRef<Loop> loop, ObeSegment* segment, bool flip,
                                                          double startDistance, std::int32_t version) {
    const EKxPatternUtil* patterns = EKxFind<EKxPatternUtil>();
    if (records_.empty() || !patterns) return;
    ObeVector<GqGeCurve3d*> curves;
    patterns->GetLoopCurves(loop, segment, curves);
    if (curves.empty()) return;
    InitializeMinimumRotationFrame(curves, flip, startDistance, version);
    // The curves that the utility gave are the record's to delete from here on.
    for (GqGeCurve3d* curve : curves) records_.back()->owned.emplace_back(curve);
}

void QRxMinimumRotationFrameSingleton::InitializeMinimumRotationFrame(ObeRef<PLxLoop3> loop,
                                                                      ObeSegment* segment, bool flip,
                                                                      double startDistance,
                                                                      std::int32_t version) {
    InitializeFromLoop(loop, segment, flip, startDistance, version);
}

void QRxMinimumRotationFrameSingleton::InitializeMinimumRotationFrame(ObeRef<PLxLoop> loop,
                                                                      ObeSegment* segment, bool flip,
                                                                      double startDistance,
                                                                      std::int32_t version) {
    InitializeFromLoop(loop, segment, flip, startDistance, version);
}

void QRxMinimumRotationFrameSingleton::EvaluateMinimumRotationFrame(double distance,
                                                                    GqGeMatrix3d& transform) const {
    if (!IsMinimumRotationFrameInitialized() || !std::isfinite(distance)) return;
    const Record& record = *records_.back();
    transform = record.start.motionTo(record.path->extendedFrameAt(distance, record.flip));
}

bool QRxMinimumRotationFrameSingleton::GetProfileOrientationAtParam(
    GqGeCurve3d* curve, const GqGeVector3d& profile, const GqGeVector3d& across, std::int32_t count,
    double* params, bool flip, ObeRef<QRxScratchPartitionBase> partition,
    ObeVector<GqGeVector3d>& orientations) {
    if (records_.empty()) return false;
    records_.back()->flip = flip;
    // The flip above is stored even where this test turns the call down.
    if (!profile.isPerpendicularTo(across, {VEK::resabs, VEK::resabs}) || (count > 0 && !params))
        return false;
    HuxResultMessageParent messages;
    const std::unique_ptr<qrx::FramedPath> path =
        qrx::FramedPath::along({curve}, partition, records_.back()->version);
    // Messages raised while the path was made are dropped; the caller learns of a failure from the
    // return value.
    messages.AbortMessages();
    if (!path) return false;

    const GqGeInterval range = curve->interval();
    const qrx::PathFrame start = path->frameOn(0, flip ? range.upperBound() : range.lowerBound());
    // These are parameters of the curve, not distances. For a curve over 0 to 10 and the
    // parameters 2, 12 and 5, one vector is appended, 12 ends the loop, and the answer is false.
    for (std::int32_t i = 0; i < count && range.contains(params[i]); ++i) {
        orientations.push_back(start.motionTo(path->frameOn(0, params[i])) * profile);
    }
    // Counts what the list held before as well, so the caller passes an empty one. A `count` of 0
    // with an empty list gives true.
    return std::ssize(orientations) == count;
}

bool QRxMinimumRotationFrameSingleton::GetOffsetPath(const ObeVector<GqGeCurve3d*>& path,
                                                     const GqGePoint3d& point, bool flip,
                                                     ObeRef<QRxScratchPartitionBase> partition,
                                                     ObeVector<GqGeCurve3d*>& offset) {
    if (records_.empty()) return false;
    // The flip is just recorded; the making of the offset below takes no account of it.
    records_.back()->flip = flip;
    offset.clear();
    HuxResultMessageParent messages;
    for (std::unique_ptr<GqGeCurve3d>& curve : qrx::offset_path(path, point, partition))
        offset.push_back(curve.release());
    messages.AbortMessages();
    return !offset.empty();
}

QRxMinimumRotationFrameStackController::QRxMinimumRotationFrameStackController() {
    QRxMinimumRotationFrameSingleton::GetMinimumRotationFrameSingleton()->PushMinimumRotationFrame();
}

QRxMinimumRotationFrameStackController::~QRxMinimumRotationFrameStackController() {
    // Pops whatever record is on top, so controllers have to end in the reverse order of their
    // making, as locals do.
    QRxMinimumRotationFrameSingleton::GetMinimumRotationFrameSingleton()->PopMinimumRotationFrame();
}
