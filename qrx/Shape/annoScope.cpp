/*
 * Switches the recording of annotations on when a scope opens and off when it closes. The
 * interface type of the tag manager picks the mechanism: the base class drives the operation's
 * agent, the derived class the tracking of the kernel object. Both share `cleanedUp_`, which keeps
 * the destructors from repeating a clean-up that has already run.
 */
#include "qrx/Shape/annoScope.h"

#include "platform/vek/api/annotations.h"
#include "qrx/Shape/shape.h"

namespace {

bool asks_for(const QRxTagManager* tagManager, QRxTagManager::EAnnoInterfaceType type) {
    return tagManager && tagManager->GetAnnoInterfaceType() == type;
}

}  // namespace

QRxAnnoScopeCtrl::QRxAnnoScopeCtrl(QRxShape* operation, QRxTagManager* tagManager)
    : operation_(operation), tagManager_(tagManager) {
    if (UsesAgent()) operation_->agent_->set_annotation(1).ignore();
}

QRxAnnoScopeCtrl::~QRxAnnoScopeCtrl() {
    if (!cleanedUp_) QRxAnnoScopeCtrl::_CleanUpAnno().ignore();
}

bool QRxAnnoScopeCtrl::UsesAgent() const {
    return operation_ && operation_->HasAnnoAgent() && asks_for(tagManager_, QRxTagManager::kAnnotationAgent);
}

outcome QRxAnnoScopeCtrl::CleanUpAnno() { return cleanedUp_ ? outcome() : _CleanUpAnno(); }

outcome QRxAnnoScopeCtrl::_CleanUpAnno() {
    if (!UsesAgent()) return {};
    // Set before the reset, so a reset that fails is not tried again by the destructor.
    cleanedUp_ = true;
    return operation_->agent_->reset_annotation();
}

QRxAnnoScopeCtrl_SDK::QRxAnnoScopeCtrl_SDK(QRxShape* operation, QRxTagManager* tagManager)
    : QRxAnnoScopeCtrl(operation, tagManager) {
    KAPI_ANNO_INTERFACE* tracked = TrackedObject();
    if (!tracked) return;
    const KAPI_ANNO::tracking_type type = tracked->supported_tracking();
    void* creator = nullptr;
    // Only this tracking type gets a creator; for the others `start_tracking` receives null.
    if (type == KAPI_ANNO::tracking_type::kWithProgenitorData) tagManager_->GetProgenitorCreator(creator);
    tracked->start_tracking(type, static_cast<KAPI_ANNO::progenitor_data_creator*>(creator)).ignore();
}

QRxAnnoScopeCtrl_SDK::~QRxAnnoScopeCtrl_SDK() {
    // When the agent is in use there is no tracked object, so the flag stays false and the base
    // destructor still resets the agent.
    if (!cleanedUp_) QRxAnnoScopeCtrl_SDK::_CleanUpAnno().ignore();
}

KAPI_ANNO_INTERFACE* QRxAnnoScopeCtrl_SDK::TrackedObject() const {
    if (!operation_ || !asks_for(tagManager_, QRxTagManager::kSDKTracking)) return nullptr;
    return dynamic_cast<KAPI_ANNO_INTERFACE*>(operation_->GetKapiObj());
}

outcome QRxAnnoScopeCtrl_SDK::_CleanUpAnno() {
    KAPI_ANNO_INTERFACE* tracked = TrackedObject();
    if (!tracked) return {};
    cleanedUp_ = true;
    return tracked->stop_tracking();
}
