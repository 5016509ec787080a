#pragma once

#include <memory>

#include "platform/vek/api/clashMesh.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// What the application attaches to a body or an instance. The kernel only hands it back.
class AD3_AP;
/// A body or an instance of one `ACD`, until its `erase_all`.
class AD3_NODE;

/// What a callback returns; 0 is success.
using AD3F_OUTCOME = int;

enum class ACD_COLLISION_COMPUTATION_MODE { kFirstHit = 0, kAllInstancePairs = 1, kAllFacePairs = 2 };
enum class ACD_EXCLUDE_TYPES { kNone = 0, kContacts = 1 };
enum class ACD_TOUCH_STATUS { kGoOn = 0, kTouching = 1, kNoContact = 2 };

/// One end of a closest approach.
struct ACD_CLAP_DATA {
    /// Where the instance has it.
    position point;
    /// The vertex, edge or face of the lowest dimension there; null for a mesh.
    ENTITY* entity = nullptr;
    /// The instance's number.
    int index = 0;
};

/// Finds collisions and distances between placed instances of bodies and meshes, on their exact geometry. Two
/// collide when they come within `resabs`, or when one has a part in the other's material; a closed mesh has
/// material. Bodies may be in any stream, are read afresh by each computation, and are never changed.
class ACD {
public:
    /// Both are given the application pointers of a body that was added as null, and of its instance. The box
    /// is in the body's own space: the least x, y and z, then the greatest.
    using body_box_callback = AD3F_OUTCOME (*)(AD3_AP* body, AD3_AP* instance, double* box);
    using load_body_callback = AD3F_OUTCOME (*)(AD3_AP* body, AD3_AP* instance, BODY** loaded);

    static constexpr unsigned kExcludeFacesInContact = 1;

    ACD();
    ~ACD();

    /// A null body is loaded through the callback, once its box meets that of another.
    outcome add_body(AD3_AP* ap, BODY* body, AD3_NODE** node);
    /// Copies the mesh as it is now.
    outcome add_mesh_body(AD3_AP* ap, const AD3_MESH* mesh, AD3_NODE** node);
    /// Instances are numbered from 1, in the order in which they are added.
    outcome add_instance(AD3_NODE* body, const transf& placement, AD3_AP* ap, AD3_NODE** node);
    outcome get_instance_node(int index, AD3_NODE** node) const;
    outcome move_instance(AD3_NODE* instance, const transf& placement);
    /// Drops the bodies, instances, filters and results, and keeps the settings.
    outcome erase_all();

    void set_callback_body_box(body_box_callback callback);
    void set_callback_load_zodu_body(load_body_callback callback);

    /// Only pairs with both instances in the list are tested. A count of 0 removes the filter.
    outcome set_active_collision_filter(int count, AD3_NODE* const* instances);
    /// The same for pairs with at least one.
    outcome set_tool_filter(int count, AD3_NODE* const* instances);
    /// Only pairs with an instance that was added or moved since the last computation are tested.
    void set_moving_collisions(bool on);
    void set_exclude_types(ACD_EXCLUDE_TYPES types);
    void set_exclude_faces_options(unsigned options);
    /// The most pairs of instances, or of faces, that a computation finds; none unless positive.
    void set_maximum_collisions_limit(int limit);
    /// Whether `compute_collisions` without a mode finds all pairs of faces, or stops at the first hit.
    void set_all_collisions(bool all);

    outcome compute_collisions(bool* found);
    outcome compute_collisions(ACD_COLLISION_COMPUTATION_MODE mode, bool* found);
    /// Two entries for each pair of faces that was found, each face with the pointer of its instance.
    outcome get_collisions(vek_array<FACE*>& faces, vek_array<AD3_AP*>& aps) const;
    outcome get_colliding_instance_pairs(vek_array<AD3_AP*>& first, vek_array<AD3_AP*>& second) const;

    /// Between the faces and wires, whatever material those enclose. Nothing is found beyond a positive
    /// `reach`.
    outcome compute_closest_approach(AD3_NODE* first, AD3_NODE* second, double reach, bool* found);
    /// Fails unless the last computation found one.
    outcome get_closest_approach_data(ACD_CLAP_DATA* first, ACD_CLAP_DATA* second) const;

    /// Both move the instance by `most`, or until it touches one that the filters pair it with. `travelled`
    /// may be null, and is 0 where it collides already. Angles are in radians.
    outcome translate_to_touch(AD3_NODE* instance, double most, const unit_vector& direction,
                               double* travelled);
    outcome rotate_to_touch(AD3_NODE* instance, double most, const position& pivot, const unit_vector& axis,
                            double* travelled);

    /// Begins a bisection for the value, from a free `start` towards `end`, at which a motion that only the
    /// caller knows makes the first contact. The flags can narrow what counts as one, as the settings of
    /// those names do.
    outcome step_to_touch_begin(double start, double end, double tolerance, bool exclude_contacts,
                                bool moving_only);
    /// Tests the instances, which the caller has placed for `value`, and gives the value to try next. Until
    /// something collides, `first_colliding` is the end.
    outcome step_to_touch(double value, double* next, double* last_free, double* first_colliding,
                          ACD_TOUCH_STATUS* status);
    outcome step_to_touch_end();

private:
    class Scene;

    std::unique_ptr<Scene> scene_;
};

/// How two placed bodies, lumps, shells, faces, edges or vertices lie to each other.
class KAPI_ACD_ENTITY_ENTITY {
public:
    /// Only material encloses. Without any, two overlap only where one passes through a face of the other.
    enum collision_kind { kApart = -1, kContact = 0, kOverlap = 1, kEnclosed = 2 };

    KAPI_ACD_ENTITY_ENTITY(ENTITY* first, const transf& first_placement, ENTITY* second,
                           const transf& second_placement)
        : first_(first),
          second_(second),
          first_placement_(first_placement),
          second_placement_(second_placement) {}

    /// Whether a contact is reported as an overlap, as it is at first.
    outcome set_contact_is_collision(bool on);
    outcome compute_collisions(collision_kind& kind) const;

private:
    ENTITY* first_;
    ENTITY* second_;
    transf first_placement_;
    transf second_placement_;
    bool contact_is_collision_ = true;
};

}  // namespace VEK

using VEK::ACD;
using VEK::KAPI_ACD_ENTITY_ENTITY;
