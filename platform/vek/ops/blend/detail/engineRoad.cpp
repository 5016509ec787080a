#include <algorithm>
#include <array>
#include <optional>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_FClass2d.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Lin2d.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/beyond.h"
#include "platform/vek/ops/blend/detail/edgeRoads.h"
#include "platform/vek/ops/blend/detail/section.h"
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

/// Whether the two faces of a round become tangent at an end of one of its edges, as where a ball lies
/// inside a ring and touches its tube: the round fades out there to a point. The engine walks its round in
/// ever shorter steps towards that point, and its fit then searches the walked line without end; a round
/// that it does make there lies off its ball and is refused.
bool fades_out(const Terrain& terrain, const EdgeBlend& blend) {
    return std::ranges::any_of(blend.chain, [&](const TopoDS_Edge& edge) {
        return terrain.convexity(edge, 0.0) == Convexity::Smooth ||
               terrain.convexity(edge, 1.0) == Convexity::Smooth;
    });
}

/// How far a point of a round may lie from where its ball puts it. The engine approximates some rounds by
/// splines; one that strays further is taken for wrong, and the wedges make that round instead.
constexpr double kOffBall = 1e-5;

/// Whether the parameters of `face` span just the box [u0, u1] x [v0, v1] of its one loop: every curve of the
/// loop is a straight line along u or v on a side of the box, as on a round between planes. Each point within
/// the box is then on the face: the check that follows the proof refuses a loop that runs back over itself or
/// the wrong way round.
bool fills_its_box(const TopoDS_Face& face, double u0, double u1, double v0, double v1) {
    TopoDS_Iterator loops(face);
    if (!loops.More() || (loops.Next(), loops.More())) return false;
    const auto on_side = [&](double at, double low, double high) {
        return std::min(std::abs(at - low), std::abs(at - high)) <= Precision::PConfusion();
    };
    return std::ranges::all_of(engine::edge_uses_in(face), [&](const TopoDS_Edge& edge) {
        if (BRep_Tool::Degenerated(edge)) return false;
        const BRepAdaptor_Curve2d trace(edge, face);
        if (trace.GetType() != GeomAbs_Line) return false;
        const gp_Lin2d line = trace.Line();
        if (std::abs(line.Direction().X()) <= Precision::Angular())
            return on_side(line.Location().X(), u0, u1);
        if (std::abs(line.Direction().Y()) <= Precision::Angular())
            return on_side(line.Location().Y(), v0, v1);
        return false;
    });
}

/// The points of `face` at which its shape is checked: a grid over its parameters, those inside it, and the
/// middles and ends of its edges.
std::vector<engine::FacePoint> samples_of(const TopoDS_Face& face) {
    constexpr int kGrid = 5;
    std::vector<engine::FacePoint> points;
    for (const TopoDS_Edge& edge : engine::edge_uses_in(face)) {
        if (BRep_Tool::Degenerated(edge)) continue;
        for (const double fraction : {0.0, 0.5}) points.push_back(engine::point_along(face, edge, fraction));
    }
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    std::optional<IntTools_FClass2d> inside;
    if (!fills_its_box(face, u0, u1, v0, v1)) inside.emplace(face, Precision::Confusion());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    for (int i = 1; i < kGrid; ++i) {
        for (int j = 1; j < kGrid; ++j) {
            const gp_Pnt2d uv(u0 + (u1 - u0) * i / kGrid, v0 + (v1 - v0) * j / kGrid);
            if (inside && inside->Perform(uv) != TopAbs_IN) continue;
            points.push_back({surface->Value(uv.X(), uv.Y()), uv, {}});
        }
    }
    return points;
}

/// Shows the engine's rounds right, or fails: every new face is a round of a given edge or a corner, each at
/// the place that the rolling ball gives, and every old face keeps its surface. The balls rest on the faces
/// of their edges, inside material at a convex edge and outside at a concave one, so the round bulges neither
/// out nor in, and it covers each edge from end to end: the middle of every edge has left the material at a
/// convex edge, and has gone into it at a concave one. What lies between new faces whose surfaces are right,
/// in a closed solid without crossings, is the true solid; the engine's fillet comes out short of it only by
/// putting a face off its ball.
class RoundProof {
public:
    /// Unless `analytic_rounds`, a spline round between analytic faces is taken where it lies on its ball.
    RoundProof(const Terrain& terrain, const TopoDS_Shape& result, bool analytic_rounds = true)
        : m_terrain(terrain), m_analytic_rounds(analytic_rounds), m_locator(locator_of(result)) {}

    /// The faces that the engine made for `edge`, a link of a chain of radius `radius`.
    void round(const TopoDS_Edge& edge, double radius, const std::vector<TopoDS_Face>& faces) {
        const Adjacency::Sides sides = *m_terrain.sides(edge);
        const bool convex = m_terrain.convexity(edge) == Convexity::Convex;
        const std::array supports{&m_terrain.surface(sides.left), &m_terrain.surface(sides.right)};
        // Between analytic faces the wedges make an analytic round wherever the ball's sweep is one; the
        // engine's spline there is left to them.
        const bool analytic = m_analytic_rounds && is_analytic(sides.left) && is_analytic(sides.right);
        const gp_Pnt middle = frame_on(edge, 0.5).Location();
        // The ball nearest the middle of the edge, beyond the round from it.
        std::optional<gp_Pnt> nearest;
        for (const TopoDS_Face& face : faces) {
            require(!analytic || is_analytic(face), error::kBlendNotAttached);
            for (const engine::FacePoint& at : samples_of(face)) {
                const gp_Pnt centre = centre_of(face, at, radius, convex);
                if (!nearest || centre.SquareDistance(middle) < nearest->SquareDistance(middle))
                    nearest = centre;
                std::array<gp_Vec, 2> contacts;
                for (int side = 0; side < 2; ++side) {
                    const Foot foot = supports[side]->foot(centre);
                    contacts[side] = gp_Vec(centre, foot.point);
                    require(!foot.folded && std::abs(contacts[side].Magnitude() - radius) <= kOffBall &&
                                contacts[side].Dot(foot.normal) * (convex ? 1.0 : -1.0) > 0,
                            error::kBlendNotAttached);
                }
                // On the arc between the contacts, not on the rest of the ball.
                const gp_Vec out(centre, at.point);
                const double spread = contacts[0].Angle(contacts[1]);
                require(contacts[0].Angle(out) + out.Angle(contacts[1]) <= spread + kOffBall / radius,
                        error::kBlendNotAttached);
            }
        }
        require(m_locator.is_inside(middle, nearest) != convex, error::kBlendNotAttached);
    }

    /// An edge beyond the ends of the chains, which no round of theirs reaches: see `edges_beyond`. The
    /// engine's round has run on across a bore through the corner of a pocket and rounded the corner beyond.
    void keeps(const EdgeBeyond& beyond) {
        require(stays_sharp(m_terrain, beyond, m_locator), error::kBlendNotAttached);
    }

    /// The faces that the engine made for `edge`, a link of a chamfer that meets the left face `left` from
    /// the edge and the right face `right` from it, as the wedges' chamfer does: in the plane square to the
    /// edge at each of its points, the chamfer is the line between the points of the two faces at those
    /// distances from it. So each point of a face lies, in the plane square to the edge through its foot on
    /// the edge, on that line between its ends, the face facing the way that the two faces face; and the foot
    /// lies on the edge, since beyond its ends the chamfer is another's, or none.
    void chamfer(const TopoDS_Edge& edge, double left, double right, const std::vector<TopoDS_Face>& faces) {
        const Adjacency::Sides sides = *m_terrain.sides(edge);
        const bool convex = m_terrain.convexity(edge) == Convexity::Convex;
        const Supports supports{{&m_terrain.surface(sides.left)}, {&m_terrain.surface(sides.right)}};
        const SectionRule rule{BlendProfile::Chamfer, convex, {left, right}};
        const double length = engine::length_of(edge);
        require(length > resabs, error::kBlendNotAttached);
        const bool closed = BRep_Tool::IsClosed(edge);
        for (const TopoDS_Face& face : faces) {
            for (const engine::FacePoint& at : samples_of(face)) {
                const CurveFoot foot = foot_frame_on(edge, at.point);
                require(closed || (foot.fraction * length >= -kOffBall &&
                                   (1 - foot.fraction) * length >= -kOffBall),
                        error::kBlendNotAttached);
                const std::optional<Section> section = solve_section(supports, rule, foot.frame);
                require(section.has_value(), error::kBlendNotAttached);
                const gp_Pnt first = section->contacts[0].point, second = section->contacts[1].point;
                const gp_Vec span(first, second), from(first, at.point);
                require(span.Magnitude() > resabs, error::kBlendNotAttached);
                const double part = from.Dot(span) / span.SquareMagnitude();
                const double reach = kOffBall / span.Magnitude();
                const gp_Vec out = gp_Vec(section->contacts[0].normal) + gp_Vec(section->contacts[1].normal);
                require((from - span * part).Magnitude() <= kOffBall && part >= -reach && part <= 1 + reach &&
                            gp_Vec(normal_of(face, at.uv)).Dot(out) > 0,
                        error::kBlendNotAttached);
            }
        }
        const gp_Pnt middle = frame_on(edge, 0.5).Location();
        require(m_locator.is_inside(middle) != convex, error::kBlendNotAttached);
    }

    /// The faces that the engine made at a vertex where rounds of radius `radius` meet: pieces of one ball,
    /// which rests on each of `supports`.
    void corner(std::span<const TopoDS_Face> faces, double radius, bool convex,
                std::span<const TopoDS_Face> supports) {
        std::optional<gp_Pnt> centre;
        const auto agree = [&](const gp_Pnt& here) {
            if (!centre) centre = here;
            require(here.Distance(*centre) <= kOffBall, error::kBlendNotAttached);
        };
        for (const TopoDS_Face& face : faces) {
            // A sphere is one ball as it stands; its normals are taken from close by at its poles.
            if (const BRepAdaptor_Surface surface(face, false); surface.GetType() == GeomAbs_Sphere) {
                require(std::abs(surface.Sphere().Radius() - radius) <= kOffBall, error::kBlendNotAttached);
                agree(surface.Sphere().Location());
                continue;
            }
            for (const engine::FacePoint& at : samples_of(face)) agree(centre_of(face, at, radius, convex));
        }
        require(centre.has_value(), error::kBlendNotAttached);
        for (const TopoDS_Face& face : supports) {
            const Foot foot = m_terrain.surface(face).foot(*centre);
            require(std::abs(foot.point.Distance(*centre) - radius) <= kOffBall, error::kBlendNotAttached);
        }
    }

private:
    static bool is_analytic(const TopoDS_Face& face) {
        return engine::is_elementary(BRepAdaptor_Surface(face, false).GetType());
    }

    static gp_Pnt centre_of(const TopoDS_Face& face, const engine::FacePoint& at, double radius,
                            bool convex) {
        return at.point.Translated(gp_Vec(normal_of(face, at.uv)) * (convex ? -radius : radius));
    }

    const Terrain& m_terrain;
    bool m_analytic_rounds;
    engine::Locator m_locator;
};

bool is_plain(const EdgeBlend::End& end) {
    return end.stop <= resabs && end.setback <= resabs && end.corner == BlendCorner::RollingBall;
}

/// The engine's fillet and chamfer alter their input, so they get a copy.
class EngineRun {
public:
    EngineRun(const Terrain& terrain, std::span<const EdgeBlend> blends, bool proven)
        : m_terrain(terrain),
          m_blends(blends),
          m_copy(engine::working_copy(terrain.shape())),
          m_proven(proven) {}

    BlendResult fillet() const {
        require(std::ranges::none_of(m_blends,
                                     [&](const EdgeBlend& blend) {
                                         return runs_along_an_edge(m_terrain, blend) ||
                                                fades_out(m_terrain, blend);
                                     }),
                error::kBlendNotAttached);
        BRepFilletAPI_MakeFillet maker(m_copy.shape);
        // After the wedges have failed, the engine fits its spline rounds closer than it does by default
        // (1e-4, and 1e-3 for the sag), so that those it can make right come within the proof: its round
        // between a sphere and a cylinder lies 1.8e-5 off its ball by default and 5e-8 so.
        if (!m_proven) maker.SetParams(1e-2, 1e-6, 1e-5, 1e-6, 1e-5, 1e-6);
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
        trace(maker, result);
        // The proof first: where it refuses, as where a spline round strays off its ball, the search for
        // crossings would cost as much as the wedges that then make the blend.
        if (m_proven || m_blends[0].profile == BlendProfile::Round) {
            prove(maker, result);
        } else {
            show_flats(maker, result);
        }
        // Against the original: the engine has loosened the tolerances of the copy too.
        engine::check(result.shape, error::kBlendNotAttached,
                      {.input = m_terrain.shape(), .no_self_intersection = true});
        return result;
    }

    /// An unproven chamfer still has its flats where its distances put them: the engine's flats of uneven
    /// chamfers on cones stray far off the lines between them, and such a flat is another chamfer.
    void show_flats(BRepFilletAPI_LocalOperation& maker, const BlendResult& result) const {
        RoundProof proof(m_terrain, result.shape);
        const std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
        const engine::ShapeSet present(faces.begin(), faces.end());
        for (const EdgeBlend& blend : m_blends) {
            for (const TopoDS_Edge& edge : blend.chain)
                proof.chamfer(edge, blend.size.at(0.0), blend.right_size.value_or(blend.size).at(0.0),
                              generated(maker, present, edge));
        }
    }

    /// Shows the engine's rounds right: see `RoundProof`. After the wedges have failed, a spline round
    /// between analytic faces is taken too, where it lies on its ball; the engine's rounds between cylinders
    /// stray up to a few parts in a thousand of their radius off it.
    void prove(BRepFilletAPI_LocalOperation& maker, const BlendResult& result) const {
        RoundProof proof(m_terrain, result.shape, m_proven);
        const std::vector<TopoDS_Face> faces = engine::faces_in(result.shape);
        const engine::ShapeSet present(faces.begin(), faces.end());
        const std::vector<TopoDS_Face> old_faces = engine::faces_in(m_copy.shape);
        engine::ShapeSet accounted(old_faces.begin(), old_faces.end());
        // Every old face lives on, on its own surface, in the engine's history: a face that a round consumes
        // is left to the wedges, since nothing here could tell it from one that the engine lost.
        for (const TopoDS_Face& face : old_faces) {
            bool lives = present.contains(face);
            for (const TopoDS_Shape& image : maker.Modified(face)) {
                require(image.ShapeType() == TopAbs_FACE && engine::share_surface(face, TopoDS::Face(image)),
                        error::kBlendNotAttached);
                accounted.insert(image);
                lives = lives || present.contains(image);
            }
            require(lives, error::kBlendNotAttached);
        }
        // The faces of the rounds at each vertex, with their radii.
        engine::ShapeMap<std::vector<TopoDS_Face>> supports_at;
        engine::ShapeMap<std::vector<double>> radii_at;
        const bool chamfers = m_blends[0].profile == BlendProfile::Chamfer;
        for (std::size_t i = 0; i < m_blends.size(); ++i) {
            const EdgeBlend& blend = m_blends[i];
            const double radius = blend.size.at(0.0);
            for (const TopoDS_Edge& edge : blend.chain) {
                const Adjacency::Sides sides = *m_terrain.sides(edge);
                std::vector<TopoDS_Face> made = generated(maker, present, edge);
                if (chamfers) {
                    proof.chamfer(edge, radius, blend.right_size.value_or(blend.size).at(0.0), made);
                } else {
                    proof.round(edge, radius, made);
                }
                accounted.insert(made.begin(), made.end());
                for (const TopoDS_Vertex& vertex : engine::vertices_in(edge)) {
                    supports_at[vertex].insert(supports_at[vertex].end(), {sides.left, sides.right});
                    radii_at[vertex].push_back(radius);
                }
            }
        }
        // The corners on the lines of the chains beyond their ends.
        for (const EdgeBeyond& beyond : edges_beyond(m_terrain, m_blends)) proof.keeps(beyond);
        // A flat at a corner of chamfers is bounded by what was shown right: the faces of the chamfers and
        // the old faces.
        engine::ShapeSet shown;
        for (const TopoDS_Shape& face : accounted) {
            for (const TopoDS_Edge& edge : engine::edges_in(face)) shown.insert(edge);
        }
        for (const BlendResult::Corner& corner : result.corners) {
            if (chamfers) {
                for (const TopoDS_Face& face : corner.faces) {
                    require(engine::is_plane(face) && std::ranges::all_of(engine::edges_in(face),
                                                                          [&](const TopoDS_Edge& edge) {
                                                                              return shown.contains(edge);
                                                                          }),
                            error::kBlendNotAttached);
                }
                accounted.insert(corner.faces.begin(), corner.faces.end());
                continue;
            }
            const std::vector<double>& radii = radii_at[corner.vertex];
            require(std::ranges::all_of(radii, [&](double radius) { return radius == radii[0]; }),
                    error::kBlendNotAttached);
            const bool convex = m_terrain.convexity(m_blends[0].chain[0]) == Convexity::Convex;
            proof.corner(corner.faces, radii[0], convex, supports_at[corner.vertex]);
            accounted.insert(corner.faces.begin(), corner.faces.end());
        }
        for (const TopoDS_Face& face : faces) require(accounted.contains(face), error::kBlendNotAttached);
    }

    /// The faces of the result that the engine made from `original`.
    /// `present` holds the faces of the result.
    std::vector<TopoDS_Face> generated(BRepFilletAPI_LocalOperation& maker, const engine::ShapeSet& present,
                                       const TopoDS_Shape& original) const {
        std::vector<TopoDS_Face> found;
        for (const TopoDS_Shape& shape : maker.Generated(m_copy.provenance.images(original).front())) {
            if (const auto face = present.find(shape); face != present.end())
                found.push_back(TopoDS::Face(*face));
        }
        return found;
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
            const std::vector<TopoDS_Face> made = generated(maker, present, original);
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
    bool m_proven;
};

/// Whether the ball of a round in a concave chain, at an end of the chain, touches one of the two faces off
/// that face, where a curved face meets the end of the chain across a convex edge: as where the corner of a
/// pocket ends at a groove cut across it, and the ball has left a side of the corner for the groove before
/// the corner ends. The round then ends flat at the end of the chain, and leaves the groove as it is. The
/// engine intersects its round with the groove instead: it fails, or its intersection and the
/// classification of the result after it never end, or its round runs on past the end of the chain, across
/// the groove and along the corner beyond it. Where the face at the end is a plane, or the edges there are
/// concave, as where a round runs into a ball that stands on the part, it makes its round right; and so it
/// does in a convex chain that ends at a groove, where the wedges make the same round.
bool runs_into_a_groove(const Terrain& terrain, const EdgeBlend& blend) {
    if (continues(blend.chain.back(), blend.chain.front()) ||
        terrain.convexity(blend.chain[0]) != Convexity::Concave) {
        return false;
    }
    const double radius = blend.size.at(0.0);
    const SectionRule rule{BlendProfile::Round, false, {radius, radius}};
    const auto at_end = [&](const TopoDS_Edge& edge, double fraction) {
        const Adjacency::Sides sides = *terrain.sides(edge);
        const Supports supports{{&terrain.surface(sides.left)}, {&terrain.surface(sides.right)}};
        const std::optional<Section> section = solve_section(supports, rule, frame_on(edge, fraction));
        if (!section || (supports[0].surface->holds(section->contacts[0]) &&
                         supports[1].surface->holds(section->contacts[1]))) {
            return false;
        }
        const auto curved_beyond = [&](const TopoDS_Face& face) {
            return !face.IsSame(sides.left) && !face.IsSame(sides.right) && !engine::is_plane(face);
        };
        const TopoDS_Vertex end = fraction == 0.0 ? start_of(edge) : end_of(edge);
        return std::ranges::any_of(terrain.sharp_edges_at(end), [&](const TopoDS_Edge& other) {
            const std::optional<Adjacency::Sides> faces = terrain.sides(other);
            return faces && terrain.convexity(other) == Convexity::Convex &&
                   (curved_beyond(faces->left) || curved_beyond(faces->right));
        });
    };
    // Asked before any road is taken: where the section cannot be solved, the engine is tried as before.
    bool runs_in = false;
    const bool shown = engine::attempt(
        [&] { runs_in = at_end(blend.chain.front(), 0.0) || at_end(blend.chain.back(), 1.0); });
    return shown && runs_in;
}

/// Whether a sharp edge off the chain is tangent to it at one of its vertices, either way, as a line that
/// leaves a circle tangentially at one of its vertices, or an edge there bounds more than two faces, as where
/// a drum touches a block along one of the block's edges. The engine follows the chain by itself, tangency in
/// either sense, and round such a circle it never stops; nor, at such an edge, does it ever stop adding to
/// the chain.
bool forks(const Terrain& terrain, const EdgeBlend& blend) {
    const engine::ShapeSet chain(blend.chain.begin(), blend.chain.end());
    const auto forks_after = [&](const TopoDS_Edge& edge) {
        const gp_Dir along = frame_on(edge, 1.0).Direction();
        return terrain.is_pinched_at(end_of(edge)) ||
               std::ranges::any_of(terrain.sharp_edges_at(end_of(edge)), [&](const TopoDS_Edge& next) {
                   return !chain.contains(next) &&
                          frame_on(next, 0.0).Direction().IsParallel(along, kSmoothAngle);
               });
    };
    return forks_after(reversed(blend.chain.front())) || std::ranges::any_of(blend.chain, forks_after);
}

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
               is_plain(blend.end) && !forks(terrain, blend) &&
               (profile != BlendProfile::Round || !runs_into_a_groove(terrain, blend));
    });
}

bool engine_goes_first(const Terrain& terrain, std::span<const EdgeBlend> blends,
                       const BlendOptions& options) {
    return !options.preserve_features &&
           !TopExp_Explorer(terrain.shape(), TopAbs_FACE, TopAbs_SOLID).More() &&
           std::ranges::none_of(blends, &EdgeBlend::roll_on_edges) && suits_engine(terrain, blends);
}

BlendResult blend_by_engine(const Terrain& terrain, std::span<const EdgeBlend> blends, bool proven) {
    const EngineRun run(terrain, blends, proven);
    return blends[0].profile == BlendProfile::Chamfer ? run.chamfer() : run.fillet();
}

}  // namespace VEK::ops::blend
