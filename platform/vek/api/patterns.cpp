/*
 * Repeats solids or face features over the occurrences of a pattern and combines the copies with
 * the blank. Setters store the inputs; `compute` asks `occurrences` which numbers to make,
 * prepares its tools, and runs `add_occurrence` for each number, with `placed_copy` supplying the
 * moved copies. The body pattern gathers them in a repeated boolean that it finishes at the end,
 * while the face pattern changes the blank at each occurrence. A failed occurrence is dropped, but
 * a callback verdict other than 0 ends the whole computation.
 */
#include "platform/vek/api/patterns.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/featureTool.h"
#include "platform/vek/ops/repeatedBoolean.h"
#include "platform/vek/ops/transform.h"

namespace VEK {
namespace {

std::vector<ENTITY*> nameable_entities_of(const BODY* body) {
    std::vector<ENTITY*> entities = entity_and_below(body);
    std::erase_if(entities, [](const ENTITY* entity) {
        return entity->kind() != EntityKind::kFace && entity->kind() != EntityKind::kEdge &&
               entity->kind() != EntityKind::kVertex;
    });
    return entities;
}

/// Marks the failure with which a callback has stopped the pattern.
struct Stopped : error_info {};

// The attached `Stopped` lets `add_occurrence` tell a callback's refusal from an ordinary
// modelling failure, whatever error number the callback chose.
void obey(int verdict) {
    if (verdict != 0) fail(verdict, std::make_shared<Stopped>());
}

}  // namespace

outcome KAPI_PATTERN::set_blank(ENTITY* blank) {
    return brief_call([&] {
        require_alive(entity_cast<BODY>(blank));
        blank_ = entity_cast<BODY>(blank);
    });
}

outcome KAPI_PATTERN::set_pattern(const kapi_pattern* pattern) {
    pattern_ = pattern;
    return {};
}

outcome KAPI_PATTERN::set_pattern_transform(const transf& placement) {
    return brief_call([&] {
        // `placed_copy` inverts the placement, so it has to be regular.
        require(placement.is_regular());
        placement_ = placement;
    });
}

// Numbers are not checked against the pattern, which may be set later; one that the pattern lacks
// has no effect.
outcome KAPI_PATTERN::suppress_occurrence(int occurrence, bool suppress) {
    if (suppress) {
        suppressed_.insert(occurrence);
    } else {
        suppressed_.erase(occurrence);
    }
    return {};
}

// An empty pattern fails here, as no seed number lies below a count of 0. Suppressed occurrences
// must have regular transforms too, since the check comes before the suppression test.
std::vector<int> KAPI_PATTERN::occurrences() const {
    require_alive(blank_);
    require(pattern_ && seed_ >= 0 && seed_ < pattern_->count());
    std::vector<int> wanted;
    for (int i = 0; i < pattern_->count(); ++i) {
        require(pattern_->get_transf(seed_, i).is_regular());
        if (!suppressed_.contains(i)) wanted.push_back(i);
    }
    return wanted;
}

void KAPI_PATTERN::add_occurrence(int occurrence, const std::function<void()>& add) const {
    const outcome added = api_call(add);
    if (added.ok()) return;
    // Interruptions and callback refusals are passed on to the enclosing call. Other failures end
    // here, so the remaining occurrences still run.
    if (added.error_number() == error::kInterrupted ||
        dynamic_cast<const Stopped*>(added.get_error_info().get()))
        check_outcome(added);
    // Called outside the nested `api_call`, so that a refusal leaves this method and stops the
    // pattern.
    if (callback_) obey(callback_->occurrence_failed(occurrence));
}

BODY* KAPI_PATTERN::placed_copy(const Seed& seed, int occurrence) const {
    ops::Copies copies;
    BODY* copy = ops::copy(seed.tool, {.map = &copies});
    // Transforms apply from left to right: out of the placement, along the pattern, and back. If
    // the placement turns x into y, a step of 10 along x moves the copy 10 along y. At the seed
    // occurrence the product is the identity, whatever the placement.
    ops::transform(copy, placement_.inverse() * pattern_->get_transf(seed_, occurrence) * placement_);
    std::vector<pattern_entity> entities;
    // `originals` leads from the tool's entity to the one the caller knows, and `copies` from the
    // same entity to its new copy.
    for (const auto& [entity, original] : seed.originals)
        entities.push_back({original, copies.at(entity), occurrence});
    if (callback_) obey(callback_->name_entities(entities.data(), static_cast<int>(entities.size())));
    return copy;
}

outcome KAPI_PATTERN_BODIES::set_tool_bodies(std::span<BODY* const> tools, int seed) {
    return brief_call([&] {
        require(!tools.empty() && seed >= 0);
        // All tools are checked before any is stored, so a refused call keeps the previous set.
        std::for_each(tools.begin(), tools.end(), require_alive);
        tools_.assign(tools.begin(), tools.end());
        seed_ = seed;
    });
}

outcome KAPI_PATTERN_BODIES::set_boolean_type(BOOL_TYPE type) {
    type_ = type;
    return {};
}

outcome KAPI_PATTERN_BODIES::register_callback(VEK_PATTERN_BODIES_CB* callback) {
    callback_ = callback;
    return {};
}

outcome KAPI_PATTERN_BODIES::compute() {
    // Cleared first, so that after a failed run `get_blank_modified` reports a bad state and not
    // an older answer.
    modified_.reset();
    return recorded_call([&] {
        const std::vector<int> wanted = occurrences();
        require(!tools_.empty());
        const StreamScope scope(blank_);
        // A tool may be the blank itself, which changes with every occurrence.
        std::vector<Seed> seeds;
        for (BODY* tool : tools_) {
            require_alive(tool);
            ops::Copies copies;
            Seed& seed = seeds.emplace_back(Seed{ops::copy(tool, {.map = &copies})});
            // Pairs each entity of the private copy with the caller's own, so the callback is
            // shown the caller's entities as originals.
            for (ENTITY* entity : nameable_entities_of(tool))
                seed.originals.emplace_back(copies.at(entity), entity);
        }
        ops::RepeatedBoolean boolean(blank_, static_cast<ops::BooleanKind>(type_));
        for (int occurrence : wanted) {
            add_occurrence(occurrence, [&] {
                // The trial replaces `boolean` only once every tool of the occurrence has been
                // added. A failure at the second tool therefore does not leave the first one in.
                ops::RepeatedBoolean trial = boolean;
                for (const Seed& seed : seeds) trial.add(placed_copy(seed, occurrence));
                boolean = trial;
            });
        }
        // These are the private copies, which are no longer needed; the caller's tools are left
        // alone.
        for (const Seed& seed : seeds) kill_tree(seed.tool);
        modified_ = boolean.finish();
    });
}

outcome KAPI_PATTERN_BODIES::get_blank_modified(bool& modified) const {
    if (!modified_) return outcome(error::kBadState);
    modified = *modified_;
    return {};
}

outcome KAPI_PATTERN_FACES::set_tool_faces(ENTITY* owner, std::span<FACE* const> faces, int seed) {
    return brief_call([&] {
        require(!faces.empty() && seed >= 0);
        for (const FACE* face : faces) {
            require_alive(face);
            require(top_owner(face) == owner);
        }
        faces_.assign(faces.begin(), faces.end());
        seed_ = seed;
    });
}

outcome KAPI_PATTERN_FACES::register_callback(VEK_PATTERN_FACES_CB* callback) {
    callback_ = callback;
    return {};
}

outcome KAPI_PATTERN_FACES::check_facesets(faceset_check& result) const {
    // An empty set is answered without a trial.
    result = faces_.empty()                                         ? kNoFaces
             : trial_call([&] { ops::feature_tools(faces_); }).ok() ? kValid
                                                                    : kCannotBeClosed;
    return {};
}

outcome KAPI_PATTERN_FACES::compute() {
    return recorded_call([&] {
        std::vector<int> wanted = occurrences();
        // The seed's features are already part of the blank.
        std::erase(wanted, seed_);
        const StreamScope scope(blank_);
        const std::vector<ops::FeatureTool> tools = ops::feature_tools(faces_);
        for (const ops::FeatureTool& tool : tools) {
            // The cast holds because `register_callback` of this final class is the only place
            // that sets the pointer here.
            if (callback_) obey(static_cast<VEK_PATTERN_FACES_CB*>(callback_)->feature_tool_sheet(tool.body));
        }
        for (int occurrence : wanted) {
            add_occurrence(occurrence, [&] {
                bool changed = false;
                for (const ops::FeatureTool& tool : tools) {
                    const std::size_t lumps = blank_->lumps().size();
                    BODY* copy = placed_copy({tool.body, tool.originals}, occurrence);
                    // `|=` does not short-circuit, so the boolean runs for each tool even after
                    // one has changed the blank.
                    changed |= ops::boolean(blank_, copy,
                                            tool.adds ? ops::BooleanKind::Unite : ops::BooleanKind::Subtract);
                    // A boss that misses the blank would stay as a lump of its own: one lump
                    // before and two after is a failure, which `add_occurrence` undoes.
                    require(!tool.adds || blank_->lumps().size() <= lumps, error::kFailed);
                }
                // One tool that changes the blank is enough; an occurrence whose tools all leave
                // it unchanged counts as failed.
                require(changed, error::kFailed);
            });
        }
        for (const ops::FeatureTool& tool : tools) kill_tree(tool.body);
    });
}

}  // namespace VEK
