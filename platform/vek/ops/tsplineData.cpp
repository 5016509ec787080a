/*
 * Keeps the T-spline instance a face was made from in an attribute on that face. Copies, splits
 * and replacements of the face attach the same counted instance, a transform swaps in a moved copy
 * from `transformed`, and saving and restoring go through the library's text. The rest of the
 * program reaches it through the two functions at the end, one that attaches and one that reads.
 */
#include "platform/vek/ops/tsplineData.h"

#include <string>

#include "platform/tspline/lock.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {
namespace {

constexpr char kSaveName[] = "t_spline_data";

struct DataState : EntityState {
    tspline::InstanceRef instance;
};

/// A finished copy of the surface with every grip moved by `by`; null where it cannot be made.
tspline::InstanceRef transformed(const tspline::InstanceRef& source, const transf& by) {
    // The source is locked just for the copy; the scope releases it before the new chain is locked
    // for moving.
    tsplines_NewSurface copy = 0;
    {
        const tspline::ChainLock read(source);
        if (!read.surface()) return {};
        copy = tsplines_copyTSplineSurface(read.surface());
    }
    if (!copy) return {};
    tspline::InstanceRef made = tspline::InstanceRef::adopt(
        tsplines_ChainGroup_createChain(tsplines_SurfInst_chainGroup(source.get()), copy));
    const tsplines_ChainLock lock = tsplines_acquireChainLock(made.get(), 1);
    if (!lock) return {};
    const tsplines_SurfManip op = tsplines_ChainLock_getOp(lock, 1);
    const tsplines_TSplineSurface surface = tsplines_ChainLock_surface(lock);
    bool moved = op != 0;
    // Ids below the end may be unused, so each is tested first. The first grip that cannot be
    // moved ends the loop and discards the whole copy.
    for (std::uint32_t grip = 0; moved && grip < tsplines_TSplineSurface_topoEnd(surface); ++grip) {
        double h[4];
        if (!tsplines_TSplineSurface_exists(surface, grip, 4) || !tsplines_Grip_getPoint(surface, grip, h))
            continue;
        if (h[3] == 0) {
            moved = false;
            break;
        }
        // Grips are homogeneous: (2, 4, 6, 2) is the point (1, 2, 3). Moved by 1 in x it is (2, 2,
        // 3), stored as (4, 4, 6, 2), with its weight unchanged.
        const position at = position(h[0] / h[3], h[1] / h[3], h[2] / h[3]) * by;
        const double to[4]{at.x() * h[3], at.y() * h[3], at.z() * h[3], h[3]};
        moved = tsplines_FnGrip_setPoint(op, grip, to);
    }
    // Finalised on failure too, and before the lock that the operation came from is destroyed.
    if (op) tsplines_SurfManip_finalize(op);
    tsplines_destroyChainLock(lock);
    return moved ? made : tspline::InstanceRef();
}

void append_text(void* context, const char* bytes, std::size_t size) {
    static_cast<std::string*>(context)->append(bytes, size);
}

class ATTRIB_T_SPLINE final : public Rolled<DataState, ATTRIB> {
public:
    ATTRIB_T_SPLINE() = default;
    explicit ATTRIB_T_SPLINE(const tspline::InstanceRef& instance) { edit().instance = instance; }

    const tspline::InstanceRef& instance() const { return state().instance; }

    const char* type_name() const override { return kSaveName; }
    const char* save_name(const EntityState&) const override { return kSaveName; }

    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_T_SPLINE>(new_owner, instance());
    }
    void split_owner(ENTITY* piece) override { attach<ATTRIB_T_SPLINE>(piece, instance()); }
    void replace_owner(ENTITY* replacement) override { attach<ATTRIB_T_SPLINE>(replacement, instance()); }

    /// The faces of one body hear of one transform one after another: they share one transformed copy.
    void trans_owner(const transf& by) override {
        static thread_local struct {
            std::uint64_t source = 0;
            transf by;
            tspline::InstanceRef result;
        } last;
        const std::uint64_t source = tsplines_SurfInst_index(instance().get());
        // A failed result is null, so it does not count as a hit and the next face tries again.
        if (!(last.source == source && last.by == by && last.result)) {
            last.result = transformed(instance(), by);
            last.source = source;
            last.by = by;
        }
        // A surface that cannot be moved with the face is no longer the face's.
        if (!last.result) {
            // Nothing of the attribute is touched after this.
            remove();
            return;
        }
        set(&DataState::instance, last.result);
    }

    bool save(const EntityState& state, const save_context& context) const override {
        std::string text;
        tsplines_writeSurface(static_cast<const DataState&>(state).instance.get(), append_text, &text);
        context.write_string(text);
        return true;
    }

    bool restore(EntityState& state, const restore_context& context) const override {
        const std::string text = context.read_string();
        tspline::InstanceRef read =
            tspline::InstanceRef::adopt(tsplines_readSurface(text.data(), text.size()));
        // Text that the library cannot read fails the restore as a file error, so no face is left
        // with a null instance.
        require(read.exists(), error::kFile);
        static_cast<DataState&>(state).instance = std::move(read);
        return true;
    }
};

// Runs at static initialisation, and ties the name that `save_name` returns to a maker of empty
// attributes for `restore` to fill.
const bool kRegistered = register_attrib_kind(kSaveName, [] { return std::make_shared<ATTRIB_T_SPLINE>(); });

}  // namespace

void attach_t_spline_data(FACE* face, const tspline::InstanceRef& instance) {
    require_alive(face);
    require(instance.exists());
    // The old data goes first, so a second call replaces it instead of stacking another attribute.
    if (auto* old = find_attrib<ATTRIB_T_SPLINE>(face)) old->remove();
    attach<ATTRIB_T_SPLINE>(face, instance);
}

tspline::InstanceRef t_spline_data_of(const FACE* face) {
    const auto* data = face ? find_attrib<ATTRIB_T_SPLINE>(face) : nullptr;
    return data ? data->instance() : tspline::InstanceRef();
}

}  // namespace VEK::ops
