/*
 * Trims blanks in two stages that share the state of one object. Stage one imprints the tools on
 * the blanks and splits the faces of each blank into groups along the cuts; the caller then looks
 * up groups by number, asks which tools meet a coedge, and marks groups. Stage two deletes the
 * marked faces and may merge what is left across the cuts. Group numbers hold until stage one runs
 * again or the trim is finished.
 */
#include "platform/vek/api/trimSheet.h"

#include "platform/vek/engine/gather.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/sheetTrim.h"
#include "platform/vek/ops/unhook.h"

namespace VEK {
namespace {

// Adding a body again succeeds and changes nothing. A blank listed twice would have its faces
// grouped twice in stage one.
outcome add_once(vek_array<BODY*>& bodies, BODY* body) {
    return brief_call([&] {
        require_alive(body);
        append_once(bodies, body);
    });
}

}  // namespace

outcome KAPI_TRIM_SHEET::add_blank_body(BODY* blank) { return add_once(blanks_, blank); }

outcome KAPI_TRIM_SHEET::add_tool_body(BODY* tool) { return add_once(tools_, tool); }

outcome KAPI_TRIM_SHEET::set_stitch_tol(double tolerance) {
    // The negated comparison catches NaN as well as negative values; the second test catches
    // infinity. A refused value leaves the earlier tolerance in force.
    if (!(tolerance >= 0) || !std::isfinite(tolerance)) return outcome(error::kBadArgument);
    tolerance_ = tolerance;
    return {};
}

outcome KAPI_TRIM_SHEET::set_extend_analytic_tool_face(bool extend) {
    extend_tools_ = extend;
    return {};
}

outcome KAPI_TRIM_SHEET::set_merge_options(merge_option option) {
    merge_ = option;
    return {};
}

// Fills `extended` in step with `tools_`, with null where a tool cuts as it is, because later code
// finds both by one index.
void KAPI_TRIM_SHEET::cut(ENTITY_LIST& edges, vek_array<BODY*>& extended) const {
    for (const BODY* tool : tools_)
        extended.push_back(extend_tools_ ? ops::extended_tool(tool, blanks_) : nullptr);
    for (BODY* blank : blanks_) {
        std::vector<const BODY*> cutters;
        for (std::size_t i = 0; i < tools_.size(); ++i) {
            if (tools_[i] != blank) cutters.push_back(extended[i] ? extended[i] : tools_[i]);
        }
        // Tools may cross each other, so that they cut one at a time; a later one splits the cuts of an
        // earlier one.
        for (const BODY* tool : cutters) {
            const std::vector<EDGE*> marks = ops::imprint(blank, engine::placed_shape_of(tool),
                                                          {.tolerance = tolerance_, .references = {tool}});
            if (tool == cutters.back()) edges.add_all(marks);
        }
        // With one cutter its marks are the whole answer. With more, a later cut may have split
        // the marks of an earlier one, so only the last tool's marks are taken as they come, and
        // the rest are found again by testing the edges of the blank against the tools.
        for (EDGE* edge : cutters.size() > 1 ? edges_of(blank) : std::vector<EDGE*>()) {
            if (std::ranges::any_of(
                    cutters, [&](const BODY* tool) { return ops::lies_on_tool(edge, tool, tolerance_); }))
                edges.add(edge);
        }
    }
}

outcome KAPI_TRIM_SHEET::trim_stage_one() {
    return recorded_call([&] {
        require(!blanks_.empty() && !tools_.empty());
        std::ranges::for_each(blanks_, require_alive);
        std::ranges::for_each(tools_, require_alive);
        // Local lists take the cuts, so that a failure in `cut` leaves the results of an earlier
        // stage one as they were.
        ENTITY_LIST cuts;
        vek_array<BODY*> extended;
        cut(cuts, extended);

        cuts_ = std::move(cuts);
        extended_ = std::move(extended);
        groups_.clear();
        // Marks from an earlier cut would now name other groups.
        removed_.clear();
        // Numbers run on from blank to blank: if the first gives 3 groups and the second 2, they
        // are 0 to 2 and 3 to 4.
        for (const BODY* blank : blanks_)
            std::ranges::move(ops::face_groups(blank, cuts_), std::back_inserter(groups_));
        is_cut_ = true;
    });
}

outcome KAPI_TRIM_SHEET::get_new_tool_bodies(vek_array<BODY*>& tools) const {
    std::ranges::remove_copy(extended_, std::back_inserter(tools), nullptr);
    return {};
}

int KAPI_TRIM_SHEET::get_group_of_face(const FACE* face) const {
    for (int group = 0; group < num_groups(); ++group) {
        if (std::ranges::find(groups_[group], face) != groups_[group].end()) return group;
    }
    return -1;
}

outcome KAPI_TRIM_SHEET::get_group(int group, vek_array<FACE*>& faces) const {
    if (group < 0 || group >= num_groups()) return outcome(error::kBadArgument);
    faces.insert(faces.end(), groups_[group].begin(), groups_[group].end());
    return {};
}

outcome KAPI_TRIM_SHEET::recover_int_edges(vek_array<EDGE*>& edges) const {
    for (ENTITY* edge : cuts_) edges.push_back(static_cast<EDGE*>(edge));
    return {};
}

outcome KAPI_TRIM_SHEET::look_for_tool_info(const COEDGE* coedge) {
    faces_found_.clear();
    wire_edges_found_.clear();
    return api_call([&] {
        require_alive(coedge);
        // A coedge off the cuts is no error: the call succeeds with both queues empty.
        if (!cuts_.contains(coedge->edge())) return;
        for (std::size_t i = 0; i < extended_.size(); ++i) {
            for (const auto& [entity, relation] :
                 ops::contacts_of(coedge, extended_[i] ? extended_[i] : tools_[i], tolerance_)) {
                if (auto* edge = entity_cast<EDGE>(entity)) {
                    wire_edges_found_.push_back(edge);
                } else {
                    // Only a tool of one face is extended, and the contact is then with the
                    // extended copy, so the caller's own face is reported in its place.
                    FACE* face = extended_[i] ? faces_of(tools_[i]).front() : static_cast<FACE*>(entity);
                    faces_found_.emplace_back(face, static_cast<tool_relation>(relation));
                }
            }
        }
    });
}

FACE* KAPI_TRIM_SHEET::get_next_tool_info(tool_relation& relation) {
    if (faces_found_.empty()) return nullptr;
    FACE* face = nullptr;
    std::tie(face, relation) = faces_found_.front();
    faces_found_.pop_front();
    return face;
}

EDGE* KAPI_TRIM_SHEET::get_next_wire_tool_info() {
    if (wire_edges_found_.empty()) return nullptr;
    EDGE* edge = wire_edges_found_.front();
    wire_edges_found_.pop_front();
    return edge;
}

outcome KAPI_TRIM_SHEET::set_group_to_remove(int group) {
    if (group < 0 || group >= num_groups()) return outcome(error::kBadArgument);
    removed_.insert(group);
    return {};
}

outcome KAPI_TRIM_SHEET::reverse_remove_settings() {
    if (!is_cut_) return outcome(error::kBadState);
    for (int group = 0; group < num_groups(); ++group) {
        // `erase` gives 0 for a group that was not marked. With four groups and 1 marked, 0, 2 and
        // 3 end up marked.
        if (removed_.erase(group) == 0) removed_.insert(group);
    }
    return {};
}

outcome KAPI_TRIM_SHEET::trim_stage_two() {
    return recorded_stage([&] {
        require(is_cut_, error::kBadState);
        std::vector<FACE*> doomed;
        for (const int group : removed_)
            doomed.insert(doomed.end(), groups_[group].begin(), groups_[group].end());
        // Deletion comes first: a merge before it could join a marked face to a kept one across
        // their cut.
        ops::delete_faces(doomed);
        if (merge_ == merge_option::kKeepCuts) return;
        for (BODY* blank : blanks_) ops::merge_across(blank, cuts_);
    });
}

// The tolerance and the extension and merge options stay set for the next trim.
outcome KAPI_TRIM_SHEET::trim_finished() {
    is_cut_ = false;
    blanks_.clear();
    tools_.clear();
    extended_.clear();
    cuts_.clear();
    groups_.clear();
    removed_.clear();
    return {};
}

}  // namespace VEK
