/*
 * Marks edges with round or chamfer data and has the kernel's legacy blending turn marked entities
 * into blends. The set_ methods only mark; the two compute methods run make_blend or fix_blends on
 * the entities they are given. Kernel calls are made with the partition of their input active, and
 * most outcomes pass through a translation that is told whether a fillet was meant. Around
 * compute, annotations are collected and handed on through the tag manager. The remaining
 * functions walk, preview or remove the marks.
 */
#include "qrx/Shape/blend.h"

#include <algorithm>

#include "platform/vek/api/legacyBlend.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/Shape/detail/blendFailure.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

namespace {

using qrx::detail::diagnosed_blend_result;
using qrx::detail::kBlendInputMissing;
using xqrx::GetPointer;

// Succeeds without doing anything for no edges. `mark` gets all edges in one list; `isFillet` only
// steers how the outcome is translated.
template <class Mark>
HuxResult mark_edges(const ObeVector<QRxEDGE>& edges, bool isFillet, Mark mark) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    return qrx::result_from_blend_outcome(mark(ENTITY_LIST(xqrx::GetPointers(edges))), isFillet);
}

}  // namespace

QRxBlend::QRxBlend(QRxTagManager* tagManager) : QRxShape(tagManager) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kBlendAgent);
}

QRxBlend::~QRxBlend() = default;

HuxResult QRxBlend::compute(ObeVector<QRxENTITY> entities, QRxBODY& body, QRxBODY& resultBody1,
                            QRxBODY& resultBody2, bool preserveFeatures, bool fillet) {
    // Copied before the results are cleared, so the blend still has its body when the caller
    // passes one handle as both `body` and a result. The results are cleared even when the input
    // is missing.
    const QRxBODY blended = body;
    resultBody1 = resultBody2 = {};
    if (entities.empty()) return kBlendInputMissing;
    const QRxSetActivePartition scope(entities);
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    // Paired with AnnotationsOff below, which runs after a failure too, so no return may come
    // between them.
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());

    const outcome result = KAPI_LEGACY::make_blend(ENTITY_LIST(xqrx::GetPointers(entities)), preserveFeatures,
                                                   GetPointer(blended));
    if (oldAnnotations && result.ok()) {
        ObeVector<QRxENTITY> annotations;
        GetTagManager()->GetAnnotations(annotations);
        GetTagManager()->ProcessAnnotations(annotations);
    }
    if (oldAnnotations) GetTagManager()->AnnotationsOff(ObeVector<QRxBODY>{blended});
    if (result.ok() && UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    return diagnosed_blend_result(result, fillet, entities);
}

HuxResult QRxBlend::compute(ObeVector<QRxENTITY> entities, bool preserveFeatures, bool fillet) {
    if (entities.empty()) return kBlendInputMissing;
    const QRxSetActivePartition scope(entities);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    bool consumedFaces = false;
    const outcome result =
        KAPI_LEGACY::fix_blends(ENTITY_LIST(xqrx::GetPointers(entities)), preserveFeatures, consumedFaces);
    if (result.ok()) {
        // Set on success only; a run that consumes no faces clears an earlier warning.
        warning_ = consumedFaces ? kFacesConsumed : kNoWarning;
        HandOverAnnotatedEntities();
    }
    return diagnosed_blend_result(result, fillet, entities);
}

HuxResult QRxBlend::set_const_rounds(ObeVector<QRxEDGE> edges, double radius, bool rollOnEdges,
                                     bool curvatureContinuous) {
    using VEK::blend_how;
    using VEK::cross_section_forms;
    return mark_edges(edges, /*isFillet=*/true, [&](const ENTITY_LIST& list) {
        return KAPI_LEGACY::set_const_blends(
            list, radius, rollOnEdges ? blend_how::kRollOnEdges : blend_how::kDefault,
            curvatureContinuous ? cross_section_forms::kCurvatureContinuous : cross_section_forms::kCircular);
    });
}

HuxResult QRxBlend::set_const_chamfers(ObeVector<QRxEDGE> edges, double distance1, double distance2) {
    return mark_edges(edges, /*isFillet=*/false, [&](const ENTITY_LIST& list) {
        return KAPI_LEGACY::set_const_chamfers(list, distance1, distance2);
    });
}

HuxResult QRxBlend::set_chamfers(ObeVector<QRxEDGE> edges, double value1, double value2, double value3,
                                 double value4) {
    return mark_edges(edges, /*isFillet=*/false, [&](const ENTITY_LIST& list) {
        return KAPI_LEGACY::set_velmora_chamfer(list, value1, value2, value3, value4);
    });
}

HuxResult QRxBlend::blend_graph(const QRxEDGE& edge, ObeVector<QRxENTITY>& entities, bool fillet) {
    const QRxSetActivePartition scope(edge);
    ENTITY_LIST graph;
    const outcome result = KAPI_LEGACY::get_blend_graph(GetPointer(edge), graph);
    // Appended whatever the outcome, after anything the caller already has in `entities`.
    xqrx::AppendCurrencies(entities, graph);
    return qrx::result_from_blend_outcome(result, fillet);
}

bool QRxBlend::existsSplineSurface(const QRxEDGE& edge) {
    // An edge without faces gives false.
    return std::ranges::any_of(qrx::faces_of(edge), qrx::is_SplineFace);
}

QRxEDGE QRxBlend::get_next_edge_for_blend(const QRxBODY& body, const QRxEDGE& edge) {
    const QRxBODY owner = body.IsNULL() ? qrx::get_body(edge) : body;
    const QRxSetActivePartition scope(owner);
    std::vector<EDGE*> marked;
    for (const COEDGE* coedge : VEK::coedges_of(GetPointer(owner))) {
        // An edge between two faces has two coedges; only the one that the edge itself points to
        // counts, so the edge is collected once.
        if (coedge == coedge->edge()->coedge() && qrxVEK::has_face_face_blend(coedge->edge()))
            marked.push_back(coedge->edge());
    }
    // With A, B and C marked in that order, passing A removes its mark and returns B, passing B
    // then returns C, and passing C returns a null edge. Passing B while A is still first removes
    // nothing and returns A.
    const bool isDone = !marked.empty() && marked.front() == GetPointer(edge);
    if (isDone) qrxVEK::remove_blend_attrib(marked.front());
    const std::size_t next = isDone ? 1 : 0;
    return next < marked.size() ? xqrx::MakeCurrency(marked[next]) : QRxEDGE();
}

void qrx::blend_quick_preview(ObeVector<QRxEDGE> edges, bool /*flag*/, QRxBODY& previewBody) {
    if (edges.empty()) return;
    const QRxSetActivePartition scope(edges);
    BODY* preview = nullptr;
    ENTITY_LIST failed;
    // Neither the outcome nor the failed edges reach the caller; `previewBody` changes only if the
    // kernel built something.
    KAPI_LEGACY::preview_blends(ENTITY_LIST(xqrx::GetPointers(edges)), preview, failed).ignore();
    if (preview) previewBody = xqrx::MakeCurrency(preview);
}

void qrx::clean_blend_attribs(ObeVector<QRxENTITY> entities) {
    const QRxSetActivePartition scope(entities);
    for (ENTITY* entity : xqrx::GetPointers(entities)) {
        // Entities without such a mark are passed over.
        if (qrxVEK::has_face_face_blend(entity)) qrxVEK::remove_blend_attrib(entity);
    }
}
