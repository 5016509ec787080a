#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vek/model/entity.h"

namespace VEK {

class position;
class restore_context;
class save_context;

/// Gives the copy of an entity that the same call copied; null for any other.
using CopyMap = std::function<ENTITY*(const ENTITY*)>;

/// The families by which attributes can be filtered.
enum class AttribFamily { kOther = 0, kExchangeId = 4 };

/// Data that rides on an entity and hears what happens to it. A kind derives from `Rolled<ItsState, ATTRIB>`,
/// is made with `attach`, and overrides the events that it cares for. An event may call the kernel.
class ATTRIB : public Rolled<EntityState> {
public:
    ATTRIB() = default;

    EntityKind kind() const final { return EntityKind::kAttrib; }

    virtual AttribFamily family() const { return AttribFamily::kOther; }
    virtual bool copyable() const { return true; }
    virtual bool moveable() const { return true; }
    /// Attaches a copy to `new_owner`, a copy of the owner. A kind that does not override this is not copied.
    virtual void copy_to(ENTITY* /*new_owner*/, const CopyMap& /*copy_of*/) const {}

    /// The name of the kind's records in a file; null if this attribute is not saved. `state` is the
    /// attribute's own state or a backup of it.
    virtual const char* save_name(const EntityState& /*state*/) const { return nullptr; }
    /// Writes the kind's own fields of `state`.
    virtual bool save(const EntityState& /*state*/, const save_context& /*context*/) const { return true; }
    /// Reads them into `state`. The kind must be entered with `register_attrib_kind`.
    virtual bool restore(EntityState& /*state*/, const restore_context& /*context*/) const { return true; }

    /// The attribute is about to be deleted: it is being removed, or its owner is.
    virtual void lose_owner() {}
    /// `piece` was split off the owner, and is bare.
    virtual void split_owner(ENTITY* /*piece*/) {}
    /// The owner is merged with `other`; `owner_dies` tells which of the two goes.
    virtual void merge_owner(ENTITY* /*other*/, bool /*owner_dies*/) {}
    virtual void trans_owner(const transf& /*transform*/) {}
    /// `derived` was made from the owner, other than by copying.
    virtual void copy_owner(ENTITY* /*derived*/) {}
    /// `replacement` takes the owner's place.
    virtual void replace_owner(ENTITY* /*replacement*/) {}
    /// A local operation changes the owner.
    virtual void lop_change_owner() {}
    virtual void replace_owner_surface(const surface* /*replacement*/) {}
    virtual void replace_owner_curve(const curve* /*replacement*/) {}
    virtual void replace_owner_position(const position& /*replacement*/) {}

    /// Deletes the attribute and what it owns, after `lose_owner`.
    void remove();

protected:
    using Rolled::Rolled;

private:
    bool being_removed_ = false;
};

/// Enters a new attribute into the stream of `owner`, and puts it last among its attributes.
void attach_new(ENTITY* owner, std::shared_ptr<ATTRIB> attrib);

template <class T, class... Arguments>
T* attach(ENTITY* owner, Arguments&&... arguments) {
    T* attrib = new T(std::forward<Arguments>(arguments)...);
    attach_new(owner, std::shared_ptr<ATTRIB>(attrib));
    return attrib;
}

/// The attributes of class `T` on `owner`, oldest first.
template <std::derived_from<ATTRIB> T>
std::vector<T*> find_attribs(const ENTITY* owner) {
    std::vector<T*> found;
    for (ATTRIB* attrib : owner->attribs()) {
        if (T* typed = dynamic_cast<T*>(attrib)) found.push_back(typed);
    }
    return found;
}

/// The oldest attribute of class `T` on `owner`, or null.
template <std::derived_from<ATTRIB> T>
T* find_attrib(const ENTITY* owner) {
    for (ATTRIB* attrib : owner->attribs()) {
        if (T* typed = dynamic_cast<T*>(attrib)) return typed;
    }
    return nullptr;
}

// The events. Each goes to the attributes that the entity has when it is fired, and still has when their
// turn comes. Callbacks read the model, so fire an event when the graph is whole.

/// Removes all attributes of `owner`. `kill` does this itself.
void fire_lose(ENTITY* owner);
void fire_split(ENTITY* original, ENTITY* piece);
/// Tells the attributes of both, the survivor's first, and then removes those left on `doomed`. That must
/// still be alive, and is for the caller to kill.
void fire_merge(ENTITY* survivor, ENTITY* doomed);
/// Tells the attributes of `entity` and of all below it, each once.
void fire_transform(ENTITY* entity, const transf& transform);
/// Tells the attributes of `entity` and of nothing below it: for maps that move its parts differently.
void fire_transform_alone(ENTITY* entity, const transf& transform);
/// Copies the copyable attributes of `original` alone to `copy`.
void fire_copy(const ENTITY* original, ENTITY* copy, const CopyMap& copy_of = {});
void fire_derived(ENTITY* original, ENTITY* derived);
void fire_replace(ENTITY* original, ENTITY* replacement);
/// For a face, edge or vertex that has just been given new geometry.
void fire_geometry_replaced(ENTITY* owner);

}  // namespace VEK
