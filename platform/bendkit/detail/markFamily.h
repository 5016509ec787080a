#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/vek/api/customEntity.h"

namespace BK {

using MarkValue = std::variant<std::int64_t, double>;
using MarkValues = std::vector<MarkValue>;

/// One family of the toolkit's marks. A mark is a custom attribute that is saved, copied, and passed to split
/// pieces, survivors, replacements and derived entities. A null entity has no marks and takes none.
class MarkFamily final : private KAPI_CUSTOM_ENTITY::save_restore_def {
public:
    enum class Count {
        /// An entity has at most one mark of the family.
        kOne,
        /// It has one for each distinct value.
        kMany,
    };

    /// `layout` has a letter for each value: 'i' for a whole number, 'd' for a real one.
    explicit MarkFamily(const char* name, std::string_view layout = "", Count count = Count::kOne);

    bool has(const ENTITY* entity) const { return !read_all(entity).empty(); }
    /// Oldest first.
    std::vector<MarkValues> read_all(const ENTITY* entity) const;

    /// False, with the values as they were, for an unmarked entity.
    template <class... Values>
    bool get(const ENTITY* entity, Values&... values) const {
        const std::vector<MarkValues> marks = read_all(entity);
        if (marks.empty()) return false;
        auto stored = marks.front().begin();
        ((values = static_cast<Values>(std::get<Stored<Values>>(*stored++))), ...);
        return true;
    }

    /// In a family of `kOne`, replaces the entity's mark.
    template <class... Values>
    bool set(ENTITY* entity, Values... values) const {
        return write(entity, {static_cast<Stored<Values>>(values)...});
    }

    /// Both tell whether there was a mark to remove.
    bool remove(ENTITY* entity) const;
    bool remove_below(ENTITY* entity) const;

private:
    class Mark;

    template <class Value>
    using Stored = std::conditional_t<std::is_floating_point_v<Value>, double, std::int64_t>;

    std::vector<const Mark*> marks_on(const ENTITY* entity) const;
    bool write(ENTITY* entity, const MarkValues& values) const;
    /// Adds a mark unless the entity's own make it needless.
    bool offer(ENTITY* entity, const MarkValues& values) const;

    bool save(const VEK::save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) override;
    bool restore(const VEK::restore_context& context, KAPI_CUSTOM_ENTITY::entity_def*& def) override;

    const char* name_;
    std::string_view layout_;
    Count count_;
};

}  // namespace BK
