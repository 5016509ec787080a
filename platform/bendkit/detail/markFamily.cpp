/*
 * Keeps short value lists on kernel entities as custom attributes and carries them along when
 * modelling changes those entities. Writes and the split, replace, copy and merge callbacks all
 * end in `offer`, which decides whether the entity needs another mark. Reads and removals start
 * from `marks_on`, which picks out this family's marks. Saving writes the bare values, so
 * restoring depends on the family's layout.
 */
#include "platform/bendkit/detail/markFamily.h"

#include "platform/vek/api/attrib.h"
#include "platform/vek/model/walk.h"

namespace BK {

class MarkFamily::Mark final : public KAPI_CUSTOM_ENTITY::attrib_def {
public:
    Mark(const MarkFamily& family, MarkValues values) : family(family), values(std::move(values)) {}

    const char* type_name() const override { return family.name_; }
    entity_def* copy_for_backup() const override { return new Mark(*this); }

    bool split_owner(const split_owner_context& context) const override {
        return family.offer(context.piece, values);
    }
    bool replace_owner(const replace_owner_context& context) const override {
        return family.offer(context.other, values);
    }
    bool copy_owner(const copy_owner_context& context) const override {
        return family.offer(context.copy, values);
    }
    bool merge_owner(const merge_owner_context& context) const override {
        // An owner that survives the merge keeps its mark and passes nothing on; only a deleted
        // one offers its values to the other entity.
        return !context.owner_deleted || family.offer(context.other, values);
    }

    const MarkFamily& family;
    const MarkValues values;
};

MarkFamily::MarkFamily(const char* name, std::string_view layout, Count count)
    : name_(name), layout_(layout), count_(count) {
    // The kernel gets this object's address, and marks refer to it too, so a family must stay in
    // place while either is in use.
    KAPI_CUSTOM_ENTITY::set_save_restore_def(name, this);
}

std::vector<const MarkFamily::Mark*> MarkFamily::marks_on(const ENTITY* entity) const {
    std::vector<const Mark*> marks;
    if (!entity) return marks;
    for (const ATTRIB_CUSTOM* attrib : VEK::find_attribs<ATTRIB_CUSTOM>(entity)) {
        const auto* mark = dynamic_cast<const Mark*>(attrib->get_def());
        if (mark && &mark->family == this) marks.push_back(mark);
    }
    return marks;
}

std::vector<MarkValues> MarkFamily::read_all(const ENTITY* entity) const {
    std::vector<MarkValues> all;
    for (const Mark* mark : marks_on(entity)) all.push_back(mark->values);
    return all;
}

bool MarkFamily::offer(ENTITY* entity, const MarkValues& values) const {
    // In a `kOne` family any held mark wins over the offered one. In a `kMany` family only an
    // equal one does: 3 offered to an entity that has 7 is added, a second 3 is not.
    const auto suffices = [&](const Mark* held) { return count_ == Count::kOne || held->values == values; };
    if (std::ranges::any_of(marks_on(entity), suffices)) return true;
    auto* mark = new Mark(*this, values);
    ATTRIB_CUSTOM* attrib = nullptr;
    if (!KAPI_CUSTOM_ENTITY::add_attrib(entity, mark, attrib).ok()) mark->destroy();
    return attrib != nullptr;
}

bool MarkFamily::write(ENTITY* entity, const MarkValues& values) const {
    // An equal mark stays untouched. A different one has to go first, or `offer` would let it
    // stand.
    if (count_ == Count::kOne && read_all(entity) != std::vector(1, values)) remove(entity);
    return offer(entity, values);
}

bool MarkFamily::remove(ENTITY* entity) const {
    bool removed = false;
    for (const Mark* mark : marks_on(entity)) removed |= KAPI_ATTRIB::remove_attrib(mark->get_attrib()).ok();
    return removed;
}

bool MarkFamily::remove_below(ENTITY* entity) const {
    bool removed = false;
    for (ENTITY* owner : VEK::entity_and_below(entity)) removed |= remove(owner);
    return removed;
}

bool MarkFamily::save(const VEK::save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) {
    for (const MarkValue& value : static_cast<const Mark*>(def)->values) {
        if (const auto* real = std::get_if<double>(&value)) {
            context.write_double(*real);
        } else {
            context.write_int64(std::get<std::int64_t>(value));
        }
    }
    return true;
}

bool MarkFamily::restore(const VEK::restore_context& context, KAPI_CUSTOM_ENTITY::entity_def*& def) {
    MarkValues values;
    // The letters replay the order and types of the writes: "idi" reads an integer, a real and an
    // integer. Data saved under one layout cannot be read under another.
    for (const char letter : layout_)
        values.push_back(letter == 'd' ? MarkValue(context.read_double()) : MarkValue(context.read_int64()));
    def = new Mark(*this, std::move(values));
    return true;
}

}  // namespace BK
