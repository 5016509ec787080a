#pragma once

#include <cstdint>

#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace VEK {
class MESH_MANAGER;
}
using VEK::MESH_MANAGER;

namespace qrx {

/// The tolerances are bounds, and the normal tolerance is in degrees. A 0 sets none, except that a surface
/// tolerance that is not positive stands for a thousandth of the body's diagonal.
struct TessParam {
    double surfaceTolerance = 0;
    std::int32_t normalTolerance = 0;
    double gridAspectRatio = 0;
    double maxEdgeLength = 0;
    bool adjust = false;
    /// 0 for text, anything else for binary.
    std::uint32_t stlFormat = 0;
};

/// A new refinement in the entity's partition, for `destroy_refinement`; null after a failure.
QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, const TessParam& params);
QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, float surfaceTol, float normalTol,
                                    float aspectRatio, float maxEdgeLength, bool adjust);
QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, float surfaceTol, float normalTol,
                                    float aspectRatio, bool adjust);
/// It lives on while an entity or a mesh manager uses it.
void destroy_refinement(QRxREFINEMENT refinement);
/// Any mode but 2 stands for 0.
void set_refinement_conversion_mode(QRxREFINEMENT refinement, int mode);

/// A refinement without a normal tolerance gets one of 45 degrees when `entity` is a spline face.
HuxResult set_entity_refinement(const QRxENTITY& entity, const QRxREFINEMENT& refinement, bool children);
/// Removes the refinements and facets of the entity and of all below it.
void clean_facet_attrib(const QRxENTITY& entity);

/// Gives the face's triangles to the mesh manager. Those of a body's faces fit together.
HuxResult facet_face(const QRxFACE& face);
/// The pointer with all bits set uninstalls the manager.
HuxResult set_mesh_manager(MESH_MANAGER* manager);

}  // namespace qrx
