/*
 * Runs a tweak as a chain of stages, each kept in `Work`: the search for face sets fills a graph
 * for the caller to edit, `prepare` copies the graph and makes the new surfaces, `compute` builds
 * the changed shape, and `commit` puts it into the body. Surfaces and shape are cached with the
 * faces they came from and made again when the body's faces differ. A new search or preparation
 * drops the later stages, and `compute` and `commit` refuse to run without the stage before them.
 */
#include "platform/vek/api/tweakReblend.h"

#include "platform/vek/api/detail/localInputs.h"
#include "platform/vek/api/detail/offsetRichError.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/local/faceSets.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/offset.h"
#include "platform/vek/ops/transform.h"

namespace VEK {

namespace local = ops::local;

// The variant holds one setting, so this replaces an earlier offset, motion or taper. The angle is
// checked only when the surfaces are made.
void kapi_tweak_function::set_plane_taper(double angle, const position& point, const unit_vector& normal,
                                          bool nonzero_angle) {
    setting_ = Taper{angle, normal, nonzero_angle, point};
}

void kapi_tweak_function::set_edge_taper(double angle, int count, EDGE* const* edges,
                                         const unit_vector& direction, FACE* const*, bool nonzero_angle) {
    // Null `edges` or a negative count gives an empty list. The pointers are copied, so the
    // caller's array need not last.
    setting_ = Taper{angle, direction, nonzero_angle,
                     std::vector<EDGE*>(edges, edges + (edges ? std::max(count, 0) : 0))};
}

kapi_tweak_face_set* kapi_tweak_graph::get_tweak_face_set(const FACE* face) {
    const auto set = std::ranges::find_if(
        sets_, [&](const kapi_tweak_face_set& each) { return is_listed(each.faces, face); });
    return set == sets_.end() ? nullptr : &*set;
}

kapi_tweak_function* kapi_tweak_graph::get_tweak_function(const FACE* face) {
    kapi_tweak_face_set* set = get_tweak_face_set(face);
    return set ? &set->function : nullptr;
}

void kapi_tweak_graph::set_global_plane_taper(double angle, const position& point, const unit_vector& normal,
                                              bool nonzero_angle) {
    for (kapi_tweak_face_set& set : sets_) set.function.set_plane_taper(angle, point, normal, nonzero_angle);
}

void kapi_tweak_graph::set_global_offset(double distance, double first_error, double second_error) {
    for (kapi_tweak_face_set& set : sets_) set.function.setting_ = distance;
    // The looser of the two errors is the bound: 0.01 and 0.05 give 0.05. `changes_of` tests the
    // fit only against a bound above 0.
    error_bound_ = std::max(first_error, second_error);
}

void kapi_tweak_graph::set_global_transf(const transf& motion) {
    for (kapi_tweak_face_set& set : sets_) set.function.setting_ = motion;
}

KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB::~KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB() = default;

struct KAPI_TWEAK_REBLEND::Work {
    /// What one stage has made, for as long as the body's faces are those that it was made from. A body with
    /// a pending transform gets new ones each time that is applied.
    template <class Value>
    struct Kept {
        std::vector<TopoDS_Face> input;
        Value value;
    };

    /// Inside a call: the body with its transform applied.
    BODY* placed_body() const {
        BODY* body = local::common_body(faces.all());
        ops::bake_transform(body);
        return body;
    }

    // Returns the kept value while the body's faces equal those it was made from, and otherwise
    // calls `make`. Engine faces are equal when they share underlying shape, location and
    // orientation, so no geometry is compared. If `make` throws, the old entry stays, and its
    // faces still mark it as out of date.
    template <class Value, class Make>
    const Value& current(std::optional<Kept<Value>>& kept, Make make) const {
        std::vector<TopoDS_Face> input = engine::faces_in(engine::shape_of(placed_body()));
        if (!kept || kept->input != input) kept = Kept<Value>{std::move(input), make()};
        return kept->value;
    }

    // Tries the kinds of setting in turn; a face without one gives no changes and so keeps its
    // surface.
    local::SurfaceChanges changes_of(FACE* face, const kapi_tweak_function& function) const {
        if (const auto* motion = std::get_if<transf>(&function.setting_)) return local::moved(face, *motion);
        if (const auto* distance = std::get_if<double>(&function.setting_)) {
            local::FitErrors errors;
            const auto offsets =
                local::offset_surfaces(local::uniform_offsets(engine::shape_of(face), *distance), errors);
            require(prepared->error_bound_ <= 0 || errors.greatest <= prepared->error_bound_,
                    error::kFitTooCoarse);
            return offsets;
        }
        const auto* setting = std::get_if<kapi_tweak_function::Taper>(&function.setting_);
        if (!setting) return {};
        const local::Taper taper =
            detail::checked_taper(setting->direction, setting->angle, setting->nonzero_angle);
        if (const auto* point = std::get_if<position>(&setting->hinge))
            return local::for_pieces(
                face, local::taper_about_plane(engine::pieces_of(face), engine::to_engine(*point), taper));
        const auto& edges = std::get<std::vector<EDGE*>>(setting->hinge);
        // The edges were stored when the taper was set and may have been deleted since, so they
        // are tested here.
        return local::for_pieces(
            face, local::taper_holding(
                      face, detail::live_entities(static_cast<int>(edges.size()), edges.data()), taper));
    }

    // Needs `prepared`. Each face runs on its own, so that a failure can be laid to that face.
    const local::SurfaceChanges& current_changes() {
        return current(changes, [&] {
            local::SurfaceChanges all;
            for (const kapi_tweak_face_set& set : prepared->sets_)
                for (FACE* face : set.faces)
                    local::run_blaming(placed_body(), face,
                                       [&] { all.merge(changes_of(face, set.function)); });
            return all;
        });
    }

    // Asks for the surfaces through their own cache, so that faces changed since `prepare` bring
    // new surfaces as well as a new shape. The listener hears of stages only when the shape is
    // computed, not when it is kept.
    const engine::Result& current_result(KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* listener) {
        return current(result, [&] {
            local::ReblendOptions options{.lost_blends = may_lose_blends ? &lost_blends : nullptr,
                                          .may_add_vents = prepared->vents_ != vent_face_type::kNever};
            if (listener)
                options.on_stage = [&](local::ReblendStage stage) {
                    // The cast relies on both enumerations numbering their stages alike.
                    listener->stage_reached(static_cast<KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB::stage>(stage));
                };
            return local::tweak_under_blends(faces, rules, current_changes(), options);
        });
    }

    KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback = nullptr;
    std::vector<FACE*> seeds;
    local::FaceSetRules rules;

    local::FaceSets faces;
    kapi_tweak_graph graph;
    /// The graph as it was at `prepare`.
    std::optional<kapi_tweak_graph> prepared;
    std::optional<Kept<local::SurfaceChanges>> changes;

    // Kept past `compute`, since `commit` may have to compute again under the same permission.
    bool may_lose_blends = false, lost_blends = false;
    std::optional<Kept<engine::Result>> result;
};

KAPI_TWEAK_REBLEND::KAPI_TWEAK_REBLEND(double) : work_(std::make_unique<Work>()) {}
KAPI_TWEAK_REBLEND::~KAPI_TWEAK_REBLEND() = default;

void KAPI_TWEAK_REBLEND::set_compute_stage_call_back(KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback) {
    work_->callback = callback;
}

void KAPI_TWEAK_REBLEND::set_external_chamfer_detector(KAPI_REBLEND::FR_CHAMFER_DETECTOR* detector) {
    // Cleared first, so that a null detector undoes an earlier one. The lambda keeps the bare
    // pointer, so the detector must live as long as the rules may call it.
    work_->rules.is_chamfer = nullptr;
    if (detector) work_->rules.is_chamfer = [detector](FACE* face) { return detector->is_chamfer(face); };
}

bool KAPI_TWEAK_REBLEND::is_blend_pick_face(FACE* face) const {
    bool is_blend = false;
    return brief_call([&] { is_blend = local::is_blend(face, work_->rules); }).ok() && is_blend;
}

outcome KAPI_TWEAK_REBLEND::add_seed_face(FACE* face) {
    work_->seeds.push_back(face);
    return brief_call([&] { require_alive(face); });
}

outcome KAPI_TWEAK_REBLEND::add_fence_edge(EDGE* edge) {
    return brief_call([&] {
        require_alive(edge);
        work_->rules.fences.push_back(edge);
    });
}

outcome KAPI_TWEAK_REBLEND::find_face_sets(kapi_tweak_graph*& graph, bool reblend) {
    cancel().ignore();
    work_->faces = {};
    work_->graph = {};
    work_->rules.reblend = reblend;
    const outcome found = api_call([&] { work_->faces = local::find_face_sets(work_->seeds, work_->rules); });
    work_->seeds.clear();
    work_->rules.fences.clear();
    // After a failed search `faces` is still empty from the reset above, so the graph gets no
    // sets. Each new set starts without a setting.
    for (const std::vector<FACE*>& set : work_->faces.sets) work_->graph.sets_.push_back({set});
    graph = found.ok() ? &work_->graph : nullptr;
    return found;
}

outcome KAPI_TWEAK_REBLEND::prepare() {
    cancel().ignore();
    clear_rich_errors();
    // The copy fixes the functions: edits that the caller makes to the graph later count only
    // after another `prepare`.
    work_->prepared = work_->graph;
    const outcome result = trial_call([&] { work_->current_changes(); });
    if (!result.ok()) work_->prepared.reset();
    if (auto error = detail::offset_rich_error(result)) add_rich_error([&] { return std::move(error); });
    return result;
}

outcome KAPI_TWEAK_REBLEND::compute(bool may_lose_blends, outcome* blend_result) {
    clear_rich_errors();
    // The cache compares faces and not options, so without this a second call with another
    // `may_lose_blends` could get the first call's shape. The prepared surfaces stay in use.
    work_->result.reset();
    work_->may_lose_blends = may_lose_blends;
    work_->lost_blends = false;
    const outcome result = trial_call([&] {
        require(work_->prepared.has_value(), error::kBadState);
        work_->current_result(work_->callback);
    });
    if (blend_result)
        *blend_result = result.ok() && work_->lost_blends ? outcome(error::kBlendTooLarge) : outcome();
    if (auto error = detail::offset_rich_error(result)) add_rich_error([&] { return std::move(error); });
    return result;
}

outcome KAPI_TWEAK_REBLEND::commit() {
    const outcome result = recorded_call([&] {
        require(work_->result.has_value(), error::kBadState);
        // Gives the shape from `compute` if the body's faces are still the same. If they differ,
        // as when a pending transform is applied anew, the shape is computed again, without a
        // listener.
        const engine::Result& made = work_->current_result(nullptr);
        engine::commit(work_->placed_body(), made.shape, made.provenance);
    });
    // Done on failure too, so that another try has to start from `prepare`. It must follow the
    // commit, because `made` refers into the result that it drops.
    cancel().ignore();
    return result;
}

// Leaves the face sets and the graph, so that after a trial `prepare` can run again with the same
// or changed functions.
outcome KAPI_TWEAK_REBLEND::cancel() {
    work_->prepared.reset();
    work_->changes.reset();
    work_->result.reset();
    return {};
}

const KAPI_REBLEND::ignored_blend_properties* KAPI_TWEAK_REBLEND::get_ignored_blend_properties(
    int& count) const {
    count = 0;
    return nullptr;
}

}  // namespace VEK
