/*
 * Divides a working blank and a swept tool into cells, picks the tool cells that lie between the
 * limits, and keeps or combines them as the boolean asks. The limit bodies are labelled and united
 * into the working blank, the cells are made, and termination chooses among those of the tool. The
 * choice is then kept in the working blank, or applied from there to a separate blank. The steps
 * share the working blank, so their order matters. The extrusion can check its tool cells against
 * a copy of the tool, while the revolve first has a separator mark its tool.
 */
#include "qrx/graphs/extentBoolean.h"

#include "platform/vek/api/attrib.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/keptCells.h"
#include "qrx/graphs/extentLabels.h"
#include "qrx/graphs/termination.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/scratchPartitions.h"

using namespace qrx;
using namespace QRxExtentEx;
using xqrx::GetPointer;

namespace {

constexpr std::uint32_t kCannotTerminate = 0xE01200FE;
constexpr std::uint32_t kCannotCopy = 0xE01200FF;
constexpr std::uint32_t kRemovesAll = 0xE0120100;
constexpr std::uint32_t kNoChange = 0xA0120178;

constexpr QRxModelerVersion kFirstJoiningFarthestCells(9);
constexpr QRxModelerVersion kFirstTrustingUnion(12);
// The last version without the tool label check. The comparison is strict, so a session at exactly
// this version still goes by the labels alone.
constexpr QRxModelerVersion kLastTrustingLabels(227, 2);

bool version_is_before(const QRxModelerVersion& version) {
    return QRxSetModelerVersionBase::ModelerVersion() < version;
}

bool checks_tool_labels() { return QRxSetModelerVersionBase::ModelerVersion() > kLastTrustingLabels; }

std::size_t lump_count(const QRxBODY& body) { return VEK::lumps_of(GetPointer(body)).size(); }

// The limit bodies were united into the working blank before the cells were made, so their solid
// cells count as the blank's here.
QRxCellGraph solid_blank_cells(const QRxCellGraph& cells) {
    return cells.labelled(QRxCellGraph::kInBlank).get_3d_cell_graph();
}

}  // namespace

QRxExtentBooleanBase::QRxExtentBooleanBase(const Inputs& inputs, const Errors& errors,
                                           QRxTagManager* tagManager)
    : QRxShape(tagManager), m_inputs(inputs), m_errors(errors) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kBooleanAgent);
}

// At most one of the two is set: `FinishToolOnly` fills the first, and its callers return before
// `Finish` could fill the second. Both are null where a solid tool was applied to a blank.
void QRxExtentBooleanBase::GetResultBodies(QRxBODY& toolOnly, QRxBODY& newBody) const {
    toolOnly = m_toolResult;
    newBody = m_newBodyResult;
}

HuxResult QRxExtentBooleanBase::PrepareWorkingBlank(bool useAlternate) {
    const QRxBODY& blank = m_inputs.m_blankBody;
    QRxFACE from_face = m_inputs.m_fromFace, to_face = m_inputs.m_toFace;
    QRxBODY from = get_body(from_face), to = get_body(to_face);
    // In a from-to extent whose limits both lie on other bodies the blank bounds nothing. The
    // working blank then starts out null, and the first limit body takes its place.
    const bool blank_is_no_limit =
        m_inputs.m_extentType == ExtentType::kFromTo && from != blank && to != blank;
    m_workingBlank = blank_is_no_limit ? QRxBODY() : useAlternate ? m_inputs.m_alternateBlank : blank;

    // A sheet is cut in a copy, so the blank itself keeps its shape. The call also moves the limit
    // faces and bodies over to the copy, without which the comparisons below would not recognise
    // the working blank as a limit.
    if (m_inputs.m_bSurface && m_workingBlank.IsNotNULL() && !useAlternate &&
        !CopyBlankForSheet(m_workingBlank, from_face, to_face, from, to, PartitionOf(m_inputs.m_toolBody))
             .IsOk())
        return m_errors.sheetCopyFailed;

    // This also covers two null bodies, for which there is nothing to add. A body that carries
    // both limits gets both flags in one go, as a second labelling would overwrite the first.
    if (from == to) return AddLimitBody(to, FromBody | ToBody);
    // The limit that is the working blank has to go first. Labelling sets the body flag on every
    // face of a body, so once the other limit had been united in, it would overwrite that one's
    // flag too.
    if (from.IsNotNULL() && from == m_workingBlank) {
        HUX_RETURN_UNLESS_OK(AddLimitBody(from, FromBody));
        return AddLimitBody(to, ToBody);
    }
    if (to.IsNULL()) return {};
    HUX_RETURN_UNLESS_OK(AddLimitBody(to, ToBody));
    return AddLimitBody(from, FromBody);
}

HuxResult QRxExtentBooleanBase::AddLimitBody(const QRxBODY& body, std::int32_t flag) {
    if (body.IsNULL()) return {};
    LabelBody(GetPointer(body), m_inputs.m_bSurface, static_cast<ExtentBodyFlag>(flag));
    if (m_workingBlank.IsNULL()) m_workingBlank = body;
    // The union is non-regular so that faces inside the result survive it, since they are what
    // divides it into cells.
    return body == m_workingBlank ? HuxResult() : boolean(body, m_workingBlank, kNonRegularUnion);
}

HuxResult QRxExtentBooleanBase::CheckCells(const QRxCellGraph& cells) const {
    // Sheet cells are bounded by edges, so the marks of the faces have to reach the edges before
    // termination reads them.
    if (m_inputs.m_bSurface && !LabelEdges(GetPointer(m_workingBlank))) return m_errors.edgesNotLabelled;
    // The count takes in the cells of blank and tool alike. With a single one nothing has been
    // divided, and there is no choice to make.
    if (cells.vertex_count() < 2) return m_errors.singleCell;
    return {};
}

TerminationStatus QRxExtentBooleanBase::Terminate(QRxCellGraph& toolCells, bool alternateUsed,
                                                  const GqGeVector3d* revolveVector,
                                                  CellGraphSlot& chosen) const {
    const Inputs& in = m_inputs;
    const bool revolve = revolveVector != nullptr;
    // The limit marks have to spread over the adjoining boundary before the cells are chosen. For
    // a solid revolve this call changes nothing, since a restricted propagation works on sheets
    // only.
    PropagateTerminationLabels(toolCells, in.m_bSurface, PartitionOf(m_workingBlank), /*restricted=*/revolve);
    return TerminateCellGraph(
        toolCells, in.m_bSurface, in.m_extentType, in.m_fromToComb, in.m_bTerminationOption,
        revolve ? *revolveVector : GqGeVector3d(), chosen, in.m_boolType, /*noTagManager=*/!GetTagManager(),
        version_is_before(kFirstJoiningFarthestCells), in.m_bReverseOrder, in.m_bToolOnly, alternateUsed,
        GetPointer(in.m_fromLimitFace), GetPointer(in.m_toLimitFace), revolve);
}

// Null means that termination gave no graph, empty that it gave one without cells. Callers
// dereference the graph after this check.
HuxResult QRxExtentBooleanBase::CheckChosen(const QRxCellGraph* chosen) const {
    if (!chosen) return m_errors.noResult;
    if (chosen->empty()) return m_errors.emptyResult;
    return {};
}

HuxResult QRxExtentBooleanBase::KeepCells(const QRxCellGraph& cells) const {
    // Stage two is told not to regularise. Solids get that below, by the kernel rules the inputs
    // ask for, and sheets go without.
    HUX_RETURN_UNLESS_OK(selective_boolean_stage2(m_workingBlank, cells, /*regularise=*/false));
    if (m_inputs.m_bSurface) return {};
    return regularise_entity(GetPointer(m_workingBlank),
                             /*underVersion7=*/!m_inputs.m_bCurrentKernelRegularise);
}

void QRxExtentBooleanBase::HandOver(QRxAnnoScopeCtrl& annotation) const {
    if (!GetTagManager()) return;
    HandOverAnnotatedEntities();
    annotation.CleanUpAnno().ignore();
}

HuxResult QRxExtentBooleanBase::FinishToolOnly(const QRxCellGraph& chosen, QRxAnnoScopeCtrl& annotation) {
    HuxResult result = KeepCells(chosen);
    // A sheet that fails still passes through `HandOver` before its failure is returned, while a
    // solid leaves at once.
    if (!result.IsOk() && !m_inputs.m_bSurface) return result;
    if (result.IsOk()) {
        const QRxBODY& blank = m_inputs.m_blankBody;
        // The blank is used up even where it is not the result: a sheet was cut in a copy, and a
        // from-to extent may have worked in a limit body.
        if (blank.IsNotNULL() && blank != m_workingBlank) result = delete_entity(blank);
        m_toolResult = m_workingBlank;
    }
    HandOver(annotation);
    return result;
}

HuxResult QRxExtentBooleanBase::KeepAndApply(const QRxCellGraph& kept, QRxAnnoScopeCtrl& annotation,
                                             bool& blankChanged) {
    // Raised before any cell is dropped. `SetIgnoreRemoveAllCheck` has no say here, as it covers
    // only the lump count at the end.
    if (kept.empty()) return m_errors.nothingKept;
    HUX_RETURN_UNLESS_OK(KeepCells(kept));
    HandOver(annotation);
    // In the first two cases the working blank is itself the result, and in the third the kept
    // cells already hold the outcome of the boolean. What remains is a solid tool in a body of its
    // own, still to be applied to the blank.
    if (m_inputs.m_bSurface || m_inputs.m_blankBody.IsNULL() || WorksOnSolidBlank()) return {};
    HUX_RETURN_UNLESS_OK(ApplyToBlank(blankChanged));
    if (!m_bIgnoreRemoveAllCheck && lump_count(m_inputs.m_blankBody) == 0) return m_errors.blankRemoved;
    return {};
}

HuxResult QRxExtentBooleanBase::ApplyToBlank(bool& blankChanged) const {
    const QRxBODY& blank = m_inputs.m_blankBody;
    switch (m_inputs.m_boolType) {
        case Extents_BoolType::kUnite: {
            // This has to be read before the union, which can give the blank faces. In versions
            // before 12, uniting with a blank that has no faces counts as a change whatever
            // `unite` reports.
            const bool counts_as_changed = version_is_before(kFirstTrustingUnion) && faces_of(blank).empty();
            const HuxResult result = unite(m_workingBlank, blank, blankChanged);
            blankChanged = blankChanged || counts_as_changed;
            return result;
        }
        case Extents_BoolType::kIntersect:
            return intersect(m_workingBlank, blank, blankChanged);
        case Extents_BoolType::kSubtract:
            return subtract(m_workingBlank, blank, blankChanged);
    }
    // Reached only by a value that is none of the enumerators above.
    return m_errors.unknownBoolType;
}

HuxResult QRxExtentBooleanBase::Atomically(const std::function<HuxResult()>& compute) {
    // Cleared first, so that a second run does not show the bodies of an earlier one while it
    // computes.
    m_toolResult = m_newBodyResult = {};
    QRxAtomicCall call;
    const HuxResult result = call.Kept(compute());
    // Tests for an error rather than for success, so that a mere warning, such as the one for an
    // unchanged blank, leaves the results in place.
    if (result.IsError()) m_toolResult = m_newBodyResult = {};
    return result;
}

HuxResult QRxExtentBooleanBase::Finish(bool changed) {
    if (m_inputs.m_bSurface || m_inputs.m_blankBody.IsNULL()) m_newBodyResult = m_workingBlank;
    return changed ? HuxResult() : m_errors.blankUnchanged;
}

// Several failures share a code: six come back as `kCannotTerminate`, and within the table only
// the last number tells them apart. The base holds a reference to the table, which therefore has
// to outlive the object.
const QRxExtentBoolean::Errors QRxExtentBoolean::kErrors{
    .sheetCopyFailed = {"ExtentEx", kCannotCopy, 789},
    .edgesNotLabelled = {"ExtentEx", kCannotTerminate, 882},
    .singleCell = {"ExtentEx", kCannotTerminate, 890},
    .noToolCell = {"ExtentEx", kCannotTerminate, 927},
    .noResult = {"ExtentEx", kCannotTerminate, 947},
    .emptyResult = {"ExtentEx", kCannotTerminate, 950},
    .nothingKept = {"ExtentEx", kRemovesAll, 1097},
    .unknownBoolType = {"ExtentEx", kCannotTerminate, 1172},
    .blankRemoved = {"ExtentEx", kRemovesAll, 1190},
    .blankUnchanged = {"ExtentEx", kNoChange, 1203},
};

// The braces fill `Inputs` by position, so a new field there has to go in at the same place in
// both constructors. The last five values are all bool, and swapping two of them would still
// compile.
QRxExtentBoolean::QRxExtentBoolean(QRxBODY blank, QRxBODY tool, QRxBODY alternateBlank, QRxFACE fromFace,
                                   QRxFACE toFace, QRxFACE fromLimitFace, QRxFACE toLimitFace,
                                   ExtentType type, Extents_BoolType boolType, FromToComb combination,
                                   bool terminationOption, bool surface, bool toolOnly, bool reverseOrder,
                                   bool currentKernelRegularise, QRxTagManager* tagManager)
    : QRxExtentBooleanBase(
          {blank, tool, alternateBlank, fromFace, toFace, fromLimitFace, toLimitFace, type, boolType,
           combination, terminationOption, surface, toolOnly, reverseOrder, currentKernelRegularise},
          kErrors, tagManager) {}

HuxResult QRxExtentBoolean::ComputeEx() {
    return Atomically([this] { return Compute(); });
}

HuxResult QRxExtentBoolean::Compute() {
    const QRxSetActivePartition scope(m_inputs.m_toolBody);
    // Counted before the limit bodies are united into the blank, because the later count is
    // compared with this one to find a change.
    const std::size_t lumps_before = lump_count(m_inputs.m_blankBody);
    const ExtentType type = m_inputs.m_extentType;
    const bool alternate = m_inputs.m_alternateBlank.IsNotNULL() &&
                           (type == ExtentType::kToNext || type == ExtentType::kThroughAll);
    HUX_RETURN_UNLESS_OK(PrepareWorkingBlank(alternate));

    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    QRxCellGraph cells, tool_cells;
    HUX_RETURN_UNLESS_OK(MakeCells(cells, tool_cells));
    CellGraphSlot chosen;
    // Any other status drops the graph, so that `CheckChosen` reports it as no result. The revolve
    // turns the status itself into its result instead.
    if (Terminate(tool_cells, alternate, /*revolveVector=*/nullptr, chosen) != kTerminated) chosen.reset();
    HUX_RETURN_UNLESS_OK(CheckChosen(chosen.get()));
    if (m_inputs.m_bToolOnly) return FinishToolOnly(*chosen, annotation);

    std::optional<QRxCellGraph> kept = *chosen;
    bool changed = true;
    if (WorksOnSolidBlank()) {
        const QRxCellGraph blank_cells = solid_blank_cells(cells);
        kept = qrx::detail::combined_cells(blank_cells, *chosen, m_inputs.m_boolType);
        // With 3 solid cells in the blank and 2 kept, the blank has changed. Equal counts still
        // mean a change where the number of lumps differs from the start, as it can after a limit
        // body that stands apart was united in. Without a value in `kept` only the lumps decide.
        changed = (kept && kept->vertex_count() != blank_cells.vertex_count()) ||
                  lump_count(m_workingBlank) != lumps_before;
    }
    // `changed` is overwritten only where the tool goes to a separate solid blank, so the
    // comparison above is not lost.
    if (kept) HUX_RETURN_UNLESS_OK(KeepAndApply(*kept, annotation, changed));
    return Finish(changed);
}

/// The labels can claim for the tool a cell that only its faces enclose, so a copy of it has the last word.
HuxResult QRxExtentBoolean::MakeCells(QRxCellGraph& cells, QRxCellGraph& toolCells) const {
    QRxBODY witness;
    // The copy has to come first, as stage one consumes the tool. Where no copy is made, the
    // labels stand unchecked.
    if (checks_tool_labels())
        copy_body(m_inputs.m_toolBody, witness, QRxScratchPartition::GetScratchPartition());
    HuxResult result = selective_boolean_stage1(m_workingBlank, m_inputs.m_toolBody, cells);
    // There is no early return from here on, because the witness has to be deleted after a failure
    // as well.
    if (result.IsOk()) result = CheckCells(cells);
    if (result.IsOk()) toolCells = cells.labelled(QRxCellGraph::kInTool);
    if (witness.IsNotNULL()) {
        RemoveCellsOutsideBody(toolCells, GetPointer(witness));
        delete_entity(witness);
    }
    return result.IsOk() && toolCells.empty() ? kErrors.noToolCell : result;
}

const QRxRevolveExtentBoolean::Errors QRxRevolveExtentBoolean::kErrors{
    .sheetCopyFailed = {"RevolveExtentEx", kCannotCopy, 233},
    .edgesNotLabelled = {"RevolveExtentEx", kCannotTerminate, 339},
    .singleCell = {"RevolveExtentEx", kCannotTerminate, 344},
    .noToolCell = {"RevolveExtentEx", kCannotTerminate, 385},
    .noResult = {"RevolveExtentEx", kCannotTerminate, 403},
    .emptyResult = {"RevolveExtentEx", kCannotTerminate, 407},
    .nothingKept = {"RevolveExtentEx", kRemovesAll, 559},
    .unknownBoolType = {"RevolveExtentEx", kCannotTerminate, 610},
    .blankRemoved = {"RevolveExtentEx", kRemovesAll, 624},
    .blankUnchanged = {"RevolveExtentEx", kNoChange, 637},
};

QRxRevolveExtentBoolean::QRxRevolveExtentBoolean(QRxBODY blank, QRxBODY tool, QRxBODY alternateBlank,
                                                 QRxBODY separator, QRxFACE fromFace, QRxFACE toFace,
                                                 QRxFACE fromLimitFace, QRxFACE toLimitFace, ExtentType type,
                                                 Extents_BoolType boolType, bool alternateMode,
                                                 FromToComb combination, const GqGeLine3d& axis,
                                                 const GqGeVector3d& revolveVector, bool terminationOption,
                                                 bool surface, bool toolOnly, bool reverseOrder,
                                                 bool currentKernelRegularise, QRxTagManager* tagManager)
    : QRxExtentBooleanBase(
          {blank, tool, alternateBlank, fromFace, toFace, fromLimitFace, toLimitFace, type, boolType,
           combination, terminationOption, surface, toolOnly, reverseOrder, currentKernelRegularise},
          kErrors, tagManager),
      m_separatorBody(separator),
      m_bAlternateMode(alternateMode),
      m_axis(axis),
      m_revolveVector(revolveVector) {}

HuxResult QRxRevolveExtentBoolean::ComputeEx() {
    return Atomically([this] { return Compute(); });
}

HuxResult QRxRevolveExtentBoolean::Compute() {
    const QRxSetActivePartition scope(m_inputs.m_toolBody);
    m_capBody = m_separatorBody;
    // Asked before the marking below, which unites the separator with the tool and so uses it up.
    const bool wire_separator = m_inputs.m_bSurface && faces_of(m_separatorBody).empty();
    m_inputs.m_bSurface ? SetFrontBackFaceAttribForSurface() : SetFrontBackFaceAttribForSolid();
    const bool alternate =
        m_inputs.m_alternateBlank.IsNotNULL() && m_inputs.m_extentType == ExtentType::kToNext;
    HUX_RETURN_UNLESS_OK(PrepareWorkingBlank(alternate));

    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    if (GetTagManager()) GetTagManager()->SetComputeStage(QRxTagManager::kFirstStage);
    QRxCellGraph cells, tool_cells;
    HUX_RETURN_UNLESS_OK(MakeCells(wire_separator, cells, tool_cells));
    CellGraphSlot chosen;
    HUX_RETURN_UNLESS_OK(TerminationStatusToResult(
        Terminate(tool_cells, alternate && m_bAlternateMode, &m_revolveVector, chosen)));
    HUX_RETURN_UNLESS_OK(CheckChosen(chosen.get()));
    if (m_inputs.m_bToolOnly) return FinishToolOnly(*chosen, annotation);

    // Left empty for a sheet, which also keeps a sheet out of the limit body case below.
    const QRxCellGraph blank_cells = m_inputs.m_bSurface ? QRxCellGraph() : solid_blank_cells(cells);
    std::optional<QRxCellGraph> kept = *chosen;
    bool changed = true;
    if (WorksOnSolidBlank()) {
        kept = qrx::detail::combined_cells(blank_cells, *chosen, m_inputs.m_boolType);
        // Without a value in `kept` nothing is done to the cells, and the blank counts as
        // unchanged. Lumps are not compared here, unlike in the extrusion.
        changed = kept && kept->vertex_count() != blank_cells.vertex_count();
    } else if (!m_bAlternateMode && m_inputs.m_blankBody.IsNULL() && !blank_cells.empty()) {
        // With no blank the solid limit bodies take its part: if they have 4 cells and 1 of them
        // is chosen, 3 are kept.
        kept = blank_cells.without(*chosen);
    }
    // What a boolean on a separate blank reports is dropped here, so the warning can come only
    // from the comparison above.
    bool ignored = false;
    if (kept) HUX_RETURN_UNLESS_OK(KeepAndApply(*kept, annotation, ignored));
    return Finish(changed);
}

HuxResult QRxRevolveExtentBoolean::MakeCells(bool wireSeparator, QRxCellGraph& cells,
                                             QRxCellGraph& toolCells) const {
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(m_workingBlank, m_inputs.m_toolBody, cells));
    if (wireSeparator) {
        // The separation labels stay on until the cells are made, and are then cleared from the
        // edges so that they do not carry over into the result.
        for (EDGE* edge : VEK::edges_of(GetPointer(m_workingBlank)))
            KAPI_GENERIC_NAMED_ATTRIB::remove(edge, qrx::detail::kSeparationLabel).ignore();
    }
    HUX_RETURN_UNLESS_OK(CheckCells(cells));
    if (m_inputs.m_bSurface) {
        // The separator can leave sheet cells of its own among those of a sheet tool, and they
        // must not be chosen as part of it.
        RemoveSplitBodyCells(cells.labelled(QRxCellGraph::kInTool), toolCells);
    } else {
        toolCells = cells.labelled(QRxCellGraph::kInTool);
    }
    return toolCells.empty() ? kErrors.noToolCell : HuxResult();
}
