#pragma once

#include <array>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Measures one entity at unit density, where its body's transform puts it. `achieved` is the estimated
/// relative error. `moments` are about the axes through the origin, and `products` are the tensor's elements
/// xy, xz and yz, that is, the negated integrals. A failed call writes nothing.
class KAPI_MASSPROP {
public:
    explicit KAPI_MASSPROP(const ENTITY* entity = nullptr, double accuracy = 0)
        : entity_(entity), accuracy_(accuracy) {}

    void set_data(const ENTITY* entity) { entity_ = entity; }
    /// Relative; 0 leaves it to the kernel, which is never coarser than 1e-8.
    void set_accuracy(double accuracy) { accuracy_ = accuracy; }

    /// A sheet or a wire has the volume 0, and a reversed solid a negative one.
    outcome compute_volume(double& volume, double& achieved) const;
    outcome compute_cog(double& volume, position& cog, double& achieved) const;
    outcome compute_moments_inertia(double& volume, position& cog, vector& moments, vector& products,
                                    double& achieved) const;

    /// A double-sided face counts once.
    outcome compute_area(double& area, double& achieved) const;
    outcome compute_surface_cog(double& area, position& cog, double& achieved) const;
    outcome compute_surface_moments_inertia(double& area, position& cog, vector& moments, vector& products,
                                            double& achieved) const;

    /// Of the edges.
    outcome compute_length_cog(double& length, position& cog) const;

    /// Turns values about the origin into those about `cog`.
    static void moments_inertia_wrt_cog(double mass, const position& cog, vector& moments, vector& products);
    /// From values about the origin: the principal moments about `cog`, ascending, and their right-handed
    /// axes.
    static outcome principal_moments_inertia(double mass, const position& cog, vector moments,
                                             vector products, vector& principal,
                                             std::array<unit_vector, 3>& axes);

private:
    const ENTITY* entity_;
    double accuracy_;
};

namespace KAPI_LEGACY {

/// Fails for a face that is not planar.
outcome planar_face_area_centroid(const FACE* face, double accuracy, double& area, position& centroid);

/// The torsion constant of a planar section, and the greatest shear stress, with its place, for a unit twist
/// and shear modulus. A positive `max_refinements` limits how often the mesh is refined.
outcome compute_face_torsion(const FACE* face, double accuracy, double& constant, double& peak_shear,
                             position& peak_place, double& achieved, int max_refinements);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_MASSPROP;
