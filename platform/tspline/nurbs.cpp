/*
 * Hands point and knot containers to the library to build NURBS curves and surfaces, and turns a
 * bicubic NURBS surface into a T-spline in a chain group. Both create methods take over the
 * containers they are given. constructTSpline fills a new library surface from the value and
 * passes it to a new chain, so the holder ends with an instance of that chain and not with the raw
 * surface.
 */
#include "platform/tspline/nurbs.h"

#include "platform/tspline/flatQueries.h"

namespace tspline {

void NurbsCurve3d::create(NurbsCurve& holder, tsplines_Container points, tsplines_Container knots,
                          std::uint32_t order, bool flag) {
    // These locals own the containers from here on and release them when the scope ends, after the
    // library has read them, whether or not a curve came out.
    const Container<tsplines_Point> ownedPoints(points);
    const Container<double> ownedKnots(knots);
    holder = NurbsCurve(tsplines_NurbsCurve3d_create(
        ownedPoints.get(), static_cast<const double*>(tsplines_Container_data(ownedKnots.get())),
        static_cast<std::uint32_t>(tsplines_Container_size(ownedKnots.get())), order, flag));
}

void NurbsSurface3d::create(NurbsSurface& holder, tsplines_Container points, tsplines_Container uKnots,
                            tsplines_Container vKnots, std::uint32_t uOrder, std::uint32_t vOrder, bool flag1,
                            bool flag2) {
    const Container<tsplines_Point> ownedPoints(points);
    const Container<double> ownedU(uKnots), ownedV(vKnots);
    holder = NurbsSurface(tsplines_NurbsSurface3d_create(ownedPoints.get(), ownedU.get(), ownedV.get(),
                                                         uOrder, vOrder, flag1, flag2));
}

Outcome FnNurbs::constructTSpline(const NurbsSurface& nurbs, tsplines_ChainGroup group, Surface* holder,
                                  const VersionTag* version) {
    const tsplines_NurbsSurface3d value = nurbs.get();
    // Tested before anything is created, so this return has nothing to free. Degree 3 in both
    // directions is order 4 in NurbsSurface3d::create.
    if (!tsplines_NurbsSurface3d_isValid(value) || tsplines_NurbsSurface3d_empty(value) ||
        tsplines_NurbsSurface3d_sDegree(value) != 3 || tsplines_NurbsSurface3d_tDegree(value) != 3)
        return Outcome(Code::kBadInput);
    const tsplines_VersionTag tag{version ? version->version : 0};
    const tsplines_NewSurface surface = tsplines_createTSplineSurface_VersionTag(&tag);
    try {
        if (!surface) throw Outcome(Code::kNoEmptySurface);
        const tsplines_Code code = tsplines_FnNurbs_constructTSpline(value, surface, 0);
        if (!tsplines_Outcome_isSuccess(code)) throw Outcome(code);
        // The surface must be filled before this call, which hands it to the chain.
        holder->instance = ChainGroup::createChain(group, surface, false);
        if (!holder->instance.exists()) throw Outcome(Code::kSurfaceGone);
        return Outcome(Code::kDone);
    } catch (const Outcome& thrown) {
        // An instance stored just before the last throw must not stay in the holder.
        holder->instance = InstanceRef();
        // One that a chain took is no new surface any more: this frees only what is left.
        if (surface) tsplines_destroyTSplineSurface(surface);
        return thrown;
    }
}

}  // namespace tspline
