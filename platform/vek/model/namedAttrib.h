#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/attrib.h"

namespace VEK {

enum class ga_split_action { kLose = 0, kKeep = 1, kCopy = 2 };
enum class ga_merge_action {
    kLose = 0,
    kKeepSurvivors = 1,
    kKeepDoomed = 2,
    /// The survivor's if it has one of the name, else the doomed entity's.
    kKeepOne = 3,
    kKeepAll = 4,
};
enum class ga_trans_action { kLose = 0, kIgnore = 1, kApply = 2 };
enum class ga_copy_action { kLose = 0, kKeep = 1, kCopy = 2 };

/// What becomes of a named attribute when something happens to its owner.
struct NamedActions {
    ga_split_action split = ga_split_action::kKeep;
    ga_merge_action merge = ga_merge_action::kKeepSurvivors;
    ga_trans_action transform = ga_trans_action::kIgnore;
    ga_copy_action copy = ga_copy_action::kCopy;
};

/// The index of the alternative is the value's type code.
using NamedValue =
    std::variant<std::monostate, std::int32_t, std::int64_t, double, std::string, position, vector, ENTITY*>;

struct NamedAttribState : EntityState {
    std::string name;
    NamedValue value;
    NamedActions actions;
};

/// A generic attribute: a name, perhaps a value, and four actions. Made with
/// `attach<ATTRIB_GEN_NAME>(owner, name, value, actions)`.
class ATTRIB_GEN_NAME final : public Rolled<NamedAttribState, ATTRIB> {
public:
    explicit ATTRIB_GEN_NAME(std::string name = {}, NamedValue value = {}, NamedActions actions = {});

    const char* type_name() const override;
    const std::string& name() const { return state().name; }
    const NamedValue& value() const { return state().value; }
    NamedActions actions() const { return state().actions; }

    void copy_to(ENTITY* new_owner, const CopyMap& copy_of) const override;
    const char* save_name(const EntityState& state) const override;
    bool save(const EntityState& state, const save_context& context) const override;
    bool restore(EntityState& state, const restore_context& context) const override;

    void split_owner(ENTITY* piece) override;
    void merge_owner(ENTITY* other, bool owner_dies) override;
    void trans_owner(const transf& transform) override;
};

/// The oldest attribute of that name, or null.
ATTRIB_GEN_NAME* find_named_attrib(const ENTITY* owner, std::string_view name);
/// Removes every attribute of that name.
void remove_named_attribs(ENTITY* owner, std::string_view name);

}  // namespace VEK
