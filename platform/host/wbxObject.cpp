/*
 * Implements the shared lifetime of selectable objects and their default family answers. Callers
 * ask an object for a family and test the pointer for null instead of casting.
 */
#include "platform/host/wbxObject.h"

CountedObj::~CountedObj() = default;

// A new object starts at 0, so each Release needs an earlier AddRef: after two AddRefs, the second
// Release deletes. The object may be gone on return.
void CountedObj::Release() const {
    if (--count_ == 0) delete this;
}

// A family that overrides one of these questions needs both its const and non-const forms, or the
// answer depends on how the object is held.
const PLxObject* WbxObjectBase::PLxObj() const { return nullptr; }
PLxObject* WbxObjectBase::PLxObj() { return nullptr; }
const QRxWbxObject* WbxObjectBase::QRxObj() const { return nullptr; }
QRxWbxObject* WbxObjectBase::QRxObj() { return nullptr; }
const NQxObject* WbxObjectBase::NQxObj() const { return nullptr; }
NQxObject* WbxObjectBase::NQxObj() { return nullptr; }
const WbxIDedObject* WbxObjectBase::WbxIDedObj() const { return nullptr; }
WbxIDedObject* WbxObjectBase::WbxIDedObj() { return nullptr; }
const WbxVMetaObject* WbxObjectBase::WbxVMetaObj() const { return nullptr; }
WbxVMetaObject* WbxObjectBase::WbxVMetaObj() { return nullptr; }
const WbxIntIDObject* WbxObjectBase::WbxIntIDObj() const { return nullptr; }
WbxIntIDObject* WbxObjectBase::WbxIntIDObj() { return nullptr; }
const WbxStrIDObject* WbxObjectBase::WbxStrIDObj() const { return nullptr; }
WbxStrIDObject* WbxObjectBase::WbxStrIDObj() { return nullptr; }
const WbxCompdIDObject* WbxObjectBase::WbxCompdIDObj() const { return nullptr; }
WbxCompdIDObject* WbxObjectBase::WbxCompdIDObj() { return nullptr; }
const DWxObject* WbxObjectBase::DWxObj() const { return nullptr; }
DWxObject* WbxObjectBase::DWxObj() { return nullptr; }
