#pragma once

#include <memory>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// The radius of one sequence of blend faces.
class blend_radius_function {
public:
    blend_radius_function(double start, double end, bool constant)
        : start_(start), end_(end), constant_(constant) {}

    bool is_const_radius() const { return constant_; }
    double const_radius() const { return start_; }
    double start_radius() const { return start_; }
    double end_radius() const { return end_; }
    /// The radius that the next computation gives the sequence.
    void set_const_radius(double radius) { *this = {radius, radius, true}; }

private:
    double start_;
    double end_;
    bool constant_;
};

/// What is known of one blend face.
class blend_face {
public:
    enum convexity_type { kUnknownConvexity = 0, kConvex = 1, kConcave = 2 };
    /// The parameter of the face's surface that runs across the blend. A vertex blend has none.
    enum direction_type { kNoDirection = 0, kAlongU = 1, kAlongV = 2 };

    blend_face(convexity_type convexity, direction_type cross) : convexity_(convexity), cross_(cross) {}

    convexity_type convexity() const { return convexity_; }
    direction_type cross_direction() const { return cross_; }

private:
    convexity_type convexity_;
    direction_type cross_;
};

/// The faces that one ball left behind.
struct blend_sequence {
    vek_array<FACE*> faces;  ///< From start to end.
    /// The vertex blends at its ends, or null.
    FACE* start_face = nullptr;
    FACE* end_face = nullptr;
    /// Null for a chamfer.
    blend_radius_function* radius_function = nullptr;
};

class blend_face_network {
public:
    const vek_array<blend_sequence>& sequences() const { return sequences_; }
    /// Appends that of each sequence that has one.
    void all_radius_functions(vek_array<blend_radius_function*>& functions) const;

private:
    friend class KAPI_REBLEND;

    vek_array<blend_sequence> sequences_;
};

/// Recognises blend faces by their geometry, and builds them again with other radii. The stages are: seeds,
/// `propagate_blend_graph`, `prepare`, any number of times new radii and `compute`, and `commit` or `cancel`.
/// Only `commit` changes the body. The network, its radius functions and the data of faces belong to the
/// object.
class KAPI_REBLEND : public KAPI {
public:
    /// How far the network reaches from its seeds. Blends beyond it that have to come off too go back as they
    /// were.
    enum class propagate_mode {
        kSequences = 0,
        kAcrossVertexBlends = 5,
        kWithBlendsOnTop = 10,
    };

    /// What a blend that was built again has lost.
    enum ignored_blend_properties {
        kIgnoredSetback = 0,
        kIgnoredVariableRadius = 1,
        kIgnoredCrossSection = 2,
        kIgnoredRollOn = 3,
        kIgnoredPartialStop = 4,
    };

    /// The host's knowledge of chamfers, which geometry does not tell from other faces.
    class FR_CHAMFER_DETECTOR {
    public:
        virtual ~FR_CHAMFER_DETECTOR();
        virtual bool get_chamfer_type(FACE* face, int& kind) = 0;
        virtual bool get_chamfer_distance(FACE* face, double& distance) = 0;
        virtual bool get_fixed_width_chamfer_params(FACE* /*face*/, double& /*width*/) { return false; }
        virtual bool is_chamfer(FACE* face) = 0;
    };

    KAPI_REBLEND();
    ~KAPI_REBLEND() override;

    /// `detector` may be null.
    static bool is_blend_pick_face_no_cache(FACE* face, FR_CHAMFER_DETECTOR* detector = nullptr);
    /// The same, but it remembers the body, which must not change before the next `commit` or `cancel`.
    bool is_blend_pick_face(FACE* face);
    /// Null for a face that is no blend. It lasts until the next call.
    const blend_face* get_blend_face_data(FACE* face);

    /// All seeds lie in one body.
    outcome add_seed_face(FACE* face);
    /// Fails unless every seed is a blend face.
    outcome propagate_blend_graph(blend_face_network*& network, propagate_mode mode);
    /// Takes the blends off a copy of the body.
    outcome prepare();
    outcome compute();
    outcome commit();
    /// Drops what was prepared and computed. It succeeds in any state.
    outcome cancel();

private:
    struct Work;
    Work& work_on(FACE* face);

    std::vector<FACE*> seeds_;
    std::unique_ptr<Work> work_;
};

}  // namespace VEK

using VEK::blend_face;
using VEK::blend_face_network;
using VEK::blend_radius_function;
using VEK::KAPI_REBLEND;
