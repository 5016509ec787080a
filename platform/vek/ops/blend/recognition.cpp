/*
 * Reads single faces as traces of a rolling ball or as chamfers, joins them into sequences and
 * gathers the sequences that depend on each other into a network. Search does the work for the
 * public methods and keeps each face's reading, so later questions about the same shape build on
 * earlier ones. A network grows from its seeds: sequence_through follows the ball both ways from
 * one face, and network_of then adds what meets the result at corners, rests on it or cuts it,
 * until nothing new turns up.
 */
#include "platform/vek/ops/blend/recognition.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <BRepAdaptor_Surface.hxx>

#include "platform/vek/engine/guard.h"
#include "platform/vek/ops/blend/detail/blendFace.h"

namespace VEK::ops {
namespace {

using namespace blend;
using Reach = BlendSequence::Reach;

/// Sizes within this share of each other are one size: a fitted blend is no truer.
constexpr double kSameSize = 2e-3;

// IsSame disregards orientation, so a face is found whichever way round it is held.
bool holds(const std::vector<TopoDS_Face>& faces, const TopoDS_Face& face) {
    return std::ranges::any_of(faces, [&](const TopoDS_Face& other) { return other.IsSame(face); });
}

// Keeps the order in which faces were first added. Null faces are skipped, which lets callers pass
// the corners of a sequence without a check.
void add_new(std::vector<TopoDS_Face>& faces, const std::vector<TopoDS_Face>& more) {
    for (const TopoDS_Face& face : more) {
        if (!face.IsNull() && !holds(faces, face)) faces.push_back(face);
    }
}

// The tolerance is a share of `a`: for 5 it is 0.01, so 5.009 is the same size and 5.02 is not.
bool same_size(double a, double b) { return std::abs(a - b) < kSameSize * a; }

// The size on one side along the whole run, as a constant if it hardly varies and otherwise as
// stations. Ribs at distances 0, 4 and 10 with sizes 1, 1.5 and 2 differ too much from the middle
// one, 1.5, and give the fractions 0, 0.4 and 1.
SizeLaw law_of(const std::deque<BlendFace>& faces, int side) {
    std::vector<SizeLaw::Station> stations;
    double length = 0.0;
    gp_Pnt last = faces.front().ribs.front().point;
    for (const BlendFace& face : faces) {
        // From the second face on, the first rib is left out, since it lies where the previous
        // face ended and would give a second station there.
        for (std::size_t i = stations.empty() ? 0 : 1; i < face.ribs.size(); ++i) {
            length += last.Distance(face.ribs[i].point);
            last = face.ribs[i].point;
            stations.push_back({length, face.ribs[i].sizes[side]});
        }
    }
    const double middle = stations[stations.size() / 2].size;
    if (std::ranges::all_of(stations, [&](const SizeLaw::Station& s) { return same_size(middle, s.size); }))
        return middle;
    // Until here `fraction` has held the distance from the start, because the full length is known
    // only after the last rib.
    for (SizeLaw::Station& station : stations) station.fraction /= length;
    return {std::move(stations), SizeLaw::Transition::Spline};
}

}  // namespace

std::vector<TopoDS_Face> BlendNetwork::faces() const {
    std::vector<TopoDS_Face> faces;
    for (const BlendSequence& sequence : sequences) {
        add_new(faces, sequence.faces);
        add_new(faces, {sequence.start_corner, sequence.end_corner});
    }
    return faces;
}

class BlendRecogniser::Search {
public:
    Search(const TopoDS_Shape& shape, std::function<bool(const TopoDS_Face&)> is_chamfer)
        : m_adjacency(shape), m_is_chamfer(std::move(is_chamfer)) {}

    /// Null unless `face` is a face of a sequence.
    const BlendFace* read(const TopoDS_Face& face) {
        // The entry is made before the face is read and stays empty if reading fails, so a face
        // that is no blend is examined only once too.
        const auto [entry, added] = m_faces.try_emplace(face);
        const TopoDS_Face oriented = m_adjacency.oriented(face);
        if (added && !oriented.IsNull()) {
            std::optional<BlendFace>& blend = entry->second;
            const bool chamfer = m_is_chamfer && m_is_chamfer(oriented);
            engine::attempt([&] { blend = (chamfer ? read_chamfer : read_round)(m_adjacency, oriented); });
        }
        return entry->second ? &*entry->second : nullptr;
    }

    /// The blend faces that end on `face`, if it is a vertex blend.
    std::vector<TopoDS_Face> arms_of(const TopoDS_Face& face) {
        if (m_adjacency.oriented(face).IsNull() || read(face)) return {};
        const GeomAbs_SurfaceType type = BRepAdaptor_Surface(face, false).GetType();
        std::vector<TopoDS_Face> arms = m_adjacency.smooth_neighbours(face);
        // A neighbour counts only if the face lies beyond one of its ends. A blend that merely
        // runs alongside is no arm.
        std::erase_if(arms, [&](const TopoDS_Face& neighbour) {
            const BlendFace* blend = read(neighbour);
            return !blend || !(holds(blend->beyond[0], face) || holds(blend->beyond[1], face));
        });
        // Two arms are enough for a sphere, while other surfaces need three. A plane is never
        // taken for a vertex blend, however many blends end on it.
        const std::size_t fewest = type == GeomAbs_Sphere ? 2 : 3;
        return type != GeomAbs_Plane && arms.size() >= fewest ? arms : std::vector<TopoDS_Face>();
    }

    /// The blend faces that `face` is cut by. Without it they would run on, and it would end on them
    /// differently.
    std::vector<TopoDS_Face> mitred_with(const TopoDS_Face& face) {
        std::vector<TopoDS_Face> mitred;
        for (const TopoDS_Edge& edge : engine::edges_in(face)) {
            const TopoDS_Face other = m_adjacency.across(edge, face);
            if (m_adjacency.is_sharp(edge) && read(other)) add_new(mitred, {other});
        }
        return mitred;
    }

    /// The blend faces that have `face` for a support.
    std::vector<TopoDS_Face> resting_on(const TopoDS_Face& face) {
        std::vector<TopoDS_Face> resting;
        for (const TopoDS_Edge& edge : engine::edges_in(face)) {
            const TopoDS_Face other = m_adjacency.across(edge, face);
            const BlendFace* blend = other.IsNull() ? nullptr : read(other);
            if (blend && (holds(blend->supports[0], face) || holds(blend->supports[1], face)))
                add_new(resting, {other});
        }
        return resting;
    }

    // Each blend face enters one sequence at most, since `taken` covers whole sequences and not
    // just the faces asked for. If B meets seed A at a corner, C rests on B, and D meets C at
    // another corner, then B gets the reach Corner, and C and D get Dependent.
    BlendNetwork network_of(std::span<const TopoDS_Face> seeds) {
        BlendNetwork network;
        engine::ShapeSet taken;
        const auto take = [&](const std::vector<TopoDS_Face>& faces, Reach reach) {
            for (const TopoDS_Face& face : faces) {
                if (taken.contains(face)) continue;
                // `face` must be readable as a blend here. The lists passed in hold only such
                // faces: they come from arms_of, resting_on and mitred_with, or are a seed that
                // was just read.
                network.sequences.push_back(sequence_through(*read(face), taken));
                network.sequences.back().reach = reach;
            }
        };
        const auto take_at_corners = [&](std::size_t index, Reach reach) {
            // A copy, because `take` appends to the sequences and can move them in memory.
            const BlendSequence sequence = network.sequences[index];
            for (const TopoDS_Face& corner : {sequence.start_corner, sequence.end_corner}) {
                if (!corner.IsNull()) take(arms_of(corner), reach);
            }
        };
        for (const TopoDS_Face& seed : seeds)
            take(read(seed) ? std::vector{seed} : arms_of(seed), Reach::Seed);
        // The list grows while it is walked, so corners of corners are reached as well. This has
        // to finish before the next loop, or a sequence that is both at a corner and dependent
        // could be marked Dependent.
        for (std::size_t i = 0; i < network.sequences.size(); ++i) take_at_corners(i, Reach::Corner);
        for (std::size_t i = 0; i < network.sequences.size(); ++i) {
            // Finds nothing new for sequences of the loop above, whose corners are done; it
            // matters for those that this loop adds.
            take_at_corners(i, Reach::Dependent);
            for (const TopoDS_Face& face : BlendNetwork{{network.sequences[i]}}.faces()) {
                take(resting_on(face), Reach::Dependent);
            }
            take(std::vector(network.sequences[i].mitred), Reach::Dependent);
        }
        return network;
    }

private:
    /// Appends the faces that the ball went on to, and marks them.
    void follow(std::deque<BlendFace>& faces, engine::ShapeSet& taken) {
        for (bool found = true; found;) {
            found = false;
            const BlendFace last = faces.back();
            for (const TopoDS_Face& face : last.beyond[1]) {
                if (taken.contains(face) || !read(face)) continue;
                BlendFace next = *read(face);
                const gp_Pnt& end = last.ribs.back().point;
                // `next` has to start where `last` ends. If the two meet at both ends, as two
                // halves of a ring do, the end of `next` that is nearer to the end of `last`
                // becomes its start.
                if (!holds(next.beyond[0], last.face) ||
                    (holds(next.beyond[1], last.face) &&
                     next.ribs.back().point.Distance(end) < next.ribs.front().point.Distance(end))) {
                    next.reverse();
                }
                // The ball goes on only with the same convexity and profile and without a jump in
                // size. Sizes are compared at the joint, so a size that changes gradually along
                // the run does not break it.
                found = holds(next.beyond[0], last.face) && next.convex == last.convex &&
                        next.profile == last.profile &&
                        same_size(last.ribs.back().sizes[0], next.ribs.front().sizes[0]);
                if (!found) continue;
                taken.insert(face);
                faces.push_back(std::move(next));
                break;
            }
        }
    }

    TopoDS_Face corner_among(const std::vector<TopoDS_Face>& faces) {
        const auto corner =
            std::ranges::find_if(faces, [&](const TopoDS_Face& face) { return !arms_of(face).empty(); });
        return corner == faces.end() ? TopoDS_Face() : *corner;
    }

    // `seed` refers to an entry of m_faces and is still used after follow() has read more faces,
    // so the map must keep its entries in place.
    BlendSequence sequence_through(const BlendFace& seed, engine::ShapeSet& taken) {
        std::deque<BlendFace> faces{seed};
        taken.insert(seed.face);
        // follow() extends the run only at its back, so the run is turned round after each pass.
        // From seed B between A and C the first pass makes B, C and turns it to C, B; the second
        // makes C, B, A and turns it to A, B, C, in the seed's own direction.
        for (int direction = 0; direction < 2; ++direction) {
            follow(faces, taken);
            std::ranges::reverse(faces);
            std::ranges::for_each(faces, &BlendFace::reverse);
        }
        BlendSequence sequence{.start_corner = corner_among(faces.front().beyond[0]),
                               .end_corner = corner_among(faces.back().beyond[1]),
                               .profile = seed.profile,
                               .size = law_of(faces, 0),
                               .convex = seed.convex};
        // Only a chamfer gets a second size. For a round blend the law of side 0 stands for both.
        if (seed.profile == BlendProfile::Chamfer) sequence.right_size = law_of(faces, 1);
        const BlendFace& central = faces[faces.size() / 2];
        sequence.middle = central.ribs[central.ribs.size() / 2].point;
        for (const BlendFace& face : faces) {
            sequence.faces.push_back(face.face);
            for (const BlendFace::Rib& rib : face.ribs)
                sequence.extent = std::max({sequence.extent, rib.sizes[0], rib.sizes[1]});
            add_new(sequence.mitred, mitred_with(face.face));
            add_new(sequence.left, face.supports[0]);
            add_new(sequence.right, face.supports[1]);
        }
        return sequence;
    }

    Adjacency m_adjacency;
    std::function<bool(const TopoDS_Face&)> m_is_chamfer;
    // Holds an entry for every face that was asked about, empty if it is no blend.
    engine::ShapeMap<std::optional<BlendFace>> m_faces;
};

BlendRecogniser::BlendRecogniser(const TopoDS_Shape& shape,
                                 std::function<bool(const TopoDS_Face&)> is_chamfer)
    : m_search(std::make_unique<Search>(shape, std::move(is_chamfer))) {}

// Defined here because the unique_ptr can destroy a Search only where that class is complete.
BlendRecogniser::~BlendRecogniser() = default;

bool BlendRecogniser::is_blend(const TopoDS_Face& face) const {
    return engine::guarded([&] { return m_search->read(face) || !m_search->arms_of(face).empty(); });
}

CrossParameter BlendRecogniser::cross_parameter(const TopoDS_Face& face) const {
    const BlendFace* blend = m_search->read(face);
    return blend ? blend->cross : CrossParameter::None;
}

BlendNetwork BlendRecogniser::network_of(std::span<const TopoDS_Face> seeds) const {
    return engine::guarded([&] { return m_search->network_of(seeds); });
}

BlendNetwork BlendRecogniser::network_on(std::span<const TopoDS_Face> faces) const {
    return engine::guarded([&] {
        std::vector<TopoDS_Face> seeds;
        // A blend that rests on several of the faces becomes a seed once. If none rests on them,
        // the network is empty.
        for (const TopoDS_Face& face : faces) add_new(seeds, m_search->resting_on(face));
        return m_search->network_of(seeds);
    });
}

}  // namespace VEK::ops
