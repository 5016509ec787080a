#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/curve3d.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/handles.h"

namespace VEK {
class curve;
}

/// A rip line on a plane, cylinder or cone face of a sheet: the line that is straight once the face is laid
/// out flat, between two points of it or from a point along a direction to where it leaves the face.
class QRxRip : public QRxShape {
public:
    QRxRip(const QRxFACE& face, const GqGePoint3d& start, const GqGePoint3d& end);
    QRxRip(const QRxFACE& face, const GqGePoint3d& start, const GqGeVector3d& direction);
    ~QRxRip() override;

    /// A new curve in the untransacted transient segment, unbounded, native or over a copy of the kernel's;
    /// null where there is no line. Each call computes the line again.
    std::unique_ptr<GqGeCurve3d> GetCurve(bool native);
    /// A new free edge on the line, bounded; null where there is none.
    QRxEDGE GetEdge();

private:
    /// The kernel's line, which the caller owns; null where there is none.
    VEK::curve* computeLine();

    QRxFACE m_face;
    GqGePoint3d m_start;
    GqGePoint3d m_end;
    GqGeVector3d m_direction;
    std::int32_t m_form;
};

namespace qrx {

/// Sweeps `profile` in place along the normals of the faces of `body` into a single-sided sheet, and merges
/// what lies on one surface.
HuxResult sweep_surf_normal_profile_wire_to_single_sided_sheet(const QRxENTITY& profile, const QRxBODY& body,
                                                               std::vector<QRxFACE> faces);

}  // namespace qrx
