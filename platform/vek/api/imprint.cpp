/*
 * Checks the arguments of imprints, passes the work to `ops`, and keeps or hands out what comes
 * back. The two classes hold state between calls: pairs of coincident faces and edges in one, the
 * faces to imprint and the face groups in the other. Their getters read what the last run left, so
 * the run must come first. The free functions keep nothing and do their work in a single call.
 */
#include "platform/vek/api/imprint.h"

#include "platform/vek/api/tolerance.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/sheetTrim.h"
#include "platform/vek/ops/stitch.h"

namespace VEK {
namespace {

// Appends one entry to both lists for each pair, so partners share an index only if the lists were
// equally long before. With 2 entries in `first` and none in `second`, the first pair lands at 2
// and at 0.
template <class Entity>
void unzip(const vek_array<std::pair<Entity*, Entity*>>& pairs, vek_array<Entity*>& first,
           vek_array<Entity*>& second) {
    for (const auto& [a, b] : pairs) {
        first.push_back(a);
        second.push_back(b);
    }
}

}  // namespace

outcome KAPI_IMPRINT_OVERLAPS::imprint_overlaps() {
    // Emptied before the call, so that after a failed run the getters give no pairs of an earlier
    // one.
    faces_.clear();
    edges_.clear();
    return recorded_call([&] {
        require(tolerance_ >= 0);
        ops::Overlaps found = ops::imprint_each_other(first_, second_, tolerance_);
        faces_ = std::move(found.faces);
        edges_ = std::move(found.edges);
    });
}

void KAPI_IMPRINT_OVERLAPS::get_bodies(BODY*& first, BODY*& second) const {
    first = first_;
    second = second_;
}

void KAPI_IMPRINT_OVERLAPS::get_facepairs(vek_array<FACE*>& first, vek_array<FACE*>& second) const {
    unzip(faces_, first, second);
}

void KAPI_IMPRINT_OVERLAPS::get_edgepairs(vek_array<EDGE*>& first, vek_array<EDGE*>& second) const {
    unzip(edges_, first, second);
}

outcome KAPI_IMPRINT_SELFINTS::set_coincidence_tolerance(double tolerance) {
    tolerance_ = tolerance;
    return {};
}

outcome KAPI_IMPRINT_SELFINTS::add_intersecting_face_pair(FACE* first, FACE* second) {
    return brief_call([&] {
        require_alive(first);
        require_alive(second);
        // Two faces without a body would compare as equal nulls, hence the separate test that
        // there is a body.
        require(first != second && body_of(first) && body_of(first) == body_of(second));
        // The pairing itself is not kept: (A, B) and (C, D) become the one set A, B, C, D.
        // Imprinting does not empty it, so later pairs add to it.
        paired_.insert(paired_.end(), {first, second});
    });
}

outcome KAPI_IMPRINT_SELFINTS::imprint_self_intersections(vek_array<EDGE*>& edges,
                                                          vek_array<VERTEX*>& vertices) {
    return imprint(paired_.empty() ? nullptr : body_of(paired_.front()), paired_, edges, vertices);
}

outcome KAPI_IMPRINT_SELFINTS::imprint_all(BODY* body, vek_array<EDGE*>& edges,
                                           vek_array<VERTEX*>& vertices) {
    return imprint(body, faces_of(body), edges, vertices);
}

outcome KAPI_IMPRINT_SELFINTS::imprint(BODY* body, const vek_array<FACE*>& faces, vek_array<EDGE*>& edges,
                                       vek_array<VERTEX*>& vertices) {
    return recorded_call([&] {
        ENTITY_LIST ends;
        for (EDGE* edge : ops::imprint_on_itself(body, faces, tolerance_)) {
            edges.push_back(edge);
            ends.add_all(vertices_of(edge));
        }
        // The cast holds because only the results of `vertices_of` went into the list.
        for (ENTITY* vertex : ends) vertices.push_back(static_cast<VERTEX*>(vertex));
    });
}

outcome KAPI_IMPRINT_SELFINTS::find_face_groups(const BODY* body, std::span<EDGE* const> edges) {
    groups_.clear();
    return brief_call([&] {
        require_alive(body);
        ENTITY_LIST barriers;
        barriers.add_all(edges);
        // The given edges act as walls. The six faces of a box form one group without any, and two
        // groups if the four edges round its top are given.
        groups_ = ops::face_groups(body, barriers);
    });
}

outcome KAPI_IMPRINT_SELFINTS::get_nth_group(int index, vek_array<FACE*>& faces) const {
    if (index < 0 || index >= get_num_groups()) return outcome(error::kBadArgument);
    faces.insert(faces.end(), groups_[index].begin(), groups_[index].end());
    return {};
}

namespace KAPI_LEGACY {

outcome imprint(BODY* first, BODY* second) {
    return api_call([&] { ops::imprint_each_other(first, second); });
}

outcome imprint_selected_faces(const BODY* tool, BODY* body, std::span<FACE* const> faces) {
    return api_call([&] {
        require_alive(tool);
        require(tool != body);
        ops::imprint(body, engine::placed_shape_of(tool),
                     {.faces = {faces.begin(), faces.end()}, .references = {tool}});
    });
}

outcome imprint_and_stitch_bodies(BODY* tool, BODY* blank) {
    return api_call([&] {
        require_alive(tool);
        require_alive(blank);
        // One body that encloses material is enough to need a unite. Otherwise the two are
        // imprinted first, because the stitch joins them along the edges that this makes.
        if (ops::encloses_material(tool) || ops::encloses_material(blank)) {
            ops::boolean(blank, tool, ops::BooleanKind::NonRegularUnite);
            return;
        }
        ops::imprint_each_other(blank, tool);
        ops::stitch(blank, {&tool, 1}, {.orient = true});
    });
}

outcome imprint_wire_onto_faces(const BODY* wire, BODY* body, std::span<FACE* const> faces,
                                double tolerance) {
    return api_call([&] {
        require_alive(wire);
        // NaN has to be refused here, since the `std::max` below would return it. A negative
        // tolerance passes, and is raised to the one of the scope.
        require(!wires_of(wire).empty() && std::isfinite(tolerance));
        ops::imprint(body, engine::placed_shape_of(wire),
                     {.faces = {faces.begin(), faces.end()},
                      .tolerance = std::max(tolerance, scoped_resabs()),
                      .references = {wire}});
    });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
