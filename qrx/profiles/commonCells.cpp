/*
 * Runs selective booleans that choose cells by how they lie in both bodies. Stage one splits the
 * blank into labelled cells, their graph is divided by label and into connected parts, and stage
 * two keeps the chosen cells. The two embosses share one routine and differ only in how they
 * narrow down a part that has several candidates. The other route takes two calls: the first hands
 * out the graphs and the second builds the body from them, so the blank's cells must not change in
 * between.
 */
#include "qrx/profiles/commonCells.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/construction/evaluators.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using Cells = std::vector<CELL*>;

/// The cells of one part of the blank that lie in the tool too, the nearest to the plane first.
Cells candidates_in(const QRxCellGraph& part, const VEK::position& point, const VEK::unit_vector& normal) {
    Cells cells = part.vertices();
    FACE* face = nullptr;
    // The seed is looked for before any cell is dropped, as the cell at the plane may itself lie
    // outside the tool. In a row A, B, C with A at the plane and only B and C in the tool, the
    // result is B, C.
    const auto seed = std::ranges::find_if(
        cells, [&](CELL* cell) { return find_cell_face_on_plane(point, normal, cell, face); });
    if (seed != cells.end()) part.order_from(*seed);

    std::erase_if(cells,
                  [&](const CELL* cell) { return !part.get_vertex_kind(cell, QRxCellGraph::kInTool); });
    std::ranges::stable_sort(cells, {}, [&](const CELL* cell) { return part.order_of(cell); });
    return cells;
}

/// `narrow` decides where a part has several candidates, and may fail.
outcome emboss(BODY* blank, BODY* tool, const VEK::position& point, const VEK::unit_vector& normal,
               const std::function<void(Cells&)>& narrow) {
    return VEK::catch_failure([&] {
        VEK::check_outcome(KAPI_LEGACY::selective_boolean_stage_one(blank, tool));
        Cells kept;
        for (const QRxCellGraph& part :
             labelled_cell_graph(blank).labelled(QRxCellGraph::kInBlank).components()) {
            Cells cells = candidates_in(part, point, normal);
            // A single candidate is kept untested. A part without candidates adds nothing, so
            // stage two does not keep it.
            if (cells.size() > 1) narrow(cells);
            kept.insert(kept.end(), cells.begin(), cells.end());
        }
        VEK::require(!kept.empty(), VEK::error::kFailed);
        VEK::check_outcome(KAPI_LEGACY::selective_boolean_stage_two(blank, kept));
    });
}

/// Judged by two corners of each shell's box, as existing documents were built.
bool reaches_front(const CELL* cell, const VEK::position& point, const VEK::unit_vector& normal) {
    return std::ranges::any_of(detail::cshells_of(cell), [&](const CSHELL* cshell) {
        VEK::box bounds;
        VEK::check_outcome(KAPI_CTOP::get_box(cshell, bounds));
        // The low corner is needed where the normal points to negative coordinates. For a plane at
        // z = 0 with the normal -z, a box from z = -3 to 2 gives -2 for the high corner, and only
        // the 3 of the low one shows that it reaches the front.
        return dot(bounds.high() - point, normal) > VEK::get_resabs() ||
               dot(bounds.low() - point, normal) > -VEK::get_resabs();
    });
}

// The normal is taken at one boundary point, so a curved face is judged by how it looks there. A
// face at right angles to the direction gives 0 and does not count.
bool has_original_face_against(const CELL* cell, const GqGeVector3d& direction) {
    return std::ranges::any_of(detail::faces_of_cell(cell), [&](FACE* face) {
        if (!find_attrib<QRxEmbossOriginalFaceAttribDef>(face).first) return false;
        GqGePoint3d point;
        QRxEDGE edge;
        get_point_on_face_boundary(xqrx::MakeCurrency(face), point, edge);
        return face_normal(xqrx::MakeCurrency(face), point).dotProduct(direction) < 0;
    });
}

}  // namespace

HuxResult selective_boolean_union_and_intersection_cells(BODY* blank, BODY* tool, QRxCellGraph& toolPart,
                                                         QRxCellGraph& blankPart, bool& hasCommonSolid,
                                                         ENTITY_LIST& commonEdges) {
    // Set before the first return, so a failed stage one does not leave an old value here.
    hasCommonSolid = false;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::selective_boolean_stage_one(blank, tool)));
    const QRxCellGraph graph = labelled_cell_graph(blank);
    toolPart = graph.labelled(QRxCellGraph::kInTool);
    blankPart = graph.labelled(QRxCellGraph::kInBlank);
    for (const QRxCellGraph& group : blankPart.intersected_with(toolPart).components()) {
        for (const CELL* cell : group.vertices()) {
            // A sheet cell that lies in both bodies neither sets the flag nor adds edges.
            if (!is_CELL3D(cell)) continue;
            hasCommonSolid = true;
            std::vector<CFACE*> cfaces;
            HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_CTOP::get_cfaces(cell, cfaces)));
            // Adds to what the list already holds; nothing is cleared first.
            for (const CFACE* cface : cfaces) commonEdges.add_all(VEK::edges_of(cface->face()));
        }
    }
    return {};
}

HuxResult selective_boolean_stage2_from_graphs(BODY* blank, const QRxCellGraph& toolPart,
                                               const QRxCellGraph& blankPart) {
    // The graphs have to come from stage one on this same blank, because they refer to its cells.
    return result_from_outcome(
        KAPI_LEGACY::selective_boolean_stage_two(blank, blankPart.united_with(toolPart).vertices()));
}

void selective_boolean_intersection_emboss(outcome& result, BODY** blank, BODY* tool,
                                           const VEK::position& planePoint,
                                           const VEK::unit_vector& planeNormal, double depth) {
    // The cells are ordered from the moved plane, but the front is judged from the plane itself.
    // With the plane at z = 0, the normal +z and a depth of 5, the order starts at a cell with a
    // face at z = 5, and the first cell that reaches the front of z = 0 is kept.
    result = emboss(*blank, tool, planePoint + depth * planeNormal, planeNormal, [&](Cells& cells) {
        const auto first = std::ranges::find_if(
            cells, [&](const CELL* cell) { return reaches_front(cell, planePoint, planeNormal); });
        cells = first == cells.end() ? Cells() : Cells{*first};
    });
}

void selective_boolean_intersection_emboss_inner_loops(outcome& result, BODY** blank, BODY* tool,
                                                       const VEK::position& planePoint,
                                                       const VEK::unit_vector& planeNormal, double depth,
                                                       bool flip) {
    // A face counts when it looks against this direction. With the normal +z and `flip` the
    // direction is -z, so faces that look towards +z count.
    const GqGeVector3d direction = to_gqge(planeNormal) * (flip ? -1.0 : 1.0);
    result = emboss(*blank, tool, planePoint + depth * planeNormal, planeNormal, [&](Cells& cells) {
        // May leave several cells, or none, and then this part is not kept.
        std::erase_if(cells, [&](const CELL* cell) { return !has_original_face_against(cell, direction); });
    });
}

bool find_cell_face_on_plane(const VEK::position& point, const VEK::unit_vector& normal, CELL* cell,
                             FACE*& face) {
    for (FACE* candidate : detail::faces_of_cell(cell)) {
        const QRxFACE handle = xqrx::MakeCurrency(candidate);
        // Planarity is tested first, since only a planar face has a plane normal to compare. The
        // face may look either way along `normal`.
        if (!is_PlanarFace(handle) || !VEK::biparallel(to_kernel(plane_normal(handle)), normal)) continue;
        GqGePoint3d centroid;
        planar_face_property(handle, centroid);
        // All points of a parallel planar face are equally far from the plane, so the centroid is
        // enough: for a plane at z = 5, a face at z = 2 gives 3 and is passed over. Where no face
        // fits, `face` stays as it was.
        if (std::abs(dot(to_kernel(centroid) - point, normal)) >= VEK::get_resabs()) continue;
        face = candidate;
        return true;
    }
    return false;
}

}  // namespace qrx
