/*
 * Stores a flat-bend record in an attribute of a face, and lets the attribute follow its owner
 * through copies, splits, merges, transforms, saving and restoring. The free functions at the end
 * are the way in from outside, since the attribute class is local to this file. They find the
 * attribute by its class and hand out the record by value.
 */
#include "platform/vek/model/flatBend.h"

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/topology.h"

namespace VEK {
namespace {

constexpr char kSaveName[] = "flat_bend";

struct FlatBendState : EntityState {
    flat_bend_record record;
};

class ATTRIB_FLAT_BEND final : public Rolled<FlatBendState, ATTRIB> {
public:
    ATTRIB_FLAT_BEND() = default;
    // Filling the state here is allowed because it links no entities.
    explicit ATTRIB_FLAT_BEND(const flat_bend_record& record) { edit().record = record; }

    const flat_bend_record& record() const { return state().record; }
    // Setting a record equal to the present one leaves nothing in history.
    void set_record(const flat_bend_record& record) { set(&State::record, record); }

    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    bool save(const EntityState& state, const save_context& context) const override {
        // The state comes as an argument, so one that is not the attribute's present state can be
        // written too.
        const flat_bend_record& fields = static_cast<const State&>(state).record;
        // The fields carry no names, so `restore` must read them in this very order and with
        // matching types.
        context.write_position(fields.first_point);
        context.write_vector(fields.first_normal);
        context.write_position(fields.second_point);
        context.write_vector(fields.second_normal);
        context.write_double(fields.inner_radius);
        context.write_double(fields.angle);
        context.write_double(fields.k_factor);
        // Written as 1 or 0; reading takes any number but 0 as true.
        context.write_int(fields.centre_on_front ? 1 : 0);
        context.write_int(fields.surface_type);
        context.write_vector(fields.towards_centre);
        return true;
    }

    bool restore(EntityState& state, const restore_context& context) const override {
        flat_bend_record& fields = static_cast<State&>(state).record;
        fields.first_point = context.read_position();
        fields.first_normal = read_direction(context);
        fields.second_point = context.read_position();
        fields.second_normal = read_direction(context);
        fields.inner_radius = context.read_double();
        fields.angle = context.read_double();
        fields.k_factor = context.read_double();
        fields.centre_on_front = context.read_int() != 0;
        fields.surface_type = context.read_int();
        fields.towards_centre = read_direction(context);
        return true;
    }

    // The copy gets an attribute of its own, so later changes to one record leave the other as it
    // is.
    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_FLAT_BEND>(new_owner, record());
    }
    void split_owner(ENTITY* piece) override { attach<ATTRIB_FLAT_BEND>(piece, record()); }
    // A dying owner hands the attribute to the survivor, unless that has a record already, which
    // then stays. If the owner lives on, nothing changes.
    void merge_owner(ENTITY* other, bool owner_dies) override {
        if (owner_dies && !find_attrib<ATTRIB_FLAT_BEND>(other)) other->add_attrib(this);
    }
    void trans_owner(const transf& transform) override {
        // Works on a copy and sets it as a whole, so the transform makes a single change.
        flat_bend_record moved = record();
        moved.first_point *= transform;
        moved.first_normal = transform_normal(moved.first_normal, transform);
        moved.second_point *= transform;
        moved.second_normal = transform_normal(moved.second_normal, transform);
        moved.towards_centre = transform_normal(moved.towards_centre, transform);
        // Lengths scale and angles do not: a radius of 2 under a scaling of 3 becomes 6, while
        // `angle` and `k_factor` stay.
        moved.inner_radius *= transform.scaling();
        set_record(moved);
    }

private:
    /// A file is outside input: a zero vector is a damaged record.
    static unit_vector read_direction(const restore_context& context) {
        const vector direction = context.read_vector();
        // The length is checked before normalising, which has no direction to give for a zero
        // vector.
        require(direction.len() > resnor, error::kFile);
        return normalise(direction);
    }
};

// The registration happens as this constant is initialised. The factory makes an attribute with
// default fields, for `restore` to overwrite.
const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<ATTRIB_FLAT_BEND>(); });

}  // namespace

void set_flat_bend_record(FACE* face, const flat_bend_record& record) {
    require_alive(face);
    // An existing attribute is changed in place, which keeps a face from getting a second one.
    if (auto* existing = find_attrib<ATTRIB_FLAT_BEND>(face)) {
        existing->set_record(record);
    } else {
        attach<ATTRIB_FLAT_BEND>(face, record);
    }
}

std::optional<flat_bend_record> find_flat_bend_record(const ENTITY* entity) {
    if (!entity) return {};
    // Empty for a null entity as for one without a record.
    const auto* attrib = find_attrib<ATTRIB_FLAT_BEND>(entity);
    if (!attrib) return {};
    return attrib->record();
}

void remove_flat_bend_record(ENTITY* entity) {
    if (!entity) return;
    while (auto* attrib = find_attrib<ATTRIB_FLAT_BEND>(entity)) attrib->remove();
}

bool is_flat_bend_record(const ATTRIB* attrib) {
    return dynamic_cast<const ATTRIB_FLAT_BEND*>(attrib) != nullptr;
}

}  // namespace VEK
