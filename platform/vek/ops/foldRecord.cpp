/*
 * Keeps a fold record on a face as an attribute, so that it is saved, copied, split, merged and
 * moved along with the face. `set_fold_record` creates or overwrites the attribute and
 * `find_fold_record` hands back a copy of what it holds, or nothing. In between, the overrides of
 * `ATTRIB_FOLD` decide what becomes of the record when its face changes. `same_bend` stands apart
 * and compares two frames within tolerances.
 */
#include "platform/vek/ops/foldRecord.h"

#include <cmath>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/io/detail/geometryPayload.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {
namespace {

constexpr char kSaveName[] = "fold_record";

struct FoldState : EntityState {
    FoldRecord record;
};

class ATTRIB_FOLD final : public Rolled<FoldState, ATTRIB> {
public:
    ATTRIB_FOLD() = default;
    explicit ATTRIB_FOLD(const FoldRecord& record) { edit().record = record; }

    const FoldRecord& record() const { return state().record; }
    void set_record(const FoldRecord& record) { edit().record = record; }

    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    // The fields go out in the order in which `restore` reads them, so a change to one needs the
    // same change to the other.
    bool save(const EntityState& state, const save_context& context) const override {
        const FoldRecord& fields = static_cast<const State&>(state).record;
        context.write_string(io::encode_surface(fields.source));
        context.write_position(fields.frame.root);
        context.write_vector(fields.frame.into);
        context.write_vector(fields.frame.towards_centre);
        context.write_double(fields.frame.radius);
        context.write_double(fields.frame.angle);
        // A cone's frame adds its slope after the direction, which then counts from 2.
        const bool conical = fields.frame.conical();
        // Bit 0 holds the direction and bit 1 the cone: unfolding a cone writes 3, which `restore`
        // splits into odd, so `kUnfold`, and at least 2, so a slope follows.
        context.write_int((fields.made_by == BendDirection::kFold ? 0 : 1) + (conical ? 2 : 0));
        if (conical) context.write_double(fields.frame.slope);
        return true;
    }

    /// A file is outside input: a record whose frame is no bend is damaged.
    bool restore(EntityState& state, const restore_context& context) const override {
        FoldRecord& fields = static_cast<State&>(state).record;
        fields.source = io::decode_surface(context.read_string());
        fields.frame.root = context.read_position();
        const vector into = context.read_vector();
        const vector towards = context.read_vector();
        // Checked before normalising, since a vector of no length has no direction.
        require(into.len() > resnor && towards.len() > resnor, error::kFile);
        fields.frame.into = normalise(into);
        fields.frame.towards_centre = normalise(towards);
        fields.frame.radius = context.read_double();
        fields.frame.angle = context.read_double();
        const std::int32_t made_by = context.read_int();
        require(made_by >= 0 && made_by <= 3, error::kFile);
        fields.made_by = made_by % 2 == 0 ? BendDirection::kFold : BendDirection::kUnfold;
        fields.frame.slope = made_by >= 2 ? context.read_double() : 0;
        // Comes last because the frame is complete only once the slope is read.
        require(fields.frame.is_valid(), error::kFile);
        return true;
    }

    // The new attribute has its own record, but both records hold a handle to the same source
    // surface.
    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_FOLD>(new_owner, record());
    }
    void split_owner(ENTITY* piece) override { attach<ATTRIB_FOLD>(piece, record()); }
    // A record that the other owner already has wins over this one.
    void merge_owner(ENTITY* other, bool owner_dies) override {
        if (owner_dies && !find_attrib<ATTRIB_FOLD>(other)) other->add_attrib(this);
    }
    void trans_owner(const transf& transform) override {
        const std::optional<gp_Trsf> rigid = engine::to_similarity(transform);
        // A uniform scale is a similarity too, but it is not Euclidean, so it drops the record as
        // well.
        if (!rigid || !transform.is_euclidean()) {
            remove();
            return;
        }
        FoldRecord moved = record();
        // `Transformed` builds a new surface, so copies that share the old one are not moved with
        // it.
        moved.source = Handle(Geom_Surface)::DownCast(moved.source->Transformed(*rigid));
        moved.frame = moved.frame.moved(transform);
        set_record(moved);
    }
    void lop_change_owner() override { remove(); }
};

const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<ATTRIB_FOLD>(); });

}  // namespace

void set_fold_record(FACE* face, const FoldRecord& record) {
    require_alive(face);
    if (auto* existing = find_attrib<ATTRIB_FOLD>(face)) {
        existing->set_record(record);
    } else {
        attach<ATTRIB_FOLD>(face, record);
    }
}

std::optional<FoldRecord> find_fold_record(const FACE* face) {
    if (!face) return {};
    const auto* attrib = find_attrib<ATTRIB_FOLD>(face);
    if (!attrib) return {};
    return attrib->record();
}

bool same_bend(const BendFrame& a, const BendFrame& b) {
    constexpr double kNear = 1e-6;
    // Only the offset across the axis counts: roots 5 apart along it still match, while 0.001
    // apart along `into` do not.
    const vector offset = b.root - a.root;
    return std::abs(a.radius - b.radius) <= kNear && std::abs(a.angle - b.angle) <= 1e-9 &&
           std::abs(a.slope - b.slope) <= 1e-9 && parallel(a.into, b.into, 1e-9) &&
           parallel(a.towards_centre, b.towards_centre, 1e-9) && std::abs(dot(offset, a.into)) <= kNear &&
           std::abs(dot(offset, a.towards_centre)) <= kNear;
}

}  // namespace VEK::ops
