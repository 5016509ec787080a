/*
 * Turns T-spline bodies, faces and edges into points, normals and triangle indices, either from
 * the control cage or from the library's tessellation. The body and face functions look up the
 * body's surface, list its topology items and hand the list to FacetFacesCage or TessellateFaces,
 * which do the work. Those two append as they go and can fail halfway, so the handle members at
 * the end run them on scratch arrays and copy the result out afterwards.
 */
#include "qrx/TSpline/faceting.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/tspline/hull.h"
#include "platform/tspline/meshing.h"
#include "platform/tspline/topology.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

namespace {

using tspline::kNoIndex;
using tspline::TopoItem;

/// The library's minimum geometry size, read once.
double minimumTolerance() {
    // The static keeps the value of the first call, so a later change of the library's size is not
    // seen here.
    static const double size = tsplines_get_MIN_GEOM_SIZE();
    return size;
}

// A null surface or a missing vertex gives a default point, not a failure. Callers still append
// one point per corner, which keeps points and normals in step.
GqGePoint3d controlPoint(tsplines_TSplineSurface s, std::uint32_t vertex) {
    tsplines_Point p{0, 0, 0, 0};
    if (!s || !tsplines_Vert_exists(s, vertex)) return {};
    tsplines_FnGrip_getVertPoint(s, vertex, &p);
    return ToGqGePoint3d({p.x, p.y, p.z, p.w});
}

/// Every face of the body's surface as items, ascending; nothing without a surface.
std::optional<std::vector<TopoItem>> allFaces(const QRxBODY& body) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return std::nullopt;
    const tspline::ChainLock lock(surface->instance);
    std::vector<TopoItem> faces;
    const tspline::ChainLock listing = lock.clone();
    const tsplines_TSplineSurface s = listing.surface();
    // The end bounds the ids and is no count of faces: ids may have gaps, so each is tested below.
    // If the lock has no surface, the end is 0 and the list is empty, which is not the same as
    // nullopt: callers go on with an empty list but return false on nullopt.
    const std::uint32_t end = s ? tsplines_TSplineSurface_topoEnd(s, 1) : 0;
    for (std::uint32_t i = 0; i < end; ++i)
        if (tsplines_TSplineSurface_exists(s, i, 1)) faces.push_back({surface->instance, i, 1});
    return faces;
}

// The id is not checked here. FacetFacesCage finds a missing face itself, and the FacetFace
// functions refuse kNoIndex.
std::optional<std::vector<TopoItem>> oneFace(const QRxBODY& body, std::uint32_t face) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return std::nullopt;
    return std::vector<TopoItem>{{surface->instance, face, 1}};
}

}  // namespace

// Each face becomes a triangle fan over its own copies of its corner points, all with that face's
// normal. Neighbouring faces share no points, since a shared point could carry only one normal. A
// false result can come after earlier faces have been appended.
bool FacetFacesCage(const std::vector<TopoItem>& faces, PointArray& points, VectorArray& normals,
                    IndexArray& indices) {
    const tspline::TopoItemGroups groups(faces.data(), faces.size(), false);
    for (auto group = groups.begin(); !group.atEnd(); group = tspline::TopoItemGroups::nextGroup(group)) {
        // The lock is taken on the instance of the group's first item and serves the whole group,
        // so the items of a group must belong to one instance.
        const tspline::ChainLock lock(group.item().instance);
        const tsplines_TSplineSurface s = lock.surface();
        if (!s) return false;
        const tspline::ChainLock second = lock.clone();
        const tspline::FnHull hull(second.surface());
        const auto end = tspline::TopoItemGroups::nextGroup(group);
        for (auto c = group; c.position < end.position; ++c.position) {
            if (c.item().kind != 1) continue;
            const std::uint32_t face = c.item().index;
            if (!tsplines_Face_exists(s, face)) return false;
            // Stays zero if the hull cannot be used; the face is still output, with zero normals.
            tsplines_Point n{0, 0, 0, 0};
            if (hull && second.surface() && tsplines_Face_exists(second.surface(), face))
                tsplines_FnHull_getFaceNormal(second.surface(), face, &n);
            // Where this face's corners start. Adding it to the indices keeps them right when
            // `points` already holds earlier faces.
            const int base = points.length();
            const tspline::IFacePos boundary = lock.facePos(face);
            for (const tsplines_FacePos& entry : boundary) {
                points.append(controlPoint(s, tsplines_Link_vert(s, entry.link)));
                normals.append({n.x, n.y, n.z});
            }
            // The fan turns about the first corner: with base 10 and 4 corners, k = 1 gives 10,
            // 11, 12 and k = 2 gives 10, 12, 13. Fewer than three corners give no triangle.
            const int corners = points.length() - base;
            for (int k = 1; k + 1 < corners; ++k) {
                indices.append(base);
                indices.append(base + k);
                indices.append(base + k + 1);
            }
        }
    }
    return true;
}

bool FacetBodyCage(const QRxBODY& body, PointArray& points, VectorArray& normals, IndexArray& indices) {
    const auto faces = allFaces(body);
    return faces && FacetFacesCage(*faces, points, normals, indices);
}

bool FacetFaceCage(const QRxBODY& body, std::uint32_t face, PointArray& points, VectorArray& normals,
                   IndexArray& indices) {
    const auto faces = oneFace(body, face);
    return faces && FacetFacesCage(*faces, points, normals, indices);
}

bool FacetEdgeCage(const QRxBODY& body, std::uint32_t edge, PointArray& points) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface || edge == kNoIndex) return false;
    const tspline::ChainLock lock(surface->instance);
    const tsplines_TSplineSurface s = lock.surface();
    // A missing edge has no segment: false, as for a missing face.
    if (!s || !tsplines_Edge_exists(s, edge)) return false;
    // The origin link holds one end vertex and the link after it the other; the latter is appended
    // first.
    const std::uint32_t origin = tsplines_Edge_originLink(s, edge);
    const std::uint32_t start = tsplines_Link_vert(s, origin),
                        end = tsplines_Link_vert(s, tsplines_Link_next(s, origin));
    points.append(controlPoint(s, end));
    points.append(controlPoint(s, start));
    return true;
}

// Meshes all the faces in one library call. Polygon corners keep the mesh's own numbering and are
// not shifted by points already present, so the arrays must be empty on entry, as `facets` passes
// them. With `values` null, the library is not asked for the values either.
bool TessellateFaces(double tolerance, const std::vector<TopoItem>& faces, PointArray& points,
                     VectorArray& normals, ValueArray* values, IndexArray& indices) {
    // A tolerance below the library's minimum is raised to it: with a minimum of 0.01, 0.001
    // becomes 0.01 and 0.5 stays.
    const double effective = std::max(tolerance, minimumTolerance());
    tspline::MeshData mesh;
    const tspline::Outcome outcome =
        tspline::FnMesh::getMesh({static_cast<std::uint32_t>(faces.size()), faces.data()}, mesh, 1, effective,
                                 true, values != nullptr, false);
    // Code 23 counts as a failure here even if isSuccess accepts it.
    if (!outcome.isSuccess() || outcome.code == 23) return false;
    for (const tsplines_Vec3& p : mesh.positions) points.append({p.x, p.y, p.z});
    for (const tsplines_Vec3& n : mesh.normals) normals.append({n.x, n.y, n.z});
    if (values)
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const double a = mesh.firstValues[i], b = mesh.secondValues[i];
            // Orders the pair by magnitude, smaller first, and flips both signs: a = 2, b = -5
            // gives (-2, 5). On a tie `a` counts as the larger, so a = 3, b = -3 gives (3, -3).
            const bool firstLarger = std::abs(a) >= std::abs(b);
            const double large = firstLarger ? a : b, small = firstLarger ? b : a;
            values->append({-small, -large});
        }
    for (const auto& polygon : mesh.polygons) {
        if (polygon.size() == 3) {
            for (const std::uint32_t c : polygon) indices.append(static_cast<int>(c));
        } else if (polygon.size() == 4) {
            // Splits the quad along the diagonal between corners 0 and 2: 4, 5, 6, 7 becomes 4, 5,
            // 6 and 6, 7, 4.
            for (const std::size_t k : {0, 1, 2, 2, 3, 0}) indices.append(static_cast<int>(polygon[k]));
        } else {
            // One polygon of another size fails the whole mesh, after the points and normals have
            // already been appended.
            return false;
        }
    }
    return true;
}

bool FacetBody(const QRxBODY& body, double tolerance, PointArray& points, VectorArray& normals,
               IndexArray& indices) {
    const auto faces = allFaces(body);
    return faces && TessellateFaces(tolerance, *faces, points, normals, nullptr, indices);
}

bool FacetBody(const QRxBODY& body, double tolerance, PointArray& points, VectorArray& normals,
               ValueArray& values, IndexArray& indices) {
    const auto faces = allFaces(body);
    return faces && TessellateFaces(tolerance, *faces, points, normals, &values, indices);
}

bool FacetFace(const QRxBODY& body, std::uint32_t face, double tolerance, PointArray& points,
               VectorArray& normals, IndexArray& indices) {
    const auto faces = oneFace(body, face);
    // The order of the tests matters: the library never gets kNoIndex, and `faces` is dereferenced
    // only when it holds a list.
    return face != kNoIndex && faces && TessellateFaces(tolerance, *faces, points, normals, nullptr, indices);
}

bool FacetFace(const QRxBODY& body, std::uint32_t face, double tolerance, PointArray& points,
               VectorArray& normals, ValueArray& values, IndexArray& indices) {
    const auto faces = oneFace(body, face);
    return face != kNoIndex && faces && TessellateFaces(tolerance, *faces, points, normals, &values, indices);
}

bool TessellateEdges(double tolerance, const std::vector<TopoItem>& edges, PointArray& points) {
    const double effective = std::max(tolerance, minimumTolerance());
    std::vector<std::vector<tsplines_Vec3>> polylines;
    if (!tspline::FnMesh::getEdgeTessellation({static_cast<std::uint32_t>(edges.size()), edges.data()},
                                              polylines, 1, effective)
             .isSuccess())
        return false;
    // Keeps points that were there before out of the reversal. The reversal spans all the new
    // points, so several edges also change order: lines a, b and c, d come out as d, c, b, a.
    const int first = points.length();
    for (const auto& line : polylines)
        for (const tsplines_Vec3& p : line) points.append({p.x, p.y, p.z});
    // The library lists each edge from its origin link's tail: backwards, it starts at the start vertex.
    std::reverse(points.begin() + first, points.end());
    return true;
}

bool FacetEdge(const QRxBODY& body, std::uint32_t edge, double tolerance, PointArray& points) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface || edge == kNoIndex) return false;
    // Kind 0 marks the item as an edge, where faces carry 1.
    return TessellateEdges(tolerance, {{surface->instance, edge, 0}}, points);
}

}  // namespace TSWrapper

// ---- The handles' members: the outputs change only on success.

namespace {

// Overwrites what the vector held; nothing is appended to it.
template <class T>
void replace(std::vector<T>& out, const GqArray<T>& array) {
    out.assign(array.begin(), array.end());
}

// Runs `facet` on three fresh arrays and copies them out only if it returns true, so a facet
// function may append and then fail without the caller seeing partial data. A null body returns
// before `facet` runs.
template <class Facet>
bool facets(const QRxBODY& body, std::vector<GqGePoint3d>& points, std::vector<GqGeVector3d>& normals,
            std::vector<int>& indices, Facet&& facet) {
    if (body.IsNULL()) return false;
    TSWrapper::PointArray p(0, 8);
    TSWrapper::VectorArray n(0, 8);
    TSWrapper::IndexArray i(0, 8);
    if (!facet(p, n, i)) return false;
    replace(points, p);
    replace(normals, n);
    replace(indices, i);
    return true;
}

// Fits a facet function with four arrays to `facets` by capturing `v` in the lambda, so the null
// test and the scratch arrays are shared. The values are copied under the same result as the rest,
// so the four outputs change together.
template <class Facet>
bool valuedFacets(const QRxBODY& body, std::vector<GqGePoint3d>& points, std::vector<GqGeVector3d>& normals,
                  std::vector<GqGePoint2d>& values, std::vector<int>& indices, Facet&& facet) {
    TSWrapper::ValueArray v(0, 8);
    const bool done =
        facets(body, points, normals, indices, [&](auto& p, auto& n, auto& i) { return facet(p, n, v, i); });
    if (done) replace(values, v);
    return done;
}

}  // namespace

// With `cage` set the tolerance has no effect, since the control points are taken as they are.
bool TSxBODY::facet_body(bool cage, double tolerance, std::vector<GqGePoint3d>& points,
                         std::vector<GqGeVector3d>& normals, std::vector<int>& indices) const {
    return facets(body_, points, normals, indices, [&](auto& p, auto& n, auto& i) {
        return cage ? TSWrapper::FacetBodyCage(body_, p, n, i)
                    : TSWrapper::FacetBody(body_, tolerance, p, n, i);
    });
}

bool TSxBODY::facet_body(double tolerance, std::vector<GqGePoint3d>& points,
                         std::vector<GqGeVector3d>& normals, std::vector<GqGePoint2d>& values,
                         std::vector<int>& indices) const {
    return valuedFacets(body_, points, normals, values, indices, [&](auto& p, auto& n, auto& v, auto& i) {
        return TSWrapper::FacetBody(body_, tolerance, p, n, v, i);
    });
}

bool TSxFACE::facet_face(bool cage, double tolerance, std::vector<GqGePoint3d>& points,
                         std::vector<GqGeVector3d>& normals, std::vector<int>& indices) const {
    return facets(GetBody(), points, normals, indices, [&](auto& p, auto& n, auto& i) {
        return cage ? TSWrapper::FacetFaceCage(GetBody(), GetId(), p, n, i)
                    : TSWrapper::FacetFace(GetBody(), GetId(), tolerance, p, n, i);
    });
}

bool TSxFACE::facet_face(double tolerance, std::vector<GqGePoint3d>& points,
                         std::vector<GqGeVector3d>& normals, std::vector<GqGePoint2d>& values,
                         std::vector<int>& indices) const {
    return valuedFacets(GetBody(), points, normals, values, indices, [&](auto& p, auto& n, auto& v, auto& i) {
        return TSWrapper::FacetFace(GetBody(), GetId(), tolerance, p, n, v, i);
    });
}

// Does its own null test and uses its own scratch array, because `facets` also handles normals and
// indices, which an edge does not produce.
bool TSxEDGE::facet_edge(bool cage, double tolerance, std::vector<GqGePoint3d>& points) const {
    if (IsNULL()) return false;
    TSWrapper::PointArray p(0, 8);
    const bool done = cage ? TSWrapper::FacetEdgeCage(GetBody(), GetId(), p)
                           : TSWrapper::FacetEdge(GetBody(), GetId(), tolerance, p);
    if (done) replace(points, p);
    return done;
}
