// The flat interface's links, grips, grip moves and reflections.

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <Eigen/Dense>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/symmetry.h"
#include "platform/tspline/flat.h"
#include "platform/tspline/flatQueries.h"

using namespace tsengine;

namespace {

// Doubles as the engine's answer for no mirror: results of mirrorGrip and entries of the
// reflection tables are compared with it.
constexpr std::uint32_t kMissing = 0xFFFFFFFF;

// The instance behind a lock, held while it is read.
struct Read {
    explicit Read(tsplines_TSplineSurface surface) : instance(tsflat::instanceOf(surface)) {}
    // The pointers given out here are good only while this Read lives, since its shared pointer is
    // what holds the instance; both are null when there is no instance.
    const SurfaceData* data() const { return instance ? &instance->data() : nullptr; }
    const Mesh* mesh() const { return instance ? &instance->data().mesh : nullptr; }
    std::shared_ptr<const Instance> instance;
};

// Runs an edit on a copy of the data, kept only where it changed something; `edit(data, ok)` answers whether
// it changed anything.
template <class Edit>
tsplines_Code edit(tsplines_SurfManip op, tsplines_Code refused, Edit&& change) {
    // Answers 27 without an editable instance, the caller's `refused` code when the change clears
    // `ok`, 3 when nothing changed and 1 when the edit was kept.
    Instance* i = tsflat::editedBy(op);
    if (!i) return 27;
    SurfaceData probe = i->data();
    bool ok = true;
    const bool changed = change(probe, ok);
    // Refusal is tested before change, so a callback that altered the copy and then cleared `ok`
    // still has its work thrown away.
    if (!ok) return refused;
    if (!changed) return 3;
    // The instance is touched only from here on; the edit is counted after the new data is in
    // place, and neither happens on the paths that return earlier.
    i->edit() = std::move(probe);
    tsflat::countEdit(op);
    return 1;
}

// An index answer of a discovery or reflection: the edit is kept only where it found one.
template <class Find>
int findReflection(tsplines_SurfManip op, Find&& find) {
    Instance* i = tsflat::editedBy(op);
    if (!i) return -1;
    SurfaceData probe = i->data();
    const int found = find(probe);
    // A missing instance and a failed search both come back as -1, so callers cannot tell them
    // apart.
    if (found < 0) return -1;
    i->edit() = std::move(probe);
    tsflat::countEdit(op);
    return found;
}

Hpoint hpoint(const tsplines_Point* p) { return {p->x, p->y, p->z, p->w}; }

// The plane's coefficients; null for a plane whose normal is zero, which is no hint.
const PlaneCoefficients* hintOf(const tsplines_Plane* plane, PlaneCoefficients& storage) {
    // The comparison is exact: a very short normal still counts as a plane, and its coefficients
    // are passed on without being scaled to unit length.
    if (!plane || (plane->normal.x == 0 && plane->normal.y == 0 && plane->normal.z == 0)) return nullptr;
    storage = {plane->normal.x, plane->normal.y, plane->normal.z, plane->constant};
    // The result points into the caller's `storage`, which therefore has to outlive each use of
    // the hint.
    return &storage;
}

void isolateKind(tsplines_SurfManip op, std::uint32_t reflection, Kind kind, const std::uint32_t* items,
                 std::uint32_t count) {
    // Null is accepted with a count of 0, which gives an empty list; null with a positive count
    // returns before the range is built from it.
    if (!items && count > 0) return;
    const std::vector<std::uint32_t> list(items, items + count);
    // The code from `edit` is dropped, so the three isolate functions report neither a refusal nor
    // an edit that changed nothing.
    edit(op, 6, [&](SurfaceData& d, bool& ok) { return isolate(d, reflection, kind, list, ok); });
}

}  // namespace

std::uint32_t tsplines_Face_originLink(tsplines_TSplineSurface surface, std::uint32_t face) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    return m && m->exists(face, Kind::kFace) ? m->faces[face].link : kMissing;
}

bool tsplines_Link_exists(tsplines_TSplineSurface surface, std::uint32_t link) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    return m && m->exists(link, Kind::kLink);
}

std::uint32_t tsplines_Edge_getOther_VertI(tsplines_TSplineSurface surface, std::uint32_t edge,
                                           std::uint32_t vertex) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    if (!m || !m->exists(edge, Kind::kEdge) || !m->exists(vertex, Kind::kVertex)) return kMissing;
    const auto ends = m->edgeVertices(edge);
    if (ends.size() != 2) return kMissing;
    // For an edge with ends 4 and 9, vertex 9 gives 4 and vertex 4 gives 9; an existing vertex
    // that is neither end gives 0xFFFFFFFF.
    return ends[0] == vertex ? ends[1] : ends[1] == vertex ? ends[0] : kMissing;
}

bool tsplines_Grip_isCentral(tsplines_TSplineSurface surface, std::uint32_t grip) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    return m && m->exists(grip, Kind::kGrip) && m->grips[grip].role == GripRole::kCentral;
}

bool tsplines_CFnSmartGrip_isSmart(tsplines_TSplineSurface surface, std::uint32_t grip) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    // A central grip answers false whatever its `smart` flag holds.
    return m && m->exists(grip, Kind::kGrip) && m->grips[grip].role != GripRole::kCentral &&
           m->grips[grip].smart;
}

bool tsplines_Grip_point3d(tsplines_TSplineSurface surface, std::uint32_t grip, tsplines_Point* point) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    if (!m || !point || !m->exists(grip, Kind::kGrip)) return false;
    // The four homogeneous values are copied as stored, with no division by the weight.
    const Hpoint& p = m->grips[grip].point;
    *point = {p[0], p[1], p[2], p[3]};
    return true;
}

std::uint32_t tsplines_CFnSymmetry_reflectionCount(tsplines_TSplineSurface surface) {
    const Read read(surface);
    const SurfaceData* d = read.data();
    return d ? static_cast<std::uint32_t>(d->reflections.size()) : 0;
}

bool tsplines_CFnSymmetry_reflectionPlane(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                          tsplines_Plane* plane) {
    const Read read(surface);
    const SurfaceData* d = read.data();
    if (!d || !plane || reflection >= d->reflections.size()) return false;
    const auto& c = d->reflections[reflection].plane;
    const Eigen::Vector3d n(c[0], c[1], c[2]);
    // Points x of the plane satisfy n·x + c[3] = 0, so for a unit normal -c[3]·n is the plane's
    // point nearest the world origin. With n = (0.6, 0, 0.8) and c[3] = -5 it is (3, 0, 4).
    const Eigen::Vector3d origin = -c[3] * n;
    // u: the axis least along the normal, made square to it.
    Eigen::Vector3d seed = Eigen::Vector3d::Unit(0);
    Eigen::Index least = 0;
    // The smallest component of a unit normal is at most about 0.577, so the axis chosen here
    // cannot be parallel to it and the projection below has a length to normalise. A fixed axis
    // would fail for normals along that axis.
    n.cwiseAbs().minCoeff(&least);
    seed = Eigen::Vector3d::Unit(least);
    const Eigen::Vector3d u = (seed - seed.dot(n) * n).normalized();
    // n × u makes u, v and the normal a right-handed frame: n = (0.6, 0, 0.8) picks the y axis,
    // giving u = (0, 1, 0) and v = (-0.8, 0, 0.6).
    const Eigen::Vector3d v = n.cross(u);
    plane->origin = {origin.x(), origin.y(), origin.z(), 1};
    plane->u = {u.x(), u.y(), u.z(), 0};
    plane->v = {v.x(), v.y(), v.z(), 0};
    plane->normal = {n.x(), n.y(), n.z(), 0};
    plane->constant = c[3];
    return true;
}

bool tsplines_CFnSymmetry_isIsolated(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                     std::uint32_t index, std::uint32_t kind) {
    const Read read(surface);
    const SurfaceData* d = read.data();
    // The range is checked before the cast to Kind, and kind 2, the links, is refused because
    // reflections answer for edges, faces, vertices and grips here.
    if (!d || reflection >= d->reflections.size() || kind > 4 || kind == 2) return false;
    return isIsolated(*d, d->reflections[reflection], static_cast<Kind>(kind), index);
}

// Finds the image of one element under one reflection. Grips ask the engine directly, and vertices
// go through their grip. Edges and faces use the reflection's own tables first, then test whether
// the element maps onto itself. An isolated element answers 0xFFFFFFFF, as does one without an
// image.
std::uint32_t tsplines_CFnSymmetry_mirrorElement(tsplines_TSplineSurface surface, std::uint32_t reflection,
                                                 std::uint32_t index, std::uint32_t kind) {
    const Read read(surface);
    const SurfaceData* d = read.data();
    if (!d || reflection >= d->reflections.size() || kind > 4 || kind == 2) return kMissing;
    const Reflection& r = d->reflections[reflection];
    const Mesh& m = d->mesh;
    const Kind k = static_cast<Kind>(kind);
    if (!m.exists(index, k) || isIsolated(*d, r, k, index)) return kMissing;
    auto vertexImage = [&](std::uint32_t v) {
        // Goes from the vertex to its grip, mirrors that grip, and returns the vertex owning the
        // mirrored one.
        const std::uint32_t g = mirrorGrip(*d, r, m.vertices[v].grip);
        return g == kMissing ? kMissing : m.grips[g].vertex;
    };
    switch (k) {
        case Kind::kGrip:
            return mirrorGrip(*d, r, index);
        case Kind::kVertex:
            return vertexImage(index);
        case Kind::kEdge: {
            // The table may be shorter than the mesh's edge list or hold no entry for this edge;
            // both cases fall through to the test of its ends.
            if (index < r.edges.size() && r.edges[index] != kMissing) return r.edges[index];
            const auto ends = m.edgeVertices(index);
            if (ends.size() != 2) return kMissing;
            const std::uint32_t a = vertexImage(ends[0]), b = vertexImage(ends[1]);
            // An edge is its own image when its ends stay put or trade places. Ends 3 and 7 with
            // images 7 and 3 return the edge itself; images 3 and 8 return 0xFFFFFFFF.
            return (a == ends[0] && b == ends[1]) || (a == ends[1] && b == ends[0]) ? index : kMissing;
        }
        // Links were refused on entry, so what arrives here is a face.
        default: {
            if (index < r.faces.size() && r.faces[index] != kMissing) return r.faces[index];
            auto own = m.faceVertices(index);
            std::vector<std::uint32_t> images;
            for (const std::uint32_t v : own) images.push_back(vertexImage(v));
            // A mirrored boundary visits its vertices in another order, so both lists are sorted
            // and compared as sets. Vertices 1, 2, 5, 6 with images 2, 1, 6, 5 match; a vertex
            // without an image contributes 0xFFFFFFFF and prevents a match.
            std::sort(own.begin(), own.end());
            std::sort(images.begin(), images.end());
            return own == images ? index : kMissing;
        }
    }
}

tsplines_Code tsplines_FnGrip_moveGrip(tsplines_SurfManip op, std::uint32_t grip,
                                       const tsplines_Point* point) {
    if (!point) return 6;
    const Hpoint p = hpoint(point);
    if (!tsflat::editedBy(op)) return 27;
    // Tested ahead of `edit` so that a missing grip gets 14 instead of the general refusal 6, and
    // the surface data is not copied for it.
    if (!tsflat::editedBy(op)->data().mesh.exists(grip, Kind::kGrip)) return 14;
    return edit(op, 6, [&](SurfaceData& d, bool& ok) { return moveGrip(d, grip, p, ok); });
}

tsplines_Code tsplines_FnGrip_moveGripSym(tsplines_SurfManip op, std::uint32_t grip,
                                          const tsplines_Point* point) {
    if (!point) return 6;
    const Hpoint p = hpoint(point);
    if (!tsflat::editedBy(op)) return 27;
    if (!tsflat::editedBy(op)->data().mesh.exists(grip, Kind::kGrip)) return 14;
    // Same checks and codes as the plain move; only the engine call differs, so a change to the
    // order of checks belongs in both.
    return edit(op, 6, [&](SurfaceData& d, bool& ok) { return moveGripSym(d, grip, p, ok); });
}

tsplines_Code tsplines_FnSymmetry_transform_reflection(tsplines_SurfManip op, const double matrix[16],
                                                       std::uint32_t reflection) {
    if (!matrix) return 6;
    std::array<double, 16> m{};
    // Exactly 16 values are read, and they reach the engine in the caller's order without being
    // transposed.
    std::copy(matrix, matrix + 16, m.begin());
    return edit(op, 6, [&](SurfaceData& d, bool& ok) { return transformReflection(d, m, reflection, ok); });
}

int tsplines_FnSymmetry_reflectAxial(tsplines_SurfManip op, const tsplines_Plane* plane, bool weld,
                                     double tolerance) {
    PlaneCoefficients storage{};
    const PlaneCoefficients* p = hintOf(plane, storage);
    // The plane is required here: with a null one or a zero normal there is nothing to reflect
    // across. The discover functions below take the same case as having no hint and carry on.
    if (!p) return -1;
    return findReflection(op, [&](SurfaceData& d) { return reflectAxial(d, *p, weld, tolerance); });
}

int tsplines_FnSymmetry_discoverAxial_FaceFacePair(tsplines_SurfManip op, std::uint32_t face1,
                                                   std::uint32_t face2, const tsplines_Plane* plane) {
    PlaneCoefficients storage{};
    const PlaneCoefficients* hint = hintOf(plane, storage);
    // `hint` points at the local `storage`; that holds because findReflection runs the callback
    // before it returns.
    return findReflection(op, [&](SurfaceData& d) { return discoverFromFaces(d, face1, face2, hint); });
}

int tsplines_FnSymmetry_discoverAxial_Triplets(tsplines_SurfManip op, std::uint32_t face1,
                                               std::uint32_t face2, std::uint32_t edge1, std::uint32_t edge2,
                                               std::uint32_t vertex1, std::uint32_t vertex2,
                                               const tsplines_Plane* plane) {
    PlaneCoefficients storage{};
    const PlaneCoefficients* hint = hintOf(plane, storage);
    return findReflection(op, [&](SurfaceData& d) {
        return discoverFromTriplets(d, face1, face2, edge1, edge2, vertex1, vertex2, hint);
    });
}

void tsplines_FnSymmetry_isolate_Edges(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* edges, std::uint32_t count) {
    isolateKind(op, reflection, Kind::kEdge, edges, count);
}

void tsplines_FnSymmetry_isolate_Faces(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* faces, std::uint32_t count) {
    isolateKind(op, reflection, Kind::kFace, faces, count);
}

void tsplines_FnSymmetry_isolate_Verts(tsplines_SurfManip op, std::uint32_t reflection,
                                       const std::uint32_t* vertices, std::uint32_t count) {
    isolateKind(op, reflection, Kind::kVertex, vertices, count);
}

// Fits a plane through the centroid of the points, with the normal along the direction in which
// they spread least. Answers 6 for a null plane or a non-finite point, 23 when no point is usable,
// 16 when the points do not settle a plane, and 1 otherwise. The output is written only on
// success.
tsplines_Code tsplines_fitPlaneToPoints(const tsplines_Point* points, std::size_t count,
                                        tsplines_Plane* plane) {
    if (!plane) return 6;
    std::vector<Eigen::Vector3d> cartesian;
    for (std::size_t i = 0; points && i < count; ++i) {
        const tsplines_Point& p = points[i];
        // A point of weight 0 has no Cartesian position and is left out of the count; otherwise
        // (2, 4, 6, 2) becomes (1, 2, 3).
        if (p.w == 0) continue;
        const Eigen::Vector3d c(p.x / p.w, p.y / p.w, p.z / p.w);
        if (!c.allFinite()) return 6;
        cartesian.push_back(c);
    }
    if (cartesian.empty()) return 23;
    if (cartesian.size() < 3) return 16;
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const auto& c : cartesian) centroid += c;
    centroid /= static_cast<double>(cartesian.size());
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    // The sum is not divided by the number of points, since only its directions and the ratio of
    // its eigenvalues are used.
    for (const auto& c : cartesian) covariance += (c - centroid) * (c - centroid).transpose();
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(covariance);
    if (solver.info() != Eigen::Success) return 16;
    // Ascending eigenvalues: the normal spreads least, u most. Points on a line leave the normal undecided.
    const Eigen::Vector3d spread = solver.eigenvalues();
    // Points (0, 0, 0), (1, 0, 0), (2, 0, 0) spread 0, 0, 2, and 0 is not above 2e-14, so they are
    // refused. The 1e-300 floor keeps the limit above zero when all points coincide, and the
    // negated comparison also refuses NaN.
    if (!(spread[1] > 1e-14 * std::max(spread[2], 1e-300))) return 16;
    Eigen::Vector3d n = solver.eigenvectors().col(0).normalized();
    // One sign for one set of points: the normal's largest component is positive.
    Eigen::Index largest = 0;
    n.cwiseAbs().maxCoeff(&largest);
    if (n[largest] < 0) n = -n;
    Eigen::Vector3d u = solver.eigenvectors().col(2);
    // Removes what rounding has left of the normal in u. Its sign stays as the solver gave it;
    // only the normal's sign is settled.
    u = (u - u.dot(n) * n).normalized();
    const Eigen::Vector3d v = n.cross(u);
    plane->origin = {centroid.x(), centroid.y(), centroid.z(), 1};
    plane->u = {u.x(), u.y(), u.z(), 0};
    plane->v = {v.x(), v.y(), v.z(), 0};
    plane->normal = {n.x(), n.y(), n.z(), 0};
    // Same convention as reflectionPlane, n·x + constant = 0. A unit square at z = 2 gives normal
    // (0, 0, 1) and constant -2.
    plane->constant = -n.dot(centroid);
    return 1;
}

// ---- Rings

namespace {
// The edges opposite `edge` across the four-sided faces beside it, where the opposite side is one edge.
std::vector<std::uint32_t> acrossFaces(const Mesh& m, std::uint32_t edge) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t f : m.edgeFaces(edge)) {
        if (m.cornerCount(f) != 4) continue;
        std::vector<std::vector<std::uint32_t>> sides;
        for (const std::uint32_t l : m.faceLinks(f)) {
            // A link flagged as a corner opens a new side and the others extend the current one,
            // so a side split by a T-junction holds several edges. Were the walk to start in the
            // middle of a side, five groups would result and the face would be skipped below.
            if (m.links[l].corner || sides.empty()) sides.emplace_back();
            sides.back().push_back(m.links[l].edge);
        }
        if (sides.size() != 4) continue;
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::find(sides[k].begin(), sides[k].end(), edge) == sides[k].end()) continue;
            // Sides 0 and 2, 1 and 3 face each other. With sides {a}, {b, c}, {d}, {e}, edge b
            // leads to e, but e leads nowhere because its opposite side has two edges.
            const auto& opposite = sides[(k + 2) % 4];
            if (opposite.size() == 1) out.push_back(opposite.front());
        }
    }
    return out;
}
}  // namespace

tsplines_Code tsplines_CFnSelect_selectRing(tsplines_TSplineSurface surface, const tsplines_Container* edges,
                                            const tsplines_Container* found) {
    const Read read(surface);
    const Mesh* m = read.mesh();
    if (!m) return 74;
    const auto* ids = static_cast<const std::uint32_t*>(tsplines_Container_data(edges));
    std::set<std::uint32_t> ring;
    std::vector<std::uint32_t> queue;
    for (std::size_t k = 0; ids && k < tsplines_Container_size(edges); ++k) {
        if (!m->exists(ids[k], Kind::kEdge)) return 14;
        // The set doubles as the visited mark: an edge is queued only on first insertion, so
        // duplicates in the input cost nothing and rings that close on themselves end the walk.
        if (ring.insert(ids[k]).second) queue.push_back(ids[k]);
    }
    while (!queue.empty()) {
        const std::uint32_t e = queue.back();
        queue.pop_back();
        for (const std::uint32_t next : acrossFaces(*m, e))
            if (ring.insert(next).second) queue.push_back(next);
    }
    // Items are added only after all input has been checked and the walk is done, in ascending
    // edge id as the set orders them. An empty selection adds none and still answers 1.
    for (const std::uint32_t e : ring) tsflat::addItem(found, surface, e, 0);
    return 1;
}
