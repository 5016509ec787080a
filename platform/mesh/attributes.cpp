/*
 * Adds, reads and removes named per-triangle and per-vertex values of a mesh. Changes go through
 * edit, which works on a copy and hands it to the context only when the change succeeds, so a
 * refused change leaves the mesh as it was. Reads go through find and copy the values out, leaving
 * the outputs untouched on failure. Two- and three-component vertex values share one table, told
 * apart by their dimension.
 */
#include "platform/mesh/detail/context.h"

using namespace PSC;

namespace HXTxMeshUtil {
namespace {

/// Applies `change` to a copy of the mesh, which replaces it if `change` answers true.
template <class Change>
bool edit(CONTEXT* context, MESH* mesh, const char* name, Change change) {
    // The name is tested here because the changes turn it into a std::string, which must not be
    // built from null.
    if (!context || !context->holds(mesh) || !name) return false;
    TriangleMesh data = mesh->data();
    if (!change(data)) return false;
    context->replace(mesh, std::move(data));
    return true;
}

bool add_vertex_attribute(CONTEXT* context, MESH* mesh, const char* name, const VertexAttribute& attribute) {
    return edit(context, mesh, name, [&](TriangleMesh& data) {
        data.vertex_attributes[name] = attribute;
        // The attribute is stored before its size is checked; one value too many or too few
        // discards the copy with it. An existing attribute of that name is overwritten.
        return attribute.values.size() == data.vertices.size();
    });
}

// The member pointer picks the triangle or the vertex table. The result points into the mesh's
// data, so the getters use it at once and do not keep it.
template <class Attribute>
const Attribute* find(const MESH* mesh, std::map<std::string, Attribute> TriangleMesh::*table,
                      const char* name) {
    if (!mesh || !name) return nullptr;
    const auto found = (mesh->data().*table).find(name);
    return found == (mesh->data().*table).end() ? nullptr : &found->second;
}

}  // namespace

bool AddTriangleAttribute(CONTEXT* context, MESH* mesh, const char* name, const Ids& values,
                          unsigned default_value) {
    return edit(context, mesh, name, [&](TriangleMesh& data) {
        data.triangle_attributes[name] = {values, default_value};
        return values.size() == data.triangles.size();
    });
}

bool AddVertexAttribute(CONTEXT* context, MESH* mesh, const char* name, const std::vector<vec2>& values) {
    VertexAttribute attribute{{}, 2};
    // Pairs are stored as triples, so (1, 2) becomes (1, 2, 0); the dimension 2 remembers their
    // form.
    for (const auto& [x, y] : values) attribute.values.push_back({x, y, 0});
    return add_vertex_attribute(context, mesh, name, attribute);
}

bool AddVertexAttribute(CONTEXT* context, MESH* mesh, const char* name, const std::vector<vec3>& values) {
    return add_vertex_attribute(context, mesh, name, {values, 3});
}

bool GetTriangleAttribute(MESH* mesh, const char* name, Ids& values, unsigned& default_value) {
    const TriangleAttribute* attribute = find(mesh, &TriangleMesh::triangle_attributes, name);
    if (!attribute) return false;
    values = attribute->values;
    default_value = attribute->default_value;
    return true;
}

bool GetVertexAttribute(MESH* mesh, const char* name, std::vector<vec2>& values, vec2& default_value) {
    const VertexAttribute* attribute = find(mesh, &TriangleMesh::vertex_attributes, name);
    if (!attribute || attribute->dimension != 2) return false;
    values.clear();
    for (const vec3& value : attribute->values) values.push_back({value.x, value.y});
    default_value = {};
    return true;
}

bool GetVertexAttribute(MESH* mesh, const char* name, std::vector<vec3>& values, vec3& default_value) {
    const VertexAttribute* attribute = find(mesh, &TriangleMesh::vertex_attributes, name);
    if (!attribute || attribute->dimension != 3) return false;
    values = attribute->values;
    default_value = {};
    return true;
}

bool RemoveTriangleAttribute(CONTEXT* context, MESH* mesh, const char* name) {
    // erase counts 0 for an unknown name, which makes the call false without replacing the mesh.
    return edit(context, mesh, name,
                [&](TriangleMesh& data) { return data.triangle_attributes.erase(name) > 0; });
}

bool RemoveVertexAttribute(CONTEXT* context, MESH* mesh, const char* name) {
    return edit(context, mesh, name,
                [&](TriangleMesh& data) { return data.vertex_attributes.erase(name) > 0; });
}

}  // namespace HXTxMeshUtil
