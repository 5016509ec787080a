#pragma once

#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

/// The user's preference for corners that are filled and drained. Only the host reads it.
class QRxFillDrainCornerEnabler {
public:
    static void Enable(bool on);
    /// Where there is no preference yet, it becomes true.
    static bool IsEnabled();
};

namespace qrx {

/// A new sheet: the strip that reaches `length` from the coedge, against the normal of the body's first face.
HuxResult construct_detail_face(const QRxCOEDGE& coedge, const QRxBODY& body, double length, QRxBODY& detail);

/// Whether all the bodies together form more solid regions than `body` has lumps. Nothing is changed.
bool corner_drain_check(const QRxBODY& body, const ObeVector<QRxBODY>& first,
                        const ObeVector<QRxBODY>& second);

/// Looks along a straight edge of `face`, the way of `direction`, for the like face across the thickness.
/// Always succeeds, and does nothing unless `partner` is null.
HuxResult find_partner_face(const QRxFACE& face, const QRxEDGE& edge, double thickness,
                            const GqGeVector3d& direction, QRxFACE& partner);
/// Both planar, or both conical about one axis.
bool are_faces_alike(const QRxFACE& a, const QRxFACE& b);

/// Labels an entity, so that it can be found after its body has been rebuilt. The label is never saved.
void set_tracked_corner_entity(QRxENTITY entity, void* key, unsigned long long tag);
/// Null where no live entity has both keys.
QRxENTITY get_tracked_corner_entity(void* key, unsigned long long tag);

}  // namespace qrx
