#pragma once

#include <cstdint>

class DVKxRep;
class DWxObject;
class NQxObject;
class ObeDatabase;
class PLxObject;
class QRxWbxObject;
class WbxCompdIDObject;
class WbxIDedObject;
class WbxIntIDObject;
class WbxStrIDObject;
class WbxVMetaObject;

namespace Wbx {

/// The host's numbers of the kinds of object it can select.
enum ObjectTypeEnum : std::uint32_t {};

}  // namespace Wbx

/// Shared by those who hold it: the last `Release` deletes it.
class CountedObj {
public:
    CountedObj() = default;
    /// A copy is held by nobody yet.
    CountedObj(const CountedObj&) {}
    CountedObj& operator=(const CountedObj&) { return *this; }
    virtual ~CountedObj();

    void AddRef() const { ++count_; }
    void Release() const;
    std::uint32_t RefCount() const { return count_; }

private:
    mutable std::uint32_t count_ = 0;
};

/// Whatever the host can select, highlight or refer to. Each family of objects answers for itself to the
/// question that names it; the others answer null.
class WbxObjectBase : public CountedObj {
public:
    virtual Wbx::ObjectTypeEnum Type() const = 0;
    virtual int MajorType() const = 0;
    /// The document of the object; null for none.
    virtual ObeDatabase* Database() const = 0;
    virtual DVKxRep* Rep() const = 0;
    virtual bool Equals(const WbxObjectBase* other) const = 0;
    /// A strict order among the objects of one family.
    virtual bool Less(const WbxObjectBase* other) const = 0;

    virtual const PLxObject* PLxObj() const;
    virtual PLxObject* PLxObj();
    virtual const QRxWbxObject* QRxObj() const;
    virtual QRxWbxObject* QRxObj();
    virtual const NQxObject* NQxObj() const;
    virtual NQxObject* NQxObj();
    virtual const WbxIDedObject* WbxIDedObj() const;
    virtual WbxIDedObject* WbxIDedObj();
    virtual const WbxVMetaObject* WbxVMetaObj() const;
    virtual WbxVMetaObject* WbxVMetaObj();
    virtual const WbxIntIDObject* WbxIntIDObj() const;
    virtual WbxIntIDObject* WbxIntIDObj();
    virtual const WbxStrIDObject* WbxStrIDObj() const;
    virtual WbxStrIDObject* WbxStrIDObj();
    virtual const WbxCompdIDObject* WbxCompdIDObj() const;
    virtual WbxCompdIDObject* WbxCompdIDObj();
    virtual const DWxObject* DWxObj() const;
    virtual DWxObject* DWxObj();
};
