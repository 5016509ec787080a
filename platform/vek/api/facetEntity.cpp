/*
 * Turns a list of entities and four limits into triangles per face and hands them out on request.
 * `compute` makes one request for each distinct face, with every limit looked up through the
 * face's owners, and files the results by face and the coedges by their place in that face's
 * result. The getters only look up what the last `compute` stored, and report a face that is
 * missing or failed as an outcome. `set_data` and `compute` drop the stored result, while a
 * changed limit leaves it alone and counts from the next `compute`.
 */
#include "platform/vek/api/facetEntity.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/safePointer.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/facet/faceter.h"

namespace VEK {
namespace {

/// One limit, by the entity that it was set for; under null, for all.
class Setting {
public:
    // Replaces an earlier value for the same entity. NaN is refused and the old value stays;
    // negative or infinite values are stored as given.
    outcome set(double value, const ENTITY* entity) {
        if (std::isnan(value)) return outcome(error::kBadArgument);
        values_[entity] = value;
        return {};
    }

    // Climbs the owners until one has a value. With 0.5 under null and 0.1 for a face's owner,
    // that face gets 0.1 and a face elsewhere 0.5.
    double of(const ENTITY* entity) const {
        while (entity && !values_.contains(entity)) entity = entity->owner();
        return values_.at(entity);
    }

private:
    // The entry under null is there from the start and is not erased, so the `at` above finds a
    // value even when the climb runs out of owners.
    std::unordered_map<const ENTITY*, double> values_ = {{nullptr, 0.0}};
};

outcome accepted_if(bool condition) { return outcome(condition ? 0 : error::kBadArgument); }

}  // namespace

// Copied member by member when the interface object is copied. Coedges are kept as indices, not
// pointers, so they stay right in the copy.
struct KAPI_FACET_ENTITY::State {
    std::vector<safe_entity_ptr> entities;
    Setting tolerance, normal_tolerance, edge_length, aspect_ratio;
    std::unordered_map<const FACE*, ops::FaceFacets> faces;
    /// Where each coedge stands among those of its face.
    std::unordered_map<const COEDGE*, std::size_t> coedges;

    const ops::FaceFacets& facets_of(const FACE* face) const {
        const auto entry = faces.find(face);
        require(entry != faces.end(), error::kNotFound);
        // Tested per face, so one failed face does not bar the others.
        check_outcome(entry->second.result);
        return entry->second;
    }

    // Throws when there are no entities or one is dead, so it has to run inside `api_call`.
    std::vector<ops::FacetRequest> requests() const {
        require(!entities.empty());
        ENTITY_LIST listed;
        std::vector<ops::FacetRequest> requests;
        for (const safe_entity_ptr& entity : entities) {
            require_alive(entity.ptr());
            for (FACE* face : faces_of(entity.ptr())) {
                // A new face gets the next index, which equals the number of requests so far; a
                // lower one means a repeat. After faces A and B, adding A again gives 0, below 2,
                // and it is skipped.
                if (listed.add(face) < std::ssize(requests)) continue;
                requests.push_back({face,
                                    {tolerance.of(face), normal_tolerance.of(face), edge_length.of(face),
                                     aspect_ratio.of(face)}});
            }
        }
        return requests;
    }

    // Both go together, because the indices in `coedges` point into the entries of `faces`.
    void drop_result() {
        faces.clear();
        coedges.clear();
    }
};

// Reads through a pointer into the stored result, so `set_data`, assignment to the owning object
// and its destruction end a vertex's life too.
position KAPI_FACET_ENTITY::facet_vertex::get_position() const { return node_->point; }
unit_vector KAPI_FACET_ENTITY::facet_vertex::get_normal() const { return node_->normal; }
par_pos KAPI_FACET_ENTITY::facet_vertex::get_param() const { return node_->uv; }

KAPI_FACET_ENTITY::face_output::~face_output() = default;

KAPI_FACET_ENTITY::KAPI_FACET_ENTITY() : state_(std::make_unique<State>()) {}

KAPI_FACET_ENTITY::KAPI_FACET_ENTITY(std::size_t count, ENTITY* const* entities) : KAPI_FACET_ENTITY() {
    // A constructor cannot return the outcome; an empty list shows up again as a failure of
    // `compute`.
    set_data(count, entities).ignore();
}

KAPI_FACET_ENTITY::KAPI_FACET_ENTITY(const KAPI_FACET_ENTITY& other)
    : state_(std::make_unique<State>(*other.state_)) {}

KAPI_FACET_ENTITY& KAPI_FACET_ENTITY::operator=(const KAPI_FACET_ENTITY& other) {
    *state_ = *other.state_;
    return *this;
}

KAPI_FACET_ENTITY::~KAPI_FACET_ENTITY() = default;

outcome KAPI_FACET_ENTITY::set_data(std::size_t count, ENTITY* const* entities) {
    state_->drop_result();
    // A null array gives an empty range whatever the count. The old list is gone even when the
    // call is then refused.
    state_->entities.assign(entities, entities ? entities + count : nullptr);
    return accepted_if(!state_->entities.empty());
}

outcome KAPI_FACET_ENTITY::set_index_mode(int mode) { return accepted_if(mode == kIndicesPerFace); }
// Only checked, not stored: triangles satisfy every maximum from 3 up.
outcome KAPI_FACET_ENTITY::set_max_facet_edge_count(int count) { return accepted_if(count >= 3); }
outcome KAPI_FACET_ENTITY::set_true_surface(bool) { return {}; }

outcome KAPI_FACET_ENTITY::set_tol(double tolerance, const ENTITY* entity) {
    return state_->tolerance.set(tolerance, entity);
}

outcome KAPI_FACET_ENTITY::set_normal_tol(double degrees, const ENTITY* entity) {
    return state_->normal_tolerance.set(degrees, entity);
}

outcome KAPI_FACET_ENTITY::set_max_edge_length(double length, const ENTITY* entity) {
    return state_->edge_length.set(length, entity);
}

outcome KAPI_FACET_ENTITY::set_grid_aspect_ratio(double ratio, const ENTITY* entity) {
    return state_->aspect_ratio.set(ratio, entity);
}

outcome KAPI_FACET_ENTITY::compute() {
    // Outside the call, so a failed `compute` leaves no older result to be read by mistake.
    state_->drop_result();
    return api_call([&] {
        outcome first_failure;
        for (ops::FaceFacets& facets : ops::facet_faces(state_->requests())) {
            // Remembered rather than thrown, so the loop still stores the faces that follow.
            if (first_failure.ok()) first_failure = facets.result;
            for (std::size_t i = 0; i < facets.coedges.size(); ++i)
                state_->coedges[facets.coedges[i].coedge] = i;
            // Taken before `facets` is moved from.
            const FACE* face = facets.face;
            state_->faces.try_emplace(face, std::move(facets));
        }
        check_outcome(first_failure);
    });
}

// On failure `count` keeps its old value.
outcome KAPI_FACET_ENTITY::get_num_facets(const FACE* face, std::size_t& count) const {
    return catch_failure([&] { count = state_->facets_of(face).triangles.size(); });
}

outcome KAPI_FACET_ENTITY::get_num_vertices(const FACE* face, std::size_t& count) const {
    return catch_failure([&] { count = state_->facets_of(face).nodes.size(); });
}

outcome KAPI_FACET_ENTITY::get_face_results(const FACE* face, face_output& output) const {
    // Turns an abort into an exception, which `catch_failure` makes the outcome; no more callbacks
    // follow.
    const auto go_on = [](callback_outcome answer) { require(answer != kAbort, error::kInterrupted); };
    return catch_failure([&] {
        const ops::FaceFacets& facets = state_->facets_of(face);
        std::vector<facet_vertex> nodes;
        std::vector<facet_vertex*> all;
        for (const ops::FacetNode& node : facets.nodes)
            nodes.emplace_back(node, static_cast<int>(nodes.size()));
        // A separate pass, since `nodes` may reallocate while it grows and would leave earlier
        // pointers dangling.
        for (facet_vertex& node : nodes) all.push_back(&node);
        go_on(output.output_face(facets.face));
        go_on(output.output_facet_vertices(all.size(), all.data()));
        for (const auto& [a, b, c] : facets.triangles) {
            // Triangles that share a node pass the same pointer. These vertices die when the call
            // returns, so an output that keeps them must copy them.
            std::array corners = {&nodes[a], &nodes[b], &nodes[c]};
            go_on(output.output_facet(corners.size(), corners.data()));
        }
    });
}

outcome KAPI_FACET_ENTITY::get_coedge_results(const COEDGE* coedge, std::vector<facet_vertex>& nodes) const {
    nodes.clear();
    return catch_failure([&] {
        require_alive(coedge);
        const ops::FaceFacets& facets = state_->facets_of(coedge->face());
        // Comes after the face lookup, so a coedge without a curve succeeds with no nodes only if
        // its face was faceted.
        if (!coedge->edge()->equation()) return;
        const auto entry = state_->coedges.find(coedge);
        // The index dates from `compute` but the face is read from the coedge now, so the bound is
        // tested as well.
        require(entry != state_->coedges.end() && entry->second < facets.coedges.size(), error::kNotFound);
        // These are the face's own node numbers, the same that `get_face_results` gives.
        for (const int node : facets.coedges[entry->second].nodes)
            nodes.emplace_back(facets.nodes[node], node);
    });
}

}  // namespace VEK
