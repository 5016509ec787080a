/*
 * Makes the solid and sheet bodies for a sheet-metal bend with selective booleans: bodies are
 * split into cells, and the cells to keep are picked by what bounds them. Since a boolean cuts up
 * and renames faces, they are marked with an attribute beforehand and recognised by it afterwards;
 * the marks are stripped from the result. The public calls run the work inside a `QRxAtomicCall`.
 * Modeler versions before 9 take separate paths that pick or copy cells without marks.
 */
#include "qrx/sheetmetal/bendToolBodies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/gqge/plane.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/construction/imprinting.h"
#include "qrx/construction/neighbours.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/cellFaces.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

constexpr HuxError kNoFaceAlongDirection{"corner", 0xE0120155, 311};
constexpr HuxError kNoMiddleCell{"corner", 0xE0120155, 338};
constexpr HuxError kFaceBoundsNoCell{"corner", 0xE0120155, 345};
// Given both when no section face is found at an edge and when the cylinder bounds no cell.
constexpr HuxError kNoBendSection{"corner", 0xE0120155, 0};

/// What a face is known by after a boolean.
enum SheetMark : std::int32_t {
    kCutterMark = 0,
    kSheetMark = 1,
    // No function here sets this value, but `trim_bend_toolbody` searches for it, so the other
    // marks must stay different from it.
    kMergedMark = QRxTrackSheetAttribDef::kBothSheets,
    kEndMark = 4,
};

bool behaves_as_before_release_9() {
    return QRxSetModelerVersionBase::ModelerVersion() < QRxModelerVersion(9);
}

void mark(const QRxENTITY& entity, SheetMark value) {
    for (const QRxFACE& face : faces_of(entity)) add_attrib<QRxTrackSheetAttribDef>(entity_of(face), value);
}

// Null when the face carries no mark, which callers use as a test.
const QRxTrackSheetAttribDef* mark_of(const FACE* face) {
    return find_attrib<QRxTrackSheetAttribDef>(face).second;
}

QRxFACE first_plane_along(const QRxBODY& body, const GqGeVector3d& direction, double angularTolerance) {
    const GqGeTol tolerance(get_resabs(), angularTolerance);
    for (const QRxFACE& face : faces_of(body)) {
        // A face with the opposite normal does not count. If several match, the first in the
        // body's order wins.
        if (is_PlanarFace(face) && plane_normal(face).isCodirectionalTo(direction, tolerance)) return face;
    }
    return {};
}

// `blank` is the body that changes. The `changed` flag is dropped, so a tool that misses the blank
// is no failure.
HuxResult cut_away(const QRxBODY& tool, const QRxBODY& blank) {
    bool changed = false;
    return subtract(tool, blank, changed);
}

HuxResult cut_behind(const QRxBODY& sheet, const QRxBODY& blank) {
    KAPI_BOOLEAN boolean;
    boolean.set_allow_mixed_wire_and_face(true);
    boolean.set_legacy_single_sided_sheet_behavior(true);
    return result_from_outcome(
        boolean.do_full_boolean(GetPointer(sheet), GetPointer(blank), BOOL_TYPE::kSubtraction));
}

// Both callers read the resulting cells from `blank` afterwards.
HuxResult stage_one(const QRxBODY& blank, const QRxBODY& tool) {
    return result_from_outcome(KAPI_LEGACY::selective_boolean_stage_one(GetPointer(blank), GetPointer(tool)));
}

/// Whether the cell lies between the sheet and the cutter, away from the end of the body.
bool is_wedge(const CELL* cell) {
    std::set<std::int32_t> marks;
    for (const FACE* face : detail::faces_of_cell(cell)) {
        if (mark_of(face)) marks.insert(mark_of(face)->sheetTag);
    }
    // Marks 0 and 1 pass. Sheet faces alone give a set of one and fail, however many there are; 0,
    // 1 and 4 fail because the cell touches the end.
    return marks.contains(kSheetMark) && !marks.contains(kEndMark) && marks.size() > 1;
}

FACE* first_merged_face(const std::vector<CELL*>& cells) {
    for (const CELL* cell : cells) {
        for (FACE* face : detail::faces_of_cell(cell)) {
            if (mark_of(face) && mark_of(face)->sheetTag == kMergedMark) return face;
        }
    }
    return nullptr;
}

// Completes the caller's selective boolean before the old body is deleted. A null `replacement`
// leaves `body` null.
void replace_body(QRxBODY& body, const QRxCellGraph& cells, const QRxBODY& replacement) {
    selective_boolean_stage2(body, cells, /*regularise=*/true);
    delete_entity(body);
    body = replacement;
}

std::ptrdiff_t count_shared_faces(const CELL* cell) {
    return std::ranges::count_if(detail::cfaces_of(cell), [](const CFACE* cface) {
        CFACE* opposite = nullptr;
        // Looks for a cell on the other side of the face. In a row of three cells the middle one
        // counts 2 and the outer ones 1.
        return KAPI_CTOP::get_cface(cface->face(), !cface->reversed(), opposite).ok() && opposite;
    });
}

HuxResult old_bend_tool_body(const QRxBODY& bend, const QRxBODY& target, const QRxBODY& sheet,
                             const GqGeVector3d& direction) {
    // Looked up while the bend is still a body of its own; the boolean then joins it to the
    // target.
    const QRxFACE end = first_plane_along(bend, direction, get_resabs());
    if (end.IsNULL()) return kNoFaceAlongDirection;
    const QRxSetActivePartition scope(target);
    HUX_RETURN_UNLESS_OK(stage_one(target, bend));

    const std::vector<CELL*> cells = detail::cells_of(GetPointer(target));
    // Searches from the last cell to the first for a solid that has neighbours across at least two
    // faces.
    const auto middle = std::find_if(cells.rbegin(), cells.rend(), [](const CELL* cell) {
        return is_CELL3D(cell) && count_shared_faces(cell) > 1;
    });
    if (middle == cells.rend()) return kNoMiddleCell;
    CELL* at_end = qrxVEK::GetCellBoundedByFace(GetPointer(end));
    if (!at_end) return kFaceBoundsNoCell;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_LEGACY::selective_boolean_stage_two(GetPointer(target), std::array{*middle, at_end})));
    return cut_behind(sheet, target);
}

// Passes the result through, so that a step can be wrapped in place; marks are removed only when
// it failed.
HuxResult stripped_on_failure(const HuxResult& result, const QRxBODY& body) {
    if (!result.IsOk()) strip_track_sheet_attribs(body);
    return result;
}

/// A sheet of the cross-section of the coedge's body at that coedge, square to its face.
HuxResult section_at(const QRxCOEDGE& coedge, ObeRef<QRxPartition> scratch, QRxBODY& section) {
    const GqGePoint3d middle = edge_mid_position(get_edge(coedge));
    const GqGeVector3d normal = face_normal(get_face(coedge), middle);
    QRxFACE plane;
    QRxBODY sheet, copy;
    // Coedge direction times face normal lies in the face, square to the edge. With the coedge
    // along x and the normal along z, the plane's normal is -y, so the plane contains the edge and
    // the face normal.
    HUX_RETURN_UNLESS_OK(make_unbounded_planar_face(
        GqGePlane(middle, coedge_mid_direction(coedge).crossProduct(normal)), false, plane, sheet, scratch));
    HUX_RETURN_UNLESS_OK(copy_body(get_body(coedge), copy, scratch));
    // Divides the sheet along the outline of the body. A copy is used so that the body itself gets
    // no new edges.
    HUX_RETURN_UNLESS_OK(imprint_body(copy, sheet));

    // So little below the face that it is in the thinnest material, and enough to be clear of the edge.
    const QRxFACE inside = find_face_at_point(sheet, middle - normal * (4 * get_resabs()), 2 * get_resabs());
    if (inside.IsNULL()) return kNoBendSection;
    BODY* unhooked = nullptr;
    // Takes the face out into a body of its own, after which the rest of the sheet can go.
    HUX_RETURN_UNLESS_OK(unhook_kernel_face(GetPointer(inside), unhooked));
    section = MakeCurrency(unhooked);
    delete_entity(sheet);
    delete_entity(copy);
    return make_body_2d(section);
}

}  // namespace

namespace {

HuxResult bend_toolbodies(QRxBODY& body, QRxBODY& cutter, QRxBODY& sheet, GqGeVector3d direction,
                          QRxBODY& insidePart, QRxBODY& outsidePart) {
    const QRxSetActivePartition scope(body);
    const ObeRef<QRxPartition> partition = PartitionOf(body);
    // The marks go on before the sheet and the cutter are copied, because the second trim needs to
    // recognise them as well.
    mark(sheet, kSheetMark);
    mark(cutter, kCutterMark);

    QRxBODY inside, complement, second_sheet;
    // Copied before the end marks are set, so that the two parts get theirs at opposite ends.
    // `is_wedge` later rejects the cells that touch them.
    HUX_RETURN_UNLESS_OK(copy_body(body, inside, partition));
    mark(first_plane_along(body, -direction, get_resnor()), kEndMark);
    mark(first_plane_along(inside, direction, get_resnor()), kEndMark);
    HUX_RETURN_UNLESS_OK(copy_body(cutter, complement, partition));
    HUX_RETURN_UNLESS_OK(copy_body(sheet, second_sheet, partition));
    // The reversed copy cuts away what the cutter leaves, so the two subtractions give
    // complementary parts of the same body.
    HUX_RETURN_UNLESS_OK(reverse_body(complement));

    HUX_RETURN_UNLESS_OK(cut_away(cutter, body));
    HUX_RETURN_UNLESS_OK(cut_away(complement, inside));
    HUX_RETURN_UNLESS_OK(make_body_2d(sheet));
    HUX_RETURN_UNLESS_OK(make_body_2d(second_sheet));
    HUX_RETURN_UNLESS_OK(trim_bend_toolbody(body, sheet, /*dropOnMergedMark=*/false, direction));
    // Where the sheet merges with a face, the outside part becomes that face as a flat sheet and
    // the inside part becomes null, so the shared face is not delivered twice.
    HUX_RETURN_UNLESS_OK(trim_bend_toolbody(inside, second_sheet, /*dropOnMergedMark=*/true, direction));
    // Set last, so an early return leaves both outputs as they were. `outsidePart` is the same
    // body as `body`.
    outsidePart = body;
    insidePart = inside;
    return {};
}

HuxResult bend_tool_body(const QRxBODY& bend, QRxBODY& target, const QRxBODY& sheet,
                         const GqGeVector3d& direction) {
    if (behaves_as_before_release_9()) return old_bend_tool_body(bend, target, sheet, direction);

    const QRxSetActivePartition scope(bend);
    QRxBODY knife;
    // The sheet is used up. Its copy lies in the bend's partition, where the cut takes place.
    copy_body(sheet, knife, PartitionOf(bend));
    delete_entity(sheet);
    // Lets the faces that the knife leaves on the bend be found again among the cells below.
    mark(knife, kCutterMark);
    HUX_RETURN_UNLESS_OK(stripped_on_failure(cut_behind(knife, bend), bend));
    HUX_RETURN_UNLESS_OK(stripped_on_failure(stage_one(target, bend), target));

    const QRxCellGraph graph = labelled_cell_graph(GetPointer(target));
    std::vector<CELL*> kept = graph.labelled(QRxCellGraph::kInTool).vertices();
    // From the cells of the bend, those shared with the target stay, and so do those with a marked
    // face. A cell of the bend alone without a mark is dropped. Cells of the target alone are not
    // in the list, so they go too.
    std::erase_if(kept, [&](const CELL* cell) {
        return !graph.get_vertex_kind(cell, QRxCellGraph::kInBlank) &&
               std::ranges::none_of(detail::faces_of_cell(cell), mark_of);
    });
    HUX_RETURN_UNLESS_OK(selective_boolean_stage2(target, graph.only(kept), /*regularise=*/true));
    strip_track_sheet_attribs(target);
    return {};
}

HuxResult bend_from_cylinder(const QRxFACE& face, QRxBODY& bendBody, ObeRef<QRxPartition> partition) {
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    ObeVector<QRxBODY> pieces;
    for (const QRxCOEDGE& coedge : coedges_of(face)) {
        // Sections are placed at the smooth edges, where the bend runs on into its neighbours. At
        // other edges no section is made.
        if (is_blend_smooth(get_edge(coedge)))
            HUX_RETURN_UNLESS_OK(section_at(coedge, scratch, pieces.emplace_back()));
    }
    // The body's copy comes last, after the sections. Without a smooth edge it is the sole piece
    // and therefore also `pieces.front()`, which is used below.
    HUX_RETURN_UNLESS_OK(copy_body(get_body(face), pieces.emplace_back(), scratch));
    const QRxFACE twin = find_mapping_face(face, pieces.back());
    // The union keeps the sections as walls inside the body, so the bend becomes a cell of its
    // own, found through the cylinder's twin.
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1_nonreg_union(pieces, /*prespecifiedCoincidence=*/false));
    CELL* cell = qrxVEK::GetCellBoundedByFace(GetPointer(twin));
    if (!cell) return kNoBendSection;

    // Switched only now: the steps before belong in the scratch partition, the result in the
    // caller's.
    const QRxSetActivePartition scope(partition);
    QRxBODY made;
    if (behaves_as_before_release_9()) {
        BODY* copy = nullptr;
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::copy_cell(cell, copy)));
        made = MakeCurrency(copy);
    } else {
        const ObeVector<QRxENTITY> kept{MakeCurrency(cell)};
        HUX_RETURN_UNLESS_OK(selective_boolean_stage2(pieces.front(), kept, /*regularise=*/true));
        // The kept cell is still in the scratch partition, which is emptied with the transaction,
        // so the result must be copied out.
        HUX_RETURN_UNLESS_OK(copy_body(pieces.front(), made, partition));
    }
    delete_entity(pieces.front());
    bendBody = made;
    return {};
}

}  // namespace

// Each runs many kernel steps, which a failure undoes: it changes and consumes nothing.

HuxResult BuildBendToolbodies(QRxBODY& body, QRxBODY& cutter, QRxBODY& sheet, GqGeVector3d direction,
                              QRxBODY& insidePart, QRxBODY& outsidePart) {
    QRxAtomicCall call;
    return call.Kept(bend_toolbodies(body, cutter, sheet, direction, insidePart, outsidePart));
}

HuxResult getBendToolBody(const QRxBODY& bend, QRxBODY& target, const QRxBODY& sheet,
                          const GqGeVector3d& direction) {
    QRxAtomicCall call;
    return call.Kept(bend_tool_body(bend, target, sheet, direction));
}

HuxResult ExtractBendFromCylinder(const QRxFACE& face, QRxBODY& bendBody, ObeRef<QRxPartition> partition) {
    QRxAtomicCall call;
    return call.Kept(bend_from_cylinder(face, bendBody, partition));
}

HuxResult trim_bend_toolbody(QRxBODY& body, const QRxBODY& sheet, bool dropOnMergedMark,
                             const GqGeVector3d& direction) {
    QRxCellGraph graph;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(body, sheet, graph));
    std::vector<CELL*> cells = graph.vertices();
    // Leaves the solid cells; those of the sheet itself play no part in the choice.
    std::erase_if(cells, [](const CELL* cell) { return !is_CELL3D(cell); });
    FACE* merged = first_merged_face(cells);
    // A merged face empties the list, wedges or not. It must be looked for first, while the cells
    // are still there.
    std::erase_if(cells, [&](const CELL* cell) { return merged || !is_wedge(cell); });

    if (merged && !dropOnMergedMark) {
        QRxBODY flat;
        // Made before `replace_body` deletes the body that the merged face belongs to.
        HUX_RETURN_UNLESS_OK(make_sheet_from_face(PartitionOf(body), MakeCurrency(merged), flat));
        make_body_1d(flat);
        replace_body(body, graph, flat);
        adjust_face_normal(body, -direction);
    } else if (cells.empty()) {
        replace_body(body, graph, {});
    } else {
        HUX_RETURN_UNLESS_OK(selective_boolean_stage2(body, graph.only(cells), /*regularise=*/true));
    }
    strip_track_sheet_attribs(body);
    return {};
}

void adjust_face_normal(QRxBODY& body, const GqGeVector3d& direction) {
    for (const QRxFACE& face : faces_of(body)) {
        GqGePoint3d point;
        average_point_on_face(face, point);
        const double along = face_normal(face, point).dotProduct(direction);
        // A face square to the direction cannot decide, so the next one is asked. If none can, the
        // body stays as it is.
        if (std::abs(along) < get_resabs()) continue;
        // The first face that decides does so for the whole body: at -1 everything is reversed
        // once, at 1 nothing happens. Going on would risk turning the body back.
        if (along < 0) reverse_body(body);
        return;
    }
}

void strip_track_sheet_attribs(const QRxBODY& body) {
    for (const QRxFACE& face : faces_of(body)) remove_first_attrib<QRxTrackSheetAttribDef>(entity_of(face));
}

}  // namespace qrx
