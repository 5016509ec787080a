/*
 * Answers where a vertex, edge or face lies by reading the surface, its hull or its extracted
 * patches. The point, curve and hit queries go through readSurface, which finds the surface, locks
 * its instance and hands the lock to a lambda; a body without a surface gives the caller's neutral
 * answer. The frame queries share frameOf, which asks the hull for a normal and a U direction and
 * passes both to MakeUVNFrame. The face box needs no lock of its own and works from the patches'
 * control points.
 */
#include "qrx/TSpline/geometricQueries.h"

#include "platform/tspline/hull.h"
#include "platform/tspline/topology.h"
#include "qrx/TSpline/conversions.h"
#include "qrx/TSpline/extractionAccess.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

namespace {

GqGePoint3d cartesian(const tsplines_Point& p) { return ToGqGePoint3d({p.x, p.y, p.z, p.w}); }
GqGeVector3d vector(const GqGePoint3d& p) { return {p.x, p.y, p.z}; }

/// A read lock on the body's surface, which may hold none.
template <class R, class Read>
R readSurface(const QRxBODY& body, R none, Read&& read) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return none;
    // The lock ends when this function returns, so `read` must answer with a value that does not
    // depend on it.
    const tspline::ChainLock lock(surface->instance);
    return read(lock);
}

using NormalOf = bool (*)(tsplines_TSplineSurface, std::uint32_t, tsplines_Point*);
using UOf = bool (*)(tsplines_FnHull, std::uint32_t, tsplines_Point*);

bool frameOf(const QRxBODY& body, std::uint32_t id, std::uint32_t kind, NormalOf normalOf, UOf uOf,
             GqGeVector3d& u, GqGeVector3d& v, GqGeVector3d& n) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface || id == tspline::kNoIndex) return false;
    const tspline::ChainLock lock(surface->instance);
    const tspline::FnHull hull(lock.surface());
    tsplines_Point normal{0, 0, 0, 0}, along{0, 0, 0, 0};
    bool asked = false;
    // The hull is asked only about an element that exists; otherwise both vectors stay zero.
    if (hull.handle() && lock.surface() && tsplines_TSplineSurface_exists(lock.surface(), id, kind)) {
        normalOf(lock.surface(), id, &normal);
        uOf(hull.handle(), id, &along);
        asked = true;
    }
    // A vertex without a usable U direction gets the X axis as its hint, which MakeUVNFrame then
    // makes square to the normal. Edges and faces keep the zero vector and so end in that
    // function's perpendicular branch.
    if (kind == 3 && (!asked || (along.x == 0 && along.y == 0 && along.z == 0)) && along.w == 0)
        along = {1, 0, 0, 1};
    return MakeUVNFrame(cartesian(normal), cartesian(along), u, v, n);
}

}  // namespace

GqGePoint3d GetVertexPosition(const QRxBODY& body, std::uint32_t vertex, bool grip) {
    return readSurface(body, GqGePoint3d(), [&](const tspline::ChainLock& lock) {
        if (!lock.vertexExists(vertex)) return GqGePoint3d();
        if (grip) {
            tsplines_Point point{0, 0, 0, 0};
            tsplines_FnGrip_getVertPoint(lock.surface(), vertex, &point);
            return cartesian(point);
        }
        const tspline::ChainLock further(lock.instance());
        // `exact` starts without an instance and is passed through LockForExtraction before the
        // point is evaluated. The position names the instance of `further`, which stays locked
        // meanwhile.
        tspline::ChainLock exact(tspline::InstanceRef{});
        LockForExtraction(exact, further, true);
        tspline::Outcome outcome;
        tspline::Point3 point;
        const tspline::SurfacePos position{tspline::kUnset, tspline::kUnset, vertex, tspline::kNoIndex,
                                           further.instance()};
        GetSurfacePoint(exact, outcome, position, point, 0, 0);
        // A failed evaluation gives the origin, which a caller cannot tell from a vertex that lies
        // there.
        return outcome.isSuccess() ? ToGqGePoint3d(point) : GqGePoint3d();
    });
}

GqGePoint3d GetEdgeCenterPoint(const QRxBODY& body, std::uint32_t edge) {
    return readSurface(body, GqGePoint3d(), [&](const tspline::ChainLock& lock) {
        // The curve outlives the temporary clone that made it. No end vertices are given, since
        // the middle of the domain is the same point in either direction.
        if (!lock.surface() || !tsplines_Edge_exists(lock.surface(), edge)) return GqGePoint3d();
        const tspline::NurbsCurve curve =
            lock.clone().edgeCurve(edge, false, tspline::kNoIndex, tspline::kNoIndex);
        if (tsplines_NurbsCurve3d_empty(curve.get())) return GqGePoint3d();
        const double a = tsplines_NurbsCurve3d_getDomainMin(curve.get());
        const double b = tsplines_NurbsCurve3d_getDomainMax(curve.get());
        tsplines_Point point{0, 0, 0, 0};
        // The middle is taken in the parameter, not in arc length: a domain from 2 to 6 is
        // evaluated at 4, which need not halve the edge's length.
        tsplines_NurbsCurve3d_eval(curve.get(), a + (b - a) * 0.5, &point, 0, nullptr);
        return cartesian(point);
    });
}

GqGePoint3d GetFaceCenterPoint(const QRxBODY& body, std::uint32_t face) {
    if (face == tspline::kNoIndex) return {};
    return readSurface(body, GqGePoint3d(),
                       [&](const tspline::ChainLock& lock) { return cartesian(lock.facePoint(face)); });
}

GqGeNurbCurve3d GetEdgeCurve(const QRxBODY& body, std::uint32_t edge) {
    return readSurface(body, GqGeNurbCurve3d(), [&](const tspline::ChainLock& lock) {
        const tsplines_TSplineSurface s = lock.surface();
        // The ends come from the links: the origin link's vertex is one end, the next link's
        // vertex the other. Unlike in GetEdgeCenterPoint both are passed on, because the curve's
        // direction matters to callers.
        const std::uint32_t origin = s ? tsplines_Edge_originLink(s, edge) : tspline::kNoIndex;
        const std::uint32_t tail = s ? tsplines_Link_vert(s, origin) : tspline::kNoIndex;
        const std::uint32_t head =
            s ? tsplines_Link_vert(s, tsplines_Link_next(s, origin)) : tspline::kNoIndex;
        const tspline::NurbsCurve curve = lock.clone().edgeCurve(edge, false, head, tail);
        return tsplines_NurbsCurve3d_isValid(curve.get()) ? ToGqGeNurbCurve3d(curve.get())
                                                          : GqGeNurbCurve3d();
    });
}

bool MakeUVNFrame(const GqGePoint3d& normal, const GqGePoint3d& u, GqGeVector3d& uOut, GqGeVector3d& vOut,
                  GqGeVector3d& nOut) {
    const GqGeVector3d n = vector(normal), u0 = vector(u);
    nOut = n;
    // The cross product drops the part of U0 that runs along N. With n = (0, 0, 2) and u0 = (3, 0,
    // 1) the side is (0, 6, 0), so V is (0, 1, 0), and U, from V x N = (2, 0, 0), is (1, 0, 0).
    const GqGeVector3d side = n.crossProduct(u0);
    if (!side.isZeroLength(GqGeContext::gTol)) {
        vOut = side.normal();
        uOut = vOut.crossProduct(n).normal();
    } else {
        // Here U0 is zero or parallel to N and names no direction across it, so a perpendicular of
        // N stands in.
        uOut = n.perpVector();
        vOut = n.crossProduct(uOut).normal();
    }
    return true;
}

bool GetEdgeUVN(const QRxBODY& body, std::uint32_t edge, GqGeVector3d& u, GqGeVector3d& v, GqGeVector3d& n) {
    return frameOf(body, edge, 0, tsplines_FnHull_getEdgeNormal, tsplines_FnHull_getEdgeU, u, v, n);
}
bool GetFaceUVN(const QRxBODY& body, std::uint32_t face, GqGeVector3d& u, GqGeVector3d& v, GqGeVector3d& n) {
    return frameOf(body, face, 1, tsplines_FnHull_getFaceNormal, tsplines_FnHull_getFaceU, u, v, n);
}
bool GetVertexUVN(const QRxBODY& body, std::uint32_t vertex, GqGeVector3d& u, GqGeVector3d& v,
                  GqGeVector3d& n) {
    return frameOf(body, vertex, 3, tsplines_FnHull_getVertNormal, tsplines_FnHull_getVertU, u, v, n);
}

GqGeBoundBlock3d GetFaceBox(const QRxBODY& body, std::uint32_t face, bool& extracted) {
    extracted = false;
    GqGeBoundBlock3d block;
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface || face == tspline::kNoIndex) return block;
    const tspline::TopoItem item{surface->instance, face, 1};
    std::vector<tspline::BezierPatch> patches;
    if (!tspline::CFnExtract::getFacePatches({1, &item}, patches).isSuccess()) return block;
    // A Bezier patch with positive weights lies within the convex hull of its control points, so
    // the block encloses the face but can be larger than it.
    for (const tspline::BezierPatch& patch : patches)
        for (const tspline::Point3& p : patch.points) {
            const GqGePoint3d at = ToGqGePoint3d(p);
            // The first point sets both corners, so the block's default value never enters the
            // result.
            if (!extracted)
                block.set(at, at);
            else
                block.extend(at);
            extracted = true;
        }
    return block;
}

bool GetIntersectFace(const QRxBODY& body, const GqGePoint3d& from, const GqGePoint3d& to,
                      std::uint32_t& face, GqGePoint3d& hit) {
    return readSurface(body, false, [&](const tspline::ChainLock& lock) {
        const tsplines_Point p0{from.x, from.y, from.z, 1}, p1{to.x, to.y, to.z, 1};
        double t = 0;
        std::uint32_t found = tspline::kNoIndex;
        {
            const tspline::ChainLock clone = lock.clone();
            const tspline::FnHull hull(clone.surface());
            if (hull.handle()) found = tsplines_FnHull_getHitFace(hull.handle(), &p0, &p1, &t);
        }
        // The outputs are written only past this test, so a miss leaves the caller's values alone.
        if (!lock.surface() || found == tspline::kNoIndex || !tsplines_Face_exists(lock.surface(), found))
            return false;
        face = found;
        // Here t is the fraction along the segment: from (0, 0, 0) to (10, 0, 0) with t = 0.25 the
        // hit is (2.5, 0, 0). Both ends have weight 1, so the interpolated weight is 1 as well.
        hit = cartesian({p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t, p0.z + (p1.z - p0.z) * t,
                         p0.w + (p1.w - p0.w) * t});
        return true;
    });
}

}  // namespace TSWrapper
