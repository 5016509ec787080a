/*
 * Holds a mesh as flat vectors: three floats for each vertex and three vertex numbers for each
 * triangle. Setters replace these vectors outright and Combine extends them, renumbering what it
 * appends. The seed triangles, closest point and selection tolerance lie beside the mesh and are
 * set separately. Save and Load exchange these members with a stream in one fixed order.
 */
#include "qrx/analysis/mesh/meshData.h"

#include <cmath>
#include <limits>

#include "platform/gqge/data.h"
#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_VALUE_META(QRxMeshData, 0, 0, "DAA1FCF8F4427A7842736989CEBDAEF2")

QRxMeshData::QRxMeshData(const QRxMeshData& other)
    : indices_(other.indices_),
      vertices_(other.vertices_),
      seeds_(other.seeds_),
      closest_point_(other.closest_point_),
      selection_tolerance_(other.selection_tolerance_) {}

// The seeds, closest point and tolerance stay as they were, so seeds set earlier now index the new
// triangles.
void QRxMeshData::SetMeshData(const ObeVector<float>& vertices, const ObeVector<std::uint32_t>& indices) {
    vertices_ = vertices;
    indices_ = indices;
}

void QRxMeshData::SetMeshData(const std::vector<float>& vertices, const std::vector<unsigned int>& indices) {
    vertices_.assign(vertices.begin(), vertices.end());
    indices_.assign(indices.begin(), indices.end());
}

void QRxMeshData::MoveMeshData(ObeVector<float>&& vertices, ObeVector<std::uint32_t>&& indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
}

// With 12 floats here the first new vertex is 4, so a triangle 0, 1, 2 of `other` is appended as
// 4, 5, 6.
void QRxMeshData::Combine(const QRxMeshData& other) {
    const auto first_new_vertex = static_cast<std::uint32_t>(vertices_.size() / 3);
    // Both sizes are read before anything is appended; when `other` is this value, its vectors
    // grow during the loops, which would then not end.
    const std::size_t coordinates = other.vertices_.size(), corners = other.indices_.size();
    for (std::size_t i = 0; i < coordinates; ++i) vertices_.push_back(other.vertices_[i]);
    for (std::size_t i = 0; i < corners; ++i) indices_.push_back(other.indices_[i] + first_new_vertex);
}

// Mesh and seeds must match element by element in the same order, so the same shape with its
// triangles listed differently compares unequal.
bool QRxMeshData::operator==(const QRxMeshData& other) const {
    return vertices_ == other.vertices_ && indices_ == other.indices_ && seeds_ == other.seeds_ &&
           closest_point_ == other.closest_point_ &&
           std::abs(selection_tolerance_ - other.selection_tolerance_) <=
               std::numeric_limits<double>::epsilon();
}

void QRxMeshData::Save(ObeStream& stream) const {
    stream << indices_ << vertices_ << seeds_ << closest_point_ << selection_tolerance_;
}

void QRxMeshData::Load(ObeStream& stream) {
    // The order must match that in Save, as the stream holds no names to tell the members apart.
    stream >> indices_ >> vertices_ >> seeds_ >> closest_point_ >> selection_tolerance_;
}

// Goes through assignment, not the copy constructor, so `aux_data_` is assigned too.
HuxResult QRxMeshData::Clone(QRxMeshData* target, ObeCloneCommander*) const {
    *target = *this;
    return {};
}
