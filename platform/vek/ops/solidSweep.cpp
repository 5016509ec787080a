/*
 * Sweeps a solid along a path by turning the path into rigid motions, sweeping the tool in pieces
 * and uniting them. `tool_motion` yields legs that run from 0 to 1, with a turn in place wherever
 * the attitude jumps. A tool that is one ball becomes round pipes along the track of its centre.
 * Other tools go through `add_tool_pieces`, which sweeps exactly while the grazing curves hold and
 * skins an envelope for a leg where they do not. Provenance is chained from stage to stage, so
 * that faces of the result lead back to the tool's.
 */
#include "platform/vek/ops/solidSweep.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Quaternion.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/sweep/envelope.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/grazing.h"
#include "platform/vek/ops/sweep/pathMotion.h"
#include "platform/vek/ops/sweep/tube.h"

namespace VEK::ops {
namespace {

using sweep::Leg;
using sweep::Motion;
using sweep::Pose;
/// Solids whose union is the swept volume.
using Pieces = std::vector<engine::Result>;

// In radians. A smaller change of attitude gets no turn of its own, and tangents that differ by
// less count as smooth.
constexpr double kLeastTurn = 1e-5;

gp_Trsf placement(const Leg& leg, double at) { return leg.pose(at).rigid().value(); }

/// The turn in place with which the tool gets from one leg's attitude to the next one's.
std::optional<Leg> pivot_between(const Leg& earlier, const Leg& later, const gp_Pnt& anchor) {
    const gp_Trsf from = placement(earlier, 1);
    gp_Vec axis;
    double angle;
    (placement(later, 0) * from.Inverted()).GetRotation().GetVectorAndAngle(axis, angle);
    // Only the rotation between the two placements is looked at, not a shift in position.
    if (std::abs(angle) < kLeastTurn) return std::nullopt;
    // The anchor is given on the tool at home, so `from` carries it to where the earlier leg
    // leaves it.
    const Leg turn = sweep::rotation({anchor.Transformed(from), axis}, angle).legs[0];
    // `from` is applied first, so that the turn starts from the tool as the earlier leg left it
    // and not from its home.
    return Leg{[turn, from](double at) { return turn.pose(at).after(from); }};
}

/// The tool's whole motion, with a leg for each turn at a corner.
Motion tool_motion(const TopoDS_Shape& tool, const EdgeChain& path, const Attitude& attitude,
                   const std::optional<ToolTwist>& twist) {
    Bnd_Box bounds;
    BRepBndLib::Add(tool, bounds);
    const gp_Pnt centre((bounds.CornerMin().XYZ() + bounds.CornerMax().XYZ()) / 2);
    gp_Pnt anchor;
    // Tells where on the path the tool sits: the nearest point of a closed path, the nearer end of
    // an open one. It also fills `anchor`, which the pivots below read, so the plain motion has to
    // be built before them.
    const auto home = [&](const EdgeChain& along) {
        const sweep::Station station = sweep::returns_to_start(along) ? sweep::nearest_station(along, centre)
                                                                      : sweep::nearest_end(along, centre);
        anchor = along.links[station.leg].point(station.at);
        return station;
    };
    const Motion plain = sweep::path_motion(path, home, attitude, /*draft_slope=*/0);

    // The spin is applied before the pose, which fixes the axis to the tool and lets it travel
    // along. The angle grows with `travelled`: at 0.25, an angle of 2 has turned the tool by 0.5.
    const auto twisted = [&](Leg leg) {
        if (!twist) return leg;
        const gp_Ax1 axis(engine::to_engine(twist->point), engine::to_direction(twist->axis));
        leg.pose = [pose = leg.pose, axis, angle = twist->angle](double at) {
            const Pose moved = pose(at);
            gp_Trsf spin;
            spin.SetRotation(axis, angle * moved.travelled);
            return moved.after(spin);
        };
        return leg;
    };
    // A twist can leave the tool turned at the end, so with one even a closed path gives an open
    // motion.
    Motion motion{.closed = plain.closed && !twist};
    for (std::size_t i = 0; i < plain.legs.size(); ++i) {
        motion.legs.push_back(twisted(plain.legs[i]));
        // An open motion needs no turn after its last leg. A closed one goes on to the first leg
        // through the modulo, so a corner at the seam gets its turn too.
        if (i + 1 == plain.legs.size() && !motion.closed) break;
        const Leg next = twisted(plain.legs[(i + 1) % plain.legs.size()]);
        // The path's own point lies where the twist has carried it on the tool.
        const gp_Pnt pivot =
            plain.legs[i].pose(1)(anchor).Transformed(placement(motion.legs.back(), 1).Inverted());
        if (auto turn = pivot_between(motion.legs.back(), next, pivot)) motion.legs.push_back(*turn);
    }
    return motion;
}

/// Sweeps a tool whose front stays the same all through `run`, which starts with the tool in its place.
void add_exact_run(const sweep::Grazing& grazing, const Motion& run, Pieces& pieces) {
    // The tube's provenance starts at the faces of the split tool, so the split's own goes in
    // front of it.
    const auto add = [&](engine::Result piece) {
        piece.provenance = grazing.split.provenance.then(piece.provenance);
        pieces.push_back(std::move(piece));
    };
    engine::Result whole;
    const sweep::Region front{
        .faces = grazing.front, .chains = boundary_of(grazing.front), .solid = true, .rear = grazing.rear};
    // The tube skips its crossing check because `is_sound` looks for self-intersection right
    // after. A failed attempt and an unsound shape both lead to the fallback.
    if (engine::attempt(
            [&] { whole = sweep::tube(sweep::Profile(front), run, /*check_crossings=*/false); }) &&
        engine::is_sound(whole.shape, {.no_self_intersection = true})) {
        return add(std::move(whole));
    }
    // One part of the tool runs through the wake of another: each front face sweeps a solid of its own.
    add(engine::working_copy(grazing.split.shape));
    // Three front faces make four pieces, with the tool at its start. They may overlap, since they
    // are united later.
    for (const TopoDS_Face& face : grazing.front)
        add(sweep::tube({face, /*solid=*/true}, run, /*check_crossings=*/true));
}

// Works through the legs in runs. Each pass puts a copy of the tool where the next leg starts,
// finds its front there and takes in the following legs for as long as they keep it. If the third
// of four legs breaks it, the first two make one run. Each pass uses up at least one leg, which
// ends the loop.
void add_tool_pieces(const TopoDS_Shape& tool, const Motion& motion, Pieces& pieces) {
    for (std::size_t next = 0; next < motion.legs.size();) {
        const gp_Trsf start = placement(motion.legs[next], 0);
        // The copy already stands at `start`, so the legs are taken relative to it and the first
        // one begins without any displacement.
        const auto from_start = [back = start.Inverted()](Leg leg) {
            leg.pose = [pose = leg.pose, back](double at) { return pose(at).after(back); };
            return leg;
        };
        BRepBuilderAPI_Transform placed(tool, start, /*Copy=*/true);
        const Leg first = from_start(motion.legs[next]);
        const sweep::Grazing grazing(placed.Shape(), first, 0);

        Motion run;
        for (; next < motion.legs.size() && grazing.holds_along(from_start(motion.legs[next])); ++next) {
            run.legs.push_back(from_start(motion.legs[next]));
        }
        // Only a run of all the legs can close on itself; a part of a closed motion has two ends.
        run.closed = motion.closed && run.legs.size() == motion.legs.size();
        const std::size_t before = pieces.size();
        // Not even the first leg keeps the front, so that leg alone is skinned and passed over.
        if (run.legs.empty()) {
            pieces.push_back(sweep::skinned_envelope(placed.Shape(), first));
            ++next;
        } else if (!grazing.front.empty()) {
            add_exact_run(grazing, run, pieces);
        } else if (run.legs.size() == motion.legs.size()) {
            // Without a front the tool gains no volume. It is a piece of its own only if this run
            // is the whole motion.
            pieces.push_back(grazing.split);
        }
        // Only the pieces of this pass: the earlier ones already went through their own placement.
        for (std::size_t i = before; i < pieces.size(); ++i) {
            pieces[i].provenance = engine::Provenance::of(placed, tool).then(pieces[i].provenance);
        }
    }
}

// Gives a sphere only if all faces lie on the same one, within tolerance. A hollow ball with radii
// 5 and 3 has one centre but two radii, so it does not count.
std::optional<gp_Sphere> ball_of(const TopoDS_Shape& tool) {
    std::optional<gp_Sphere> ball;
    for (const TopoDS_Face& face : engine::faces_in(tool)) {
        const BRepAdaptor_Surface surface(face);
        if (surface.GetType() != GeomAbs_Sphere) return std::nullopt;
        if (!ball) ball = surface.Sphere();
        if (!ball->Location().IsEqual(surface.Sphere().Location(), resabs) ||
            !is_equal(ball->Radius(), surface.Sphere().Radius())) {
            return std::nullopt;
        }
    }
    return ball;
}

/// The stretches without a corner of the way that `centre` goes.
std::vector<EdgeChain> smooth_tracks(const gp_Pnt& centre, const Motion& motion) {
    std::vector<EdgeChain> tracks;
    for (const Leg& leg : motion.legs) {
        const auto track = [&](double at) { return leg.pose(at)(centre); };
        // A leg that leaves the centre in place adds nothing to what a ball sweeps. The end alone
        // cannot tell: on a full circle `track(1)` is back at `track(0)`, but `track(0.37)` is
        // not.
        if (track(0).Distance(track(0.37)) < resabs && track(0).Distance(track(1)) < resabs) continue;
        const ChainLink link(
            edge_along(fit_curve(track, leg.breaks), vertex_at(track(0)), vertex_at(track(1))));
        // A sharper bend starts a new track. The round ends of the two pipes then fill the corner.
        if (tracks.empty() || tracks.back().links.back().tangent(1).Angle(link.tangent(0)) > kLeastTurn)
            tracks.emplace_back();
        tracks.back().links.push_back(link);
    }
    return tracks;
}

/// A ball sweeps a pipe with round ends, however it turns.
engine::Result round_pipe(const EdgeChain& track, double radius) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const gp_Ax2 frame(track.links[0].point(0), track.links[0].tangent(0));
    // The half circle from pole to pole is made of two quarters, which gives the ball an edge
    // round its equator, square to the start of the track.
    const gp_Circ meridian(gp_Ax2(frame.Location(), frame.YDirection(), frame.Direction()), radius);
    BRepBuilderAPI_MakeWire outline(BRepBuilderAPI_MakeEdge(meridian, 0, kQuarter),
                                    BRepBuilderAPI_MakeEdge(meridian, kQuarter, 2 * kQuarter));
    // The diameter closes the outline along the axis about which it is revolved.
    const gp_Vec pole = gp_Vec(frame.Direction()) * radius;
    outline.Add(
        BRepBuilderAPI_MakeEdge(frame.Location().Translated(-pole), frame.Location().Translated(pole)));
    const engine::Result ball =
        sweep::tube({outline.Wire(), /*solid=*/true}, sweep::rotation(frame.Axis(), 4 * kQuarter), true);

    Motion motion = sweep::path_motion(
        track, [](const EdgeChain&) { return sweep::Station{}; }, attitude::Perpendicular{}, 0);
    // A closed track with a corner at its seam is swept as an open one, so that its round ends
    // fill that corner.
    motion.closed = motion.closed && track.links.back().tangent(1).Angle(frame.Direction()) < kLeastTurn;
    const sweep::Grazing halves(ball.shape, motion.legs[0], 0);
    const sweep::Region front{
        .faces = halves.front, .chains = boundary_of(halves.front), .solid = true, .rear = halves.rear};
    // Only the shape is passed on, since the provenance would speak of the ball built here and not
    // of the tool.
    return {sweep::tube(sweep::Profile(front), motion, /*check_crossings=*/true).shape};
}

Pieces pieces_swept_by(const TopoDS_Shape& tool, const Motion& motion) {
    Pieces pieces;
    const std::optional<gp_Sphere> ball = ball_of(tool);
    for (const EdgeChain& track : ball ? smooth_tracks(ball->Location(), motion) : std::vector<EdgeChain>()) {
        engine::Result& pipe = pieces.emplace_back(round_pipe(track, ball->Radius()));
        for (const TopoDS_Face& face : engine::faces_in(pipe.shape)) {
            pipe.provenance.add_generated(engine::faces_in(tool)[0], face, Role::Side);
        }
    }
    // Reached by a tool that is no ball, and by a ball whose centre stays in place.
    if (pieces.empty()) add_tool_pieces(tool, motion, pieces);
    return pieces;
}

}  // namespace

BODY* sweep_solid(const BODY* tool, const ENTITY* path, const Attitude& attitude,
                  std::optional<ToolTwist> twist) {
    require_alive(tool);
    // A zero axis gives no direction to turn about. Otherwise its length does not matter.
    require(!twist ||
            (std::isfinite(twist->angle) && twist->point.is_finite() && !twist->axis.is_zero(resnor)));
    const EdgeChain chain = sweep::path_of(path);
    engine::Provenance placement;
    const TopoDS_Shape shape = engine::placed_shape_of(tool, &placement);
    // There must be a solid, and no face outside one, so a sheet body is refused.
    require(TopExp_Explorer(shape, TopAbs_SOLID).More() &&
                !TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SOLID).More(),
            error::kBadSweepProfile);
    const Pieces pieces =
        engine::guarded([&] { return pieces_swept_by(shape, tool_motion(shape, chain, attitude, twist)); });
    require(!pieces.empty(), error::kProfileAlongPath);

    BODY* swept = nullptr;
    // The first piece becomes the result and the others are united into it, each checked before it
    // is made a body.
    for (const engine::Result& piece : pieces) {
        engine::check(piece.shape, error::kSelfIntersectingSweep);
        BODY* made = engine::make_body(piece.shape, placement.then(piece.provenance).as(Role::Copy),
                                       {.references = {tool, path}});
        if (swept) {
            boolean(swept, made, BooleanKind::Unite);
        } else {
            swept = made;
        }
    }
    regularise(swept);
    return swept;
}

}  // namespace VEK::ops
