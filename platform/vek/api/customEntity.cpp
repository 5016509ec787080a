/*
 * Attaches callers' own definitions to entities as attributes and carries them through copying,
 * rollback, saving and restoring. An attribute's state points to a shared holder that owns the
 * definition, and backups of the state may share that holder until `get_def_for_update` separates
 * them. A registry guarded by a mutex maps names to the objects that save and restore; the
 * factories registered with it create attributes that know their restorer. Events on the owner are
 * passed to the definition, and for most of them a refusal fails the operation.
 */
#include "platform/vek/api/customEntity.h"

#include <map>
#include <mutex>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"

namespace VEK {

using namespace KAPI_CUSTOM_ENTITY;

// Owns one definition on behalf of every state that points here; the definition goes with the last
// of them.
struct CustomAttribState::Holder {
    struct Destroy {
        void operator()(entity_def* def) const { def->destroy(); }
    };

    std::unique_ptr<attrib_def, Destroy> def;
    /// The state whose open delta added the definition or last backed it up.
    const DELTA_STATE* changed_after = nullptr;
};

namespace {

/// The registered kinds, by each of their names.
struct SavedKinds {
    std::mutex mutex;
    // The pointers are not owned; a saver takes its entries out in its destructor. The transparent
    // comparison lets a lookup use a C string directly.
    std::map<std::string, save_restore_def*, std::less<>> by_name;
};

SavedKinds& saved_kinds() {
    // Never destroyed: kinds leave it while their own libraries unload, in any order.
    static SavedKinds& kinds = *new SavedKinds;
    return kinds;
}

// The state must be one of an `ATTRIB_CUSTOM`, as the cast is unchecked. Null after `release`, or
// where the holder is empty.
attrib_def* def_of(const EntityState& state) {
    const auto& holder = static_cast<const CustomAttribState&>(state).holder;
    return holder ? holder->def.get() : nullptr;
}

// Null without a definition, or where no saver is registered under its type name.
save_restore_def* saver_of(const attrib_def* def) {
    if (!def) return nullptr;
    const std::lock_guard lock(saved_kinds().mutex);
    const auto found = saved_kinds().by_name.find(def->type_name());
    return found == saved_kinds().by_name.end() ? nullptr : found->second;
}

/// Points a new definition at the copies of the entities that it refers to, where they were copied.
void sync_with_copies(attrib_def& def, const CopyMap& copy_of) {
    std::vector<ENTITY*> entities(def.num_entities());
    if (entities.empty()) return;
    require(def.entities(entities.data()), error::kFailed);
    for (ENTITY*& entity : entities) {
        // Entities that were not copied stay as they are. For a definition that refers to A and B
        // where only A was copied, `sync` gets the copy of A and then B, in the order in which
        // `entities` listed them.
        if (ENTITY* copy = copy_of(entity)) entity = copy;
    }
    require(def.sync(sync_context(entities)), error::kFailed);
}

}  // namespace

namespace KAPI_CUSTOM_ENTITY {

entity_def::~entity_def() = default;
void entity_def::destroy() { delete this; }
int entity_def::version() const { return 0; }
void entity_def::debug(std::FILE* file) const { std::fprintf(file, "\tType: %s\n", type_name()); }
// Unless overridden, a copy for another owner is made just like a backup.
entity_def* entity_def::copy(const copy_context&) const { return copy_for_backup(); }
std::uint64_t entity_def::num_entities() const { return 0; }
bool entity_def::entities(ENTITY**) const { return true; }
bool entity_def::sync(const sync_context&) { return true; }
bool entity_def::roll_notify(const roll_notify_context&) const { return true; }

attrib_def* attrib_def_context::get_def_for_update() const { return attrib_->get_def_for_update(); }

// The defaults agree to everything. A definition overrides an event to react to it, or returns
// false to make the operation fail.
bool attrib_def::copyable() const { return true; }
bool attrib_def::moveable() const { return true; }
bool attrib_def::savable() const { return true; }
bool attrib_def::switch_hs_owner(const switch_hs_owner_context&) const { return true; }
bool attrib_def::lose_owner(const lose_owner_context&) const { return true; }
bool attrib_def::split_owner(const split_owner_context&) const { return true; }
bool attrib_def::merge_owner(const merge_owner_context&) const { return true; }
bool attrib_def::trans_owner(const trans_owner_context&) const { return true; }
bool attrib_def::trans_owner_list(const trans_owner_context& context, ENTITY_LIST&) const {
    // The list is ignored here, so a definition that needs only the transform can override
    // `trans_owner` alone.
    return trans_owner(context);
}
bool attrib_def::lop_change_owner(const lop_change_owner_context&) const { return true; }
bool attrib_def::replace_owner_surface(const replace_owner_surface_context&) const { return true; }
bool attrib_def::replace_owner_curve(const replace_owner_curve_context&) const { return true; }
bool attrib_def::replace_owner_position(const replace_owner_position_context&) const { return true; }
bool attrib_def::replace_owner(const replace_owner_context&) const { return true; }
bool attrib_def::copy_owner(const copy_owner_context&) const { return true; }

save_restore_def::~save_restore_def() {
    const std::lock_guard lock(saved_kinds().mutex);
    // One saver may stand under two names. A name that another saver has since taken over points
    // elsewhere and is left alone.
    std::erase_if(saved_kinds().by_name, [this](const auto& entry) {
        if (entry.second == this) unregister_attrib_kind(entry.first);
        return entry.second == this;
    });
}

const char* save_restore_def::get_alternative_save_name() const { return nullptr; }
const char* save_restore_def::get_alternative_restore_name() const { return nullptr; }

edit_attrib_def::~edit_attrib_def() = default;

outcome add_attrib(ENTITY* owner, attrib_def* def, ATTRIB_CUSTOM*& attrib) {
    attrib = nullptr;
    return brief_call([&] {
        require(def != nullptr, error::kNullInput);
        // A definition belongs to one attribute; with two, both holders would destroy it.
        require(def->get_attrib() == nullptr);
        auto* added = attach<ATTRIB_CUSTOM>(owner);
        // From here the attribute owns the definition. If an earlier step fails, it is still the
        // caller's.
        added->set_def(def);
        attrib = added;
    });
}

outcome edit_attrib(edit_attrib_def& editor) {
    return brief_call([&] {
        require_alive(editor.get_attrib());
        require(editor.edit(attrib_def_context(editor.get_attrib())), error::kFailed);
    });
}

outcome set_save_restore_def(const char* name, save_restore_def* def) {
    return catch_failure([&] {
        require(name && def, error::kNullInput);
        const std::lock_guard lock(saved_kinds().mutex);
        // The alternative name lets records that were written under it be restored by the same
        // saver. Registering a name again replaces its former saver.
        for (const char* known_as : {name, def->get_alternative_restore_name()}) {
            if (!known_as) continue;
            saved_kinds().by_name[known_as] = def;
            // The factory keeps the bare pointer, which is why the saver's destructor must
            // unregister each name.
            register_attrib_kind(known_as, [def] { return std::make_shared<ATTRIB_CUSTOM>(def); });
        }
    });
}

}  // namespace KAPI_CUSTOM_ENTITY

// Gives up this state's share only; the definition lives on while another state holds it.
void CustomAttribState::release() { holder.reset(); }

attrib_def* ATTRIB_CUSTOM::get_def() const { return def_of(state()); }

void ATTRIB_CUSTOM::set_def(attrib_def* def) {
    edit().holder = hold(def);
    // Marks the definition as new in the open delta, so that `get_def_for_update` need not back it
    // up again there.
    state().holder->changed_after = stream()->current_state();
}

attrib_def* ATTRIB_CUSTOM::get_def_for_update() {
    require(get_def() != nullptr, error::kDeletedEntity);
    // One backup a delta is enough, unless an outer bracket may have to return to the present value.
    const bool is_covered = state().holder->changed_after == stream()->current_state() &&
                            state().holder.use_count() == 1 && Bracket::depth() <= 1;
    // `edit` may make a backup that shares the holder and so raises its use count. The count in
    // `is_covered` therefore has to be read before this call.
    std::shared_ptr<State::Holder>& holder = edit().holder;
    // A count of one means that no backup shares the holder, and nothing has to be copied.
    if (!is_covered && holder.use_count() > 1) {
        // The backups get the copy, so that the attribute keeps its definition with the caller's data in it.
        std::shared_ptr<State::Holder> own = hold(get_def()->copy_for_backup());
        require(own->def != nullptr, error::kFailed);
        // Say the state and its backup share holder H1 with definition D, and `own` is H2 with the
        // copy. After the swap, H1 has the copy and H2 has D; the state then moves to H2 while the
        // backup stays on H1. Pointers to D that the caller holds remain valid.
        std::swap(own->def, holder->def);
        // Without this mark, the next update in the same delta would copy again.
        own->changed_after = stream()->current_state();
        holder = std::move(own);
    }
    return get_def();
}

// Takes ownership and points the definition back at this attribute. Null is accepted and gives an
// empty holder, for which `get_def` returns null.
std::shared_ptr<CustomAttribState::Holder> ATTRIB_CUSTOM::hold(entity_def* def) const {
    auto holder = std::make_shared<State::Holder>();
    holder->def.reset(static_cast<attrib_def*>(def));
    if (def) holder->def->attrib_ = const_cast<ATTRIB_CUSTOM*>(this);
    return holder;
}

const char* ATTRIB_CUSTOM::type_name() const { return "custom attribute"; }
bool ATTRIB_CUSTOM::copyable() const { return get_def() && get_def()->copyable(); }
bool ATTRIB_CUSTOM::moveable() const { return get_def() && get_def()->moveable(); }

void ATTRIB_CUSTOM::copy_to(ENTITY* new_owner, const CopyMap& copy_of) const {
    // The attribute comes first because the definition's `copy` receives it in its context. If no
    // definition results, the attribute is removed again.
    auto* copy = attach<ATTRIB_CUSTOM>(new_owner);
    copy->set_def(static_cast<attrib_def*>(get_def()->copy(copy_context(copy))));
    if (copy->get_def()) {
        sync_with_copies(*copy->get_def(), copy_of);
    } else {
        copy->remove();
    }
}

const char* ATTRIB_CUSTOM::save_name(const EntityState& state) const {
    const attrib_def* def = def_of(state);
    const save_restore_def* saver = saver_of(def);
    // `saver_of` returns null for a null definition, so `def` can be used once a saver is known.
    if (!saver || !def->savable()) return nullptr;
    const char* alternative = saver->get_alternative_save_name();
    return alternative ? alternative : def->type_name();
}

// Works on the state it is given, which need not be the attribute's present one.
bool ATTRIB_CUSTOM::save(const EntityState& state, const save_context& context) const {
    save_restore_def* saver = saver_of(def_of(state));
    return saver && saver->save(context, def_of(state));
}

bool ATTRIB_CUSTOM::restore(EntityState& state, const restore_context& context) const {
    entity_def* def = nullptr;
    bool restored = false;
    // `restorer_` is the saver that the factory passed in. A failure is caught here so that a
    // definition already created can still be handed to a holder.
    const outcome result = catch_failure([&] { restored = restorer_ && restorer_->restore(context, def); });
    // The definition is the kernel's to dispose of even if its record was broken.
    static_cast<State&>(state).holder = hold(def);
    // Passes the failure on, now that the definition has an owner.
    check_outcome(result);
    // A restorer that reports success but delivers no definition counts as failed.
    return restored && def;
}

// Builds the event's context from this attribute followed by `data`, so the data must come in the
// order of the context's fields. Without a definition the event passes silently; a false answer
// becomes a failure.
template <class Context, class... Data>
void ATTRIB_CUSTOM::tell(bool (attrib_def::*event)(const Context&) const, const Data&... data) {
    const attrib_def* def = get_def();
    require(!def || (def->*event)(Context{attrib_def_context(this), data...}), error::kFailed);
}

void ATTRIB_CUSTOM::lose_owner() { tell(&attrib_def::lose_owner); }
void ATTRIB_CUSTOM::split_owner(ENTITY* piece) { tell(&attrib_def::split_owner, piece); }
void ATTRIB_CUSTOM::merge_owner(ENTITY* other, bool owner_dies) {
    tell(&attrib_def::merge_owner, other, owner_dies);
}
void ATTRIB_CUSTOM::copy_owner(ENTITY* derived) { tell(&attrib_def::copy_owner, derived); }
void ATTRIB_CUSTOM::replace_owner(ENTITY* replacement) {
    tell(&attrib_def::replace_owner, replacement, true);
}
void ATTRIB_CUSTOM::lop_change_owner() { tell(&attrib_def::lop_change_owner); }
void ATTRIB_CUSTOM::replace_owner_surface(const surface* replacement) {
    tell(&attrib_def::replace_owner_surface, replacement);
}
void ATTRIB_CUSTOM::replace_owner_curve(const curve* replacement) {
    tell(&attrib_def::replace_owner_curve, replacement);
}
void ATTRIB_CUSTOM::replace_owner_position(const position& replacement) {
    tell(&attrib_def::replace_owner_position, replacement);
}
void ATTRIB_CUSTOM::on_moved() { tell(&attrib_def::switch_hs_owner); }

void ATTRIB_CUSTOM::trans_owner(const transf& transform) {
    // The list starts with the owner alone and lasts only for this call.
    ENTITY_LIST transformed{owner()};
    require(!get_def() || get_def()->trans_owner_list({attrib_def_context(this), transform}, transformed),
            error::kFailed);
}

void ATTRIB_CUSTOM::on_rolled(RollEvent event) {
    // Unlike the other events, this one cannot stop the operation: both a false answer and a
    // failure are dropped, and the roll goes on.
    if (get_def()) catch_failure([&] { get_def()->roll_notify({this, event}); });
}

}  // namespace VEK
