/*
 * Fits one analytic surface to a region of a mesh that grows from the seed facets. A fit to the
 * starting facets picks up neighbours that lie on the surface, the larger region is fitted again,
 * and this repeats until nothing is added, a refit fails or the rounds run out. The mesh's
 * outlines of the final region then turn the axes of a plane or the poles of a sphere, and last
 * the surface is limited to the parameters that the region covers.
 */
#include <algorithm>
#include <numbers>
#include <set>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/interrupt.h"
#include "platform/vek/ops/fit/meshFit.h"

namespace VEK::ops {
namespace {

using Region = std::vector<std::size_t>;

/// How far a facet may tilt from the surface. A cap whose corners all lie on the rim of a cylinder tilts
/// more.
constexpr double kLargestTilt = 0.5;
// Growth stops after this many rounds, even if more facets could still be reached.
constexpr int kMostRefits = 12;
constexpr double kTurn = 2 * std::numbers::pi;

class Fitter {
public:
    // Holds both arguments by reference, so they must outlive the fitter.
    Fitter(const FacetMesh& mesh, const MeshFitRequest& request) : m_mesh(mesh), m_request(request) {}

    /// The seeds with the smooth part round them that reaches into the filter.
    Region filtered_seeds() const {
        // Without a filter no edge is crossed, and the result is the seeds with duplicates
        // removed. With one, an edge is crossed if its nearest point to the ball's centre is
        // inside the ball, even when both its ends are outside.
        return m_mesh.spread(m_request.seeds, [&](std::size_t edge, std::size_t) {
            if (!m_request.filter || m_mesh.is_feature(edge)) return false;
            const auto [centre, radius] = *m_request.filter;
            const position from = m_mesh.points()[m_mesh.edges()[edge].ends[0]];
            const vector along = m_mesh.points()[m_mesh.edges()[edge].ends[1]] - from;
            return distance(centre, from + along * std::clamp(dot(centre - from, along) / along.len_sq(), 0.0,
                                                              1.0)) <= radius;
        });
    }

    std::optional<FittedSurface> fit(AnalyticKind kind, const Region& start) const {
        FittedSurface fitted{fit_all(kind, start), start, {}};
        if (!fitted.equation) return {};
        for (int round = 0; round < kMostRefits; ++round) {
            poll_interrupt();
            // Sharp edges do not stop the growth here; a facet beyond one joins if it lies on the
            // surface.
            const Region grown = m_mesh.spread(fitted.region, [&](std::size_t, std::size_t facet) {
                return lies_on(facet, *fitted.equation);
            });
            // The grown region contains the old one, so equal sizes mean that nothing was added.
            if (grown.size() == fitted.region.size()) break;
            fitted.region = grown;
            std::unique_ptr<surface> better = fit_all(kind, grown);
            // The grown region can stay with the earlier equation, as each facet in it was
            // accepted against that one.
            if (!better) break;
            fitted.equation = std::move(better);
        }
        // Spreading leaves the facets in the order in which they were reached.
        std::ranges::sort(fitted.region);
        return fitted;
    }

private:
    bool lies_on(std::size_t number, const surface& equation) const {
        const FacetMesh::Facet& facet = m_mesh.facets()[number];
        const auto is_near = [&](std::size_t corner) {
            return equation.test_point_tol(m_mesh.points()[corner], m_request.tolerance);
        };
        // A facet without area has no normal to compare, so its corners alone decide.
        return std::ranges::all_of(facet.corners, is_near) &&
               (facet.normal.is_zero() ||
                biparallel(facet.normal, equation.point_normal(facet.centre), kLargestTilt));
    }

    /// Null unless every facet of the region lies on the result.
    std::unique_ptr<surface> fit_all(AnalyticKind kind, const Region& region) const {
        SurfaceSamples samples;
        // A set, so that a vertex shared by six facets weighs no more in the fit than one in a
        // single facet.
        std::set<std::size_t> corners;
        for (const std::size_t number : region) {
            const FacetMesh::Facet& facet = m_mesh.facets()[number];
            corners.insert(facet.corners.begin(), facet.corners.end());
            if (!facet.normal.is_zero()) samples.tangents.push_back({facet.centre, facet.normal});
        }
        for (const std::size_t corner : corners) samples.points.push_back(m_mesh.points()[corner]);
        // If no facet has an area there is no normal to start from, and nothing is fitted.
        std::unique_ptr<surface> equation = samples.tangents.empty() ? nullptr : fit_analytic(kind, samples);
        const auto is_on = [&](std::size_t facet) { return lies_on(facet, *equation); };
        // The fit may have used just a sample of the points, so each facet of the region is
        // checked against the result.
        return equation && std::ranges::all_of(region, is_on) ? std::move(equation) : nullptr;
    }

    const FacetMesh& m_mesh;
    const MeshFitRequest& m_request;
};

/// The least range that holds some ranges; of a periodic parameter, the turn less the widest gap between
/// them.
interval hull(std::vector<interval> ranges, bool periodic) {
    interval all;
    for (const interval& range : ranges) all |= range;
    if (!periodic) return all;

    std::ranges::sort(ranges, {}, &interval::low);
    // Starting a turn below the highest end makes the gap across the seam the first candidate. For
    // [-3, -2] and [2, 3] that gap is about 0.28 wide, but the one from -2 to 2 is 4, so the
    // result is [2, 4.28], which runs over the seam.
    double reached = all.high() - kTurn;
    interval widest(0, 0);
    for (const interval& range : ranges) {
        if (range.low() - reached > widest.length()) widest = {reached, range.low()};
        reached = std::max(reached, range.high());
    }
    // Without a real gap the ranges go all the way round, and the full turn is returned.
    return widest.length() > resfit ? interval(widest.high(), widest.low() + kTurn)
                                    : interval(-kTurn / 2, kTurn / 2);
}

/// Turns a plane's axes along the longest side of its outlines, so that a rectangle gets tight limits.
void align_plane(FittedSurface& fitted) {
    // The outlines have to be filled in before this, as they are the source of the direction.
    const plane* flat = fitted.equation->as<plane>();
    if (!flat) return;
    vector longest;
    for (const std::vector<position>& outline : fitted.outlines) {
        for (std::size_t i = 1; i < outline.size(); ++i)
            longest = std::ranges::max(longest, outline[i] - outline[i - 1], {}, &vector::len_sq);
    }
    // Square to the longest side within the plane; zero if no outline has a side of any length,
    // and then the plane stays as it is. The new plane is complete before the assignment frees the
    // old one that `flat` points to.
    const unit_vector across(cross(flat->normal(), longest));
    if (!across.is_zero())
        fitted.equation = std::make_unique<plane>(flat->root_point(), flat->normal(), across);
}

/// Turns a sphere's poles square to its largest outline, so that a cap or a band gets tight limits.
void align_sphere(FittedSurface& fitted) {
    const sphere* ball = fitted.equation->as<sphere>();
    if (!ball) return;
    vector largest;
    for (const std::vector<position>& outline : fitted.outlines) {
        vector area;
        for (std::size_t i = 1; i < outline.size(); ++i)
            area += cross(outline[i - 1] - outline[0], outline[i] - outline[0]);
        // The sum is twice the area that the outline encloses, along the normal of its plane. For
        // the rim of a cap that is the cap's own axis, so with the poles on it the rim keeps to
        // one latitude.
        if (area.len() > largest.len()) largest = area;
    }
    // A region without outlines, such as a whole sphere, keeps its poles.
    if (largest.is_zero()) return;
    fitted.equation = std::make_unique<sphere>(ball->centre(), ball->radius(), unit_vector(largest),
                                               any_perpendicular(largest));
}

void limit_to_region(const FacetMesh& mesh, FittedSurface& fitted) {
    const surface& equation = *fitted.equation;
    std::vector<interval> us, vs;
    for (const std::size_t facet : fitted.region) {
        // Each corner's parameters are sought from those of the facet's centre, so that a facet
        // across the seam gets a short range and not one of nearly a turn.
        const par_pos middle = equation.param(mesh.facets()[facet].centre);
        par_box covered;
        for (const std::size_t corner : mesh.facets()[facet].corners)
            covered |= equation.param(mesh.points()[corner], middle);
        us.push_back(covered.u_range());
        vs.push_back(covered.v_range());
    }
    par_box range(hull(us, equation.periodic_u()), hull(vs, equation.periodic_v()));

    // A pole seldom is a vertex. It belongs to a region that goes all round it and has no outline nearer to
    // it.
    if (equation.get_type() == surface_type::sphere && range.v_range().length() > kTurn - resfit) {
        interval outlined;
        for (const std::vector<position>& outline : fitted.outlines) {
            for (const position& point : outline) outlined |= equation.param(point).u;
        }
        const interval& u = range.u_range();
        // For a cap with its rim at latitude 0.5 and its highest vertex at 1.4, the low end is on
        // the outline and stays at 0.5. The high end is not, and moves up to the pole at about
        // 1.57.
        const auto end = [&](double reached, double pole) {
            return outlined.contains(reached, resabs) ? reached : pole;
        };
        range = {interval(end(u.low(), -kTurn / 4), end(u.high(), kTurn / 4)), range.v_range()};
    }
    fitted.equation->limit(range);
}

}  // namespace

FittedSurface fit_surface(const FacetMesh& mesh, const MeshFitRequest& request,
                          std::span<const AnalyticKind> kinds) {
    const Fitter fitter(mesh, request);
    // The filter can reach over a tangent edge onto another surface.
    std::vector<Region> starts{fitter.filtered_seeds()};
    // The second start is the seeds alone. It is tried after all kinds have failed on the first,
    // so a later kind on the wide start wins over an earlier one on the seeds.
    if (request.filter)
        starts.push_back(mesh.spread(request.seeds, [](std::size_t, std::size_t) { return false; }));
    for (const Region& start : starts) {
        for (const AnalyticKind kind : kinds) {
            std::optional<FittedSurface> fitted = fitter.fit(kind, start);
            if (!fitted) continue;
            for (const std::vector<std::size_t>& loop : mesh.outlines(fitted->region)) {
                std::vector<position>& outline = fitted->outlines.emplace_back();
                for (const std::size_t vertex : loop) outline.push_back(mesh.points()[vertex]);
            }
            // The order matters: both alignments need the outlines and may replace the surface,
            // which changes its parameters, so the limits are set last.
            align_plane(*fitted);
            align_sphere(*fitted);
            limit_to_region(mesh, *fitted);
            return std::move(*fitted);
        }
    }
    fail(error::kNotFound);
}

}  // namespace VEK::ops
