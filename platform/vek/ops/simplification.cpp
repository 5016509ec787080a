/*
 * Keeps a replacement surface on a face as an attribute, so that it follows the face through
 * copying, splitting, moving, saving and loading. The free functions are the way in: setting
 * replaces an earlier attribute, asking looks it up, and removing clears it from a whole entity.
 */
#include "platform/vek/ops/simplification.h"

#include "platform/vek/geometry/surface.h"
#include "platform/vek/io/detail/geometryPayload.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {
namespace {

// Serves as type name, save name and registration key at once. Changing it would cut off data
// saved under the old name.
constexpr char kSaveName[] = "unfold_simplification";

struct SimplificationState : EntityState {
    // The surface is const and shared between copies and split pieces. A change must therefore put
    // a new surface in its place, as trans_owner does, or the other owners would change too.
    std::shared_ptr<const surface> simplified;
};

class ATTRIB_SIMPLIFIED final : public Rolled<SimplificationState, ATTRIB> {
public:
    ATTRIB_SIMPLIFIED() = default;
    explicit ATTRIB_SIMPLIFIED(std::shared_ptr<const surface> simplified) {
        edit().simplified = std::move(simplified);
    }

    const surface* simplified() const { return state().simplified.get(); }
    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    // Writes exactly one string, and restore must read exactly one, or the data that follow would
    // be misread.
    bool save(const EntityState& state, const save_context& context) const override {
        context.write_string(io::encode_equation(*static_cast<const State&>(state).simplified));
        return true;
    }
    bool restore(EntityState& state, const restore_context& context) const override {
        static_cast<State&>(state).simplified = io::decode_equation(context.read_string());
        return true;
    }

    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_SIMPLIFIED>(new_owner, state().simplified);
    }
    void split_owner(ENTITY* piece) override { attach<ATTRIB_SIMPLIFIED>(piece, state().simplified); }
    void trans_owner(const transf& transform) override {
        std::shared_ptr<const surface> moved = transformed(*state().simplified, transform);
        // A surface that cannot follow the transform would no longer match its face, so the
        // attribute goes.
        if (!moved) {
            remove();
            return;
        }
        edit().simplified = std::move(moved);
    }
};

// Runs during static initialisation, so that the kind is known before a file is loaded.
const bool kRegistered =
    register_attrib_kind(kSaveName, [] { return std::make_shared<ATTRIB_SIMPLIFIED>(); });

}  // namespace

void set_simplification(FACE* face, std::shared_ptr<const surface> simplified) {
    require_alive(face);
    // Checked before the old attribute is removed, so a null surface leaves the face as it was.
    require(simplified != nullptr, error::kNullInput);
    if (auto* existing = find_attrib<ATTRIB_SIMPLIFIED>(face)) existing->remove();
    attach<ATTRIB_SIMPLIFIED>(face, std::move(simplified));
}

// The pointer is borrowed from the attribute and must not be kept beyond a change or removal of
// it.
const surface* simplification_of(const FACE* face) {
    const auto* attrib = face ? find_attrib<ATTRIB_SIMPLIFIED>(face) : nullptr;
    return attrib ? attrib->simplified() : nullptr;
}

void remove_simplification(ENTITY* entity) {
    require_alive(entity);
    std::vector<FACE*> faces = faces_of(entity);
    // Covers a face for which faces_of lists nothing, so that it is still cleared.
    if (auto* face = entity_cast<FACE>(entity); face && faces.empty()) faces.push_back(face);
    for (FACE* face : faces) {
        while (auto* attrib = find_attrib<ATTRIB_SIMPLIFIED>(face)) attrib->remove();
    }
}

}  // namespace VEK::ops
