/*
 * Implements the entity handles and the exported queries on top of the TSWrapper functions. A call
 * typically has TSWrapper fill an id array and wraps the ids again as handles of the same body.
 * Small templates hold the shared patterns for walks, named sets, tags, lumps, neighbours and
 * reflections, and take the TSWrapper call as a callable. A general TSxENTITY reaches the concrete
 * handle's walks and boxes through dispatch. Handles are appended to the caller's vector, except
 * by the neighbour queries, which replace its content when they find something.
 */
#include <algorithm>
#include <string>

#include "platform/tspline/topology.h"
#include "qrx/TSpline/creases.h"
#include "qrx/TSpline/exports.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/geometricQueries.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/queries.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"

namespace {

using tsx::frame::append_handles;
using tsx::frame::ids_of;

// The id with all bits set marks an id that has not been filled in.
constexpr std::uint32_t kNone = 0xFFFFFFFF;

template <class Handle, class Walk>
void walk(const QRxBODY& body, std::vector<Handle>& out, Walk&& walk) {
    // The null test sits here, so the body walks below can call this without one of their own.
    if (body.IsNULL()) return;
    TSplineIdArray ids;
    walk(ids);
    append_handles(ids, body, out);
}

/// The name under which a GUID's set is kept.
std::string setName(const HuxGUID& guid) {
    wchar_t wide[HuxGUID::kNameCapacity]{};
    // The buffer is zeroed beforehand, so the loop below ends at the first zero even after a short
    // name.
    guid.GetName(wide);
    std::string name;
    // The cast keeps one byte of each wide character, which is lossless only while the name is
    // plain ASCII. Reading and tagging both build the name here, so they agree on the key.
    for (const wchar_t* c = wide; *c; ++c) name.push_back(static_cast<char>(*c));
    return name;
}

template <class Handle, class Read>
bool fromSet(const QRxBODY& body, const HuxGUID& guid, std::vector<Handle>& out, Read&& read) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface || guid.IsNil()) return false;
    TSplineIdArray ids;
    // The name is a temporary that lives until this call returns; `read` must not keep the
    // pointer.
    read(surface, setName(guid).c_str(), ids);
    append_handles(ids, body, out);
    return !out.empty();
}

template <class Handle, class Tag>
bool tagged(ObeDatabase* database, const QRxBODY& body, const HuxGUID& guid, const std::vector<Handle>& items,
            Tag&& tag) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface || guid.IsNil()) return false;
    // Only the ids of the items are passed on, so they have to belong to `body`. A missing surface
    // or a nil GUID has already been answered with false, without a call to `tag`.
    return tag(database, surface, setName(guid).c_str(), ids_of(items));
}

template <class Handle, class Propagate>
void toLumps(const QRxBODY& body, std::uint32_t id, unsigned long long& lumpIndex,
             tsx::LumpSets<Handle>& lumps, Propagate&& propagate) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return;
    // These locals exist because `propagate` fills 32-bit numbers while the caller's index is 64
    // bits wide.
    std::uint32_t index = 0, count = 0;
    GqArray<TSplineIdArray> groups;
    propagate(surface, id, index, count, groups);
    // The index is passed on as `propagate` gave it; the number of sets already in `lumps` is not
    // added.
    lumpIndex = index;
    // Each lump's set is appended; the ids of lump i go into the set just appended for it.
    const std::size_t first = lumps.size();
    // With 2 sets already present and a count of 3, `first` is 2 and the new sets land at 2, 3 and
    // 4. The vector grows by `count` even where there are fewer groups; the sets left over stay
    // empty.
    for (std::uint32_t i = 0; i < count; ++i) {
        lumps.emplace_back();
        if (static_cast<int>(i) < groups.length())
            for (const std::uint32_t k : groups[static_cast<int>(i)])
                lumps[first + i].insert(Handle(body, k));
    }
}

BBox boxOfPoint(const GqGePoint3d& p) { return BBox().extend(p); }

/// The box of the positions of the vertices.
BBox boxOfVertices(const std::vector<TSxVERTEX>& vertices, bool controlPoints) {
    // A null handle counts as the origin and so stretches the box to it. An empty list gives the
    // default box.
    BBox box;
    for (const TSxVERTEX& v : vertices)
        box.extend(v.IsNULL() ? GqGePoint3d() : v.get_position(controlPoints));
    return box;
}

/// A box from a block's corners, each axis put in order.
BBox ordered(GqGePoint3d low, GqGePoint3d high) {
    // The corners (5, 0, 0) and (1, 2, 3) become (1, 0, 0) and (5, 2, 3): only the axis that is
    // out of order is swapped.
    for (int k = 0; k < 3; ++k)
        if (low[k] > high[k]) std::swap(low[k], high[k]);
    BBox box;
    box.minimum = low;
    box.maximum = high;
    return box;
}

}  // namespace

// ---- Walks

template <class Self, tsx::EntityType kType>
void tsx::detail::ElementHandle<Self, kType>::get_all_vertices(std::vector<TSxVERTEX>& out) const {
    // The kind is fixed at compile time, so each instantiation holds just its own branch. An
    // element asked for its own kind answers with itself.
    if (IsNULL()) return;
    if constexpr (kType == tsx::kEdgeEntity) {
        std::uint32_t start = kNone, end = kNone;
        // The start vertex is appended before the end vertex; get_start_vertex and get_end_vertex
        // read the first and last entry and depend on this order.
        TSWrapper::GetEdgeVertices(body_, id_, start, end);
        out.emplace_back(body_, start);
        out.emplace_back(body_, end);
    } else if constexpr (kType == tsx::kFaceEntity) {
        walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetFaceVertices(body_, id_, ids); });
    } else {
        out.emplace_back(body_, id_);
    }
}

template <class Self, tsx::EntityType kType>
void tsx::detail::ElementHandle<Self, kType>::get_all_edges(std::vector<TSxEDGE>& out) const {
    // A face gives the edges round it and a vertex the edges that meet there, each through its own
    // TSWrapper walk.
    if (IsNULL()) return;
    if constexpr (kType == tsx::kEdgeEntity)
        out.emplace_back(body_, id_);
    else if constexpr (kType == tsx::kFaceEntity)
        walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetFaceEdges(body_, id_, ids); });
    else
        walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetVertexEdges(body_, id_, ids); });
}

template <class Self, tsx::EntityType kType>
void tsx::detail::ElementHandle<Self, kType>::get_all_faces(std::vector<TSxFACE>& out) const {
    // An edge or a vertex answers with the faces that touch it; a face answers with itself.
    if (IsNULL()) return;
    if constexpr (kType == tsx::kEdgeEntity)
        walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetEdgeFaces(body_, id_, ids); });
    else if constexpr (kType == tsx::kFaceEntity)
        out.emplace_back(body_, id_);
    else
        walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetVertexFaces(body_, id_, ids); });
}

// The member templates are defined in this source file, so these explicit instantiations are what
// other source files link against. A further element kind would need its own line here, after the
// definitions.
template class tsx::detail::ElementHandle<TSxEDGE, tsx::kEdgeEntity>;
template class tsx::detail::ElementHandle<TSxFACE, tsx::kFaceEntity>;
template class tsx::detail::ElementHandle<TSxVERTEX, tsx::kVertexEntity>;

void TSxBODY::get_all_vertices(std::vector<TSxVERTEX>& out) const {
    walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetAllVertices(body_, ids); });
}
void TSxBODY::get_all_edges(std::vector<TSxEDGE>& out) const {
    walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetAllEdges(body_, ids); });
}
void TSxBODY::get_all_faces(std::vector<TSxFACE>& out) const {
    walk(body_, out, [&](TSplineIdArray& ids) { TSWrapper::GetAllFaces(body_, ids); });
}

namespace {
/// `act` on the handle of the entity's kind; `none` for type 0.
template <class R, class Act>
R dispatch(const TSxENTITY& e, R none, Act&& act) {
    // The handle is rebuilt as its concrete type, so `act` must accept each of the four types and
    // give an R for all of them.
    switch (e.GetEntityType()) {
        case tsx::kVertexEntity:
            return act(TSxVERTEX(e));
        case tsx::kEdgeEntity:
            return act(TSxEDGE(e));
        case tsx::kFaceEntity:
            return act(TSxFACE(e));
        case tsx::kBodyEntity:
            return act(TSxBODY(e));
        default:
            return none;
    }
}
}  // namespace

void TSxENTITY::get_all_vertices(std::vector<TSxVERTEX>& out) const {
    // The walk returns nothing while dispatch needs a value, so the comma expression supplies a 0
    // that is then ignored.
    dispatch(*this, 0, [&](const auto& h) { return h.get_all_vertices(out), 0; });
}
void TSxENTITY::get_all_edges(std::vector<TSxEDGE>& out) const {
    dispatch(*this, 0, [&](const auto& h) { return h.get_all_edges(out), 0; });
}
void TSxENTITY::get_all_faces(std::vector<TSxFACE>& out) const {
    dispatch(*this, 0, [&](const auto& h) { return h.get_all_faces(out), 0; });
}

// ---- Symmetry members

void TSxBODY::get_all_sym_plane(std::vector<std::pair<int, GqGePlane>>& planes) const {
    if (IsNULL()) return;
    // The planes come back as pointers that this function owns: each is copied into the result and
    // then deleted. Both arrays are read with the same index, so entry i pairs a plane with its
    // reflection number.
    GqArray<GqGePlane*> made;
    GqArray<int> reflections;
    TSWrapper::GetAllSymPlanes(body_, made, reflections);
    for (int i = 0; i < made.length(); ++i) {
        planes.emplace_back(reflections[i], *made[i]);
        delete made[i];
    }
}

bool TSxENTITY::has_symmetric_entity(std::vector<TSxENTITY>& mirrors) const {
    if (IsNULL()) return false;
    TSplineIdArray ids;
    bool found = false;
    switch (type_) {
        case tsx::kVertexEntity:
            found = TSWrapper::HasSymmetricVertex(body_, id_, ids);
            break;
        case tsx::kEdgeEntity:
            found = TSWrapper::HasSymmetricEdge(body_, id_, ids);
            break;
        case tsx::kFaceEntity:
            found = TSWrapper::HasSymmetricFace(body_, id_, ids);
            break;
        // A body has no mirror image in this sense, so it answers false and leaves the list alone.
        default:
            return false;
    }
    // The images get this entity's own type and body. They are appended for whatever ids came
    // back, and `found` alone is the answer.
    for (const std::uint32_t id : ids) mirrors.emplace_back(body_, id, type_);
    return found;
}

bool TSxENTITY::is_on_symmetry_border() const {
    if (IsNULL()) return false;
    switch (type_) {
        case tsx::kVertexEntity:
            return TSWrapper::IsVertexOnSymmetryBorder(body_, id_);
        case tsx::kEdgeEntity:
            return TSWrapper::IsEdgeOnSymmetryBorder(body_, id_);
        case tsx::kFaceEntity:
            return TSWrapper::IsFaceOnSymmetryBorder(body_, id_);
        default:
            return false;
    }
}

// ---- Edges, vertices, bodies

TSxVERTEX TSxEDGE::get_start_vertex() const {
    if (IsNULL()) return {};
    std::vector<TSxVERTEX> ends;
    get_all_vertices(ends);
    // For an edge that is not null the walk appends exactly two handles, so front and back are
    // there to be read.
    return ends.front();
}

TSxVERTEX TSxEDGE::get_end_vertex() const {
    if (IsNULL()) return {};
    std::vector<TSxVERTEX> ends;
    get_all_vertices(ends);
    return ends.back();
}

GqGeNurbCurve3d TSxEDGE::GetCurve() const {
    return IsNULL() ? GqGeNurbCurve3d() : TSWrapper::GetEdgeCurve(GetBody(), GetId());
}

namespace {
// Gives the unit tangent of the edge's curve at one end of its domain, or a zero vector where
// there is no curve to evaluate. Both ends follow the curve's own direction: a straight edge from
// (0, 0, 0) to (4, 0, 0) answers (1, 0, 0) at its start and at its end, so the end direction
// points away from the edge and not back into it.
GqGeVector3d directionAt(const TSxEDGE& edge, bool atStart) {
    if (edge.IsNULL()) return {};
    const GqGeNurbCurve3d curve = edge.GetCurve();
    const GqGeInterval range = curve.interval();
    // GetCurve gives an empty curve for an edge that cannot be read, and an unbounded range has no
    // end to evaluate at.
    if (curve.numControlPoints() == 0 || !range.isBounded()) return {};
    GqGeVector3dArray derivatives;
    curve.evalPoint(atStart ? range.lowerBound() : range.upperBound(), 1, derivatives);
    if (derivatives.isEmpty()) return {};
    // One derivative was asked for, so the entry at 0 is the first derivative; the point itself is
    // not in the array.
    return derivatives[0].normal(GqGeContext::gTol);
}
}  // namespace

GqGeVector3d TSxEDGE::edge_start_direction() const { return directionAt(*this, true); }
GqGeVector3d TSxEDGE::edge_end_direction() const { return directionAt(*this, false); }
bool TSxEDGE::is_creased() const { return IsNotNULL() && TSWrapper::IsCreased(GetBody(), GetId()); }
bool TSxEDGE::is_partial_creased() const {
    return IsNotNULL() && TSWrapper::IsPartialCreased(GetBody(), GetId());
}
bool TSxEDGE::can_crease() const {
    // The crease state is tested before the costlier question is put. As can_uncrease demands the
    // opposite state, an edge never answers true to both.
    return IsNotNULL() && !is_creased() && TSWrapper::CanCrease(GetBody(), GetId());
}
bool TSxEDGE::can_uncrease() const {
    return IsNotNULL() && is_creased() && TSWrapper::CanUncrease(GetBody(), GetId());
}
bool TSxEDGE::is_on_border() const { return IsNotNULL() && TSWrapper::IsEdgeOnBorder(GetBody(), GetId()); }
bool TSxEDGE::edge_aligned_with_face(const TSxFACE& face) const {
    // A null edge counts as aligned with whatever face is given.
    return IsNULL() || TSWrapper::EdgeAlignedWithFace(GetBody(), face.GetId(), GetId());
}

GqGePoint3d TSxVERTEX::get_position(bool controlPoint) const {
    return IsNULL() ? GqGePoint3d() : TSWrapper::GetVertexPosition(GetBody(), GetId(), controlPoint);
}

bool TSxBODY::is_valid() const { return IsNotNULL() && TSWrapper::InitializeTSplineSurface(body_); }

// Tells whether the body hangs together as one lump, starting from its first face. With symmetry,
// several lumps also pass if each holds that face or one of its mirror images. For two mirrored
// halves the face lies in one and its image in the other, so the answer is true; a third lump with
// neither makes it false. `lumps` has to come in empty, because the sets are appended and their
// total is counted.
bool TSxBODY::is_single_lump(tsx::LumpSets<TSxFACE>& lumps, bool withSymmetry) const {
    std::vector<TSxFACE> faces;
    get_all_faces(faces);
    if (faces.empty()) return false;
    const TSxFACE first = faces.front();
    unsigned long long index = 0;
    tsx::PropagateToLumpFaces(body_, first, index, lumps);
    if (lumps.size() == 1) return true;
    if (!withSymmetry) return false;
    std::vector<TSxFACE> mirrors;
    if (!tsx::HasSymmetricFace(body_, first, mirrors)) return false;
    // The first face joins its images, since the lump it lies in has to pass the same test.
    mirrors.push_back(first);
    return std::all_of(lumps.begin(), lumps.end(), [&](const auto& lump) {
        return std::any_of(mirrors.begin(), mirrors.end(),
                           [&](const TSxFACE& f) { return lump.contains(f); });
    });
}

// ---- Boxes

BBox TSxVERTEX::get_entity_box(bool controlPoints) const {
    return IsNULL() ? BBox() : boxOfPoint(get_position(controlPoints));
}

BBox TSxEDGE::get_entity_box(bool controlPoints) const {
    if (IsNULL()) return {};
    if (controlPoints) {
        std::vector<TSxVERTEX> ends;
        get_all_vertices(ends);
        // With control points the box spans just the two end vertices' control points; otherwise
        // it is taken from the whole curve, so a bulge between the ends is included.
        return boxOfVertices(ends, true);
    }
    const GqGeNurbCurve3d curve = GetCurve();
    if (curve.numControlPoints() == 0) return {};
    GqGePoint3d low, high;
    curve.orthoBoundBlock().getMinMaxPoints(low, high);
    return ordered(low, high);
}

BBox TSxFACE::get_entity_box(bool controlPoints) const {
    if (IsNULL()) return {};
    if (controlPoints) {
        std::vector<TSxVERTEX> corners;
        get_all_vertices(corners);
        // This box covers the control points of the face's corners, while the other route covers
        // those of its extracted patches.
        return boxOfVertices(corners, true);
    }
    bool extracted = false;
    const GqGeBoundBlock3d block = TSWrapper::GetFaceBox(GetBody(), GetId(), extracted);
    // Without patches the block holds no meaningful corners, so it must not be read.
    if (!extracted) return {};
    GqGePoint3d low, high;
    block.getMinMaxPoints(low, high);
    return ordered(low, high);
}

BBox TSxBODY::get_entity_box(bool controlPoints) const {
    BBox box;
    if (IsNULL()) return box;
    std::vector<TSxFACE> faces;
    get_all_faces(faces);
    // The body's box is the union of its faces' boxes, so edges and vertices need no visit of
    // their own.
    for (const TSxFACE& f : faces) box.extend(f.get_entity_box(controlPoints));
    return box;
}

BBox TSxENTITY::get_entity_box(bool controlPoints, bool byVertices) const {
    if (IsNULL()) return {};
    // Going by vertices boxes only their positions, with `controlPoints` choosing between control
    // points and surface points. A curved edge or face can reach outside such a box, unlike the
    // one that dispatch gets from the curve or the patches.
    if (byVertices) {
        std::vector<TSxVERTEX> vertices;
        get_all_vertices(vertices);
        return boxOfVertices(vertices, controlPoints);
    }
    return dispatch(*this, BBox(), [&](const auto& h) { return h.get_entity_box(controlPoints); });
}

// ---- Exports

namespace tsx {

GqGePoint3d GetCenterPoint(QRxBODY body, const TSxENTITY& entity, bool controlPoint) {
    // The id is looked up in `body`, not in the entity's own body. `controlPoint` matters for
    // vertices alone; edges and faces have just one kind of centre.
    if (entity.is_VERTEX()) return TSWrapper::GetVertexPosition(body, entity.GetId(), controlPoint);
    if (entity.is_EDGE()) return TSWrapper::GetEdgeCenterPoint(body, entity.GetId());
    if (entity.is_FACE()) return TSWrapper::GetFaceCenterPoint(body, entity.GetId());
    return {};
}

HuxResult GetUVNCoordinate(QRxBODY body, const TSxENTITY& entity, GqGeVector3d& u, GqGeVector3d& v,
                           GqGeVector3d& n) {
    if (entity.is_VERTEX())
        TSWrapper::GetVertexUVN(body, entity.GetId(), u, v, n);
    else if (entity.is_EDGE())
        TSWrapper::GetEdgeUVN(body, entity.GetId(), u, v, n);
    else if (entity.is_FACE())
        TSWrapper::GetFaceUVN(body, entity.GetId(), u, v, n);
    // The result is the same whether or not a frame was made; for a body entity u, v and n keep
    // the values they came with.
    return {};
}

bool GetIntersectFace(QRxBODY body, GqGePoint3d from, GqGePoint3d to, TSxFACE& face, GqGePoint3d& hit) {
    // The hit goes into locals first, so `face` and `hit` change only when there is one.
    std::uint32_t id = kNone;
    GqGePoint3d at;
    if (!TSWrapper::GetIntersectFace(body, from, to, id, at)) return false;
    face = TSxFACE(body, id);
    hit = at;
    return true;
}

namespace {
template <class Handle, class Ask>
unsigned int neighbours(const Handle& given, std::vector<Handle>& out, Ask&& ask) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(given.GetBody());
    if (!surface) return 0;
    TSplineIdArray ids;
    // The caller's list is cleared only after something was found. On a return of 0 it still holds
    // its earlier content, so callers have to go by the count.
    if (ask(surface, ids) == 0) return 0;
    out.clear();
    append_handles(ids, given.GetBody(), out);
    return static_cast<unsigned int>(out.size());
}
}  // namespace

unsigned int GetNeighborFaces(TSxFACE face, std::vector<TSxFACE>& out, bool edgeNeighboursExcluded) {
    return neighbours(face, out, [&](tspline::Surface* s, TSplineIdArray& ids) {
        // The count that TSWrapper returns is used only as a test for zero; the number given to
        // the caller is the size of the rebuilt list.
        return TSWrapper::GetNeighborFaces(s, face.GetId(), ids, edgeNeighboursExcluded);
    });
}

unsigned int GetNeighborVertices(TSxVERTEX vertex, std::vector<TSxVERTEX>& out, bool edgeNeighboursExcluded) {
    return neighbours(vertex, out, [&](tspline::Surface* s, TSplineIdArray& ids) {
        return TSWrapper::GetNeighborVertices(s, vertex.GetId(), ids, edgeNeighboursExcluded);
    });
}

bool HasSymmetry(QRxBODY body) { return TSWrapper::HasSymmetry(body); }
bool IsAllSymmetryIsolated(QRxBODY body) { return TSWrapper::IsAllSymmetryIsolated(body); }

bool HasSymmetricFace(QRxBODY body, TSxFACE face, std::vector<TSxFACE>& mirrors) {
    TSplineIdArray ids;
    // Mirrors are appended only when the answer is true, unlike in
    // TSxENTITY::has_symmetric_entity, which takes over the ids in either case.
    if (!TSWrapper::HasSymmetricFace(body, face.GetId(), ids)) return false;
    append_handles(ids, body, mirrors);
    return true;
}

namespace {
template <class Handle, class Propagate>
void reflected(const QRxBODY& body, unsigned int reflection, std::vector<Handle>& out,
               Propagate&& propagate) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    if (!surface) return;
    TSplineIdArray ids;
    // The ids start out empty, so without any reflected element nothing is added to `out`.
    propagate(surface, reflection, ids);
    append_handles(ids, body, out);
}
}  // namespace

void PropagateToReflectionEdges(QRxBODY body, unsigned int reflection, std::vector<TSxEDGE>& edges) {
    reflected(body, reflection, edges, TSWrapper::PropagateToReflectionEdges);
}
void PropagateToReflectionFaces(QRxBODY body, unsigned int reflection, std::vector<TSxFACE>& faces) {
    reflected(body, reflection, faces, TSWrapper::PropagateToReflectionFaces);
}
void PropagateToReflectionVertices(QRxBODY body, unsigned int reflection, std::vector<TSxVERTEX>& vertices) {
    reflected(body, reflection, vertices, TSWrapper::PropagateToReflectionVertices);
}

void RemoveInvalidEntities(QRxBODY body, std::vector<TSxENTITY>& entities) {
    // The body argument is asked, not the handles' own bodies, as callers expect.
    std::erase_if(entities, [&](const TSxENTITY& e) {
        // Null handles and bodies stay in the list; only faces, edges and vertices are tested.
        // From a face that is gone, a null handle and a body, the last two remain.
        if (e.IsNULL()) return false;
        if (e.is_FACE()) return !TSWrapper::FaceExists(body, e.GetId());
        if (e.is_EDGE()) return !TSWrapper::EdgeExists(body, e.GetId());
        if (e.is_VERTEX()) return !TSWrapper::VertexExists(body, e.GetId());
        return false;
    });
}

bool GetEdgesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxEDGE>& out) {
    return fromSet(body, guid, out, TSWrapper::GetEdgesFromSet);
}
bool GetFacesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxFACE>& out) {
    return fromSet(body, guid, out, TSWrapper::GetFacesFromSet);
}
bool GetVerticesFromSet(QRxBODY body, const HuxGUID& guid, std::vector<TSxVERTEX>& out) {
    return fromSet(body, guid, out, TSWrapper::GetVerticesFromSet);
}
bool TagEdges(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxEDGE>& edges) {
    return tagged(database, body, guid, edges, TSWrapper::TagEdges);
}
bool TagFaces(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxFACE>& faces) {
    return tagged(database, body, guid, faces, TSWrapper::TagFaces);
}
bool TagVertices(ObeDatabase* database, QRxBODY body, const HuxGUID& guid, std::vector<TSxVERTEX>& vertices) {
    return tagged(database, body, guid, vertices, TSWrapper::TagVertices);
}

unsigned int GetLumpCount(QRxBODY body) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    // A body without a surface counts as having no lumps.
    return surface ? TSWrapper::GetLumpCount(surface) : 0;
}
// Each lump makes one body in a split, so the lump count is the answer.
unsigned int NumberOfSplitBodies(QRxBODY body) { return GetLumpCount(body); }

unsigned int GetLumpId(QRxBODY body, TSxENTITY entity) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    // The answer 0 also stands for a body without a surface and for an entity that is itself a
    // body.
    if (!surface) return 0;
    switch (entity.GetEntityType()) {
        case kVertexEntity:
            return TSWrapper::GetVertexLumpId(surface, entity.GetId());
        case kEdgeEntity:
            return TSWrapper::GetEdgeLumpId(surface, entity.GetId());
        case kFaceEntity:
            return TSWrapper::GetFaceLumpId(surface, entity.GetId());
        default:
            return 0;
    }
}

bool AllFacesInSameLump(QRxBODY body, const std::vector<TSxFACE>& faces) {
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(body);
    // Only ids are compared, so the faces have to be faces of `body`; without a surface the answer
    // is false.
    return surface && TSWrapper::AllFacesInSameLump(surface, ids_of(faces));
}

void PropagateToLumpEdges(QRxBODY body, TSxEDGE edge, unsigned long long& lumpIndex,
                          LumpSets<TSxEDGE>& lumps) {
    // On a body without a surface both `lumpIndex` and `lumps` stay as they were, so the caller
    // should give the index a value beforehand. The same holds for the face and vertex forms
    // below.
    toLumps(body, edge.GetId(), lumpIndex, lumps, TSWrapper::PropagateToLumpEdges);
}
void PropagateToLumpFaces(QRxBODY body, TSxFACE face, unsigned long long& lumpIndex,
                          LumpSets<TSxFACE>& lumps) {
    toLumps(body, face.GetId(), lumpIndex, lumps, TSWrapper::PropagateToLumpFaces);
}
void PropagateToLumpVertices(QRxBODY body, TSxVERTEX vertex, unsigned long long& lumpIndex,
                             LumpSets<TSxVERTEX>& lumps) {
    toLumps(body, vertex.GetId(), lumpIndex, lumps, TSWrapper::PropagateToLumpVertices);
}

}  // namespace tsx
