/*
 * Marks entities with attributes that hold no data: being there is all they tell. One template
 * serves both marks, and its save name makes each a separate type, so they are found and
 * registered independently. Every way of passing a mark on goes through `put`, which keeps it from
 * being doubled.
 */
#include "platform/vek/model/nonMergeable.h"

#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"

namespace VEK {
namespace {

constexpr char kNonMergeable[] = "non_mergeable";
constexpr char kNonCombinable[] = "non_combinable";

template <const char* kSaveName>
class Mark final : public ATTRIB {
public:
    static bool is_on(const ENTITY* entity) { return entity && find_attrib<Mark>(entity); }

    // Repeating a call changes nothing: marking a marked entity or clearing an unmarked one falls
    // through both tests.
    static void put(ENTITY* entity, bool marked = true) {
        require_alive(entity);
        auto* mark = find_attrib<Mark>(entity);
        if (marked && !mark) attach<Mark>(entity);
        if (!marked && mark) mark->remove();
    }

    static bool register_kind() {
        return register_attrib_kind(kSaveName, [] { return std::make_shared<Mark>(); });
    }

    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    void copy_to(ENTITY* new_owner, const CopyMap&) const override { put(new_owner); }
    void split_owner(ENTITY* piece) override { put(piece); }
    void replace_owner(ENTITY* replacement) override { put(replacement); }
    // If the owner survives, its mark simply stays, so only a dying owner has to pass it on.
    void merge_owner(ENTITY* other, bool owner_dies) override {
        if (owner_dies) put(other);
    }
};

const bool kRegistered = Mark<kNonMergeable>::register_kind() && Mark<kNonCombinable>::register_kind();

}  // namespace

bool is_non_mergeable(const ENTITY* entity) { return Mark<kNonMergeable>::is_on(entity); }
void set_non_mergeable(ENTITY* entity, bool marked) { Mark<kNonMergeable>::put(entity, marked); }

bool is_non_combinable(const ENTITY* entity) { return Mark<kNonCombinable>::is_on(entity); }
void set_non_combinable(ENTITY* entity, bool marked) { Mark<kNonCombinable>::put(entity, marked); }

}  // namespace VEK
