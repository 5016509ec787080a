#pragma once

#include <cstddef>

#include "platform/vek/math/vector.h"

namespace VEK {

/// A mesh of flat facets that the caller holds. The kernel reads it afresh at each call that uses it.
class index_mesh_interface {
public:
    virtual ~index_mesh_interface() = default;

    virtual std::size_t num_vertices() const = 0;
    virtual position vertex_position(std::size_t vertex) const = 0;
    virtual std::size_t num_facets() const = 0;
    virtual std::size_t num_facet_vertices(std::size_t facet) const = 0;
    virtual std::size_t facet_vertex_index(std::size_t facet, std::size_t corner) const = 0;
};

}  // namespace VEK

using VEK::index_mesh_interface;
