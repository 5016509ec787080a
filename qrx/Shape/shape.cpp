#include "qrx/Shape/shape.h"

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"

namespace {

template <class Handle>
void finish_old_annotations(QRxTagManager& tagManager, const HuxResult& result,
                            const ObeVector<Handle>& entities) {
    if (result.IsOk()) {
        ObeVector<QRxENTITY> annotations;
        tagManager.GetAnnotations(annotations);
        tagManager.ProcessAnnotations(annotations);
    }
    tagManager.AnnotationsOff(entities);
}

}  // namespace

QRxShape::QRxShape(QRxTagManager* tagManager) : tagManager_(tagManager) {}

QRxShape::~QRxShape() = default;

void QRxShape::GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    if (!agent_) return;
    ENTITY_LIST annotated;
    agent_->get_annotated_entities(kind, annotated).ignore();
    for (ENTITY* entity : annotated) entities.push_back(xqrx::MakeCurrency(entity));
}

void QRxShape::GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    if (!agent_) return;
    VEK::vek_array<Progenitor*> records;
    agent_->get_progenitors(xqrx::GetPointer(entity), records).ignore();
    progenitors.assign(records.begin(), records.end());
}

void QRxShape::GetTrackedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const {
    if (!UsesInterface(QRxTagManager::kSDKTracking)) return QRxShape::GetAnnotatedEntities(kind, entities);
    const auto* tracked = dynamic_cast<const KAPI_ANNO_INTERFACE*>(kernelObject_);
    if (!tracked) return;
    VEK::vek_array<ENTITY*> annotated;
    tracked->get_annotated_entities(kind, annotated).ignore();
    for (ENTITY* entity : annotated) entities.push_back(xqrx::MakeCurrency(entity));
}

void QRxShape::GetTrackedProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const {
    if (!UsesInterface(QRxTagManager::kSDKTracking)) return QRxShape::GetProgenitors(entity, progenitors);
    const auto* tracked = dynamic_cast<const KAPI_ANNO_INTERFACE*>(kernelObject_);
    if (!tracked) return;
    VEK::vek_array<const Progenitor*> records;
    tracked->get_annotation_data(xqrx::GetPointer(entity), records).ignore();
    for (const Progenitor* record : records) progenitors.push_back(const_cast<Progenitor*>(record));
}

void QRxShape::SetSubAnnoCopy() {
    if (agent_) agent_->set_sub_annotation_copy().ignore();
}

void QRxShape::ProcessSubAnno() {
    if (agent_) agent_->process_sub_annotation().ignore();
}

void QRxShape::ResetSubAnno() {
    if (agent_) agent_->reset_sub_annotation().ignore();
}

void QRxShape::SetAnnoAgent(KAPI* kernelObject, EAnnoAgentOperationType type) {
    agent_ = std::make_unique<KAPI_LEGACY::anno_agent_xs>(kernelObject, type);
}

void QRxShape::DestroyAnnoAgent() { agent_.reset(); }

bool QRxShape::UsesInterface(QRxTagManager::EAnnoInterfaceType type) const {
    return tagManager_ && tagManager_->GetAnnoInterfaceType() == type;
}

bool QRxShape::TakesSDKPath(std::uint32_t interfaceType) const {
    return tagManager_ ? UsesInterface(QRxTagManager::kSDKTracking)
                       : interfaceType == QRxTagManager::kSDKTracking;
}

void QRxShape::FinishOldAnnotations(const HuxResult& result, const ObeVector<QRxENTITY>& entities) const {
    if (tagManager_) finish_old_annotations(*tagManager_, result, entities);
}

void QRxShape::FinishOldAnnotationsOfBody(const HuxResult& result, const QRxBODY& body) const {
    if (tagManager_) finish_old_annotations(*tagManager_, result, ObeVector<QRxBODY>{body});
}

void QRxShape::HandOverAnnotatedEntities() const {
    if (tagManager_) tagManager_->ProcessAnnotatedEntities(*this);
}
