#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/offsets.h"
#include "platform/vek/api/reblend.h"

namespace VEK {

/// What is to happen to the faces of one set. Without a setting they stay.
class kapi_tweak_function {
public:
    /// With `nonzero_angle`, an angle of 0 is a mistake; otherwise it sets the faces upright.
    void set_plane_taper(double angle, const position& point, const unit_vector& normal, bool nonzero_angle);
    /// Each face holds those of the edges that are its own, which makes `faces` unnecessary: it may be null.
    void set_edge_taper(double angle, int count, EDGE* const* edges, const unit_vector& direction,
                        FACE* const* faces, bool nonzero_angle);

private:
    friend class kapi_tweak_graph;
    friend class KAPI_TWEAK_REBLEND;

    struct Taper {
        double angle;
        unit_vector direction;
        bool nonzero_angle;
        std::variant<position, std::vector<EDGE*>> hinge;
    };
    /// Nothing, a taper, an offset or a motion.
    std::variant<std::monostate, Taper, double, transf> setting_;
};

/// Seed faces and those that follow them smoothly, up to fence edges and blends.
struct kapi_tweak_face_set {
    vek_array<FACE*> faces;
    kapi_tweak_function function;
};

/// The face sets of a tweak. It belongs to its operation.
class kapi_tweak_graph {
public:
    /// Both are null for a face in no set.
    kapi_tweak_face_set* get_tweak_face_set(const FACE* face);
    kapi_tweak_function* get_tweak_function(const FACE* face);

    /// These set the function of every set.
    void set_global_plane_taper(double angle, const position& point, const unit_vector& normal,
                                bool nonzero_angle);
    /// The errors are those of `KAPI_OFFSET_BASE::set_error`.
    void set_global_offset(double distance, double first_error, double second_error);
    void set_global_transf(const transf& motion);

    void set_global_vent_face_behavior(vent_face_type type) { vents_ = type; }

private:
    friend class KAPI_TWEAK_REBLEND;

    std::vector<kapi_tweak_face_set> sets_;
    double error_bound_ = 0;
    vent_face_type vents_ = vent_face_type::kWhereNeeded;
};

/// Implemented by the host, to hear how far a computation has come. The body is still unchanged then.
class KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB {
public:
    enum class stage { kBlendsRemoved = 0, kFacesTweaked = 1, kBlendsRestored = 2 };

    virtual ~KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB();
    virtual void stage_reached(stage reached) = 0;
};

/// Takes the blends off some faces, changes the faces, and blends them again.
///
/// Add the seeds and fences, find the face sets, set their functions, `prepare`, `compute`, and then `commit`
/// or `cancel`. Only `commit` changes the body, and the object can be dropped at any stage.
class KAPI_TWEAK_REBLEND final : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    /// Blends are recognised to the kernel's own tolerance, which -1 asks for.
    explicit KAPI_TWEAK_REBLEND(double tolerance = -1.0);
    ~KAPI_TWEAK_REBLEND() override;

    /// Neither is owned; both may be null.
    void set_compute_stage_call_back(KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* callback);
    void set_external_chamfer_detector(KAPI_REBLEND::FR_CHAMFER_DETECTOR* detector);
    /// This kernel has one way to compute, the most robust that it knows.
    void set_performance_robustness_bias(int /*bias*/) {}

    bool is_blend_pick_face(FACE* face) const;

    /// A blend that is a seed is not rebuilt: it changes with the faces that it rests on.
    outcome add_seed_face(FACE* face);
    outcome add_fence_edge(EDGE* edge);
    /// Uses up the seeds and fences. With `reblend` clear, blends are faces like any other. `graph` lasts
    /// until the next call.
    outcome find_face_sets(kapi_tweak_graph*& graph, bool reblend);

    /// Makes the new surfaces from the functions as they are now.
    outcome prepare();
    /// With `may_lose_blends`, a blend that cannot be rebuilt is left out, which `blend_result` reports.
    outcome compute(bool may_lose_blends, outcome* blend_result);
    outcome commit();
    /// Succeeds at any stage.
    outcome cancel();

    /// The properties of the blends that their rebuilding passes over. This kernel keeps all that it
    /// recognises.
    const KAPI_REBLEND::ignored_blend_properties* get_ignored_blend_properties(int& count) const;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace VEK

using VEK::kapi_tweak_graph;
using VEK::KAPI_TWEAK_REBLEND;
using VEK::KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB;
