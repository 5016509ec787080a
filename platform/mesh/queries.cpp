/*
 * Answers questions about meshes without replacing them: counts, positions, flat arrays, measures,
 * nearest points, ray hits, slices and connected parts. Most functions check the mesh and the ids
 * first and write their outputs afterwards, so a refused call leaves the outputs alone. The range
 * checks rest on `GetVertexCount` and `GetTriangleCount`, which give 0 for a null mesh and so make
 * each id invalid. Flat arrays are produced by `flatten`, whether the source is a mesh, a subset
 * or a host's own mesh. The results of `SeparateMesh` are separate objects that the caller must
 * release.
 */
#include <algorithm>

#include "platform/mesh/detail/connectivity.h"
#include "platform/mesh/detail/context.h"
#include "platform/mesh/detail/planeCut.h"

namespace PSC {

// Remembers how many triangles there were at the time of separating, so that old ids can be
// checked later without the mesh.
class PSI_SEPARATE_NM {
public:
    /// Separating renumbers nothing.
    std::size_t triangle_count;
};

class COMPONENT_INFO {
public:
    // One list of triangle ids for each connected part, where the position in the outer list is
    // the component number.
    std::vector<Ids> triangles;
};

}  // namespace PSC

using namespace PSC;

namespace HXTxMeshUtil {
namespace {

bool exists(const MESH* mesh) { return mesh && mesh->exists(); }

// The mesh is checked on its own because an empty list passes `all_of`. An empty list for an
// existing mesh is therefore valid.
bool are_triangles(MESH* mesh, const Ids& ids) {
    return exists(mesh) && std::ranges::all_of(ids, [&](Id id) { return IsTriangleId(mesh, id); });
}

void append(std::vector<float>& values, const vec3& v) { values.insert(values.end(), {v.x, v.y, v.z}); }

// Vertex i lands at coordinates 3i to 3i + 2, and triangle i likewise in `indices`. Earlier
// contents of both outputs are dropped.
void flatten(const Soup& mesh, std::vector<float>& coordinates, Ids& indices) {
    coordinates.clear();
    indices.clear();
    for (const vec3& vertex : mesh.vertices) append(coordinates, vertex);
    for (const Triangle& triangle : mesh.triangles)
        indices.insert(indices.end(), triangle.begin(), triangle.end());
}

}  // namespace

unsigned GetVertexCount(MESH* mesh) { return mesh ? mesh->data().vertices.size() : 0; }
unsigned GetTriangleCount(MESH* mesh) { return mesh ? mesh->data().triangles.size() : 0; }
// The cast comes before the subtraction, so an empty or null mesh gives -1 in signed arithmetic.
int GetMaxVertexId(MESH* mesh) { return static_cast<int>(GetVertexCount(mesh)) - 1; }
int GetMaxTriangleId(MESH* mesh) { return static_cast<int>(GetTriangleCount(mesh)) - 1; }
bool IsTriangleId(MESH* mesh, unsigned triangle) { return triangle < GetTriangleCount(mesh); }

bool GetVertex(MESH* mesh, int vertex, vec3& position) {
    // The sign is tested before the id turns into an unsigned number, where -1 would become a huge
    // id.
    return vertex >= 0 && GetVertexByVertexId(mesh, vertex, position);
}

bool GetVertexByVertexId(MESH* mesh, unsigned vertex, vec3& position) {
    if (vertex >= GetVertexCount(mesh)) return false;
    position = mesh->data().vertices[vertex];
    return true;
}

bool GetVertexOfTriangle(MESH* mesh, unsigned triangle, unsigned vertices[3]) {
    // `vertices` must have room for three ids.
    if (!vertices || !IsTriangleId(mesh, triangle)) return false;
    std::ranges::copy(mesh->data().triangles[triangle], vertices);
    return true;
}

bool GetTriangleVertex(MESH* mesh, int triangle, std::vector<vec3>& corners) {
    return triangle >= 0 && GetVertices(mesh, {static_cast<Id>(triangle)}, corners);
}

bool GetVertices(MESH* mesh, const Ids& triangles, std::vector<vec3>& corners) {
    // Checking all ids before clearing keeps `corners` intact on failure.
    if (!are_triangles(mesh, triangles)) return false;
    corners.clear();
    for (const Id triangle : triangles) {
        // Three points are added per triangle, in the order asked for and without merging: the ids
        // 4, 4 give six points.
        for (const Id vertex : mesh->data().triangles[triangle])
            corners.push_back(mesh->data().vertices[vertex]);
    }
    return true;
}

bool GetTriangles(MESH* mesh, Ids& indices) {
    // Needed only for the call; the coordinates are built and thrown away.
    std::vector<float> coordinates;
    return GetMeshData(mesh, coordinates, indices);
}

bool GetNormal(MESH* mesh, unsigned triangle, vec3& normal) {
    if (!IsTriangleId(mesh, triangle)) return false;
    normal = mesh->data().normal(triangle).narrowed();
    return true;
}

bool GetMeshData(MESH* mesh, std::vector<float>& coordinates, Ids& indices) {
    if (exists(mesh)) flatten(mesh->data(), coordinates, indices);
    return exists(mesh);
}

bool GetMeshData(MESH* mesh, const Ids& triangles, std::vector<float>& coordinates, Ids& indices) {
    if (!are_triangles(mesh, triangles)) return false;
    // The indices refer to the coordinates returned here, not to the vertex ids of the mesh.
    flatten(mesh->data().subset(triangles), coordinates, indices);
    return true;
}

bool GetMeshData(const INDEX_MESH_INTERFACE* mesh, std::vector<float>& coordinates, Ids& indices,
                 std::vector<float>& colours) {
    if (!mesh) return false;
    // The host's mesh is gathered into a soup so that `flatten` can lay it out. Colours have no
    // place in a soup and are appended directly, in the same vertex order.
    Soup soup;
    colours.clear();
    for (std::size_t i = 0; i < mesh->vertex_count(); ++i) {
        const INDEX_MESH_VERTEX vertex = mesh->vertex(i);
        soup.vertices.push_back(vertex.position);
        append(colours, vertex.colour);
    }
    for (std::size_t i = 0; i < mesh->triangle_count(); ++i) soup.triangles.push_back(mesh->triangle(i));
    flatten(soup, coordinates, indices);
    return true;
}

double GetArea(MESH* mesh) {
    double area = 0;
    // The area vector is twice as long as the area: legs of 3 and 4 give a length of 12 and an
    // area of 6.
    for (Id id = 0; id < GetTriangleCount(mesh); ++id) area += length(mesh->data().area_vector(id)) / 2;
    return area;
}

double GetVolume(MESH* mesh) {
    return exists(mesh) && is_closed(mesh->data())
               ? mass_of(mesh->data(), mesh->data().all_triangles()).volume
               : 0;
}

vec3 GetCentreOfGravity(MESH* mesh) {
    // A volume other than zero also proves that the mesh exists and is closed, and makes the
    // division below possible.
    if (GetVolume(mesh) != 0) {
        const Mass mass = mass_of(mesh->data(), mesh->data().all_triangles());
        return (mass.moment * (1 / mass.volume)).narrowed();
    }
    Vec moment;
    for (Id id = 0; id < GetTriangleCount(mesh); ++id) {
        // Each centroid weighs as much as its triangle's area. Areas 1 and 3 with centroids at x =
        // 0 and x = 4 give a moment of 12, and 12 / 4 puts the centre at x = 3.
        moment = moment + mesh->data().centroid(id) * (length(mesh->data().area_vector(id)) / 2);
    }
    const double area = GetArea(mesh);
    // A null mesh and one of degenerate triangles both end here with no area, and get a default
    // point instead of a division by zero.
    return area > 0 ? (moment * (1 / area)).narrowed() : vec3();
}

unsigned GetNumComponents(MESH* mesh) { return mesh ? components_of(mesh->data()).size() : 0; }

bool GetBoundingBoxMinMaxPoint(MESH* mesh, vec3& low, vec3& high) {
    // `bounds` would answer zeros for a mesh without vertices, which could be mistaken for a real
    // box at the origin.
    if (GetVertexCount(mesh) == 0) return false;
    const std::array<Vec, 2> bounds = mesh->data().bounds();
    low = bounds[0].narrowed();
    high = bounds[1].narrowed();
    return true;
}

bool GetClosestPoint(MESH* mesh, const vec3& point, vec3& closest, vec3& normal) {
    // A null mesh and a search that finds nothing both come out as an empty `foot`.
    const std::optional<SearchTree::Foot> foot = mesh ? mesh->tree().nearest(point) : std::nullopt;
    if (!foot) return false;
    closest = foot->point.narrowed();
    // The normal is that of the whole triangle, even if the closest point is on an edge or a
    // corner, and is zero if the triangle is degenerate.
    return GetNormal(mesh, foot->triangle, normal);
}

bool RayIntersectionAllHits(MESH* mesh, const vec3& origin, const vec3& direction, Ids& triangles) {
    // `unit` serves only to refuse directions that are zero or not finite; the search gets the
    // direction as given.
    if (!exists(mesh) || !Vec(origin).is_finite() || length(unit(direction)) == 0) return false;
    triangles = mesh->tree().hits(origin, direction);
    return true;
}

bool SortTrianglesByFaceGroupId(MESH* mesh, const Ids& triangles, std::vector<Ids>& groups) {
    if (!are_triangles(mesh, triangles)) return false;
    // The map puts the groups in ascending order, while the triangles in each keep the order
    // given. Triangles 0, 1, 2 in groups 5, 2, 5 come back as {1} and {0, 2}.
    std::map<Id, Ids> by_group;
    for (const Id triangle : triangles) by_group[mesh->data().face_groups[triangle]].push_back(triangle);
    groups.clear();
    for (auto& [group, members] : by_group) groups.push_back(std::move(members));
    return true;
}

bool SliceToPolyline(CONTEXT* context, MESH* mesh, const vec3& point, const vec3& normal,
                     std::vector<std::vector<vec3>>& polylines) {
    // The context is used only to check that it holds the mesh; the polylines are returned as
    // plain points.
    if (!context || !context->holds(mesh) || !Vec(point).is_finite() || length(unit(normal)) == 0)
        return false;
    polylines = slice(mesh->data(), {point, unit(normal)});
    return true;
}

bool SeparateMesh(CONTEXT* context, MESH* mesh, PSI_SEPARATE_NM*& numbering, COMPONENT_INFO*& components,
                  unsigned& count) {
    if (!context || !context->holds(mesh)) return false;
    // Both results are snapshots on the heap that the context does not know of, so later edits of
    // the mesh do not reach them.
    components = new COMPONENT_INFO{components_of(mesh->data())};
    numbering = new PSI_SEPARATE_NM{GetTriangleCount(mesh)};
    count = components->triangles.size();
    return true;
}

bool GetTrianglesOnSubMeshComponent(const COMPONENT_INFO* components, unsigned component, Ids& triangles) {
    if (!components || component >= components->triangles.size()) return false;
    triangles = components->triangles[component];
    return true;
}

bool GetNewTriangleIdByOldTriangleId(const PSI_SEPARATE_NM* numbering, unsigned old_id, unsigned& new_id) {
    // The limit is the triangle count stored when the mesh was separated, not the present one.
    if (!numbering || old_id >= numbering->triangle_count) return false;
    new_id = old_id;
    return true;
}

// Deleting has to happen here, where both classes are complete, since the header only declares
// them. Either pointer may be null.
void DeleteSeparateComponentInfo(PSI_SEPARATE_NM* numbering, COMPONENT_INFO* components) {
    delete numbering;
    delete components;
}

}  // namespace HXTxMeshUtil
