#pragma once

#include <cstdint>

#include "qrx/TSpline/ids.h"
#include "qrx/session/handles.h"

namespace VEK {
class BODY;
}

namespace tsx {
enum EntityType : std::int32_t {
    kNoEntity = 0,
    kVertexEntity = 1,
    kEdgeEntity = 2,
    kFaceEntity = 3,
    kBodyEntity = 4
};
}  // namespace tsx

class TSxBODY;
class TSxEDGE;
class TSxFACE;
class TSxVERTEX;

/// A vertex, edge, face or body of a free-form body: the kernel body with the element's id in its surface.
/// A handle is null when its body is null, whatever its id; nothing follows the surface's edits.
class TSxENTITY {
public:
    TSxENTITY() = default;
    TSxENTITY(const QRxBODY& body, unsigned int id, tsx::EntityType type)
        : body_(body), id_(id), type_(type) {}
    TSxENTITY(const TSxENTITY&) = default;
    /// The body's entity has id 0.
    TSxENTITY(const TSxBODY& body);      // NOLINT: every handle is an entity
    TSxENTITY(const TSxEDGE& edge);      // NOLINT
    TSxENTITY(const TSxFACE& face);      // NOLINT
    TSxENTITY(const TSxVERTEX& vertex);  // NOLINT
    TSxENTITY& operator=(const TSxENTITY&) = default;
    virtual ~TSxENTITY() = default;

    virtual tsx::EntityType GetEntityType() const { return type_; }
    virtual bool is_BODY() const { return type_ == tsx::kBodyEntity; }
    virtual bool is_EDGE() const { return type_ == tsx::kEdgeEntity; }
    virtual bool is_FACE() const { return type_ == tsx::kFaceEntity; }
    virtual bool is_VERTEX() const { return type_ == tsx::kVertexEntity; }

    const QRxBODY& GetBody() const { return body_; }
    std::uint32_t GetId() const { return id_; }
    void SetBody(const QRxBODY& body) { body_ = body; }
    bool IsNULL() const { return body_.IsNULL(); }
    bool IsNotNULL() const { return !IsNULL(); }

    /// Same id, same body, same kind.
    friend bool operator==(const TSxENTITY& a, const TSxENTITY& b) {
        return a.id_ == b.id_ && a.body_ == b.body_ && a.GetEntityType() == b.GetEntityType();
    }
    /// By kind, then id, then body.
    friend bool operator<(const TSxENTITY& a, const TSxENTITY& b);

    /// A bucket below `bucketCount` from the id alone.
    static unsigned int Hash(const TSxENTITY& entity, unsigned int bucketCount);

private:
    QRxBODY body_;
    std::uint32_t id_ = 0xFFFFFFFF;
    tsx::EntityType type_ = tsx::kNoEntity;
};

class TSxBODY {
public:
    TSxBODY() = default;
    TSxBODY(const QRxBODY& body) : body_(body) {}  // NOLINT: a body is its handle
    TSxBODY(const TSxBODY&) = default;
    explicit TSxBODY(const TSxENTITY& entity) : body_(entity.GetBody()) {}
    TSxBODY& operator=(const TSxBODY&) = default;
    virtual ~TSxBODY() = default;

    const QRxBODY& GetBody() const { return body_; }
    void SetBody(const QRxBODY& body) { body_ = body; }
    bool IsNULL() const { return body_.IsNULL(); }
    bool IsNotNULL() const { return !IsNULL(); }

    friend bool operator==(const TSxBODY& a, const TSxBODY& b) { return a.body_ == b.body_; }

private:
    QRxBODY body_;
};

namespace tsx::detail {
/// What the edge, face and vertex handles share.
template <class Self, tsx::EntityType kType>
class ElementHandle {
public:
    using Id = TSWrapper::EdgeId;

    ElementHandle() = default;
    ElementHandle(const QRxBODY& body, const Id& id) : body_(body), id_(id) {}
    /// The entity's kind is not looked at.
    explicit ElementHandle(const TSxENTITY& entity) : body_(entity.GetBody()), id_(entity.GetId()) {}
    ElementHandle(const ElementHandle&) = default;
    ElementHandle& operator=(const ElementHandle&) = default;
    virtual ~ElementHandle() = default;

    const QRxBODY& GetBody() const { return body_; }
    std::uint32_t GetId() const { return id_; }
    void SetBody(const QRxBODY& body) { body_ = body; }
    bool IsNULL() const { return body_.IsNULL(); }
    bool IsNotNULL() const { return !IsNULL(); }

    friend bool operator==(const Self& a, const Self& b) { return a.body_ == b.body_ && a.id_ == b.id_; }
    /// By id, then by body.
    friend bool operator<(const Self& a, const Self& b) {
        if (a.id_ != b.id_) return a.id_ < b.id_;
        return reinterpret_cast<std::uintptr_t>(xqrx::GetPointer(a.body_)) <
               reinterpret_cast<std::uintptr_t>(xqrx::GetPointer(b.body_));
    }

private:
    QRxBODY body_;
    std::uint32_t id_ = 0xFFFFFFFF;
};
}  // namespace tsx::detail

class TSxEDGE : public tsx::detail::ElementHandle<TSxEDGE, tsx::kEdgeEntity> {
public:
    using ElementHandle::ElementHandle;
    virtual bool is_EDGE() const { return true; }
    bool is_CurveEdge() const { return true; }
    bool is_LinearEdge() const { return false; }
    bool is_CircularEdge() const { return false; }
    bool is_EllipticalEdge() const { return false; }
    bool is_IntcurveEdge() const { return false; }
    /// An edge names no single face: always the null face.
    TSxFACE get_face() const;
};

class TSxFACE : public tsx::detail::ElementHandle<TSxFACE, tsx::kFaceEntity> {
public:
    using ElementHandle::ElementHandle;
    virtual bool is_FACE() const { return true; }
    bool is_SplineFace() const { return true; }
    bool is_PlanarFace() const { return false; }
    bool is_CylindricalFace() const { return false; }
    bool is_ConicalFace() const { return false; }
    bool is_SphericalFace() const { return false; }
    bool is_StronglyConicalFace() const { return false; }
    bool is_ToroidalFace() const { return false; }
};

class TSxVERTEX : public tsx::detail::ElementHandle<TSxVERTEX, tsx::kVertexEntity> {
public:
    using ElementHandle::ElementHandle;
    virtual bool is_VERTEX() const { return true; }
};

inline TSxENTITY::TSxENTITY(const TSxBODY& body) : body_(body.GetBody()), id_(0), type_(tsx::kBodyEntity) {}
inline TSxENTITY::TSxENTITY(const TSxEDGE& edge)
    : body_(edge.GetBody()), id_(edge.GetId()), type_(tsx::kEdgeEntity) {}
inline TSxENTITY::TSxENTITY(const TSxFACE& face)
    : body_(face.GetBody()), id_(face.GetId()), type_(tsx::kFaceEntity) {}
inline TSxENTITY::TSxENTITY(const TSxVERTEX& vertex)
    : body_(vertex.GetBody()), id_(vertex.GetId()), type_(tsx::kVertexEntity) {}
inline TSxFACE TSxEDGE::get_face() const { return {}; }

/// Body services for the host.
class TSxBODYExchange {
public:
    static QRxBODY MakeCurrency(VEK::BODY* body) { return xqrx::MakeCurrency(body); }
    /// Whether the body is the preview pseudo-body, which stands for a previewed surface.
    static bool IsPseudoBody(const QRxBODY& body);
};
