/*
 * Finds features on a body, wraps each in the public class for its kind, and takes chosen ones off
 * the body again. A search turns the filter, the mode and the seeds into one request; the
 * recogniser keeps the resulting records and the caller gets plain pointers to them. What was
 * found is shared and constant, so removal changes only a flag on the record. Sweeps can also
 * build wire bodies of their profile and path, mostly from recorded numbers and not from live
 * faces. `remove_features` accepts only records of the same recogniser, which must therefore
 * outlive their use.
 */
#include "platform/vek/api/featureRecognition.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/faceRemoval.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/recognise/features.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/wires.h"

namespace VEK {
namespace KAPI_FEATURE_RECOGNITION {
namespace {

using ops::recognise::Change;
using ops::recognise::Feature;
using ops::recognise::Kind;

// Off gives no value at all, whatever change was set with it. On, the change is converted by
// number, so `change_type` and `Change` must keep equal values.
std::optional<Change> asked(const feature_recognition_filter::kind_with_change& kind) {
    return kind.on ? std::optional(Change(kind.change)) : std::nullopt;
}

// The search's own kind decides the class. `kGeneric`, and a kind that has no case, end as
// `FEATURE_GENERIC`, so the result is not null.
std::unique_ptr<FEATURE> record_of(Feature found) {
    auto owned = std::make_shared<const Feature>(std::move(found));
    switch (owned->kind) {
        case Kind::kBlend:
            return std::make_unique<FEATURE_BLEND>(std::move(owned));
        case Kind::kExtrusion:
            return std::make_unique<FEATURE_EXTRUSION>(std::move(owned));
        case Kind::kRevolution:
            return std::make_unique<FEATURE_REVOLUTION>(std::move(owned));
        case Kind::kPocketProtrusion:
            return std::make_unique<FEATURE_POCKET_PROTRUSION>(std::move(owned));
        case Kind::kCam:
            return std::make_unique<FEATURE_CAM>(std::move(owned));
        case Kind::kSweep:
            return std::make_unique<FEATURE_SWEEP>(std::move(owned));
        case Kind::kRadialHole:
            return std::make_unique<FEATURE_RADIAL_HOLE>(std::move(owned));
        case Kind::kTunnel:
            return std::make_unique<FEATURE_TUNNEL>(std::move(owned));
        case Kind::kGeneric:
            break;
    }
    return std::make_unique<FEATURE_GENERIC>(std::move(owned));
}

// Leaves `out` as it was when there is no value, so callers must look at the answer first.
template <class Value>
bool give(const std::optional<Value>& value, Value& out) {
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

FEATURE::FEATURE(std::shared_ptr<const Feature> found) : found_(std::move(found)) {}
FEATURE::~FEATURE() = default;

// Converted by number, as is the change below: a kind added to one enum needs the same value in
// the other.
feature_type FEATURE::get_type() const { return feature_type(found_->kind); }
change_type FEATURE::get_change_type() const { return change_type(found_->change); }
void FEATURE::get_faces(vek_array<FACE*>& faces) const {
    // Appends, so faces already in the array stay.
    faces.insert(faces.end(), found_->faces.begin(), found_->faces.end());
}

bool FEATURE_BLEND::is_chamfer() const { return found().chamfer; }
void FEATURE_BLEND::get_radius_range(double& least, double& greatest) const {
    least = found().min_radius;
    greatest = found().max_radius;
}

namespace {

/// The arc of a circle about `centre` from `start` to `end` that passes through `through`.
EDGE* arc_edge(const position& centre, const unit_vector& normal, const position& start, const position& end,
               const position& through) {
    // Measuring from `start` puts it at angle 0. `y` is as long as `x`, since `normal` is a unit
    // vector at right angles to it, and that length is the radius.
    const vector x = start - centre;
    const vector y = cross(normal, x);
    const auto angle = [&](const position& p) {
        const double a = std::atan2(dot(p - centre, y), dot(p - centre, x));
        // `atan2` gives -π to π; the negative half is moved up so that angles grow all the way
        // round. A quarter turn backwards reads as 3π/2.
        return a < 0 ? a + 2 * M_PI : a;
    };
    // Decides which of the two arcs is meant. With `end` at 90°, a `through` at 45° is met first
    // and the normal stays. A `through` at 180° is not, so the normal is turned over; `end` then
    // lies at 270° and the arc passes 180°.
    const bool forwards = angle(through) < angle(end);
    const std::unique_ptr<ellipse> circle =
        ellipse::make(centre, forwards ? normal : unit_vector(-normal), x, 1.0);
    // The normal may have been turned, so the end's angle is measured again in the circle's own
    // frame.
    const vector flipped_y = cross(circle->normal(), x);
    const double a = std::atan2(dot(end - centre, flipped_y), dot(end - centre, x));
    // If `start` and `end` coincide the interval is empty, so a full circle cannot be made here;
    // `path_body` handles that case itself.
    return ops::edge_on(*circle, interval(0, a < 0 ? a + 2 * M_PI : a));
}

/// The section of a tube where its path starts, closed across the face that it opens in.
BODY* tube_profile(const ops::recognise::TubeSection& tube) {
    // Lies in the section's plane, along the face that the tube opens in.
    const vector across = cross(tube.tangent, tube.inwards);
    // Half the opening's width, by Pythagoras: radius 5 and depth 3 give 4. The depth must not
    // exceed the radius.
    const double half_chord = std::sqrt(tube.radius * tube.radius - tube.depth * tube.depth);
    const position foot = tube.centre - tube.inwards * tube.depth;
    const position a = foot + across * half_chord, b = foot - across * half_chord;
    // Passing through the deepest point selects the arc inside the tube. With radius 5 and depth 3
    // it spans about 254°, not the 106° on the far side of the face. The straight edge runs from
    // `b` back to `a` and closes the loop.
    EDGE* edges[] = {arc_edge(tube.centre, tube.tangent, a, b, tube.centre + tube.inwards * tube.radius),
                     ops::straight_edge(b, a)};
    return ops::wire_body(edges);
}

// Makes one edge per piece, in order. A free curve is taken first, a piece without a centre is
// straight, and what remains is an arc or a full circle.
BODY* path_body(const std::vector<ops::recognise::PathPiece>& spine) {
    std::vector<EDGE*> edges;
    for (const ops::recognise::PathPiece& piece : spine) {
        if (piece.free_curve) {
            edges.push_back(ops::edge_on(*piece.free_curve));
            continue;
        }
        if (!piece.centre) {
            edges.push_back(ops::straight_edge(piece.start, piece.end));
            continue;
        }
        const vector from = piece.start - *piece.centre, to = piece.end - *piece.centre;
        // Equal ends mean a whole turn. The angle between them would be 0, so this must be caught
        // before the arc is worked out.
        if (distance(piece.start, piece.end) < resabs) {
            const std::unique_ptr<ellipse> circle = ellipse::make(*piece.centre, piece.normal, from, 1.0);
            edges.push_back(ops::edge_on(*circle, interval(0, 2 * M_PI)));
            continue;
        }
        // Half-way round the turn, in its own sense.
        const double turn = std::atan2(dot(cross(from, to), piece.normal), dot(from, to));
        // A negative angle is a turn of more than half a circle in the normal's sense: -90° stands
        // for 270°, so the middle is at 135°.
        const double half = (turn < 0 ? turn + 2 * M_PI : turn) / 2;
        const vector side = cross(piece.normal, from);
        // Only a point on the arc tells `arc_edge` which way round to go. `side` has the length of
        // `from`, so the point is on the circle.
        const position middle = *piece.centre + from * std::cos(half) + side * std::sin(half);
        edges.push_back(arc_edge(*piece.centre, piece.normal, piece.start, piece.end, middle));
    }
    return ops::wire_body(edges);
}

}  // namespace

outcome FEATURE_SWEEP::get_profile(BODY*& profile) const {
    // Set first, so a failed call leaves null and not an old pointer.
    profile = nullptr;
    return api_call([&] {
        // A tube and a meridian are drawn from recorded measures, so they can still be built once
        // the feature's faces are gone.
        if (found().tube) {
            profile = tube_profile(*found().tube);
            return;
        }
        if (!found().meridian.empty()) {
            profile = path_body(found().meridian);
            return;
        }
        require(!found().section.empty(), error::kNotFound);
        // A section names edges of the model itself, which may have been deleted since the search,
        // so each is checked before use.
        std::ranges::for_each(found().section, require_alive);
        profile = ops::wire_body(found().section);
    });
}

outcome FEATURE_SWEEP::get_path(BODY*& path) const {
    path = nullptr;
    return api_call([&] {
        // The forms are tried from one exact curve, through separate pieces, to a row of points,
        // and the first one present is used.
        if (found().spine_curve) {
            EDGE* edges[] = {ops::edge_on(*found().spine_curve)};
            path = ops::wire_body(edges);
            return;
        }
        if (!found().spine.empty()) {
            path = path_body(found().spine);
            return;
        }
        // A polyline needs two points; with fewer there is no path to give.
        require(found().path.size() > 1, error::kNotFound);
        path = ops::polyline_body(found().path);
    });
}

bool FEATURE_SWEEP::get_profile_area(double& area) const { return give(found().area, area); }

bool FEATURE_EXTRUSION::get_direction(unit_vector& direction) const {
    return give(found().direction, direction);
}
bool FEATURE_EXTRUSION::get_length(double& length) const { return give(found().length, length); }

bool FEATURE_REVOLUTION::get_axis(position& root, unit_vector& direction) const {
    // Both outputs are written or neither is.
    if (!found().axis) return false;
    root = found().axis->root;
    direction = found().axis->direction;
    return true;
}

// The hole measures are plain members of the record, not optional values, so these readers cannot
// report one as absent.
double FEATURE_RADIAL_HOLE::inner_cylinder_radius() const { return found().hole.bore_radius; }
double FEATURE_RADIAL_HOLE::inner_cylinder_depth() const { return found().hole.depth; }
double FEATURE_RADIAL_HOLE::hole_base_angle() const { return found().hole.tip_angle; }
double FEATURE_RADIAL_HOLE::hole_rim_radius() const { return found().hole.rim_radius; }
double FEATURE_RADIAL_HOLE::hole_rim_depth() const { return found().hole.rim_depth; }
double FEATURE_RADIAL_HOLE::hole_rim_angle() const { return found().hole.rim_angle; }
position FEATURE_RADIAL_HOLE::hole_top_point() const { return found().hole.top; }
unit_vector FEATURE_RADIAL_HOLE::hole_direction() const { return found().hole.direction; }

bool FEATURE_POCKET_PROTRUSION::get_depth(double& depth) const { return give(found().depth, depth); }

int FEATURE_CAM::get_subtype() const { return int(found().subtype); }

bool FEATURE_CAM::get_location(position& location) const {
    // Every record holds a location, hence the constant answer.
    location = found().location;
    return true;
}

namespace {

// Subtypes below 20 are holes, those from 20 up slots: 3 is a hole, 21 a slot.
bool is_slot(const Feature& found) { return int(found.subtype) >= 20; }

// Answers false past the last step and leaves `value` alone, so a caller can count `step` up from
// 0 until it fails.
template <class Read>
bool step_value(const Feature& found, std::size_t step, double& value, Read read) {
    if (step >= found.steps.size()) return false;
    value = read(found.steps[step]);
    return true;
}

}  // namespace

// Direction and length apply to holes and slots alike, so neither asks for the subtype.
bool FEATURE_CAM::get_direction(vector& direction, std::size_t step) const {
    if (step >= found().steps.size()) return false;
    direction = found().steps[step].direction;
    return true;
}
bool FEATURE_CAM::get_length(double& length, std::size_t step) const {
    return step_value(found(), step, length, [](const auto& s) { return s.length; });
}
bool FEATURE_CAM::get_width(double& width, std::size_t step) const {
    // The subtype is tested first: for a hole this is false at any step, and a stored width is not
    // shown.
    return is_slot(found()) && step_value(found(), step, width, [](const auto& s) { return s.width; });
}
bool FEATURE_CAM::get_height(double& height, std::size_t step) const {
    return is_slot(found()) && step_value(found(), step, height, [](const auto& s) { return s.height; });
}
bool FEATURE_CAM::get_radius(double& radius, std::size_t step) const {
    return !is_slot(found()) && step_value(found(), step, radius, [](const auto& s) { return s.radius; });
}
bool FEATURE_CAM::get_diameter(double& diameter, std::size_t step) const {
    // Derived from the radius, so the two cannot disagree: radius 3 gives 6.
    return !is_slot(found()) &&
           step_value(found(), step, diameter, [](const auto& s) { return 2 * s.radius; });
}
bool FEATURE_CAM::get_angle(double& angle, std::size_t step) const {
    return !is_slot(found()) && step_value(found(), step, angle, [](const auto& s) { return s.angle; });
}

}  // namespace KAPI_FEATURE_RECOGNITION

using namespace KAPI_FEATURE_RECOGNITION;

// Null is accepted here and reported by `find_features`.
KAPI_FEATURE_RECOGNIZER::KAPI_FEATURE_RECOGNIZER(BODY* body) : body_(body) {}
KAPI_FEATURE_RECOGNIZER::~KAPI_FEATURE_RECOGNIZER() = default;

outcome KAPI_FEATURE_RECOGNIZER::set_arro_mode(bool on) {
    // Read when a search starts, so records already given are unaffected.
    arro_ = on;
    return {};
}

outcome KAPI_FEATURE_RECOGNIZER::add_seed_face(FACE* face, bool) {
    return brief_call([&] {
        require_alive(face);
        // A face of another body is refused before it is stored, and the seeds collected so far
        // stay.
        require(body_of(face) == body_);
        seeds_.push_back(face);
    });
}

outcome KAPI_FEATURE_RECOGNIZER::set_recognition_filter(const feature_recognition_filter& filter) {
    // Kept as a copy: later changes to the caller's filter need another call.
    filter_ = filter;
    return {};
}

outcome KAPI_FEATURE_RECOGNIZER::find_features(vek_array<FEATURE*>& features) {
    const ops::recognise::Request request{
        .blends = filter_.blends_,
        .chamfers = filter_.chamfers_,
        .extrusions = asked(filter_.extrusions_),
        .revolutions = asked(filter_.revolutions_),
        .sweeps = asked(filter_.sweeps_),
        .generic = asked(filter_.generic_),
        .pockets = asked(filter_.pockets_),
        .radial_holes = filter_.radial_holes_,
        .cam = filter_.cam_,
        .tunnels = filter_.tunnels_,
        .one_feature_a_face = arro_,
        .seeds = std::move(seeds_),
    };
    // A moved-from vector has no guaranteed content, so it is emptied explicitly. The seeds are
    // spent even if the search fails.
    seeds_.clear();
    std::vector<ops::recognise::Feature> found;
    // The search fills a local vector, so on failure neither `records_` nor `features` has
    // changed.
    const outcome result = brief_call([&] {
        require(body_ != nullptr, error::kNullInput);
        found = ops::recognise::find_features(body_, request);
    });
    if (!result.ok()) return result;
    for (ops::recognise::Feature& feature : found) {
        records_.push_back(record_of(std::move(feature)));
        // The record is allocated on its own, so this pointer holds when `records_` grows. Records
        // of earlier searches are kept too.
        features.push_back(records_.back().get());
    }
    return result;
}

namespace {

// Also joins edges, but leaves inner faces in place. Used for the retry and for both ways of
// asking for a repair.
void merge_split_faces(BODY* body) {
    ops::regularise(body, {.remove_inner_faces = false, .merge_edges = true});
}

}  // namespace

outcome KAPI_FEATURE_RECOGNIZER::remove_features(int count, FEATURE* const* features,
                                                 vek_array<FEATURE*>* removed, bool repair) {
    // Gathered during the call but marked only after it, so that a failure leaves every feature as
    // it was.
    std::vector<FEATURE*> chosen;
    const outcome result = recorded_call([&] {
        require(count > 0 && features != nullptr);
        require_alive(body_);
        const StreamScope scope(body_);
        // Compares addresses only, so a pointer from elsewhere is refused without being followed.
        const auto owned = [&](const FEATURE* feature) {
            return std::ranges::any_of(records_, [&](const auto& record) { return record.get() == feature; });
        };
        std::vector<FACE*> faces;
        for (int i = 0; i < count; ++i) {
            FEATURE* feature = features[i];
            require(feature && owned(feature));
            if (feature->has_been_removed()) continue;
            chosen.push_back(feature);
            for (FACE* face : feature->found().faces) {
                // Features may share faces, and an earlier removal or merge may have deleted some.
                // Features with faces A, B and B, C give A, B, C, each once.
                if (face->alive() && body_of(face) == body_ && std::ranges::count(faces, face) == 0)
                    faces.push_back(face);
            }
        }
        // Nothing to take off would leave the body as it was, and that is no removal.
        require(!faces.empty(), error::kBadState);
        // Wrapped in a call of its own, so a failure comes back as an outcome and a second attempt
        // is possible.
        const outcome healed = api_call([&] { ops::remove_and_heal(faces); });
        // An interruption is passed on at once; other failures get one retry on merged faces.
        if (!healed.ok()) {
            // A feature whose rim runs over faces split on one surface is closed again once they are one.
            require(healed.error_number() != error::kInterrupted, error::kInterrupted);
            merge_split_faces(body_);
            // Merging can absorb a listed face into its neighbour, and a deleted face must not be
            // handed on for removal.
            std::erase_if(faces, [](const FACE* face) { return !face->alive(); });
            // Not wrapped this time, so a second failure ends the whole call.
            ops::remove_and_heal(faces);
        }
        // Success is judged by the faces themselves: each one must be gone.
        require(std::ranges::none_of(faces, &FACE::alive), error::kFailed);
        // Follows the check on purpose. Merging can delete faces by itself, which would hide one
        // that the healing had left.
        if (repair) merge_split_faces(body_);
    });
    if (!result.ok()) return result;
    for (FEATURE* feature : chosen) {
        // The flag is a plain member outside the model, so it is set only once the change to the
        // body stands.
        feature->removed_ = true;
        if (removed) removed->push_back(feature);
    }
    return result;
}

// Changes no record, though merging may delete faces that other features list; `remove_features`
// skips those later.
outcome KAPI_FEATURE_RECOGNIZER::repair_after_feature_removal() {
    return recorded_call([&] {
        require_alive(body_);
        const StreamScope scope(body_);
        merge_split_faces(body_);
    });
}

}  // namespace VEK
