/*
 * Puts limit marks on faces and edges, and uses such marks to sort out cells. A limit body is
 * labelled while it stands alone, the edges of a sheet take over the marks of their faces once the
 * cells exist, and the limit flags then spread across the boundary of the cells. The marks are
 * attributes on the entities, so each step reads what an earlier one wrote. Other functions remove
 * cells that are not the tool's, and copy a blank for a sheet.
 */
#include "qrx/graphs/extentLabels.h"

#include <algorithm>
#include <optional>

#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/extentMarks.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"

namespace QRxExtentEx {
namespace {

using namespace qrx;
using namespace qrx::detail;
using Mark = QRxExtentEntityAttribDef;

/// Sets both flags of the entity's oldest mark, which is made where there is none.
void set_flags(ENTITY* entity, ExtentEntityFlag flags, ExtentBodyFlag body, bool surface) {
    const auto [attrib, mark] = get_extent_entity_attrib(entity);
    // A new mark starts with an unknown orientation, while an existing one keeps whatever else it
    // holds.
    if (!attrib) return CreateExtentAttrib(xqrx::MakeCurrency(entity), flags, surface, body, OrientUnknown);
    if (mark->extentFlags == flags && mark->bodyFlags == body) return;
    edit_attrib<Mark>(attrib, [&](Mark* edited) {
        edited->extentFlags = flags;
        edited->bodyFlags = body;
    });
}

/// The faces across the edges of a face, or the edges at the ends of an edge.
ENTITY_LIST neighbours_of(const ENTITY* entity, bool isEdge) {
    // The result can hold the entity itself. Propagation passes it over, since it lacks none of
    // its own flags.
    ENTITY_LIST found;
    if (isEdge) {
        for (const VERTEX* vertex : VEK::vertices_of(entity)) found.add_all(vertex->edges());
    } else {
        for (const EDGE* edge : VEK::edges_of(entity)) found.add_all(VEK::faces_of(edge));
    }
    return found;
}

// A from flag alone gives `FromBody`, and both flags give both bodies.
std::int32_t bodies_of_limits(std::int32_t limits) {
    return (limits & FromExtentFace ? FromBody : NeitherBody) |
           (limits & ToExtentFace ? ToBody : NeitherBody);
}

/// Halfway from one of the cell's faces to the next that lies across from it.
std::optional<VEK::position> point_inside(const CELL* cell) {
    const ENTITY_LIST faces(faces_of_cell(cell));
    for (const CFACE* cface : cfaces_of(cell)) {
        VEK::position start;
        if (!KAPI_INTERSECT_TEST::create_entity_signature(cface->face(), start).ok()) continue;
        const VEK::unit_vector normal = qrxVEK::face_normal(cface->face(), start);
        // The face normal points out of the cell unless the cell uses the face reversed. The ray
        // also hits the face it starts on, so two hits are needed: at 0 and 6, the point lies 3
        // along the ray. With fewer, the next face is tried.
        const VEK::unit_vector inwards = cface->reversed() ? normal : -normal;
        std::vector<ENTITY*> hits;
        std::vector<double> distances;
        KAPI_INTERSECT_TEST::ray_test(start, inwards, VEK::get_resabs(), /*max_hits=*/2, faces.entities(),
                                      hits, distances)
            .ignore();
        if (distances.size() == 2) return start + distances.back() / 2 * inwards;
    }
    return {};
}

bool lies_outside(const CELL* cell, const BODY* body) {
    // Only a definite answer counts. A sheet cell, a cell without a point found inside and a
    // failed test all give false, and the cell stays.
    const std::optional<VEK::position> point = is_CELL3D(cell) ? point_inside(cell) : std::nullopt;
    VEK::point_containment where{};
    return point && KAPI_INTERSECT_TEST::point_containment_test(*point, body, where).ok() &&
           where == VEK::point_containment::kOutside;
}

}  // namespace

// Replaces the body flag but keeps the limit flags. It takes every face of the body, so it has to
// run before another body is united in.
void LabelBody(BODY* body, bool surface, ExtentBodyFlag flag) {
    const QRxSetActivePartition scope(body);
    for (FACE* face : VEK::faces_of(body)) {
        set_flags(face, extent_flags(face), flag, surface);
        if (!surface) continue;
        for (EDGE* edge : VEK::edges_of(face)) set_flags(edge, extent_flags(edge), flag, surface);
    }
}

bool LabelEdges(BODY* body) {
    if (!body || !body->alive()) return false;
    // An edge where a face of the from body meets one of the to body ends up with both body flags.
    for (EDGE* edge : VEK::edges_of(body)) {
        ExtentEntityFlag flags = extent_flags(edge);
        ExtentBodyFlag bodies = body_flags(edge);
        for (const FACE* face : VEK::faces_of(edge)) {
            flags = flags | extent_flags(face);
            bodies = bodies | body_flags(face);
        }
        set_flags(edge, flags, bodies, /*surface=*/true);
    }
    return true;
}

void PropagateTerminationLabels(const QRxCellGraph& cells, bool surface, ObeRef<QRxPartition> partition,
                                bool restricted) {
    if (restricted && !surface) return;
    const QRxSetActivePartition scope(partition);
    ENTITY_LIST boundary;
    for (const CELL* cell : cells.vertices()) {
        if (surface && is_CELL2D(cell)) boundary.add_all(edges_of_cell(cell));
        if (!surface && is_CELL3D(cell)) boundary.add_all(faces_of_cell(cell));
    }

    std::vector<ENTITY*> queue = boundary.entities();
    std::erase_if(queue, [](const ENTITY* entity) { return !(extent_flags(entity) & kLimitFlags); });
    // The queue grows while it is walked, hence the index. An entity is added again only when it
    // gains a flag it lacked, so the loop ends.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const auto limits = static_cast<ExtentEntityFlag>(extent_flags(queue[next]) & kLimitFlags);
        for (ENTITY* neighbour : neighbours_of(queue[next], /*isEdge=*/surface)) {
            // The flags stay on the boundary of the given cells, and a from flag alone does not
            // cross to a face that lacks the from body's flag.
            const bool is_new = (limits & ~extent_flags(neighbour)) != 0;
            if (!is_new || !boundary.contains(neighbour) ||
                !(body_flags(neighbour) & bodies_of_limits(limits)))
                continue;
            set_flags(neighbour, extent_flags(neighbour) | limits, body_flags(neighbour), surface);
            queue.push_back(neighbour);
        }
    }
}

void RemoveCellsOutsideBody(QRxCellGraph& cells, BODY* body) {
    std::vector<CELL*> outside = cells.vertices();
    std::erase_if(outside, [&](const CELL* cell) { return !lies_outside(cell, body); });
    if (!outside.empty()) cells = remove_cells_from_graph(cells, outside);
}

void RemoveSplitBodyCells(const QRxCellGraph& source, QRxCellGraph& target) {
    const auto is_of_separator = [](const FACE* face) { return (body_flags(face) & SplitBody) != 0; };
    std::vector<CELL*> separator = source.vertices();
    std::erase_if(separator, [&](const CELL* cell) {
        // One marked face is enough to count a sheet cell as the separator's. Solid cells are
        // kept.
        return !is_CELL2D(cell) || std::ranges::none_of(faces_of_cell(cell), is_of_separator);
    });
    source.graph_difference(source.only(separator), target, /*keepEnds=*/false);
}

HuxResult CopyBlankForSheet(QRxBODY& blank, QRxFACE& fromFace, QRxFACE& toFace, QRxBODY& fromBody,
                            QRxBODY& toBody, ObeRef<QRxPartition> partition) {
    // Counts the limits that lie on the blank, 0 to 2, before `blank` is overwritten with its
    // copy. They are found again by the marks on the copied faces.
    int missing = (fromBody == blank) + (toBody == blank);
    HUX_RETURN_UNLESS_OK(copy_body(QRxBODY(blank), blank, partition));
    for (const QRxFACE& face : faces_of(blank)) {
        if (missing <= 0) break;
        const auto take_over = [&](ExtentEntityFlag limit, QRxFACE& limitFace, QRxBODY& limitBody) {
            if (!(extent_flags(entity_of(face)) & limit)) return;
            limitFace = face;
            limitBody = blank;
            --missing;
        };
        take_over(FromExtentFace, fromFace, fromBody);
        take_over(ToExtentFace, toFace, toBody);
    }
    return make_body_2d(blank);
}

}  // namespace QRxExtentEx

QRxCellGraph qrx::remove_cells_from_graph(const QRxCellGraph& cells, const std::vector<CELL*>& removed) {
    // Only solid cells are taken out: a sheet cell listed in `removed` stays in the graph.
    return cells.without(cells.only(removed).get_3d_cell_graph());
}
