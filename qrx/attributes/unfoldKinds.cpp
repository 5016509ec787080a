/*
 * Defines how the no-merge kind is copied and attached: copies start without the flag, and the
 * kernel's mark is set only after the base has accepted the attachment.
 */
#include "qrx/attributes/unfoldKinds.h"

#include "platform/vek/api/topology.h"
#include "platform/vek/model/topology.h"

TalvernSDKAttribDef* QRxUFTemporaryNoMergeAttribDef::createCopy() const {
    return new QRxUFTemporaryNoMergeAttribDef();
}

bool QRxUFTemporaryNoMergeAttribDef::attached(ATTRIB_CUSTOM* attrib) {
    if (!QRxAttribKind::attached(attrib)) return false;
    EDGE* edge = attrib ? VEK::entity_cast<EDGE>(attrib->owner()) : nullptr;
    if (nonMergeable && edge) VEK::KAPI_CLEAN_TOPOLOGY::set_non_mergeable(edge);
    return true;
}
