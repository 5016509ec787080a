#pragma once

#include <vector>

#include "platform/vek/engine/gather.h"

namespace VEK::ops {

/// The faces, edges and vertices of a top-level entity, or of the part of a body that is to be copied.
struct Parts {
    explicit Parts(const ENTITY* entity) : Parts(std::span(&entity, 1)) {}
    explicit Parts(std::span<const ENTITY* const> entities);

    /// A compound of all their engine shapes.
    TopoDS_Shape shape() const;

    std::vector<FACE*> faces;
    std::vector<EDGE*> edges;
    std::vector<VERTEX*> vertices;
};

/// The one image of `shape` under a mapping that keeps the topology, oriented as `shape` is.
template <class Shape>
Shape image_of(const Shape& shape, const engine::Provenance& mapping) {
    Shape image;
    static_cast<TopoDS_Shape&>(image) = mapping.images(shape).front().Oriented(shape.Orientation());
    return image;
}

template <class Shape>
std::vector<Shape> images_of(std::vector<Shape> shapes, const engine::Provenance& mapping) {
    for (Shape& shape : shapes) shape = image_of(shape, mapping);
    return shapes;
}

}  // namespace VEK::ops
