/*
 * Delivers events to the attributes of an entity, and makes and removes attributes. The fire
 * functions all go through `tell`, which walks the attribute list as it was at the start and
 * checks each attribute again before its turn, so callbacks may delete, move or add attributes
 * meanwhile. Removal runs `lose_owner` first and then deletes the attribute's tree; `kill` fires
 * it on an entity before recording any death.
 */
#include "platform/vek/model/attrib.h"

#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK {
namespace {

template <class Event>
void tell(const Children<ATTRIB>& attribs, const ENTITY* owner, Event event) {
    for (ATTRIB* attrib : attribs) {
        if (attrib->alive() && attrib->owner() == owner) event(*attrib);
    }
}

template <class Event>
void tell(const ENTITY* owner, Event event) {
    tell(owner->attribs(), owner, event);
}

}  // namespace

void ATTRIB::remove() {
    if (!alive() || being_removed_) return;
    // Clears the flag on every way out, also when `lose_owner` throws. While it is set, a nested
    // `remove` returns at once, so a callback that deletes the owner cannot start this again.
    struct Removal {
        bool& flag;
        ~Removal() { flag = false; }
    } removal{being_removed_ = true};
    const ENTITY* former = owner();
    lose_owner();
    // An attribute may save itself by moving to another owner.
    if (owner() == former) kill_tree(this);
}

void attach_new(ENTITY* owner, std::shared_ptr<ATTRIB> attrib) {
    require_alive(owner);
    // `enrol` uses the current stream, so the owner's has to be current before it.
    const StreamScope scope(owner);
    ATTRIB* attached = attrib.get();
    enrol(std::move(attrib));
    owner->add_attrib(attached);
}

void fire_lose(ENTITY* owner) {
    tell(owner, [](ATTRIB& attrib) { attrib.remove(); });
    // What the callbacks added meanwhile goes too, and so does an attribute whose own removal led here.
    tell(owner, [](ATTRIB& attrib) {
        attrib.remove();
        kill_tree(&attrib);
    });
}

void fire_split(ENTITY* original, ENTITY* piece) {
    tell(original, [=](ATTRIB& attrib) { attrib.split_owner(piece); });
}

void fire_merge(ENTITY* survivor, ENTITY* doomed) {
    // Read before the survivor's callbacks run: what they add to `doomed` hears no merge event,
    // but `fire_lose` still removes it.
    const Children<ATTRIB> of_doomed = doomed->attribs();
    tell(survivor, [=](ATTRIB& attrib) { attrib.merge_owner(doomed, false); });
    tell(of_doomed, doomed, [=](ATTRIB& attrib) { attrib.merge_owner(survivor, true); });
    fire_lose(doomed);
}

void fire_transform(ENTITY* entity, const transf& transform) {
    for (const ENTITY* owner : entity_and_below(entity)) {
        tell(owner, [&](ATTRIB& attrib) { attrib.trans_owner(transform); });
    }
}

void fire_transform_alone(ENTITY* entity, const transf& transform) {
    tell(entity, [&](ATTRIB& attrib) { attrib.trans_owner(transform); });
}

void fire_copy(const ENTITY* original, ENTITY* copy, const CopyMap& copy_of) {
    const CopyMap only_the_owner = [=](const ENTITY* entity) { return entity == original ? copy : nullptr; };
    tell(original, [&](const ATTRIB& attrib) {
        if (attrib.copyable()) attrib.copy_to(copy, copy_of ? copy_of : only_the_owner);
    });
}

void fire_derived(ENTITY* original, ENTITY* derived) {
    tell(original, [=](ATTRIB& attrib) { attrib.copy_owner(derived); });
}

void fire_replace(ENTITY* original, ENTITY* replacement) {
    tell(original, [=](ATTRIB& attrib) { attrib.replace_owner(replacement); });
}

void fire_geometry_replaced(ENTITY* owner) {
    tell(owner, [](ATTRIB& attrib) { attrib.lop_change_owner(); });
    // Reads the list afresh, so attributes that `lop_change_owner` added are told of the geometry
    // too.
    tell(owner, [=](ATTRIB& attrib) {
        if (const auto* face = entity_cast<FACE>(owner)) attrib.replace_owner_surface(face->equation());
        if (const auto* edge = entity_cast<EDGE>(owner)) attrib.replace_owner_curve(edge->equation());
        if (const auto* vertex = entity_cast<VERTEX>(owner)) attrib.replace_owner_position(vertex->coords());
    });
}

}  // namespace VEK
