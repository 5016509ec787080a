#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/model/fwd.h"
#include "platform/vek/model/indexMesh.h"

namespace VEK {

/// Fits a surface, a curve or a point to a mesh round some seed facets. Deviations are those of the vertices.
class KAPI_SURFACE_FROM_MESH : public KAPI {
public:
    /// Bits. Of the kinds that are allowed, the simplest that fits is taken.
    enum fit_type : std::uint32_t {
        kPlane = 1,
        kCylinder = 2,
        kCone = 4,
        kSphere = 8,
        kTorus = 16,
        kAnySurface = 31
    };
    enum class quick_fit_type {
        kNearestCorner = 1,
        /// A line or a circle on the nearest chain of sharp or border edges.
        kNearestCurve = 2,
        kSurface = 4,
    };

    KAPI_SURFACE_FROM_MESH();
    ~KAPI_SURFACE_FROM_MESH() override;

    /// The mesh must outlive the object, and may change between computations.
    outcome set_mesh(const index_mesh_interface* mesh);
    outcome set_seed_facets(std::size_t count, const std::uint64_t* facets);
    /// `resfit` unless it is positive.
    outcome set_fit_tolerance(double tolerance);
    /// Bounds the first fit of a surface, from which its region then grows; a curve or corner is sought from
    /// `centre`.
    outcome set_filter(const position& centre, double radius);
    /// Also ends a quick fit, and drops the filter.
    outcome set_fit_type(std::uint32_t kinds);
    outcome set_quick_fit_type(quick_fit_type type);

    /// Forgets the last result. Fails where nothing fits.
    outcome compute();

    /// Limited to what was fitted; null where the last computation made none. Valid until the next.
    const surface* get_surface() const { return surface_.get(); }
    const curve* get_curve() const { return curve_.get(); }
    std::optional<position> get_point() const { return point_; }

    const std::vector<std::size_t>& get_facets_on_surface() const { return region_; }
    std::size_t get_number_of_loops() const { return outlines_.size(); }
    /// An outline of those facets, which repeats its first point; empty for a number out of range.
    std::vector<position> get_loop_as_polyline(std::size_t loop) const;

private:
    void fit();

    const index_mesh_interface* mesh_ = nullptr;
    std::vector<std::size_t> seeds_;
    double tolerance_ = resfit;
    std::optional<position> filter_centre_;
    double filter_radius_ = 0;
    std::uint32_t kinds_ = kAnySurface;
    quick_fit_type target_ = quick_fit_type::kSurface;

    std::unique_ptr<surface> surface_;
    std::unique_ptr<curve> curve_;
    std::optional<position> point_;
    std::vector<std::size_t> region_;
    std::vector<std::vector<position>> outlines_;
};

}  // namespace VEK

using VEK::KAPI_SURFACE_FROM_MESH;
