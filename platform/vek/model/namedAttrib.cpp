/*
 * Keeps a name and a typed value on an entity, and follows the attribute's own four actions when
 * the owner is split, merged, transformed or copied. Saving writes the fields in a fixed order
 * that restoring must repeat. The variant's index is saved ahead of the value and picks the
 * function that reads it back, so writers, readers and variant have to change together.
 */
#include "platform/vek/model/namedAttrib.h"

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attribRecord.h"

namespace VEK {
namespace {

constexpr char kSaveName[] = "named";

// Initialised for its side effect, before the attribute kind is needed by name. The maker gives an
// attribute with an empty name and no value.
const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<ATTRIB_GEN_NAME>(); });

// `std::visit` needs an overload for each alternative of `NamedValue`. No value writes nothing,
// since type code 0 already tells it, and its reader consumes nothing.
struct ValueWriter {
    const save_context& context;

    void operator()(std::monostate) const {}
    void operator()(std::int32_t value) const { context.write_int(value); }
    void operator()(std::int64_t value) const { context.write_int64(value); }
    void operator()(double value) const { context.write_double(value); }
    void operator()(const std::string& value) const { context.write_string(value); }
    void operator()(const position& value) const { context.write_position(value); }
    void operator()(const vector& value) const { context.write_vector(value); }
    void operator()(const ENTITY* value) const { context.write_entity(value); }
};

/// In the order of the type codes.
constexpr NamedValue (*kValueReaders[])(const restore_context&) = {
    [](const restore_context&) { return NamedValue(); },
    [](const restore_context& context) { return NamedValue(context.read_int()); },
    [](const restore_context& context) { return NamedValue(context.read_int64()); },
    [](const restore_context& context) { return NamedValue(context.read_double()); },
    [](const restore_context& context) { return NamedValue(context.read_string()); },
    [](const restore_context& context) { return NamedValue(context.read_position()); },
    [](const restore_context& context) { return NamedValue(context.read_vector()); },
    [](const restore_context& context) { return NamedValue(context.read_entity()); },
};
// Catches a missing reader but not a wrong order: code 4 must read a string and code 7 an entity.
static_assert(std::size(kValueReaders) == std::variant_size_v<NamedValue>);

// Checks the number before it becomes an enumerator or an index into `kValueReaders`, so a damaged
// file fails with `error::kFile`. With a last choice of 2, the numbers 0 to 2 pass and 3 fails.
template <class Choice>
Choice read_choice(const restore_context& context, Choice last) {
    const std::int32_t number = context.read_int();
    require(number >= 0 && number <= static_cast<std::int32_t>(last), error::kFile);
    return static_cast<Choice>(number);
}

}  // namespace

ATTRIB_GEN_NAME::ATTRIB_GEN_NAME(std::string name, NamedValue value, NamedActions actions) {
    State& fields = edit();
    fields.name = std::move(name);
    fields.value = std::move(value);
    fields.actions = actions;
}

const char* ATTRIB_GEN_NAME::type_name() const { return kSaveName; }
const char* ATTRIB_GEN_NAME::save_name(const EntityState&) const { return kSaveName; }

// With `kLose` the original itself loses the attribute, hence the cast, and the copy gets none.
// With `kKeep` only the original has it.
void ATTRIB_GEN_NAME::copy_to(ENTITY* new_owner, const CopyMap& copy_of) const {
    if (actions().copy == ga_copy_action::kLose) const_cast<ATTRIB_GEN_NAME*>(this)->remove();
    if (actions().copy != ga_copy_action::kCopy) return;
    NamedValue copied = value();
    // The copy should refer to the counterpart that `copy_of` gives, not to the original's entity.
    if (auto* entity = std::get_if<ENTITY*>(&copied)) *entity = copy_of(*entity);
    attach<ATTRIB_GEN_NAME>(new_owner, name(), std::move(copied), actions());
}

// Reads the state it is handed, not the current one that `name()` and `value()` would give.
bool ATTRIB_GEN_NAME::save(const EntityState& state, const save_context& context) const {
    const auto& fields = static_cast<const State&>(state);
    context.write_string(fields.name);
    context.write_int(static_cast<std::int32_t>(fields.actions.split));
    context.write_int(static_cast<std::int32_t>(fields.actions.merge));
    context.write_int(static_cast<std::int32_t>(fields.actions.transform));
    context.write_int(static_cast<std::int32_t>(fields.actions.copy));
    context.write_int(static_cast<std::int32_t>(fields.value.index()));
    std::visit(ValueWriter{context}, fields.value);
    return true;
}

bool ATTRIB_GEN_NAME::restore(EntityState& state, const restore_context& context) const {
    auto& fields = static_cast<State&>(state);
    fields.name = context.read_string();
    // Braces evaluate their items from left to right, which keeps the reads in the order of
    // `save`; arguments in parentheses would have no such guarantee.
    fields.actions = {
        read_choice(context, ga_split_action::kCopy), read_choice(context, ga_merge_action::kKeepAll),
        read_choice(context, ga_trans_action::kApply), read_choice(context, ga_copy_action::kCopy)};
    // The largest code allowed is 7, as there are eight readers.
    fields.value = kValueReaders[read_choice(context, std::size(kValueReaders) - 1)](context);
    return true;
}

// With `kKeep` neither test holds, so the attribute stays on the original and the piece gets none.
// An entity value is copied as it is, so both attributes then refer to the same entity.
void ATTRIB_GEN_NAME::split_owner(ENTITY* piece) {
    if (actions().split == ga_split_action::kCopy) attach<ATTRIB_GEN_NAME>(piece, name(), value(), actions());
    if (actions().split == ga_split_action::kLose) remove();
}

// Decides for one side of the merge, by this attribute's own action. On the survivor it goes with
// `kLose` and `kKeepDoomed`. On the doomed entity it moves to `other` itself, not as a copy. If
// both have the name "a" under `kKeepOne`, the survivor's stays and the doomed one's is not moved.
void ATTRIB_GEN_NAME::merge_owner(ENTITY* other, bool owner_dies) {
    using enum ga_merge_action;
    const ga_merge_action action = actions().merge;
    if (!owner_dies) {
        if (action == kLose || action == kKeepDoomed) remove();
    } else if (action == kKeepDoomed || action == kKeepAll ||
               (action == kKeepOne && !find_named_attrib(other, name()))) {
        other->add_attrib(this);
    }
}

// Only positions and vectors change under `kApply`; numbers, strings and entities stay as they
// are.
void ATTRIB_GEN_NAME::trans_owner(const transf& transform) {
    if (actions().transform == ga_trans_action::kLose) remove();
    if (actions().transform != ga_trans_action::kApply) return;
    if (const auto* point = std::get_if<position>(&value())) set(&State::value, *point * transform);
    if (const auto* direction = std::get_if<vector>(&value())) set(&State::value, *direction * transform);
}

// Takes the first match in the owner's list, passing over attributes of other kinds. `owner` must
// not be null.
ATTRIB_GEN_NAME* find_named_attrib(const ENTITY* owner, std::string_view name) {
    for (ATTRIB* attrib : owner->attribs()) {
        auto* named = entity_cast<ATTRIB_GEN_NAME>(attrib);
        if (named && named->name() == name) return named;
    }
    return nullptr;
}

void remove_named_attribs(ENTITY* owner, std::string_view name) {
    // The attributes are gathered by one call before the first is removed.
    for (ATTRIB_GEN_NAME* attrib : find_attribs<ATTRIB_GEN_NAME>(owner)) {
        if (attrib->name() == name) attrib->remove();
    }
}

}  // namespace VEK
