/*
 * Keeps a list of smooth edge sequences, each with its own blend, and turns them into blends on
 * the bodies when asked. The setters pass a shaper through `add` to `append`, which builds and
 * shapes the new sequences, takes their edges out of older ones, and only then stores them. A
 * computation copies that state into a plan, runs it, and on failure marks the sequences at fault,
 * so that a partial run can make the others. The plan has one entry per stored sequence in the
 * same order, so the list must not change between planning and the last use of the plan.
 */
#include "platform/vek/api/edgeBlend.h"

#include <algorithm>
#include <cmath>

#include "platform/vek/api/construct.h"
#include "platform/vek/api/detail/blendInputs.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK {
namespace {

using detail::checked;
using detail::edges_to_blend;
using ops::BlendProfile;
using ops::SequenceBlend;

// The automatic type has no branch of its own: it ends as a rolling ball, just as `kRollingBall`
// does.
ops::BlendCorner to_corner(corner_type type) {
    if (type == corner_type::kMitre) return ops::BlendCorner::Mitre;
    return type == corner_type::kPatch ? ops::BlendCorner::Patch : ops::BlendCorner::RollingBall;
}

BlendProfile round_profile(bool curvature_continuous) {
    return curvature_continuous ? BlendProfile::CurvatureContinuous : BlendProfile::Round;
}

// NaN, infinite and negative lengths fail; zero passes.
void require_length(double length) { require(std::isfinite(length) && length >= 0, error::kBadBlendSize); }

// Replaces what the caller's arrays held, with one flag per link. Smooth closure is tested first,
// so that a ring without a kink is reported as periodic and not merely as closed.
void report(const ops::EdgeSequence& sequence, vek_array<EDGE*>& edges, vek_array<bool>& reversed,
            KAPI_edge_blend::seq_closure& closure) {
    using enum KAPI_edge_blend::seq_closure;
    edges = sequence.edges();
    reversed.clear();
    for (const ops::EdgeSequence::Link& link : sequence.links) reversed.push_back(link.reversed);
    closure = sequence.closes_smoothly() ? kPeriodic : sequence.is_closed() ? kClosed : kOpen;
}

// The error is placed at the middle of the edge's parameter range, moved by the edge's transform.
std::unique_ptr<KAPI_RICH_ERROR> describe(EDGE* edge, error_code number) {
    auto error = std::make_unique<KAPI_EDGE_BLEND_EDGE_RICH_ERROR>();
    error->error_number = number;
    error->where = point_at(edge, edge->param_range().mid()) * transform_of(edge);
    error->highlighted_edge = {edge};
    for (const COEDGE* coedge : edge->coedges()) {
        // A forward coedge stands for the left side and a reversed one for the right. A side that
        // has its sheet is not filled again. A sheet that cannot be made is no reason to lose the
        // error, so that failure is dropped.
        BODY*& side = (coedge->reversed() ? error->right : error->left).body;
        if (coedge->face() && !side)
            KAPI_CONSTRUCT::sheet_from_faces(std::array{coedge->face()}, side).ignore();
    }
    return error;
}

}  // namespace

// The pointer leads into the map itself, so it ends when the next computation or `reset` clears
// the tags.
const KAPI_BLEND::blend_id_tag* KAPI_BLEND::blend_id_tag_map::get_blend_id_tag(const ENTITY* entity) const {
    const auto entry = find(entity);
    return entry == end() ? nullptr : &entry->second;
}

KAPI_edge_blend::blend_seq::blend_seq() : blend_(std::make_unique<SequenceBlend>()) {}
// Defined here because the header only declares `SequenceBlend`, and a `unique_ptr` needs the
// complete type to delete it.
KAPI_edge_blend::blend_seq::~blend_seq() = default;

KAPI_edge_blend::blend_seq::end_data KAPI_edge_blend::blend_seq::end(bool at_start) const {
    const ops::EdgeSequence::Link& link =
        at_start ? blend_->sequence.links.front() : blend_->sequence.links.back();
    // A link that runs against its edge swaps the edge's ends: at the start of the sequence a
    // reversed link gives `true != true`, so false, and the sequence begins at the end of that
    // edge.
    return {link.edge, at_start != link.reversed};
}

outcome KAPI_edge_blend::blend_seq::set_partial_stop(bool at_start, double distance) {
    return catch_failure([&] {
        require_length(distance);
        (at_start ? blend_->blend.start : blend_->blend.end).stop = distance;
    });
}

KAPI_edge_blend::blend_callback_object::~blend_callback_object() = default;

KAPI_edge_blend::KAPI_edge_blend() = default;
KAPI_edge_blend::~KAPI_edge_blend() = default;

// Pointers to sequences and vertex blends that were handed out before are dangling afterwards.
// Numbers of both kinds start at 1 again.
outcome KAPI_edge_blend::reset() {
    sequences_.clear();
    vertices_.clear();
    tags_.clear();
    last_number_ = 0;
    clear_rich_errors();
    return {};
}

// If the shaper fails, the stored sequences are as they were, because the new ones are still
// local; only the numbers they took are lost.
void KAPI_edge_blend::append(std::span<EDGE* const> edges, const Shaper& shape) {
    std::vector<std::unique_ptr<blend_seq>> added;
    for (const ops::EdgeSequence& sequence : ops::smooth_sequences(edges)) {
        blend_seq& seq = *added.emplace_back(new blend_seq);
        // `edges_` keeps the order in which the edges were given, while the links keep the order
        // in which the sequence runs. The shaper gets the first given edge, which need not be the
        // first link.
        std::ranges::copy_if(edges, std::back_inserter(seq.edges_),
                             [&](EDGE* edge) { return sequence.find(edge); });
        seq.number_ = ++last_number_;
        seq.blend_->sequence = sequence;
        shape(*seq.blend_, seq.edges_.front());
    }
    // This must come before the new sequences are stored, or they would be found and released too.
    release(ENTITY_LIST(std::vector(edges.begin(), edges.end())));
    std::ranges::move(added, std::back_inserter(sequences_));
    // Relinks the whole list, since the release may have removed sequences from it or added
    // remainders. `next` follows the list and not the numbers: if new sequence 2 cuts sequence 1,
    // the remainder becomes 3 and stands before 2.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        sequences_[i]->next_ = i + 1 < sequences_.size() ? sequences_[i + 1].get() : nullptr;
    }
}

/// Takes `edges` out of their sequences. What is left of one of constant size is blended as before.
void KAPI_edge_blend::release(const ENTITY_LIST& edges) {
    const auto is_released = [&](const EDGE* edge) { return edges.contains(edge); };
    const auto is_hit = [&](const auto& seq) { return std::ranges::any_of(seq->edges_, is_released); };
    // Erasing and appending invalidate the iterator, so each round searches from the beginning.
    // The `append` below calls this method again, but by then no stored sequence holds the
    // remaining edges, which ends the recursion.
    for (auto hit = sequences_.begin();
         (hit = std::ranges::find_if(sequences_, is_hit)) != sequences_.end();) {
        std::vector<EDGE*> rest = (*hit)->edges_;
        std::erase_if(rest, is_released);
        // A copy, because the erase below destroys the sequence that owns the blend.
        const SequenceBlend old = *(*hit)->blend_;
        // A varying size is laid out along the whole sequence and cannot be carried over to a
        // part, so such a sequence can only be released entirely.
        require(rest.empty() || old.blend.size.is_constant());
        sequences_.erase(hit);
        append(rest, [&](SequenceBlend& part, const EDGE* edge) {
            // Only profile and sizes are carried over. Partial stops belonged to the ends of the
            // old sequence and are dropped.
            part.blend = {
                .profile = old.blend.profile, .size = old.blend.size, .right_size = old.blend.right_size};
            if (part.blend.right_size &&
                part.sequence.find(edge)->reversed != old.sequence.find(edge)->reversed) {
                // Left and right depend on the direction of the sequence. If the same edge was
                // reversed in the old sequence and is not in the new one, sizes 2 and 3 must
                // become 3 and 2 to stay on the same faces.
                std::swap(part.blend.size, *part.blend.right_size);
            }
        });
    }
}

outcome KAPI_edge_blend::add(const ENTITY_LIST& edges, const Shaper& shape) {
    return catch_failure([&] { append(edges_to_blend(edges), shape); });
}

outcome KAPI_edge_blend::set_const_blends(const ENTITY_LIST& edges, double radius,
                                          bool curvature_continuous) {
    // The radius is checked inside the shaper, so a bad one fails before any edge leaves its old
    // sequence.
    return add(edges, [&](SequenceBlend& seq, const EDGE*) {
        seq.blend = {.profile = round_profile(curvature_continuous), .size = checked(radius)};
    });
}

outcome KAPI_edge_blend::set_inverted_blends(const ENTITY_LIST& edges, double radius) {
    return add(edges, [&](SequenceBlend& seq, const EDGE*) {
        seq.blend = {.profile = BlendProfile::Inverted, .size = checked(radius)};
    });
}

outcome KAPI_edge_blend::set_vr_blends(const ENTITY_LIST& edges, std::span<const double> fractions,
                                       std::span<EDGE* const> point_edges, std::span<const double> radii,
                                       bool smooth, bool curvature_continuous) {
    using enum ops::SizeLaw::Transition;
    // Runs once per sequence, and each picks its own stations: with edges a and b in one sequence,
    // c in another and radii 1, 2 and 3 on them in turn, the first gets 1 and 2, the second only
    // 3.
    return add(edges, [&](SequenceBlend& seq, const EDGE*) {
        require(fractions.size() == radii.size() && point_edges.size() == radii.size());
        std::vector<ops::SizeLaw::Station> stations;
        for (std::size_t i = 0; i < radii.size(); ++i) {
            require(edges.contains(point_edges[i]));
            if (seq.sequence.find(point_edges[i])) {
                // The given fraction is along one edge, but the law needs it along the whole
                // sequence.
                stations.push_back({seq.sequence.fraction_at(point_edges[i], fractions[i]), radii[i]});
            }
        }
        seq.blend = {.profile = round_profile(curvature_continuous),
                     .size = checked(seq.sequence.law_through(stations, smooth ? Eased : Linear))};
    });
}

outcome KAPI_edge_blend::set_chamfers(const ENTITY_LIST& edges, double distance) {
    return set_sided_chamfer(edges, distance, distance);
}

outcome KAPI_edge_blend::set_sided_chamfer(const ENTITY_LIST& edges, double left, double right) {
    // Zero end distances mean that the chamfer does not taper.
    return set_chamfer_v215(edges, left, right, 0.0, 0.0);
}

outcome KAPI_edge_blend::set_chamfer_v215(const ENTITY_LIST& edges, double left, double right,
                                          double left_at_end, double right_at_end) {
    return add(edges, [&](SequenceBlend& seq, const EDGE* first) {
        detail::shape_chamfer(seq, first, {left, right, left_at_end, right_at_end});
    });
}

outcome KAPI_edge_blend::set_default_corner_type(corner_type type) {
    default_corner_ = type;
    return {};
}

KAPI_edge_blend::vtx_blend& KAPI_edge_blend::vertex_blend(const VERTEX* vertex) {
    // The number is worked out before the insertion, so the first vertex gets 1 and the second 2.
    // For a known vertex `try_emplace` discards the new value and the old number stays. Entries
    // are never removed singly, which keeps the numbers unique.
    return vertices_.try_emplace(vertex, vtx_blend{int(vertices_.size()) + 1}).first->second;
}

outcome KAPI_edge_blend::set_vertex_blend_type(VERTEX* vertex, corner_type type) {
    return catch_failure([&] {
        require_alive(vertex);
        vertex_blend(vertex).type = type;
    });
}

outcome KAPI_edge_blend::set_vertex_blend_setbacks_v216(VERTEX* vertex, std::span<const double> distances,
                                                        std::span<EDGE* const> edges) {
    return catch_failure([&] {
        require_alive(vertex);
        require(distances.size() == edges.size());
        // All pairs are checked before the first is stored, so a bad one leaves the vertex
        // unchanged.
        for (std::size_t i = 0; i < edges.size(); ++i) {
            require_length(distances[i]);
            require(std::ranges::count(vertex->edges(), edges[i]) > 0);
        }
        for (std::size_t i = 0; i < edges.size(); ++i) vertex_blend(vertex).setbacks[edges[i]] = distances[i];
    });
}

KAPI_edge_blend::blend_seq* KAPI_edge_blend::first_blend_seq() const {
    return sequences_.empty() ? nullptr : sequences_.front().get();
}

// Counts ends, not sequences: a closed one that starts and ends in the vertex adds 2. Above two
// ends an entry is created to give the vertex a number, which is why this is not const. Such an
// entry has no type or setbacks, so it does not change the plan.
const KAPI_edge_blend::vtx_blend* KAPI_edge_blend::get_vtx_blend(const VERTEX* vertex) {
    int ends = 0;
    for (const auto& seq : sequences_) {
        const auto& links = seq->blend_->sequence.links;
        ends += (links.front().start() == vertex) + (links.back().end() == vertex);
    }
    return ends > 2 || vertices_.contains(vertex) ? &vertex_blend(vertex) : nullptr;
}

// Works on copies, so settings such as the default corner and rolling on edges are read at
// computation time and count even if they were set after the blends.
std::vector<SequenceBlend> KAPI_edge_blend::planned_blends() const {
    const auto plan_end = [&](ops::EdgeBlend::End& end, const VERTEX* vertex, const EDGE* edge) {
        const auto set = vertices_.find(vertex);
        const bool is_set = set != vertices_.end();
        end.corner = to_corner(is_set ? set->second.type.value_or(default_corner_) : default_corner_);
        // Setbacks are looked up only for the first and last edge of a sequence; one set for an
        // edge inside it has no effect.
        if (is_set && set->second.setbacks.contains(edge)) end.setback = set->second.setbacks.at(edge);
    };
    std::vector<SequenceBlend> blends;
    for (const auto& seq : sequences_) {
        auto& [sequence, blend] = blends.emplace_back(*seq->blend_);
        blend.roll_on_edges = how_ == blend_how::kRollOnEdges;
        plan_end(blend.start, sequence.links.front().start(), sequence.links.front().edge);
        plan_end(blend.end, sequence.links.back().end(), sequence.links.back().edge);
    }
    return blends;
}

// `sequences[i]` must belong to `blends[i]`, because the tags take their numbers by that index.
outcome KAPI_edge_blend::make(const std::vector<SequenceBlend>& blends,
                              const std::vector<blend_seq*>& sequences) {
    using Tag = KAPI_BLEND::blend_id_tag;
    return recorded_call([&] {
        const ops::BlendedFaces made = ops::blend_bodies(blends, {options_.preserve_features});
        warning_ = made.consumed_faces ? kFacesConsumed : 0;
        // Leaves only the lambda; the blends are made already.
        if (!tracking_) return;
        for (std::size_t i = 0; i < sequences.size(); ++i) {
            for (const FACE* face : made.of_sequence[i])
                tags_[face] = {Tag::kEdgeBlend, sequences[i]->number_};
        }
        for (const auto& [face, vertex] : made.at_vertex) {
            tags_[face] = {Tag::kVertexBlend, Tag::kNone, vertex_blend(vertex).number};
        }
    });
}

/// Finds the sequences that are at fault, and returns the failure with their edges.
outcome KAPI_edge_blend::blame(const std::vector<SequenceBlend>& blends, const outcome& failure) {
    // Misfit indices refer to the plan, so `blends` must be the full plan and not a filtered one.
    const std::vector<ops::Misfit> misfits =
        detail::misfits_after(failure, blends, {options_.preserve_features});
    for (const ops::Misfit& misfit : misfits) {
        sequences_[misfit.index]->outcome_ = ops::outcome_of({&misfit, 1}, blends);
        for (EDGE* edge : sequences_[misfit.index]->edges_) {
            if (edge->alive()) add_rich_error([&] { return describe(edge, misfit.error); });
        }
    }
    // If no sequence can be singled out, the original failure stands.
    return misfits.empty() ? failure : ops::outcome_of(misfits, blends);
}

outcome KAPI_edge_blend::make_the_rest(const std::vector<SequenceBlend>& blends, ENTITY_LIST* unconsumed) {
    std::vector<SequenceBlend> rest;
    std::vector<blend_seq*> sequences;
    for (std::size_t i = 0; i < blends.size(); ++i) {
        // Both lists skip the same entries, which keeps them parallel for `make`.
        if (!sequences_[i]->outcome_.ok()) continue;
        rest.push_back(blends[i]);
        sequences.push_back(sequences_[i].get());
    }
    const outcome result = rest.empty() ? outcome() : make(rest, sequences);
    for (const auto& seq : sequences_) {
        // If the second of three sequences was at fault, its edges alone are left over when the
        // others succeed, but the edges of all three when the second run fails.
        if (unconsumed && (!result.ok() || !seq->outcome_.ok())) unconsumed->add_all(seq->edges_);
    }
    // Only an interruption is passed on; what went wrong otherwise is told through the other
    // outputs.
    return result.error_number() == error::kInterrupted ? result : outcome();
}

// Needs a callback to be set, which `compute` checks. After a success it hears of all edges, after
// a failure only of those in sequences at fault. Its own outcomes are ignored, so it cannot change
// the result.
void KAPI_edge_blend::tell_callback(const outcome& result) const {
    ENTITY_LIST edges;
    for (const auto& seq : sequences_) {
        if (result.ok() || !seq->outcome_.ok()) edges.add_all(seq->edges_);
    }
    callback_->receive_entities(edges).ignore();
    callback_->process_outcome(result, warning_).ignore();
}

outcome KAPI_edge_blend::compute(compute_mode mode, ENTITY_LIST* unconsumed, outcome* blend_outcome) {
    clear_rich_errors();
    tags_.clear();
    warning_ = 0;
    std::vector<blend_seq*> sequences;
    // Fills the list and clears each old outcome in one step. The partial run relies on this,
    // since it takes an outcome that is not ok as a blame from this run.
    for (const auto& seq : sequences_) sequences.emplace_back(seq.get())->outcome_ = {};

    const std::vector<SequenceBlend> blends = planned_blends();
    outcome result = make(blends, sequences);
    if (!result.ok() && !blends.empty()) result = blame(blends, result);
    // Written before the partial run, so it keeps the reason of the first failure even where the
    // call itself succeeds.
    if (blend_outcome) *blend_outcome = result;
    if (mode == compute_mode::kWithCallback && callback_) tell_callback(result);
    return mode == compute_mode::kPartial && !result.ok() && !blends.empty()
               ? make_the_rest(blends, unconsumed)
               : result;
}

outcome KAPI_edge_blend::preview(BODY*& sheet) {
    return api_call([&] { sheet = ops::preview_blends(planned_blends(), {options_.preserve_features}); });
}

outcome KAPI_edge_blend::extract_seqs(const ENTITY_LIST& edges, vek_array<ENTITY_LIST>& sequences) {
    return catch_failure([&] {
        // Adds to the caller's array without clearing it, unlike the two methods below.
        for (const ops::EdgeSequence& sequence : ops::smooth_sequences(edges_to_blend(edges))) {
            sequences.emplace_back(sequence.edges());
        }
    });
}

outcome KAPI_edge_blend::sort_edge_seq(const ENTITY_LIST& edges, vek_array<EDGE*>& sorted,
                                       vek_array<bool>& reversed, seq_closure& closure) {
    return catch_failure(
        [&] { report(ops::connected_sequence(edges_to_blend(edges)), sorted, reversed, closure); });
}

outcome KAPI_edge_blend::smooth_edge_seq(EDGE* edge, vek_array<EDGE*>& chain, vek_array<bool>& reversed,
                                         seq_closure& closure, bool forwards, bool backwards) {
    return catch_failure(
        [&] { report(ops::smooth_continuation(edge, forwards, backwards), chain, reversed, closure); });
}

}  // namespace VEK
