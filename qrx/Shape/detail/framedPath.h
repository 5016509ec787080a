#pragma once

#include <memory>
#include <optional>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/pathFrames.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// Whether two points are one, as the ends of a path's curves must be.
bool coincide(const GqGePoint3d& a, const GqGePoint3d& b);

/// A wire of bounded curves, each of which starts where the one before ends. Null where they do not.
QRxBODY wire_along(const ObeVector<GqGeCurve3d*>& curves, ObeRef<QRxPartition> partition);

struct PathFrame {
    GqGePoint3d origin;
    GqGeVector3d tangent;
    GqGeVector3d rail;
    GqGeVector3d binormal;

    GqGeMatrix3d motionTo(const PathFrame& other) const;
};

/// A chain of curves, which it borrows, with frames of least rotation.
class FramedPath {
public:
    /// Null where the curves are no chain. It works in `partition`, and leaves nothing there.
    static std::unique_ptr<FramedPath> along(const ObeVector<GqGeCurve3d*>& curves,
                                             ObeRef<QRxPartition> partition, std::int32_t version);

    /// The frame at a parameter of one curve, turned by `twist` about its tangent.
    PathFrame frameOn(std::size_t index, double param, double twist = 0) const;
    /// The frame at a distance from the start or, with `flip`, from the end. An open path stops at its ends.
    PathFrame frameAt(double distance, bool flip) const;
    /// The same, but an open path goes on straight.
    PathFrame extendedFrameAt(double distance, bool flip) const;

private:
    double wrapped(double distance) const;
    double twistAfter(const PathFrame& previous, std::size_t index, double param, double twist) const;

    std::vector<const GqGeCurve3d*> curves_;
    std::vector<double> lengths_;
    double length_ = 0;
    bool closed_ = false;
    std::int32_t version_ = 0;
    KAPI_LEGACY::PATH_FRAMES rails_;
};

}  // namespace qrx
