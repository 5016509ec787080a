#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/point2d.h"
#include "platform/gqge/spline3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/TSpline/ids.h"
#include "qrx/session/handles.h"

namespace VEK {
class BODY;
class FACE;
}  // namespace VEK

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

namespace tsx {
/// One ordered set of handles per lump.
template <class Handle>
using LumpSets = std::vector<std::set<Handle, std::less<Handle>, ObeAllocator<Handle>>,
                             ObeAllocator<std::set<Handle, std::less<Handle>, ObeAllocator<Handle>>>>;
}  // namespace tsx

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
    /// The box of the element of its kind, or with `byVertices` of the positions of its vertices; control
    /// points or limit points as `controlPoints` says. Empty for a null handle.
    virtual BBox get_entity_box(bool controlPoints, bool byVertices) const;
    virtual bool is_on_symmetry_border() const;
    /// Appends the element's mirror images (not itself); false when it has none.
    virtual bool has_symmetric_entity(std::vector<TSxENTITY>& mirrors) const;
    /// The walks of the handle of the entity's kind; nothing for type 0.
    virtual void get_all_vertices(std::vector<TSxVERTEX>& vertices) const;
    virtual void get_all_edges(std::vector<TSxEDGE>& edges) const;
    virtual void get_all_faces(std::vector<TSxFACE>& faces) const;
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

    /// Every element of the surface, ascending id; appended.
    virtual void get_all_vertices(std::vector<TSxVERTEX>& vertices) const;
    virtual void get_all_edges(std::vector<TSxEDGE>& edges) const;
    virtual void get_all_faces(std::vector<TSxFACE>& faces) const;
    /// Appends (reflection index, plane) of each reflection.
    virtual void get_all_sym_plane(std::vector<std::pair<int, GqGePlane>>& planes) const;

    /// Whether the body has a free-form surface.
    bool is_valid() const;
    /// The union of the faces' boxes.
    BBox get_entity_box(bool controlPoints) const;
    /// Whether the surface is one lump, or with `withSymmetry` every lump holds the first face or a mirror
    /// image of it; `lumps` gets the lumps of the faces.
    bool is_single_lump(tsx::LumpSets<TSxFACE>& lumps, bool withSymmetry) const;
    /// Triangles of the control hull (`cage`) or of the smooth surface to the chord `tolerance`, face after
    /// face; the outputs are replaced on true and left as they were on false. The second form also gives the
    /// negated principal curvatures of each point, the larger in size second.
    bool facet_body(bool cage, double tolerance, std::vector<GqGePoint3d>& points,
                    std::vector<GqGeVector3d>& normals, std::vector<int>& indices) const;
    bool facet_body(double tolerance, std::vector<GqGePoint3d>& points, std::vector<GqGeVector3d>& normals,
                    std::vector<GqGePoint2d>& values, std::vector<int>& indices) const;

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

    /// Appended: an edge's start and end vertex (0xFFFFFFFF for a missing edge), itself and its faces; a
    /// face's vertices and edges in its order and itself; a vertex itself and what lies round it. Nothing for
    /// a null handle.
    virtual void get_all_vertices(std::vector<TSxVERTEX>& vertices) const;
    virtual void get_all_edges(std::vector<TSxEDGE>& edges) const;
    virtual void get_all_faces(std::vector<TSxFACE>& faces) const;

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

    TSxVERTEX get_start_vertex() const;
    TSxVERTEX get_end_vertex() const;
    /// The edge's curve, from its start vertex; the default curve for a null edge.
    GqGeNurbCurve3d GetCurve() const;
    /// The unit tangent of the curve at its start and end; zero for a null edge or a curve without one.
    GqGeVector3d edge_start_direction() const;
    GqGeVector3d edge_end_direction() const;
    bool is_creased() const;
    bool is_partial_creased() const;
    bool can_crease() const;
    bool can_uncrease() const;
    bool is_on_border() const;
    /// Whether the face runs along the edge through its origin link; true for a null edge.
    bool edge_aligned_with_face(const TSxFACE& face) const;
    BBox get_entity_box(bool controlPoints) const;
    /// The hull segment or the smooth polyline of the edge, from its start vertex; replaced on true.
    bool facet_edge(bool cage, double tolerance, std::vector<GqGePoint3d>& points) const;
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

    BBox get_entity_box(bool controlPoints) const;
    /// A kernel face for each patch of the face, which the caller deletes with `tsx::DeleteFaceBeziers`.
    std::vector<VEK::FACE*> getBeziers() const;
    /// As `TSxBODY::facet_body`, for the one face.
    bool facet_face(bool cage, double tolerance, std::vector<GqGePoint3d>& points,
                    std::vector<GqGeVector3d>& normals, std::vector<int>& indices) const;
    bool facet_face(double tolerance, std::vector<GqGePoint3d>& points, std::vector<GqGeVector3d>& normals,
                    std::vector<GqGePoint2d>& values, std::vector<int>& indices) const;
};

class TSxVERTEX : public tsx::detail::ElementHandle<TSxVERTEX, tsx::kVertexEntity> {
public:
    using ElementHandle::ElementHandle;
    virtual bool is_VERTEX() const { return true; }

    /// The control point, or the point on the limit surface; the origin for a null vertex.
    GqGePoint3d get_position(bool controlPoint) const;
    BBox get_entity_box(bool controlPoints) const;
};

extern template class tsx::detail::ElementHandle<TSxEDGE, tsx::kEdgeEntity>;
extern template class tsx::detail::ElementHandle<TSxFACE, tsx::kFaceEntity>;
extern template class tsx::detail::ElementHandle<TSxVERTEX, tsx::kVertexEntity>;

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
