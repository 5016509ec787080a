/*
 * Measures size, centre and inertia of an entity, and derives central and principal inertia from
 * such results. The volume and area queries each form a chain in which the simpler call forwards
 * to the fuller one and drops what was not asked for, so all of a chain ends in the same `measure`
 * call. Inertia is passed around as a vector of moments and a vector of products, whose sign and
 * order `to_inertia` fixes for the other functions.
 */
#include "platform/vek/api/massProperties.h"

#include <climits>

#include <math_Jacobi.hxx>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/measure/massProperties.h"
#include "platform/vek/ops/measure/torsion.h"

namespace VEK {
namespace {

using Measure = ops::Moments (*)(const ENTITY*, double accuracy);

// Turns second moments, where `second[i]` holds the products of coordinate i with x, y and z, into
// inertia about the same origin. The products are negated, which makes them the off-diagonal
// entries of the inertia tensor, in the order xy, xz, yz. With xx 2, yy 8, zz 18, xy 4, xz 6 and
// yz 12, the moments are (26, 20, 10) and the products (-4, -6, -12).
void to_inertia(const std::array<vector, 3>& second, vector& moments, vector& products) {
    moments = {second[1].y() + second[2].z(), second[0].x() + second[2].z(), second[0].x() + second[1].y()};
    products = -vector(second[0].y(), second[0].z(), second[1].z());
}

outcome measure(Measure how, const ENTITY* entity, double accuracy, double& size, position& cog,
                vector& moments, vector& products, double& achieved) {
    return api_call([&] {
        require(std::isfinite(accuracy));
        // Zero or a negative accuracy selects the default. The outputs are written only after the
        // integration returns, so they keep their values if it throws.
        const ops::Moments result = how(entity, accuracy > 0 ? accuracy : ops::kDefaultAccuracy);
        size = result.size;
        cog = result.centre();
        to_inertia(result.second, moments, products);
        achieved = result.relative_error();
    });
}

}  // namespace

// Asking for the volume alone costs as much as asking for the inertia, since the same integration
// runs.
outcome KAPI_MASSPROP::compute_volume(double& volume, double& achieved) const {
    position cog;
    return compute_cog(volume, cog, achieved);
}

outcome KAPI_MASSPROP::compute_cog(double& volume, position& cog, double& achieved) const {
    vector moments, products;
    return compute_moments_inertia(volume, cog, moments, products, achieved);
}

outcome KAPI_MASSPROP::compute_moments_inertia(double& volume, position& cog, vector& moments,
                                               vector& products, double& achieved) const {
    return measure(ops::volume_moments, entity_, accuracy_, volume, cog, moments, products, achieved);
}

outcome KAPI_MASSPROP::compute_area(double& area, double& achieved) const {
    position cog;
    return compute_surface_cog(area, cog, achieved);
}

outcome KAPI_MASSPROP::compute_surface_cog(double& area, position& cog, double& achieved) const {
    vector moments, products;
    return compute_surface_moments_inertia(area, cog, moments, products, achieved);
}

outcome KAPI_MASSPROP::compute_surface_moments_inertia(double& area, position& cog, vector& moments,
                                                       vector& products, double& achieved) const {
    return measure(ops::surface_moments, entity_, accuracy_, area, cog, moments, products, achieved);
}

// Takes no accuracy and reports none, unlike the volume and area queries.
outcome KAPI_MASSPROP::compute_length_cog(double& length, position& cog) const {
    return api_call([&] {
        const ops::Moments result = ops::length_moments(entity_);
        length = result.size;
        cog = result.centre();
    });
}

// The parallel axis theorem: the inertia of the whole mass gathered at `cog` is subtracted. Both
// vectors are changed in place and must be about the origin on entry, so a second call would
// subtract twice. `mass` must be the size that belongs to the moments; for a mass of 2 at (1, 2,
// 3) the moments fall by (26, 20, 10).
void KAPI_MASSPROP::moments_inertia_wrt_cog(double mass, const position& cog, vector& moments,
                                            vector& products) {
    ops::Moments point_mass;
    point_mass.add(cog.as_vector(), mass);
    vector own_moments, own_products;
    to_inertia(point_mass.second, own_moments, own_products);
    moments -= own_moments;
    products -= own_products;
}

outcome KAPI_MASSPROP::principal_moments_inertia(double mass, const position& cog, vector moments,
                                                 vector products, vector& principal,
                                                 std::array<unit_vector, 3>& axes) {
    return brief_call([&] {
        // Rounding noise must not turn the axes of a symmetric figure.
        const double noise = moments.len() * resmch;
        // Changes the by-value copies, not the caller's vectors. The noise level has to be taken
        // before this, from the larger moments about the origin, because the subtraction leaves
        // rounding errors of their scale.
        moments_inertia_wrt_cog(mass, cog, moments, products);
        require(moments.is_finite() && products.is_finite());
        math_Matrix tensor(1, 3, 1, 3);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The index i + j - 1 sends xy to 0, xz to 1 and yz to 2, and is the same for (i,
                // j) and (j, i), so the tensor is symmetric as the solver needs.
                tensor(i + 1, j + 1) = i == j                                  ? moments[i]
                                       : std::abs(products[i + j - 1]) > noise ? products[i + j - 1]
                                                                               : 0;
            }
        }
        const math_Jacobi solver(tensor);
        require(solver.IsDone(), error::kFailed);
        const math_Matrix& columns = solver.Vectors();
        // Values and vectors are both read in the reverse of the solver's order, so that
        // `principal[k]` still belongs to `axes[k]`: the first pair is value 3 with column 3.
        principal = {solver.Value(3), solver.Value(2), solver.Value(1)};
        for (int k = 0; k < 2; ++k) axes[k] = {columns(1, 3 - k), columns(2, 3 - k), columns(3, 3 - k)};
        // Built from the other two because the sign of an eigenvector is arbitrary; the cross
        // product makes the axes right-handed.
        axes[2] = normalise(cross(axes[0], axes[1]));
    });
}

outcome KAPI_LEGACY::planar_face_area_centroid(const FACE* face, double accuracy, double& area,
                                               position& centroid) {
    return api_call([&] {
        // Has to come before the equation is read through `face`.
        require_alive(face);
        require(face->equation() && face->equation()->is_planar());
        double achieved = 0;
        // The nested call returns its failure as an outcome, which would be lost here without the
        // check. The accuracy achieved is not passed on.
        check_outcome(KAPI_MASSPROP(face, accuracy).compute_surface_cog(area, centroid, achieved));
    });
}

outcome KAPI_LEGACY::compute_face_torsion(const FACE* face, double accuracy, double& constant,
                                          double& peak_shear, position& peak_place, double& achieved,
                                          int max_refinements) {
    return api_call([&] {
        // A limit of zero or less means practically no limit on the refinements.
        const ops::Torsion torsion =
            ops::section_torsion(face, accuracy, max_refinements > 0 ? max_refinements : INT_MAX);
        constant = torsion.constant;
        peak_shear = torsion.peak_shear;
        peak_place = torsion.peak_place;
        achieved = torsion.accuracy;
    });
}

}  // namespace VEK
