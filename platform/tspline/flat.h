#pragma once

#include <cstddef>
#include <cstdint>

/// The flat interface of the free-form surface library. Every object is an opaque handle; 0 is null.
///
/// Surface instances and chain groups are counted: a function that answers an instance gives the caller one
/// reference, which `tsplines_ChainGroup_decRefCount` drops. An instance that
/// `tsplines_ChainGroup_getInstance` or `tsplines_ChainGroup_getCopy` makes is handed to the first lock taken
/// on it, which adopts that reference.

using tsplines_SurfInst = std::uint64_t;
using tsplines_ChainGroup = std::uint64_t;
using tsplines_ChainLock = std::uint64_t;
using tsplines_SurfManip = std::uint64_t;
using tsplines_SurfRef = std::uint64_t;
using tsplines_ExtOutcome = std::uint64_t;
/// The surface that a lock holds; valid while the lock lives.
using tsplines_TSplineSurface = std::uint64_t;
/// The library's result codes; see `tsplines_Outcome_isSuccess`.
using tsplines_Code = std::uint8_t;

/// A homogeneous point; w = 0 marks a direction.
struct tsplines_Point {
    double x, y, z, w;
};

// ---- Results
/// 1, 3 and 23 are successes.
bool tsplines_Outcome_isSuccess(tsplines_Code code);
/// Merges one part into a total: 23 is neutral, equal codes stay, two successes give 1, a failure wins over a
/// success, and two different failures give 16.
void tsplines_Outcome_addPartialOutcome(tsplines_Code* total, tsplines_Code part);
void tsplines_ExtOutcome_incRefCount(tsplines_ExtOutcome outcome);
/// Answers whether that was the last reference.
bool tsplines_ExtOutcome_decRefCount(tsplines_ExtOutcome outcome);
void tsplines_destroyExtOutcome(tsplines_ExtOutcome outcome);

// ---- Instances, chains, groups
/// Counts instances and chain groups alike.
void tsplines_ChainGroup_incRefCount(std::uint64_t handle);
void tsplines_ChainGroup_decRefCount(std::uint64_t handle);
bool tsplines_SurfInst_exists(tsplines_SurfInst instance);
/// Unique in the process; 0 for an instance that does not exist.
std::uint64_t tsplines_SurfInst_index(tsplines_SurfInst instance);
tsplines_ChainGroup tsplines_SurfInst_chainGroup(tsplines_SurfInst instance);
tsplines_ChainGroup tsplines_getDefaultChainGroup();
/// Makes `*child` a group under `parent`; the library keeps one group, so this only records it.
void tsplines_setChainGroupParent(tsplines_ChainGroup parent, tsplines_ChainGroup* child);
bool tsplines_ChainGroup_hasFeatureFlag(tsplines_ChainGroup group, const char* name);
/// Whether the tangent and twist grips that edits add are smart (1, the start) or keep their first point (0).
void tsplines_ChainGroup_setAlignedTangentDefault(tsplines_ChainGroup group, int aligned);
int tsplines_ChainGroup_alignedTangentDefault(tsplines_ChainGroup group);
/// Kept for callers: the library never gives a deleted element's id to a new one, whatever the default.
void tsplines_ChainGroup_setRepeatingIndicesDefault(tsplines_ChainGroup group, int mode);
int tsplines_ChainGroup_repeatingIndicesDefault(tsplines_ChainGroup group);
/// Whether the host allows usage analytics; the library records the answer and collects nothing itself.
void tsplines_Analytics_setEnabled(int enabled);
bool tsplines_Analytics_isEnabled();
void tsplines_ChainGroup_setFeatureFlag(tsplines_ChainGroup group, const char* name, bool on);
/// A copy of the instance at the start of a new chain.
tsplines_SurfInst tsplines_ChainGroup_getCopy(tsplines_SurfInst instance);
/// A copy of the instance appended to its chain, to be edited under a write lock.
tsplines_SurfInst tsplines_ChainGroup_getInstance(tsplines_SurfInst instance);
/// Whether two instances hold the same surface, slot for slot.
bool tsplines_ChainGroup_isSameSurface(tsplines_SurfInst a, tsplines_SurfInst b);

// ---- Locks and manipulation
/// A read lock (write 0) never blocks; a write lock (1) edits the very instance given, which must not be
/// final. 0 when the instance does not exist or a write lock meets a finalised instance.
tsplines_ChainLock tsplines_acquireChainLock(tsplines_SurfInst instance, int write);
void tsplines_destroyChainLock(tsplines_ChainLock lock);
tsplines_TSplineSurface tsplines_ChainLock_surface(tsplines_ChainLock lock);
tsplines_SurfInst tsplines_ChainLock_surfInst(tsplines_ChainLock lock);
tsplines_SurfInst tsplines_ChainLock_originalSurfInst(tsplines_ChainLock lock);
void tsplines_ChainLock_setOriginalSurfInst(tsplines_ChainLock lock, tsplines_SurfInst original);
/// The instance whose geometry an edit started from, kept beside the original.
tsplines_SurfInst tsplines_ChainLock_originalGeomInst(tsplines_ChainLock lock);
void tsplines_ChainLock_setOriginalRef(tsplines_ChainLock lock, tsplines_SurfInst original);
/// The operation of a write lock; 0 for a read lock. Grip moves pass kind 1, other edits 0; both act alike.
tsplines_SurfManip tsplines_ChainLock_getOp(tsplines_ChainLock lock, std::uint8_t kind);
/// How many edits the operation made; 0 when nothing changed.
std::uint32_t tsplines_SurfManip_getManipCount(tsplines_SurfManip op);
/// Ends the edit: the instance becomes immutable.
void tsplines_SurfManip_finalize(tsplines_SurfManip op);
/// Repairs knots and extends T-junctions; idempotent.
void tsplines_FnRepair_prepareForDocument(tsplines_SurfManip op);
/// Restores equal interval sums on opposite sides of every four-sided face; false when that cannot be done.
bool tsplines_FnRepair_repairKnots(tsplines_SurfManip op);

// ---- Containers: the library reads and fills a caller's vector through a table of callbacks.
struct tsplines_ContCallbacksTable;
using tsplines_ContCallbacks = tsplines_ContCallbacksTable*;
/// The pair that the library receives the address of.
struct tsplines_Container {
    tsplines_ContCallbacks callbacks;
    void* data;
};
tsplines_ContCallbacks tsplines_createContCallbacks();
void tsplines_destroyContCallbacks(tsplines_ContCallbacks table);
void tsplines_setContCallbacks_size(tsplines_ContCallbacks t, std::size_t (*f)(const void* data));
void tsplines_setContCallbacks_clear(tsplines_ContCallbacks t, void (*f)(void* data));
void tsplines_setContCallbacks_iteratorCreate(tsplines_ContCallbacks t, void* (*f)(void* data));
void tsplines_setContCallbacks_iteratorDestroy(tsplines_ContCallbacks t, void (*f)(void* iterator));
void tsplines_setContCallbacks_iteratorBegin(tsplines_ContCallbacks t, void (*f)(void* data, void* iterator));
void tsplines_setContCallbacks_iteratorEnd(tsplines_ContCallbacks t, void (*f)(void* data, void* iterator));
void tsplines_setContCallbacks_iteratorAssign(tsplines_ContCallbacks t,
                                              void (*f)(void* to, const void* from));
void tsplines_setContCallbacks_iteratorDeref(tsplines_ContCallbacks t, void* (*f)(void* iterator));
void tsplines_setContCallbacks_iteratorInc(tsplines_ContCallbacks t, void (*f)(void* iterator));
void tsplines_setContCallbacks_iteratorNotEqual(tsplines_ContCallbacks t,
                                                bool (*f)(const void* a, const void* b));
void tsplines_setContCallbacks_data(tsplines_ContCallbacks t, const void* (*f)(const void* data));
void tsplines_setContCallbacks_dataMutable(tsplines_ContCallbacks t, void* (*f)(void* data));
void tsplines_setContCallbacks_reserve(tsplines_ContCallbacks t, void (*f)(void* data, std::size_t n));
void tsplines_setContCallbacks_resize(tsplines_ContCallbacks t, void (*f)(void* data, std::size_t n));
void tsplines_setContCallbacks_add(tsplines_ContCallbacks t, void (*f)(void* data, const void* element));
void tsplines_setContCallbacks_destroy(tsplines_ContCallbacks t, void (*f)(void* data));
std::size_t tsplines_Container_size(const tsplines_Container* c);
const void* tsplines_Container_data(const tsplines_Container* c);
/// Null when the container lends its elements only for reading.
void* tsplines_Container_dataMutable(const tsplines_Container* c);
void tsplines_Container_clear(const tsplines_Container* c);
void tsplines_Container_add(const tsplines_Container* c, const void* element);
void tsplines_Container_resize(const tsplines_Container* c, std::size_t n);
/// Runs the table's destroy slot where it has one.
void tsplines_Container_destroy(tsplines_ContCallbacks callbacks, void* data);

/// The element of an item container: instance, index, kind.
struct tsplines_TopoItem {
    tsplines_SurfInst instance;
    std::uint32_t index;
    std::uint32_t kind;
};
/// The element of a replacement container.
struct tsplines_Replacement {
    tsplines_SurfInst oldInstance;
    tsplines_SurfInst newInstance;
    std::uint32_t indexOffset;
};
/// The element of a position container, without its instance.
struct tsplines_PosPart {
    double s, t;
    std::uint32_t index, aux;
};

// ---- Surface references: what must follow an instance that an edit replaces.
/// Types: 0 empty, 1 a held instance handle, 2 a reader (a held chain lock), 3 not followed, 4 items of a
/// container, 5 an update history, 6 a position container, 7 an orientation container.
tsplines_SurfRef tsplines_createSurfRef();
tsplines_SurfRef tsplines_createSurfRef_Surface(tsplines_SurfInst* instance);
tsplines_SurfRef tsplines_createSurfRef_Reader(tsplines_ChainLock* lock);
tsplines_SurfRef tsplines_createSurfRef_Topo(const tsplines_Container* items);
/// The records that an update history keeps of the edits it was registered for; 0 is none.
using tsplines_UpdateHistory = std::uint64_t;
tsplines_SurfRef tsplines_createSurfRef_UpdateHistory(tsplines_UpdateHistory history);
/// A reference to a container of positions (type 6) or of orientations (type 7).
tsplines_SurfRef tsplines_createSurfRef_Pos(const tsplines_Container* positions, bool orientations);
tsplines_SurfRef tsplines_copySurfRef(tsplines_SurfRef ref);
void tsplines_destroySurfRef(tsplines_SurfRef ref);
std::uint8_t tsplines_SurfRef_type(tsplines_SurfRef ref);
/// Moves what the reference holds along the replacement records.
void tsplines_SurfRef_runUpdates(tsplines_SurfRef ref, const tsplines_Container* replacements);
/// Forgets what the reference holds.
void tsplines_SurfRef_clear(tsplines_SurfRef ref);
void tsplines_SurfRef_releaseReader(tsplines_SurfRef ref);
bool tsplines_SurfRef_hasSurface(tsplines_SurfRef ref, tsplines_SurfInst instance);
const tsplines_Container* tsplines_SurfRef_opaqueContainer(tsplines_SurfRef ref);
std::size_t tsplines_SurfRef_size(tsplines_SurfRef ref);
const void* tsplines_SurfRef_data(tsplines_SurfRef ref);
/// The instance that a surface or reader reference holds (not counted); 0 for other types.
tsplines_SurfInst tsplines_SurfRef_surface(tsplines_SurfRef ref);
/// Moves positions of `*instance` along the replacements; the answer is a code.
tsplines_Code tsplines_updatePos(const tsplines_Container* positions, tsplines_SurfInst* instance,
                                 const tsplines_Container* replacements);
tsplines_Code tsplines_updateOrients(const tsplines_Container* positions, const tsplines_Container* spokes,
                                     tsplines_SurfInst* instance, const tsplines_Container* replacements);
/// Replaces `*instance` by its successor in the replacements.
void tsplines_updateSurface(tsplines_SurfInst* instance, const tsplines_Container* replacements);
/// An empty history: a reference made for it keeps the replacement records of every edit it is registered
/// for, so that instances and items of the surfaces then edited can be followed later.
tsplines_UpdateHistory tsplines_createUpdateHistory();
void tsplines_destroyUpdateHistory(tsplines_UpdateHistory history);
/// Forgets the records.
void tsplines_UpdateHistory_clear(tsplines_UpdateHistory history);
/// Moves `*instance` to its newest successor in the records: 1, or 33 for no history.
tsplines_Code tsplines_UpdateHistory_update(tsplines_UpdateHistory history, tsplines_SurfInst* instance);
/// Moves an item to its newest successor, its index shifted where a record moved ids and a vertex welded
/// away named by the one it went to: 1, or 33 for no history.
tsplines_Code tsplines_UpdateHistory_updateTopo(tsplines_UpdateHistory history, tsplines_TopoItem* item);
/// The spoke of an n-gon orientation: the corner link that `aux` names, as it is now.
std::uint32_t tsplines_SurfOrient_ngonSpoke(const tsplines_PosPart* position, std::uint32_t aux,
                                            tsplines_TSplineSurface surface);

// ---- Topology of a locked surface. Kinds: 0 edge, 1 face, 2 link, 3 vertex, 4 grip.
bool tsplines_TSplineSurface_exists(tsplines_TSplineSurface surface, std::uint32_t index, std::uint32_t kind);
bool tsplines_Vert_exists(tsplines_TSplineSurface surface, std::uint32_t vertex);
/// The list answers write up to `*count` indices and set `*count` to how many there are; false when they
/// did not fit.
bool tsplines_FnTopology_getBorderVerts(tsplines_TSplineSurface surface, std::uint32_t* out,
                                        std::uint32_t* count);
bool tsplines_getVertEdges(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count);
bool tsplines_getVertFaces(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count);
/// One link of a face, in order from the face's first corner.
struct tsplines_FaceSide {
    std::uint32_t link;
    std::uint32_t tail;
    std::uint32_t edge;
    /// The face across the edge; 0xFFFFFFFF on a border.
    std::uint32_t neighbour;
    /// 1 where the tail is a corner of the face.
    std::uint32_t corner;
    /// Where the tail lies in the face's square [0, 1]^2.
    double s, t;
};
/// The links of a face; answers as the list answers do, false also for a face that does not exist.
bool tsplines_Face_sides(tsplines_TSplineSurface surface, std::uint32_t face, tsplines_FaceSide* out,
                         std::uint32_t* count);
std::uint32_t tsplines_TSplineSurface_count(tsplines_TSplineSurface surface, std::uint32_t kind);
/// One past the largest id of any kind.
std::uint32_t tsplines_TSplineSurface_topoEnd(tsplines_TSplineSurface surface);
/// One past the largest id of one kind.
std::uint32_t tsplines_TSplineSurface_topoEnd(tsplines_TSplineSurface surface, std::uint32_t kind);
std::uint32_t tsplines_TSplineSurface_faceCount(tsplines_TSplineSurface surface);

// ---- Evaluation
/// The limit point of a vertex; false where its faces could not be extracted.
bool tsplines_CFnExtract_getSurfPoint3d(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                        tsplines_Point* point);
/// A point of a face at (u, v) of its square [0, 1]^2.
bool tsplines_CFnExtract_getFacePoint3d(tsplines_TSplineSurface surface, std::uint32_t face, double u,
                                        double v, double point[3]);
/// Whether every face was extracted; `why` gets the reason where not (may be null).
bool tsplines_CFnExtract_isComplete(tsplines_TSplineSurface surface, const char** why);
/// The number of patches of a face, and each patch: its range in the face's square and 16 homogeneous points.
std::uint32_t tsplines_CFnExtract_patchCount(tsplines_TSplineSurface surface, std::uint32_t face);
bool tsplines_CFnExtract_patch(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t patch,
                               double range[4], double points[64]);
/// The volume that the patches enclose and their area.
double tsplines_CFnExtract_volume(tsplines_TSplineSurface surface);
double tsplines_CFnExtract_area(tsplines_TSplineSurface surface);

// ---- Grips and creases
std::uint32_t tsplines_Vert_centralGrip(tsplines_TSplineSurface surface, std::uint32_t vertex);
bool tsplines_Grip_getPoint(tsplines_TSplineSurface surface, std::uint32_t grip, double hpoint[4]);
bool tsplines_FnGrip_setPoint(tsplines_SurfManip op, std::uint32_t grip, const double hpoint[4]);
double tsplines_Edge_interval(tsplines_TSplineSurface surface, std::uint32_t edge);
bool tsplines_Edge_isCrease(tsplines_TSplineSurface surface, std::uint32_t edge);
/// Creases or smooths the given edges; false when one does not exist.
bool tsplines_FnCrease_setEdges(tsplines_SurfManip op, const std::uint32_t* edges, std::uint32_t count,
                                bool crease);

// ---- Building. A surface starts empty in a chain of its own; a build runs on its write lock's operation.
/// A point of the plane (x, y, w).
struct tsplines_Point2 {
    double x, y, w;
};
/// A frame: origin, u and v axes, unit normal, and the constant c of normal . p + c = 0.
struct tsplines_Plane {
    tsplines_Point origin, u, v, normal;
    double constant;
};
/// The behaviour version: (major * 1000 + minor) * 1000 + patch.
struct tsplines_VersionTag {
    std::uint32_t version;
};
/// Corners in frame coordinates; counts of faces along u, v and the normal; mirror flags across the u, v and
/// normal mid-planes.
struct tsplines_BoxBlock {
    tsplines_Plane frame;
    tsplines_Point low, high;
    std::uint32_t count1, count2, count3;
    bool flag1, flag2, flag3;
};
/// A centre is the frame's origin plus `centre`, unrotated; the axis is the frame's normal. Counts: around
/// (at least 3), along (at least 1).
struct tsplines_CylinderBlock {
    tsplines_Plane frame;
    tsplines_Point centre;
    double radius, height;
    std::uint32_t count1, count2;
    bool flag1, flag2, flag3, reserved1;
    std::uint32_t reserved2;
    std::uint8_t reserved3;
};
/// Corners in frame coordinates; counts along u and v; mirror flags across the u and v mid-planes.
struct tsplines_PlaneBlock {
    tsplines_Plane frame;
    tsplines_Point2 low, high;
    std::uint32_t count1, count2;
    bool flag1, flag2;
};
/// 6 n^2 faces whose limit vertices lie on the sphere.
struct tsplines_QuadballBlock {
    tsplines_Plane frame;
    tsplines_Point centre;
    double radius;
    std::uint32_t count;
    bool flag1, flag2, flag3;
};
/// Counts: around (at least 3), pole to pole (at least 2); the poles lie on the frame's normal.
struct tsplines_SphereBlock {
    tsplines_Plane frame;
    tsplines_Point centre;
    double radius;
    std::uint32_t count1, count2;
    bool flag1, flag2, flag3, reserved1;
    std::uint32_t reserved2;
    std::uint8_t reserved3;
};
/// `radius1` is the minor radius, `radius2` the major; count 1 around the axis, count 2 around the tube
/// (at least 3 each).
struct tsplines_TorusBlock {
    tsplines_Plane frame;
    tsplines_Point centre;
    double radius1, radius2;
    std::uint32_t count1, count2;
    bool flag1, flag2, flag3, reserved1;
    std::uint32_t reserved2;
    std::uint8_t reserved3;
};
using tsplines_NewSurface = std::uint64_t;
/// An empty surface of the given behaviour version (the current one for null), to be put into a chain.
tsplines_NewSurface tsplines_createTSplineSurface_VersionTag(const tsplines_VersionTag* version);
/// A new chain holding the surface (consumed); its instance is open for one write lock.
tsplines_SurfInst tsplines_ChainGroup_createChain(tsplines_ChainGroup group, tsplines_NewSurface surface);
/// Frees a new surface that was not put into a chain.
void tsplines_destroyTSplineSurface(tsplines_NewSurface surface);
std::uint32_t tsplines_currentBehaviorVersion();
/// Each build fills the empty surface of the operation: 1, or 6 for a count below its minimum, a size that is
/// not positive and finite, counts that overflow, a surface that is not empty, or a mirror flag that the
/// shape cannot have (an odd count around across the u mid-plane).
tsplines_Code tsplines_FnBuild_buildBoxSym(tsplines_SurfManip op, const tsplines_BoxBlock* block);
tsplines_Code tsplines_FnBuild_buildCylinderSym(tsplines_SurfManip op, const tsplines_CylinderBlock* block);
tsplines_Code tsplines_FnBuild_buildPlaneSym(tsplines_SurfManip op, const tsplines_PlaneBlock* block);
tsplines_Code tsplines_FnBuild_buildQuadballSym(tsplines_SurfManip op, const tsplines_QuadballBlock* block);
tsplines_Code tsplines_FnBuild_buildSphereSym(tsplines_SurfManip op, const tsplines_SphereBlock* block);
tsplines_Code tsplines_FnBuild_buildTorusSym(tsplines_SurfManip op, const tsplines_TorusBlock* block);
/// Mode 3 closes the border loop through each edge, and its mirror, with one n-gon; `flag` is kept for
/// callers and changes nothing. 1, 3 when nothing was open, 6 for an edge not on the border, 16 other modes.
tsplines_Code tsplines_FnBuild_fillHole(tsplines_SurfManip op, const tsplines_Container* edges,
                                        std::uint8_t mode, bool flag);
/// A clamped bicubic NURBS surface: knots with multiplicities, poles u fastest (x, y, z each), weights or
/// null. A new finished instance in a chain of its own, or 0.
tsplines_SurfInst tsplines_FnNurbs_constructTSpline(const double* uKnots, std::uint32_t uKnotCount,
                                                    const double* vKnots, std::uint32_t vKnotCount,
                                                    std::uint32_t uPoles, std::uint32_t vPoles,
                                                    const double* poles, const double* weights);

// ---- NURBS values
using tsplines_NurbsSurface3d = std::uint64_t;
/// A bicubic NURBS surface: knots with multiplicities (a periodic direction: one period, one more simple knot
/// than poles, pole i centred at knot i), poles u fastest (x, y, z each), weights or null. 0 when they do not
/// fit.
tsplines_NurbsSurface3d tsplines_createNurbsSurface3d(const double* uKnots, std::uint32_t uKnotCount,
                                                      const double* vKnots, std::uint32_t vKnotCount,
                                                      std::uint32_t uPoles, std::uint32_t vPoles,
                                                      const double* poles, const double* weights,
                                                      bool uPeriodic, bool vPeriodic);
void tsplines_destroyNurbsSurface3d(tsplines_NurbsSurface3d nurbs);
/// The point at (u, v) of the surface's own parameters.
bool tsplines_NurbsSurface3d_evaluate(tsplines_NurbsSurface3d nurbs, double u, double v, double point[3]);
/// The T-spline of a NURBS value, in a new chain; 0 with nothing made when it cannot be converted.
tsplines_SurfInst tsplines_FnNurbs_constructTSpline(tsplines_NurbsSurface3d nurbs);
/// Fills an empty new surface with the T-spline of the NURBS value (`flags` 0): 1; 6 for no value or a
/// surface that is not empty, 39 for no new surface, 16 for a value that makes no T-spline (not bicubic, an
/// interior knot of multiplicity 2 or more than 3), with the surface then as it was. Open ends that are not
/// clamped are clamped by knot insertion.
tsplines_Code tsplines_FnNurbs_constructTSpline(tsplines_NurbsSurface3d nurbs, tsplines_NewSurface surface,
                                                int flags);

// ---- Edits on a write lock's operation. Codes: 1 done, 3 nothing changed, 14 a missing element.
/// Edges (or every edge at the vertices) and their mirror images; `flag` 1 creases, 0 smooths.
tsplines_Code tsplines_FnCrease_creaseSym_EdgeSet(tsplines_SurfManip op, const tsplines_Container* edges,
                                                  int flag);
tsplines_Code tsplines_FnCrease_creaseSym_VertSet(tsplines_SurfManip op, const tsplines_Container* vertices,
                                                  int flag);
bool tsplines_FnCrease_canCrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge);
bool tsplines_FnCrease_canUncrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge);
bool tsplines_FnCrease_isCreased_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge);
/// Whether some but not all edges of the crease line through the edge are creased.
bool tsplines_FnCrease_hasPartialCrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge);
/// (index, kind) pairs: a face leaves a hole, an edge or vertex takes its faces; what no face holds goes.
/// `mode` is kept for callers. 25 for a kind it does not delete.
tsplines_Code tsplines_FnDelete_deleteTopology(tsplines_SurfManip op, int mode,
                                               const tsplines_Container* pairs);
/// Appends the surface that `other` holds (a lock's surface) with one offset for every kind, set in `offset`.
tsplines_Code tsplines_FnCombine_append(tsplines_SurfManip op, tsplines_TSplineSurface other, bool flag,
                                        std::uint32_t* offset);
bool tsplines_FnSymmetry_freezeReflections(tsplines_SurfManip op);
std::uint32_t tsplines_TSplineSurface_reflectionCount(tsplines_TSplineSurface surface);
bool tsplines_TSplineSurface_alignedTangents(tsplines_TSplineSurface surface);
bool tsplines_FnSmartGrip_setSmartGrips(tsplines_SurfManip op, bool on);
bool tsplines_FnSmartGrip_setSmartSym(tsplines_SurfManip op, std::uint32_t grip, bool on);
bool tsplines_FnRemap_compressIndices(tsplines_SurfManip op);
/// Brings the surface to the current behaviour version.
tsplines_Code tsplines_FnVersion_updateBehaviorVersion(tsplines_SurfManip op);
std::uint32_t tsplines_TSplineSurface_behaviorVersion(tsplines_TSplineSurface surface);
bool tsplines_FnVerify_isValid(tsplines_TSplineSurface surface);
/// Whether the surface has faces and no border but edges that have shrunk to a point (a sphere's poles).
bool tsplines_FnTopology_isWaterTight(tsplines_TSplineSurface surface);
bool tsplines_Edge_exists(tsplines_TSplineSurface surface, std::uint32_t edge);
bool tsplines_Face_exists(tsplines_TSplineSurface surface, std::uint32_t face);
bool tsplines_Edge_isOnBorder(tsplines_TSplineSurface surface, std::uint32_t edge);
bool tsplines_FnTopology_getBorderEdges(tsplines_TSplineSurface surface, std::uint32_t* out,
                                        std::uint32_t* count);
bool tsplines_getVertGrips(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count);

// ---- Units and transforms
double tsplines_TSplineSurface_unitMultiplier(tsplines_TSplineSurface surface);
/// The name of the surface's unit; valid while the lock lives.
const char* tsplines_TSplineSurface_unitName(tsplines_TSplineSurface surface);
/// False for a multiplier that is not positive and finite, or a name with a NUL.
bool tsplines_SurfManip_setUnits(tsplines_SurfManip op, double multiplier, const char* name,
                                 std::size_t nameLength);
/// Every grip by the row-major 4 x 4 matrix acting on (xw, yw, zw, w). False, changing nothing, for a matrix
/// that is not finite, is singular, or leaves a weight that is not positive. `flag` is kept for callers.
bool tsplines_FnGrip_transform(tsplines_SurfManip op, const double matrix[16], bool flag);
/// Each reflection's plane by the same matrix, so that it stays the mirror of grips moved by it. False,
/// changing nothing, for a matrix that is not finite or is singular.
bool tsplines_FnSymmetry_transform(tsplines_SurfManip op, const double matrix[16]);

// ---- Geometry sets: 0 to 3 are kept; a deleted set keeps its index.
std::uint32_t tsplines_FnGeometrySet_setCount(tsplines_TSplineSurface surface);
/// The live set of the name and kind, or a new one at the end; its index in `index`.
bool tsplines_FnGeometrySet_createSet(tsplines_SurfManip op, const char* name, std::uint32_t kind,
                                      std::uint32_t* index);
bool tsplines_FnGeometrySet_clearSet(tsplines_SurfManip op, std::uint32_t set);
/// Adds (index, kind) pairs of the set's kind; 1, 6 for another kind, 14 for a missing element.
tsplines_Code tsplines_FnGeometrySet_addItem(tsplines_SurfManip op, std::uint32_t set,
                                             const tsplines_Container* pairs);
bool tsplines_FnGeometrySet_deleteSet_index(tsplines_SurfManip op, std::uint32_t set);
/// The items of a set, as the list queries answer.
bool tsplines_FnGeometrySet_items(tsplines_TSplineSurface surface, std::uint32_t set, std::uint32_t* out,
                                  std::uint32_t* count);

// ---- Extraction settings: kept with the surface; the patches do not depend on them.
std::uint32_t tsplines_TSplineSurface_getCapContinuity(tsplines_TSplineSurface surface);
void tsplines_CFnExtract_forceCapType(tsplines_TSplineSurface surface, std::uint32_t type);
double tsplines_TSplineSurface_getStarSmoothness(tsplines_TSplineSurface surface);
void tsplines_CFnExtract_forceStarSmoothness(tsplines_TSplineSurface surface, double smoothness);
std::uint32_t tsplines_TSplineSurface_endConditions(tsplines_TSplineSurface surface);
void tsplines_TSplineSurface_setEndConditions(tsplines_TSplineSurface surface, std::uint32_t conditions);
bool tsplines_TSplineSurface_fastPreviewExtraction(tsplines_TSplineSurface surface);
void tsplines_TSplineSurface_setFastPreviewExtraction(tsplines_TSplineSurface surface, bool on);
bool tsplines_TSplineSurface_disableNurbsWhenPossible(tsplines_TSplineSurface surface);
void tsplines_TSplineSurface_setDisableNurbsWhenPossible(tsplines_TSplineSurface surface, bool disable);
/// Keeps the instance so that settings forced under a read lock need not extract it again.
void tsplines_ChainGroup_saveToCache(tsplines_SurfInst instance);
/// How many instances the cache holds.
std::uint32_t tsplines_ChainGroup_cacheSize();
std::uint64_t tsplines_ChainLock_session(tsplines_ChainLock lock);
/// 0 leave, 1 allow, else disable.
std::uint32_t tsplines_ChainGroup_nurbsWhenPossibleDefault(std::uint64_t session);

// ---- Patches and positions
/// The patch ids of a face (unique in the surface), as the list queries answer.
/// Of `count` face indices, the first position whose face does not exist, and the first whose face has no
/// patches; `count` for none.
void tsplines_CFnExtract_checkFaces(tsplines_TSplineSurface surface, const std::uint32_t* faces,
                                    std::uint32_t count, std::uint32_t* firstMissing,
                                    std::uint32_t* firstWithoutPatches);
bool tsplines_getFacePatches(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t* out,
                             std::uint32_t capacity, std::uint32_t* count);
/// A patch: orders, its face (`extra`), its range u0, u1, v0, v1 in the face's square, and its points (valid
/// while the lock lives), u fastest.
bool tsplines_Patch_getPatch3d(tsplines_TSplineSurface surface, std::uint32_t patch, std::uint32_t* orderU,
                               std::uint32_t* orderV, std::uint32_t* extra, double* b0, double* b1,
                               double* b2, double* b3, const tsplines_Point** points,
                               std::uint32_t* pointCount);
/// A vertex (s, t unset), an edge at s in [0, 1] from its first vertex, or a face at (s, t) of its square;
/// an n-gon's square k takes s in [k, k + 1). Canonical: ends of edges and corners of faces become vertices.
void tsplines_SurfPos_makeCanonical(tsplines_PosPart* position, tsplines_TSplineSurface surface);
/// Moves a vertex or edge position into a face (`face` or, for 0xFFFFFFFF, the first that holds it).
void tsplines_SurfPos_toFace(tsplines_PosPart* position, tsplines_TSplineSurface surface, std::uint32_t face);
/// The point of a face at (s, t); `tolerance` and `kind` are kept for callers.
bool tsplines_Grid_getPoint3d(tsplines_TSplineSurface surface, std::uint32_t face, double s, double t,
                              double tolerance, std::uint8_t kind, tsplines_Point* point);

// ---- Streams: the library's own text form, written and read whole. A read checks everything before it makes
// anything; a text with a NUL, a short one or a damaged one makes nothing.
using tsplines_Stream = std::uint64_t;
/// A file stream on `path` (a drive path names a private folder, as everywhere in the system); `write`
/// chooses writing (replacing the file) or reading.
tsplines_Stream tsplines_createFileStream(const char* path, bool write);
/// A stream over callbacks: `write(context, bytes, size)`, and `read(context, buffer, capacity)` answering
/// how many bytes it gave (0 at the end). Either may be null.
tsplines_Stream tsplines_createCallbackStream(
    void (*write)(void* context, const char* bytes, std::size_t size),
    std::size_t (*read)(void* context, char* buffer, std::size_t capacity), void* context);
bool tsplines_isStreamBad(tsplines_Stream stream);
void tsplines_destroyStream(tsplines_Stream stream);
bool tsplines_save_TSplineSurface(tsplines_Stream stream, tsplines_TSplineSurface surface);
/// A new surface for `tsplines_ChainGroup_createChain`, or 0.
tsplines_NewSurface tsplines_load_TSplineSurface(tsplines_Stream stream);
/// An empty surface of the current behaviour version, to be loaded or built into.
tsplines_NewSurface tsplines_createTSplineSurface();
/// Reads a whole surface from the stream into an empty new surface: 1; 6 for no such surface or one that is
/// not empty, 16 for a bad stream or a text that is short, damaged or does not fit, the surface then empty.
tsplines_Code tsplines_load_TSplineSurface(tsplines_NewSurface surface, tsplines_Stream stream);
/// Writes the surface's text to the debug output.
void tsdebug_traceTSpline(tsplines_TSplineSurface surface);
/// The chain group of an instance's session; 0 when it does not exist.
tsplines_ChainGroup tsplines_SurfInst_session(tsplines_SurfInst instance);
/// A copy of a locked surface, for `tsplines_ChainGroup_createChain`.
tsplines_NewSurface tsplines_copyTSplineSurface(tsplines_TSplineSurface surface);

// ---- Files: the library's own text form.
/// Writes the instance through `write(context, bytes, size)`; false when it does not exist.
bool tsplines_writeSurface(tsplines_SurfInst instance,
                           void (*write)(void* context, const char* bytes, std::size_t size), void* context);
/// Reads a whole text form into a new chain; 0 when any of it is missing or does not fit.
tsplines_SurfInst tsplines_readSurface(const char* text, std::size_t size);

// ---- Links, grips and reflections. Indices of missing elements are 0xFFFFFFFF.
std::uint32_t tsplines_Face_originLink(tsplines_TSplineSurface surface, std::uint32_t face);
bool tsplines_Link_exists(tsplines_TSplineSurface surface, std::uint32_t link);
/// The end of the edge that is not `vertex`.
std::uint32_t tsplines_Edge_getOther_VertI(tsplines_TSplineSurface surface, std::uint32_t edge,
                                           std::uint32_t vertex);
bool tsplines_Grip_isCentral(tsplines_TSplineSurface surface, std::uint32_t grip);
/// Whether a tangent or twist grip follows its centrals.
bool tsplines_CFnSmartGrip_isSmart(tsplines_TSplineSurface surface, std::uint32_t grip);
/// The grip's homogeneous point (xw, yw, zw, w); false for a missing grip.
bool tsplines_Grip_point3d(tsplines_TSplineSurface surface, std::uint32_t grip, tsplines_Point* point);
std::uint32_t tsplines_CFnSymmetry_reflectionCount(tsplines_TSplineSurface surface);
/// The plane of a reflection as a frame; false for an index out of range.
bool tsplines_CFnSymmetry_reflectionPlane(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                          tsplines_Plane* plane);
/// Whether an edge (0), face (1), vertex (3) or grip (4, by its vertex) is untied from the reflection.
bool tsplines_CFnSymmetry_isIsolated(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                     std::uint32_t index, std::uint32_t kind);
/// The image of an edge (0), face (1), vertex (3) or grip (4) under a tied reflection: itself on the mirror
/// plane, 0xFFFFFFFF where it has none.
std::uint32_t tsplines_CFnSymmetry_mirrorElement(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                                 std::uint32_t index, std::uint32_t kind);

/// Moves a grip to a homogeneous point; the Sym form moves its mirror images too and keeps a grip on a
/// mirror plane on it. 1, 3 when it was there, 14 a missing grip, 6 a point that is not finite or has no
/// positive weight, 27 without an operation.
tsplines_Code tsplines_FnGrip_moveGrip(tsplines_SurfManip op, std::uint32_t grip,
                                       const tsplines_Point* point);
tsplines_Code tsplines_FnGrip_moveGripSym(tsplines_SurfManip op, std::uint32_t grip,
                                          const tsplines_Point* point);
/// Moves only the plane of a reflection by the row-major 4 x 4 matrix on (x, y, z, 1): 1, 3, 6 for an index
/// out of range or a singular matrix, 27.
tsplines_Code tsplines_FnSymmetry_transform_reflection(tsplines_SurfManip op, const double matrix[16],
                                                       std::uint32_t reflection);
/// Adds a mirrored, re-oriented copy as a new reflection across the plane (its normal and constant); with
/// `weld`, the border on the plane within `tolerance` is shared. The reflection's index, or -1.
int tsplines_FnSymmetry_reflectAxial(tsplines_SurfManip op, const tsplines_Plane* plane, bool weld,
                                     double tolerance);
/// Finds a mirror plane that pairs the faces (and the triplets' edges and vertices) and adds it as a
/// reflection; a plane whose normal is zero is no hint. The reflection's index, or -1.
int tsplines_FnSymmetry_discoverAxial_FaceFacePair(tsplines_SurfManip op, std::uint32_t face1,
                                                   std::uint32_t face2, const tsplines_Plane* plane);
int tsplines_FnSymmetry_discoverAxial_Triplets(tsplines_SurfManip op, std::uint32_t face1,
                                               std::uint32_t face2, std::uint32_t edge1, std::uint32_t edge2,
                                               std::uint32_t vertex1, std::uint32_t vertex2,
                                               const tsplines_Plane* plane);
/// Unties the elements from a reflection.
void tsplines_FnSymmetry_isolate_Edges(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* edges, std::uint32_t count);
void tsplines_FnSymmetry_isolate_Faces(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* faces, std::uint32_t count);
void tsplines_FnSymmetry_isolate_Verts(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* vertices, std::uint32_t count);
/// The ring through the edges (a container of indices): the edges met by crossing four-sided faces to the
/// opposite side, where that side is one edge, as far as it goes; added to `found` as items, ascending. 1, 74
/// without a surface, 14 for a missing edge.
tsplines_Code tsplines_CFnSelect_selectRing(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                            const tsplines_Container* found);
/// The least-squares plane of the Cartesian points (weight 0 points are directions and are left out): origin
/// at their centroid, normal along the least spread, u along the most. 1; 23 for no points; 16 where the
/// points do not fix a plane (fewer than three or all on a line).
tsplines_Code tsplines_fitPlaneToPoints(const tsplines_Point* points, std::size_t count,
                                        tsplines_Plane* plane);
