#include <algorithm>
#include <array>
#include <optional>

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/edgeRoads.h"
#include "platform/vek/ops/blend/detail/support.h"

namespace VEK::ops::blend {
namespace {

/// How near to the line in which a ball touches a face an edge of that face must run for the engine's fillet
/// to fault, with room for rounding: it faults 1e-11 from it, and not 1e-10.
constexpr double kAlongContact = 3e-11;

/// Whether `point` lies in the plane square to `blend` at one of its ends.
bool lies_at_an_end(const EdgeBlend& blend, const gp_Pnt& point) {
    const std::array ends{frame_on(blend.chain.front(), 0.0), frame_on(blend.chain.back(), 1.0)};
    return std::ranges::any_of(ends, [&](const gp_Ax1& end) {
        return std::abs(gp_Vec(end.Location(), point).Dot(end.Direction())) <= resabs;
    });
}

/// Whether an edge of one of the two faces of `blend` runs along the line in which a rolling ball touches
/// that face, as where a boss ends flush with that line, and does so between the ends of the blend. The
/// engine's fillet stops at such an edge as at an obstacle, cannot tell which face to start again on, and
/// faults; the fault skips what the engine would release on its way out, so that its memory is lost. An edge
/// that the blend sets out along from one of its ends is no trouble to it, nor is a ball that only passes
/// through a vertex.
bool runs_along_an_edge(const Terrain& terrain, const EdgeBlend& blend) {
    const double radius = blend.size.at(0.0);
    // The ball in a convex edge lies inside the material, that in a concave one outside.
    const double side = terrain.convexity(blend.chain[0]) == Convexity::Convex ? -1.0 : 1.0;
    const engine::ShapeSet chain(blend.chain.begin(), blend.chain.end());
    const auto at_an_end = [&](const gp_Pnt& centre) { return lies_at_an_end(blend, centre); };
    // The centre of a ball that touches `face` at a point of `edge`, and touches `against` too.
    const auto centre_on_contact = [&](const TopoDS_Face& face, const TopoDS_Edge& edge,
                                       const Surface& against, double fraction) -> std::optional<gp_Pnt> {
        const engine::FacePoint at = engine::point_along(face, edge, fraction);
        const gp_Pnt centre = at.point.Translated(gp_Vec(normal_of(face, at.uv)) * (side * radius));
        const Foot foot = against.foot(centre);
        // Where the faces become tangent, the ball touches both at one point and the blend fades out.
        const bool apart = foot.point.Distance(at.point) > resabs;
        if (foot.folded || !apart || std::abs(foot.point.Distance(centre) - radius) > kAlongContact ||
            gp_Vec(foot.point, centre).Dot(foot.normal) * side <= 0 || !against.holds(foot)) {
            return {};
        }
        return centre;
    };
    const auto touches = [&](const TopoDS_Face& face, const TopoDS_Face& other) {
        const Surface& against = terrain.surface(other);
        return std::ranges::any_of(engine::edge_uses_in(face), [&](const TopoDS_Edge& edge) {
            if (chain.contains(edge) || BRep_Tool::Degenerated(edge)) return false;
            const auto first = centre_on_contact(face, edge, against, 0.0);
            const auto last = centre_on_contact(face, edge, against, 1.0);
            return first && last && centre_on_contact(face, edge, against, 0.5) && !at_an_end(*first) &&
                   !at_an_end(*last);
        });
    };
    return std::ranges::any_of(blend.chain, [&](const TopoDS_Edge& edge) {
        const Adjacency::Sides sides = *terrain.sides(edge);
        return touches(sides.left, sides.right) || touches(sides.right, sides.left);
    });
}

/// The same for a chamfer, whose flat meets each face where it lies the chamfer's distance on that face from
/// the chain: the engine stops at such an edge as its fillet does, and faults alike.
bool flank_runs_along_an_edge(const Terrain& terrain, const EdgeBlend& blend) {
    const engine::ShapeSet chain(blend.chain.begin(), blend.chain.end());
    const auto lies_off_chain = [&](const gp_Pnt& point, double distance) {
        return std::ranges::any_of(blend.chain, [&](const TopoDS_Edge& edge) {
            return std::abs(foot_on_curve(edge, point).Distance(point) - distance) <= kAlongContact;
        });
    };
    const auto touches = [&](const TopoDS_Face& face, double distance) {
        return std::ranges::any_of(engine::edge_uses_in(face), [&](const TopoDS_Edge& edge) {
            if (chain.contains(edge) || BRep_Tool::Degenerated(edge)) return false;
            const std::array points{engine::point_along(face, edge, 0.0).point,
                                    engine::point_along(face, edge, 0.5).point,
                                    engine::point_along(face, edge, 1.0).point};
            return std::ranges::all_of(
                       points, [&](const gp_Pnt& point) { return lies_off_chain(point, distance); }) &&
                   !lies_at_an_end(blend, points[0]) && !lies_at_an_end(blend, points[2]);
        });
    };
    const double left = blend.size.at(0.0), right = blend.right_size.value_or(blend.size).at(0.0);
    return std::ranges::any_of(blend.chain, [&](const TopoDS_Edge& edge) {
        const Adjacency::Sides sides = *terrain.sides(edge);
        return touches(sides.left, left) || touches(sides.right, right);
    });
}

bool is_plain(const EdgeBlend::End& end) {
    return end.stop <= resabs && end.setback <= resabs && end.corner == BlendCorner::RollingBall;
}

/// The engine's fillet and chamfer alter their input, so they get a copy.
class EngineRun {
public:
    EngineRun(const Terrain& terrain, std::span<const EdgeBlend> blends)
        : m_terrain(terrain), m_blends(blends), m_copy(engine::working_copy(terrain.shape())) {}

    BlendResult fillet() const {
        require(std::ranges::none_of(
                    m_blends, [&](const EdgeBlend& blend) { return runs_along_an_edge(m_terrain, blend); }),
                error::kBlendNotAttached);
        BRepFilletAPI_MakeFillet maker(m_copy.shape);
        for (const EdgeBlend& blend : m_blends) maker.Add(copy_of(blend.chain[0]));
        for (const EdgeBlend& blend : m_blends) {
            for (const TopoDS_Edge& edge : blend.chain) {
                const int contour = maker.Contour(copy_of(edge));
                require(contour != 0, error::kBlendNotAttached);
                maker.SetRadius(blend.size.at(0.0), contour, copy_of(edge));
            }
        }
        return build(maker);
    }

    BlendResult chamfer() const {
        require(
            std::ranges::none_of(
                m_blends, [&](const EdgeBlend& blend) { return flank_runs_along_an_edge(m_terrain, blend); }),
            error::kBlendNotAttached);
        BRepFilletAPI_MakeChamfer maker(m_copy.shape);
        for (const EdgeBlend& blend : m_blends) {
            const TopoDS_Shape left = m_copy.provenance.images(m_terrain.sides(blend.chain[0])->left).front();
            maker.Add(blend.size.at(0.0), blend.right_size.value_or(blend.size).at(0.0),
                      copy_of(blend.chain[0]), TopoDS::Face(left));
        }
        return build(maker);
    }

private:
    TopoDS_Edge copy_of(const TopoDS_Edge& edge) const {
        return TopoDS::Edge(m_copy.provenance.images(edge).front());
    }

    BlendResult build(BRepFilletAPI_LocalOperation& maker) const {
        std::size_t wanted = 0;
        for (const EdgeBlend& blend : m_blends) wanted += blend.chain.size();
        std::size_t taken = 0;
        for (int contour = 1; contour <= maker.NbContours(); ++contour) taken += maker.NbEdges(contour);
        require(taken == wanted, error::kBlendNotAttached);
        maker.Build(engine::progress());
        require(maker.IsDone(), error::kBlendNotAttached);

        BlendResult result;
        result.shape = maker.Shape();
        // Against the original: the engine has loosened the tolerances of the copy too.
        engine::check(result.shape, error::kBlendNotAttached,
                      {.input = m_terrain.shape(), .no_self_intersection = true});
        trace(maker, result);
        return result;
    }

    /// The engine's history of edges is not to be trusted, and its history of faces only for those in the
    /// result.
    void trace(BRepFilletAPI_LocalOperation& maker, BlendResult& result) const {
        const std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
        const engine::ShapeSet present(faces.begin(), faces.end());
        const auto present_of = [&](const TopTools_ListOfShape& shapes) {
            std::vector<TopoDS_Face> found;
            for (const TopoDS_Shape& shape : shapes) {
                if (const auto face = present.find(shape); face != present.end())
                    found.push_back(TopoDS::Face(*face));
            }
            return found;
        };
        engine::Provenance provenance;
        const auto generate = [&](const TopoDS_Shape& original) {
            const TopoDS_Shape copy = m_copy.provenance.images(original).front();
            const std::vector<TopoDS_Face> made = present_of(maker.Generated(copy));
            for (const TopoDS_Face& face : made) provenance.add_generated(copy, face, Role::Blend);
            return made;
        };

        for (const TopoDS_Face& face : engine::faces_in(m_copy.shape)) {
            if (present.contains(face)) continue;
            for (const TopoDS_Face& image : present_of(maker.Modified(face)))
                provenance.add_modified(face, image);
        }
        engine::ShapeSet vertices;
        for (const EdgeBlend& blend : m_blends) {
            std::vector<TopoDS_Face>& of_blend = result.faces.emplace_back();
            for (const TopoDS_Edge& edge : blend.chain) {
                std::ranges::copy(generate(edge), std::back_inserter(of_blend));
                for (const TopoDS_Vertex& vertex : engine::vertices_in(edge)) {
                    if (!vertices.insert(vertex).second) continue;
                    if (auto made = generate(vertex); !made.empty())
                        result.corners.push_back({vertex, std::move(made)});
                }
            }
            require(!of_blend.empty(), error::kBlendNotAttached);
        }
        result.provenance = m_copy.provenance.then(provenance);
    }

    const Terrain& m_terrain;
    std::span<const EdgeBlend> m_blends;
    engine::Result m_copy;
};

}  // namespace

bool suits_engine(const Terrain& terrain, std::span<const EdgeBlend> blends) {
    const BlendProfile profile = blends[0].profile;
    if (profile != BlendProfile::Round && profile != BlendProfile::Chamfer) return false;
    return std::ranges::all_of(blends, [&](const EdgeBlend& blend) {
        const bool whole_chain = continues(blend.chain.back(), blend.chain.front()) ||
                                 (terrain.successor(blend.chain.back()).IsNull() &&
                                  terrain.successor(reversed(blend.chain.front())).IsNull());
        const bool sized =
            blend.size.is_constant() &&
            (!blend.right_size || (profile == BlendProfile::Chamfer && blend.right_size->is_constant()));
        return blend.profile == profile && sized && whole_chain && is_plain(blend.start) &&
               is_plain(blend.end);
    });
}

BlendResult blend_by_engine(const Terrain& terrain, std::span<const EdgeBlend> blends) {
    const EngineRun run(terrain, blends);
    return blends[0].profile == BlendProfile::Chamfer ? run.chamfer() : run.fillet();
}

}  // namespace VEK::ops::blend
