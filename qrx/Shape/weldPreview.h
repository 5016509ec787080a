#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// A fillet weld's section at one point of its corner: the corner point and the toes on the two faces.
class Triangle {
public:
    Triangle(const GqGePoint3d& centre, const GqGePoint3d& leg1, const GqGePoint3d& leg2)
        : centre_(centre), leg1_(leg1), leg2_(leg2) {}
    Triangle& operator=(const Triangle&) = default;
    Triangle(const Triangle&) = default;
    ~Triangle() = default;

    const GqGePoint3d& GetCenter() const { return centre_; }
    const GqGePoint3d& GetLeg1() const { return leg1_; }
    const GqGePoint3d& GetLeg2() const { return leg2_; }
    void SetCenter(const GqGePoint3d& point) { centre_ = point; }
    void SetLeg1(const GqGePoint3d& point) { leg1_ = point; }
    void SetLeg2(const GqGePoint3d& point) { leg2_ = point; }

private:
    GqGePoint3d centre_;
    GqGePoint3d leg1_;
    GqGePoint3d leg2_;
};

/// Appends, for each edge where a face of the first list meets one of the second, the weld's section at its
/// start, middle and end (at three points along a closed one). False for no partition, an empty list or a
/// zero leg. With `legsFromThroat` the first length is a throat, and both legs follow from it. With
/// `fillHoles` the faces' holes are closed first. The working bodies are deleted afterwards.
bool GenerateFilletWeldPreviewTriangles(ObeRef<QRxPartition> partition, bool fillHoles,
                                        const ObeVector<QRxFACE>& faces1, const ObeVector<QRxFACE>& faces2,
                                        double leg1, double leg2, bool unused, bool legsFromThroat,
                                        GqGePoint3d unusedPoint, std::vector<Triangle>& triangles);

}  // namespace qrx
