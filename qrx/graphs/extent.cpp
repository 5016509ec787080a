/*
 * Applies a tool body to a blank as an extent: the two are split into a graph of cells, some tool
 * cells are chosen by extent type, and the body is rebuilt from the cells to keep. Selection runs
 * on each connected group of tool cells, and its status is turned into an error through a table.
 * The first failure ends the run, so the second boolean stage is reached only with a non-empty set
 * of cells. Helpers find marked limit faces, build a conical face long enough for a box, and
 * reverse faces.
 */
#include "qrx/graphs/extent.h"

#include "platform/vek/api/construct.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/graphs/detail/keptCells.h"
#include "qrx/profiles/extentSelection.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/conversions.h"

namespace qrx {
namespace {

using xqrx::GetPointer;

// The first three share a code with `kBadSelection` and differ from it only in the last number.
constexpr HuxError kSingleCell{"Extent", 0xE01200FE, 248};
constexpr HuxError kNoToolCell{"Extent", 0xE01200FE, 267};
constexpr HuxError kNothingChosen{"Extent", 0xE01200FE, 331};
constexpr HuxError kNothingKept{"Extent", 0xE0120100, 0};

constexpr std::pair<ExtentSelectionStatus, HuxError> kSelectionErrors[] = {
    {kNoToolCells, {"Extent", 0xE0120147, 46}}, {kNoFrontCell, {"Extent", 0xE01200FA, 52}},
    {kNoBackCell, {"Extent", 0xE01200FB, 55}},  {kNoFromCell, {"Extent", 0xE01200FC, 58}},
    {kNoToCell, {"Extent", 0xE01200FD, 61}},    {kBadSelection, {"Extent", 0xE01200FE, 64}},
};

// A status that the table does not list, such as `kCellsSelected`, counts as success.
HuxResult result_of(ExtentSelectionStatus status) {
    for (const auto& [failure, error] : kSelectionErrors) {
        if (status == failure) return error;
    }
    return {};
}

/// How far the corners of the box lie along the cone's axis from its base.
VEK::interval heights_of(const BBox& box, const VEK::cone& cone) {
    const GqGePoint3d centre = box.isEmpty() ? GqGePoint3d() : box.centre();
    const GqGeVector3d half = box.isEmpty() ? GqGeVector3d() : box.maximum - centre;
    const VEK::unit_vector axis = cone.axis();
    const double middle = dot(to_kernel(centre) - cone.centre(), axis);
    // Half the box's length as seen along the axis. With half sizes (5, 1, 10) and axis (0.6, 0,
    // 0.8) it is 3 + 0 + 8 = 11, so a centre at height 4 gives -7 to 15. An empty box gives the
    // single height of the origin.
    const double reach =
        std::abs(half.x * axis.x()) + std::abs(half.y * axis.y()) + std::abs(half.z * axis.z());
    return {middle - reach, middle + reach};
}

}  // namespace

HuxResult ProcessExtents(const QRxBODY& blank, const QRxBODY& tool, const QRxFACE& fromFace,
                         const QRxFACE& toFace, ExtentType type, Extents_BoolType boolType,
                         FromToComb combination, bool skipNearest, bool keepChosenOnly, QRxBODY& result) {
    // Taken before `result` is cleared, since both references may name the same object.
    const QRxBODY body = blank;
    result = {};
    const QRxSetActivePartition scope(tool);
    QRxCellGraph graph;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(body, tool, graph));
    if (graph.vertex_count() < 2) return kSingleCell;
    const QRxCellGraph tool_cells = graph.labelled(QRxCellGraph::kInTool);
    const QRxCellGraph blank_cells = graph.labelled(QRxCellGraph::kInBlank);
    if (tool_cells.empty()) return kNoToolCell;

    const auto select = [&](const QRxCellGraph& group, QRxCellGraph& out) {
        if (type == ExtentType::kFromTo)
            return select_extent_cells_from_to(group, GetPointer(fromFace), GetPointer(toFace), combination,
                                               out);
        if (type == ExtentType::kToNext)
            return select_extent_cells_by_bool_type(blank_cells, group, boolType, out);
        if (type == ExtentType::kThroughAll) return select_extent_cells_by_side_flag(group, skipNearest, out);
        // Other types leave `out` empty, which ends in `kNothingChosen` below.
        return kCellsSelected;
    };
    QRxCellGraph chosen;
    for (const QRxCellGraph& group : tool_cells.components()) {
        QRxCellGraph selected;
        HUX_RETURN_UNLESS_OK(result_of(select(group, selected)));
        chosen = chosen.united_with(selected);
    }
    if (chosen.empty()) return kNothingChosen;

    // `keepChosenOnly` bypasses the combination, yet `boolType` still steers the choice for
    // `kToNext`.
    const std::optional<QRxCellGraph> kept =
        keepChosenOnly ? chosen : detail::combined_cells(blank_cells, chosen, boolType);
    // No value means success with nothing to rebuild, while an empty graph is an error.
    if (!kept) return {};
    if (kept->empty()) return kNothingKept;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage2(body, *kept, /*regularise=*/true));
    if (keepChosenOnly) result = body;
    return {};
}

// Gives the first face with the wanted flag, or an empty one. Flags are tested as bits, so one
// mark may serve both ends.
QRxFACE FindFromToFace(const QRxBODY& body, bool from) {
    for (const QRxFACE& face : faces_of(body)) {
        for (const auto& [attrib, mark] : find_all_attribs<QRxExtentEntityAttribDef>(entity_of(face))) {
            if (mark->extentFlags & (from ? FromExtentFace : ToExtentFace)) return face;
        }
    }
    return {};
}

HuxResult extend_conical_face(const QRxFACE& face, const BBox& box, QRxFACE& extended,
                              ObeRef<QRxPartition> partition) {
    if (partition == ObeRef<QRxPartition>() || !is_ConicalFace(face))
        return result_from_outcome(outcome(VEK::error::kFailed));
    const QRxSetActivePartition scope(partition);
    VEK::cone cone = static_cast<const VEK::cone&>(*GetPointer(face)->equation());
    // Works on a copy, so the face's own surface keeps its limits.
    cone.unlimit();

    // Height gained per unit of the first parameter, which turns heights into parameters: with a
    // rise of 0.8, heights 4 to 8 become 5 to 10. This relies on parameter 0 lying at the base.
    const double rise = dot(cone.evaluate({1, 0}) - cone.evaluate({0, 0}), cone.axis());
    const VEK::interval heights = heights_of(box, cone);
    VEK::par_box range = cone.param_range();
    // Intersecting can only narrow the cone's own range; the second parameter stays as it was.
    range &= {{heights.low() / rise, heights.high() / rise}, VEK::interval::whole()};
    FACE* made = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_CONSTRUCT::face_from_surface(&cone, made, range)));
    extended = xqrx::MakeCurrency(made);
    return {};
}

HuxResult reverse_face(const QRxFACE& face) { return detail::edit(face, KAPI_LEGACY::reverse_face); }

HuxResult reverse_face(FACE* face) { return reverse_face(xqrx::MakeCurrency(face)); }

}  // namespace qrx
