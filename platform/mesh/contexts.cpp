/*
 * Forms the outer interface for contexts, history nodes and meshes: calls that need a context
 * refuse a null one, pass the work to CONTEXT and answer whether it could be done. Contexts and
 * history nodes created here belong to the caller, while meshes are added to and erased from a
 * context. On a null context the outputs keep their values.
 */
#include <algorithm>

#include "platform/mesh/detail/context.h"

using namespace PSC;

namespace HXTxMeshUtil {

void EnableHXTJournal(bool changes, bool rolls) { CONTEXT::set_journal(changes, rolls); }

bool CreateMeshContext(CONTEXT*& context) {
    context = new CONTEXT;
    return true;
}

// The temporary owner is compared first and deletes the context at the end of the expression, so
// null gives false and anything else true.
bool DeleteMeshContext(CONTEXT* context) { return std::unique_ptr<CONTEXT>(context) != nullptr; }

bool EnableHistory(CONTEXT* context, bool enable) {
    if (context) context->enable_history(enable);
    return context != nullptr;
}

bool IsHistoryEnabled(CONTEXT* context) { return context && context->history_enabled(); }

bool GetCurrentHistoryNode(CONTEXT* context, HISTORY_NODE*& node) {
    // This overload allocates a copy that the caller ends with DeleteHistoryNode; the other one
    // assigns to the caller's own node.
    if (context) node = CreateHistoryNode(context->current_node());
    return context != nullptr;
}

bool GetCurrentHistoryNode(CONTEXT* context, HISTORY_NODE& node) {
    if (context) node = context->current_node();
    return context != nullptr;
}

HISTORY_NODE* CreateHistoryNode(const HISTORY_NODE& original) { return new HISTORY_NODE(original); }
void DeleteHistoryNode(HISTORY_NODE* node) { delete node; }
bool IsHistoryNodeAlive(const HISTORY_NODE& node) { return CONTEXT::is_alive(node); }
bool IsHistoryNodeEqual(const HISTORY_NODE& a, const HISTORY_NODE& b) { return CONTEXT::are_equal(a, b); }
bool MoveToHistoryNode(CONTEXT* context, const HISTORY_NODE& node) {
    return context && context->move_to(node);
}

bool CreateMesh(CONTEXT* context, const std::vector<vec3>& vertices, const Ids& indices, MESH*& mesh) {
    // The test for empty indices has to come before the maximum, which is undefined for an empty
    // range. With 4 vertices the largest index allowed is 3.
    if (!context || indices.empty() || indices.size() % 3 != 0 ||
        std::ranges::max(indices) >= vertices.size())
        return false;
    // Vertices that no triangle uses are tested too.
    if (!std::ranges::all_of(vertices, [](const Vec& vertex) { return vertex.is_finite(); })) return false;
    Soup soup{vertices, {}};
    // Indices 0 1 2 0 2 3 become the triangles (0, 1, 2) and (0, 2, 3).
    for (std::size_t i = 0; i < indices.size(); i += 3)
        soup.triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    mesh = context->add_mesh(TriangleMesh(std::move(soup)));
    return true;
}

bool CreateMesh(CONTEXT* context, const std::vector<float>& coordinates, const Ids& indices, MESH*& mesh) {
    if (coordinates.size() % 3 != 0) return false;
    std::vector<vec3> vertices;
    for (std::size_t i = 0; i < coordinates.size(); i += 3)
        vertices.push_back({coordinates[i], coordinates[i + 1], coordinates[i + 2]});
    return CreateMesh(context, vertices, indices, mesh);
}

bool CopyMesh(CONTEXT* context, MESH* source, MESH*& copy) {
    // The source may belong to another context, as its owner is not compared.
    if (!context || !source || !source->exists()) return false;
    copy = context->add_mesh(source->data());
    return true;
}

bool DeleteMesh(CONTEXT* context, MESH* mesh) {
    if (!context || !mesh || mesh->owner() != context) return false;
    context->erase(mesh);
    return true;
}

bool GetMeshes(CONTEXT* context, std::vector<MESH*>& meshes) {
    if (context) meshes = context->meshes();
    return context != nullptr;
}

}  // namespace HXTxMeshUtil
