#include "qrx/profiles/cutView.h"

#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/displayKinds.h"

void QRxCutViewUtil::StripCutBodyIDAttributes(ENTITY* entity) {
    qrx::strip_attribs<QRxCutBodyIDAttribDef>(entity);
}
