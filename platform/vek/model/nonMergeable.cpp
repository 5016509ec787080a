#include "platform/vek/model/nonMergeable.h"

#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"

namespace VEK {
namespace {

constexpr char kSaveName[] = "non_mergeable";

class NonMergeableMark final : public ATTRIB {
public:
    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    void copy_to(ENTITY* new_owner, const CopyMap&) const override { set_non_mergeable(new_owner); }
    void split_owner(ENTITY* piece) override { set_non_mergeable(piece); }
    void replace_owner(ENTITY* replacement) override { set_non_mergeable(replacement); }
    void merge_owner(ENTITY* other, bool owner_dies) override {
        if (owner_dies) set_non_mergeable(other);
    }
};

const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<NonMergeableMark>(); });

}  // namespace

bool is_non_mergeable(const ENTITY* entity) { return entity && find_attrib<NonMergeableMark>(entity); }

void set_non_mergeable(ENTITY* entity, bool marked) {
    require_alive(entity);
    auto* mark = find_attrib<NonMergeableMark>(entity);
    if (marked && !mark) attach<NonMergeableMark>(entity);
    if (!marked && mark) mark->remove();
}

}  // namespace VEK
