/*
 * Exposes edits of topology as functions that return an outcome, with the work itself done in
 * `ops`. Edits run through `api_call`, marks and deletions through `brief_call`, and functions
 * that hand back a new body through `detail::making`. Cleaning, regularising and merging by
 * surface kind are one operation, `ops::regularise`, under different options. The test for
 * mergeable edges is worked out here, from the marks and from a comparison of the two faces.
 */
#include "platform/vek/api/topology.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/orientation.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/stitch.h"
#include "platform/vek/ops/surfaceTrim.h"
#include "platform/vek/ops/unhook.h"
#include "platform/vek/ops/wires.h"

namespace VEK {
namespace {

// Shared by both mark queries. The flag is cleared before the call, so a dead entity reads as
// unmarked beside the failed outcome.
outcome read_mark(const ENTITY* entity, bool (*is_marked)(const ENTITY*), bool& marked) {
    marked = false;
    return brief_call([&] {
        require_alive(entity);
        marked = is_marked(entity);
    });
}

// Decides from geometry and orientation alone, without marks. The edge needs exactly two uses,
// each on a face, so wire edges, open borders and edges where three faces meet give false.
bool lies_between_like_faces(const EDGE* edge) {
    const Children<COEDGE> uses = edge->coedges();
    if (uses.size() != 2 || !uses[0]->face() || !uses[1]->face()) return false;
    const FACE& first = *uses[0]->face();
    const FACE& second = *uses[1]->face();
    // Faces of different sidedness never match, and both surfaces must exist before they are
    // compared.
    if (first.sides() != second.sides() || !first.equation() || !second.equation()) return false;
    const coincidence found = compare_surfaces(*first.equation(), *second.equation());
    // Each reversed flag flips a normal against its surface. Surfaces of opposite sense with just
    // one face reversed give false == false, so the normals agree. The value means nothing when
    // the surfaces do not coincide, which the return rules out first.
    const bool normals_agree = (found == coincidence::same_sense) == (first.reversed() == second.reversed());
    // Faces whose normals agree must run along the edge in opposite directions, and faces whose
    // normals oppose in the same one. With equal surfaces, one face reversed and both coedges
    // forward, the normals differ and so does nothing else: false == false, a match.
    return found != coincidence::none && normals_agree == (uses[0]->reversed() != uses[1]->reversed());
}

}  // namespace

namespace KAPI_TOPT {

outcome combine_bodies(BODY* source, BODY* target) {
    // The order is swapped: `ops::combine` takes the receiving body first.
    return api_call([&] { ops::combine(target, source); });
}

outcome separate_body(BODY* body, vek_array<BODY*>& parts) {
    // The bodies are separated before the first is copied, so a failure there leaves `parts`
    // untouched; entries already in it are kept.
    return api_call([&] { std::ranges::copy(ops::separate(body), std::back_inserter(parts)); });
}

outcome remove_internal_voids(ENTITY* entity) {
    return api_call([&] { ops::remove_voids(entity); });
}

outcome remove_and_delete(std::span<FACE* const> faces) {
    return api_call([&] { ops::delete_faces(faces); });
}

outcome reverse_body(BODY* body) {
    return api_call([&] { ops::reverse_body(body); });
}

outcome reverse_sheet(BODY* body) {
    return api_call([&] {
        require_alive(body);
        // Every face is turned before the body is regrouped, once, at the end.
        std::ranges::for_each(faces_of(body), ops::reverse_face);
        engine::regroup(body);
    });
}

outcome convert_to_double_sided_sheet(BODY* body) {
    return api_call([&] { ops::make_double_sided(body); });
}

outcome reverse_wire(ENTITY* wire) {
    return api_call([&] {
        require_alive(wire);
        const std::vector<WIRE*> wires = wires_of(wire);
        // An entity without wires is an error and not an edit that does nothing.
        require(!wires.empty(), error::kWrongEntityType);
        std::ranges::for_each(wires, ops::reverse_wire);
    });
}

outcome direct_wire(WIRE* wire, COEDGE* first, bool against) {
    return api_call([&] { ops::direct_wire(wire, first, against); });
}

}  // namespace KAPI_TOPT

namespace KAPI_CLEAN_TOPOLOGY {

outcome clean(ENTITY* entity) {
    // Keeping the inner faces is the only difference from `regularise` below.
    return api_call([&] { ops::regularise(entity, {.remove_inner_faces = false}); });
}

outcome regularise(ENTITY* entity) {
    return api_call([&] { ops::regularise(entity); });
}

outcome check_mergeable(const EDGE* edge, bool& mergeable, bool ignore_marks) {
    mergeable = false;
    return brief_call([&] {
        require_alive(edge);
        // A mark on the edge or on any one of its faces is enough. With `ignore_marks` the result
        // rests on the geometry alone.
        const bool marked =
            VEK::is_non_mergeable(edge) || std::ranges::any_of(faces_of(edge), VEK::is_non_combinable);
        mergeable = (ignore_marks || !marked) && lies_between_like_faces(edge);
    });
}

outcome set_non_mergeable(ENTITY* entity) {
    return brief_call([&] { VEK::set_non_mergeable(entity, true); });
}

outcome unset_non_mergeable(ENTITY* entity) {
    return brief_call([&] { VEK::set_non_mergeable(entity, false); });
}

outcome is_non_mergeable(const ENTITY* entity, bool& marked) {
    // The qualifier is needed: the bare name would find this function itself and not the
    // predicate.
    return read_mark(entity, VEK::is_non_mergeable, marked);
}

outcome set_non_combinable(ENTITY* entity) {
    return brief_call([&] { VEK::set_non_combinable(entity, true); });
}

outcome unset_non_combinable(ENTITY* entity) {
    return brief_call([&] { VEK::set_non_combinable(entity, false); });
}

outcome is_non_combinable(const ENTITY* entity, bool& marked) {
    return read_mark(entity, VEK::is_non_combinable, marked);
}

}  // namespace KAPI_CLEAN_TOPOLOGY

outcome KAPI_DELETE::delete_all(ENTITY* entity) {
    return brief_call([&] { ops::delete_entity(entity); });
}

outcome KAPI_DELETE::delete_all(const ENTITY_LIST& entities) {
    return brief_call([&] {
        for (ENTITY* entity : entities) {
            // Tested just before each deletion, because an earlier one may have taken this entity
            // along, as when a body is listed ahead of its own face.
            if (entity->alive()) ops::delete_entity(entity);
        }
    });
}

namespace KAPI_LEGACY {

outcome merge_faces(BODY* body, int surface_kind) {
    const auto is_of_kind = [&](const FACE* face) {
        // For all kinds the test ends here, without reading the face's surface.
        return surface_kind == kAnySurfaceKind ||
               static_cast<int>(face->equation()->get_type()) == surface_kind;
    };
    return api_call([&] {
        // `kAnySurfaceKind` is the upper bound, so 0 to 5 pass and 6 or -1 fail before anything is
        // merged.
        require(surface_kind >= 0 && surface_kind <= kAnySurfaceKind);
        ops::regularise(body, {.remove_inner_faces = false, .may_merge = is_of_kind});
    });
}

outcome set_non_combinable(const ENTITY_LIST& entities, bool marked) {
    return brief_call([&] {
        for (ENTITY* entity : entities) VEK::set_non_combinable(entity, marked);
    });
}

outcome reverse_face(FACE* face) {
    return api_call([&] { ops::reverse_face(face); });
}

outcome tidy_shell_orientation(SHELL* shell) {
    return api_call([&] { ops::orient_faces(shell); });
}

outcome trim_surface_ranges(BODY* body) {
    return api_call([&] { ops::trim_surfaces(body); });
}

outcome make_body_faces_single_sided(BODY* body) {
    return api_call([&] { ops::make_single_sided(body); });
}

outcome make_shell_single_sided(SHELL* shell) {
    return api_call([&] { ops::make_single_sided(shell); });
}

outcome unhook_face(FACE* face, BODY*& body, bool split_attributes) {
    return detail::making(body, [&] { return ops::unhook_face(face, split_attributes); });
}

outcome unlink_face(FACE* face) {
    return api_call([&] { ops::uncover_face(face); });
}

outcome unlink_edge_from_wire(EDGE* edge, BODY*& body) {
    return detail::making(body, [&] { return ops::unhook_wire_edge(edge); });
}

outcome stitch_bodies(BODY* body, BODY* tool, bool split_edges) {
    // The single tool is passed as a span of length 1 over the parameter, which lasts for the
    // call.
    return api_call([&] { ops::stitch(body, {&tool, 1}, {.split_edges = split_edges}); });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
