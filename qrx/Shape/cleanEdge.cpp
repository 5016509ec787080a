/*
 * Runs the kernel's edge cleaning on one body and maps its error numbers to results. With tracking
 * on, the constructor makes the kernel object and it lasts until the destructor; otherwise
 * `compute` makes one for a single call. The solution and the front and back faces are set on it
 * before side groups are searched or cleaned.
 */
#include "qrx/Shape/cleanEdge.h"

#include <memory>

#include "platform/vek/api/cleanEdge.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/results.h"

namespace {

constexpr const char* kSource = "Shape/sheetmetal";

constexpr ErrorMapRow kCleanEdgeErrors[] = {
    {{119033}, {kSource, 0xE012024A, 250}}, {{119034}, {kSource, 0xE0120249, 254}},
    {{119035}, {kSource, 0xE012024C, 258}}, {{119036}, {kSource, 0xE012024B, 262}},
    {{119038}, {kSource, 0xE012024D, 266}},
};

HuxResult mapped(const outcome& result) {
    result.ignore();
    return qrx::result_from_error_map(result, kCleanEdgeErrors);
}

VEK::ENTITY_LIST list_of(const ObeVector<QRxFACE>& faces) {
    VEK::ENTITY_LIST list;
    for (const QRxFACE& face : faces) list.add(xqrx::GetPointer(QRxENTITY(face)));
    return list;
}

VEK::BODY* body_of(const QRxBODY& body) { return static_cast<VEK::BODY*>(xqrx::GetPointer(body)); }

}  // namespace

QRxCleanEdge::QRxCleanEdge(QRxTagManager* tagManager, const QRxBODY& body)
    : QRxShape(tagManager), body_(body) {
    if (UsesInterface(QRxTagManager::kSDKTracking)) SetKapiObj(new VEK::KAPI_clean_edge(body_of(body)));
}

// The kernel object from the constructor is freed here, after the annotation agent is gone.
QRxCleanEdge::~QRxCleanEdge() {
    DestroyAnnoAgent();
    delete GetKapiObj();
}

HuxResult QRxCleanEdge::compute() {
    QRxAnnoScopeCtrl_SDK scope(this, GetTagManager());
    // Owns the object only where the constructor made none, and keeps `clean` valid to the end of
    // the call.
    std::unique_ptr<VEK::KAPI_clean_edge> own;
    auto* clean = dynamic_cast<VEK::KAPI_clean_edge*>(GetKapiObj());
    if (!clean) {
        own = std::make_unique<VEK::KAPI_clean_edge>(body_of(body_));
        clean = own.get();
    }
    (max_solution ? clean->set_maximum() : clean->set_minimum()).ignore();
    clean->set_front_faces(list_of(front_)).ignore();
    clean->set_back_faces(list_of(back_)).ignore();

    VEK::ENTITY_LIST faces = list_of(clean_);
    outcome cleaned;
    if (clean_.empty()) {
        int count = 0;
        std::vector<VEK::ENTITY_LIST> groups;
        if (const outcome found = clean->find_candidate_side_groups(count, groups); !found.ok()) {
            return mapped(found);
        }
        if (count == 0) return {};
        for (const VEK::ENTITY_LIST& group : groups) {
            // One face stands for each group. An empty group has none to give, so `faces` can be
            // shorter than `groups`.
            if (!group.empty()) faces.add(group[0]);
        }
        cleaned = clean->clean_side_group_list(faces, count, groups);
    } else {
        cleaned = clean->clean_custom_side_group(faces);
    }
    if (!cleaned.ok()) return mapped(cleaned);
    // Reached only after a successful clean, so a failure or a body without candidates hands over
    // nothing.
    HandOverAnnotatedEntities();
    return {};
}

void QRxCleanEdge::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    GetTrackedEntities(kind, entities);
}

void QRxCleanEdge::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    GetTrackedProgenitors(entity, progenitors);
}
