/*
 * Turns the patches of one free-form face into free kernel faces. The member function finds the
 * surface behind the body and passes the face id on; each patch then becomes a library NURBS
 * value, a kernel spline and lastly a face. The two libraries order the control net differently
 * and store a different number of end knots, and the conversion to the kernel's form settles both.
 */
#include "qrx/TSpline/beziers.h"

#include "platform/tspline/flatQueries.h"
#include "platform/tspline/geometry.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

bool ToBs3Surface(tsplines_NurbsSurface3d nurbs, std::optional<VEK::bs3_surface>& bs3) {
    std::vector<tsplines_Point> points;
    std::vector<double> knotsU, knotsV;
    const tspline::Container<tsplines_Point> p(points);
    const tspline::Container<double> u(knotsU), v(knotsV);
    std::uint32_t countU = 0, countV = 0;
    if (!tsplines_NurbsSurface3d_dumpClassic(nurbs, p.get(), u.get(), v.get(), &countU, &countV))
        return false;
    if (points.size() != std::size_t{countU} * countV) return false;
    std::vector<VEK::position> positions(points.size());
    std::vector<double> weights(points.size());
    for (std::uint32_t i = 0; i < countU; ++i)
        for (std::uint32_t j = 0; j < countV; ++j) {
            // The library's net runs u fastest, the kernel's v fastest: in a 4 by 4 net the point
            // i = 1, j = 2 is read at 9 and written at 6.
            const tsplines_Point& h = points[j * countU + i];
            // A weight of 0 has no Cartesian point.
            if (!(h.w > 0)) return false;
            positions[i * countV + j] = VEK::position(h.x / h.w, h.y / h.w, h.z / h.w);
            weights[i * countV + j] = h.w;
        }
    // The kernel takes one more knot at each end than the classic form holds: 0 0 0 1 1 1 becomes
    // 0 0 0 0 1 1 1 1, which is 4 points plus degree 3 plus 1.
    for (std::vector<double>* knots : {&knotsU, &knotsV})
        if (!knots->empty()) {
            knots->insert(knots->begin(), knots->front());
            knots->push_back(knots->back());
        }
    bs3 = VEK::bs3_surface::make(3, static_cast<int>(countU), 3, static_cast<int>(countV), positions, weights,
                                 knotsU, knotsV);
    return bs3.has_value();
}

bool GetBeziers(tspline::Surface* surface, int face, std::vector<VEK::FACE*>& faces) {
    if (face == -1 || !surface) return false;
    const tspline::TopoItem item{surface->instance, static_cast<std::uint32_t>(face), 1};
    std::vector<tspline::BezierPatch> patches;
    if (!tspline::CFnExtract::getFacePatches({1, &item}, patches).isSuccess()) return !faces.empty();
    // Classic-form knots of a single cubic span, shared by both directions of each patch.
    std::vector<double> knots{0, 0, 0, 1, 1, 1};
    for (tspline::BezierPatch& patch : patches) {
        std::vector<tsplines_Point> points;
        for (const tspline::Point3& q : patch.points) points.push_back({q.x, q.y, q.z, q.w});
        const tspline::Container<tsplines_Point> p(points);
        const tspline::Container<double> k(knots);
        const tspline::NurbsSurface nurbs(tsplines_NurbsSurface3d_create(
            p.get(), k.get(), k.get(), patch.orderU, patch.orderV, false, false));
        std::optional<VEK::bs3_surface> bs3;
        if (!nurbs.get() || !ToBs3Surface(nurbs.get(), bs3)) return false;
        const std::unique_ptr<VEK::spline> spline = VEK::spline::make(*bs3);
        if (!spline) return false;
        VEK::FACE* made = nullptr;
        // A face the kernel refuses is passed over and the loop goes on, whereas a failed
        // conversion above ends it.
        if (VEK::KAPI_CONSTRUCT::face_from_surface(spline.get(), made).ok()) faces.push_back(made);
    }
    return !faces.empty();
}

}  // namespace TSWrapper

std::vector<VEK::FACE*> TSxFACE::getBeziers() const {
    std::vector<VEK::FACE*> faces;
    if (IsNULL()) return faces;
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(GetBody());
    // The answer is dropped on purpose of the signature: faces converted before a stop are still
    // returned.
    if (surface) TSWrapper::GetBeziers(surface, static_cast<int>(GetId()), faces);
    return faces;
}
