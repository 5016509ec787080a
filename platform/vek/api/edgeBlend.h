#pragma once

#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/math/array.h"

namespace VEK {

namespace ops {
struct SequenceBlend;
}  // namespace ops

/// What a ball does that runs off a face at a sharp edge.
enum class blend_how { kDefault = 0, kRollOnEdges = 2 };

/// How blends are joined at a vertex all of whose edges they replace.
enum class corner_type { kAutomatic = 0, kMitre = 2, kPatch = 3, kRollingBall = 4 };

namespace KAPI_BLEND {

/// Which sequence or vertex blend a new face belongs to.
struct blend_id_tag {
    enum tag_kind { kEdgeBlend = 0, kVertexBlend = 1 };
    static constexpr int kNone = -1;

    tag_kind kind;
    int sequence_number = kNone;
    int vertex_blend_number = kNone;
};

struct blend_id_tag_map : std::unordered_map<const ENTITY*, blend_id_tag> {
    /// Null for an entity that is no blend face.
    const blend_id_tag* get_blend_id_tag(const ENTITY* entity) const;
};

struct blend_options {
    /// Bosses and pockets that lie wholly under a blend reach to it, and do not vanish.
    bool preserve_features = false;
};

}  // namespace KAPI_BLEND

/// Rounds and chamfers edges. Each setter strings its edges into smooth sequences, and takes them out of any
/// that they were in. Only the given edges are blended, and not what continues them.
class KAPI_edge_blend : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    class blend_seq {
    public:
        struct end_data {
            EDGE* edge;
            bool at_edge_start;
        };

        ~blend_seq();

        int number() const { return number_; }
        /// In the order in which they were given.
        const std::vector<EDGE*>& edges() const { return edges_; }
        /// Null for the last.
        blend_seq* next() const { return next_; }
        /// The sequence runs from the first edge given towards the second.
        end_data end(bool at_start) const;
        /// Why the last computation could not make this blend.
        const outcome& get_outcome() const { return outcome_; }
        /// Ends the blend flat, `distance` short of an end of the sequence.
        outcome set_partial_stop(bool at_start, double distance);

    private:
        friend class KAPI_edge_blend;
        blend_seq();

        int number_ = 0;
        std::vector<EDGE*> edges_;
        blend_seq* next_ = nullptr;
        outcome outcome_;
        std::unique_ptr<ops::SequenceBlend> blend_;
    };

    struct vtx_blend {
        int number;
        std::optional<corner_type> type;
        std::unordered_map<const EDGE*, double> setbacks;
    };

    /// Hears of the edges that a computation is about to report on, and then how they fared.
    class blend_callback_object {
    public:
        virtual outcome receive_entities(ENTITY_LIST entities) = 0;
        virtual outcome process_outcome(outcome result, int warning) = 0;
        virtual ~blend_callback_object();
    };

    /// The warning of a computation under which faces have vanished.
    static constexpr int kFacesConsumed = 2;

    enum class compute_mode {
        kAllOrNothing = 0,
        kWithCallback = 1,  ///< All or nothing too.
        kPartial = 2,       ///< Makes the blends that it can.
    };
    enum class seq_closure { kOpen, kClosed, kPeriodic };

    KAPI_edge_blend();
    ~KAPI_edge_blend() override;

    /// Forgets the blends and the results. The settings stay.
    outcome reset();

    outcome set_const_blends(const ENTITY_LIST& edges, double radius, bool curvature_continuous);
    /// The blend is the arc of `radius` about the edge.
    outcome set_inverted_blends(const ENTITY_LIST& edges, double radius);
    /// Each radius holds at a fraction of the parameter range of an edge. Between them it changes linearly,
    /// or with `smooth` along a spline that is level at the ends.
    outcome set_vr_blends(const ENTITY_LIST& edges, std::span<const double> fractions,
                          std::span<EDGE* const> point_edges, std::span<const double> radii, bool smooth,
                          bool curvature_continuous);
    outcome set_chamfers(const ENTITY_LIST& edges, double distance);
    /// Left and right are those of the first edge of each sequence, as seen from outside.
    outcome set_sided_chamfer(const ENTITY_LIST& edges, double left, double right);
    /// Where both are positive, the last two distances are those at the end of each sequence.
    outcome set_chamfer_v215(const ENTITY_LIST& edges, double left, double right, double left_at_end,
                             double right_at_end);

    void set_rollon_preference(blend_how how) { how_ = how; }
    KAPI_BLEND::blend_options& get_blend_options() { return options_; }
    outcome set_default_corner_type(corner_type type);
    outcome set_vertex_blend_type(VERTEX* vertex, corner_type type);
    /// The blends of `edges` give way to a patch at these distances from `vertex`, or further back where they
    /// must.
    outcome set_vertex_blend_setbacks_v216(VERTEX* vertex, std::span<const double> distances,
                                           std::span<EDGE* const> edges);
    /// Not owned; null for none.
    void set_blend_callback_object(blend_callback_object* callback) { callback_ = callback; }
    /// Whether `compute` fills the map of tags.
    void set_blend_tracking(bool on) { tracking_ = on; }

    blend_seq* first_blend_seq() const;
    /// Null unless something was set for the vertex, or three or more sequences end in it.
    const vtx_blend* get_vtx_blend(const VERTEX* vertex);

    /// A partial computation succeeds unless it is interrupted. It adds the edges that it had to leave to
    /// `unconsumed`, and puts the reason into `blend_outcome`.
    outcome compute(compute_mode mode, ENTITY_LIST* unconsumed = nullptr, outcome* blend_outcome = nullptr);
    /// A new sheet body of the blend faces; the blended bodies stay as they are.
    outcome preview(BODY*& sheet);
    const KAPI_BLEND::blend_id_tag_map& get_blend_id_tag_map() const { return tags_; }

    /// Splits `edges` into smooth sequences.
    static outcome extract_seqs(const ENTITY_LIST& edges, vek_array<ENTITY_LIST>& sequences);
    /// Puts `edges` into one chain, which runs as the first of them does. Fails if they branch or fall apart.
    static outcome sort_edge_seq(const ENTITY_LIST& edges, vek_array<EDGE*>& sorted,
                                 vek_array<bool>& reversed, seq_closure& closure);
    /// `edge` with the edges that go on smoothly from its end, its start or both, running as it does.
    static outcome smooth_edge_seq(EDGE* edge, vek_array<EDGE*>& chain, vek_array<bool>& reversed,
                                   seq_closure& closure, bool forwards, bool backwards);

private:
    using Shaper = std::function<void(ops::SequenceBlend&, const EDGE* first_given)>;

    outcome add(const ENTITY_LIST& edges, const Shaper& shape);
    void append(std::span<EDGE* const> edges, const Shaper& shape);
    void release(const ENTITY_LIST& edges);
    vtx_blend& vertex_blend(const VERTEX* vertex);
    std::vector<ops::SequenceBlend> planned_blends() const;
    outcome make(const std::vector<ops::SequenceBlend>& blends, const std::vector<blend_seq*>& sequences);
    outcome blame(const std::vector<ops::SequenceBlend>& blends, const outcome& failure);
    outcome make_the_rest(const std::vector<ops::SequenceBlend>& blends, ENTITY_LIST* unconsumed);
    void tell_callback(const outcome& result) const;

    std::vector<std::unique_ptr<blend_seq>> sequences_;
    std::unordered_map<const VERTEX*, vtx_blend> vertices_;
    int last_number_ = 0;
    blend_how how_ = blend_how::kDefault;
    corner_type default_corner_ = corner_type::kAutomatic;
    KAPI_BLEND::blend_options options_;
    blend_callback_object* callback_ = nullptr;
    bool tracking_ = false;
    KAPI_BLEND::blend_id_tag_map tags_;
    int warning_ = 0;
};

}  // namespace VEK

namespace KAPI_BLEND = VEK::KAPI_BLEND;
using VEK::KAPI_edge_blend;
