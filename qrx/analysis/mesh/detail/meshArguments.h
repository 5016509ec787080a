#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "qrx/analysis/mesh/meshBody.h"

// Between the library's objects, doubles and segment vectors, and what the mesh library takes.
namespace qrx::detail {

/// Null for null, which the mesh library refuses.
inline PSC::MESH* mesh_of(const HXTxPolysculptBody* body) { return body ? body->GetMesh() : nullptr; }
inline PSC::CONTEXT* context_of(const HXTxPolysculptBody* body) {
    return body ? body->GetContext() : nullptr;
}
inline PSC::CONTEXT* context_of(const HXTxPolysculptContext* context) {
    return context ? context->GetMeshContext() : nullptr;
}

/// For a point or a vector.
template <class Triple>
KwMeshDataModel::vec3 narrow(const Triple& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

template <class Points>
std::vector<KwMeshDataModel::vec3> narrow_all(const Points& points) {
    std::vector<KwMeshDataModel::vec3> narrowed;
    for (const GqGePoint3d& point : points) narrowed.push_back(narrow(point));
    return narrowed;
}

template <class Triple = GqGePoint3d>
Triple widen(const KwMeshDataModel::vec3& v) {
    return {v.x, v.y, v.z};
}

template <class Vector>
std::vector<typename Vector::value_type> standard(const Vector& values) {
    return {values.begin(), values.end()};
}

/// Lets `fetch` fill a standard vector, which replaces `output` if it answers true.
template <class Vector, class Fetch>
bool fetch_into(Vector& output, Fetch fetch) {
    std::vector<typename Vector::value_type> values;
    if (!fetch(values)) return false;
    output.assign(values.begin(), values.end());
    return true;
}

}  // namespace qrx::detail
