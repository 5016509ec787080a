/*
 * Unites a separating wire or sheet, the cap body, with a tool body and leaves extent marks where
 * it divides the tool. Both member functions refuse null bodies, activate the tool's partition,
 * set a checkpoint, place marks, run the union and then tidy the result, which they read from the
 * tool body. For a solid the marks stay on the cap faces. For a surface they end up on edges, and
 * marks placed before the union tell old, new and separator topology apart after it. A failed
 * union rolls back to the checkpoint.
 */
#include <algorithm>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/detail/extentMarks.h"
#include "qrx/graphs/extentBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"

using namespace qrx;
using namespace qrx::detail;
using xqrx::GetPointer;

namespace {

/// A mark in the default stream's history.
class Checkpoint {
public:
    // Must be built before the first change that a failure should undo, since a rollback reaches
    // back only as far as the mark.
    Checkpoint() {
        KAPI_HISTORY::set_mark(state_).ignore();
        KAPI_HISTORY::get_mark(state_).ignore();
    }

    /// Rolls back unless `succeeded`, which it returns.
    bool keep_if(bool succeeded) const {
        int crossed = 0;
        if (!succeeded) KAPI_HISTORY::roll_to_mark(nullptr, state_, crossed).ignore();
        return succeeded;
    }

private:
    VEK::DELTA_STATE* state_ = nullptr;
};

void mark_as_both_caps(const QRxENTITY& entity) {
    CreateExtentAttrib(entity, FrontExtentEntity);
    CreateExtentAttrib(entity, BackExtentEntity);
}

// The SplitBody flag is what is_of_separator looks for once the union has merged the separator
// into the tool.
void mark_as_separator(const QRxENTITY& entity) {
    CreateExtentAttrib(entity, GenericExtentEntity, /*surface=*/false, SplitBody, OrientUnknown);
}

bool is_of_separator(const ENTITY* entity) { return (body_flags(entity) & SplitBody) != 0; }

// The union is non-regular so that separator faces inside the tool survive instead of dissolving.
// Mixed wire and face input is allowed because the separator may be a wire while the tool is a
// sheet.
bool unite_separator(const QRxBODY& separator, const QRxBODY& tool) {
    KAPI_BOOLEAN boolean;
    boolean.set_allow_mixed_wire_and_face(true);
    boolean.set_legacy_single_sided_sheet_behavior(true);
    return boolean.do_full_boolean(GetPointer(separator), GetPointer(tool), BOOL_TYPE::kNonRegularUnion).ok();
}

// A cap face inside the solid bounds 3D cells, while a part that sticks out forms a 2D cell of its
// own. So a cap wider than the tool loses just its rim.
void remove_overhang(BODY* tool) {
    KAPI_CTOP::attach(tool).ignore();
    std::vector<FACE*> overhang;
    for (const CELL* cell : qrx::detail::cells_of(tool)) {
        if (is_CELL2D(cell)) std::ranges::copy(faces_of_cell(cell), std::back_inserter(overhang));
    }
    // The faces are collected by now, so the cells can go before the topology under them is
    // deleted.
    KAPI_CTOP::remove(tool).ignore();
    if (!overhang.empty()) KAPI_TOPT::remove_and_delete(overhang).ignore();
}

/// Leaves marks only on the edges along the separator: the new ones, which have none yet, and its own.
void classify_edge(EDGE* edge, bool wireSeparator) {
    // Has to be read before the strip below, which would make every edge look new.
    const bool is_new = !get_extent_entity_attrib(edge).first;
    // A wire separator carries its marks on edges, a sheet on faces, so for a sheet the faces
    // around the edge are asked.
    const bool is_own =
        wireSeparator ? is_of_separator(edge) : std::ranges::any_of(VEK::faces_of(edge), is_of_separator);
    if (wireSeparator && is_own) KAPI_GENERIC_NAMED_ATTRIB::add(edge, kSeparationLabel, {}).ignore();
    // Old tool edges lose the back mark they got before the union and receive nothing in return.
    strip_attribs<QRxExtentEntityAttribDef>(edge);
    if (is_new || is_own) mark_as_both_caps(xqrx::MakeCurrency(edge));
}

bool are_coplanar(const QRxFACE& a, const QRxFACE& b) {
    if (!is_PlanarFace(a) || !is_PlanarFace(b)) return false;
    // The cross product vanishes for opposite normals too, so the facing of the two planes does
    // not matter.
    return plane_normal(a).crossProduct(plane_normal(b)).length() <= get_resnor() &&
           std::abs((plane_point(a) - plane_point(b)).dotProduct(plane_normal(b))) <= get_resabs();
}

/// A limit in the separator's plane divides the sheet there itself.
void remove_separator_on_limit(const QRxBODY& tool, const QRxFACE& from, const QRxFACE& to) {
    const std::vector<FACE*> faces = VEK::faces_of(GetPointer(tool));
    const auto first = std::ranges::find_if(faces, is_of_separator);
    if (first == faces.end()) return;
    const QRxFACE separator = xqrx::MakeCurrency(*first);
    if (are_coplanar(separator, from) || are_coplanar(separator, to))
        KAPI_TOPT::remove_and_delete({&*first, 1}).ignore();
}

}  // namespace

bool QRxExtentBooleanBase::SetFrontBackFaceAttribForSolid() {
    const QRxBODY& tool = m_inputs.m_toolBody;
    if (m_capBody.IsNULL() || tool.IsNULL()) return false;
    const QRxSetActivePartition scope(tool);
    const Checkpoint checkpoint;

    make_body_2d(m_capBody);
    for (const QRxFACE& face : faces_of(m_capBody)) mark_as_both_caps(face);
    const bool united = unite_separator(m_capBody, tool);
    if (united) remove_overhang(GetPointer(tool));
    return checkpoint.keep_if(united);
}

bool QRxExtentBooleanBase::SetFrontBackFaceAttribForSurface() {
    const QRxBODY& tool = m_inputs.m_toolBody;
    if (m_capBody.IsNULL() || tool.IsNULL()) return false;
    const QRxSetActivePartition scope(tool);
    const Checkpoint checkpoint;

    // Every tool edge gets a mark first, so that classify_edge can take an edge without one to be
    // new.
    for (const QRxEDGE& edge : edges_of(tool)) CreateExtentAttrib(edge, BackExtentEntity);
    const bool is_wire = faces_of(m_capBody).empty();
    if (is_wire) {
        std::ranges::for_each(edges_of(m_capBody), mark_as_separator);
    } else {
        std::ranges::for_each(faces_of(m_capBody), mark_as_separator);
        make_body_2d(m_capBody);
    }

    QRxAnnoScopeCtrl annotation(this, GetTagManager());
    if (GetTagManager()) GetTagManager()->SetComputeStage(QRxTagManager::kMarkingStage);
    const bool united = unite_separator(m_capBody, tool);
    // The annotations are handed over whether or not the union succeeded.
    HandOver(annotation);
    if (united) {
        for (EDGE* edge : VEK::edges_of(GetPointer(tool))) classify_edge(edge, is_wire);
        // classify_edge finds a sheet's own edges through the marks on its faces, so a separator
        // face may be removed only after all edges are classified.
        if (m_inputs.m_bSurface) remove_separator_on_limit(tool, m_inputs.m_fromFace, m_inputs.m_toFace);
    }
    return checkpoint.keep_if(united);
}
