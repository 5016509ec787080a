#pragma once

#include <cstdint>
#include <vector>

#include "platform/bendkit/bend.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/ref.h"
#include "qrx/Shape/shape.h"

class QRxPartition;

namespace VEK {
class KAPI_BEND;
}

/// Bends a body with the kernel's bend, one bend a call to `set_bend`.
class QRxFlangeBendPart : public QRxShape {
public:
    QRxFlangeBendPart(const QRxBODY& body, QRxTagManager* tagManager);
    ~QRxFlangeBendPart() override;

    void set_bend(const VEK::unit_vector& into, double radius, const VEK::position& root,
                  const VEK::unit_vector& towardsCentre, double angle);
    /// `count` points of the start plane pick the sections to bend.
    void set_bend(const VEK::unit_vector& into, double radius, const VEK::position& root,
                  const VEK::unit_vector& towardsCentre, double angle, std::uint64_t count,
                  VEK::position* points);
    /// A result whose faces would cross fails, and leaves the body as it was.
    HuxResult compute();

private:
    VEK::KAPI_BEND* bend() const;

    QRxBODY body_;
};

/// A sheet-metal flange in one call: the profile extruded along `direction`, trimmed by up to two bounding
/// bodies, less the cut bodies, then bent by the toolkit's bends. The flange is the profile body.
class QRxFlange {
public:
    QRxFlange(const ObeRef<QRxPartition>& partition, const QRxBODY& profile,
              const std::vector<QRxBODY>& cutBodies, const GqGeVector3d& direction,
              const std::vector<BK::Bend>& bends, const QRxCOEDGE& coedge, const QRxBODY& firstBound,
              const QRxBODY& secondBound, bool extrudeOnly, QRxTagManager* tagManager);
    QRxFlange(const QRxFlange&) = default;
    QRxFlange& operator=(const QRxFlange&) = default;
    virtual ~QRxFlange();

    /// A failed extrusion deletes the cut bodies, and a failed trim the profile and the bounds left: the host
    /// passes copies. Every cut and the bends are tried; the first failure is returned.
    HuxResult compute();

private:
    ObeRef<QRxPartition> partition_;
    QRxBODY profile_;
    ObeVector<QRxBODY> cutBodies_;
    GqGeVector3d direction_;
    std::vector<BK::Bend> bends_;
    /// Kept for the host.
    QRxCOEDGE coedge_;
    QRxTagManager* tagManager_;
    QRxBODY firstBound_;
    QRxBODY secondBound_;
    bool extrudeOnly_;
};
