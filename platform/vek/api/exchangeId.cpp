/*
 * Keeps exchange ids on entities as attributes, one attribute for each id, so that an entity can
 * carry several. The attribute class carries its id through copying, replacement of the owner,
 * saving and restoring. Its kind is registered during static initialization. The persistent-id
 * index goes another way, as a named attribute that is replaced on each setting.
 */
#include "platform/vek/api/exchangeId.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/namedAttrib.h"

namespace VEK {
namespace {

constexpr char kSaveName[] = "exchange_id";
constexpr char kPidIndexName[] = "pid_index";

struct ExchangeIdState : EntityState {
    DXID_DATA id;
};

class ExchangeId final : public Rolled<ExchangeIdState, ATTRIB> {
public:
    explicit ExchangeId(DXID_DATA id = {}) { edit().id = std::move(id); }

    const char* type_name() const override { return kSaveName; }
    AttribFamily family() const override { return AttribFamily::kExchangeId; }

    // The copy map is not used, which is why replace_owner can pass an empty one.
    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ExchangeId>(new_owner, state().id);
    }
    void replace_owner(ENTITY* replacement) override { copy_to(replacement, {}); }

    const char* save_name(const EntityState&) const override { return kSaveName; }
    bool save(const EntityState& state, const save_context& context) const override {
        const DXID_DATA& id = static_cast<const State&>(state).id;
        context.write_string(id.dx_name);
        context.write_string(id.dx_id);
        return true;
    }
    bool restore(EntityState& state, const restore_context& context) const override {
        // A braced list is evaluated from left to right, so dx_name is read before dx_id, as save
        // wrote them. Function arguments would not guarantee that order.
        static_cast<State&>(state).id = {context.read_string(), context.read_string()};
        return true;
    }
};

const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<ExchangeId>(); });

}  // namespace

outcome kapi_set_datax_id(ENTITY* entity, const DXID_DATA& id) {
    return brief_call([&] { attach<ExchangeId>(entity, id); });
}

outcome kapi_get_datax_id(const ENTITY* entity, vek_array<DXID_DATA>& ids) {
    ids.clear();
    return catch_failure([&] {
        require_alive(entity);
        // Inserting at the front reverses the order found: A, B, C come out as C, B, A.
        for (const ExchangeId* attrib : find_attribs<ExchangeId>(entity))
            ids.insert(ids.begin(), attrib->state().id);
    });
}

outcome kapi_remove_datax_id(ENTITY* entity) {
    return brief_call([&] {
        require_alive(entity);
        for (ExchangeId* attrib : find_attribs<ExchangeId>(entity)) attrib->remove();
    });
}

outcome KAPI_LEGACY::set_pid_index(ENTITY* entity, std::int32_t index) {
    return brief_call([&] {
        require_alive(entity);
        // Removing first keeps the index single: setting 5 and then 7 leaves 7 alone.
        remove_named_attribs(entity, kPidIndexName);
        attach<ATTRIB_GEN_NAME>(entity, kPidIndexName, index);
    });
}

}  // namespace VEK
