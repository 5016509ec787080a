#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/obe/dump.h"
#include "platform/vek/api/customEntity.h"

class TalvernSDKAttribSaveRestoreDefBase;

/// Stands for one class of attribute definitions: its address is the class's identity.
struct TalvernSDKAttribMetaType {
    /// Null for the root.
    const TalvernSDKAttribMetaType* parent;
};

/// The base of the library's attribute definitions. It keeps the quick-track manager's lists in step with the
/// model. The type name of every kind begins with "TLV_".
class TalvernSDKAttribDef : public KAPI_CUSTOM_ENTITY::attrib_def, public IDumpObj {
public:
    static const TalvernSDKAttribMetaType* GetMetaStatic();

    /// The kind's save name.
    const char* type_name() const override;
    void debug(std::FILE* file) const override;
    KAPI_CUSTOM_ENTITY::entity_def* copy_for_backup() const override;
    KAPI_CUSTOM_ENTITY::entity_def* copy(const KAPI_CUSTOM_ENTITY::copy_context& context) const override;
    bool roll_notify(const KAPI_CUSTOM_ENTITY::roll_notify_context& context) const override;
    bool lose_owner(const lose_owner_context& context) const override;

    virtual const TalvernSDKAttribSaveRestoreDefBase& get_save_restore_def() const = 0;
    /// A new definition of the same kind with equal fields.
    virtual TalvernSDKAttribDef* createCopy() const = 0;
    virtual bool save(const KAPI_CUSTOM_ENTITY::save_context& context) = 0;
    virtual bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context) = 0;
    /// To be called by whoever adds the definition, once the kernel has made its attribute.
    virtual bool attached(ATTRIB_CUSTOM* attrib);
    virtual const TalvernSDKAttribMetaType* GetMetaDynamic() const;

    void Dump_Name(std::vector<std::wstring>& names) override;
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

private:
    void enlist(ATTRIB_CUSTOM* attrib) const;
    void delist(ATTRIB_CUSTOM* attrib) const;
    static void debugAttr(IDumpObj* object, std::FILE* file, int depth);
};

/// A definition whose record begins with the version of the library that wrote it. A kind's `save` and
/// `restore` call these first.
class TalvernVersionedAttrib : public TalvernSDKAttribDef {
public:
    static const TalvernSDKAttribMetaType* GetMetaStatic();

    bool save(const KAPI_CUSTOM_ENTITY::save_context& context) override;
    bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context) override;
    const TalvernSDKAttribMetaType* GetMetaDynamic() const override;

protected:
    /// The version of the record that is being restored.
    std::int32_t GetVersion() const;
};

/// The base of the ordinary kinds.
class QRxAttribDef : public TalvernVersionedAttrib {
public:
    static const TalvernSDKAttribMetaType* GetMetaStatic();
    const TalvernSDKAttribMetaType* GetMetaDynamic() const override;
};

/// The base of the quick-track kinds, which mark entities for one operation and are never saved.
class QRxQTAttribDef : public QRxAttribDef {
public:
    static const TalvernSDKAttribMetaType* GetMetaStatic();
    const TalvernSDKAttribMetaType* GetMetaDynamic() const override;
};

/// Lets the host say that records in an old kernel format begin with a version after all.
class QRxOxbowNMAttributeVersionController {
public:
    static std::int32_t GetVersion() { return m_version; }
    static void SetVersion(std::int32_t version) { m_version = version; }
    /// They do when the version is above this.
    static std::int32_t GetWatermarkVersionNumber() { return 2; }

private:
    static std::int32_t m_version;
};
