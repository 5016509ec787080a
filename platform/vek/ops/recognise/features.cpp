/*
 * Turns a request into a list of features by running the rules over a body and settling which of
 * their readings to keep. find_features first groups the faces that are split on one surface;
 * where there are such groups, search runs while they are merged for a trial, and otherwise on the
 * body as it stands. Inside search, blends are kept apart while the other readings become
 * candidates, which are thinned out, sorted and moved by the body's transform. Back in
 * find_features, the faces are widened to their pieces, and the seeds filter comes last.
 */
#include "platform/vek/ops/recognise/features.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/recognise/detail/faceGraph.h"
#include "platform/vek/ops/recognise/detail/rules.h"
#include "platform/vek/ops/regularise.h"

namespace VEK::ops::recognise {
namespace {

using namespace detail;

/// The order in which a face is given to a feature when each face is in one: the more specific kind first.
int rank_of(Kind kind) {
    // Kinds of equal rank are settled by the order in which search adds them, as its sort is
    // stable: a radial hole goes in ahead of the machining feature made from it, so the hole wins
    // if they share a face.
    switch (kind) {
        case Kind::kRadialHole:
        case Kind::kCam:
            return 0;
        case Kind::kPocketProtrusion:
        case Kind::kTunnel:
            return 1;
        case Kind::kExtrusion:
            return 2;
        case Kind::kRevolution:
            return 3;
        case Kind::kSweep:
            return 4;
        default:
            return 5;
    }
}

/// The order of kinds in the answer.
int place_of(Kind kind) {
    constexpr Kind kOrder[] = {Kind::kBlend,  Kind::kRadialHole, Kind::kCam,        Kind::kPocketProtrusion,
                               Kind::kTunnel, Kind::kExtrusion,  Kind::kRevolution, Kind::kSweep,
                               Kind::kGeneric};
    // The rank is the index in the list, so kTunnel gives 4. A new kind has to be added to the
    // list too, or it sorts after those named there.
    return int(std::ranges::find(kOrder, kind) - std::begin(kOrder));
}

// An unset request refuses the kind altogether, which is different from kEither, which takes it
// whatever its change.
bool wanted(const std::optional<Change>& asked, const Feature& feature) {
    return asked && (*asked == Change::kEither || *asked == feature.change);
}

// One common face is enough. A feature without faces overlaps nothing.
bool overlaps(const Feature& a, const Feature& b) {
    return std::ranges::any_of(a.faces,
                               [&](const FACE* face) { return std::ranges::count(b.faces, face) > 0; });
}

// Every field that holds a point, direction or length needs its line here, so a new one in Feature
// must be added. Points take the whole transform and lengths only its scale, while angles stay as
// they are.
void place(Feature& feature, const transf& placement) {
    if (placement.is_identity()) return;
    const double scale = placement.scaling();
    const auto at = [&](position& p) { p = p * placement; };
    const auto along = [&](unit_vector& v) { v = v * placement; };
    feature.min_radius *= scale;
    feature.max_radius *= scale;
    std::ranges::for_each(feature.path, at);
    // Areas grow with the square of the scale: at a scale of 2, an area of 3 becomes 12.
    if (feature.area) *feature.area *= scale * scale;
    if (feature.direction) along(*feature.direction);
    if (feature.length) *feature.length *= scale;
    if (feature.axis) {
        at(feature.axis->root);
        along(feature.axis->direction);
    }
    for (std::vector<PathPiece>* pieces : {&feature.spine, &feature.meridian}) {
        for (PathPiece& piece : *pieces) {
            at(piece.start);
            at(piece.end);
            if (piece.centre) at(*piece.centre);
            along(piece.normal);
            if (piece.free_curve) {
                // The curve is held as shared and const, so a copy is moved and put in its place;
                // other holders of the old curve keep it unchanged.
                std::unique_ptr<curve> moved = piece.free_curve->make_copy();
                *moved *= placement;
                piece.free_curve = std::move(moved);
            }
        }
    }
    if (feature.spine_curve) {
        std::unique_ptr<curve> moved = feature.spine_curve->make_copy();
        *moved *= placement;
        feature.spine_curve = std::move(moved);
    }
    if (feature.tube) {
        at(feature.tube->centre);
        along(feature.tube->tangent);
        along(feature.tube->inwards);
        feature.tube->radius *= scale;
        feature.tube->depth *= scale;
    }
    if (feature.depth) *feature.depth *= scale;
    HoleMeasures& hole = feature.hole;
    // These measures are not optional, so they are scaled for every kind; where no hole filled
    // them in, they are zero and stay so.
    for (double* length : {&hole.bore_radius, &hole.depth, &hole.rim_radius, &hole.rim_depth})
        *length *= scale;
    at(hole.top);
    along(hole.direction);
    for (HoleStep& step : hole.steps) {
        step.radius *= scale;
        step.length *= scale;
    }
    at(feature.location);
    for (CamStep& step : feature.steps) {
        along(step.direction);
        for (double* length : {&step.length, &step.width, &step.height, &step.radius}) *length *= scale;
    }
}

/// The pieces of faces split on one surface, by each piece; faces that stand alone are not listed.
std::map<FACE*, std::vector<FACE*>> split_faces(const std::vector<FACE*>& faces) {
    // A union-find forest over the faces: each points towards the head of its group, and a head
    // points to itself.
    std::map<FACE*, FACE*> parent;
    // A face seen for the first time becomes its own head. On the way back from the recursion each
    // face is pointed straight at the head, which keeps later lookups short.
    const std::function<FACE*(FACE*)> root = [&](FACE* face) {
        FACE*& up = parent.try_emplace(face, face).first->second;
        return up == face ? face : up = root(up);
    };
    for (FACE* face : faces) {
        for (EDGE* edge : edges_of(face)) {
            for (FACE* other : faces_across(edge, face)) {
                // Joining heads rather than the faces themselves makes the grouping transitive: if
                // A matches B and B matches C across their edges, all three form one group
                // although A and C never touch. Faces on one surface with no such chain between
                // them stay apart.
                if (same_surface(face, other)) parent[root(other)] = root(face);
            }
        }
    }
    std::map<FACE*, std::vector<FACE*>> groups;
    // Walking the faces in the given order keeps each group's members in that order too.
    for (FACE* face : faces) groups[root(face)].push_back(face);
    std::map<FACE*, std::vector<FACE*>> pieces;
    for (const auto& [top, members] : groups) {
        // Leaving out groups of one makes an empty map mean that nothing is split, which
        // find_features relies on to skip the merge.
        if (members.size() < 2) continue;
        for (FACE* member : members) pieces[member] = members;
    }
    return pieces;
}

// Expects a live body and may run while its faces are merged, so it reads the face order from the
// body itself instead of taking it from the caller.
std::vector<Feature> search(BODY* body, const Request& request) {
    std::vector<Feature> blends;
    if (request.blends) blends = find_fillets(body);
    if (request.chamfers) std::ranges::move(find_chamfers(body), std::back_inserter(blends));

    std::vector<Feature> candidates;
    if (request.radial_holes || request.cam) {
        for (Feature& hole : find_holes(body)) {
            // The machining feature has to be made before the next line moves the hole away.
            Feature cam = cam_of(hole);
            if (request.radial_holes) candidates.push_back(std::move(hole));
            if (request.cam) candidates.push_back(std::move(cam));
        }
    }
    // Machining features need the depressions as well as the holes, because slots are read from
    // them.
    const bool regions = request.pockets || request.extrusions || request.revolutions || request.sweeps ||
                         request.generic || request.tunnels || request.cam;
    if (regions) {
        for (const Depression& depression : find_depressions(body)) {
            if (depression.whole_boundary) {
                // The change is tested after the reading is made, since it is known only from the
                // feature itself.
                if (std::optional<Feature> pocket = pocket_of(depression);
                    pocket && wanted(request.pockets, *pocket))
                    candidates.push_back(std::move(*pocket));
                continue;
            }
            // A ring beyond a floor is only what sweeps round its island: the floor's own loops bound the
            // pocket and the boss.
            const bool plain = !depression.across_floors;
            if (request.cam && plain) {
                if (std::optional<Feature> slot = slot_of(depression)) candidates.push_back(std::move(*slot));
            }
            if (std::optional<Feature> pocket = plain ? pocket_of(depression) : std::nullopt;
                pocket && wanted(request.pockets, *pocket))
                candidates.push_back(std::move(*pocket));
            if (request.tunnels && plain) {
                if (std::optional<Feature> tunnel = tunnel_of(depression))
                    candidates.push_back(std::move(*tunnel));
            }
            // Extrusions, revolutions and sweeps are tried even across floors, unlike the pocket,
            // slot and tunnel above. One depression may pass as several kinds, and each reading
            // becomes a candidate of its own.
            if (auto extrusion = extrusion_of(depression);
                extrusion && wanted(request.extrusions, *extrusion))
                candidates.push_back(std::move(*extrusion));
            if (auto revolution = revolution_of(depression);
                revolution && wanted(request.revolutions, *revolution))
                candidates.push_back(std::move(*revolution));
            if (auto sweep = sweep_of(depression); sweep && wanted(request.sweeps, *sweep))
                candidates.push_back(std::move(*sweep));
            // generic_of has no way to refuse, so this reading is made for each depression that
            // gets here, and the condition alone decides whether it is kept.
            if (Feature generic = generic_of(depression); plain && wanted(request.generic, generic))
                candidates.push_back(std::move(generic));
        }
    }

    std::vector<Feature> found;
    if (request.one_feature_a_face) {
        // With the specific kinds in front, a candidate is kept only if it shares no face with
        // those already kept. A pocket on faces 1 and 2 thus drops a whole extrusion on faces 2
        // and 3, and face 3 may end up in no feature. Blends are not among the candidates, so they
        // neither block nor lose a face.
        std::ranges::stable_sort(candidates, {}, [](const Feature& f) { return rank_of(f.kind); });
        for (Feature& candidate : candidates) {
            const auto clash = [&](const Feature& kept) { return overlaps(kept, candidate); };
            if (std::ranges::none_of(found, clash)) found.push_back(std::move(candidate));
        }
    } else {
        found = std::move(candidates);
    }
    const std::vector<FACE*> order = faces_of(body);
    // Needs at least one face in each feature, as it reads the front one without a check.
    const auto first_face = [&](const Feature& f) {
        return std::ranges::find(order, f.faces.front()) - order.begin();
    };
    std::ranges::stable_sort(found, [&](const Feature& a, const Feature& b) {
        return std::pair(place_of(a.kind), first_face(a)) < std::pair(place_of(b.kind), first_face(b));
    });
    // Blends join after the sort and so keep the order of their finders, fillets before chamfers.
    found.insert(found.begin(), std::make_move_iterator(blends.begin()),
                 std::make_move_iterator(blends.end()));
    // Placed last, once for each feature, because the rules and their tolerances work on the
    // untransformed geometry.
    const transf placement = body->transform();
    for (Feature& feature : found) place(feature, placement);
    return found;
}

}  // namespace

std::vector<Feature> find_features(BODY* body, const Request& request) {
    // The checks come in this order so that the kind is read only from a body that passed the
    // first one.
    require_alive(body);
    require(body->kind() == EntityKind::kBody, error::kWrongEntityType);
    // Taken before any merging, so that the order and the pieces describe the body's faces as the
    // caller knows them.
    const std::vector<FACE*> order = faces_of(body);
    const std::map<FACE*, std::vector<FACE*>> pieces = split_faces(order);
    std::vector<Feature> found;
    if (pieces.empty()) {
        found = search(body, request);
    } else {
        // Faces split on one surface count as one: the rules run on the body with them merged, which is
        // undone again, and each feature then names all the pieces of its faces.
        const outcome merged = trial_call([&] {
            // Only the merging of faces is wanted here, so the clean-up of inner faces and edges
            // is switched off.
            regularise(body, {.remove_inner_faces = false, .merge_edges = false});
            found = search(body, request);
        });
        // Where the merge or the search within it fails, the rules run on the body with its faces
        // still split, and the new result replaces whatever the trial left in `found`.
        if (!merged.ok()) found = search(body, request);
        const auto rank = [&](const FACE* face) { return std::ranges::find(order, face) - order.begin(); };
        for (Feature& feature : found) {
            std::vector<FACE*> faces;
            for (FACE* face : feature.faces) {
                // Each piece is a key of the map, so whichever one a feature names brings in the
                // whole group: with A split into A1 and A2, a feature on A1 and B becomes A1, A2
                // and B.
                const auto split = pieces.find(face);
                for (FACE* piece : split == pieces.end() ? std::vector{face} : split->second) {
                    // Two pieces of one group may both be named, as after the fallback search, and
                    // each would add the group again.
                    if (std::ranges::count(faces, piece) == 0) faces.push_back(piece);
                }
            }
            // Widening puts pieces next to each other wherever they lie in the body, so body order
            // has to be restored.
            std::ranges::sort(faces, {}, rank);
            feature.faces = std::move(faces);
        }
    }
    // Seeds are matched after the widening, so a seed that was merged into a neighbour during the
    // search is still found. The choice of one feature a face was made earlier without regard to
    // seeds, so a reading that lost there does not come back because it holds one.
    if (!request.seeds.empty()) {
        std::erase_if(found, [&](const Feature& feature) {
            return std::ranges::none_of(
                request.seeds, [&](const FACE* seed) { return std::ranges::count(feature.faces, seed) > 0; });
        });
    }
    return found;
}

}  // namespace VEK::ops::recognise
