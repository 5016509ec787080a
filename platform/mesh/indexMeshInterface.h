#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/mesh/vectors.h"

namespace PSC {

struct INDEX_MESH_VERTEX {
    KwMeshDataModel::vec3 position;
    /// Red, green and blue, from 0 to 1.
    KwMeshDataModel::vec3 colour;
};

/// A triangle mesh that somebody else holds. Implementing it needs no link to the mesh library.
class INDEX_MESH_INTERFACE {
public:
    virtual ~INDEX_MESH_INTERFACE() = default;

    virtual std::size_t vertex_count() const = 0;
    virtual INDEX_MESH_VERTEX vertex(std::size_t index) const = 0;
    virtual std::size_t triangle_count() const = 0;
    virtual std::array<std::uint32_t, 3> triangle(std::size_t index) const = 0;
};

}  // namespace PSC
