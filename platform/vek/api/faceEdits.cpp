/*
 * Gives callers the edits of faces, loops, edges and sheets that ops carries out, and turns their
 * failures into outcomes. The two classes gather input through setters, which do no geometry, and
 * a later call works on what was gathered. The free functions take all their input at once. Where
 * results go to a caller's list, they are added after the operation has succeeded, so a failure
 * leaves the list as it was.
 */
#include "platform/vek/api/faceEdits.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/extendSheet.h"
#include "platform/vek/ops/faceRemoval.h"
#include "platform/vek/ops/localEdits.h"
#include "platform/vek/ops/sheetExtension.h"
#include "platform/vek/ops/wires.h"

namespace VEK {

// Calls add up: two calls with 2 and 3 faces leave 5 for compute, which does not empty the list.
outcome KAPI_REMOVE_AND_REPAIR::add_faces(std::span<FACE* const> faces) {
    faces_.insert(faces_.end(), faces.begin(), faces.end());
    return {};
}

outcome KAPI_REMOVE_AND_REPAIR::compute() {
    return recorded_call([&] { ops::remove_and_heal(faces_); });
}

namespace KAPI_LEGACY {

outcome remove_faces(std::span<FACE* const> faces) {
    return api_call([&] { ops::remove_and_heal(faces); });
}

outcome split_edge(EDGE* edge, const std::optional<position>& point, const EDGE* other,
                   vek_array<EDGE*>& pieces) {
    return api_call(
        [&] { std::ranges::copy(ops::split_edge(edge, point, other), std::back_inserter(pieces)); });
}

namespace {

/// Takes the loops from their faces; with `wires`, appends a wire body of a copy of each.
outcome take_loops(BODY* body, std::span<const int> indices, vek_array<BODY*>* wires) {
    // All wires are made and all indices checked before the first loop is removed, so a bad index
    // fails while the faces still have their loops.
    return api_call([&] {
        require_alive(body);
        const StreamScope scope(body);
        // Listed once, before any removal, so that indices do not shift: 0 and 2 mean the first
        // and third loops although both go.
        const std::vector<LOOP*> loops = loops_of(body);
        vek_array<LOOP*> doomed;
        vek_array<BODY*> made;
        for (const int index : indices) {
            require(index >= 0 && index < std::ssize(loops));
            doomed.push_back(loops[index]);
            // The edges must be read here, while the loop is still in place.
            if (wires) made.push_back(ops::wire_body(edges_of(doomed.back())));
        }
        ops::remove_loops(doomed);
        if (wires) wires->insert(wires->end(), made.begin(), made.end());
    });
}

}  // namespace

outcome delete_loops(BODY* body, std::span<const int> indices, vek_array<BODY*>& wires) {
    return take_loops(body, indices, &wires);
}

outcome delete_loops(BODY* body, std::span<const int> indices) { return take_loops(body, indices, nullptr); }

outcome unhook_and_delete_loop(LOOP* loop) {
    return api_call([&] { ops::remove_loops({&loop, 1}); });
}

outcome advanced_healer_replace_loop(const FACE* face, const LOOP* loop, const BODY* wire, BODY*& sheet) {
    return detail::making(sheet, [&] {
        // The null test comes first because the face is asked of the loop itself.
        require(loop && loop->face() == face);
        return ops::face_with_loop_replaced(loop, wire);
    });
}

outcome advanced_healer_trim_face(FACE* face, const position& point, const BODY* cutter, BODY*& sheet) {
    return detail::making(sheet, [&] { return ops::face_trimmed(face, point, cutter); });
}

outcome EXTEND_SHEET_ADVANCED::set_sheet(ENTITY* sheet) {
    sheet_ = sheet;
    return {};
}

outcome EXTEND_SHEET_ADVANCED::set_edges(std::span<EDGE* const> edges) {
    edges_.assign(edges.begin(), edges.end());
    return {};
}

outcome EXTEND_SHEET_ADVANCED::set_side_edge_extension_type(int type) {
    // A refused value leaves the former setting in force.
    if (type != 0 && type != 1) return outcome(error::kBadArgument);
    side_type_ = type;
    return {};
}

outcome EXTEND_SHEET_ADVANCED::set_extension_mode(int mode) {
    if (mode < 0 || mode > 2) return outcome(error::kBadArgument);
    mode_ = mode;
    return {};
}

outcome EXTEND_SHEET_ADVANCED::set_extend_analytic_termination(bool extend) {
    analytic_termination_ = extend;
    return {};
}

namespace {

// Translates the numbered settings. Mode 0 sets new_faces only, mode 1 neither flag, and mode 2
// check_crossings only. An unset side type leaves the default of SheetExtension, which is why it
// is optional and not simply 0.
ops::SheetExtension legacy_extension(const std::optional<int>& side_type, int mode, bool merge) {
    ops::SheetExtension how;
    if (side_type) how.extend.sides = *side_type == 1 ? ops::SideEdges::kFollow : ops::SideEdges::kNew;
    how.extend.merge_vertices = merge;
    how.new_faces = mode == 0;
    how.check_crossings = mode == 2;
    return how;
}

BODY* sheet_body(ENTITY* sheet) {
    // The kind must be known before the cast. A null sheet and an entity that is not a body fail
    // with the same error.
    require(sheet != nullptr && sheet->kind() == EntityKind::kBody, error::kNullInput);
    return static_cast<BODY*>(sheet);
}

}  // namespace

outcome EXTEND_SHEET_ADVANCED::extend_edges(double distance, double& achieved) {
    achieved = 0;
    return recorded_call([&] {
        // An empty list fails before front() is read. The sheet must have been set too, since the
        // first edge's top owner is compared with it.
        require(!edges_.empty() && top_owner(edges_.front()) == sheet_);
        ops::extend_edges(edges_, distance, legacy_extension(side_type_, mode_, true).extend);
        // Reached only if the extension did not fail; otherwise the 0 from above stands.
        achieved = distance;
    });
}

outcome EXTEND_SHEET_ADVANCED::extend_edges_nomerge(double distance, double& achieved, ENTITY_LIST& made) {
    achieved = 0;
    std::vector<ENTITY*> found;
    const outcome done = recorded_call([&] {
        found = ops::extend_sheet(sheet_body(sheet_), edges_, distance,
                                  legacy_extension(side_type_, mode_, false));
        achieved = distance;
    });
    // What was found is held back until the recorded call as a whole has succeeded, not just the
    // operation inside it.
    if (done.ok()) made.add_all(found);
    return done;
}

outcome EXTEND_SHEET_ADVANCED::extend_to_quilt_nomerge(const BODY* termination, ENTITY_LIST& made) {
    std::vector<ENTITY*> found;
    const outcome done = recorded_call([&] {
        found = ops::extend_sheet_to(sheet_body(sheet_), edges_, termination, analytic_termination_,
                                     legacy_extension(side_type_, mode_, false));
    });
    if (done.ok()) made.add_all(found);
    return done;
}

outcome EXTEND_SHEET_ADVANCED::attempt_merge_vertices(ENTITY_LIST& made) {
    std::vector<ENTITY*> listed(made.begin(), made.end());
    return recorded_stage([&] { ops::merge_listed_vertices(listed); });
}

}  // namespace KAPI_LEGACY

outcome KAPI_HEAL::simplify(ENTITY* entity, const simplify_options& options) {
    return api_call([&] { ops::simplify_geometry(entity, options); });
}

}  // namespace VEK
