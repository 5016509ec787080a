#pragma once

#include <cstdint>

#include "platform/host/wbxObject.h"
#include "qrx/session/dualCurrency.h"

/// A kernel entity as an object of the host's: what it is, and the kind of object that the host took it for.
/// It touches the kernel only through its handle. It is equal to, and ordered among, adapters of its own
/// class alone: a plain and a cached adapter are neither equal nor less, either way round.
class QRxWbxObject : public WbxObjectBase {
public:
    /// The host's numbers.
    enum EInferredType : std::uint32_t {};

    QRxWbxObject(const QRxENTITY& entity, EInferredType inferred);
    QRxWbxObject(const QRxSynchronizedDualCurrency& handle, EInferredType inferred);
    QRxWbxObject(const QRxWbxObject& other) = default;
    QRxWbxObject& operator=(const QRxWbxObject& other) = default;
    ~QRxWbxObject() override;

    /// From the kind of the entity, whatever the host inferred.
    Wbx::ObjectTypeEnum Type() const override;
    /// Always 3.
    int MajorType() const override;
    ObeDatabase* Database() const override;
    DVKxRep* Rep() const override;
    bool Equals(const WbxObjectBase* other) const override;
    /// By handle, then by inferred type.
    bool Less(const WbxObjectBase* other) const override;
    const QRxWbxObject* QRxObj() const override { return this; }
    QRxWbxObject* QRxObj() override { return this; }

    QRxENTITY Entity() const { return handle_.GetEntity(); }
    const QRxSynchronizedDualCurrency* SynchronizedDualCurrency() const { return &handle_; }
    QRxSynchronizedDualCurrency* SynchronizedDualCurrency() { return &handle_; }
    EInferredType InferredType() const { return inferred_; }
    void SetInferredType(EInferredType inferred) { inferred_ = inferred; }

protected:
    /// Whether `other` is an adapter of the same class as this one.
    bool IsOfMyClass(const WbxObjectBase* other) const;
    /// Whether this adapter's handle and inferred type equal those of `other`.
    bool EqualBase(const QRxWbxObject& other) const;
    /// -1, 0 or 1, as this adapter's handle and inferred type come before, with or after those of `other`.
    int CompareBase(const QRxWbxObject& other) const;

private:
    QRxSynchronizedDualCurrency handle_;
    EInferredType inferred_;
};

/// An adapter that also keeps the host's ids of the body and of the face or edge, and the representation
/// that it belongs to.
class QRxWbxCachedObject : public QRxWbxObject {
public:
    using QRxWbxObject::QRxWbxObject;
    QRxWbxCachedObject(const QRxWbxCachedObject& other) = default;
    QRxWbxCachedObject& operator=(const QRxWbxCachedObject& other) = default;
    ~QRxWbxCachedObject() override;

    /// That of the representation; null without one.
    ObeDatabase* Database() const override;
    DVKxRep* Rep() const override { return rep_; }
    bool Equals(const WbxObjectBase* other) const override;
    /// By handle, inferred type, body id, then face or edge id.
    bool Less(const WbxObjectBase* other) const override;

    std::uint32_t GetBodyId() const { return body_id_; }
    void SetBodyId(std::uint32_t id) { body_id_ = id; }
    std::uint32_t GetFaceOrEdgeId() const { return face_or_edge_id_; }
    void SetFaceOrEdgeId(std::uint32_t id) { face_or_edge_id_ = id; }
    void SetRep(DVKxRep* rep) { rep_ = rep; }

private:
    std::uint32_t body_id_ = 0;
    std::uint32_t face_or_edge_id_ = 0;
    DVKxRep* rep_ = nullptr;
};
