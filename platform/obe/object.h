#pragma once

#include <cstdint>

#include "platform/obe/dump.h"
#include "platform/obe/memory.h"
#include "platform/obe/ref.h"

class HuxResult;
class ObeAddrMap;
class ObeAuxData;
class ObeCloneCommander;
class ObeMetaContext;
class ObeStream;
template <class T>
class ObeMeta;

/// Every persistent class has an overload of its own; a class does not inherit its base's.
template <class T>
void _InitMeta(const T*) = delete;

/// Declares, in the public section of a class without `ObeVMeta` as a base, that it has a meta type.
/// metaType.h says how to define it.
#define OBE_DECLARE_VALUE_META(Class) \
    friend class ObeMeta<Class>;      \
    friend const ObeMetaType& _InitMeta(const Class*)

/// The same for a class derived from `ObeVMeta`; also declares its `GetMeta`.
#define OBE_DECLARE_META(Class)                  \
    const ObeMetaType* GetMeta() const override; \
    OBE_DECLARE_VALUE_META(Class)

/// Owns an object's auxiliary data (auxData.h), which lies in the object's segment. Copies are deep.
class ObeAuxDataPtr {
public:
    ObeAuxDataPtr() = default;
    ObeAuxDataPtr(const ObeAuxDataPtr& other);
    ObeAuxDataPtr& operator=(const ObeAuxDataPtr& other);
    ~ObeAuxDataPtr();

    /// Null when the object has none.
    ObeAuxData* Get() const { return data_; }
    /// Takes over `data`, which may be null.
    void Reset(ObeAuxData* data);

private:
    ObeAuxData* data_ = nullptr;
};

/// Base of the persistent objects that know their own class.
class ObeVMeta : public IDumpObj, public ObeSegmented {
public:
    ObeVMeta() = default;
    /// Constructs an object that `Load` or `Clone` will fill; the stream may be null.
    explicit ObeVMeta(const ObeStream*) {}

    /// The name of the object's class.
    void Dump_Name(std::vector<std::wstring>& names) override;
    virtual const ObeMetaType* GetMeta() const;
    /// Whether the host may delete the object.
    virtual bool OkToDelete() const;

    ObeAuxData* GetObAuxData() const { return aux_data_.Get(); }
    /// Takes over `data`, which may be null.
    void SetObAuxData(ObeAuxData* data) { aux_data_.Reset(data); }

    OBE_DECLARE_VALUE_META(ObeVMeta);

private:
    ObeAuxDataPtr aux_data_;
};

/// Base of the persistent objects that an `ObeRef` can reach. Those placed in a segment with their meta type
/// are saved with it. A copy has an identity of its own, and assignment keeps the identity.
class ObeIDed : public ObeVMeta {
public:
    ObeIDed();
    explicit ObeIDed(const ObeStream*) : ObeIDed() {}
    ObeIDed(const ObeIDed& other);
    ObeIDed& operator=(const ObeIDed& other);
    ~ObeIDed() override;

    /// "Id": the object's number in its segment.
    void Dump_Attributes(ObeDumpAttrs& attributes) override;

    OBE_DECLARE_META(ObeIDed);

private:
    friend class ObeRefBase;

    ObeRefBase self_;
};
