#pragma once

#include <cstdint>

#include "platform/gqge/array.h"

namespace TSWrapper {

/// An element id of a free-form surface in an id array. New slots of an array hold 0xFFFFFFFF, none.
struct EdgeId {
    std::uint32_t id = 0xFFFFFFFF;
    EdgeId() = default;
    EdgeId(std::uint32_t value) : id(value) {}  // NOLINT: ids read as numbers
    operator std::uint32_t() const { return id; }
};
using FaceId = EdgeId;
using VertexId = EdgeId;

}  // namespace TSWrapper

/// Id arrays of edges, faces and vertices: they grow as every geometry-library array does.
using TSplineIdArray = GqArray<TSWrapper::EdgeId>;
