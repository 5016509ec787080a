/*
 * Applies one tool body to a blank at many placements as a single repeated boolean, and reports
 * for each instance how many of its faces are left. Every instance is a transformed copy of the
 * tool, whose faces are noted before the boolean and looked at again after it. The tool is used up
 * by a successful run. Results are kept until the next `compute_sections`, and `get_result` copies
 * them out.
 */
#include "platform/vek/api/drawingBoolean.h"

#include <algorithm>

#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/repeatedBoolean.h"
#include "platform/vek/ops/transform.h"

namespace VEK {
namespace {

/// A copy keeps the order of its faces, so that they are told by their places.
std::vector<FACE*> faces_that_count(const BODY* instance, const ENTITY_LIST* listed) {
    // A listed face that is fourth in its own body stands for `all[3]` of the instance. Places
    // beyond the instance's faces are skipped and repeats count once. A null list means all faces,
    // but an empty one means none.
    const std::vector<FACE*> all = faces_of(instance);
    if (!listed) return all;
    std::vector<FACE*> counted;
    for (const ENTITY* face : *listed) {
        require_alive(face);
        const std::size_t place = ENTITY_LIST(faces_of(top_owner(face))).lookup(face);
        if (place < all.size() && std::find(counted.begin(), counted.end(), all[place]) == counted.end())
            counted.push_back(all[place]);
    }
    return counted;
}

// A regular type is moved up by the value of `kNonRegularUnion`, so type 1 becomes that value plus
// 1, and a type already in the upper range stays. This needs the non-regular types in the order of
// the regular ones, and the same numbers in `ops::BooleanKind`.
ops::BooleanKind kind_of(BOOL_TYPE type, bool non_regular) {
    constexpr int kFirstNonRegular = static_cast<int>(BOOL_TYPE::kNonRegularUnion);
    const int kind = static_cast<int>(type);
    return static_cast<ops::BooleanKind>(non_regular && kind < kFirstNonRegular ? kind + kFirstNonRegular
                                                                                : kind);
}

}  // namespace

outcome KAPI_DRAWING_BOOLEAN::set_allow_combine_tool_and_blank_faces(bool allow) {
    merge_ = allow;
    return {};
}

outcome KAPI_DRAWING_BOOLEAN::compute_sections(const drawing_manager_input_data& input, BODY* blank,
                                               const ENTITY_LIST* faces, BOOL_TYPE type, bool as_sections) {
    // Cleared before any check, so after a failure there are no results from an earlier run.
    results_.clear();
    return recorded_call([&] {
        require_alive(input.tool);
        require_alive(blank);
        // The tool is killed at the end, so it cannot be the blank as well.
        require(!input.instances.empty() && input.tool != blank);
        const StreamScope scope(blank);
        ops::RepeatedBoolean boolean(blank, kind_of(type, as_sections), {.merge = merge_});
        vek_array<drawing_boolean_instance_result> results;
        std::vector<std::vector<FACE*>> counted;
        for (const auto& [placement, number, data] : input.instances) {
            BODY* instance = ops::copy(input.tool);
            ops::transform(instance, placement);
            counted.push_back(faces_that_count(instance, faces));
            // `faces_left` is 0 for now, as it is known only once the boolean is finished.
            // `results` and `counted` grow together and share their index.
            results.push_back({0, data, boolean.add(instance), placement, number, blank});
        }
        boolean.finish();
        // The tool has to live until here: the copies are made from it, and listed faces may
        // belong to it.
        kill_tree(input.tool);
        for (std::size_t i = 0; i < results.size(); ++i) {
            // With five counted faces of which two are still alive, the instance reports 2.
            results[i].faces_left = static_cast<std::int32_t>(
                std::count_if(counted[i].begin(), counted[i].end(), std::mem_fn(&FACE::alive)));
        }
        results_ = std::move(results);
    });
}

outcome KAPI_DRAWING_BOOLEAN::get_result(vek_array<drawing_boolean_instance_result>& results) const {
    // Appends, so what the caller's array already holds is kept, and a second call adds the same
    // results again.
    results.insert(results.end(), results_.begin(), results_.end());
    return {};
}

}  // namespace VEK
