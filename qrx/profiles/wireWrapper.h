#pragma once

#include <utility>
#include <vector>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "platform/gqge/vector2d.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace VEK {
class KAPI_WRAP_FACES;
}

namespace qrx {

/// Lays wire bodies that lie in a placed sketch plane onto one face without stretching.
class QRxWireWrapper {
public:
    virtual ~QRxWireWrapper() = default;

    /// `wrapped` is emptied and then gets each wrapped wire body with its face; the bodies lie in the
    /// wrapper's partition and belong to the caller. Version 70 and below fit each edge as a cubic B-spline;
    /// later versions map the edges exactly. A wire whose edges do not come out as one chain fails; the first
    /// such failure is returned after the other wires have been wrapped.
    virtual HuxResult wrapWires(const ObeVector<QRxBODY>& wires,
                                ObeVector<std::pair<QRxBODY, QRxFACE>>& wrapped, int version,
                                bool fixedTolerance) = 0;
    /// The face's parameters of a point of the flat plane. The second argument is not used.
    virtual HuxResult flatPointToParam(const GqGePoint2d& flat, const void*, GqGePoint2d& param) = 0;

protected:
    QRxWireWrapper() = default;
    QRxWireWrapper(const QRxWireWrapper&) = default;
    QRxWireWrapper& operator=(const QRxWireWrapper&) = default;
};

/// A wrapper for a plane, cylinder or cone face. The anchors, placement and the two numbers mean what they
/// mean for `QRxCreateFlatMap`. On failure `wrapper` is null; the host deletes a wrapper it is given.
/// `trackProgenitors` marks each new edge and vertex with the entity that it came from.
HuxResult QRxCreateWireWrapper(const QRxFACE& face, const GqGePoint2d& surfaceAnchor,
                               const GqGeVector2d& surfaceDirection, const GqGeMatrix3d& placement,
                               const GqGePoint2d& flatAnchor, const GqGeVector2d& flatDirection, double,
                               double, QRxWireWrapper*& wrapper, ObeRef<QRxPartition> partition,
                               bool trackProgenitors, bool flipSense);

/// Whether the face can be wrapped over: a plane, or a circular cylinder or cone.
bool canBeWrapped(const QRxFACE& face);

/// Lays a planar wire body over connected faces, starting where its first vertex projects along a direction.
class QRxMultiFaceWrapper {
public:
    QRxMultiFaceWrapper(const ObeVector<QRxFACE>& faces, const QRxBODY& wires, const GqGeVector3d& direction,
                        ObeRef<QRxPartition> partition);
    ~QRxMultiFaceWrapper();
    QRxMultiFaceWrapper(const QRxMultiFaceWrapper&) = delete;
    QRxMultiFaceWrapper& operator=(const QRxMultiFaceWrapper&) = delete;

    /// A wire body in the partition. A first vertex that projects onto none of the faces fails with
    /// 0xE0120265.
    HuxResult compute(QRxBODY& result);
    /// The input edge, and the face, that an edge of the result came from.
    HuxResult getProgenitorEdge(const QRxEDGE& edge, QRxEDGE& progenitor) const;
    HuxResult getProgenitorFace(const QRxEDGE& edge, QRxFACE& face) const;

private:
    VEK::KAPI_WRAP_FACES* m_wrapper;
    ObeRef<QRxPartition> m_partition;
};

}  // namespace qrx
