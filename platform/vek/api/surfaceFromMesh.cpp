/*
 * Fits a surface, a curve or a corner point to a mesh around its seed facets. The setters store
 * the request, `compute` clears every earlier result, and `fit` checks the input and fills only
 * what belongs to the chosen target. After a failure the getters therefore have nothing to give.
 */
#include "platform/vek/api/surfaceFromMesh.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/ops/fit/meshFit.h"

namespace VEK {

// Defined here so that users of the header need no full definition of the types that the
// `unique_ptr` members own.
KAPI_SURFACE_FROM_MESH::KAPI_SURFACE_FROM_MESH() = default;
KAPI_SURFACE_FROM_MESH::~KAPI_SURFACE_FROM_MESH() = default;

outcome KAPI_SURFACE_FROM_MESH::set_mesh(const index_mesh_interface* mesh) {
    mesh_ = mesh;
    return outcome(mesh ? 0 : error::kNullInput);
}

outcome KAPI_SURFACE_FROM_MESH::set_seed_facets(std::size_t count, const std::uint64_t* facets) {
    // A null pointer gives an empty list whatever the count, which is then reported; the earlier
    // seeds are gone in either case.
    seeds_.assign(facets, facets ? facets + count : facets);
    return outcome(seeds_.empty() ? error::kBadArgument : 0);
}

outcome KAPI_SURFACE_FROM_MESH::set_fit_tolerance(double tolerance) {
    // A NaN fails the comparison too, and so gives `resfit`.
    tolerance_ = tolerance > 0 ? tolerance : resfit;
    return {};
}

outcome KAPI_SURFACE_FROM_MESH::set_filter(const position& centre, double radius) {
    filter_centre_ = centre;
    filter_radius_ = radius;
    return {};
}

outcome KAPI_SURFACE_FROM_MESH::set_fit_type(std::uint32_t kinds) {
    kinds_ = kinds;
    target_ = quick_fit_type::kSurface;
    filter_centre_.reset();
    return {};
}

outcome KAPI_SURFACE_FROM_MESH::set_quick_fit_type(quick_fit_type type) {
    // Allows every kind again, but unlike `set_fit_type` keeps the filter.
    kinds_ = kAnySurface;
    target_ = type;
    return {};
}

outcome KAPI_SURFACE_FROM_MESH::compute() {
    surface_.reset();
    curve_.reset();
    point_.reset();
    region_.clear();
    outlines_.clear();
    return api_call([&] { fit(); });
}

void KAPI_SURFACE_FROM_MESH::fit() {
    require(mesh_ != nullptr, error::kNullInput);
    // Seeds are checked here because the mesh may be set or changed after them. The test for
    // emptiness must come first, since `max` needs at least one element.
    require(!seeds_.empty() && std::ranges::max(seeds_) < mesh_->num_facets());
    ops::MeshFitRequest request{seeds_, tolerance_, {}};
    if (filter_centre_) {
        require(filter_centre_->is_finite());
        request.filter = {*filter_centre_, filter_radius_};
    }
    const ops::FacetMesh mesh(*mesh_);

    if (target_ == quick_fit_type::kNearestCorner) {
        point_ = ops::nearest_corner(mesh, request);
    } else if (target_ == quick_fit_type::kNearestCurve) {
        curve_ = ops::fit_feature_curve(mesh, request);
    } else {
        std::vector<ops::AnalyticKind> kinds;
        // Bit numbers serve as `AnalyticKind` values, so both enumerations must keep the same
        // order. A mask of 10 has bits 1 and 3 set and allows cylinders and spheres; bits above
        // the fifth are ignored.
        for (int bit = 0; (kAnySurface >> bit) != 0; ++bit) {
            if ((kinds_ >> bit) & 1) kinds.push_back(static_cast<ops::AnalyticKind>(bit));
        }
        ops::FittedSurface fitted = ops::fit_surface(mesh, request, kinds);
        surface_ = std::move(fitted.equation);
        region_ = std::move(fitted.region);
        outlines_ = std::move(fitted.outlines);
    }
}

std::vector<position> KAPI_SURFACE_FROM_MESH::get_loop_as_polyline(std::size_t loop) const {
    return loop < outlines_.size() ? outlines_[loop] : std::vector<position>();
}

}  // namespace VEK
