/*
 * Imprints a tool body on a set of faces through one kernel object that lives as long as the
 * operation. The setters only store their input, so nothing is checked until `compute`, which
 * makes the tool's partition active, runs the imprint, marks the new edges and reports the
 * annotations through the interface in use.
 */
#include "qrx/Shape/splitFace.h"

#include "platform/vek/api/boolean.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/profiles/split.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

namespace {

constexpr const char* kSource = "Shape/splitface";
constexpr HuxError kNoFaces{kSource, 0xE012021D, 0};
constexpr HuxError kToolMisses{kSource, 0xE012021F, 0};

// Widens the typed pointers to `ENTITY*`, so that both arms of the choice in `compute` have one
// type.
template <class Kind>
std::vector<ENTITY*> parts_of(const QRxBODY& body) {
    const std::vector<Kind*> parts = VEK::collect<Kind>(xqrx::GetPointer(body));
    return {parts.begin(), parts.end()};
}

}  // namespace

QRxSplitFace::QRxSplitFace(QRxTagManager* tagManager)
    : QRxShape(tagManager), kernel_(std::make_unique<KAPI_BOOLEAN>()) {
    SetKapiObj(kernel_.get());
}

QRxSplitFace::~QRxSplitFace() = default;

HuxResult QRxSplitFace::set_face_set(const ObeVector<QRxFACE>& faces) {
    faces_ = faces;
    return {};
}

HuxResult QRxSplitFace::compute() {
    if (faces_.empty()) return kNoFaces;
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    const QRxSetActivePartition scope(tool_);
    intersectionEdges_.clear();

    std::vector<EDGE*> edges;
    const HuxResult imprinted = qrx::result_from_boolean_outcome(kernel_->do_select_imprint(
        edgesCut_ ? parts_of<EDGE>(tool_) : parts_of<FACE>(tool_), xqrx::GetPointers(faces_), edges));
    xqrx::AppendCurrencies(intersectionEdges_, edges);
    // Both sides of a new edge lie on the same surface, so without the mark a cleaning could merge
    // them again.
    for (EDGE* edge : edges) qrx::add_no_merge_attribute(xqrx::MakeCurrency(edge));

    if (oldAnnotations) {
        FinishOldAnnotationsOfBody(imprinted, blank_);
    } else if (UsesInterface(QRxTagManager::kAnnotationAgent)) {
        if (imprinted.IsOk()) HandOverAnnotatedEntities();
        annotations.CleanUpAnno().ignore();
    }
    // Success without edges means that the tool misses the faces. A kernel failure keeps its own
    // error, even though `edges` may be empty then too.
    return imprinted.IsOk() && edges.empty() ? kToolMisses : imprinted;
}
