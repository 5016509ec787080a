#pragma once

#include "platform/vek/model/attrib.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/topology.h"

// Read-only views of an entity as one class. A view of an entity of another class, or of null, is null, so a
// view also asks whether the entity is of its class.
namespace VEK {

template <class T>
class const_xs {
public:
    explicit const_xs(const ENTITY* entity) : entity_(entity_cast<T>(entity)) {}
    explicit operator bool() const { return entity_ != nullptr; }
    const T* get() const { return entity_; }

protected:
    const T* entity_;
};

class ATTRIB_const_xs : public const_xs<ATTRIB> {
public:
    using const_xs::const_xs;
};

/// An attribute, with what it is attached to.
class TYPED_ATTRIB_const_xs : public const_xs<ATTRIB> {
public:
    using const_xs::const_xs;
    /// Null for a null view.
    const ENTITY* owner() const { return entity_ ? entity_->owner() : nullptr; }
};

/// 0 for a null view, as for an exact edge or vertex.
class EDGE_const_xs : public const_xs<EDGE> {
public:
    using const_xs::const_xs;
    double get_tolerance() const { return entity_ ? entity_->tolerance() : 0; }
    /// The edge's coedge in a loop of `face`; null for a null view or an edge that is not on the face.
    const COEDGE* coedge(const FACE* face) const {
        if (!entity_ || !face) return nullptr;
        for (const COEDGE* c : entity_->coedges())
            if (c && c->loop() && c->loop()->face() == face) return c;
        return nullptr;
    }
};

class COEDGE_const_xs : public const_xs<COEDGE> {
public:
    using const_xs::const_xs;
    /// Whether the coedge runs against its edge; false for a null view.
    bool reversed() const { return entity_ && entity_->reversed(); }
};

class FACE_const_xs : public const_xs<FACE> {
public:
    using const_xs::const_xs;
    /// False for a null view.
    bool reversed() const { return entity_ && entity_->reversed(); }
    /// Null for a null view and for a face without a surface.
    const surface* geometry() const { return entity_ ? entity_->equation() : nullptr; }
};

class VERTEX_const_xs : public const_xs<VERTEX> {
public:
    using const_xs::const_xs;
    double get_tolerance() const { return entity_ ? entity_->tolerance() : 0; }
};

}  // namespace VEK
