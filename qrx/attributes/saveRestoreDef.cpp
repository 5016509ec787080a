/*
 * Connects the kernel's saves and restores with the attribute definitions, through one object for
 * each kind. Construction alone does not list an object: `regAttr` does, and
 * `registerSDKAttributes` then gives the listed ones to the kernel under their save names. On
 * restore an empty definition is made, handed over, and filled from the record.
 */
#include "qrx/attributes/saveRestoreDef.h"

#include "qrx/attributes/attribDef.h"
#include "qrx/session/interrupts.h"

namespace {

std::vector<TalvernSDKAttribSaveRestoreDefBase*>& listed_kinds() {
    static std::vector<TalvernSDKAttribSaveRestoreDefBase*> kinds;
    return kinds;
}

}  // namespace

TalvernSDKAttribSaveRestoreDefBase::TalvernSDKAttribSaveRestoreDefBase(const char* saveName,
                                                                       const char* alternativeName)
    : saveName_(saveName), alternativeName_(alternativeName) {
    // Made before any static kind, the list is destroyed after them all.
    listed_kinds();
}

TalvernSDKAttribSaveRestoreDefBase::~TalvernSDKAttribSaveRestoreDefBase() {
    // Does nothing for an object that was never listed.
    std::erase(listed_kinds(), this);
}

void TalvernSDKAttribSaveRestoreDefBase::regAttr() { listed_kinds().push_back(this); }

void TalvernSDKAttribSaveRestoreDefBase::registerSDKAttributes() {
    for (auto* kind : listed_kinds()) KAPI_CUSTOM_ENTITY::set_save_restore_def(kind->getName(), kind);
}

bool TalvernSDKAttribSaveRestoreDefBase::save(const KAPI_CUSTOM_ENTITY::save_context& context,
                                              KAPI_CUSTOM_ENTITY::entity_def* def) {
    // A definition of another type is skipped, and the save still reports success.
    if (auto* own = dynamic_cast<TalvernSDKAttribDef*>(def)) own->save(context);
    return true;
}

bool TalvernSDKAttribSaveRestoreDefBase::restore(const KAPI_CUSTOM_ENTITY::restore_context& context,
                                                 KAPI_CUSTOM_ENTITY::entity_def*& def) {
    // For an entity that is not a custom attribute, `def` stays as it was and the restore counts
    // as done.
    if (!VEK::entity_cast<ATTRIB_CUSTOM>(context.entity())) return true;
    TalvernSDKAttribDef* restored = createEmpty();
    // Handed over first, so that the kernel disposes of it if the record ends early.
    def = restored;
    restored->restore(context);
    return true;
}

const char* TalvernSDKAttribSaveRestoreDefBase::get_alternative_save_name() const {
    return qrx::is_legacy_attribute_name_enabled() ? alternativeName_ : nullptr;
}

const char* TalvernSDKAttribSaveRestoreDefBase::get_alternative_restore_name() const {
    // Given whatever the legacy-name switch says, unlike the alternative save name, so reading
    // does not depend on how the switch is set.
    return alternativeName_;
}
