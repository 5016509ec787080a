/*
 * Cuts a body with a copy of a tool body and keeps the lumps that carry a marked edge. Stage one
 * of the trim finds the cuts, and the faces beside them are then judged. That verdict decides how
 * the trim ends: by removing chosen face groups, or by stage two, after which the body is deleted
 * if no face at a cut enters the tool. What remains is split into lumps, and the marked ones
 * become a single body.
 */
#include "qrx/construction/markThrough.h"

#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/trim.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

// Takes any entity that has edges; it is asked about single faces at the cuts and about whole
// lumps.
bool has_marked_edge(const ENTITY* entity) {
    return std::ranges::any_of(VEK::edges_of(entity), [](const EDGE* edge) {
        return VEK::find_named_attrib(edge, "VLMA_MARK_COPY") != nullptr;
    });
}

/// What the faces at the cuts say.
struct Verdict {
    // A set, because one group can be met at many cuts and should be listed once.
    std::set<int> groupsToRemove;
    bool entersTool = false;
};

// Needs stage one to have run, since the cuts are read from the trim. Each coedge of a cut stands
// for the face on one side of it. An outside face condemns its group unless it has a marked edge,
// and a side that is neither inside nor outside adds nothing.
Verdict judge_cuts(QRxTrim& trim, const QRxBODY& body, const QRxBODY& tool) {
    ObeVector<QRxEDGE> cuts;
    trim.GetIntersectionEdgesOnBody(body, cuts);
    Verdict verdict;
    for (const QRxEDGE& cut : cuts) {
        for (COEDGE* coedge : GetPointer(cut)->coedges()) {
            const QRxTrim::QRxHalfSpaceContainment side =
                trim.GetHalfSpaceContainment(MakeCurrency(coedge), tool);
            verdict.entersTool |= side == QRxTrim::kInside;
            if (side == QRxTrim::kOutside && !has_marked_edge(coedge->face())) {
                verdict.groupsToRemove.insert(trim.GetFaceGroupForFace(MakeCurrency(coedge->face())));
            }
        }
    }
    return verdict;
}

void collect_marked_lumps(const QRxBODY& body, std::set<const LUMP*>& lumps) {
    std::ranges::copy_if(VEK::lumps_of(GetPointer(body)), std::inserter(lumps, lumps.end()), has_marked_edge);
}

// With lumps A, B and C, of which B and C are marked, A is deleted, B becomes `marked` and C is
// united with it.
HuxResult keep_marked_parts(const QRxBODY& body, QRxBODY& marked) {
    std::set<const LUMP*> markedLumps;
    // The marked lumps are noted before the split and recognised afterwards by address, so this
    // relies on `separate` keeping the lump objects.
    collect_marked_lumps(body, markedLumps);
    ObeVector<QRxBODY> parts;
    HUX_RETURN_UNLESS_OK(separate(body, parts));
    marked = {};
    for (const QRxBODY& part : parts) {
        bool changed = false;
        if (!markedLumps.contains(GetPointer(get_lump(part)))) {
            delete_entity(part);
        } else if (marked.IsNULL()) {
            marked = part;
        } else {
            HUX_RETURN_UNLESS_OK(unite(part, marked, changed));
        }
    }
    return {};
}

HuxResult trim_by(const QRxBODY& body, QRxTrim& trim, const QRxBODY& tool, bool multipleBlanks,
                  QRxBODY& marked) {
    trim.SetBlankBodies({body});
    trim.SetToolBodies({tool});
    trim.SetExtendAnalyticFaces(false);
    HUX_RETURN_UNLESS_OK(trim.performStageOne(multipleBlanks));

    // Has to come between the stages, because the verdict selects which second step runs.
    const Verdict verdict = judge_cuts(trim, body, tool);
    if (!verdict.groupsToRemove.empty()) {
        HUX_RETURN_UNLESS_OK(
            trim.computePostSelection({verdict.groupsToRemove.begin(), verdict.groupsToRemove.end()}));
        return keep_marked_parts(body, marked);
    }
    // The result is held back because a body that never enters the tool is deleted and counts as
    // success, whatever this stage reports.
    const HuxResult finished = trim.performStageTwo();
    if (!verdict.entersTool) {
        delete_entity(body);
        marked = {};
        return {};
    }
    HUX_RETURN_UNLESS_OK(keep_marked_parts(body, marked));
    return finished;
}

}  // namespace

HuxResult build_mark_through_toolbody(QRxBODY body, QRxTrim& trim, QRxBODY tool, bool multipleBlanks,
                                      QRxBODY& marked) {
    const QRxSetActivePartition scope(tool);
    QRxBODY copy;
    // The trim gets a copy as its tool, so the caller's tool is left out of the operation.
    HUX_RETURN_UNLESS_OK(copy_body(tool, copy, PartitionOf(tool)));
    // The result is kept rather than returned at once, so that the copy is deleted after a failure
    // too.
    const HuxResult result = trim_by(body, trim, copy, multipleBlanks, marked);
    delete_entity(copy);
    return result;
}

}  // namespace qrx
