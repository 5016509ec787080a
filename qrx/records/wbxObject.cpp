#include "qrx/records/wbxObject.h"

#include <tuple>
#include <typeinfo>

#include "platform/host/unitUtil.h"

namespace {

constexpr int kKernelEntityMajorType = 3;

/// The host's object types of the kinds of a handle, by kind.
constexpr Wbx::ObjectTypeEnum kTypesByKind[] = {
    Wbx::ObjectTypeEnum{0x04002930},  // face
    Wbx::ObjectTypeEnum{0x04002C30},  // edge
    Wbx::ObjectTypeEnum{0x04002B30},  // coedge
    Wbx::ObjectTypeEnum{0x04002D30},  // vertex
    Wbx::ObjectTypeEnum{0x04002A30},  // loop
    Wbx::ObjectTypeEnum{0x04002730},  // body
    Wbx::ObjectTypeEnum{0x04002830},  // shell
};
constexpr Wbx::ObjectTypeEnum kUnknownType{0x7F00000D};

template <class T>
int Compare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

QRxWbxObject::QRxWbxObject(const QRxENTITY& entity, EInferredType inferred)
    : handle_(entity), inferred_(inferred) {}

QRxWbxObject::QRxWbxObject(const QRxSynchronizedDualCurrency& handle, EInferredType inferred)
    : handle_(handle), inferred_(inferred) {}

QRxWbxObject::~QRxWbxObject() = default;

Wbx::ObjectTypeEnum QRxWbxObject::Type() const {
    const std::size_t kind = handle_.Type();
    return kind < std::size(kTypesByKind) ? kTypesByKind[kind] : kUnknownType;
}

int QRxWbxObject::MajorType() const { return kKernelEntityMajorType; }

ObeDatabase* QRxWbxObject::Database() const { return handle_.Database(); }

DVKxRep* QRxWbxObject::Rep() const { return DVKx::RepOf(Database()); }

bool QRxWbxObject::IsOfMyClass(const WbxObjectBase* other) const {
    return other && typeid(*other) == typeid(*this);
}

int QRxWbxObject::CompareBase(const QRxWbxObject& other) const {
    if (const int by_handle = Compare(handle_, other.handle_); by_handle != 0) return by_handle;
    return Compare(static_cast<std::int32_t>(inferred_), static_cast<std::int32_t>(other.inferred_));
}

bool QRxWbxObject::EqualBase(const QRxWbxObject& other) const {
    return handle_ == other.handle_ && inferred_ == other.inferred_;
}

bool QRxWbxObject::Equals(const WbxObjectBase* other) const {
    return IsOfMyClass(other) && EqualBase(static_cast<const QRxWbxObject&>(*other));
}

bool QRxWbxObject::Less(const WbxObjectBase* other) const {
    return IsOfMyClass(other) && CompareBase(static_cast<const QRxWbxObject&>(*other)) < 0;
}

QRxWbxCachedObject::~QRxWbxCachedObject() = default;

ObeDatabase* QRxWbxCachedObject::Database() const {
    return rep_ ? rep_->Database(DVKxRep::kLoadIfNeeded) : nullptr;
}

bool QRxWbxCachedObject::Equals(const WbxObjectBase* other) const {
    if (!IsOfMyClass(other)) return false;
    const auto& cached = static_cast<const QRxWbxCachedObject&>(*other);
    return EqualBase(cached) && body_id_ == cached.body_id_ && face_or_edge_id_ == cached.face_or_edge_id_;
}

bool QRxWbxCachedObject::Less(const WbxObjectBase* other) const {
    if (!IsOfMyClass(other)) return false;
    const auto& cached = static_cast<const QRxWbxCachedObject&>(*other);
    if (const int by_base = CompareBase(cached); by_base != 0) return by_base < 0;
    return std::tie(body_id_, face_or_edge_id_) < std::tie(cached.body_id_, cached.face_or_edge_id_);
}
