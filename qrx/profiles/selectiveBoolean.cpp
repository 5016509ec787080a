/*
 * Runs a boolean in two halves and leaves the choice of cells to the caller in between. Stage one
 * unites bodies without dropping a region and gives the blank its cells; stage two hands the
 * chosen cells back to the kernel. The overloads funnel into a few workers, which open a stage
 * scope and activate a partition before they call the kernel, so nested scopes are normal. The
 * cells passed to stage two must be those that stage one made on the same blank.
 */
#include "qrx/profiles/selectiveBoolean.h"

#include <algorithm>

#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/model/entityList.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

constexpr HuxError kPartitionsDiffer{"selbool", 0xE0120134, 160};
constexpr HuxError kNoPartition{"selbool", 0xE0120134, 164};
constexpr HuxError kNullBody{"selbool", 0xE0120147, 195};

constexpr QRxModelerVersion kFirstRegularisingVersion(8);

HuxResult unite_without_regularising(const QRxBODY& tool, const QRxBODY& blank, bool onlyTouch) {
    if (tool.IsNULL() || blank.IsNULL()) return kNullBody;
    KAPI_BOOLEAN boolean;
    if (onlyTouch) boolean.set_prespec_coin(VEK::bool_prespec_coin::kBodiesOnlyTouch);
    boolean.set_legacy_single_sided_sheet_behavior(true);
    return result_from_outcome(boolean.do_full_boolean(xqrx::GetPointer(tool), xqrx::GetPointer(blank),
                                                       BOOL_TYPE::kNonRegularUnion));
}

// The regularising step runs only after the kernel has dropped the other cells, and its result is
// then the result of the whole call.
HuxResult keep_cells(const QRxBODY& blank, const std::vector<CELL*>& cells, bool regularise) {
    const QRxSelectiveBoolean stage(QRxSelectiveBoolean::kStageTwo);
    const QRxSetActivePartition scope(blank);
    BODY* body = xqrx::GetPointer(blank);
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::selective_boolean_stage_two(body, cells)));
    // The first test keeps the version from being read while none is set. With version 7 set,
    // `regularise` has no effect; with version 8 it does.
    const bool version_regularises = QRxSetModelerVersionBase::IsModelerVersionSet() &&
                                     QRxSetModelerVersionBase::ModelerVersion() >= kFirstRegularisingVersion;
    return regularise && version_regularises ? regularise_entity(body, /*underVersion7=*/false) : HuxResult();
}

}  // namespace

std::int32_t QRxSelectiveBoolean::m_selectiveBooleanStage = kNone;

// Only a scope that finds `kNone` takes the stage over. The graph overload sets stage 1, and the
// plain overload that it calls then finds 1, owns nothing and leaves the value alone.
QRxSelectiveBoolean::QRxSelectiveBoolean(int stage) : owns(m_selectiveBooleanStage == kNone) {
    if (owns) m_selectiveBooleanStage = stage;
}

// An inner scope must not reset the stage, because the outer one may still have work to do under
// it, such as building the labelled graph.
QRxSelectiveBoolean::~QRxSelectiveBoolean() {
    if (owns) m_selectiveBooleanStage = kNone;
}

HuxResult selective_boolean_stage1(BODY* blank, BODY* tool, QRxCellGraph& graph) {
    const QRxSelectiveBoolean stage(QRxSelectiveBoolean::kStageOne);
    const QRxSetActivePartition scope(tool);
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::selective_boolean_stage_one(blank, tool)));
    graph = labelled_cell_graph(blank);
    return {};
}

HuxResult selective_boolean_stage1(const QRxBODY& blank, const QRxBODY& tool, QRxCellGraph& graph) {
    return selective_boolean_stage1(xqrx::GetPointer(blank), xqrx::GetPointer(tool), graph);
}

HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies,
                                                bool prespecifiedCoincidence) {
    const QRxSelectiveBoolean stage(QRxSelectiveBoolean::kStageOne);
    if (bodies.empty()) return {};
    const ObeRef<QRxPartition> partition = PartitionOf(bodies.front());
    // All bodies are compared before the first union, so that a mismatch leaves every one of them
    // untouched.
    if (std::ranges::any_of(bodies, [&](const QRxBODY& body) { return PartitionOf(body) != partition; }))
        return kPartitionsDiffer;
    // Bodies that all share a null partition pass the comparison above, so this case needs its own
    // test.
    if (partition == ObeRef<QRxPartition>()) return kNoPartition;

    const QRxSetActivePartition scope(partition);
    // The first body is the blank that gathers the rest: of three bodies, the second and then the
    // third are united into it. A single body skips the loop and only gets cells.
    for (std::size_t i = 1; i < bodies.size(); ++i)
        HUX_RETURN_UNLESS_OK(unite_without_regularising(bodies[i], bodies.front(), prespecifiedCoincidence));
    // The cells are attached once, after the last union, so that they describe the final body.
    return result_from_outcome(KAPI_CTOP::attach(xqrx::GetPointer(bodies.front())));
}

HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies, ObeVector<QRxENTITY>& cells,
                                                bool prespecifiedCoincidence) {
    const QRxSelectiveBoolean stage(QRxSelectiveBoolean::kStageOne);
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1_nonreg_union(bodies, prespecifiedCoincidence));
    if (!bodies.empty()) get_body_cells(cells, xqrx::GetPointer(bodies.front()), /*reverse=*/true);
    return {};
}

HuxResult selective_boolean_stage1_nonreg_union(const ObeVector<QRxBODY>& bodies, QRxCellGraph& graph,
                                                bool prespecifiedCoincidence) {
    const QRxSelectiveBoolean stage(QRxSelectiveBoolean::kStageOne);
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1_nonreg_union(bodies, prespecifiedCoincidence));
    // An empty list succeeds too, and replaces the caller's graph by an empty one.
    graph = bodies.empty() ? QRxCellGraph() : labelled_cell_graph(xqrx::GetPointer(bodies.front()));
    return {};
}

HuxResult selective_boolean_stage2(const QRxBODY& blank, ENTITY_LIST& cells, bool regularise) {
    std::vector<CELL*> kept;
    for (ENTITY* entity : cells) kept.push_back(VEK::entity_cast<CELL>(entity));
    return keep_cells(blank, kept, regularise);
}

HuxResult selective_boolean_stage2(const QRxBODY& blank, const ObeVector<QRxENTITY>& cells, bool regularise) {
    ENTITY_LIST list(xqrx::GetPointers(cells));
    return selective_boolean_stage2(blank, list, regularise);
}

HuxResult selective_boolean_stage2(const QRxBODY& blank, const QRxCellGraph& cells, bool regularise) {
    return keep_cells(blank, cells.vertices(), regularise);
}

void visit_cell3d_faces(IVisitCELL3DFACES& visitor, CELL* cell) {
    if (!is_CELL3D(cell)) return;
    for (const CFACE* cface : detail::cfaces_of(cell)) {
        if (visitor.VisitFace(cface->face(), cface->reversed())) return;
    }
}

void get_cell_faces(CELL* cell, ENTITY_LIST& faces) { faces.add_all(detail::faces_of_cell(cell)); }

}  // namespace qrx

namespace qrxVEK {

// Looks up the cells on both sides of the face and returns the one that is not `cell`. If the same
// solid cell lies on both sides, the answer is that cell itself.
CELL* GetCellAcrossFace(FACE* face, CELL* cell) {
    const auto solid_at = [&](bool reversed) -> CELL* {
        CFACE* cface = nullptr;
        // The outcome can be ignored because a failed lookup shows as a `cface` that is still
        // null.
        KAPI_CTOP::get_cface(face, reversed, cface).ignore();
        return cface && qrx::is_CELL3D(cface->cell()) ? cface->cell() : nullptr;
    };
    CELL *behind = solid_at(false), *in_front = solid_at(true);
    if (!behind || !in_front) return nullptr;
    return cell == behind ? in_front : cell == in_front ? behind : nullptr;
}

void Get3DCellsOfBody(BODY* body, qrx::QRxCellSet& cells) {
    for (CELL* cell : qrx::detail::cells_of(body)) {
        if (qrx::is_CELL3D(cell)) cells.insert(cell);
    }
}

}  // namespace qrxVEK
