/*
 * Splits a shape into regions that each sweep one solid or sheet, and turns them to face their
 * motion. Construction groups faces by shared edges, covers flat closed wires with faces, leaves
 * other wires bare, and then measures the points of all the chains together. `face_along` comes
 * after that: it samples the cosines between normal and velocity over a region, and their signs
 * decide whether the region is turned round, left as it is or refused.
 */
#include "platform/vek/ops/sweep/profile.h"

#include <algorithm>

#include <BOPTools_AlgoTools.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <GeomLib_IsPlanarSurface.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/planarCover.h"
#include "platform/vek/ops/sweep/errors.h"

namespace VEK::ops::sweep {
namespace {

/// The cosine between a normal and a velocity below which a face slides along itself.
constexpr double kGrazing = 1e-7;

// Only the location and the normal carry over; the new plane picks its own axes within itself.
gp_Pln flipped(const gp_Pln& plane) { return {plane.Location(), plane.Axis().Direction().Reversed()}; }

Region region_of(std::vector<TopoDS_Face> faces, bool solid) {
    Region region{.faces = std::move(faces), .solid = solid};
    region.chains = boundary_of(region.faces);
    // Sides grow from the boundary chains, so faces without any are refused.
    require(!region.chains.empty(), error::kBadSweepProfile);
    const auto flat = [](const TopoDS_Face& face) {
        return GeomLib_IsPlanarSurface(BRep_Tool::Surface(face), resabs).IsPlanar();
    };
    // Coplanar chains alone do not prove a flat region: a dome has a flat rim. Hence the surfaces
    // are tested first.
    if (std::all_of(region.faces.begin(), region.faces.end(), flat))
        region.plane = common_plane(region.chains);
    if (region.plane) {
        // Chains keep the region on their left, so holes run the other way round and subtract: a
        // square of area 16 with a hole of area 1 sums to 15 along the faces' normal. A negative
        // product means that the plane came with the opposite normal.
        gp_Vec area;
        for (const EdgeChain& chain : region.chains) area += chain.area_vector();
        if (area.Dot(region.plane->Axis().Direction()) < 0) region.plane = flipped(*region.plane);
    }
    return region;
}

void add_covered(std::vector<Region>& regions, std::span<const EdgeChain> loops, const gp_Pln& plane,
                 bool solid) {
    for (const TopoDS_Face& face : planar_faces(loops, plane)) {
        regions.push_back(region_of({face}, solid));
        regions.back().covered = true;
    }
}

void add_wires(std::vector<Region>& regions, std::vector<EdgeChain> chains, bool solid) {
    // Closed chains move to the front, in their old order, and `open` marks the first of the
    // others.
    const auto open = std::stable_partition(chains.begin(), chains.end(), std::mem_fn(&EdgeChain::closed));
    auto next = chains.begin();
    // If one plane holds all the closed chains, they are covered together and the loop below sees
    // only open ones. Otherwise `next` stays at the beginning and each closed chain is tried by
    // itself.
    if (const auto plane = common_plane({next, open})) {
        add_covered(regions, {next, open}, *plane, solid);
        next = open;
    }
    for (; next != chains.end(); ++next) {
        const auto plane = common_plane({next, 1});
        if (plane && next->closed()) {
            add_covered(regions, {next, 1}, *plane, solid);
        } else {
            // A chain that is open or not flat encloses no plane face, so its region keeps `solid`
            // false whatever the caller asked for.
            regions.push_back({.chains = {*next}, .plane = plane});
        }
    }
}

double cosine(const gp_Vec& normal, const gp_Vec& velocity) {
    const double lengths = normal.Magnitude() * velocity.Magnitude();
    // Zero lies within `kGrazing`, so a point at rest or a vanishing normal counts neither as
    // ahead nor as back.
    return lengths > resmch ? normal.Dot(velocity) / lengths : 0;
}

/// The cosines between the region's normal and its velocity, at points spread over it.
std::vector<double> advances(const Region& region, const Velocity& velocity) {
    std::vector<double> cosines;
    if (region.plane) {
        // One normal serves the whole plane. Where velocity varies linearly over it, as in a rigid
        // motion, the part along the normal has its extremes on the boundary, so points of the
        // chains suffice.
        for (const EdgeChain& chain : region.chains) {
            for (const gp_Pnt& point : chain.polygon()) {
                const gp_Vec moving = velocity(point);
                // Points that hardly move, such as those on an axis of turning, give no dependable
                // direction.
                if (moving.Magnitude() > 10 * resabs)
                    cosines.push_back(cosine(region.plane->Axis().Direction(), moving));
            }
        }
        return cosines;
    }
    constexpr int kSamples = 12;
    for (const TopoDS_Face& face : region.faces) {
        const BRepGProp_Face surface(face);
        const BRepTopAdaptor_FClass2d inside(face, resabs);
        double u0, u1, v0, v1;
        surface.Bounds(u0, u1, v0, v1);
        // Samples are the middles of a 12 by 12 grid of cells: `i` = 13 is column 1, row 1, at 1.5
        // / 12 = 0.125 of both ranges. Those in holes or outside the trimmed face are skipped.
        for (int i = 0; i < kSamples * kSamples; ++i) {
            const gp_Pnt2d uv(std::lerp(u0, u1, (i % kSamples + 0.5) / kSamples),
                              std::lerp(v0, v1, (i / kSamples + 0.5) / kSamples));
            if (inside.Perform(uv) != TopAbs_IN) continue;
            gp_Pnt point;
            gp_Vec normal;
            surface.Normal(uv.X(), uv.Y(), point, normal);
            cosines.push_back(cosine(normal, velocity(point)));
        }
    }
    return cosines;
}

void turn_round(Region& region) {
    if (region.plane) region.plane = flipped(*region.plane);
    // A bare wire has no side to keep on its left, so its chains go on running as they did.
    if (region.faces.empty()) return;
    for (TopoDS_Face& face : region.faces) face.Reverse();
    for (EdgeChain& chain : region.chains) chain = chain.reversed();
}

/// A straight wire lies in the plane that is as nearly square to its motion as can be.
std::optional<gp_Pln> plane_of_straight_wire(const EdgeChain& chain, const Velocity& velocity) {
    const gp_Pnt start = chain.links[0].point(0);
    const gp_Lin line(start, chain.links[0].tangent(0));
    for (const gp_Pnt& point : chain.polygon()) {
        if (line.Distance(point) > resabs) return std::nullopt;
    }
    const gp_Vec along(line.Direction());
    // This double product is the velocity less its part along the wire: for a wire along (1, 0, 0)
    // and a velocity of (3, 4, 0) it is (0, 4, 0). It vanishes for a wire that slides along
    // itself, which gets no plane.
    const gp_Vec normal = along.Crossed(velocity(chain.links[0].point(0.5)).Crossed(along));
    return normal.Magnitude() > resabs ? std::optional(gp_Pln(start, normal)) : std::nullopt;
}

}  // namespace

Profile::Profile(const TopoDS_Shape& shape, bool solid) {
    if (std::vector<TopoDS_Face> faces = engine::faces_in(shape); faces.size() == 1) {
        regions.push_back(region_of(std::move(faces), solid));
    } else if (!faces.empty()) {
        TopTools_ListOfShape blocks;
        // Faces are neighbours only if they share an edge; each connected block becomes one
        // region.
        BOPTools_AlgoTools::MakeConnexityBlocks(shape, TopAbs_EDGE, TopAbs_FACE, blocks);
        for (const TopoDS_Shape& block : blocks) regions.push_back(region_of(engine::faces_in(block), solid));
    }

    std::vector<TopoDS_Edge> wire_edges;
    // The explorer passes over edges that belong to faces, so only loose wires are gathered.
    for (TopExp_Explorer edge(shape, TopAbs_EDGE, TopAbs_FACE); edge.More(); edge.Next()) {
        wire_edges.push_back(TopoDS::Edge(edge.Current()));
    }
    add_wires(regions, chains_of(wire_edges, EdgeSense::Free), solid);
    require(!regions.empty(), error::kBadSweepProfile);
    measure();
}

Profile::Profile(Region region) : regions{std::move(region)} { measure(); }

// Adds to `outline` and `centre` without clearing them, so it must run just once, after the
// regions are in place.
void Profile::measure() {
    std::vector<EdgeChain> chains;
    for (const Region& region : regions)
        chains.insert(chains.end(), region.chains.begin(), region.chains.end());
    plane = common_plane(chains);
    for (const EdgeChain& chain : chains) {
        for (const gp_Pnt& point : chain.polygon()) outline.push_back(point);
    }
    for (const gp_Pnt& point : outline)
        centre.ChangeCoord() += point.XYZ() / static_cast<double>(outline.size());
    // The centre has to be complete before distances from it are taken.
    for (const gp_Pnt& point : outline) radius = std::max(radius, centre.Distance(point));
}

void Profile::face_along(const Velocity& velocity) {
    for (Region& region : regions) {
        if (!region.rear.empty()) continue;
        // Without faces or a plane, `advances` would have nothing to sample, so this must come
        // first.
        if (region.faces.empty() && !region.plane)
            region.plane = plane_of_straight_wire(region.chains[0], velocity);
        const std::vector<double> cosines = advances(region, velocity);
        // Any sample beyond the threshold counts. A solid must move wholly to one side, while a
        // sheet with samples both ways is left unturned.
        const bool ahead = std::any_of(cosines.begin(), cosines.end(), [](double c) { return c > kGrazing; });
        const bool back = std::any_of(cosines.begin(), cosines.end(), [](double c) { return c < -kGrazing; });
        if (region.solid) {
            require(ahead || back, error::kProfileAlongPath);
            require(ahead != back, error::kSelfIntersectingSweep);
        }
        if (back && !ahead) turn_round(region);
    }
    // Regions on either side of an axis would run into each other.
    const auto first = std::find_if(regions.begin(), regions.end(), std::mem_fn(&Region::solid));
    // Each region now faces its own motion. Two discs in one plane, turning about an axis between
    // them, move oppositely, so their normals have a product of -1 and are refused. With no solid
    // region the loop does not start.
    for (auto region = first; region != regions.end(); ++region) {
        if (!plane || !region->solid || !region->plane || !first->plane) continue;
        require(region->plane->Axis().Direction().Dot(first->plane->Axis().Direction()) > 0,
                error::kSelfIntersectingSweep);
    }
}

}  // namespace VEK::ops::sweep
