/*
 * Facets faces to the limits of their refinements and hands the results to the mesh manager of the
 * calling thread. Refinements hang on entities as attributes, and the lookup for a face climbs
 * through its owners. Faces of one top entity are faceted together; such a faceting is kept for
 * later requests for parts of the entity, and is reused while shapes, limits and placement still
 * match. A request for a whole top entity is faceted afresh and not kept. The manager belongs to
 * one thread, but the kept facetings are shared by all threads.
 */
#include "platform/vek/api/facet.h"

#include <mutex>

#include "platform/vek/api/detail/facetOutput.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {
namespace {

thread_local MESH_MANAGER* installed_manager = nullptr;

struct AttachedRefinementState : EntityState {
    safe_entity_ptr refinement;
};

/// Holds one use of its owner's refinement. It is neither copied nor saved.
class ATTRIB_REFINEMENT final : public Rolled<AttachedRefinementState, ATTRIB> {
public:
    // Takes over a use that the caller has already added; lose_owner gives it back.
    explicit ATTRIB_REFINEMENT(REFINEMENT* refinement) { edit().refinement = refinement; }

    const char* type_name() const override { return "refinement_attrib"; }
    REFINEMENT* refinement() const { return static_cast<REFINEMENT*>(state().refinement.ptr()); }
    void lose_owner() override { REFINEMENT_xs::destroy(refinement()); }
};

void replace_refinement(ENTITY* entity, REFINEMENT* refinement) {
    // The new use comes before the old attribute goes. Setting the same refinement again, when the
    // attribute holds its last use, counts 1, 2, 1 instead of dropping to 0, where it would die.
    if (refinement) refinement->add_use();
    if (ATTRIB* former = find_attrib<ATTRIB_REFINEMENT>(entity)) former->remove();
    if (refinement) attach<ATTRIB_REFINEMENT>(entity, refinement);
}

// With refinement A on the face and B on its body, the search stops at A if the nearest holds.
// Otherwise it climbs to the top, and each find replaces the one before, so B wins.
REFINEMENT* refinement_of(FACE* face) {
    MESH_MANAGER* manager = installed_manager;
    const bool nearest_holds = !manager || manager->query_search_order() == MESH_MANAGER::kFromTheFace;
    REFINEMENT* found = nullptr;
    for (const ENTITY* entity = face; entity && !(found && nearest_holds); entity = entity->owner()) {
        if (const auto* attrib = find_attrib<ATTRIB_REFINEMENT>(entity)) found = attrib->refinement();
    }
    // The manager is consulted even if nothing was found; a face without an equation skips this.
    if (manager && face->equation())
        manager->check_applicable_refinement(face, face->equation()->get_type(), found);
    return found;
}

FacetLimits limits_of(FACE* face) {
    const REFINEMENT* refinement = refinement_of(face);
    return refinement ? refinement->limits() : FacetLimits();
}

/// Faces of one top-level entity that were faceted together.
class Faceting {
public:
    /// `wanted`, and the other faces of `top` that have a refinement; all of them if the first has none.
    Faceting(ENTITY* top, const std::vector<FACE*>& wanted) : top_(top), placement_(transform_of(top)) {
        // Only the first wanted face decides. If b alone of a, b and c has a refinement, a request
        // for b facets b, but a request for a facets all three.
        const bool takes_all = wanted.empty() || !refinement_of(wanted.front());
        const std::unordered_set<FACE*> is_wanted(wanted.begin(), wanted.end());
        std::vector<ops::FacetRequest> requests;
        for (FACE* face : faces_of(top)) {
            if (takes_all || is_wanted.contains(face) || refinement_of(face))
                requests.push_back({face, limits_of(face)});
        }
        std::vector<ops::FaceFacets> facets = ops::facet_faces(requests);
        // Results are matched to requests by position, so facets[i] must belong to requests[i].
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const FACE* face = requests[i].face;
            entries_.try_emplace(face, Entry{face->shape(), requests[i].limits, std::move(facets[i])});
        }
    }

    const ENTITY* top() const { return top_.ptr(); }

    // False also for a face that was not part of this faceting. Limits are looked up anew, so a
    // refinement changed on an owner counts as well.
    bool is_current(FACE* face) const {
        const auto entry = entries_.find(face);
        return entry != entries_.end() && entry->second.shape == face->shape() &&
               entry->second.limits == limits_of(face) && placement_ == transform_of(face);
    }

    // Throws for a face that was not faceted here.
    const ops::FaceFacets& facets(const FACE* face) const { return entries_.at(face).facets; }

private:
    struct Entry {
        // Holding the shape keeps its address from being used again, so comparing pointers in
        // is_current cannot mistake a new shape for the old one.
        std::shared_ptr<const engine::FaceShape> shape;
        FacetLimits limits;
        ops::FaceFacets facets;
    };

    safe_entity_ptr top_;
    transf placement_;
    std::unordered_map<const FACE*, Entry> entries_;
};

/// The facetings from which single faces are handed out. They are outside history.
class KeptFacetings {
public:
    static KeptFacetings& instance() {
        static KeptFacetings kept;
        return kept;
    }

    // The shared pointer keeps a faceting alive for its user even if another thread forgets it
    // meanwhile.
    std::shared_ptr<const Faceting> covering(ENTITY* top, const std::vector<FACE*>& faces) {
        std::shared_ptr<const Faceting> faceting = find(top);
        if (faceting && std::ranges::all_of(faces, [&](FACE* face) { return faceting->is_current(face); }))
            return faceting;
        faceting = std::make_shared<const Faceting>(top, faces);
        // Must run before the lock below, since forget locks the same mutex, which is not
        // recursive. The slow faceting above is done without the lock.
        forget(top);
        const std::lock_guard lock(mutex_);
        return facetings_.emplace_back(faceting);
    }

    /// Also those of entities that have died.
    void forget(const ENTITY* top) {
        const std::lock_guard lock(mutex_);
        std::erase_if(facetings_,
                      [&](const auto& faceting) { return !faceting->top() || faceting->top() == top; });
    }

private:
    std::shared_ptr<const Faceting> find(const ENTITY* top) {
        const std::lock_guard lock(mutex_);
        const auto found = std::ranges::find(facetings_, top, &Faceting::top);
        return found == facetings_.end() ? nullptr : *found;
    }

    std::mutex mutex_;
    std::vector<std::shared_ptr<const Faceting>> facetings_;
};

}  // namespace

MESH_MANAGER::~MESH_MANAGER() = default;

void REFINEMENT_xs::add(REFINEMENT* refinement) {
    // A failure is dropped because there is nowhere to report it; destroy also runs in the
    // destructor of refinement_use.
    if (refinement) brief_call([&] { refinement->add_use(); }).ignore();
}

void REFINEMENT_xs::destroy(REFINEMENT* refinement) {
    if (refinement) brief_call([&] { refinement->remove_use(); }).ignore();
}

refinement_use::refinement_use(REFINEMENT* refinement) : refinement_(refinement) {
    REFINEMENT_xs::add(get());
}

// The copy adds its use first, and its destructor then gives back the former one after the swap.
// Assigning an object to itself therefore never lets the count reach 0.
refinement_use& refinement_use::operator=(const refinement_use& other) {
    refinement_use copy(other);
    std::swap(refinement_, copy.refinement_);
    return *this;
}

outcome KAPI_FACET::create_refinement(REFINEMENT*& refinement, const FacetLimits& limits,
                                      const FacetModes& modes) {
    refinement = nullptr;
    return brief_call([&] {
        REFINEMENT* made = create<REFINEMENT>();
        made->add_use();
        made->set_limits(limits);
        made->set_modes(modes);
        // Handed out last, so that a failure on the way leaves the caller with null.
        refinement = made;
    });
}

outcome KAPI_FACET::set_entity_refinement(ENTITY* entity, REFINEMENT* refinement, bool children) {
    return brief_call([&] {
        require_alive(entity);
        replace_refinement(entity, refinement);
        if (children) {
            for (FACE* face : faces_of(entity)) replace_refinement(face, refinement);
        }
        // Drops the faceting of the whole top entity, because neighbouring faces were faceted
        // together with this one.
        KeptFacetings::instance().forget(top_owner(entity));
    });
}

outcome KAPI_FACET::remove_entity_refinements(ENTITY* entity) {
    return brief_call([&] {
        require_alive(entity);
        for (ENTITY* holder : entity_and_below(entity)) replace_refinement(holder, nullptr);
    });
}

outcome KAPI_FACET::delete_entity_facets(ENTITY* entity, bool descendants) {
    return brief_call([&] {
        require_alive(entity);
        if (descendants || entity_cast<FACE>(entity)) KeptFacetings::instance().forget(top_owner(entity));
    });
}

outcome KAPI_FACET::set_mesh_manager(MESH_MANAGER* manager) {
    // Storing null for the special pointer lets the other functions test for null alone.
    installed_manager = manager == no_mesh_manager() ? nullptr : manager;
    return {};
}

outcome KAPI_FACET::facet_entity(ENTITY* entity) {
    return api_call([&] {
        require_alive(entity);
        ENTITY* top = top_owner(entity);
        const std::vector<FACE*> faces = faces_of(entity);
        const std::shared_ptr<const Faceting> faceting = entity == top
                                                             ? std::make_shared<const Faceting>(top, faces)
                                                             : KeptFacetings::instance().covering(top, faces);
        std::vector<detail::RefinedFacets> meshes;
        // The meshes point into faceting, which must therefore outlive them.
        for (FACE* face : faces) meshes.push_back({&faceting->facets(face), refinement_of(face)});
        if (installed_manager) detail::output_entity(*installed_manager, entity, meshes);
        // Checked only after the output, so that one failed face does not keep the others from the
        // manager.
        for (const detail::RefinedFacets& mesh : meshes) check_outcome(mesh.facets->result);
    });
}

outcome KAPI_LEGACY::compute_face_faceting(FACE* face) {
    return api_call([&] {
        require_alive(face);
        require(face->kind() == EntityKind::kFace, error::kWrongEntityType);
        const std::shared_ptr<const Faceting> faceting =
            KeptFacetings::instance().covering(top_owner(face), {face});
        // Here the check comes before the output, so a failed face never reaches the manager.
        check_outcome(faceting->facets(face).result);
        if (installed_manager)
            detail::output_face(*installed_manager, {&faceting->facets(face), refinement_of(face)});
    });
}

}  // namespace VEK
