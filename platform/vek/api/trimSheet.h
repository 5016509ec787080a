#pragma once

#include <deque>
#include <set>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// Cuts blanks by tools into numbered groups of faces, and then removes the groups that the caller chooses.
/// The tools stay as they are. Lists are appended to.
class KAPI_TRIM_SHEET : public KAPI_ANNO_INTERFACE {
public:
    /// Whether stage two removes the cuts that no longer divide anything.
    enum class merge_option { kMerge = 0, kKeepCuts = 2 };
    /// Where the face of a coedge leaves a face of a tool.
    enum class tool_relation { kOutside = 0, kInside = 1, kUnknown = 2 };

    outcome add_blank_body(BODY* blank);
    /// A solid, a sheet, or a wire that lies on the blanks.
    outcome add_tool_body(BODY* tool);
    /// How far a tool may lie from a blank and still cut it.
    outcome set_stitch_tol(double tolerance);
    /// Lets a tool of one analytic face cut with all of its surface.
    outcome set_extend_analytic_tool_face(bool extend);
    /// A cut that ends inside a face is never carried on to its boundary, and asking for that fails.
    outcome set_extend_spurs(bool extend) { return outcome(extend ? error::kUnsupported : 0); }
    outcome set_merge_options(merge_option option);

    outcome trim_stage_one();

    /// The extended tools. They belong to the caller.
    outcome get_new_tool_bodies(vek_array<BODY*>& tools) const;
    int num_groups() const { return static_cast<int>(groups_.size()); }
    /// -1 for a face that is in none.
    int get_group_of_face(const FACE* face) const;
    outcome get_group(int group, vek_array<FACE*>& faces) const;
    /// The edges of the blanks that lie on a tool.
    outcome recover_int_edges(vek_array<EDGE*>& edges) const;

    /// Finds the tools at a coedge. The two calls below then give their faces and their wire edges one by
    /// one, and null after the last.
    outcome look_for_tool_info(const COEDGE* coedge);
    FACE* get_next_tool_info(tool_relation& relation);
    EDGE* get_next_wire_tool_info();

    outcome set_group_to_remove(int group);
    /// Marks just the groups that are not marked.
    outcome reverse_remove_settings();
    /// Removes the marked groups, if there are any.
    outcome trim_stage_two();
    /// Forgets the bodies and the groups.
    outcome trim_finished();

private:
    void cut(ENTITY_LIST& edges, vek_array<BODY*>& extended) const;

    vek_array<BODY*> blanks_;
    vek_array<BODY*> tools_;
    double tolerance_ = 0;
    bool extend_tools_ = false;
    merge_option merge_ = merge_option::kMerge;

    bool is_cut_ = false;
    /// For each tool the extended one, or null.
    vek_array<BODY*> extended_;
    ENTITY_LIST cuts_;
    vek_array<vek_array<FACE*>> groups_;
    std::set<int> removed_;
    std::deque<std::pair<FACE*, tool_relation>> faces_found_;
    std::deque<EDGE*> wire_edges_found_;
};

}  // namespace VEK

using VEK::KAPI_TRIM_SHEET;
