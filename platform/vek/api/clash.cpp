/*
 * Finds collisions, closest approaches and free travel among placed instances of bodies and
 * meshes. The scene owns the nodes, filters, settings and latest results, while each computation
 * makes a short-lived stage that loads bodies and places models on demand. Pairs are first
 * narrowed by their boxes and then tested exactly; the getters hand out the stored results.
 * Stepping to touch needs a begin call first, after which each step runs a collision test and
 * narrows an interval between a free and a colliding value. The entity-to-entity query at the end
 * works without a scene.
 */
#include "platform/vek/api/clash.h"

#include <deque>
#include <limits>
#include <numeric>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/safePointer.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/clash/interference.h"
#include "platform/vek/ops/clash/travel.h"

namespace VEK {

// The handle that callers hold. It has no virtual functions, so a node's kind cannot be read from
// the pointer; the scene records it in a map.
class AD3_NODE {};

namespace {

using namespace ops::clash;
using Mode = ACD_COLLISION_COMPUTATION_MODE;

struct BodyNode : AD3_NODE {
    AD3_AP* ap = nullptr;
    /// Null for a mesh, and until it is loaded.
    safe_entity_ptr body;
    std::optional<MeshModel> mesh;

    // Uses the unchecked pointer on purpose of the test in `loaded`: a body that was deleted still
    // counts as loaded, and is reported as deleted instead of being fetched again.
    bool is_loaded() const { return mesh || body.unsafe_ptr(); }
};

struct Instance : AD3_NODE {
    // Points into the scene's deque of bodies, whose elements stay in place as more are appended.
    // Several instances may share one source.
    BodyNode* source;
    transf placement;
    AD3_AP* ap;
    // Counts from 1 and matches the index that `get_instance_node` takes.
    int number;
    // Starts true, so a new instance takes part in the next test that is limited to moving ones.
    bool has_moved = true;
};

struct Callbacks {
    ACD::body_box_callback body_box = nullptr;
    ACD::load_body_callback load_body = nullptr;
};

/// The instances as one computation sees them. Each is loaded and placed only when it is needed.
class Stage {
public:
    explicit Stage(const Callbacks& callbacks) : callbacks_(callbacks) {}

    // Takes the box from the mesh, then from the box callback, and loads the body only if neither
    // can serve. With a box callback, instances that are far from all others need not be loaded.
    box bounds_of(const Instance& instance) const {
        if (instance.source->mesh) return instance.source->mesh->bounds * instance.placement;
        if (!instance.source->is_loaded() && callbacks_.body_box) {
            double ends[6] = {};
            // A callback reports success with 0; anything else fails the whole computation.
            require(callbacks_.body_box(instance.source->ap, instance.ap, ends) == 0, error::kFailed);
            // The six numbers are two corners, x, y and z of one and then of the other, before the
            // placement is applied.
            return box(position(ends[0], ends[1], ends[2]), position(ends[3], ends[4], ends[5])) *
                   instance.placement;
        }
        const BODY* body = loaded(instance);
        // The engine's box leaves out the body's own transform, so that is applied first and the
        // placement after it.
        return engine::from_engine(engine::bounds_of(body)) * (body->transform() * instance.placement);
    }

    const PlacedModel& model_of(const Instance& instance) {
        // Looked up first because the arguments of `try_emplace` are evaluated even when the key
        // exists, which would build the model again. References to map elements survive later
        // insertions, so callers may hold two models at once.
        if (!models_.contains(&instance)) {
            BODY* body = instance.source->mesh ? nullptr : loaded(instance);
            models_.try_emplace(&instance, engine::guarded([&] {
                return body ? PlacedModel(body, instance.placement)
                            : PlacedModel(*instance.source->mesh, instance.placement);
            }));
        }
        return models_.at(&instance);
    }

private:
    // Stores the fetched body in the shared source, so that other instances of it, and later
    // computations, do not call the callback again.
    BODY* loaded(const Instance& instance) const {
        BodyNode& source = *instance.source;
        if (!source.is_loaded() && callbacks_.load_body) {
            BODY* body = nullptr;
            require(callbacks_.load_body(source.ap, instance.ap, &body) == 0, error::kFailed);
            source.body = body;
        }
        // Null here has two causes: a body that was there and has been deleted, or one that was
        // never supplied.
        require(source.body.ptr(), source.is_loaded() ? error::kDeletedEntity : error::kNullInput);
        return static_cast<BODY*>(source.body.ptr());
    }

    const Callbacks& callbacks_;
    std::unordered_map<const Instance*, PlacedModel> models_;
};

struct Rules {
    bool moving_only = false;
    bool excludes_contacts = false;
    bool excludes_faces_in_contact = false;
};

/// None where the two do not collide; else at most `most` of the meetings that are to be reported.
std::optional<std::vector<ElementPair>> collision_of(const PlacedModel& first, const PlacedModel& second,
                                                     const Rules& rules, std::size_t most) {
    std::vector<ElementPair> pairs = meetings(first, second, most);
    // No elements meet, yet one model may lie wholly inside the other. That is a collision with an
    // empty list, which differs from no result at all.
    if (pairs.empty()) return has_part_inside(first, second) ? std::optional(pairs) : std::nullopt;
    if (!rules.excludes_contacts && !rules.excludes_faces_in_contact) return pairs;
    Interference interference = interference_of(first, second);
    // Empty braces give an optional without a value, so models that merely touch count as not
    // colliding.
    if (rules.excludes_contacts && interference.depth == Depth::kContact) return {};
    // `deep` replaces the capped list and is not capped itself, hence the trim below. If it is
    // empty, the collision still stands, without pairs to name.
    if (rules.excludes_faces_in_contact) pairs = std::move(interference.deep);
    pairs.resize(std::min(pairs.size(), most));
    return pairs;
}

// Two sets of parallel lists. `faces` and `face_aps` take two entries per face pair, while
// `first_aps` and `second_aps` take one entry each per colliding pair of instances.
struct Collisions {
    vek_array<FACE*> faces;
    vek_array<AD3_AP*> face_aps;
    vek_array<AD3_AP*> first_aps;
    vek_array<AD3_AP*> second_aps;

    void add(const Instance& first, const Instance& second, const std::vector<ElementPair>& pairs) {
        first_aps.push_back(first.ap);
        second_aps.push_back(second.ap);
        for (const ElementPair& pair : pairs) {
            FACE *a = entity_cast<FACE>(pair.first->entity()), *b = entity_cast<FACE>(pair.second->entity());
            // A meeting that does not involve two faces is left out of the face lists; the pair of
            // instances has already been recorded above.
            if (!a || !b) continue;
            faces.insert(faces.end(), {a, b});
            face_aps.insert(face_aps.end(), {first.ap, second.ap});
        }
    }
};

// Searches for the first contact between a value known to be free and one known to collide. From 0
// to 10 with tolerance 1, it proposes 10; if that collides, 5; if 5 is free, 7.5. If 7.5 collides,
// 6.25 is free and 6.875 collides, the gap is 0.625 and the search ends at 6.25.
struct Bisection {
    double end;
    double tolerance;
    Rules rules;
    double last_free;
    std::optional<double> first_colliding;

    void note(double value, bool collides) {
        // Progress towards `end`, positive in either direction: from 10 to 0, the value 4 is 6
        // ahead.
        const double ahead = (value - last_free) * (end < last_free ? -1 : 1);
        // Once both ends are known, a value outside them is ignored. Between 5 and 7.5, the value
        // 9 gives 4 * -1.5, which is negative.
        if (first_colliding && (value - last_free) * (*first_colliding - value) < 0) return;
        if (collides)
            first_colliding = ahead < 0 ? last_free : value;
        else if (ahead > 0)
            last_free = ahead < std::abs(end - last_free) ? value : end;
    }

    // Needs `first_colliding` to be set; callers test that first.
    double middle() const { return std::midpoint(last_free, *first_colliding); }

    ACD_TOUCH_STATUS status() const {
        using enum ACD_TOUCH_STATUS;
        if (!first_colliding) return last_free == end ? kNoContact : kGoOn;
        // Neighbouring doubles have no value between them, so their midpoint equals one of them.
        // This ends the search even with a tolerance of 0.
        const bool can_halve = middle() != last_free && middle() != *first_colliding;
        return can_halve && std::abs(*first_colliding - last_free) > tolerance ? kGoOn : kTouching;
    }

    double next() const {
        if (!first_colliding) return end;
        // When the search is over, proposes the last free value, where the caller can leave the
        // parts.
        return status() == ACD_TOUCH_STATUS::kGoOn ? middle() : last_free;
    }
};

template <class T>
void put(T* output, const T& value) {
    if (output) *output = value;
}

}  // namespace

class ACD::Scene {
public:
    using Filter = std::unordered_set<const Instance*>;

    /// What `erase_all` drops.
    struct Content {
        // Deques, because callers and instances hold pointers to the elements and appending must
        // not move them.
        std::deque<BodyNode> bodies;
        std::deque<Instance> instances;
        /// Whether each node is an instance.
        std::unordered_map<const AD3_NODE*, bool> nodes;
        // An empty filter restricts nothing: with no active set all instances take part, and with
        // no tools any active pair is tested.
        Filter active;
        Filter tools;
        Collisions collisions;
        std::optional<std::array<ACD_CLAP_DATA, 2>> approach;
        std::optional<Bisection> bisection;
    };

    AD3_NODE* add(BodyNode body) { return enrol(content.bodies.emplace_back(std::move(body))); }

    template <class Node>
    AD3_NODE* enrol(Node& node) {
        // Records the kind at the one point where the static type is still known.
        content.nodes[&node] = std::is_same_v<Node, Instance>;
        return &node;
    }

    template <class Node>
    Node& own(AD3_NODE* node) const {
        const auto entry = content.nodes.find(node);
        // The pointer is looked up by address and not followed, so null, an unknown node or one of
        // the wrong kind is refused before the cast.
        require(entry != content.nodes.end() && entry->second == std::is_same_v<Node, Instance>);
        return *static_cast<Node*>(node);
    }

    Filter filter_of(int count, AD3_NODE* const* instances) const {
        // A count of 0 needs no array and yields an empty filter, which lifts the restriction.
        require(count == 0 || (count > 0 && instances));
        Filter filter;
        for (AD3_NODE* node : std::span(instances, count)) filter.insert(&own<Instance>(node));
        return filter;
    }

    Collisions collide(Mode mode, const Rules& applied) {
        // The first-hit mode ignores the limit, and a limit of 0 or less means none.
        const std::size_t most = mode == Mode::kFirstHit ? 1 : limit > 0 ? limit : SIZE_MAX;
        const bool by_faces = mode == Mode::kAllFacePairs;
        Stage stage(callbacks);
        Collisions found;
        for (const auto& [a, b] : neighbours(stage, applied.moving_only)) {
            // Two faces make one pair, and colliding instances without faces count too, so the
            // larger number is used. With a limit of 5 and three face pairs found in one pair of
            // instances, the next pair may add two.
            const std::size_t count = std::max(found.first_aps.size(), found.faces.size() / 2);
            if (count >= most) break;
            const PlacedModel &first = stage.model_of(*a), &second = stage.model_of(*b);
            // One meeting proves a collision, so more are asked for only where face pairs are
            // wanted and both models have faces. The break above keeps `most - count` above 0.
            const std::size_t wanted = by_faces && !first.is_mesh() && !second.is_mesh() ? most - count : 1;
            if (const auto pairs =
                    engine::guarded([&] { return collision_of(first, second, applied, wanted); }))
                found.add(*a, *b, *pairs);
        }
        // Moving-only tests thus look at what has moved since the last finished test. If a test
        // fails by an exception, the flags stay set and the next one covers the same instances.
        for (Instance& instance : content.instances) instance.has_moved = false;
        return found;
    }

    // Shortens the travel obstacle by obstacle and moves the instance once at the end. All
    // distances are measured from the starting placement, and a failure on the way leaves the
    // instance where it was.
    void move_to_touch(AD3_NODE* node, double most, Travel travel, double* travelled) {
        Instance& mover = own<Instance>(node);
        require(std::isfinite(most) && travel.direction.is_finite() && !travel.direction.is_zero() &&
                travel.pivot.value_or(position()).is_finite());
        // A negative distance becomes a positive one in the opposite direction. For -8 with 3
        // free, the part moves 3 that way, and the sign is put back to report -3.
        if (most < 0) travel.direction = -travel.direction;
        Stage stage(callbacks);
        const box start = stage.bounds_of(mover);
        double amount = std::abs(most);
        for (const Instance& other : content.instances) {
            // The swept box uses the amount left so far, so each obstacle that shortens the travel
            // lets more of the later ones be skipped without an exact test.
            if (&other == &mover || !are_paired(mover, other) ||
                !travel.swept(start, amount).overlap(stage.bounds_of(other)))
                continue;
            const PlacedModel &moving = stage.model_of(mover), &fixed = stage.model_of(other);
            amount = engine::guarded([&] {
                // No rules are passed, so contact or enclosure at the start already counts as a
                // collision and allows no travel, whatever the scene excludes.
                return collision_of(moving, fixed, {}, 1) ? 0 : free_travel(moving, fixed, travel, amount);
            });
        }
        // The motion is applied after the existing placement, in the space of the scene.
        mover.placement *= travel.after(amount);
        mover.has_moved = true;
        put(travelled, std::copysign(amount, most));
    }

    Content content;
    Callbacks callbacks;
    Rules rules;
    int limit = 0;
    bool wants_all = false;

private:
    bool is_active(const Instance& instance) const {
        return content.active.empty() || content.active.contains(&instance);
    }

    bool are_paired(const Instance& a, const Instance& b) const {
        return is_active(a) && is_active(b) &&
               (content.tools.empty() || content.tools.contains(&a) || content.tools.contains(&b));
    }

    /// The pairs to be tested whose boxes meet, by ascending numbers.
    std::vector<std::pair<const Instance*, const Instance*>> neighbours(const Stage& stage,
                                                                        bool moving_only) const {
        std::vector<const Instance*> active;
        std::vector<box> boxes;
        for (const Instance& instance : content.instances) {
            // An inactive instance gets an empty box without being asked for its bounds, so it is
            // not loaded.
            const box bounds = is_active(instance) ? stage.bounds_of(instance) : box();
            if (bounds.empty()) continue;
            active.push_back(&instance);
            // Kept in step with `active`: an index from the tree is valid in both.
            boxes.push_back(bounds);
        }
        const BoxTree tree(boxes);
        std::vector<std::pair<const Instance*, const Instance*>> pairs;
        for (std::size_t i = 0; i < active.size(); ++i) {
            std::vector<std::size_t> near =
                tree.select([&](const box& bounds) { return bounds.overlap(boxes[i]); });
            // Sorting makes the order of pairs follow the instance numbers and not the tree, which
            // matters when the search stops at the first hit or at a limit.
            std::ranges::sort(near);
            for (const std::size_t j : near) {
                const Instance &a = *active[i], &b = *active[j];
                // Keeps each pair once and drops an instance paired with itself: for 0 and 1, only
                // i = 0 with j = 1 passes.
                if (j > i && are_paired(a, b) && (!moving_only || a.has_moved || b.has_moved))
                    pairs.emplace_back(&a, &b);
            }
        }
        return pairs;
    }
};

ACD::ACD() : scene_(std::make_unique<Scene>()) {}
// Defined here because deleting the scene through `unique_ptr` needs its complete type.
ACD::~ACD() = default;

outcome ACD::add_body(AD3_AP* ap, BODY* body, AD3_NODE** node) {
    return catch_failure([&] {
        // A null body is accepted, to be fetched later by the load callback. One that is given
        // must be alive before its kind is read.
        if (body) require_alive(body);
        require(!body || body->kind() == EntityKind::kBody, error::kWrongEntityType);
        put(node, scene_->add({.ap = ap, .body = body}));
    });
}

outcome ACD::add_mesh_body(AD3_AP* ap, const AD3_MESH* mesh, AD3_NODE** node) {
    return catch_failure([&] {
        require(mesh && mesh->index_mesh(), error::kNullInput);
        put(node, scene_->add({.ap = ap, .mesh = MeshModel(*mesh->index_mesh())}));
    });
}

outcome ACD::add_instance(AD3_NODE* body, const transf& placement, AD3_AP* ap, AD3_NODE** node) {
    return catch_failure([&] {
        require(placement.is_regular());
        std::deque<Instance>& instances = scene_->content.instances;
        // The number is worked out before the element is added, so the first instance gets 1. An
        // unknown body node throws before anything is appended.
        instances.push_back(
            {{}, &scene_->own<BodyNode>(body), placement, ap, static_cast<int>(instances.size()) + 1});
        put(node, scene_->enrol(instances.back()));
    });
}

outcome ACD::get_instance_node(int index, AD3_NODE** node) const {
    if (index < 1 || index > std::ssize(scene_->content.instances)) return outcome(error::kNotFound);
    put<AD3_NODE*>(node, &scene_->content.instances[index - 1]);
    return {};
}

outcome ACD::move_instance(AD3_NODE* instance, const transf& placement) {
    return catch_failure([&] {
        require(placement.is_regular());
        Instance& moved = scene_->own<Instance>(instance);
        // Replaces the former placement instead of adding to it.
        moved.placement = placement;
        moved.has_moved = true;
    });
}

outcome ACD::erase_all() {
    // Drops nodes, filters, results and a running step search. Callbacks, rules and limits lie
    // outside the content and stay. Node pointers handed out earlier must not be used again.
    scene_->content = {};
    return {};
}

void ACD::set_callback_body_box(body_box_callback callback) { scene_->callbacks.body_box = callback; }
void ACD::set_callback_load_zodu_body(load_body_callback callback) { scene_->callbacks.load_body = callback; }

outcome ACD::set_active_collision_filter(int count, AD3_NODE* const* instances) {
    // The new filter is built in full before it is assigned, so a bad node leaves the former
    // filter in force.
    return catch_failure([&] { scene_->content.active = scene_->filter_of(count, instances); });
}

outcome ACD::set_tool_filter(int count, AD3_NODE* const* instances) {
    return catch_failure([&] { scene_->content.tools = scene_->filter_of(count, instances); });
}

void ACD::set_moving_collisions(bool on) { scene_->rules.moving_only = on; }

void ACD::set_exclude_types(ACD_EXCLUDE_TYPES types) {
    scene_->rules.excludes_contacts =
        static_cast<int>(types) & static_cast<int>(ACD_EXCLUDE_TYPES::kContacts);
}

void ACD::set_exclude_faces_options(unsigned options) {
    scene_->rules.excludes_faces_in_contact = options & kExcludeFacesInContact;
}
void ACD::set_maximum_collisions_limit(int limit) { scene_->limit = limit; }
void ACD::set_all_collisions(bool all) { scene_->wants_all = all; }

outcome ACD::compute_collisions(bool* found) {
    return compute_collisions(scene_->wants_all ? Mode::kAllFacePairs : Mode::kFirstHit, found);
}

outcome ACD::compute_collisions(Mode mode, bool* found) {
    // Old results go first, so a computation that fails leaves none behind and sets `found` to
    // false.
    Collisions& collisions = scene_->content.collisions = {};
    const outcome result = api_call([&] {
        require(mode >= Mode::kFirstHit && mode <= Mode::kAllFacePairs);
        collisions = scene_->collide(mode, scene_->rules);
    });
    put(found, !collisions.first_aps.empty());
    return result;
}

outcome ACD::get_collisions(vek_array<FACE*>& faces, vek_array<AD3_AP*>& aps) const {
    faces = scene_->content.collisions.faces;
    aps = scene_->content.collisions.face_aps;
    return {};
}

outcome ACD::get_colliding_instance_pairs(vek_array<AD3_AP*>& first, vek_array<AD3_AP*>& second) const {
    first = scene_->content.collisions.first_aps;
    second = scene_->content.collisions.second_aps;
    return {};
}

outcome ACD::compute_closest_approach(AD3_NODE* first, AD3_NODE* second, double reach, bool* found) {
    auto& ends = scene_->content.approach = std::nullopt;
    const outcome result = api_call([&] {
        require(reach >= 0);
        // A reach of 0 stands for no limit, not for touching only.
        if (reach == 0) reach = std::numeric_limits<double>::infinity();
        const Instance &a = scene_->own<Instance>(first), &b = scene_->own<Instance>(second);
        Stage stage(scene_->callbacks);
        const box first_bounds = stage.bounds_of(a), second_bounds = stage.bounds_of(b);
        // The gap between the boxes is never more than the gap between the models, so a pair
        // beyond reach can be dropped before its models are placed. This is success with `found`
        // false.
        if (first_bounds.empty() || second_bounds.empty() ||
            distance_between(first_bounds, second_bounds) > reach + resabs)
            return;
        const PlacedModel &first_model = stage.model_of(a), &second_model = stage.model_of(b);
        const auto approach =
            engine::guarded([&] { return closest_approach_of(first_model, second_model, reach); });
        if (!approach) return;
        const auto& [elements, gap] = *approach;
        ends = {{{gap.first, elements.first->entity_at(gap.first), a.number},
                 {gap.second, elements.second->entity_at(gap.second), b.number}}};
    });
    put(found, ends.has_value());
    return result;
}

outcome ACD::get_closest_approach_data(ACD_CLAP_DATA* first, ACD_CLAP_DATA* second) const {
    if (!scene_->content.approach) return outcome(error::kNotFound);
    put(first, scene_->content.approach->front());
    put(second, scene_->content.approach->back());
    return {};
}

outcome ACD::translate_to_touch(AD3_NODE* instance, double most, const unit_vector& direction,
                                double* travelled) {
    return api_call([&] { scene_->move_to_touch(instance, most, {direction}, travelled); });
}

outcome ACD::rotate_to_touch(AD3_NODE* instance, double most, const position& pivot, const unit_vector& axis,
                             double* travelled) {
    return api_call([&] { scene_->move_to_touch(instance, most, {axis, pivot}, travelled); });
}

outcome ACD::step_to_touch_begin(double start, double end, double tolerance, bool exclude_contacts,
                                 bool moving_only) {
    // The difference is not finite if either end is infinite or not a number. The negated
    // comparison also refuses a tolerance that is not a number.
    if (!std::isfinite(end - start) || !(tolerance >= 0)) return outcome(error::kBadArgument);
    // The rules are fixed here for all steps; later changes to the scene's settings do not affect
    // a running search. Each flag is on if either the argument or the scene asks for it.
    const Rules rules{moving_only || scene_->rules.moving_only,
                      exclude_contacts || scene_->rules.excludes_contacts};
    // `start` is taken as free without a test.
    scene_->content.bisection = Bisection{end, tolerance, rules, start};
    return {};
}

// The caller must have placed the instances for `value` beforehand, since nothing is moved here.
// It then repeats with `next` while the status is `kGoOn`.
outcome ACD::step_to_touch(double value, double* next, double* last_free, double* first_colliding,
                           ACD_TOUCH_STATUS* status) {
    return api_call([&] {
        require(scene_->content.bisection && std::isfinite(value));
        Bisection& bisection = *scene_->content.bisection;
        // Collected in a local, so if the test throws, both the search and the stored collisions
        // keep their former state.
        Collisions collisions = scene_->collide(Mode::kFirstHit, bisection.rules);
        bisection.note(value, !collisions.first_aps.empty());
        scene_->content.collisions = std::move(collisions);
        put(next, bisection.next());
        put(last_free, bisection.last_free);
        // Until a collision is known, `end` is given in its place; the status tells the two cases
        // apart.
        put(first_colliding, bisection.first_colliding.value_or(bisection.end));
        put(status, bisection.status());
    });
}

outcome ACD::step_to_touch_end() {
    scene_->content.bisection.reset();
    return {};
}

outcome KAPI_ACD_ENTITY_ENTITY::set_contact_is_collision(bool on) {
    contact_is_collision_ = on;
    return {};
}

outcome KAPI_ACD_ENTITY_ENTITY::compute_collisions(collision_kind& kind) const {
    return api_call([&] {
        require_alive(first_);
        require_alive(second_);
        require(first_placement_.is_regular() && second_placement_.is_regular());
        const Depth depth = engine::guarded([&] {
            return interference_of(PlacedModel(first_, first_placement_),
                                   PlacedModel(second_, second_placement_))
                .depth;
        });
        // Indexed by the value of `depth`, so the four entries must keep the order of `Depth`.
        // With the option on, mere contact is reported as an overlap.
        const std::array kinds = {kApart, contact_is_collision_ ? kOverlap : kContact, kOverlap, kEnclosed};
        kind = kinds[static_cast<std::size_t>(depth)];
    });
}

}  // namespace VEK
