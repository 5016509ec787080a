#pragma once

#include "platform/vek/api/customEntity.h"

class TalvernSDKAttribDef;

/// Names one kind in saved data, and passes the kernel's saves and restores on to its definitions.
class TalvernSDKAttribSaveRestoreDefBase : public KAPI_CUSTOM_ENTITY::save_restore_def {
public:
    /// Both names must outlive the object.
    TalvernSDKAttribSaveRestoreDefBase(const char* saveName, const char* alternativeName);
    TalvernSDKAttribSaveRestoreDefBase(const TalvernSDKAttribSaveRestoreDefBase&) = default;
    TalvernSDKAttribSaveRestoreDefBase& operator=(const TalvernSDKAttribSaveRestoreDefBase&) = default;
    ~TalvernSDKAttribSaveRestoreDefBase() override;

    /// Makes the listed kinds known to the kernel. The host calls it before it saves or loads.
    static void registerSDKAttributes();

    const char* getName() const { return saveName_; }

    bool save(const KAPI_CUSTOM_ENTITY::save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) override;
    bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context,
                 KAPI_CUSTOM_ENTITY::entity_def*& def) override;
    /// Null except inside a `qrx::vek_legacy_attri_name_enabler`.
    const char* get_alternative_save_name() const override;
    const char* get_alternative_restore_name() const override;
    virtual TalvernSDKAttribDef* createEmpty() = 0;

protected:
    /// Lists the kind for `registerSDKAttributes`.
    void regAttr();

private:
    const char* saveName_;
    const char* alternativeName_;
};

template <class Kind>
class TalvernSDKAttribSaveRestoreDef : public TalvernSDKAttribSaveRestoreDefBase {
public:
    TalvernSDKAttribSaveRestoreDef(const char* saveName, const char* alternativeName, bool listed = false)
        : TalvernSDKAttribSaveRestoreDefBase(saveName, alternativeName) {
        if (listed) regAttr();
    }

    TalvernSDKAttribDef* createEmpty() override { return new Kind(); }
};
