/*
 * Saves, loads and clones one word of flags on top of the base's part; the base goes first, and
 * Load reads in the order in which Save writes.
 */
#include "qrx/session/object.h"

#include "platform/obe/cloneCommander.h"
#include "platform/obe/stream.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxObject, ObeIDed, 0, 0xF18, "0091D381D511B70D10005EA6BBA647B5")

void QRxObject::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream.Write(flags_);
}

void QRxObject::Load(ObeStream& stream) {
    stream.LoadBase();
    stream.Read(flags_);
}

HuxResult QRxObject::Clone(QRxObject* target, ObeCloneCommander* commander) const {
    commander->CloneBase();
    target->flags_ = flags_;
    return {};
}
