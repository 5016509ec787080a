#pragma once

#include <memory>

#include <TopoDS_Shape.hxx>

#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/clash/triangle.h"
#include "platform/vek/ops/measure/extremes.h"

// All of this belongs inside the guard.
namespace VEK::ops::clash {

/// A face, an edge without faces, a lone vertex or a triangle of a mesh, where an instance has it.
class Element {
public:
    /// `placement` applies to the entity's own space.
    Element(ENTITY* entity, const transf& placement);
    /// Fails with `error::kNullInput` or `error::kWrongEntityType`.
    Element(const Triangle& triangle, bool bounds_material);

    /// Null for a triangle.
    ENTITY* entity() const { return entity_; }
    const transf& placement() const { return placement_; }
    const Triangle& triangle() const { return triangle_; }
    const box& bounds() const { return bounds_; }
    /// Whether it has material on just one side, which is behind its normal.
    bool bounds_material() const { return bounds_material_; }
    /// Made when first asked for.
    const TopoDS_Shape& shape() const;

    position farthest(const vector& direction) const;
    /// No point of the element is nearer to `point` than this one. For a face it is on the whole surface.
    /// Fails with `error::kFaceWithoutSurface`, `error::kUnsupported` or `error::kWrongEntityType`.
    position foot(const position& point) const;

    /// After a rigid motion.
    Element moved(const transf& motion) const;
    /// For a point of the element: its vertex, edge or face of the lowest dimension. Null for a triangle.
    /// Fails with `error::kFaceWithoutSurface`, `error::kUnsupported` or `error::kWrongEntityType`.
    ENTITY* entity_at(const position& point) const;

private:
    ENTITY* entity_ = nullptr;
    transf placement_;
    Triangle triangle_;
    box bounds_;
    bool bounds_material_;
    mutable TopoDS_Shape shape_;
    mutable std::shared_ptr<const Extremes> extremes_;
};

/// For elements that do not cross: the engine's search can miss a crossing.
/// Fails with `error::kFaceWithoutSurface`, `error::kFailed`, `error::kUnsupported` or
/// `error::kWrongEntityType`.
Gap gap_between_uncrossed(const Element& first, const Element& second);
/// Closed where they cross.
/// Fails with `error::kFailed`.
Gap gap_between(const TopoDS_Shape& first, const TopoDS_Shape& second);
/// Fails with `error::kFaceWithoutSurface`, `error::kUnsupported` or `error::kWrongEntityType`.
Gap gap_between(const Element& first, const Element& second);

/// Whether one passes through the other, away from their boundaries and not at a tangent.
/// Fails with `error::kFailed`.
bool pass_through(const Element& first, const Element& second);

}  // namespace VEK::ops::clash
