#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mesh/indexMeshInterface.h"
#include "platform/mesh/vectors.h"

namespace PSC {

/// Owns meshes and selections, and their history.
class CONTEXT;
/// Indexed triangles. They may have mixed winding, share an edge many times or be degenerate.
/// Vertex and triangle ids are dense after every edit.
class MESH;
/// A set of triangles of one mesh, which follows the mesh's edits.
class SELECTION;
/// The brush and lasso that edit one selection.
class PSI_SELECTOR;
class PSI_SEPARATE_NM;
class COMPONENT_INFO;

/// A point in a context's history. It can outlive the context, and is then not alive.
class HISTORY_NODE {
private:
    friend class CONTEXT;
    std::weak_ptr<const void> step_;
};

}  // namespace PSC

/// The interface of the mesh library. A function that answers false has changed nothing, its outputs
/// included; null arguments, and those of another context, are such failures.
namespace HXTxMeshUtil {

using KwMeshDataModel::vec2;
using KwMeshDataModel::vec3;
using Ids = std::vector<unsigned int>;

/// The base for a host's own indexed mesh.
class HXTxINDEX_MESH_INTERFACE : private PSC::INDEX_MESH_INTERFACE {
public:
    PSC::INDEX_MESH_INTERFACE& get() { return *this; }
};

/// The journal is a line of debug output for each change to a context, and, if asked, for each roll.
void EnableHXTJournal(bool changes, bool rolls);

// Contexts and history. With history on, each change makes a node, and kills those that were rolled back.
// Rolling keeps all pointers valid. Deleting a mesh is final, and makes no node.

bool CreateMeshContext(PSC::CONTEXT*& context);
bool DeleteMeshContext(PSC::CONTEXT* context);
bool EnableHistory(PSC::CONTEXT* context, bool enable);
bool IsHistoryEnabled(PSC::CONTEXT* context);
/// The caller deletes `node` with `DeleteHistoryNode`.
bool GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE*& node);
bool GetCurrentHistoryNode(PSC::CONTEXT* context, PSC::HISTORY_NODE& node);
PSC::HISTORY_NODE* CreateHistoryNode(const PSC::HISTORY_NODE& original);
void DeleteHistoryNode(PSC::HISTORY_NODE* node);
bool IsHistoryNodeAlive(const PSC::HISTORY_NODE& node);
bool IsHistoryNodeEqual(const PSC::HISTORY_NODE& a, const PSC::HISTORY_NODE& b);
bool MoveToHistoryNode(PSC::CONTEXT* context, const PSC::HISTORY_NODE& node);

// Meshes.

/// Keeps the order and welds nothing. Refuses empty input, partial triples, indices out of range and
/// coordinates that are not finite.
bool CreateMesh(PSC::CONTEXT* context, const std::vector<float>& coordinates, const Ids& indices,
                PSC::MESH*& mesh);
bool CreateMesh(PSC::CONTEXT* context, const std::vector<vec3>& vertices, const Ids& indices,
                PSC::MESH*& mesh);
/// `source` may be of another context.
bool CopyMesh(PSC::CONTEXT* context, PSC::MESH* source, PSC::MESH*& copy);
bool DeleteMesh(PSC::CONTEXT* context, PSC::MESH* mesh);
bool GetMeshes(PSC::CONTEXT* context, std::vector<PSC::MESH*>& meshes);

unsigned GetVertexCount(PSC::MESH* mesh);
unsigned GetTriangleCount(PSC::MESH* mesh);
/// -1 for a mesh that has none.
int GetMaxVertexId(PSC::MESH* mesh);
int GetMaxTriangleId(PSC::MESH* mesh);
bool IsTriangleId(PSC::MESH* mesh, unsigned triangle);
bool GetVertex(PSC::MESH* mesh, int vertex, vec3& position);
bool GetVertexByVertexId(PSC::MESH* mesh, unsigned vertex, vec3& position);
bool GetVertexOfTriangle(PSC::MESH* mesh, unsigned triangle, unsigned vertices[3]);
/// The positions of the three corners.
bool GetTriangleVertex(PSC::MESH* mesh, int triangle, std::vector<vec3>& corners);
bool GetVertices(PSC::MESH* mesh, const Ids& triangles, std::vector<vec3>& corners);
bool GetTriangles(PSC::MESH* mesh, Ids& indices);
/// Zero for a degenerate triangle.
bool GetNormal(PSC::MESH* mesh, unsigned triangle, vec3& normal);
bool GetMeshData(PSC::MESH* mesh, std::vector<float>& coordinates, Ids& indices);
/// Of the given triangles, with their vertices numbered in the order met.
bool GetMeshData(PSC::MESH* mesh, const Ids& triangles, std::vector<float>& coordinates, Ids& indices);
/// Three colour values for each vertex.
bool GetMeshData(const PSC::INDEX_MESH_INTERFACE* mesh, std::vector<float>& coordinates, Ids& indices,
                 std::vector<float>& colours);

double GetArea(PSC::MESH* mesh);
/// Signed, and 0 unless the triangles close up. They need not be welded.
double GetVolume(PSC::MESH* mesh);
/// Of the volume, or of the area where there is no volume.
vec3 GetCentreOfGravity(PSC::MESH* mesh);
unsigned GetNumComponents(PSC::MESH* mesh);
bool GetBoundingBoxMinMaxPoint(PSC::MESH* mesh, vec3& low, vec3& high);
bool GetClosestPoint(PSC::MESH* mesh, const vec3& point, vec3& closest, vec3& normal);
/// Forward only, nearest first.
bool RayIntersectionAllHits(PSC::MESH* mesh, const vec3& origin, const vec3& direction, Ids& triangles);

// Attributes: a value for each triangle or vertex, under a name. They follow edits; elements that come from
// nowhere get the attribute's default. Adding replaces an attribute of the same name.

bool AddTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name, const Ids& values,
                          unsigned default_value = 0);
bool AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                        const std::vector<vec2>& values);
bool AddVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name,
                        const std::vector<vec3>& values);
bool GetTriangleAttribute(PSC::MESH* mesh, const char* name, Ids& values, unsigned& default_value);
bool GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec2>& values, vec2& default_value);
bool GetVertexAttribute(PSC::MESH* mesh, const char* name, std::vector<vec3>& values, vec3& default_value);
bool RemoveTriangleAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name);
bool RemoveVertexAttribute(PSC::CONTEXT* context, PSC::MESH* mesh, const char* name);
/// Splits `triangles` by face group, in ascending order of the groups. A new mesh is one group.
bool SortTrianglesByFaceGroupId(PSC::MESH* mesh, const Ids& triangles, std::vector<Ids>& groups);

// Edits.

/// `matrix` acts on column vectors. A mirror turns the triangles, so that they keep their outside.
bool TransformMesh(const float (&matrix)[4][4], PSC::CONTEXT* context, PSC::MESH* mesh);
/// Winds each connected part one way: outwards if it is closed, else as most of it is.
bool RepairNormals(PSC::CONTEXT* context, PSC::MESH* mesh);
bool ReverseNormals(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::SELECTION* selection);
bool DeleteSelectedTriangles(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::SELECTION* selection);
/// Welds the border vertices that lie within 1e-5 of the diagonal of each other. Fills no holes.
bool CloseCracks(PSC::CONTEXT* context, PSC::MESH* mesh);
/// Removes what lies on the side that `normal` points to, and leaves the cut open.
bool SimpleCut(PSC::CONTEXT* context, PSC::MESH* mesh, const vec3& normal, const vec3& point);

enum class CutType { kSubtract = 0 };
enum class SideFaces { kWalls = 1 };
enum class FaceGroupStrategy { kNewGroup = 1 };
/// Subtracts the prism of a closed polyline. A closed mesh stays closed by `walls`, which make a new face
/// group. Each of the `rims` is a list of vertex ids; one that closes repeats its first.
bool ProjectionCut(PSC::CONTEXT* context, PSC::MESH* mesh, const vec3& direction,
                   const std::vector<vec3>& outline, CutType type, SideFaces sides, FaceGroupStrategy groups,
                   Ids& walls, std::vector<Ids>& rims);
/// Ids are always dense, so both lists come back empty: nothing was renumbered.
bool CompactMesh(PSC::CONTEXT* context, PSC::MESH* mesh, Ids& vertices, Ids& triangles);

// Analysis.

/// The solid that two closed meshes have in common; null when they are apart or only touch.
bool AnalyzeClash(PSC::MESH* a, PSC::MESH* b, PSC::CONTEXT* context, PSC::MESH*& clash);
/// The part inside a closed mesh of the surface that `polyline` sweeps along `direction`. `is_closed` is
/// false where that surface ends inside the mesh. Fails where it misses the mesh.
bool CrossSection(PSC::CONTEXT* context, PSC::MESH* mesh, const vec3& direction,
                  const std::vector<vec3>& polyline, PSC::MESH*& section, bool& is_closed);
/// A polyline that closes repeats its first point.
bool SliceToPolyline(PSC::CONTEXT* context, PSC::MESH* mesh, const vec3& point, const vec3& normal,
                     std::vector<std::vector<vec3>>& polylines);

/// Finds the sets of triangles that are connected by shared vertices, in the order of their lowest triangles.
/// The caller releases the two results with `DeleteSeparateComponentInfo`.
bool SeparateMesh(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::PSI_SEPARATE_NM*& numbering,
                  PSC::COMPONENT_INFO*& components, unsigned& count);
bool GetTrianglesOnSubMeshComponent(const PSC::COMPONENT_INFO* components, unsigned component,
                                    Ids& triangles);
bool GetNewTriangleIdByOldTriangleId(const PSC::PSI_SEPARATE_NM* numbering, unsigned old_id,
                                     unsigned& new_id);
void DeleteSeparateComponentInfo(PSC::PSI_SEPARATE_NM* numbering, PSC::COMPONENT_INFO* components);

// Selections. Their triangles are listed in ascending order.

bool IsMeshSelectionSupport();
bool CreateEmptyFacetSelection(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::SELECTION*& selection);
/// Makes a new selection.
bool SelectAllTriangles(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::SELECTION*& selection);
bool DeleteSelection(PSC::CONTEXT* context, PSC::SELECTION* selection);
/// Adds the triangles.
bool ModifySelectionSet(PSC::CONTEXT* context, PSC::SELECTION* selection, const Ids& triangles);
bool ClearSelectedTriangles(PSC::CONTEXT* context, PSC::SELECTION* selection);
/// False while the selection is rolled back past its creation.
bool IsSelectionActive(PSC::SELECTION* selection);
/// Brings such a selection back, empty.
bool ReactiveSelection(PSC::CONTEXT* context, PSC::SELECTION* selection);
std::uint64_t GetSelectedTriangleCount(PSC::SELECTION* selection);
bool GetSelectionTriangles(PSC::SELECTION* selection, Ids& triangles);
/// The outlines of the selection as lists of vertex ids. One that closes repeats its first.
bool GetBoundary(PSC::SELECTION* selection, std::vector<Ids>& loops);

/// The caller destroys the selector, before or after its context.
bool InitializeFacetSelector(PSC::CONTEXT* context, PSC::MESH* mesh, PSC::SELECTION* selection,
                             PSC::PSI_SELECTOR*& selector);
bool DestroyMeshSelector(PSC::PSI_SELECTOR* selector);
/// The brush covers the connected triangles within this distance of its point.
bool SetBrushSize(PSC::PSI_SELECTOR* selector, float radius);
/// There is one kind of brush, which every type stands for.
bool SetBrushType(PSC::PSI_SELECTOR* selector, int type);
/// Whether the brush and the lasso also take the triangles that face away.
bool SetAllowBackFaceSelection(PSC::PSI_SELECTOR* selector, bool allow);
bool BeginPaintbrushStroke(PSC::PSI_SELECTOR* selector);
bool UpdatePaintbrushLocation(const vec3& point, const vec3& normal, PSC::PSI_SELECTOR* selector);
bool ApplyPaintbrush(bool erase, PSC::PSI_SELECTOR* selector);
bool FinishPaintbrushStroke(PSC::PSI_SELECTOR* selector);
bool GetBrushTriangles(PSC::PSI_SELECTOR* selector, Ids& triangles);
bool GetSelectedTriangles(PSC::PSI_SELECTOR* selector, Ids& triangles);
/// Adds the triangles whose centres lie in the lasso, seen along `view`. The lasso is always closed and
/// projected in parallel, so the unnamed options change nothing.
bool ProjectSpacecurveSelection(const vec3& view, const std::vector<vec3>& lasso, bool, bool, const vec3&,
                                const vec3&, bool, bool, PSC::PSI_SELECTOR* selector);

}  // namespace HXTxMeshUtil
