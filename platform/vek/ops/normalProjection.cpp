/*
 * Projects the edges of a wire onto faces along the faces' normals and builds a wire body from the
 * images. `Target` finds the foot of a point, limited to one shell or side if `choose` has set
 * that, so `choose` must run before any tracing. For each edge a `Tracer` follows the foot, splits
 * its path into tracks wherever it jumps or changes face, and turns each track into a curve. All
 * this happens in the space of the faces' body; only the finished curves are moved out of it.
 */
#include "platform/vek/ops/normalProjection.h"

#include <algorithm>
#include <deque>

#include <BRepAdaptor_Surface.hxx>
#include <Extrema_ExtPS.hxx>
#include <Precision.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/mappedCurve.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

// Even steps at which each edge is sampled before any are halved. A foot that leaves and returns
// between two samples can go unnoticed.
constexpr int kSamplesPerEdge = 128;
// In the fraction of the edge. A first step of 1/128 falls below this after 27 halvings, which
// bounds the recursion in `advance`.
constexpr double kFinestStep = 1e-10;

// A null face means that the point has no foot, and `point` then means nothing.
struct Foot {
    FACE* face = nullptr;
    position point;
};

/// The feet of normals on some faces of one body, in its own space.
class Target {
public:
    explicit Target(const std::vector<FACE*>& faces) : faces_(faces) {
        for (FACE* face : faces) {
            for (const TopoDS_Face& piece : engine::pieces_of(face)) patches_.emplace_back(face, piece);
        }
    }

    /// Sets aside the feet that `point` would take in place of the one nearest to `help`.
    void choose(const position& point, const std::optional<position>& help, bool one_side) {
        // Without usable help, one side means the side that the faces' normals point to.
        if (one_side) side_ = 1;
        if (!help) return;
        std::vector<Foot> feet = feet_of(point);
        std::erase_if(feet, std::not_fn(is_on_face));
        // The minimum of an empty range is undefined, so this must come before `nearest`.
        if (feet.empty()) return;
        const auto nearest = [&](const position& to) {
            return std::ranges::min(feet, {}, [&](const Foot& foot) { return distance(foot.point, to); });
        };
        const Foot wanted = nearest(*help);
        // If the wanted foot is also the nearest one, the plain search finds it, and no shell or
        // side need be ruled out for its sake.
        const bool is_farther =
            distance(wanted.point, point) > distance(nearest(point).point, point) + resabs;
        if (is_farther) shell_ = wanted.face->shell();
        if (is_farther || one_side) side_ = height(point, wanted) < 0 ? -1 : 1;
    }

    /// Its face is null where there is none. Of feet that are equally near, the first face's.
    Foot foot_of(const position& point) {
        Foot best;
        const auto is_nearer = [&](const Foot& foot) {
            // A later foot must be nearer by more than `resabs`, so ties stay with the earlier
            // face.
            return !best.face || distance(foot.point, point) < distance(best.point, point) - resabs;
        };
        const auto take = [&](const Foot& foot) {
            // The margin lets a point on the surface itself pass for either side. With side -1, a
            // height of 2 gives -2 and the foot is refused.
            const bool fits = (side_ == 0 || side_ * height(point, foot) > -resabs) && is_on_face(foot);
            if (fits) best = foot;
            return fits;
        };
        for (FACE* face : faces_) {
            if (shell_ && face->shell() != shell_) continue;
            const Foot nearest = nearest_foot(point, face);
            // If even the surface's nearest point is no improvement, no other foot on this face
            // can be. If it is a true foot and fits, it is taken without the slower search;
            // otherwise another foot may still fit.
            if (!is_nearer(nearest) || (is_square(point, nearest) && take(nearest))) continue;
            for (const Foot& foot : feet_of(point, face)) {
                if (is_nearer(foot)) take(foot);
            }
        }
        return best;
    }

    /// The foot on the surface of a face that lies nearest to a guess.
    position foot_near(const position& point, const Foot& guess) {
        std::vector<Foot> feet = feet_of(point, guess.face);
        // Also keeps the list from being empty if the search finds nothing.
        feet.push_back(nearest_foot(point, guess.face));
        return std::ranges::min(feet, {}, [&](const Foot& foot) { return distance(foot.point, guess.point); })
            .point;
    }

    /// On the face's whole surface. Quicker and more exact than the search for all feet.
    static Foot nearest_foot(const position& point, FACE* face) {
        return {face, face->equation()->point_perp(point).point};
    }

private:
    struct Patch {
        Patch(FACE* owner, const TopoDS_Face& piece) : face(owner), surface(piece) {
            // The search keeps a pointer to `surface`, so a patch must stay where it was built.
            extrema.Initialize(surface, surface.FirstUParameter(), surface.LastUParameter(),
                               surface.FirstVParameter(), surface.LastVParameter(), Precision::PConfusion(),
                               Precision::PConfusion());
        }

        FACE* face;
        BRepAdaptor_Surface surface;
        Extrema_ExtPS extrema;
    };

    // These are feet on the surface within the piece's parameter range, so they may lie outside
    // the face's loops. The search keeps its state in the patch, which is why this is not const.
    std::vector<Foot> feet_of(const position& point, const FACE* only = nullptr) {
        std::vector<Foot> feet;
        for (Patch& patch : patches_) {
            if (only && patch.face != only) continue;
            patch.extrema.Perform(engine::to_engine(point));
            // The results count from 1. A search that did not finish adds no feet.
            for (int i = 1; patch.extrema.IsDone() && i <= patch.extrema.NbExt(); ++i)
                feet.push_back({patch.face, engine::from_engine(patch.extrema.Point(i).Value())});
        }
        return feet;
    }

    static bool is_on_face(const Foot& foot) {
        return containment_of(foot.point, foot.face) != point_containment::kOutside;
    }

    // Positive on the side that the face's own normal points to, which is the surface's normal
    // turned round for a reversed face.
    static double height(const position& point, const Foot& foot) {
        const double above = dot(point - foot.point, foot.face->equation()->point_normal(foot.point));
        return foot.face->reversed() ? -above : above;
    }

    // The nearest point can lie on the rim of a surface, where the line to it is not a normal. The
    // cross product measures how far the point is off the normal.
    static bool is_square(const position& point, const Foot& foot) {
        return cross(point - foot.point, foot.face->equation()->point_normal(foot.point)).len() < resfit / 10;
    }

    std::vector<FACE*> faces_;
    // A deque does not move its elements as it grows, so the pointers inside the patches stay
    // valid.
    std::deque<Patch> patches_;
    const SHELL* shell_ = nullptr;
    int side_ = 0;
};

struct Sample {
    // The fraction of the way along the edge, from 0 to 1.
    double at;
    Foot foot;
};
using Track = std::vector<Sample>;

/// Follows the foot of a point that moves from 0 to 1. A track ends where the foot jumps or leaves its face.
class Tracer {
public:
    Tracer(Target& target, std::function<position(double)> point)
        : target_(target), point_(std::move(point)) {
        tracks_.push_back({sample(0)});
        for (int i = 1; i <= kSamplesPerEdge; ++i) advance(sample(double(i) / kSamplesPerEdge));
        // Drops stretches without a foot and those whose foot stands still, which would give a
        // curve of no length. A track of a single sample goes for the same reason.
        std::erase_if(tracks_, [](const Track& track) {
            return !track.front().foot.face || std::ranges::all_of(track, [&](const Sample& sample) {
                return distance(sample.foot.point, track.front().foot.point) < resfit / 10;
            });
        });
    }

    const std::vector<Track>& tracks() const { return tracks_; }

    std::unique_ptr<curve> curve_along(const Track& track) const {
        // Where each sample is simply the nearest point of the surface, the quick projection can
        // serve for the whole curve. Otherwise the samples guide the choice among several feet.
        const bool nearest = std::ranges::all_of(track, [&](const Sample& sample) {
            return is_equal(Target::nearest_foot(point_(sample.at), sample.foot.face).point,
                            sample.foot.point);
        });
        return curve_of([&](double fraction) {
            // The curve covers its own track only: on a track from 0.25 to 0.5, a fraction of 0.5
            // means 0.375.
            const double at = std::lerp(track.front().at, track.back().at, fraction);
            if (nearest) return Target::nearest_foot(point_(at), track.front().foot.face).point;
            // Leaving the last sample out of the search means that the result can always be read,
            // and is that sample if no earlier one fits.
            const auto near = std::ranges::lower_bound(track.begin(), track.end() - 1, at, {}, &Sample::at);
            return target_.foot_near(point_(at), near->foot);
        });
    }

private:
    Sample sample(double at) const { return {at, target_.foot_of(point_(at))}; }

    // Stores `to` last on every path, halving the step first if the foot's move may be a jump.
    // Each track thus keeps to one face, or to none.
    void advance(const Sample& to) {
        // A copy, since the tracks grow below and a reference could be left dangling.
        const Sample from = tracks_.back().back();
        const bool same_face = from.foot.face == to.foot.face;
        const double gap = distance(from.foot.point, to.foot.point);
        if (same_face && (!to.foot.face || gap < resabs)) return tracks_.back().push_back(to);
        // The change is still there in the smallest step, so it is a real break and a new track
        // starts.
        if (to.at - from.at < kFinestStep) return tracks_.push_back({to});

        const Sample middle = sample((from.at + to.at) / 2);
        const double longer_half = std::max(distance(from.foot.point, middle.foot.point),
                                            distance(middle.foot.point, to.foot.point));
        // A steady move splits about evenly, while a jump stays whole in one half. For a gap of 1,
        // halves of 0.5 and 0.5 are accepted, but 0.02 and 0.99 are halved again.
        if (same_face && middle.foot.face == to.foot.face && longer_half < 0.75 * gap)
            return tracks_.back().push_back(to);
        // In this order, because each call goes on from the sample stored last.
        advance(middle);
        advance(to);
    }

    Target& target_;
    std::function<position(double)> point_;
    std::vector<Track> tracks_;
};

}  // namespace

ProjectedWire project_normally(const NormalProjection& request) {
    require_alive(request.wire);
    require(!request.faces.empty());
    for (const FACE* face : request.faces) {
        require_alive(face);
        // One placement serves for all the faces, so they must belong to the same body.
        require(top_owner(face) == top_owner(request.faces.front()));
    }
    const transf placement = transform_of(request.faces.front()), back = placement.inverse();
    const transf wire_to_faces = request.wire->transform() * back;

    std::optional<position> help;
    position helped;
    if (request.face_help) {
        help = *request.face_help * back;
        // The place on the wire that the help is for. Without a point for the wire, it is the one
        // nearest to the help on the faces.
        helped = nearest_point(request.wire, request.wire_help.value_or(*request.face_help)).point * back;
    }

    std::vector<std::pair<std::unique_ptr<curve>, ProjectedWire::Origin>> curves;
    engine::guarded([&] {
        Target target(request.faces);
        target.choose(helped, help, request.one_side);
        for (EDGE* edge : edges_of(request.wire)) {
            if (!edge->equation()) continue;
            const Tracer tracer(target, [&](double at) {
                // Reversed edges are read backwards, so that 0 is the edge's start and the images
                // run the same way as the edge.
                const double t = edge->curve_range().interpolate(edge->reversed() ? 1 - at : at);
                return edge->equation()->evaluate(t) * wire_to_faces;
            });
            for (const Track& track : tracer.tracks())
                curves.emplace_back(tracer.curve_along(track),
                                    ProjectedWire::Origin{edge, track.front().foot.face});
        }
    });
    require(!curves.empty(), error::kNotFound);

    ProjectedWire result;
    std::vector<EDGE*> edges;
    for (const auto& [path, origin] : curves) {
        *path *= placement;
        // The caller can look up, for each new edge, the wire edge and the face that it came from.
        // One wire edge may have several images.
        result.origins[edges.emplace_back(edge_on(*path))] = origin;
    }
    result.body = wire_body(edges, resfit);
    return result;
}

}  // namespace VEK::ops
